/*
 * Prepares the surface for one object at a time: it sets and resets the pen, strokes a coordinate
 * buffer, turns points with the view and fills rectangles given with y upwards. SetObjectPen comes
 * before the drawing, because StrokeMapData chooses its way of drawing from the width, sub-pattern
 * and colour it finds on the surface. Nothing is kept here between calls; the pen state lives on
 * the surface.
 */
#include "charts/kernel/chart_object_pen.h"

#include <algorithm>
#include <cmath>

#include "charts/kernel/chart_draw_state.h"
#include "charts/kernel/chart_geodesy.h"

namespace charts::kernel {

namespace {

constexpr int32_t kSolidSubPattern = 99;
constexpr double kDegreesPerRadian = 57.29577951308232;

// Colours 9 and 13 share one filter; a colour without a filter is always drawn.
bool Omitted(const ChartDrawSettings& settings, uint8_t colour) {
  switch (colour) {
    case 8:
      return settings.lineFilterColour8 == kLineFilterOmit;
    case 0:
      return settings.lineFilterColour0 == kLineFilterOmit;
    case 9:
    case 13:
      return settings.lineFilterColours9And13 == kLineFilterOmit;
    default:
      return false;
  }
}

// The cast truncates toward zero, so a view turned by 0.9 or -0.9 degrees counts as not rotated. A
// null view does too, which spares RotateMapData a check of its own.
bool NoRotation(const ChartViewTransform* view) {
  return !view || static_cast<int64_t>(view->angle * kDegreesPerRadian) == 0;
}

}  // namespace

ChartStatus StrokeMapData(ChartSurface* surface, const MapData* data,
                          const ChartDrawSettings* settings) {
  if (!surface || !data || !settings) return kDrawMissingArgument;
  // The count is in values, not points: 7 values give 3 points and so 2 segments, and fewer than 4
  // values draw nothing. The clamp bounds the loop whatever count the record carries.
  const int32_t points = std::clamp(data->count, 0, kMapDataValues + 2) / 2;
  const int32_t* v = data->values;
  const bool throughPen = surface->dashSubPattern != 0 || surface->lineWidth != 1;
  for (int32_t i = 0; i + 1 < points; ++i) {
    const int32_t x0 = v[2 * i], y0 = v[2 * i + 1];
    const int32_t x1 = v[2 * i + 2], y1 = v[2 * i + 3];
    if (throughPen) {
      ChartMoveTo(surface, x0, y0);
      ChartLineTo(surface, x1, y1);
    } else if (!Omitted(*settings, surface->colour)) {
      const ChartSegment segment{surface, 1, x0, y0, x1, y1};
      DrawSurfaceSegment(&segment);
    }
  }
  ChartSetPatternOn(surface, 0);
  return kChartOk;
}

void RotateObjectPoint(const ChartViewTransform* view, const ChartPoint* point, int32_t rotate,
                       ChartPoint* out) {
  if (!point || !out) return;
  if (rotate == 1 && view) {
    // Rotating into a local lets point and out be the same object, as RotateMapData passes them.
    ChartPoint rotated{};
    ChartRotateViewPoint(view, point->x, point->y, &rotated.x, &rotated.y);
    *out = rotated;
  } else {
    *out = *point;
  }
}

void RotateMapData(const ChartViewTransform* view, int32_t* values, int32_t count, int32_t rotate) {
  if (!values || rotate != 1 || NoRotation(view)) return;
  for (int32_t i = 0; i < count; ++i) {
    ChartPoint p{values[2 * i], values[2 * i + 1]};
    RotateObjectPoint(view, &p, 1, &p);
    values[2 * i] = p.x;
    values[2 * i + 1] = p.y;
  }
}

ChartStatus SetObjectPen(ChartSurface* surface, int32_t rasterOp, int32_t lineWidth,
                         int32_t colour, int32_t dashPattern, int32_t dashSubPattern) {
  if (!surface) return kDrawMissingArgument;
  ChartSetRasterOp(surface, rasterOp);
  ChartSetThickLines(surface, lineWidth == 1 ? 0 : 1);
  ChartSetLineWidth(surface, lineWidth);
  ChartSetColor(surface, colour);
  // Sub-pattern 0 is solid only together with pattern 0: pattern 3 with sub-pattern 0 still
  // switches the pattern on.
  const bool solid = dashSubPattern == kSolidSubPattern || (dashSubPattern == 0 && dashPattern == 0);
  ChartSetPatternOn(surface, solid ? 0 : 1);
  ChartSetPattern(surface, dashPattern);
  ChartSetPatternPhase(surface, dashSubPattern);
  return kChartOk;
}

ChartStatus ResetObjectPen(ChartSurface* surface) {
  if (!surface) return kDrawMissingArgument;
  ChartSetRasterOp(surface, kRasterXor);
  ChartSetThickLines(surface, 0);
  ChartSetLineWidth(surface, 1);
  ChartSetPatternOn(surface, 0);
  return kChartOk;
}

ChartStatus FillChartRect(ChartSurface* surface, int32_t x, int32_t y, int32_t width,
                          int32_t height) {
  if (!surface || !surface->pixels) return kDrawMissingArgument;
  if (surface->closed) return kDrawClosed;
  // Rows are counted from the top; 64-bit so that far-off rectangles cannot
  // wrap into the surface.
  int64_t x0 = x, x1 = int64_t{x} + width - 1;
  // Row of the bottom edge: on a surface 100 high, y 0 and height 10 cover rows 90 to 99.
  int64_t r1 = int64_t{surface->height} - 1 - y;
  int64_t r0 = r1 - height + 1;
  if (x1 < x0) std::swap(x0, x1);
  if (r1 < r0) std::swap(r0, r1);
  if (x1 < surface->clipX0 || x0 > surface->clipX1 || r1 < surface->clipY0 ||
      r0 > surface->clipY1)
    return kDrawOutsideClip;
  // The test above guarantees an overlap, so the cut edges stay in order and, lying between the
  // clip edges, survive the narrowing casts below.
  x0 = std::max<int64_t>(x0, surface->clipX0);
  x1 = std::min<int64_t>(x1, surface->clipX1);
  r0 = std::max<int64_t>(r0, surface->clipY0);
  r1 = std::min<int64_t>(r1, surface->clipY1);
  FillSurfaceRect(surface, static_cast<int32_t>(x0), static_cast<int32_t>(r0),
                  static_cast<int32_t>(x1 - x0), static_cast<int32_t>(r1 - r0));
  return kChartOk;
}

}  // namespace charts::kernel
