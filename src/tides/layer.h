#pragma once
// The tide predictors see the names of the kernel, positioning and
// navigation unqualified (see host/layer.h); the map library's tide-section
// records (map/ky5_tables.h) are named with map:: where they are used, since
// the records and the predictor's own types say "tide" alike.

#include "map/layer.h"
#include "navigation/layer.h"

namespace tides {
using namespace kernel;
using namespace positioning;
using namespace navigation;
}  // namespace tides
