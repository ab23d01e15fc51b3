#pragma once
// The small containers the user data store keeps its items in, built on the
// kernel's shared references (heap blocks counted by their holders):
//
// - tBitSet: n bits, for the lowest number not yet taken by a default name.
// - tShortVector, tIntVector: growable arrays of int16 / int32 (slot lists,
//   layout orders).
// - tSharedVector<T>: a growable array of shared references (entry tables
//   indexed by slot, the icon list).
// - tSharedList<T>: a doubly linked list whose nodes are shared objects
//   holding each other (map categories and their subcategories).
//
// A vector grows when an element at an index not below its capacity is
// stored or addressed, to index + index / 2 + 2 elements. When the memory for
// a growth cannot be had, nothing changes and the operation says so.
//
// No lock of their own beyond the system lock around each count change:
// their users serialise access (the store does so under its mutex).

#include <cstdint>
#include <cstring>
#include <utility>

#include "kernel/shared_ptr.h"
#include "kernel/stream.h"
#include "userdata/layer.h"

namespace userdata {

// The capacity a vector grows to when index must fit.
inline int32_t GrownCapacity(int32_t index) { return index + index / 2 + 2; }

// --- tBitSet -----------------------------------------------------------------------

class tBitSet {
 public:
  // n bits, all clear. Without memory for them the set holds no bits: every
  // bit reads clear and FindFirstClear answers 0 (or n = 0).
  explicit tBitSet(int32_t n);

  int32_t Size() const { return size_; }
  // Bits outside 0 .. Size() - 1 are ignored.
  void Set(int32_t i);
  bool IsSet(int32_t i) const;
  // The lowest clear bit, whole words of ones skipped at once; Size() when
  // every bit is set.
  int32_t FindFirstClear() const;

 private:
  int32_t size_ = 0;
  tShared<uint32_t> words_;
};

// --- tValueVector: tShortVector, tIntVector ------------------------------------------

template <class E>
class tValueVector {
 public:
  tValueVector() = default;
  tValueVector(const tValueVector&) = delete;
  tValueVector& operator=(const tValueVector&) = delete;

  int32_t Count() const { return count_; }
  int32_t Capacity() const { return capacity_; }

  // A new array of capacity elements holding the first Count() of the old
  // (the count is cut to a smaller capacity). False without memory.
  bool Reserve(int32_t capacity);
  // Stores value at index; an index not below the count first grows the
  // capacity when needed and makes the count index + 1 (the elements in
  // between read as 0). False for a negative index or without memory.
  bool SetAt(int32_t index, E value);
  // The element's address, growing as SetAt does; null when it cannot.
  E* At(int32_t index);
  // The element at 0 <= index < Count(); 0 outside.
  E Get(int32_t index) const { return index >= 0 && index < count_ ? data_[index] : E{}; }

  // Inserts value at 0 <= index <= Count(), moving the later elements up.
  bool InsertAt(int32_t index, E value);
  // Removes the element at 0 <= index < Count(), moving the later down.
  void RemoveAt(int32_t index);
  // The index of the first element not below value (Count() when none), for
  // vectors kept in ascending order.
  int32_t LowerBound(E value) const;
  // Inserts value before the first greater element; its index, or -1
  // without memory.
  int32_t InsertAscending(E value);
  // The index of value, or -1.
  int32_t Find(E value) const;
  // Once the count has fallen so that count * 2 + 1 is below the capacity,
  // the storage shrinks to count + count / 2 + 1.
  void ShrinkIfSparse();
  // No elements and no storage.
  void Clear();

 private:
  int32_t count_ = 0;
  int32_t capacity_ = 0;
  tShared<E> data_;
};

using tShortVector = tValueVector<int16_t>;
using tIntVector = tValueVector<int32_t>;

// --- tSharedVector -------------------------------------------------------------------

// Elements are shared references to T objects built with HeapNew. The array
// is a counted array of holders, so releasing it releases every element.
template <class T>
class tSharedVector {
 public:
  using tRef = tShared<T>;

  tSharedVector() = default;
  tSharedVector(const tSharedVector&) = delete;
  tSharedVector& operator=(const tSharedVector&) = delete;

  int32_t Count() const { return count_; }
  int32_t Capacity() const { return capacity_; }

