// The detail list: rows and wrapping, the scroll bars and editing mode,
// pixel scrolling with acceleration, and the drawn list.

#include "ui/controls/detail_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control_image_fixture.h"
#include "dialog_harness.h"
#include "graphics/display.h"
#include "graphics/text_layout.h"
#include "kernel/heap.h"

using namespace ui::controls;

namespace detail_list_test {
namespace {

// Height of one row in pixels for nearly all lists here. Content heights and vertical scroll
// positions are multiples of it, except where the end of the content cuts a step short.
constexpr int kLine = 17;
// Thickness of a scroll bar in pixels. A visible bar takes this much from the text area, which can
// in turn make the other bar necessary.
constexpr int kBar = 11;

// A list of w x h at the origin, line height set, with n one-row texts.
tDetailList* NewList(int w, int h, int rows = 0, bool title = false) {
  // The list is the caller's to free or to hand to a dialog. The default canvas reference is
  // enough because the tests that use this helper don't draw.
  auto* list = new tDetailList(0, PackPoint(w, h), tCanvasRef(), title);
  // Set before any row is added: with a line height of 0 the content height stays 0 and no scroll
  // bar appears, as WithoutLineHeightNothingScrolls shows.
  list->SetLineHeight(kLine);
  // The rows read 0, 1, 2 and so on. True makes each item end its row, and 0 is its indentation.
  for (int i = 0; i < rows; ++i) list->AddItem(tString::FromInt(i), true, 0);
  return list;
}

// A plain copy of what the tests compare of an entry, so a whole list can be checked against a
// literal vector in one expectation.
struct tEntryView {
  std::string text;
  // False means that the next entry goes on in the same row, so it decides how many rows the
  // content has.
  bool endsRow;
  int16_t indentation;
  // The defaulted comparison goes member by member; a field added to the struct is then compared
  // without further code.
  bool operator==(const tEntryView&) const = default;
};
// Walks the list's linked entries from first to last. The raw pointers are valid because the list
// keeps its entries while it is being read; the result holds copies and may outlive it. Font and
// image data are left out.
std::vector<tEntryView> Entries(const tDetailList& list) {
  std::vector<tEntryView> out;
  for (const tDetailEntry* e = list.Entries().first.Get(); e; e = e->next.Get()) {
    out.push_back({e->text.ToUtf8(), e->endsRow, e->indentation});
  }
  return out;
}

// ---- content and bars -------------------------------------------------------

TEST(DetailListTest, ContentThatFitsHasNoBarsAndNoEditing) {
  tTestDialog dialog;
  tDetailList* list = dialog.Add(NewList(100, 60, 3));  // 3 rows of 17 in 56
  // The box has 60 - 4 = 56 pixels inside, and three rows take 51. A fourth makes 68, which is
  // what tips the second half of the test.
  EXPECT_EQ(list->ContentHeight(), 3 * kLine);
  EXPECT_FALSE(list->VerticalBar().IsVisible());
  EXPECT_FALSE(list->HorizontalBar().IsVisible());
  // A list with nothing to scroll offers no editing mode, so Enter has nothing to switch on and
  // the dialog answers with a click alone.
  EXPECT_FALSE(list->HasEditingMode());
  dialog.Tap(tHarnessKey::kEnter);
  EXPECT_FALSE(dialog.Editing());
  EXPECT_EQ(dialog.TakeLog(), (std::vector<std::string>{"click"}));

  list->AddItem(Text("3"), true, 0);  // 68 > 56: now it scrolls
  // Adding the item is enough: the bar and the editing mode follow the content without a further
  // call.
  EXPECT_TRUE(list->VerticalBar().IsVisible());
  EXPECT_TRUE(list->HasEditingMode());
  dialog.Tap(tHarnessKey::kEnter);
  // Both sides are checked, as the dialog and the list each keep track of editing.
  EXPECT_TRUE(dialog.Editing());
  EXPECT_TRUE(list->IsEditing());
}

TEST(DetailListTest, FreshListHasNothingToScroll) {
  std::unique_ptr<tDetailList> list(NewList(100, 60));
  EXPECT_EQ(list->GetKind(), kKindDetailList);
  EXPECT_FALSE(list->VerticalBar().IsVisible());
  EXPECT_FALSE(list->HorizontalBar().IsVisible());
  EXPECT_FALSE(list->HasEditingMode());
  // A press that can't scroll returns true, while the release returns false even when there is
  // nothing to scroll. The key tests below rely on the same meaning.
  EXPECT_TRUE(list->OnDown(true));
  EXPECT_FALSE(list->OnDown(false));
  EXPECT_TRUE(list->OnRight(true));
}

TEST(DetailListTest, BarsStandInsideTheBoxBelowTheTitle) {
  // Placed away from the origin with a size of 100 by 80, so its last pixel is at 109, 99. The
  // expected rectangles are written from that corner, and a position left out of the sum would
  // show.
  std::unique_ptr<tDetailList> list(
      new tDetailList(PackPoint(10, 20), PackPoint(100, 80), tCanvasRef(), true));
  list->SetText(Text("Info"));
  // The title's height is asked of the list and not written as a number, so the expected values
  // follow the font.
  const int th = list->TextHeight();
  ASSERT_GT(th, 0);
  list->SetLineHeight(kLine);
  for (int i = 0; i < 6; ++i) list->AddItem(tString::FromInt(i), true, 0);
  // From the height of 80 come off 4 for the frame, the title's height, and 2 more between title
  // and content. That leaves 74 - th, the rows from 20 + th + 4 to 97.
  const int h = 80 - 4 - th - 2;
  // Makes sure that six rows, 102 pixels, really overflow the box; otherwise there would be no bar
  // to measure.
  ASSERT_GT(6 * kLine, h);
  // A reference into the list, so the checks after SetVerticalBarAllowed see the bar's new state
  // without asking for it again.
  const tScrollBar& v = list->VerticalBar();
  ASSERT_TRUE(v.IsVisible());
  // Both edges belong to the rectangle: 97 to 107 is 11 pixels, the thickness in kBar.
  EXPECT_EQ(v.GetRect(), tRect(109 - 12, 20 + th + 4, 109 - 2, 99 - 2));
  EXPECT_EQ(v.Height(), h);
  EXPECT_EQ(v.Maximum(), 6 * kLine);
  // Nothing has been scrolled, so the visible stretch starts at 0 and ends at the page height. The
  // bar counts in pixels, not in rows.
  EXPECT_EQ(v.LastVisible(), h);
  // The text area ends at 96, the column before the bar. Top and bottom are the bar's own.
  EXPECT_EQ(list->GetTextArea(), tRect(12, 20 + th + 4, 109 - 13, 97));

  list->SetVerticalBarAllowed(false);
  // The six rows still overflow, but a bar that isn't allowed stays hidden, and the text area
  // takes back its 11 columns.
  EXPECT_FALSE(v.IsVisible());
  EXPECT_EQ(list->GetTextArea().x2, 109 - 2);
}

// The two bars depend on each other: the vertical one narrows the rows' room and brings out the
// horizontal one, which then shortens the vertical one. The test adds rows until the first appears
// and checks both.
TEST(DetailListTest, HorizontalBarWhenTheVerticalBarTakesTheRoom) {
  // 116 inside; a row 110 wide fits alone but not beside a vertical bar.
  std::unique_ptr<tDetailList> list(NewList(120, 60));
  tTextSize x;
  GetTextExtent(kControlFont, Text("x"), &x);
  // A row is as wide as its text plus its indentation plus 6, so the indentation is worked out
  // backwards from the measured x to reach 110 in whatever size the font has.
  list->AddItem(Text("x"), true, static_cast<int16_t>(110 - 6 - x.width));
  list->AddItem(Text("y"), true, 0);
  EXPECT_EQ(list->WidestRow(), 110);
  // Two rows take 34 of 56 pixels, so there is no vertical bar yet, and 110 fits into 116.
  EXPECT_FALSE(list->HorizontalBar().IsVisible());
  list->AddItem(Text("z"), true, 0);
  list->AddItem(Text("w"), true, 0);  // 68 > 56
  EXPECT_TRUE(list->VerticalBar().IsVisible());
  // With four rows the vertical bar takes 11 of the 116 pixels. The 105 left are less than 110, so
  // the second bar has to appear, although no row became wider.
  EXPECT_TRUE(list->HorizontalBar().IsVisible());
  // The horizontal bar takes its thickness from the vertical one, which shrinks from 56 to 45.
  EXPECT_EQ(list->VerticalBar().Height(), 56 - kBar);
  // It ends at 106, one column before the vertical bar, so the corner where the two would meet
  // belongs to neither.
  EXPECT_EQ(list->HorizontalBar().GetRect(), tRect(2, 59 - 12, 119 - 13, 59 - 2));
  EXPECT_EQ(list->HorizontalBar().Maximum(), 110);
  // The last text row is at 46, directly above the bar, which starts at 47.
  EXPECT_EQ(list->GetTextArea().y2, 59 - 2 - kBar);

  list->SetNoWrap(false);
  // Lists that wrap don't scroll sideways. Switching the mode hides the bar at once, with the same
  // items in place.
  EXPECT_FALSE(list->HorizontalBar().IsVisible());
}

TEST(DetailListTest, WrappedTextBecomesOneEntryPerLine) {
  std::unique_ptr<tDetailList> list(NewList(100, 60));
  list->SetNoWrap(false);
  // Each line but the last ends its row whatever the caller passed; the last takes the caller's
  // false. All three keep the indentation of 4.
  list->AddItem(Text("one\ntwo\nthree"), false, 4);
  list->AddItem(Text("four"), true, 20);  // shares the row of "three"
  list->AddItem(Text("five"), true, 0);
  EXPECT_EQ(Entries(*list), (std::vector<tEntryView>{{"one", true, 4},
                                                     {"two", true, 4},
                                                     {"three", false, 4},
                                                     {"four", true, 20},
                                                     {"five", true, 0}}));
  // Five entries make four rows, as three and four stand side by side. Counting entries instead of
  // row ends would give 85 and not 68.
  EXPECT_EQ(list->ContentHeight(), 4 * kLine);
  // The widest row serves sideways scrolling and stays 0 while the list wraps.
  EXPECT_EQ(list->WidestRow(), 0);

  // Long text is broken to the width less the indentation and the bar.
  list->Clear();
  // Clear resets the line height to 0 and goes back to one row per entry, so both have to be set
  // again before the next text is added.
  list->SetLineHeight(kLine);
  list->SetNoWrap(false);
  const tString words = Text("alpha beta gamma delta epsilon zeta eta theta");
  list->AddItem(words, true, 10);
  // 100 less the indentation of 10, the 7 pixels of frame and margin, and the 11 of the bar leaves
  // 72 for the text.
  const int width = 100 - 10 - 7 - kBar;
  tString expected;
  tTextSize size;
  // The expected lines come from wrapping the same words to the same width, so the test doesn't
  // fix where a given font breaks them.
  WrapText(kControlFont, words, width, &expected, &size);
  std::vector<tEntryView> view = Entries(*list);
  // Shows that the text really was broken more than once; with fewer lines the loop below would
  // prove little.
  ASSERT_GT(view.size(), 2u);
  std::string joined;
  for (const tEntryView& e : view) {
    tTextSize s;
    GetTextExtent(kControlFont, Text(e.text.c_str()), &s);
    // Measured line by line, as a list could hold the right words and still let one line run under
    // the bar.
    EXPECT_LE(s.width, width);
    // The item was added with true, so here even the last line ends its row, unlike three above.
    EXPECT_TRUE(e.endsRow);
    // Puts a newline between the entries but not before the first, the form in which WrapText
    // hands back its broken text.
    joined += (joined.empty() ? "" : "\n") + e.text;
  }
  EXPECT_EQ(joined, expected.ToUtf8());
  EXPECT_EQ(list->ContentHeight(), static_cast<int>(view.size()) * kLine);
}

TEST(DetailListTest, OneRowEntriesKeepTheWidestRowAndTheirFont) {
  std::unique_ptr<tDetailList> list(NewList(100, 60));
  // Has to come before AddItem: the entry remembers the font that is set when it is added, and its
  // width is measured with it.
  list->SetListFont(13);
  list->AddItem(Text("Wide text"), false, 8);
  tTextSize size;
  GetTextExtent(13, Text("Wide text"), &size);
  // The indentation of 8 and the fixed 6 are part of the width, so the horizontal bar's range
  // covers them as well.
  EXPECT_EQ(list->WidestRow(), size.width + 8 + 6);
  EXPECT_EQ(list->Entries().first->font, 13);
  list->AddItem(Text("i"), true, 0);
  // The i is narrower, so the maximum stays where it was; it is kept over all entries and not
  // taken from the latest.
  EXPECT_EQ(list->WidestRow(), size.width + 8 + 6);
  // The first item didn't end its row, so both share one and the height is that of a single line.
  EXPECT_EQ(list->ContentHeight(), kLine);

  // Clear empties the list and also puts its settings back to their starting values. Code that
  // refills a list must set line height, font and wrapping again.
  list->Clear();
  EXPECT_EQ(list->Entries().count, 0);
  EXPECT_EQ(list->WidestRow(), 0);
  EXPECT_EQ(list->ContentHeight(), 0);
  EXPECT_EQ(list->LineHeight(), 0);
  EXPECT_EQ(list->ListFont(), kControlFont);
  EXPECT_TRUE(list->OneRowPerEntry());
  EXPECT_TRUE(list->VerticalBarAllowed());
}

TEST(DetailListTest, WithoutLineHeightNothingScrolls) {
  std::unique_ptr<tDetailList> list(new tDetailList(0, PackPoint(100, 30), tCanvasRef(), false));
  for (int i = 0; i < 20; ++i) list->AddItem(tString::FromInt(i), true, 0);
  // Twenty rows times a height of 0 is 0, which fits into any box. So there is no bar and Down is
  // refused, although the list is full of items.
  EXPECT_EQ(list->ContentHeight(), 0);
  EXPECT_FALSE(list->VerticalBar().IsVisible());
  EXPECT_TRUE(list->OnDown(true));
}

TEST(DetailListTest, ClearedListsGiveTheirMemoryBack) {
  // Frees entries in two ways: Clear drops thirty rows, and the destructor drops the three wrapped
  // lines added afterwards. The line height and wrapping are set again because Clear reset them.
  auto cycle = [] {
    std::unique_ptr<tDetailList> list(NewList(100, 60, 30));
    list->Clear();
    list->SetLineHeight(kLine);
    list->SetNoWrap(false);
    list->AddItem(Text("a\nb\nc"), true, 0);
  };
  // A first round outside the measurement, so that memory allocated once and kept is already
  // counted in the starting value.
  cycle();
  const uint32_t before = GetHeapBytesInUse();
  cycle();
  // Exact equality: one entry or text left behind by the second round would show.
  EXPECT_EQ(GetHeapBytesInUse(), before);
}

// ---- keys ------------------------------------------------------------------

TEST(DetailListKeysTest, HeldDownAcceleratesEveryFifthPress) {
  std::unique_ptr<tDetailList> list(NewList(100, 104, 200));  // page 100
  // 104 less the 4 of the frame. With 200 rows the furthest scroll is 3400 - 100 = 3300, more than
  // the 2856 reached below, so the end never shortens a step.
  ASSERT_EQ(list->VerticalBar().Height(), 100);
  int lines = 0;
  for (int press = 1; press <= 45; ++press) {
    // Presses 1 to 12 move one line each, 13 to 17 two, 18 to 22 three, and so on up to seven from
    // press 38. For press 23 the sum is 2 + 10 / 5 = 4. All 45 presses together make 168 lines.
    const int step = press <= 12 ? 1 : std::min(7, 2 + (press - 13) / 5);
    lines += step;
    // There is no release between the presses, and that is what makes it a held key for the list.
    // False means that it scrolled.
    EXPECT_FALSE(list->OnDown(true));
    // Despite its name, GetTopIndex gives the scroll position in pixels and not the number of a
    // row.
    EXPECT_EQ(list->GetTopIndex(), lines * kLine) << "press " << press;
    EXPECT_EQ(list->Step(), step);
  }
  EXPECT_EQ(list->VerticalBar().FirstVisible(), lines * kLine);
  // Letting go resets the step to one line, so the Up that follows moves back a single row and not
  // seven.
  list->OnDown(false);
  EXPECT_EQ(list->Step(), 1);
  list->OnUp(true);
  EXPECT_EQ(list->GetTopIndex(), (lines - 1) * kLine);
}

// One press and release with what it should give. The rows build on each other, as the list keeps
// its position from one to the next.
struct tScrollStep {
  bool down;
  // What the press returns: false when the list moved, true when it was already at that end.
  bool result;
  // The scroll position in pixels after the press, which the bar has to report as well.
  int16_t scroll;
};

TEST(DetailListKeysTest, EndsAndLiningUpTheRows) {
  // Ten rows (170) on a page of 100: the end is 70, not a whole line.
  std::unique_ptr<tDetailList> list(NewList(100, 104, 10));
  // From 68 a whole line would lead to 85, past the end at 70, so the step is cut to 2 pixels. The
  // first Up goes back to 68, the nearest multiple of 17, and from there the steps are whole lines
  // again.
  const tScrollStep steps[] = {
      {true, false, 17},  {true, false, 34},  {true, false, 51},
      {true, false, 68},  {true, false, 70},  // the rest of the way
      {true, true, 70},                       // at the end
      {false, false, 68},                     // first lines the rows up
      {false, false, 51}, {false, false, 34}, {false, false, 17},
      {false, false, 0},  // the last line
      {false, true, 0},   // at the top
  };
  int n = 0;
  for (const tScrollStep& s : steps) {
    SCOPED_TRACE("step " + std::to_string(n++));
    const bool result = s.down ? list->OnDown(true) : list->OnUp(true);
    // Releasing after each press keeps the step at one line, so acceleration can't disturb the
    // expected positions.
    s.down ? list->OnDown(false) : list->OnUp(false);
    EXPECT_EQ(result, s.result);
    EXPECT_EQ(list->GetTopIndex(), s.scroll);
    EXPECT_EQ(list->VerticalBar().FirstVisible(), s.scroll);
  }
}

TEST(DetailListKeysTest, LeftAndRightScrollThreePixels) {
  // A box of 60 pixels has 56 inside, too narrow for ten digits in one row. A single row needs no
  // vertical bar, so the full 56 stay for the text.
  std::unique_ptr<tDetailList> list(NewList(60, 60));
  list->AddItem(Text("0123456789"), true, 0);
  ASSERT_TRUE(list->HorizontalBar().IsVisible());
  const int room = 56;
  const int widest = list->WidestRow();
  ASSERT_GT(widest, room);
  int expected = 0;
  // Runs while more than 3 pixels are still hidden. With a widest row of 66, for example, it goes
  // to 3, 6 and 9 and stops with one pixel left.
  while (expected + room + 3 < widest) {
    EXPECT_FALSE(list->OnRight(true));
    EXPECT_FALSE(list->OnRight(false));
    expected += 3;
    EXPECT_EQ(list->HorizontalOffset(), expected);
  }
  // The loop ends with one to three pixels hidden, and one more press covers just those.
  if (expected != widest - room) {
    EXPECT_FALSE(list->OnRight(true));  // the rest of the way
  }
  EXPECT_EQ(list->HorizontalOffset(), widest - room);
  EXPECT_EQ(list->HorizontalBar().FirstVisible(), widest - room);
  // At the right edge the press is refused, the same answer as for Down at the end of the content.
  EXPECT_TRUE(list->OnRight(true));
  // Reads each offset back instead of counting down, so it doesn't fix how the way back is divided
  // into steps; it asks that each press before the left edge is accepted.
  while (expected > 0) {
    EXPECT_FALSE(list->OnLeft(true));
    expected = list->HorizontalOffset();
  }
  EXPECT_TRUE(list->OnLeft(true));
  // Up and down mean nothing here.
  EXPECT_TRUE(list->OnDown(true));
  EXPECT_TRUE(list->OnUp(true));
}

TEST(DetailListKeysTest, EditingHighlightsBothThumbs) {
  std::unique_ptr<tDetailList> list(NewList(100, 60, 20));
  // Takes pixels: 34 is two rows. The bar has to follow a scroll set by code just as it follows
  // one made with the keys.
  list->SetScroll(34);
  EXPECT_EQ(list->GetTopIndex(), 34);
  EXPECT_EQ(list->VerticalBar().FirstVisible(), 34);
  list->SetEditing(true);
  EXPECT_TRUE(list->IsEditing());
  // Ends editing but keeps the scroll position, unlike an entry field, which goes back to its old
  // text.
  list->CancelEdit();
  EXPECT_FALSE(list->IsEditing());
  EXPECT_EQ(list->GetTopIndex(), 34);  // nothing restored: it only shows
  // Returns to the top and takes the bar along, whether or not the list is being edited.
  list->ScrollHome();
  EXPECT_EQ(list->GetTopIndex(), 0);
  EXPECT_EQ(list->VerticalBar().FirstVisible(), 0);
}

// ---- drawing ---------------------------------------------------------------

// clang-format off
const tTextRaster kDetailWrapped = {
    "..........................................................................................................................",
    ".bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb2.",
    ".b44444444444444444444444444444444444444444444444444444444444444444444444444444444444444444444444444444444444444444444482.",
    ".b4.........................................................................................................8888888888482.",
    ".b4.###....###..............................................###...............##............................8bbbbbbbbb482.",
    ".b4.####...###..............................................###...............##............................8bbbbbbbbb482.",
    ".b4.####...###..............................................###...............##............................8bbbb#bbbb482.",
    ".b4.#####..###...####...#####.###....###....##..............###........####...##..##....###.................8bbb###bbb482.",
    ".b4.#####..###...#####..#########...#####...##..............###........#####..##.##....#####................8bb#####bb482.",
    ".b4.###.##.###......##..##..##.##...##..##..##..............###...........##..#####....##..##...............8b#######b482.",
    ".b4.###.##.###....####..##..##..#...#...##..................###.........####..####.....#...##...............8bbbbbbbbb482.",
    ".b4.###..#####...#####..##..##.##..#######..................###........#####..###.....#######...............8bbbbbbbbb482.",
    ".b4.###..#####...##..#..##..##.##...#.......................###........##..#..####.....#....................8bbbbbbbbb482.",
    ".b4.###...####..##..##..##..##.##...##...#..##..............###.......##..##..##.##....##...#...............4444444444482.",
    ".b4.###...####...#####..##..##.##...######..##..............########...#####..##.##....######...............8888888888482.",
    ".b4.###...####...###.#..##..##.##....####...##..............########...###.#..##..##....####................8bbbbbbbbb482.",
    ".b4.........................................................................................................8bbbbbbbbb482.",
    ".b4.........................................................................................................8bbbbbbbbb482.",
    ".b4.........................................................................................................8bbbbbbbbb482.",
    ".b4.........................................................................................................8bbbbbbbbb482.",
    ".b4.........................................................................................................8bbbbbbbbb482.",
    ".b4.44444444444...########..................................................................................8bbbbbbbbb482.",
    ".b4.4.........4...##########......................................................##........................8bbbbbbbbb482.",
    ".b4.4.........4...###########.....................................................##........................8bbbbbbbbb482.",
    ".b4.4....#....4...###......###....###......###....##.##......##..##..##...####...#####....###....##.#.......8bbbbbbbbb482.",
    ".b4.4....#....4...###......###...#####....#####...######......#..##..#....#####..#####...#####...####.......8bbbbbbbbb482.",
    ".b4.4..#####..4...###......###...##..##...##..##..##..##......##.##.##.......##...##.....##..##..###........8bbbbbbbbb482.",
    ".b4.4....#....4...###......###...#...##...#...##..##..##......##.##.##.....####...##.....#...##..##.........8bbbbbbbbb482.",
    ".b4.4....#....4...###......###..#######..#######..##..##......#####.##....#####...##....#######..##.........8bbbbbbbbb482.",
    ".b4.4.........4...###......###...#........#.......##..##......########....##..#...##.....#.......##.........8bbbbbbbbb482.",
    ".b4.4.........4...###....####....##...#...##...#..##..##......###..##....##..##...##.....##...#..##.........8bbbbbbbbb482.",
    ".b4.44444444444...###########....######...######..######.......##..##.....#####...####...######..##.........8bbbbbbbbb482.",
    ".b4...............#########.......####.....####...#####........##..##.....###.#....###....####...##.........8bbbbbbbbb482.",
    ".b4...............................................##........................................................8bbbbbbbbb482.",
    ".b4...............................................##........................................................8bbbbbbbbb482.",
    ".b4...............................................##........................................................8bbbbbbbbb482.",
    ".b4.........................................................................................................8bbbbbbbbb482.",
    ".b4.........................................................................................................8bbbbbbbbb482.",
    ".b4........................................................##...............................................8bbbbbbbbb482.",
    ".b4..................................................##....##...............................................8bbbbbbbbb482.",
    ".b4..................................................##....##...............................................8bbbbbbbbb482.",
    ".b4...............##.##.....###.....####...##.#.....#####..##.##.....###....................................4444444444482.",
    ".b4...............######...#####....#####..####.....#####..######...#####...................................#.#.#.#.#.#82.",
    ".b4...............##..##...##..##......##..###.......##....##..##...##..##...................................#.#.#.#.#.82.",
    ".b4...............##..##...#...##....####..##........##....##..##...#...##..................................#.#.#.#.#.#82.",
    ".b4...............##..##..#######...#####..##........##....##..##..#######...................................#.#.#.#.#.82.",
    ".b4...............##..##...#........##..#..##........##....##..##...#.......................................#.#.#.#.#.#82.",
    ".b4...............##..##...##...#..##..##..##........##....##..##...##...#...................................#.#.#.#.#.82.",
    ".b4...............##..##...######...#####..##........####..##..##...######..................................8888888888482.",
    ".b4...............##..##....####....###.#..##.........###..##..##....####...................................8bbbbbbbbb482.",
    ".b4.........................................................................................................8bbbbbbbbb482.",
    ".b4.........................................................................................................8bbbbbbbbb482.",
    ".b4.........................................................................................................8b#######b482.",
    ".b4.........................................................................................................8bb#####bb482.",
    ".b4.........................................................................................................8bbb###bbb482.",
    ".b4....................##...................................................................................8bbbb#bbbb482.",
    ".b4....................##...................................................................................8bbbbbbbbb482.",
    ".b4....................##...................................................................................8bbbbbbbbb482.",
    ".b4.................##.##...####...#####.###................................................................4444444444482.",
    ".b88888888888888888888888888888888888888888888888888888888888888888888888888888888888888888888888888888888888888888888882.",
    ".222222222222222222222222222222222222222222222222222222222222222222222222222222222222222222222222222222222222222222222222.",
    "..........................................................................................................................",
};
// The same content, 12 pixels further up. The four rows take 68 pixels and the box shows 56, so a
// whole line of 17 is cut to the 12 that are left. The thumb is drawn in c instead of b and stands
// lower in its track.
const tTextRaster kDetailEditing = {
    "..........................................................................................................................",
    ".bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb2.",
    ".b44444444444444444444444444444444444444444444444444444444444444444444444444444444444444444444444444444444444444444444482.",
    ".b4.###...####...###.#..##..##.##....####...##..............########...###.#..##..##....####................8888888888482.",
    ".b4.........................................................................................................8bbbbbbbbb482.",
    ".b4.........................................................................................................8bbbbbbbbb482.",
    ".b4.........................................................................................................8bbbb#bbbb482.",
    ".b4.........................................................................................................8bbb###bbb482.",
    ".b4.........................................................................................................8bb#####bb482.",
    ".b4.44444444444...########..................................................................................8b#######b482.",
    ".b4.4.........4...##########......................................................##........................8bbbbbbbbb482.",
    ".b4.4.........4...###########.....................................................##........................8bbbbbbbbb482.",
    ".b4.4....#....4...###......###....###......###....##.##......##..##..##...####...#####....###....##.#.......8bbbbbbbbb482.",
    ".b4.4....#....4...###......###...#####....#####...######......#..##..#....#####..#####...#####...####.......4444444444482.",
    ".b4.4..#####..4...###......###...##..##...##..##..##..##......##.##.##.......##...##.....##..##..###........#.#.#.#.#.#82.",
    ".b4.4....#....4...###......###...#...##...#...##..##..##......##.##.##.....####...##.....#...##..##..........#.#.#.#.#.82.",
    ".b4.4....#....4...###......###..#######..#######..##..##......#####.##....#####...##....#######..##.........#.#.#.#.#.#82.",
    ".b4.4.........4...###......###...#........#.......##..##......########....##..#...##.....#.......##..........#.#.#.#.#.82.",
    ".b4.4.........4...###....####....##...#...##...#..##..##......###..##....##..##...##.....##...#..##.........#.#.#.#.#.#82.",
    ".b4.44444444444...###########....######...######..######.......##..##.....#####...####...######..##.........8888888888482.",
    ".b4...............#########.......####.....####...#####........##..##.....###.#....###....####...##.........8ccccccccc482.",
    ".b4...............................................##........................................................8ccccccccc482.",
    ".b4...............................................##........................................................8ccccccccc482.",
    ".b4...............................................##........................................................8ccccccccc482.",
    ".b4.........................................................................................................8ccccccccc482.",
    ".b4.........................................................................................................8ccccccccc482.",
    ".b4........................................................##...............................................8ccccccccc482.",
    ".b4..................................................##....##...............................................8ccccccccc482.",
    ".b4..................................................##....##...............................................8ccccccccc482.",
    ".b4...............##.##.....###.....####...##.#.....#####..##.##.....###....................................8ccccccccc482.",
    ".b4...............######...#####....#####..####.....#####..######...#####...................................8ccccccccc482.",
    ".b4...............##..##...##..##......##..###.......##....##..##...##..##..................................8ccccccccc482.",
    ".b4...............##..##...#...##....####..##........##....##..##...#...##..................................8ccccccccc482.",
    ".b4...............##..##..#######...#####..##........##....##..##..#######..................................8ccccccccc482.",
    ".b4...............##..##...#........##..#..##........##....##..##...#.......................................8ccccccccc482.",
    ".b4...............##..##...##...#..##..##..##........##....##..##...##...#..................................8ccccccccc482.",
    ".b4...............##..##...######...#####..##........####..##..##...######..................................8ccccccccc482.",
    ".b4...............##..##....####....###.#..##.........###..##..##....####...................................8ccccccccc482.",
    ".b4.........................................................................................................8ccccccccc482.",
    ".b4.........................................................................................................8ccccccccc482.",
    ".b4.........................................................................................................8ccccccccc482.",
    ".b4.........................................................................................................8ccccccccc482.",
    ".b4.........................................................................................................8ccccccccc482.",
    ".b4....................##...................................................................................8ccccccccc482.",
    ".b4....................##...................................................................................8ccccccccc482.",
    ".b4....................##...................................................................................8ccccccccc482.",
    ".b4.................##.##...####...#####.###................................................................8ccccccccc482.",
    ".b4................######...#####..#########................................................................4444444444482.",
    ".b4................##.###......##..##..##.##................................................................8888888888482.",
    ".b4................##..##....####..##..##..#................................................................8bbbbbbbbb482.",
    ".b4...............##...##...#####..##..##.##................................................................8bbbbbbbbb482.",
    ".b4................#...##...##..#..##..##.##................................................................8bbbbbbbbb482.",
    ".b4................##..##..##..##..##..##.##................................................................8b#######b482.",
    ".b4................######...#####..##..##.##................................................................8bb#####bb482.",
    ".b4.................##.##...###.#..##..##.##................................................................8bbb###bbb482.",
    ".b4.........................................................................................................8bbbb#bbbb482.",
    ".b4.........................................................................................................8bbbbbbbbb482.",
    ".b4.........................................................................................................8bbbbbbbbb482.",
    ".b4.........................................................................................................4444444444482.",
    ".b88888888888888888888888888888888888888888888888888888888888888888888888888888888888888888888888888888888888888888888882.",
    ".222222222222222222222222222222222222222222222222222222222222222222222222222222222222222222222222222222222222222222222222.",
    "..........................................................................................................................",
};
// clang-format on

TEST_F(ControlImageTest, WrappedDetailList) {
  NewCanvas(122, 62);
  // One pixel smaller than the canvas on each side, so that drawing outside the box would show in
  // the raster's border.
  tDetailList list(PackPoint(1, 1), PackPoint(120, 60), canvas_, false);
  list.SetLineHeight(kLine);
  list.SetNoWrap(false);
  // Doesn't end its row, so Lake is drawn beside it. An indentation counts from the left edge of
  // the row and not from the end of the entry before, so the caller has to leave enough room.
  list.AddItem(Text("Name:"), false, 0);
  list.AddItem(Text("Lake"), true, 56);  // the same row, further in
  // The image doesn't end its row either, so the first line of the next text stands beside it. The
  // image is 11 pixels wide, and the text's indentation of 14 keeps clear of it.
  list.AddImage(0, 44, false, 0);
  // Breaks into Deep water, near the, and dam. All three lines start at 14, so the later ones
  // stand under the first and not under the image.
  list.AddItem(Text("Deep water near the dam"), true, 14);
  // Three lines of text and the row of the name make 68 pixels against 56 inside. Without the bar
  // the raster below couldn't match.
  ASSERT_TRUE(list.VerticalBar().IsVisible());
  list.SetFocus(true);
  DrawClipped(list, true);
  EXPECT_RASTER(Read(), kDetailWrapped);

  // Editing, scrolled a line down: the thumb is highlighted.
  NewCanvas(122, 62);
  tDetailList editing(PackPoint(1, 1), PackPoint(120, 60), canvas_, false);
  editing.SetLineHeight(kLine);
  editing.SetNoWrap(false);
  editing.AddItem(Text("Name:"), false, 0);
  editing.AddItem(Text("Lake"), true, 56);
  editing.AddImage(0, 44, false, 0);
  editing.AddItem(Text("Deep water near the dam"), true, 14);
  // Set before drawing, as it is the editing state that gives the thumb its other colour.
  editing.SetEditing(true);
  // False, since the list did move, even though the end of the content allowed 12 pixels and not a
  // full line.
  EXPECT_FALSE(editing.OnDown(true));
  DrawClipped(editing, true);
  EXPECT_RASTER(Read(), kDetailEditing);
}

TEST_F(ControlImageTest, ImagesWidenTheRowInOneRowMode) {
  // Starts in one-row mode, the default, because only there is the widest row kept. The list
  // itself isn't drawn.
  std::unique_ptr<tDetailList> list(NewList(100, 60));
  int16_t w = 0, h = 0;
  // Asks the display for the size of the same image the list is given, so the expected width
  // doesn't depend on the picture. Fatal, as w would stay 0 without an answer.
  ASSERT_EQ(TheDisplay().GetImageSize(0, 55, &w, &h), 0);
  list->AddImage(0, 55, true, 30);
  // An image counts like a text: its width, its indentation of 30 and the same fixed 6.
  EXPECT_EQ(list->WidestRow(), w + 30 + 6);
  // Images and texts share one entry type, and isText tells which of the fields apply.
  EXPECT_FALSE(list->Entries().first->isText);
  EXPECT_EQ(list->Entries().first->imageIndex, 55);
}

}  // namespace

}  // namespace detail_list_test
