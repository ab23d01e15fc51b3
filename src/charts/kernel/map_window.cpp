/*
 * Turns a chosen cell and a display scale into a level, a view rectangle and a geographic grid,
 * all kept in the map context. Each step reads what an earlier one stored: LevelForScale gives a
 * level, SetMapLevel derives the view size and the metres per cell unit from it, CentreMapContext
 * places the window and refreshes the grid, and SetChartViewWindow reads all three parts. Where
 * both generations take part, thin overloads check the pointers and share one template. What
 * differs between the generations sits in small overloads for codes, cell size and inner corners,
 * picked by the context type.
 */
#include "charts/kernel/map_window.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <type_traits>

#include "charts/kernel/chart_numeric.h"
#include "charts/kernel/chart_projection.h"
#include "charts/kernel/map_conversions.h"

namespace charts::kernel {

namespace {

// The unit's rounded ln 2, kept so that levels come out as the unit's do.
constexpr double kLn2 = 0.69314718;
// Scales at or below this have no size: the grid takes its finest step.
constexpr double kNoScale = 2.220446049250313e-16;
// These two bounds and kGridSteps belong together: exponent -3 reads entry 0 and exponent 16 reads
// entry 19. A changed bound needs a table of matching length, which the static_assert enforces.
constexpr int32_t kFinestExponent = -3;
constexpr int32_t kCoarsestExponent = 16;
// The whole cell fits into this many pixels at the top level.
constexpr double kWholeCellPixels = 512;
// Where a window across the 180° meridian is centred.
constexpr int32_t kMeridian180 = 20038299;

// Grid steps in minutes of arc by binary exponent, from -3.
constexpr double kGridSteps[] = {0.1, 0.1, 0.2, 0.5, 1,   2,   2,    5,    10,   20,
                                 60,  60,  120, 300, 600, 1200, 1200, 2400, 2400, 2400};
static_assert(std::size(kGridSteps) == kCoarsestExponent - kFinestExponent + 1);

// The codes in which the generations differ, gathered so that one template body can answer for
// both. The two constants below are initialised by position and depend on this field order.
struct Codes {
  ChartStatus missing, unusable, aboveLimit, belowZero, outside;
};

constexpr Codes kFirstCodes{kChart1MissingArgument, kChart1CellUnusable, kChart1LevelAboveLimit,
                            kChart1LevelBelowZero, kChart1OutsideCell};
constexpr Codes kSecondCodes{kChart2MissingArgument, kChart2CellUnusable,
                             kChart2LevelAboveLimit, kChart2LevelBelowZero, kChart2OutsideCell};

template <class Map>
constexpr const Codes& CodesOf() {
  if constexpr (std::is_same_v<Map, MapContext>) {
    return kFirstCodes;
  } else {
    return kSecondCodes;
  }
}

// The cell's size in cell units on each axis: the first generation knows
// only the smaller one.
struct CellSize {
  int32_t width, height;
};

CellSize SizeOf(const MapContext& map) {
  return {map.cell.extent, map.cell.extent};
}
CellSize SizeOf(const MapContext2& map) {
  return {map.cell.width, map.cell.height};
}

// A shift the 32-bit grid can take.
int32_t UsableShift(int32_t shift) {
  // Shifting a 32-bit value by a negative count or by 32 and more is undefined, so the cell's
  // shift passes through here before each use as a shift count.
  return std::clamp(shift, 0, 31);
}

// The limit is the lower of the top level and shift + levelSpan, summed in 64 bits so that it
// can't overflow. With shift 12, span 3 and top level 16 the limit is 15, so level 16 draws the
// warning although it is the top level. Callers have stored the level by then; the code only
// informs.
template <class Entry>
ChartStatus LevelWarning(const Entry& cell, int32_t level, const Codes& codes) {
  const int64_t limit = std::min<int64_t>(cell.topLevel, int64_t{cell.shift} + cell.levelSpan);
  if (level > limit) return codes.aboveLimit;
  if (level < 0) return codes.belowZero;
  return kChartOk;
}

template <class Map>
ChartStatus LevelOf(const Map& map, double scale, int32_t& level) {
  const Codes& codes = CodesOf<Map>();
  const double base = map.cell.baseDistance;
  // The logarithm of a ratio without size or sign has no integer to give.
  if (!(scale > 0) || !std::isfinite(scale) || !(base > 0) || !std::isfinite(base)) {
    return codes.unusable;
  }
  const double levelZeroScale = base / kMetresPerScaleUnit;
  level = SaturateToInt32(std::floor(std::log(scale / levelZeroScale) / kLn2 + 0.5));
  return LevelWarning(map.cell, level, codes);
}

// A level part cleared: level 0, one cell unit per pixel.
constexpr MapLevel kResetLevel{0, 0, 0, 0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0};

// Works from the stored level factor, so the level has to be set first. At factor 8 a width of 300
// pixels counts as 512 and gives 4096 units; 1000 pixels give 8000, without the rounding to blocks
// that SetLevel applies.
void SetViewSize(MapLevel& level, int32_t widthPixels, int32_t heightPixels) {
  level.viewWidth = SaturateToInt32(level.levelFactor * std::max(widthPixels, 512));
  level.viewHeight = SaturateToInt32(level.levelFactor * std::max(heightPixels, 512));
}

// Pixels rounded to a multiple of 256; none counts as 512.
double RoundedPixels(int32_t pixels) {
  if (pixels == 0) return kWholeCellPixels;
  // 1000 pixels are 3.906 blocks and become 1024; 600 pixels are 2.34 blocks and become 512.
  return std::floor(pixels / double{kLevelBlockPixels} + 0.5) * kLevelBlockPixels;
}

template <class Map>
ChartStatus SetLevel(Map& map, int32_t level, int32_t widthPixels, int32_t heightPixels) {
  const Codes& codes = CodesOf<Map>();
  const CellSize size = SizeOf(map);
  // The sizes are divisors further down. Checking them before the first store also leaves the
  // level part as it was when the cell is unusable.
  if (size.width < 1 || size.height < 1) return codes.unusable;
  const auto& cell = map.cell;
  MapLevel& l = map.level;
  // Level 3 with 1000 x 800 pixels gives a factor of 8 and a view of 1024 * 8 = 8192 by 768 * 8 =
  // 6144 units. A negative level takes this branch too, with a factor below 1.
  if (level < cell.topLevel) {
    l.level = level;
    l.levelFactor = std::pow(2.0, level);
    l.viewWidth = SaturateToInt32(RoundedPixels(widthPixels) * l.levelFactor);
    l.viewHeight = SaturateToInt32(RoundedPixels(heightPixels) * l.levelFactor);
  } else {
    // The whole cell in a square view, whatever the screen.
    l.level = cell.topLevel;
    l.levelFactor = std::pow(2.0, cell.topLevel);
    l.viewWidth = SaturateToInt32(kWholeCellPixels * l.levelFactor);
    l.viewHeight = l.viewWidth;
  }
  // Across the 180° meridian right minus left would be negative, so both edges are wrapped to one
  // continuous range before the subtraction.
  const int64_t xSpan = cell.right < cell.left
                            ? int64_t{ChartWrapX(cell.right)} - ChartWrapX(cell.left)
                            : int64_t{cell.right} - cell.left;
  l.xMetresPerUnit = static_cast<double>(xSpan) / size.width;
  l.yMetresPerUnit = static_cast<double>(int64_t{cell.top} - cell.bottom) / size.height;
  // The degrees come from the edges as stored, not wrapped, so a cell across the 180° meridian
  // keeps a left value greater than its right one.
  l.leftDegrees = cell.left * kDegreesPerChartMetre;
  l.degreesPerUnit = l.xMetresPerUnit * kDegreesPerChartMetre;
  l.rightDegrees = cell.right * kDegreesPerChartMetre;
  // The block depends on the cell's shift and not on the level: shift 12 gives 256 * 4096 =
  // 1048576 units. The 64-bit shift lets a large result be held to the int32 range instead of
  // overflowing.
  l.levelBlock = SaturateToInt32(int64_t{kLevelBlockPixels} << UsableShift(cell.shift));
  // Judged on the level asked for, not the one stored: a request beyond the top level stores the
  // top level and still answers with the warning.
  return LevelWarning(cell, level, codes);
}

// The inner corners of the window in chart coordinates: kept by the second
// generation, converted by the first.
ChartStatus InnerCornersInChart(const MapContext& map, ChartPoint& lower, ChartPoint& upper) {
  const ChartPoint ll{map.window.innerLowerLeftX, map.window.innerLowerLeftY};
  const ChartPoint ur{map.window.innerUpperRightX, map.window.innerUpperRightY};
  // Corners beyond the cell still convert; only an error counts.
  ChartStatus status = MapCellToChart(&map, &ll, &lower);
  if (IsChartError(status)) return status;
  status = MapCellToChart(&map, &ur, &upper);
  return IsChartError(status) ? status : kChartOk;
}

// Returns what KeepInnerCorners stored last, so after the window moves that function has to run
// before the grid is computed.
ChartStatus InnerCornersInChart(const MapContext2& map, ChartPoint& lower, ChartPoint& upper) {
  lower = {map.window.viewLeft, map.window.viewBottom};
  upper = {map.window.viewRight, map.window.viewTop};
  return kChartOk;
}

// The second generation keeps the inner corners in chart coordinates, the
// view rectangle of its layer walk.
ChartStatus KeepInnerCorners(MapContext&) {
  return kChartOk;
}

// Cell-range warnings from the conversions are dropped and only errors are returned. The lower
// pair is stored before the upper corner is converted, so an error there leaves the upper pair at
// its previous values.
ChartStatus KeepInnerCorners(MapContext2& map) {
  MapWindow2& w = map.window;
  const ChartPoint ll{w.innerLowerLeftX, w.innerLowerLeftY};
  const ChartPoint ur{w.innerUpperRightX, w.innerUpperRightY};
  ChartPoint lower{}, upper{};
  ChartStatus status = MapCellToChart2(&map, &ll, &lower);
  if (IsChartError(status)) return status;
  w.viewLeft = lower.x;
  w.viewBottom = lower.y;
  status = MapCellToChart2(&map, &ur, &upper);
  if (IsChartError(status)) return status;
  w.viewRight = upper.x;
  w.viewTop = upper.y;
  return kChartOk;
}

// Finds the window's centre in chart coordinates, converts it to latitude and longitude, and moves
// that down to a multiple of the grid step. It relies on displayScale and the inner corners being
// current.
template <class Map>
ChartStatus Grid(Map& map) {
  auto& w = map.window;
  w.gridStep = GridStepForScale(w.displayScale);
  ChartPoint lower{}, upper{};
  ChartStatus status = InnerCornersInChart(map, lower, upper);
  if (IsChartError(status)) return status;
  const ChartPoint centre = MapWindowCentre(lower, upper);
  // Seeded with the stored origin, so that a conversion which writes no result leaves the stored
  // values as they were.
  ChartGeoPoint geo{w.gridOriginLatitude, w.gridOriginLongitude};
  status = ChartMercatorToGeo(&centre, &geo);
  w.gridOriginLatitude = geo.latitude;
  w.gridOriginLongitude = geo.longitude;
  if (IsChartError(status)) return status;
  // A centre beyond 80° keeps a minute length of 0.
  ChartMinuteOfLongitude(geo.latitude, &w.minuteLength);
  // The origin fields change here from degrees to minutes. Latitude 54.32° is 3259.2 minutes; with
  // a step of 5 the origin is 3255. floor keeps the origin at or below the centre south and west
  // of 0 as well: -1.2 minutes give -5, where truncation would give 0.
  w.gridOriginLatitude = std::floor(geo.latitude * 60 / w.gridStep) * w.gridStep;
  w.gridOriginLongitude = std::floor(geo.longitude * 60 / w.gridStep) * w.gridStep;
  return kChartOk;
}

// Needs a level part filled by SetLevel: the view size, factor and block all enter the placement.
// The window fields are written first and judged afterwards, so they hold the new placement even
// when an error or the outside code is returned.
template <class Map>
ChartStatus Centre(Map& map, const ChartPoint& point, int32_t marginPixels, int32_t& centred) {
  const MapLevel& l = map.level;
  auto& w = map.window;
  const ChartPoint maxOrigin = MaxMapOrigin(map);
  const AxisPlacement x = PlaceWindowAxis(l, map.cell.topLevel, point.x, l.viewWidth, maxOrigin.x);
  const AxisPlacement y =
      PlaceWindowAxis(l, map.cell.topLevel, point.y, l.viewHeight, maxOrigin.y);
  w.originX = x.origin;
  w.originY = y.origin;
  centred = !x.clamped && !y.clamped ? 1 : 0;
  // Taken from the placed origin, not from the point asked for; after snapping or clamping the two
  // differ.
  w.centreX = SaturateToInt32(int64_t{w.originX} + l.viewWidth / 2);
  w.centreY = SaturateToInt32(int64_t{w.originY} + l.viewHeight / 2);
  // The margin turns from pixels into cell units. With origin 4096, view 8192, factor 8 and a
  // margin of 16 pixels (128 units) the inner corners lie at 4224 and 12160.
  const int64_t margin = SaturateToInt32(marginPixels * l.levelFactor);
  w.innerLowerLeftX = SaturateToInt32(w.originX + margin);
  w.innerLowerLeftY = SaturateToInt32(w.originY + margin);
  w.innerUpperRightX = SaturateToInt32(int64_t{w.originX} + l.viewWidth - margin);
  w.innerUpperRightY = SaturateToInt32(int64_t{w.originY} + l.viewHeight - margin);
  // This is the exact scale of the stored level, not the scale once passed to LevelForScale. Grid
  // reads it, so it is set before that call.
  w.displayScale = l.levelFactor * map.cell.baseDistance / kMetresPerScaleUnit;
  ChartStatus status = KeepInnerCorners(map);
  if (IsChartError(status)) return status;
  status = Grid(map);
  if (IsChartError(status)) return status;
  // Points below the cell's origin are not refused here.
  const CellSize size = SizeOf(map);
  return point.x > size.width || point.y > size.height ? CodesOf<Map>().outside : kChartOk;
}

// Clears the result when the map or point is missing, so a caller that ignores the status reads
// "not inside".
template <class Map>
ChartStatus PointInWindow(const Map* map, const ChartPoint* point, int32_t margin,
                          int32_t* inside) {
  if (!inside) return CodesOf<Map>().missing;
  if (!map || !point) {
    *inside = 0;
    return CodesOf<Map>().missing;
  }
  const auto& w = map->window;
  const int64_t m = margin;
  // The 64-bit sums keep a corner plus a large margin from overflowing. A negative margin widens
  // the window; one above half its size leaves no point inside.
  const bool in = int64_t{w.innerLowerLeftX} + m <= point->x &&
                  point->x <= int64_t{w.innerUpperRightX} - m &&
                  int64_t{w.innerLowerLeftY} + m <= point->y &&
                  point->y <= int64_t{w.innerUpperRightY} - m;
  *inside = in ? 1 : 0;
  return kChartOk;
}

}  // namespace

ChartStatus ResetMapCell(MapContext* map) {
  if (!map) return kChart1MissingArgument;
  // The assignment below replaces the whole entry, so the file number is taken out first and put
  // back after.
  const uint32_t file = map->cell.file;
  map->cell = ChartCellEntry{};
  map->cell.file = file;
  map->cell.cell = -1;
  return kChartOk;
}

ChartStatus ResetMapCell(MapContext2* map) {
  if (!map) return kChart2MissingArgument;
  map->walk.layerCount = 0;
  map->walk.layerCounter = 0;
  map->cell = ChartCellEntry2{};
  map->cell.file = 0xFFFFFFFFu;
  map->cell.cell = -1;
  return kChartOk;
}

ChartStatus ResetMapLevel(MapContext* map) {
  if (!map) return kChart1MissingArgument;
  // A block of 0 turns snapping off in PlaceWindowAxis, and a factor of 1 lets SetMapViewSize work
  // straight after a reset. The metres per unit are 0 until SetMapLevel runs.
  map->level = kResetLevel;
  return kChartOk;
}

ChartStatus ResetMapLevel(MapContext2* map) {
  if (!map) return kChart2MissingArgument;
  map->level = kResetLevel;
  return kChartOk;
}

ChartStatus ResetMapWindow(MapContext* map) {
  if (!map) return kChart1MissingArgument;
  map->window = MapWindow{};
  return kChartOk;
}

ChartStatus ResetMapWindow(MapContext2* map) {
  if (!map) return kChart2MissingArgument;
  map->window = MapWindow2{};
  return kChartOk;
}

ChartStatus ResetChartViewWindow(MapContext2* map) {
  if (!map) return kChart2MissingArgument;
  // Index 0 is also what SetChartViewWindow gives for a scale without size.
  map->scaleIndex = 0;
  map->view = ChartView{};
  return kChartOk;
}

// Changes the view size alone; origin, inner corners and grid stay as they are until
// CentreMapContext places the window again.
ChartStatus SetMapViewSize(MapContext* map, int32_t widthPixels, int32_t heightPixels) {
  if (!map) return kChart1MissingArgument;
  SetViewSize(map->level, widthPixels, heightPixels);
  return kChartOk;
}

ChartStatus SetMapViewSize(MapContext2* map, int32_t widthPixels, int32_t heightPixels) {
  if (!map) return kChart2MissingArgument;
  SetViewSize(map->level, widthPixels, heightPixels);
  return kChartOk;
}

ChartStatus LevelForScale(const MapContext* map, double scale, int32_t* level) {
  if (!map || !level) return kChart1MissingArgument;
  return LevelOf(*map, scale, *level);
}

ChartStatus LevelForScale(const MapContext2* map, double scale, int32_t* level) {
  if (!map || !level) return kChart2MissingArgument;
  return LevelOf(*map, scale, *level);
}

ChartStatus SetMapLevel(MapContext* map, int32_t level, int32_t widthPixels,
                        int32_t heightPixels) {
  if (!map) return kChart1MissingArgument;
  return SetLevel(*map, level, widthPixels, heightPixels);
}

ChartStatus SetMapLevel(MapContext2* map, int32_t level, int32_t widthPixels,
                        int32_t heightPixels) {
  if (!map) return kChart2MissingArgument;
  return SetLevel(*map, level, widthPixels, heightPixels);
}

// With a block of 1024, centre 10000 and view 4096 the raw origin is 7952. Its rest is 784, more
// than half a block, so the origin becomes 8192; a rest of exactly 512 would go down to 7168.
AxisPlacement PlaceWindowAxis(const MapLevel& level, int32_t topLevel, int32_t centre,
                              int32_t viewSize, int32_t maxOrigin) {
  // At the top level the view is the whole cell.
  if (level.level == topLevel) return {0, true};
  int64_t origin = int64_t{centre} - viewSize / 2;
  // Whole blocks keep the drawn blocks of one view valid for the next; a
  // level without a block (never set) has no grid to snap to.
  const int64_t block = level.levelBlock;
  // Snapping moves the origin by up to half a block. In a view narrower than a block that could
  // carry the point out of sight, so such a view keeps its raw origin.
  if (block > 0 && viewSize >= block) {
    const int64_t rest = origin % block;
    origin = block * (origin / block) + (rest > block / 2 ? block : 0);
  }
  // Clamping follows snapping, so an origin held to the maximum need not be a multiple of the
  // block.
  if (origin < 0) return {0, true};
  if (origin <= maxOrigin) return {static_cast<int32_t>(origin), false};
  return {maxOrigin, true};
}

// Recovers the cell's size in units by dividing its chart span by the metres per unit, so
// SetMapLevel must have run: those values are divisors here.
ChartPoint MaxMapOrigin(const MapContext& map) {
  const ChartCellEntry& cell = map.cell;
  // Only the right edge is wrapped: the left edge of a cell across the 180°
  // meridian lies east of 0.
  const int64_t xSpan = cell.right < cell.left ? int64_t{ChartWrapX(cell.right)} - cell.left
                                               : int64_t{cell.right} - cell.left;
  const int64_t ySpan = int64_t{cell.top} - cell.bottom;
  const int64_t x = int64_t{SaturateToInt32(xSpan / map.level.xMetresPerUnit)} -
                    map.level.viewWidth;
  const int64_t y = int64_t{SaturateToInt32(ySpan / map.level.yMetresPerUnit)} -
                    map.level.viewHeight;
  return {SaturateToInt32(std::max<int64_t>(x, 0)), SaturateToInt32(std::max<int64_t>(y, 0))};
}

ChartPoint MaxMapOrigin(const MapContext2& map) {
  // A width of 16384 and a view of 8192 allow origins up to 8192. A view of 20480 gives -4096,
  // which is held to 0 and pins the window to the cell's edge.
  const int64_t x = int64_t{map.cell.width} - map.level.viewWidth;
  const int64_t y = int64_t{map.cell.height} - map.level.viewHeight;
  return {SaturateToInt32(std::max<int64_t>(x, 0)), SaturateToInt32(std::max<int64_t>(y, 0))};
}

ChartStatus CentreMapContext(MapContext* map, const ChartPoint* point, int32_t marginPixels,
                             int32_t* centred) {
  if (!map || !point || !centred) return kChart1MissingArgument;
  return Centre(*map, *point, marginPixels, *centred);
}

ChartStatus CentreMapContext(MapContext2* map, const ChartPoint* point, int32_t marginPixels,
                             int32_t* centred) {
  if (!map || !point || !centred) return kChart2MissingArgument;
  return Centre(*map, *point, marginPixels, *centred);
}

// Scale 20 has a binary logarithm of 4.32, so exponent 4, entry 7 and a step of 5 minutes.
// Truncation goes towards zero: 0.3 gives -1.74, exponent -1 and a step of 0.2.
double GridStepForScale(double scale) {
  const double x = std::fabs(scale);
  int32_t e = kFinestExponent;
  if (x > kNoScale && std::isfinite(x)) {
    e = SaturateToInt32(std::log(x) / kLn2);
    e = std::clamp(e, kFinestExponent, kCoarsestExponent);
  }
  return kGridSteps[e - kFinestExponent];
}

ChartPoint MapWindowCentre(ChartPoint lowerLeft, ChartPoint upperRight) {
  // Zero counts as positive, so 0 and 400 average to 200, while -100 and 300 give 0 rather than
  // 100.
  const auto sameSign = [](int32_t a, int32_t b) { return (a >= 0) == (b >= 0); };
  ChartPoint centre{};
  centre.y = sameSign(lowerLeft.y, upperRight.y)
                 ? static_cast<int32_t>((int64_t{lowerLeft.y} + upperRight.y) / 2)
                 : 0;
  if (sameSign(lowerLeft.x, upperRight.x)) {
    centre.x = static_cast<int32_t>((int64_t{lowerLeft.x} + upperRight.x) / 2);
  } else {
    // With unlike signs, a left edge below the right one means the window spans x = 0. Otherwise
    // it runs east over the 180° meridian, as from 19500000 to -19700000, where a mean would land
    // on the far side of the world.
    centre.x = lowerLeft.x < upperRight.x ? 0 : kMeridian180;
  }
  return centre;
}

ChartStatus UpdateMapGrid(MapContext* map) {
  if (!map) return kChart1MissingArgument;
  return Grid(*map);
}

// Uses the chart corners stored by the last CentreMapContext; it doesn't derive them again from
// the cell corners.
ChartStatus UpdateMapGrid(MapContext2* map) {
  if (!map) return kChart2MissingArgument;
  return Grid(*map);
}

ChartStatus IsPointInMapWindow(const MapContext* map, const ChartPoint* point, int32_t margin,
                               int32_t* inside) {
  return PointInWindow(map, point, margin, inside);
}

ChartStatus IsPointInMapWindow(const MapContext2* map, const ChartPoint* point, int32_t margin,
                               int32_t* inside) {
  return PointInWindow(map, point, margin, inside);
}

// Reads the cell, level and window parts together, so it belongs after CentreMapContext.
ChartStatus SetChartViewWindow(MapContext2* map) {
  if (!map) return kChart2MissingArgument;
  const double scale = map->window.displayScale;
  // A scale of no size or not finite has no logarithm: the finest exponent.
  int32_t exponent = kFinestExponent;
  if (scale > kNoScale && std::isfinite(scale)) {
    // Rounds where GridStepForScale truncates: scale 12 (3.58) gives exponent 4 and index 7 here,
    // but exponent 3 for the grid step.
    exponent = SaturateToInt32(std::floor(std::log2(scale) + 0.5));
  }
  map->scaleIndex = SaturateToInt32(int64_t{exponent} + 3);
  const int32_t shift = UsableShift(map->cell.shift);
  map->view.levelDifference = SaturateToInt32(int64_t{map->level.level} - map->cell.shift);
  // PlaceWindowAxis gives origins of 0 or more, so the shift is a plain division by 2^shift: at
  // shift 12 a view of 4194304 units becomes 1024.
  map->view.x = map->window.originX >> shift;
  map->view.y = map->window.originY >> shift;
  map->view.width = map->level.viewWidth >> shift;
  map->view.height = map->level.viewHeight >> shift;
  return kChartOk;
}

}  // namespace charts::kernel
