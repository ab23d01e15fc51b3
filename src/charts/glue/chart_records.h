#pragma once
// The record readers of the first-generation drawing: polylines (coastline,
// depth contours and the other line layers), the seed points that land is
// filled from, and the text records of names, soundings and nav aids, each
// read from the current cell's block into a caller's buffer of int32 words,
// and the rotation of a filled buffer for a turned map.
//
// Buffers: word 0 holds the number of words used after it; `capacity` is the
// buffer's whole size in words, word 0 included, and nothing is written
// beyond it.
// - Polyline buffer: move-to entries of five words {0, 0, 0, x, y} (map
//   pixels) and step entries of two {dx, dy}, never both 0, from the point
//   before. A reader tells them apart by the first two words.
// - Seed-point buffer: pairs {y, x} (map pixels).
// - Text record buffer: per record the text, 7-bit characters whose last one
//   has bit 7 set, four to a word (first character lowest, the last word
//   filled with zeros), then x, y (map pixels), flags (bit 7: no sounding
//   dot; bits 1..2: the bold font), dx and dy (the text's offset).
//
// Map pixels are the map's level units counted from the view window's
// lower-left corner, y upwards: cell coordinates relative to the window,
// divided by 2^shift (rounded down) for a positive level shift or
// multiplied by 2^-shift for a negative one.
//
// Every reader bounds itself: a walk moves from record to record by the
// records' own positive lengths (or ends), decodes a record only up to its
// length, and reads the zeros past a file's end as the layer's end. Nothing
// is sized from a value of the file.
//
// Results: 0x80000000 the layer is done; 0x10008004 the buffer is full and
// the reader can be called again with start = 0 to go on where it stopped
// (the cursor and the read state keep its place); 0x10008003 (with start
// set) the cell has no block of the kind; 0x8003 a missing argument; 0x8002
// a kind the reader does not read; 0x8013 a view narrower or lower than 256
// stored units; 0x8014 a level shift outside -12..6; the chart signature's
// failure (0x10008010), checked before and after every call, in place of
// the result.
//
// Context: the drawing task, under the glue's engine-wide mutex.

#include <cstdint>

#include "charts/chart_context.h"
#include "charts/glue/chart_data_port.h"
#include "charts/kernel/cell_blocks.h"
#include "charts/kernel/chart_status.h"
#include "charts/kernel/chart_view.h"
#include "charts/kernel/map_context.h"

