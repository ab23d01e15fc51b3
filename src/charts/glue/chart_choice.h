#pragma once
// The chart map choice: the cell and level that show a point (or the box of
// several points) at a display scale, made the context's current map; and
// the scale question of the map database (Database request 10008): whether
// a chart covers a position near a map scale, and its metres per pixel
// there.
//
// Scale: nautical miles across 256 pixels (minutes of latitude per 256
// pixels of height); 0.125 is the least a choice takes. Type: 0, 1 or 2,
// passed to the cell selector (0 lets a coarse request take a cell's
// whole-cell scale, 1 lets a fine one take the native scale, 2 neither);
// every zoom-out continues with 1. Kind: what a magnified cell's range
// becomes: 0 kept (answered 0x10008009 / 0x10008106), 1 the requested
// scale, 2 the cell's range divided by a whole factor the view width allows.
//
// Results (first / second generation): 0x80000000 a new map is current;
// 0x1000800C / 0x10008109 the same map as before; 0x1000800A / 0x10008107 a
// magnified cell (the range set by the kind); 0x10008009 / 0x10008106 a
// rescaled cell, or a magnified one with kind 0; 0x1000800B / 0x10008108 no
// chart; 0x8003 / 0x8103 no points or no out; 0x8012 / 0x8113 a type
// outside 0..2; 0x8016 / 0x8117 a kind outside 0..2; 0x800B / 0x810C count
// < 1; 0x800D / 0x810E a scale below 0.125 (or not a number); the errors of
// the steps.
//
// Context: the task that uses the context, under the glue's engine-wide
// mutex (ChartFindScale takes it itself).

#include <cstdint>

#include "charts/chart_context.h"
#include "charts/glue/layer.h"
#include "charts/kernel/chart_geodesy.h"
#include "charts/kernel/chart_status.h"
#include "kernel/position.h"

namespace charts::glue {

inline constexpr double kLeastChoiceScale = 0.125;
// Second-generation requests above this scale show no chart.
inline constexpr double kLargestChart2Scale = 300.0;

inline constexpr kernel::ChartStatus kChart1SameMap = 0x1000800C;
inline constexpr kernel::ChartStatus kChart2SameMap = 0x10008109;
inline constexpr kernel::ChartStatus kChart1BadType = 0x8012;
inline constexpr kernel::ChartStatus kChart2BadType = 0x8113;
inline constexpr kernel::ChartStatus kChart1BadKind = 0x8016;
inline constexpr kernel::ChartStatus kChart2BadKind = 0x8117;
inline constexpr kernel::ChartStatus kChart1ScaleTooSmall = 0x800D;
inline constexpr kernel::ChartStatus kChart2ScaleTooSmall = 0x810E;

// out: 1 when the view is centred on the points (neither axis held inside
// the cell), 0 otherwise and with no chart.
kernel::ChartStatus ChartChooseMap(ChartKernelContext* context, const kernel::ChartPoint* points,
                                   int32_t count, double scale, int32_t type, int32_t kind,
                                   int32_t* out);
// The same on the second-generation cell list; a new map is finalised for
// the object decoder and its layer list scanned. No chart clears the
// context's view-initialised flag.
kernel::ChartStatus ChartChooseMap2(ChartKernelContext* context,
                                    const kernel::ChartPoint* points, int32_t count, double scale,
                                    int32_t type, int32_t kind, int32_t* out);

// Scale request types of ChartFindScale.
inline constexpr int32_t kScaleAtMap = 0;
inline constexpr int32_t kScaleFiner = 1;
inline constexpr int32_t kScaleCoarser = 2;

// Whether a chart shows the position near the map's metres per pixel (the
// map's 768-pixel view), on context 0: found = 1 with the chart's metres
// per pixel there, else found = 0 and 0. Type 1 asks for a finer chart
// (retried as 0 when it is not finer than `limit`, or finds none), 0 for
// one at the map's scale (retried as 2), 2 for a coarser one. Nothing
// mounted, or a first-generation chart not mounted in context 1: found 0.
// Takes the engine mutex; stream slot 0 is closed afterwards.
void ChartFindScale(const ::kernel::tMercatorPos& position, double metresPerPixel, double limit,
                    int32_t type, uint8_t* found, double* chartMetresPerPixel);

}  // namespace charts::glue