  // As tValueVector::Reserve; a smaller capacity releases the elements cut.
  bool Reserve(int32_t capacity);
  // Holds value (may be null) at index, releasing what the slot held;
  // growing as tValueVector::SetAt. False for a negative index or without
  // memory.
  bool SetAt(int32_t index, T* value);
  // The holder at index, growing as SetAt; null when it cannot.
  tRef* At(int32_t index);
  // The object at 0 <= index < Count(); null outside or for an empty slot.
  T* Get(int32_t index) const { return index >= 0 && index < count_ ? data_[index].Get() : nullptr; }

  // Removes element index: the last element moves into its place and the
  // vector is one shorter (nothing moves when index is the last), so the
  // order is not kept.
  void RemoveMovingLast(int32_t index);
  // Releases every element and the storage.
  void Clear();

 private:
  int32_t count_ = 0;
  int32_t capacity_ = 0;
  tShared<tRef> data_;
};

// --- tSharedList ---------------------------------------------------------------------

template <class T>
void ReleaseListNode(void* node) {
  DeleteObject<T>(node);
}

// The links of a list node: T derives from tListNode<T> and is built with
// HeapNew. A node belongs to one list at a time.
template <class T>
class tListNode {
 public:
  using tRef = tShared<T, &ReleaseListNode<T>>;

  T* Next() const { return next_.Get(); }
  T* Previous() const { return previous_.Get(); }

 private:
  template <class>
  friend class tSharedList;
  tRef next_;
  tRef previous_;
};

template <class T>
class tSharedList {
 public:
  using tRef = typename tListNode<T>::tRef;

  tSharedList() = default;
  ~tSharedList() { Clear(); }
  tSharedList(const tSharedList&) = delete;
  tSharedList& operator=(const tSharedList&) = delete;

  int16_t Count() const { return count_; }
  T* First() const { return first_.Get(); }
  T* Last() const { return last_.Get(); }
  // The node after node; the first node when node is null.
  T* Next(const T* node) const { return node ? node->Next() : First(); }

  // Inserts node (not in any list) before before, or as the new last node
  // when before is null.
  void InsertBefore(T* node, T* before);
  // Takes node out of this list: its neighbours are joined, its own links
  // released. The node goes when nobody else holds it.
  void Remove(T* node);
  // Cuts every node's links from the last back to the first and releases
  // the ends: every node goes that nobody else holds.
  void Clear();

