#include "ui/screens/common/map_page_helpers.h"

#include <algorithm>

#include "host/model_table.h"
#include "kernel/system_events.h"
#include "navigation/event_generator.h"
#include "platform/thread.h"
#include "ui/framework/group_manager_client.h"
#include "map/map_settings.h"
#include "userdata/data_storage_client.h"

namespace ui::screens::common {

namespace {

// The model feature word that moves the page ring to layout group 2.
constexpr int kPageGroupFeature = 4;
constexpr int16_t kModeEntry = 0;

// The map page to the front, "user data changed" when asked, the screens
// taken down.
void ShowMapPageAndClear(bool announce) {
  const tPageIdPair page = MapPageIdPair();
  tGroupManagerClient client;
  client.ShowPage(page.group, page.layout);
  if (announce && gEventGenerator.Built()) gEventGenerator->BroadcastEvent(kSystemEventUserData);
  client.SetWindowsFlag(false);
}

}  // namespace

tPageIdPair MapPageIdPair() {
  // The model table's lock is a host lock: no task may be parked holding it.
  platform::NoParkRegion region;
  tPageIdPair pair;
  pair.group = 1 + host::GetModelFeature(kPageGroupFeature);
  return pair;
}

void ShowPositionOnMapPage(int16_t entry, const tMercatorPos& position, bool announce) {
  tMapPageSettings settings;
  LoadMapPageSettings(entry, settings);
  settings.cursorUp = true;
  settings.cursorPos = position;
  settings.centrePos = position;
  settings.range = std::min(settings.range, kShowPositionRange);
  SaveMapPageSettings(entry, settings, false);
  ShowMapPageAndClear(announce);
}

void EnterMapMode(int32_t mode, int16_t routeSlot, int16_t index, const tMercatorPos* centre,
                  double rangeLimit) {
  tMapPageSettings settings;
  LoadMapPageSettings(kModeEntry, settings);
  settings.savedRange = settings.range;
  settings.savedCursorUp = settings.cursorUp;
  settings.savedCursorPos = settings.cursorPos;
  settings.savedCentrePos = settings.centrePos;
  settings.mode = mode;
  settings.routeIndex = routeSlot;
  settings.routeInsertIndex = index;
  if (centre) {
    settings.cursorUp = true;
    settings.cursorPos = *centre;
  }
  // The page draws around the second centre: it follows the centre also
  // when no point gave one, or the map could open away from its cursor.
  settings.centrePos = settings.cursorPos;
  if (rangeLimit > 0) settings.range = std::min(settings.range, rangeLimit);
  int32_t group = 0;
  int32_t layout = 0;
  tDataStorageClient store;
  store.GetActiveLayoutGroup(group);
  store.GetCurrentLayout(group, layout);
  settings.returnWindow[0] = group;
  settings.returnWindow[1] = layout;
  SaveMapPageSettings(kModeEntry, settings, false);
  ShowMapPageAndClear(false);
}

}  // namespace ui::screens::common
