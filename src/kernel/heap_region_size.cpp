// The fuzz build's default size of the program heap's region (heap.h). It
// is weak, so that a program's own definition takes its place, and it sits
// in a file of its own: where a constant's value is in sight the compiler
// uses that value, and the heap's code must read the program's.
#include "kernel/heap.h"

#if defined(UNIT_HEAP_REGION_PER_PROGRAM)
namespace kernel {

[[gnu::weak]] const uint32_t kHeapRegionBytes = UNIT_HEAP_REGION_BYTES;

}  // namespace kernel
#endif
