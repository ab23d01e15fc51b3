#pragma once
// What the emulator's global operator new and delete do (the replacement
// itself is in the executable's entry, so that tests and tools keep the C
// library allocator). A thread that routes (HeapRouteThisThread) allocates
// from the program heap, except inside a no-park region; every other thread
// from the C library. Freeing goes by where the block lies, whichever thread
// frees it.

#include <cstddef>

namespace kernel {

// Null when nothing can be had. alignment is a power of two.
void* RoutedAllocate(size_t size, size_t alignment);
// p may be null. alignment must be the one p was allocated with.
void RoutedFree(void* p, size_t alignment);

}  // namespace kernel
