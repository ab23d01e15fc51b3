// The EventGenerator duties' bindings over a real user data store (set-up
// context, no task running): the map panes' settings the start-up changes,
// the demo route's route and waypoints, and the Plotter's notices read for
// the plot-request tracker.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "app/startup_binding.h"
#include "kernel/idle.h"
#include "kernel/settings_store.h"
#include "map/map_settings.h"
#include "map/plotter.h"
#include "search/data_search_port.h"
#include "userdata/data_storage_client.h"
#include "userdata/data_storage_task.h"

namespace app {
namespace startup_binding_test {

// Checks the bindings by round trips: a test writes through one interface and reads back through
// another, so a value has to pass through the store or the message to count. The fixture builds
// the global user data over a temporary file, points the settings store at it, starts the data
// storage and then binds the map settings port; tear-down undoes this. The last two tests need
// neither file nor ports and run without the fixture.
std::string gStorePath;
// The query is a plain function pointer and carries no context, so the path sits in a global. The
// returned pointer holds only until gStorePath is next assigned.
const char* StorePath() { return gStorePath.c_str(); }

class StartupBindingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gStorePath = (std::filesystem::temp_directory_path() /
                  ("startup_binding_" + std::to_string(getpid()) + ".dat"))
                     .string();
    // Process ids are reused, so a file left by an aborted run could bear the same name and bring
    // old records into the test.
    std::filesystem::remove(gStorePath);
    userdata::SetUserDataFileQuery(&StorePath);
    userdata::gUserData.Build();
    SetSettingsStore(&userdata::gUserData->settingsSeam);
    // A fatal failure here skips the port binding and the test body, but TearDown still runs, so
    // it has to cope with a half-finished set-up.
    ASSERT_EQ(userdata::StartDataStorage(), 0);
    navigation::tLaterPorts later;
    later.mapSettings = &maps_;
    navigation::BindLaterPorts(later);
  }
  // Pointers go before what they point to: the ports refer to maps_, a member of this fixture, and
  // the settings store to a seam inside gUserData, which Destroy ends.
  void TearDown() override {
    navigation::BindLaterPorts({});
    SetSettingsStore(nullptr);
    userdata::ReleaseDataStorageMailbox();
    userdata::gUserData.Destroy();
    userdata::SetUserDataFileQuery(nullptr);
    std::filesystem::remove(gStorePath);
  }

  tMapSettingsLinks maps_;
  tStartupBinding startup_;
};

TEST_F(StartupBindingTest, ARestartForgetsTheGuidanceAirportAndKeepsThePanesOtherSettings) {
  map::tMapSettings kept;
  kept.detailLevel = 3;
  kept.chartName = tString::FromText("Harbour");
  kept.guidanceAirport = tString::FromText("KXYZ");
  map::SaveMapSettings(0, kept);
  // Pane 1 gets the same airport as a control: only pane 0 may lose it.
  map::SaveMapSettings(1, kept);

  startup_.ForgetRunwayGuidanceAirport();

  map::tMapSettings pane0;
  map::LoadMapSettings(0, pane0);
  EXPECT_TRUE(pane0.guidanceAirport.IsEmpty());
  EXPECT_EQ(pane0.detailLevel, 3);
  EXPECT_EQ(pane0.chartName.ToUtf8(), "Harbour");
  map::tMapSettings pane1;
  map::LoadMapSettings(1, pane1);
  EXPECT_EQ(pane1.guidanceAirport.ToUtf8(), "KXYZ");
}

TEST_F(StartupBindingTest, TheTrackerReadsThePanesTrailOptions) {
  map::tMapOptions options = map::DefaultMapOptions();
  options.bytes[map::kShowTrails] = 1;
  options.bytes[map::kTrailsOnSecondWork] = 1;
  map::SaveMapOptions(2, options);
  // Pane 1 gets the opposite values. As shown and onB are still true from pane 2, the second load
  // passes only if it writes both outputs and heeds the pane number.
  options.bytes[map::kShowTrails] = 0;
  options.bytes[map::kTrailsOnSecondWork] = 0;
  map::SaveMapOptions(1, options);

  tPlotTrackerBinding plots;
  bool shown = false;
  bool onB = false;
  plots.LoadMapOptions(2, shown, onB);
  EXPECT_TRUE(shown);
  EXPECT_TRUE(onB);
  plots.LoadMapOptions(1, shown, onB);
  EXPECT_FALSE(shown);
  EXPECT_FALSE(onB);
}

