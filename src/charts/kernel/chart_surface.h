#pragma once
// The chart kernel's drawing surface: a grey raster of 4-bit pixels packed
// eight to a 32-bit word, with the pen, colour, raster operation, clip
// rectangle, text, image and line settings every chart drawing routine
// reads. One surface type serves the chart raster and the description of a
// window target (a surface without pixels, closed).
//
// Raster layout (kept exactly: the copy into the window reads it word by
// word): rows top to bottom, row r starting at word r * wordsPerRow, words
// per row = ceil(width / 8); pixel (x, r) in bits 4 * (x mod 8) .. + 3 of
// word x / 8 of its row, so the pixel with the smallest x of a word is its
// least significant nibble. Padding nibbles are never read for display.
//
// Coordinates: surface coordinates run x right and rows down. The public
// drawing operations (`ChartMoveTo`, `ChartLineBy`, `DrawSurfaceSegment`,
// ...) take y growing upwards, row = height - 1 - y.
//
// Context: the chart kernel runs on the task that calls it and takes no
// lock; the glue calls every entry under its one engine-wide mutex, which
// guards the surface and the kernel tables (chart_draw_state.h).
//
// The unchecked primitives (`PutSurfacePixel`, `GetSurfacePixel`, the runs,
// the rectangle) do no clip test for speed: every caller clips first. A
// debug build asserts that each access lies inside the raster.

#include <cstdint>

#include "charts/kernel/chart_status.h"

