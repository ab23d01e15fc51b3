// The combo box: where its list opens on the screen, the keys going to the
// open list, and its picture closed and open.

#include "ui/controls/combo_box.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control_image_fixture.h"
#include "dialog_harness.h"

using namespace ui::controls;

namespace combo_box_test {
namespace {

using tLog = std::vector<std::string>;

using ComboBoxTest = ControlImageTest;

// Each case puts a box on a canvas 240 rows high and reads back where its list went. The list asks
// for 17 pixels a row, for five rows at most, plus 4 for the frame: 8 entries make 5 * 17 + 4 = 89
// and 2 entries make 38. It goes below when there is room to spare, else above when it fits there,
// else below with its height cut.
TEST_F(ComboBoxTest, ListOpensBelowAboveOrCutBelow) {
  // Rows of the default list font: five of them and the frame is the most
  // a list asks for.
  const struct {
    // A list below starts on the box's last row, not after it: 20 + 30 - 1 = 49. A list above ends
    // on the row before the box: 150 - 89 = 61, so it covers rows 61 to 149.
    int y, height, entries;
    // The cut height is 239 less the box's last row: 239 - 179 = 60 for the tall box at 80, and
    // 239 - 239 = 0 for the one that reaches the bottom edge. The box at 121 has exactly 239 - 150
    // = 89 below and still sends its list above.
    int listY, listHeight;
    const char* what;
  } cases[] = {
      {20, 30, 8, 49, 89, "room below"},
      {150, 30, 8, 61, 89, "near the bottom: above"},
      {121, 30, 8, 32, 89, "exactly enough below is not enough: above"},
      {200, 30, 2, 162, 38, "two entries above"},
      {80, 100, 8, 179, 60, "room for neither: below, cut"},
      {30, 210, 8, 239, 0, "at the bottom edge: nothing left below"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    // The canvas has to come first: the combo box is given canvas_ when it is built, and NewCanvas
    // replaces that reference.
    NewCanvas(180, 240);
    tComboBox combo(PackPoint(10, k.y), PackPoint(100, k.height), canvas_);
    // Every expected position and height in the table is worked out from rows of 17, so another
    // row height ends the test here rather than in a string of confusing mismatches.
    ASSERT_EQ(combo.List().RowHeight(), 17);
    for (int i = 0; i < k.entries; ++i) combo.AddItem(tString::FromInt(i));
    // Read only after the entries are in, since their number decides the height and with it the
    // side. LayoutList is not called, so adding entries has to keep the rectangle up to date by
    // itself.
    const tRect r = combo.List().GetRect();
    EXPECT_EQ(r.x1, 10);
    // The list is as wide as the box, and corners are inclusive: 10 + 100 - 1 = 109.
    EXPECT_EQ(r.x2, 109);
    EXPECT_EQ(r.y1, k.listY);
    EXPECT_EQ(combo.List().Height(), k.listHeight);
  }
}

// Moves a filled box from a place with room below to one without, so the list has to change sides
// as well as follow. The second half changes the row height under the same entries.
TEST_F(ComboBoxTest, ListFollowsTheBoxWhenItMoves) {
  NewCanvas(180, 240);
  tComboBox combo(PackPoint(10, 20), PackPoint(100, 30), canvas_);
  for (int i = 0; i < 8; ++i) combo.AddItem(tString::FromInt(i));
  EXPECT_EQ(combo.List().Y1(), 49);
  // SetRect takes two inclusive corners, unlike the constructor, which takes a position and a
  // size. The box stays 100 by 30, but its last row is now 209, and 209 + 89 runs past the canvas,
  // so the list flips above and ends at 179, right before the box.
  combo.SetRect(PackPoint(10, 180), PackPoint(109, 209));
  EXPECT_EQ(combo.List().Y1(), 180 - 89);
  EXPECT_EQ(combo.List().Y2(), 179);
  // A list font of smaller rows asks for less.
  combo.SetListFont(1);
  // The entries were added before the font changed, so the layout is asked for explicitly here
  // before the new height is read.
  combo.LayoutList();
  // Still five rows for the 8 entries, and still 4 for the frame; only the row height differs, so
  // it is read from the list instead of being written as a number.
  EXPECT_EQ(combo.List().Height(), 5 * combo.List().RowHeight() + 4);
}

// One entry that is too wide for a box 50 wide makes the list grow by 11 rows for its horizontal
// bar, so that the bar does not take the room of the entry: 17 + 4 + 11 = 32. With the bar
// forbidden the height drops back to 17 + 4 = 21.
TEST_F(ComboBoxTest, WideEntriesAskForRoomForTheBar) {
  NewCanvas(180, 240);
  tComboBox combo(PackPoint(10, 20), PackPoint(50, 30), canvas_);
  combo.AddItem(Text("an entry much wider than the box"));
  EXPECT_EQ(combo.List().Height(), 17 + 4 + 11);
  EXPECT_TRUE(combo.List().HorizontalBar().IsVisible());
  combo.AllowHScroll(false);
  // AllowHScroll is followed by an explicit layout, and both the height and the visibility of the
  // bar are checked after it.
  combo.LayoutList();
  EXPECT_EQ(combo.List().Height(), 17 + 4);
  EXPECT_FALSE(combo.List().HorizontalBar().IsVisible());
}

// Taps keys on a dialog that holds the combo box and checks both the selection and the log of what
// the dialog was told. ENT opens and closes the list, the arrows move the selection while it is
// open, and CancelEdit puts back the earlier entry.
TEST_F(ComboBoxTest, KeysGoToTheOpenList) {
  NewCanvas(180, 240);
  tTestDialog dialog(canvas_);
  auto* combo = dialog.Add(new tComboBox(PackPoint(10, 20), PackPoint(100, 30), canvas_));
  for (const char* s : {"North up", "Track up", "Course up"}) combo->AddItem(Text(s));
  // Starting on the middle of three entries leaves one step down to the last entry, which the two
  // taps on Down rely on.
  combo->Select(1);
  EXPECT_TRUE(combo->GetText() == Text("Track up"));

  dialog.Tap(tHarnessKey::kEnter);
  EXPECT_TRUE(combo->IsEditing()) << "ENT opens the list";
  // Throws away what opening the list has logged, so that the next comparison sees the two Down
  // taps alone.
  dialog.TakeLog();
  dialog.Tap(tHarnessKey::kDown);
  dialog.Tap(tHarnessKey::kDown);
  // Two taps but a single "changed": the first goes from entry 1 to 2, and the second finds the
  // last entry already selected and neither moves nor wraps round to 0.
  EXPECT_EQ(dialog.TakeLog(), tLog({"changed 0", "redraw", "click"}));
  EXPECT_EQ(combo->GetSelection(), 2);
  dialog.Tap(tHarnessKey::kEnter);
  EXPECT_FALSE(combo->IsEditing());
  // Closing with ENT reports a change once more, although the selection was already 2 before the
  // tap.
  EXPECT_EQ(dialog.TakeLog(), tLog({"changed 0", "redraw"}));
  EXPECT_TRUE(combo->GetText() == Text("Course up"));

  // Cancelling goes back to the entry selected when the list opened.
  dialog.Tap(tHarnessKey::kEnter);
  dialog.Tap(tHarnessKey::kUp);
  dialog.Tap(tHarnessKey::kUp);
  // The selection follows the keys at once, from 2 to 0, before anything is confirmed; that is why
  // cancelling needs the entry remembered at opening.
  EXPECT_EQ(combo->GetSelection(), 0);
  combo->CancelEdit();
  EXPECT_FALSE(combo->IsEditing());
  EXPECT_EQ(combo->GetSelection(), 2);

  combo->Clear();
  // Clear leaves the selection at 0 with an empty text, not at -1, which is what ClearChoice
  // gives. A selection of 0 is therefore no proof that an entry exists.
  EXPECT_TRUE(combo->GetText().IsEmpty());
  EXPECT_EQ(combo->GetSelection(), 0);
}

// A value no entry stands for: the box shows none until the user picks one.
TEST_F(ComboBoxTest, AClearedChoiceShowsNoEntryUntilOneIsTaken) {
  NewCanvas(180, 240);
  tTestDialog dialog(canvas_);
  auto* combo = dialog.Add(new tComboBox(PackPoint(10, 20), PackPoint(100, 30), canvas_));
  for (const char* s : {"5 Sec", "10 Sec", "Continuous"}) combo->AddItem(Text(s));
  combo->ClearChoice();
  // The three entries are still in the list; -1 says only that none of them is chosen, and the
  // text is empty to match.
  EXPECT_EQ(combo->GetSelection(), -1);
  EXPECT_TRUE(combo->GetText().IsEmpty());

  // Opened and cancelled: still none.
  combo->SetEditing(true);
  // An open list needs a row to stand on, so opening without a choice selects entry 0. Cancelling
  // must bring back the -1 and not keep this 0.
  EXPECT_EQ(combo->GetSelection(), 0);
  combo->CancelEdit();
  EXPECT_EQ(combo->GetSelection(), -1);

  dialog.Tap(tHarnessKey::kEnter);
  // The list opens on entry 0, so one Down leads to entry 1, "10 Sec". Counting from -1 would have
  // ended on "5 Sec" instead.
  dialog.Tap(tHarnessKey::kDown);
  dialog.Tap(tHarnessKey::kEnter);
  EXPECT_EQ(combo->GetSelection(), 1);
  EXPECT_TRUE(combo->GetText() == Text("10 Sec"));

  combo->ClearChoice();
  // Select works straight from the cleared state, without opening the list, and replaces the -1.
  combo->Select(2);
  EXPECT_EQ(combo->GetSelection(), 2);
}

// Checks that the help text reaches the list, then draws the help of a closed and of an open combo
// box and finds it by the rows that hold pixels. Only DrawHelp is called, never Draw, so the box
// and the list leave nothing on the canvas that could be counted.
TEST_F(ComboBoxTest, HelpGoesBesideTheSelectedRowWhileOpen) {
  NewCanvas(180, 240);
  tComboBox combo(PackPoint(10, 20), PackPoint(100, 30), canvas_);
  combo.SetHelpText(Text("How the map turns"));
  EXPECT_TRUE(combo.List().HelpText() == Text("How the map turns"));
  for (int i = 0; i < 4; ++i) combo.AddItem(tString::FromInt(i));
  combo.Select(3);
  const tRect row = combo.List().SelectedRowRect();
  // The list starts at 49, has a frame 2 wide and rows of 17, so entry 3 begins at 49 + 2 + 51 =
  // 102 and ends at 118. The frame also takes 2 off each side: 10 + 2 = 12 and 109 - 2 = 107.
  EXPECT_EQ(row, tRect(12, 49 + 2 + 3 * 17, 107, 49 + 2 + 4 * 17 - 1));

  // The help box goes above what it describes, or below when there is no
  // room above: below the box while closed (rows 50..71), above the
  // selected row while open (rows 80..101).
  auto inkInRows = [&](int y1, int y2) {
    // Reads the surface anew on each call, and since the lambda captures by reference it follows
    // canvas changes made by NewCanvas later in the test.
    const tTextRaster r = Read();
    int n = 0;
    for (int y = y1; y <= y2; ++y)
      for (char c : r[y]) n += c != '.';
    // Counts every pixel that is not background, so grey frames and fills count along with the
    // ink.
    return n;
  };
  // The help is 22 rows high, and the box at 20 has only rows 0 to 19 above it, so the help goes
  // below, from 50 to 71.
  combo.DrawHelp();
  EXPECT_GT(inkInRows(50, 71), 0);
  EXPECT_EQ(inkInRows(72, 239), 0);
  NewCanvas(180, 240);
  // A second combo box is needed because the first one was built on the canvas that NewCanvas has
  // just replaced; the fresh canvas is also free of the first help box.
  tComboBox open(PackPoint(10, 20), PackPoint(100, 30), canvas_);
  open.SetHelpText(Text("How the map turns"));
  for (int i = 0; i < 4; ++i) open.AddItem(tString::FromInt(i));
  open.Select(3);
  // Opening is what moves the help from the box to the selected row: 102 - 22 = 80, so it covers
  // rows 80 to 101.
  open.SetEditing(true);
  open.DrawHelp();
  EXPECT_EQ(inkInRows(0, 79), 0);
  EXPECT_GT(inkInRows(80, 101), 0);
  EXPECT_EQ(inkInRows(102, 239), 0);
}

// clang-format off
const tTextRaster kComboClosed = {
    "..............................................................",
    ".cccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc.",
    ".c####cccc####ccccccccccccccccccccccccccccccccccccccccccccccc.",
    ".c####cccc####ccccccccccccccccccccccccccccccccccccccccccccccc.",
    ".c#####ccc####ccccccccccccccccccccccccccccccccccccccccccccccc.",
    ".c#####cc#####ccc####ccc##c##cccccccccccccccccccccccccccccccc.",
    ".c#####cc#####ccc#####cc######ccccccccccccccccccccccccccccccc.",
    ".c###c##c#####cccccc##cc##cc##ccccccccccccccccccccccccccccccc.",
    ".c###c####c###cccc####cc##cc##ccccccccccccccccccccccccccccccc.",
    ".c###c####c###ccc#####cc##cc##ccccccccccccccccccccccccccccccc.",
    ".c###cc###c###ccc##cc#cc##cc##ccccccccccccccccccccccccccccccc.",
    ".c###cc##cc###cc##cc##cc##cc##ccccccccccccccccccccccccccccccc.",
    ".c###cccccc###ccc#####cc######ccccccccccccccccccccccccccccccc.",
    ".c###cccccc###ccc###c#cc#####cccccccccccccccccccccccccccccccc.",
    ".ccccccccccccccccccccccc##ccccccccccccccccccccccccccccccccccc.",
    ".ccccccccccccccccccccccc##ccccccccccccccccccccccccccccccccccc.",
    ".ccccccccccccccccccccccc##ccccccccccccccccccccccccccccccccccc.",
    ".cccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc.",
    ".bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb2.",
    ".b44444444444444444444444444444444444444444444444444444444482.",
    ".b4.............................................8888888888482.",
    ".b4..................#..........................8bbbbbbbbb482.",
    ".b4.#####............#..........................8b#######b482.",
    ".b4...#...##..##..##.###........................8bb#####bb482.",
    ".b4...#...#....#.#...##.........................8bbb###bbb482.",
    ".b4...#...#..###.#...##.........................8bbbb#bbbb482.",
    ".b4...#...#..###..##.###........................8bbbbbbbbb482.",
    ".b4.............................................8bbbbbbbbb482.",
    ".b4.............................................4444444444482.",
    ".b88888888888888888888888888888888888888888888888888888888882.",
    ".222222222222222222222222222222222222222222222222222222222222.",
    "..............................................................",
    "..............................................................",
    "..............................................................",
    "..............................................................",
    "..............................................................",
    "..............................................................",
    "..............................................................",
    "..............................................................",
    "..............................................................",
    "..............................................................",
    "..............................................................",
    "..............................................................",
    "..............................................................",
    "..............................................................",
    "..............................................................",
    "..............................................................",
    "..............................................................",
    "..............................................................",
    "..............................................................",
    "..............................................................",
    "..............................................................",
    "..............................................................",
    "..............................................................",
    "..............................................................",
    "..............................................................",
    "..............................................................",
    "..............................................................",
    "..............................................................",
    "..............................................................",
    "..............................................................",
    "..............................................................",
    "..............................................................",
    "..............................................................",
};
// Compared with the closed picture, the caption band goes from level c to a, and the list's frame
// covers the last row of the box. The entry rows are 9 high, and the selected one is filled with
// level c.
const tTextRaster kComboOpen = {
    "..............................................................",
    ".aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.",
    ".a####aaaa####aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.",
    ".a####aaaa####aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.",
    ".a#####aaa####aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.",
    ".a#####aa#####aaa####aaa##a##aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.",
    ".a#####aa#####aaa#####aa######aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.",
    ".a###a##a#####aaaaaa##aa##aa##aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.",
    ".a###a####a###aaaa####aa##aa##aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.",
    ".a###a####a###aaa#####aa##aa##aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.",
    ".a###aa###a###aaa##aa#aa##aa##aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.",
    ".a###aa##aa###aa##aa##aa##aa##aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.",
    ".a###aaaaaa###aaa#####aa######aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.",
    ".a###aaaaaa###aaa###a#aa#####aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.",
    ".aaaaaaaaaaaaaaaaaaaaaaa##aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.",
    ".aaaaaaaaaaaaaaaaaaaaaaa##aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.",
    ".aaaaaaaaaaaaaaaaaaaaaaa##aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.",
    ".aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.",
    ".bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb2.",
    ".b44444444444444444444444444444444444444444444444444444444482.",
    ".b4.............................................8888888888482.",
    ".b4..................#..........................8bbbbbbbbb482.",
    ".b4.#####............#..........................8b#######b482.",
    ".b4...#...##..##..##.###........................8bb#####bb482.",
    ".b4...#...#....#.#...##.........................8bbb###bbb482.",
    ".b4...#...#..###.#...##.........................8bbbb#bbbb482.",
    ".b4...#...#..###..##.###........................8bbbbbbbbb482.",
    ".b4.............................................8bbbbbbbbb482.",
    ".b4.............................................4444444444482.",
    ".b88888888888888888888888888888888888888888888888888888888882.",
    ".888888888888888888888888888888888888888888888888888888888888.",
    ".844444444444444444444444444444444444444444444444444444444448.",
    ".84.................#......................................48.",
    ".84..##.#........#..#......................................48.",
    ".84..##.#.###.##.##.###....................................48.",
    ".84..####.#.#.#..#..#.#....................................48.",
    ".84..#.##.#.#.#..#..#.#....................................48.",
    ".84..#..#.###.#..##.#.#....................................48.",
    ".84........................................................48.",
    ".84........................................................48.",
    ".84........................................................48.",
    ".84ccccccccccccccccccc#cccccccccccccccccccccccccccccccccccc48.",
    ".84cc#####cccccccccccc#cccccccccccccccccccccccccccccccccccc48.",
    ".84cccc#ccc##cc##cc##c###cccccccccccccccccccccccccccccccccc48.",
    ".84cccc#ccc#cccc#c#ccc##ccccccccccccccccccccccccccccccccccc48.",
    ".84cccc#ccc#cc###c#ccc##ccccccccccccccccccccccccccccccccccc48.",
    ".84cccc#ccc#cc###cc##c###cccccccccccccccccccccccccccccccccc48.",
    ".84cccccccccccccccccccccccccccccccccccccccccccccccccccccccc48.",
    ".84cccccccccccccccccccccccccccccccccccccccccccccccccccccccc48.",
    ".84cccccccccccccccccccccccccccccccccccccccccccccccccccccccc48.",
    ".84........................................................48.",
    ".84...###..................................................48.",
    ".84..#....###.#.#.##.###.###...............................48.",
    ".84..#....#.#.#.#.#..##..###...............................48.",
    ".84..#....#.#.#.#.#....#.#.................................48.",
    ".84...###.###.###.#..###.###...............................48.",
    ".84........................................................48.",
    ".84........................................................48.",
    ".84........................................................48.",
    ".844444444444444444444444444444444444444444444444444444444448.",
    ".888888888888888888888888888888888888888888888888888888888888.",
    "..............................................................",
    "..............................................................",
    "..............................................................",
};
// clang-format on

TEST_F(ComboBoxTest, ClosedAndOpenPictures) {
  // Both pictures come from the same focused combo box with entry 1 selected, so that the editing
  // state is the one thing that differs between them.
  for (bool open : {false, true}) {
    NewCanvas(62, 64);
    tComboBox combo(PackPoint(1, 1), PackPoint(60, 30), canvas_);
    combo.SetText(Text("Map"));
    // The small font makes the list fit the canvas of 64 rows: 3 * 9 + 4 = 31 from row 30 on. The
    // default rows of 17 would ask for 55, and the list would be cut.
    combo.SetListFont(1);
    for (const char* s : {"North", "Track", "Course"}) combo.AddItem(Text(s));
    combo.Select(1);
    combo.SetFocus(true);
    combo.SetEditing(open);
    // The clip is set to the control's rectangle before drawing, yet the open picture shows the
    // list below the box, down to row 60, so the list must not be held to the box's own rows.
    DrawClipped(combo, true);
    SCOPED_TRACE(open ? "open" : "closed");
    EXPECT_RASTER(Read(), open ? kComboOpen : kComboClosed);
  }
}

}  // namespace

}  // namespace combo_box_test
