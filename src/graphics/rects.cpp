// Rectangle styles. Sizes and segments are in canvas terms: canvas columns
// L..R are surface rows y1..y2, canvas rows T..B are surface columns
// W - 1 - x2 .. W - 1 - x1. Segments are drawn in the order listed; a later one
// overwrites an earlier one at a shared pixel. The attributes are left as
// they were: every segment is drawn in a level of its own.
#include "graphics/surface.h"

namespace graphics {

// Canvas rows run against surface columns, so b gives the left edge and t the right: on a surface
// 240 wide, rows 0..9 become columns 230..239.
void tSurface::CanvasBox(int l, int t, int r, int b, uint8_t level) {
  const int w = Width();
  FillBox(w - 1 - b, l, w - 1 - t, r, level);
}

void tSurface::DrawRect(int x1, int y1, int x2, int y2, int style, int /*extra*/) {
  if (!raster_.pixels) return;
  // CanvasBox undoes this: x1 = 10, x2 = 19 on a surface 240 wide give T = 220, B = 229, which it
  // turns back into 10..19. So w is the rectangle's surface height and h its surface width.
  const int L = y1, R = y2, T = Width() - 1 - x2, B = Width() - 1 - x1;
  const int w = R - L + 1, h = B - T + 1;
  auto slot = [&](int n) { return attr_.slots[n]; };
  auto col = [&](int c, int t, int b, int s) { CanvasBox(c, t, c, b, slot(s)); };
  auto row = [&](int r, int l, int rr, int s) { CanvasBox(l, r, rr, r, slot(s)); };
  auto pixel = [&](int c, int r, int s) { CanvasBox(c, r, c, r, slot(s)); };
  auto box = [&](int l, int t, int r, int b, int s) { CanvasBox(l, t, r, b, slot(s)); };
  constexpr int kNone = -1;
  // kNone has to be caught here, since slot(-1) would read before the slots; it leaves what lay
  // inside the frame as it was.
  auto inside = [&](int inset, int s) {
    if (s != kNone) box(L + inset, T + inset, R - inset, B - inset, s);
  };
  // The raised or sunk frame of styles 4..11 in its four shades.
  auto bevel = [&](int outerTopLeft, int innerTopLeft, int outerBottomRight, int innerBottomRight) {
    // The corners (L, B) and (R, T) go to the bottom and right edges: row B overwrites the foot of
    // column L, and row T stops at R - 1. The inner lines meet the same way, one pixel in.
    col(L, T, B, outerTopLeft);
    row(T, L + 1, R - 1, outerTopLeft);
    col(L + 1, T + 1, B - 1, innerTopLeft);
    row(T + 1, L + 2, R - 2, innerTopLeft);
    row(B, L, R, outerBottomRight);
    col(R, T, B, outerBottomRight);
    row(B - 1, L + 1, R - 1, innerBottomRight);
    col(R - 1, T + 1, B - 1, innerBottomRight);
  };
  auto frame14 = [&]() {
    col(L, T, B, kSlotColor);
    row(T, L + 1, R - 1, kSlotColor);
    row(B, L + 1, R - 1, kSlotColor);
    col(R, T, B, kSlotColor);
  };
  switch (style) {
    // Draws nothing; without these labels both styles would reach the default and be filled.
    case 1:
    case 26:
      break;
    case 2:
      box(L, T, R, B, kSlotFill11);
      break;
    case 3:
      box(L, T, R, B, kSlotFill13);
      break;
    case 4:
    case 5:
    case 6:
    case 7: {
      if (w < 4) break;
      bevel(9, 7, 6, 8);
      // Indexed by style - 4, so the order follows the case labels; style 5 is the one left
      // unfilled.
      constexpr int kInside[] = {kSlotFill, kNone, kSlotFill11, kSlotFill13};
      inside(2, kInside[style - 4]);
      break;
    }
    case 8:
    case 9:
    case 10:
    case 11: {
      if (w < 4) break;
      bevel(8, 6, 9, 7);
      // Here the unfilled style is the last, 11, so this table cannot be shared with styles 4..7.
      constexpr int kInside[] = {kSlotFill, kSlotFill11, kSlotFill13, kNone};
      inside(2, kInside[style - 8]);
      break;
    }
    case 12:
      if (w < 4) break;
      // Two thin frames, shifted one pixel against each other. Slot 8 comes second and takes the
      // crossings: (L + 1, T) is 7 from this column, then 8 from row T. The inside is not filled.
      col(L + 1, T, B - 1, 7);
      col(R, T, B - 1, 7);
      row(T + 1, L + 2, R, 7);
      row(B, L + 2, R, 7);
      col(L, T + 1, B, 8);
      col(R - 1, T + 1, B, 8);
      row(T, L + 1, R - 2, 8);
      row(B - 1, L + 1, R - 2, 8);
      break;
    case 13: {
      if (!attr_.fillPattern) break;
      const tRaster& p = attr_.fillPattern[0];
      // A width or height of zero would divide by zero in the % below.
      if (p.width <= 0 || p.height <= 0 || !p.pixels) break;
      // The loop is clipped to the raster, but the pattern stays anchored at (x1, y1): with x1 =
      // -3 the first pixel, x = 0, takes pattern column 3 % p.width.
      for (int y = y1 < 0 ? 0 : y1; y <= y2 && y < Height(); ++y)
        for (int x = x1 < 0 ? 0 : x1; x <= x2 && x < Width(); ++x)
          raster_.Put(x, y, p.Get((x - x1) % p.width, (y - y1) % p.height));
      break;
    }
    case 14:
      frame14();
      break;
    case 15:
    case 16:
    case 17: {
      if (w < 2) break;
      col(L, T, B, 7);
      row(T, L + 1, R - 1, 7);
      row(B, L, R, 6);
      col(R, T, B, 6);
      constexpr int kInside[] = {kSlotFill, kSlotFill11, kSlotFill13};
      inside(1, kInside[style - 15]);
      break;
    }
    case 18:
    case 19:
    case 20: {
      if (w < 2) break;
      col(L, T + 1, B, 8);
      row(T, L, R - 1, 8);
      row(B, L, R, 7);
      col(R, T, B, 7);
      constexpr int kInside[] = {kSlotFill, kSlotFill11, kSlotFill13};
      inside(1, kInside[style - 18]);
      break;
    }
    case 21:
      inside(1, kSlotFill);
      frame14();
      break;
    case 22: {
      // A bar split across its rows by a groove.
      if (h < 4 || w < 2) break;
      // Shares out the rows beside the groove: h = 10 gives three rows above and three below, h =
      // 11 three above and four below, not counting rows T and B.
      const int e = (h - 4) >> 1;
      row(T, L + 1, R - 1, 8);
      box(L, T + 1, R, T + e, 8);
      pixel(L, T + e + 1, 8);
      pixel(R, T + e + 1, 8);
      row(T + e + 1, L + 1, R - 1, 6);
      row(T + e + 2, L + 1, R - 1, 9);
      pixel(L, T + e + 2, 7);
      pixel(R, T + e + 2, 7);
      box(L, T + e + 3, R, B - 1, 7);
      row(B, L + 1, R - 1, 7);
      break;
    }
    case 23: {
      // The same split across the columns.
      if (w < 4) break;
      const int e = (w - 4) >> 1;
      col(L, T + 1, B - 1, 8);
      box(L + 1, T, L + e, B, 8);
      pixel(L + e + 1, T, 8);
      pixel(L + e + 1, B, 8);
      col(L + e + 1, T + 1, B - 1, 6);
      col(L + e + 2, T + 1, B - 1, 9);
      pixel(L + e + 2, T, 7);
      pixel(L + e + 2, B, 7);
      box(L + e + 3, T, R - 1, B, 7);
      col(R, T + 1, B - 1, 7);
      break;
    }
    case 24:
      if (w < 10) break;
      // Five nested frames, inset 0 to 4, which is why ten columns are needed. From the outside
      // in, left and top use slots 9, 7, 9, 8, 6, right and bottom 6, 8, 9, 7, 9.
      col(L, T + 1, B, 9);
      col(L + 2, T + 3, B - 2, 9);
      col(R - 2, T + 3, B - 2, 9);
      col(R - 4, T + 5, B - 4, 9);
      row(T, L + 1, R, 9);
      row(T + 2, L + 3, R - 2, 9);
      row(B - 2, L + 2, R - 2, 9);
      row(B - 4, L + 4, R - 4, 9);
      col(L + 1, T + 2, B - 1, 7);
      col(R - 3, T + 4, B - 3, 7);
      row(T + 1, L + 2, R - 1, 7);
      row(B - 3, L + 3, R - 3, 7);
      col(L + 3, T + 4, B - 3, 8);
      col(R - 1, T + 2, B - 1, 8);
      row(T + 3, L + 4, R - 3, 8);
      row(B - 1, L + 1, R - 1, 8);
      col(L + 4, T + 5, B - 4, 6);
      col(R, T + 1, B, 6);
      row(T + 4, L + 5, R - 4, 6);
      row(B, L, R, 6);
      inside(5, kSlotFill);
      break;
    case 25:
      if (w < 4) break;
      col(L, T, B, 7);
      row(T, L, R, 7);
      row(B, L, R, 7);
      col(R, T, B, 7);
      col(L + 1, T + 1, B - 1, 6);
      row(T + 1, L + 1, R - 1, 6);
      row(B - 1, L + 1, R - 1, 6);
      col(R - 1, T + 1, B - 1, 6);
      inside(2, kSlotFill);
      break;
    default:
      box(L, T, R, B, kSlotFill);
      break;
  }
}

}  // namespace graphics
