// Triangles (outlined, filled, haloed) and quadrilaterals. The fill keeps
// its edge positions in the call, so tasks drawing at once do not disturb
// each other.
#include <algorithm>
#include <cstdlib>

#include "graphics/surface.h"
#include "kernel/numeric.h"

namespace graphics {

namespace {
int Sign(int64_t v) {
  return (v > 0) - (v < 0);
}
int64_t Cross(tPoint32 p, tPoint32 q, tPoint32 r) {
  return (int64_t{q.x} - p.x) * (int64_t{r.y} - p.y) - (int64_t{q.y} - p.y) * (int64_t{r.x} - p.x);
}
// Edge position (x x 256) to the nearest pixel; halves go up.
int Round256(int64_t v) {
  return static_cast<int>((v + 128) >> 8);
}
}  // namespace

void tSurface::FillTriangle(const tPoint32 in[3]) {
  // Ordered from the top row; of two on the top row the first comes first.
  tPoint32 v[3] = {in[0], in[1], in[2]};
  std::stable_sort(v, v + 3, [](const tPoint32& a, const tPoint32& b) { return a.y < b.y; });
  const tPoint32 a = v[0], b = v[1], c = v[2];
  const uint8_t level = attr_.slots[kSlotFill];
  const tClipRect& clip = attr_.clip;
  if (a.y == c.y) {
    const int lo = std::min({a.x, b.x, c.x}), hi = std::max({a.x, b.x, c.x});
    ClipSpanH(lo, a.y, hi, level);
    return;
  }
  // Slopes in 1/256 pixel per row, computed wide.
  auto slope = [](tPoint32 p, tPoint32 q) {
    return q.y == p.y ? 0 : (int64_t{q.x} - p.x) * 256 / (int64_t{q.y} - p.y);
  };
  const int64_t longSlope = slope(a, c), upperSlope = slope(a, b), lowerSlope = slope(b, c);
  const int top = std::max<int64_t>(a.y, clip.y1), bottom = std::min<int64_t>(c.y, clip.y2);
  for (int y = top; y <= bottom; ++y) {
    const int64_t longPos = int64_t{a.x} * 256 + (int64_t{y} - a.y) * longSlope;
    const int64_t shortPos = y < b.y ? int64_t{a.x} * 256 + (int64_t{y} - a.y) * upperSlope
                                     : int64_t{b.x} * 256 + (int64_t{y} - b.y) * lowerSlope;
    ClipSpanH(Round256(longPos), y, Round256(shortPos), level);
  }
}

void tSurface::DrawTriangle(const tPoint32 points[3], int mode, int angle, int scale,
                            tPoint32 centre, int /*extra*/) {
  if (!raster_.pixels || mode < 0 || mode > 5) return;
  tPoint32 v[3];
  const int64_t cosA = IntCosDeg(angle), sinA = IntSinDeg(angle);
  for (int i = 0; i < 3; ++i) {
    int64_t x = points[i].x, y = points[i].y;
    if (scale != 0) {
      const int64_t nx = centre.x + ((x * scale * cosA) >> 16) - ((y * scale * sinA) >> 16);
      const int64_t ny = centre.y + ((y * scale * cosA) >> 16) + ((x * scale * sinA) >> 16);
      x = nx;
      y = ny;
    }
    v[i] = {static_cast<int32_t>(Width() - 1 - y), static_cast<int32_t>(x)};
  }
  if (mode >= 2 && mode <= 4) FillTriangle(v);
  if (mode != 2 && mode != 5) {
    const int style = mode == 1 ? 1 : 0;
    for (int i = 0; i < 3; ++i)
      DrawLine(v[i].x, v[i].y, v[(i + 1) % 3].x, v[(i + 1) % 3].y, style, true, 0);
  }
  if (mode == 4 || mode == 5) {
    // The halo: each edge one pixel further out, and one pixel out
    // diagonally at each corner.
    const uint8_t halo = attr_.slots[kSlotFrame7];
    for (int i = 0; i < 3; ++i) {
      const tPoint32 p = v[i], q = v[(i + 1) % 3], r = v[(i + 2) % 3];
      const int64_t side = Cross(p, q, r);
      int ox = 0, oy = 0;
      if (std::llabs(int64_t{q.y} - p.y) > std::llabs(int64_t{q.x} - p.x))
        ox = -(int64_t{q.y} - p.y) * side > 0 ? -1 : 1;
      else
        oy = (int64_t{q.x} - p.x) * side > 0 ? -1 : 1;
      DrawLineInLevel(p.x + ox, p.y + oy, q.x + ox, q.y + oy, 0, halo);
    }
    for (int i = 0; i < 3; ++i) {
      const tPoint32 p = v[i], q = v[(i + 1) % 3], r = v[(i + 2) % 3];
      const int x = p.x + Sign(2 * int64_t{p.x} - q.x - r.x),
                y = p.y + Sign(2 * int64_t{p.y} - q.y - r.y);
      if (attr_.clip.Contains(x, y)) PutPixel(x, y, halo);
    }
  }
}

void tSurface::FillQuad(const tPoint32 points[4], int percent) {
  const uint8_t keep = attr_.slots[kSlotFill];
  const int p = std::clamp(percent, 0, 100);
  attr_.slots[kSlotFill] = static_cast<uint8_t>((p * 15 + 50) / 100);
  const tPoint32 first[3] = {points[0], points[1], points[2]};
  const tPoint32 second[3] = {points[2], points[3], points[0]};
  DrawTriangle(first, 2, 0, 0, {}, 0);
  DrawTriangle(second, 2, 0, 0, {}, 0);
  attr_.slots[kSlotFill] = keep;
}

}  // namespace graphics
