#pragma once
// The chart glue's port queries bound to the chart port directory and the
// chart tide and current queries of the tide code (tides/chart), which sit
// above the glue. Bound in the static set-up.

#include "app/layer.h"
#include "charts/glue/chart_port_queries.h"

namespace app {

charts::glue::tChartPortQueries UnitChartPortQueries();

}  // namespace app
