#pragma once
// The cursors of the paged searches. A paged search walks several libraries
// at once, one cursor per library, kept in two lists (one walking backward
// from the key, one forward) in library list order: the street, highway and
// city-street pages use tPageCursor, the category name lists tCategoryCursor.
//
// A cursor is a shared heap object whose last two members link it to its
// neighbours; neighbours hold each other, so a list unlinks every cursor
// when it is cleared or destroyed (tLinkedRefList). Every link change adds a
// reference to the new target and drops one from the old, under the system
// lock. A cursor list belongs to the one search call that made it.

#include <cstdint>

#include "kernel/linked_ref_list.h"
#include "kernel/shared_ptr.h"
#include "kernel/string.h"
#include "search/layer.h"

namespace search {

// The cursors' release routines: destroy the cursor (dropping its links) and
// free it.
struct tPageCursor;
struct tCategoryCursor;
void ReleasePageCursor(void* cursor);
void ReleaseCategoryCursor(void* cursor);
using tPageCursorRef = tShared<tPageCursor, &ReleasePageCursor>;
using tCategoryCursorRef = tShared<tCategoryCursor, &ReleaseCategoryCursor>;

// A cursor in one library's name index.
struct tPageCursor {
  int16_t library = 0;
  int32_t index = 0;
  // Entries of that library's index.
  int32_t count = 0;
  // Street names and highways: 1 while the cursor is taken in the row being
  // built. City streets: how many of this library's entries the row takes.
  int32_t mark = 0;
  tPageCursorRef next;
  tPageCursorRef previous;
};

// A cursor in one category sort list of one library.
struct tCategoryCursor {
  // The name at the cursor, kept while it has not moved; empty when unknown.
  tString name;
  int16_t library = 0;
  int32_t listBase = 0;
  // File position of the category's first record entry.
  int32_t listValue = 0;
  // Record number within the category; outside 0 .. count - 1 the cursor is
  // exhausted.
  int32_t position = 0;
  int32_t count = 0;
  // Records the current step has consumed.
  int32_t step = 0;
  tCategoryCursorRef next;
  tCategoryCursorRef previous;
};

// {count, first, last}: PushBack appends a cursor (made with HeapNew), Remove
// unlinks one, Next and Prev walk (null gives the first or the last).
// Destroying the list clears it.
template <class Cursor, class Ref>
class tCursorList : public tLinkedRefList<Cursor, Ref> {
 public:
  tCursorList() = default;
  ~tCursorList() { Clear(); }
  // Unlinks every cursor from the first on; those no one else holds go.
  void Clear() {
    this->ClearWith([](Cursor*) {});
  }
};

using tPageCursorList = tCursorList<tPageCursor, tPageCursorRef>;
using tCategoryCursorList = tCursorList<tCategoryCursor, tCategoryCursorRef>;

}  // namespace search
