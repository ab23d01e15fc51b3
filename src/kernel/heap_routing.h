#pragma once
// What the emulator's global operator new and delete do (the replacement
// itself is in the executable's entry, so that tests and tools keep the C
// library allocator). A thread that routes (HeapRouteThisThread) allocates
// from the program heap, except inside a no-park region, where it takes the
// C library's allocator (the region keeps it from being parked there, and
// the program heap's lock must not be waited for there). Every other thread
// allocates from the C library. Freeing goes by where the block lies,
// whichever thread frees it; a program heap block cannot be freed inside a
// no-park region on a task thread (the kernel stops the program).

#include <cstddef>

namespace kernel {

// Null when nothing can be had. alignment is a power of two.
void* RoutedAllocate(size_t size, size_t alignment);
// p may be null. alignment must be the one p was allocated with.
void RoutedFree(void* p, size_t alignment);

}  // namespace kernel
