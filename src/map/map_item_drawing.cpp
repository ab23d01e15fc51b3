/*
 * Draws one map item by its kind: a symbol with a label, a chart image, an airport's runway
 * outlines, a tide symbol or a current arrow. DrawMapItem picks the routine and casts the item to
 * the class that goes with its kind. Places and runways start from map coordinates and go through
 * the view, while chart images and stations carry screen positions and are just shifted. Runway
 * draws share one pulse, held in an atomic, so their line end size changes from draw to draw.
 */
#include "map/map_item_drawing.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>

#include "kernel/numeric.h"
#include "map/map_items.h"
#include "map/map_lines.h"
#include "map/map_points.h"
#include "map/station_symbols.h"

namespace map {

namespace {

// The runway pulse: the end size in the low half, the step (+1 or -1) in
// the high half, changed as one value.
constexpr int32_t kPulseStart = 3;
// The step turns round once the new size lies outside 4 to 5, so the size itself swings from 3 to
// 6.
constexpr int32_t kPulseLow = 4;
constexpr int32_t kPulseHigh = 5;
std::atomic<uint32_t> gRunwayPulse{0};

uint32_t PackPulse(int32_t size, int32_t step) {
  // Cutting both to 16 bits keeps a step of -1 out of the size's half: size 6 with step -1 packs
  // to 0xFFFF0006, and the int16_t cast in NextRunwayPulse brings the -1 back.
  return static_cast<uint16_t>(size) | (static_cast<uint32_t>(static_cast<uint16_t>(step)) << 16);
}

// The extent the runway transform is set for.
constexpr int32_t kRunwayExtent = 4800000;
// The logical colour of item images.
constexpr int kItemImageColour = 70;
constexpr int kImageColourSlot = 16;
constexpr int kFillSlot = 5;

void DrawPointItem(tMapRenderer& r, int16_t x, int16_t y, const tPlaceItem& item, tImageHalo halo) {
  const int32_t unit = item.unit > 0 ? item.unit : 1;
  // Multiplied in 64 bits and saturated, so a large coordinate times its unit ends at the int
  // limit instead of wrapping.
  const tMercatorPos world{SaturateToInt(int64_t{item.north} * unit),
                           SaturateToInt(int64_t{item.east} * unit)};
  tPoint p;
  if (!r.view.WorldToScreenClipped(world, p)) return;
  // The clip test above is made on the item's own position; the shift comes after it.
  p.x = static_cast<int16_t>(p.x + x);
  p.y = static_cast<int16_t>(p.y + y);
  r.view.ProjectScreenPoint(p);
  // Drawn directly, also in perspective.
  r.collectLabels = false;
  r.labelContinued = false;
  tMapDrawTarget& t = r.Target();
  tSavedDrawState saved(t);
  t.SelectImageList(item.imageList);
  const tTextStyle ts = SetTextStyle(r, nullptr, 0, item.pointSymbol);
  t.SetColor(kImageColourSlot, kItemImageColour);
  t.DrawImage(p.x, p.y, item.symbol, halo);
  // An airport drawn as a point arrives with its own kind and so gets its label; an exit point
  // shows just its symbol.
  if (ts.hasText && item.Kind() != kMapItemPoint) {
    DrawLabel(r, item.name, item.pointSymbol, p.x, p.y, ts.flags, item.upright != 0, item.angle);
  }
}

void DrawChartImage(tMapRenderer& r, int16_t x, int16_t y, const tChartImageItem& item,
                    tImageHalo halo) {
  tMapDrawTarget& t = r.Target();
  tSavedDrawState saved(t);
  t.SelectImageList(item.imageList);
  t.SetColor(kImageColourSlot, kItemImageColour);
  t.DrawImage(item.x + x, item.y + y, item.image, halo);
}

// One runway outline: deltas summed until a pixel long; a zero delta
// breaks the line and the segment after it is not drawn.
void DrawRunwayRing(tMapRenderer& r, int16_t x, int16_t y, const tFeatureShape& ring,
                    int32_t unit) {
  const tMercatorPos* first = ring.PositionAt(0);
  if (!first) return;
  tMercatorPos p{SaturateToInt(int64_t{first->northing} * unit),
                 SaturateToInt(int64_t{first->easting} * unit)};
  r.view.WorldToView(p);
  const tMapTransform& tf = r.transform;
  int32_t sx = 0, sy = 0;
  tf.ToScreen(r.view, p.northing, p.easting, sx, sy);
  int64_t ax = sx, ay = sy, dx = 0, dy = 0;
  bool broken = false;
  const int32_t shift = tf.resolutionShift;
  for (int32_t i = 1; i < ring.count; ++i) {
    const tMercatorPos* d = ring.PositionAt(i);
    if (!d) break;
    const bool zero = d->northing == 0 && d->easting == 0;
    int64_t ddx = 0, ddy = 0;
    ScreenDelta(d->easting, d->northing, tf.eastToX, tf.northToX, tf.northToY, tf.eastToY, ddx,
                ddy);
    dx = std::clamp(dx + ddx, -kMostSubPixels, kMostSubPixels);
    dy = std::clamp(dy + ddy, -kMostSubPixels, kMostSubPixels);
    const bool last = i + 1 == ring.count;
    // With a subPixel of 256, deltas of 100 along x sum to 100, 200, 300, and the line goes out at
    // the third. A zero delta or the last one flushes what is pending.
    if (!zero && !last && std::llabs(dx) < tf.subPixel && std::llabs(dy) < tf.subPixel) continue;
    if (!broken && (dx != 0 || dy != 0)) {
      tPoint32 a{SaturateToInt(ax >> shift), SaturateToInt(ay >> shift)};
      tPoint32 b{SaturateToInt((ax + dx) >> shift), SaturateToInt((ay + dy) >> shift)};
      if (r.view.ClipToWideScreen(a, b)) {
        r.Target().DrawLine(a.x + x, a.y + y, b.x + x, b.y + y, kLineKindWide, true, 0);
      }
    }
    // The vector after a break moves the position undrawn and ends the break; one that sums to
    // nothing leaves it in force.
    broken = zero || (broken && dx == 0 && dy == 0);
    ax = std::clamp(ax + dx, -kMostSubPixels, kMostSubPixels);
    ay = std::clamp(ay + dy, -kMostSubPixels, kMostSubPixels);
    dx = dy = 0;
  }
}

void DrawRunways(tMapRenderer& r, int16_t x, int16_t y, const tAirportItem& item) {
  tLinePen pen;
  if (!SetLineStyle(r, item.areaStyle.border, pen)) return;
  tMapDrawTarget& t = r.Target();
  // Must follow SetLineStyle, which may set an end size of its own.
  t.SetLineEndSize(NextRunwayPulse());
  t.SetColorValue(kFillSlot, 0);
  const int32_t unit = item.ringUnit > 0 ? item.ringUnit : 1;
  // The rings' deltas are in this unit, so the transform is set for it before DrawRunwayRing uses
  // it.
  if (!r.transform.Set(r.view, kRunwayExtent, unit)) return;
  for (int32_t l = 0; l < item.rings.Count(); ++l) {
    const tRingList& list = item.rings[l];
    for (int32_t k = 0; k < list.Count(); ++k) DrawRunwayRing(r, x, y, list.rings[k], unit);
  }
}

}  // namespace

int32_t NextRunwayPulse() {
  uint32_t now = gRunwayPulse.load(std::memory_order_relaxed);
  for (;;) {
    int32_t size = kPulseStart, step = 1;
    // Zero stands for a pulse not yet started; a packed one cannot be 0, as its size is at least
    // 3.
    if (now != 0) {
      size = static_cast<int16_t>(now & 0xFFFF);
      step = static_cast<int16_t>(now >> 16);
    }
    const int32_t next = size + step;
    if (next > kPulseHigh || next < kPulseLow) step = -step;
    // A failed exchange reloads now, and the step is worked out again from it, so draws on two
    // tasks do not take the same step.
    if (gRunwayPulse.compare_exchange_weak(now, PackPulse(next, step), std::memory_order_relaxed)) {
      return next;
    }
  }
}

void ResetRunwayPulse() {
  gRunwayPulse.store(0, std::memory_order_relaxed);
}

void DrawMapItem(tMapRenderer& r, int16_t x, int16_t y, const tHandle& handle, tImageHalo halo) {
  const tMapItem* item = MapItemOf(handle);
  if (!item) return;
  int32_t kind = item->Kind();
  if (kind == kMapItemAirport && static_cast<const tAirportItem*>(item)->IsDrawnAsPoint()) {
    kind = kMapItemPlace;
  }
  switch (kind) {
    case kMapItemPlace:
    case kMapItemPoint:
      DrawPointItem(r, x, y, *static_cast<const tPlaceItem*>(item), halo);
      break;
    case kMapItemChartImage:
    case kMapItemChartObject:
      DrawChartImage(r, x, y, *static_cast<const tChartImageItem*>(item), halo);
      break;
    case kMapItemAirport:
      DrawRunways(r, x, y, *static_cast<const tAirportItem*>(item));
      break;
    case kMapItemStation: {
      const auto& station = *static_cast<const tStationItem*>(item);
      tSavedDrawState saved(r.Target());
      DrawTideSymbol(r, {station.position.x + x, station.position.y + y}, station.now,
                     station.highest, station.lowest, tImageHalo::kRing);
      break;
    }
    case kMapItemChartPoint: {
      const auto& station = *static_cast<const tChartPointItem*>(item);
      tSavedDrawState saved(r.Target());
      DrawCurrentArrow(r, {station.position.x + x, station.position.y + y}, station.current, true);
      break;
    }
    // Lines, areas and the shared chart kinds 6 and 7 draw nothing here.
    default:
      break;
  }
}

}  // namespace map
