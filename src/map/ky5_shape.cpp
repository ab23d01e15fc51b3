/*
 * Turns the vertex data of features into shapes and follows house numbers along them. A prototype
 * read leaves a shape only its unit, mask and shape byte; the fixed mask then sends the next read
 * of the shape, or of a copy, to its vertices. Those pass through tVertexWalk one at a time, and
 * StoreShapeVertex puts each into the arrays allocated beforehand. The walk alone carries the
 * running value and the control run counter, so vertices must be read in order. Controls it
 * returns can be fed to tAddressRange, which also depends on their order.
 */
#include "map/ky5_shape.h"

namespace map {

namespace {

// The least bytes of a vertex after the first: two one-byte compact shorts.
constexpr int64_t kLeastVertexBytes = 2;

// These kinds give each side its own offset and span, in p[2] to p[5].
bool CarriesPairs(uint8_t kind) {
  return kind == 1 || kind == 2 || kind == 3 || kind == 8;
}

// These kinds give one offset and one span, p[0] and p[1], from which tAddressRange::Apply works
// out both sides.
bool CarriesStart(uint8_t kind) {
  return kind >= 4 && kind <= 7;
}

// File values summed as the unit's 32-bit arithmetic does: wrapping.
int32_t Wrap(int64_t v) {
  // The 64-bit sum of two int32 values cannot overflow, and the unsigned cast reduces it modulo
  // 2^32: 2147483647 + 1 gives -2147483648.
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v)));
}
int32_t Add(int32_t a, int32_t b) {
  return Wrap(int64_t{a} + b);
}
int32_t Sub(int32_t a, int32_t b) {
  return Wrap(int64_t{a} - b);
}

void ReadInt8(tStream& s, int8_t& value) {
  uint8_t raw = static_cast<uint8_t>(value);
  s.ReadByte(raw);
  value = static_cast<int8_t>(raw);
}

}  // namespace

// ---- segment controls ---------------------------------------------------------

tStream& ReadSegmentControl(tStream& s, tSegmentControl& c) {
  // Every control is a new one: the parameters its kind does not carry are
  // 0, whatever the walk's vertex held before.
  c = tSegmentControl{};
  uint8_t head = 0;
  s.ReadByte(head);
  c.kind = head >> 4;
  c.run = head & 0x0F;
  // Head 0x4F means kind 4 with the run in the next byte, so a run of exactly 15 also takes that
  // extra byte.
  if (c.run == 15) s.ReadByte(c.run);
  if (CarriesPairs(c.kind)) {
    for (int i = 2; i < 6; ++i) s.ReadVarInt(c.p[i]);
  } else if (CarriesStart(c.kind)) {
    s.ReadVarInt(c.p[0]).ReadVarInt(c.p[1]);
  }
  return s;
}

// ---- vertex records -----------------------------------------------------------------

void tVertexRecord::Read(tStream& s, int32_t mask) {
  // The order of the tests is the order of the fields in the file. A field whose bit is clear
  // keeps its value, so unit stays 1 in a new record without bit 0x10.
  if (mask & kVertexPosition) ReadKy5Position(s, position);
  if (mask & kVertexValue) {
    ReadKy5Fixed248(s, value);
    if (value == 0.0f) value = kKy5NoVertexValue;
  }
  if (mask & kVertexLevel) ReadInt8(s, level);
  if (mask & kVertexVisibility) s.ReadByte(visibility);
  if (mask & kVertexUnit) s.ReadWord(unit);
  if (mask & kVertexControl) {
    ReadSegmentControl(s, control);
    hasControl = true;
  }
  if (mask & kVertexShapeByte) s.ReadByte(shapeByte);
}

void tVertexRecord::ReadInstance(tStream& s, int32_t mask) {
  // The mask comes from the caller instead of the stream, so ReadFrom is not used; bit 15 goes
  // into the stored mask but is stripped before the fields are read.
  storedMask_ = static_cast<int16_t>(mask | kKy5Fixed);
  Read(s, mask & kKy5FieldBits);
}

// ---- the vertex walk -------------------------------------------------------------------

void tVertexWalk::Resume(int32_t index, float value, int32_t run) {
  next_ = index;
  value_ = value;
  run_ = run;
}

