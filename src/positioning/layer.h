#pragma once
// Positioning sees the kernel's and the user data store's names unqualified
// (see host/layer.h).

namespace kernel {}
namespace userdata {}

namespace positioning {
using namespace kernel;
using namespace userdata;
}  // namespace positioning
