// The window base's key contract with its controls, on controls placed in
// code: the arrow contract in and out of editing mode, ENT and EXIT on
// editable controls, buttons, check boxes and radio groups. What the window
// does in return reads as one log in the order it happened: its reports
// ("changed N", "button N", "chosen N") among its requests to the
// compositor ("click", "update N" for its own redraw, "full 2" for the
// whole screen, "close K,I").

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/controls/buttons.h"
#include "ui/controls/focus_control.h"
#include "ui/controls/frames.h"
#include "ui/framework/dialog.h"
#include "ui/framework/dialog_fixture.h"

using namespace ui::framework;

namespace dialog_key_contract_test {
namespace {


// An editable value 0..3: UP and DOWN step it and report the end as
// "nothing changed"; LEFT and RIGHT mean nothing to it.
class tStepper : public tEditableControl {
 public:
  tStepper() : tEditableControl(0, PackPoint(40, 12), tCanvasRef()) {}
  int GetKind() const override { return kKindSpinField; }
  bool OnUp(bool pressed) override {
    if (!pressed) return kArrowHandled;
    if (value == 3) return kArrowUnchanged;
    ++value;
    return kArrowHandled;
  }
  bool OnDown(bool pressed) override {
    if (!pressed) return kArrowHandled;
    if (value == 0) return kArrowUnchanged;
    --value;
    return kArrowHandled;
  }
  bool OnEnter() override { return actsAsPress; }
  void Press(bool pressed) override { presses.push_back(pressed); }
  int value = 0;
  bool actsAsPress = false;
  std::vector<bool> presses;
};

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
tRadioButton* NewRadio(int16_t group) {
  auto* r = new tRadioButton(0, PackPoint(60, 12), tCanvasRef());
  r->SetRadioGroup(group);
  return r;
}

enum class tKey : int32_t {
  kUp = kEventUpPress,
  kDown = kEventDownPress,
  kLeft = kEventLeftPress,
  kRight = kEventRightPress,
  kEnter = kEventEnterPress,
  kExit = kEventExitPress,
};

// A dialog of up to eight controls placed in code, opened as the
// compositor opens it.
class KeyContractTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    window_ = MakeWindow(kDialogId, 0, 0, 120, 100);
    window_->requests = &compositor_;
    controls_.Bind(*window_);
    window_->SetControls(controls_.controls, controls_.focusTable, 0);
  }
  void TearDown() override {
    window_.Reset();
    DialogTest::TearDown();
  }

  // Adds the control in the next slot with its neighbours (-1 none).
  template <class T>
  T* Add(T* control, int16_t up = -1, int16_t down = -1, int16_t left = -1, int16_t right = -1) {
    const int16_t index = count_++;
    controls_.controls[index] = tControlRef(control);
    int16_t* row = controls_.focusTable[index];
    row[kFocusUp] = up;
    row[kFocusDown] = down;
    row[kFocusLeft] = left;
    row[kFocusRight] = right;
    window_->SetControls(controls_.controls, controls_.focusTable, count_);
    return control;
  }
  // Event 0, with the focus on the first control; what it asked of the
  // compositor is dropped.
  void Open() {
    window_->HandleEvent(kEventOpen);
    TakeLog();
  }
  void Key(tKey key, bool press) {
    window_->HandleEvent(static_cast<int32_t>(key) + (press ? 0 : 1));
  }
  void Tap(tKey key) {
    Key(key, true);
    Key(key, false);
  }
  // The reports and requests, without the handlers the base ran.
  tLog TakeLog() {
    tLog log;
    for (std::string& line : window_->TakeCalls()) {
      const bool report = line.rfind("changed", 0) == 0 || line.rfind("button", 0) == 0 ||
                          line.rfind("chosen", 0) == 0;
      const bool request = line == "click" || line.rfind("update", 0) == 0 ||
                           line.rfind("full", 0) == 0 || line.rfind("close", 0) == 0;
      if (report || request) log.push_back(line);
    }
    return log;
  }
  tDialog& Window() { return *window_; }
  tControl* At(int16_t index) { return window_->ControlAt(index); }

