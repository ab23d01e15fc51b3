#pragma once
// Chart text and images on the chart surface: the two bitmap-font glyph
// painters (a general one that magnifies, turns by quarter turns and can
// leave the background transparent, and a fast one that combines whole
// bytes), the pen step along an angled baseline, the image glyph painter of
// the image sets, and the string and marker drawing built on them.
//
// Bitmap font glyphs (ChartFont, chart_draw_state.h): the glyph block opens
// with one little-endian int32 offset per character from the first to the
// last code, counted from the block's start; at the offset one byte gives
// the glyph's width, then come cellHeight rows of the font's fixed row size,
// (cellWidth + 7) / 8 * 4 bytes, bottom row first, two pixels a byte with
// the lower nibble first; 0 is background, any other value ink. A glyph's
// width is taken no wider than the cell, so no painter reads past its rows.
//
// Image glyphs (ChartImageSet): imageHeight rows of bytesPerRow bytes, the
// first pixel of a byte in its upper nibble; each pixel value is the colour
// it is drawn in.
//
// Text bytes come from chart files: a character outside the font's first ..
// last range draws nothing and leaves the pen where it was.
//
// Context: the glue's engine-wide mutex, as for every kernel entry.
// Returns: kChartOk; 0x401 without a surface, raster, font or text; 0x403
// for a closed surface; the warning kDrawOutsideClip when pixels fell
// outside the clip rectangle (the others are drawn) or, from the fast
// painter and the image painter, when nothing could be drawn.

#include <cstdint>

#include "charts/kernel/chart_surface.h"

namespace charts::kernel {

// The general painter: character c of the surface's font at the pen (its
// bottom-left pixel), in text direction 0..3 with the x and y scales; ink
// in the surface colour, background in colour 0 or, with transparent text,
// not drawn; each pixel clipped. The pen then advances: by the direction
// when the font angle is 0 or the direction is not 0 (0: x + w * x scale;
// 1: row + cell height * y scale; 2: row - w * x scale; 3: row + w * x
// scale), else by AdvanceAlongAngle.
ChartStatus PaintGlyph(ChartSurface* s, uint8_t c);
// The fast painter for upright glyphs at scale 1: the whole glyph cell
// (pen x .. x + w - 1, pen row - cell height + 1 .. pen row) inside the
// clip rectangle, or nothing is drawn (kDrawOutsideClip). Two pixels a byte:
// the glyph's bytes masked by the colour in both nibbles, combined with the
// raster op; the nibbles beside the glyph are kept. For glyphs whose ink is
// all 15 it gives the general painter's pixels. The pen advances by w, or
// along the font angle, whether or not the glyph was drawn.
ChartStatus PaintGlyphFast(ChartSurface* s, uint8_t c);
// The pen step for a baseline at `angle` degrees (counter-clockwise): the
// point where a ray at that angle leaves the rectangle (-W, -H)..(W, H), W =
// glyph width * x scale, H = cell height * y scale, each coordinate rounded
// half up on its magnitude. An angle outside 0..359 gives no step (0, 0).
void AdvanceAlongAngle(int32_t angle, int32_t glyphWidth, int32_t cellHeight, int32_t xScale,
                       int32_t yScale, int32_t* dx, int32_t* dy);
// Image n of the surface's selected image set at the pen, in the image
// direction with the image scales: each pixel in its own value's colour,
// pixels of the transparent colour skipped with transparent text on, each
// pixel clipped. The surface keeps n and the image's address; its colour is
// back afterwards and the pen does not move. An empty slot, or n outside
// the set's images, draws nothing and answers kDrawOutsideClip.
ChartStatus DrawChartGlyph(ChartSurface* s, int32_t n);
// Selects image set `slot` (0..29, else 0x405) and draws its image n.
ChartStatus DrawSetImage(ChartSurface* s, int32_t slot, int32_t n);
// The point marker of `slot`: its image 0.
ChartStatus ChartDrawMarker(ChartSurface* s, int32_t slot);

// A zero-terminated string at the pen, character by character: the general
// painter when the text direction is not 0, a scale is not 1 or transparent
// text is on, else the fast one. With direction 0 and a font angle of 90 ..
// 269 the characters go last to first, so the text still reads along its
// baseline. Stops at the first error; a warning of any character is
// answered once the string is done.
ChartStatus ChartDrawText(ChartSurface* s, const char* text);
// The characters before the terminator; 0 for no text.
int32_t ChartTextLength(const char* text);

}  // namespace charts::kernel
