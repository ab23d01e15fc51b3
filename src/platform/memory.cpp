/*
 * Manages address space with mmap, mprotect and munmap in whole pages. Reserving and releasing
 * round the size the same way, so the caller must pass the same size to both. Committing only
 * changes the protection of pages already reserved.
 */
#include "platform/memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>

namespace platform {

namespace {
size_t RoundToPages(size_t bytes) {
  const size_t page = PageSize();
  // The mask needs a power-of-two page: with 4096, 5000 becomes 8192.
  return (bytes + page - 1) & ~(page - 1);
}
}  // namespace

size_t PageSize() {
  static std::atomic<size_t> cached{0};
  size_t page = cached.load(std::memory_order_relaxed);
  if (page == 0) {
    long asked = sysconf(_SC_PAGESIZE);
    page = asked > 0 ? static_cast<size_t>(asked) : 4096;
    // Racing first callers store the same value, so relaxed order is enough.
    cached.store(page, std::memory_order_relaxed);
  }
  return page;
}

void* ReserveAddressSpace(size_t bytes) {
  if (bytes == 0) return nullptr;
  // MAP_NORESERVE: the range costs no swap or overcommit budget until pages
  // of it are committed.
  void* p = mmap(nullptr, RoundToPages(bytes), PROT_NONE,
                 MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  return p == MAP_FAILED ? nullptr : p;
}

bool CommitMemory(void* address, size_t bytes) {
  if (bytes == 0) return true;
  const uintptr_t page = PageSize();
  // Start rounds down and end up: 2 bytes at 0x1FFF commit 0x1000 to 0x3000.
  const uintptr_t start = reinterpret_cast<uintptr_t>(address) & ~(page - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(address) + bytes + page - 1) & ~(page - 1);
  return mprotect(reinterpret_cast<void*>(start), end - start, PROT_READ | PROT_WRITE) == 0;
}

bool ReleaseAddressSpace(void* address, size_t bytes) {
  if (!address) return false;
  return munmap(address, RoundToPages(bytes)) == 0;
}

}  // namespace platform
