/*
 * Chooses the cell, level and window that show one point or a box of points at a wanted scale, and
 * finds the chart's metres per pixel near a position. ChartChooseMap and ChartChooseMap2 check
 * their arguments and run the template Choose, to which First and Second give their generation's
 * map, cells, view size and helpers. Choose zooms out until a view holds both corners of the box,
 * and only then replaces the context's map. ChartFindScale runs these choosers on context 0 under
 * the engine mutex, so a successful try also changes that context's current map.
 */
#include "charts/glue/chart_choice.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "charts/glue/chart_catalogue.h"
#include "charts/glue/chart_data_port.h"
#include "charts/glue/chart_glue.h"
#include "charts/glue/chart_workspace.h"
#include "charts/kernel/cell_choice.h"
#include "charts/kernel/chart_layers.h"
#include "charts/kernel/chart_projection.h"
#include "charts/kernel/map_conversions.h"
#include "charts/kernel/map_window.h"
#include "kernel/mutex.h"

namespace charts::glue {

using namespace charts::kernel;

namespace {

// What differs between the generations' choosers.
struct ChoiceCodes {
  ChartGeneration generation;
  ChartStatus missing, badType, badKind, noPoints, scaleTooSmall;
  // The loop acts on magnified, which may be returned as rescaled, and on levelBelowZero, which it
  // handles itself and does not return.
  ChartStatus magnified, rescaled, noCell, sameMap, levelBelowZero;
};

// Filled by position: the codes share one type, so two swapped values would still compile and
// report the wrong status.
constexpr ChoiceCodes kCodes1{ChartGeneration::kFirst, kChart1MissingArgument, kChart1BadType,
                              kChart1BadKind, kChart1NoPoints, kChart1ScaleTooSmall,
                              kChart1MagnifiedCell, kChart1RescaledCell, kChart1NoCell,
                              kChart1SameMap, kChart1LevelBelowZero};
constexpr ChoiceCodes kCodes2{ChartGeneration::kSecond, kChart2MissingArgument, kChart2BadType,
                              kChart2BadKind, kChart2NoPoints, kChart2ScaleTooSmall,
                              kChart2MagnifiedCell, kChart2RescaledCell, kChart2NoCell,
                              kChart2SameMap, kChart2LevelBelowZero};

struct First {
  static constexpr const ChoiceCodes& kCodes = kCodes1;
  static MapContext& Map(ChartKernelContext& c) { return c.map1; }
  static const CellCatalogue& Cells(const ChartKernelContext& c) { return c.cells1; }
  static int32_t Width(const ChartKernelContext& c) { return c.pixelWidth1; }
  static int32_t Height(const ChartKernelContext& c) { return c.pixelHeight1; }
  static ChartStatus Load(MapContext& map, const ChartCellEntry& entry) {
    return CopyCellEntry(&map, &entry);
  }
  static ChartStatus ToCell(const MapContext& map, const ChartPoint& p, ChartPoint& cell) {
    return MapChartToCell(&map, &p, &cell);
  }
};

// The pixel size is part of map2 here and travels with every copy of the map, while First reads it
// from the context beside the map.
struct Second {
  static constexpr const ChoiceCodes& kCodes = kCodes2;
  static MapContext2& Map(ChartKernelContext& c) { return c.map2; }
  static const CellCatalogue2& Cells(const ChartKernelContext& c) { return c.cells2; }
  static int32_t Width(const ChartKernelContext& c) { return c.map2.pixelWidth; }
  static int32_t Height(const ChartKernelContext& c) { return c.map2.pixelHeight; }
  static ChartStatus Load(MapContext2& map, const ChartCellEntry2& entry) {
    return LoadCellEntry(&map, &entry);
  }
  static ChartStatus ToCell(const MapContext2& map, const ChartPoint& p, ChartPoint& cell) {
    return MapChartToCell2(&map, &p, &cell);
  }
};

// A magnified cell's range by the kind (see the header).
double RangeByKind(int32_t kind, double range, double scale, int32_t width) {
  if (kind == 1) return scale;
  if (kind != 2) return range;
  // n is how many times the scale goes into the range, to the nearest whole number. For range 8
  // and scale 2 it is 4: a view three blocks wide gets 8 / 3, and one of four blocks or more gets
  // the scale itself.
  const double n = std::floor(range / scale + 0.5);
  if (width < n * kLevelBlockPixels) {
    // A view narrower than a block still divides by one, not by none.
    return range / std::max(width / kLevelBlockPixels, 1);
  }
  return scale;
}

template <class Map>
bool SameMap(const Map& a, const Map& b) {
  // Compares what decides the picture's place: cell, level, origin and view size. Other fields of
  // the map may differ and it still counts as the same.
  return a.cell.file == b.cell.file && a.cell.cell == b.cell.cell &&
         a.level.level == b.level.level && a.window.originX == b.window.originX &&
         a.window.originY == b.window.originY && a.level.viewWidth == b.level.viewWidth &&
         a.level.viewHeight == b.level.viewHeight;
}

template <class G, class Map>
bool CornerInView(const Map& map, const ChartPoint& corner) {
  ChartPoint cell{};
  // A corner that cannot be converted counts as outside, so the chooser zooms out instead of
  // failing.
  if (IsChartError(G::ToCell(map, corner, cell))) return false;
  int32_t inside = 0;
  return !IsChartError(IsPointInMapWindow(&map, &cell, 0, &inside)) && inside == 1;
}

struct ChoiceResult {
  ChartStatus status;
  // When false the context's map is as it was before, and unchanged and centred say nothing. When
  // true the status may still be a warning such as magnified or rescaled.
  bool found;
  bool unchanged;
  int32_t centred;
};

// The chooser's loop, common to both generations: the candidate is made
// current when a good view is found.
template <class G>
ChoiceResult Choose(ChartKernelContext& context, const ChartPoint* points, int32_t count,
                    double scale, int32_t type, int32_t kind) {
  const ChoiceCodes& codes = G::kCodes;
  ChartPoint lower{}, upper{}, centre{};
  ChartStatus status =
      PointsBoundingCentre(codes.generation, points, count, &lower, &upper, &centre);
  if (IsChartError(status)) return {status, false, false, 0};
  auto& current = G::Map(context);
  const auto& cells = G::Cells(context);
  const int32_t width = G::Width(context), height = G::Height(context);
  const bool onePoint = lower.x == upper.x && lower.y == upper.y;
  const ChartPoint box[2] = {lower, upper};
  // Levels and windows are tried on this copy, so a return on an error leaves the current map
  // whole.
  auto candidate = current;
  for (;;) {
    const int32_t hint = current.level.level;
    int32_t first = -1, second = -1, both = -1;
    double firstRange = 0, secondRange = 0, range = 0;
    ChartStatus answer =
        SelectChartCell(&cells, onePoint ? &lower : box, onePoint ? 1 : 2, scale, type, hint,
                        &both, &range);
    // One point needs one query: with its result copied to both corners, the test for a common
    // cell below passes.
    if (onePoint) {
      first = second = both;
      firstRange = secondRange = range;
    } else {
      // The statuses of the corner queries are not looked at. An index still at -1 cannot match
      // below, since both is at least 0 by then.
      SelectChartCell(&cells, &lower, 1, scale, type, hint, &first, &firstRange);
      SelectChartCell(&cells, &upper, 1, scale, type, hint, &second, &secondRange);
    }
    if (IsChartError(answer)) return {answer, false, false, 0};
    if (answer == codes.noCell || both < 0 || both >= cells.count) {
      return {codes.noCell, false, false, 0};
    }
    // The box's cell is taken only when at least one corner alone leads to the same cell at the
    // same range. Otherwise the search goes on at a larger scale.
    const bool common =
        (both == first && range == firstRange) || (both == second && range == secondRange);
    if (common) {
      if (answer == codes.magnified) {
        range = RangeByKind(kind, range, scale, width);
        // Kind 0 keeps the cell's own range, not the requested scale, and tells the caller so by
        // this code; kinds 1 and 2 still answer magnified.
        if (kind == 0) answer = codes.rescaled;
      }
      // Started again from the current map, so nothing of a level or window rejected in an earlier
      // round carries over.
      candidate = current;
      status = G::Load(candidate, cells.entries[both]);
      if (IsChartError(status)) return {status, false, false, 0};
      int32_t level = 0;
      status = LevelForScale(&candidate, range, &level);
      if (status == codes.levelBelowZero) {
        // Below the cell's level 0: shown at level 0, at that level's scale.
        level = 0;
        // This range also sets the next scale below if the view turns out not to hold both
        // corners.
        range = candidate.cell.baseDistance / kMetresPerScaleUnit;
      } else if (IsChartError(status)) {
        return {status, false, false, 0};
      }
      status = SetMapLevel(&candidate, level, width, height);
      if (IsChartError(status)) return {status, false, false, 0};
      ChartPoint centreCell{};
      // Converted with the candidate and not the current map, as cell coordinates belong to the
      // cell just loaded.
      status = G::ToCell(candidate, centre, centreCell);
      if (IsChartError(status)) return {status, false, false, 0};
      int32_t centred = 0;
      status = CentreMapContext(&candidate, &centreCell, 0, &centred);
      if (IsChartError(status)) return {status, false, false, 0};
      // Has to be compared before current is overwritten, as afterwards the two would be equal.
      const bool unchanged = SameMap(candidate, current);
      // Centring the box does not prove that it fits: a box larger than the view still has a
      // corner outside, and the loop goes on.
      if (CornerInView<G>(candidate, lower) && CornerInView<G>(candidate, upper)) {
        current = candidate;
        return {answer, true, unchanged, centred};
      }
    }
    // Zoom out. A range that would not grow the scale (a coarse request
    // rescaled to a much smaller whole-cell scale) doubles the scale itself,
    // so that the loop always ends: at the latest when no cell has a level
    // for the scale.
    type = kChoiceFiner;
    // At scale 10 a range of 8 gives 16 next. A range of 3 would give 6, a step back, so 20 is
    // used.
    const double next = range * 2;
    scale = next > scale ? next : scale * 2;
  }
}

// The checks before any choice; 0 when the arguments are good.
ChartStatus CheckChoice(const ChoiceCodes& codes, const ChartPoint* points, int32_t count,
                        double scale, int32_t type, int32_t kind, const int32_t* out) {
  if (!points || !out) return codes.missing;
  if (type < 0 || type > 2) return codes.badType;
  if (kind < 0 || kind > 2) return codes.badKind;
  if (count < 1) return codes.noPoints;
  // Written as a negated test so that a NaN scale, for which every comparison is false, is refused
  // too.
  if (!(scale >= kLeastChoiceScale)) return codes.scaleTooSmall;
  // Plain 0 and not kChartOk, which is 0x80000000; the callers compare with 0.
  return 0;
}

}  // namespace

ChartStatus ChartChooseMap(ChartKernelContext* context, const ChartPoint* points, int32_t count,
                           double scale, int32_t type, int32_t kind, int32_t* out) {
  const ChartStatus bad = CheckChoice(kCodes1, points, count, scale, type, kind, out);
  if (bad != 0) return bad;
  *out = 0;
  if (!context) return kChart1NoCell;
  const ChoiceResult r = Choose<First>(*context, points, count, scale, type, kind);
  if (!r.found) return r.status;
  *out = r.centred;
  // An unchanged view is reported as such, in place of a magnified or rescaled answer.
  return r.unchanged ? kChart1SameMap : r.status;
}

ChartStatus ChartChooseMap2(ChartKernelContext* context, const ChartPoint* points,
                            int32_t count, double scale, int32_t type, int32_t kind,
                            int32_t* out) {
  const ChartStatus bad = CheckChoice(kCodes2, points, count, scale, type, kind, out);
  if (bad != 0) return bad;
  *out = 0;
  if (!context) return kChart2NoCell;
  ChoiceResult r{kChart2NoCell, false, false, 0};
  // A scale above the limit skips the search. The preset no-cell result then stands, and
  // viewInitialised is cleared below as for a search that found nothing.
  if (scale <= kLargestChart2Scale) r = Choose<Second>(*context, points, count, scale, type, kind);
  if (!r.found) {
    if (r.status == kChart2NoCell) context->viewInitialised = 0;
    return r.status;
  }
  *out = r.centred;
  SetChartViewWindow(&context->map2);
  if (r.unchanged) return kChart2SameMap;
  // Scanned only for a changed view. An error here comes after map2 was replaced and out was set,
  // so the new map stays current.
  const ChartStatus layers = ScanChartLayers(&context->map2);
  if (IsChartError(layers)) return layers;
  return r.status;
}

namespace {

// Chart metres per tMercatorPos northing difference over the 767 pixel
// steps of a 768-pixel view.
constexpr double kPerViewStep = 0.001303780964797914;
// Radians of 1.5 minutes of latitude per minute of range (the range covers
// 256 of the view's 384 half-height pixels).
constexpr double kRangeToHalfView = 0.00043633231299858234;
// Minutes of latitude per 256 of 768 pixels, per radian.
constexpr double kRadiansToScale = 1145.9155902616462;
constexpr double kHalfViewPixels = 384.0;

int32_t ClampNorthing(int64_t n) {
  // Sums of northings are carried in 64 bits and cut to 32 only here: 1000 past INT32_MAX stays at
  // INT32_MAX instead of wrapping to the far south.
  return static_cast<int32_t>(std::clamp<int64_t>(n, INT32_MIN, INT32_MAX));
}

double LatitudeOfNorthing(int64_t northing) {
  return ::kernel::MercatorToGeo({ClampNorthing(northing), 0}).latitude;
}

// The chosen map's range and the latitude (degrees) of its cell's centre.
bool ChosenRange(ChartKernelContext& c, bool second, double& range, double& centreLatitude) {
  const ChartStatus status = second ? GetMapScale(&c, &range) : GetMapRange(&c, &range);
  if (IsChartError(status)) return false;
  // Widened to 64 bits so that the sum of the two bounds cannot overflow before it is halved.
  const int64_t bottom = second ? c.map2.cell.bottom : c.map1.cell.bottom;
  const int64_t top = second ? c.map2.cell.top : c.map1.cell.top;
  centreLatitude = ChartNorthingLatitude(static_cast<int32_t>((bottom + top) / 2));
  return true;
}

}  // namespace

void ChartFindScale(const ::kernel::tMercatorPos& position, double metresPerPixel, double limit,
                    int32_t type, uint8_t* found, double* chartMetresPerPixel) {
  if (!found || !chartMetresPerPixel) return;
  *found = 0;
  *chartMetresPerPixel = 0;
  if (!gChartGlue.Built()) return;
  ::kernel::tMutexGuard guard(gChartGlue->engineMutex);
  // Resets slot 0's stream on every return from here on. Declared after the guard, it is destroyed
  // before it, so the reset still runs under the mutex.
  struct SlotClose {
    ~SlotClose() { ChartStreamReset(0); }
  } close;
  ChartWorkspace* w = ChartWorkspaceIfMade();
  if (w == nullptr || gChartGlue->fileCount == 0) return;
  ChartKernelContext& c0 = w->contexts[0];
  const bool second = c0.generation == kChartGeneration2;
  // The upper half of the file word must be 1: 0x00010003 passes and 0x00000003 does not.
  if (!second && (w->contexts[1].map1.cell.file >> 16) != 1) return;

  // The map's scale over its 768-pixel view.
  const double d = std::floor(metresPerPixel * kHalfViewPixels + 0.5);
  // Converting a NaN, an infinity or a value too large for the integer type is undefined, so the
  // first two end here and the rest is clamped before the cast.
  if (!std::isfinite(d)) return;
  const int64_t span = static_cast<int64_t>(std::clamp(d, -4e9, 4e9));
  // The view's height in minutes of latitude, times 256 / 768: a view covering 30 minutes gives
  // 10.
  const double mapScale = (LatitudeOfNorthing(int64_t{position.northing} + span) -
                           LatitudeOfNorthing(int64_t{position.northing} - span)) *
                          kRadiansToScale;
  const ::kernel::tGeoPos geo = ::kernel::MercatorToGeo(position);
  const ChartGeoPoint degrees{geo.latitude / ::kernel::kDegree, geo.longitude / ::kernel::kDegree};
  ChartPoint point{};
  if (IsChartError(ChartGeoToMercator(&degrees, &point))) return;

  // The type moves only from finer to the map's scale to coarser, so there are at most three
  // tries. Each starts again from mapScale: for 10 they ask for 5, 10 and 20.
  for (;;) {
    int32_t selectorType = 0;
    double scale = mapScale;
    switch (type) {
      case kScaleAtMap: selectorType = 2; break;
      case kScaleFiner: selectorType = 0; scale *= 0.5; break;
      case kScaleCoarser: selectorType = 1; scale *= 2; break;
      default: return;
    }
    // Raised to the least scale, as the chooser would refuse anything smaller; the negated test
    // catches NaN as well.
    if (!(scale >= kLeastChoiceScale)) scale = kLeastChoiceScale;
    int32_t centred = 0;
    // Kind 1 makes a magnified cell take the requested scale instead of its own range.
    const ChartStatus status =
        second ? ChartChooseMap2(&c0, &point, 1, scale, selectorType, 1, &centred)
               : ChartChooseMap(&c0, &point, 1, scale, selectorType, 1, &centred);
    double range = 0, centreLatitude = 0;
    // After a failed choice the context can still hold an earlier map, and ChosenRange would
    // report that one's range, so the status is tested first.
    if (!IsChartError(status) && status != kChart1NoCell && status != kChart2NoCell &&
        ChosenRange(c0, second, range, centreLatitude)) {
      // A range of 10 reaches 15 minutes of latitude to each side of the position.
      const double r = range * kRangeToHalfView;
      const int64_t north = ::kernel::GeoToMercator({geo.latitude + r, 0}).northing;
      const int64_t south = ::kernel::GeoToMercator({geo.latitude - r, 0}).northing;
      double chart = static_cast<double>(north - south) * kPerViewStep;
      // Mercator stretches by 1 / cos(latitude). The ratio swaps the stretch at the position for
      // that at the cell's centre: at 60 degrees in a cell centred on 45 it is 0.5 / 0.707, about
      // 0.707.
      chart = chart * std::cos(geo.latitude) / std::cos(centreLatitude * ::kernel::kDegree);
      // A finer chart below the limit is given up for one at the map's own scale. The limit is not
      // applied to that try or to a coarser one.
      if (type == kScaleFiner && limit > chart) {
        type = kScaleAtMap;
        continue;
      }
      *found = 1;
      *chartMetresPerPixel = chart;
      return;
    }
    if (type == kScaleFiner) {
      type = kScaleAtMap;
    } else if (type == kScaleAtMap) {
      type = kScaleCoarser;
    } else {
      return;
    }
  }
}

}  // namespace charts::glue
