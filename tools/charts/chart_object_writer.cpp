/*
 * Turns a list of object record specs into bytes at the end of a chart writer. Each record's body
 * is built in memory first, because its length goes into the header ahead of it. Part entries and
 * skip jumps go out as 0 and are patched once their targets have been written. The part entries
 * wait in a pending list that points into the caller's specs, and the coordinates follow the
 * closing tag 0 in that same order. Each step between two points takes the form its spec asks for,
 * or the shortest that fits.
 */
#include "charts/chart_object_writer.h"

#include <stdexcept>

namespace chart_fixture {

namespace {

constexpr uint8_t kEndTag = 0;
constexpr uint8_t kSkipTag = 19;
constexpr uint16_t kAbsoluteBoxFlag = 0x0100;
constexpr uint32_t kPartFlag = 0x40000000u;
constexpr uint32_t kNewRing = 0x80000000u;

// A body under construction, with the places of its part entries.
struct Body {
  tBytes bytes;
  LengthWidth width = LengthWidth::kWord;
  // Offsets count from the body's start, since the file position is known only after the header is
  // written. The pointers refer to the caller's specs, which have to outlive the patching.
  std::vector<std::pair<uint32_t, const PartSpec*>> entries;

  void U8(uint32_t v) { bytes.push_back(static_cast<uint8_t>(v)); }
  void U16(uint32_t v) {
    U8(v);
    U8(v >> 8);
  }
  void U32(uint32_t v) {
    U16(v);
    U16(v >> 16);
  }
  // Both four-byte width codes take the default branch. The value has to fit the width, since the
  // casts keep just the low bytes.
  void Count(uint32_t v) {
    switch (width) {
      case LengthWidth::kByte:
        U8(v);
        break;
      case LengthWidth::kWord:
        U16(v);
        break;
      default:
        U32(v);
        break;
    }
  }
  void Bytes(const tBytes& b) { bytes.insert(bytes.end(), b.begin(), b.end()); }
  void Attributes(const tBytes& b) {
    Count(static_cast<uint32_t>(b.size()));
    Bytes(b);
  }
  void Parts(const ObjectSpec& o) {
    // An override changes the count alone: two parts with an override of 5 give a count of 5 and
    // two entries.
    Count(o.partCountOverride >= 0 ? static_cast<uint32_t>(o.partCountOverride)
                                   : static_cast<uint32_t>(o.parts.size()));
    for (const PartSpec& p : o.parts) {
      entries.emplace_back(static_cast<uint32_t>(bytes.size()), &p);
      U32(0);
    }
  }
  void Extra(const ObjectSpec& o) {
    Count(static_cast<uint32_t>(o.extra.size() / 4));
    Bytes(o.extra);
  }
  void RelativeBox(const uint16_t (&box)[4]) {
    for (uint16_t v : box) U16(v);
  }
  void GroupBox(const ObjectRecordSpec& r) {
    U32(static_cast<uint32_t>(r.baseX));
    U32(static_cast<uint32_t>(r.baseY));
    U16(r.boxWidth);
    U16(r.boxHeight);
  }
};

// -8 and 8 are left out because both have the nibble 8, which marks the 0x8n and n8 codes.
bool FitsNibble(int32_t v) {
  return v >= -7 && v <= 7;
}
bool FitsByte(int32_t v) {
  return v >= -128 && v <= 127;
}
uint8_t Nibble(int32_t v) {
  return static_cast<uint8_t>(v & 0x0F);
}
// The low nibble of a 0x8n code: 8 and 9 are taken by 0x88 and 0x89.
bool FitsLowNibbleOfByteX(int32_t v) {
  // -7 has the nibble 9, and 0x80 | 9 would read as the three-byte code 0x89.
  return FitsNibble(v) && v != -7;
}

DeltaForm Shortest(int32_t dx, int32_t dy) {
  // A step of (0, 0) would code as 0x00, the byte that ends a part, so it falls through to the
  // byte-X form and becomes 80 00.
  if (FitsNibble(dx) && FitsNibble(dy) && (dx != 0 || dy != 0)) return DeltaForm::kNibbles;
  if (FitsByte(dx) && FitsLowNibbleOfByteX(dy)) return DeltaForm::kByteX;
  if (FitsNibble(dx) && FitsByte(dy)) return DeltaForm::kByteY;
  // A step of (50, -7) fits neither two-byte form and ends up here as 89 32 F9.
  if (FitsByte(dx) && FitsByte(dy)) return DeltaForm::kTwoBytes;
  return DeltaForm::kAbsolute;
}

void Step(tBytes& out, StoredPoint from, StoredPoint to, DeltaForm form) {
  // Widened to 32 bits so that the difference of two u16 values, down to -65535, keeps its sign.
  const int32_t dx = int32_t{to.x} - from.x;
  const int32_t dy = int32_t{to.y} - from.y;
  if (form == DeltaForm::kShortest) form = Shortest(dx, dy);
  auto fail = [] { throw std::invalid_argument("delta form cannot code this step"); };
  switch (form) {
    case DeltaForm::kNibbles:
      if (!FitsNibble(dx) || !FitsNibble(dy) || (dx == 0 && dy == 0)) fail();
      // A step of (3, -2) gives 3E.
      out.push_back(static_cast<uint8_t>(Nibble(dx) << 4 | Nibble(dy)));
      break;
    case DeltaForm::kByteX:
      if (!FitsByte(dx) || !FitsLowNibbleOfByteX(dy)) fail();
      // A step of (100, -3) gives 8D 64.
      out.push_back(static_cast<uint8_t>(0x80 | Nibble(dy)));
      out.push_back(static_cast<uint8_t>(dx));
      break;
    case DeltaForm::kByteY:
      if (!FitsNibble(dx) || !FitsByte(dy)) fail();
      out.push_back(static_cast<uint8_t>(Nibble(dx) << 4 | 0x08));
      out.push_back(static_cast<uint8_t>(dy));
      break;
    case DeltaForm::kTwoBytes:
      if (!FitsByte(dx) || !FitsByte(dy)) fail();
      out.push_back(0x89);
      out.push_back(static_cast<uint8_t>(dx));
      out.push_back(static_cast<uint8_t>(dy));
      break;
    default:
      // The absolute form stores the target point itself, so it can code any step and needs no
      // range check.
      out.push_back(0x88);
      out.push_back(static_cast<uint8_t>(to.x));
      out.push_back(static_cast<uint8_t>(to.x >> 8));
      out.push_back(static_cast<uint8_t>(to.y));
      out.push_back(static_cast<uint8_t>(to.y >> 8));
      break;
  }
}

Body RecordBody(const ObjectRecordSpec& r) {
  Body b;
  b.width = r.width;
  const ObjectSpec none;
  // Tags that hold a single object use the first one, or the defaults when the record has none.
  // The local default has no parts, so no pointer to it can end up in the entries.
  const ObjectSpec& first = r.objects.empty() ? none : r.objects.front();
  switch (r.tag) {
    case 24:
    case 32:
      b.RelativeBox(r.box);
      b.U8(first.objectClass);
      b.U8(first.scale);
      b.Attributes(first.attributes);
      b.Parts(first);
      break;
    case 25:
    case 26:
    case 33:
    case 34: {
      const bool sharedScale = r.tag == 26 || r.tag == 34;
      const bool extra = r.tag == 25 || r.tag == 26;
      b.RelativeBox(r.box);
      b.U8(r.objectClass);
      if (sharedScale) b.U8(r.scale);
      for (const ObjectSpec& o : r.objects) {
        if (!sharedScale) b.U8(o.scale);
        b.Attributes(o.attributes);
        b.Parts(o);
        if (extra) b.Extra(o);
      }
      break;
    }
    case 40:
    case 44:
      b.U8(first.objectClass);
      b.U8(first.scale);
      b.Attributes(first.attributes);
      if (r.tag == 44) b.U16(first.coded);
      b.U32(static_cast<uint32_t>(first.x));
      b.U32(static_cast<uint32_t>(first.y));
      break;
    case 41:
    case 42:
    case 45:
      b.GroupBox(r);
      if (r.tag != 41) b.U8(r.objectClass);
      b.U8(r.scale);
      if (r.tag == 45) b.Attributes(r.attributes);
      for (const ObjectSpec& o : r.objects) {
        if (r.tag == 41) b.U8(o.objectClass);
        if (r.tag == 45) {
          b.U16(o.coded);
        } else {
          b.Attributes(o.attributes);
        }
        b.U16(static_cast<uint32_t>(o.x));
        b.U16(static_cast<uint32_t>(o.y));
      }
      break;
    case 54:
      b.U8(first.objectClass);
      b.Attributes(first.attributes);
      b.Bytes(r.rest);
      break;
    default:
      // Other tags get the objects' attribute bytes with no length in front, which lets a caller
      // supply a raw body.
      for (const ObjectSpec& o : r.objects) b.Bytes(o.attributes);
      break;
  }
  return b;
}

struct PendingPart {
  uint32_t entry;
  const PartSpec* part;
};

void WriteRecords(ChartFixtureWriter& w, const std::vector<ObjectRecordSpec>& list,
                  ObjectListLayout& layout, std::vector<PendingPart>& pending, bool top) {
  for (const ObjectRecordSpec& r : list) {
    if (r.tag == kSkipTag) {
      Body b;
      if (r.absoluteBox) {
        b.U32(static_cast<uint32_t>(r.chartBox.x1));
        b.U32(static_cast<uint32_t>(r.chartBox.y1));
        b.U32(static_cast<uint32_t>(r.chartBox.x2));
        b.U32(static_cast<uint32_t>(r.chartBox.y2));
      } else {
        b.RelativeBox(r.box);
      }
      b.U32(0);
      const uint16_t flags = static_cast<uint16_t>(r.flags | (r.absoluteBox ? kAbsoluteBoxFlag : 0));
      const uint32_t at = w.Record(TagWord(kSkipTag, r.width, flags), b.bytes);
      if (top) layout.records.push_back(at);
      // The jump is the last field of the body just written, so it sits four bytes back whichever
      // box form was used.
      const uint32_t jump = w.At() - 4;
      layout.jumps.push_back(jump);
      WriteRecords(w, r.group, layout, pending, false);
      // With a word length and a relative box, a skip at 100 has its jump at 112 and its group
      // from 116; a group of 30 bytes makes the jump 146.
      w.PatchU32(jump, w.At());
      continue;
    }
    Body b = RecordBody(r);
    const uint32_t header =
        w.Header(TagWord(r.tag, r.width, r.flags), static_cast<uint32_t>(b.bytes.size()));
    const uint32_t bodyStart = w.At();
    if (top) layout.records.push_back(header);
    w.Append(b.bytes);
    // Records inside skip groups add to the same pending list, so parts keep their writing order
    // at any depth.
    for (const auto& [offset, part] : b.entries) pending.push_back({bodyStart + offset, part});
  }
}

}  // namespace

tBytes EncodePart(const PartSpec& part) {
  tBytes out;
  if (part.points.empty()) {
    out.push_back(0);
    return out;
  }
  const StoredPoint first = part.points.front();
  out = {static_cast<uint8_t>(first.x), static_cast<uint8_t>(first.x >> 8),
         static_cast<uint8_t>(first.y), static_cast<uint8_t>(first.y >> 8)};
  for (size_t i = 1; i < part.points.size(); ++i) {
    // Step i uses forms[i - 1], so a short or empty forms list leaves the remaining steps to the
    // shortest form.
    const DeltaForm form = i - 1 < part.forms.size() ? part.forms[i - 1] : DeltaForm::kShortest;
    Step(out, part.points[i - 1], part.points[i], form);
  }
  out.push_back(0x00);
  return out;
}

ObjectListLayout WriteObjectList(ChartFixtureWriter& w, const std::vector<ObjectRecordSpec>& list) {
  ObjectListLayout layout;
  layout.start = w.At();
  std::vector<PendingPart> pending;
  WriteRecords(w, list, layout, pending, true);
  layout.end = w.Header(TagWord(kEndTag, LengthWidth::kByte), 0);
  for (const PendingPart& p : pending) {
    const uint32_t at = w.At();
    layout.partPositions.push_back(at);
    // The position has to stay below 0x40000000 because the top two bits are flags: a part at
    // 0x200 that starts a new ring gives 0x80000200.
    const uint32_t entry =
        at | (p.part->partFlag ? kPartFlag : 0) | (p.part->newRing ? kNewRing : 0);
    w.PatchU32(p.entry, entry);
    w.Append(EncodePart(*p.part));
  }
  return layout;
}

}  // namespace chart_fixture
