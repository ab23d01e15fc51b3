/*
 * Exercises the store of window layouts: numbered groups hold numbered layouts, and layouts hold
 * windows. Edits to windows stay in memory until CommitLayout or the store's CommitAll writes
 * them, while group names and deletions reach the file at once; the active group, the current
 * layouts and the selected windows sit in one index record that CommitAll writes. Tests edit
 * through the layouts of the current unit, then either restart it on its file or start over from a
 * hand-built image to check what a replay accepts, repairs or drops. RecordsOfType shows what the
 * file itself holds between these steps.
 */
#include "userdata/window_layouts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "byte_builder.h"
#include "kinds_fixture.h"

namespace userdata_test {
namespace {

tString Text(const char* text) { return tString::FromText(text); }

// The arguments also fill originX (from kind) and height (from parameter), so windows with
// different arguments differ in several fields. contentFlag keeps its default; the tests that need
// it set it themselves.
tLayoutWindow Window(int32_t kind, int32_t parameter, int32_t contentId) {
  tLayoutWindow w;
  w.kind = kind;
  w.parameter = parameter;
  w.originX = static_cast<int16_t>(kind);
  w.originY = 20;
  w.width = 180;
  w.height = static_cast<int16_t>(parameter);
  w.contentId = contentId;
  w.contentKind = 7;
  return w;
}

// The parameters of a layout's windows, in window order.
std::vector<int32_t> Parameters(tWindowLayouts& layouts, int32_t group, int32_t layout) {
  // A group or layout that does not exist counts 0 windows, so the result is then empty and no
  // check fails here.
  int16_t count = 0;
  layouts.GetLayoutWindowCount(group, layout, count);
  std::vector<int32_t> out;
  for (int16_t n = 0; n < count; ++n) {
    tLayoutWindow w;
    EXPECT_EQ(layouts.GetLayoutWindow(group, layout, n, w), kStoreDone);
    out.push_back(w.parameter);
  }
  return out;
}

// Also checks that the two lookups are inverse: the group found at position n must answer n as its
// own position. Every test that compares the order checks the positions with it.
std::vector<int32_t> GroupOrder(tWindowLayouts& layouts) {
  int16_t count = 0;
  layouts.GetLayoutGroupCount(count);
  std::vector<int32_t> out;
  for (int16_t n = 0; n < count; ++n) {
    int32_t group = -1;
    EXPECT_EQ(layouts.GetLayoutGroupAt(n, group), kStoreDone);
    int16_t position = -1;
    EXPECT_EQ(layouts.GetLayoutGroupPosition(group, position), kStoreDone);
    EXPECT_EQ(position, n);
    out.push_back(group);
  }
  return out;
}

// The same round trip as in GroupOrder, for the layouts of one group.
std::vector<int32_t> LayoutOrder(tWindowLayouts& layouts, int32_t group) {
  int16_t count = 0;
  layouts.GetLayoutCount(group, count);
  std::vector<int32_t> out;
  for (int16_t n = 0; n < count; ++n) {
    int32_t layout = -1;
    EXPECT_EQ(layouts.GetLayoutAt(group, n, layout), kStoreDone);
    int16_t position = -1;
    EXPECT_EQ(layouts.GetLayoutPosition(group, layout, position), kStoreDone);
    EXPECT_EQ(position, n);
    out.push_back(layout);
  }
  return out;
}

using WindowLayouts = tKindsTest;

TEST_F(WindowLayouts, AWindowAddedToAnEmptyStoreCreatesItsGroupAndLayoutUpToThirtyWindows) {
  tWindowLayouts& layouts = Restart().layouts;
  int16_t index = -1;
  // Neither group 3 nor layout 7 was set up before; the add creates both, with an empty name and
  // the tag -1.
  ASSERT_EQ(layouts.AddLayoutWindow(3, 7, Window(1, 0, 0), index), kStoreDone);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(GroupOrder(layouts), (std::vector<int32_t>{3}));
  EXPECT_EQ(LayoutOrder(layouts, 3), (std::vector<int32_t>{7}));
  tString name;
  int16_t tag = 0;
  EXPECT_EQ(layouts.GetLayoutName(3, 7, name, tag), kStoreDone);
  EXPECT_TRUE(name.IsEmpty());
  EXPECT_EQ(tag, -1);
  int16_t selected = 5;
  // "None" is told by the code alone. The out value is 0, which would also be a valid window.
  EXPECT_EQ(layouts.GetLayoutValue(3, 7, selected), kStoreRefused);  // none selected
  EXPECT_EQ(selected, 0);
  int32_t current = 5;
  EXPECT_EQ(layouts.GetCurrentLayout(3, current), kStoreRefused);  // none current
  EXPECT_EQ(current, 0);

  // Starts at 1 because window 0 was added above; the loop fills the layout to its limit.
  for (int32_t i = 1; i < kMaxLayoutWindows; ++i) {
    ASSERT_EQ(layouts.AddLayoutWindow(3, 7, Window(1, i, 0), index), kStoreDone);
    EXPECT_EQ(index, i);
  }
  index = 9;
  EXPECT_EQ(layouts.AddLayoutWindow(3, 7, Window(1, 30, 0), index), kStoreLayoutFull);
  EXPECT_EQ(index, 0);
  // The group and the layout have no names, so only the fixed costs count, and the refused window
  // adds nothing.
  EXPECT_EQ(Unit().store.BytesInUse(), kLayoutGroupCost + kLayoutCost + kMaxLayoutWindows * kLayoutWindowCost);
}

TEST_F(WindowLayouts, DeletingAWindowPutsTheLastInItsPlace) {
  tWindowLayouts& layouts = Restart().layouts;
  int16_t index = 0;
  for (int32_t p : {'A', 'B', 'C'}) ASSERT_EQ(layouts.AddLayoutWindow(0, 0, Window(1, p, 0), index), kStoreDone);
  // Puts the layout with A, B and C into the file, so there is a record that the deletions could
  // be seen to change.
  ASSERT_EQ(layouts.CommitLayout(0, 0), kStoreDone);
  const size_t records = RecordsOfType(kRecordLayout).size();
  layouts.DeleteLayoutWindow(0, 0, 0);
  // C, the last window, takes the place of A and B stays where it is. An index that a caller held
  // for the last window is stale after a deletion.
  EXPECT_EQ(Parameters(layouts, 0, 0), (std::vector<int32_t>{'C', 'B'}));
  layouts.DeleteLayoutWindow(0, 0, 1);  // the last: nothing moves
  layouts.DeleteLayoutWindow(0, 0, 1);  // out of range: nothing happens
  EXPECT_EQ(Parameters(layouts, 0, 0), (std::vector<int32_t>{'C'}));
  // The bytes of the two windows come back at once, before the commit.
  EXPECT_EQ(Unit().store.BytesInUse(), kLayoutGroupCost + kLayoutCost + kLayoutWindowCost);
  // The deletions wait for the commit, which replaces the layout's record.
  EXPECT_EQ(RecordsOfType(kRecordLayout).size(), records);
  ASSERT_EQ(layouts.CommitLayout(0, 0), kStoreDone);
  // The new record takes the place of the old one instead of standing beside it.
  EXPECT_EQ(RecordsOfType(kRecordLayout).size(), 1u);
  EXPECT_EQ(Parameters(Restart().layouts, 0, 0), (std::vector<int32_t>{'C'}));
}

TEST_F(WindowLayouts, BadIndicesAndMissingItemsGiveTheirCodesWithClearedOutValues) {
  tWindowLayouts& layouts = Restart().layouts;
  int16_t index = 0;
  // Groups run from 0 to 14 and layouts from 0 to 19. A bad group gives kStoreBadIndex and a bad
  // layout kStoreBadSecondIndex, so a caller can tell which argument was wrong.
  EXPECT_EQ(layouts.SetLayoutGroup(15, Text("x"), 1), kStoreBadIndex);
  EXPECT_EQ(layouts.SetLayoutGroup(-1, Text("x"), 1), kStoreBadIndex);
  EXPECT_EQ(layouts.SetLayoutName(15, 0, Text("x"), 1), kStoreBadIndex);
  EXPECT_EQ(layouts.SetLayoutName(0, 20, Text("x"), 1), kStoreBadSecondIndex);
  EXPECT_EQ(layouts.AddLayoutWindow(15, 0, Window(1, 1, 1), index), kStoreBadIndex);
  EXPECT_EQ(layouts.AddLayoutWindow(0, -1, Window(1, 1, 1), index), kStoreBadSecondIndex);
  // The indices are in range but the layout does not exist. A commit answers this with
  // kStoreBadIndex, while the two setters below answer kStoreNoSuchItem.
  EXPECT_EQ(layouts.CommitLayout(0, 0), kStoreBadIndex);
  EXPECT_EQ(layouts.SetCurrentLayout(0, 0), kStoreNoSuchItem);
  EXPECT_EQ(layouts.SetLayoutValue(0, 0, 0), kStoreNoSuchItem);
  int16_t count = 0;
  EXPECT_EQ(GroupOrder(layouts).size(), 0u);  // nothing was created by the refusals

  int32_t group = 7;
  EXPECT_EQ(layouts.GetActiveLayoutGroup(group), kStoreRefused);
  EXPECT_EQ(group, 0);
  EXPECT_EQ(layouts.GetLayoutGroupAt(0, group), kStoreRefused);
  int16_t position = 7;
  // Lookups do not tell an index out of range from a missing item: 20 gives the same kStoreRefused
  // as the empty group 4 below.
  EXPECT_EQ(layouts.GetLayoutGroupPosition(20, position), kStoreRefused);
  EXPECT_EQ(position, 0);
  tString name = Text("old");
  int16_t tag = 7;
  EXPECT_EQ(layouts.GetLayoutGroup(4, name, tag), kStoreRefused);
  EXPECT_TRUE(name.IsEmpty());
  EXPECT_EQ(tag, 0);
  name = Text("old");
  tag = 7;
  EXPECT_EQ(layouts.GetLayoutName(4, 1, name, tag), kStoreRefused);
  EXPECT_TRUE(name.IsEmpty());
  EXPECT_EQ(tag, 0);
  tLayoutWindow window = Window(1, 2, 3);
  EXPECT_EQ(layouts.GetLayoutWindow(4, 1, 0, window), kStoreRefused);
  // The cleared window is Empty(), not a window of zeros: its contentKind is 35.
  EXPECT_EQ(window, tLayoutWindow::Empty());
  EXPECT_EQ(window.contentKind, 35);
  count = 7;
  // Counting is the exception among the reads: a missing group or layout is answered with
  // kStoreDone and 0, so loops over the count need no check of their own.
  EXPECT_EQ(layouts.GetLayoutCount(4, count), kStoreDone);
  EXPECT_EQ(count, 0);
  count = 7;
  EXPECT_EQ(layouts.GetLayoutWindowCount(4, 1, count), kStoreDone);
  EXPECT_EQ(count, 0);

  // The items exist from here on, so the refusals that follow concern only a position or a number
  // beyond them.
  ASSERT_EQ(layouts.AddLayoutWindow(4, 1, Window(1, 1, 1), index), kStoreDone);
  window = Window(1, 2, 3);
  EXPECT_EQ(layouts.GetLayoutWindow(4, 1, 1, window), kStoreRefused);  // one window only
  EXPECT_EQ(window, tLayoutWindow::Empty());
  int32_t layout = 9;
  EXPECT_EQ(layouts.GetLayoutAt(4, 1, layout), kStoreRefused);
  EXPECT_EQ(layout, 0);
  EXPECT_EQ(layouts.GetLayoutPosition(4, 2, position), kStoreRefused);
  // Group 12 does not exist, yet it is taken and given back. Code that reads the active group must
  // be ready for a group that is not there.
  EXPECT_EQ(layouts.SetActiveLayoutGroup(12), kStoreDone);  // not checked
  EXPECT_EQ(layouts.GetActiveLayoutGroup(group), kStoreDone);
  EXPECT_EQ(group, 12);
}

TEST_F(WindowLayouts, GroupsAndLayoutsKeepAscendingOrderAndTheirPositions) {
  tWindowLayouts& layouts = Restart().layouts;
  // Set out of order, so ascending order can only come from the store.
  for (int32_t group : {5, 1, 9, 14, 0}) ASSERT_EQ(layouts.SetLayoutGroup(group, Text("g"), 0), kStoreDone);
  EXPECT_EQ(GroupOrder(layouts), (std::vector<int32_t>{0, 1, 5, 9, 14}));
  layouts.DeleteLayoutGroup(5);
  layouts.DeleteLayoutGroup(5);  // already gone
  // Closing the gap moves group 9 from position 3 to 2 and group 14 from 4 to 3; GroupOrder checks
  // those new positions too.
  EXPECT_EQ(GroupOrder(layouts), (std::vector<int32_t>{0, 1, 9, 14}));

  for (int32_t layout : {19, 3, 0, 10}) ASSERT_EQ(layouts.SetLayoutName(9, layout, Text("p"), 0), kStoreDone);
  EXPECT_EQ(LayoutOrder(layouts, 9), (std::vector<int32_t>{0, 3, 10, 19}));
  ASSERT_EQ(layouts.SetCurrentLayout(9, 3), kStoreDone);
  layouts.DeleteLayout(9, 3);
  EXPECT_EQ(LayoutOrder(layouts, 9), (std::vector<int32_t>{0, 10, 19}));
  int32_t current = 0;
  // Deleting the current layout does not choose another. The answer is still 3 although that
  // layout is gone, so a caller has to pick a new one itself.
  EXPECT_EQ(layouts.GetCurrentLayout(9, current), kStoreDone);  // left as it was
  EXPECT_EQ(current, 3);
}

TEST_F(WindowLayouts, NamesAreChargedByTheirLengthAndDeletionsGiveEverythingBack) {
  tWindowLayouts& layouts = Restart().layouts;
  tDataStorage& store = Unit().store;
  ASSERT_EQ(layouts.SetLayoutGroup(2, Text("Main"), 4), kStoreDone);
  EXPECT_EQ(store.BytesInUse(), kLayoutGroupCost + 4);
  // Only the difference is settled: the name shrinks from 4 characters to 2 and two bytes come
  // back.
  ASSERT_EQ(layouts.SetLayoutGroup(2, Text("Ma"), 4), kStoreDone);
  EXPECT_EQ(store.BytesInUse(), kLayoutGroupCost + 2);
  ASSERT_EQ(layouts.SetLayoutName(2, 4, Text("Map"), 1), kStoreDone);
  int16_t index = 0;
  ASSERT_EQ(layouts.AddLayoutWindow(2, 4, Window(1, 1, 1), index), kStoreDone);
  ASSERT_EQ(layouts.AddLayoutWindow(2, 5, Window(1, 1, 1), index), kStoreDone);
  // Group 2 is named "Ma" (2), layout 4 "Map" (3), and layout 5 came with its window and has no
  // name. Each layout holds one window.
  EXPECT_EQ(store.BytesInUse(), kLayoutGroupCost + 2 + 2 * kLayoutCost + 3 + 2 * kLayoutWindowCost);
  layouts.DeleteLayout(2, 5);
  EXPECT_EQ(store.BytesInUse(), kLayoutGroupCost + 2 + kLayoutCost + 3 + kLayoutWindowCost);
  // Takes the remaining layout, its window and both names along, which brings the total to 0.
  layouts.DeleteLayoutGroup(2);
  EXPECT_EQ(store.BytesInUse(), 0);

  // At the ceiling a name that grows, a new layout or a window is refused
  // and changes nothing.
  ASSERT_EQ(layouts.SetLayoutName(1, 1, Text("ab"), 0), kStoreDone);
  // Takes all that is left of the budget directly from the store, so even one more byte is too
  // many for the calls below.
  ASSERT_TRUE(store.TakeBytes(kLayoutCeiling - store.BytesInUse(), kLayoutCeiling));
  EXPECT_EQ(layouts.SetLayoutName(1, 1, Text("abc"), 0), kStoreRefused);
  // An empty name costs nothing, but the new layout does. The same holds for the new group 3
  // further down.
  EXPECT_EQ(layouts.SetLayoutName(1, 2, Text(""), 0), kStoreRefused);
  EXPECT_EQ(layouts.AddLayoutWindow(1, 1, Window(1, 1, 1), index), kStoreRefused);
  EXPECT_EQ(layouts.SetLayoutGroup(3, Text(""), 0), kStoreRefused);
  // Gives one byte back, so it passes at the ceiling. The order checks that follow show that the
  // refused calls left no empty group or layout behind.
  EXPECT_EQ(layouts.SetLayoutName(1, 1, Text("a"), 9), kStoreDone);  // a shorter name fits
  EXPECT_EQ(GroupOrder(layouts), (std::vector<int32_t>{1}));
  EXPECT_EQ(LayoutOrder(layouts, 1), (std::vector<int32_t>{1}));
}

TEST_F(WindowLayouts, CommittedLayoutsAndTheIndexSurviveARestart) {
  // Values chosen to overflow the narrow fields of the record: 0x1FF needs 9 bits and 70000 needs
  // 17. The parameter -5 and the content id 123456 must come back whole.
  tLayoutWindow odd = Window(0x1FF, -5, 123456);
  odd.contentFlag = 255;
  odd.contentKind = 70000;
  {
    tWindowLayouts& layouts = Restart().layouts;
    ASSERT_EQ(layouts.SetLayoutGroup(0, Text("Menus"), 10), kStoreDone);
    ASSERT_EQ(layouts.SetLayoutGroup(1, tString::FromUtf8("Главная"), 11), kStoreDone);
    ASSERT_EQ(layouts.SetLayoutName(1, 0, Text("Map"), 20), kStoreDone);
    ASSERT_EQ(layouts.SetLayoutName(1, 4, Text("Compass"), 21), kStoreDone);
    int16_t index = 0;
    ASSERT_EQ(layouts.AddLayoutWindow(1, 0, Window(0, 2091, 1), index), kStoreDone);
    ASSERT_EQ(layouts.AddLayoutWindow(1, 0, odd, index), kStoreDone);
    ASSERT_EQ(layouts.AddLayoutWindow(1, 4, Window(0, 3005, 2), index), kStoreDone);
    ASSERT_EQ(layouts.AddLayoutWindow(0, 3, Window(4, 77, 0), index), kStoreDone);
    ASSERT_EQ(layouts.SetCurrentLayout(1, 4), kStoreDone);
    // Window 1 exists by now. Selecting a window before it is added would not survive a replay
    // that found the layout without it.
    ASSERT_EQ(layouts.SetLayoutValue(1, 0, 1), kStoreDone);
    ASSERT_EQ(layouts.SetActiveLayoutGroup(1), kStoreDone);
    // Writes layout 0 of group 1 alone, so that the file holds both a layout committed by itself
    // and layouts written by CommitAll.
    ASSERT_EQ(layouts.CommitLayout(1, 0), kStoreDone);
    ASSERT_EQ(Unit().store.CommitAll(), kStoreDone);  // the other layouts and the index
  }
  // Taken from the old unit before it is replaced. A replay has to arrive at the same charge as
  // the edits did.
  const int32_t bytes = Unit().store.BytesInUse();
  tWindowLayouts& layouts = Restart().layouts;
  EXPECT_EQ(Unit().store.BytesInUse(), bytes);
  EXPECT_EQ(GroupOrder(layouts), (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(LayoutOrder(layouts, 1), (std::vector<int32_t>{0, 4}));
  EXPECT_EQ(LayoutOrder(layouts, 0), (std::vector<int32_t>{3}));
  tString name;
  int16_t tag = 0;
  ASSERT_EQ(layouts.GetLayoutGroup(1, name, tag), kStoreDone);
  EXPECT_EQ(name.ToUtf8(), "Главная");
  EXPECT_EQ(tag, 11);
  ASSERT_EQ(layouts.GetLayoutName(1, 4, name, tag), kStoreDone);
  EXPECT_EQ(name.ToUtf8(), "Compass");
  EXPECT_EQ(tag, 21);
  int32_t value = 0;
  ASSERT_EQ(layouts.GetActiveLayoutGroup(value), kStoreDone);
  EXPECT_EQ(value, 1);
  ASSERT_EQ(layouts.GetCurrentLayout(1, value), kStoreDone);
  EXPECT_EQ(value, 4);
  int16_t selected = 0;
  ASSERT_EQ(layouts.GetLayoutValue(1, 0, selected), kStoreDone);
  EXPECT_EQ(selected, 1);

  tLayoutWindow back;
  ASSERT_EQ(layouts.GetLayoutWindow(1, 0, 0, back), kStoreDone);
  EXPECT_EQ(back, Window(0, 2091, 1));
  ASSERT_EQ(layouts.GetLayoutWindow(1, 0, 1, back), kStoreDone);
  tLayoutWindow narrowed = odd;  // the record keeps 8 bits of the kind, 16 of the content kind, no flag
  narrowed.kind = 0xFF;
  narrowed.contentFlag = 0;
  // 70000 - 65536 = 4464, the low 16 bits of the content kind.
  narrowed.contentKind = 4464;
  EXPECT_EQ(back, narrowed);
  EXPECT_EQ(Parameters(layouts, 0, 3), (std::vector<int32_t>{77}));
}

TEST_F(WindowLayouts, WhatWasNotCommittedFallsBackAfterARestart) {
  {
    tWindowLayouts& layouts = Restart().layouts;
    int16_t index = 0;
    ASSERT_EQ(layouts.AddLayoutWindow(1, 0, Window(0, 1, 1), index), kStoreDone);
    ASSERT_EQ(layouts.AddLayoutWindow(1, 2, Window(0, 2, 2), index), kStoreDone);
    ASSERT_EQ(layouts.SetCurrentLayout(1, 2), kStoreDone);
    ASSERT_EQ(layouts.SetActiveLayoutGroup(1), kStoreDone);
    // The state the test falls back to: both layouts with one window each, layout 2 current and
    // group 1 active.
    ASSERT_EQ(Unit().store.CommitAll(), kStoreDone);
    // After the last CommitAll: a window (its layout committed alone), a new
    // group name (written at once), and index values (written by CommitAll
    // only).
    ASSERT_EQ(layouts.AddLayoutWindow(1, 0, Window(0, 3, 3), index), kStoreDone);
    ASSERT_EQ(layouts.AddLayoutWindow(1, 2, Window(0, 4, 4), index), kStoreDone);
    ASSERT_EQ(layouts.CommitLayout(1, 0), kStoreDone);
    ASSERT_EQ(layouts.SetLayoutGroup(6, Text("Extra"), 3), kStoreDone);
    ASSERT_EQ(layouts.SetCurrentLayout(1, 0), kStoreDone);
    ASSERT_EQ(layouts.SetActiveLayoutGroup(6), kStoreDone);
  }
  tWindowLayouts& layouts = Restart().layouts;
  // Layout 0 was committed after its second window came, so 3 is there. Layout 2 was not, so its
  // window 4 is lost.
  EXPECT_EQ(Parameters(layouts, 1, 0), (std::vector<int32_t>{1, 3}));
  EXPECT_EQ(Parameters(layouts, 1, 2), (std::vector<int32_t>{2}));
  // Group 6 is not in the index in the file, but its own record is enough to bring it back.
  EXPECT_EQ(GroupOrder(layouts), (std::vector<int32_t>{1, 6}));
  int32_t value = 0;
  ASSERT_EQ(layouts.GetCurrentLayout(1, value), kStoreDone);
  // The later choices of layout 0 and group 6 never reached the file, so the index from CommitAll
  // still decides.
  EXPECT_EQ(value, 2);
  ASSERT_EQ(layouts.GetActiveLayoutGroup(value), kStoreDone);
  EXPECT_EQ(value, 1);
}

TEST_F(WindowLayouts, NoneComesBackAsZeroWhereTheIndexWritesItSo) {
  {
    tWindowLayouts& layouts = Restart().layouts;
    int16_t index = 0;
    ASSERT_EQ(layouts.AddLayoutWindow(2, 0, Window(0, 1, 1), index), kStoreDone);
    ASSERT_EQ(layouts.AddLayoutWindow(2, 1, Window(0, 1, 1), index), kStoreDone);
    // Window 0 is chosen here on purpose, and nothing is chosen in layout 0. After the restart
    // both read the same, so the difference between "none" and "window 0" does not survive.
    ASSERT_EQ(layouts.SetLayoutValue(2, 1, 0), kStoreDone);
    ASSERT_EQ(layouts.SetLayoutName(3, 5, Text("empty"), 0), kStoreDone);
    // The setter does not compare the selection with the number of windows. Layout 5 has no
    // windows at all, so 4 can only fall away when the index is read back.
    ASSERT_EQ(layouts.SetLayoutValue(3, 5, 4), kStoreDone);  // beyond its windows
    ASSERT_EQ(Unit().store.CommitAll(), kStoreDone);
  }
  tWindowLayouts& layouts = Restart().layouts;
  int32_t current = -1;
  EXPECT_EQ(layouts.GetCurrentLayout(2, current), kStoreDone);  // none was current
  EXPECT_EQ(current, 0);
  int16_t selected = -1;
  EXPECT_EQ(layouts.GetLayoutValue(2, 0, selected), kStoreDone);  // none was selected: window 0
  EXPECT_EQ(selected, 0);
  EXPECT_EQ(layouts.GetLayoutValue(2, 1, selected), kStoreDone);
  EXPECT_EQ(selected, 0);
  // A selection the layout has no window for is repaired to none.
  EXPECT_EQ(layouts.GetLayoutValue(3, 5, selected), kStoreRefused);
  int32_t active = -1;
  // No group was made active, and there is no group 0 either. Unlike the current layout of group
  // 2, this value still reads as none.
  EXPECT_EQ(layouts.GetActiveLayoutGroup(active), kStoreRefused);
}

TEST_F(WindowLayouts, ARenameAloneIsNotWrittenByTheLayoutsCommit) {
  {
    tWindowLayouts& layouts = Restart().layouts;
    int16_t index = 0;
    ASSERT_EQ(layouts.SetLayoutName(0, 1, Text("Old"), 1), kStoreDone);
    ASSERT_EQ(layouts.AddLayoutWindow(0, 1, Window(0, 1, 1), index), kStoreDone);
    ASSERT_EQ(layouts.CommitLayout(0, 1), kStoreDone);
    // The commit before this left nothing unstored, so any further writing would move the offset.
    const int32_t writeOffset = Unit().records.WriteOffset();
    ASSERT_EQ(layouts.SetLayoutName(0, 1, Text("New"), 2), kStoreDone);
    // Answers kStoreDone without writing: a new name or tag does not mark the layout as changed.
    // Code that must keep a rename cannot rely on this call, as the old name after the restart
    // shows.
    ASSERT_EQ(layouts.CommitLayout(0, 1), kStoreDone);
    EXPECT_EQ(Unit().records.WriteOffset(), writeOffset);
  }
  tString name;
  int16_t tag = 0;
  ASSERT_EQ(Restart().layouts.GetLayoutName(0, 1, name, tag), kStoreDone);
  EXPECT_EQ(name.ToUtf8(), "Old");
  EXPECT_EQ(tag, 1);
}

TEST_F(WindowLayouts, EveryChangeKeepsOneRecordPerItemAndDeletionsAreWrittenAtOnce) {
  tWindowLayouts& layouts = Restart().layouts;
  int16_t index = 0;
  // Three rounds over the same items: each rewrites the group with another tag and adds a window
  // to both layouts, so leftover copies would pile up to three per item.
  for (int round = 0; round < 3; ++round) {
    ASSERT_EQ(layouts.SetLayoutGroup(4, Text("Group"), static_cast<int16_t>(round)), kStoreDone);
    ASSERT_EQ(layouts.AddLayoutWindow(4, 0, Window(0, round, 0), index), kStoreDone);
    ASSERT_EQ(layouts.AddLayoutWindow(4, 1, Window(0, round, 0), index), kStoreDone);
    ASSERT_EQ(Unit().store.CommitAll(), kStoreDone);
  }
  EXPECT_EQ(RecordsOfType(kRecordLayoutGroup).size(), 1u);
  EXPECT_EQ(RecordsOfType(kRecordLayout).size(), 2u);
  ASSERT_EQ(RecordsOfType(kRecordLayoutIndex).size(), 1u);
  // The offset that the store remembers has to follow the index each time it is written anew.
  EXPECT_EQ(RecordsOfType(kRecordLayoutIndex)[0].offset, layouts.IndexRecordOffset());

  layouts.DeleteLayout(4, 1);
  EXPECT_EQ(RecordsOfType(kRecordLayout).size(), 1u);
  // The remaining layout of the group loses its record too, so no layout without a group stays in
  // the file.
  layouts.DeleteLayoutGroup(4);
  EXPECT_EQ(RecordsOfType(kRecordLayoutGroup).size(), 0u);
  EXPECT_EQ(RecordsOfType(kRecordLayout).size(), 0u);
  EXPECT_EQ(RecordsOfType(kRecordLayoutIndex).size(), 1u);  // until the next CommitAll

  ASSERT_EQ(layouts.SetLayoutGroup(9, Text("Again"), 0), kStoreDone);
  ASSERT_EQ(layouts.SetActiveLayoutGroup(9), kStoreDone);
  layouts.DeleteAllLayoutGroups();
  EXPECT_EQ(RecordsOfType(kRecordLayoutGroup).size(), 0u);
  EXPECT_EQ(RecordsOfType(kRecordLayoutIndex).size(), 0u);
  // -1 stands for "no index record". Deleting all groups removes the index at once, while deleting
  // the last single group above left it in place.
  EXPECT_EQ(layouts.IndexRecordOffset(), -1);
  int32_t active = 0;
  EXPECT_EQ(layouts.GetActiveLayoutGroup(active), kStoreRefused);
  EXPECT_EQ(Unit().store.BytesInUse(), 0);
  EXPECT_EQ(GroupOrder(Restart().layouts).size(), 0u);
}

TEST_F(WindowLayouts, AnIndexOfEveryGroupAndLayoutTheStoreHoldsIsReadBack) {
  {
    tWindowLayouts& layouts = Restart().layouts;
    // The largest index possible: 15 groups with 20 layouts each. At two bytes a value that is 2 +
    // 15 * (3 + 2 * 20) = 647 values, or 1294 bytes, which the replay must still accept.
    for (int32_t g = 0; g < kMaxLayoutGroups; ++g) {
      for (int32_t l = 0; l < kMaxLayouts; ++l) {
        int16_t index = 0;
        ASSERT_EQ(layouts.AddLayoutWindow(g, l, Window(0, l, g), index), kStoreDone);
        // The second window makes selection 1 valid; with one window the replay would repair it to
        // none.
        ASSERT_EQ(layouts.AddLayoutWindow(g, l, Window(0, l, g), index), kStoreDone);
        ASSERT_EQ(layouts.SetLayoutValue(g, l, 1), kStoreDone);
      }
      // A different current layout for each group, from 19 in group 0 down to 5 in group 14, so
      // values mixed up between groups are noticed.
      ASSERT_EQ(layouts.SetCurrentLayout(g, kMaxLayouts - 1 - g), kStoreDone);
    }
    ASSERT_EQ(layouts.SetActiveLayoutGroup(14), kStoreDone);
    ASSERT_EQ(Unit().store.CommitAll(), kStoreDone);
  }
  tWindowLayouts& layouts = Restart().layouts;
  ASSERT_NE(layouts.IndexRecordOffset(), -1);  // the index was taken
  int32_t value = 0;
  ASSERT_EQ(layouts.GetActiveLayoutGroup(value), kStoreDone);
  EXPECT_EQ(value, 14);
  for (int32_t g = 0; g < kMaxLayoutGroups; ++g) {
    ASSERT_EQ(layouts.GetCurrentLayout(g, value), kStoreDone);
    EXPECT_EQ(value, kMaxLayouts - 1 - g);
    EXPECT_EQ(LayoutOrder(layouts, g).size(), static_cast<size_t>(kMaxLayouts));
    for (int32_t l = 0; l < kMaxLayouts; ++l) {
      int16_t selected = 0;
      ASSERT_EQ(layouts.GetLayoutValue(g, l, selected), kStoreDone);
      EXPECT_EQ(selected, 1);
    }
  }
}

// A type-8 record: G, active, then per group (index, L, current, L pairs).
tBytes IndexRecord(int32_t active, const std::vector<std::vector<int32_t>>& groups) {
  // The group count is taken from the list, but the numbers within a group are written as given. A
  // case can therefore claim more layouts than it has pairs for, as {2, 1, 5} does.
  tByteBuilder b;
  b.I16(static_cast<int32_t>(groups.size())).I16(active);
  for (const std::vector<int32_t>& g : groups) {
    for (int32_t v : g) b.I16(v);
  }
  return b;
}

// The index is applied while it is read, and a bad value stops the reading without undoing what
// came before. With {2, 0, 5} followed by group 15, group 2 and its current layout 5 stay, though
// the index as a whole is rejected. Sixteen groups are refused by the count alone, before the
// first group is set.
TEST_F(WindowLayouts, AnIndexBeyondWhatTheStoreHoldsIsRejectedAfterWhatItSetAlready) {
  const struct {
    const char* what;
    tBytes index;
    bool accepted;
    std::vector<int32_t> groups;  // after the replay
    // In the case with layout index 20 this is still 5: the current layout stands before the pairs
    // in the record and is set before the bad pair is reached.
    int32_t currentOfGroup2;      // -1: no current layout (or no group)
  } cases[] = {
      {"within limits", IndexRecord(2, {{2, 1, 5, 5, 0}}), true, {2}, 5},
      {"sixteen groups", IndexRecord(2, std::vector<std::vector<int32_t>>(16, {2, 0, 5})), false, {}, -1},
      {"a group index of 15", IndexRecord(2, {{2, 0, 5}, {15, 0, 0}}), false, {2}, 5},
      {"twenty-one layouts", IndexRecord(2, {{2, 0, 5}, {3, 21, 0}}), false, {2}, 5},
      {"a layout index of 20", IndexRecord(2, {{2, 1, 5, 20, 0}}), false, {2}, 5},
      {"cut short", IndexRecord(2, {{2, 1, 5}}), false, {2}, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    tLogImage image;
    image.Put(0, kRecordLayoutIndex, c.index);
    tWindowLayouts& layouts = StartOver(image).layouts;
    // The image has the index at offset 0, so an accepted one is remembered there. A rejected one
    // gives -1, as if there were none.
    EXPECT_EQ(layouts.IndexRecordOffset(), c.accepted ? 0 : -1);
    EXPECT_EQ(GroupOrder(layouts), c.groups);
    int32_t current = -1;
    // A failed lookup sets the value to 0, which would look like layout 0, so -1 is put back.
    if (layouts.GetCurrentLayout(2, current) != kStoreDone) current = -1;
    EXPECT_EQ(current, c.currentOfGroup2);
    // The active group is taken before anything is checked; the repair then
    // drops it when its group does not exist.
    int32_t active = -1;
    EXPECT_EQ(layouts.GetActiveLayoutGroup(active), c.groups.empty() ? kStoreRefused : kStoreDone);
  }
}

TEST_F(WindowLayouts, OfTwoCopiesOfALayoutTheLaterWinsAndKeepsWhatTheIndexSet) {
  // Builds layout 2 of group 1: name length and name, tag 8, number of windows, then 19 bytes a
  // window. The parameters count up from 100, so the number of windows read shows in them.
  const auto layout = [](const char* name, int32_t windows) {
    tByteBuilder b;
    b.I16(1).I16(2).I32(static_cast<int32_t>(std::string(name).size())).Text(name).I16(8).I16(windows);
    for (int32_t i = 0; i < windows; ++i) b.U8(0).I32(100 + i).I16(0).I16(0).I16(10).I16(10).I32(0).I16(3);
    return tBytes(b);
  };
  tLogImage image;
  int32_t at = image.Put(0, kRecordLayout, layout("first", 1));
  // The index came before the newer copy: it names window 2 selected and
  // layout 2 current.
  at = image.Put(at, kRecordLayoutIndex, IndexRecord(1, {{1, 1, 2, 2, 2}}));
  // Remembered to tell at the end which of the two copies is still in the file.
  const int32_t newer = at;
  at = image.Put(at, kRecordLayout, layout("second", 3));
  tKindsMemory& unit = StartOver(image);
  tString name;
  int16_t tag = 0;
  ASSERT_EQ(unit.layouts.GetLayoutName(1, 2, name, tag), kStoreDone);
  EXPECT_EQ(name.ToUtf8(), "second");
  EXPECT_EQ(Parameters(unit.layouts, 1, 2), (std::vector<int32_t>{100, 101, 102}));
  int16_t selected = 0;
  ASSERT_EQ(unit.layouts.GetLayoutValue(1, 2, selected), kStoreDone);
  // When the index is read the layout has one window, so selection 2 is out of range at that
  // moment. It holds because the newer copy brings three windows, which means selections can be
  // checked only after the last record.
  EXPECT_EQ(selected, 2);
  int32_t current = 0;
  ASSERT_EQ(unit.layouts.GetCurrentLayout(1, current), kStoreDone);
  EXPECT_EQ(current, 2);
  // Just the newer copy is charged: "second" with 6 characters and three windows. The group has no
  // name, since only the layout and the index mention it.
  EXPECT_EQ(unit.store.BytesInUse(), kLayoutGroupCost + kLayoutCost + 6 + 3 * kLayoutWindowCost);
  // Closes the unit before the file is examined; the reference unit must not be used from here on.
  unit_.reset();
  const std::vector<tFileRecord> layouts = RecordsOfType(kRecordLayout);
  ASSERT_EQ(layouts.size(), 1u);
  EXPECT_EQ(layouts[0].offset, newer);
}

TEST_F(WindowLayouts, UnreadableRecordsArePassedOverAndTheCompactionDropsThem) {
  tLogImage image;
  int32_t at = 0;
  // A group record without its tag, a layout claiming 31 windows, one whose
  // windows are cut short.
  at = image.Put(at, kRecordLayoutGroup, tByteBuilder().I16(1).I32(1).Text("g"));
  // 31 is one more than a layout may hold, so the count alone is enough to reject the record.
  at = image.Put(at, kRecordLayout, tByteBuilder().I16(1).I16(1).I32(0).I16(0).I16(31));
  // The count of 1 is fine, but the window has 5 of its 19 bytes. The layout is dropped whole
  // instead of being kept with fewer windows.
  at = image.Put(at, kRecordLayout, tByteBuilder().I16(1).I16(2).I32(0).I16(0).I16(1).U8(0).I32(1));
  image.Fill(kSector, 4 * kSector, 0x00);
  {
    tKindsMemory& unit = StartOver(image);
    // The layout records name group 1, but a record that cannot be read must not create its group
    // either.
    EXPECT_TRUE(GroupOrder(unit.layouts).empty());
    EXPECT_EQ(unit.store.BytesInUse(), 0);
    unit.store.CompactAll();
  }
  EXPECT_TRUE(RecordsOfType(kRecordLayoutGroup).empty());
  EXPECT_TRUE(RecordsOfType(kRecordLayout).empty());
}

TEST_F(WindowLayouts, TheCompactionCarriesEveryKindOfLayoutRecordAlong) {
  tLogImage image;
  int32_t at = 0;
  // The three records depend on each other: the group, its layout 0 with one window, and an index
  // that makes them active and current. Losing one in the compaction would show after the restart.
  at = image.Put(at, kRecordLayoutGroup, tByteBuilder().I16(3).I32(4).Text("Main").I16(1));
  at = image.Put(at, kRecordLayout,
                 tByteBuilder().I16(3).I16(0).I32(3).Text("Map").I16(2).I16(1).U8(0).I32(2091).I16(0).I16(0).I16(
                     180).I16(240).I32(0).I16(35));
  at = image.Put(at, kRecordLayoutIndex, IndexRecord(3, {{3, 1, 0, 0, 0}}));
  image.Fill(kSector, 4 * kSector, 0x00);
  {
    tKindsMemory& unit = StartOver(image);
    // Nothing is edited or committed in this block, so what the file holds afterwards comes from
    // the compaction alone.
    unit.store.CompactAll();
    EXPECT_NE(unit.layouts.IndexRecordOffset(), 0);  // moved
  }
  EXPECT_EQ(RecordsOfType(kRecordLayoutGroup).size(), 1u);
  EXPECT_EQ(RecordsOfType(kRecordLayout).size(), 1u);
  EXPECT_EQ(RecordsOfType(kRecordLayoutIndex).size(), 1u);
  tWindowLayouts& layouts = Restart().layouts;
  int32_t active = 0;
  // The active group survives the replay only if its group does, so this checks the index and the
  // group together.
  ASSERT_EQ(layouts.GetActiveLayoutGroup(active), kStoreDone);
  EXPECT_EQ(active, 3);
  EXPECT_EQ(Parameters(layouts, 3, 0), (std::vector<int32_t>{2091}));
}

TEST_F(WindowLayouts, AGroupNameTheRecordStoreRefusedIsWrittenByALaterCommitAll) {
  tKindsMemory& unit = StartOver(CrowdedImage(kSector));
  // The refusal comes from the file, not from the byte budget. A group refused at the ceiling is
  // not created, but this one stays in memory and waits to be written, so the same code stands for
  // two different states.
  EXPECT_EQ(unit.layouts.SetLayoutGroup(5, Text("Marine"), 2), kStoreRefused);
  tString name;
  int16_t tag = 0;
  ASSERT_EQ(unit.layouts.GetLayoutGroup(5, name, tag), kStoreDone);  // kept in memory
  EXPECT_EQ(name.ToUtf8(), "Marine");
  // The compaction has to come first: it makes the room that the write was refused for.
  unit.store.CompactAll();
  ASSERT_EQ(unit.store.CommitAll(), kStoreDone);
  ASSERT_EQ(Restart().layouts.GetLayoutGroup(5, name, tag), kStoreDone);
  EXPECT_EQ(name.ToUtf8(), "Marine");
  EXPECT_EQ(tag, 2);
}

TEST_F(WindowLayouts, ARefusedLayoutStaysUnstoredForTheNextCommit) {
  tKindsMemory& unit = StartOver(CrowdedImage(kSector));
  int16_t index = 0;
  // Passes in the crowded file too, because adding a window touches only memory; the lack of room
  // shows at the commit.
  ASSERT_EQ(unit.layouts.AddLayoutWindow(0, 0, Window(0, 42, 0), index), kStoreDone);
  EXPECT_EQ(unit.layouts.CommitLayout(0, 0), kStoreRefused);
  unit.store.CompactAll();
  // The failed commit must not mark the layout as stored. If it did, this call would answer
  // kStoreDone without writing, and window 42 would be missing after the restart.
  EXPECT_EQ(unit.layouts.CommitLayout(0, 0), kStoreDone);
  EXPECT_EQ(Parameters(Restart().layouts, 0, 0), (std::vector<int32_t>{42}));
}

}  // namespace
}  // namespace userdata_test
