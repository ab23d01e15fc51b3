/*
 * Picks the catalogue cell that best shows a set of chart points at a display scale, and supplies
 * the geometric tests behind that choice. The overloads for the two catalogue generations forward
 * to shared templates, where the entry or catalogue type decides the status codes and the map
 * context. The selection makes one pass in which each covering cell competes as exact, rescaled or
 * magnified. A stronger kind displaces a weaker one already taken, so the caller's outputs may be
 * written several times before the status is known.
 */
#include "charts/kernel/cell_choice.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "charts/kernel/chart_projection.h"
#include "charts/kernel/map_context.h"
#include "charts/kernel/map_window.h"

namespace charts::kernel {

namespace {

// The status codes one generation answers with, so that the shared templates need no branch on the
// generation. The initialisers below are positional: reordering the status fields would change the
// answers without a compile error.
struct ChoiceCodes {
  ChartStatus missing, noPoints, rescaled, magnified, noCell;
  // A failed distance or level: the first generation reports no cell, the
  // second the failure itself.
  bool passFailureOn;
};

constexpr ChoiceCodes kFirstCodes{kChart1MissingArgument, kChart1NoPoints, kChart1RescaledCell,
                                  kChart1MagnifiedCell,   kChart1NoCell,   false};
constexpr ChoiceCodes kSecondCodes{kChart2MissingArgument, kChart2NoPoints, kChart2RescaledCell,
                                   kChart2MagnifiedCell,   kChart2NoCell,   true};

constexpr const ChoiceCodes& CodesOf(ChartGeneration generation) {
  return generation == ChartGeneration::kFirst ? kFirstCodes : kSecondCodes;
}

template <class Entry>
constexpr const ChoiceCodes& CodesOf() {
  return CodesOf(std::is_same_v<Entry, ChartCellEntry> ? ChartGeneration::kFirst
                                                       : ChartGeneration::kSecond);
}

// What a generation's catalogue holds and the map context a candidate is
// examined in.
template <class Catalogue>
struct CatalogueOf;
template <>
struct CatalogueOf<CellCatalogue> {
  using Map = MapContext;
  static constexpr int32_t kCapacity = kCellCatalogueSize;
};
template <>
struct CatalogueOf<CellCatalogue2> {
  using Map = MapContext2;
  static constexpr int32_t kCapacity = kCellCatalogue2Size;
};

template <class Entry>
int Covers(const Entry& e, int32_t x, int32_t y) {
  int32_t px = x, left = e.left, right = e.right;
  // Right below left means the cell spans the 180° meridian. With left 19000000 and right
  // -19000000 the right edge wraps to about 21 million, and x = -20000000 wraps to about 20
  // million, which lies between them. Unwrapped, no x could pass both comparisons.
  if (e.right < e.left) {
    px = ChartWrapX(x);
    left = ChartWrapX(e.left);
    right = ChartWrapX(e.right);
  }
  return left <= px && px <= right && e.bottom <= y && y <= e.top ? 1 : 0;
}

template <class Entry>
bool CoversAll(const Entry& e, const ChartPoint* points, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    if (!Covers(e, points[i].x, points[i].y)) return false;
  }
  return true;
}

template <class Entry>
ChartStatus BoundaryDistance(const Entry& e, const ChartPoint& point, double& distance) {
  const ChartPoint lowerLeft{e.left, e.bottom};
  const ChartPoint upperRight{e.right, e.top};
  ChartGeoPoint p{}, ll{}, ur{};
  const ChartStatus pointStatus = ChartMercatorToGeo(&point, &p);
  const ChartStatus lowerStatus = ChartMercatorToGeo(&lowerLeft, &ll);
  const ChartStatus upperStatus = ChartMercatorToGeo(&upperRight, &ur);
  if (pointStatus != kChartOk) return pointStatus;
  if (lowerStatus != kChartOk) return lowerStatus;
  if (upperStatus != kChartOk) return upperStatus;
  // Minutes of longitude shrink with the cosine of the latitude.
  const double k = std::cos(p.latitude / kDegreesPerRadian);
  // A minute of latitude is one nautical mile, hence degrees times 60. East and west also take k:
  // at latitude 60, half a degree of longitude gives 0.5 * 0.5 * 60 = 15 miles. The absolute
  // values give a point outside the cell a positive distance too, so coverage has to be tested
  // separately.
  const double south = std::fabs(p.latitude - ll.latitude) * 60;
  const double north = std::fabs(ur.latitude - p.latitude) * 60;
  double west = 0, east = 0;
  if (e.left < e.right) {
    west = std::fabs(p.longitude - ll.longitude) * k * 60;
    east = std::fabs(ur.longitude - p.longitude) * k * 60;
  } else {
    // Across the 180° meridian: longitudes counted 0..360 meet there.
    west = std::fabs(ChartAngle360(p.longitude) - ll.longitude) * k * 60;
    east = std::fabs(ChartAngle360(ur.longitude) - ChartAngle360(p.longitude)) * k * 60;
  }
  distance = std::min({south, north, west, east});
  return kChartOk;
}

template <class Entry>
ChartStatus MinBoundaryDistance(const Entry* entry, const ChartPoint* points, int32_t n,
                                double* distance) {
  const ChoiceCodes& codes = CodesOf<Entry>();
  if (!entry || !points || !distance) return codes.missing;
  if (n <= 0) {
    *distance = 0;
    return codes.noPoints;
  }
  double smallest = 0;
  for (int32_t i = 0; i < n; ++i) {
    double d = 0;
    const ChartStatus status = BoundaryDistance(*entry, points[i], d);
    if (status != kChartOk) return status;
    smallest = i == 0 ? d : std::min(smallest, d);
  }
  *distance = smallest;
  return kChartOk;
}

template <class Catalogue>
ChartStatus Select(const Catalogue* catalogue, const ChartPoint* points, int32_t n, double scale,
                   int32_t mode, int32_t currentLevel, int32_t* index, double* chosenScale) {
  using Map = typename CatalogueOf<Catalogue>::Map;
  // decltype does not evaluate its operand, so the pointer is not dereferenced here although the
  // null test comes only on the next line.
  const ChoiceCodes& codes = CodesOf<std::remove_cvref_t<decltype(catalogue->entries[0])>>();
  if (!catalogue || !points || !index || !chosenScale) return codes.missing;
  if (n <= 0) return codes.noPoints;
  const auto failed = [&](ChartStatus status) {
    return codes.passFailureOn ? status : codes.noCell;
  };
  bool exact = false, rescaled = false, magnified = false;
  int32_t bestLevel = 0;
  double bestDistance = 0.0;
  // The scale last written to the caller's output.
  double taken = 0.0;
  const auto take = [&](int32_t i, double s) {
    *index = i;
    *chosenScale = s;
    taken = s;
  };
  // The candidate is examined in a map context of its own.
  Map scratch{};
  // The count is held to the table's capacity so that the loop cannot run past the entries; a
  // negative count ends in no cell.
  const int32_t count = std::clamp(catalogue->count, 0, CatalogueOf<Catalogue>::kCapacity);
  for (int32_t i = 0; i < count; ++i) {
    scratch.cell = catalogue->entries[i];
    const auto& cell = scratch.cell;
    if (!CoversAll(cell, points, n)) continue;
    // A status that is neither OK nor an error leaves d at 0, and the cell then loses each tie on
    // distance.
    double d = 0;
    ChartStatus status = MinBoundaryDistance(&cell, points, n, &d);
    // This ends the whole choice, not just this candidate. Outputs written for an earlier
    // candidate stay as they are, so they count only with a status that reports a cell.
    if (IsChartError(status)) return failed(status);
    int32_t level = 0;
    const ChartStatus levelStatus = LevelForScale(&scratch, scale, &level);
    if (IsChartError(levelStatus)) return failed(levelStatus);
    // With the header's 3704.54 metres per unit, a base distance of 7409.08 gives a level-0 scale
    // of 2, and a shift of 3 makes the native scale 2 * 2^3 = 16.
    const double levelZeroScale = cell.baseDistance / kMetresPerScaleUnit;
    const double wholeCellScale = cell.fullDistance / kMetresPerScaleUnit;
    const double nativeScale = std::ldexp(levelZeroScale, cell.shift);

    // Shown at or above its native level: the fewer levels up, the more
    // detail the cell keeps.
    if (levelStatus == kChartOk && level >= cell.shift &&
        (!exact || bestLevel > level || (bestLevel == level && d > bestDistance))) {
      // The first exact cell gets in without a comparison, since bestLevel may still belong to a
      // fallback. From here on the fallback branches are skipped. Of two exact cells at levels 3
      // and 4, the one at 3 wins.
      exact = true;
      bestLevel = level;
      bestDistance = d;
      take(i, std::ldexp(levelZeroScale, level));
    }
    // Each whole-cell scale that gets here lies below the request, so the largest is the nearest:
    // for scale 10, cells of 4 and 6 end in 6.
    if (!exact && mode == kChoiceCoarser && scale > wholeCellScale) {
      int32_t wholeLevel = 0;
      status = LevelForScale(&scratch, wholeCellScale, &wholeLevel);
      if (IsChartError(status)) return failed(status);
      if (status == kChartOk) {
        // taken is compared only once rescaled is set, so the scale of a magnified candidate never
        // takes part.
        if (!rescaled || wholeCellScale > taken) {
          rescaled = true;
          bestLevel = wholeLevel;
          bestDistance = d;
          take(i, wholeCellScale);
        } else if (wholeCellScale == taken && (bestLevel < wholeLevel ||
                                               (bestLevel == wholeLevel && d > bestDistance))) {
          bestLevel = wholeLevel;
          bestDistance = d;
          *index = i;
        }
      }
    } else if (!exact && mode == kChoiceFiner && scale < nativeScale &&
               int64_t{currentLevel} >= int64_t{cell.shift} - 1) {
      // The view may be at most one level below native: for shift 3 a current level of 2
      // qualifies, 1 does not. The 64-bit subtraction keeps the smallest shift from overflowing.
      // nativeLevel itself is not used, only the status; the smallest native scale wins, being the
      // nearest above the request.
      int32_t nativeLevel = 0;
      status = LevelForScale(&scratch, nativeScale, &nativeLevel);
      if (IsChartError(status)) return failed(status);
      if (status == kChartOk &&
          (!rescaled || nativeScale < taken || (nativeScale == taken && d > bestDistance))) {
        rescaled = true;
        bestDistance = d;
        take(i, nativeScale);
      }
    }
    // Magnified below its native level: the least magnified first.
    if (!exact && !rescaled && level < cell.shift &&
        (!magnified || bestLevel < level || (bestLevel == level && d > bestDistance))) {
      // This holds only until a rescaled or exact cell turns up later in the catalogue. The higher
      // level wins, so level 2 replaces level 1, and the scale handed out is the cell's native
      // one, not the one requested.
      magnified = true;
      bestLevel = level;
      bestDistance = d;
      take(i, nativeScale);
    }
  }
  if (exact) return kChartOk;
  if (rescaled) return codes.rescaled;
  if (magnified) return codes.magnified;
  return codes.noCell;
}

}  // namespace

