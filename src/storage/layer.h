#pragma once
// Storage sees the kernel's and the host's names unqualified (see
// host/layer.h).

#include "host/layer.h"

namespace storage {
using namespace kernel;
using namespace host;
}  // namespace storage
