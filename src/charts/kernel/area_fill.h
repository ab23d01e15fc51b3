#pragma once
// Chart areas are filled by scan conversion into a one-bit mask, which is
// then painted onto the chart surface once per fill style: solid in a colour,
// or through the dash pattern as a hatch. The rings of one area go edge by
// edge into an edge table; the table is heap-sorted by lower y, scanned row
// by row with an active edge list kept in the front of the same arrays, and
// the spans between pairs of crossings are XORed into the mask, which gives
// the even-odd rule across all rings of the area.
//
// Per area: BeginAreaFill (clear flag 1), any number of AddAreaRing, one
// RasteriseAreaEdges, then one PaintAreaMask per fill style. Painting leaves
// the mask as it is; the next area's BeginAreaFill clears it, only over the
// dirty rectangle.
//
// Mask coordinates have y growing upwards: mask row r = y1 - y, stored at
// word r * wordsPerRow; bit (x mod 32) of word x / 32 holds pixel x. With the
// mask as high as the surface, mask row r is surface row r.
//
// Edge x values are signed 64-bit fixed point with 10 fraction bits, so
// pixel x anywhere in the int32 range (an area crossing the left edge of the
// view has negative x) keeps its sign and cannot overflow. The scan runs
// only over the mask's rows: an edge that begins below the mask starts on
// its bottom row, its x there taken from the end points (a magnified view
// puts vertices millions of rows away), and the scan ends after the top row.
// A span's right end is exclusive, so an area that runs past the right edge
// still covers the mask's last column.
//
// Only the part of the mask that will be seen is scanned and painted: the
// chart raster is larger than the window it is copied into, and each area
// painted whole would cost many times the pixels anyone sees. The shown
// part is the whole mask until the drawing names a smaller one; inside it
// every bit is the one the whole mask would have, outside it none is set.
//
// Context: the glue's engine-wide mutex, as for every kernel entry. Nothing
// here allocates; the edge table lives inside the mask object.
// Returns: kChartOk; kDrawMissingArgument (0x401) without a mask or raster
// (or points); kDrawBadWidth (0x407) / kDrawBadHeight (0x408) for a size
// <= 0; kAreaTooManyEdges (0x41E); the warning kAreaNothingToFill.

#include <cstdint>

#include "charts/kernel/chart_surface.h"

