#pragma once
// tKy5Array: the shared arrays the Ky5 library readers fill (map index
// entries, categories, variants, block pairs, runways, ...). One program-heap
// array block of fixed-size elements, reference counted: copying an array
// shares the block, the last holder's release runs the element destructors
// and frees it (Destroy).
//
// The readers follow one rule: a count of 0 (or, for a count held in 16
// bits, 0 or less) leaves the block as it was and only the count becomes 0;
// any other count gets a new block of empty elements, put in place of the
// old one under the system lock, which the elements are then read into.
//
// No lock of its own: an array belongs to whoever holds it, like the
// library it came from.

#include <cstdint>

#include "kernel/shared_ptr.h"
#include "kernel/stream.h"
#include "map/ky5_stream.h"
#include "map/layer.h"

namespace map {

template <class T>
class tKy5Array {
 public:
  // Release routine of the block: runs the element destructors, frees it.
  static void Destroy(void* first) { DeleteObject<T>(first); }

  int32_t Count() const { return count_; }
  bool IsEmpty() const { return count_ == 0; }
  // The address of element i; 0 <= i < Count(), not checked.
  T* At(int32_t i) const { return block_.Get() + i; }
  T& operator[](int32_t i) const { return block_.Get()[i]; }

  // A new block of n > 0 empty elements in place of the old one; false,
  // and the array unchanged, when the heap has no room.
  bool Allocate(int32_t n) {
    T* fresh = HeapNewArray<T>(n);
    if (!fresh) return false;
    block_.Assign(fresh);
    count_ = n;
    return true;
  }
  // The count 0, the block kept (the readers' rule for an empty count).
  void SetEmpty() { count_ = 0; }
  // Drops the block.
  void Reset() {
    block_.Reset();
    count_ = 0;
  }

 private:
  tShared<T, &tKy5Array::Destroy> block_;
  int32_t count_ = 0;
};

// The readers' rule for an array of count elements, each at least
// leastBytes long in the file: a count of 0 empties the array (only its
// count); a count the file cannot hold, or a negative one, fails the stream
// and leaves the array as it was; otherwise a new block takes the old one's
// place and read(stream, element) fills the elements in order, stopping
// when the stream fails. True when every element was read.
template <class T, class Read>
bool ReadKy5Array(tStream& s, int32_t count, int64_t leastBytes, tKy5Array<T>& array, Read read) {
  if (count == 0) {
    array.SetEmpty();
    return !Ky5Failed(s);
  }
  if (!Ky5Fits(s, count, leastBytes)) return false;
  if (!array.Allocate(count)) {
    Ky5Fail(s);
    return false;
  }
  for (int32_t i = 0; i < count; ++i) {
    read(s, array[i]);
    if (Ky5Failed(s)) return false;
  }
  return true;
}

// The same for a count held in 16 bits: 0 or less empties the array.
template <class T, class Read>
bool ReadKy5ShortArray(tStream& s, int16_t count, int64_t leastBytes, tKy5Array<T>& array,
                       Read read) {
  return ReadKy5Array(s, count < 0 ? 0 : count, leastBytes, array, read);
}

}  // namespace map
