#pragma once
// The second-generation view set-up: the global chart view (the mounted
// chart's centre and range) and its transform, set up at a context's first
// second-generation drawing, and the range kept to the chosen map's scale.
//
// Context: the drawing task, under the glue's engine-wide mutex.

#include <cstdint>

#include "charts/chart_context.h"
#include "charts/glue/layer.h"
#include "charts/kernel/chart_status.h"

namespace charts::glue {

// The view's second value as the set-up leaves it.
inline constexpr int32_t kChartViewValue2 = 2;
// The view transform's rotation origin (surface pixels).
inline constexpr int32_t kChartViewOrigin = 512;

// The global view transform initialised, rotation 0, origin (512, 512).
kernel::ChartStatus ChartViewReset();

// Sets up the global chart view for a context's chart (chart 0 through the
// context's stream slot): view size 1280 x 1024, the transform reset, the
// view's fonts, symbol sets and fill patterns registered, the centre and
// range from the chart header's corners, the range refreshed from the
// context's map, and the work raster and fill mask made ready for the view.
// The first error ends it: the header's, 0x810F when no map is chosen, the
// view size's or the mask's.
kernel::ChartStatus ChartViewInit(ChartKernelContext* context);

// The range becomes the display scale of the context's current
// second-generation map: 0x810F without one (the range unchanged), 0x8103
// without a context.
kernel::ChartStatus ChartViewRefreshScale(ChartKernelContext* context);

}  // namespace charts::glue