namespace charts::kernel {

inline constexpr ChartStatus kAreaTooManyEdges = 0x41E;
// Nothing to rasterise or paint; the object drawing goes on as after
// success.
inline constexpr ChartStatus kAreaNothingToFill = 0x10000407;

inline constexpr int32_t kAreaEdgeCapacity = 10000;
// A ring is refused when its point count plus the edges already stored
// exceeds this.
inline constexpr int32_t kAreaEdgeLimit = 9999;
// Fraction bits of the edge table's x and x step.
inline constexpr int kAreaFixedShift = 10;
// Up to this many rows a ring that covers the shown part is filled without
// a scan (RasteriseAreaEdges).
inline constexpr int32_t kAreaCoverRows = 1024;

enum AreaClipState : int32_t {
  kAreaNothingVisible = 0,
  kAreaBoxInside = 1,
  kAreaBoxPartlyInside = 2,
  kAreaNoBox = 3,
};

// The edge table: per edge lower y, upper y, x at the current row and x step
// per row. The active list is kept in the first entries.
struct AreaEdgeTable {
  int32_t lowerY[kAreaEdgeCapacity];
  int32_t upperY[kAreaEdgeCapacity];
  int64_t x[kAreaEdgeCapacity];
  int64_t xStep[kAreaEdgeCapacity];
};

struct AreaFillMask {
  // Owned by the caller: wordsPerRow * rows words.
  uint32_t* bits;
  // Always 32.
  int32_t bitsPerWord;
  // wordsPerRow * rows * 4.
  int32_t rasterBytes;
  // The mask's extent: 0, 0, width - 1, height - 1.
  int32_t x0, y0, x1, y1;
  // ceil(width / 32).
  int32_t wordsPerRow;
  int32_t rows;
  // The part of the mask that may hold set bits, y up; all -1 when clean.
  // With no box the area starts inverted (x0 > x1, y0 > y1) and its spans
  // grow it.
  int32_t dirtyX0, dirtyY0, dirtyX1, dirtyY1;
  AreaEdgeTable edges;
  int32_t edgeCount;
  // The first edge not yet activated.
  int32_t nextPending;
  int32_t activeCount;
  AreaClipState clipState;
  // The part of the mask that will be seen, y up, inclusive; empty when
  // x0 > x1. The whole extent after InitAreaFillMask.
  int32_t shownX0, shownY0, shownX1, shownY1;
  // Per row of the shown part, how many crossings left and right of it
  // begin (+) or end (-) there: the covering test's counts.
  int32_t coverLeft[kAreaCoverRows + 1];
  int32_t coverRight[kAreaCoverRows + 1];
};

// A box in mask coordinates (y up), corners in any order.
struct AreaBox {
  int32_t x0, y0, x1, y1;
};

// Sets every field for a width x height mask over `raster` (ceil(width / 32)
// * height words, the caller's), clears the raster, clip state 0, no edges.
ChartStatus InitAreaFillMask(AreaFillMask* mask, int32_t width, int32_t height, uint32_t* raster);
// Limits the scan and the paint to `box` (mask coordinates, y up, corners
// in any order) cut to the extent; null: the whole extent again. The areas
// begun afterwards set no bit outside it.
ChartStatus ShowAreaMaskPart(AreaFillMask* mask, const AreaBox* box);
// Starts a new area: with clearFlag 1 the dirty part is cleared first (with
// 0 the caller answers for what the mask still holds); the edges are
// dropped. No box (null): clip state 3. The box against the shown part: a
// box wholly inside: state 1, dirty = the box; wholly outside on one side:
// state 0, nothing will be added; else state 2, dirty = the box cut to the
// shown part.
ChartStatus BeginAreaFill(AreaFillMask* mask, const AreaBox* box, int32_t clearFlag);
// Adds the edges between consecutive points (x, y pairs) of a ring: there is
// no closing edge, so a ring repeats its first point at its end. Horizontal
// edges are skipped; an edge from below the mask is stored from the mask's
// bottom row up. A ring of fewer than two points, or clip state 0, adds
// nothing. kAreaTooManyEdges, with nothing of the ring added, when count +
// the edges stored exceeds kAreaEdgeLimit. With a box, spans are kept inside
// it: the next area's clear reaches only the dirty rectangle.
ChartStatus AddAreaRing(AreaFillMask* mask, const int32_t* points, int32_t count);
// Scan-converts the edges into the mask (each edge active on rows lower y ..
// upper y - 1) and empties the table. kAreaNothingToFill without edges.
// When no crossing of any shown row falls inside the shown columns, every
// such row is either wholly inside the ring or wholly outside, and the
// rows inside are inverted whole without a scan: the same bits, at the cost
// of one look at each edge.

ChartStatus RasteriseAreaEdges(AreaFillMask* mask);
// Paints the set bits of the dirty part, cut to the surface's clip
// rectangle, in `colour`: FillSurfaceRow with dash off, FillPatternedRow
// with dash on. The surface's colour is back afterwards. kAreaNothingToFill
// in clip state 0 or with an empty dirty rectangle; 0x401 / 0x403 for the
// surface; kDrawBadColour for a colour above 15.
ChartStatus PaintAreaMask(AreaFillMask* mask, ChartSurface* surface, int32_t colour);
// Clears the words under the dirty rectangle and marks the mask clean;
// kAreaNothingToFill when it was clean already.
ChartStatus ClearAreaMask(AreaFillMask* mask);
// Edge count, next pending and active count to 0.
ChartStatus ResetAreaEdges(AreaFillMask* mask);

// --- The steps, for the scan above and its tests.

// Stores the edge (xa, ya)-(xb, yb) at `index`: lower y, upper y, x at the
// lower end and the x step ((x upper - x lower) * 1024 / dy, truncated
// toward zero). 1 when stored, 0 for a horizontal edge (nothing stored).
int32_t AddAreaEdge(AreaEdgeTable* edges, int32_t index, int32_t xa, int32_t ya, int32_t xb,
                    int32_t yb);
// Heap sort of the first `count` edges by lower y, ascending; the smallest
// lower y (0 for no edges).
int32_t SortEdgesByLowerY(AreaEdgeTable* edges, int32_t count);
// Moves the pending edges whose lower y is at or below row y to the end of
// the active list, each one's x advanced to row y (only the scan's first row
// can find edges that began below it).
void ActivateEdges(AreaEdgeTable* edges, int32_t count, int32_t y, int32_t* nextPending,
                   int32_t* activeCount);
// Drops the active edges whose upper y is at or below row y, keeping the
// order of the rest.
void RetireEdges(AreaEdgeTable* edges, int32_t activeCount, int32_t y, int32_t* activeOut);
// Heap sort of the active list by x, ascending.
void SortActiveByX(AreaEdgeTable* edges, int32_t activeCount);
// x += x step for every active edge.
void StepActiveEdges(AreaEdgeTable* edges, int32_t activeCount);
// The heap sort's steps, keyed on one of the table's arrays (lowerY or x)
// and swapping all four arrays together.
void BuildEdgeHeap(AreaEdgeTable* edges, const int32_t* key, int32_t count);
void BuildEdgeHeap(AreaEdgeTable* edges, const int64_t* key, int32_t count);
void SiftEdgeDown(AreaEdgeTable* edges, const int32_t* key, int32_t root, int32_t count);
void SiftEdgeDown(AreaEdgeTable* edges, const int64_t* key, int32_t root, int32_t count);

// Pairs the sorted crossings of row y (fixed point) and XORs each span into
// the mask: columns rounded half up, cut to the shown part (and, with a box,
// to the dirty rectangle), columns left .. right - 1. Nothing for a row
// outside the shown part; an odd last crossing is ignored.
void FillRowSpans(const int64_t* xs, int32_t count, int32_t y, AreaFillMask* mask);
// The same, also growing the dirty rectangle over each span drawn.
void FillRowSpansGrowing(const int64_t* xs, int32_t count, int32_t y, AreaFillMask* mask);
// Inverts the mask bits xa .. xb - 1 of row y (inside the mask).
void XorMaskSpan(AreaFillMask* mask, int32_t y, int32_t xa, int32_t xb);

}  // namespace charts::kernel
