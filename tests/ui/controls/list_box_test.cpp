// The list box: selection and scrolling through the keys (with held-key
// acceleration), the rules that show and place its scroll bars, and its
// picture with both bars.

#include "ui/controls/list_box.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "control_image_fixture.h"
#include "dialog_harness.h"

using namespace ui::controls;

namespace {

using tLog = std::vector<std::string>;
// The list is the sole control in these dialogs, so its index in the log is 0. A key that does
// something logs this pair; a refused key logs the single click below.
const tLog kChanged = {"changed 0", "redraw"};
const tLog kClick = {"click"};

// Rows of 10 pixels and a frame of 2: a list box 4 + 10 x R high shows R
// rows. Entries are short, so no horizontal bar appears.
constexpr int kRow = 10;

// The row height is set before the entries go in, and each entry's text is its own index, so a
// selected text can be checked against a number. Where no dialog takes the list, the tests hold it
// in a unique_ptr.
tListBox* NewList(int height, int entries, int width = 100) {
  auto* list = new tListBox(PackPoint(0, 0), PackPoint(width, height), tCanvasRef(), false, 8);
  list->SetRowHeight(kRow);
  for (int i = 0; i < entries; ++i) list->AddItem(tString::FromInt(i));
  return list;
}

// A dialog holding one list, already in editing mode.
struct tEditingList {
  // The dialog must stay declared before the list pointer: members are initialised in declaration
  // order, and the pointer's initialiser already calls dialog.Add.
  tTestDialog dialog;
  tListBox* list;
  tEditingList(int height, int entries) : list(dialog.Add(NewList(height, entries))) {
    dialog.Tap(tHarnessKey::kEnter);
    // EXPECT rather than ASSERT, because a fatal assertion returns from the function and cannot be
    // used in a constructor.
    EXPECT_TRUE(dialog.Editing());
    dialog.TakeLog();
  }
};

// One key tap and the state it must leave. The log is held by reference, so it has to be one of
// the namespace constants, which outlive the steps.
struct tStep {
  tHarnessKey key;
  int selection, top;
  const tLog& log;
};

// Every step is a full tap. The release in it resets the held-key acceleration, so UP and DOWN
// move by one entry here however many steps follow each other. A failure names its step, counted
// from 0.
void RunSteps(tEditingList& t, const std::vector<tStep>& steps) {
  int n = 0;
  for (const tStep& s : steps) {
    SCOPED_TRACE("step " + std::to_string(n++));
    t.dialog.Tap(s.key);
    EXPECT_EQ(t.list->GetSelection(), s.selection);
    EXPECT_EQ(t.list->GetTop(), s.top);
    EXPECT_EQ(t.dialog.TakeLog(), s.log);
  }
}

constexpr tHarnessKey kDown = tHarnessKey::kDown;
constexpr tHarnessKey kUp = tHarnessKey::kUp;

// Going down, the page moves just far enough to make the selection its last row: entry 5 with 5
// rows gives top 5 - 4 = 1. Going up past the top, it leaves one entry above the selection: entry
// 1 gives top 0. In between, the top stays put.
TEST(ListBoxKeys, SelectionScrollsWithOneEntryOfContext) {
  // 20 entries, 5 rows.
  tEditingList t(54, 20);
  ASSERT_EQ(t.list->GetVisibleRows(), 5);
  RunSteps(t, {{kDown, 1, 0, kChanged},
               {kDown, 2, 0, kChanged},
               {kDown, 3, 0, kChanged},
               {kDown, 4, 0, kChanged},  // the last visible row
               {kDown, 5, 1, kChanged},
               {kDown, 6, 2, kChanged},
               {kUp, 5, 2, kChanged},
               {kUp, 4, 2, kChanged},
               {kUp, 3, 2, kChanged},
               {kUp, 2, 2, kChanged},  // the top row: no scrolling yet
               {kUp, 1, 0, kChanged},  // above the top: one entry of context
               {kUp, 0, 0, kChanged},
               {kUp, 0, 0, kClick}});
  // Select follows the same rules as the keys. Entry 19 lies below the page, so the top becomes 19
  // - 4 = 15, the last one that still fills the page.
  t.list->Select(19, false);
  EXPECT_EQ(t.list->GetTop(), 15);
  RunSteps(t, {{kDown, 19, 15, kClick}, {kUp, 18, 15, kChanged}});
  // The page shows 15 to 19, so entry 10 is above it and the top becomes 10 - 1 = 9.
  t.list->Select(10, false);  // above the page
  EXPECT_EQ(t.list->GetTop(), 9);
}

TEST(ListBoxKeys, HeldDownAcceleratesAfterFivePressesAndStopsAtTheEnd) {
  tEditingList t(54, 40);
  // The first five presses move by 1, the next ones by 2, 3, 4 and 5, and the step then stays at
  // 5: 5 + 2 = 7, 7 + 3 = 10, 10 + 4 = 14, 14 + 5 = 19. With 40 entries the last step lands
  // exactly on 39.
  const int expected[] = {1, 2, 3, 4, 5, 7, 10, 14, 19, 24, 29, 34, 39};
  for (int want : expected) {
    t.dialog.Key(kDown, true);  // repeats: no release in between
    EXPECT_EQ(t.list->GetSelection(), want);
    EXPECT_EQ(t.dialog.TakeLog(), kChanged);
  }
  EXPECT_EQ(t.list->GetTop(), 35);
  // At the last entry the held key is refused with a click, even though the step is still 5.
  t.dialog.Key(kDown, true);
  EXPECT_EQ(t.dialog.TakeLog(), kClick);
  // The release resets the step: UP moves by one again.
  t.dialog.Key(kDown, false);
  t.dialog.Tap(kUp);
  EXPECT_EQ(t.list->GetSelection(), 38);
}

TEST(ListBoxKeys, HeldUpAcceleratesToTheFirstEntry) {
  tEditingList t(54, 30);
  // Selecting from code logs nothing, which the exact comparison of the whole log at the end
  // relies on.
  t.list->Select(29, false);
  // The same acceleration upwards: five steps of 1 from 29 reach 24, then 2, 3 and 4 lead to 15,
  // and three steps of 5 end exactly at 0.
  const int expected[] = {28, 27, 26, 25, 24, 22, 19, 15, 10, 5, 0};
  for (int want : expected) {
    t.dialog.Key(kUp, true);
    EXPECT_EQ(t.list->GetSelection(), want);
  }
  EXPECT_EQ(t.list->GetTop(), 0);
  t.dialog.Key(kUp, true);
  // The log was not taken inside the loop, so it must hold one change and redraw for each of the
  // eleven moves, then the click of the refused one.
  tLog log;
  for (size_t i = 0; i < std::size(expected); ++i)
    log.insert(log.end(), kChanged.begin(), kChanged.end());
  log.push_back("click");
  EXPECT_EQ(t.dialog.TakeLog(), log);
}

TEST(ListBoxKeys, EmptyListAndOneEntry) {
  {
    tEditingList t(54, 0);
    // DOWN on an empty list reports a change and keeps the selection at 0.
    RunSteps(t, {{kDown, 0, 0, kChanged}, {kUp, 0, 0, kClick}});
    // Selection 0 names no entry here, so the text comes back empty instead of being read from the
    // list.
    EXPECT_TRUE(t.list->GetSelectedText().IsEmpty());
  }
  {
    // The single entry is first and last at once, so both directions click.
    tEditingList t(54, 1);
    RunSteps(t, {{kDown, 0, 0, kClick}, {kUp, 0, 0, kClick}});
    EXPECT_TRUE(t.list->GetSelectedText() == tString::FromInt(0));
  }
}

// The largest top is the entry count less the visible rows: 0 for 5 entries and 1 for 6. These two
// sizes sit on either side of the point where scrolling begins.
TEST(ListBoxKeys, ExactlyOnePageAndOneMore) {
  {
    tEditingList t(54, 5);
    RunSteps(t, {{kDown, 1, 0, kChanged},
                 {kDown, 2, 0, kChanged},
                 {kDown, 3, 0, kChanged},
                 {kDown, 4, 0, kChanged},
                 {kDown, 4, 0, kClick}});
    t.list->ScrollTo(3);
    EXPECT_EQ(t.list->GetTop(), 0) << "a full page never scrolls";
  }
  {
    tEditingList t(54, 6);
    // On the way back entry 1 is the top row and needs no scrolling. Entry 0 is above the page,
    // and its entry of context would give top -1, which is held at 0.
    RunSteps(t, {{kDown, 1, 0, kChanged},
                 {kDown, 2, 0, kChanged},
                 {kDown, 3, 0, kChanged},
                 {kDown, 4, 0, kChanged},
                 {kDown, 5, 1, kChanged},
                 {kDown, 5, 1, kClick},
                 {kUp, 4, 1, kChanged},
                 {kUp, 3, 1, kChanged},
                 {kUp, 2, 1, kChanged},
                 {kUp, 1, 1, kChanged},
                 {kUp, 0, 0, kChanged}});
    // ScrollTo limits its argument as well: 5 would leave one entry on the page, so the top stops
    // at 6 - 5 = 1.
    t.list->ScrollTo(5);
    EXPECT_EQ(t.list->GetTop(), 1);
  }
}

TEST(ListBoxKeys, ExitKeepsAndCancelEditRestoresTheSelection) {
  tEditingList t(54, 20);
  t.dialog.Tap(kDown);
  t.dialog.Tap(kDown);
  t.dialog.Tap(tHarnessKey::kExit);
  EXPECT_FALSE(t.list->IsEditing());
  EXPECT_EQ(t.list->GetSelection(), 2);

  // From here the list is driven directly, without the dialog. SetEditing(true) must come after
  // the selection of 12, because the selection at that moment is the one CancelEdit brings back.
  t.list->Select(12, true);
  t.list->SetEditing(true);
  // This also moves the page, to top 2. A plain selection of 12 from there would give top 8, so
  // the 10 expected below can come only from centring: 12 - 2.
  t.list->Select(3, false);
  t.list->CancelEdit();
  EXPECT_FALSE(t.list->IsEditing());
  EXPECT_EQ(t.list->GetSelection(), 12);
  EXPECT_EQ(t.list->GetTop(), 10) << "restored centred";
}

// Centring puts the entry two rows below the top and keeps the page full: 10 gives 8, while 18
// would give 16 and is held at 15. A plain selection leaves the page alone for entries 8 to 12,
// puts 7 below one entry of context (top 6) and makes 13 the last row (top 9).
TEST(ListBoxSelect, CentredAndPlainSelection) {
  // 20 entries, 5 rows; top before each case is 8.
  const struct {
    int index;
    bool centre;
    int top;
  } cases[] = {
      {0, true, 0},   {1, true, 0},    {2, true, 0},   {3, true, 1},    {10, true, 8},
      {17, true, 15}, {18, true, 15},  {19, true, 15}, {7, false, 6},   {8, false, 8},
      {11, false, 8}, {12, false, 8},  {13, false, 9}, {19, false, 15}, {0, false, 0},
      {-5, false, 0}, {25, false, 15},
  };
  for (const auto& k : cases) {
    // A new list for each case, so the starting page of 8 to 12 does not depend on the case
    // before.
    std::unique_ptr<tListBox> list(NewList(54, 20));
    list->ScrollTo(8);
    ASSERT_EQ(list->GetTop(), 8);
    list->Select(k.index, k.centre);
    EXPECT_EQ(list->GetTop(), k.top) << k.index << (k.centre ? " centred" : "");
    // An index outside the entries selects the nearest one.
    EXPECT_EQ(list->GetSelection(), std::clamp(k.index, 0, 19));
  }
}

// The top is limited to 0..15, that is 20 entries less 5 rows, so that scrolling never leaves
// blank rows under the last entry.
TEST(ListBoxSelect, ScrollToKeepsAFullPage) {
  std::unique_ptr<tListBox> list(NewList(54, 20));
  const struct {
    int index, top;
  } cases[] = {{-3, 0}, {0, 0}, {9, 9}, {15, 15}, {16, 15}, {19, 15}, {40, 15}};
  for (const auto& k : cases) {
    list->ScrollTo(k.index);
    EXPECT_EQ(list->GetTop(), k.top) << k.index;
  }
  // A pixel position is turned into an entry by dividing and rounding down: 73 / 10 gives top 7.
  list->ScrollToPixel(73);
  EXPECT_EQ(list->GetTop(), 7);
}

// The part row counts as one more entry to fit. With 53 pixels and 5 entries that makes 6 against
// 5 whole rows, so the bar shows, although the 50 pixels of text would fit; 4 entries make 5 and
// need no bar.
TEST(ListBoxLayout, VerticalBarOnlyWhenTheEntriesDoNotFit) {
  const struct {
    int height, entries;
    bool shown;
  } cases[] = {
      // A list area of 50 pixels holds 5 rows exactly.
      {54, 0, false},
      {54, 4, false},
      {54, 5, false},
      {54, 6, true},
      // 53 pixels: still 5 rows, but the part row below asks for the bar
      // as soon as there are 5 entries.
      {57, 4, false},
      {57, 5, true},
  };
  for (const auto& k : cases) {
    std::unique_ptr<tListBox> list(NewList(k.height, k.entries));
    // Whole rows alone count as visible, so both heights give 5: 50 / 10 exactly, and 53 / 10
    // rounded down.
    EXPECT_EQ(list->GetVisibleRows(), 5);
    EXPECT_EQ(list->VerticalBar().IsVisible(), k.shown) << k.height << " high, " << k.entries;
  }
}

// The list covers x 10 to 69 and y 20 to 99, with both ends included, and the expected rectangles
// are worked out from these edges. The frame takes 2 pixels on each side and a bar 11 across.
TEST(ListBoxLayout, BarsArePlacedInsideTheFrame) {
  // Title band, long entries: both bars.
  auto* raw = new tListBox(PackPoint(10, 20), PackPoint(60, 80), tCanvasRef(), true, 8);
  std::unique_ptr<tListBox> list(raw);
  list->SetText(tString::FromText("Title"));
  list->SetRowHeight(kRow);
  for (int i = 0; i < 12; ++i) list->AddItem(tString::FromText("a rather long entry"));
  // The height of the title band depends on the caption font, so it is measured here and not
  // written as a number.
  const int T = list->TextHeight() + 2;
  // 60 less the frame and the vertical bar leaves 45 pixels for text. The entry must be wider than
  // that, or no horizontal bar would appear and the checks below would have nothing to measure.
  ASSERT_GT(list->Widest(), 60 - 4 - 11);
  ASSERT_TRUE(list->VerticalBar().IsVisible());
  ASSERT_TRUE(list->HorizontalBar().IsVisible());
  // Height left for rows once the frame, the title band and the horizontal bar have been taken
  // off.
  const int area = 80 - 4 - T - 11;
  EXPECT_EQ(list->VerticalBar().GetRect(),
            tRect(69 - 12, 20 + T + 2, 69 - 2, 20 + T + 2 + area - 1));
  // The horizontal bar is 45 wide, x 12 to 56, and stops where the vertical bar begins at 57, so
  // the corner between them belongs to neither.
  EXPECT_EQ(list->HorizontalBar().GetRect(), tRect(12, 99 - 12, 12 + 45 - 1, 99 - 2));
  EXPECT_EQ(list->HorizontalBar().Maximum(), list->Widest());
  EXPECT_EQ(list->GetVisibleRows(), area / kRow);
  // The vertical range counts the part row.
  const int total = (12 + (area % kRow ? 1 : 0)) * kRow;
  EXPECT_EQ(list->VerticalBar().Maximum(), total);
  list->ScrollTo(3);
  // The vertical bar counts in pixels, not entries: top 3 with rows of 10 is 30, and the end of
  // its visible part lies one list area further on.
  EXPECT_EQ(list->VerticalBar().FirstVisible(), 30);
  EXPECT_EQ(list->VerticalBar().LastVisible(), 30 + area);

  list->AllowHScroll(false);
  EXPECT_FALSE(list->HorizontalBar().IsVisible());
  // Hiding the horizontal bar gives its 11 pixels back to the rows.
  EXPECT_EQ(list->GetVisibleRows(), (80 - 4 - T) / kRow);
  list->AllowVScroll(false);
  EXPECT_FALSE(list->VerticalBar().IsVisible());
  // Without bars the preferred height drops the horizontal bar's room.
  EXPECT_EQ(list->PreferredHeight(), 12 * kRow + 4);
  list->AllowHScroll(true);
  EXPECT_EQ(list->PreferredHeight(), 12 * kRow + 4 + 11);
}

TEST(ListBoxLayout, SidewaysScrollingInStepsOfTwentyThenToTheEnd) {
  tTestDialog dialog;
  auto* list = dialog.Add(NewList(54, 0, 40));
  list->AddItem(tString::FromText("a very long entry indeed, wider than the list"));
  dialog.Tap(tHarnessKey::kEnter);
  dialog.TakeLog();
  ASSERT_TRUE(list->HorizontalBar().IsVisible());
  const int a = list->HorizontalBar().Width();
  const int widest = list->Widest();
  // One entry needs no vertical bar, so the horizontal one has the full width inside the frame, 36
  // pixels.
  ASSERT_EQ(a, 40 - 4);
  std::vector<int> offsets;
  // Builds the offsets from the measured text width, since that depends on the font. With a width
  // of 100, for example, the last offset is 100 - 36 = 64 and the list is 20, 40, 60, 64. The
  // strict comparison keeps the end from being entered twice when it is a multiple of 20.
  for (int o = 20; a + o < widest; o += 20) offsets.push_back(o);
  offsets.push_back(widest - a);
  for (int want : offsets) {
    dialog.Tap(tHarnessKey::kRight);
    EXPECT_EQ(list->HorizontalOffset(), want);
    // Scrolling sideways is logged like a change of selection, though the selection stays where it
    // is.
    EXPECT_EQ(dialog.TakeLog(), kChanged);
    EXPECT_EQ(list->HorizontalBar().FirstVisible(), want);
  }
  dialog.Tap(tHarnessKey::kRight);
  EXPECT_EQ(dialog.TakeLog(), kClick);
  // Back: 20 at a time, then to 0, then the end.
  int offset = widest - a;
  // The way back starts from the end and not from a multiple of 20, so it passes other offsets:
  // from 64 it goes 44, 24, 4, 0. The last step is whatever remains, up to 20.
  while (offset > 0) {
    offset = offset > 20 ? offset - 20 : 0;
    dialog.Tap(tHarnessKey::kLeft);
    EXPECT_EQ(list->HorizontalOffset(), offset);
    EXPECT_EQ(dialog.TakeLog(), kChanged);
  }
  dialog.Tap(tHarnessKey::kLeft);
  EXPECT_EQ(dialog.TakeLog(), kClick);

  // Entries that fit: no bar, and LEFT/RIGHT only click.
  list->Clear();
  list->AddItem(tString::FromInt(1));
  EXPECT_FALSE(list->HorizontalBar().IsVisible());
  dialog.Tap(tHarnessKey::kRight);
  dialog.Tap(tHarnessKey::kLeft);
  EXPECT_EQ(dialog.TakeLog(), tLog({"click", "click"}));
}

// The widest entry is a running maximum. A shorter text, added or put in place of the widest,
// leaves it alone, so the horizontal range may exceed what the present entries need. Clear sets it
// back to 0.
TEST(ListBoxEntries, WidestOnlyGrowsUntilClear) {
  std::unique_ptr<tListBox> list(NewList(54, 0));
  list->AddItem(tString::FromText("wide entry"));
  const int16_t wide = list->Widest();
  list->AddItem(tString::FromText("x"));
  EXPECT_EQ(list->Widest(), wide);
  list->SetItemText(0, tString::FromText("y"));
  EXPECT_EQ(list->Widest(), wide) << "replacing a text does not lower the widest";
  list->Select(0, false);
  EXPECT_TRUE(list->GetSelectedText() == tString::FromText("y"));
  // An index outside the entries changes nothing.
  list->SetItemText(5, tString::FromText("z"));
  list->SetItemText(-1, tString::FromText("z"));
  EXPECT_EQ(list->GetCount(), 2);
  list->Clear();
  EXPECT_EQ(list->Widest(), 0);
  EXPECT_EQ(list->GetCount(), 0);
  EXPECT_EQ(list->Items().Count(), 0);
  EXPECT_FALSE(list->VerticalBar().IsVisible());
}

TEST(ListBoxEntries, FontSetsTheRowHeight) {
  std::unique_ptr<tListBox> list(NewList(54, 0));
  int16_t h = 0, lead = 0, cap = 0, outline = 0;
  // The expected heights come from the metrics of the same font, so the test holds whatever the
  // font measures.
  GetFontMetrics(1, &h, &lead, &cap, &outline);
  // Setting the list font replaces the row height that NewList had set.
  list->SetListFont(1);
  EXPECT_EQ(list->RowHeight(), h - lead + 2);
  EXPECT_EQ(list->Font(), kControlFont) << "the caption keeps its font";
  list->SetFramedRows(true);
  // The switch alone does not recompute the row height. Code that wants framed rows must call
  // SetFramedRows before the font is set, or set the font again as here, which adds 4 pixels a
  // row.
  EXPECT_EQ(list->RowHeight(), h - lead + 2) << "framed rows wait for the next SetFont";
  list->SetListFont(1);
  EXPECT_EQ(list->RowHeight(), h - lead + 6);
}

TEST(ListBoxEntries, CountStopsAtTheSixteenBitLimit) {
  std::unique_ptr<tListBox> list(NewList(54, 0));
  // Fills the list to the largest signed 16-bit count. The entry after that is dropped, from the
  // count and from the stored entries alike.
  for (int i = 0; i < 32767; ++i) list->AddItem(tString());
  list->AddItem(tString::FromText("one too many"));
  EXPECT_EQ(list->GetCount(), 32767);
  EXPECT_EQ(list->Items().Count(), 32767);
  // The index is limited before it is narrowed: 40000 squeezed into 16 bits would turn negative
  // and select entry 0, not the last one. Centring would give top 32764, which is held at 32762 to
  // keep the page full.
  list->Select(40000, true);
  EXPECT_EQ(list->GetSelection(), 32766);
  EXPECT_EQ(list->GetTop(), 32767 - 5);
}

// Row heights of zero and below are accepted, and the calls that turn pixels into rows must then
// cope without a usable divisor. Selection does not depend on visible rows, so Select and DOWN
// still work: 6, then 7.
TEST(ListBoxEntries, RowHeightOfZeroShowsNoRowsAndDividesByNothing) {
  tTestDialog dialog;
  auto* list = dialog.Add(NewList(54, 8));
  for (int16_t height : {0, -3}) {
    list->SetRowHeight(height);
    list->Layout();
    EXPECT_EQ(list->GetVisibleRows(), 0);
    EXPECT_FALSE(list->VerticalBar().IsVisible());
    list->ScrollToPixel(100);
    list->ScrollTo(5);
    list->Select(6, true);
    EXPECT_EQ(list->GetSelection(), 6);
    dialog.Tap(tHarnessKey::kEnter);
    dialog.Tap(kDown);
    // Ends editing mode, so that ENT enters it again in the second pass instead of leaving it.
    dialog.Tap(tHarnessKey::kExit);
    EXPECT_EQ(list->GetSelection(), 7);
  }
}

// ---- pictures ----------------------------------------------------------

// clang-format off
const tTextRaster kListWithBars = {
    "..............................................................",
    ".bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb2.",
    ".b44444444444444444444444444444444444444444444444444444444482.",
    ".b4.............................................8888888888482.",
    ".b4..####.......................................8bbbbbbbbb482.",
    ".b4..#..#.##..##.#..#.###.......................8bbbbbbbbb482.",
    ".b4..###..#....#..##..#.#.......................8bbbb#bbbb482.",
    ".b4..#..#.#..###..##..#.#.......................8bbb###bbb482.",
    ".b4..####.#..###..##..###.......................8bb#####bb482.",
    ".b4.............................................8b#######b482.",
    ".b4.............................................8bbbbbbbbb482.",
    ".b4.............................................8bbbbbbbbb482.",
    ".b4.......#..........#...........#.....#........8bbbbbbbbb482.",
    ".b4...###.#..........#.#.........#.....#.#......4444444444482.",
    ".b4..#....###..##.##.#.#.###...###.###.#.##..##..#.#.#.#.#.82.",
    ".b4..#....#.#...#.#..#.#.###...#.#.###.#.#....#.8888888888482.",
    ".b4..#....#.#.###.#..#.#.#.....#.#.#...#.#..###.8bbbbbbbbb482.",
    ".b4...###.#.#.###.#..#.#.###...###.###.#.##.###.8bbbbbbbbb482.",
    ".b4.............................................8bbbbbbbbb482.",
    ".b4.............................................8bbbbbbbbb482.",
    ".b4.............................................8bbbbbbbbb482.",
    ".b4...........#.................................8bbbbbbbbb482.",
    ".b4..###......#.#...............................8bbbbbbbbb482.",
    ".b4..#..#.###.#.##..##..........................8bbbbbbbbb482.",
    ".b4..#..#.###.#.#....#..........................8bbbbbbbbb482.",
    ".b4..#..#.#...#.#..###..........................8bbbbbbbbb482.",
    ".b4..###..###.#.##.###..........................8bbbbbbbbb482.",
    ".b4.............................................8bbbbbbbbb482.",
    ".b4.............................................8bbbbbbbbb482.",
    ".b4.............................................8bbbbbbbbb482.",
    ".b4..........#..................................8bbbbbbbbb482.",
    ".b4..###.....#..................................8bbbbbbbbb482.",
    ".b4..#....##.###.###............................8bbbbbbbbb482.",
    ".b4..###.#...#.#.#.#............................8bbbbbbbbb482.",
    ".b4..#...#...#.#.#.#............................8bbbbbbbbb482.",
    ".b4..###..##.#.#.###............................8bbbbbbbbb482.",
    ".b4.............................................8bbbbbbbbb482.",
    ".b4.............................................8bbbbbbbbb482.",
    ".b4.............................................8bbbbbbbbb482.",
    ".b4...111..........1.........1..................8bbbbbbbbb482.",
    ".b4..bbb..111.1111b11.11.111b11.................4444444444482.",
    ".b4..b111bbb1bbbb.bb.bb.bbb1bb..................#.#.#.#.#.#82.",
    ".b4..bbb.b1b1.bb1.b1.b1.b1b1b1...................#.#.#.#.#.82.",
    ".b4..b1..b1b1.bb11b11b1.b1b1b11.................#.#.#.#.#.#82.",
    ".b4..b...bbb.bbbb.bb.b..bbb.bb...................#.#.#.#.#.82.",
    ".b4.............................................#.#.#.#.#.#82.",
    ".b4..............................................#.#.#.#.#.82.",
    ".b4.............................................8888888888482.",
    ".b4ccccccccccc#cc##ccccccccccccccccccccccccccccc8bbbbbbbbb482.",
    ".b4ccc###ccccc#cc#cccccccccccccccccccccccccccccc8bbbbbbbbb482.",
    ".b4cc#cccc###c#c###ccccccccccccccccccccccccccccc8bbbbbbbbb482.",
    ".b4cc#c##c#c#c#cc#cccccccccccccccccccccccccccccc8b#######b482.",
    ".b4cc#cc#c#c#c#cc#cccccccccccccccccccccccccccccc8bb#####bb482.",
    ".b4ccc###c###c#cc#cccccccccccccccccccccccccccccc8bbb###bbb482.",
    ".b4ccccccccccccccccccccccccccccccccccccccccccccc8bbbb#bbbb482.",
    ".b4ccccccccccccccccccccccccccccccccccccccccccccc8bbbbbbbbb482.",
    ".b4ccccccccccccccccccccccccccccccccccccccccccccc8bbbbbbbbb482.",
    ".b4.............................................4444444444482.",
    ".b488888888884888888888888888888884#.88888888884bbbbbbbbbbb82.",
    ".b48bbbbbbbbb48bbbbbbbbbbbbbbbbbbb4.#8bbbbbbbbb4bbbbbbbbbbb82.",
    ".b48bbbbb#bbb48bbbbbbbbbbbbbbbbbbb4#.8bbb#bbbbb4bbbbbbbbbbb82.",
    ".b48bbbb##bbb48bbbbbbbbbbbbbbbbbbb4.#8bbb##bbbb4bbbbbbbbbbb82.",
    ".b48bbb###bbb48bbbbbbbbbbbbbbbbbbb4#.8bbb###bbb4bbbbbbbbbbb82.",
    ".b48bb####bbb48bbbbbbbbbbbbbbbbbbb4.#8bbb####bb4bbbbbbbbbbb82.",
    ".b48bbb###bbb48bbbbbbbbbbbbbbbbbbb4#.8bbb###bbb4bbbbbbbbbbb82.",
    ".b48bbbb##bbb48bbbbbbbbbbbbbbbbbbb4.#8bbb##bbbb4bbbbbbbbbbb82.",
    ".b48bbbbb#bbb48bbbbbbbbbbbbbbbbbbb4#.8bbb#bbbbb4bbbbbbbbbbb82.",
    ".b48bbbbbbbbb48bbbbbbbbbbbbbbbbbbb4.#8bbbbbbbbb4bbbbbbbbbbb82.",
    ".b444444444444444444444444444444444#.44444444444bbbbbbbbbbb82.",
    ".b88888888888888888888888888888888888888888888888888888888882.",
    ".222222222222222222222222222222222222222222222222222222222222.",
    "..............................................................",
};
// One character is one pixel. The list is placed at (1, 1) and is 2 pixels smaller than the canvas
// each way, so the outermost ring of dots is canvas it must not touch.
const tTextRaster kListFramedRows = {
    "..............................................................",
    ".bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb2.",
    ".b44444444444444444444444444444444444444444444444444444444482.",
    ".b4bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb82.",
    ".b4bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb82.",
    ".b4bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb82.",
    ".b4bbbbbbbbbbbbbbbbbbbbbb##bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb82.",
    ".b4bbbbbbbbbbbbbbbbbbbbb#bb#b###b###bbbbbbbbbbbbbbbbbbbbbbb82.",
    ".b4bbbbbbbbbbbbbbbbbbbbb#bb#b#b#b###bbbbbbbbbbbbbbbbbbbbbbb82.",
    ".b4bbbbbbbbbbbbbbbbbbbbb#bb#b#b#b#bbbbbbbbbbbbbbbbbbbbbbbbb82.",
    ".b4bbbbbbbbbbbbbbbbbbbbbb##bb#b#b###bbbbbbbbbbbbbbbbbbbbbbb82.",
    ".b4bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb82.",
    ".b4bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb82.",
    ".b4bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb82.",
    ".b4bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb82.",
    ".b4bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb82.",
    ".b4bbbbbbbbb22222222222222222222222222222222222224bbbbbbbbb82.",
    ".b4bbbbbbbbb288888888888888888888888888888888888b4bbbbbbbbb82.",
    ".b4bbbbbbbbb28bbbbbbbbbbbb#bbbbbbbbbbbbbbbbbbbbbb4bbbbbbbbb82.",
    ".b4bbbbbbbbb28bbbbbb#####b#bbbbbbbbbbbbbbbbbbbbbb4bbbbbbbbb82.",
    ".b4bbbbbbbbb28bbbbbbbb#bbb###b##b###b###bbbbbbbbb4bbbbbbbbb82.",
    ".b4bbbbbbbbb28bbbbbbbb#bbb#b#b#bb###b###bbbbbbbbb4bbbbbbbbb82.",
    ".b4bbbbbbbbb28bbbbbbbb#bbb#b#b#bb#bbb#bbbbbbbbbbb4bbbbbbbbb82.",
    ".b4bbbbbbbbb28bbbbbbbb#bbb#b#b#bb###b###bbbbbbbbb4bbbbbbbbb82.",
    ".b4bbbbbbbbb28bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb4bbbbbbbbb82.",
    ".b4bbbbbbbbb28bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb4bbbbbbbbb82.",
    ".b4bbbbbbbbb28bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb4bbbbbbbbb82.",
    ".b4bbbbbbbbb2bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb4bbbbbbbbb82.",
    ".b4bbbbbbbbb44444444444444444444444444444444444444bbbbbbbbb82.",
    ".b4bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb82.",
    ".b4bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb82.",
    ".b4bbbbbbbbbbbbbbbbbbbb#bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb82.",
    ".b4bbbbbbbbbbbbbbbb###b#bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb82.",
    ".b4bbbbbbbbbbbbbbbb#bbb#b###b#bb#b###b###bbbbbbbbbbbbbbbbbb82.",
    ".b4bbbbbbbbbbbbbbbb###b#b###bb##bb###b#b#bbbbbbbbbbbbbbbbbb82.",
    ".b4bbbbbbbbbbbbbbbb#bbb#b#bbbb##bb#bbb#b#bbbbbbbbbbbbbbbbbb82.",
    ".b4bbbbbbbbbbbbbbbb###b#b###bb##bb###b#b#bbbbbbbbbbbbbbbbbb82.",
    ".b4bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb82.",
    ".b4bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb82.",
    ".b4bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb82.",
    ".b4bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb82.",
    ".b4bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb82.",
    ".b88888888888888888888888888888888888888888888888888888888882.",
    ".222222222222222222222222222222222222222222222222222222222222.",
    "..............................................................",
};
// clang-format on

TEST_F(ControlImageTest, ListBoxWithBothScrollBars) {
  NewCanvas(62, 72);
  tListBox list(PackPoint(1, 1), PackPoint(60, 70), canvas_, false, 8);
  list.SetListFont(1);
  for (const char* s : {"Alpha", "Bravo", "Charlie delta", "Delta", "Echo"}) {
    list.AddItem(tString::FromText(s), 1);
  }
  // The one entry added with 0 instead of 1. It is drawn differently from its neighbours in the
  // expected picture, so the raster covers both kinds of row.
  list.AddItem(tString::FromText("Foxtrot"), 0);
  list.AddItem(tString::FromText("Golf"), 1);
  list.AddItem(tString::FromText("Hotel"), 1);
  // Entry 6 becomes the last of six visible rows, so the top is 6 - 5 = 1: "Alpha" has scrolled
  // out above and "Hotel" is still hidden below. The vertical bar's slider is therefore away from
  // both ends.
  list.Select(6, false);
  ASSERT_EQ(list.GetTop(), 1);
  // There is no dialog here to give the list the focus or start editing, so both are set by hand;
  // they are part of the state the picture records.
  list.SetFocus(true);
  list.SetEditing(true);
  ASSERT_TRUE(list.VerticalBar().IsVisible());
  ASSERT_TRUE(list.HorizontalBar().IsVisible());
  DrawClipped(list, true);
  EXPECT_RASTER(Read(), kListWithBars);
}

TEST_F(ControlImageTest, FramedRowsBoxTheSelectionAroundTheWidestEntry) {
  NewCanvas(62, 45);
  tListBox list(PackPoint(1, 1), PackPoint(60, 43), canvas_, false, 8);
  // This has to come before SetListFont, which works out the row height and adds the room for the
  // frames at that moment.
  list.SetFramedRows(true);
  list.SetListFont(1);
  for (const char* s : {"One", "Three", "Eleven"}) list.AddItem(tString::FromText(s), 1);
  list.Select(1, false);
  list.SetFocus(true);
  list.SetEditing(true);
  // The three framed rows of 13 pixels fill the 39 pixels inside the frame exactly. One pixel more
  // per row would bring up the vertical bar and change the whole picture.
  ASSERT_FALSE(list.VerticalBar().IsVisible());
  DrawClipped(list, true);
  EXPECT_RASTER(Read(), kListFramedRows);
}

}  // namespace
