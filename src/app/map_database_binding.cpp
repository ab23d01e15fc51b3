/*
 * Answers the map database's questions to the layers above it by forwarding each one to the
 * service that owns the answer. The calls fall into two groups: the window, event, search and
 * navigation side, and the chart engine behind charts::glue. No state is held here; settings and
 * the navigation target are loaded afresh on each call that needs them. Much of the work is
 * fitting one side's convention to the other's, such as turning a success flag into a result code
 * or a pass number into a drawing routine.
 */
#include "app/map_database_binding.h"

#include "charts/glue/chart_choice.h"
#include "charts/glue/chart_draw_passes.h"
#include "charts/glue/chart_mount.h"
#include "charts/glue/chart_object_info.h"
#include "charts/glue/chart_workspace.h"
#include "map/airport_cache.h"
#include "map/map_settings.h"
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
  // Without a page manager there are no settings to load, so the land mode is answered before the
  // client is used.
  if (!ui::framework::gPageManager.Built()) return ui::framework::kLandMode;
  ui::framework::tPageSettings settings;
  ui::framework::tPageManagerClient().LoadSettings(settings);
  return settings.operatingMode;
}

// Any code but 24 is dropped without a sign, so a further request needs a branch of its own.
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
  // Stays false when no route is followed, since then there is no route that could have gone.
  bool routeGone = false;
  if (target.following) {
    int16_t count = 0;
    // The result code decides, not the count: a nonzero result is taken as "route gone". A
    // followed route that answers 0 with a count of 0 still counts as present.
    routeGone = userdata::tDataStorageClient().GetRoutePointCount(target.route, count) != 0;
  }
  map::gMapDatabase->SetupRunwayGuidance(routeGone);
}

uint8_t tMapDatabaseLinks::ChartChoice() {
  map::tMapSettings entry0;
  map::LoadMapSettings(0, entry0);
  return static_cast<uint8_t>(entry0.chartChoice);
}

void tMapDatabaseLinks::RemountChartCard() {
  charts::glue::RemountCharts();
}

void tMapDatabaseLinks::ReleaseChartWorkspace() {
  charts::glue::ReleaseChartMemory();
}

bool tMapDatabaseLinks::ChartStateFlag(int32_t context) {
  return charts::glue::ChartGenerationFlag(context) != 0;
}

int32_t tMapDatabaseLinks::ChartPositionQuery(const tMercatorPos& position, double a, double b,
                                              int32_t c, uint8_t& outByte, double& outValue) {
  // The result code says only that the question was answered; whether a chart was found is in
  // outByte, so callers must look there.
  charts::glue::ChartFindScale(position, a, b, c, &outByte, &outValue);
  return 0;
}

bool tMapDatabaseLinks::ChartCoversView(map::tMapRenderer& renderer) {
  return charts::glue::ChartStartDraw(renderer);
}

// Each known pass runs exactly one chart routine. An unknown number draws nothing and reports
// nothing, so a new renderer hook shows no chart content until it has a case here.
void tMapDatabaseLinks::RunChartPass(map::tMapRenderer& renderer, int32_t pass) {
  using namespace charts::glue;
  switch (pass) {
    case map::kChartFirstBasePass: ChartDrawMainPass(renderer); break;
    case map::kChartSecondBasePass: ChartDrawCoastPass(renderer); break;
    case map::kChartPass398: ChartDrawContourPass(renderer); break;
    case map::kChartPass900: ChartDrawNamesPass(renderer); break;
    case map::kChartPass902: ChartDrawSymbolPass(renderer); break;
    case map::kChartObjectPass: ChartDrawCellOutlines(renderer); break;
    default: break;
  }
}

namespace {

// A list that could not be filled goes out empty.
int32_t ListAnswer(bool filled, map::tChartDetailsList& out) {
  // The sense flips here: the chart side answers true for success, the port 0.
  if (filled) return 0;
  // Replacing the whole list also removes entries written before the failure, so the caller never
  // gets half a list.
  out = map::tChartDetailsList();
  return 1;
}

}  // namespace

int32_t tMapDatabaseLinks::ChartItemDetails(const tHandle& item, map::tChartDetailsList& out) {
  // Both arguments name the same list. That works in either evaluation order, because the second
  // only binds a reference and ListAnswer's body runs after the chart call has finished.
  return ListAnswer(charts::glue::ChartPortServices(item, out), out);
}

int32_t tMapDatabaseLinks::ChartItemList(const tHandle& item, map::tChartDetailsList& out) {
  return ListAnswer(charts::glue::ChartPointObjects(item, out), out);
}

bool tMapDatabaseLinks::ChartObjectInfo(map::tMapRenderer& renderer, const tMercatorPos& world,
                                        tPoint offset, int32_t radius, tHandle& item,
                                        tString& text) {
  bool found = false;
  int32_t kind = 0;
  // The qualification is needed: the bare name would find this member instead of the chart
  // function. The kind it reports has no place in the port and is dropped.
  charts::glue::ChartObjectInfo(renderer, world, radius, found, item, text, kind);
  return found;
}

}  // namespace app
