// The map page's cursor over a vector chart on the whole unit: a
// first-generation chart on the card (one cell of about 8 km with a nav aid
// and a harbour of its port directory), the map settings choosing charts
// and every "Vector Charts" switch on; the cursor on the nav aid, then on
// the harbour's symbol, names what lies there.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "charts/chart1_port_fake.h"
#include "charts/chart1_writer.h"
#include "charts/chart_port_writer.h"
#include "charts/glue/chart_layer_switches.h"
#include "charts/kernel/chart_projection.h"
#include "kernel/position.h"
#include "map/map_settings.h"
#include "unit_fixture.h"
#include "unit_map_page.h"
#include "unit_pages.h"
#include "unit_store.h"
#include "userdata/data_storage_client.h"

using namespace kernel;

namespace app::testing {
namespace chart_cursor_unit_test {

using ui::pages::tMapPage;
using map::tMapPageSettings;

constexpr int32_t kMapLayout = 0;
// Two chart units a stored unit: the cell's 4096 stored units span 8192.
constexpr int32_t kLeft = 1000000, kBottom = 1000000, kSide = 8192;
constexpr uint16_t kNavAidX = 2048, kNavAidY = 2048;
constexpr int32_t kHarbourX = kLeft + 2 * 2048 + 600, kHarbourY = kBottom + 2 * 2048 - 400;

tMercatorPos WorldOf(int32_t x, int32_t y) {
  const charts::kernel::ChartPoint p{x, y};
  charts::kernel::ChartGeoPoint geo{};
  EXPECT_EQ(charts::kernel::ChartMercatorToGeo(&p, &geo), charts::kernel::kChartOk);
  return GeoToMercator({geo.latitude * kDegree, geo.longitude * kDegree});
}

// The chart: the cell with its nav aid, then the port directory; over 512
// bytes, as the mount wants a chart file.
chart_fixture::tBytes CursorChart() {
  chart_fixture::Cell1 cell;
  cell.left = kLeft;
  cell.bottom = kBottom;
  cell.right = kLeft + kSide;
  cell.top = kBottom + kSide;
  chart_fixture::Label aid;
  aid.flags = 0x80;
  aid.x = kNavAidX;
  aid.y = kNavAidY;
  aid.text = "G 7";
  cell.blocks.push_back({chart_fixture::kNavAidTextCode, chart_fixture::LabelBlock({aid})});
  chart_fixture::PortDirectory directory;
  chart_fixture::Port harbour;
  harbour.name = "pier harbour";
  harbour.x = kHarbourX;
  harbour.y = kHarbourY;
  directory.ports.push_back(harbour);
  chart_fixture::tBytes bytes = chart1_port_fake::PortChartWith(cell, directory);
  if (bytes.size() < 1024) bytes.resize(1024, 0);
  return bytes;
}

tMapPageSettings CursorAt(const tMercatorPos& at) {
  tMapPageSettings s = map::DefaultMapPageSettings(0, 0);
  s.range = 2000.0;
  s.cursorUp = 1;
  s.cursorPos = at;
  s.centrePos = at;
  s.returnWindow[0] = ui::framework::kMainLayoutGroup;
  s.returnWindow[1] = kMapLayout;
  s.savedRange = 2000.0;
  s.savedCentrePos = at;
  return s;
}

// The page's record, metric units, the chart chosen and every chart
// switch on.
void StoreChartView(const tUnitRun& unit, const tMapPageSettings& page) {
  tOpenStore store(unit.MemoryFile());
  ASSERT_TRUE(store.started);
  map::SaveMapPageSettings(0, page, false);
  kernel::tUnitsSettings units;
  kernel::LoadUnitsSettings(units);
  units.distance = 2;
  units.distance2 = 2;
  kernel::SaveUnitsSettings(units);
  map::tMapSettings settings;
  map::LoadMapSettings(0, settings);
  settings.chartChoice = map::kChartChoiceCharts;
  settings.chartName = tString();
  map::SaveMapSettings(0, settings);
  userdata::tDataStorageClient client;
  const tString category = tString::FromText(charts::glue::kChartCategoryName);
  client.SetMapCategorySwitch(category, 1);
  for (const charts::glue::ChartSwitchName& s : charts::glue::kChartSwitchNames) {
    client.SetMapSubcategorySwitch(category, tString::FromText(s.name), 1);
  }
}

struct tSeen {
  bool found = false;
  uint8_t itemFound = 0;
  std::string name;
  bool searched = false;
};

tSeen SeePage() {
  tSeen seen;
  seen.found = WithMapPage(ui::pages::kMapPageWindow, [&](tMapPage& p) {
    seen.itemFound = p.itemFound;
    seen.name = p.itemText3.ToUtf8();
    seen.searched = p.drawing.trackReady && !p.drawing.requestPending && !p.cursorSearchRunning &&
                    !p.cursorSearchDue;
  });
  return seen;
}

// The world position gDx, gDy screen pixels from gFrom in the page's shown
// view (read with the unit's tasks parked).
tMercatorPos gFrom;
int32_t gDx = 0, gDy = 0;
tMercatorPos gTo;
void ScreenStep() {
  WithMapPage(ui::pages::kMapPageWindow, [&](tMapPage& p) {
    const map::tMapView* view = p.shownView.mapView.Get();
    if (!view) return;
    graphics::tPoint at;
    view->WorldToScreen(gFrom, at);
    at.x = static_cast<int16_t>(at.x + gDx);
    at.y = static_cast<int16_t>(at.y + gDy);
    view->ScreenToWorld(at, gTo);
  });
}

bool AwaitName(tUnitRun& unit, const std::string& name) {
  return unit.RunUntil(40, [&] {
    const tSeen seen = SeePage();
    return seen.found && seen.searched && seen.itemFound && seen.name == name;
  });
}

TEST(ChartCursorUnit, TheCursorOnANavAidAndOnAHarbourShowsTheirNames) {
  tUnitRun unit;
  ASSERT_NO_FATAL_FAILURE(FirstStartThenShow(unit, kMapLayout));
  std::filesystem::create_directories(unit.Folder() + "/Maps0");
  const chart_fixture::tBytes chart = CursorChart();
  std::ofstream(unit.Folder() + "/Maps0/pier.nav", std::ios::binary)
      .write(reinterpret_cast<const char*>(chart.data()), static_cast<std::streamsize>(chart.size()));
  const tMercatorPos aid = WorldOf(kLeft + 2 * kNavAidX, kBottom + 2 * kNavAidY);
  ASSERT_NO_FATAL_FAILURE(StoreChartView(unit, CursorAt(aid)));
  ASSERT_TRUE(unit.Start());

  ASSERT_TRUE(AwaitName(unit, "G 7")) << SeePage().name;

  // The harbour's symbol lies 12 pixels right of and 12 above its port.
  gFrom = WorldOf(kHarbourX, kHarbourY);
  gDx = 12;
  gDy = -12;
  ScreenStep();
  ASSERT_EQ(unit.Close(), 0);
  // The same view again, the cursor on the harbour's symbol.
  tMapPageSettings onHarbour = CursorAt(aid);
  onHarbour.cursorPos = gTo;
  ASSERT_NO_FATAL_FAILURE(StoreChartView(unit, onHarbour));
  ASSERT_TRUE(unit.Start());
  EXPECT_TRUE(AwaitName(unit, "Pier Harbour")) << SeePage().name;
  EXPECT_EQ(unit.Close(), 0);
}

}  // namespace chart_cursor_unit_test
}  // namespace app::testing
