// Dialogs built from their templates: the control each kind makes, what
// the items set on it, focus walks over templates with hidden and disabled
// controls, ENT and EXIT on the controls a template makes, and a
// template-built dialog as drawn.

#include "ui/framework/dialog_template.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/date_time.h"
#include "ui/controls/buttons.h"
#include "ui/controls/coordinate_field.h"
#include "ui/controls/entry_fields.h"
#include "ui/controls/frames.h"
#include "ui/controls/list_box.h"
#include "ui/controls/scroll_bar.h"
#include "ui/framework/dialog_fixture.h"
#include "ui/framework/dialog_golden.h"

using namespace ui::framework;

namespace dialog_template_test {
namespace {


// UI texts: English, and a French text where the test reads one.
#define UI_TEXT(name, english, french)                                                       \
  const char* const name[kLanguageCount] = {english, french,  english, english, english, english, \
                                            english, english, english, english, english}
UI_TEXT(kUseIndoorsTitle, "Use Indoors?", "Utiliser \xE0 l'int\xE9rieur ?");
UI_TEXT(kStopText, "Stop Searching", "Arr\xEAter");
UI_TEXT(kContinueText, "Continue Search", "Continuer");
UI_TEXT(kQuestionText, "Satellites are hard to find indoors.", "Peu de satellites ici.");
UI_TEXT(kStopHelp, "Stops the receiver.",
        "Arr\xEAte le r\xE9"
        "cepteur.");
UI_TEXT(kNameText, "Name", "Nom");
UI_TEXT(kOptionsText, "Options", "Options");
UI_TEXT(kTrackText, "Track", "Trace");
#undef UI_TEXT

// The "Use Indoors?" dialog: two buttons whose up and down links point at
// each other and whose left and right links point at themselves, a centred
// static text, and the title at index 2.
const tDialogItem kUseIndoors[] = {
    TemplateItem(kKindButton, 0, 1, 1, 0, 0, 0, 10, 62, 120, 16, kStopText, kStopHelp),
    TemplateItem(kKindButton, 1, 0, 0, 1, 1, 0, 10, 82, 120, 16, kContinueText),
    TemplateItem(kKindDialogTitle, 2, -1, -1, -1, -1, 0, 0, 0, 0, 0, kUseIndoorsTitle, nullptr, 0),
    TemplateItem(kKindText, 3, -1, -1, -1, -1, kAlignCentre, 6, 20, 128, 36, kQuestionText),
};

// A window whose Create builds its controls from a template of N items.
template <int N>
class tTemplateDialog : public tProbeDialog {
 public:
  tTemplateDialog(const tDialogItem* items, int16_t count, int16_t x, int16_t y, int16_t width,
                  int16_t height, bool centred, tMutex* lock, const tCanvasRef& canvas,
                  int32_t language)
      : tProbeDialog(kDialogId, x, y, width, height, centred, tMailAddress{5, 1}, lock, canvas,
                     nullptr, language),
        items_(items),
        count_(count) {
    SetRegistration({{5, 1}, 1});
  }
  void Create() override {
    tProbeDialog::Create();
    SetControls(storage.controls, storage.focusTable, count_);
    BuildFromTemplate(items_);
  }
  template <class T>
  T* At(int16_t index) const {
    return static_cast<T*>(ControlAt(index));
  }
  tDialogControls<N> storage;

