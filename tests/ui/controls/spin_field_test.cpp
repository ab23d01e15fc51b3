// The spin field: its number field's place, single steps at the ends of
// plain and angle ranges, held keys accelerating, key sequences through the
// test dialog, and its look.

#include "ui/controls/spin_field.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "control_image_fixture.h"
#include "dialog_harness.h"
#include "graphics/text_layout.h"
#include "key_script.h"
#include "ui/controls/buttons.h"

using namespace ui::controls;

namespace spin_field_test {
namespace {

using K = tHarnessKey;

// Builds the control at x 10, y 20, 60 wide and 40 high, so it ends at x 69 and y 59; the
// placement test below counts on these numbers. The canvas reference is empty, which is enough for
// tests that press keys and read values without drawing. The result is a raw pointer: the tests
// here put it in a unique_ptr or pass it to the dialog's Add.
tSpinField* NewSpin(bool captionShown = false) {
  return new tSpinField(PackPoint(10, 20), PackPoint(60, 40), tCanvasRef(), captionShown);
}

// One line of caption in the control font.
int16_t CaptionLineHeight() {
  // The font call fills four values through pointers. Two of them are used; cap and outline are
  // there because the call takes them.
  int16_t height = 0, lead = 0, cap = 0, outline = 0;
  // The measure comes from the font itself and not from a fixed number, so the placement test
  // still holds if the control font changes its size.
  GetFontMetrics(kControlFont, &height, &lead, &cap, &outline);
  // The subtraction is done in int, hence the cast back to the 16 bits the coordinates use.
  return static_cast<int16_t>(height - lead);
}

// Pins the state right after construction. Other tests lean on it: the crossing test expects
// Wrap() to follow SetRange from off, the held key tests use the step of 1 without setting it, and
// the LEFT and RIGHT test starts from the value 5.
TEST(SpinFieldTest, Defaults) {
  std::unique_ptr<tSpinField> s(NewSpin());
  EXPECT_EQ(s->GetKind(), kKindSpinField);
  EXPECT_TRUE(s->IsEntryControl());
  EXPECT_EQ(s->Minimum(), 0);
  EXPECT_EQ(s->Maximum(), 10);
  EXPECT_EQ(s->GetValue(), 5);
  EXPECT_EQ(s->Step(), 1);
  EXPECT_FALSE(s->Wrap());
  EXPECT_FALSE(s->AngleMode());
  EXPECT_FALSE(s->Crossing());
  // ASSERT and not EXPECT, because the next line goes through the pointer and would crash on null.
  ASSERT_NE(s->NumberField(), nullptr);
  EXPECT_EQ(s->NumberField()->GetKind(), kKindNumberField);
}

// Checks the field's rectangle both from its start and size and from its far corner, so a mistake
// of one pixel in a width or height shows up in two ways.
TEST(SpinFieldTest, NumberFieldBesideTheButtons) {
  // Without a caption the field takes the height of the control; with one
  // it starts a caption line lower (the caption is still empty when the
  // field is placed, and an empty caption measures one line).
  const int16_t c = CaptionLineHeight();
  // With a line height of 0 both rounds of the loop would expect the same rectangle, and the
  // caption case would prove nothing.
  ASSERT_GT(c, 0);
  for (bool captionShown : {false, true}) {
    SCOPED_TRACE(captionShown);
    std::unique_ptr<tSpinField> s(NewSpin(captionShown));
    // The offset is taken once from the top and once from the height, so the lower edge stays at y
    // 59 with or without a caption.
    const int16_t top = captionShown ? c : 0;
    const tNumberField& f = *s->NumberField();
    // The field starts 21 pixels right of the control's left edge, at x 31; the buttons stand in
    // the strip before it.
    EXPECT_EQ(f.X1(), 10 + 21);
    EXPECT_EQ(f.Y1(), 20 + top);
    // 69 is the control's last column. 69 - 10 - 21 gives 38 columns, x 31 to 68, which leaves one
    // column free at the right, as the X2 check confirms.
    EXPECT_EQ(f.Width(), 69 - 10 - 21);
    // Rows 20 to 59 counted inclusively make 40, less the caption line. In the golden pictures
    // below that line is 15 rows: the control starts on row 1 and the field on row 16.
    EXPECT_EQ(f.Height(), 59 - 20 + 1 - top);
    EXPECT_EQ(f.X2(), s->X2() - 1);
    EXPECT_EQ(f.Y2(), s->Y2());
  }
}

// Crossing means that the minimum lies above the maximum. It follows from the two limits alone,
// since angle mode is off here and the first call still sets it.
TEST(SpinFieldTest, SetRangeMarksCrossing) {
  std::unique_ptr<tSpinField> s(NewSpin());
  // 350 is above 10, so the range crosses. The third argument is the wrap flag, which SetRange
  // replaces together with the limits.
  s->SetRange(350, 10, true);
  EXPECT_TRUE(s->Crossing());
  EXPECT_TRUE(s->Wrap());
  // The same control is used again, so this shows that a later ordinary range clears both marks
  // and does not just leave them set.
  s->SetRange(0, 359, false);
  EXPECT_FALSE(s->Crossing());
  EXPECT_FALSE(s->Wrap());
  // Equal limits are the border case: 7 to 7 is an empty range but not a crossing one.
  s->SetRange(7, 7, false);
  EXPECT_FALSE(s->Crossing());
}

// ---- single presses ---------------------------------------------------------

struct tStepCase {
  // Becomes part of the test's name through the lambda at the end of each table. GoogleTest wants
  // letters, digits and underscores there, and no name twice in one table; UpAtMaximum stands in
  // both tables and is told apart by their prefixes.
  const char* name;
  // The minimum may be the larger one. With angle mode that is a range across 0/360, without it a
  // reversed range.
  int32_t minimum, maximum;
  // The two flags are independent. With wrap a key pressed at one end goes to the other; angle
  // changes the stepping when the range crosses.
  bool wrap, angle;
  // The value is where the press starts and may lie outside the range, such as 120 in 0 to 100.
  int32_t step, value;
  K key;
  // The result expected from OnUp or OnDown: true when the press was refused. It is not the same
  // as comparing the values: EmptyRangeUpWrap goes from 7 to 7 and still expects false, since the
  // wrap was carried out.
  bool unchanged;
  int32_t newValue;
};

// Has no state of its own; it exists so that two tables, the general one and the one for the 32
// bit limits, can feed the same test body.
class SpinFieldStepTest : public ::testing::TestWithParam<tStepCase> {};

// Runs one row of a table as one key press. For CrossUpOver360 the press takes 355 + 10 = 365,
// less 360 makes 5, which is inside 350 to 10. For CrossUpShortOfStep 5 + 10 = 15 would pass the
// maximum 10, so the value stays 5 and the press reports true; with wrap the same press goes to
// 350.
TEST_P(SpinFieldStepTest, OnePress) {
  const tStepCase& k = GetParam();
  // A new control for each row, so no held key or acceleration is left from the row before and the
  // press moves by exactly the step.
  std::unique_ptr<tSpinField> s(NewSpin());
  s->SetRange(k.minimum, k.maximum, k.wrap);
  s->SetAngleMode(k.angle);
  s->SetStep(k.step);
  // SetValue must not pull the value into the range: the rows that start at 120 and -5 expect to
  // find those values again after the press.
  s->SetValue(k.value);
  // A key other than kUp is taken as DOWN, so a row with some third key would quietly test DOWN.
  const bool unchanged = k.key == K::kUp ? s->OnUp(true) : s->OnDown(true);
  // Both the result and the value are checked, because either can be wrong alone: a refused press
  // that still moves, or a wrap that reports an end.
  EXPECT_EQ(unchanged, k.unchanged);
  EXPECT_EQ(s->GetValue(), k.newValue);
}

// Used for rows where adding the step first would overflow. From kMax32 - 2 with step 5 the plain
// sum does not fit in 32 bits, yet the value has to land on kMax32.
constexpr int32_t kMax32 = INT32_MAX;
// One further from 0 than kMax32, which is why HugeDown, 0 less kMax32, ends at -kMax32 and not on
// the minimum.
constexpr int32_t kMin32 = INT32_MIN;

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Table, SpinFieldStepTest,
    ::testing::Values(
        // A plain range: steps, the last short step onto the end, the end.
        tStepCase{"UpSteps",               0,   100, false, false, 10, 50,  K::kUp,   false, 60},
        tStepCase{"UpOntoMaximum",         0,   100, false, false, 10, 95,  K::kUp,   false, 100},
        tStepCase{"UpAtMaximum",           0,   100, false, false, 10, 100, K::kUp,   true,  100},
        tStepCase{"UpWrapsAtMaximum",      0,   100, true,  false, 10, 100, K::kUp,   false, 0},
        // Only the maximum itself wraps; a value beyond it stays.
        tStepCase{"UpBeyondMaximum",       0,   100, true,  false, 10, 120, K::kUp,   true,  120},
        tStepCase{"DownSteps",             0,   100, false, false, 10, 50,  K::kDown, false, 40},
        tStepCase{"DownOntoMinimum",       0,   100, false, false, 10, 5,   K::kDown, false, 0},
        tStepCase{"DownAtMinimum",         0,   100, false, false, 10, 0,   K::kDown, true,  0},
        tStepCase{"DownWrapsAtMinimum",    0,   100, true,  false, 10, 0,   K::kDown, false, 100},
        tStepCase{"DownBelowMinimum",      0,   100, true,  false, 10, -5,  K::kDown, true,  -5},
        // Angle mode without a crossing range keeps to the plain rules.
        tStepCase{"AngleUpWrapsAt359",     0,   359, true,  true,  1,  359, K::kUp,   false, 0},
        tStepCase{"AngleDownWrapsAt0",     0,   359, true,  true,  1,  0,   K::kDown, false, 359},
        // Across 0/360: 350 to 10.
        tStepCase{"CrossUpOver360",        350, 10,  false, true,  10, 355, K::kUp,   false, 5},
        tStepCase{"CrossDownUnder0",       350, 10,  false, true,  10, 5,   K::kDown, false, 355},
        tStepCase{"CrossUpBelow360",       350, 10,  false, true,  5,  350, K::kUp,   false, 355},
        tStepCase{"CrossUpOnto360",        350, 10,  false, true,  5,  355, K::kUp,   false, 360},
        tStepCase{"CrossUpFrom360",        350, 10,  false, true,  5,  360, K::kUp,   false, 5},
        tStepCase{"CrossUpAbove0",         350, 10,  false, true,  5,  0,   K::kUp,   false, 5},
        tStepCase{"CrossUpOntoMaximum",    350, 10,  false, true,  5,  5,   K::kUp,   false, 10},
        tStepCase{"CrossDownAbove0",       350, 10,  false, true,  5,  10,  K::kDown, false, 5},
        tStepCase{"CrossDownOnto0",        350, 10,  false, true,  5,  5,   K::kDown, false, 0},
        tStepCase{"CrossDownInUpperPart",  350, 10,  false, true,  5,  360, K::kDown, false, 355},
        tStepCase{"CrossDownOntoMinimum",  350, 10,  false, true,  5,  355, K::kDown, false, 350},
        // Short of a step before the maximum (or after the minimum) the value
        // stops, or wraps to the other end.
        tStepCase{"CrossUpShortOfStep",    350, 10,  false, true,  10, 5,   K::kUp,   true,  5},
        tStepCase{"CrossUpWraps",          350, 10,  true,  true,  10, 5,   K::kUp,   false, 350},
        tStepCase{"CrossDownShortOfStep",  350, 10,  false, true,  10, 355, K::kDown, true,  355},
        tStepCase{"CrossDownWraps",        350, 10,  true,  true,  10, 355, K::kDown, false, 10},
        // A reversed range outside angle mode holds nothing to step to.
        tStepCase{"ReversedUp",            350, 10,  true,  false, 5,  100, K::kUp,   true,  100},
        tStepCase{"ReversedDown",          350, 10,  true,  false, 5,  100, K::kDown, true,  100},
        tStepCase{"ReversedUpAtMaximum",   350, 10,  true,  false, 5,  10,  K::kUp,   false, 350},
        tStepCase{"ReversedUpFromMinimum", 350, 10,  true,  false, 5,  350, K::kUp,   true,  350},
        // An empty range: wrap sets the value it already has.
        tStepCase{"EmptyRangeUp",          7,   7,   false, false, 1,  7,   K::kUp,   true,  7},
        tStepCase{"EmptyRangeDown",        7,   7,   false, false, 1,  7,   K::kDown, true,  7},
        tStepCase{"EmptyRangeUpWrap",      7,   7,   true,  false, 1,  7,   K::kUp,   false, 7},
        // Without a step of 1 or more nothing moves.
        tStepCase{"ZeroStepUp",            0,   100, true,  false, 0,  50,  K::kUp,   true,  50},
        tStepCase{"NegativeStepUp",        0,   100, true,  false, -5, 50,  K::kUp,   true,  50},
        tStepCase{"NegativeStepDown",      0,   100, true,  false, -5, 50,  K::kDown, true,  50}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// The limits of 32 bits hold: no step passes an end or leaves 32 bits.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Int32Limits, SpinFieldStepTest,
    ::testing::Values(
        tStepCase{"UpToMaximum", 0, kMax32, false, false, 5, kMax32 - 2, K::kUp, false, kMax32},
        tStepCase{"UpAtMaximum", 0, kMax32, false, false, 5, kMax32, K::kUp, true, kMax32},
        tStepCase{"DownToMinimum", kMin32, 0, false, false, 5, kMin32 + 2, K::kDown, false, kMin32},
        tStepCase{"DownAtMinimum", kMin32, 0, false, false, 5, kMin32, K::kDown, true, kMin32},
        tStepCase{"HugeUp", kMin32, kMax32, false, false, kMax32, 0, K::kUp, false, kMax32},
        tStepCase{"HugeDown", kMin32, kMax32, false, false, kMax32, 0, K::kDown, false, -kMax32},
        // Beyond 360 by a whole int32 step: the sum is held at the int32 end.
        tStepCase{"HugeStepCrossing", 350, 10, false, true, kMax32, kMax32, K::kUp, false, kMax32}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(SpinFieldTest, LeftAndRightChangeNothingButCountAsChanges) {
  // The keys return false, which in this control's results means that something changed, although
  // the value stays 5. SidewaysIsAChange shows the same through the dialog.
  std::unique_ptr<tSpinField> s(NewSpin());
  // Press and release are both tried, so neither half of a key stroke may report an end.
  for (bool pressed : {true, false}) {
    EXPECT_FALSE(s->OnLeft(pressed));
    EXPECT_FALSE(s->OnRight(pressed));
  }
  EXPECT_EQ(s->GetValue(), 5);
}

// ---- held keys ----------------------------------------------------------------

// The values after each press of a key held from value 0 (UP) or 1000 (DOWN)
// over 0..1000 with step 1: five presses at the step, then one more each
// press, up to ten more.
const std::vector<int32_t> kHeldDistances = {1, 1, 1, 1, 1,  2,  3,  4,  5,
                                             6, 7, 8, 9, 10, 11, 11, 11, 11};

// Walks through the table of distances in both directions, then releases the key and presses
// again. The distances add up to 103, so UP ends at 103 and DOWN at 897, well away from the ends
// of the range; no stop or wrap disturbs the counting.
TEST(SpinFieldTest, HeldKeysAccelerateAndReleaseResets) {
  for (K key : {K::kUp, K::kDown}) {
    SCOPED_TRACE(key == K::kUp ? "up" : "down");
    std::unique_ptr<tSpinField> s(NewSpin());
    s->SetRange(0, 1000, false);
    // Starts at the end the key moves away from, which leaves the whole range ahead of it.
    const int32_t start = key == K::kUp ? 0 : 1000;
    const int32_t sign = key == K::kUp ? 1 : -1;
    s->SetValue(start);
    // Hides which of the two keys is meant, so the same steps and checks serve both. It passes the
    // result on, where false means the press or release was not refused.
    auto press = [&](bool pressed) {
      return key == K::kUp ? s->OnUp(pressed) : s->OnDown(pressed);
    };
    int32_t expected = start;
    for (size_t i = 0; i < kHeldDistances.size(); ++i) {
      // Counts from 1, so a failure names the press as a person would count it.
      SCOPED_TRACE("press " + std::to_string(i + 1));
      // No release comes between the presses; that is what makes them one held key and lets the
      // acceleration grow.
      EXPECT_FALSE(press(true));
      // The expected value is summed up from the distances and not read back from the control, so
      // one wrong step makes the later presses fail as well.
      expected += sign * kHeldDistances[i];
      EXPECT_EQ(s->GetValue(), expected);
    }
    // The acceleration is the part added to the step. It stops at 10, so with step 1 the last
    // presses move by 11.
    EXPECT_EQ(s->Acceleration(), 10);
    // The held state is what the drawing shows as a pressed button, see the golden pictures with a
    // held key.
    EXPECT_TRUE(key == K::kUp ? s->UpHeld() : s->DownHeld());
    // The release reports no end and starts the next hold at the step.
    EXPECT_FALSE(press(false));
    // The acceleration must already be gone after the release and not first at the next press.
    EXPECT_EQ(s->Acceleration(), 0);
    EXPECT_FALSE(s->UpHeld() || s->DownHeld());
    EXPECT_FALSE(press(true));
    // One further than before the release: a step of 1, where a hold that went on would have moved
    // by 11.
    EXPECT_EQ(s->GetValue(), expected + sign);
  }
}

// With a step of 1 adding to the step and multiplying it look the same: both go 1, 2, 3. A step of
// 5 tells them apart, as the sixth press moves by 6 and not by 10.
TEST(SpinFieldTest, AccelerationAddsToTheStep) {
  // Step 5: 5 five times, then 6, 7, ...
  std::unique_ptr<tSpinField> s(NewSpin());
  s->SetRange(0, 1000, false);
  s->SetStep(5);
  s->SetValue(0);
  // Seven presses with no release: five at the plain step, then the first two accelerated ones.
  for (int i = 0; i < 7; ++i) s->OnUp(true);
  // 25 + 6 + 7 = 38, far below the maximum of 1000, so the end of the range plays no part.
  EXPECT_EQ(s->GetValue(), 5 * 5 + 6 + 7);
}

// Shows how acceleration and wrap work together. An accelerated step that would pass the maximum
// stops on it first, and the next press then goes to the minimum.
TEST(SpinFieldTest, HeldKeyGoesRoundTheRangeWithWrap) {
  // Accelerated steps still stop on the maximum before wrapping.
  std::unique_ptr<tSpinField> s(NewSpin());
  s->SetRange(0, 20, true);
  s->SetValue(0);
  // The ninth press moves by 5 to 19. The tenth would move by 6 but is cut short at 20, and the
  // eleventh wraps to 0 whatever its distance. The twelfth moves by 8, so the acceleration kept
  // growing through both. Then 8 + 9 = 17, and 17 + 10 is cut to 20 again.
  const std::vector<int32_t> values = {1, 2, 3, 4, 5, 7, 10, 14, 19, 20, 0, 8, 17, 20};
  for (size_t i = 0; i < values.size(); ++i) {
    SCOPED_TRACE("press " + std::to_string(i + 1));
    // Being cut short at the maximum and wrapping both count as changes, so with wrap on the held
    // key does not report an end.
    EXPECT_FALSE(s->OnUp(true));
    EXPECT_EQ(s->GetValue(), values[i]);
  }
}

// 0 to 359 does not cross, so despite angle mode the plain rules hold: the value stops at 359 and
// is not carried over 360 as a sum.
TEST(SpinFieldTest, HeldKeyInAngleModeGoesRoundAFullCircle) {
  std::unique_ptr<tSpinField> s(NewSpin());
  // Wrap is needed here; without it the key would be refused at 359 and the circle would end
  // there.
  s->SetRange(0, 359, true);
  s->SetAngleMode(1);
  s->SetStep(30);
  s->SetValue(300);
  // 330 + 30 = 360 is past the end and becomes 359, the next press wraps to 0. Presses four and
  // five give 30 and 60, and the sixth is the first accelerated one: 60 + 31 = 91.
  const std::vector<int32_t> values = {330, 359, 0, 30, 60, 91};
  for (size_t i = 0; i < values.size(); ++i) {
    SCOPED_TRACE("press " + std::to_string(i + 1));
    s->OnUp(true);
    EXPECT_EQ(s->GetValue(), values[i]);
  }
}

// ---- key sequences through the dialog ---------------------------------------

struct tSequenceCase {
  // Serves as the test's name, under the same rules as in tStepCase.
  const char* name;
  bool wrap;
  // Set before the first key, so it is also what a cancelled edit returns to if no earlier edit
  // was kept.
  int32_t value;
  // One letter a key. E starts or ends editing, U and D are the arrows, L and R go sideways, X
  // exits and C cancels. A small u keeps the key held, which is why rows with it accelerate.
  const char* keys;
  // What the dialog recorded, in order. Starting an edit gives r, a press that counts as a change
  // gives cr, and a refused one gives k. So EUU from 9 with maximum 10 reads r, cr, k.
  const char* log;
  int32_t newValue;
  // Whether the control is still in editing after the last key; rows that end with an E, X or C
  // that closes the edit expect false.
  bool editing;
  int focus;  // 0 the spin field, 1 the button below it
};

// The fixture is empty because each test makes its own dialog in the body; nothing is shared
// between rows.
class SpinFieldKeySequenceTest : public ::testing::TestWithParam<tSequenceCase> {};

// Here the keys go through the dialog and not straight to OnUp and OnDown, so editing, cancelling
// and focus take part. In CancelToLastKept the first edit goes from 5 to 6 and is kept, the second
// goes down to 4, and the cancel returns to 6 and not to 5.
TEST_P(SpinFieldKeySequenceTest, LogAndValue) {
  const tSequenceCase& k = GetParam();
  tTestDialog dialog;
  // The neighbours are given by number: none above, control 1 below. That is why U outside editing
  // just clicks while D moves the focus to the button.
  tSpinField* s = dialog.Add(NewSpin(), tTestDialog::kNone, 1);
  // The button gives DOWN somewhere to go. It points back to control 0 above it and has nothing
  // below.
  dialog.Add(new tButton(0, PackPoint(40, 14), tCanvasRef()), 0, tTestDialog::kNone);
  // The limits are the default ones, so the call is here for the wrap flag of the row.
  s->SetRange(0, 10, k.wrap);
  // Has to come before the script runs, since the first E starts an edit from this value.
  s->SetValue(k.value);
  // Stops the test if the script does not run, as the checks below would then judge a dialog that
  // did not get the keys.
  ASSERT_TRUE(RunKeyScript(dialog, k.keys));
  // The order of the log matters as much as its letters: a click before the last change would mean
  // that the end was reported a press too early.
  EXPECT_EQ(dialog.TakeLog(), ExpectedLog(k.log, 0));
  EXPECT_EQ(s->GetValue(), k.newValue);
  EXPECT_EQ(s->IsEditing(), k.editing);
  // The focus must stay on the spin field while it is being edited: DownToMinimumClicks ends with
  // a refused D, which clicks and does not move on to the button.
  EXPECT_EQ(dialog.Focus(), k.focus);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Table, SpinFieldKeySequenceTest,
    ::testing::Values(
        tSequenceCase{"UpOutsideEditing",    false, 5, "U",        "k",              5,  false, 0},
        tSequenceCase{"DownMovesFocus",      false, 5, "D",        "r",              5,  false, 1},
        tSequenceCase{"UpAndDown",           false, 5, "EUUD",     "rcrcrcr",        6,  true,  0},
        tSequenceCase{"UpToMaximumClicks",   false, 9, "EUU",      "rcrk",           10, true,  0},
        tSequenceCase{"UpWrapsToMinimum",    true,  9, "EUU",      "rcrcr",          0,  true,  0},
        tSequenceCase{"DownToMinimumClicks", false, 1, "EDD",      "rcrk",           0,  true,  0},
        // Five presses at the step, the sixth by two: 0 + 5 + 2.
        tSequenceCase{"HeldUpAccelerates",   false, 0, "Euuuuuu",  "rcrcrcrcrcrcr",  7,  true,  0},
        // A held key running into the end stops there and then clicks: 3 to 8
        // by one, then by two onto 10.
        tSequenceCase{"HeldUpStopsAtEnd",    false, 3, "Euuuuuuu", "rcrcrcrcrcrcrk", 10, true,  0},
        // LEFT and RIGHT change nothing but count as a change.
        tSequenceCase{"SidewaysIsAChange",   false, 5, "ELR",      "rcrcr",          5,  true,  0},
        tSequenceCase{"ExitKeepsTheEdit",    false, 5, "EUX",      "rcrcr",          6,  false, 0},
        tSequenceCase{"EnterEndsEditing",    false, 5, "EDE",      "rcrcr",          4,  false, 0},
        tSequenceCase{"CancelRestores",      false, 5, "EUUUC",    "rcrcrcr",        5,  false, 0},
        tSequenceCase{"CancelToLastKept",    false, 5, "EUEEDDC",  "rcrcrrcrcr",     6,  false, 0}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// ---- the look -------------------------------------------------------------------

// clang-format off
const tTextRaster kSpinPlain = {
    "..............................................................",
    "..............................................................",
    "..###....###.......##.........................................",
    "..###....###.......##.........................................",
    "..###....###.......##.........................................",
    "..###....###....##.##....##.##................................",
    "..###....###...######...######................................",
    "..##########...##.###...##.###................................",
    "..##########...##..##...##..##................................",
    "..###....###..##...##..##...##................................",
    "..###....###...#...##...##..##................................",
    "..###....###...##..##...##.###................................",
    "..###....###...######...######................................",
    "..###....###....##.##....##.##................................",
    "............................##................................",
    "........................#..##.................................",
    "......................bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb2..",
    "......................b4444444444444444444444444444444444482..",
    "......................b4..................................82..",
    ".22222222222222224....b4..................................82..",
    ".288888888888888b4....b4..................................82..",
    ".28.............b4....b4..................................82..",
    ".28.............b4....b4..................................82..",
    ".28......#......b4....b4..................................82..",
    ".28....#####....b4....b4.....###....#####.................82..",
    ".28...#######...b4....b4....####...#######................82..",
    ".28..#########..b4....b4....####...##..####...............82..",
    ".28.............b4....b4...#####........###...............82..",
    ".28.............b4....b4..##.###........###...............82..",
    ".2bbbbbbbbbbbbbbb4....b4..##.###.......###................82..",
    ".22222222222222224....b4.##..###......###.................82..",
    ".288888888888888b4....b4.#...###.....###..................82..",
    ".28.............b4....b4.########...###...................82..",
    ".28.............b4....b4.########..###....................82..",
    ".28..#########..b4....b4.....###...########...............82..",
    ".28...#######...b4....b4.....###...########...............82..",
    ".28....#####....b4....b4..................................82..",
    ".28.....###.....b4....b4..................................82..",
    ".28......#......b4....b4..................................82..",
    ".28.............b4....b4..................................82..",
    ".28.............b4....b4..................................82..",
    ".2bbbbbbbbbbbbbbb4....b8888888888888888888888888888888888882..",
    ".44444444444444444....22222222222222222222222222222222222222..",
    "..............................................................",
};
// Differs from kSpinPlain in the caption area alone: rows 1 to 17 are filled with c across the
// whole width of the control. The number field is drawn over the fill, so its top two rows cut
// into it and a strip of c remains in the free column at the right.
const tTextRaster kSpinFocused = {
    "..............................................................",
    ".cccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc.",
    ".c###cccc###ccccccc##cccccccccccccccccccccccccccccccccccccccc.",
    ".c###cccc###ccccccc##cccccccccccccccccccccccccccccccccccccccc.",
    ".c###cccc###ccccccc##cccccccccccccccccccccccccccccccccccccccc.",
    ".c###cccc###cccc##c##cccc##c##ccccccccccccccccccccccccccccccc.",
    ".c###cccc###ccc######ccc######ccccccccccccccccccccccccccccccc.",
    ".c##########ccc##c###ccc##c###ccccccccccccccccccccccccccccccc.",
    ".c##########ccc##cc##ccc##cc##ccccccccccccccccccccccccccccccc.",
    ".c###cccc###cc##ccc##cc##ccc##ccccccccccccccccccccccccccccccc.",
    ".c###cccc###ccc#ccc##ccc##cc##ccccccccccccccccccccccccccccccc.",
    ".c###cccc###ccc##cc##ccc##c###ccccccccccccccccccccccccccccccc.",
    ".c###cccc###ccc######ccc######ccccccccccccccccccccccccccccccc.",
    ".c###cccc###cccc##c##cccc##c##ccccccccccccccccccccccccccccccc.",
    ".ccccccccccccccccccccccccccc##ccccccccccccccccccccccccccccccc.",
    ".ccccccccccccccccccccccc#cc##cccccccccccccccccccccccccccccccc.",
    ".cccccccccccccccccccccbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb2c.",
    ".cccccccccccccccccccccb4444444444444444444444444444444444482c.",
    "......................b4..................................82..",
    ".22222222222222224....b4..................................82..",
    ".288888888888888b4....b4..................................82..",
    ".28.............b4....b4..................................82..",
    ".28.............b4....b4..................................82..",
    ".28......#......b4....b4..................................82..",
    ".28....#####....b4....b4.....###....#####.................82..",
    ".28...#######...b4....b4....####...#######................82..",
    ".28..#########..b4....b4....####...##..####...............82..",
    ".28.............b4....b4...#####........###...............82..",
    ".28.............b4....b4..##.###........###...............82..",
    ".2bbbbbbbbbbbbbbb4....b4..##.###.......###................82..",
    ".22222222222222224....b4.##..###......###.................82..",
    ".288888888888888b4....b4.#...###.....###..................82..",
    ".28.............b4....b4.########...###...................82..",
    ".28.............b4....b4.########..###....................82..",
    ".28..#########..b4....b4.....###...########...............82..",
    ".28...#######...b4....b4.....###...########...............82..",
    ".28....#####....b4....b4..................................82..",
    ".28.....###.....b4....b4..................................82..",
    ".28......#......b4....b4..................................82..",
    ".28.............b4....b4..................................82..",
    ".28.............b4....b4..................................82..",
    ".2bbbbbbbbbbbbbbb4....b8888888888888888888888888888888888882..",
    ".44444444444444444....22222222222222222222222222222222222222..",
    "..............................................................",
};
// Editing changes the fill from c to a. The held UP button has its frame colours turned round, b
// and 4 at the top and left, 8 and 2 at the bottom and right, while its arrow stays in place. The
// two buttons meet on row 30, which still shows the top edge of the raised DOWN button.
const tTextRaster kSpinEditingUpHeld = {
    "..............................................................",
    ".aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.",
    ".a###aaaa###aaaaaaa##aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.",
    ".a###aaaa###aaaaaaa##aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.",
    ".a###aaaa###aaaaaaa##aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.",
    ".a###aaaa###aaaa##a##aaaa##a##aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.",
    ".a###aaaa###aaa######aaa######aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.",
    ".a##########aaa##a###aaa##a###aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.",
    ".a##########aaa##aa##aaa##aa##aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.",
    ".a###aaaa###aa##aaa##aa##aaa##aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.",
    ".a###aaaa###aaa#aaa##aaa##aa##aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.",
    ".a###aaaa###aaa##aa##aaa##a###aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.",
    ".a###aaaa###aaa######aaa######aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.",
    ".a###aaaa###aaaa##a##aaaa##a##aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.",
    ".aaaaaaaaaaaaaaaaaaaaaaaaaaa##aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.",
    ".aaaaaaaaaaaaaaaaaaaaaaa#aa##aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.",
    ".aaaaaaaaaaaaaaaaaaaaabbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb2a.",
    ".aaaaaaaaaaaaaaaaaaaaab4444444444444444444444444444444444482a.",
    "......................b4..................................82..",
    ".bbbbbbbbbbbbbbbb2....b4..................................82..",
    ".b4444444444444482....b4..................................82..",
    ".b4.............82....b4..................................82..",
    ".b4.............82....b4..................................82..",
    ".b4......#......82....b4..................................82..",
    ".b4....#####....82....b4.....###....#####.................82..",
    ".b4...#######...82....b4....####...#######................82..",
    ".b4..#########..82....b4....####...##..####...............82..",
    ".b4.............82....b4...#####........###...............82..",
    ".b4.............82....b4..##.###........###...............82..",
    ".b8888888888888882....b4..##.###.......###................82..",
    ".22222222222222224....b4.##..###......###.................82..",
    ".288888888888888b4....b4.#...###.....###..................82..",
    ".28.............b4....b4.########...###...................82..",
    ".28.............b4....b4.########..###....................82..",
    ".28..#########..b4....b4.....###...########...............82..",
    ".28...#######...b4....b4.....###...########...............82..",
    ".28....#####....b4....b4..................................82..",
    ".28.....###.....b4....b4..................................82..",
    ".28......#......b4....b4..................................82..",
    ".28.............b4....b4..................................82..",
    ".28.............b4....b4..................................82..",
    ".2bbbbbbbbbbbbbbb4....b8888888888888888888888888888888888882..",
    ".44444444444444444....22222222222222222222222222222222222222..",
    "..............................................................",
};
// The caption fill is the same as for editing in an active dialog. This time the DOWN button has
// the turned frame, and as its top edge lies on the row where the buttons meet, row 30 changes too
// while the rest of the UP button stays raised.
const tTextRaster kSpinDownHeldInactive = {
    "..............................................................",
    ".aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.",
    ".a###aaaa###aaaaaaa##aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.",
    ".a###aaaa###aaaaaaa##aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.",
    ".a###aaaa###aaaaaaa##aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.",
    ".a###aaaa###aaaa##a##aaaa##a##aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.",
    ".a###aaaa###aaa######aaa######aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.",
    ".a##########aaa##a###aaa##a###aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.",
    ".a##########aaa##aa##aaa##aa##aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.",
    ".a###aaaa###aa##aaa##aa##aaa##aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.",
    ".a###aaaa###aaa#aaa##aaa##aa##aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.",
    ".a###aaaa###aaa##aa##aaa##a###aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.",
    ".a###aaaa###aaa######aaa######aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.",
    ".a###aaaa###aaaa##a##aaaa##a##aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.",
    ".aaaaaaaaaaaaaaaaaaaaaaaaaaa##aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.",
    ".aaaaaaaaaaaaaaaaaaaaaaa#aa##aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.",
    ".aaaaaaaaaaaaaaaaaaaaabbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb2a.",
    ".aaaaaaaaaaaaaaaaaaaaab4444444444444444444444444444444444482a.",
    "......................b4..................................82..",
    ".22222222222222224....b4..................................82..",
    ".288888888888888b4....b4..................................82..",
    ".28.............b4....b4..................................82..",
    ".28.............b4....b4..................................82..",
    ".28......#......b4....b4..................................82..",
    ".28....#####....b4....b4.....###....#####.................82..",
    ".28...#######...b4....b4....####...#######................82..",
    ".28..#########..b4....b4....####...##..####...............82..",
    ".28.............b4....b4...#####........###...............82..",
    ".28.............b4....b4..##.###........###...............82..",
    ".2bbbbbbbbbbbbbbb4....b4..##.###.......###................82..",
    ".bbbbbbbbbbbbbbbb2....b4.##..###......###.................82..",
    ".b4444444444444482....b4.#...###.....###..................82..",
    ".b4.............82....b4.########...###...................82..",
    ".b4.............82....b4.########..###....................82..",
    ".b4..#########..82....b4.....###...########...............82..",
    ".b4...#######...82....b4.....###...########...............82..",
    ".b4....#####....82....b4..................................82..",
    ".b4.....###.....82....b4..................................82..",
    ".b4......#......82....b4..................................82..",
    ".b4.............82....b4..................................82..",
    ".b4.............82....b4..................................82..",
    ".b8888888888888882....b8888888888888888888888888888888888882..",
    ".22222222222222222....22222222222222222222222222222222222222..",
    "..............................................................",
};
// From kSpinPlain just the caption differs: its letters are drawn in 7, with an edge of 9 one
// pixel up and to the right, which reaches up into row 1. The buttons, the number field and its
// digits are the same as when enabled.
const tTextRaster kSpinDisabled = {
    "..............................................................",
    "...999....999.......99........................................",
    "..7779...7779......779........................................",
    "..7779...7779......779........................................",
    "..7779...7779....99779....99.99...............................",
    "..7779...7779...779779...779779...............................",
    "..77799997779..7777779..7777779...............................",
    "..77777777779..7797779..7797779...............................",
    "..77777777779..77..779..77..779...............................",
    "..7779...7779.779..779.7799.779...............................",
    "..7779...7779..799.779..779.779...............................",
    "..7779...7779..7799779..7797779...............................",
    "..7779...7779..7777779..7777779...............................",
    "..777....777....77.77....77.779...............................",
    ".........................9..77................................",
    "........................799779................................",
    "......................bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb2..",
    "......................b4444444444444444444444444444444444482..",
    "......................b4..................................82..",
    ".22222222222222224....b4..................................82..",
    ".288888888888888b4....b4..................................82..",
    ".28.............b4....b4..................................82..",
    ".28.............b4....b4..................................82..",
    ".28......#......b4....b4..................................82..",
    ".28....#####....b4....b4.....###....#####.................82..",
    ".28...#######...b4....b4....####...#######................82..",
    ".28..#########..b4....b4....####...##..####...............82..",
    ".28.............b4....b4...#####........###...............82..",
    ".28.............b4....b4..##.###........###...............82..",
    ".2bbbbbbbbbbbbbbb4....b4..##.###.......###................82..",
    ".22222222222222224....b4.##..###......###.................82..",
    ".288888888888888b4....b4.#...###.....###..................82..",
    ".28.............b4....b4.########...###...................82..",
    ".28.............b4....b4.########..###....................82..",
    ".28..#########..b4....b4.....###...########...............82..",
    ".28...#######...b4....b4.....###...########...............82..",
    ".28....#####....b4....b4..................................82..",
    ".28.....###.....b4....b4..................................82..",
    ".28......#......b4....b4..................................82..",
    ".28.............b4....b4..................................82..",
    ".28.............b4....b4..................................82..",
    ".2bbbbbbbbbbbbbbb4....b8888888888888888888888888888888888882..",
    ".44444444444444444....22222222222222222222222222222222222222..",
    "..............................................................",
};
// The field and the buttons start on row 1 and not on rows 16 and 19. The arrows grow with the
// buttons, repeating their rows: the UP arrow takes 13 rows here and 4 under a caption. The digits
// keep their size and sit in the middle of the taller field, from row 16 on.
const tTextRaster kSpinWithoutCaption = {
    "..............................................................",
    ".22222222222222224....bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb2..",
    ".288888888888888b4....b4444444444444444444444444444444444482..",
    ".28.............b4....b4..................................82..",
    ".28.............b4....b4..................................82..",
    ".28......#......b4....b4..................................82..",
    ".28......#......b4....b4..................................82..",
    ".28......#......b4....b4..................................82..",
    ".28.....###.....b4....b4..................................82..",
    ".28.....###.....b4....b4..................................82..",
    ".28.....###.....b4....b4..................................82..",
    ".28....#####....b4....b4..................................82..",
    ".28....#####....b4....b4..................................82..",
    ".28....#####....b4....b4..................................82..",
    ".28...#######...b4....b4..................................82..",
    ".28...#######...b4....b4..................................82..",
    ".28...#######...b4....b4.....###....#####.................82..",
    ".28..#########..b4....b4....####...#######................82..",
    ".28.............b4....b4....####...##..####...............82..",
    ".28.............b4....b4...#####........###...............82..",
    ".2bbbbbbbbbbbbbbb4....b4..##.###........###...............82..",
    ".22222222222222224....b4..##.###.......###................82..",
    ".288888888888888b4....b4.##..###......###.................82..",
    ".28.............b4....b4.#...###.....###..................82..",
    ".28.............b4....b4.########...###...................82..",
    ".28..#########..b4....b4.########..###....................82..",
    ".28...#######...b4....b4.....###...########...............82..",
    ".28...#######...b4....b4.....###...########...............82..",
    ".28...#######...b4....b4..................................82..",
    ".28....#####....b4....b4..................................82..",
    ".28....#####....b4....b4..................................82..",
    ".28....#####....b4....b4..................................82..",
    ".28.....###.....b4....b4..................................82..",
    ".28.....###.....b4....b4..................................82..",
    ".28.....###.....b4....b4..................................82..",
    ".28.....###.....b4....b4..................................82..",
    ".28......#......b4....b4..................................82..",
    ".28......#......b4....b4..................................82..",
    ".28......#......b4....b4..................................82..",
    ".28.............b4....b4..................................82..",
    ".28.............b4....b4..................................82..",
    ".2bbbbbbbbbbbbbbb4....b8888888888888888888888888888888888882..",
    ".44444444444444444....22222222222222222222222222222222222222..",
    "..............................................................",
};
// clang-format on

class SpinFieldImageTest : public ControlImageTest {
 protected:
  // A spin field with the caption "Hdg" over buttons 24 pixels high; the
  // number field shows 42 in three digits.
  tSpinField& NewSpinOnCanvas(bool captionShown = true) {
    // One pixel more on each side than the control of 60 by 42 at (1, 1), so drawing outside the
    // control would show in the border of the golden picture.
    NewCanvas(62, 44);
    // The canvas is made first because the control is given it here. Assigning also destroys the
    // control of an earlier call, so a test may call this in a loop.
    spin_ = std::make_unique<tSpinField>(PackPoint(1, 1), PackPoint(60, 42), canvas_, captionShown);
    // Set after construction, so the number field has already been placed; its position depends on
    // the caption being shown and not on its text.
    if (captionShown) spin_->SetText(tString::FromText("Hdg"));
    // Sets the limits but no value: the spin field's own value is not what these pictures show.
    spin_->SetRange(0, 359, true);
    tNumberField* f = spin_->NumberField();
    f->SetFormat(0, 359, 0, false);
    // Given to the number field directly. A held key moves the spin field's value by 1, yet the
    // pictures with a held key still show 42, so the number field does not follow the value by
    // itself.
    f->SetValue(42);
    // The fixture keeps ownership; the reference is good until the next call or TearDown.
    return *spin_;
  }
  // The order matters: the control was built on the fixture's canvas, so it goes first and the
  // base class cleans up after it.
  void TearDown() override {
    spin_.reset();
    ControlImageTest::TearDown();
  }
  // Kept in the fixture and not in the test, so that TearDown can destroy it ahead of the base
  // class's cleanup even if a test stops early.
  std::unique_ptr<tSpinField> spin_;
};

// Draws the same control in five states and compares the whole canvas with the picture for each.
// The states differ from the plain one step by step, so a failure points to the part that went
// wrong.
TEST_F(SpinFieldImageTest, States) {
  const struct {
    const char* name;
    // Focus, editing and enabled are set on the control. Active belongs to the dialog around it
    // and is passed in when drawing.
    bool focus, editing, active, enabled;
    // Means something just when holding is true; the kUp in the other rows is a filler.
    K held;
    bool holding;
    // A reference is enough, since the pictures are constants of the file and outlive the table.
    const tTextRaster& golden;
  } cases[] = {
      {"unfocused", false, false, true, true, K::kUp, false, kSpinPlain},
      {"focused", true, false, true, true, K::kUp, false, kSpinFocused},
      {"editing, up held", true, true, true, true, K::kUp, true, kSpinEditingUpHeld},
      {"down held in an inactive dialog", true, true, false, true, K::kDown, true,
       kSpinDownHeldInactive},
      {"disabled", false, false, true, false, K::kUp, false, kSpinDisabled},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    // A new canvas and control for each row, so pixels or a held key from the state before cannot
    // get into the next picture.
    tSpinField& s = NewSpinOnCanvas();
    s.SetFocus(k.focus);
    s.SetEditing(k.editing);
    s.SetEnabled(k.enabled);
    // The press is not followed by a release, which leaves the button held while it is drawn. The
    // result is of no interest here.
    if (k.holding) (k.held == K::kUp ? s.OnUp(true) : s.OnDown(true));
    DrawClipped(s, k.active);
    // Compares every pixel, including those that must stay untouched around the control.
    EXPECT_RASTER(Read(), k.golden);
  }
}

// The counterpart in pixels to NumberFieldBesideTheButtons: that test checks the field's rectangle
// in numbers, this one also shows what the buttons do with the added height.
TEST_F(SpinFieldImageTest, WithoutCaptionTheButtonsTakeTheHeight) {
  // With false the helper sets no caption text either, so the picture shows the control with
  // neither the line nor the letters.
  tSpinField& s = NewSpinOnCanvas(false);
  DrawClipped(s, true);
  EXPECT_RASTER(Read(), kSpinWithoutCaption);
}

}  // namespace

}  // namespace spin_field_test
