#pragma once
// The program's own heap: one reserved region, committed on demand. Every
// MemAlloc block carries a 32-bit count word directly in front of the
// address it returns (-1: no holder yet), which shared references use.

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

namespace kernel {

#ifndef UNIT_HEAP_REGION_BYTES
#define UNIT_HEAP_REGION_BYTES (6u * 1024u * 1024u)
#endif

#if defined(UNIT_HEAP_REGION_PER_PROGRAM)
// The fuzz build's programs share one build of the kernel but not one need:
// the size is UNIT_HEAP_REGION_BYTES unless the program defines
// kHeapRegionBytes itself, which outranks the weak definition in
// heap_region_size.cpp.
extern const uint32_t kHeapRegionBytes;
#else
inline constexpr uint32_t kHeapRegionBytes = UNIT_HEAP_REGION_BYTES;
#endif
// Addresses that MemAlloc returns are aligned for any C++ object.
inline constexpr size_t kHeapAlignment = 16;

// A block costs its size plus 8 bytes (size word, count word), rounded up
// to 16 and at least 32: MemAlloc(0) takes 32 bytes, MemAlloc(100) 112
// (see kernel/heap_allocator.h for the layout).
//
// Returns a block of at least size bytes, or null when memory is exhausted
// after the free-memory hook has given back all it could. Takes the system lock.
void* MemAlloc(int32_t size);
// Gives a MemAlloc block back; null is ignored. Takes the system lock.
void MemFree(void* block);

uint32_t GetHeapBytesInUse();
uint32_t GetHeapPeak();

// Locked entry points without the count word.
void* HeapAllocRaw(uint32_t size);
void HeapFreeRaw(void* p);
void* HeapResizeRaw(void* p, uint32_t size);
void* HeapCallocRaw(uint32_t n, uint32_t m);
// Bytes left over if a block of size were taken now; negative when the heap
// would have to grow.
int32_t HeapFitQuery(uint32_t size);
// Usable bytes of a MemAlloc block.
uint32_t HeapUsableSize(const void* block);

// True when p lies inside the heap's reserved region.
bool HeapContains(const void* p);

// While on, the calling thread's C++ allocations (global operator new) come
// from this heap: every task thread turns it on when it starts, because a
// task thread can be parked at any instruction and must never hold the C
// library allocator's lock that another thread needs; inside a no-park region
// it allocates from the C library instead. The replacement of the global
// operators lives in the emulator's entry (kernel/heap_routing.h).
void HeapRouteThisThread(bool on);
bool HeapThisThreadRouted();

// Called, with the system lock held, when an allocation fails; returns true
// when it freed something, so the allocation is tried again. Must not block.
// The storage block cache binds it; until then nothing is freed.
using tFreeSomeMemoryHook = bool (*)();
void SetFreeSomeMemoryHook(tFreeSomeMemoryHook hook);

// Class-level allocation for the objects the kernel shares between tasks
// (messages, mailboxes, shared objects): they come from the program heap, so
// that a task parked at any instruction never holds an allocator lock that
// another thread needs, and so that shared references can count them.
struct tHeapObject {
  static void* operator new(size_t size);
  static void* operator new(size_t size, const std::nothrow_t&) noexcept;
  static void operator delete(void* p) noexcept;
  static void* operator new[](size_t size) = delete;
  static void operator delete[](void* p) = delete;
};

}  // namespace kernel
