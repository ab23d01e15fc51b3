// Select Symbol (1, 2016) on the whole unit, opened over a recording opener
// as the point information screen and Delete Icons open it: where the mark
// starts, the arrows stopping (with a click) at the edges, what ENT and EXIT
// hand back, and the grid and the name box as painted.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/mutex.h"
#include "ui/framework/group_manager.h"
#include "ui/screens/kit/screen_kit.h"
#include "ui/screens/waypoints/waypoints_kit.h"
#include "ui/screens/waypoints/symbol_dialog.h"

namespace screens_kit {
namespace symbol_dialog_test {
namespace {

using app::testing::tUnitRun;
using waypoints_kit::ExpectGolden;
using waypoints_kit::ScreenArea;

// Runs the symbol chooser on a whole simulated unit and checks it through its keys, its answers
// and its pixels. OpenChooser starts the unit, puts up a recording opener and opens the dialog
// over it; the dialog hands its choice to RecordSymbol, which stores it in that opener. The tests
// press keys, then read the choice back through Chosen, or the click flag through PressClicks. The
// opener pointer is the state they share: it is read while the unit still runs, before
// unit.Close() ends each test.
constexpr int32_t kSelectSymbolId = 2016;

// The callback given to the dialog. It gets no test state of its own, so the opener reference is
// the way back to the test: the answer goes into the very window the dialog was opened over, where
// Chosen finds it.
void RecordSymbol(const ui::framework::tDialogRef& opener, int32_t symbol) {
  auto* recorder = dynamic_cast<tRecordingOpener*>(opener.Get());
  // An opener of another type, or none, leaves no record, so a wrong reference shows up in the
  // tests as a missing answer instead of a crash.
  if (!recorder) return;
  tRecordedAnswer answer;
  // Chosen filters on this exact text; the two must change together or every choice looks lost.
  answer.what = "symbol";
  answer.value = symbol;
  answer.task = CurrentTaskName();
  recorder->Record(answer);
}

// The unit with Select Symbol over a recording opener, started on symbol.
tRecordingOpener* OpenChooser(tUnitRun& unit, int32_t symbol) {
  // Null stands for any failure on the way: the unit not starting, the opener or the dialog not
  // opening, or another window being in front. Callers therefore assert on the pointer before they
  // press a key.
  if (!unit.Start()) return nullptr;
  tRecordingOpener* opener = nullptr;
  // Windows are opened on the unit's own task, not on the test's thread. The lambda captures by
  // reference, which is how opener gets its value out.
  RunOnUnitTask(unit, [&] {
    opener = tRecordingOpener::Open();
    if (!opener) return;
    // The opener's lock is held while the dialog is opened over it, and let go when the lambda
    // ends, before the unit is left to settle below.
    kernel::tMutexGuard guard(*opener->Lock());
    if (!ui::screens::waypoints::OpenSymbolDialog(ui::framework::tDialogRef(opener), symbol,
                                                  &RecordSymbol)) {
      // The opener itself did open here, but without the dialog over it there is nothing to test,
      // so it is reported as a failure too.
      opener = nullptr;
    }
  });
  // Opening is not taken at its word: once the unit has settled, the front window must carry the
  // chooser's id, or later key presses would go to some other window.
  if (!unit.Settle() || ProbeFront(unit).id != kSelectSymbolId) return nullptr;
  return opener;
}

// The symbols ENT hands back (after the dialog has gone).
std::vector<int32_t> Chosen(tRecordingOpener* opener) {
  // Answers keep the order they were recorded in. Tests compare the whole vector with a single id,
  // so a choice handed back twice fails just as a missing one does.
  std::vector<int32_t> symbols;
  for (const tRecordedAnswer& a : opener->Answers()) {
    if (a.what == "symbol") symbols.push_back(a.value);
  }
  return symbols;
}

// Presses key and reports whether the press clicked (the dialog's
// key-clicked flag, read before the release clears it).
bool PressClicks(tUnitRun& unit, int32_t key) {
  unit.KeyDown(key);
  // The press has to be worked through before the flag is read, while the key is still down.
  unit.Settle();
  bool clicked = false;
  WithTopWindow(unit, [&](ui::framework::tDialog& d) { clicked = d.KeyClicked(); });
  // The release is settled as well, so that the flag is cleared before the next call and one click
  // can't be counted for two presses.
  unit.KeyUp(key);
  unit.Settle();
  return clicked;
}

// Each case opens on start, presses keys, then ENT, and expects exactly one answer, chosen.
TEST(SelectSymbolUnit, TheMarkStartsOnTheSymbolAndEnterHandsItBack) {
  struct tCase {
    int32_t start;
    std::vector<int32_t> keys;
    int32_t chosen;
  };
  // Ids run row by row, six to a row, from 10000 to 10041, so Right adds 1 and Down adds 6. From
  // 10007, Down gives 10013 and Right 10014; from 10036, Up gives 10030 and Right 10031. 10042 is
  // one past the last id, so the mark falls back to 10000 and Right leads to 10001.
  const tCase cases[] = {
      {10041, {}, 10041},                                         // last row, last column
      {10000, {}, 10000},
      {10007, {tUnitRun::kDown, tUnitRun::kRight}, 10014},        // one row, one column on
      {99, {}, 10000},                                            // unknown ids start on the first
      {10042, {tUnitRun::kRight}, 10001},
      {10036, {tUnitRun::kUp, tUnitRun::kRight}, 10031},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.start);
    // A fresh unit for each case, so no mark or answer carries over from the one before.
    tUnitRun unit;
    tRecordingOpener* opener = OpenChooser(unit, c.start);
    ASSERT_NE(opener, nullptr);
    const tWindowProbe w = ProbeFront(unit);
    EXPECT_EQ(w.title, "Select Symbol");
    // The dialog covers the full 180 by 240 screen, the size the coarse golden below relies on: 60
    // blocks across at 3 pixels each.
    EXPECT_EQ(w.width, 180);
    EXPECT_EQ(w.height, 240);
    PressKeys(unit, c.keys);
    EXPECT_TRUE(Chosen(opener).empty()) << "the arrows hand nothing back";
    PressKeys(unit, {tUnitRun::kEnter});
    EXPECT_NE(ProbeFront(unit).id, kSelectSymbolId) << "ENT closes the dialog";
    // Read after the dialog has closed: the answer lives in the opener, which outlasts it.
    ASSERT_EQ(Chosen(opener), std::vector<int32_t>{c.chosen});
    ASSERT_EQ(unit.Close(), 0);
  }
}

// Starts in the bottom right cell, column 5 of row 6, and walks to the top left. The count of
// silent moves proves the position: a press that wrapped or went astray would put a click in the
// wrong place.
TEST(SelectSymbolUnit, ArrowsStopAtTheEdgesWithAClickAndNeverWrap) {
  tUnitRun unit;
  tRecordingOpener* opener = OpenChooser(unit, 10041);
  ASSERT_NE(opener, nullptr);
  EXPECT_TRUE(PressClicks(unit, tUnitRun::kRight));
  EXPECT_TRUE(PressClicks(unit, tUnitRun::kDown));
  // Each press at an edge clicks again; a move does not click.
  EXPECT_TRUE(PressClicks(unit, tUnitRun::kRight));
  // The first step off the right edge, from column 5 to 4; the loop below makes the other four to
  // column 0.
  EXPECT_FALSE(PressClicks(unit, tUnitRun::kLeft));
  // Across to the first column and up to the first row: the top left, where
  // Left and Up only click.
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(PressClicks(unit, tUnitRun::kLeft));
  // Six moves take row 6 to row 0.
  for (int i = 0; i < 6; ++i) EXPECT_FALSE(PressClicks(unit, tUnitRun::kUp));
  EXPECT_TRUE(PressClicks(unit, tUnitRun::kLeft));
  EXPECT_TRUE(PressClicks(unit, tUnitRun::kUp));
  PressKeys(unit, {tUnitRun::kEnter});
  // Confirms by id what the clicks suggest: 41 less 5 columns and 6 rows of 6 is 0, so 10000.
  EXPECT_EQ(Chosen(opener), std::vector<int32_t>{10000});
  ASSERT_EQ(unit.Close(), 0);
}

// Right moves the mark from 10012 to 10013 before EXIT, so the test would catch either the
// starting symbol or the moved one being handed back.
TEST(SelectSymbolUnit, ExitClosesAndHandsNothingBack) {
  tUnitRun unit;
  tRecordingOpener* opener = OpenChooser(unit, 10012);
  ASSERT_NE(opener, nullptr);
  PressKeys(unit, {tUnitRun::kRight, tUnitRun::kExit});
  EXPECT_EQ(ProbeFront(unit).id, tRecordingOpener::kRecordingOpenerId);
  // Looks at all answers, not just those Chosen would pick, so nothing of any kind may have been
  // recorded.
  EXPECT_TRUE(opener->Answers().empty());
  ASSERT_EQ(unit.Close(), 0);
}

// clang-format off
// The last cell of the grid (10041, column 5, row 6) with the mark around
// it, from 4 pixels above and left of the mark to 4 below and right of it.
const std::vector<std::string> kMarkedLastCell = {
    "ffbbff40fffffffffffffffffffffbbffffff",
    "bbbbff4bbbbbbbbbbbbbbbbbbbbbbbbffffff",
    "bbbbffbbbbbbbbbbbbbbbbbbbbbbbbbffffff",
    "fffffffffffffffffffffffffffffffffffff",
    "ffff00000000000000000000000000000ffff",
    "ffff00000000000000000000000000000ffff",
    "444b00444444444444444444444444b00ffff",
    "00bb0040000000000000000000000bb00ffff",
    "ffbb0040fffffffffffffffffffffbb00ffff",
    "ffbb0040fffffffffffffffffffffbb00ffff",
    "ffbb0040fffffffffffffffffffffbb00ffff",
    "ffbb0040fffffffffffffffffffffbb00ffff",
    "ffbb0040fffffffffffffffffffffbb00ffff",
    "ffbb0040fffffffffffffffffffffbb00ffff",
    "ffbb0040fffffffffffffffffffffbb00ffff",
    "ffbb0040000000000000000000000bb00ffff",
    "ffbb0040000000000000000000000bb00ffff",
    "ffbb0040f00fff00fff00fff00fffbb00ffff",
    "0fbb0040f00fff00fff00fff00fffbb00ffff",
    "00bb0040f00fff00fff00fff00fffbb00ffff",
    "00bb0040f00fff00fff00fff00fffbb00ffff",
    "ffbb0040f00fff00fff00fff00fffbb00ffff",
    "f4bb0040f00f4f00ff4004ff00f4fbb00ffff",
    "ffbb0040f00fff00fff00fff00fffbb00ffff",
    "ffbb0040f00fff00fff00fff00fffbb00ffff",
    "4fbb0040f00f4f00ff4004ff00f4fbb00ffff",
    "ffbb0040f00fff00fff00fff00fffbb00ffff",
    "ffbb0040f00fff00fff00fff00fffbb00ffff",
    "ffbb0040fffffffffffffffffffffbb00ffff",
    "bbbb004bbbbbbbbbbbbbbbbbbbbbbbb00ffff",
    "bbbb00bbbbbbbbbbbbbbbbbbbbbbbbb00ffff",
    "ffff00000000000000000000000000000ffff",
    "ffff00000000000000000000000000000ffff",
    "fffffffffffffffffffffffffffffffffffff",
    "fffffffffffffffffffffffffffffffffffff",
    "fffffffffffffffffffffffffffffffffffff",
    "fffffffffffffffffffffffffffffffffffff",
};
// The whole screen in 3 x 3 blocks with the help shown: the name box of
// "Pier" beside the marked cell.
const std::vector<std::string> kPierHelp = {
    "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0",
    "b00000000000000000000000000000000000000000000000000000000000",
    "bf000000000000000f000000000000000000000000000000000000000000",
    "b0fff0f0f00000f00f0ff000000000000000000000000000000000000000",
    "b00000000000000000000000000000000000000000000000000000000000",
    "bffffffffffffffffffffffffffffffffffffffffffffffffffffffffff0",
    "bffffffffffffffffffffffffffffffffffffffffffffffffffffffffff0",
    "bffffffffffffffffffffffffffffffffffffffffffffffffffffffffff0",
    "bfff0000000ff0000000ff0000000ff0000000ff0000000ff0000000fff0",
    "bff0fffffffb0fffffffb0fffffffb0fffffffb0ff000ffb0fffffffbff0",
    "bff0ff000ffb0ff000ffb0ff00fffb0f0fff0fb0f0fff0fb0f0fff0fbff0",
    "bff0f0fff0fb0f0fff0fb0f0ff0ffb0ff000ffb00f0f0f0b0ff0f0ffbff0",
    "bff0f0f0f0fb0f0f0f0fb0f0f0f0fb0ff000ffb00ff0ff0b0fff0fffbff0",
    "bff0f0fff0fb0f0fff0fb0f0ff0ffb0ff000ffb00f0f0f0b0ff0f0ffbff0",
    "bff0ff000ffb0ff000ffb0ff00fffb0f0fff0fb0f0fff0fb0f0fff0fbff0",
    "bff0fffffffb0fffffffb0fffffffb0fffffffb0ff000ffb0fffffffbff0",
    "bfffbbbbbbbffbbbbbbbffbbbbbbbffbbbbbbbffbbbbbbbffbbbbbbbfff0",
    "bffffffffffffffffffffffffffffffffffffffffffffffffffffffffff0",
    "bff0fff0fffb0fffffffb0fffffffb0fffffffb0f000fffb0ff0ff0fbff0",
    "bff0fff0fffb0fff00ffb0fffffffb0fffffffb0fffffffb0ff0f00fbff0",
    "bff0f00000fb0ff000ffb0f0fff0fb0f00000fb0f000f0fb0f00f00fbff0",
    "bff0fff0fffb0f00000fb00000000b0f00000fb0f000f0fb0ff0ff0fbff0",
    "bff0fff0fffb0f00000fb000f0f00b0ff0000fb0f000f0fb0ff0ff0fbff0",
    "bff0fff0fffb0f00f00fb0f00f00fb0ff0ff0fb0f000fffb0ff0ff0fbff0",
    "bff0fff0fffb0f00f00fb0fffffffb0fffffffb00000fffb0ff0ff0fbff0",
    "bffbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbff0",
    "bffffffffffffffffffffffffffffffffffffffffffffffffffffffffff0",
    "bff40000000b40000000b40000000b40000000b40000000b40000000bff0",
    "bff0f00000fb0fff0fffb0ffff00fb0f0000ffb0fff0fffb0ff040ffbff0",
    "bff0000f000b0fff0fffb0ffff00fb0ff0000fb0fff0fffb0ff040ffbff0",
    "bff0fff0fffb0f00000fb0fff0fffb0f0000ffb0ff000ffb0ff0b0ffbff0",
    "bff0ff000ffb00ff0ff0b0fffffffb0ff000ffb0f0f0f0fb0ff0b0ffbff0",
    "bff0f00000fb0fff0fffb0fff0fffb0f00000fb0f0fff0fb0ff0f0ffbff0",
    "bff0ff000ffb0ff000ffb0fff0fffb0f0000ffb00ff0ff0b0ff0f0ffbff0",
    "bff4fffffffb4fffffffb4fff0fffb4ff000ffb40000000b4fff0fffbff0",
    "bffffffffffffffffffffffffffffffffffffffffffffffffffffffffff0",
    "bfff0000000ff0000000ff0000000ff0000000ff0000000ff0000000fff0",
    "bff0f0f0fffb0fff0fffb0fffffffb0ff000ffb0fffffffb0fffffffbff0",
    "bff0f04440fb0fff0fffb0f0fffffb0f00000fb0fffffffb0fff0fffbff0",
    "bff0f04444fb0ff000ffb0000f00fb0f00000fb0f0f0fffb0fff0fffbff0",
    "bff0f0fff0fb0f00000fb0000f00fb0f00000fb000000ffb0ff000ffbff0",
    "bff0f0fffffb0ff000ffb0f0ff00fb0ff000ffb00000000b0f00f00fbff0",
    "bff0f0fffffb0ff000ffb0f0fffffb0fff0fffb00000000b0f00f00fbff0",
    "bff0f0fffffb0fffffffb0fffffffb0fff0fffb0fffffffb0fffffffbff0",
    "bfffbbbbbbbffbbbbbbbffbbbbbbbffbbbbbbbffbbbbbbbffbbbbbbbfff0",
    "bffffffffffffffffffffffffffffffffffffffffffffffffffffffffff0",
    "bff0fffffffb00f0ffffb0fffffffb0f0fffffb0f00f000b0fffffffbff0",
    "bff0fffffffb0f0fffffb0f00ffffb0f0fffffb0f0fff0fb0fffffffbff0",
    "bff0f00000fb000fffffb0f00ffffb0f0fffffb0f00000fb00000000bff0",
    "bff0f0fff0fb0ff0000fb0ff0ffffb0f0fffffb0ffff00fb00fffff0bff0",
    "bff0f0fff0fb0ff0000fb0ffff00fb0fffffffb0fffff0fb00fffff0bff0",
    "bff0f0fff0fb0ff0ff0fb0ffff00fb0ffff00fb0fffff0fb0fffffffbff0",
    "bff0f0fff0fb0ff0ff0fb0fffffffb0fffffffb0fffff0fb0fffffffbff0",
    "bffbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbff0",
    "bffffffffffffffffffffffffffffffffffffffffffffffffffffffffff0",
    "bff40000000b40000000b40000000b40000000b40000000b40000000bff0",
    "bff0ff000ffb0fffffffb0fffffffb00ff000fb0fffffffb0fff0ffffff0",
    "bff0fff0fffb0fffffffb0f0000ffb000f4440b0ff0ff0fb0fffffffffff",
    "bff0fff0fffb0f0000f0b0fffffffb0044ff40b0ff0ffffb0f000fffffff",
    "bff0f00000fb00000000b0fffffffb00444fffb0f00f0ffb0f0f0ff00f00",
    "bff0ff000ffb0ff00fffb0ff0000fb000000ffb0f00000fb0f00fff0ff0f",
    "bff0f00f00fb0fffffffb0fff00ffb00ffffffb0fff000fb0f0ffff00f0f",
    "bff40fffff0b4fffffffb4fffffffb40ffffffb4fffffffb4fffffffffff",
    "bffffffffffffffffffffffffffffffffffffffffffffffff00000000ff0",
    "bfff0000000ff0000000ff0000000ff0000000ff00000000000000000ff0",
    "bff0fffffffb0fffffffb0fffffffb0fffffffb0fffffffb0fffffffbff0",
    "bff0fff0fffb0fffffffb0fff000fb0fff0fffb0ff0ffffb0fffffffbff0",
    "bff0ff000ffb0ff0ffffb0fffffffb0ff00fffb0f0f0fffb00000000bff0",
    "bff0ff0000fb0f0000ffb0fffffffb0ff00fffb0f0ff000b00f0ff0fbff0",
    "bff0f00000fb0b0fffffb0ffbbbffb0ff000ffb0fffffffb00f0ff0fbff0",
    "bff0f00000fb0bbbbfffb0ff000ffb0ff000ffb0fffffffb00f0ff0fbff0",
    "bff0fffffffb0bbbbfffb0fffffffb0fffffffb0fffffffb0fffffffbff0",
    "bfffbbbbbbbffbbbbbbbffbbbbbbbffbbbbbbbffbbbbbbbb0bbbbbbb0ff0",
    "bffffffffffffffffffffffffffffffffffffffffffffffffffffffffff0",
    "bffffffffffffffffffffffffffffffffffffffffffffffffffffffffff0",
    "bffffffffffffffffffffffffffffffffffffffffffffffffffffffffff0",
    "bffffffffffffffffffffffffffffffffffffffffffffffffffffffffff0",
    "bffffffffffffffffffffffffffffffffffffffffffffffffffffffffff0",
    "bffffffffffffffffffffffffffffffffffffffffffffffffffffffffff0",
    "000000000000000000000000000000000000000000000000000000000000",
};
// clang-format on

TEST(SelectSymbolUnit, GridWithTheMarkAndTheNameBoxAsPainted) {
  tUnitRun unit;
  tRecordingOpener* opener = OpenChooser(unit, 10041);
  ASSERT_NE(opener, nullptr);
  // Lets the grid be painted but is meant to stay short of the name box, which would cover part of
  // the picture.
  ASSERT_TRUE(unit.AdvanceClock(300));
  // The mark of cell (5, 6): x = 10 + 27 * 5, y = 25 + 28 * 6.
  const int x = 145, y = 193;
  const app::testing::tUnitScreen before = unit.Screen();
  // Both ends are included, so 6 before to 30 after gives 37 rows of 37 levels, the size of the
  // golden.
  ExpectGolden(ScreenArea(before, x - 6, y - 6, x + 30, y + 30), kMarkedLastCell);
  // The first cell carries no mark: its bars are the background.
  EXPECT_EQ(ScreenArea(before, 8, 33, 8, 35), ScreenArea(before, 3, 33, 3, 35));
  // No key is pressed from the opening on, so the idle time runs out and the name box appears; the
  // extra 500 leaves time to paint it.
  ASSERT_TRUE(unit.AdvanceClock(ui::framework::kPopupHelpIdleMs + 500));
  ExpectGolden(unit.Screen().Coarse(3), kPierHelp);
  ASSERT_EQ(unit.Close(), 0);
}

}  // namespace
}  // namespace symbol_dialog_test
}  // namespace screens_kit