namespace charts::kernel {

// Drawing results (kDrawMissingArgument, 0x401, is in chart_status.h).
inline constexpr ChartStatus kDrawClosed = 0x403;
inline constexpr ChartStatus kDrawBadFontSlot = 0x404;
inline constexpr ChartStatus kDrawBadImageSet = 0x405;
inline constexpr ChartStatus kDrawBadRasterOp = 0x406;
inline constexpr ChartStatus kDrawBadWidth = 0x407;
inline constexpr ChartStatus kDrawBadHeight = 0x408;
inline constexpr ChartStatus kDrawBadColour = 0x409;
inline constexpr ChartStatus kDrawBadDashPattern = 0x40E;
inline constexpr ChartStatus kDrawBadDashSwitch = 0x40F;
inline constexpr ChartStatus kDrawBadTransparentColour = 0x410;
inline constexpr ChartStatus kDrawBadTransparency = 0x411;
inline constexpr ChartStatus kDrawBadWideLines = 0x418;
inline constexpr ChartStatus kDrawBadLineWidth = 0x419;
inline constexpr ChartStatus kDrawBadFontAngle = 0x41D;
// Warnings: the caller goes on as after success.
inline constexpr ChartStatus kDrawOutsideClip = 0x10000401;
inline constexpr ChartStatus kDrawXorMeetsWideLines = 0x10000404;
inline constexpr ChartStatus kDrawWideLinesMeetXor = 0x10000405;

// Raster operations: how the colour c combines with the stored nibble d.
inline constexpr uint8_t kRasterCopy = 0;  // c
inline constexpr uint8_t kRasterAnd = 8;   // c AND d
inline constexpr uint8_t kRasterOr = 16;   // c OR d
inline constexpr uint8_t kRasterXor = 24;  // c XOR d

// The dash sub-pattern of dash pattern 0 that draws the wave line.
inline constexpr uint8_t kWaveSubPattern = 15;

struct ChartFont;

struct ChartSurface {
  // Owned by the creator, not by the surface.
  uint32_t* pixels;
  // Always 8.
  int32_t pixelsPerWord;
  // wordsPerRow * rows * 4.
  int32_t rasterBytes;
  int32_t penX, penY;
  // kRasterCopy, kRasterAnd, kRasterOr or kRasterXor.
  uint8_t rasterOp;
  // 0..15.
  uint8_t colour;
  int32_t width, height;
  int32_t wordsPerRow;
  int32_t rows;
  // Inclusive, surface coordinates, inside the raster.
  int32_t clipX0, clipY0, clipX1, clipY1;
  // Slot 0..49 of the bitmap font table and the record it held when chosen.
  int32_t fontSlot;
  const ChartFont* font;
  // 0..3: the direction in which glyphs are laid out.
  uint8_t textDirection;
  uint8_t xScale, yScale;
  uint8_t lastGlyphWidth;
  // 0 after set-up; no drawing reads it.
  int32_t reserved;
  // Slot 0..29 of the image set table and the image last drawn from it.
  uint8_t imageSet, imageNumber;
  const uint8_t* imageData;
  uint8_t imageDirection, imageXScale, imageYScale;
  // With transparency on, image pixels of this colour are not drawn.
  uint8_t transparentColour;
  // 0 solid lines, 1 lines follow the dash pattern.
  int32_t dashEnabled;
  // Index 0..4 of the dash pattern table.
  uint8_t dashPattern;
  // Selects the byte(s) of the pattern; kWaveSubPattern is the wave line.
  uint8_t dashSubPattern;
  const uint8_t* dashBytes;
  uint8_t dashByteIndex, dashBitIndex;
  // Pixels per pattern bit.
  uint8_t dashRepeat;
  // Kept with the dash state (1 and 0 after a selection); no drawing reads
  // them.
  uint8_t dashCounterA, dashCounterB;
  // Counts the pixels within one pattern bit.
  uint8_t dashRepeatCounter;
  // Non-zero: every drawing operation answers kDrawClosed.
  int32_t closed;
  // Glyph background pixels and image pixels of the transparent colour are
  // skipped.
  int32_t transparent;
  // >= 1.
  int32_t lineWidth;
  // Lines wider than 1 pixel are drawn with the square pen.
  int32_t wideLines;
  // 0..359 degrees: the text baseline.
  int32_t fontAngle;
  // How many bytes may be read from dashBytes: the pattern's registered
  // length less the sub-pattern's offset (0: no bytes, lines draw solid).
  int32_t dashBytesLeft;
};

// --- Unchecked primitives: the caller keeps every pixel inside the raster.

// The nibble operation every writer uses: combines colour into the nibble
// at `shift` (0, 4, .. 28) of *word. An unknown raster op leaves the word.
void CombineSurfaceNibble(uint32_t* word, int shift, uint8_t colour, uint8_t rasterOp);
// Combines the surface's colour into pixel (x, row).
void PutSurfacePixel(ChartSurface* s, int32_t x, int32_t row);
uint8_t GetSurfacePixel(const ChartSurface* s, int32_t x, int32_t row);
// |count| pixels: x .. x + count - 1, or x + count + 1 .. x for count < 0;
// written a word at a time.
void FillSurfaceRow(ChartSurface* s, int32_t x, int32_t row, int32_t count);
// The same down a column: rows row .. row + count - 1, or row + count + 1
// .. row.
void FillSurfaceColumn(ChartSurface* s, int32_t x, int32_t row, int32_t count);
// Every pixel x .. x + dx, row .. row + dy (dx, dy >= 0).
void FillSurfaceRect(ChartSurface* s, int32_t x, int32_t row, int32_t dx, int32_t dy);

// The square pen: every pixel within lineWidth - 1 of (x, row) on both axes
// that lies inside the clip rectangle, so 2w - 1 pixels wide. Clips itself.
void PutSurfaceDot(ChartSurface* s, int32_t x, int32_t row);

// --- Regions.

// Region code of (x, y) against the box (x0, y0)-(x1, y1): 1 when y > y1,
// else 2 when y < y0; plus 4 when x > x1, else 8 when x < x0.
int ChartOutcode(int32_t x, int32_t y, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
// The same; a box with x1 < x0 crosses the 180 degree meridian, and then x,
// x0 and x1 are first wrapped with ChartWrapX.
int ChartOutcodeWrapped(int32_t x, int32_t y, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
// Clips (x0, y0)-(x1, y1), surface coordinates, to the clip rectangle
// (Cohen-Sutherland in double, edges above, below, right, left in that order
// of preference; clipped ends truncated). False when nothing is left; the
// points are then unspecified.
bool ClipSegmentToSurface(const ChartSurface* s, int32_t* x0, int32_t* y0, int32_t* x1,
                          int32_t* y1);

// --- Pen operations (y up). 0x401 without a surface (or raster), 0x403 when
// it is closed.

// pen += (dx, -dy); kDrawOutsideClip when the new pen is outside the clip
// rectangle. Pen arithmetic saturates at the int32 range.
ChartStatus ChartMoveBy(ChartSurface* s, int32_t dx, int32_t dy);
// A line from the pen to pen + (dx, -dy) (DrawChartLineBy).
ChartStatus ChartLineBy(ChartSurface* s, int32_t dx, int32_t dy);
// An arc round the centre pen + (dx, -dy), counter-clockwise on the screen
// from `start` to `end` (radians), both included, in chords of 1.8 degrees
// drawn with DrawChartLine; the dash pattern restarts and runs on along the
// chords; the last vertex is one pixel and the pen ends on it. A radius <= 0
// or an angle that is not finite draws nothing and succeeds.
ChartStatus DrawChartArc(ChartSurface* s, int32_t dx, int32_t dy, double start, double end,
                         int32_t radius);
// Restarts the dash pattern at its first bit. 0x401 only.
ChartStatus ChartResetDash(ChartSurface* s);

// One segment of an object outline, y up.
struct ChartSegment {
  ChartSurface* surface;
  // 1: clip to the clip rectangle first; otherwise the caller keeps the
  // segment inside the raster.
  int32_t clip;
  int32_t x0, y0, x1, y1;
};
// Vertical and horizontal segments leave out their end point; the others are
// Bresenham with both ends drawn. 0x401, 0x403, kDrawOutsideClip when the
// clip leaves nothing.
ChartStatus DrawSurfaceSegment(const ChartSegment* segment);

// --- The bitmap font of a slot (0 for a slot outside 0..49 or empty).
int32_t GetChartFontWidth(int32_t slot);
int32_t GetChartFontHeight(int32_t slot);
int32_t GetChartFontSpacing(int32_t slot);

}  // namespace charts::kernel
