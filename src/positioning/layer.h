#pragma once
// Positioning sees the kernel's names unqualified (see host/layer.h).

namespace kernel {}

namespace positioning {
using namespace kernel;
}  // namespace positioning