ChartStatus SelectChartCell(const CellCatalogue* catalogue, const ChartPoint* points, int32_t n,
                            double scale, int32_t mode, int32_t currentLevel, int32_t* index,
                            double* chosenScale) {
  return Select(catalogue, points, n, scale, mode, currentLevel, index, chosenScale);
}

ChartStatus SelectChartCell(const CellCatalogue2* catalogue, const ChartPoint* points, int32_t n,
                            double scale, int32_t mode, int32_t currentLevel, int32_t* index,
                            double* chosenScale) {
  return Select(catalogue, points, n, scale, mode, currentLevel, index, chosenScale);
}

int CellCoversPoint(const ChartCellEntry* entry, int32_t x, int32_t y) {
  return entry ? Covers(*entry, x, y) : 0;
}

int CellCoversPoint(const ChartCellEntry2* entry, int32_t x, int32_t y) {
  return entry ? Covers(*entry, x, y) : 0;
}

ChartStatus CellBoundaryDistance(const ChartCellEntry* entry, const ChartPoint* point,
                                 double* distance) {
  if (!entry || !point || !distance) return kChart1MissingArgument;
  return BoundaryDistance(*entry, *point, *distance);
}

ChartStatus CellBoundaryDistance(const ChartCellEntry2* entry, const ChartPoint* point,
                                 double* distance) {
  if (!entry || !point || !distance) return kChart2MissingArgument;
  return BoundaryDistance(*entry, *point, *distance);
}