  tDialogControls<8> controls_;
  tProbeRef window_;
  int16_t count_ = 0;
};

// ---- the arrow contract, as a table -------------------------------------

struct tArrowCase {
  const char* name;
  int value;     // the stepper's value before
  bool editing;  // in editing mode before
  tKey key;
  tLog log;  // what the window did for press + release
  int newValue;
  int newFocus;  // 0 = the stepper, 1 = the control below it
};

class ArrowContractTest : public KeyContractTest,
                          public ::testing::WithParamInterface<tArrowCase> {};

TEST_P(ArrowContractTest, ResultAndNewState) {
  const tArrowCase& k = GetParam();
  tStepper* stepper = Add(new tStepper, -1, 1);
  Add(NewCheckBox(), 0, -1);
  Open();
  stepper->value = k.value;
  if (k.editing) {
    Tap(tKey::kEnter);
    ASSERT_TRUE(Window().IsEditing());
    TakeLog();
  }
  Tap(k.key);
  EXPECT_EQ(TakeLog(), k.log);
  EXPECT_EQ(stepper->value, k.newValue);
  EXPECT_EQ(Window().FocusIndex(), k.newFocus);
  EXPECT_EQ(stepper->HasFocus(), k.newFocus == 0);
  EXPECT_EQ(static_cast<tFocusControl*>(At(1))->HasFocus(), k.newFocus == 1);
  EXPECT_EQ(Window().IsEditing(), k.editing);
  EXPECT_EQ(stepper->IsEditing(), k.editing);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ArrowContractTest,
    ::testing::Values(
        // In editing mode the control gets the arrows.
        tArrowCase{"EditUpChanges", 1, true, tKey::kUp, {"changed 0", "update 1"}, 2, 0},
        tArrowCase{"EditUpAtEndClicks", 3, true, tKey::kUp, {"click"}, 3, 0},
        tArrowCase{"EditDownChanges", 1, true, tKey::kDown, {"changed 0", "update 1"}, 0, 0},
        tArrowCase{"EditDownAtEndClicks", 0, true, tKey::kDown, {"click"}, 0, 0},
        tArrowCase{"EditUnusedKeyClicks", 1, true, tKey::kRight, {"click"}, 1, 0},
        // Outside it the arrows move the focus and leave the value alone.
        tArrowCase{"FocusDown", 1, false, tKey::kDown, {"update 1"}, 1, 1},
        tArrowCase{"NoNeighbourClicks", 1, false, tKey::kUp, {"click"}, 1, 0},
        tArrowCase{"NoNeighbourLeftClicks", 1, false, tKey::kLeft, {"click"}, 1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The only control, editable: the dialog opens editing it, and every arrow
// the control refuses clicks.
TEST_F(KeyContractTest, PlainEditableControlAlwaysClicks) {
  Add(new tPlainEditable);
  Open();
  ASSERT_TRUE(Window().IsEditing());
  for (tKey key : {tKey::kUp, tKey::kDown, tKey::kLeft, tKey::kRight}) Tap(key);
  EXPECT_EQ(TakeLog(), (tLog{"click", "click", "click", "click"}));
}

// ---- ENT and EXIT: editing mode -----------------------------------------

TEST_F(KeyContractTest, EnterTogglesEditingAndReportsWhenItEnds) {
  tStepper* stepper = Add(new tStepper, -1, 1);
  Add(NewCheckBox(), 0, -1);
  Open();
  Key(tKey::kEnter, true);
  EXPECT_FALSE(Window().IsEditing()) << "editing mode begins on the release";
  Key(tKey::kEnter, false);
  EXPECT_TRUE(Window().IsEditing());
  EXPECT_TRUE(stepper->IsEditing());
  EXPECT_EQ(TakeLog(), (tLog{"update 1", "update 1"}));
  Tap(tKey::kUp);
  TakeLog();
  Tap(tKey::kEnter);
  EXPECT_FALSE(Window().IsEditing());
  EXPECT_FALSE(stepper->IsEditing());
  // Ending an edit among other controls redraws the whole screen.
  EXPECT_EQ(TakeLog(), (tLog{"update 1", "changed 0", "full 2", "update 1"}));
  EXPECT_EQ(stepper->value, 1);
}

TEST_F(KeyContractTest, ExitLeavesEditingKeepingTheEdit) {
  tStepper* stepper = Add(new tStepper, -1, 1);
  Add(NewCheckBox(), 0, -1);
  Open();
  Tap(tKey::kEnter);
  Tap(tKey::kUp);
  Tap(tKey::kUp);
  TakeLog();
  Tap(tKey::kExit);
  EXPECT_FALSE(Window().IsEditing());
  EXPECT_FALSE(stepper->IsEditing());
  EXPECT_EQ(stepper->value, 2);
  EXPECT_EQ(TakeLog(), (tLog{"changed 0", "full 2"}));
  Tap(tKey::kExit);
  EXPECT_EQ(TakeLog(), (tLog{"close 1,2003"}));
}

TEST_F(KeyContractTest, EnterActingAsPressDoesNotToggle) {
  tStepper* stepper = Add(new tStepper, -1, 1);
  Add(NewCheckBox(), 0, -1);
  Open();
  stepper->actsAsPress = true;
  Tap(tKey::kEnter);
  EXPECT_FALSE(Window().IsEditing());
  EXPECT_EQ(stepper->presses, (std::vector<bool>{false}));
  EXPECT_EQ(TakeLog(), (tLog{"update 1", "update 1"}));
}

TEST_F(KeyContractTest, NoEditingModeOnlyClicks) {
  tStepper* stepper = Add(new tStepper, -1, 1);
  Add(NewCheckBox(), 0, -1);
  Open();
  stepper->SetHasEditingMode(false);
  Tap(tKey::kEnter);
  EXPECT_FALSE(Window().IsEditing());
  EXPECT_FALSE(stepper->IsEditing());
  EXPECT_EQ(TakeLog(), (tLog{"update 1", "click", "update 1"}));
}

TEST_F(KeyContractTest, ChooseOnEnterReportsTheChoiceInEditingMode) {
  tStepper* stepper = Add(new tStepper, -1, 1);
  Add(NewCheckBox(), 0, -1);
  Open();
  stepper->SetChooseOnEnter(true);
  Tap(tKey::kEnter);
  ASSERT_TRUE(Window().IsEditing());
  TakeLog();
  Tap(tKey::kEnter);
  EXPECT_TRUE(Window().IsEditing());
  EXPECT_EQ(TakeLog(), (tLog{"update 1", "chosen 0", "update 1"}));
}

// A disabled control takes no ENT: the release clicks.
TEST_F(KeyContractTest, DisabledControlIgnoresEnter) {
  tCheckBox* box = Add(NewCheckBox());
  Open();
  box->SetEnabled(false);
  Tap(tKey::kEnter);
  EXPECT_FALSE(box->IsChecked());
  EXPECT_EQ(TakeLog(), tLog{"click"});
}

// ---- focus movement -----------------------------------------------------

TEST_F(KeyContractTest, FocusSkipsInvisibleControls) {
  Add(NewCheckBox(), -1, 1);
  Add(NewCheckBox(), 0, 2)->SetVisible(false);
  Add(NewCheckBox(), 1, -1);
  Open();
  Tap(tKey::kDown);
  EXPECT_EQ(Window().FocusIndex(), 2);
  Tap(tKey::kUp);
  EXPECT_EQ(Window().FocusIndex(), 0);
  EXPECT_EQ(TakeLog(), (tLog{"update 1", "update 1"}));
}

// ---- buttons, check boxes, radio groups ---------------------------------

TEST_F(KeyContractTest, ButtonReportsOnePressOnRelease) {
  tButton* button = Add(NewButton());
  Open();
  Key(tKey::kEnter, true);
  EXPECT_TRUE(button->IsPressed());
  EXPECT_EQ(TakeLog(), tLog{"update 1"});
  Key(tKey::kEnter, false);
  EXPECT_FALSE(button->IsPressed());
  EXPECT_TRUE(button->HasFocus());
  EXPECT_EQ(TakeLog(), (tLog{"button 0", "update 1"}));
}

TEST_F(KeyContractTest, MovingAwayReleasesAHeldButtonWithoutAReport) {
  tButton* button = Add(NewButton(), -1, 1);
  Add(NewButton(), 0, -1);
  Open();
  Key(tKey::kEnter, true);
  ASSERT_TRUE(button->IsPressed());
  Tap(tKey::kDown);
  EXPECT_FALSE(button->IsPressed());
  EXPECT_FALSE(button->HasFocus());
  Key(tKey::kEnter, false);  // ENT comes up on the other button
  EXPECT_EQ(TakeLog(), (tLog{"update 1", "update 1", "update 1"}));
}

TEST_F(KeyContractTest, CheckBoxTogglesOncePerRelease) {
  tCheckBox* box = Add(NewCheckBox());
  Open();
  Key(tKey::kEnter, true);
  Key(tKey::kEnter, true);  // held: repeated presses
  EXPECT_FALSE(box->IsChecked());
  Key(tKey::kEnter, false);
  EXPECT_TRUE(box->IsChecked());
  Tap(tKey::kEnter);
  EXPECT_FALSE(box->IsChecked());
  EXPECT_EQ(TakeLog(), (tLog{"update 1", "update 1", "changed 0", "update 1", "update 1",
                             "changed 0", "update 1"}));
}

TEST_F(KeyContractTest, RadioGroupsAreIndependent) {
  // Group 0: 0, 1, 2; group 1: 3, 4; no group: 5 (works as a check box).
  for (int16_t i = 0; i < 6; ++i) {
    Add(NewRadio(i < 3 ? 0 : i < 5 ? 1 : -1), static_cast<int16_t>(i - 1),
        static_cast<int16_t>(i + 1 < 6 ? i + 1 : -1));
  }
  Open();
  auto checked = [&] {
    std::string s;
    for (int16_t i = 0; i < 6; ++i) s += static_cast<tRadioButton*>(At(i))->IsChecked() ? 'x' : '.';
    return s;
  };
  auto reports = [&] {
    tLog log;
    for (std::string& line : TakeLog()) {
      if (line.rfind("changed", 0) == 0) log.push_back(line);
    }
    return log;
  };
  Tap(tKey::kDown);  // focus 1
  TakeLog();
  Tap(tKey::kEnter);
  EXPECT_EQ(checked(), ".x....");
  EXPECT_EQ(reports(), (tLog{"changed 0", "changed 1", "changed 2"}));
  // Again on the checked one: it stays checked and every member reports.
  Tap(tKey::kEnter);
  EXPECT_EQ(checked(), ".x....");
  EXPECT_EQ(reports(), (tLog{"changed 0", "changed 1", "changed 2"}));
  Tap(tKey::kDown);
  Tap(tKey::kDown);
  Tap(tKey::kDown);  // focus 4
  TakeLog();
  Tap(tKey::kEnter);
  EXPECT_EQ(checked(), ".x..x.");
  EXPECT_EQ(reports(), (tLog{"changed 3", "changed 4"}));
  Tap(tKey::kDown);  // focus 5, no group
  TakeLog();
  Tap(tKey::kEnter);
  EXPECT_EQ(checked(), ".x..xx");
  EXPECT_EQ(reports(), tLog{"changed 5"});
}

// A static control never counts as one that takes the focus, and ENT on it
// only clicks.
TEST_F(KeyContractTest, StaticControlsNeverTakeTheFocus) {
  Add(new tTextCtrl(0, PackPoint(30, 10), tCanvasRef()), -1, 1);
  tStepper* stepper = Add(new tStepper, 0, -1);
  Open();
  EXPECT_TRUE(Window().IsSingleFocusable());
  EXPECT_FALSE(Window().IsEditing()) << "the focus is on the text, not on the field";
  EXPECT_FALSE(stepper->HasFocus());
  Tap(tKey::kEnter);
  EXPECT_EQ(TakeLog(), tLog{"click"});
}

}  // namespace

}  // namespace dialog_key_contract_test
