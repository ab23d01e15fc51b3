/*
 * Binds the chart layer's port directory, service tree, tide and current functions into one table
 * of function pointers, so that a caller holding the table can reach them without naming this
 * layer.
 */
#include "tides/chart/port_queries.h"

#include "tides/chart/chart_queries.h"
#include "tides/chart/port_directory.h"

namespace tides::chart {

// The table is returned by value and holds nothing but function addresses, so building it needs no
// context and no open chart.
charts::glue::tChartPortQueries ChartPortQueryTable() {
  // Each member is set by name, so the binding does not depend on the order in which the struct
  // declares them.
  charts::glue::tChartPortQueries q;
  q.selectPortKind = &ChartSelectPortKind;
  q.getPortKind = &ChartGetPortKind;
  q.getPortName = &ChartGetPortName;
  q.getPortSymbolPosition = &ChartGetPortSymbolPosition;
  q.getPortPosition = &ChartGetPortPosition;
  q.findPortsInArea = &ChartFindPortsInArea;
  q.getDataServiceId = &ChartGetDataServiceId;
  q.getPortServiceData = &ChartGetPortServiceData;
  q.selectTextTable = &ChartSelectTextTable;
  q.buildServiceTree = &ChartBuildServiceTree;
  q.listServiceTreeRoots = &ChartListServiceTreeRoots;
  q.listServiceTreeChildren = &ChartListServiceTreeChildren;
  q.getServiceName = &ChartGetServiceName;
  q.setLocalTimeOffset = &ChartSetLocalTimeOffset;
  q.tideAtTime = &ChartTideAtTime;
  q.currentAtTime = &ChartCurrentAtTime;
  q.tideCurve = &ChartTideCurve;
  q.currentCurve = &ChartCurrentCurve;
  q.tideEvents = &ChartTideEvents;
  q.currentEvents = &ChartCurrentEvents;
  return q;
}

}  // namespace tides::chart
