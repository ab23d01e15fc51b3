#pragma once
// Navigation sees the kernel's and positioning's names unqualified (see
// host/layer.h).

#include "positioning/layer.h"

namespace navigation {
using namespace kernel;
using namespace positioning;
}  // namespace navigation
