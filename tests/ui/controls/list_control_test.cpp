// The list control: columns and cells, selection and page-wise scrolling
// through the keys, providers asked while drawing, the blinking selection
// markers, the list before its first column, and the picture of a page.

#include "ui/controls/list_control.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "control_image_fixture.h"
#include "dialog_harness.h"
#include "graphics/pixel_buffer.h"
#include "graphics/system_image_list.h"

using namespace ui::controls;

namespace list_control_test {
namespace {

using tLog = std::vector<std::string>;
// Logs are compared whole, so an extra event fails a step just as a lost one does. A key that
// moves the selection, the page or the sideways offset has to give these two events in this order.
const tLog kChanged = {"changed 0", "redraw"};
// A key that has nowhere left to go gives the click alone, without a change or a redraw.
const tLog kClick = {"click"};
constexpr tHarnessKey kDown = tHarnessKey::kDown;
constexpr tHarnessKey kUp = tHarnessKey::kUp;

// Rows of 10 pixels as a screen sets them; 5 + 10 x R high shows R rows.
constexpr int kRow = 10;

// Builds a list with one text column and cells that read "0", "1", "2" and so on. The caller owns
// the result: the tests hand it to a dialog or hold it in a unique_ptr. Without a canvas it serves
// for layout and keys, not for pictures.
tListControl* NewList(int height, int rows, int width = 100) {
  auto* list = new tListControl(PackPoint(0, 0), PackPoint(width, height), tCanvasRef(), false);
  // The column has to come before the rest. A cell for a column that was not added is dropped, and
  // adding a column sets the row and header heights from its font, which the two calls below then
  // replace with kRow.
  list->AddColumn(kTextColumn, 0, 60, 1, nullptr, nullptr, nullptr);
  list->SetRowHeight(kRow);
  list->SetHeaderHeight(kRow);
  for (int i = 0; i < rows; ++i) list->AddTextCell(0, tString::FromInt(i));
  return list;
}

// A dialog whose only control is a list that is already being edited, so a test can send UP and
// DOWN at once and begin with an empty log.
struct tEditingList {
  // Must stay declared before the list: members are initialised in this order, and the list's
  // initialiser already calls dialog.Add.
  tTestDialog dialog;
  tListControl* list;
  tEditingList(int height, int rows) : list(dialog.Add(NewList(height, rows))) {
    // ENTER starts the editing. The events it causes are taken out of the log here, or the first
    // step of each test would find them in front of its own.
    dialog.Tap(tHarnessKey::kEnter);
    dialog.TakeLog();
  }
};

// One key and the state expected after it. The log is held by reference, so a step has to name
// something that outlives it, such as kChanged or kClick.
struct tStep {
  tHarnessKey key;
  int selection, top;
  const tLog& log;
};

// Steps build on each other: each begins with the selection and top the one before it left, so the
// first failure in a run is the one to look at. The trace numbers the steps from 0.
void RunSteps(tEditingList& t, const std::vector<tStep>& steps) {
  int n = 0;
  for (const tStep& s : steps) {
    SCOPED_TRACE("step " + std::to_string(n++));
    // A tap is a press and a release, so the step of a held key does not grow from one entry to
    // the next.
    t.dialog.Tap(s.key);
    EXPECT_EQ(t.list->GetSelection(), s.selection);
    EXPECT_EQ(t.list->GetTop(), s.top);
    EXPECT_EQ(t.dialog.TakeLog(), s.log);
  }
}

TEST(ListControlKeys, ReachingTheTopRowShowsTheRowAboveIt) {
  tEditingList t(55, 20);
  ASSERT_EQ(t.list->GetVisibleRows(), 5);
  // The two edges differ. Going down, row 4 is the last of the visible rows 0 to 4 and may be
  // selected without scrolling; only row 5 moves the top to 1. Going up, row 2 leaves the top at
  // 1, but selecting row 1, the top row itself, already moves the top to 0.
  RunSteps(t, {{kDown, 1, 0, kChanged},
               {kDown, 2, 0, kChanged},
               {kDown, 3, 0, kChanged},
               {kDown, 4, 0, kChanged},
               {kDown, 5, 1, kChanged},
               {kUp, 4, 1, kChanged},
               {kUp, 3, 1, kChanged},
               {kUp, 2, 1, kChanged},
               {kUp, 1, 0, kChanged},  // the top row itself moves the top up
               {kUp, 0, 0, kChanged},
               {kUp, 0, 0, kClick}});
}

// Repeated presses without a release count as a held key. The same presses run once with
// acceleration and once without, each on a new list, so no step size carries over.
TEST(ListControlKeys, HeldKeysWithAndWithoutAcceleration) {
  for (bool accelerate : {true, false}) {
    SCOPED_TRACE(accelerate ? "accelerating" : "steady");
    tEditingList t(55, 40);
    t.list->SetAccelerate(accelerate);
    // The first five presses move by 1, then the step grows by one each time up to 5: 5 + 2 = 7, 7
    // + 3 = 10, 10 + 4 = 14, 14 + 5 = 19. From there it stays at 5, and the last press stops at
    // row 39, the end of the 40 rows.
    const std::vector<int> fast = {1, 2, 3, 4, 5, 7, 10, 14, 19, 24, 29, 34, 39, 39};
    const std::vector<int> steady = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
    for (int want : accelerate ? fast : steady) {
      t.dialog.Key(kDown, true);
      EXPECT_EQ(t.list->GetSelection(), want);
    }
    // After the release, UP must move by a single row, from 39 to 38 or from 14 to 13. With the
    // step of 5 kept, the accelerated list would land on 34.
    t.dialog.Key(kDown, false);
    t.dialog.Key(kUp, true);
    EXPECT_EQ(t.list->GetSelection(), (accelerate ? 39 : 14) - 1) << "the release resets the step";
  }
}

TEST(ListControlKeys, WithoutTheCursorTheKeysMoveThePage) {
  tEditingList t(55, 30);
  // With the top at 0 the last visible row is 4, so DOWN selects 5 and the top becomes 1. With the
  // top at 3, UP selects 2 and, as that row is above the page, also shows the row above it: top 1.
  t.list->SetCursorShown(false);
  // DOWN goes on from the last visible row, UP from the top row.
  RunSteps(t, {{kDown, 5, 1, kChanged},
               {kDown, 6, 2, kChanged},
               {kDown, 7, 3, kChanged},
               {kUp, 2, 1, kChanged},
               {kUp, 0, 0, kChanged},
               {kUp, 0, 0, kClick}});
  // 25 is the last possible top, as 30 rows less 5 visible ones leave 25.
  t.list->ScrollTo(25);
  // On the last page DOWN reads row 29 and the page cannot move, so it only clicks. UP starts from
  // the top row 25, not from 29, and so gives row 24 with top 23.
  RunSteps(t, {{kDown, 29, 25, kClick}, {kUp, 24, 23, kChanged}});
  // Held, the page moves faster too.
  t.list->ScrollTo(0);
  // The step grows as it does with the cursor: five single rows, then 2, 3, 4 and 5. The last top,
  // 19, is still short of the limit of 25, so no clamping hides the step.
  const int tops[] = {1, 2, 3, 4, 5, 7, 10, 14, 19};
  for (int want : tops) {
    t.dialog.Key(kDown, true);
    EXPECT_EQ(t.list->GetTop(), want);
  }
}

TEST(ListControlKeys, EmptyListAndOneRow) {
  {
    // With no rows at all DOWN still reports a change, although selection and top stay 0, while UP
    // clicks.
    tEditingList t(55, 0);
    RunSteps(t, {{kDown, 0, 0, kChanged}, {kUp, 0, 0, kClick}});
  }
  {
    // With a single row both directions only click, since row 0 is the first and the last.
    tEditingList t(55, 1);
    RunSteps(t, {{kDown, 0, 0, kClick}, {kUp, 0, 0, kClick}});
  }
}

// Each case starts from top 8 with rows 8 to 12 visible. Row 12 is in view and scrolls nothing,
// row 13 moves the top by one, and row 8, the top row, moves it to 7 so that row 7 shows above.
// Rows outside the list are clamped: -4 becomes 0 and 99 becomes 19. Centring puts two rows above
// the selection, 10 - 2 = 8, and the top is then held between 0 and 15.
TEST(ListControlSelect, ClampsAndKeepsARowOfContext) {
  const struct {
    int row;
    bool centre;
    int selection, top;
  } cases[] = {
      {8, false, 8, 7},    {7, false, 7, 6},    {9, false, 9, 8}, {12, false, 12, 8},
      {13, false, 13, 9},  {19, false, 19, 15}, {0, false, 0, 0}, {-4, false, 0, 0},
      {99, false, 19, 15}, {10, true, 10, 8},   {1, true, 1, 0},  {18, true, 18, 15},
  };
  for (const auto& k : cases) {
    // A new list for each case, as the top a case leaves behind would change the result of the
    // next.
    std::unique_ptr<tListControl> list(NewList(55, 20));
    list->ScrollTo(8);
    list->Select(k.row, k.centre);
    EXPECT_EQ(list->GetSelection(), k.selection) << k.row;
    EXPECT_EQ(list->GetTop(), k.top) << k.row << (k.centre ? " centred" : "");
  }
}

TEST(ListControlColumns, RowHeightHeaderAndContentWidthFollowTheColumns) {
  int16_t h1, l1, c1, h11, l11, c11, o;
  GetFontMetrics(1, &h1, &l1, &c1, &o);
  GetFontMetrics(11, &h11, &l11, &c11, &o);
  // The row height a font asks for: its height less the second metric, plus 2 pixels.
  const int small = h1 - l1 + 2, large = h11 - l11 + 2;
  // If both fonts asked for the same height, the order of the columns would make no difference and
  // the checks below would prove nothing.
  ASSERT_LT(small, large);
  // Both orders are run because the row height takes the largest font of the columns, whichever
  // comes first, while the header height depends on the first column alone.
  for (bool smallFirst : {true, false}) {
    tListControl list(PackPoint(0, 0), PackPoint(100, 80), tCanvasRef(), false);
    list.AddColumn(kTextColumn, 0, 40, smallFirst ? 1 : 11, nullptr, nullptr, nullptr);
    list.AddColumn(kIconColumn, 42, 120, smallFirst ? 11 : 1, nullptr, nullptr, nullptr);
    // This last column ends at 90, left of the second one's 120, so the content width must be the
    // furthest right edge and not that of the column added last.
    list.AddColumn(kTextColumn, 70, 90, 1, nullptr, nullptr, nullptr);
    EXPECT_EQ(list.RowHeight(), large);
    // The header keeps the height the first column gave it.
    EXPECT_EQ(list.HeaderHeight(), smallFirst ? small : large);
    // The descent is the largest over the columns, whereas the baseline below belongs to one
    // column and follows its own font.
    EXPECT_EQ(list.DeepestDescent(), std::max(h1 - l1 - c1, h11 - l11 - c11));
    EXPECT_EQ(list.ContentWidth(), 120);
    EXPECT_EQ(list.Column(0)->baseline, (smallFirst ? l1 + c1 : l11 + c11));
  }
}

// The row count follows the cells of column 0, of either kind. Here one text cell and one icon
// cell in column 0 make 2 rows, and the two cells of column 1 add none.
TEST(ListControlColumns, OnlyColumnZeroCountsRows) {
  tListControl list(PackPoint(0, 0), PackPoint(100, 80), tCanvasRef(), false);
  list.AddColumn(kTextColumn, 0, 40, 1, nullptr, nullptr, nullptr);
  list.AddColumn(kIconColumn, 42, 60, 1, nullptr, nullptr, nullptr);
  list.AddTextCell(0, tString::FromText("a"));
  list.AddIconCell(1, 0, 53);
  list.AddDrawnCell(1, nullptr, nullptr);
  list.AddIconCell(0, 0, 53);  // column 0 may hold icon cells too
  EXPECT_EQ(list.GetRowCount(), 2);
  // A column that was not added takes nothing.
  list.AddTextCell(2, tString::FromText("b"));
  list.AddIconCell(-1, 0, 1);
  // A heading for a column that was not added is ignored too, so it must not switch the header on.
  list.SetRowText(7, tString::FromText("title"));
  EXPECT_EQ(list.GetRowCount(), 2);
  EXPECT_EQ(list.ColumnCount(), 2);
  EXPECT_FALSE(list.HeaderShown());
  EXPECT_EQ(list.Column(1)->iconCells.Count(), 2);
  EXPECT_EQ(list.Column(1)->textCells.Count(), 0);

  // Clearing drops the columns together with what was derived from them, so the list is back in
  // the state it has before its first column, with a row height of 0.
  list.Clear();
  EXPECT_EQ(list.ColumnCount(), 0);
  EXPECT_EQ(list.GetRowCount(), 0);
  EXPECT_EQ(list.RowHeight(), 0);
  EXPECT_EQ(list.HeaderHeight(), 0);
  EXPECT_EQ(list.ContentWidth(), 0);
}

// Without a header 66 - 4 = 62 pixels hold 6 rows. The header takes its 10 pixels and a line of 1,
// which leaves 51 pixels for 5 rows and moves the top of the bar down from 2 to 13.
TEST(ListControlColumns, HeaderTakesRowsAndMovesTheBar) {
  std::unique_ptr<tListControl> list(NewList(66, 20));
  EXPECT_EQ(list->GetVisibleRows(), 6);
  EXPECT_EQ(list->VerticalBar().Y1(), 2);
  list->SetRowText(0, tString::FromText("Name"));
  EXPECT_TRUE(list->HeaderShown());
  EXPECT_EQ(list->GetVisibleRows(), 5);
  EXPECT_EQ(list->VerticalBar().Y1(), 2 + kRow + 1);
  EXPECT_EQ(list->VerticalBar().Height(), 66 - 4 - kRow - 1);
  // The bar's range is one row longer than the rows: 21 x 10 = 210.
  EXPECT_EQ(list->VerticalBar().Maximum(), (20 + 1) * kRow);
}

// The border takes 4 pixels from each direction. 54 - 4 = 50 holds 5 rows exactly and needs no
// bar. Across, 100 - 4 = 96 is the widest content that fits. A vertical bar takes 11 of these, so
// beside it 85 still fits and 86 brings the horizontal bar as well.
TEST(ListControlLayout, BarsForRowsAndColumns) {
  const struct {
    int height, rows, rightX;
    bool vertical, horizontal;
  } cases[] = {
      {55, 4, 60, false, false},
      // 51 pixels of rows hold 5, but the part row asks for the bar.
      {55, 5, 60, true, false},
      {54, 5, 60, false, false},
      {55, 20, 60, true, false},
      {55, 2, 96, false, false},
      {55, 2, 97, false, true},
      {55, 20, 85, true, false},
      {55, 20, 86, true, true},
  };
  for (const auto& k : cases) {
    tListControl list(PackPoint(0, 0), PackPoint(100, k.height), tCanvasRef(), false);
    list.AddColumn(kTextColumn, 0, static_cast<int16_t>(k.rightX), 1, nullptr, nullptr, nullptr);
    list.SetRowHeight(kRow);
    // The rows are only counted, with no cells behind them, because the layout needs just their
    // number.
    list.SetRowCount(k.rows);
    EXPECT_EQ(list.VerticalBar().IsVisible(), k.vertical)
        << k.height << " " << k.rows << " " << k.rightX;
    EXPECT_EQ(list.HorizontalBar().IsVisible(), k.horizontal)
        << k.height << " " << k.rows << " " << k.rightX;
  }
}

// The content is 150 pixels wide in a view of 96, so the offset can reach 150 - 96 = 54. A key
// moves it by 20, and the last move each way is cut short: 40 to 54 on the right, 14 to 0 on the
// left.
TEST(ListControlLayout, SidewaysWithAndWithoutTheBar) {
  for (bool barShown : {true, false}) {
    SCOPED_TRACE(barShown ? "bar" : "no bar");
    tTestDialog dialog;
    auto* list =
        dialog.Add(new tListControl(PackPoint(0, 0), PackPoint(100, 55), tCanvasRef(), false));
    list->AddColumn(kTextColumn, 0, 150, 1, nullptr, nullptr, nullptr);
    list->ShowScrollBar(barShown);
    list->AddTextCell(0, tString::FromText("x"));
    EXPECT_EQ(list->HorizontalBar().IsVisible(), barShown);
    dialog.Tap(tHarnessKey::kEnter);
    dialog.TakeLog();
    // Hidden because forbidden, the list still scrolls sideways.
    const int a = list->HorizontalBar().Width();
    // The offsets below are worked out from this width, so the test stops here if it differs.
    ASSERT_EQ(a, 96);
    const int offsets[] = {20, 40, 54};
    for (int want : offsets) {
      dialog.Tap(tHarnessKey::kRight);
      EXPECT_EQ(list->HorizontalOffset(), want);
      EXPECT_EQ(dialog.TakeLog(), kChanged);
    }
    dialog.Tap(tHarnessKey::kRight);
    EXPECT_EQ(dialog.TakeLog(), kClick);
    const int back[] = {34, 14, 0};
    for (int want : back) {
      dialog.Tap(tHarnessKey::kLeft);
      EXPECT_EQ(list->HorizontalOffset(), want);
    }
    dialog.Tap(tHarnessKey::kLeft);
    // The log was not taken during the three moves back, so it holds all of them, followed by the
    // click of the fourth key at offset 0.
    EXPECT_EQ(dialog.TakeLog(),
              tLog({"changed 0", "redraw", "changed 0", "redraw", "changed 0", "redraw", "click"}));
  }
  // Content that fits: no bar, LEFT and RIGHT only click.
  tTestDialog dialog;
  dialog.Add(NewList(55, 3));
  dialog.Tap(tHarnessKey::kEnter);
  dialog.TakeLog();
  dialog.Tap(tHarnessKey::kRight);
  dialog.Tap(tHarnessKey::kLeft);
  EXPECT_EQ(dialog.TakeLog(), tLog({"click", "click"}));
}

// Selecting row 12 from the top gives top 8, and row 1 then brings the page back to the start. The
// expected top of 10 is 12 - 2, so the cancel restores the row but centres it instead of going
// back to the old top.
TEST(ListControlRows, EditingCancelGoesBackCentred) {
  std::unique_ptr<tListControl> list(NewList(55, 20));
  list->Select(12, false);
  // The row to return to is the one selected when editing starts, so row 12 has to be selected
  // before this call.
  list->SetEditing(true);
  list->Select(1, false);
  list->CancelEdit();
  EXPECT_FALSE(list->IsEditing());
  EXPECT_EQ(list->GetSelection(), 12);
  EXPECT_EQ(list->GetTop(), 10);
}

// ---- before the first column ----------------------------------------------

TEST_F(ControlImageTest, ListControlWithoutColumnsShowsNothingAndDividesByNothing) {
  NewCanvas(100, 60);
  tTestDialog dialog(canvas_);
  auto* list = dialog.Add(new tListControl(PackPoint(0, 0), PackPoint(100, 60), canvas_, true));
  EXPECT_EQ(list->RowHeight(), 0);
  EXPECT_EQ(list->GetVisibleRows(), 0);
  // The row count can be set without any column. The text cell that follows has no column to go
  // to, so the count stays at 50.
  list->SetRowCount(50);
  list->AddTextCell(0, tString::FromText("no column"));
  EXPECT_EQ(list->GetRowCount(), 50);
  EXPECT_FALSE(list->VerticalBar().IsVisible());
  // Selecting and scrolling still work on row numbers while no row is visible, so neither may work
  // out a page by dividing by the row height of 0.
  list->Select(10, true);
  EXPECT_EQ(list->GetSelection(), 10);
  list->ScrollTo(7);
  EXPECT_EQ(list->GetTop(), 7);
  dialog.Tap(tHarnessKey::kEnter);
  dialog.Tap(kDown);
  dialog.Tap(kUp);
  dialog.Tap(kUp);
  // From row 10, one DOWN and two UP end at row 9.
  EXPECT_EQ(list->GetSelection(), 9);
  // Without the cursor the keys work from the visible rows, of which there are none here. These
  // taps, and the drawing after them, only have to come through.
  list->SetCursorShown(false);
  dialog.Tap(kDown);
  dialog.Tap(kUp);
  dialog.SetShowHelp(true);
  dialog.Draw();
  list->SetCursorShown(true);
  // A negative row height must be handled like 0 by both layout and drawing, and leave no visible
  // rows.
  list->SetRowHeight(-4);
  list->Layout();
  dialog.Draw();
  EXPECT_EQ(list->GetVisibleRows(), 0);
  list->SetRowCount(-3);
  EXPECT_EQ(list->GetRowCount(), 0);
}

// ---- providers ------------------------------------------------------------

struct tAsked {
  std::map<int32_t, int> rows;  // row -> times asked
  int finalAfter = 1 << 30;     // answer final from this call on
  int calls = 0;
};

// Provider for a whole column. It returns nothing and so cannot declare an answer final, which is
// why the list has to ask again at each drawing.
void ColumnText(void* context, int32_t row, tString* text, uint8_t* enabled) {
  auto* asked = static_cast<tAsked*>(context);
  ++asked->rows[row];
  ++asked->calls;
  EXPECT_TRUE(text->IsEmpty()) << "every row starts from an empty text";
  *text = tString::FromInt(row);
  *enabled = row % 2 == 0;
}

// Provider for a single cell. It returns true once its answer is final. With finalAfter at 3,
// calls 1 and 2 give "pending" and false, and call 3 gives "final" and true.
bool CellText(void* context, int32_t row, tString* text) {
  auto* asked = static_cast<tAsked*>(context);
  ++asked->rows[row];
  *text = tString::FromText(++asked->calls >= asked->finalAfter ? "final" : "pending");
  // The call was already counted in the line above, so the counter is only read here; counting
  // again would end the asking too early.
  return asked->calls >= asked->finalAfter;
}

bool CellIcon(void* context, int32_t row, int32_t* list, int32_t* index) {
  auto* asked = static_cast<tAsked*>(context);
  ++asked->rows[row];
  *list = 0;
  *index = 53;
  return ++asked->calls >= asked->finalAfter;
}

TEST_F(ControlImageTest, ColumnProviderIsAskedForTheVisibleRowsAtEveryDrawing) {
  NewCanvas(100, 55);
  tAsked asked;
  tListControl list(PackPoint(0, 0), PackPoint(100, 55), canvas_, false);
  list.AddColumn(kTextColumn, 0, 80, 1, &ColumnText, nullptr, &asked);
  list.SetRowHeight(kRow);
  // No cells are added: the column provider supplies the texts, so a million rows cost nothing but
  // a number.
  list.SetRowCount(1000000);
  list.Select(999999, false);
  // The last page holds the 5 rows 999995 to 999999.
  EXPECT_EQ(list.GetTop(), 999995);
  // The bar's range runs past 10 million pixels without wrapping.
  EXPECT_EQ(list.VerticalBar().Maximum(), (1000000 + 1) * kRow);
  EXPECT_EQ(list.VerticalBar().FirstVisible(), 999995 * kRow);
  list.Draw(true);
  list.Draw(true);
  // Two drawings ask twice for each of the five visible rows and for no other. Selecting and
  // laying out must not ask at all, or the counts would be higher.
  const std::map<int32_t, int> expected = {
      {999995, 2}, {999996, 2}, {999997, 2}, {999998, 2}, {999999, 2}};
  EXPECT_EQ(asked.rows, expected);
}

TEST_F(ControlImageTest, CellProvidersAreAskedUntilTheirAnswerIsFinal) {
  NewCanvas(100, 55);
  tAsked texts, icons;
  texts.finalAfter = 3;  // the third call
  icons.finalAfter = 1;
  tListControl list(PackPoint(0, 0), PackPoint(100, 55), canvas_, false);
  list.AddColumn(kTextColumn, 0, 40, 1, nullptr, nullptr, nullptr);
  list.AddColumn(kIconColumn, 42, 60, 1, nullptr, nullptr, nullptr);
  list.AddTextProviderCell(0, &CellText, &texts);
  list.AddDrawnCell(1, &CellIcon, &icons);
  list.AddTextCell(0, tString::FromText("plain"));
  // Four drawings, one more than the text provider needs, to show that the asking stops: the text
  // is asked for three times and the icon once.
  for (int i = 0; i < 4; ++i) list.Draw(true);
  EXPECT_EQ(texts.rows, (std::map<int32_t, int>{{0, 3}}));
  EXPECT_EQ(icons.rows, (std::map<int32_t, int>{{0, 1}}));
  EXPECT_TRUE(list.Column(0)->textCells.At(0)->text == tString::FromText("final"));
  // A final answer is stored in the cell and the provider is dropped, so from then on the cell is
  // drawn like a plain one.
  EXPECT_EQ(list.Column(0)->textCells.At(0)->provider, nullptr);
  EXPECT_EQ(list.Column(1)->iconCells.At(0)->imageIndex, 53);
  EXPECT_EQ(list.Column(1)->iconCells.At(0)->provider, nullptr);
}

// ---- markers --------------------------------------------------------------

class ListMarkerTest : public ControlImageTest {
 protected:
  void SetUp() override {
    ControlImageTest::SetUp();
    // Stand-ins for the two marker pictures: a 15 x 3 bar each.
    tPixelBuffer bar(PackSize(15, 3));
    std::memset(bar.Pixels(), 16, 15 * 3);  // grey level 0
    // These pictures go into the display that is shared with the other tests, so TearDown has to
    // clear the list and fill it again.
    ASSERT_EQ(TheDisplay().SetImage(0, 59, bar, 0), 0);
    ASSERT_EQ(TheDisplay().SetImage(0, 60, bar, 0), 0);
  }
  void TearDown() override {
    TheDisplay().ClearImageList(0);
    FillSystemImageList(TheDisplay());
    ControlImageTest::TearDown();
  }
  // The clip is opened to the whole canvas first, as one left by an earlier drawing would keep
  // part of the old picture. Markers that are off would otherwise seem to be still there.
  void Wipe(int w, int h) {
    canvas_->SetClipRect(0, 0, w - 1, h - 1);
    canvas_->SetColorValue(kSlotFill, Grey(15));
    canvas_->DrawRect(0, 0, w - 1, h - 1, 0);
  }
  // Counts the inked pixels in a rectangle whose edges all belong to it. A marker shown in full
  // gives 15 x 3 = 45.
  static int InkIn(const tTextRaster& r, int y1, int y2, int x1, int x2) {
    int n = 0;
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) n += r[y][x] == '#';
    return n;
  }
};

TEST_F(ListMarkerTest, MarkersBlinkEverySecondDrawing) {
  NewCanvas(100, 80);
  tListControl list(PackPoint(0, 0), PackPoint(100, 80), canvas_, false);
  list.AddColumn(kTextColumn, 0, 80, 1, nullptr, nullptr, nullptr);
  list.SetRowHeight(20);
  // The cells are empty, so the only ink in the places measured below comes from the markers.
  for (int i = 0; i < 3; ++i) list.AddTextCell(0, tString());
  list.Select(1, false);
  list.SetSelectionMarkers(1);
  // Row 1 at y = 23: markers 11 above it and one row-height plus one below.
  const bool shown[] = {true, true, false, false, true, true, false};
  for (bool want : shown) {
    Wipe(100, 80);
    list.Draw(true);
    const tTextRaster r = Read();
    // 23 - 11 = 12 is the first line of the upper marker and 23 + 20 + 1 = 44 that of the lower
    // one. Across, (100 - 15) / 2 gives 42 as the left edge.
    EXPECT_EQ(InkIn(r, 12, 14, 42, 56), want ? 45 : 0);
    EXPECT_EQ(InkIn(r, 44, 46, 42, 56), want ? 45 : 0);
  }
  // Without markers the phase stays.
  list.SetSelectionMarkers(0);
  const bool phase = list.MarkerPhase();
  list.Draw(true);
  list.Draw(true);
  EXPECT_EQ(list.MarkerPhase(), phase);
}

TEST_F(ListMarkerTest, MarkersNeedTheSelectedRowOnThePage) {
  NewCanvas(100, 80);
  tListControl list(PackPoint(0, 0), PackPoint(100, 80), canvas_, false);
  list.AddColumn(kTextColumn, 0, 80, 1, nullptr, nullptr, nullptr);
  list.SetRowHeight(20);
  for (int i = 0; i < 10; ++i) list.AddTextCell(0, tString());
  list.Select(0, false);
  // Scrolling leaves row 0 selected but moves it off the page, which now starts at row 5.
  list.ScrollTo(5);
  list.SetSelectionMarkers(1);
  list.Draw(true);
  const tTextRaster r = Read();
  // A single drawing is enough, as markers are shown in the first one after they are switched on.
  // The whole height is searched, so a marker drawn at any line would be found.
  EXPECT_EQ(InkIn(r, 0, 79, 42, 56), 0);
}

// ---- a page -----------------------------------------------------------------

void Distance(void* context, int32_t row, tString* text, uint8_t* enabled) {
  static const char* kDistances[] = {"12", "340", "5", "78", "9", "1200", "64", "3"};
  *text = tString::FromText(kDistances[row % 8]);
  *enabled = row != 4;
}

// Returns true at once, so each cell asks a single time and keeps its picture: the one for odd
// rows in row 3, the one for even rows in rows 0 and 6.
bool Tick(void* context, int32_t row, int32_t* list, int32_t* index) {
  *list = 0;
  *index = row % 2 ? 44 : 45;
  return true;
}

// clang-format off
const tTextRaster kListPage = {
    "................................................................................................................",
    ".aaaaa#aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.",
    ".a###a#aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.",
    ".a#a#a#aa##aa##a###a###aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.",
    ".a###a#aaa#a#aaa###a##aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.",
    ".a#aaa#a###a#aaa#aaaaa#aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.",
    ".a#aaa#a###aa##a###a###aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.",
    ".aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.",
    ".aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.",
    ".aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.",
    ".bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb2.",
    ".b4444444444444444444444444444444444444444444444444444444444444444444444444444444444444444444444444444444444482.",
    ".b4bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb82.",
    ".b4bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb82.",
    ".b4bbbbbbbbbbbbbbbb##b#bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb###bb#bbbbb#bbbbbbbbbbbbbbbbbbbbbbbbbbbbbb82.",
    ".b4bbbbbbbbbbbbbbbb##b#bb##b#####b###bbbbbbbbbbbbbbbbbbbbbbbbbbbbbb#bb#b#b###b##bbbbbbbbbbbbbbbbbbbbbbbbbbbbb82.",
    ".b4bbbbbbbbbbbbbbbb####bbb#b#b#b#b###bbbbbbbbbbbbbbbbbbbbbbbbbbbbbb#bb#b#b##bb#bbbbbbbbbbbbbbbbbbbbbbbbbbbbbb82.",
    ".b4bbbbbbbbbbbbbbbb#b##b###b#b#b#b#bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb#bb#b#bbb#b#bbbbbbbbbbbbbbbbbbbbbbbbbbbbbb82.",
    ".b4bbbbbbbbbbbbbbbb#bb#b###b#b#b#b###bbbbbbbbbbbbbbbbbbbbbbbbbbbbbb###bb#b###b##bbbbbbbbbbbbbbbbbbbbbbbbbbbbb82.",
    ".b4bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb82.",
    ".b4bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb82.",
    ".b4444444444444444444444444444444444444444444444444444444444444444444444444444444444444444444444444444444444482.",
    ".b4.4.........4..........#.....#..................................................................8888888888482.",
    ".b4.4.........4......#...#.....#...................................##...###.......................8bbbbbbbbb482.",
    ".b4.4.........4.....###..#.###.###..##..............................#.....#.......................8bbbbbbbbb482.",
    ".b4.4.........4.....#.#..#.#.#.#.#...#..............................#.....#.......................8bbbb#bbbb482.",
    ".b4.4..#####..4.....###..#.#.#.#.#.###..............................#....#........................8bbb###bbb482.",
    ".b4.4.........4....#...#.#.###.#.#.###.............................###..###.......................8bb#####bb482.",
    ".b4.4.........4............#......................................................................8b#######b482.",
    ".b4.4.........4...................................................................................8bbbbbbbbb482.",
    ".b4.4.........4...................................................................................8bbbbbbbbb482.",
    ".b4..........##...................................................................................8bbbbbbbbb482.",
    ".b4.........###....####............................................###....#..###..................4444444444482.",
    ".b4........###.....#..#.##..##.#..#.###..............................#...##..#.#..................8888888888482.",
    ".b4.#.....###......###..#....#..##..#.#.............................#....##..#.#..................8bbbbbbbbb482.",
    ".b4.##...###.......#..#.#..###..##..#.#..............................#..####.#.#..................8bbbbbbbbb482.",
    ".b4.###.###........####.#..###..##..###............................###....#..###..................8bbbbbbbbb482.",
    ".b4..#####........................................................................................8bbbbbbbbb482.",
    ".b4...###.........................................................................................8bbbbbbbbb482.",
    ".b4....#..........................................................................................8bbbbbbbbb482.",
    ".b4cccccccccc##ccccccccc#cccccccccc#cccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc8bbbbbbbbb482.",
    ".b4ccccccccc###ccccc###c#cccccccccc#c#ccccccccccccccccccccccccccccc###cccccccccccccccccccccccccccc8bbbbbbbbb482.",
    ".b4cccccccc###ccccc#cccc###cc##c##c#c#c###ccccccccccccccccccccccccc#cccccccccccccccccccccccccccccc8bbbbbbbbb482.",
    ".b4c#ccccc###cccccc#cccc#c#ccc#c#cc#c#c###ccccccccccccccccccccccccc###cccccccccccccccccccccccccccc8bbbbbbbbb482.",
    ".b4c##ccc###ccccccc#cccc#c#c###c#cc#c#c#ccccccccccccccccccccccccccccc#cccccccccccccccccccccccccccc8bbbbbbbbb482.",
    ".b4c###c###ccccccccc###c#c#c###c#cc#c#c###ccccccccccccccccccccccccc###cccccccccccccccccccccccccccc8bbbbbbbbb482.",
    ".b4cc#####cccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc8bbbbbbbbb482.",
    ".b4ccc###ccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc4444444444482.",
    ".b4cccc#cccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc#.#.#.#.#.#82.",
    ".b4.4.........4.....111.....b1.1...................................................................#.#.#.#.#.82.",
    ".b4.4.........4....bbb.1.111b1b11..11..............................###..###.......................#.#.#.#.#.#82.",
    ".b4.4....#....4....b1.b1bbb1b1bb..bb1................................#..#.#........................#.#.#.#.#.82.",
    ".b4.4....#....4....b1.b1bbb.b1b1..1b1................................#...#........................#.#.#.#.#.#82.",
    ".b4.4..#####..4....b11b.b111b1b11bbb1...............................#...#.#........................#.#.#.#.#.82.",
    ".b4.4....#....4....bbb..bbb.b.bb.bbb................................#...###.......................#.#.#.#.#.#82.",
    ".b4.4....#....4....................................................................................#.#.#.#.#.82.",
    ".b4.4.........4...................................................................................#.#.#.#.#.#82.",
    ".b4.4.........4....................................................................................#.#.#.#.#.82.",
    ".b4..........##............#........................................111...........................8888888888482.",
    ".b4.........###....###.....#.......................................bbb1...........................8bbbbbbbbb482.",
    ".b4........###.....#....##.###.###.................................b1b1...........................8bbbbbbbbb482.",
    ".b4.#.....###......###.#...#.#.#.#.................................bbb1...........................8bbbbbbbbb482.",
    ".b4.##...###.......#...#...#.#.#.#..................................1b............................8b#######b482.",
    ".b4.###.###........###..##.#.#.###.................................bb.............................8bb#####bb482.",
    ".b4..#####........................................................................................8bbb###bbb482.",
    ".b4...###.........................................................................................8bbbb#bbbb482.",
    ".b4....#..........................................................................................8bbbbbbbbb482.",
    ".b4..........##...................................................................................8bbbbbbbbb482.",
    ".b4.........###....###..........#.........#........................##...###..###..###.............4444444444482.",
    ".b8888888888888888888888888888888888888888888888888888888888888888888888888888888888888888888888888888888888882.",
    ".22222222222222222222222222222222222222222222222222222222222222222222222222222222222222222222222222222222222222.",
    "................................................................................................................",
};
// clang-format on

TEST_F(ControlImageTest, ListControlPage) {
  // The canvas is one pixel larger than the list on each side, so drawing beyond the list's edges
  // would show in the outer ring of the picture.
  NewCanvas(112, 72);
  tListControl list(PackPoint(1, 1), PackPoint(110, 70), canvas_, true);
  list.SetFont(1);
  list.SetText(tString::FromText("Places"));
  list.AddColumn(kIconColumn, 0, 12, 1, nullptr, nullptr, nullptr);
  list.AddColumn(kTextColumn, 14, 60, 1, nullptr, nullptr, nullptr);
  // This column has a provider and gets no cells of its own. Its right edge at 90 fits in the 110
  // - 4 - 11 = 95 pixels left beside the vertical bar, so no horizontal bar appears.
  list.AddColumn(kTextColumn, 62, 90, 1, &Distance, nullptr, nullptr);
  // Only columns 1 and 2 get a heading; the header above the icon column stays blank.
  list.SetRowText(1, tString::FromText("Name"));
  list.SetRowText(2, tString::FromText("Dist"));
  const char* names[] = {"Alpha", "Bravo", "Charlie", "Delta", "Echo", "Foxtrot", "Golf", "Hotel"};
  // Column 0 gets one cell on each pass, by provider for rows 0, 3 and 6 and as a fixed icon for
  // the others, which makes the 8 rows.
  for (int i = 0; i < 8; ++i) {
    if (i % 3 == 0) {
      list.AddDrawnCell(0, &Tick, nullptr);
    } else {
      list.AddIconCell(0, 0, 53);
    }
    list.AddTextCell(1, tString::FromText(names[i]), i != 3);
  }
  list.Select(2, false);
  list.SetFocus(true);
  list.SetEditing(true);
  // The bars are checked before the picture, since a wrong layout would otherwise show up only as
  // a large difference between two rasters.
  ASSERT_TRUE(list.VerticalBar().IsVisible());
  ASSERT_FALSE(list.HorizontalBar().IsVisible());
  DrawClipped(list, true);
  EXPECT_RASTER(Read(), kListPage);
}

}  // namespace

}  // namespace list_control_test
