/*
 * Walks a layer's record list to the next object that passes the caller's tests, then turns that
 * object's coded deltas into points in level units. DecodeChartObject loops over ReadObjectHeader
 * and DecodeRecord; ReadObjectGeometry is then called repeatedly, and layer->state tells both
 * where to go on. Both move the one record cursor in the map context, so a position that must
 * outlive a call is kept in the layer, feature or vector context and set again on entry. The same
 * feature has to be passed throughout a walk, because the tag, the group's end and its shared
 * fields carry over between calls.
 */
#include "charts/kernel/chart_objects.h"

#include <algorithm>

#include "charts/glue/kernel_calls.h"
#include "charts/kernel/chart_geodesy.h"
#include "charts/kernel/chart_surface.h"
#include "charts/kernel/map_conversions.h"

namespace charts::kernel {

namespace {

using glue::ChartReadByte;
using glue::ChartReadLong;
using glue::ChartReadWord;

constexpr uint32_t kPartFlagBit = 0x40000000u;
constexpr uint32_t kNewRingBit = 0x80000000u;
constexpr uint32_t kPartPositionMask = 0x3FFFFFFFu;
// One set bit is enough to select the absolute form of the box; the relative form needs both
// clear.
constexpr uint16_t kAbsoluteBoxBits = 0x0300;

// The clamp comes before the narrowing, so a 64-bit sum cannot wrap: 2147483647 + 65535 comes out
// as 1073741824.
int32_t Clamp(int64_t v) {
  return static_cast<int32_t>(std::clamp(v, -kCoordinateLimit, kCoordinateLimit));
}

// The level shift, held to a range where 64-bit shifts of file values stay
// exact.
int32_t LevelShift(const MapContext2& map) {
  return std::clamp(map.view.levelDifference, -31, 31);
}

// A stored value in level units: (value - origin) shifted by the level shift.
int32_t ToLevel(int64_t value, int32_t origin, int32_t shift) {
  // The 64-bit value makes the subtraction 64-bit too. A 16-bit value less a 32-bit origin, times
  // at most 2^31, stays near 2^62 and fits.
  const int64_t d = value - origin;
  // The right shift rounds down, also below zero: d = -3 at shift 1 gives -2. Enlarging
  // multiplies, so a negative d needs no left shift: 6 at shift -2 gives 24.
  return Clamp(shift >= 0 ? d >> shift : d * (int64_t{1} << -shift));
}

// A count field in the record's length width, taken as 16 bits.
uint16_t ReadCount(RecordContext& context, uint8_t width) {
  switch (width) {
    case 1:
      return ChartReadByte(context);
    case 2:
      return ChartReadWord(context);
    default:
      // The whole field is read so that the cursor passes it, and the high half is dropped:
      // 0x00010002 counts as 2.
      return static_cast<uint16_t>(ChartReadLong(context));
  }
}

// High nibble first: 0x3A gives levels 3 to 10, and TestObjectScale takes both ends as inside.
void ReadScale(RecordContext& context, FeatureContext& f) {
  const uint8_t scale = ChartReadByte(context);
  f.minLevel = static_cast<uint8_t>(scale >> 4);
  f.maxLevel = static_cast<uint8_t>(scale & 0x0F);
}

// Leaves the record cursor just past the block, which is why callers take geometryStart right
// after this call. Index -1 and the cursor at the block's start make the attribute walk begin
// afresh.
void ReadAttributes(RecordContext& context, FeatureContext& f) {
  f.attributeLength = ReadCount(context, f.countWidth);
  f.attributeStart = context.position;
  f.attributeCursor = context.position;
  f.attributeIndex = -1;
  AdvanceRecord(context, f.attributeLength);
}

void ReadRelativeBox(const MapContext2& map, RecordContext& context, FeatureContext& f) {
  const int32_t s = LevelShift(map);
  f.boxX1 = ToLevel(ChartReadWord(context), map.view.x, s);
  f.boxY1 = ToLevel(ChartReadWord(context), map.view.y, s);
  f.boxX2 = ToLevel(ChartReadWord(context), map.view.x, s);
  f.boxY2 = ToLevel(ChartReadWord(context), map.view.y, s);
}

// The base corner is also the origin of the dx, dy offsets that ReadPointGroupObject adds for each
// point.
void ReadGroupBox(RecordContext& context, FeatureContext& f) {
  f.baseX = static_cast<int32_t>(ChartReadLong(context));
  f.baseY = static_cast<int32_t>(ChartReadLong(context));
  const uint16_t w = ChartReadWord(context);
  const uint16_t h = ChartReadWord(context);
  f.boxX1 = f.baseX;
  f.boxY1 = f.baseY;
  f.boxX2 = Clamp(int64_t{f.baseX} + w);
  f.boxY2 = Clamp(int64_t{f.baseY} + h);
}

// Passes over a part table (count, then u32 entries).
void SkipPartTable(RecordContext& context, uint8_t width) {
  const uint16_t parts = ReadCount(context, width);
  AdvanceRecord(context, uint32_t{parts} * 4);
}

// Stores where the next member starts before the current one is handed out, since reading geometry
// moves the shared cursor. needHeader becomes 1 once the group is used up, so the next step reads
// a new record.
void FinishGroupStep(LayerContext& layer, FeatureContext& f, const RecordContext& context) {
  layer.objectPosition = static_cast<int32_t>(context.position);
  f.needHeader = context.position < f.groupEnd ? 0 : 1;
}

// The next object of a group of line or area objects (25, 26, 33, 34) that
// passes the group's test; false when the group ends first.
bool ReadLineGroupObject(const MapContext2& map, LayerContext& layer, FeatureContext& f,
                         RecordContext& context, uint32_t flags) {
  // Tags 25 and 33 carry a scale in each member. For 26 and 34 the shared scale was already tested
  // in DecodeRecord, so their members are accepted untested.
  const bool ownScale = f.tag == 25 || f.tag == 33;
  const bool extraBytes = f.tag == 25 || f.tag == 26;
  while (context.position < f.groupEnd) {
    if (ownScale) ReadScale(context, f);
    ReadAttributes(context, f);
    // Taken before the part table is passed over, because ReadObjectGeometry comes back here for
    // the part count.
    f.geometryStart = context.position;
    SkipPartTable(context, f.countWidth);
    if (extraBytes) {
      const uint16_t c2 = ReadCount(context, f.countWidth);
      AdvanceRecord(context, uint32_t{c2} * 4);
    }
    FinishGroupStep(layer, f, context);
    if (!ownScale || TestObjectScale(map, f, flags) == kAccepted) return true;
  }
  f.needHeader = 1;
  return false;
}

// Wrapped into [0, 40076600) when the view crosses the 180° meridian.
bool BeyondRightEdge(const MapContext2& map, int32_t x) {
  int32_t right = map.window.viewRight;
  // Plain comparison fails when the view's right edge is numerically left of its left edge. For an
  // edge at -19900000 and x at -19950000, wrapping gives 20176600 and 20126600, so x is not
  // beyond.
  if (right < map.window.viewLeft) {
    x = ChartWrapX(x);
    right = ChartWrapX(right);
  }
  return x > right;
}

// The next accepted point of a point group (41, 42, 45); the points are
// stored by increasing x, so once one lies beyond the view's right edge the
// rest of the group is passed over.
bool ReadPointGroupObject(const MapContext2& map, LayerContext& layer, FeatureContext& f,
                          RecordContext& context, uint32_t flags) {
  // With the group's box wholly in view the points need no view test of their own; TestObjectPoint
  // still projects them.
  const uint32_t pointFlags = f.clipPoints == 0 ? flags & ~kTestView : flags;
  while (context.position < f.groupEnd) {
    if (f.tag == 41) f.objectClass = ChartReadByte(context);
    if (f.tag == 45) {
      f.value = DecodeSoundingValue(ChartReadWord(context));
      // The soundings share the group's attributes: each walks them afresh.
      f.attributeCursor = f.attributeStart;
      f.attributeIndex = -1;
    } else {
      ReadAttributes(context, f);
      f.geometryStart = context.position;
    }
    const uint16_t dx = ChartReadWord(context);
    const uint16_t dy = ChartReadWord(context);
    f.x = Clamp(int64_t{f.baseX} + dx);
    f.y = Clamp(int64_t{f.baseY} + dy);
    FinishGroupStep(layer, f, context);
    if (TestObjectPoint(map, f, pointFlags) == kAccepted) return true;
    // Reached only after a rejection, which needs the view test on, so a walk without kTestView
    // never cuts a group short here.
    if (BeyondRightEdge(map, f.x)) break;
  }
  // After the early break the stored position is still inside the group, so it is moved to the
  // group's end.
  layer.objectPosition = static_cast<int32_t>(f.groupEnd);
  f.needHeader = 1;
  return false;
}

// Reads the next primary record's header at the layer's position; false
// once the list has visited more records than the chart holds.
bool ReadObjectHeader(MapContext2& map, LayerContext& layer, FeatureContext& f) {
  RecordContext& context = map.record;
  // A skip record's jump may lead backwards, and a cycle of jumps would keep the walk going
  // forever. The limit ends it; the count is reset only when a walk starts.
  const uint32_t limit = RecordWalkLimit(context.file);
  SetRecordPosition(context, static_cast<uint32_t>(layer.objectPosition));
  context.source = kSourceObjects;
  for (;;) {
    if (++f.recordsVisited > limit) return false;
    ReadRecordHeader(context);
    // Continuation records are passed over here but still count as visits.
    if (!IsContinuationRecord(context)) break;
    SetRecordPosition(context, context.bodyEnd);
  }
  // Already points at the following record, so a rejected object needs no further cleanup. Only a
  // skip record's jump or a group step changes it later.
  layer.objectPosition = static_cast<int32_t>(context.bodyEnd);
  f.tag = static_cast<uint16_t>(context.tagWord & 0x3F);
  f.objectFlag = context.tagWord & kObjectFlagBit;
  f.countWidth = context.lengthWidth;
  // Held to the file's size so that a group whose length runs past the end does not yield members
  // made of the zeros read there.
  f.groupEnd = std::min(context.bodyEnd, glue::ChartFileSize(context.file));
  return true;
}

// One step of the list walk: true when an object was accepted.
bool DecodeRecord(MapContext2& map, LayerContext& layer, FeatureContext& f, uint32_t flags) {
  RecordContext& context = map.record;
  // Still 1 means the header was just read and the cursor stands at the body. Otherwise the call
  // goes on inside a group, and the cursor has to be put back first.
  const bool first = f.needHeader == 1;
  if (!first) {
    SetRecordPosition(context, static_cast<uint32_t>(layer.objectPosition));
    context.source = kSourceObjects;
  }
  switch (f.tag) {
    case kSkipTag: {
      int visible;
      if ((context.tagWord & kAbsoluteBoxBits) == 0) {
        ReadRelativeBox(map, context, f);
        visible = TestLevelBox(map, f, flags);
      } else {
        f.boxX1 = static_cast<int32_t>(ChartReadLong(context));
        f.boxY1 = static_cast<int32_t>(ChartReadLong(context));
        f.boxX2 = static_cast<int32_t>(ChartReadLong(context));
        f.boxY2 = static_cast<int32_t>(ChartReadLong(context));
        f.baseX = f.boxX1;
        f.baseY = f.boxY1;
        visible = TestChartBox(map, f, flags);
      }
      // The jump is taken only when the box misses the view; otherwise the walk goes on with the
      // record after this one. Either way no object results, so the step returns false.
      if (visible == kRejected) layer.objectPosition = static_cast<int32_t>(ChartReadLong(context));
      return false;
    }
    case 24:
    case 32:
      ReadRelativeBox(map, context, f);
      f.objectClass = ChartReadByte(context);
      ReadScale(context, f);
      // A partly visible box passes; only one that surely misses the view drops the object.
      if (TestLevelBox(map, f, flags) == kRejected || TestObjectScale(map, f, flags) != kAccepted)
        return false;
      ReadAttributes(context, f);
      f.geometryStart = context.position;
      f.needHeader = 1;
      return true;
    case 25:
    case 33:
    case 26:
    case 34: {
      // The shared head of the group is read once. Later calls find its class and scale still in f
      // and go straight to the members.
      if (first) {
        ReadRelativeBox(map, context, f);
        f.objectClass = ChartReadByte(context);
        const bool sharedScale = f.tag == 26 || f.tag == 34;
        if (sharedScale) ReadScale(context, f);
        // Returning here leaves needHeader at 1 and the layer's position past the record, so the
        // whole group is skipped.
        if (TestLevelBox(map, f, flags) == kRejected) return false;
        if (sharedScale && TestObjectScale(map, f, flags) != kAccepted) return false;
      }
      return ReadLineGroupObject(map, layer, f, context, flags);
    }
    case 40:
    case 44:
      f.objectClass = ChartReadByte(context);
      ReadScale(context, f);
      if (TestObjectScale(map, f, flags) != kAccepted) return false;
      ReadAttributes(context, f);
      f.geometryStart = context.position;
      if (f.tag == 44) f.value = DecodeSoundingValue(ChartReadWord(context));
      f.x = static_cast<int32_t>(ChartReadLong(context));
      f.y = static_cast<int32_t>(ChartReadLong(context));
      if (TestObjectPoint(map, f, flags) != kAccepted) return false;
      f.needHeader = 1;
      return true;
    case 41:
    case 42:
    case 45: {
      if (first) {
        ReadGroupBox(context, f);
        if (f.tag != 41) f.objectClass = ChartReadByte(context);
        ReadScale(context, f);
        if (f.tag == 45) {
          ReadAttributes(context, f);
          f.geometryStart = context.position;
        }
        // Points are tested one by one unless the box proves to lie wholly in view. The value
        // stays in f for later calls into the same group.
        f.clipPoints = 1;
        if (TestObjectScale(map, f, flags) != kAccepted) return false;
        const int r = TestChartBox(map, f, flags);
        if (r == kRejected) return false;
        if (r == kAccepted) f.clipPoints = 0;
      }
      return ReadPointGroupObject(map, layer, f, context, flags);
    }
    case 54: {
      f.objectClass = ChartReadByte(context);
      ReadAttributes(context, f);
      f.geometryStart = context.position;
      // Attributes that run past the body leave 0 rather than a wrapped difference.
      const uint32_t rest = context.bodyEnd > context.position ? context.bodyEnd - context.position : 0;
      f.remainingLength = static_cast<uint16_t>(rest);
      f.needHeader = 1;
      return true;
    }
    // Unknown tags are passed over, as the layer's position is already at the next record.
    default:
      f.needHeader = 1;
      return false;
  }
}

}  // namespace

// The low 12 bits are the number, bit 13 takes 4096 off it, and bits 14 and 15 choose the factor.
// So 0x0019 is 2.5, 0x2FFF is -0.1, 0x4005 is 5 and 0x8003 is 30.
double DecodeSoundingValue(uint16_t coded) {
  int32_t m = coded & 0x0FFF;
  if (coded & 0x2000) m -= 4096;
  switch (coded >> 14) {
    case 0:
      return m / 10.0;
    case 1:
      return m;
    case 2:
      return m * 10.0;
    default:
      return m * 100.0;
  }
}

int TestLevelBox(const MapContext2& map, const FeatureContext& f, uint32_t flags) {
  if ((flags & kTestView) == 0) return kAccepted;
  const int32_t right = map.pixelWidth - 1;
  const int32_t top = map.pixelHeight - 1;
  const int a = ChartOutcode(f.boxX1, f.boxY1, 0, 0, right, top);
  const int b = ChartOutcode(f.boxX2, f.boxY2, 0, 0, right, top);
  if (a == 0 && b == 0) return kAccepted;
  // Both corners beyond the same edge prove a miss. Corners beyond different edges prove nothing,
  // so such a box counts as partly visible even if it only passes near a corner.
  return (a & b) != 0 ? kRejected : kPartlyVisible;
}

int TestChartBox(const MapContext2& map, const FeatureContext& f, uint32_t flags) {
  if ((flags & kTestView) == 0) return kAccepted;
  const MapWindow2& w = map.window;
  const int a = ChartOutcodeWrapped(f.boxX1, f.boxY1, w.viewLeft, w.viewBottom, w.viewRight, w.viewTop);
  const int b = ChartOutcodeWrapped(f.boxX2, f.boxY2, w.viewLeft, w.viewBottom, w.viewRight, w.viewTop);
  if (a == 0 && b == 0) return kAccepted;
  // A box with its right side numerically left of its left side spans the 180° meridian. Its
  // corners may share an outer side while its middle covers the view, so it is not rejected.
  if ((a & b) != 0) return f.boxX2 < f.boxX1 ? kPartlyVisible : kRejected;
  return kPartlyVisible;
}

int TestObjectScale(const MapContext2& map, const FeatureContext& f, uint32_t flags) {
  if ((flags & kTestScale) == 0) return kAccepted;
  return f.minLevel <= map.scaleIndex && map.scaleIndex <= f.maxLevel ? kAccepted : kRejected;
}

int TestObjectPoint(const MapContext2& map, FeatureContext& f, uint32_t flags) {
  if (flags & kTestView) {
    const MapWindow2& w = map.window;
    // A rejected point returns before projection, so pixelX and pixelY keep their earlier values.
    if (ChartOutcodeWrapped(f.x, f.y, w.viewLeft, w.viewBottom, w.viewRight, w.viewTop) != 0)
      return kRejected;
  }
  const ChartPoint point{f.x, f.y};
  ChartPoint cell{}, pixel{};
  MapChartToCell2(&map, &point, &cell);
  MapCellToPixel2(&map, &cell, &pixel);
  f.pixelX = pixel.x;
  f.pixelY = pixel.y;
  return kAccepted;
}

ChartStatus DecodeChartObject(MapContext2* map, LayerContext* layer, FeatureContext* feature,
                              uint32_t flags) {
  if (!map || !layer || !feature) return kChart2MissingArgument;
  switch (layer->state) {
    case kLayerNeverRead:
      return kChart2LayerNeverRead;
    case kLayerRead:
      // A fresh walk: these three must be reset together, or the first step would resume inside a
      // group of an earlier layer or inherit its visit count.
      layer->objectPosition = layer->objectsStart;
      feature->needHeader = 1;
      feature->recordsVisited = 0;
      break;
    case kObjectsEnded:
      return kChart2EndOfObjects;
    default:
      break;
  }
  // Also replaces the geometry states, so the caller may ask for the next object without reading
  // all of this one's geometry.
  layer->state = kLayerDecoding;
  for (;;) {
    if (feature->needHeader == 1 && !ReadObjectHeader(*map, *layer, *feature)) {
      layer->state = kObjectsEnded;
      return kChart2Damaged;
    }
    if (feature->tag == 0) {
      layer->state = kObjectsEnded;
      return kChart2EndOfObjects;
    }
    if (DecodeRecord(*map, *layer, *feature, flags)) break;
  }
  // Looked up only after acceptance, because tag 41 reads a class for every point.
  feature->classValueA = layer->classValues[feature->objectClass][0];
  feature->classValueB = layer->classValues[feature->objectClass][1];
  feature->depthKind = layer->depthKind;
  return kChartOk;
}

namespace {

// Appends the current point.
void Emit(const VectorContext& v, MapData& data) {
  // count is in values, not points. DecodePart checks for room before each code and values go in
  // by pairs, so count ends at 128 at most.
  data.values[data.count] = v.currentX;
  data.values[data.count + 1] = v.currentY;
  data.count += 2;
}

// The first point of a part, or an absolute point, in level units with its
// remainders.
void SetAbsolute(const MapContext2& map, VectorContext& v, uint16_t x, uint16_t y) {
  const int32_t s = LevelShift(map);
  const int64_t dx = int64_t{x} - map.view.x;
  const int64_t dy = int64_t{y} - map.view.y;
  if (s >= 0) {
    // The mask keeps what the shift drops, and the remainder is never negative: dx = -3 at s = 2
    // gives -1 and remainder 1, as -1 * 4 + 1 = -3.
    const int64_t mask = (int64_t{1} << s) - 1;
    v.currentX = Clamp(dx >> s);
    v.currentY = Clamp(dy >> s);
    v.remainderX = static_cast<int32_t>(dx & mask);
    v.remainderY = static_cast<int32_t>(dy & mask);
  } else {
    v.currentX = Clamp(dx * (int64_t{1} << -s));
    v.currentY = Clamp(dy * (int64_t{1} << -s));
    v.remainderX = v.remainderY = 0;
  }
}

// Adds a full-resolution delta at a shift s >= 0, keeping the remainder in
// [0, 2^s).
void AddReduced(int32_t& coordinate, int32_t& remainder, int32_t d, int32_t s) {
  const int64_t unit = int64_t{1} << s;
  // Division rounds toward zero, so the rest may be negative, but one carry is enough to bring it
  // back. At s = 2, coordinate 3 with remainder 1 and d = -3 becomes 2 with remainder 2: 13 - 3 =
  // 10.
  const int64_t q = d / unit;
  int64_t c = int64_t{coordinate} + q;
  int64_t r = int64_t{remainder} + (d - q * unit);
  if (r < 0) {
    r += unit;
    c -= 1;
  } else if (r >= unit) {
    r -= unit;
    c += 1;
  }
  coordinate = Clamp(c);
  remainder = static_cast<int32_t>(r);
}

// 9 to 15 stand for -7 to -1. ReadDelta uses 8 as a marker for a following byte and does not pass
// it here.
int32_t Nibble(uint32_t n) {
  return n <= 8 ? static_cast<int32_t>(n) : static_cast<int32_t>(n) - 16;
}

// Reads one delta code past its first byte; false for the end of the part.
// Sets absolute for 0x88 with the point in ax, ay.
bool ReadDelta(RecordContext& context, uint8_t code, int32_t& dx, int32_t& dy, bool& absolute,
               uint16_t& ax, uint16_t& ay) {
  absolute = false;
  // Zeros read past the file's end also end the part here, so a cut-off part cannot run on.
  if (code == 0x00) return false;
  // 0x88 and 0x89 also match the 0x80 mask below, so they have to be tested first.
  if (code == 0x88) {
    absolute = true;
    ax = ChartReadWord(context);
    ay = ChartReadWord(context);
  } else if (code == 0x89) {
    dx = static_cast<int8_t>(ChartReadByte(context));
    dy = static_cast<int8_t>(ChartReadByte(context));
  } else if ((code & 0xF0) == 0x80) {
    dx = static_cast<int8_t>(ChartReadByte(context));
    dy = Nibble(code & 0x0F);
  } else if ((code & 0x0F) == 0x08) {
    dx = Nibble(code >> 4);
    dy = static_cast<int8_t>(ChartReadByte(context));
  } else {
    // Both deltas in one byte: 0x3E is dx 3, dy -2.
    dx = Nibble(code >> 4);
    dy = Nibble(code & 0x0F);
  }
  return true;
}

// Decodes delta codes from the context's position into the buffer until the
// part ends (true) or the buffer is full (false).
bool DecodePart(const MapContext2& map, RecordContext& context, VectorContext& v, MapData& data) {
  const int32_t s = LevelShift(map);
  // Room is checked before a code is read, so no code is lost when the buffer fills. A part that
  // ends exactly then still returns false, and its end code is met on the next call.
  while (data.count < kMapDataValues) {
    int32_t dx = 0, dy = 0;
    uint16_t ax = 0, ay = 0;
    bool absolute = false;
    if (!ReadDelta(context, ChartReadByte(context), dx, dy, absolute, ax, ay)) return true;
    if (absolute) {
      SetAbsolute(map, v, ax, ay);
      Emit(v, data);
    } else if (s < 0) {
      v.currentX = Clamp(int64_t{v.currentX} + int64_t{dx} * (int64_t{1} << -s));
      v.currentY = Clamp(int64_t{v.currentY} + int64_t{dy} * (int64_t{1} << -s));
      Emit(v, data);
    } else {
      const int32_t oldX = v.currentX, oldY = v.currentY;
      AddReduced(v.currentX, v.remainderX, dx, s);
      AddReduced(v.currentY, v.remainderY, dy, s);
      // Steps too small to move a level unit give no point but add up in the remainder. At s = 4,
      // four deltas of 5 from remainder 0 emit only once, at 20 = 16 + 4.
      if (v.currentX != oldX || v.currentY != oldY) Emit(v, data);
    }
  }
  return false;
}

}  // namespace

ChartStatus ReadObjectGeometry(MapContext2* map, LayerContext* layer, FeatureContext* feature,
                               VectorContext* vector, MapData* data) {
  if (!map || !layer || !feature || !vector || !data) return kChart2MissingArgument;
  RecordContext& context = map->record;
  VectorContext& v = *vector;
  bool startPart = false;
  switch (layer->state) {
    case kLayerDecoding:
      SetRecordPosition(context, feature->geometryStart);
      context.source = kSourceObjects;
      v.partCount = ReadCount(context, feature->countWidth);
      v.partIndex = 0;
      v.partTablePosition = context.position;
      {
        // The port reads zeros past the file's end, so every entry of a
        // table that runs past it would be one more part at position 0: a
        // few bytes could ask for 65535 parts. Only the entries the file
        // holds are parts.
        const uint32_t size = glue::ChartFileSize(context.file);
        // Only whole entries count: 10 bytes left hold 2 parts.
        const uint32_t room = context.position < size ? (size - context.position) / 4 : 0;
        if (v.partCount > room) v.partCount = static_cast<uint16_t>(room);
      }
      if (v.partCount == 0) {
        // An object without parts has no geometry: finished at once.
        data->count = 0;
        layer->state = kGeometryFinished;
        return kChartOk;
      }
      startPart = true;
      break;
    case kGeometryBufferFull:
      // The current point and its remainders are still in v, so decoding goes on exactly; emitting
      // the point again joins the two pieces.
      SetRecordPosition(context, v.resumePosition);
      context.source = kSourceCoordinates;
      data->count = 0;
      Emit(v, *data);
      break;
    case kGeometryMoreParts:
      startPart = true;
      break;
    default:
      return kChartOk;
  }
  if (startPart) {
    SetRecordPosition(context, v.partTablePosition);
    context.source = kSourceObjects;
    const uint32_t entry = ChartReadLong(context);
    v.partFlag = (entry & kPartFlagBit) ? 1 : 0;
    v.partPosition = entry & kPartPositionMask;
    // Saved before the cursor leaves for the coordinates, which lie elsewhere in the file.
    v.partTablePosition = context.position;
    SetRecordPosition(context, v.partPosition);
    context.source = kSourceCoordinates;
    // A part opens with a plain x, y pair without a code byte. SetAbsolute also replaces the
    // remainders left by the previous part.
    const uint16_t x = ChartReadWord(context);
    const uint16_t y = ChartReadWord(context);
    SetAbsolute(*map, v, x, y);
    data->count = 0;
    Emit(v, *data);
  }
  if (!DecodePart(*map, context, v, *data)) {
    layer->state = kGeometryBufferFull;
    v.resumePosition = context.position;
    return kChart2BufferFull;
  }
  ++v.partIndex;
  if (v.partIndex < v.partCount) {
    layer->state = kGeometryMoreParts;
    // The ring bit sits in the next part's entry, so it is read ahead. partTablePosition is not
    // advanced, and the next call reads the same entry again.
    SetRecordPosition(context, v.partTablePosition);
    context.source = kSourceObjects;
    const uint32_t next = ChartReadLong(context);
    return (next & kNewRingBit) ? kChartOk : kChart2RingContinues;
  }
  layer->state = kGeometryFinished;
  return kChartOk;
}

}  // namespace charts::kernel
