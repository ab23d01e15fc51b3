#pragma once
// The row arrays and lists in which the searches hand out their results.
//
// A row array is one shared heap block made by HeapNewArray: the element
// count stands ahead of the rows, every row is built with its type's
// constructor, and the last release runs every row's destructor and frees
// the block. A list is a small value {count, shared rows}: copying or
// assigning a list copies the count and shares the rows (the new block gets
// its reference before the old one loses its own, so assigning a list to
// itself changes nothing). Copying a row itself copies its strings and
// counts its handles.
//
// Once a list has been handed over (in a reply message or to a screen),
// nobody changes its rows: the sender builds the rows first, then lets the
// list go. Lists are plain values without a lock; the reference counts
// underneath take the system lock, so a list may be passed from one task to
// another.

#include <cstdint>
#include <limits>

#include "kernel/shared_ptr.h"
#include "search/layer.h"

namespace search {

template <class Row>
class tRowArray {
 public:
  // Row i; 0 <= i < the rows of the block, not checked.
  Row* At(int32_t i) const { return block_.Get() + i; }
  // How many rows the block holds; 0 without one.
  int32_t Size() const { return block_ ? block_.Count() : 0; }
  explicit operator bool() const { return static_cast<bool>(block_); }

  // A fresh block of n >= 1 default rows in place of the held one; false,
  // and the array as it was, when n < 1 or the heap has no room.
  bool Allocate(int32_t n) {
    if (n < 1) return false;
    Row* fresh = HeapNewArray<Row>(n);
    if (!fresh) return false;
    block_.Assign(fresh);
    return true;
  }
  void Reset() { block_.Reset(); }

 private:
  tShared<Row> block_;
};

// {count, shared rows}; Count is int16_t for every list but the exit list.
template <class Row, class Count = int16_t>
struct tRowList {
  Count count = 0;
  tRowArray<Row> rows;

  // Row i; 0 <= i < count, not checked.
  Row* At(int32_t i) const { return rows.At(i); }

  // count fresh default rows in place of the list's rows (which other
  // holders keep); false, and the list as it was, when n is not a count
  // the list can hold or the heap has no room.
  bool Allocate(int32_t n) {
    if (n < 1 || n > std::numeric_limits<Count>::max() || !rows.Allocate(n)) return false;
    count = static_cast<Count>(n);
    return true;
  }
  // No rows; the block goes with its last holder.
  void Clear() {
    count = 0;
    rows.Reset();
  }
};

}  // namespace search
