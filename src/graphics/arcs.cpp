// Arcs: circles too large for the midpoint method, arcs through two points,
// and filled ring sectors.
#include <cmath>
#include <cstdlib>

#include "graphics/surface.h"
#include "kernel/numeric.h"

namespace graphics {

namespace {

// The point of radius r at angle a on a large circle: (sin a, cos a) from
// the centre, so that angle 0 is straight down the rows.
tPoint32 LargeCirclePoint(int cx, int cy, int r, int a) {
  if (r > 60000) {
    const double rad = a * (M_PI / 180.0);
    return {cx + static_cast<int32_t>(std::floor(r * std::sin(rad))),
            cy + static_cast<int32_t>(std::floor(r * std::cos(rad)))};
  }
  return {cx + static_cast<int32_t>((int64_t{r} * IntSinDeg(a)) >> 16),
          cy + static_cast<int32_t>((int64_t{r} * IntCosDeg(a)) >> 16)};
}

// The point of radius r at angle a of a ring sector (angle 0 to the left on
// the canvas, growing clockwise there).
tPoint32 SectorPoint(int cx, int cy, int r, int a) {
  return {cx + static_cast<int32_t>((int64_t{r} * IntSinDeg(a)) >> 16),
          cy - static_cast<int32_t>((int64_t{r} * IntCosDeg(a)) >> 16)};
}

// Angle step between the vertices of an arc of radius r.
int SectorStep(int r) {
  const int a = std::abs(r);
  return a >= 180 ? 1 : 180 / a;
}

int Sign(int64_t v) {
  return (v > 0) - (v < 0);
}

}  // namespace

void tSurface::DrawLargeCircle(int cx, int cy, int r, int style) {
  const bool thick = style == 1;
  const int64_t r2 = int64_t{r} * r;
  const tClipRect& c = attr_.clip;
  tPoint32 start = LargeCirclePoint(cx, cy, r, 0), prev = start, p = start;
  bool pending = false;
  for (int a = 6; a <= 360; a += 6) {
    p = LargeCirclePoint(cx, cy, r, a);
    if (!pending) {
      if (IntersectsClip(prev.x, prev.y, p.x, p.y))
        pending = true;  // an arc runs from start (the chord's first end)
      else
        start = p;
    }
    if (pending && !c.Contains(p.x, p.y)) {
      DrawArcThrough(cx, cy, p.x, p.y, start.x, start.y, r2, thick);
      start = p;
      pending = false;
    }
    prev = p;
  }
  if (pending) DrawArcThrough(cx, cy, p.x, p.y, start.x, start.y, r2, thick);
}

void tSurface::DrawArcThrough(int cx, int cy, int xs, int ys, int xe, int ye, int64_t r2,
                              bool thick) {
  auto plot = [&](int64_t u, int64_t v) {
    const int x = static_cast<int>(cx + u), y = static_cast<int>(cy + v);
    thick ? SetBlock2x2(x, y) : SetPixel(x, y);
  };
  int64_t u = int64_t{xs} - cx, v = int64_t{ys} - cy;
  const int64_t eu = int64_t{xe} - cx, ev = int64_t{ye} - cy;
  if (std::llabs(u) <= 1 && std::llabs(v) <= 1 && std::llabs(eu) <= 1 && std::llabs(ev) <= 1) {
    plot(u, v);
    plot(eu, ev);
    return;
  }
  // Walks pixel by pixel along the circle with the angle atan2(u, v)
  // falling: the motion is (-v, u). Each step advances along the motion's
  // major axis and takes the neighbour across it that lies nearest the
  // circle. The walk ends on the first pixel at or past the end point's
  // angle (which is not plotted), or after one full turn.
  auto cross = [&](int64_t pu, int64_t pv) { return pu * ev - pv * eu; };
  auto error = [&](int64_t pu, int64_t pv) {
    const int64_t e = pu * pu + pv * pv - r2;
    return e < 0 ? -e : e;
  };
  const int64_t radius = static_cast<int64_t>(std::sqrt(static_cast<double>(r2)));
  const int64_t limit = 8 * (radius + std::llabs(u) + std::llabs(v) + 2);
  int64_t before = cross(u, v);
  plot(u, v);
  for (int64_t i = 0; i < limit; ++i) {
    const int64_t mu = -v, mv = u;
    int64_t nu, nv;
    if (std::llabs(mu) >= std::llabs(mv)) {
      nu = u + Sign(mu);
      nv = v;
      for (int64_t k : {v - 1, v + 1})
        if (error(nu, k) < error(nu, nv)) nv = k;
    } else {
      nu = u;
      nv = v + Sign(mv);
      for (int64_t k : {u - 1, u + 1})
        if (error(k, nv) < error(nu, nv)) nu = k;
    }
    u = nu;
    v = nv;
    const int64_t now = cross(u, v);
    if ((u == eu && v == ev) || (before > 0 && now <= 0 && u * eu + v * ev > 0)) return;
    before = now;
    plot(u, v);
  }
}

void tSurface::DrawArc(int cx, int cy, int r1, int r2, int a1, int a2) {
  if (!raster_.pixels) return;
  if (a1 == a2 || (a1 == a2 + 360 && a2 < a1)) {
    const tPoint32 p = SectorPoint(cx, cy, r1, a1), q = SectorPoint(cx, cy, r2, a1);
    DrawLine(p.x, p.y, q.x, q.y, 0, true, 0);
    return;
  }
  // Angles from stored data may be anything: a sector never covers more
  // than a turn, and the steps below must not count through millions of
  // degrees or overflow.
  if (a1 < -720 || a1 > 720 || a2 < -720 || a2 > 720) {
    int64_t span = int64_t{a2} - a1;
    span = span > 360 ? 360 : span < -360 ? span % 360 : span;
    a1 %= 360;
    a2 = static_cast<int>(a1 + span);
  }
  BeginPath();
  ResetPath(0);
  if (a2 < a1) a2 += 360;
  // A radius of 0 has no angle step: its arc is the centre alone, so the
  // sector closes on the centre (a point when both radii are 0).
  const tPoint32 first = r1 == 0 ? tPoint32{cx, cy} : SectorPoint(cx, cy, r1, a2);
  auto to = [&](tPoint32 p) { PathLineTo(p.x, p.y); };
  to(first);
  if (r1 != 0) {
    const int k = SectorStep(r1);
    for (int a = a2 - k; a >= a1; a -= k) to(SectorPoint(cx, cy, r1, a));
    to(SectorPoint(cx, cy, r1, a1));
  }
  if (r2 == 0) {
    to({cx, cy});
  } else {
    const int k = SectorStep(r2);
    for (int a = a1; a <= a2; a += k) to(SectorPoint(cx, cy, r2, a));
    to(SectorPoint(cx, cy, r2, a2));
  }
  to(first);
  ClosePath();
  FillPath();
}

}  // namespace graphics
