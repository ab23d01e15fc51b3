#include "app/page_keys_binding.h"

#include "app/map_page_binding.h"
#include "kernel/mutex.h"
#include "navigation/event_generator.h"
#include "navigation/event_generator_client.h"
#include "positioning/gps_service.h"
#include "ui/pages/point_info_dialog.h"
#include "ui/screens/find/find_by_nearest.h"
#include "ui/screens/waypoints/symbol_dialog.h"
#include "userdata/data_storage_client.h"
#include "userdata/default_names.h"

namespace app {

namespace {

// The GPS clock's present time, tDateTime seconds (0 without the service).
int32_t PresentTime() {
  if (!positioning::gGps.Built()) return 0;
  return positioning::gGps->GetDateTime().ToSeconds();
}

}  // namespace

void tPageKeysBinding::ReadPosition(ui::framework::tPagePosition& out) {
  out = ui::framework::tPagePosition();
  if (!navigation::gEventGenerator.Built()) return;
  // The EventGenerator's lock first, then the position's own: the order
  // every window task keeps.
  tMutexGuard events(navigation::gEventGenerator->Lock());
  out.demoMode = navigation::gEventGenerator->DemoMode() ? 1 : 0;
  // The map cursor, as the map page left it in the EventGenerator.
  const navigation::tStoredPosition cursor = navigation::gEventGenerator->StoredPosition();
  out.cursorActive = cursor.flag != 0 ? 1 : 0;
  out.cursor = cursor.position;
  // The fix the pages show: with the simulator on, the simulated one.
  const navigation::tNavigationResult fix = navigation::gEventGenerator->Results().CurrentData();
  out.fixValid = navigation::HasPresentPosition(fix) ? 1 : 0;
  out.fix = GeoToMercator(fix.position);
  out.fixAltitude = fix.altitude;
  out.fixTime = PresentTime();
}

bool tPageKeysBinding::BlinkPhase() {
  return navigation::gEventGenerator.Built() && navigation::gEventGenerator->BlinkPhase();
}

int32_t tPageKeysBinding::AddNewWaypoint(tMailAddress owner, int32_t language,
                                         const tMercatorPos& position, int32_t altitude,
                                         int16_t& slot, tString& name) {
  userdata::tWaypoint waypoint;
  const int32_t result = ui::pages::AddNewWaypoint(position, altitude, slot, waypoint);
  name = result == 0 ? waypoint.name : tString();
  return result;
}

int32_t tPageKeysBinding::RenameWaypoint(int16_t slot, const tString& name, int32_t symbol) {
  userdata::tDataStorageClient store;
  userdata::tWaypoint waypoint;
  const int32_t found = store.GetWaypoint(slot, waypoint);
  if (found != 0) return found;
  waypoint.name = name;
  waypoint.symbol = symbol;
  return store.SetWaypoint(slot, waypoint);
}

int32_t tPageKeysBinding::SaveHomeWaypoint(int32_t language, const tMercatorPos& position,
                                           int32_t altitude, int32_t creationTime,
                                           int32_t symbol) {
  userdata::tWaypoint waypoint;
  waypoint.position = position;
  waypoint.altitude = altitude;
  waypoint.creationTime = creationTime;
  waypoint.symbol = symbol;
  // The store looks the Home waypoint up by this name.
  waypoint.name = userdata::HomeWaypointName(language);
  int16_t slot = 0;
  return userdata::tDataStorageClient().SaveHomeWaypoint(language, waypoint, slot);
}

// The navigation state takes the EventGenerator lock after the page's own:
// that order is allowed, and nothing here waits for a reply.
void tPageKeysBinding::GoToManOverboard(int16_t slot) {
  navigation::tEventGeneratorClient().GoToTarget(slot);
}

int32_t tPageKeysBinding::AddIcon(const tMercatorPos& position, int32_t symbol) {
  userdata::tIcon icon;
  icon.position = position;
  icon.symbol = symbol;
  int16_t index = 0;
  return userdata::tDataStorageClient().AddIcon(icon, index);
}

void tPageKeysBinding::CommitMapPageSettings() {
  WriteEveryMapPageSettings();
}

bool tPageKeysBinding::OpenSymbolChooser(const ui::framework::tDialogRef& page,
                                         int32_t initialSymbol,
                                         ui::framework::tSymbolChosenFn chosen) {
  return ui::screens::waypoints::OpenSymbolDialog(page, initialSymbol, chosen);
}

bool tPageKeysBinding::OpenNearestFinder(const ui::framework::tDialogRef& parent,
                                         const tString& category, const tString& group) {
  if (!parent) return false;
  return ui::screens::find::OpenFindByNearest(
      *parent, false, false, 0, tString::FromText("Aviation"), tString::FromText("Airports"), true,
      tString(), false, ui::framework::tDialogRequest(), false);
}

}  // namespace app
