#include "app/map_database_binding.h"

#include "map/database_drawing.h"
#include "navigation/event_generator_client.h"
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

void tMapDatabaseLinks::ReleaseChartWorkspace() {
  map::ReleaseChartWorkspace();
}

}  // namespace app
