// Lines: segment clipping, the 19 line styles and their per-pixel routines,
// patterned and dashed lines, ticks, waves, markers and thick lines.
#include <cmath>
#include <cstdlib>

#include "graphics/line_stepper.h"
#include "graphics/surface.h"
#include "kernel/numeric.h"

namespace graphics {

namespace {

// The wave (style 15): stroke ends in fifths of the tick vector.
constexpr int kWave[14][2] = {{3, 5},   {3, 5},   {2, 4},   {0, 4},  {-3, 3}, {-4, 0}, {-4, -2},
                              {-5, -3}, {-5, -3}, {-4, -2}, {-4, 0}, {-3, 3}, {0, 4},  {2, 4}};

constexpr int64_t RootFloor(int64_t v) {
  int64_t r = 0;
  while ((r + 1) * (r + 1) <= v) ++r;
  return r;
}

// floor(sqrt(i) * 1024) for short lines.
struct tRootTable {
  int32_t v[170];
  constexpr tRootTable() : v() {
    for (int i = 0; i < 170; ++i) v[i] = static_cast<int32_t>(RootFloor(int64_t{i} << 20));
  }
};
constexpr tRootTable kRoots;

// 1024 x the length of (dx, dy).
int64_t ScaledLength(int64_t dx, int64_t dy) {
  if (std::llabs(dx) > (int64_t{1} << 30) || std::llabs(dy) > (int64_t{1} << 30))
    return static_cast<int64_t>(
        std::floor(std::hypot(static_cast<double>(dx), static_cast<double>(dy)) * 1024.0));
  const int64_t d2 = dx * dx + dy * dy;
  if (d2 < 170) return kRoots.v[d2];
  if (d2 <= 0xFFFFFFFFll)
    return int64_t{ISqrt(static_cast<int32_t>(static_cast<uint32_t>(d2)))} * 1024;
  return static_cast<int64_t>(std::floor(std::sqrt(static_cast<double>(d2)) * 1024.0));
}

int Sign(int64_t v) {
  return (v > 0) - (v < 0);
}

// Rejection: both ends at or beyond the same edge. A segment lying exactly on
// an edge counts as outside; screens draw their borders as rectangles, which
// do not go through this test, and stored screens rely on this behaviour.
bool OutX(const tClipRect& c, int64_t x1, int64_t x2) {
  return (x1 <= c.x1 && x2 <= c.x1) || (x1 >= c.x2 && x2 >= c.x2);
}
bool OutY(const tClipRect& c, int64_t y1, int64_t y2) {
  return (y1 <= c.y1 && y2 <= c.y1) || (y1 >= c.y2 && y2 >= c.y2);
}

// Cuts the segment to the clip rectangle; false when nothing is left.
bool ClipSegment(const tClipRect& c, int* px1, int* py1, int* px2, int* py2) {
  int64_t x1 = *px1, y1 = *py1, x2 = *px2, y2 = *py2;
  if (OutX(c, x1, x2) || OutY(c, y1, y2)) return false;
  // Endpoint 1 (or 2) onto a vertical edge X; the y of the other end anchors.
  auto onX = [](int64_t& xa, int64_t& ya, int64_t xb, int64_t yb, int64_t edge) {
    ya = yb - (yb - ya) * (xb - edge) / (xb - xa);
    xa = edge;
  };
  auto onY = [](int64_t& xa, int64_t& ya, int64_t xb, int64_t yb, int64_t edge) {
    xa = xb - (xb - xa) * (yb - edge) / (yb - ya);
    ya = edge;
  };
  if (x1 < c.x1) {
    onX(x1, y1, x2, y2, c.x1);
    if (OutY(c, y1, y2)) return false;
  }
  if (x2 < c.x1) {
    onX(x2, y2, x1, y1, c.x1);
    if (OutY(c, y1, y2)) return false;
  }
  if (x1 > c.x2) {
    onX(x1, y1, x2, y2, c.x2);
    if (OutY(c, y1, y2)) return false;
  }
  if (x2 > c.x2) {
    onX(x2, y2, x1, y1, c.x2);
    if (OutY(c, y1, y2)) return false;
  }
  if (y1 < c.y1) {
    onY(x1, y1, x2, y2, c.y1);
    if (OutX(c, x1, x2)) return false;
  }
  if (y2 < c.y1) {
    onY(x2, y2, x1, y1, c.y1);
    if (OutX(c, x1, x2)) return false;
  }
  if (y1 > c.y2) {
    onY(x1, y1, x2, y2, c.y2);
    if (OutX(c, x1, x2)) return false;
  }
  if (y2 > c.y2) {
    onY(x2, y2, x1, y1, c.y2);
    if (OutX(c, x1, x2)) return false;
  }
  *px1 = static_cast<int>(x1);
  *py1 = static_cast<int>(y1);
  *px2 = static_cast<int>(x2);
  *py2 = static_cast<int>(y2);
  return true;
}

}  // namespace

// The per-line state the per-pixel routines share.
struct tSurface::tLineContext {
  tSurface& s;
  bool steep;           // |dy| > |dx|: "across" is x, else y
  int orientation = 0;  // markers: 0 horizontal, 1 rising, 2 vertical, 3 falling
  bool hasPrev = false;
  int prevX = 0, prevY = 0;
  bool skipFirst = true;
  int32_t tx = 0, ty = 0;  // tick vector

