// The program heap: the binned allocator over one reserved region, the
// count word of MemAlloc blocks, the accounting, and the out-of-memory retry.
// Every entry point runs under the system lock (callers may hold it already).
#include "kernel/heap.h"

#include <algorithm>
#include <cstring>

#include "kernel/debug_trace.h"
#include "kernel/heap_allocator.h"
#include "kernel/heap_internal.h"
#include "kernel/system_lock.h"

#if defined(UNIT_HEAP_POISON)
#include <sanitizer/asan_interface.h>
#endif

namespace kernel {

using heap_detail::kUserOffset;
using heap_detail::tHeapAllocator;

namespace {

// Constant-initialised: global objects built before the program's entry
// allocate from the heap, in whatever order their files are set up.
constinit tHeapAllocator gAllocator;
constinit uint32_t gBytesInUse = 0;
constinit uint32_t gPeak = 0;
// Chunk bytes of blocks of the raw entry points, which the accounting above
// leaves out: the region must outlive them as well.
constinit uint32_t gRawBytesInUse = 0;
constinit tFreeSomeMemoryHook gFreeSomeMemory = nullptr;
constinit thread_local bool tRouted = false;

// Both kinds of block hand out chunk + 12: a MemAlloc block's count word
// sits in the word before; a raw block leaves that word unused, which keeps
// it 16-byte aligned too.
constexpr uint32_t kFrontWordBytes = 4;

char* ChunkOf(const void* block) {
  return const_cast<char*>(static_cast<const char*>(block)) - kUserOffset;
}
void* UserOf(char* chunk) {
  return chunk + kUserOffset;
}

// The fuzz build shows the heap's blocks to AddressSanitizer: the bytes a
// caller asked for are addressable, the rest of the chunk and every freed
// chunk are not, so an overrun inside the heap is seen. The allocator itself
// is built uninstrumented there (it works inside poisoned chunks).
void ShowTaken(char* chunk, uint64_t size) {
#if defined(UNIT_HEAP_POISON)
  char* end = chunk + tHeapAllocator::ChunkSize(chunk) + heap_detail::kSizeWordBytes;
  char* user = chunk + kUserOffset;
  ASAN_UNPOISON_MEMORY_REGION(chunk + heap_detail::kPayloadOffset,
                              user + size - chunk - heap_detail::kPayloadOffset);
  ASAN_POISON_MEMORY_REGION(user + size, end - user - size);
#else
  (void)chunk, (void)size;
#endif
}
void ShowGiven(char* chunk, uint32_t chunkSize) {
#if defined(UNIT_HEAP_POISON)
  ASAN_POISON_MEMORY_REGION(chunk + heap_detail::kPayloadOffset,
                            chunkSize + heap_detail::kSizeWordBytes - heap_detail::kPayloadOffset);
#else
  (void)chunk, (void)chunkSize;
#endif
}

// The region goes back to the host when the last block is freed. A later
// allocation reserves it anew.
void ReleaseWhenEmpty() {
  if (gBytesInUse != 0 || gRawBytesInUse != 0) return;
#if defined(UNIT_HEAP_POISON)
  // The address range may be handed to anyone next.
  if (gAllocator.Region().Reserved())
    ASAN_UNPOISON_MEMORY_REGION(gAllocator.Region().Base(), kHeapRegionBytes);
#endif
  gAllocator.ReleaseAll();
}

}  // namespace

void SetFreeSomeMemoryHook(tFreeSomeMemoryHook hook) {
  tSystemLockGuard lock;
  gFreeSomeMemory = hook;
}

void* MemAlloc(int32_t size) {
  tSystemLockGuard lock;
  // A negative size asks for more than the region holds and fails like
  // exhaustion.
  const uint64_t request =
      size < 0 ? uint64_t{kHeapRegionBytes} + 1 : uint64_t(size) + kFrontWordBytes;
  char* chunk;
  while (!(chunk = gAllocator.Allocate(request))) {
    DebugPrintf("malloc failure --> Flash.Cache.FreeSomeMemory()");
    if (!gFreeSomeMemory || !gFreeSomeMemory()) {
      DebugPrintf("malloc failure --> returning 0!!");
      return nullptr;
    }
  }
  ShowTaken(chunk, static_cast<uint64_t>(size));
  gBytesInUse += tHeapAllocator::ChunkSize(chunk);
  if (gBytesInUse > gPeak) gPeak = gBytesInUse;
  const int32_t noHolder = -1;
  std::memcpy(chunk + kUserOffset - 4, &noHolder, 4);
  return UserOf(chunk);
}

void MemFree(void* block) {
  if (!block) return;
  char* chunk = ChunkOf(block);
  // The size word also holds the flag that a neighbour's free rewrites: it
  // is read under the lock.
  tSystemLockGuard lock;
  const uint32_t size = tHeapAllocator::ChunkSize(chunk);
  gBytesInUse -= size;
  gAllocator.Free(chunk);
  ShowGiven(chunk, size);
  ReleaseWhenEmpty();
}

uint32_t GetHeapBytesInUse() {
  tSystemLockGuard lock;
  return gBytesInUse;
}

uint32_t GetHeapPeak() {
  tSystemLockGuard lock;
  return gPeak;
}

void* HeapAllocRaw(uint32_t size) {
  tSystemLockGuard lock;
  char* chunk = gAllocator.Allocate(uint64_t{size} + kFrontWordBytes);
  if (!chunk) return nullptr;
  ShowTaken(chunk, size);
  gRawBytesInUse += tHeapAllocator::ChunkSize(chunk);
  return UserOf(chunk);
}

void HeapFreeRaw(void* p) {
  if (!p) return;
  tSystemLockGuard lock;
  char* chunk = ChunkOf(p);
  const uint32_t size = tHeapAllocator::ChunkSize(chunk);
  gRawBytesInUse -= size;
  gAllocator.Free(chunk);
  ShowGiven(chunk, size);
  ReleaseWhenEmpty();
}

void* HeapResizeRaw(void* p, uint32_t size) {
  if (!p) return HeapAllocRaw(size);
#if defined(UNIT_HEAP_POISON)
  // The allocator's copy would read the poisoned tail: a new block, and the
  // bytes the caller had (up to the first poisoned one).
  const uint32_t usable = HeapUsableSize(p);
  const void* poisoned = __asan_region_is_poisoned(p, usable);
  const uint32_t had =
      poisoned ? static_cast<uint32_t>(static_cast<const char*>(poisoned) - static_cast<char*>(p))
               : usable;
  void* fresh = HeapAllocRaw(size);
  if (!fresh) return nullptr;
  std::memcpy(fresh, p, std::min(had, size));
  HeapFreeRaw(p);
  return fresh;
#endif
  tSystemLockGuard lock;
  char* chunk = ChunkOf(p);
  const uint32_t before = tHeapAllocator::ChunkSize(chunk);
  char* moved = gAllocator.Resize(chunk, uint64_t{size} + kFrontWordBytes);
  if (!moved) return nullptr;
  gRawBytesInUse = gRawBytesInUse - before + tHeapAllocator::ChunkSize(moved);
  return UserOf(moved);
}

void* HeapCallocRaw(uint32_t n, uint32_t m) {
  // The product is taken wide: a wrapped 32-bit product would hand out a
  // block smaller than the caller is about to fill.
  const uint64_t bytes = uint64_t{n} * m;
  if (bytes > kHeapRegionBytes) return nullptr;
  void* p = HeapAllocRaw(static_cast<uint32_t>(bytes));
  if (p) std::memset(p, 0, bytes);
  return p;
}

int32_t HeapFitQuery(uint32_t size) {
  tSystemLockGuard lock;
  const int64_t rest = gAllocator.FitQuery(size);
  return static_cast<int32_t>(rest < INT32_MIN ? INT32_MIN : rest);
}

uint32_t HeapUsableSize(const void* block) {
  return tHeapAllocator::ChunkSize(ChunkOf(block)) - 2 * kFrontWordBytes;
}

bool HeapContains(const void* p) {
  return gAllocator.Region().Contains(p);
}

void HeapRouteThisThread(bool on) {
  tRouted = on;
}
bool HeapThisThreadRouted() {
  return tRouted;
}

void* tHeapObject::operator new(size_t size) {
  void* p = size <= INT32_MAX ? MemAlloc(static_cast<int32_t>(size)) : nullptr;
  if (!p) throw std::bad_alloc();
  return p;
}
void* tHeapObject::operator new(size_t size, const std::nothrow_t&) noexcept {
  return size <= INT32_MAX ? MemAlloc(static_cast<int32_t>(size)) : nullptr;
}
void tHeapObject::operator delete(void* p) noexcept {
  MemFree(p);
}

// ----------------------------------------------------------- diagnostics --

tHeapStats GetHeapStats() {
  tSystemLockGuard lock;
  const auto& region = gAllocator.Region();
  return tHeapStats{region.Reserved(),    region.Used(),         region.CommittedBytes(),
                    gAllocator.TopSize(), gAllocator.Obtained(), gAllocator.MaxObtained(),
                    gRawBytesInUse};
}

char* GetHeapRegionBase() {
  tSystemLockGuard lock;
  return gAllocator.Region().Base();
}

uint32_t HeapChunkSize(const void* block) {
  return tHeapAllocator::ChunkSize(ChunkOf(block));
}

uint32_t HeapChunkSizeForRequest(uint64_t n) {
  return heap_detail::RequestToChunkSize(n);
}

int HeapBinIndex(uint32_t chunkSize) {
  return heap_detail::BinIndex(chunkSize);
}

std::vector<uint32_t> HeapBinSizes(int bin) {
  tSystemLockGuard lock;
  return gAllocator.BinSizes(bin);
}

std::string HeapCheck() {
  tSystemLockGuard lock;
  return gAllocator.Check();
}

}  // namespace kernel
