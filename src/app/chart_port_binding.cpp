/*
 * Fills a table of function addresses through which the chart glue reaches the tide code's
 * queries, so that the glue itself need not name anything in tides/chart.
 */
#include "app/chart_port_binding.h"

#include "tides/chart/chart_queries.h"
#include "tides/chart/port_directory.h"

namespace app {

// Builds a new table on each call and returns it by value, so the caller holds its own copy.
charts::glue::tChartPortQueries UnitChartPortQueries() {
  namespace t = tides::chart;
  // Set by member name: a query added to the struct needs its line here too, or it keeps the
  // struct's default.
  charts::glue::tChartPortQueries q;
  q.selectPortKind = &t::ChartSelectPortKind;
  q.getPortKind = &t::ChartGetPortKind;
  q.getPortName = &t::ChartGetPortName;
  q.getPortSymbolPosition = &t::ChartGetPortSymbolPosition;
  q.getPortPosition = &t::ChartGetPortPosition;
  q.findPortsInArea = &t::ChartFindPortsInArea;
  q.getDataServiceId = &t::ChartGetDataServiceId;
  q.getPortServiceData = &t::ChartGetPortServiceData;
  q.selectTextTable = &t::ChartSelectTextTable;
  q.buildServiceTree = &t::ChartBuildServiceTree;
  q.listServiceTreeRoots = &t::ChartListServiceTreeRoots;
  q.listServiceTreeChildren = &t::ChartListServiceTreeChildren;
  q.getServiceName = &t::ChartGetServiceName;
  q.setLocalTimeOffset = &t::ChartSetLocalTimeOffset;
  // Take care with the tide and current pairs: swapping two functions of the same signature would
  // still compile.
  q.tideAtTime = &t::ChartTideAtTime;
  q.currentAtTime = &t::ChartCurrentAtTime;
  q.tideCurve = &t::ChartTideCurve;
  q.currentCurve = &t::ChartCurrentCurve;
  q.tideEvents = &t::ChartTideEvents;
  q.currentEvents = &t::ChartCurrentEvents;
  return q;
}

}  // namespace app
