#pragma once
// The chart kernel's drawing state: creating a surface over a raster, the
// setters of its pen, colour, raster op, line, dash, text and image settings,
// and the kernel's three tables (bitmap fonts, image sets, dash patterns),
// single instances that the glue and the kernel's set-up register into. The
// pen operations that take kernel coordinates (y up) are here too.
//
// Context: the glue's engine-wide mutex, as for every kernel entry.
// Returns: kChartOk, 0x401 (kDrawMissingArgument) without a surface or a
// required pointer, the error named at each setter (the surface is then
// unchanged), or a warning with the setting made.

#include <array>
#include <cstdint>

#include "charts/kernel/chart_surface.h"

namespace charts::kernel {

inline constexpr int32_t kChartBitmapFontSlots = 50;
inline constexpr int32_t kChartImageSetSlots = 30;
inline constexpr int32_t kChartDashPatternSlots = 5;

// A bitmap font record. Glyph data: one int32 offset per character from
// the first to the last code, counted from the start of the data, then the
// glyphs (one byte of advance width, then cellHeight rows of rowBytes).
struct ChartFont {
  char name[20];
  const uint8_t* glyphs;
  int32_t cellWidth, cellHeight;
  int32_t glyphBytes, rowBytes;
  uint8_t firstChar, lastChar;
  // Used by text placement.
  int32_t spacing;
};

// Offset from an object's position to an image's drawing origin.
struct ChartImageAnchor {
  int32_t dx, dy;
};

// An image set (point markers, symbols, fonts drawn as images): 4-bit
// images of one size, `bytesPerImage` apart, with an anchor per image.
struct ChartImageSet {
  const uint8_t* data;
  // Bytes registered at `data`: images at or beyond dataBytes /
  // bytesPerImage do not exist.
  int32_t dataBytes;
  int32_t imageWidth, imageHeight;
  int32_t bytesPerImage;
  // bytesPerImage / imageHeight.
  int32_t bytesPerRow;
  // One per image; may be absent (anchorCount 0).
  const ChartImageAnchor* anchors;
  int32_t anchorCount;
};

// A dash pattern: sub-patterns of `byteCount` bytes for lines, or a bit
// image of width x height (rows of ceil(width / 8) bytes, right-aligned)
// for the area fill. `length` is how many bytes were registered: nothing
// reads past it.
struct ChartDashPattern {
  const uint8_t* bytes;
  int32_t width, height;
  int32_t byteCount;
  int32_t length;
};

const std::array<const ChartFont*, kChartBitmapFontSlots>& ChartBitmapFontTable();
const std::array<ChartImageSet, kChartImageSetSlots>& ChartFontTable();
const std::array<ChartDashPattern, kChartDashPatternSlots>& ChartDashPatternTable();
// Empties the three tables (the kernel's release).
void ClearChartDrawTables();

// Fills every field for a width x height raster (may be null for a surface
// that only describes a target, which is then closed by its creator): pen
// (0, 0), copy, colour 15, clip the whole surface, font slot 0 without a
// font, directions 0, scales 1, line width 1, wide lines, transparency and
// dash off, not closed. 0x407 for width <= 0, 0x408 for height <= 0.
ChartStatus ChartInitDrawState(ChartSurface* s, int32_t width, int32_t height,
                               uint32_t* pixels);

// kRasterCopy/And/Or/Xor, else 0x406; kDrawXorMeetsWideLines when it sets
// XOR with wide lines on (set all the same).
ChartStatus ChartSetRasterOp(ChartSurface* s, int32_t op);
// 0 or 1, else 0x418; kDrawWideLinesMeetXor when it turns them on under XOR
// (set all the same).
ChartStatus ChartSetThickLines(ChartSurface* s, int32_t on);
// > 0, else 0x419.
ChartStatus ChartSetLineWidth(ChartSurface* s, int32_t width);
// 0..15, else 0x409.
ChartStatus ChartSetColor(ChartSurface* s, int32_t colour);
// 0..49, else 0x404; an empty slot is accepted (the font is then null).
ChartStatus ChartSetFont(ChartSurface* s, int32_t slot);
ChartStatus ChartRegisterFont(const ChartFont* font, int32_t slot);
// 0..4, else 0x40E: the pattern's bytes, sub-pattern 0, the dash state
// reset.
ChartStatus ChartSetPattern(ChartSurface* s, int32_t slot);
// Any phase, taken as 8 bits: stored; the bytes move to the pattern's bytes
// + phase * byteCount when that is below 6 and inside the registered bytes,
// else they stay; the dash state is reset.
ChartStatus ChartSetPatternPhase(ChartSurface* s, int32_t phase);
// 0 or 1, else 0x40F; resets the dash state.
ChartStatus ChartSetPatternOn(ChartSurface* s, int32_t on);
// Slot 0..4, else 0x40E. `length` bytes at `bytes` stay the caller's and
// must outlive the registration; no bytes (null or length 0) registers an
// empty pattern, which draws solid.
ChartStatus ChartRegisterPattern(const uint8_t* bytes, int32_t slot, int32_t width,
                                 int32_t height, int32_t byteCount, int32_t length);
// on 0 or 1, else 0x411; colour 0..15, else 0x410.
ChartStatus ChartSetTextBackground(ChartSurface* s, int32_t on, int32_t colour);
// 0..359, else 0x41D.
ChartStatus ChartSetTextAngle(ChartSurface* s, int32_t degrees);
// Slot 0..29, else 0x405; registers the set of `dataBytes` bytes and selects
// it (image 0, direction 0, scales 1). `anchors` may be null with a count of
// 0.
ChartStatus ChartRegisterMarkerSet(ChartSurface* s, const uint8_t* data, int32_t dataBytes,
                                   int32_t slot, int32_t width, int32_t height,
                                   int32_t bytesPerImage, const ChartImageAnchor* anchors,
                                   int32_t anchorCount);
// Slot 0..29, else 0x405; only selects.
ChartStatus ChartSelectMarkerSet(ChartSurface* s, int32_t slot);
// Marks the surface closed: every drawing operation then answers 0x403.
ChartStatus ChartMarkReadOnly(ChartSurface* s);

// Pen operations in kernel coordinates (y up, row = height - 1 - y); 0x401
// without a surface or raster, 0x403 when closed.
//
// The pen moves to the point; kDrawOutsideClip when it lies outside the
// clip rectangle.
ChartStatus ChartMoveTo(ChartSurface* s, int32_t x, int32_t y);
// DrawChartLine from the pen to the point.
ChartStatus ChartLineTo(ChartSurface* s, int32_t x, int32_t y);
// The pen moves to the point; outside the clip rectangle kDrawOutsideClip
// and nothing drawn; else, unless the dash pattern skips this pixel, the
// square dot with wide lines on and a width above 1, or one pixel.
ChartStatus ChartPlot(ChartSurface* s, int32_t x, int32_t y);

}  // namespace charts::kernel
