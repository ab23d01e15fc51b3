/*
 * Keeps the one bound table of port queries and makes each of its entries callable: binding copies
 * a given table entry by entry and puts a stub answering kPortNoContext where a pointer is null,
 * so callers go through the table without a null test.
 */
#include "charts/glue/chart_port_queries.h"

#include "charts/kernel/port_status.h"

namespace charts::glue {
namespace {

// What an unbound entry answers, whatever its arguments.
template <class... tArgs>
ChartStatus Unbound(tArgs...) {
  return kPortNoContext;
}

template <class tFn>
void Fill(tFn& entry, tFn given) {
  // The cast picks the Unbound instantiation whose parameters match this entry's signature.
  entry = given ? given : static_cast<tFn>(&Unbound);
}

// An entry added to tChartPortQueries needs its line here too; without one it stays null in the
// bound table.
tChartPortQueries Complete(const tChartPortQueries& q) {
  tChartPortQueries out;
  Fill(out.selectPortKind, q.selectPortKind);
  Fill(out.getPortKind, q.getPortKind);
  Fill(out.getPortName, q.getPortName);
  Fill(out.getPortSymbolPosition, q.getPortSymbolPosition);
  Fill(out.getPortPosition, q.getPortPosition);
  Fill(out.findPortsInArea, q.findPortsInArea);
  Fill(out.getDataServiceId, q.getDataServiceId);
  Fill(out.getPortServiceData, q.getPortServiceData);
  Fill(out.selectTextTable, q.selectTextTable);
  Fill(out.buildServiceTree, q.buildServiceTree);
  Fill(out.listServiceTreeRoots, q.listServiceTreeRoots);
  Fill(out.listServiceTreeChildren, q.listServiceTreeChildren);
  Fill(out.getServiceName, q.getServiceName);
  Fill(out.setLocalTimeOffset, q.setLocalTimeOffset);
  Fill(out.tideAtTime, q.tideAtTime);
  Fill(out.currentAtTime, q.currentAtTime);
  Fill(out.tideCurve, q.tideCurve);
  Fill(out.currentCurve, q.currentCurve);
  Fill(out.tideEvents, q.tideEvents);
  Fill(out.currentEvents, q.currentEvents);
  return out;
}

tChartPortQueries gBound = Complete(tChartPortQueries{});

}  // namespace

void BindChartPortQueries(const tChartPortQueries& queries) {
  // Assigned in place, so a reference from BoundChartPortQueries sees the new entries.
  gBound = Complete(queries);
}

const tChartPortQueries& BoundChartPortQueries() {
  return gBound;
}

}  // namespace charts::glue
