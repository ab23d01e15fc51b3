/*
 * Converts points between a cell's own grid, chart coordinates and view pixels. Both map
 * generations are reduced to a CellFrame and a set of status codes, so the cell and chart
 * conversions share one body; the pixel conversions are separate, because the first generation
 * divides by the level factor and the second shifts by the level. A point outside the cell is
 * still converted, and only the status tells.
 */
#include "charts/kernel/map_conversions.h"

#include <algorithm>
#include <cmath>

#include "charts/kernel/chart_numeric.h"

namespace charts::kernel {

namespace {

// What the conversions need of a map context, and the codes of its
// generation.
struct CellFrame {
  int32_t left, bottom, right;
  double xScale, yScale;
  int32_t width, height;
};

// The initialisers below follow this field order; the four share a type, so a swapped pair would
// still compile.
struct Codes {
  ChartStatus northing, easting, clamped, outside;
};

constexpr Codes kFirstCodes{kChart1NorthingOutOfRange, kChart1EastingOutOfRange, kChart1Clamped,
                            kChart1OutsideCell};
constexpr Codes kSecondCodes{kChart2NorthingOutOfRange, kChart2EastingOutOfRange, kChart2Clamped,
                             kChart2OutsideCell};

CellFrame FrameOf(const MapContext& map) {
  return {map.cell.left,
          map.cell.bottom,
          map.cell.right,
          map.level.xMetresPerUnit,
          map.level.yMetresPerUnit,
          map.cell.extent,
          map.cell.extent};
}

CellFrame FrameOf(const MapContext2& map) {
  return {map.cell.left,
          map.cell.bottom,
          map.cell.right,
          map.level.xMetresPerUnit,
          map.level.yMetresPerUnit,
          map.cell.width,
          map.cell.height};
}

bool InsideCell(const CellFrame& f, const ChartPoint& c) {
  // Both edges count as inside: with a width of 100, x = 100 is in the cell and 101 is not.
  return c.x >= 0 && c.x <= f.width && c.y >= 0 && c.y <= f.height;
}

ChartStatus CellToChart(const CellFrame& f, const Codes& codes, const ChartPoint& cell,
                        ChartPoint& point) {
  // Worked in double, so a far cell point cannot overflow before the wrap. With a scale of 2 and
  // left at 1000, cell x 10 gives 1020.
  double x = RoundHalfAway(cell.x * f.xScale + f.left);
  const double y = RoundHalfAway(cell.y * f.yScale + f.bottom);
  // One world width is taken off or added at most, and a point exactly on either limit stays where
  // it is.
  if (x > kMaxChartX) {
    x -= kChartWorldWidth;
  } else if (x < -kMaxChartX) {
    x += kChartWorldWidth;
  }
  point.x = SaturateToInt32(x);
  point.y = SaturateToInt32(y);
  // `cell` is read again after `point` is written, so the two must be different objects.
  return InsideCell(f, cell) ? kChartOk : codes.outside;
}

ChartStatus ChartToCell(const CellFrame& f, const Codes& codes, const ChartPoint& point,
                        ChartPoint& cell) {
  // Northing is tested before easting, so a point beyond both limits reports the northing code. In
  // either case the cell point is set to (0, 0).
  if (Magnitude(point.y) > kMaxChartY) {
    cell = {0, 0};
    return codes.northing;
  }
  bool clamped = false;
  const int32_t y = SaturateToInt32(
      RoundHalfAway((point.y - static_cast<double>(f.bottom)) / f.yScale), &clamped);
  if (Magnitude(point.x) > kMaxChartX) {
    cell = {0, 0};
    return codes.easting;
  }
  double x = point.x, origin = f.left;
  // A right edge below the left one means the cell crosses the 180° meridian. The point and the
  // left edge are then both wrapped, since wrapping just one would put their difference out by a
  // world width.
  if (f.right < f.left) {
    x = ChartWrapX(point.x);
    origin = ChartWrapX(f.left);
  }
  cell.x = SaturateToInt32(RoundHalfAway((x - origin) / f.xScale), &clamped);
  cell.y = y;
  // Comes before the cell test, as a clamped value no longer stands for the real point and its own
  // code must win.
  if (clamped) return codes.clamped;
  return InsideCell(f, cell) ? kChartOk : codes.outside;
}

// The right shift of a pixel: the level, kept to a shift the 32-bit grid
// can take (a negative level is a magnified view the shifts cannot express).
int32_t PixelShift(const MapLevel& level) {
  return std::clamp(level.level, 0, 31);
}

}  // namespace

ChartStatus MapCellToChart(const MapContext* map, const ChartPoint* cell, ChartPoint* point) {
  if (!map || !cell || !point) return kChart1MissingArgument;
  return CellToChart(FrameOf(*map), kFirstCodes, *cell, *point);
}

ChartStatus MapCellToChart2(const MapContext2* map, const ChartPoint* cell, ChartPoint* point) {
  if (!map || !cell || !point) return kChart2MissingArgument;
  return CellToChart(FrameOf(*map), kSecondCodes, *cell, *point);
}

ChartStatus MapChartToCell(const MapContext* map, const ChartPoint* point, ChartPoint* cell) {
  if (!map || !point || !cell) return kChart1MissingArgument;
  return ChartToCell(FrameOf(*map), kFirstCodes, *point, *cell);
}

ChartStatus MapChartToCell2(const MapContext2* map, const ChartPoint* point, ChartPoint* cell) {
  if (!map || !point || !cell) return kChart2MissingArgument;
  return ChartToCell(FrameOf(*map), kSecondCodes, *point, *cell);
}

ChartStatus MapCellToPixel(const MapContext* map, const ChartPoint* cell, ChartPoint* pixel) {
  if (!map || !cell || !pixel) return kChart1MissingArgument;
  const double scale = map->level.levelFactor;
  // Refused before the divisions below, which would have no usable result.
  if (scale == 0) return kChart1NoPixelScale;
  pixel->x =
      SaturateToInt32(RoundHalfAway((cell->x - static_cast<double>(map->window.originX)) / scale));
  pixel->y =
      SaturateToInt32(RoundHalfAway((cell->y - static_cast<double>(map->window.originY)) / scale));
  return kChartOk;
}

ChartStatus MapCellToPixel2(const MapContext2* map, const ChartPoint* cell, ChartPoint* pixel) {
  if (!map || !cell || !pixel) return kChart2MissingArgument;
  const int32_t shift = PixelShift(map->level);
  // The shift rounds down where MapCellToPixel rounds to the nearest: 7 units from the origin at
  // level 2 give pixel 1 here and 2 there, and -1 gives pixel -1. The 64-bit difference keeps far
  // apart values from overflowing.
  pixel->x = SaturateToInt32((int64_t{cell->x} - map->window.originX) >> shift);
  pixel->y = SaturateToInt32((int64_t{cell->y} - map->window.originY) >> shift);
  return kChartOk;
}

ChartStatus MapPixelToCell2(const MapContext2* map, const ChartPoint* pixel, ChartPoint* cell) {
  if (!map || !pixel || !cell) return kChart2MissingArgument;
  // The factor is at most 2^31, so its product with a 32-bit pixel fits 64 bits. The result is the
  // pixel's lowest cell unit: at level 2, offset 7 maps to pixel 1 and comes back as 4.
  const int64_t factor = int64_t{1} << PixelShift(map->level);
  cell->x = SaturateToInt32(int64_t{pixel->x} * factor + map->window.originX);
  cell->y = SaturateToInt32(int64_t{pixel->y} * factor + map->window.originY);
  return kChartOk;
}

}  // namespace charts::kernel
