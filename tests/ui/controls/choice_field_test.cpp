// The choice field: stepping with wrap-around through the test dialog, the
// font and size the selected entry is shown in, fields without entries or
// with a selection that is no entry, and its look.

#include "ui/controls/choice_field.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "control_image_fixture.h"
#include "dialog_harness.h"
#include "graphics/text_layout.h"
#include "key_script.h"
#include "ui/controls/buttons.h"

using namespace ui::controls;

namespace {

using K = tHarnessKey;

// 120 wide: the entry line is 97 pixels.
tChoiceField* NewField(int entries, int width = 120) {
  // The caller owns the raw pointer, so each test places it at once, in a unique_ptr or through
  // tTestDialog::Add. The entry line is the field width less 23, so a width of 40 leaves 17 pixels
  // and 60 leaves 37. The last argument is false for a field without a caption, which Defaults
  // checks through CaptionShown().
  auto* f = new tChoiceField(PackPoint(0, 0), PackPoint(width, 23), tCanvasRef(), false);
  // Each entry's text is its own index, which lets a test work out the text to expect from the
  // selection alone. The 1 marks the entry as enabled; a 0 would make it a greyed one.
  for (int i = 0; i < entries; ++i) f->AddItem(tString::FromInt(i), 1);
  return f;
}

// An empty field already reports selection 0 although there is no entry 0. Code that uses the
// selection as an index therefore has to compare it with Count() first. The chosen font equals the
// entry font, as there is no text yet that could force a smaller one.
TEST(ChoiceFieldTest, Defaults) {
  std::unique_ptr<tChoiceField> f(NewField(0));
  EXPECT_EQ(f->GetKind(), kKindChoiceField);
  EXPECT_TRUE(f->IsEntryControl());
  EXPECT_TRUE(f->HasEditingMode());
  EXPECT_EQ(f->Count(), 0);
  EXPECT_EQ(f->GetSelection(), 0);
  EXPECT_EQ(f->EntryFont(), kControlFont);
  EXPECT_EQ(f->ChosenFont(), kControlFont);
  EXPECT_FALSE(f->CaptionShown());
}

// ---- key sequences through the dialog -----------------------------------

// Scripts and logs as key_script.h spells them.
struct tSequenceCase {
  // Becomes the last part of the test's name, so gtest needs it to be unique within the table and
  // made of letters, digits and underscores.
  const char* name;
  int entries;
  // Passed to Select before the script runs. It may lie outside the entries, and the 16-bit type
  // lets the table reach both ends of the index range, -32768 and 32767.
  int16_t selection;
  // One letter per key. For "EREERRC" on three entries from 0: E starts editing, R goes to 1, E
  // keeps it, E starts again, R goes to 2, R wraps to 0, and C returns to 1, the selection held
  // when the second round began.
  const char* keys;
  // Starting to edit logs "r", and a step logs "c" then "r", so "ER" gives "rcr". Ending with E or
  // X adds another "cr", while C adds nothing: "ERRC" gives "r", "cr", "cr" and stops at "rcrcr".
  // A key taken as a click logs "k".
  const char* log;
  int16_t newSelection;
  // Whether the field is still in editing mode after the last key. It is true for scripts that
  // stop among the arrows after one E, and false where a second E, an X or a C ended the mode or
  // where no E was pressed.
  bool editing;
  int focus;  // 0 the field, 1 the button below it
};

// The fixture adds nothing of its own; it exists to carry the parameter. Every row of the table
// runs as a separate test with a dialog built in the test body, so no row inherits a selection, a
// focus or a log from another.
class ChoiceFieldKeySequenceTest : public ::testing::TestWithParam<tSequenceCase> {};

// Runs one row: build the dialog, preset the selection, play the keys, then compare the log and
// the end state. The shown text is checked as well, because a step that changed the index without
// changing the text would pass all the other checks.
TEST_P(ChoiceFieldKeySequenceTest, LogAndSelection) {
  const tSequenceCase& k = GetParam();
  tTestDialog dialog;
  // The field goes in first and the button second, which gives them the focus numbers 0 and 1 that
  // the table uses. The two last arguments link them to each other, so that DOWN outside editing
  // mode has somewhere to go.
  tChoiceField* f = dialog.Add(NewField(k.entries), tTestDialog::kNone, 1);
  dialog.Add(new tButton(0, PackPoint(40, 14), tCanvasRef()), 0, tTestDialog::kNone);
  // Selecting from code leaves no trace in the log: the expected logs start with what the first
  // key causes. Out-of-range values are kept as they are, which is what the rows with 7, -1 and
  // the 16-bit limits depend on.
  f->Select(k.selection);
  // An assertion rather than an expectation, because after a script that did not run the log and
  // the selection would say nothing about the field.
  ASSERT_TRUE(RunKeyScript(dialog, k.keys));
  // The whole log is compared, so an extra, absent or reordered notification makes the row fail
  // even when the selection ends up right.
  EXPECT_EQ(dialog.TakeLog(), ExpectedLog(k.log, 0));
  EXPECT_EQ(f->GetSelection(), k.newSelection);
  EXPECT_EQ(f->IsEditing(), k.editing);
  EXPECT_EQ(dialog.Focus(), k.focus);
  // What is shown always follows the selection.
  EXPECT_TRUE(f->GetText() == (k.newSelection >= 0 && k.newSelection < k.entries
                                   ? tString::FromInt(k.newSelection)
                                   : tString()));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Table, ChoiceFieldKeySequenceTest,
    ::testing::Values(
        // Outside editing mode the arrows move the focus or click.
        tSequenceCase{"LeftWithoutEditingClicks", 3, 1,      "L",       "k",          1, false, 0},
        tSequenceCase{"DownMovesFocus",           3, 1,      "D",       "r",          1, false, 1},
        tSequenceCase{"RightSteps",               3, 0,      "ER",      "rcr",        1, true,  0},
        tSequenceCase{"LeftSteps",                3, 2,      "EL",      "rcr",        1, true,  0},
        // Both ends wrap, and every press is a change.
        tSequenceCase{"LeftOnFirstSelectsLast",   3, 0,      "EL",      "rcr",        2, true,  0},
        tSequenceCase{"RightOnLastSelectsFirst",  3, 2,      "ER",      "rcr",        0, true,  0},
        tSequenceCase{"RightAllTheWayRound",      3, 1,      "ERRR",    "rcrcrcr",    1, true,  0},
        tSequenceCase{"HeldLeftKeepsWrapping",    3, 1,      "Ellll",   "rcrcrcrcr",  0, true,  0},
        tSequenceCase{"OneEntryWrapsOntoItself",  1, 0,      "ELR",     "rcrcr",      0, true,  0},
        // UP and DOWN mean nothing to the field.
        tSequenceCase{"UpAndDownClick",           3, 1,      "EUD",     "rkk",        1, true,  0},
        // ENT or EXIT end editing mode keeping the selection and report it.
        tSequenceCase{"EnterEndsEditing",         3, 0,      "ERE",     "rcrcr",      1, false, 0},
        tSequenceCase{"ExitKeepsTheEdit",         3, 0,      "ELX",     "rcrcr",      2, false, 0},
        // Cancel restores the selection held when editing began.
        tSequenceCase{"CancelRestores",           3, 1,      "ERRC",    "rcrcr",      1, false, 0},
        tSequenceCase{"CancelRestoresLastKept",   3, 0,      "EREERRC", "rcrcrrcrcr", 1, false, 0},
        // Without entries the keys still count as changes but select nothing.
        tSequenceCase{"EmptyFieldStaysAtZero",    0, 0,      "ELRL",    "rcrcrcr",    0, true,  0},
        // A selection that is no entry steps into the list.
        tSequenceCase{"LeftFromBeyondTheEnd",     3, 7,      "EL",      "rcr",        2, true,  0},
        tSequenceCase{"RightFromBeyondTheEnd",    3, 7,      "ER",      "rcr",        0, true,  0},
        tSequenceCase{"LeftFromMinusOne",         3, -1,     "EL",      "rcr",        2, true,  0},
        tSequenceCase{"RightFromMinusOne",        3, -1,     "ER",      "rcr",        0, true,  0},
        tSequenceCase{"RightFromBottomIndex",     3, -32768, "ER",      "rcr",        0, true,  0},
        tSequenceCase{"LeftFromTopIndex",         3, 32767,  "EL",      "rcr",        2, true,  0}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(ChoiceFieldTest, ReleasesMoveNothing) {
  // Called directly, OnLeft steps without editing mode having been set. The rule that LEFT is a
  // click outside editing mode, seen in LeftWithoutEditingClicks, is therefore not enforced by
  // this method but before it is reached.
  std::unique_ptr<tChoiceField> f(NewField(3));
  f->Select(1);
  // The argument tells a press (true) from a release (false). If releases stepped too, one key
  // stroke would move the selection twice.
  EXPECT_FALSE(f->OnLeft(false));
  EXPECT_FALSE(f->OnRight(false));
  EXPECT_EQ(f->GetSelection(), 1);
  // The press returns false just as the releases did, yet it moves the selection from 1 to 0. The
  // return value therefore does not tell whether a step took place; the selection has to be read
  // for that.
  EXPECT_FALSE(f->OnLeft(true));
  EXPECT_EQ(f->GetSelection(), 0);
}

// ---- entries, selection and the shown text ---------------------------------

TEST(ChoiceFieldTest, ClearEmptiesAndStartsAgainAtZero) {
  // Clear has to reset the selection along with the list. If 3 survived, the two entries added
  // afterwards would leave the selection beyond the end and the field would show nothing instead
  // of "North".
  std::unique_ptr<tChoiceField> f(NewField(5));
  f->Select(3);
  f->Clear();
  EXPECT_EQ(f->Count(), 0);
  // Count() and the item list are asked separately, so the field's own count and that of its list
  // cannot drift apart unnoticed.
  EXPECT_EQ(f->Items().Count(), 0);
  EXPECT_EQ(f->GetSelection(), 0);
  EXPECT_TRUE(f->GetText().IsEmpty());
  f->AddItem(Text("North"), 1);
  f->AddItem(Text("South"), 0);
  EXPECT_EQ(f->Count(), 2);
  // No Select is needed after refilling: the selection is back at 0, so the first entry added is
  // the one shown.
  EXPECT_TRUE(f->GetText() == Text("North"));
  // The second argument of AddItem is kept per entry. "South" was added with 0 and is disabled,
  // while it still counts as an entry.
  EXPECT_FALSE(f->Items().IsEnabled(1));
}

// The size the entry is measured at in a font: the width of all its units
// and the font's height, each less one.
tTextSize ShownSize(int font, const tString& text) {
  // The width comes from the text but the height from the font's metrics alone. An empty string
  // thus still has the full height of its font, while its width becomes 0 - 1 = -1.
  // SelectionThatIsNoEntryShowsNothing relies on both.
  tTextSize size;
  GetTextExtent(font, text, &size);
  int16_t h = 0, lead = 0, cap = 0, outline = 0;
  GetFontMetrics(font, &h, &lead, &cap, &outline);
  // Subtracting in C++ promotes the 16-bit values to int, so the casts bring the results back to
  // 16 bits inside the braces.
  return {static_cast<int16_t>(size.width - 1), static_cast<int16_t>(h - 1)};
}

// The simple case: the text fits the 97-pixel line, so fitting stops at the font it started with.
TEST(ChoiceFieldTest, ShortEntryKeepsTheEntryFont) {
  std::unique_ptr<tChoiceField> f(NewField(0));
  f->AddItem(Text("Go To"), 1);
  f->Select(0);
  EXPECT_EQ(f->ChosenFont(), kControlFont);
  const tTextSize s = ShownSize(kControlFont, Text("Go To"));
  EXPECT_EQ(f->ShownWidth(), s.width);
  EXPECT_EQ(f->ShownHeight(), s.height);
  // The equality above would also hold if both sides measured the text as empty and came out at
  // -1. A width above 0 rules that out.
  EXPECT_GT(f->ShownWidth(), 0);
}

// Pins the exact limit of fitting from both sides. A text as wide as the line still fits, and one
// that is a single pixel wider does not. The widths are derived from the measured text, so the
// test does not depend on the pixel sizes of one particular font.
TEST(ChoiceFieldTest, WideEntryTakesASmallerFontAndIsNotWrapped) {
  // Narrow enough that the entry does not fit in the entry font but does in
  // a smaller one of its family.
  const tString entry = Text("Find On Map");
  tTextSize full;
  GetTextExtent(kControlFont, entry, &full);
  std::unique_ptr<tChoiceField> f(NewField(0, full.width - 1 + 23));
  f->AddItem(entry, 1);
  f->Select(0);
  // A smaller font of the family has a lower number, so "smaller" can be tested by comparing the
  // font numbers.
  EXPECT_LT(f->ChosenFont(), kControlFont);
  const tTextSize s = ShownSize(f->ChosenFont(), entry);
  EXPECT_EQ(f->ShownWidth(), s.width);
  EXPECT_EQ(f->ShownHeight(), s.height);
  // The shown width is stored one less than the text measures, so 1 is added back before
  // comparing. The right-hand side is the width of the line, which the text in the smaller font
  // must not exceed.
  EXPECT_LE(f->ShownWidth() + 1, full.width - 1);
  EXPECT_TRUE(f->GetText() == entry);  // the entry itself is not changed

  // One pixel more and the entry font holds it again.
  std::unique_ptr<tChoiceField> wider(NewField(0, full.width + 23));
  wider->AddItem(entry, 1);
  wider->Select(0);
  EXPECT_EQ(wider->ChosenFont(), kControlFont);
}

// Covers the end of the search for a font: when no size fits, the field settles for the last one
// it tried. The shown width then remains that of the whole text and may be larger than the line,
// so drawing code cannot take it as bounded by the line.
TEST(ChoiceFieldTest, EntryFarTooWideEndsInTheSmallestFontUnwrapped) {
  // Nothing fits 17 pixels; the height asked for is below any line, so the
  // fitting steps down to the end of the family instead of wrapping.
  const tString entry = Text("Delete All Waypoints");
  std::unique_ptr<tChoiceField> f(NewField(0, 40));
  f->AddItem(entry, 1);
  f->Select(0);
  // Finds the smallest font by walking down until the next lower number is not a valid font. This
  // works because the sizes of a family have consecutive numbers with an invalid number below the
  // first. It spares the test a fixed font number.
  int smallest = kControlFont;
  while (IsValidFont(smallest - 1)) --smallest;
  EXPECT_EQ(f->ChosenFont(), smallest);
  const tTextSize s = ShownSize(smallest, entry);
  EXPECT_EQ(f->ShownWidth(), s.width);
  EXPECT_EQ(f->ShownHeight(), s.height);
}

// The font is changed after the entry was added and selected by default, with no further Select.
// The new chosen font and height show that SetEntryFont itself fits the shown entry again.
TEST(ChoiceFieldTest, EntryFontIsWhereFittingStarts) {
  std::unique_ptr<tChoiceField> f(NewField(0));
  f->AddItem(Text("Go To"), 1);
  f->SetEntryFont(9);
  EXPECT_EQ(f->EntryFont(), 9);
  EXPECT_EQ(f->ChosenFont(), 9);
  EXPECT_EQ(f->ShownHeight(), ShownSize(9, Text("Go To")).height);
}

// The selection can change without Select being called, by a step or by a cancel. Both have to fit
// the newly shown entry again, or it would be drawn in the font and width of the one before it.
TEST(ChoiceFieldTest, StepsAndCancelRefitTheShownEntry) {
  std::unique_ptr<tChoiceField> f(NewField(0, 60));
  f->AddItem(Text("A"), 1);
  f->AddItem(Text("Wide Entry Text"), 1);
  f->Select(0);
  // Remembered while "A" is shown, so that the state after the cancel can be compared with the
  // real one before the edit.
  const int16_t narrow = f->ShownWidth();
  // Editing has to start before the step, because that is when the selection to restore is
  // remembered. Here that is 0, and CancelEdit returns to it from 1.
  f->SetEditing(true);
  f->OnRight(true);
  EXPECT_LT(f->ChosenFont(), kControlFont);
  EXPECT_EQ(f->ShownWidth(), ShownSize(f->ChosenFont(), Text("Wide Entry Text")).width);
  f->CancelEdit();
  EXPECT_EQ(f->GetSelection(), 0);
  // Fitting starts from the entry font each time, not from the last chosen one. Otherwise "A"
  // would stay in the small font that the wide entry needed.
  EXPECT_EQ(f->ChosenFont(), kControlFont);
  EXPECT_EQ(f->ShownWidth(), narrow);
}

TEST(ChoiceFieldTest, FirstEntryAddedIsFittedWithoutSelect) {
  // A screen that fills the field and leaves the selection at 0 sees the
  // first entry placed as Select would place it.
  std::unique_ptr<tChoiceField> f(NewField(0));
  // The selection is already 0, so this entry becomes the shown one the moment it is added. The
  // second entry is longer and would give another width, which shows that adding an entry that is
  // not selected leaves the fitted size alone.
  f->AddItem(Text("Before"), 1);
  f->AddItem(Text("After and a good deal more"), 1);
  EXPECT_EQ(f->ChosenFont(), kControlFont);
  EXPECT_EQ(f->ShownWidth(), ShownSize(kControlFont, Text("Before")).width);
  EXPECT_EQ(f->ShownHeight(), ShownSize(kControlFont, Text("Before")).height);
}

// Select neither clamps nor rejects an index; the field keeps it and shows nothing. Readers of
// GetSelection() must therefore be ready for values below 0 or at and beyond Count().
TEST(ChoiceFieldTest, SelectionThatIsNoEntryShowsNothing) {
  // The values sit just outside the three entries on either side, -1 and 3, and at the two ends of
  // the 16-bit range, where adding or subtracting 1 would no longer fit.
  for (int16_t index : {int16_t{-1}, int16_t{3}, int16_t{32767}, int16_t{-32768}}) {
    SCOPED_TRACE(index);
    std::unique_ptr<tChoiceField> f(NewField(3));
    f->Select(index);
    EXPECT_EQ(f->GetSelection(), index);
    EXPECT_TRUE(f->GetText().IsEmpty());
    // No units measure 0 wide.
    EXPECT_EQ(f->ShownWidth(), -1);
    // The height stays that of one line in the entry font, because it is taken from the font and
    // not from the text.
    EXPECT_EQ(f->ShownHeight(), ShownSize(kControlFont, tString()).height);
  }
}

// The count is limited to 32767, the largest value of a signed 16-bit integer, so the last index
// is 32766. A further entry is dropped silently, from the field and from its item list alike.
// Without the limit the next count would not fit the type used for selections.
TEST(ChoiceFieldTest, CountStopsAtTheLargestIndex) {
  std::unique_ptr<tChoiceField> f(NewField(0));
  for (int i = 0; i < 32767; ++i) f->AddItem(tString(), 1);
  f->AddItem(Text("one too many"), 1);
  EXPECT_EQ(f->Count(), 32767);
  EXPECT_EQ(f->Items().Count(), 32767);
  f->Select(0);
  // Wrapping at the full size: left from 0 gives 32767 - 1 = 32766. Right from there reaches
  // 32767, which equals the count, and so returns to 0 without leaving the 16-bit range.
  f->OnLeft(true);
  EXPECT_EQ(f->GetSelection(), 32766);
  f->OnRight(true);
  EXPECT_EQ(f->GetSelection(), 0);
}

// ---- the look -----------------------------------------------------------

// clang-format off
const tTextRaster kChoicePlain = {
    "..............................................................",
    "..............................................................",
    "......###.....................................................",
    "......####..............##....................................",
    ".....#####..............##....................................",
    ".....##.##.......####..#####..................................",
    ".....##.###.....#####..#####..................................",
    "....###.###.....##..#...##....................................",
    "....###..##.....##......##....................................",
    "....##...###...##.......##....................................",
    "...#########....##......##....................................",
    "...#########....##......##....................................",
    "...##.....###...#####...####..................................",
    "..###.....###....####....###..................................",
    "..............................................................",
    "..............................................................",
    "..............................................................",
    "..............................................................",
    ".bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb2.",
    ".b44444444444444444444444444444444444444444444444444444444482.",
    ".b48888888884...................................b888888888482.",
    ".b48bbbbbbbb4...................................b8bbbbbbbb482.",
    ".b48bbbbbbbb4...................................b8bbbbbbbb482.",
    ".b48bbbbbbbb4....####...........................b8bbbbbbbb482.",
    ".b48bbbbbbbb4..########.........................b8bbbbbbbb482.",
    ".b48bbbbb#bb4..###..####........................b8bb#bbbbb482.",
    ".b48bbbb##bb4.###....###...##.##................b8bb##bbbb482.",
    ".b48bbb###bb4.###.....##...######...............b8bb###bbb482.",
    ".b48bb####bb4.###.....##...##..##...............b8bb####bb482.",
    ".b48bbb###bb4.###.....###..##..##...............b8bb###bbb482.",
    ".b48bbbb##bb4.###.....##...##..##...............b8bb##bbbb482.",
    ".b48bbbbb#bb4.###....###...##..##...............b8bb#bbbbb482.",
    ".b48bbbbbbbb4.####...###...##..##...............b8bbbbbbbb482.",
    ".b48bbbbbbbb4..########....##..##...............b8bbbbbbbb482.",
    ".b48bbbbbbbb4...######.....##..##...............b8bbbbbbbb482.",
    ".b48bbbbbbbb4...................................b8bbbbbbbb482.",
    ".b48bbbbbbbb4...................................b8bbbbbbbb482.",
    ".b44444444444...................................b444444444482.",
    ".b88888888888888888888888888888888888888888888888888888888882.",
    ".222222222222222222222222222222222222222222222222222222222222.",
    "..............................................................",
};
// Differs from kChoicePlain in the caption band alone, which is now filled behind "Act". The entry
// line is the same, since focus without editing does not highlight the entry.
const tTextRaster kChoiceFocused = {
    "..............................................................",
    ".cccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc.",
    ".ccccc###cccccccccccccccccccccccccccccccccccccccccccccccccccc.",
    ".ccccc####cccccccccccccc##ccccccccccccccccccccccccccccccccccc.",
    ".cccc#####cccccccccccccc##ccccccccccccccccccccccccccccccccccc.",
    ".cccc##c##ccccccc####cc#####ccccccccccccccccccccccccccccccccc.",
    ".cccc##c###ccccc#####cc#####ccccccccccccccccccccccccccccccccc.",
    ".ccc###c###ccccc##cc#ccc##ccccccccccccccccccccccccccccccccccc.",
    ".ccc###cc##ccccc##cccccc##ccccccccccccccccccccccccccccccccccc.",
    ".ccc##ccc###ccc##ccccccc##ccccccccccccccccccccccccccccccccccc.",
    ".cc#########cccc##cccccc##ccccccccccccccccccccccccccccccccccc.",
    ".cc#########cccc##cccccc##ccccccccccccccccccccccccccccccccccc.",
    ".cc##ccccc###ccc#####ccc####ccccccccccccccccccccccccccccccccc.",
    ".c###ccccc###cccc####cccc###ccccccccccccccccccccccccccccccccc.",
    ".cccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc.",
    ".cccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc.",
    ".cccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc.",
    ".cccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc.",
    ".bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb2.",
    ".b44444444444444444444444444444444444444444444444444444444482.",
    ".b48888888884...................................b888888888482.",
    ".b48bbbbbbbb4...................................b8bbbbbbbb482.",
    ".b48bbbbbbbb4...................................b8bbbbbbbb482.",
    ".b48bbbbbbbb4....####...........................b8bbbbbbbb482.",
    ".b48bbbbbbbb4..########.........................b8bbbbbbbb482.",
    ".b48bbbbb#bb4..###..####........................b8bb#bbbbb482.",
    ".b48bbbb##bb4.###....###...##.##................b8bb##bbbb482.",
    ".b48bbb###bb4.###.....##...######...............b8bb###bbb482.",
    ".b48bb####bb4.###.....##...##..##...............b8bb####bb482.",
    ".b48bbb###bb4.###.....###..##..##...............b8bb###bbb482.",
    ".b48bbbb##bb4.###.....##...##..##...............b8bb##bbbb482.",
    ".b48bbbbb#bb4.###....###...##..##...............b8bb#bbbbb482.",
    ".b48bbbbbbbb4.####...###...##..##...............b8bbbbbbbb482.",
    ".b48bbbbbbbb4..########....##..##...............b8bbbbbbbb482.",
    ".b48bbbbbbbb4...######.....##..##...............b8bbbbbbbb482.",
    ".b48bbbbbbbb4...................................b8bbbbbbbb482.",
    ".b48bbbbbbbb4...................................b8bbbbbbbb482.",
    ".b44444444444...................................b444444444482.",
    ".b88888888888888888888888888888888888888888888888888888888882.",
    ".222222222222222222222222222222222222222222222222222222222222.",
    "..............................................................",
};
// In editing mode the caption band changes to another fill than for mere focus, and the entry line
// gets the fill that the focused caption had. "Auto" is wide enough for its highlight to run up to
// the right button.
const tTextRaster kChoiceEditing = {
    "..............................................................",
    ".aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.",
    ".aaaaa###aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.",
    ".aaaaa####aaaaaaaaaaaaaa##aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.",
    ".aaaa#####aaaaaaaaaaaaaa##aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.",
    ".aaaa##a##aaaaaaa####aa#####aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.",
    ".aaaa##a###aaaaa#####aa#####aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.",
    ".aaa###a###aaaaa##aa#aaa##aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.",
    ".aaa###aa##aaaaa##aaaaaa##aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.",
    ".aaa##aaa###aaa##aaaaaaa##aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.",
    ".aa#########aaaa##aaaaaa##aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.",
    ".aa#########aaaa##aaaaaa##aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.",
    ".aa##aaaaa###aaa#####aaa####aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.",
    ".a###aaaaa###aaaa####aaaa###aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.",
    ".aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.",
    ".aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.",
    ".aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.",
    ".aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.",
    ".bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb2.",
    ".b44444444444444444444444444444444444444444444444444444444482.",
    ".b48888888884.ccccccccccccccccccccccccccccccccccb888888888482.",
    ".b48bbbbbbbb4.ccccccccccccccccccccccccccccccccccb8bbbbbbbb482.",
    ".b48bbbbbbbb4.ccccccccccccccccccccccccccccccccccb8bbbbbbbb482.",
    ".b48bbbbbbbb4.cccc###cccccccccccccccccccccccccccb8bbbbbbbb482.",
    ".b48bbbbbbbb4.cccc####cccccccccccccc##ccccccccccb8bbbbbbbb482.",
    ".b48bbbbb#bb4.ccc#####cccccccccccccc##ccccccccccb8bb#bbbbb482.",
    ".b48bbbb##bb4.ccc##c##ccccc##cc##cc#####cccc###cb8bb##bbbb482.",
    ".b48bbb###bb4.ccc##c###cccc##cc##cc#####ccc#####b8bb###bbb482.",
    ".b48bb####bb4.cc###c###cccc##cc##ccc##ccccc##cc#b8bb####bb482.",
    ".b48bbb###bb4.cc###cc##cccc##cc##ccc##ccccc##cc#b8bb###bbb482.",
    ".b48bbbb##bb4.cc##ccc###ccc##cc##ccc##cccc##ccc#b8bb##bbbb482.",
    ".b48bbbbb#bb4.c#########ccc##cc##ccc##ccccc#ccc#b8bb#bbbbb482.",
    ".b48bbbbbbbb4.c#########ccc##cc##ccc##ccccc##cc#b8bbbbbbbb482.",
    ".b48bbbbbbbb4.c##ccccc###cc######ccc####ccc#####b8bbbbbbbb482.",
    ".b48bbbbbbbb4.###ccccc###ccc##c##cccc###cccc####b8bbbbbbbb482.",
    ".b48bbbbbbbb4.ccccccccccccccccccccccccccccccccccb8bbbbbbbb482.",
    ".b48bbbbbbbb4.ccccccccccccccccccccccccccccccccccb8bbbbbbbb482.",
    ".b44444444444.ccccccccccccccccccccccccccccccccccb444444444482.",
    ".b88888888888888888888888888888888888888888888888888888888882.",
    ".222222222222222222222222222222222222222222222222222222222222.",
    "..............................................................",
};
// The same as kChoiceEditing except that the entry's highlight takes the fill of the caption band,
// so both areas look alike while the dialog is not active.
const tTextRaster kChoiceEditingInactive = {
    "..............................................................",
    ".aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.",
    ".aaaaa###aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.",
    ".aaaaa####aaaaaaaaaaaaaa##aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.",
    ".aaaa#####aaaaaaaaaaaaaa##aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.",
    ".aaaa##a##aaaaaaa####aa#####aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.",
    ".aaaa##a###aaaaa#####aa#####aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.",
    ".aaa###a###aaaaa##aa#aaa##aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.",
    ".aaa###aa##aaaaa##aaaaaa##aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.",
    ".aaa##aaa###aaa##aaaaaaa##aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.",
    ".aa#########aaaa##aaaaaa##aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.",
    ".aa#########aaaa##aaaaaa##aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.",
    ".aa##aaaaa###aaa#####aaa####aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.",
    ".a###aaaaa###aaaa####aaaa###aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.",
    ".aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.",
    ".aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.",
    ".aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.",
    ".aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.",
    ".bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb2.",
    ".b44444444444444444444444444444444444444444444444444444444482.",
    ".b48888888884.aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab888888888482.",
    ".b48bbbbbbbb4.aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab8bbbbbbbb482.",
    ".b48bbbbbbbb4.aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab8bbbbbbbb482.",
    ".b48bbbbbbbb4.aaaa###aaaaaaaaaaaaaaaaaaaaaaaaaaab8bbbbbbbb482.",
    ".b48bbbbbbbb4.aaaa####aaaaaaaaaaaaaa##aaaaaaaaaab8bbbbbbbb482.",
    ".b48bbbbb#bb4.aaa#####aaaaaaaaaaaaaa##aaaaaaaaaab8bb#bbbbb482.",
    ".b48bbbb##bb4.aaa##a##aaaaa##aa##aa#####aaaa###ab8bb##bbbb482.",
    ".b48bbb###bb4.aaa##a###aaaa##aa##aa#####aaa#####b8bb###bbb482.",
    ".b48bb####bb4.aa###a###aaaa##aa##aaa##aaaaa##aa#b8bb####bb482.",
    ".b48bbb###bb4.aa###aa##aaaa##aa##aaa##aaaaa##aa#b8bb###bbb482.",
    ".b48bbbb##bb4.aa##aaa###aaa##aa##aaa##aaaa##aaa#b8bb##bbbb482.",
    ".b48bbbbb#bb4.a#########aaa##aa##aaa##aaaaa#aaa#b8bb#bbbbb482.",
    ".b48bbbbbbbb4.a#########aaa##aa##aaa##aaaaa##aa#b8bbbbbbbb482.",
    ".b48bbbbbbbb4.a##aaaaa###aa######aaa####aaa#####b8bbbbbbbb482.",
    ".b48bbbbbbbb4.###aaaaa###aaa##a##aaaa###aaaa####b8bbbbbbbb482.",
    ".b48bbbbbbbb4.aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab8bbbbbbbb482.",
    ".b48bbbbbbbb4.aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab8bbbbbbbb482.",
    ".b44444444444.aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab444444444482.",
    ".b88888888888888888888888888888888888888888888888888888888882.",
    ".222222222222222222222222222222222222222222222222222222222222.",
    "..............................................................",
};
// A disabled entry can be selected and is highlighted like any other, but its letters are drawn in
// a different colour. The highlight ends with the last column of "Off", so it follows the width of
// the text and not that of the line.
const tTextRaster kChoiceDisabledEntry = {
    "..............................................................",
    ".aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.",
    ".aaaaa###aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.",
    ".aaaaa####aaaaaaaaaaaaaa##aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.",
    ".aaaa#####aaaaaaaaaaaaaa##aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.",
    ".aaaa##a##aaaaaaa####aa#####aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.",
    ".aaaa##a###aaaaa#####aa#####aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.",
    ".aaa###a###aaaaa##aa#aaa##aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.",
    ".aaa###aa##aaaaa##aaaaaa##aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.",
    ".aaa##aaa###aaa##aaaaaaa##aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.",
    ".aa#########aaaa##aaaaaa##aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.",
    ".aa#########aaaa##aaaaaa##aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.",
    ".aa##aaaaa###aaa#####aaa####aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.",
    ".a###aaaaa###aaaa####aaaa###aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.",
    ".aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.",
    ".aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.",
    ".aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.",
    ".aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.",
    ".bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb2.",
    ".b44444444444444444444444444444444444444444444444444444444482.",
    ".b48888888884.ccccccccccccccccccccccccc.........b888888888482.",
    ".b48bbbbbbbb4.ccccccccccccccccccccccccc.........b8bbbbbbbb482.",
    ".b48bbbbbbbb4.ccccccccccccccccccccccccc.........b8bbbbbbbb482.",
    ".b48bbbbbbbb4.ccc4444cccccccc444cccc444.........b8bbbbbbbb482.",
    ".b48bbbbbbbb4.c44444444ccccc4444ccc4444.........b8bbbbbbbb482.",
    ".b48bbbbb#bb4.c444cc4444cccc44ccccc44cc.........b8bb#bbbbb482.",
    ".b48bbbb##bb4.444cccc444ccc44444cc44444.........b8bb##bbbb482.",
    ".b48bbb###bb4.444ccccc44ccc44444cc44444.........b8bb###bbb482.",
    ".b48bb####bb4.444ccccc44cccc44ccccc44cc.........b8bb####bb482.",
    ".b48bbb###bb4.444ccccc444ccc44ccccc44cc.........b8bb###bbb482.",
    ".b48bbbb##bb4.444ccccc44cccc44ccccc44cc.........b8bb##bbbb482.",
    ".b48bbbbb#bb4.444cccc444cccc44ccccc44cc.........b8bb#bbbbb482.",
    ".b48bbbbbbbb4.4444ccc444cccc44ccccc44cc.........b8bbbbbbbb482.",
    ".b48bbbbbbbb4.c44444444ccccc44ccccc44cc.........b8bbbbbbbb482.",
    ".b48bbbbbbbb4.cc444444cccccc44ccccc44cc.........b8bbbbbbbb482.",
    ".b48bbbbbbbb4.ccccccccccccccccccccccccc.........b8bbbbbbbb482.",
    ".b48bbbbbbbb4.ccccccccccccccccccccccccc.........b8bbbbbbbb482.",
    ".b44444444444.ccccccccccccccccccccccccc.........b444444444482.",
    ".b88888888888888888888888888888888888888888888888888888888882.",
    ".222222222222222222222222222222222222222222222222222222222222.",
    "..............................................................",
};
// The picture of kChoicePlain without the entry's text: caption, box and both buttons stay.
const tTextRaster kChoiceEmpty = {
    "..............................................................",
    "..............................................................",
    "......###.....................................................",
    "......####..............##....................................",
    ".....#####..............##....................................",
    ".....##.##.......####..#####..................................",
    ".....##.###.....#####..#####..................................",
    "....###.###.....##..#...##....................................",
    "....###..##.....##......##....................................",
    "....##...###...##.......##....................................",
    "...#########....##......##....................................",
    "...#########....##......##....................................",
    "...##.....###...#####...####..................................",
    "..###.....###....####....###..................................",
    "..............................................................",
    "..............................................................",
    "..............................................................",
    "..............................................................",
    ".bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb2.",
    ".b44444444444444444444444444444444444444444444444444444444482.",
    ".b48888888884...................................b888888888482.",
    ".b48bbbbbbbb4...................................b8bbbbbbbb482.",
    ".b48bbbbbbbb4...................................b8bbbbbbbb482.",
    ".b48bbbbbbbb4...................................b8bbbbbbbb482.",
    ".b48bbbbbbbb4...................................b8bbbbbbbb482.",
    ".b48bbbbb#bb4...................................b8bb#bbbbb482.",
    ".b48bbbb##bb4...................................b8bb##bbbb482.",
    ".b48bbb###bb4...................................b8bb###bbb482.",
    ".b48bb####bb4...................................b8bb####bb482.",
    ".b48bbb###bb4...................................b8bb###bbb482.",
    ".b48bbbb##bb4...................................b8bb##bbbb482.",
    ".b48bbbbb#bb4...................................b8bb#bbbbb482.",
    ".b48bbbbbbbb4...................................b8bbbbbbbb482.",
    ".b48bbbbbbbb4...................................b8bbbbbbbb482.",
    ".b48bbbbbbbb4...................................b8bbbbbbbb482.",
    ".b48bbbbbbbb4...................................b8bbbbbbbb482.",
    ".b48bbbbbbbb4...................................b8bbbbbbbb482.",
    ".b44444444444...................................b444444444482.",
    ".b88888888888888888888888888888888888888888888888888888888882.",
    ".222222222222222222222222222222222222222222222222222222222222.",
    "..............................................................",
};
// clang-format on

class ChoiceFieldImageTest : public ControlImageTest {
 protected:
  // A field with the caption "Act" over a 21-pixel line of three entries.
  tChoiceField& NewFieldOnCanvas() {
    // The canvas is two pixels larger than the 60 by 39 field each way and the field starts at (1,
    // 1). That leaves a border of one pixel all round, where drawing outside the field would show
    // up in the comparison.
    NewCanvas(62, 41);
    // Assigning the new field destroys the one from an earlier call, so a reference returned
    // before must not be used after the next call.
    field_ = std::make_unique<tChoiceField>(PackPoint(1, 1), PackPoint(60, 39), canvas_, true);
    field_->SetText(Text("Act"));
    field_->AddItem(Text("On"), 1);
    // The one disabled entry, at index 1. The tests select it to get the greyed look.
    field_->AddItem(Text("Off"), 0);
    field_->AddItem(Text("Auto"), 1);
    return *field_;
  }
  // The slots a greyed entry borrows, holding what they hold for plain text.
  void PlainTextColours() {
    // Has to run after NewFieldOnCanvas, because it sets the slots of the canvas made there. The
    // four values differ from one another, so slots put back in the wrong order can be told apart.
    canvas_->SetColor(3, 15);
    canvas_->SetColor(4, 16);
    canvas_->SetColor(14, 17);
    canvas_->SetColor(15, 18);
  }
  void TearDown() override {
    // The field was given the fixture's canvas, so it is destroyed before the base class tears
    // down. Left to the destructor, it would outlive that step, because gtest destroys the fixture
    // after TearDown.
    field_.reset();
    ControlImageTest::TearDown();
  }
  std::unique_ptr<tChoiceField> field_;
};

// Draws one picture per combination of focus, editing and dialog activity. Every case gets a new
// canvas and a new field, so no pixels or state carry over, and the trace names the case that
// failed.
TEST_F(ChoiceFieldImageTest, States) {
  const struct {
    const char* name;
    int16_t selection;
    bool focus, editing, active;
    // A reference avoids copying the raster; it binds to constants at namespace scope, which
    // outlive the table.
    const tTextRaster& golden;
  } cases[] = {{"unfocused", 0, false, false, true, kChoicePlain},
               {"focused", 0, true, false, true, kChoiceFocused},
               {"editing", 2, true, true, true, kChoiceEditing},
               {"editing in an inactive dialog", 2, true, true, false, kChoiceEditingInactive},
               {"disabled entry", 1, true, true, true, kChoiceDisabledEntry}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    tChoiceField& f = NewFieldOnCanvas();
    f.Select(k.selection);
    f.SetFocus(k.focus);
    f.SetEditing(k.editing);
    DrawClipped(f, k.active);
    EXPECT_RASTER(Read(), k.golden);
  }
}

TEST_F(ChoiceFieldImageTest, NoEntryToShowLeavesTheLineEmpty) {
  // Without entries, and with a selection beyond them, only the box and its
  // buttons are drawn.
  tChoiceField& f = NewFieldOnCanvas();
  // Clear removes the entries and leaves the caption, which is why the expected picture still
  // contains "Act".
  f.Clear();
  DrawClipped(f, true);
  EXPECT_RASTER(Read(), kChoiceEmpty);
  tChoiceField& g = NewFieldOnCanvas();
  // Index 3 is one past the last of the three entries. Editing mode is switched on as well, to
  // show that without a text there is no highlight either: the result must equal the picture of
  // the cleared field.
  g.Select(3);
  g.SetEditing(true);
  DrawClipped(g, true);
  EXPECT_RASTER(Read(), kChoiceEmpty);
}

TEST_F(ChoiceFieldImageTest, GreyedEntryPutsThePlainTextColoursBack) {
  // The slots a greyed entry borrows are the ones a greyed caption is drawn
  // in: with the plain text colours in them, a disabled field drawn after a
  // greyed entry looks as it does when drawn alone.
  const struct {
    const char* name;
    bool focus, editing, active;
  } looks[] = {{"unfocused", false, false, true},
               {"editing in an inactive dialog", true, true, false}};
  for (const auto& look : looks) {
    SCOPED_TRACE(look.name);
    // Declared outside the inner loop because it carries the picture from its first pass to its
    // second. The order {false, true} matters: the reference has to be read before anything is
    // compared with it.
    tTextRaster alone;
    for (bool greyedFirst : {false, true}) {
      tChoiceField& f = NewFieldOnCanvas();
      PlainTextColours();
      if (greyedFirst) {
        // Draws the greyed "Off" first, on the same canvas that is used below. Colour slots left
        // changed by it would alter the second drawing, and so would pixels of "Off" that the
        // second drawing does not cover.
        f.Select(1);
        DrawClipped(f, true);
      }
      // From here both passes do the same, so a difference between the pictures can come from the
      // earlier greyed drawing alone. The entry is now the enabled "Auto" while the field itself
      // is disabled, which brings in the greyed caption.
      f.Select(2);
      f.SetEnabled(false);
      f.SetFocus(look.focus);
      f.SetEditing(look.editing);
      DrawClipped(f, look.active);
      if (!greyedFirst) {
        alone = Read();
      } else {
        EXPECT_RASTER(Read(), alone);
      }
    }
  }
}

}  // namespace
