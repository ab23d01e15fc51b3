#include "app/map_database_binding.h"

#include "map/airport_cache.h"
#include "map/database_drawing.h"
#include "navigation/event_generator_client.h"
#include "navigation/nav_target.h"
#include "search/search_cancel.h"
#include "userdata/data_storage_client.h"
#include "ui/framework/group_manager_client.h"
#include "ui/framework/page_manager.h"

namespace app {

namespace {

// The GroupManager's request 24: the active window is redrawn.
constexpr int16_t kRefreshActiveWindowRequest = 24;

}  // namespace

int32_t tMapDatabaseLinks::PageMode() {
  if (!ui::framework::gPageManager.Built()) return ui::framework::kLandMode;
  ui::framework::tPageSettings settings;
  ui::framework::tPageManagerClient().LoadSettings(settings);
  return settings.operatingMode;
}

void tMapDatabaseLinks::PostWindowRequest(int16_t code) {
  if (code == kRefreshActiveWindowRequest) ui::framework::tGroupManagerClient().RefreshActiveWindow();
}

void tMapDatabaseLinks::RefreshWindows() {
  ui::framework::tGroupManagerClient().Refresh();
}

void tMapDatabaseLinks::PostSystemEvent(int32_t event) {
  navigation::tEventGeneratorClient().PostSystemEvent(event);
}

void tMapDatabaseLinks::MarkMapSetChanged() {
  search::SearchCancel().MarkMapSetChanged();
}

void tMapDatabaseLinks::ClearSearchCaches() {
  map::ClearAirportRecordCache();
}

void tMapDatabaseLinks::RefreshRunwayGuidance() {
  navigation::tNavTarget target;
  navigation::LoadNavigationTarget(target);
  bool routeGone = false;
  if (target.following) {
    int16_t count = 0;
    routeGone = userdata::tDataStorageClient().GetRoutePointCount(target.route, count) != 0;
  }
  map::gMapDatabase->SetupRunwayGuidance(routeGone);
}

void tMapDatabaseLinks::ReleaseChartWorkspace() {
  map::ReleaseChartWorkspace();
}

}  // namespace app
