// PROVISIONAL heap: C library blocks with the program heap's block layout.
// Replaced by the region allocator; kept only so that other folders link.
#include "kernel/heap.h"

#include <cstdlib>
#include <cstring>
#include <set>

#include "kernel/debug_trace.h"
#include "kernel/system_lock.h"

namespace {
platform::Mutex gProvisionalMutex;
std::set<const void*>* gBlocks = nullptr;
uint32_t gInUse = 0, gPeak = 0;
tFreeSomeMemoryHook gHook = nullptr;
constexpr size_t kHeader = 16;
}  // namespace

void SetFreeSomeMemoryHook(tFreeSomeMemoryHook hook) { gHook = hook; }

void* MemAlloc(int32_t size) {
  if (size < 0) return nullptr;
  char* raw = static_cast<char*>(std::aligned_alloc(kHeapAlignment, (kHeader + size + 15) & ~size_t{15}));
  if (!raw) return nullptr;
  uint32_t chunk = static_cast<uint32_t>(kHeader + size);
  std::memcpy(raw, &chunk, 4);
  int32_t count = -1;
  std::memcpy(raw + kHeader - 4, &count, 4);
  platform::MutexGuard g(gProvisionalMutex);
  if (!gBlocks) gBlocks = new std::set<const void*>;
  gBlocks->insert(raw + kHeader);
  gInUse += chunk;
  if (gInUse > gPeak) gPeak = gInUse;
  return raw + kHeader;
}

void MemFree(void* block) {
  if (!block) return;
  char* raw = static_cast<char*>(block) - kHeader;
  uint32_t chunk;
  std::memcpy(&chunk, raw, 4);
  {
    platform::MutexGuard g(gProvisionalMutex);
    gBlocks->erase(block);
    gInUse -= chunk;
  }
  std::free(raw);
}

uint32_t GetHeapBytesInUse() { return gInUse; }
uint32_t GetHeapPeak() { return gPeak; }
void* HeapAllocRaw(uint32_t size) { return std::malloc(size ? size : 1); }
void HeapFreeRaw(void* p) { std::free(p); }
void* HeapResizeRaw(void* p, uint32_t size) { return std::realloc(p, size ? size : 1); }
void* HeapCallocRaw(uint32_t n, uint32_t m) { return std::calloc(n ? n : 1, m ? m : 1); }
int32_t HeapFitQuery(uint32_t) { return -1; }
uint32_t HeapUsableSize(const void* block) {
  uint32_t chunk;
  std::memcpy(&chunk, static_cast<const char*>(block) - kHeader, 4);
  return chunk - kHeader;
}

bool HeapContains(const void* p) {
  if (!p) return false;
  platform::MutexGuard g(gProvisionalMutex);
  if (!gBlocks) return false;
  // A held address may point at the first element of an array block.
  auto it = gBlocks->upper_bound(p);
  if (it == gBlocks->begin()) return false;
  --it;
  uint32_t chunk;
  std::memcpy(&chunk, static_cast<const char*>(*it) - kHeader, 4);
  return static_cast<const char*>(p) < static_cast<const char*>(*it) + (chunk - kHeader);
}

void* tHeapObject::operator new(size_t size) {
  void* p = MemAlloc(static_cast<int32_t>(size));
  if (!p) throw std::bad_alloc();
  return p;
}
void* tHeapObject::operator new(size_t size, const std::nothrow_t&) noexcept {
  return MemAlloc(static_cast<int32_t>(size));
}
void tHeapObject::operator delete(void* p) noexcept { MemFree(p); }
