#pragma once
// The chart port directory and the chart tide and current queries as the
// glue's port queries (charts/glue/chart_port_queries.h) take them: the
// table the static set-up binds, and the tests that run the glue on the
// real queries.

#include "charts/glue/chart_port_queries.h"
#include "tides/chart/layer.h"

namespace tides::chart {

charts::glue::tChartPortQueries ChartPortQueryTable();

}  // namespace tides::chart
