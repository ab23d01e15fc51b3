#pragma once
// A growable list of shared event records, the value type the tide and
// current predictors hand their events and day tables out in.
//
// A list is {count, capacity, shared array of capacity holders}. Copying a
// list copies count and capacity and shares the array (one more reference
// on it); the copies read the same records, and the array's last release
// drops every record it holds.
//
// A list adds to a shared array only after taking an array of its own: a
// copy that appended into the free slots of an array it shares would put
// its record where another copy appends its own, and one of the two lists
// would then hold the other's record.
//
// Memory: a list that cannot have a larger array stays as it was and says
// so (false, or no slot); nothing else fails.

#include <algorithm>
#include <cstdint>
#include <limits>

#include "kernel/shared_ptr.h"
#include "tides/layer.h"

namespace tides {

template <class T>
class tEventList {
 public:
  using tRef = tShared<T>;

  int32_t Count() const { return count_; }
  int32_t Capacity() const { return capacity_; }

  // A new array of n slots (never fewer than the count) takes the records
  // of the list; 0 changes nothing. False when it cannot be allocated; the
  // list is unchanged.
  bool Reserve(int32_t n) {
    if (n < 0) return false;
    n = std::max(n, count_);
    if (n == 0) return true;
    tRef* slots = HeapNewArray<tRef>(n);
    if (!slots) return false;
    // Copied, not moved: a copy of the list may share the old array and
    // still read them.
    for (int32_t i = 0; i < count_; ++i) slots[i] = slots_[i];
    slots_ = tShared<tRef>(slots);
    capacity_ = n;
    return true;
  }

  // Adds the record (the list holds its own reference), growing to
  // count + count / 2 + 1 when full. False when it cannot grow.
  bool PushBack(const tRef& record) {
    const int32_t n = count_ >= capacity_ ? Grown(count_, count_ / 2 + 1) : capacity_;
    if ((n != capacity_ || ArrayShared()) && !Reserve(n)) return false;
    slots_[count_] = record;
    ++count_;
    return true;
  }

  // Slot i; an index at or past the count first makes the list i + 1 long,
  // the new slots empty, growing to i + i / 2 + 2 when i lies past the
  // capacity. Null for a negative index or when the list cannot grow.
  tRef* At(int32_t i) {
    if (i < 0) return nullptr;
    if (i >= count_) {
      const int32_t n = i >= capacity_ ? Grown(i, i / 2 + 2) : capacity_;
      if ((n != capacity_ || ArrayShared()) && !Reserve(n)) return nullptr;
      // Slots past the count are empty: only the sole holder of an array
      // fills them, and it counts them in as it does.
      count_ = i + 1;
    }
    return &slots_[i];
  }

  // The record of slot i; null for an empty slot or an index outside.
  const T* Event(int32_t i) const { return i < 0 || i >= count_ ? nullptr : slots_[i].Get(); }
  // Another reference to it (empty for an empty slot or an index outside).
  tRef Ref(int32_t i) const { return i < 0 || i >= count_ ? tRef() : slots_[i]; }

 private:
  // True while another list holds the array too.
  bool ArrayShared() const {
    if (!slots_) return false;
    EnterSystemLock();
    const int32_t* word = SharedCountWord(slots_.Get());
    // The word holds -1 - holders.
    const bool shared = word && *word < -2;
    LeaveSystemLock();
    return shared;
  }

  // n + more, or -1 (no array) past what a count can hold.
  static int32_t Grown(int32_t n, int32_t more) {
    const int64_t grown = int64_t{n} + more;
    return grown > std::numeric_limits<int32_t>::max() ? -1 : static_cast<int32_t>(grown);
  }

  int32_t count_ = 0;
  int32_t capacity_ = 0;
  tShared<tRef> slots_;
};

}  // namespace tides