// The position is read whether or not the mask has bit 0x1, which only decides if it is stored.
// Positions come out as deltas after vertex 0, values as running sums. Fields the mask leaves out
// keep what v held, and control may be an older one, so test hasControl before using it.
bool tVertexWalk::Next(tStream& s, tShapeVertex& v) {
  if (next_ >= count_) return false;
  const int32_t i = next_++;
  const bool more = next_ < count_;
  v.hasControl = false;
  if (i == 0) {
    ReadKy5Position(s, v.position);
    if (mask_ & kVertexValue) ReadKy5Fixed248(s, value_);
  } else {
    int16_t east = 0;
    int16_t north = 0;
    s.ReadCompactShort(east).ReadCompactShort(north);
    // The file has easting first, the position northing first.
    v.position = {north, east};
    if (mask_ & kVertexValue) {
      float increment = 0;
      ReadKy5UnsignedFixed248(s, increment);
      value_ += increment;
    }
  }
  v.value = value_;
  if (mask_ & kVertexLevel) ReadInt8(s, v.level);
  if (mask_ & kVertexVisibility) s.ReadByte(v.visibility);
  if (mask_ & kVertexControl) {
    bool due = i == 0;
    if (i > 0 && more) {
      // With a run of 3 at vertex 0, vertices 1 and 2 count it down to 1 and vertex 3 reads the
      // next control. Runs of 0 and 1 both make the next vertex read one, unless it is the last.
      if (run_ != 0) --run_;
      due = run_ == 0;
    }
    if (due) {
      ReadSegmentControl(s, v.control);
      v.hasControl = true;
      run_ = v.control.run;
    }
  }
  if (mask_ & kVertexShapeByte) s.ReadByte(v.shapeByte);
  // One check per vertex (a failed stream is found by the stream's type,
  // which long shapes would otherwise pay for several times a vertex); a
  // failure ends the walk.
  if (Ky5Failed(s)) {
    next_ = count_;
    return false;
  }
  return true;
}

// ---- shapes -----------------------------------------------------------------------

bool Ky5FitsVertices(tStream& s, int32_t count) {
  // A count of 0 is passed on as it is, since count - 1 would look like a negative count. Five
  // vertices need at least 4 * 2 = 8 bytes; the first is not counted.
  if (count <= 0) return Ky5Fits(s, count, 0);
  return Ky5Fits(s, count - 1, kLeastVertexBytes);
}

bool AllocateShapeArrays(tStream& s, int32_t mask, int32_t count, tFeatureShape& shape) {
  // With nothing to keep, the shape's present arrays stay in place, perhaps still shared with the
  // prototype.
  if (count <= 0 || (mask & kVertexNothingKept)) return true;
  bool ok = true;
  if (mask & kVertexPosition) ok = ok && shape.positions.Allocate(count);
  if (mask & kVertexValue) ok = ok && shape.values.Allocate(count);
  if (mask & kVertexLevel) ok = ok && shape.levels.Allocate(count);
  if (mask & kVertexVisibility) ok = ok && shape.visibility.Allocate(count);
  if ((mask & kVertexControl) && !(mask & kVertexControlsDropped)) {
    ok = ok && shape.controls.Allocate(count);
  }
  if (!ok) Ky5Fail(s);
  return ok;
}

void StoreShapeVertex(tFeatureShape& shape, int32_t i, const tShapeVertex& v) {
  const int32_t mask = shape.vertexMask;
  if (i < 0 || i >= shape.count || (mask & kVertexNothingKept)) return;
  // An array the read did not replace is the prototype's: never written.
  auto store = [&](int32_t bit, auto& array, const auto& value) {
    if ((mask & bit) && i < array.Count()) array[i] = value;
  };
  store(kVertexPosition, shape.positions, v.position);
  store(kVertexValue, shape.values, v.value);
  store(kVertexLevel, shape.levels, v.level);
  store(kVertexVisibility, shape.visibility, v.visibility);
  if (v.hasControl && !(mask & kVertexControlsDropped)) {
    store(kVertexControl, shape.controls, tSegmentControlSlot{true, v.control});
  }
  // A shape has a single shape byte, so the last vertex stored decides it.
  if (mask & kVertexShapeByte) shape.shapeByte = v.shapeByte;
}

tStream& ReadFeatureShape(tStream& s, tFeatureShape& shape) {
  if (!shape.IsFixed()) {
    tVertexRecord record;
    tKy5Record::ReadFrom(s, record);
    shape.unit = record.unit;
    // The stored mask already has bit 15 set by ReadFrom, which is what makes the shape fixed for
    // its next read.
    shape.vertexMask = record.StoredMask();
    shape.shapeByte = record.shapeByte;
    return s;
  }
  return ReadShapeVertices(s, shape.vertexMask, shape, true);
}

