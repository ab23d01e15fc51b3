#pragma once
// The choice of a cell of the catalogue for a place and a display scale,
// and the geometry it rests on: whether a cell covers a point, how far a
// point lies inside a cell's edges, and the centre of the requested points'
// bounding box. The chart chooser calls them and relies on the index and
// scale outputs being written only when a candidate is taken, and on the
// four results telling an exact cell, a rescaled one, a magnified one and
// none apart.
//
// Per cell three display scales (nautical miles per 256 pixels): the
// whole-cell scale (full distance / 3704.54, the cell in 512 pixels), the
// level-0 scale (base distance / 3704.54) and the native scale (2^shift
// times the level-0 scale, one stored unit per pixel).
//
// Codes are given as first / second generation; each overload answers with
// its own generation's.

#include <cstdint>

#include "charts/kernel/cell_catalogue.h"
#include "charts/kernel/chart_geodesy.h"
#include "charts/kernel/chart_status.h"

namespace charts::kernel {

// How a request the cells cannot show exactly may fall back to another
// scale: kCoarser lets a request coarser than a cell shows take the cell's
// whole-cell scale; kFiner lets a request finer than a cell's native scale
// take the native scale while the view is already near the native level.
// The chooser passes its own mode first and kFiner on every retry.
inline constexpr int32_t kChoiceCoarser = 0;
inline constexpr int32_t kChoiceFiner = 1;

// Chooses the cell for the points (chart coordinates) at display scale
// `scale`. Among the cells that cover every point: a cell that shows the
// scale at or above its native level, the lowest level first (0x80000000);
// else a rescaled fallback as the mode allows (0x10008009 / 0x10008106);
// else a cell shown magnified below its native level, the least magnified
// first (0x1000800A / 0x10008107); else none (0x1000800B / 0x10008108).
// Each tie goes to the cell whose nearest edge lies farthest from the
// points, then to the earlier entry. `index` and `chosenScale` are written
// only when a candidate is taken. 0x8003 / 0x8103 for a missing catalogue,
// points or output; 0x800B / 0x810C for n <= 0. A distance or level that
// fails with an error ends the choice: the first generation answers no
// cell, the second passes the error on.
ChartStatus SelectChartCell(const CellCatalogue* catalogue, const ChartPoint* points, int32_t n,
                            double scale, int32_t mode, int32_t currentLevel, int32_t* index,
                            double* chosenScale);
ChartStatus SelectChartCell(const CellCatalogue2* catalogue, const ChartPoint* points, int32_t n,
                            double scale, int32_t mode, int32_t currentLevel, int32_t* index,
                            double* chosenScale);

// 1 when the cell covers the point, edges included, else 0 (and 0 without a
// cell). A cell across the 180° meridian (right below left) is tested with
// x and its edges wrapped into 0..40076600.
int CellCoversPoint(const ChartCellEntry* entry, int32_t x, int32_t y);
int CellCoversPoint(const ChartCellEntry2* entry, int32_t x, int32_t y);

// The shortest distance in nautical miles from the point to the cell's four
// sides, east and west measured along the point's parallel. The status of
// the first conversion to fail (the point's, then the lower-left corner's,
// then the upper-right's) with the distance untouched; 0x8003 / 0x8103 for
// a missing argument.
ChartStatus CellBoundaryDistance(const ChartCellEntry* entry, const ChartPoint* point,
                                 double* distance);
ChartStatus CellBoundaryDistance(const ChartCellEntry2* entry, const ChartPoint* point,
                                 double* distance);

// The smallest CellBoundaryDistance over the points; the first failure is
// returned at once with the distance untouched. n <= 0: distance 0 and
// 0x800B / 0x810C.
ChartStatus CellMinBoundaryDistance(const ChartCellEntry* entry, const ChartPoint* points,
                                    int32_t n, double* distance);
ChartStatus CellMinBoundaryDistance(const ChartCellEntry2* entry, const ChartPoint* points,
                                    int32_t n, double* distance);

// The points' bounding box (lower = smallest x and y, upper = largest) and
// the geographic midpoint of its corners, as a chart point; the midpoint's
// status. 0x8003 / 0x8103 for a missing pointer, 0x800B / 0x810C for
// n <= 0 (by the generation given).
ChartStatus PointsBoundingCentre(ChartGeneration generation, const ChartPoint* points, int32_t n,
                                 ChartPoint* lower, ChartPoint* upper, ChartPoint* centre);

}  // namespace charts::kernel
