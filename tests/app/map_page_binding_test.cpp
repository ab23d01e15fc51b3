// The map pages' settings as the subsystems below the pages reach them:
// the navigation side's ports (route display, settings reload, demo view,
// one option byte), the Plotter's route mode, the page keys' write of
// every page's record, and the menu's map settings, pointer mode, runway
// extension and published cursor, all over the unit's real user data store
// and EventGenerator.
#include "app/map_page_binding.h"

#include <gtest/gtest.h>

#include <cstring>

#include "app/menu_services_binding.h"
#include "app/page_keys_binding.h"
#include "kernel/mailbox.h"
#include "kernel/settings_store.h"
#include "map/map_settings.h"
#include "navigation/event_generator.h"
#include "ui/pages/map_page_settings.h"
#include "userdata/data_storage_task.h"
#include "userdata/temp_folder.h"

namespace app {
namespace {

using ui::framework::tMenuSetting;
using ui::pages::tMapPageOptions;
using ui::pages::tMapPageSettings;

std::string gMapBindingStoreFile;
const char* MapBindingStoreFile() { return gMapBindingStoreFile.c_str(); }

class MapPageBinding : public ::testing::Test {
 protected:
  MapPageBinding() {
    gMapBindingStoreFile = folder_.File("unit.dat");
    userdata::SetUserDataFileQuery(&MapBindingStoreFile);
    gMailboxRegistry.Clear();
    userdata::gUserData.Build();
    EXPECT_EQ(userdata::StartDataStorage(), 0);
    SetSettingsStore(&userdata::gUserData->settingsSeam);
    navigation::gEventGenerator.Build();
  }
  ~MapPageBinding() override {
    navigation::gEventGenerator.Destroy();
    SetSettingsStore(nullptr);
    userdata::ReleaseDataStorageMailbox();
    userdata::gUserData.Destroy();
    userdata::SetUserDataFileQuery(nullptr);
    gMailboxRegistry.Clear();
  }
  static tMapPageSettings Page(int16_t entry) {
    tMapPageSettings s;
    ui::pages::LoadMapPageSettings(entry, s);
    return s;
  }
  static tMapPageOptions Options(int16_t entry) {
    tMapPageOptions o;
    ui::pages::LoadMapPageOptions(entry, o);
    return o;
  }

