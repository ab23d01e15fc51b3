#pragma once
// The user data layer sees the kernel's names unqualified (see host/layer.h).

namespace kernel {}

namespace userdata {
using namespace kernel;
}  // namespace userdata
