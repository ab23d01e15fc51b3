#pragma once
// Paged stores for the entries of lists.
//
// tPagedList keeps its elements in pages of a fixed number of elements on the
// program heap, reached through a directory of page references. Appending
// never moves a stored element: only the directory is copied when it grows,
// to page + page / 2 + 1 slots for the page that did not fit. Elements are
// only ever appended; Clear drops the directory and with it every page.
//
// tListItems is the store of the text lists (list box, combo box, choice
// field): one text and an enabled byte per entry, in pages of 128.

#include <cstdint>

#include "kernel/shared_ptr.h"
#include "kernel/string.h"
#include "ui/controls/layer.h"

namespace ui::controls {

template <class T, int32_t PageSize>
class tPagedList {
 public:
  static_assert(PageSize > 0);

  tPagedList() = default;
  tPagedList(const tPagedList&) = delete;
  tPagedList& operator=(const tPagedList&) = delete;

  // A fresh default element at the end; null, with nothing changed, when the
  // heap could not supply a page or a larger directory.
  T* Append() {
    if (count_ == INT32_MAX) return nullptr;
    const int32_t page = count_ / PageSize;
    if (page >= pageSlots_ && !Grow(page)) return nullptr;
    tPage& slot = directory_[page];
    if (!slot) {
      T* fresh = HeapNewArray<T>(PageSize);
      if (!fresh) return nullptr;
      slot.Assign(fresh);
    }
    T* element = &slot[count_ % PageSize];
    ++count_;
    return element;
  }

  // Element i, or null when i is not 0..Count() - 1.
  T* At(int32_t i) const {
    if (i < 0 || i >= count_) return nullptr;
    return &directory_[i / PageSize][i % PageSize];
  }

  void Clear() {
    directory_.Reset();
    pageSlots_ = 0;
    count_ = 0;
  }

  int32_t Count() const { return count_; }
  // Page references the directory holds.
  int32_t PageSlots() const { return pageSlots_; }

 private:
  using tPage = tShared<T, &DeleteObject<T>>;

  bool Grow(int32_t page) {
    const int32_t slots = page + page / 2 + 1;
    tPage* bigger = HeapNewArray<tPage>(slots);
    if (!bigger) return false;
    for (int32_t i = 0; i < pageSlots_; ++i) bigger[i] = directory_[i];
    directory_.Assign(bigger);
    pageSlots_ = slots;
    return true;
  }

  int32_t pageSlots_ = 0;
  int32_t count_ = 0;
  tShared<tPage, &DeleteObject<tPage>> directory_;
};

struct tListItem {
  tString text;
  uint8_t enabled = 1;  // 0: drawn greyed
};

class tListItems {
 public:
  static constexpr int32_t kPageSize = 128;

  // False, with nothing added, when the heap is exhausted.
  bool Append(const tString& text, uint8_t enabled);
  // Entry i, or null when i is not 0..Count() - 1.
  tListItem* At(int32_t i) { return store_.At(i); }
  const tListItem* At(int32_t i) const { return store_.At(i); }
  // The entry's text; an empty text for an index outside the store.
  tString TextAt(int32_t i) const;
  // False for an index outside the store.
  bool IsEnabled(int32_t i) const;
  void Clear() { store_.Clear(); }

  int32_t Count() const { return store_.Count(); }
  int32_t PageSlots() const { return store_.PageSlots(); }

 private:
  tPagedList<tListItem, kPageSize> store_;
};

}  // namespace ui::controls
