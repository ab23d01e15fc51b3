#pragma once
// The geometry of Ky5 features: shapes (the polyline of a line, the vertices
// of a point, each ring of an area), their vertex records and segment
// controls, the streaming vertex walk the drawing uses, and the house-number
// ranges that a street's segment controls carry.
//
// A shape's vertex mask says what each vertex carries:
//   0x1 position, 0x2 value, 0x4 int8, 0x8 uint8 (visibility), 0x10 unit
//   (vertex records only), 0x20 segment control, 0x40 uint8 (shape byte);
//   0x80: controls are read but not kept; 0x100: vertices are read but
//   nothing is kept; bit 15: fixed (the mask came from a prototype read).
// Vertex 0 is absolute (int32 easting, int32 northing; a fixed 24.8 value);
// every further vertex is a delta of two compact shorts, easting first, and
// an unsigned 24.8 increment of the value, stored as read (deltas, not
// sums). Segment controls are run-length coded: one at vertex 0, then one
// wherever the run of the control before it ends, never at the last vertex.
//
// Readers, conventions and failure: map/ky5_stream.h; records:
// map/ky5_record.h.

#include <cstdint>

#include "kernel/position.h"
#include "kernel/stream.h"
#include "map/ky5_array.h"
#include "map/ky5_record.h"
#include "map/ky5_stream.h"
#include "map/layer.h"

namespace map {

// Vertex mask bits.
inline constexpr int32_t kVertexPosition = 0x1;
inline constexpr int32_t kVertexValue = 0x2;
inline constexpr int32_t kVertexLevel = 0x4;
inline constexpr int32_t kVertexVisibility = 0x8;
inline constexpr int32_t kVertexUnit = 0x10;
inline constexpr int32_t kVertexControl = 0x20;
inline constexpr int32_t kVertexShapeByte = 0x40;
inline constexpr int32_t kVertexControlsDropped = 0x80;
inline constexpr int32_t kVertexNothingKept = 0x100;

// The value a vertex record reads as 0.0: none.
inline constexpr float kKy5NoVertexValue = -10000.0f;

// ---- segment controls ---------------------------------------------------------

// One byte, kind in the high nibble and run count in the low one (15: the
// run count follows as a uint8); kinds 1, 2, 3 and 8 then carry four varints
// (p3 .. p6), kinds 4 to 7 two (p1, p2), the others nothing.
struct tSegmentControl {
  uint8_t kind = 0;
  uint8_t run = 0;
  int32_t p[6] = {};  // p[0] is p1

  bool operator==(const tSegmentControl&) const = default;
};

tStream& ReadSegmentControl(tStream& s, tSegmentControl& control);

// A slot of a shape's control array: the vertices where no control was read
// have none.
struct tSegmentControlSlot {
  bool present = false;
  tSegmentControl control;
};

// ---- vertex records -----------------------------------------------------------------

// The first vertex of a shape in record form: read for a prototype shape
// (which keeps only its unit, mask and shape byte) and, in instance form,
// as the first vertex of a line instance's shape.
class tVertexRecord : public tKy5Record {
 public:
  void Read(tStream& s, int32_t mask) override;
  // Reads the instance form with the given vertex mask (bit 15 is added).
  void ReadInstance(tStream& s, int32_t mask);

  tMercatorPos position;  // 0x1
  float value = 0;        // 0x2; 0.0 reads as none
  int8_t level = 0;       // 0x4
  uint8_t visibility = 0; // 0x8
  uint16_t unit = 1;      // 0x10
  bool hasControl = false;
  tSegmentControl control;  // 0x20
  uint8_t shapeByte = 0;    // 0x40
};

// ---- shapes -----------------------------------------------------------------------

// A plain value embedded in its feature; copying shares the five arrays.
struct tFeatureShape {
  int32_t count = 0;
  tKy5Array<tMercatorPos> positions;  // 0x1: vertex 0 absolute, then deltas
  tKy5Array<float> values;            // 0x2
  tKy5Array<int8_t> levels;           // 0x4
  tKy5Array<uint8_t> visibility;      // 0x8
  tKy5Array<tSegmentControlSlot> controls;  // 0x20 unless 0x80
  uint8_t shapeByte = 0;
  // A vertex's world position is its coordinates times the unit.
  uint16_t unit = 1;
  int16_t vertexMask = 0;

