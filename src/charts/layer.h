#pragma once
// The chart engine is one library in three namespaces: `charts` (the chart
// kernel context that ties a chart's catalogues and views together),
// `charts::kernel` (the chart kernel: plain functions over plain records)
// and `charts::glue` (the data port and, later, the card mount, the draw
// passes and the station replies). The kernel and the glue call each other,
// which is why they are one subsystem and one library.
//
// Inside `charts`, `kernel` names the chart kernel; the unit's own kernel is
// always written `::kernel` here.

namespace charts::kernel {}
namespace charts::glue {}

namespace charts {
using namespace charts::kernel;
}  // namespace charts
