/*
 * Draws bitmap-font characters and image-set pictures into a surface whose 32-bit words hold eight
 * 4-bit pixels each. Both font painters look the character up in the surface's font, combine its
 * pixels with the raster op and then move the pen, so a string is a run of calls that share the
 * pen stored in the surface. The string function picks one painter for the whole text. Images take
 * another route: a set is selected into the surface, then one of its images is drawn through the
 * surface colour, which is borrowed and put back. Coordinates are computed in 64 bits and tested
 * against the clip rectangle before they address a pixel.
 */
#include "charts/kernel/chart_glyphs.h"

#include <bit>
#include <cassert>
#include <cmath>
#include <numbers>

#include "charts/kernel/chart_draw_state.h"
#include "charts/kernel/chart_numeric.h"
#include "charts/kernel/surface_raster.h"

namespace charts::kernel {

using raster::CheckDrawable;
using raster::InsideClip;

// The fast painter addresses the raster's words as bytes, pixel 0 of a word
// in the lower nibble of its first byte.
static_assert(std::endian::native == std::endian::little);

namespace {

// One glyph of a bitmap font, its width already limited to the cell.
struct Glyph {
  // Points at the bottom pixel row inside the font's own block; a Glyph owns nothing and lasts
  // only as long as the font data.
  const uint8_t* rows;
  int32_t width;
  int32_t height;
  int32_t rowBytes;
};

// Rows are padded to whole 4-byte words: a cell 8 pixels wide takes 4 bytes, one 9 wide takes 16 /
// 8 * 4 = 8. The sum is widened first so that adding 7 cannot overflow.
int32_t FontRowBytes(const ChartFont* font) {
  return static_cast<int32_t>((int64_t{font->cellWidth} + 7) / 8 * 4);
}

// False for a character outside the font's range.
bool FindGlyph(const ChartFont* font, uint8_t c, Glyph* g) {
  if (c < font->firstChar || c > font->lastChar) return false;
  const uint8_t* entry = font->glyphs + 4 * (c - font->firstChar);
  // Put together byte by byte, so the offset table needs no alignment.
  const uint32_t offset = uint32_t{entry[0]} | uint32_t{entry[1]} << 8 | uint32_t{entry[2]} << 16 |
                          uint32_t{entry[3]} << 24;
  const uint8_t* glyph = font->glyphs + offset;
  // The smaller of the stored width and the cell width. A cell width of zero or less gives 0, and
  // the painters' pixel loops then do not run.
  g->width = glyph[0] < font->cellWidth ? glyph[0] : (font->cellWidth > 0 ? font->cellWidth : 0);
  g->height = font->cellHeight > 0 ? font->cellHeight : 0;
  g->rowBytes = FontRowBytes(font);
  g->rows = glyph + 1;
  return true;
}

// Glyph pixel i of a bitmap font row: lower nibble first.
uint8_t FontPixel(const uint8_t* row, int32_t i) {
  // Pixel 5, for example, is the upper nibble of byte 2.
  const uint8_t b = row[i >> 1];
  return (i & 1) ? b >> 4 : b & 0xF;
}

// Image pixel i of an image row: upper nibble first.
uint8_t ImagePixel(const uint8_t* row, int32_t i) {
  const uint8_t b = row[i >> 1];
  return (i & 1) ? b & 0xF : b >> 4;
}

// One pixel through the raster op, clipped; false when it fell outside.
bool PutClipped(ChartSurface* s, int64_t x, int64_t row, uint8_t colour) {
  // The test has to come before the address below is formed, since a position off the surface
  // would point outside its words.
  if (!InsideClip(s, x, row)) return false;
  // Pixel x = 13 lies in word 1 of its row, and 4 * (13 & 7) = 20 is its shift within that word.
  uint32_t* word = s->pixels + row * s->wordsPerRow + (x >> 3);
  CombineSurfaceNibble(word, static_cast<int>(4 * (x & 7)), colour, s->rasterOp);
  return true;
}

// The sums are made in 64 bits and held at the int32 limits, so a long text cannot wrap the pen
// round to the opposite side.
void MovePen(ChartSurface* s, int64_t dx, int64_t drow) {
  s->penX = SaturateToInt32(int64_t{s->penX} + dx);
  s->penY = SaturateToInt32(int64_t{s->penY} + drow);
}

// After a bitmap glyph of width w: along the direction, or along the font
// angle for upright text on an angled baseline.
void AdvancePen(ChartSurface* s, int32_t w, int32_t cellHeight, int32_t xScale, int32_t yScale) {
  const int32_t direction = s->textDirection;
  if (s->fontAngle == 0 || direction != 0) {
    const int64_t across = int64_t{w} * xScale;
    // Direction 1 stacks upright glyphs one below the other, so the pen moves by the cell height;
    // the other directions move it by the scaled glyph width.
    switch (direction) {
      case 1:
        MovePen(s, 0, int64_t{cellHeight} * yScale);
        break;
      case 2:
        MovePen(s, 0, -across);
        break;
      case 3:
        MovePen(s, 0, across);
        break;
      default:
        MovePen(s, across, 0);
        break;
    }
    return;
  }
  int32_t dx = 0, dy = 0;
  AdvanceAlongAngle(s->fontAngle, w, cellHeight, xScale, yScale, &dx, &dy);
  // AdvanceAlongAngle counts dy upwards while surface rows grow downwards, hence the sign.
  // Widening before the negation keeps the lowest int32 value from overflowing.
  MovePen(s, dx, -int64_t{dy});
}

ChartStatus CheckFont(const ChartSurface* s) {
  if (const ChartStatus check = CheckDrawable(s); check != kChartOk) return check;
  if (s->font == nullptr || s->font->glyphs == nullptr) return kDrawMissingArgument;
  return kChartOk;
}

// Rounding half up on the magnitude, the sign kept.
int32_t RoundMagnitude(double v) {
  // Working on the magnitude makes both signs round alike: 2.5 gives 3 and -2.5 gives -3, where
  // rounding half up on the signed value would give -2.
  const double m = std::trunc(std::fabs(v) + 0.5);
  return SaturateToInt32(v < 0 ? -m : m);
}

double Tan(double degrees) {
  return std::tan(degrees * std::numbers::pi / 180.0);
}

// A rectangle without width gives an infinite ratio, which comes out as 90 degrees, so the corner
// comparisons in AdvanceAlongAngle still work.
double AtanDegrees(double v) {
  return std::atan(v) * 180.0 / std::numbers::pi;
}

}  // namespace

ChartStatus PaintGlyph(ChartSurface* s, uint8_t c) {
  if (const ChartStatus check = CheckFont(s); check != kChartOk) return check;
  Glyph g;
  // Leaves before lastGlyphWidth is written, so that field still describes the last glyph found.
  if (!FindGlyph(s->font, c, &g)) return kChartOk;
  s->lastGlyphWidth = static_cast<uint8_t>(g.width);
  const int64_t xs = s->xScale, ys = s->yScale;
  const int64_t penX = s->penX, penRow = s->penY;
  const uint8_t direction = s->textDirection;
  bool clipped = false;
  for (int32_t r = 0; r < g.height; ++r) {
    const uint8_t* row = g.rows + static_cast<int64_t>(r) * g.rowBytes;
    for (int64_t sy = 0; sy < ys; ++sy) {
      // Rows already covered above the baseline: with a y scale of 3, the second copy of glyph row
      // 2 is 2 * 3 + 1 = 7 rows up.
      const int64_t up = r * ys + sy;
      for (int32_t i = 0; i < g.width; ++i) {
        // Any non-zero nibble counts as full ink here, whereas the fast painter masks the nibble
        // with the colour.
        const bool ink = FontPixel(row, i) != 0;
        if (!ink && s->transparent) continue;
        const uint8_t colour = ink ? s->colour : 0;
        for (int64_t sx = 0; sx < xs; ++sx) {
          const int64_t along = i * xs + sx;
          int64_t x, y;
          // Directions 2 and 3 turn the glyph so that its baseline runs up or down the surface.
          // Direction 1 falls to the default: its glyphs stay upright and only the pen step
          // differs.
          switch (direction) {
            case 2:
              x = penX - up;
              y = penRow - along;
              break;
            case 3:
              x = penX + up;
              y = penRow + along;
              break;
            default:
              x = penX + along;
              y = penRow - up;
              break;
          }
          // A clipped pixel is only noted; the loops go on so that the visible part of the glyph
          // is still drawn.
          if (!PutClipped(s, x, y, colour)) clipped = true;
        }
      }
    }
  }
  AdvancePen(s, g.width, g.height, s->xScale, s->yScale);
  return clipped ? kDrawOutsideClip : kChartOk;
}

ChartStatus PaintGlyphFast(ChartSurface* s, uint8_t c) {
  if (const ChartStatus check = CheckFont(s); check != kChartOk) return check;
  Glyph g;
  if (!FindGlyph(s->font, c, &g)) return kChartOk;
  s->lastGlyphWidth = static_cast<uint8_t>(g.width);
  const int64_t x0 = s->penX, bottom = s->penY;
  ChartStatus result = kChartOk;
  // An empty glyph skips the clip test, because its computed corner would lie outside its own cell
  // and could raise a false warning. The pen step below still runs.
  if (g.width > 0 && g.height > 0) {
    // The bottom-left and top-right corners are enough, as the clip area is a rectangle.
    if (!InsideClip(s, x0, bottom) || !InsideClip(s, x0 + g.width - 1, bottom - g.height + 1)) {
      result = kDrawOutsideClip;
    } else {
      // Colour 5 becomes 0x55, so one AND colours both pixels of a byte: ink 15 gives 5,
      // background 0 stays 0.
      const uint8_t colourByte = static_cast<uint8_t>(s->colour * 0x11);
      const bool odd = (x0 & 1) != 0;
      const int32_t glyphBytes = (g.width + 1) / 2;
      for (int32_t r = 0; r < g.height; ++r) {
        const uint8_t* src = g.rows + static_cast<int64_t>(r) * g.rowBytes;
        // Glyph rows are stored bottom first, so row r goes r rows above the pen; x0 >> 1 picks
        // the byte that holds the pen's pixel.
        uint8_t* dst =
            reinterpret_cast<uint8_t*>(s->pixels + (bottom - r) * s->wordsPerRow) + (x0 >> 1);
        for (int32_t k = 0; k < glyphBytes; ++k) {
          const uint8_t v = src[k] & colourByte;
          // The upper nibble of an odd width's last byte lies beside the glyph.
          const uint8_t keep = 2 * k + 1 < g.width ? 0xFF : 0x0F;
          // At an even pen column, glyph bytes and surface bytes line up and no shift is needed.
          if (!odd) {
            raster::CombineUnderMask<uint8_t>(dst + k, v, keep, s->rasterOp);
            continue;
          }
          // Shifted by one nibble: the byte straddles two surface bytes.
          raster::CombineUnderMask<uint8_t>(dst + k, static_cast<uint8_t>(v << 4),
                                            static_cast<uint8_t>(keep << 4), s->rasterOp);
          // Zero for the last byte of an odd width, whose only pixel has already been placed. With
          // the pen at 3 and width 3, the first byte fills pixels 3 and 4, the second fills pixel
          // 5, and the surface byte after that is not touched.
          if (keep >> 4)
            raster::CombineUnderMask<uint8_t>(dst + k + 1, static_cast<uint8_t>(v >> 4),
                                              static_cast<uint8_t>(keep >> 4), s->rasterOp);
        }
      }
    }
  }
  AdvancePen(s, g.width, g.height, 1, 1);
  return result;
}

void AdvanceAlongAngle(int32_t angle, int32_t glyphWidth, int32_t cellHeight, int32_t xScale,
                       int32_t yScale, int32_t* dx, int32_t* dy) {
  if (dx == nullptr || dy == nullptr) return;
  *dx = *dy = 0;
  // Both outputs are already zero at this point, so the caller reads a defined step.
  if (angle < 0 || angle > 359) return;
  const double w = static_cast<double>(glyphWidth) * xScale;
  const double h = static_cast<double>(cellHeight) * yScale;
  const double a = angle;
  // On the axes the step is exact, even for a rectangle without width or
  // height, where the corner angle meets the axis.
  switch (angle) {
    case 0:
      *dx = RoundMagnitude(w);
      return;
    case 90:
      *dy = RoundMagnitude(h);
      return;
    case 180:
      *dx = -RoundMagnitude(w);
      return;
    case 270:
      *dy = -RoundMagnitude(h);
      return;
    default:
      break;
  }
  double x, y;
  if (angle < 90) {
    // Below the corner angle the ray leaves through the side, above it through the top. With w = 8
    // and h = 16 the corner is at about 63.4 degrees: 45 degrees gives (8, 8), 80 degrees gives y
    // = 16 and x = 16 / tan 80 = 2.8, rounded to 3.
    if (a < AtanDegrees(h / w)) {
      x = w;
      y = w * Tan(a);
    } else {
      y = h;
      x = h / Tan(a);
    }
  } else if (angle < 180) {
    // Here the corner is measured from the vertical, so the ratio is w / h. With w = 8 and h = 16
    // it lies at about 116.6 degrees; 100 degrees leaves through the top at x = -2.8, rounded to
    // -3.
    if (a < 90 + AtanDegrees(w / h)) {
      y = h;
      x = -h * Tan(a - 90);
    } else {
      x = -w;
      y = w * Tan(180 - a);
    }
  } else if (angle < 270) {
    if (a < 180 + AtanDegrees(h / w)) {
      x = -w;
      // The tangent is positive between 180 and 270 degrees, so the minus sign points the step
      // down.
      y = -w * Tan(a);
    } else {
      y = -h;
      x = -h / Tan(a);
    }
  } else {
    if (a < 270 + AtanDegrees(w / h)) {
      y = -h;
      // Subtracting 90 brings the angle into 180 to 270, where the tangent is positive and x comes
      // out to the right.
      x = h * Tan(a - 90);
    } else {
      x = w;
      y = -w * Tan(180 - a);
    }
  }
  *dx = RoundMagnitude(x);
  *dy = RoundMagnitude(y);
}

ChartStatus DrawChartGlyph(ChartSurface* s, int32_t n) {
  if (const ChartStatus check = CheckDrawable(s); check != kChartOk) return check;
  if (s->imageSet >= kChartImageSetSlots) return kDrawOutsideClip;
  const ChartImageSet& set = ChartFontTable()[s->imageSet];
  // A positive bytesPerImage also keeps the division below defined. That division rounds down:
  // 1000 bytes at 300 an image allow numbers 0 to 2, and a partial image at the end is refused.
  if (set.data == nullptr || set.bytesPerImage <= 0) return kDrawOutsideClip;
  // Image numbers come from the presentation rules of the chart's objects.
  if (n < 0 || n >= set.dataBytes / set.bytesPerImage) return kDrawOutsideClip;
  // The kernel's own set-up registers the sets: their rows fit their images.
  assert(set.imageHeight <= 0 || ((set.imageWidth + 1) / 2 <= set.bytesPerRow &&
                                  int64_t{set.imageHeight} * set.bytesPerRow <= set.bytesPerImage));
  const uint8_t* image = set.data + static_cast<int64_t>(n) * set.bytesPerImage;
  s->imageNumber = static_cast<uint8_t>(n);
  s->imageData = image;
  const int64_t xs = s->imageXScale, ys = s->imageYScale;
  const int64_t penX = s->penX, penRow = s->penY;
  const uint8_t direction = s->imageDirection;
  // PutSurfacePixel is given no colour and works from the surface, so each pixel's value is stored
  // there first. No path between here and the restore returns early.
  const uint8_t kept = s->colour;
  bool clipped = false;
  for (int32_t j = 0; j < set.imageHeight; ++j) {
    const uint8_t* row = image + static_cast<int64_t>(j) * set.bytesPerRow;
    for (int64_t k = 0; k < ys; ++k) {
      const int64_t across = j * ys + k;
      int64_t along = 0;
      for (int32_t i = 0; i < set.imageWidth; ++i) {
        const uint8_t v = ImagePixel(row, i);
        if (s->transparent && v == s->transparentColour) {
          // A skipped pixel still takes up its scaled width, or the rest of the row would slide
          // towards the pen.
          along += xs;
          continue;
        }
        s->colour = v;
        for (int64_t t = 0; t < xs; ++t, ++along) {
          int64_t x, y;
          // Each step is a quarter turn clockwise: rows run right, down, left, then up, with later
          // rows stacked up, right, down, then left. The numbering differs from that of the text
          // directions.
          switch (direction) {
            case 1:
              x = penX + across;
              y = penRow + along;
              break;
            case 2:
              x = penX - along;
              y = penRow + across;
              break;
            case 3:
              x = penX - across;
              y = penRow - along;
              break;
            default:
              x = penX + along;
              y = penRow - across;
              break;
          }
          // Tested on the 64-bit values, before the casts to int32 could cut them.
          if (InsideClip(s, x, y))
            PutSurfacePixel(s, static_cast<int32_t>(x), static_cast<int32_t>(y));
          else
            clipped = true;
        }
      }
    }
  }
  s->colour = kept;
  return clipped ? kDrawOutsideClip : kChartOk;
}

ChartStatus DrawSetImage(ChartSurface* s, int32_t slot, int32_t n) {
  if (const ChartStatus check = CheckDrawable(s); check != kChartOk) return check;
  // DrawChartGlyph reads the set from the surface, so the selection has to succeed first. It stays
  // in force after the call.
  if (const ChartStatus select = ChartSelectMarkerSet(s, slot); select != kChartOk) return select;
  return DrawChartGlyph(s, n);
}

ChartStatus ChartDrawMarker(ChartSurface* s, int32_t slot) {
  return DrawSetImage(s, slot, 0);
}

ChartStatus ChartDrawText(ChartSurface* s, const char* text) {
  if (const ChartStatus check = CheckDrawable(s); check != kChartOk) return check;
  if (text == nullptr) return kDrawMissingArgument;
  // Worked out once, since the painters change the pen but none of these fields.
  const bool general =
      s->textDirection != 0 || s->xScale != 1 || s->yScale != 1 || s->transparent != 0;
  // At 180 degrees, for example, the pen moves left after each glyph: drawing B before A leaves A
  // on the left, and "AB" reads correctly.
  const bool backwards = s->textDirection == 0 && s->fontAngle >= 90 && s->fontAngle <= 269;
  const int32_t length = ChartTextLength(text);
  ChartStatus result = kChartOk;
  for (int32_t k = 0; k < length; ++k) {
    const uint8_t c = static_cast<uint8_t>(text[backwards ? length - 1 - k : k]);
    const ChartStatus status = general ? PaintGlyph(s, c) : PaintGlyphFast(s, c);
    if (IsChartError(status)) return status;
    // Only a status other than kChartOk is stored, so a later character that draws fully does not
    // erase an earlier warning.
    if (status != kChartOk) result = status;
  }
  return result;
}

int32_t ChartTextLength(const char* text) {
  if (text == nullptr) return 0;
  int32_t n = 0;
  while (text[n] != '\0' && n < INT32_MAX) ++n;
  return n;
}

}  // namespace charts::kernel
