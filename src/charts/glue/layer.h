#pragma once
// The chart glue sees the unit's kernel and the chart kernel unqualified
// (see charts/layer.h: inside `charts`, the unit's kernel is `::kernel`).

#include "charts/layer.h"

namespace kernel {}

namespace charts::glue {
using namespace ::kernel;
using namespace charts::kernel;
}  // namespace charts::glue