  // The pixel k steps across the line, kept inside the clip rectangle on
  // that side.
  void Across(int x, int y, int k, uint8_t level) {
    const tClipRect& c = s.attr_.clip;
    if (steep) {
      const int ax = x + k;
      if (k < 0 ? ax >= c.x1 : ax <= c.x2) s.PutPixel(ax, y, level);
    } else {
      const int ay = y + k;
      if (k < 0 ? ay >= c.y1 : ay <= c.y2) s.PutPixel(x, ay, level);
    }
  }
  // The plain per-pixel routines of styles 0..3.
  void Plain(int style, int x, int y, uint8_t level) {
    s.PutPixel(x, y, level);
    switch (style) {
      case 1:
        Across(x, y, 1, level);
        break;
      case 2:
        Across(x, y, -1, level);
        Across(x, y, 1, level);
        break;
      case 3:
        Across(x, y, -1, level);
        Across(x, y, 1, level);
        Across(x, y, 2, level);
        break;
      default:
        break;
    }
  }
  bool Diagonal(int x, int y) const { return hasPrev && prevX != x && prevY != y; }
  void Moved(int x, int y) {
    hasPrev = true;
    prevX = x;
    prevY = y;
  }
};

bool tSurface::PatternStep(uint8_t* level) {
  tDrawAttributes& a = attr_;
  if (a.dashCountdown > 0 && --a.dashCountdown == 0) {
    a.patternBits = static_cast<uint32_t>((uint64_t{1} << a.dashLength) - 1);
    a.dashCountdown = a.dashPeriod - a.dashLength;
  }
  if (a.patternBits & 1) {
    a.patternBits = (a.patternBits >> 1) | a.rotateIn;
    *level = a.slots[kSlotColor];
    return true;
  }
  a.patternBits >>= 1;
  *level = a.slots[kSlotGap];
  return *level != kTransparentLevel;
}

void tSurface::DrawLineInLevel(int x1, int y1, int x2, int y2, int style, uint8_t level) {
  const uint8_t keep = attr_.slots[kSlotColor];
  attr_.slots[kSlotColor] = level;
  DrawLine(x1, y1, x2, y2, style, true, 0);
  attr_.slots[kSlotColor] = keep;
}

void tSurface::DrawLine(int x1, int y1, int x2, int y2, int style, bool clip, int extra) {
  if (!raster_.pixels) return;
  if ((style == 17 || style == 18) && y1 >= y2) style = 35 - style;
  if (style < 0 || style > 18) style = 0;
  if (style >= 9 && style <= 11)
    DrawLine(x1, y1, x2, y2, style == 9 ? 0 : (style == 10 ? 1 : 8), clip, 0);
  if (clip) {
    if (!ClipSegment(attr_.clip, &x1, &y1, &x2, &y2)) return;
    if (style == 17 || style == 18) {
      // Fill beside the line above its upper end and below its lower end, to
      // the clip rectangle's last row.
      const tClipRect& c = attr_.clip;
      const bool firstUpper = y1 <= y2;
      const int ux = firstUpper ? x1 : x2, uy = firstUpper ? y1 : y2;
      const int lx = firstUpper ? x2 : x1, ly = firstUpper ? y2 : y1;
      for (int y = c.y1; y < uy; ++y) style == 18 ? SpanH(c.x1, y, ux) : SpanH(ux, y, c.x2);
      for (int y = ly; y <= c.y2; ++y) style == 18 ? SpanH(c.x1, y, lx) : SpanH(lx, y, c.x2);
    }
  }
  DrawLinePixels(x1, y1, x2, y2, style, extra);
}

void tSurface::DrawLinePixels(int x1, int y1, int x2, int y2, int style, int extra) {
  const int64_t dx = int64_t{x2} - x1, dy = int64_t{y2} - y1;
  const int64_t adx = std::llabs(dx), ady = std::llabs(dy);
  tLineContext ctx{*this, ady > adx};
  if (style >= 9 && style <= 11) {
    if (adx > 2 * ady)
      ctx.orientation = 2;
    else if (ady > 2 * adx)
      ctx.orientation = 0;
    else
      ctx.orientation = (dx < 0) == (dy < 0) ? 1 : 3;
  }
  const int32_t e = attr_.lineEndSize;
  if (style >= 12 && style <= 16) {
    const int32_t theta = IntAtan2Deg(static_cast<int32_t>(dx), static_cast<int32_t>(dy));
    const int32_t t = theta + (style == 16 ? 135 : 90);
    ctx.tx = static_cast<int32_t>((int64_t{IntSinDeg(t)} * e + 0x8000) >> 16);
    ctx.ty = static_cast<int32_t>((int64_t{IntCosDeg(t)} * e + 0x8000) >> 16);
  }
  const tClipRect& c = attr_.clip;
  const uint8_t color = attr_.slots[kSlotColor];
  switch (style) {
    case 0:
    case 1:
    case 2:
    case 3:
      StepLine(x1, y1, x2, y2, [&](int x, int y) { ctx.Plain(style, x, y, color); });
      break;
    case 4:
    case 5:
    case 6:
    case 7:
      StepLine(x1, y1, x2, y2, [&](int x, int y) {
        uint8_t level;
        if (!PatternStep(&level)) return;
        PutPixel(x, y, level);
        if (style == 7) ctx.Across(x, y, -2, level);
        if (style >= 6) ctx.Across(x, y, -1, level);
        if (style >= 5) ctx.Across(x, y, 1, level);
      });
      break;
    case 8:
      DrawThickLine(x1, y1, x2, y2, extra);
      break;
    case 9:
    case 10:
    case 11: {
      const int size = style == 9 ? 2 : (style == 10 ? 4 : 2 * e);
      const int lineStyle = style == 9 ? 0 : (style == 10 ? 1 : 8);
      const int restart = style == 9 ? 8 : (style == 10 ? 16 : 8 * e);
      const int g = (size >> 2) + (size >> 1) + 1;
      StepLine(x1, y1, x2, y2, [&](int x, int y) {
        if (ctx.skipFirst) {
          ctx.skipFirst = false;
          return;
        }
        const int32_t was = attr_.markerCountdown;
        attr_.markerCountdown = static_cast<int32_t>(static_cast<uint32_t>(was) - 1u);
        if (was != 0) return;
        attr_.markerCountdown = restart;
        const bool clipMarker = lineStyle != 8;
        switch (ctx.orientation) {
          case 0:
            DrawLine(x - size, y, x + size, y, lineStyle, clipMarker, 0);
            break;
          case 1:
            DrawLine(x - g, y + g, x + g, y - g, lineStyle, clipMarker, 0);
            break;
          case 2:
            DrawLine(x, y - size, x, y + size, lineStyle, clipMarker, 0);
            break;
          default:
            DrawLine(x - g, y - g, x + g, y + g, lineStyle, clipMarker, 0);
            break;
        }
      });
      break;
    }
    case 12:
    case 13:
    case 14:
      StepLine(x1, y1, x2, y2, [&](int x, int y) {
        uint8_t level;
        if (PatternStep(&level)) {
          auto tick = [&](int bx, int by) {
            if (style == 12)
              DrawLineInLevel(bx - ctx.tx, by - ctx.ty, bx + ctx.tx, by + ctx.ty, 0, level);
            else if (style == 13)
              DrawLineInLevel(bx, by, bx + ctx.tx, by + ctx.ty, 0, level);
            else
              DrawLineInLevel(bx, by, bx - ctx.tx, by - ctx.ty, 0, level);
          };
          tick(x, y);
          if (ctx.Diagonal(x, y)) tick(ctx.prevX, y);
        }
        ctx.Moved(x, y);
      });
      break;
    case 15:
      StepLine(x1, y1, x2, y2, [&](int x, int y) {
        const int* pair = kWave[waveIndex_];
        waveIndex_ = waveIndex_ == 13 ? 0 : waveIndex_ + 1;
        auto stroke = [&](int bx, int by) {
          DrawLine(bx + pair[0] * ctx.tx / 5, by + pair[0] * ctx.ty / 5, bx + pair[1] * ctx.tx / 5,
                   by + pair[1] * ctx.ty / 5, 0, true, 0);
        };
        stroke(x, y);
        if (ctx.Diagonal(x, y)) ctx.steep ? stroke(ctx.prevX, y) : stroke(x, ctx.prevY);
        ctx.Moved(x, y);
      });
      break;
    case 16:
      StepLine(x1, y1, x2, y2, [&](int x, int y) {
        uint8_t level;
        if (PatternStep(&level)) {
          auto head = [&](int bx, int by) {
            DrawLineInLevel(bx, by, bx + ctx.tx, by + ctx.ty, 2, level);
            DrawLineInLevel(bx, by, bx + ctx.ty, by - ctx.tx, 2, level);
          };
          head(x, y);
          if (ctx.Diagonal(x, y)) head(ctx.prevX, y);
        }
        int body = 2;
        if (attr_.dashCountdown > 0)
          body = attr_.dashLength >= 1 && attr_.dashLength <= 3 ? attr_.dashLength - 1 : 3;
        ctx.Plain(body, x, y, attr_.slots[kSlotColor]);
        ctx.Moved(x, y);
      });
      break;
    case 17:
    case 18:
      StepLine(x1, y1, x2, y2, [&](int x, int y) {
        const bool newRow = !ctx.hasPrev || ctx.prevY != y;
        if (!newRow)
          PutPixel(x, y, color);
        else if (style == 17 && x <= c.x2)
          SpanH(x, y, c.x2, color);
        else if (style == 18 && x >= c.x1)
          SpanH(c.x1, y, x, color);
        ctx.Moved(x, y);
      });
      break;
    default:
      break;
  }
  // A polyline drawn as consecutive lines takes the shared end point's step
  // again, so its pattern runs on across the corners.
  if ((style >= 4 && style <= 7) || (style >= 12 && style <= 14)) {
    const bool had = (attr_.patternBits & attr_.rotateIn) != 0;
    attr_.patternBits = attr_.patternBits * 2 + (had ? 1 : 0);
  } else if (style == 16) {
    while (attr_.dashCountdown > 0 && attr_.patternBits != 0) {
      --attr_.dashCountdown;
      attr_.patternBits >>= 1;
    }
  }
}

tPoint32 ThickLineOffset(int dx, int dy, int half) {
  // The point of the radius-half circle that lies farthest across the
  // direction (dx, dy): the circle's first octant is walked with the
  // direction folded into it, and the point found is unfolded across the
  // line, (-dy, dx) being the perpendicular.
  const int64_t len = ScaledLength(dx, dy);
  if (len <= 0 || half <= 0) return {0, 0};
  const int64_t ux = std::llabs(int64_t{dx}) * (int64_t{1} << 20) / len;
  const int64_t uy = std::llabs(int64_t{dy}) * (int64_t{1} << 20) / len;
  const int64_t a = ux >= uy ? ux : uy, b = ux >= uy ? uy : ux;
  int64_t best = INT64_MIN;
  int bx = 0, by = half;
  int x = 0, y = half;
  int64_t d = 3 - 2 * int64_t{half};
  for (;;) {
    if (x > y) break;
    const int64_t v = y * a + x * b;
    if (v > best) {
      best = v;
      bx = x;
      by = y;
    } else if (v < best - 1024) {
      break;
    }
    if (x == y) break;
    if (d < 0) {
      d += 4 * int64_t{x} + 6;
    } else {
      d += 4 * (int64_t{x} - y) + 10;
      --y;
    }
    ++x;
  }
  if (std::llabs(int64_t{dx}) >= std::llabs(int64_t{dy}))
    return {Sign(-int64_t{dy}) * bx, Sign(dx) * by};
  return {Sign(-int64_t{dy}) * by, Sign(dx) * bx};
}

void tSurface::DrawThickLine(int x1, int y1, int x2, int y2, int extra) {
  attr_.dashCountdown = extra;
  const int h = attr_.lineEndSize >> 1;
  const int64_t dx = int64_t{x2} - x1, dy = int64_t{y2} - y1;
  if (extra == 0) {
    const uint8_t fill = attr_.slots[kSlotFill];
    attr_.slots[kSlotFill] = attr_.slots[kSlotColor];
    DrawCircle(x1, y1, h, 2);
    DrawCircle(x2, y2, h, 2);
    attr_.slots[kSlotFill] = fill;
    if (std::llabs(dx) < 2 && std::llabs(dy) < 2) return;
  }
  tPoint32 off = ThickLineOffset(static_cast<int>(dx), static_cast<int>(dy), h);
  int ox = off.x, oy = off.y;
  const bool flat = std::llabs(dy) < std::llabs(dx);
  // The main edge is the one behind along the major axis.
  if (flat ? ox * Sign(dx) > 0 : oy * Sign(dy) > 0) {
    ox = -ox;
    oy = -oy;
  }
  // Lines of either slope are joined edge to edge; a dashed thick line
  // (extra > 0) is drawn the same way.
  StepLineInterpolated(x1 + ox, y1 + oy, x2 + ox, y2 + oy, x1 - ox, y1 - oy,
                       [&](int x, int y, int other) {
                         if (flat)
                           ClipSpanV(x, y, other);
                         else
                           ClipSpanH(x, y, other);
                       });
}

}  // namespace graphics
