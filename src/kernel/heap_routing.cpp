#include "kernel/heap_routing.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "kernel/heap.h"
#include "platform/thread.h"

namespace kernel {

namespace {

// An over-aligned block on the program heap: the MemAlloc block is larger by
// the alignment, and the word in front of the aligned address keeps the
// block's own address for the free.
void* AlignedHeapBlock(size_t size, size_t alignment) {
  if (size > static_cast<size_t>(INT32_MAX) - alignment - sizeof(void*)) return nullptr;
  void* block = MemAlloc(static_cast<int32_t>(size + alignment + sizeof(void*)));
  if (!block) return nullptr;
  const uintptr_t start = reinterpret_cast<uintptr_t>(block) + sizeof(void*);
  void* aligned = reinterpret_cast<void*>((start + alignment - 1) & ~uintptr_t{alignment - 1});
  std::memcpy(static_cast<char*>(aligned) - sizeof(void*), &block, sizeof(void*));
  return aligned;
}

}  // namespace

void* RoutedAllocate(size_t size, size_t alignment) {
  // Inside a no-park region the thread cannot be parked, so the C library's
  // allocator is safe there, and the program heap is not: its lock may be
  // held by an interrupt bracket that waits for this very thread to park.
  // That is where host-library code (thread creation, stdio, SDL) runs.
  if (HeapThisThreadRouted() && !platform::InNoParkRegion()) {
    if (alignment > kHeapAlignment) return AlignedHeapBlock(size, alignment);
    return size <= static_cast<size_t>(INT32_MAX) ? MemAlloc(static_cast<int32_t>(size)) : nullptr;
  }
  if (alignment > kHeapAlignment) {
    void* p = nullptr;
    return posix_memalign(&p, alignment, size ? size : 1) == 0 ? p : nullptr;
  }
  return std::malloc(size ? size : 1);
}

void RoutedFree(void* p, size_t alignment) {
  if (!p) return;
  if (!HeapContains(p)) {
    // A task thread may free a C library block outside any region: parked
    // inside free, it would hold the C library allocator's lock.
    platform::NoParkRegion region;
    std::free(p);
    return;
  }
  if (alignment > kHeapAlignment) {
    void* block;
    std::memcpy(&block, static_cast<char*>(p) - sizeof(void*), sizeof(void*));
    MemFree(block);
  } else {
    MemFree(p);
  }
}

}  // namespace kernel
