/*
 * Offers three ways to remove icons and carries each out through the data store or the map page's
 * settings. Deleting all waits for the answer in OnChildResult, and deleting by symbol waits for
 * SymbolChosen; the third way deletes nothing itself but switches the mode of the map page
 * remembered by Init. The two ways that delete here broadcast the user data event afterwards.
 */
#include "ui/screens/waypoints/delete_icons.h"

#include <new>

#include "kernel/date_time.h"
#include "kernel/mutex.h"
#include "kernel/system_events.h"
#include "navigation/event_generator.h"
#include "ui/framework/dialog_template.h"
#include "ui/framework/group_manager_client.h"
#include "ui/framework/menu_server.h"
#include "map/map_settings.h"
#include "ui/screens/common/message_boxes.h"
#include "ui/screens/common/screen_base.h"
#include "ui/screens/common/snapshots.h"
#include "ui/screens/waypoints/symbol_dialog.h"
#include "userdata/data_storage_client.h"

namespace ui::screens::waypoints {

namespace {

#include "ui/screens/waypoints/generated/waypoint_texts.inc"

using D = tDeleteIconsDialog;

constexpr int16_t kWidth = 164;
constexpr int16_t kHeight = 114;
constexpr int32_t kBoxTimeoutMs = 5000;

// clang-format off
constexpr tDialogItem kDeleteIconsItems[] = {
    ScreenItem(kKindButton, D::kDeleteAll, D::kDeleteFromMap, D::kDeleteBySymbol, D::kDeleteAll, D::kDeleteAll, 8, 17, 148, 25, kDeleteAllIconsButton),
    ScreenItem(kKindButton, D::kDeleteBySymbol, D::kDeleteAll, D::kDeleteFromMap, D::kDeleteBySymbol, D::kDeleteBySymbol, 8, 49, 148, 25, kDeleteBySymbolButton),
    ScreenItem(kKindButton, D::kDeleteFromMap, D::kDeleteBySymbol, D::kDeleteAll, D::kDeleteFromMap, D::kDeleteFromMap, 8, 81, 148, 25, kDeleteFromMapButton),
    TitleItem(D::kTitleItem, kDeleteIconsTitle),
};
// clang-format on

void AnnounceUserDataChanged() {
  // Without a built event generator the event is simply not sent; the deletion itself stands.
  if (gEventGenerator.Built()) gEventGenerator->BroadcastEvent(kSystemEventUserData);
}

}  // namespace

tDeleteIconsDialog::tDeleteIconsDialog(const tWindowArgs& a) : tDialog(a, kWidth, kHeight, true) {}

tDialog* MakeDeleteIconsDialog(const tWindowArgs& args) {
  return new (std::nothrow) tDeleteIconsDialog(args);
}

void tDeleteIconsDialog::Create() {
  controls_.Bind(*this);
  BuildFromTemplate(kDeleteIconsItems);
}

void tDeleteIconsDialog::Init() {
  // The page is remembered at opening, so DeleteFromMap later changes the same page whose mode is
  // tested here.
  mapPage_ = MapCursorSnapshot().page;
  map::tMapPageSettings settings;
  map::LoadMapPageSettings(mapPage_, settings);
  // Tests a run of neighbouring mode values, so it depends on their order in the map settings.
  // DeleteFromMap overwrites the mode, and disabling the button keeps these modes from being lost
  // that way.
  if (settings.mode >= map::kMapModeRoute && settings.mode <= map::kMapModePlanVoder) {
    if (tControl* fromMap = ControlAt(kDeleteFromMap)) fromMap->SetEnabled(false);
  }
}

void tDeleteIconsDialog::OnButtonPressed(int16_t index) {
  switch (index) {
    case kDeleteAll:
      // Only asks. The icons are deleted in OnChildResult, once the box reports its answer.
      ShowWarningBox(*this, UiTextIn(kDeleteAllIconsQuestion, Language()));
      tGroupManagerClient().Refresh();
      break;
    case kDeleteBySymbol:
      // When the symbol screen cannot be opened, a key click is the only response and this screen
      // stays up.
      if (!OpenSymbolDialog(tDialogRef(this), kFirstSymbol, &D::SymbolChosen)) PlayKeyClick();
      break;
    case kDeleteFromMap:
      DeleteFromMap();
      break;
    default:
      break;
  }
}

void tDeleteIconsDialog::OnChildResult(int16_t result) {
  // With an answer other than Yes, the icons remain and the screen stays open for another choice.
  if (result != kAnswerYes) return;
  userdata::tDataStorageClient().DeleteAllIcons();
  AnnounceUserDataChanged();
  Close();
}

void tDeleteIconsDialog::SymbolChosen(const tDialogRef& dialog, int32_t symbol) {
  // The screen may be gone when the symbol arrives, and the choice is then ignored. Otherwise its
  // lock is taken before any member is touched.
  auto* screen = dynamic_cast<tDeleteIconsDialog*>(dialog.Get());
  if (!screen || !screen->Lock()) return;
  tMutexGuard guard(*screen->Lock());
  screen->DeleteIconsOf(symbol);
}

void tDeleteIconsDialog::DeleteIconsOf(int32_t symbol) {
  Close();
  userdata::tDataStorageClient store;
  // Zero beforehand, so the loop has nothing to do unless the store reports icons.
  int16_t count = 0;
  store.GetIconCount(count);
  // A deletion moves the later icons down: index i is looked at again.
  for (int16_t i = 0; i < count;) {
    userdata::tIcon icon;
    // Each pass either lowers count or raises i, so the loop ends even if a read or deletion
    // fails; such an icon is stepped over. With symbols 7, 7, 2 and 7 chosen, index 0 is deleted
    // twice, count falls from 3 to 1, then i moves to 1 and the loop stops.
    if (store.GetIcon(i, icon) == 0 && icon.symbol == symbol && store.DeleteIcon(i) == 0) {
      --count;
    } else {
      ++i;
    }
  }
  // Sent once after the whole loop rather than for each icon.
  AnnounceUserDataChanged();
  ShowNoticeBox(*this, UiTextIn(kIconsOfSymbolDeleted, Language()), kBoxTimeoutMs);
}

void tDeleteIconsDialog::DeleteFromMap() {
  Close();
  tMenuServerClient().CloseAllMenus();
  ShowNoticeBox(*this, UiTextIn(kInstructionsTitle, Language()),
                UiTextIn(kDeleteFromMapInstructions, Language()), kBoxTimeoutMs);
  // The settings are loaded in full and only the mode is changed, so saving them keeps the page's
  // other values. The refresh comes after the save, when the new mode is in place.
  map::tMapPageSettings settings;
  map::LoadMapPageSettings(mapPage_, settings);
  settings.mode = map::kMapModeDeleteIcon;
  map::SaveMapPageSettings(mapPage_, settings, false);
  tGroupManagerClient().Refresh();
}

}  // namespace ui::screens::waypoints
