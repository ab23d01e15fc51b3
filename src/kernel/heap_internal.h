#pragma once
// Inside views of the program heap, for diagnostics and tests. The queries
// that return containers allocate: not for threads that route to the heap.

#include <cstdint>
#include <string>
#include <vector>

namespace kernel {

struct tHeapStats {
  bool reserved;           // the region is reserved
  uint32_t used;           // bytes of the region handed to the allocator
  uint32_t committed;      // bytes of the region made accessible
  uint32_t topSize;        // the free space at the end of the heap
  uint64_t obtained;       // memory the allocator obtained since the region was reserved
  uint64_t maxObtained;    // and its maximum
  uint32_t rawBytesInUse;  // chunk bytes of blocks of the raw entry points
};
tHeapStats GetHeapStats();
// The start of the heap's region (null while it is not reserved); the
// committed part is GetHeapStats().committed bytes from there.
char* GetHeapRegionBase();

// The chunk size behind a block of MemAlloc or the raw entry points.
uint32_t HeapChunkSize(const void* block);
// The chunk size an allocator request of n bytes takes (MemAlloc(n) asks for n + 4).
uint32_t HeapChunkSizeForRequest(uint64_t n);
// The bin a free chunk of that size lives in.
int HeapBinIndex(uint32_t chunkSize);
// Sizes of the free chunks in a bin, front to back.
std::vector<uint32_t> HeapBinSizes(int bin);
// Walks every chunk and bin; returns the first broken rule ("" when sound).
std::string HeapCheck();

}  // namespace kernel