 private:
  int16_t count_ = 0;
  tRef first_;
  tRef last_;
};

// Makes bytes the contents of a memory stream, to hand a stored payload to
// a reader: the stream's own buffer is sized to n (tMemoryStream::Grow), the
// bytes copied in, the write position set to n and the read position to 0.
// Without memory the stream is left empty and the answer is false.
bool SetStreamContents(tMemoryStream& stream, const void* bytes, int32_t n);

// --- Implementation ------------------------------------------------------------------

template <class E>
bool tValueVector<E>::Reserve(int32_t capacity) {
  if (capacity < 0) return false;
  tShared<E> data;
  if (capacity > 0) {
    data = tShared<E>(HeapNewArray<E>(capacity));
    if (!data) return false;
  }
  const int32_t kept = count_ < capacity ? count_ : capacity;
  if (kept > 0) std::memcpy(data.Get(), data_.Get(), sizeof(E) * static_cast<size_t>(kept));
  data_ = std::move(data);
  capacity_ = capacity;
  count_ = kept;
  return true;
}

template <class E>
E* tValueVector<E>::At(int32_t index) {
  if (index < 0) return nullptr;
  if (index >= capacity_ && !Reserve(GrownCapacity(index))) return nullptr;
  if (index >= count_) {
    for (int32_t i = count_; i < index; ++i) data_[i] = E{};
    count_ = index + 1;
  }
  return &data_[index];
}

template <class E>
bool tValueVector<E>::SetAt(int32_t index, E value) {
  E* element = At(index);
  if (!element) return false;
  *element = value;
  return true;
}

template <class E>
bool tValueVector<E>::InsertAt(int32_t index, E value) {
  if (index < 0 || index > count_) return false;
  if (!At(count_)) return false;
  for (int32_t i = count_ - 1; i > index; --i) data_[i] = data_[i - 1];
  data_[index] = value;
  return true;
}

template <class E>
void tValueVector<E>::RemoveAt(int32_t index) {
  if (index < 0 || index >= count_) return;
  for (int32_t i = index; i + 1 < count_; ++i) data_[i] = data_[i + 1];
  --count_;
}

template <class E>
int32_t tValueVector<E>::LowerBound(E value) const {
  int32_t low = 0;
  int32_t high = count_;
  while (low < high) {
    const int32_t mid = low + (high - low) / 2;
    if (data_[mid] < value) {
      low = mid + 1;
    } else {
      high = mid;
    }
  }
  return low;
}

template <class E>
int32_t tValueVector<E>::InsertAscending(E value) {
  int32_t index = count_;
  while (index > 0 && data_[index - 1] > value) --index;
  return InsertAt(index, value) ? index : -1;
}

template <class E>
int32_t tValueVector<E>::Find(E value) const {
  for (int32_t i = 0; i < count_; ++i) {
    if (data_[i] == value) return i;
  }
  return -1;
}

template <class E>
void tValueVector<E>::ShrinkIfSparse() {
  if (count_ * 2 + 1 < capacity_) Reserve(count_ + count_ / 2 + 1);
}

template <class E>
void tValueVector<E>::Clear() {
  data_.Reset();
  count_ = 0;
  capacity_ = 0;
}

template <class T>
bool tSharedVector<T>::Reserve(int32_t capacity) {
  if (capacity < 0) return false;
  tShared<tRef> data;
  if (capacity > 0) {
    data = tShared<tRef>(HeapNewArray<tRef>(capacity));
    if (!data) return false;
  }
  const int32_t kept = count_ < capacity ? count_ : capacity;
  for (int32_t i = 0; i < kept; ++i) data[i] = std::move(data_[i]);
  data_ = std::move(data);
  capacity_ = capacity;
  count_ = kept;
  return true;
}

template <class T>
typename tSharedVector<T>::tRef* tSharedVector<T>::At(int32_t index) {
  if (index < 0) return nullptr;
  if (index >= capacity_ && !Reserve(GrownCapacity(index))) return nullptr;
  if (index >= count_) count_ = index + 1;
  return &data_[index];
}

template <class T>
bool tSharedVector<T>::SetAt(int32_t index, T* value) {
  tRef* element = At(index);
  if (!element) return false;
  element->Assign(value);
  return true;
}

template <class T>
void tSharedVector<T>::RemoveMovingLast(int32_t index) {
  if (index < 0 || index >= count_) return;
  const int32_t last = count_ - 1;
  if (index != last) data_[index] = std::move(data_[last]);
  data_[last].Reset();
  count_ = last;
}

template <class T>
void tSharedVector<T>::Clear() {
  data_.Reset();
  count_ = 0;
  capacity_ = 0;
}

template <class T>
void tSharedList<T>::InsertBefore(T* node, T* before) {
  if (!node) return;
  tListNode<T>* links = node;
  if (!before) {
    links->previous_ = last_;
    if (T* last = last_.Get()) {
      static_cast<tListNode<T>*>(last)->next_.Assign(node);
    } else {
      first_.Assign(node);
    }
    last_.Assign(node);
  } else {
    tListNode<T>* next = before;
    links->previous_ = next->previous_;
    links->next_.Assign(before);
    if (T* previous = next->previous_.Get()) {
      static_cast<tListNode<T>*>(previous)->next_.Assign(node);
    } else {
      first_.Assign(node);
    }
    next->previous_.Assign(node);
  }
  ++count_;
}

template <class T>
void tSharedList<T>::Remove(T* node) {
  if (!node) return;
  tRef keep(node);  // the node stays while its links are mended
  tListNode<T>* links = node;
  T* previous = links->previous_.Get();
  T* next = links->next_.Get();
  if (previous) {
    static_cast<tListNode<T>*>(previous)->next_.Assign(next);
  } else {
    first_.Assign(next);
  }
  if (next) {
    static_cast<tListNode<T>*>(next)->previous_.Assign(previous);
  } else {
    last_.Assign(previous);
  }
  links->next_.Reset();
  links->previous_.Reset();
  --count_;
}

template <class T>
void tSharedList<T>::Clear() {
  // Each node's links are emptied before it goes, so nodes are released one
  // at a time from the last back, never in a chain that runs as deep as the
  // list is long.
  tRef node = std::move(last_);
  while (node) {
    tListNode<T>* links = node.Get();
    tRef previous = std::move(links->previous_);
    links->next_.Reset();
    node = std::move(previous);
  }
  first_.Reset();
  count_ = 0;
}

}  // namespace userdata