TEST_F(StartupBindingTest, TheDemoRoutesPointsGoInTheOrderTheyAreAppended) {
  const int16_t route = startup_.CreateRoute(tString::FromText("Demo Route"));
  ASSERT_GE(route, 0);
  int16_t slots[3] = {};
  for (int16_t i = 0; i < 3; ++i) {
    slots[i] = startup_.CreateWaypoint(navigation::kDemoRoute[i], 650.0f,
                                       tString::FromText(("(" + std::to_string(i) + ")").c_str()),
                                       navigation::kDemoWaypointSymbol,
                                       navigation::kTemporaryWaypointFlag);
    // Stops here on a negative slot, which would otherwise be appended to the route as a point.
    ASSERT_GE(slots[i], 0);
    startup_.AppendRoutePoint(route, slots[i]);
  }
  userdata::tDataStorageClient store;
  tString name;
  store.GetRouteName(route, name);
  EXPECT_EQ(name.ToUtf8(), "Demo Route");
  for (int16_t i = 0; i < 3; ++i) {
    int16_t waypoint = -1;
    ASSERT_EQ(store.GetRoutePoint(route, i, waypoint), 0);
    EXPECT_EQ(waypoint, slots[i]);
    EXPECT_EQ(startup_.WaypointFlags(waypoint), navigation::kTemporaryWaypointFlag);
  }
  // Without the DataSearch port whether a route holds a waypoint cannot be
  // told; with it the store is counted.
  EXPECT_LT(startup_.CountRoutesWithWaypoint(slots[0]), 0);
  // Shares its position with slots[0] but is never appended, so the expected 0 shows that routes
  // are matched by waypoint, not by place. It also sets "in no route" apart from the negative
  // "cannot be told".
  const int16_t loose = startup_.CreateWaypoint(navigation::kDemoRoute[0], 0.0f,
                                                tString::FromText("(9)"), navigation::kDemoWaypointSymbol,
                                                navigation::kTemporaryWaypointFlag);
  ASSERT_GE(loose, 0);
  search::tDataSearchPortBinding search;
  navigation::tLaterPorts later;
  // The new struct starts without ports, so the map settings are named again beside the search.
  later.mapSettings = &maps_;
  later.dataSearch = &search;
  navigation::BindLaterPorts(later);
  EXPECT_EQ(startup_.CountRoutesWithWaypoint(slots[0]), 1);
  EXPECT_EQ(startup_.CountRoutesWithWaypoint(loose), 0);
}

TEST(StartupBinding, ThePlotterNoticesAreReadAndOtherMessagesRefused) {
  tPlotTrackerBinding plots;
  struct tCase {
    int16_t code;
    int16_t number;
    int16_t pane;
    uint8_t drawn;
    int16_t layers;
  };
  for (const tCase c : {tCase{navigation::kPlotDoneNoticeCode, 7, 1, 1, 4},
                        tCase{navigation::kPlotProgressNoticeCode, -3, 2, 0, 2},
                        tCase{navigation::kPlotCancelledNoticeCode, 12, 0, 0, 0}}) {
    const map::tPlotNotice notice(c.code, c.number, c.pane, c.drawn, c.layers);
    int16_t number = 0;
    int16_t pane = 0;
    // No case uses 9, so a notice with drawn 0 passes only if ReadNotice really writes the field.
    uint8_t drawn = 9;
    int16_t layers = 0;
    ASSERT_TRUE(plots.ReadNotice(notice, number, pane, drawn, layers)) << c.code;
    EXPECT_EQ(number, c.number);
    EXPECT_EQ(pane, c.pane);
    EXPECT_EQ(drawn, c.drawn);
    EXPECT_EQ(layers, c.layers);
  }
  // Bears the code of a valid notice but is a bare tMessage, so the code alone must not be enough
  // for ReadNotice to accept it.
  const tMessage other(kPlotterId, navigation::kPlotDoneNoticeCode);
  int16_t number = 0;
  int16_t pane = 0;
  uint8_t drawn = 0;
  int16_t layers = 0;
  EXPECT_FALSE(plots.ReadNotice(other, number, pane, drawn, layers));
}

TEST(StartupBinding, TheIdleFlagIsTakenOnce) {
  tUnitMonitorBinding monitor;
  // The flag is a global set by hand here; the first take must also clear it, or the second would
  // report the same idle run again.
  gIdleFlag = 1;
  EXPECT_TRUE(monitor.TakeIdleRan());
  EXPECT_FALSE(monitor.TakeIdleRan());
}

}  // namespace startup_binding_test
}  // namespace app
