#pragma once
// The chart kernel's tide and current code (the tide and current ports of
// the vector charts) stands on the standard library and the chart kernel's
// base (its status words, table trigonometry and packed times), as the rest
// of the chart kernel does: it sees no other layer of the unit and keeps no
// state between calls. It reads a chart's port directory through the glue's
// data port and its port query context (charts/glue), as the kernel does.

#include "charts/kernel/layer.h"

namespace tides::chart {
using namespace charts::kernel;
}  // namespace tides::chart
