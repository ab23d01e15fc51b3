#pragma once
// Shared references: a MemAlloc block counts its holders in the count word in
// front of it (-1 - holders). The last release destroys the block through the
// release routine of its type. All counting happens under the system lock.
//
// Array blocks of elements: [count word] ... [int32 n] [elements]; a holder
// points at the first element, and the word right in front of it is n (>= 0),
// which tells an array from a single block (whose front word, the count word,
// is always negative).

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

#include "kernel/heap.h"
#include "kernel/system_lock.h"

namespace kernel {

using tReleaseFn = void (*)(void* p);

// Bytes between the address MemAlloc returns for an array block and its first
// element (keeps elements aligned; n sits in the last 4 of them).
inline constexpr size_t kArrayHeaderBytes = 16;

// Called with the system lock held; does not touch the lock.
void SharedAddRef(const void* p);
// Called with the system lock held at one level taken for this call; always
// leaves that level, and runs release(p) after leaving it when the last
// holder went.
void SharedRelease(const void* p, tReleaseFn release);

// The count word of a held address (single or array block); null outside the heap.
int32_t* SharedCountWord(const void* p);
// Element count of an array block, or -1 for a single block.
int32_t SharedArrayCount(const void* p);

// Plain blocks and arrays of trivially destructible elements.
void DeletePlainBlock(void* p);
// Allocates an array block of n elements of elem bytes (zero-filled); null on exhaustion.
void* AllocArrayBlock(int32_t n, size_t elem);
// Frees an array block given the address of its first element.
void FreeArrayBlock(void* first);

// Objects with a destructor: one object, or an array of them.
template <class T>
void DeleteObject(void* p) {
  int32_t n = SharedArrayCount(p);
  T* t = static_cast<T*>(p);
  if (n >= 0) {
    for (int32_t i = 0; i < n; ++i) t[i].~T();
    FreeArrayBlock(p);
  } else {
    t->~T();
    MemFree(p);
  }
}

// Polymorphic objects (derived from tHeapObject, with a virtual destructor):
// a single object is deleted through its virtual destructor.
template <class T>
void DeletePolymorphic(void* p) {
  int32_t n = SharedArrayCount(p);
  T* t = static_cast<T*>(p);
  if (n >= 0) {
    for (int32_t i = 0; i < n; ++i) t[i].~T();
    FreeArrayBlock(p);
  } else {
    delete t;
  }
}

template <class T>
constexpr tReleaseFn DefaultRelease() {
  if constexpr (std::has_virtual_destructor_v<T>) {
    return &DeletePolymorphic<T>;
  } else if constexpr (std::is_trivially_destructible_v<T>) {
    return &DeletePlainBlock;
  } else {
    return &DeleteObject<T>;
  }
}

// Builds one object in a fresh MemAlloc block (count word -1: nobody holds it yet).
template <class T, class... Args>
T* HeapNew(Args&&... args) {
  void* p = MemAlloc(static_cast<int32_t>(sizeof(T)));
  if (!p) return nullptr;
  return ::new (p) T(std::forward<Args>(args)...);
}

// Builds an array of n default-constructed objects in one array block.
template <class T>
T* HeapNewArray(int32_t n) {
  static_assert(alignof(T) <= kHeapAlignment);
  void* p = AllocArrayBlock(n, sizeof(T));
  if (!p) return nullptr;
  T* t = static_cast<T*>(p);
  for (int32_t i = 0; i < n; ++i) ::new (&t[i]) T();
  return t;
}

// One-word holder. The release routine is part of the holder's type, so every
// drop names the right one.
template <class T, tReleaseFn Release = DefaultRelease<T>()>
class tShared {
 public:
  tShared() = default;
  // Takes a reference to p (a fresh block or one already held elsewhere).
  explicit tShared(T* p) : p_(p) {
    EnterSystemLock();
    SharedAddRef(p_);
    LeaveSystemLock();
  }
  tShared(const tShared& o) : p_(nullptr) {
    EnterSystemLock();
    p_ = o.p_;
    SharedAddRef(p_);
    LeaveSystemLock();
  }
  tShared(tShared&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
  ~tShared() { Reset(); }

  tShared& operator=(const tShared& o) {
    Assign(o.p_);
    return *this;
  }
  tShared& operator=(tShared&& o) noexcept {
    if (this != &o) {
      T* old = p_;
      p_ = o.p_;
      o.p_ = nullptr;
      if (old) {
        EnterSystemLock();
        SharedRelease(old, Release);
      }
    }
    return *this;
  }

  // Holds p instead of the current block.
  void Assign(T* p) {
    EnterSystemLock();
    if (p == p_) {
      LeaveSystemLock();
      return;
    }
    SharedAddRef(p);
    T* old = p_;
    p_ = p;
    SharedRelease(old, Release);
  }

  void Reset() {
    EnterSystemLock();
    T* old = p_;
    p_ = nullptr;
    SharedRelease(old, Release);
  }

  T* Get() const { return p_; }
  T* operator->() const { return p_; }
  std::add_lvalue_reference_t<T> operator*() const { return *p_; }
  explicit operator bool() const { return p_ != nullptr; }
  std::add_lvalue_reference_t<T> operator[](int32_t i) const { return p_[i]; }
  // Element count when the held block is an array, else -1.
  // An address outside the heap (a static object) has no front word to read.
  int32_t Count() const { return HeapContains(p_) ? SharedArrayCount(p_) : -1; }

 private:
  T* p_ = nullptr;
};

// Untyped holder of a plain block (bytes, 16-bit units, ints, ...), with the
// typed element accessors. No bounds check: callers keep i in the array.
class tSharedPtr : public tShared<void, &DeletePlainBlock> {
 public:
  using tShared::tShared;
  char* AtChar(int32_t i) const { return At<char>(i); }
  uint8_t* AtByte(int32_t i) const { return At<uint8_t>(i); }
  uint8_t* AtFlag(int32_t i) const { return At<uint8_t>(i); }
  int16_t* AtShort(int32_t i) const { return At<int16_t>(i); }
  uint16_t* AtWord(int32_t i) const { return At<uint16_t>(i); }
  int32_t* AtInt(int32_t i) const { return At<int32_t>(i); }
  uint32_t* AtSymbol(int32_t i) const { return At<uint32_t>(i); }
  float* AtFloat(int32_t i) const { return At<float>(i); }
  double* AtDouble(int32_t i) const { return At<double>(i); }
  void** AtPointer(int32_t i) const { return At<void*>(i); }
  const char** AtTextPointer(int32_t i) const { return At<const char*>(i); }

  template <class E>
  E* At(int32_t i) const {
    return static_cast<E*>(Get()) + i;
  }
};

}  // namespace kernel
