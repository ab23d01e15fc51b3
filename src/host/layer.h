#pragma once
// The host layer's code sees the kernel's names unqualified. Every folder has
// a namespace of its own named after it; a layer sees the layers below it
// through using-directives inside its own namespace, and qualifies a name
// that two of them define.

namespace kernel {}

namespace host {
using namespace kernel;
}  // namespace host
