/*
 * Lays out a radio group of ways to make a waypoint and runs the checked one when Create is
 * pressed. Init marks the starting choice, OnControlChanged moves the focus to the button once
 * another choice is checked, and OnButtonPressed closes the screen before it acts. The position is
 * found here, comes back through PositionEntered, or is left to another screen that receives
 * request_. Positions handled here meet in CreateAt and go on to AddWaypointAndShowIt, which
 * stores the point and then opens its information screen.
 */
#include "ui/screens/waypoints/create_waypoint.h"

#include <new>

#include "kernel/date_time.h"
#include "kernel/mutex.h"
#include "kernel/system_events.h"
#include "navigation/event_generator.h"
#include "ui/controls/buttons.h"
#include "ui/framework/dialog_template.h"
#include "ui/framework/page_keys.h"
#include "ui/pages/point_info_dialog.h"
#include "ui/screens/common/message_boxes.h"
#include "ui/screens/common/screen_base.h"
#include "ui/screens/common/screen_opener.h"
#include "ui/screens/common/snapshots.h"
#include "ui/screens/common/store_texts.h"
#include "ui/screens/waypoints/average_waypoint.h"
#include "ui/screens/waypoints/project_waypoint.h"

namespace ui::screens::waypoints {

namespace {

#include "ui/screens/waypoints/generated/waypoint_texts.inc"

using D = tCreateWaypointDialog;

// A waypoint made at a position without a height of its own.
constexpr int32_t kNoAltitude = 0;

// clang-format off
constexpr tDialogItem kCreateWaypointItems[] = {
    ScreenItem(kKindButton, D::kCreate, D::kProjectedPos, D::kQuickSave, D::kCreate, D::kCreate, 9, 25, 163, 25, kCreateButton),
    // The six choices are one radio group, the default group 0.
    ScreenItem(kKindRadioButton, D::kQuickSave, D::kCreate, D::kCurrentPos, D::kQuickSave, D::kQuickSave, 17, 85, 154, 16, kQuickSaveChoice),
    ScreenItem(kKindRadioButton, D::kCurrentPos, D::kQuickSave, D::kCursorPos, D::kCurrentPos, D::kCurrentPos, 17, 109, 154, 16, kCurrentPosChoice),
    ScreenItem(kKindRadioButton, D::kCursorPos, D::kCurrentPos, D::kEnteredPos, D::kCursorPos, D::kCursorPos, 17, 133, 154, 16, kCursorPosChoice),
    ScreenItem(kKindRadioButton, D::kEnteredPos, D::kCursorPos, D::kAveragePos, D::kEnteredPos, D::kEnteredPos, 17, 157, 154, 16, kEnteredPosChoice),
    ScreenItem(kKindRadioButton, D::kAveragePos, D::kEnteredPos, D::kProjectedPos, D::kAveragePos, D::kAveragePos, 17, 181, 154, 16, kAveragePosChoice),
    ScreenItem(kKindRadioButton, D::kProjectedPos, D::kAveragePos, D::kCreate, D::kProjectedPos, D::kProjectedPos, 17, 205, 154, 16, kProjectedPosChoice),
    TitleItem(D::kTitleItem, kCreateWaypointTitle),
    FixedItem(kKindPicture, D::kCreateFromFrame, 7, 61, 167, 169, kCreateFromLabel),
};
// clang-format on

ui::controls::tRadioButton* Choice(const tDialog& dialog, int16_t index) {
  // Null both for a missing control and for one that is not a radio button, so callers test the
  // result before using it.
  return dynamic_cast<ui::controls::tRadioButton*>(dialog.ControlAt(index));
}

void AnnounceUserDataChanged() {
  // Before the event generator is built there is nothing to broadcast through, and the event is
  // dropped rather than kept for later.
  if (gEventGenerator.Built()) gEventGenerator->BroadcastEvent(kSystemEventUserData);
}

// The new slot, or -1 after the refusal has been shown.
int16_t AddWaypointOrTell(tDialog& window, const tMercatorPos& position, int32_t altitude) {
  // The slot counts only when the result is kStoreDone; on any other result the caller gets -1,
  // whatever the store call left in this variable.
  int16_t slot = -1;
  userdata::tWaypoint waypoint;
  const int32_t result = ui::pages::AddNewWaypoint(position, altitude, slot, waypoint);
  if (result == kStoreDone) return slot;
  if (result == kStoreOutOfSpace || result == kStoreNoMoreSlots) {
    ShowErrorBox(window, CreateRefusalText(tStoredKind::kWaypoint, result, window.Language()));
  }
  return -1;
}

}  // namespace

// A negative slot ends it here, with no event and no information screen. Otherwise the event goes
// out before the screen opens. The window passed in may already have had Close called on it, as
// OnButtonPressed does, and still serves as the parent of what opens next.
void AddWaypointAndShowIt(tDialog& window, const tMercatorPos& position, int32_t altitude,
                          const tDialogRequest& request, bool announce) {
  const int16_t slot = AddWaypointOrTell(window, position, altitude);
  if (slot < 0) return;
  if (announce) AnnounceUserDataChanged();
  ui::pages::OpenPointInfo(window, true, slot, tHandle(), false, request, false);
}

tCreateWaypointDialog::tCreateWaypointDialog(const tWindowArgs& a)
    : tDialog(a, kScreenWidth, kScreenHeight) {}

tDialog* MakeCreateWaypointDialog(const tWindowArgs& args) {
  return new (std::nothrow) tCreateWaypointDialog(args);
}

void tCreateWaypointDialog::Create() {
  controls_.Bind(*this);
  BuildFromTemplate(kCreateWaypointItems);
}

void tCreateWaypointDialog::Init() {
  // The cursor state is sampled once, at opening; the choice is not enabled or disabled again
  // while the screen is up.
  if (!MapCursorSnapshot().active) {
    if (tControl* cursor = ControlAt(kCursorPos)) cursor->SetEnabled(false);
  }
  if (ui::controls::tRadioButton* quick = Choice(*this, kQuickSave)) quick->SetChecked(true);
}

void tCreateWaypointDialog::OnControlChanged(int16_t index) {
  // Quick Save lies below this range, so checking it leaves the focus where it is; only the five
  // choices from kCurrentPos to kProjectedPos carry it to the button.
  if (index < kCurrentPos || index > kProjectedPos) return;
  const ui::controls::tRadioButton* chosen = Choice(*this, index);
  // A radio button that has just lost its check is ignored, so only the newly checked one moves
  // the focus. Nothing is left to do when the button already has it.
  if (!chosen || !chosen->IsChecked() || FocusIndex() == kCreate) return;
  // The old control is found through FocusIndex, so it must be cleared before SetFocusIndex below
  // records the new one. The controls' own focus marks and the dialog's index are separate and
  // have to be changed together.
  if (auto* from = dynamic_cast<ui::controls::tFocusControl*>(ControlAt(FocusIndex()))) {
    from->SetFocus(false);
  }
  if (auto* create = dynamic_cast<ui::controls::tFocusControl*>(ControlAt(kCreate))) {
    create->SetFocus(true);
  }
  SetFocusIndex(kCreate);
}

int16_t tCreateWaypointDialog::CheckedChoice() const {
  // Looks through indexes 1 to 6 in order and takes the first checked button, so the radio buttons
  // must keep consecutive values in the enum. With none checked the answer is Quick Save.
  for (int16_t i = kQuickSave; i <= kProjectedPos; ++i) {
    const ui::controls::tRadioButton* choice = Choice(*this, i);
    if (choice && choice->IsChecked()) return i;
  }
  return kQuickSave;
}

// Closes this screen and also the dialog it was opened from, but a page underneath stays. The
// opener is a different window with its own lock, which is held around its Close.
void tCreateWaypointDialog::CloseWithOpener() {
  Close();
  tDialog* opener = Parent().Get();
  if (!opener || opener->IsPage()) return;
  tMutexGuard guard(*opener->Lock());
  opener->Close();
}

void tCreateWaypointDialog::OnButtonPressed(int16_t index) {
  if (index != kCreate) return;
  // Closing comes first, so whatever the chosen way opens is not covered by this screen.
  // CheckedChoice reads the radio buttons after that, so the controls and request_ must outlive
  // Close.
  CloseWithOpener();
  switch (CheckedChoice()) {
    case kQuickSave:
      ui::framework::QuickSaveWaypoint(*this);
      break;
    case kCurrentPos:
      CreateAtCurrentPosition();
      break;
    case kCursorPos:
      CreateAtCursor();
      break;
    case kEnteredPos:
      // Nothing is stored yet: the entry starts from a default position, and the waypoint is made
      // when PositionEntered is called with the result.
      OpenEditPosition(*this, 0, tMercatorPos(), &D::PositionEntered);
      break;
    case kAveragePos:
      OpenAverageWaypoint(*this, &request_);
      break;
    case kProjectedPos:
      OpenProjectWaypoint(*this, &request_);
      break;
    default:
      break;
  }
}

void tCreateWaypointDialog::CreateAtCurrentPosition() {
  // One snapshot supplies the validity, the coordinates and the altitude, so they belong to the
  // same fix.
  const tFixSnapshot fix = FixSnapshot();
  if (!fix.valid) {
    ShowErrorBox(*this, ui::framework::PageKeyText(ui::framework::tPageKeyText::kNoPosition,
                                                   Language()));
    return;
  }
  const tGeoPos position{fix.latitude, fix.longitude};
  CreateAt(GeoToMercator(position), ui::framework::WholeAltitude(fix.altitude));
}

void tCreateWaypointDialog::CreateAtCursor() {
  // The snapshot's active flag is not tested here; Init has disabled this choice if the cursor was
  // not active when the screen opened.
  CreateAt(MapCursorSnapshot().position, kNoAltitude);
}

void tCreateWaypointDialog::PositionEntered(const tDialogRef& dialog,
                                            const tMercatorPos& position) {
  // The reference may no longer lead to a screen of this type by the time the entry is finished;
  // the position is then dropped.
  auto* screen = dynamic_cast<tCreateWaypointDialog*>(dialog.Get());
  if (!screen || !screen->Lock()) return;
  tMutexGuard guard(*screen->Lock());
  screen->CreateAt(position, kNoAltitude);
}

void tCreateWaypointDialog::CreateAt(const tMercatorPos& position, int32_t altitude) {
  // Announces the change, unlike Project Waypoint, which passes false to the same function.
  AddWaypointAndShowIt(*this, position, altitude, request_, true);
}

}  // namespace ui::screens::waypoints
