// The emulator's replacement of every form of the global operator new and
// delete. Task threads route their allocations to the program heap
// (HeapRouteThisThread): a task thread can be parked by a signal at any
// instruction, and parked inside the C library allocator it would hold that
// allocator's lock until it runs again, stopping every other thread that
// allocates. The program heap is guarded by the system lock instead, which a
// thread is never parked holding. All other threads keep the C library
// allocator; delete decides by where the block lies.
//
// Only the emulator executable links this file: the tests and tools keep the
// standard operators (and the sanitizers' checks of them).
#include <cstddef>
#include <new>

#include "kernel/heap_routing.h"

namespace {

constexpr size_t kDefaultAlignment = __STDCPP_DEFAULT_NEW_ALIGNMENT__;

void* AllocateOrThrow(size_t size, size_t alignment) {
  for (;;) {
    if (void* p = kernel::RoutedAllocate(size, alignment)) return p;
    std::new_handler handler = std::get_new_handler();
    if (!handler) throw std::bad_alloc();
    handler();
  }
}

void* AllocateOrNull(size_t size, size_t alignment) noexcept {
  try {
    return AllocateOrThrow(size, alignment);
  } catch (...) {
    return nullptr;
  }
}

}  // namespace

void* operator new(size_t size) {
  return AllocateOrThrow(size, kDefaultAlignment);
}
void* operator new[](size_t size) {
  return AllocateOrThrow(size, kDefaultAlignment);
}
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  return AllocateOrNull(size, kDefaultAlignment);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
  return AllocateOrNull(size, kDefaultAlignment);
}
void* operator new(size_t size, std::align_val_t a) {
  return AllocateOrThrow(size, static_cast<size_t>(a));
}
void* operator new[](size_t size, std::align_val_t a) {
  return AllocateOrThrow(size, static_cast<size_t>(a));
}
void* operator new(size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  return AllocateOrNull(size, static_cast<size_t>(a));
}
void* operator new[](size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  return AllocateOrNull(size, static_cast<size_t>(a));
}

void operator delete(void* p) noexcept {
  kernel::RoutedFree(p, kDefaultAlignment);
}
void operator delete[](void* p) noexcept {
  kernel::RoutedFree(p, kDefaultAlignment);
}
void operator delete(void* p, size_t) noexcept {
  kernel::RoutedFree(p, kDefaultAlignment);
}
void operator delete[](void* p, size_t) noexcept {
  kernel::RoutedFree(p, kDefaultAlignment);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  kernel::RoutedFree(p, kDefaultAlignment);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  kernel::RoutedFree(p, kDefaultAlignment);
}
void operator delete(void* p, std::align_val_t a) noexcept {
  kernel::RoutedFree(p, static_cast<size_t>(a));
}
void operator delete[](void* p, std::align_val_t a) noexcept {
  kernel::RoutedFree(p, static_cast<size_t>(a));
}
void operator delete(void* p, size_t, std::align_val_t a) noexcept {
  kernel::RoutedFree(p, static_cast<size_t>(a));
}
void operator delete[](void* p, size_t, std::align_val_t a) noexcept {
  kernel::RoutedFree(p, static_cast<size_t>(a));
}
void operator delete(void* p, std::align_val_t a, const std::nothrow_t&) noexcept {
  kernel::RoutedFree(p, static_cast<size_t>(a));
}
void operator delete[](void* p, std::align_val_t a, const std::nothrow_t&) noexcept {
  kernel::RoutedFree(p, static_cast<size_t>(a));
}
