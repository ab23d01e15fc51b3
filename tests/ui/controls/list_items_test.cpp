// The paged entry store: directory growth, stable entries, bounds.

#include <gtest/gtest.h>

#include <vector>

#include "kernel/heap.h"
#include "ui/controls/list_items.h"

using namespace ui::controls;

namespace {

// Fills a paged store by appending and checks what callers rely on: how far the page directory has
// grown, that addresses handed out stay valid, that reads are bounded by the count, and that
// memory returns to the heap. The tests share no state; each builds its own store, and Numbered
// gives entry i a text that can be recomputed later for comparison.
tString Numbered(int i) {
  return tString::FromInt(i);
}

// A full directory of n slots becomes n + n/2 + 1 in integer division: 0, 1, 2, 4, 7, 11. With 128
// entries to a page, entry 513 needs a fifth page, so 4 slots become 7.
TEST(ListItems, DirectoryGrowsByHalfAndOneWhenAPageDoesNotFit) {
  const struct {
    int entries;
    int32_t slots;
  } cases[] = {{0, 0},   {1, 1},   {128, 1}, {129, 2}, {256, 2},
               {257, 4}, {512, 4}, {513, 7}, {896, 7}, {897, 11}};
  for (const auto& k : cases) {
    tListItems items;
    for (int i = 0; i < k.entries; ++i) ASSERT_TRUE(items.Append(Numbered(i), 1));
    EXPECT_EQ(items.Count(), k.entries);
    EXPECT_EQ(items.PageSlots(), k.slots) << k.entries << " entries";
  }
}

// 600 entries take five pages, so the directory is enlarged repeatedly while the earlier pointers
// are held.
TEST(ListItems, AppendingNeverMovesAStoredEntry) {
  tListItems items;
  std::vector<const tListItem*> where;
  for (int i = 0; i < 600; ++i) {
    ASSERT_TRUE(items.Append(Numbered(i), static_cast<uint8_t>(i % 2)));
    where.push_back(items.At(i));
  }
  for (int i = 0; i < 600; ++i) {
    ASSERT_EQ(items.At(i), where[i]) << "entry " << i << " moved";
    EXPECT_TRUE(items.At(i)->text == Numbered(i));
    EXPECT_EQ(items.IsEnabled(i), i % 2 == 1);
  }
}

TEST(ListItems, IndexesOutsideTheStoreReadNothing) {
  tListItems items;
  EXPECT_EQ(items.At(0), nullptr);
  EXPECT_TRUE(items.TextAt(0).IsEmpty());
  for (int i = 0; i < 130; ++i) items.Append(Numbered(i), 1);
  // The second page holds 126 unused slots past the count.
  for (int32_t i : {-1, 130, 255, 256, INT32_MAX, INT32_MIN}) {
    // Index 255 lies inside the second page, so the limit has to be the count, not the allocated
    // pages.
    EXPECT_EQ(items.At(i), nullptr) << i;
    EXPECT_TRUE(items.TextAt(i).IsEmpty()) << i;
    EXPECT_FALSE(items.IsEnabled(i)) << i;
  }
  EXPECT_TRUE(items.TextAt(129) == Numbered(129));
}

TEST(ListItems, ClearGivesEveryPageBack) {
  const uint32_t before = GetHeapBytesInUse();
  {
    tListItems items;
    for (int i = 0; i < 300; ++i) items.Append(tString::FromText("an entry of some length"), 1);
    EXPECT_GT(GetHeapBytesInUse(), before);
    items.Clear();
    EXPECT_EQ(items.Count(), 0);
    EXPECT_EQ(items.PageSlots(), 0);
    // Checked while the store is still alive, so Clear itself must have released the memory, not
    // the destructor.
    EXPECT_EQ(GetHeapBytesInUse(), before);
    // A cleared store starts again from one slot.
    items.Append(Numbered(7), 1);
    EXPECT_EQ(items.PageSlots(), 1);
    EXPECT_TRUE(items.TextAt(0) == Numbered(7));
  }
  // Here the destructor has to free the page allocated after Clear.
  EXPECT_EQ(GetHeapBytesInUse(), before);
}

TEST(ListItems, PagedListOfOtherElementsKeepsOrder) {
  tPagedList<int32_t, 4> list;
  // Append returns the new element's address, and the value is written through it.
  for (int32_t i = 0; i < 23; ++i) *list.Append() = i * 3;
  ASSERT_EQ(list.Count(), 23);
  // Pages of 4: 6 pages, directory 1, 2, 4 (page 2), 7 (page 4).
  EXPECT_EQ(list.PageSlots(), 7);
  for (int32_t i = 0; i < 23; ++i) EXPECT_EQ(*list.At(i), i * 3);
  EXPECT_EQ(list.At(23), nullptr);
}

}  // namespace
