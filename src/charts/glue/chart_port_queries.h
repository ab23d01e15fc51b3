#pragma once
// The glue's way up to the chart port directory and the chart tide and
// current queries, which live with the tide code above the chart engine
// (tides/chart): one table of plain functions of their signatures, which
// src/app binds to them. Tests bind recording fakes.
//
// Until an entry is bound it answers 0x10001 (no context) and touches
// nothing, so every port query fails: no port is drawn, no port is
// described, and a station reply goes out empty.
//
// Context: the callers' (drawing, object information, station replies),
// under the glue's engine-wide mutex like every kernel call. Binding
// happens in the static set-up before any task runs, or in a test with no
// query running.

#include <cstdint>

#include "charts/glue/chart_port_context.h"
#include "charts/glue/chart_port_records.h"
#include "charts/glue/layer.h"
#include "charts/kernel/chart_status.h"

namespace charts::glue {

struct tChartPortQueries {
  // ---- The port directory ----------------------------------------------------------------
  // 5 tide stations, 6 current stations, 7 all ports.
  ChartStatus (*selectPortKind)(ChartPortContext* context, int32_t kind) = nullptr;
  ChartStatus (*getPortKind)(const ChartPortContext* context, uint32_t port,
                             int32_t* kind) = nullptr;
  // A zero-terminated name cut to size - 1 bytes.
  ChartStatus (*getPortName)(const ChartPortContext* context, uint32_t port, char* buffer,
                             uint32_t size) = nullptr;
  ChartStatus (*getPortSymbolPosition)(const ChartPortContext* context, uint32_t port, int32_t* x,
                                       int32_t* y) = nullptr;
  ChartStatus (*getPortPosition)(const ChartPortContext* context, uint32_t port, int32_t* x,
                                 int32_t* y) = nullptr;
  // list[0] the count, then the ports; 0x10010010 while more follow.
  ChartStatus (*findPortsInArea)(const ChartPortContext* context, const ChartPortRect* rect,
                                 int32_t restart, ChartPortRange* range, uint32_t* list,
                                 uint32_t capacity) = nullptr;
  // 13 tide data, 14 current data.
  ChartStatus (*getDataServiceId)(const ChartPortContext* context, uint32_t dataClass,
                                  uint32_t* serviceId) = nullptr;
  ChartStatus (*getPortServiceData)(const ChartPortContext* context, uint32_t port,
                                    uint32_t serviceId, uint32_t* value) = nullptr;
  ChartStatus (*selectTextTable)(ChartPortContext* context, uint32_t code) = nullptr;
  ChartStatus (*buildServiceTree)(const ChartPortContext* context, uint32_t port,
                                  ServiceTreeNode* nodes, uint32_t capacity) = nullptr;
  ChartStatus (*listServiceTreeRoots)(const ServiceTreeNode* nodes, uint32_t* pairs,
                                      uint32_t capacity) = nullptr;
  ChartStatus (*listServiceTreeChildren)(const ServiceTreeNode* nodes, uint32_t isService,
                                         uint32_t id, uint32_t* pairs, uint32_t capacity) = nullptr;
  ChartStatus (*getServiceName)(const ChartPortContext* context, uint32_t isService, uint32_t id,
                                char* buffer, uint32_t size) = nullptr;

  // ---- The tide and current queries (dates DDMMYY, times HHMMSS, local) -------------------
  // The local time offset as signed HHMMSS.
  ChartStatus (*setLocalTimeOffset)(ChartPortContext* context, int32_t hhmmss) = nullptr;
  ChartStatus (*tideAtTime)(ChartPortContext* context, uint32_t port, int32_t date, int32_t time,
                            TideValue* out) = nullptr;
  ChartStatus (*currentAtTime)(ChartPortContext* context, uint32_t port, int32_t date, int32_t time,
                               CurrentValue* out) = nullptr;
  // hours x 20 / step records; step in units of 3 minutes.
  ChartStatus (*tideCurve)(ChartPortContext* context, uint32_t port, int32_t date, int32_t time,
                           int32_t hours, uint16_t step, TideValue* out) = nullptr;
  ChartStatus (*currentCurve)(ChartPortContext* context, uint32_t port, int32_t date, int32_t time,
                              int32_t hours, uint16_t step, CurrentValue* out) = nullptr;
  // 5 records.
  ChartStatus (*tideEvents)(ChartPortContext* context, uint32_t port, int32_t date,
                            TideValue* out) = nullptr;
  // 11 records.
  ChartStatus (*currentEvents)(ChartPortContext* context, uint32_t port, int32_t date,
                               CurrentValue* out) = nullptr;
};

// Binds the table; its null entries stay unbound (the empty table unbinds
// every entry).
void BindChartPortQueries(const tChartPortQueries& queries);
// The bound table, every entry callable: an unbound one answers 0x10001.
const tChartPortQueries& BoundChartPortQueries();

}  // namespace charts::glue
