// The cursor lists of the paged searches: appending, unlinking, walking both
// ways, and clearing, after which every cursor nobody else holds is freed.
#include "search/page_cursors.h"

#include <gtest/gtest.h>

#include <vector>

#include "kernel/heap.h"

namespace search {
namespace {

// Puts heap cursors into the lists and reads them back by library number or position. Next and
// Prev start at the first or last cursor when given null and return null past the end, so walking
// both ways checks both sets of links. Each test compares the heap in use before and after an
// inner block, so the list and any held references must end inside that block.
tPageCursor* NewCursor(int16_t library) {
  tPageCursor* cursor = HeapNew<tPageCursor>();
  cursor->library = library;
  return cursor;
}

std::vector<int16_t> Forward(const tPageCursorList& list) {
  std::vector<int16_t> out;
  for (tPageCursor* c = list.Next(nullptr); c; c = list.Next(c)) out.push_back(c->library);
  return out;
}

std::vector<int16_t> Backward(const tPageCursorList& list) {
  std::vector<int16_t> out;
  for (tPageCursor* c = list.Prev(nullptr); c; c = list.Prev(c)) out.push_back(c->library);
  return out;
}

TEST(PageCursorList, CursorsStayInTheOrderTheyWereAppended) {
  const uint32_t heapBefore = GetHeapBytesInUse();
  {
    tPageCursorList list;
    EXPECT_EQ(list.Next(nullptr), nullptr);
    EXPECT_EQ(list.Prev(nullptr), nullptr);
    // Plain pointers that keep nothing alive: a cursor taken off the list may be read afterwards
    // only if a reference still holds it.
    std::vector<tPageCursor*> cursors;
    for (int16_t library : {3, 0, 7, 2}) {
      cursors.push_back(NewCursor(library));
      list.PushBack(cursors.back());
    }
    EXPECT_EQ(list.count, 4);
    EXPECT_EQ(Forward(list), (std::vector<int16_t>{3, 0, 7, 2}));
    EXPECT_EQ(Backward(list), (std::vector<int16_t>{2, 7, 0, 3}));

    // An exhausted cursor leaves the list: its neighbours join, its own
    // links are cleared; a held reference keeps it.
    tPageCursorRef held(cursors[1]);
    list.Remove(cursors[1]);
    EXPECT_EQ(list.count, 3);
    EXPECT_EQ(Forward(list), (std::vector<int16_t>{3, 7, 2}));
    EXPECT_EQ(Backward(list), (std::vector<int16_t>{2, 7, 3}));
    EXPECT_FALSE(held->next);
    EXPECT_FALSE(held->previous);

    list.Remove(cursors[0]);  // the first
    list.Remove(cursors[3]);  // the last
    EXPECT_EQ(Forward(list), (std::vector<int16_t>{7}));
    // The one cursor left must be both ends; a stale last would make the next PushBack link to a
    // removed cursor.
    EXPECT_EQ(list.first.Get(), cursors[2]);
    EXPECT_EQ(list.last.Get(), cursors[2]);
    list.PushBack(NewCursor(9));
    EXPECT_EQ(Forward(list), (std::vector<int16_t>{7, 9}));
  }
  // The list's destruction unlinked its cursors: nothing is left.
  EXPECT_EQ(GetHeapBytesInUse(), heapBefore);
}

TEST(PageCursorList, ClearingUnlinksEveryCursor) {
  const uint32_t heapBefore = GetHeapBytesInUse();
  {
    tPageCursorList list;
    for (int16_t library = 0; library < 5; ++library) list.PushBack(NewCursor(library));
    // The second of five cursors, library 1, with neighbours on both sides, so both of its links
    // have something to clear.
    tPageCursorRef middle(list.Next(list.Next(nullptr)));
    list.Clear();
    EXPECT_EQ(list.count, 0);
    EXPECT_FALSE(list.first);
    EXPECT_FALSE(list.last);
    EXPECT_EQ(middle->library, 1);
    EXPECT_FALSE(middle->next);
    EXPECT_FALSE(middle->previous);
    // A cleared list can be filled again, and the new cursor becomes its first.
    list.PushBack(NewCursor(6));
    EXPECT_EQ(Forward(list), (std::vector<int16_t>{6}));
  }
  EXPECT_EQ(GetHeapBytesInUse(), heapBefore);
}

TEST(CategoryCursorList, KeepsItsCursorsAndTheirNames) {
  const uint32_t heapBefore = GetHeapBytesInUse();
  {
    tCategoryCursorList list;
    for (int32_t position : {4, 8}) {
      tCategoryCursor* cursor = HeapNew<tCategoryCursor>();
      cursor->position = position;
      // The text has to be freed with its cursor, or the heap count at the end would not match.
      cursor->name = tString::FromText("Name kept while the cursor stands");
      list.PushBack(cursor);
    }
    tCategoryCursor* second = list.Prev(nullptr);
    EXPECT_EQ(second->position, 8);
    EXPECT_EQ(list.Prev(second)->position, 4);
    EXPECT_EQ(list.Next(second), nullptr);
    // Nothing else refers to the first cursor, so it must not be used after this; second stays
    // valid because the list holds it.
    list.Remove(list.Next(nullptr));
    EXPECT_EQ(list.count, 1);
    EXPECT_EQ(list.first.Get(), second);
  }
  EXPECT_EQ(GetHeapBytesInUse(), heapBefore);
}

}  // namespace
}  // namespace search