ChartStatus CellMinBoundaryDistance(const ChartCellEntry* entry, const ChartPoint* points,
                                    int32_t n, double* distance) {
  return MinBoundaryDistance(entry, points, n, distance);
}

ChartStatus CellMinBoundaryDistance(const ChartCellEntry2* entry, const ChartPoint* points,
                                    int32_t n, double* distance) {
  return MinBoundaryDistance(entry, points, n, distance);
}

ChartStatus PointsBoundingCentre(ChartGeneration generation, const ChartPoint* points, int32_t n,
                                 ChartPoint* lower, ChartPoint* upper, ChartPoint* centre) {
  const ChoiceCodes& codes = CodesOf(generation);
  if (!points || !lower || !upper || !centre) return codes.missing;
  if (n <= 0) return codes.noPoints;
  // Starting from the first point rather than from 0 keeps the origin out of the box: x values 500
  // and 800 give 500..800.
  ChartPoint low = points[0], high = points[0];
  for (int32_t i = 1; i < n; ++i) {
    low.x = std::min(low.x, points[i].x);
    low.y = std::min(low.y, points[i].y);
    high.x = std::max(high.x, points[i].x);
    high.y = std::max(high.y, points[i].y);
  }
  *lower = low;
  *upper = high;
  // lower and upper are already written, so they hold the box even when the midpoint fails.
  return ChartMidpoint(&high, &low, centre);
}

}  // namespace charts::kernel
