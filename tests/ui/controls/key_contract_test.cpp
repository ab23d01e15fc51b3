// The dialog's key contract with its controls, driven through the test
// dialog: focus moves, editing mode, the arrow contract and ENT on buttons,
// check boxes and radio groups.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog_harness.h"
#include "ui/controls/buttons.h"
#include "ui/controls/focus_control.h"
#include "ui/controls/frames.h"

using namespace ui::controls;

namespace {

using K = tHarnessKey;
using tLog = std::vector<std::string>;

// An editable value 0..3: UP and DOWN step it and report the end as
// "nothing changed"; LEFT and RIGHT mean nothing to it.
class tStepper : public tEditableControl {
 public:
  tStepper() : tEditableControl(0, PackPoint(40, 12), tCanvasRef()) {}
  int GetKind() const override { return kKindSpinField; }
  bool OnUp(bool pressed) override {
    // The release half of a tap returns false without stepping, so it adds no second click: UP at
    // value 3 gives one "click" for press and release together.
    if (!pressed) return false;
    if (value == 3) return true;
    ++value;
    return false;
  }
  bool OnDown(bool pressed) override {
    if (!pressed) return false;
    if (value == 0) return true;
    --value;
    return false;
  }
  // Returning true makes ENT act as a press of the control: its release reaches Press() and
  // editing mode is not entered. False leaves ENT to toggle editing mode.
  bool OnEnter() override { return actsAsPress; }
  void Press(bool pressed) override { presses.push_back(pressed); }
  int value = 0;
  bool actsAsPress = false;
  std::vector<bool> presses;
};

// Overrides none of the arrow handlers, so what the base class does with an arrow in editing mode
// is tested by itself.
class tPlainEditable : public tEditableControl {
 public:
  tPlainEditable() : tEditableControl(0, PackPoint(40, 12), tCanvasRef()) {}
  int GetKind() const override { return kKindSpinField; }
};

tButton* NewButton() {
  return new tButton(0, PackPoint(40, 14), tCanvasRef());
}
tCheckBox* NewCheckBox() {
  return new tCheckBox(0, PackPoint(60, 12), tCanvasRef());
}
// Radios with the same number exclude each other. A group of -1 leaves the radio outside the
// groups, where ENT toggles it alone.
tRadioButton* NewRadio(int16_t group) {
  auto* r = new tRadioButton(0, PackPoint(60, 12), tCanvasRef());
  r->SetRadioGroup(group);
  return r;
}

// ---- the arrow contract, as a table -------------------------------------

struct tArrowCase {
  const char* name;
  int value;     // the stepper's value before
  bool editing;  // in editing mode before
  K key;
  tLog log;  // what the dialog did for press + release
  int newValue;
  int newFocus;  // 0 = the stepper, 1 = the control below it
};

// Each table row becomes a test of its own with a fresh dialog, so no row depends on the state
// another one left.
class ArrowContractTest : public ::testing::TestWithParam<tArrowCase> {};

TEST_P(ArrowContractTest, ResultAndNewState) {
  const tArrowCase& k = GetParam();
  tTestDialog dialog;
  // The two numbers after the control are the indexes of its neighbours above and below. The
  // stepper is added first, so it is control 0 and holds the focus when the key arrives.
  tStepper* stepper = dialog.Add(new tStepper, tTestDialog::kNone, 1);
  dialog.Add(NewCheckBox(), 0, tTestDialog::kNone);
  stepper->value = k.value;
  // Editing mode is entered through the keyboard, so dialog and control agree on it. TakeLog then
  // empties the log, and the row sees just the entries its own key made.
  if (k.editing) {
    dialog.Tap(K::kEnter);
    ASSERT_TRUE(dialog.Editing());
    dialog.TakeLog();
  }
  dialog.Tap(k.key);
  EXPECT_EQ(dialog.TakeLog(), k.log);
  EXPECT_EQ(stepper->value, k.newValue);
  EXPECT_EQ(dialog.Focus(), k.newFocus);
  // The dialog's focus index and the controls' own focus flags are separate state, so both are
  // checked. A move that updated one side alone would pass the check on Focus() and fail here.
  EXPECT_EQ(stepper->HasFocus(), k.newFocus == 0);
  EXPECT_EQ(dialog.At(1)->IsFocusable() && static_cast<tFocusControl*>(dialog.At(1))->HasFocus(),
            k.newFocus == 1);
  // An arrow neither starts nor ends editing mode, so both views of the mode must still match the
  // row's starting value.
  EXPECT_EQ(dialog.Editing(), k.editing);
  EXPECT_EQ(stepper->IsEditing(), k.editing);
}

// The suffix function turns the row's name into part of the test name, so names must be unique and
// hold no spaces or punctuation. To trace a row: at value 1, UP steps to 2 and returns false,
// which the dialog logs as "changed 0" and "redraw"; at 3 it returns true and the log is one
// "click".
INSTANTIATE_TEST_SUITE_P(
    Table, ArrowContractTest,
    ::testing::Values(
        // In editing mode the control gets the arrows.
        tArrowCase{"EditUpChanges", 1, true, K::kUp, {"changed 0", "redraw"}, 2, 0},
        tArrowCase{"EditUpAtEndClicks", 3, true, K::kUp, {"click"}, 3, 0},
        tArrowCase{"EditDownChanges", 1, true, K::kDown, {"changed 0", "redraw"}, 0, 0},
        tArrowCase{"EditDownAtEndClicks", 0, true, K::kDown, {"click"}, 0, 0},
        tArrowCase{"EditUnusedKeyClicks", 1, true, K::kRight, {"click"}, 1, 0},
        // Outside it the arrows move the focus and leave the value alone.
        tArrowCase{"FocusDown", 1, false, K::kDown, {"redraw"}, 1, 1},
        tArrowCase{"NoNeighbourClicks", 1, false, K::kUp, {"click"}, 1, 0},
        tArrowCase{"NoNeighbourLeftClicks", 1, false, K::kLeft, {"click"}, 1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Four taps must leave exactly four clicks. A click on the release as well would double them, and
// an arrow that moved the focus would log a redraw instead.
TEST(KeyContractTest, PlainEditableControlAlwaysClicks) {
  tTestDialog dialog;
  dialog.Add(new tPlainEditable);
  dialog.Tap(K::kEnter);
  ASSERT_TRUE(dialog.Editing());
  dialog.TakeLog();
  for (K key : {K::kUp, K::kDown, K::kLeft, K::kRight}) dialog.Tap(key);
  EXPECT_EQ(dialog.TakeLog(), (tLog{"click", "click", "click", "click"}));
}

// ---- ENT and EXIT: editing mode -----------------------------------------

TEST(KeyContractTest, EnterTogglesEditingAndReportsWhenItEnds) {
  tTestDialog dialog;
  tStepper* stepper = dialog.Add(new tStepper);
  dialog.Key(K::kEnter, true);
  EXPECT_FALSE(dialog.Editing()) << "editing mode begins on the release";
  dialog.Key(K::kEnter, false);
  EXPECT_TRUE(dialog.Editing());
  EXPECT_TRUE(stepper->IsEditing());
  // Entering editing mode redraws the control but reports no change, since nothing has been edited
  // yet.
  EXPECT_EQ(dialog.TakeLog(), (tLog{"redraw"}));
  dialog.Tap(K::kUp);
  dialog.TakeLog();
  dialog.Tap(K::kEnter);
  EXPECT_FALSE(dialog.Editing());
  EXPECT_FALSE(stepper->IsEditing());
  // Leaving reports "changed 0" once more, although UP has already reported the step from 0 to 1.
  // The report comes before the redraw.
  EXPECT_EQ(dialog.TakeLog(), (tLog{"changed 0", "redraw"}));
  EXPECT_EQ(stepper->value, 1);
}

// EXIT has two stages. While editing it ends the mode, keeps the value (two UPs from 0 give 2) and
// reports it; outside editing mode the next EXIT closes the dialog.
TEST(KeyContractTest, ExitLeavesEditingKeepingTheEdit) {
  tTestDialog dialog;
  tStepper* stepper = dialog.Add(new tStepper);
  dialog.Tap(K::kEnter);
  dialog.Tap(K::kUp);
  dialog.Tap(K::kUp);
  dialog.TakeLog();
  dialog.Tap(K::kExit);
  EXPECT_FALSE(dialog.Editing());
  EXPECT_FALSE(stepper->IsEditing());
  EXPECT_EQ(stepper->value, 2);
  EXPECT_EQ(dialog.TakeLog(), (tLog{"changed 0", "redraw"}));
  dialog.Tap(K::kExit);
  EXPECT_EQ(dialog.TakeLog(), (tLog{"close"}));
}

TEST(KeyContractTest, EnterActingAsPressDoesNotToggle) {
  tTestDialog dialog;
  tStepper* stepper = dialog.Add(new tStepper);
  stepper->actsAsPress = true;
  dialog.Tap(K::kEnter);
  EXPECT_FALSE(dialog.Editing());
  // Press() is called once, with false, so the control hears of the release and not of the key
  // going down.
  EXPECT_EQ(stepper->presses, (std::vector<bool>{false}));
  EXPECT_EQ(dialog.TakeLog(), (tLog{"redraw"}));
}

// With editing mode switched off, ENT has nothing to toggle on this control, and the dialog
// answers the whole tap with one click.
TEST(KeyContractTest, NoEditingModeOnlyClicks) {
  tTestDialog dialog;
  tStepper* stepper = dialog.Add(new tStepper);
  stepper->SetHasEditingMode(false);
  dialog.Tap(K::kEnter);
  EXPECT_FALSE(dialog.Editing());
  EXPECT_FALSE(stepper->IsEditing());
  EXPECT_EQ(dialog.TakeLog(), (tLog{"click"}));
}

// The first ENT still enters editing mode. The second reports "chosen 0" instead of ending the
// mode, so no "changed" or "redraw" follows.
TEST(KeyContractTest, ChooseOnEnterReportsTheChoiceInEditingMode) {
  tTestDialog dialog;
  tStepper* stepper = dialog.Add(new tStepper);
  stepper->SetChooseOnEnter(true);
  dialog.Tap(K::kEnter);
  ASSERT_TRUE(dialog.Editing());
  dialog.TakeLog();
  dialog.Tap(K::kEnter);
  EXPECT_TRUE(dialog.Editing());
  EXPECT_EQ(dialog.TakeLog(), (tLog{"chosen 0"}));
}

TEST(KeyContractTest, DisabledControlIgnoresEnter) {
  tTestDialog dialog;
  tCheckBox* box = dialog.Add(NewCheckBox());
  box->SetEnabled(false);
  dialog.Tap(K::kEnter);
  EXPECT_FALSE(box->IsChecked());
  // A disabled control swallows ENT silently: there is not even the click that a refused key gives
  // elsewhere.
  EXPECT_TRUE(dialog.TakeLog().empty());
}

// ---- focus movement -----------------------------------------------------

TEST(KeyContractTest, FocusSkipsInvisibleControls) {
  // Control 0 names 1 as its lower neighbour and 1 names 2, so the dialog has to follow the hidden
  // control's own links to get past it, in both directions.
  tTestDialog dialog;
  dialog.Add(NewCheckBox(), tTestDialog::kNone, 1);
  dialog.Add(NewCheckBox(), 0, 2)->SetVisible(false);
  dialog.Add(NewCheckBox(), 1, tTestDialog::kNone);
  dialog.Tap(K::kDown);
  EXPECT_EQ(dialog.Focus(), 2);
  dialog.Tap(K::kUp);
  EXPECT_EQ(dialog.Focus(), 0);
}

// ---- buttons, check boxes, radio groups ---------------------------------

TEST(KeyContractTest, ButtonReportsOnePressOnRelease) {
  tTestDialog dialog;
  tButton* button = dialog.Add(NewButton());
  dialog.Key(K::kEnter, true);
  EXPECT_TRUE(button->IsPressed());
  // The key going down changes the button's pressed state and logs nothing; the report waits for
  // the release.
  EXPECT_TRUE(dialog.TakeLog().empty());
  dialog.Key(K::kEnter, false);
  EXPECT_FALSE(button->IsPressed());
  EXPECT_TRUE(button->HasFocus());
  EXPECT_EQ(dialog.TakeLog(), (tLog{"button 0"}));
}

// The second button never saw ENT go down, so the release that reaches it must not count as a
// press. The one "redraw" comes from the focus move.
TEST(KeyContractTest, MovingAwayReleasesAHeldButtonWithoutAReport) {
  tTestDialog dialog;
  tButton* button = dialog.Add(NewButton(), tTestDialog::kNone, 1);
  dialog.Add(NewButton(), 0, tTestDialog::kNone);
  dialog.Key(K::kEnter, true);
  ASSERT_TRUE(button->IsPressed());
  dialog.Tap(K::kDown);
  EXPECT_FALSE(button->IsPressed());
  EXPECT_FALSE(button->HasFocus());
  dialog.Key(K::kEnter, false);  // ENT comes up on the other button
  EXPECT_EQ(dialog.TakeLog(), (tLog{"redraw"}));
}

// A toggle on the key going down would flip the box at every repeat. Two presses and one release
// count once, and the tap after them once more, hence two reports.
TEST(KeyContractTest, CheckBoxTogglesOncePerRelease) {
  tTestDialog dialog;
  tCheckBox* box = dialog.Add(NewCheckBox());
  dialog.Key(K::kEnter, true);
  dialog.Key(K::kEnter, true);  // held: repeated presses
  EXPECT_FALSE(box->IsChecked());
  dialog.Key(K::kEnter, false);
  EXPECT_TRUE(box->IsChecked());
  dialog.Tap(K::kEnter);
  EXPECT_FALSE(box->IsChecked());
  EXPECT_EQ(dialog.TakeLog(), (tLog{"changed 0", "changed 0"}));
}

TEST(KeyContractTest, RadioGroupsAreIndependent) {
  tTestDialog dialog;
  // Group 0: 0, 1, 2; group 1: 3, 4; no group: 5 (works as a check box).
  for (int i = 0; i < 6; ++i) {
    // The neighbour links run through all six radios regardless of group, with -1 at both ends, so
    // DOWN can walk from one group into the next.
    dialog.Add(NewRadio(i < 3 ? 0 : i < 5 ? 1 : -1), i - 1, i + 1 < 6 ? i + 1 : -1);
  }
  // Draws the six states as text: ".x...." means that just radio 1 is checked.
  auto checked = [&] {
    std::string s;
    for (int i = 0; i < 6; ++i)
      s += static_cast<tRadioButton*>(dialog.At(i))->IsChecked() ? 'x' : '.';
    return s;
  };
  dialog.Tap(K::kDown);  // focus 1
  dialog.TakeLog();
  dialog.Tap(K::kEnter);
  EXPECT_EQ(checked(), ".x....");
  // The whole group reports in index order, including radio 2, whose state did not change.
  EXPECT_EQ(dialog.TakeLog(), (tLog{"changed 0", "changed 1", "changed 2"}));
  // Again on the checked one: it stays checked and every member reports.
  dialog.Tap(K::kEnter);
  EXPECT_EQ(checked(), ".x....");
  EXPECT_EQ(dialog.TakeLog(), (tLog{"changed 0", "changed 1", "changed 2"}));
  dialog.Tap(K::kDown);
  dialog.Tap(K::kDown);
  dialog.Tap(K::kDown);  // focus 4
  dialog.TakeLog();
  dialog.Tap(K::kEnter);
  EXPECT_EQ(checked(), ".x..x.");
  EXPECT_EQ(dialog.TakeLog(), (tLog{"changed 3", "changed 4"}));
  dialog.Tap(K::kDown);  // focus 5, no group
  dialog.TakeLog();
  dialog.Tap(K::kEnter);
  // The radio without a group turns on and leaves both groups as they were, and it alone reports.
  EXPECT_EQ(checked(), ".x..xx");
  EXPECT_EQ(dialog.TakeLog(), (tLog{"changed 5"}));
}

// Index 0 belongs to the text control, which cannot take the focus, so there is none (-1) until
// the check box arrives as control 1 and gets it on being added.
TEST(KeyContractTest, StaticControlsNeverTakeTheFocus) {
  tTestDialog dialog;
  dialog.Add(new tTextCtrl(0, PackPoint(30, 10), tCanvasRef()));
  EXPECT_EQ(dialog.Focus(), -1);
  dialog.Add(NewCheckBox());
  EXPECT_EQ(dialog.Focus(), 1);
}

}  // namespace
