#pragma once
// The object decoder: turns a layer's list of object records, one call at a
// time, into decoded objects (`FeatureContext`), and the geometry of a line
// or area object into level units (`MapData`), 64 points at a time, part by
// part. Visibility tests are chosen by the caller's flags; groups whose box
// misses the view are passed over unread.
//
// Object records (little-endian; after each record's header):
//   24, 32  relative box, class, scale, attributes, part table
//   25      relative box, class, {scale, attributes, part table, c2, c2 x 4 bytes}*
//   26      relative box, class, scale, {attributes, part table, c2, c2 x 4 bytes}*
//   33      relative box, class, {scale, attributes, part table}*
//   34      relative box, class, scale, {attributes, part table}*
//   40      class, scale, attributes, s32 x, s32 y
//   41      group box, scale, {class, attributes, u16 dx, u16 dy}*
//   42      group box, class, scale, {attributes, u16 dx, u16 dy}*
//   44      class, scale, attributes, u16 coded value, s32 x, s32 y
//   45      group box, class, scale, attributes, {u16 coded value, u16 dx, u16 dy}*
//   54      class, attributes, further bytes
//   19      box (4 x u16 relative when tag word bits 8..9 are 0, else 4 x s32), u32 jump
//   0       end of the layer's objects
// Attribute lengths, part counts and c2 have the width of the record's own
// length field and are taken as 16-bit values. A part entry is a u32: bits
// 0..29 the position of its coordinates, bit 30 the part flag (a part that
// is filled but not stroked), bit 31 set when the part begins a new ring.
//
// Coordinates come from the file, so every sum and shift is done in 64 bits
// and every value handed out is held to +-2^30.
//
// Context: the task that walks the layer, under the glue's engine-wide
// mutex; the contexts belong to that walk.

#include <cstdint>

#include "charts/kernel/chart_layers.h"
#include "charts/kernel/chart_status.h"
#include "charts/kernel/map_context.h"

namespace charts::kernel {

inline constexpr ChartStatus kChart2LayerNeverRead = 0x8119;
inline constexpr ChartStatus kChart2BufferFull = 0x10008103;
inline constexpr ChartStatus kChart2EndOfObjects = 0x10008111;
inline constexpr ChartStatus kChart2RingContinues = 0x10008112;

// Layer object-walk states.
enum ObjectWalkState : uint32_t {
  kLayerNeverRead = 0,
  kLayerRead = 1,
  kLayerDecoding = 2,
  kGeometryFinished = 3,
  kObjectsEnded = 4,
  kGeometryBufferFull = 5,
  kGeometryMoreParts = 6,
};

// Flags of DecodeChartObject.
inline constexpr uint32_t kTestView = 1;
inline constexpr uint32_t kTestScale = 2;

// Results of the visibility tests.
inline constexpr int kRejected = 0;
inline constexpr int kPartlyVisible = 1;
inline constexpr int kAccepted = 2;

// Every coordinate the decoder hands out lies within +-kCoordinateLimit.
inline constexpr int64_t kCoordinateLimit = int64_t{1} << 30;

// One decoded object.
struct FeatureContext {
  uint8_t minLevel;
  uint8_t maxLevel;
  uint8_t objectClass;
  int32_t y;
  int32_t x;
  // Set by the point test.
  int32_t pixelX, pixelY;
  // Soundings (tags 44, 45).
  double value;
  // Bit 14 of the record's tag word.
  uint32_t objectFlag;
  uint16_t tag;
  // The position after the attribute block (a line or area object's part
  // count).
  uint32_t geometryStart;
  // Tag 54: bytes of the record after the attribute block.
  uint16_t remainingLength;
  // 1: the next call reads a new record; 0: it goes on inside the group.
  uint32_t needHeader;
  // 0 when the group's box lies wholly in the view.
  uint32_t clipPoints;
  uint32_t attributeLength;
  uint32_t attributeStart;
  // The attribute walk's own cursor and the list position it read last.
  uint32_t attributeCursor;
  int32_t attributeIndex;
  uint32_t classValueA, classValueB;
  uint8_t depthKind;
  int32_t baseX, baseY;
  int32_t boxX1, boxY1, boxX2, boxY2;
  // The decoder's own: the end of the group record being read (held to the
  // chart's size), its length width in bytes, and the records visited in
  // this layer's list (bounded by RecordWalkLimit).
  uint32_t groupEnd;
  uint8_t countWidth;
  uint32_t recordsVisited;
};

// The geometry state of one line or area object.
struct VectorContext {
  int32_t currentX, currentY;
  int32_t remainderX, remainderY;
  uint32_t resumePosition;
  uint32_t partTablePosition;
  uint16_t partCount;
  uint16_t partIndex;
  uint32_t partPosition;
  // Bit 30 of the part's entry: the part is filled, not stroked.
  uint32_t partFlag;
};

inline constexpr int kMapDataValues = 128;

// A count of values, then x, y pairs in level units.
struct MapData {
  int32_t count;
  int32_t values[kMapDataValues + 2];
};

// The next visible object of the layer. flags: kTestView, kTestScale.
// kChartOk one object; kChart2EndOfObjects no more (state 4);
// kChart2MissingArgument; kChart2LayerNeverRead; kChart2Damaged when the
// list visits more records than the chart holds (state 4).
ChartStatus DecodeChartObject(MapContext2* map, LayerContext* layer, FeatureContext* feature,
                              uint32_t flags);

// The next piece of the decoded object's geometry. kChart2BufferFull: call
// again for the rest of the part (the last point comes again first);
// kChart2RingContinues: the part ended, the next continues its ring;
// kChartOk: a ring ended (state 6: more follow; state 3: object done).
ChartStatus ReadObjectGeometry(MapContext2* map, LayerContext* layer, FeatureContext* feature,
                               VectorContext* vector, MapData* data);

// The visibility tests: kRejected, kPartlyVisible or kAccepted.
int TestLevelBox(const MapContext2& map, const FeatureContext& feature, uint32_t flags);
int TestChartBox(const MapContext2& map, const FeatureContext& feature, uint32_t flags);
int TestObjectScale(const MapContext2& map, const FeatureContext& feature, uint32_t flags);
// Projects (x, y) into pixelX, pixelY; with kTestView rejects a point
// outside the view rectangle first.
int TestObjectPoint(const MapContext2& map, FeatureContext& feature, uint32_t flags);

// A sounding's coded value.
double DecodeSoundingValue(uint16_t coded);

}  // namespace charts::kernel
