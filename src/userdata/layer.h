#pragma once
// The user data layer sees the kernel's, the host's and the storage layer's
// names unqualified (see host/layer.h).

namespace kernel {}
namespace host {}
namespace storage {}

namespace userdata {
using namespace kernel;
using namespace host;
using namespace storage;
}  // namespace userdata