  bool IsFixed() const { return (vertexMask & kKy5Fixed) != 0; }
  // The stored datum of vertex i, or null when the shape keeps none (its
  // mask, or an array that the read left as it was).
  const tMercatorPos* PositionAt(int32_t i) const { return Kept(positions, i); }
  const float* ValueAt(int32_t i) const { return Kept(values, i); }
  const int8_t* LevelAt(int32_t i) const { return Kept(levels, i); }
  const uint8_t* VisibilityAt(int32_t i) const { return Kept(visibility, i); }
  const tSegmentControl* ControlAt(int32_t i) const {
    const tSegmentControlSlot* slot = Kept(controls, i);
    return slot && slot->present ? &slot->control : nullptr;
  }

 private:
  template <class T>
  const T* Kept(const tKy5Array<T>& array, int32_t i) const {
    return i >= 0 && i < count && i < array.Count() ? array.At(i) : nullptr;
  }
};

// One vertex as the walk reads it.
struct tShapeVertex {
  tMercatorPos position;  // vertex 0: absolute; then the delta
  float value = 0;        // the running value (vertex 0 absolute)
  int8_t level = 0;
  uint8_t visibility = 0;
  bool hasControl = false;
  tSegmentControl control;
  uint8_t shapeByte = 0;
};

// The streaming form: reads the vertices of one shape in order without
// building arrays (the drawing walks long shapes this way), keeping the run
// counter of the segment controls and the running value.
class tVertexWalk {
 public:
  tVertexWalk(int32_t mask, int32_t count) : mask_(mask), count_(count) {}

  // Goes on at vertex index, after a vertex of this value with this control
  // run counter (a line instance's vertex 0 is its vertex record, read
  // elsewhere).
  void Resume(int32_t index, float value, int32_t run);
  // Reads the next vertex; false when none is left or the stream failed.
  bool Next(tStream& s, tShapeVertex& vertex);
  // The index of the vertex Next reads next.
  int32_t NextIndex() const { return next_; }
  int32_t Count() const { return count_; }
  int32_t Run() const { return run_; }

 private:
  int32_t mask_;
  int32_t count_;
  int32_t next_ = 0;
  int32_t run_ = 0;
  float value_ = 0;
};

// A prototype shape (mask without bit 15): its vertex record, of which the
// shape keeps the unit, the mask and the shape byte. An instance shape: a
// varuint count and its vertices.
tStream& ReadFeatureShape(tStream& s, tFeatureShape& shape);
// A count (a varuint when multi, else 1) and that many vertices; new arrays
// for what the mask keeps. A count the data cannot hold fails the stream.
tStream& ReadShapeVertices(tStream& s, int32_t mask, tFeatureShape& shape, bool multi);
// Vertex i into the shape's arrays (where they exist): previousValue is the
// value vertex i's increment adds to, run the control run counter the
// vertices share, more whether a vertex follows.
tStream& ReadShapeVertex(tStream& s, int32_t mask, tFeatureShape& shape, int32_t i,
                         float previousValue, int32_t& run, bool more);

// True when count vertices (every one after the first at least two bytes)
// can lie in the bytes left; otherwise, a negative count too, fails the
// stream.
bool Ky5FitsVertices(tStream& s, int32_t count);
// Allocates the arrays that mask keeps for count vertices; false (and the
// stream failed) when the heap has no room.
bool AllocateShapeArrays(tStream& s, int32_t mask, int32_t count, tFeatureShape& shape);
// Stores a vertex read by the walk into the shape's arrays (where they exist).
void StoreShapeVertex(tFeatureShape& shape, int32_t i, const tShapeVertex& vertex);

// ---- ring lists -------------------------------------------------------------------

// The rings of an area. Every ring begins as a copy of the prototype ring,
// whose vertex mask they all share.
struct tRingList {
  tKy5Array<tFeatureShape> rings;
  tFeatureShape prototype;

  int32_t Count() const { return rings.Count(); }
};

// Prototype form (prototype ring not fixed): the prototype ring's vertex
// record. Instance form: a varuint ring count and each ring's count and
// vertices.
tStream& ReadRingList(tStream& s, tRingList& list);

// ---- house-number ranges -------------------------------------------------------------

// The running range of a walk along a street's shape: the first and second
// side's start and span. A control applies at vertex 0 and wherever a new
// one was read. Sums of file values wrap as 32-bit numbers.
struct tAddressRange {
  uint8_t kind = 0;
  int32_t firstStart = 0;
  int32_t firstSpan = 0;
  int32_t secondStart = 0;
  int32_t secondSpan = 0;
  bool oneParity = false;

  // Each side begins where its last range ended, then the control's kind
  // sets the new range.
  void Apply(const tSegmentControl& control);
};

}  // namespace map