  userdata_test::tTempFolder folder_;
  tMapPageSettingsLinks links_;
  tMenuServicesBinding menu_;
};

TEST_F(MapPageBinding, TheRouteDisplayAndThePlottersModeComeFromRecord29) {
  tMapPageSettings s = Page(2);
  s.mode = ui::pages::kMapModeViewRoute;
  s.routeIndex = 7;
  s.routeInsertIndex = 3;
  ui::pages::SaveMapPageSettings(2, s, false);
  int32_t mode = -1;
  int16_t route = -1;
  EXPECT_TRUE(links_.LoadRouteDisplay(2, mode, route));
  EXPECT_EQ(mode, ui::pages::kMapModeViewRoute);
  EXPECT_EQ(route, 7);
  map::tPlotMapPage plot;
  map::tMapPagePort& plotter = links_;
  plotter.LoadMapPageSettings(2, plot);
  EXPECT_EQ(plot.mode, map::kMapPageRouteMode);
  EXPECT_EQ(plot.route, 7);
  EXPECT_EQ(plot.leg, 3);
  tSharedObjectRef info;
  tMercatorPos corner, size;
  EXPECT_FALSE(links_.MeasureRunwayBox(info, corner, size));
}

TEST_F(MapPageBinding, TheSettingsReloadClearsTheModeAndOnRequestThePick) {
  for (bool clearFlag : {false, true}) {
    tMapPageSettings s = Page(1);
    s.mode = ui::pages::kMapModeFind;
    s.itemChosen = true;
    s.range = 1234.0;
    ui::pages::SaveMapPageSettings(1, s, false);
    links_.ResetOnReload(1, clearFlag);
    const tMapPageSettings after = Page(1);
    EXPECT_EQ(after.mode, 0);
    EXPECT_EQ(after.itemChosen, !clearFlag);
    EXPECT_DOUBLE_EQ(after.range, 1234.0);
  }
}

TEST_F(MapPageBinding, TheDemoViewSetsRangeCentreAndTakesTheCursorDown) {
  tMapPageSettings s = Page(0);
  s.cursorUp = true;
  s.cursorPos = {7, 8};
  ui::pages::SaveMapPageSettings(0, s, false);
  EXPECT_TRUE(links_.SaveMapPageView(0, 12874.752, {4500000, -1300000}));
  const tMapPageSettings after = Page(0);
  EXPECT_DOUBLE_EQ(after.range, 12874.752);
  EXPECT_FALSE(after.cursorUp);
  EXPECT_EQ(after.centrePos, (tMercatorPos{4500000, -1300000}));
  EXPECT_EQ(after.cursorPos, (tMercatorPos{7, 8}));
}

// The option bytes are counted as a 32-bit unit lays the options out: the
// demo's sixth byte of page 1 is its automatic zoom.
TEST_F(MapPageBinding, OneOptionByteIsSetAndCommitted) {
  struct tCase {
    int16_t byte;
    uint8_t value;
    bool accepted;
    bool (*check)(const tMapPageOptions&);
  };
  const tCase cases[] = {
      {5, 0, true, [](const tMapPageOptions& o) { return !o.autoZoom; }},
      {5, 1, true, [](const tMapPageOptions& o) { return o.autoZoom; }},
      {4, 1, true, [](const tMapPageOptions& o) { return o.rangeRings; }},
      {6, 0, true, [](const tMapPageOptions& o) { return !o.viewDestination; }},
      {15, 1, true, [](const tMapPageOptions& o) { return o.compassOverlay; }},
      {12, 0, true, [](const tMapPageOptions& o) { return !o.headingLineMarks; }},
      {13, 0, true, [](const tMapPageOptions& o) { return !o.headingLineTimes; }},
      {14, 1, true, [](const tMapPageOptions& o) { return o.spare; }},
      {0, 2, true, [](const tMapPageOptions& o) { return o.orientation == 2; }},
      {11, 0x40, true, [](const tMapPageOptions& o) { return o.headingLineLength == 2.0f; }},
      {7, 1, false, nullptr},
      {16, 1, false, nullptr},
      {-1, 1, false, nullptr},
  };
  for (const tCase& c : cases) {
    EXPECT_EQ(links_.SaveMapPageOption(1, c.byte, c.value), c.accepted) << c.byte;
    if (c.check) {
      EXPECT_TRUE(c.check(Options(1))) << c.byte;
    }
  }
}

TEST_F(MapPageBinding, ThePageKeysWriteEveryMapPagesRecord) {
  tPageKeysBinding keys;
  keys.CommitMapPageSettings();
  for (int16_t entry = 0; entry < ui::pages::kMapPageEntries; ++entry) {
    tMemoryStream stream;
    EXPECT_EQ(LoadSettingsRecord(ui::pages::kMapPageSettingsRecord, entry, stream), 0) << entry;
  }
}

TEST_F(MapPageBinding, TheMenusMapSettingsReadAndWriteTheirRecords) {
  struct tCase {
    tMenuSetting setting;
    int16_t pane;
  };
  const tCase cases[] = {
      {tMenuSetting::kPopupMapInformation, 1}, {tMenuSetting::kAutoZoom, 0},
      {tMenuSetting::kViewDestAirport, 0},     {tMenuSetting::kRangeRings, 1},
      {tMenuSetting::kCompassOverlay, 0},      {tMenuSetting::kGridLines, 1},
      {tMenuSetting::kChangeBothMaps, 0},
  };
  for (const tCase& c : cases) {
    const bool before = menu_.LoadSetting(c.setting, c.pane);
    menu_.SaveSetting(c.setting, c.pane, !before);
    EXPECT_EQ(menu_.LoadSetting(c.setting, c.pane), !before) << static_cast<int>(c.setting);
    menu_.SaveSetting(c.setting, c.pane, before);
    EXPECT_EQ(menu_.LoadSetting(c.setting, c.pane), before) << static_cast<int>(c.setting);
  }
  // Each flag is its record's own.
  EXPECT_TRUE(menu_.LoadSetting(tMenuSetting::kPopupMapInformation, 0));
  EXPECT_TRUE(Page(0).popupInfo);
  menu_.SaveSetting(tMenuSetting::kRangeRings, 1, true);
  EXPECT_TRUE(Options(1).rangeRings);
  EXPECT_FALSE(Options(0).rangeRings);
  menu_.SaveSetting(tMenuSetting::kGridLines, 0, true);
  map::tMapOptions grid;
  map::LoadMapOptions(0, grid);
  EXPECT_TRUE(grid.On(map::kShowGrid));
  // The compass overlay turned on turns the map with the track.
  menu_.SaveSetting(tMenuSetting::kCompassOverlay, 0, true);
  EXPECT_EQ(Options(0).orientation, ui::pages::kTrackUp);
  EXPECT_TRUE(Options(0).compassOverlay);
}

TEST_F(MapPageBinding, PointerModeAndRunwayExtensionComeFromTheirRecords) {
  tMapPageSettings s = Page(1);
  s.mode = ui::pages::kMapModeFindDistance;
  ui::pages::SaveMapPageSettings(1, s, false);
  EXPECT_EQ(menu_.PointerMode(1), ui::pages::kMapModeFindDistance);
  EXPECT_EQ(menu_.PointerMode(0), 0);

  EXPECT_FALSE(menu_.RunwayExtensionSet());
  map::tMapSettings m;
  map::LoadMapSettings(0, m);
  m.guidanceAirport = tString::FromText("KPDX");
  m.guidanceRunwayEnd = tString::FromText("28R");
  map::SaveMapSettings(0, m);
  EXPECT_TRUE(menu_.RunwayExtensionSet());
  menu_.ClearRunwayExtension();
  EXPECT_FALSE(menu_.RunwayExtensionSet());
  map::LoadMapSettings(0, m);
  EXPECT_TRUE(m.guidanceAirport.IsEmpty());
}

// The map page publishes its cursor through the EventGenerator's stored
// position; the menu reads its flag and page index there.
TEST_F(MapPageBinding, TheMenuReadsThePublishedCursor) {
  EXPECT_FALSE(menu_.MapCursorShown());
  EXPECT_EQ(menu_.ActiveMapPane(), 0);
  navigation::tStoredPosition published;
  published.position = {100, 200};
  published.flag = 1;
  published.value = 1;
  navigation::gEventGenerator->SetStoredPosition(published);
  EXPECT_TRUE(menu_.MapCursorShown());
  EXPECT_EQ(menu_.ActiveMapPane(), 1);
}

}  // namespace
}  // namespace app