tStream& ReadShapeVertices(tStream& s, int32_t mask, tFeatureShape& shape, bool multi) {
  int32_t count = 1;
  if (multi) s.ReadVarUInt(count);
  if (!Ky5FitsVertices(s, count)) return s;
  // The arrays come first, so a failed allocation leaves the shape as it was.
  if (!AllocateShapeArrays(s, mask, count, shape)) return s;
  // Count and mask must be set before the walk, because StoreShapeVertex checks each vertex
  // against them. If the stream fails midway, count still gives the full number, so callers have
  // to check the stream.
  shape.count = count;
  shape.vertexMask = static_cast<int16_t>(mask);
  // The walk keeps the running value itself: the value array, when there is
  // one, holds the same numbers.
  tVertexWalk walk(mask, count);
  tShapeVertex v;
  for (int32_t i = 0; walk.Next(s, v); ++i) StoreShapeVertex(shape, i, v);
  return s;
}

tStream& ReadShapeVertex(tStream& s, int32_t mask, tFeatureShape& shape, int32_t i,
                         float previousValue, int32_t& run, bool more) {
  // The walk's count only tells Next whether i is the last vertex: for i = 3 it is 5 when another
  // follows and 4 when none does. The shape's own count and mask must be set already, or the
  // vertex is not stored.
  tVertexWalk walk(mask, more ? i + 2 : i + 1);
  walk.Resume(i, previousValue, run);
  tShapeVertex v;
  walk.Next(s, v);
  run = walk.Run();
  StoreShapeVertex(shape, i, v);
  return s;
}

// ---- ring lists -------------------------------------------------------------------

tStream& ReadRingList(tStream& s, tRingList& list) {
  if (!list.prototype.IsFixed()) return ReadFeatureShape(s, list.prototype);
  int32_t n = 0;
  s.ReadVarUInt(n);
  // A ring is at least its vertex count.
  ReadKy5Array(s, n, 1, list.rings, [&](tStream& in, tFeatureShape& ring) {
    // The copy brings the fixed mask along, so ReadFeatureShape takes its instance branch and
    // reads a count and vertices; unit and shape byte come from the prototype too.
    ring = list.prototype;
    ReadFeatureShape(in, ring);
  });
  return s;
}

// ---- house-number ranges -------------------------------------------------------------

void tAddressRange::Apply(const tSegmentControl& c) {
  // Both starts move past the old spans before these are overwritten, so applying a control twice
  // would advance the range twice.
  firstStart = Add(firstStart, firstSpan);
  secondStart = Add(secondStart, secondSpan);
  oneParity = false;
  const int32_t p1 = c.p[0];
  const int32_t p2 = c.p[1];
  const int32_t step = p2 >= 0 ? 1 : -1;
  switch (c.kind) {
    case 1:
    case 2:
    case 3:
    case 8:
      oneParity = c.kind == 1;
      // With the first side at 100 and a span of 10, p[2] = 1 and p[3] = 8 make the new start 111
      // and its end 119.
      firstStart = Add(firstStart, c.p[2]);
      firstSpan = c.p[3];
      secondStart = Add(secondStart, c.p[4]);
      secondSpan = c.p[5];
      break;
    case 4:
      oneParity = true;
      firstStart = Add(firstStart, p1);
      firstSpan = p2;
      // The second side starts one step from the first and both end together: from 100, p1 = 1 and
      // p2 = 9 give 101 to 110 and 102 to 110.
      secondStart = Add(firstStart, step);
      secondSpan = Sub(p2, step);
      break;
    case 5:
      oneParity = true;
      firstStart = Add(firstStart, p1);
      secondStart = Add(firstStart, step);
      // Here both sides have the shorter span: the same numbers give 101 to 109 and 102 to 110. A
      // negative p2 makes the step -1, so the numbers run downwards.
      firstSpan = secondSpan = Sub(p2, step);
      break;
    case 6:
      oneParity = true;
      // Kinds 6 and 7 mirror 4 and 5 with the second side leading, so secondStart must be final
      // before firstStart is taken from it.
      secondStart = Add(secondStart, p1);
      secondSpan = p2;
      firstStart = Add(secondStart, step);
      firstSpan = Sub(p2, step);
      break;
    case 7:
      oneParity = true;
      secondStart = Add(secondStart, p1);
      firstStart = Add(secondStart, step);
      firstSpan = secondSpan = Sub(p2, step);
      break;
    default:
      // The running position is lost here, so the next control counts from 0.
      firstStart = firstSpan = secondStart = secondSpan = 0;
      break;
  }
  kind = c.kind;
}

}  // namespace map
