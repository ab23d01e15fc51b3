// Circles and ellipses by the midpoint method: outlines, thick outlines,
// filled discs and the outside of a disc (a cut-out).
#include <cstdlib>

#include "graphics/surface.h"

namespace graphics {

// Draws in passes over one eighth of the circle, mirrored into the other seven: fill first, then
// the outline, so that the outline ends on top. Styles 2 to 6 start with a fill pass, and 5 and 6
// fill the outside instead of the disc. A style outside 1 to 6 gives the plain thin outline.
// Everything is cut to the clip rectangle.
void tSurface::DrawCircle(int cx, int cy, int r, int style) {
  if (!raster_.pixels) return;
  if (r >= 180 && style != 2) {
    DrawLargeCircle(cx, cy, r, style);
    return;
  }
  const tClipRect& c = attr_.clip;
  const bool cutOut = style == 5 || style == 6;
  const uint8_t fill = attr_.slots[kSlotFill];
  // When the circle's box misses the clip rectangle, a cut-out still has work to do: the whole
  // clip area lies outside the disc and takes the fill.
  if (!IntersectsClip(cx - r, cy - r, cx + r, cy + r)) {
    if (cutOut) FillBox(c.x1, c.y1, c.x2, c.y2, fill);
    return;
  }
  auto pass = [&](int kind, uint8_t level) {
    auto dot = [&](int x, int y) {
      if (c.Contains(x, y)) PutPixel(x, y, level);
    };
    // Fills from the clip's edges up to and including the two outline points. An outline point
    // beyond the clip's edge leaves nothing to fill on that side, hence the tests.
    auto outside = [&](int left, int y, int right) {
      if (left >= c.x1) ClipSpanH(c.x1, y, left, level);
      if (right <= c.x2) ClipSpanH(right, y, c.x2, level);
    };
    auto plot = [&](int x, int y) {
      switch (kind) {
        // Two pixels thick: the second one lies a step nearer the centre along the longer
        // coordinate, so the outer radius stays r.
        case 1:
          for (int sy : {-1, 1}) {
            for (int sx : {-1, 1}) {
              dot(cx + sx * x, cy + sy * y);
              dot(cx + sx * x, cy + sy * (y - 1));
              dot(cx + sx * y, cy + sy * x);
              dot(cx + sx * (y - 1), cy + sy * x);
            }
          }
          break;
        case 2:
        case 3:
        case 4:
          ClipSpanH(cx - x, cy - y, cx + x, level);
          ClipSpanH(cx - x, cy + y, cx + x, level);
          ClipSpanH(cx - y, cy - x, cx + y, level);
          ClipSpanH(cx - y, cy + x, cx + y, level);
          break;
        case 5:
        case 6:
          outside(cx - x, cy - y, cx + x);
          outside(cx - x, cy + y, cx + x);
          outside(cx - y, cy - x, cx + y);
          outside(cx - y, cy + x, cx + y);
          break;
        default:
          for (int sy : {-1, 1}) {
            for (int sx : {-1, 1}) {
              dot(cx + sx * x, cy + sy * y);
              dot(cx + sx * y, cy + sy * x);
            }
          }
          break;
      }
    };
    int x = 0, y = r;
    // The sign of d tells whether y stays or steps inward. For r = 3, d starts at -3 and (0, 3) is
    // plotted; d becomes 3 and (1, 3) follows; then d becomes 5, y drops to 2 and the loop ends
    // with x = y = 2.
    int64_t d = 3 - 2 * int64_t{r};
    while (x < y) {
      plot(x, y);
      if (d < 0) {
        d += 4 * int64_t{x} + 6;
      } else {
        d += 4 * (int64_t{x} - y) + 10;
        --y;
      }
      ++x;
    }
    // The diagonal point is plotted only if the walk lands on it, as (2, 2) does for r = 3. For r
    // = 1 the walk ends at x = 1, y = 0 and has nothing left to plot. Radius 0 reaches only this
    // line and gives a single point.
    if (x == y) plot(x, y);
  };
  if (cutOut) {
    // Rows wholly above and below the disc, down to the clip rectangle's
    // last row.
    for (int y = c.y1; y < cy - r && y <= c.y2; ++y) SpanH(c.x1, y, c.x2, fill);
    // This loop begins on row cy + r itself, so the outline's points there are painted over and
    // show only because the outline pass runs afterwards.
    for (int y = cy + r > c.y1 ? cy + r : c.y1; y <= c.y2; ++y) SpanH(c.x1, y, c.x2, fill);
  }
  const bool filled = style >= 2 && style <= 6;
  pass(style, filled ? fill : attr_.slots[kSlotColor]);
  if (style == 3 || style == 5) pass(0, attr_.slots[kSlotColor]);
  if (style == 4 || style == 6) pass(1, attr_.slots[kSlotColor]);
}

void tSurface::DrawEllipse(int cx, int cy, int rx, int ry, int style) {
  if (!raster_.pixels) return;
  // A negative radius spans the same points as a positive one.
  rx = std::abs(rx);
  ry = std::abs(ry);
  const tClipRect& c = attr_.clip;
  const uint8_t fill = attr_.slots[kSlotFill];
  if (!IntersectsClip(cx - rx, cy - ry, cx + rx, cy + ry)) {
    if (style == 5) FillBox(c.x1, c.y1, c.x2, c.y2, fill);
    return;
  }
  // The same scheme as in DrawCircle, but an ellipse mirrors only four ways, so a quarter is
  // walked in two parts: from the side up, then from the top down, each until the slope changes
  // over.
  auto pass = [&](int kind, uint8_t level) {
    auto dot = [&](int x, int y) {
      if (c.Contains(x, y)) PutPixel(x, y, level);
    };
    auto plot = [&](int x, int y) {
      switch (kind) {
        case 1:
          for (int sy : {-1, 1}) {
            for (int sx : {-1, 1}) {
              dot(cx + sx * x, cy + sy * y);
              dot(cx + sx * x, cy + sy * (y - 1));
              dot(cx + sx * (x - 1), cy + sy * y);
            }
          }
          break;
        case 2:
        case 3:
          ClipSpanH(cx - x, cy - y, cx + x, level);
          ClipSpanH(cx - x, cy + y, cx + x, level);
          break;
        case 5:
          for (int sy : {-1, 1}) {
            if (cx - x >= c.x1) ClipSpanH(c.x1, cy + sy * y, cx - x, level);
            if (cx + x <= c.x2) ClipSpanH(cx + x, cy + sy * y, c.x2, level);
          }
          break;
        default:
          for (int sy : {-1, 1}) {
            for (int sx : {-1, 1}) dot(cx + sx * x, cy + sy * y);
          }
          break;
      }
    };
    const int64_t a2 = int64_t{rx} * rx, b2 = int64_t{ry} * ry;
    if (rx == 0 || ry == 0) {
      // Flat: the stepping below would never leave its first region.
      if (rx == 0)
        for (int y = 0; y <= ry; ++y) plot(0, y);
      else
        for (int x = 0; x <= rx; ++x) plot(x, 0);
      return;
    }
    {
      int x = rx, y = 0;
      // e is b2*x*x + a2*y*y - a2*b2 at the current point, kept by adding differences; xc and yc
      // are the changes for the next step in x and y. For radii 3 and 2 this part plots (3, 0) and
      // (3, 1), then stops as sx = 16 falls below sy = 36.
      int64_t xc = b2 * (1 - 2 * int64_t{rx}), yc = a2, e = 0, sx = 2 * b2 * rx, sy = 0;
      while (sx >= sy) {
        plot(x, y);
        ++y;
        sy += 2 * a2;
        e += yc;
        yc += 2 * a2;
        // x steps inward only when that brings e nearer to zero than staying would.
        if (2 * e + xc > 0) {
          --x;
          sx -= 2 * b2;
          e += xc;
          xc += 2 * b2;
        }
      }
    }
    {
      int x = 0, y = ry;
      // With the axes' roles exchanged, radii 3 and 2 give (0, 2), (1, 2) and (2, 1), which joins
      // up with the first part.
      int64_t xc = b2, yc = a2 * (1 - 2 * int64_t{ry}), e = 0, sx = 0, sy = 2 * a2 * ry;
      while (sx <= sy) {
        plot(x, y);
        ++x;
        sx += 2 * b2;
        e += xc;
        xc += 2 * b2;
        if (2 * e + yc > 0) {
          --y;
          sy -= 2 * a2;
          e += yc;
          yc += 2 * a2;
        }
      }
    }
  };
  if (style == 5) {
    for (int y = c.y1; y < cy - ry && y <= c.y2; ++y) SpanH(c.x1, y, c.x2, fill);
    for (int y = cy + ry > c.y1 ? cy + ry : c.y1; y <= c.y2; ++y) SpanH(c.x1, y, c.x2, fill);
  }
  const bool filled = style >= 2 && style <= 5;
  pass(style, filled ? fill : attr_.slots[kSlotColor]);
  if (style == 3 || style == 5) pass(0, attr_.slots[kSlotColor]);
}

}  // namespace graphics
