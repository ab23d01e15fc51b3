// Text drawing. Glyphs are 1-bit bitmaps expanded at draw time. Text at
// surface angle 0 goes through the axis-aligned renderer; any other angle
// through the general one, which lays the same bitmaps in one of four
// quarter turns (or, in fonts that have them, the glyphs drawn at 45
// degrees) and keeps the pen in 1/64 pixel so that long rotated lines do not
// drift. Ordinary canvas text is surface angle -90.
#include <algorithm>

#include "graphics/surface.h"
#include "graphics/text_watch.h"
#include "kernel/numeric.h"

namespace graphics {

struct tSurface::tTextPass {
  bool outline = false;  // the glyphs' outline bitmaps instead of the glyphs
  uint8_t level = 0;     // units outside first..last
  uint8_t selectedLevel = 0;
  int first = 0, last = -1;
  uint8_t LevelOf(int unit) const { return unit >= first && unit <= last ? selectedLevel : level; }
};

namespace {

constexpr uint8_t kLineFeed = 10;
// Emphasised text colours by the flags 0x10 and 0x20.
constexpr int kSlotEmphasis = 10;
constexpr int kSlotEmphasisAlt = 12;
constexpr int kSlotEmphasisShadow = 14;
constexpr int kSlotEmphasisBoth = 15;

int EmphasisSlot(int flags) {
  const bool alt = flags & kTextAltEmphasis, shadow = flags & kTextShadow;
  if (alt) return shadow ? kSlotEmphasisBoth : kSlotEmphasisAlt;
  return shadow ? kSlotEmphasisShadow : kSlotEmphasis;
}

// How far the placement flags move the text's origin along and across it,
// for a text of w x h pixels.
void Placement(const tFont& f, int w, int h, int flags, int* along, int* across) {
  const int H = f.height, c = f.capHeight, l = f.lead;
  int a = 0, b = 0;
  if (flags & kTextCentreAlong) a -= w >> 1;
  if (flags & kTextCentreAcross) b -= h >> 1;
  if (flags & kTextEndAlong) a += 1 - w;
  if (flags & kTextEndAcross) b += 1 - h;
  if (flags & kTextCapsBottom) b += H - c - l - h + 1;
  if (flags & kTextCapsCentre) b -= (c + 2 * l + h - H) >> 1;
  if (flags & kTextCapsTop) b -= l;
  *along = a;
  *across = b;
}

// A pen coordinate in 1/64 pixel to a pixel, halves away from zero.
int RoundPen(int32_t v) {
  return (v + 31 + (v >= 0 ? 1 : 0)) >> 6;
}

// The visible part [*k0, *k1] of the steps k = 0..n - 1 of o + k * d (d = +1
// or -1) that lie within lo..hi; false when none.
bool VisibleSteps(int o, int d, int n, int lo, int hi, int* k0, int* k1) {
  int a, b;
  if (d > 0) {
    a = lo - o;
    b = hi - o;
  } else {
    a = o - hi;
    b = o - lo;
  }
  if (a < 0) a = 0;
  if (b > n - 1) b = n - 1;
  *k0 = a;
  *k1 = b;
  return a <= b;
}

// Canvas-upright text runs along +y of the surface, its lines along -x.
constexpr int kCanvasUpright = -90;

// Tells the watcher of canvas-upright text at surface (x, y) that the clip
// cuts along its lines while some of its rows show.
void WatchCut(const tFont& f, const tClipRect& c, int x, int y, int flags, const tString& text) {
  const tTextSize size = MeasureText(&f, text);
  int along, across;
  Placement(f, size.width, size.height, flags, &along, &across);
  const int a1 = y + along, a2 = a1 + size.width - 1;
  const int b2 = x - across, b1 = b2 - size.height + 1;
  if (b2 < c.x1 || b1 > c.x2 || a2 < c.y1 || a1 > c.y2) return;  // not shown at all
  if (a1 >= c.y1 && a2 <= c.y2) return;
  tTextMisfit misfit;
  misfit.kind = tTextMisfit::kCut;
  misfit.text = text;
  misfit.height = f.height;
  misfit.need = size.width;
  // The room from where the text starts to the clip's far edge.
  misfit.room = static_cast<int16_t>(c.y2 - std::max<int>(a1, c.y1) + 1);
  ReportTextMisfit(misfit);
}

const tFont* DisplayFont(void* context, int index) {
  return static_cast<tDisplayPort*>(context)->Font(index);
}

}  // namespace

void tSurface::DrawBits(const uint8_t* bits, int rowBytes, int cols, int rows, int ox, int oy,
                        int bitDx, int bitDy, int rowDx, int rowDy, uint8_t level) {
  if (!bits || cols <= 0 || rows <= 0) return;
  const tClipRect& c = attr_.clip;
  int b0, b1, r0, r1;
  bool visible;
  if (bitDx != 0) {
    visible = VisibleSteps(ox, bitDx, cols, c.x1, c.x2, &b0, &b1) &&
              VisibleSteps(oy, rowDy, rows, c.y1, c.y2, &r0, &r1);
  } else {
    visible = VisibleSteps(oy, bitDy, cols, c.y1, c.y2, &b0, &b1) &&
              VisibleSteps(ox, rowDx, rows, c.x1, c.x2, &r0, &r1);
  }
  if (!visible) return;
  const int32_t pitch = raster_.pitch;
  const int32_t rowBits = rowBytes * 8;
  const int32_t start =
      raster_.NibbleIndex(ox + b0 * bitDx + r0 * rowDx, oy + b0 * bitDy + r0 * rowDy);
  // Each bitmap row is laid along the text, one bit per step.
  const int32_t bitStep = bitDx + bitDy * pitch, rowStep = rowDx + rowDy * pitch;
  ExpandBitRows(raster_.Bytes(), start, bits, r0 * rowBits + b0, b1 - b0 + 1, r1 - r0 + 1, bitStep,
                rowStep, rowBits, level);
}

void tSurface::RenderTextAxis(int x, int y, int flags, const tString& text, const tTextPass& pass) {
  const tFont& f = *attr_.font;
  const int m = f.outlineMargin;
  const tTextSize size = graphics::MeasureText(&f, text);
  int along, across;
  Placement(f, size.width, size.height, flags, &along, &across);
  x += along - m;
  y += across;
  int cellHeight = size.height;
  if (pass.outline) {
    y -= m;
    cellHeight += 2 * m;
  }
  if (!IntersectsClip(x, y, x + size.width + 2 * m - 1, y + cellHeight - 1)) return;
  int penX = x, lineY = y;
  for (int i = 0, n = text.Length(); i < n; ++i) {
    const tUnit u = text.At(i);
    if (UnitChar(u) == kLineFeed) {
      penX = x;
      lineY += f.LineAdvance();
      if (lineY > attr_.clip.y2) break;
      continue;
    }
    const tGlyph& g = f.Glyph(u);
    if (g.advance >= 0) {
      if (pass.outline) {
        DrawBits(g.Outline(), g.RowBytes(), g.advance + 2 * m, g.rows + 2 * m, penX, lineY + g.top,
                 1, 0, 0, 1, pass.LevelOf(i));
      } else {
        DrawBits(g.bitmap, g.RowBytes(), g.advance + 2 * m, g.rows, penX, lineY + g.top, 1, 0, 0, 1,
                 pass.LevelOf(i));
      }
    }
    penX += f.spacing + g.advance;
  }
}

void tSurface::RenderTextRotated(int x, int y, int flags, int angle, const tString& text,
                                 const tTextPass& pass) {
  const tFont& f = *attr_.font;
  const int m = f.outlineMargin;
  // The angle negated and folded into -180..180.
  int phi = static_cast<int>((-static_cast<int64_t>(angle)) % 360);
  if (phi > 180) phi -= 360;
  if (phi <= -180) phi += 360;
  // The quarter turn the bitmaps are laid in: 0 unturned, 1 rows along -x,
  // 2 upside down, 3 rows along +x.
  int quarter;
  bool diagonal = false;
  if (f.HasDiagonalSet()) {
    if (phi >= -67 && phi <= 22) {
      quarter = 0;
    } else if (phi > 22 && phi <= 112) {
      quarter = 1;
    } else if (phi > 112 || phi < -157) {
      quarter = 2;
    } else {
      quarter = 3;
    }
    diagonal = ((phi + 382) / 45) % 2 == 1;
  } else if (phi >= -45 && phi <= 45) {
    quarter = 0;
  } else if (phi > 45 && phi <= 135) {
    quarter = 1;
  } else if (phi > 135 || phi < -135) {
    quarter = 2;
  } else {
    quarter = 3;
  }
  static constexpr int kBit[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
  static constexpr int kRow[4][2] = {{0, 1}, {-1, 0}, {0, -1}, {1, 0}};
  const int bitDx = kBit[quarter][0], bitDy = kBit[quarter][1];
  const int rowDx = kRow[quarter][0], rowDy = kRow[quarter][1];
  // Along and across the text, in 1/64 pixel per pixel.
  const int32_t dx = (IntCosDeg(phi) * 64) >> 16, dy = (IntSinDeg(phi) * 64) >> 16;
  const int32_t ax = -dy, ay = dx;

  const tTextSize size = graphics::MeasureText(&f, text);
  int along, across;
  Placement(f, size.width, size.height, flags, &along, &across);
  int32_t lineX = x * 64 + along * dx + across * ax;
  int32_t lineY = y * 64 + along * dy + across * ay;
  int32_t penX = lineX, penY = lineY;
  for (int i = 0, n = text.Length(); i < n; ++i) {
    const tUnit u = text.At(i);
    if (UnitChar(u) == kLineFeed) {
      lineX += f.LineAdvance() * ax;
      lineY += f.LineAdvance() * ay;
      penX = lineX;
      penY = lineY;
      continue;
    }
    const tGlyph& g = f.Glyph(u);
    if (g.advance < 0) continue;  // unmapped: not drawn, takes no room
    const int px = RoundPen(penX), py = RoundPen(penY);
    if (!diagonal) {
      int ox = px - m * bitDx + g.top * rowDx, oy = py - m * bitDy + g.top * rowDy;
      if (pass.outline) {
        DrawBits(g.Outline(), g.RowBytes(), g.advance + 2 * m, g.rows + 2 * m, ox - m * rowDx,
                 oy - m * rowDy, bitDx, bitDy, rowDx, rowDy, pass.LevelOf(i));
      } else {
        DrawBits(g.bitmap, g.RowBytes(), g.advance + 2 * m, g.rows, ox, oy, bitDx, bitDy, rowDx,
                 rowDy, pass.LevelOf(i));
      }
      penX += (g.advance + f.spacing) * dx;
      penY += (g.advance + f.spacing) * dy;
    } else {
      const int ox = px - g.diagColumnOffset * bitDx - g.diagTop * rowDx;
      const int oy = py - g.diagColumnOffset * bitDy - g.diagTop * rowDy;
      if (pass.outline) {
        DrawBits(g.DiagOutline(), g.DiagRowBytes(), g.diagColumns, g.diagRows + 2 * m,
                 ox - m * rowDx, oy - m * rowDy, bitDx, bitDy, rowDx, rowDy, pass.LevelOf(i));
      } else {
        DrawBits(g.diagBitmap, g.DiagRowBytes(), g.diagColumns, g.diagRows, ox, oy, bitDx, bitDy,
                 rowDx, rowDy, pass.LevelOf(i));
      }
      // The diagonal advance counts 1.4142 pixels a step.
      const int32_t step = g.diagAdvance * 14142 + f.diagSpacing * 10000;
      penX += static_cast<int32_t>((static_cast<int64_t>(step) * dx + (dx >= 0 ? 5000 : -5000)) /
                                   10000);
      penY += static_cast<int32_t>((static_cast<int64_t>(step) * dy + (dy >= 0 ? 5000 : -5000)) /
                                   10000);
    }
  }
}

void tSurface::DrawTextPasses(int x, int y, int flags, int angle, const tString& text,
                              bool selecting, int first, int last, uint8_t selectedLevel) {
  if (!attr_.font || text.IsEmpty() || !raster_.pixels) return;
  if (angle == kCanvasUpright && TextMisfitWatched()) WatchCut(*attr_.font, attr_.clip, x, y, flags, text);
  auto render = [&](int px, int py, tTextPass pass) {
    if (pass.first > pass.last) pass.selectedLevel = pass.level;
    if (angle == 0) {
      RenderTextAxis(px, py, flags, text, pass);
    } else {
      RenderTextRotated(px, py, flags, angle, text, pass);
    }
  };
  const bool outline = (flags & kTextOutline) && Slot(kSlotTextBox) != kTransparentLevel;
  tTextPass outlines{true, Slot(kSlotTextBox), Slot(kSlotTextBox), first, last};
  if ((flags & kTextShadow) && !(flags & kTextEmphasis)) {
    if (outline) {
      render(x + 1, y + 1, outlines);
      render(x, y, outlines);
    }
    render(x + 1, y + 1, {false, Slot(kSlotShadow), selectedLevel, first, last});
    render(x, y, {false, Slot(kSlotShadowText), selectedLevel, first, last});
    return;
  }
  if (outline) render(x, y, outlines);
  if (selecting) {
    render(x, y, {false, Slot(kSlotText), selectedLevel, first, last});
  } else {
    render(x, y,
           {false, Slot((flags & kTextEmphasis) ? EmphasisSlot(flags) : kSlotText), 0, 0, -1});
  }
}

void tSurface::DrawText(int x, int y, int flags, int angle, const tString& text) {
  DrawTextPasses(x, y, flags, angle, text, false, 0, -1, 0);
}

void tSurface::DrawTextSelected(int x, int y, int flags, const tString& text, int first, int last,
                                int padBefore, int padAfter) {
  const tFont* f = attr_.font;
  if (!f || text.IsEmpty() || !raster_.pixels) return;
  flags |= kTextEmphasis;
  if (first <= last) {
    const tTextRange r = graphics::MeasureTextRange(f, text, first, last);
    int along, across;
    Placement(*f, r.size.width, r.size.height, flags, &along, &across);
    const int a1 = along + r.offsetX - padBefore, a2 = along + r.offsetX + r.width - 1 + padAfter;
    const int b1 = across + r.offsetY, b2 = b1 + f->height - 1;
    const uint8_t box = Slot((flags & kTextAltEmphasis) ? kSlotFill13 : kSlotFill11);
    if (a1 <= a2)
      for (int b = b1; b <= b2; ++b) ClipSpanV(x - b, y + a1, y + a2, box);
  }
  DrawTextPasses(x, y, flags, kCanvasUpright, text, true, first, last, Slot(EmphasisSlot(flags)));
}

void tSurface::FitText(int font, const tString& text, int width, int height, int* outFont,
                       tString* out, tTextSize* size) {
  FitTextIn(&DisplayFont, &display_, font, text, width, height, outFont, out, size);
}

}  // namespace graphics
