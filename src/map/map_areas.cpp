#include "map/map_areas.h"

#include <algorithm>
#include <cstdlib>

#include "kernel/numeric.h"
#include "map/ky5_library.h"
#include "map/ky5_stream.h"
#include "map/map_lines.h"
#include "map/map_query.h"

namespace map {

namespace {

// Pixel coordinates are kept within this distance of the screen: far
// enough that no segment reaching the screen changes, near enough that the
// polygon closing's products of two coordinates stay in 64 bits.
constexpr int64_t kFarPixel = int64_t{1} << 28;
// Sub-pixel sums are held within this: a ring far off the screen never
// wraps round onto it.
constexpr int64_t kFarSubPixel = int64_t{1} << 60;
// Map and ring units are powers of two apart; no more doublings are taken.
constexpr int32_t kMostDoublings = 16;
constexpr int kFillSlot = 5;
constexpr int kShapeByteUnrotated = 1;

struct tPoint64 {
  int64_t x = 0;
  int64_t y = 0;
};

int64_t Saturate(int64_t v) {
  return std::clamp(v, -kFarSubPixel, kFarSubPixel);
}

// a x b + c x d, saturated.
int64_t SumOfProducts(int64_t a, int64_t b, int64_t c, int64_t d) {
  int64_t p = 0, q = 0, sum = 0;
  if (__builtin_mul_overflow(a, b, &p)) p = (a < 0) != (b < 0) ? -kFarSubPixel : kFarSubPixel;
  if (__builtin_mul_overflow(c, d, &q)) q = (c < 0) != (d < 0) ? -kFarSubPixel : kFarSubPixel;
  p = Saturate(p);
  q = Saturate(q);
  __builtin_add_overflow(p, q, &sum);  // two values below 2^61 cannot overflow
  return Saturate(sum);
}

tPoint32 Pixel(tPoint64 p, uint8_t shift) {
  return {static_cast<int32_t>(std::clamp(p.x >> shift, -kFarPixel, kFarPixel)),
          static_cast<int32_t>(std::clamp(p.y >> shift, -kFarPixel, kFarPixel))};
}

// World coordinates reach the poles' northings at most; a position held
// within them stays in 32 bits when the view's origin is taken off.
constexpr int64_t kWorldLimit = 1073741823;

int32_t ClampToWorld(int64_t v) {
  return static_cast<int32_t>(std::clamp(v, -kWorldLimit, kWorldLimit));
}

// The doublings from the map's unit up to the ring's.
int32_t Doublings(int32_t mapUnit, int32_t ringUnit) {
  int64_t u = mapUnit > 0 ? mapUnit : 1;
  int32_t k = 0;
  while (u < ringUnit && k < kMostDoublings) {
    u <<= 1;
    ++k;
  }
  return k;
}

// Sub-pixels per unit of a ring's deltas.
struct tDeltaScale {
  int64_t eastToX, northToX, eastToY, northToY;
};

bool IsScaledShape(const tFeatureShape& ring, const tAreaStyle& style) {
  return ring.shapeByte != 0 && style.shapeScale != 0;
}

// A screen-scaled shape keeps its size in pixels at every scale: its units
// are 16.16 pixels, unrotated for shape byte 1, else turned with the view.
tDeltaScale DeltaScale(const tMapRenderer& r, const tFeatureShape& ring, const tAreaStyle& style) {
  const tMapTransform& t = r.transform;
  if (!IsScaledShape(ring, style)) return {t.eastToX, t.northToX, t.eastToY, t.northToY};
  const int down = 16 - t.resolutionShift;
  if (ring.shapeByte == kShapeByteUnrotated) {
    const int64_t c = int64_t{style.shapeScale} >> down;
    return {c, 0, 0, c};
  }
  const int64_t c = int64_t{RoundToInt(style.shapeScale * double{r.view.rotationCos})} >> down;
  const int64_t s = int64_t{RoundToInt(style.shapeScale * double{r.view.rotationSin})} >> down;
  return {c, s, s, c};
}

// Walks one ring as sub-pixel screen positions: begin(start) once the start
// is known, then step(from, to, afterBreak) for every emitted step. A step
// is emitted once its delta reaches a pixel, after a break (a zero delta,
// which also emits what is pending) and at the last point.
template <class Begin, class Step>
void WalkRing(const tMapRenderer& r, const tFeatureShape& ring, const tAreaStyle& style,
              Begin begin, Step step) {
  const tMercatorPos* first = ring.PositionAt(0);
  if (!first) return;
  const int32_t k = Doublings(r.transform.mapUnit, ring.unit);
  tMercatorPos p{ClampToWorld(int64_t{first->northing} * ring.unit),
                 ClampToWorld(int64_t{first->easting} * ring.unit)};
  r.view.WorldToView(p);
  int32_t sx = 0, sy = 0;
  r.transform.ToScreen(r.view, p.northing, p.easting, sx, sy);
  tPoint64 start{sx, sy};
  const bool scaled = IsScaledShape(ring, style);
  const tDeltaScale m = DeltaScale(r, ring, style);
  if (!scaled) begin(start);
  const int64_t subPixel = r.transform.subPixel;
  const int32_t last = ring.count - 1;
  int64_t dx = 0, dy = 0;
  bool afterBreak = false;
  auto emit = [&] {
    const tPoint64 to{Saturate(start.x + dx), Saturate(start.y + dy)};
    step(start, to, afterBreak);
    start = to;
    dx = dy = 0;
    afterBreak = false;
  };
  for (int32_t i = 1; i <= last; ++i) {
    const tMercatorPos* d = ring.PositionAt(i);
    if (!d) return;
    const int64_t east = int64_t{d->easting} * (int64_t{1} << k);
    const int64_t north = int64_t{d->northing} * (int64_t{1} << k);
    const int64_t ex = SumOfProducts(east, m.eastToX, -north, m.northToX);
    const int64_t ey = -SumOfProducts(north, m.northToY, east, m.eastToY);
    if (scaled && i == 1) {
      // The first delta of a shape places it; the outline starts there.
      start = {Saturate(start.x + ex), Saturate(start.y + ey)};
      begin(start);
      continue;
    }
    if (east == 0 && north == 0) {
      if (dx != 0 || dy != 0) emit();
      afterBreak = true;
      continue;
    }
    dx = Saturate(dx + ex);
    dy = Saturate(dy + ey);
    if (afterBreak || std::llabs(dx) >= subPixel || std::llabs(dy) >= subPixel || i == last) {
      emit();
    }
  }
}

// Each area of the definition from the stream's position up to end, but
// those of the linked table; each(area) false stops.
template <class Each>
void ForEachArea(tStream& s, const tFeatureDefinition& def, int64_t end, Each each) {
  tAreaFeature area;
  while (Ky5Position(s) < end && !Ky5Failed(s)) {
    const int64_t at = Ky5Position(s);
    const bool read = ReadAreaInstance(s, def, end, area);
    if (Ky5Failed(s) || Ky5Position(s) <= at) return;
    if (!read || area.link.kind == kLinkedTableArea) continue;
    if (!each(area)) return;
  }
}

}  // namespace

void DrawAreaFeatures(tMapRenderer& r, tStream& s, const tFeatureDefinition& def,
                      int32_t definition, int64_t start, int64_t end) {
  if (r.queryMode) {
    QueryAreaFeatures(r, s, def, definition, start, end);
    return;
  }
  const tAreaFeature* prototype = def.Area();
  if (!prototype) return;
  const tAreaStyleEntry* entry =
      ChooseStyleEntry(prototype->styles, r.Scale(r.featureMapFlags), r.pass);
  if (!entry || !Ky5Seek(s, start)) return;
  const tAreaStyle& style = entry->style;
  if (!r.secondSweep) {
    if (style.fill != kNoFillColour || style.pattern != kNoFillPattern) {
      DrawAreaFill(r, s, def, style, definition, end);
      return;
    }
    // The open path's fill would cover the border: it waits for the
    // second sweep.
    if (r.pathOpen) return;
  }
  DrawAreaBorders(r, s, def, style, end);
}

void DrawAreaFill(tMapRenderer& r, tStream& s, const tFeatureDefinition& def,
                  const tAreaStyle& style, int32_t definition, int64_t end) {
  tMapDrawTarget& target = r.Target();
  const uint8_t colour = style.fill < 22 ? r.colourMap[style.fill] : style.fill;
  const int16_t kind = static_cast<int16_t>(definition);
  if (!(r.pathOpen && r.pathDefinition == kind && r.pathColour == colour &&
        r.pathPattern == style.pattern)) {
    if (r.pathOpen) target.FillPath();
    target.BeginPath();
    r.pathDefinition = kind;
    r.pathColour = colour;
    r.pathPattern = style.pattern;
    r.pathOpen = true;
  }
  target.SetColorValue(kFillSlot, colour);
  int mode = 0;
  if (style.pattern != kNoFillPattern) {
    const int16_t pattern = static_cast<int16_t>(static_cast<uint16_t>(style.pattern));
    target.SelectFillPattern(r.featureLibrary ? r.featureLibrary->MapSymbol(pattern, definition)
                                              : style.pattern);
    mode = 1;
  }
  const uint8_t shift = r.transform.resolutionShift;
  ForEachArea(s, def, end, [&](const tAreaFeature& area) {
    for (int32_t i = 0; i < area.rings.Count(); ++i) {
      tPolygonCloser closer(r.view, target);
      tPoint32 first, lastAdded;
      bool begun = false;
      // The polygon begins with its first emitted vertex, so that a ring
      // that never moves adds nothing to the path.
      WalkRing(
          r, area.rings.rings[i], style, [&](tPoint64 start) { first = Pixel(start, shift); },
          [&](tPoint64, tPoint64 to, bool) {
            if (!begun) {
              closer.Begin(first, mode);
              lastAdded = first;
              begun = true;
            }
            lastAdded = Pixel(to, shift);
            closer.Add(lastAdded);
          });
      if (!begun) continue;
      if (lastAdded.x != first.x || lastAdded.y != first.y) closer.Add(first);
      closer.End(mode);
    }
    return true;
  });
}

void DrawAreaBorders(tMapRenderer& r, tStream& s, const tFeatureDefinition& def,
                     const tAreaStyle& style, int64_t end) {
  int32_t kind = 0;
  if (!r.borderPen || !r.borderPen(r, style.border, kind)) return;
  tMapDrawTarget& target = r.Target();
  const uint8_t shift = r.transform.resolutionShift;
  ForEachArea(s, def, end, [&](const tAreaFeature& area) {
    for (int32_t i = 0; i < area.rings.Count(); ++i) {
      WalkRing(
          r, area.rings.rings[i], style, [](tPoint64) {},
          [&](tPoint64 from, tPoint64 to, bool afterBreak) {
            // The step after a break moves the pen without drawing.
            if (afterBreak) return;
            tPoint32 a = Pixel(from, shift), b = Pixel(to, shift);
            if (r.view.ClipToScreen(a, b)) target.DrawLine(a.x, a.y, b.x, b.y, kind, true, 0);
          });
    }
    return true;
  });
}

}  // namespace map