namespace charts::glue {

inline constexpr kernel::ChartStatus kChart1BadLayerKind = 0x8002;
inline constexpr kernel::ChartStatus kChart1NoBlock = 0x10008003;
inline constexpr kernel::ChartStatus kChart1BufferFull = 0x10008004;
inline constexpr kernel::ChartStatus kChart1BadCapacity = 0x800F;
inline constexpr kernel::ChartStatus kChart1NarrowView = 0x8013;
inline constexpr kernel::ChartStatus kChart1BadShift = 0x8014;
inline constexpr kernel::ChartStatus kRotateMissingArgument = 0x20001;

// The drawing passes' chunk: 128 words a buffer.
inline constexpr int32_t kChartChunkWords = 128;
inline constexpr int32_t kMoveToWords = 5;
inline constexpr int32_t kStepWords = 2;
inline constexpr int32_t kTextTailWords = 5;
inline constexpr int32_t kLeastViewUnits = 256;
inline constexpr int32_t kLeastLevelShift = -12;
inline constexpr int32_t kMostLevelShift = 6;

// Layer kinds (block codes of the cell's directory).
inline constexpr int32_t kCoastlineKind = 1;
inline constexpr int32_t kNamesKind = 2;
inline constexpr int32_t kNavAidTextKind = 3;
inline constexpr int32_t kSeedPointKind = 4;
inline constexpr int32_t kContourKind = 17;
inline constexpr int32_t kShallowContourKind = 18;
inline constexpr int32_t kDashedContourKind = 19;

bool IsPolylineKind(int32_t kind);
bool IsTextKind(int32_t kind);

// Where a polyline walk stands between calls.
struct PolylineReadState {
  // The record being decoded: its first byte and the byte after its end.
  uint32_t recordStart;
  uint32_t recordEnd;
  // The parts of steps below one pixel not yet drawn (shift > 0).
  int32_t remainderX, remainderY;
  // A call stopped inside a record: the next one goes on decoding it.
  bool inRecord;
};

// Reads the polylines of layer `kind` (1, 17, 18, 19, 52..63) of the map's
// cell into the buffer. With start set the cursor is placed at the layer;
// else the walk goes on from the cursor and the state.
kernel::ChartStatus ReadPolylines(const kernel::MapContext* map, ChartContext* cursor,
                                  PolylineReadState* state, int32_t start, int32_t kind,
                                  int32_t* buffer, int32_t capacity);

// Reads the seed points of the cell (layer 4) that lie strictly inside the
// view window. `end`: the position after the layer's last value, set by the
// start.
kernel::ChartStatus ReadSeedPoints(const kernel::MapContext* map, ChartContext* cursor,
                                   uint32_t* end, int32_t start, int32_t* buffer, int32_t capacity);

// Reads the text records of layer `kind` (2, 3, 5..13, 30, 31, 100..110) in
// the view window (the cell's label blocks).
kernel::ChartStatus ReadTexts(const kernel::MapContext* map, ChartContext* cursor,
                              kernel::LabelBlockState* end, int32_t start, int32_t kind,
                              int32_t* buffer, int32_t capacity);

// ReadTexts on the context's current first-generation map with the engine's
// one text cursor (tChartGlue::texts). 0x8003 without a context or buffer,
// 0x800F for a capacity of 0 or less, 0x800E while the context has no map.
kernel::ChartStatus ReadMapTexts(ChartKernelContext* context, int32_t start, int32_t kind,
                                 int32_t* buffer, int32_t capacity);

// Whether a view turns the drawing: an angle of at least one whole degree.
bool ChartViewTurned(const kernel::ChartViewTransform& view);

// The point a chunk of steps starts from: the last point of the chunk
// before, as RotatePolylines left it (a walk's chunks continue one
// polyline).
struct RotationCarry {
  // Unrotated and rotated, relative to the view origin.
  int32_t x, y;
  int32_t rotatedX, rotatedY;
};

// Rotate a filled buffer in place about the view's origin (and add its
// offset): polylines point by point, a step that turns into (0, 0) dropped
// and the buffer closed up over it; seed pairs; text positions, with their
// offsets turned as vectors. Nothing for a view turned less than a degree;
// 0x20001 without a buffer or view. `carry` (may be null: the chunk starts
// at the origin) goes from one chunk of a walk to the next.
kernel::ChartStatus RotatePolylines(int32_t* buffer, const kernel::ChartViewTransform* view,
                                    RotationCarry* carry = nullptr);
kernel::ChartStatus RotateSeedPoints(int32_t* buffer, const kernel::ChartViewTransform* view);
kernel::ChartStatus RotateTexts(int32_t* buffer, const kernel::ChartViewTransform* view);

// One record of a filled text buffer.
struct TextRecord {
  // The characters with bit 7 cleared, zero-terminated.
  char text[kernel::kMostLabelCharacters + 1];
  int32_t x, y;
  int32_t flags;
  int32_t dx, dy;
};

// Walks the records of a text buffer. A text ends at the character with bit
// 7 set or at a zero byte; a record whose five words are not all in the
// buffer ends the walk.
class TextRecordWalk {
 public:
  explicit TextRecordWalk(const int32_t* buffer) : buffer_(buffer) {}
  // False after the last record.
  bool Next(TextRecord* record);
  // The word index of the record Next last gave (its x is at + text
  // words).
  int32_t TailAt() const { return tailAt_; }

 private:
  const int32_t* buffer_;
  int32_t at_ = 1;
  int32_t tailAt_ = 0;
};

}  // namespace charts::glue