 private:
  const tDialogItem* items_;
  int16_t count_;
};

template <int N>
using tTemplateRef = tShared<tTemplateDialog<N>, &ReleaseDialog>;

class DialogTemplateTest : public DialogTest {
 protected:
  // Opened as the compositor opens a window: event 0.
  template <int N>
  tTemplateRef<N> Open(const tDialogItem (&items)[N], int16_t x, int16_t y, int16_t width,
                       int16_t height, bool centred = false, int32_t language = 0,
                       int16_t count = N) {
    tTemplateRef<N> w(new tTemplateDialog<N>(items, count, x, y, width, height, centred, &lock_,
                                             canvas_, language));
    w->HandleEvent(kEventOpen);
    w->TakeCalls();
    Requests();
    return w;
  }
  // Press and release.
  template <class W>
  void Tap(W& w, int32_t pressEvent) {
    w->HandleEvent(pressEvent);
    w->HandleEvent(pressEvent + 1);
  }
};

// ---- building --------------------------------------------------------------------

TEST_F(DialogTemplateTest, EachKindMakesItsControl) {
  struct tCase {
    int8_t kind;
    int8_t parameter;
    int made;  // the made control's kind, -1 for none
  };
  const tCase cases[] = {
      {kKindPicture, 0, kKindPicture},         {kKindText, 2, kKindText},
      {kKindBarGauge, 0, kKindBarGauge},       {kKindScrollBar, 1, kKindScrollBar},
      {kKindButton, 0, kKindButton},           {kKindCheckBox, 0, kKindCheckBox},
      {kKindRadioButton, 3, kKindRadioButton}, {kKindComboBox, 0, kKindComboBox},
      {kKindListBox, 0, kKindListBox},         {kKindListControl, 1, kKindListControl},
      {kKindSlider, 0, kKindSlider},           {kKindChoiceField, 0, kKindChoiceField},
      {kKindDetailList, 0, kKindDetailList},   {kKindWedgeSlider, 0, kKindWedgeSlider},
      {kKindSpinField, 0, kKindSpinField},     {kKindPatternField, 0, kKindPatternField},
      {kKindNumberField, 1, kKindNumberField}, {kKindCoordinateField, 2, kKindCoordinateField},
      {kKindTimeField, 0, kKindTimeField},     {kKindTextField, 0, kKindTextField},
      {kKindDial, 0, -1},                      {kKindTreeList, 0, kKindTreeList},
      {kKindShadedBar, 0, -1},                 {24, 0, -1},
      {-3, 0, -1},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(int(c.kind));
    const tDialogItem items[] = {
        TemplateItem(c.kind, 0, -1, 1, -1, -1, c.parameter, 4, 6, 100, 40)};
    auto w = Open(items, 30, 50, 120, 100);
    tControl* made = w->ControlAt(0);
    if (c.made < 0) {
      EXPECT_EQ(made, nullptr);
      continue;
    }
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetKind(), c.made);
    // Placed relative to the dialog.
    EXPECT_EQ(made->X1(), 34);
    EXPECT_EQ(made->Y1(), 56);
    EXPECT_EQ(made->Width(), 100);
    EXPECT_EQ(made->Height(), 40);
    EXPECT_EQ(made->Font(), 11);
    EXPECT_EQ(w->Neighbour(0, kFocusDown), 1);
    EXPECT_EQ(w->Neighbour(0, kFocusUp), -1);
  }
}

TEST_F(DialogTemplateTest, ItemsSetTheirControlsParameters) {
  const tDialogItem items[] = {
      TemplateItem(kKindText, 0, -1, -1, -1, -1, kAlignRight, 0, 0, 50, 12, kNameText, nullptr, 9),
      TemplateItem(kKindRadioButton, 1, -1, -1, -1, -1, 4, 0, 14, 50, 12, kTrackText, kStopHelp),
      TemplateItem(kKindCoordinateField, 2, -1, -1, -1, -1, 1, 0, 30, 120, 30, kNameText),
      TemplateItem(kKindNumberField, 3, -1, -1, -1, -1, 0, 0, 62, 120, 16, kNameText, nullptr, 10,
                   40),
      TemplateItem(kKindNumberField, 4, -1, -1, -1, -1, 0, 0, 80, 120, 16, kNameText),
      TemplateItem(kKindScrollBar, 5, -1, -1, -1, -1, 1, 130, 0, 11, 90),
      TemplateItem(kKindScrollBar, 6, -1, -1, -1, -1, 0, 0, 100, 90, 11),
      TemplateItem(kKindListBox, 7, -1, -1, -1, -1, 0, 0, 112, 90, 40, kOptionsText),
      TemplateItem(kKindListBox, 8, -1, -1, -1, -1, 1, 95, 112, 60, 40, kOptionsText),
      TemplateItem(kKindDialogTitle, 9, -1, -1, -1, -1, 1, 0, 0, 0, 0, kUseIndoorsTitle),
  };
  for (int32_t language : {0, 1, 11, -2}) {
    SCOPED_TRACE(language);
    auto w = Open(items, 0, 0, 180, 240, false, language);
    const bool french = language == 1;
    EXPECT_EQ(w->template At<tTextCtrl>(0)->Alignment(), kAlignRight);
    EXPECT_EQ(w->ControlAt(0)->Font(), 9);
    EXPECT_EQ(w->ControlAt(0)->Text().ToUtf8(), french ? "Nom" : "Name");
    EXPECT_EQ(w->template At<tRadioButton>(1)->RadioGroup(), 4);
    EXPECT_EQ(w->template At<tRadioButton>(1)->HelpText().ToUtf8(),
              french ? "Arr\u00eate le r\u00e9cepteur." : "Stops the receiver.");
    EXPECT_EQ(w->template At<tCoordinateField>(2)->Part(), 1);
    EXPECT_TRUE(w->template At<tNumberField>(3)->CaptionPercentOn());
    EXPECT_EQ(w->template At<tNumberField>(3)->CaptionPercent(), 40);
    EXPECT_FALSE(w->template At<tNumberField>(4)->CaptionPercentOn());
    EXPECT_TRUE(w->template At<tNumberField>(4)->LabelAbove());
    EXPECT_TRUE(w->template At<tScrollBar>(5)->IsVertical());
    EXPECT_FALSE(w->template At<tScrollBar>(6)->IsVertical());
    EXPECT_TRUE(w->template At<tListBox>(7)->HasTitle());
    EXPECT_FALSE(w->template At<tListBox>(8)->HasTitle());
    // The title item makes no control and gives the title.
    EXPECT_EQ(w->ControlAt(9), nullptr);
    EXPECT_EQ(w->Title().ToUtf8(),
              french ? "Utiliser \u00e0 l'int\u00e9rieur ?" : "Use Indoors?");
    EXPECT_TRUE(w->HasVerticalTitle());
    EXPECT_TRUE(w->IsFocusable());
  }
}

// A dialog uses only as many items as it has controls, and an item naming a
// slot outside the array makes nothing.
TEST_F(DialogTemplateTest, TheDialogsControlCountBoundsTheTemplate) {
  const tDialogItem items[] = {
      TemplateItem(kKindButton, 0, -1, -1, -1, -1, 0, 0, 0, 50, 16),
      TemplateItem(kKindButton, 7, -1, -1, -1, -1, 0, 0, 20, 50, 16),
      TemplateItem(kKindButton, -2, -1, -1, -1, -1, 0, 0, 40, 50, 16),
      TemplateItem(kKindButton, 3, -1, -1, -1, -1, 0, 0, 60, 50, 16),
  };
  auto w = Open(items, 0, 0, 180, 240, false, 0, 3);
  EXPECT_EQ(w->ControlCount(), 3);
  EXPECT_NE(w->ControlAt(0), nullptr);
  EXPECT_EQ(w->ControlAt(1), nullptr);
  EXPECT_EQ(w->ControlAt(2), nullptr);
  EXPECT_EQ(w->storage.controls[3].Get(), nullptr) << "the fourth item is not read";
}

// ---- focus walks ------------------------------------------------------------------

// Five buttons in a column, linked down 0 -> 1 -> 2 -> 3 -> 4 and up back,
// and a title.
const tDialogItem kColumn[] = {
    TemplateItem(kKindButton, 0, -1, 1, 0, 0, 0, 10, 18, 100, 14),
    TemplateItem(kKindButton, 1, 0, 2, 1, 1, 0, 10, 34, 100, 14),
    TemplateItem(kKindButton, 2, 1, 3, 2, 2, 0, 10, 50, 100, 14),
    TemplateItem(kKindButton, 3, 2, 4, 3, 3, 0, 10, 66, 100, 14),
    TemplateItem(kKindButton, 4, 3, -1, 4, 4, 0, 10, 82, 100, 14),
    TemplateItem(kKindDialogTitle, 5, -1, -1, -1, -1, 0, 0, 0, 0, 0, kUseIndoorsTitle),
};

struct tWalkCase {
  const char* name;
  std::vector<int> hidden;
  std::vector<int> disabled;
  std::vector<int32_t> keys;  // press events, each followed by its release
  int focus;                  // the focus afterwards
  tLog calls;                 // the window's no-neighbour handlers
  tLog requests;
};

class FocusWalkTest : public DialogTemplateTest, public ::testing::WithParamInterface<tWalkCase> {
};

TEST_P(FocusWalkTest, OverAColumnOfButtons) {
  const tWalkCase& c = GetParam();
  auto w = Open(kColumn, 20, 20, 140, 120);
  for (int i : c.hidden) w->ControlAt(static_cast<int16_t>(i))->SetVisible(false);
  for (int i : c.disabled) w->ControlAt(static_cast<int16_t>(i))->SetEnabled(false);
  for (int32_t key : c.keys) Tap(w, key);
  EXPECT_EQ(w->FocusIndex(), c.focus);
  for (int16_t i = 0; i < 5; ++i) {
    EXPECT_EQ(static_cast<tButton*>(w->ControlAt(i))->HasFocus(), i == c.focus) << i;
  }
  tLog neighbourCalls;
  for (const std::string& call : w->TakeCalls()) {
    if (call.rfind("OnNo", 0) == 0) neighbourCalls.push_back(call);
  }
  EXPECT_EQ(neighbourCalls, c.calls);
  EXPECT_EQ(Requests(), c.requests);
}

INSTANTIATE_TEST_SUITE_P(
    Walks, FocusWalkTest,
    ::testing::Values(
        tWalkCase{"DownMovesAlongTheLinks", {}, {}, {kEventDownPress}, 1, {}, {"update 1"}},
        tWalkCase{"HiddenControlsArePassedOver",
                  {1, 2},
                  {},
                  {kEventDownPress},
                  3,
                  {},
                  {"update 1"}},
        tWalkCase{"DisabledControlsStillTakeTheFocus",
                  {},
                  {1},
                  {kEventDownPress},
                  1,
                  {},
                  {"update 1"}},
        tWalkCase{"NoNeighbourKeepsTheFocusAndClicks",
                  {},
                  {},
                  {kEventUpPress},
                  0,
                  {"OnNoUpNeighbour"},
                  {"click"}},
        // Every control below is hidden: the walk reaches the end of the
        // links and finds none.
        tWalkCase{"HiddenToTheEndIsNoNeighbour",
                  {1, 2, 3, 4},
                  {},
                  {kEventDownPress},
                  0,
                  {"OnNoDownNeighbour"},
                  {"click"}},
        tWalkCase{"ALinkToItselfClicks", {}, {}, {kEventLeftPress}, 0, {}, {"click"}},
        tWalkCase{"UpAndDownAgain",
                  {2},
                  {},
                  {kEventDownPress, kEventDownPress, kEventUpPress},
                  1,
                  {},
                  {"update 1", "update 1", "update 1"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The walk through invisible controls that link to each other in a circle
// ends: the focus stays where it was and the key clicks once.
TEST_F(DialogTemplateTest, ACircleOfHiddenControlsEndsTheWalk) {
  const tDialogItem items[] = {
      TemplateItem(kKindButton, 0, -1, 1, -1, -1, 0, 10, 18, 100, 14),
      TemplateItem(kKindButton, 1, 2, 2, -1, -1, 0, 10, 34, 100, 14),
      TemplateItem(kKindButton, 2, 1, 1, -1, -1, 0, 10, 50, 100, 14),
      TemplateItem(kKindCheckBox, 3, 3, 3, 3, 3, 0, 10, 66, 100, 14),
  };
  auto w = Open(items, 0, 0, 140, 120);
  w->ControlAt(1)->SetVisible(false);
  w->ControlAt(2)->SetVisible(false);
  w->HandleEvent(kEventDownPress);
  w->HandleEvent(kEventDownPress);  // held: refused once per press
  w->HandleEvent(kEventDownRelease);
  EXPECT_EQ(w->FocusIndex(), 0);
  EXPECT_TRUE(static_cast<tButton*>(w->ControlAt(0))->HasFocus());
  EXPECT_EQ(Requests(), tLog{"click"});
  // A hidden control linking to itself stops the walk the same way.
  w->HandleEvent(kEventDownPress);
  EXPECT_EQ(Requests(), tLog{"click"});
}

// The title item's slot stays empty: a link into it, or out of the table,
// leaves the focus where it was.
TEST_F(DialogTemplateTest, LinksToAnEmptySlotOrOutOfTheTableGoNowhere) {
  const tDialogItem items[] = {
      TemplateItem(kKindButton, 0, 1, 5, -1, -1, 0, 10, 18, 100, 14),
      TemplateItem(kKindDialogTitle, 1, -1, -1, -1, -1, 0, 0, 0, 0, 0, kUseIndoorsTitle),
  };
  auto w = Open(items, 0, 0, 140, 120);
  for (int32_t key : {kEventUpPress, kEventDownPress}) {
    Tap(w, key);
    EXPECT_EQ(w->FocusIndex(), 0);
    EXPECT_EQ(Requests(), tLog{"click"});
  }
}

TEST_F(DialogTemplateTest, UseIndoorsButtonsLinkToEachOtherAndToThemselves) {
  auto w = Open(kUseIndoors, 0, 0, 140, 110, true);
  EXPECT_EQ(w->X(), 20);
  EXPECT_EQ(w->Y(), 65);
  EXPECT_EQ(w->ControlAt(1)->X1(), 30);
  EXPECT_EQ(w->ControlAt(1)->Y1(), 147);
  EXPECT_EQ(w->ControlAt(2), nullptr);
  EXPECT_EQ(w->FocusIndex(), 0);
  Tap(w, kEventDownPress);
  EXPECT_EQ(w->FocusIndex(), 1);
  Tap(w, kEventDownPress);
  EXPECT_EQ(w->FocusIndex(), 0);
  Tap(w, kEventRightPress);
  EXPECT_EQ(w->FocusIndex(), 0);
  EXPECT_EQ(Requests(), (tLog{"update 1", "update 1", "click"}));
}

// ---- ENT and EXIT on template controls -----------------------------------------

TEST_F(DialogTemplateTest, EnterOnAPushButtonActsOnTheReleaseWithoutTheFocusMark) {
  auto w = Open(kUseIndoors, 0, 0, 140, 110, true);
  Tap(w, kEventDownPress);
  Requests();
  w->TakeCalls();
  w->HandleEvent(kEventEnterPress);
  EXPECT_TRUE(w->template At<tButton>(1)->IsPressed());
  EXPECT_EQ(w->TakeCalls(), tLog{"OnEnter press"});
  w->HandleEvent(kEventEnterRelease);
  EXPECT_EQ(w->TakeCalls(), (tLog{"OnEnter release", "button 1"}));
  EXPECT_FALSE(w->template At<tButton>(1)->IsPressed());
  EXPECT_TRUE(w->template At<tButton>(1)->HasFocus());
  EXPECT_EQ(Requests(), (tLog{"update 1", "update 1"}));
  // Moving away from a pressed button lets it go.
  w->HandleEvent(kEventEnterPress);
  Tap(w, kEventUpPress);
  EXPECT_FALSE(w->template At<tButton>(1)->IsPressed());
  EXPECT_EQ(w->FocusIndex(), 0);
}

// ENT on a radio button gives every focusable member of its group the
// press and the release, then reports each in index order.
TEST_F(DialogTemplateTest, EnterOnARadioGroup) {
  const tDialogItem items[] = {
      TemplateItem(kKindRadioButton, 0, -1, 1, -1, -1, 2, 10, 10, 100, 14, kTrackText),
      TemplateItem(kKindCheckBox, 1, 0, 2, -1, -1, 0, 10, 26, 100, 14, kTrackText),
      TemplateItem(kKindRadioButton, 2, 1, 3, -1, -1, 2, 10, 42, 100, 14, kTrackText),
      TemplateItem(kKindRadioButton, 3, 2, -1, -1, -1, 5, 10, 58, 100, 14, kTrackText),
  };
  auto w = Open(items, 0, 0, 140, 120);
  w->template At<tRadioButton>(0)->SetChecked(true);
  Tap(w, kEventDownPress);
  Tap(w, kEventDownPress);
  Requests();
  w->TakeCalls();
  Tap(w, kEventEnterPress);
  EXPECT_EQ(w->TakeCalls(), (tLog{"OnEnter press", "OnEnter release", "changed 0", "changed 2"}));
  EXPECT_FALSE(w->template At<tRadioButton>(0)->IsChecked());
  EXPECT_TRUE(w->template At<tRadioButton>(2)->IsChecked());
  EXPECT_FALSE(w->template At<tRadioButton>(3)->IsChecked()) << "another group";
  EXPECT_EQ(Requests(), (tLog{"update 1", "update 1"}));
  // A check box toggles and reports on the release.
  Tap(w, kEventUpPress);
  w->TakeCalls();
  Requests();
  Tap(w, kEventEnterPress);
  EXPECT_TRUE(w->template At<tCheckBox>(1)->IsChecked());
  EXPECT_EQ(w->TakeCalls(), (tLog{"OnEnter press", "OnEnter release", "changed 1"}));
}

TEST_F(DialogTemplateTest, EnterOnADisabledControlClicksOnTheRelease) {
  auto w = Open(kUseIndoors, 0, 0, 140, 110, true);
  w->ControlAt(0)->SetEnabled(false);
  w->HandleEvent(kEventEnterPress);
  EXPECT_EQ(Requests(), tLog{});
  w->HandleEvent(kEventEnterRelease);
  EXPECT_EQ(Requests(), tLog{"click"});
  EXPECT_EQ(w->TakeCalls(), (tLog{"OnEnter press", "OnEnter release"}));
}

// A dialog whose only focusable control is an entry field opens editing
// it; ENT that ends the edit reports the change and closes the dialog, and
// so does EXIT.
TEST_F(DialogTemplateTest, AOneFieldDialogOpensEditingAndClosesWhenTheEditEnds) {
  const tDialogItem items[] = {
      TemplateItem(kKindText, 0, -1, -1, -1, -1, 0, 4, 20, 100, 12, kNameText),
      TemplateItem(kKindTextField, 1, -1, -1, -1, -1, 0, 4, 34, 150, 30, kNameText),
      TemplateItem(kKindDialogTitle, 2, -1, -1, -1, -1, 0, 0, 0, 0, 0, kUseIndoorsTitle),
  };
  struct tCase {
    int32_t key;
    tLog calls;
  };
  for (const tCase& c : {tCase{kEventEnterPress, {"OnEnter press", "OnEnter release", "changed 1",
                                                  "Close"}},
                         tCase{kEventExitPress, {"OnExit press", "OnExit release", "changed 1",
                                                 "Close"}}}) {
    SCOPED_TRACE(c.key);
    tTemplateRef<3> w(new tTemplateDialog<3>(items, 3, 10, 10, 160, 80, false, &lock_, canvas_, 0));
    w->onInit = [](tProbeDialog& d) { d.SetFocusIndex(1); };
    w->HandleEvent(kEventOpen);
    EXPECT_TRUE(w->IsSingleFocusable());
    EXPECT_TRUE(w->IsEditing());
    EXPECT_TRUE(w->template At<tTextField>(1)->IsEditing());
    w->TakeCalls();
    Requests();
    Tap(w, c.key);
    EXPECT_EQ(w->TakeCalls(), c.calls);
    EXPECT_FALSE(w->IsEditing());
    EXPECT_FALSE(w->template At<tTextField>(1)->IsEditing());
    EXPECT_TRUE(w->IsClosed());
  }
}

// With two or more focusable controls EXIT while editing only ends the
// edit (keeping the value) and redraws the whole screen.
TEST_F(DialogTemplateTest, ExitWhileEditingAmongOthersOnlyEndsTheEdit) {
  const tDialogItem items[] = {
      TemplateItem(kKindNumberField, 0, -1, 1, -1, -1, 0, 4, 20, 150, 30, kNameText),
      TemplateItem(kKindButton, 1, 0, -1, -1, -1, 0, 4, 60, 100, 16, kStopText),
  };
  auto w = Open(items, 10, 10, 160, 90);
  EXPECT_FALSE(w->IsEditing());
  Tap(w, kEventEnterPress);
  EXPECT_TRUE(w->IsEditing());
  EXPECT_EQ(Requests(), (tLog{"update 1", "update 1"}));
  // The arrows now go to the field.
  Tap(w, kEventDownPress);
  EXPECT_EQ(w->FocusIndex(), 0);
  w->TakeCalls();
  Requests();
  Tap(w, kEventExitPress);
  EXPECT_EQ(w->TakeCalls(), (tLog{"OnExit press", "OnExit release", "changed 0"}));
  EXPECT_EQ(Requests(), tLog{"full 2"});
  EXPECT_FALSE(w->IsEditing());
  EXPECT_FALSE(w->IsClosed());
  // ENT that ends an edit among others redraws the whole screen as well.
  Tap(w, kEventEnterPress);
  Tap(w, kEventEnterPress);
  EXPECT_EQ(Requests(), (tLog{"update 1", "update 1", "update 1", "full 2", "update 1"}));
}

// In editing mode the arrows go to the control: a change is reported and
// redrawn on the press, a refusal clicks once per press.
TEST_F(DialogTemplateTest, ArrowsInEditingMode) {
  const tDialogItem items[] = {
      TemplateItem(kKindButton, 0, -1, 1, -1, -1, 0, 4, 60, 100, 16, kStopText),
      TemplateItem(kKindButton, 1, 0, -1, -1, -1, 0, 4, 80, 100, 16, kStopText),
  };
  auto w = Open(items, 10, 10, 160, 120);
  // A stepper in place of the first button, edited.
  struct tStepper : tEditableControl {
    explicit tStepper(const tCanvasRef& canvas)
        : tEditableControl(PackPoint(14, 30), PackPoint(80, 20), canvas) {}
    int GetKind() const override { return kKindSpinField; }
    bool OnUp(bool pressed) override {
      if (!pressed) return kArrowHandled;
      return value < 1 ? (++value, kArrowHandled) : kArrowUnchanged;
    }
    int value = 0;
  };
  w->storage.controls[0] = tControlRef(new tStepper(canvas_));
  w->SetEditing(true);
  w->HandleEvent(kEventUpPress);
  EXPECT_EQ(w->TakeCalls(), (tLog{"OnUp press", "changed 0"}));
  EXPECT_EQ(Requests(), tLog{"update 1"});
  w->HandleEvent(kEventUpPress);
  w->HandleEvent(kEventUpPress);
  EXPECT_EQ(Requests(), tLog{"click"});
  w->HandleEvent(kEventUpRelease);
  w->HandleEvent(kEventUpPress);
  EXPECT_EQ(Requests(), tLog{"click"});
  // LEFT means nothing to it.
  w->HandleEvent(kEventLeftPress);
  EXPECT_EQ(Requests(), tLog{});  // the key was clicked for this press already
  EXPECT_EQ(w->FocusIndex(), 0);
}

// An editing list that reports a chosen entry gets OnListItemChosen on the
// ENT release; a control that takes ENT itself is let go and redrawn.
TEST_F(DialogTemplateTest, EnterOnListsThatChooseOrConsumeTheKey) {
  const tDialogItem items[] = {
      TemplateItem(kKindListBox, 0, -1, 1, -1, -1, 0, 4, 20, 150, 60, kOptionsText),
      TemplateItem(kKindButton, 1, 0, -1, -1, -1, 0, 4, 90, 100, 16, kStopText),
  };
  auto w = Open(items, 10, 10, 160, 120);
  auto* list = w->template At<tListBox>(0);
  list->AddItem(tString::FromText("One"));
  list->AddItem(tString::FromText("Two"));
  list->SetChooseOnEnter(true);
  Tap(w, kEventEnterPress);
  ASSERT_TRUE(w->IsEditing());
  w->TakeCalls();
  Tap(w, kEventEnterPress);
  EXPECT_EQ(w->TakeCalls(), (tLog{"OnEnter press", "OnEnter release", "chosen 0"}));
  EXPECT_TRUE(w->IsEditing());

  // A control without an editing mode clicks.
  list->SetHasEditingMode(false);
  w->SetEditing(false);
  Requests();
  Tap(w, kEventEnterPress);
  EXPECT_EQ(Requests(), (tLog{"update 1", "click", "update 1"}));
}

// ---- drawing ---------------------------------------------------------------------

// The "Use Indoors?" dialog as the compositor draws it, cut to the window:
// the frame and title bar, the two buttons with the focused one marked,
// and the centred question.
TEST_F(DialogTemplateTest, TemplateBuiltDialogAsDrawn) {
  auto w = Open(kUseIndoors, 0, 0, 140, 110, true);
  w->HandleEvent(kEventRedraw);
  const tTextRaster screen = Read();
  tTextRaster window;
  for (int y = w->Y(); y <= w->Bottom(); ++y) {
    window.push_back(screen[y].substr(w->X(), w->Width()));
  }
  // Nothing outside the window.
  for (int y = 0; y < 240; ++y) {
    for (int x = 0; x < 180; ++x) {
      const bool inside = x >= w->X() && x <= w->Right() && y >= w->Y() && y <= w->Bottom();
      if (!inside) {
        ASSERT_EQ(screen[y][x], '.') << x << "," << y;
      }
    }
  }
  EXPECT_RASTER(window, kUseIndoorsDrawn);
}

}  // namespace

}  // namespace dialog_template_test
