/*
 * Implements the counting behind the shared references and the array blocks they can hold. The
 * word in front of an address decides how the block is counted and freed. Addresses outside the
 * heap have no count word, so adding or dropping a reference to them changes nothing.
 */
#include "kernel/shared_ptr.h"

#include <cstring>

namespace kernel {

namespace {
int32_t FrontWord(const void* p) {
  int32_t w;
  std::memcpy(&w, static_cast<const char*>(p) - 4, 4);
  return w;
}
char* ArrayBlockStart(const void* first) {
  return const_cast<char*>(static_cast<const char*>(first)) - kArrayHeaderBytes;
}
}  // namespace

int32_t* SharedCountWord(const void* p) {
  if (!HeapContains(p)) return nullptr;
  // For an array the word in front is n, and the count word lies 20 bytes before the first
  // element: 16 of header and 4 more.
  if (FrontWord(p) >= 0) return reinterpret_cast<int32_t*>(ArrayBlockStart(p) - 4);
  return reinterpret_cast<int32_t*>(const_cast<char*>(static_cast<const char*>(p)) - 4);
}

int32_t SharedArrayCount(const void* p) {
  int32_t w = FrontWord(p);
  return w >= 0 ? w : -1;
}

void SharedAddRef(const void* p) {
  // Holders count downwards: a fresh block has -1, one holder makes it -2, two make it -3.
  if (int32_t* c = SharedCountWord(p)) *c -= 1;
}

void SharedRelease(const void* p, tReleaseFn release) {
  int32_t* c = SharedCountWord(p);
  if (c) {
    *c += 1;
    if (*c == -1) {
      // The lock level is left before the release routine runs, so destructors are not run under
      // the level taken for this call.
      LeaveSystemLock();
      release(const_cast<void*>(p));
      return;
    }
  }
  LeaveSystemLock();
}

void* AllocArrayBlock(int32_t n, size_t elem) {
  if (n < 0) return nullptr;
  // Computed in 64 bits so that a large n cannot wrap past the size test; 3 elements of 8 bytes
  // need 16 + 24 = 40.
  uint64_t bytes = kArrayHeaderBytes + static_cast<uint64_t>(n) * elem;
  if (bytes > kHeapRegionBytes) return nullptr;
  char* q = static_cast<char*>(MemAlloc(static_cast<int32_t>(bytes)));
  if (!q) return nullptr;
  std::memset(q, 0, bytes);
  char* first = q + kArrayHeaderBytes;
  std::memcpy(first - 4, &n, 4);
  return first;
}

void FreeArrayBlock(void* first) { MemFree(ArrayBlockStart(first)); }

void DeletePlainBlock(void* p) {
  if (SharedArrayCount(p) >= 0) {
    FreeArrayBlock(p);
  } else {
    MemFree(p);
  }
}

}  // namespace kernel
