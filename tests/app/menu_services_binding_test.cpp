// The menu's services as the composition root binds them, over the real
// objects on the test thread: which operations are still left at their
// unbound answers, the active pane's selection from the find runner's
// cursor searches, the map settings behind the map toggles and the runway
// extension, the address data of the loaded libraries and the unit's clock.
#include "app/menu_services_binding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "kernel/mailbox.h"
#include "kernel/settings_store.h"
#include "kernel/shared_ptr.h"
#include "map/ky5_library.h"
#include "map/map_database.h"
#include "map/map_items.h"
#include "map/map_settings.h"
#include "navigation/event_generator.h"
#include "positioning/gps_client.h"
#include "positioning/gps_service.h"
#include "unit_fixture.h"
#include "unit_store.h"
#include "userdata/temp_folder.h"

namespace app {
namespace {

using ui::framework::tMenuSelection;
using ui::framework::tMenuServices;
using ui::framework::tMenuSetting;

// An operation the binding does not declare is the unbound one: its member
// pointer still names tMenuServices.
#define MENU_OPERATION(name)                                                              \
  {#name, std::is_same_v<decltype(&tMenuServicesBinding::name), decltype(&tMenuServices::name)>}

struct tOperation {
  const char* name;
  bool unbound;
};

// Every operation of tMenuServices, in the order of its declaration.
const tOperation kOperations[] = {
    MENU_OPERATION(IsNavigating),      MENU_OPERATION(HasPositionFix),
    MENU_OPERATION(NavigationTargetRoute), MENU_OPERATION(PresentTime),
    MENU_OPERATION(IsDemoMode),        MENU_OPERATION(ActiveMapPane),
    MENU_OPERATION(MapCursorShown),    MENU_OPERATION(SelectionIsAirspace),
    MENU_OPERATION(GoToCursor),        MENU_OPERATION(CancelNavigation),
    MENU_OPERATION(GoToWaypoint),      MENU_OPERATION(FollowRoute),
    MENU_OPERATION(ObsHoldSet),        MENU_OPERATION(CancelObs),
    MENU_OPERATION(ResetEventGenerator), MENU_OPERATION(PostSystemEvent),
    MENU_OPERATION(OnRouteDeleted),    MENU_OPERATION(OnWaypointDeleted),
    MENU_OPERATION(OnAllRoutesDeleted), MENU_OPERATION(OnAllWaypointsDeleted),
    MENU_OPERATION(RequestRouteFromTrail), MENU_OPERATION(RouteFromTrailResult),
    MENU_OPERATION(ReadSelection),     MENU_OPERATION(ResolveDestination),
    MENU_OPERATION(StartAutoSearch),   MENU_OPERATION(SimulatorOn),
    MENU_OPERATION(OpenScreen),        MENU_OPERATION(LoadSetting),
    MENU_OPERATION(SaveSetting),       MENU_OPERATION(LoadGpsPower),
    MENU_OPERATION(SaveGpsPower),      MENU_OPERATION(PointerMode),
    MENU_OPERATION(StartFindDistance), MENU_OPERATION(StartGpsInitialisation),
    MENU_OPERATION(LoadMapSettings),   MENU_OPERATION(ClearRunwayExtension),
    MENU_OPERATION(DeleteSettingsRecord), MENU_OPERATION(DeleteAllMapCategories),
    MENU_OPERATION(ReloadMaps),        MENU_OPERATION(RunwayExtensionSet),
    MENU_OPERATION(CountStreetNames),  MENU_OPERATION(HasAddressData),
    MENU_OPERATION(HasAirspaceAlerts), MENU_OPERATION(ActiveTrail),
    MENU_OPERATION(DeleteTrail),       MENU_OPERATION(SaveActiveTrail),
    MENU_OPERATION(RouteCount),        MENU_OPERATION(RouteSlotAt),
    MENU_OPERATION(RouteName),         MENU_OPERATION(RoutePointCount),
    MENU_OPERATION(RoutePointWaypoint), MENU_OPERATION(DeleteRoute),
    MENU_OPERATION(DeleteWaypoint),    MENU_OPERATION(AddRoute),
    MENU_OPERATION(SetRouteName),      MENU_OPERATION(InsertRoutePoint),
    MENU_OPERATION(RenumberRoutePoints), MENU_OPERATION(AddWaypoint),
    MENU_OPERATION(DeleteAllRoutes),   MENU_OPERATION(DeleteAllWaypoints),
    MENU_OPERATION(FindHomeWaypoint),  MENU_OPERATION(GetLayoutValue),
    MENU_OPERATION(SetLayoutValue),
};

// The record of what is still to come: the operations whose services are
// not built yet answer as an unbound unit does. Each leaves this list when
// its service is bound.
TEST(MenuServicesBinding, OnlyTheOperationsOfServicesNotBuiltYetKeepTheirUnboundAnswers) {
  // Every service is bound now.
  const std::vector<std::string> expected = {};
  std::vector<std::string> unbound;
  for (const tOperation& operation : kOperations) {
    if (operation.unbound) unbound.push_back(operation.name);
  }
  std::sort(unbound.begin(), unbound.end());
  std::vector<std::string> sorted = expected;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(unbound, sorted);
}

// The store and the settings on a memory file of their own, the
// EventGenerator and the map database; no task runs.
class MenuServicesBindingTest : public ::testing::Test {
 protected:
  MenuServicesBindingTest() {
    EXPECT_TRUE(store_.started);
    navigation::gEventGenerator.Build();
    map::gMapDatabase.Build();
  }
  ~MenuServicesBindingTest() override {
    map::gMapDatabase.Destroy();
    navigation::gEventGenerator.Destroy();
  }

  // A cursor search of map pane 0 asked and answered as the search service
  // answers it (reply code, found, the slot or the object's kind and class).
  void Answer(navigation::tFindChannel channel, int16_t reply, int32_t found, uint8_t kind,
              int16_t extra, bool withItem = false) {
    navigation::tFindRunner& finds = navigation::gEventGenerator->Finds();
    finds.Request(channel, 0, {});
    ASSERT_TRUE(finds.IsPending(channel, 0));
    tMessageRef message(new navigation::tDataSearchReply(reply));
    auto* answer = static_cast<navigation::tDataSearchReply*>(message.Get());
    // Each request of a channel takes its next sequence number.
    answer->sequence = ++sequences_[static_cast<int>(channel)];
    answer->status = found;
    answer->kind = kind;
    answer->extra[0] = extra;
    if (withItem) answer->item.Reset(new map::tPlaceItem);
    finds.OnReply(*message);
  }

  std::map<int, int16_t> sequences_;
  userdata_test::tTempFolder folder_;
  testing::tOpenStore store_{folder_.File("unit.dat")};
  tMenuServicesBinding binding_;
};

TEST_F(MenuServicesBindingTest, TheSelectionIsWhatTheCursorSearchesOfTheActivePaneFound) {
  tMenuSelection selection;
  binding_.ReadSelection(selection);
  EXPECT_FALSE(selection.storedWaypoint || selection.trail || selection.mapFeature);
  EXPECT_FALSE(binding_.SelectionIsAirspace());

  // An airspace under the cursor (the object's class 8).
  Answer(navigation::tFindChannel::kObjectInfo, 1, 1, 9, 8, true);
  binding_.ReadSelection(selection);
  EXPECT_TRUE(selection.mapFeature);
  EXPECT_EQ(selection.featureType, 9);
  EXPECT_EQ(selection.selectionClass, 8);
  EXPECT_TRUE(binding_.SelectionIsAirspace());

  // A trail found at the cursor comes first: no longer an airspace.
  Answer(navigation::tFindChannel::kPointQueryC, 76, 1, 0, 4);
  binding_.ReadSelection(selection);
  EXPECT_TRUE(selection.trail);
  EXPECT_EQ(selection.trailSlot, 4);
  EXPECT_FALSE(binding_.SelectionIsAirspace());

  // A waypoint search that found nothing selects no waypoint.
  Answer(navigation::tFindChannel::kPointQueryA, 3, 0, 0, 6);
  binding_.ReadSelection(selection);
  EXPECT_FALSE(selection.storedWaypoint);
  Answer(navigation::tFindChannel::kPointQueryA, 3, 1, 0, 6);
  binding_.ReadSelection(selection);
  EXPECT_TRUE(selection.storedWaypoint);
  EXPECT_EQ(selection.waypointSlot, 6);
}

TEST_F(MenuServicesBindingTest, TheMapTogglesAndTheRunwayExtensionAreTheMapSettings) {
  EXPECT_FALSE(binding_.LoadSetting(tMenuSetting::kChangeBothMaps, 0));
  binding_.SaveSetting(tMenuSetting::kChangeBothMaps, 0, true);
  uint8_t both = 0;
  map::LoadMapFlag(both);
  EXPECT_EQ(both, 1);
  EXPECT_TRUE(binding_.LoadSetting(tMenuSetting::kChangeBothMaps, 0));

  // Grid lines per pane: pane 1 changes, pane 0 keeps its default (off).
  binding_.SaveSetting(tMenuSetting::kGridLines, 1, true);
  map::tMapOptions options;
  map::LoadMapOptions(1, options);
  EXPECT_TRUE(options.On(map::kShowGrid));
  EXPECT_TRUE(options.On(map::kShowWaypoints)) << "the other options stay";
  EXPECT_TRUE(binding_.LoadSetting(tMenuSetting::kGridLines, 1));
  EXPECT_FALSE(binding_.LoadSetting(tMenuSetting::kGridLines, 0));

  EXPECT_FALSE(binding_.RunwayExtensionSet());
  map::tMapSettings settings;
  map::LoadMapSettings(0, settings);
  settings.guidanceAirport = tString::FromText("ABC");
  settings.guidanceRunwayEnd = tString::FromText("27");
  settings.detailLevel = 3;
  map::SaveMapSettings(0, settings);
  EXPECT_TRUE(binding_.RunwayExtensionSet());
  binding_.ClearRunwayExtension();
  EXPECT_FALSE(binding_.RunwayExtensionSet());
  map::LoadMapSettings(0, settings);
  EXPECT_TRUE(settings.guidanceAirport.IsEmpty());
  EXPECT_EQ(settings.detailLevel, 3);
}

// The map page's own toggles: the popup flag of record 29 and the flags of
// record 30, each per pane; the compass overlay turned on turns the map
// with the track.
TEST_F(MenuServicesBindingTest, TheMapPageTogglesAreTheirPanesRecords) {
  const tMenuSetting toggles[] = {tMenuSetting::kPopupMapInformation, tMenuSetting::kAutoZoom,
                                  tMenuSetting::kViewDestAirport, tMenuSetting::kRangeRings,
                                  tMenuSetting::kCompassOverlay};
  for (tMenuSetting setting : toggles) {
    for (int16_t pane : {int16_t{0}, int16_t{1}}) {
      const bool before = binding_.LoadSetting(setting, pane);
      const bool other = binding_.LoadSetting(setting, static_cast<int16_t>(1 - pane));
      binding_.SaveSetting(setting, pane, !before);
      EXPECT_EQ(binding_.LoadSetting(setting, pane), !before) << static_cast<int>(setting);
      EXPECT_EQ(binding_.LoadSetting(setting, static_cast<int16_t>(1 - pane)), other);
      binding_.SaveSetting(setting, pane, before);
    }
  }
  // Pane 1's record 30 starts with the automatic zoom, pane 0's without;
  // both show the popup information.
  EXPECT_TRUE(binding_.LoadSetting(tMenuSetting::kAutoZoom, 1));
  EXPECT_FALSE(binding_.LoadSetting(tMenuSetting::kAutoZoom, 0));
  EXPECT_TRUE(binding_.LoadSetting(tMenuSetting::kPopupMapInformation, 0));

  binding_.SaveSetting(tMenuSetting::kRangeRings, 1, true);
  map::tMapPageOptions options;
  map::LoadMapPageOptions(1, options);
  EXPECT_TRUE(options.rangeRings);
  binding_.SaveSetting(tMenuSetting::kCompassOverlay, 0, true);
  map::LoadMapPageOptions(0, options);
  EXPECT_TRUE(options.compassOverlay);
  EXPECT_EQ(options.orientation, map::kTrackUp);
  binding_.SaveSetting(tMenuSetting::kPopupMapInformation, 1, false);
  map::tMapPageSettings settings;
  map::LoadMapPageSettings(1, settings);
  EXPECT_FALSE(settings.popupInfo);
}

TEST_F(MenuServicesBindingTest, ThePointerModeIsThePanesMapPageMode) {
  map::tMapPageSettings settings;
  map::LoadMapPageSettings(1, settings);
  settings.mode = map::kMapModeFindDistance;
  map::SaveMapPageSettings(1, settings, false);
  EXPECT_EQ(binding_.PointerMode(1), map::kMapModeFindDistance);
  EXPECT_EQ(binding_.PointerMode(0), map::kMapModeNone);
}

// Find Distance and Initialize GPS open the map in their modes: the first
// with its start not chosen, the second remembering the layout and the view
// that EXIT returns to.
TEST_F(MenuServicesBindingTest, TheMapModesOfTheMenuCommandsAreWrittenIntoThePanesRecord) {
  map::tMapPageSettings before;
  map::LoadMapPageSettings(1, before);
  before.itemChosen = true;
  map::SaveMapPageSettings(1, before, false);
  binding_.StartFindDistance(1);
  map::tMapPageSettings s;
  map::LoadMapPageSettings(1, s);
  EXPECT_EQ(s.mode, map::kMapModeFindDistance);
  EXPECT_FALSE(s.itemChosen);
  EXPECT_EQ(binding_.PointerMode(0), map::kMapModeNone);

  map::tMapPageSettings view;
  map::LoadMapPageSettings(0, view);
  view.range = 8046.72;
  view.cursorUp = true;
  view.cursorPos = tMercatorPos{4000000, 100000};
  view.centrePos = tMercatorPos{4000100, 100100};
  map::SaveMapPageSettings(0, view, false);
  binding_.StartGpsInitialisation(2, 3);
  map::LoadMapPageSettings(0, s);
  EXPECT_EQ(s.mode, map::kMapModeGpsInit);
  EXPECT_EQ(s.returnWindow[0], 2);
  EXPECT_EQ(s.returnWindow[1], 3);
  EXPECT_DOUBLE_EQ(s.savedRange, 8046.72);
  EXPECT_TRUE(s.savedCursorUp);
  EXPECT_EQ(s.savedCursorPos, view.cursorPos);
  EXPECT_EQ(s.savedCentrePos, view.centrePos);
}

// The map page publishes its cursor through the EventGenerator's stored
// position: its flag is the cursor shown, its value the active pane, and
// Go To Cursor navigates to its position.
TEST_F(MenuServicesBindingTest, TheCursorIsWhatTheMapPagePublished) {
  EXPECT_FALSE(binding_.MapCursorShown());
  EXPECT_EQ(binding_.ActiveMapPane(), 0);
  navigation::tStoredPosition published;
  published.position = GeoToMercator(tGeoPos{0.5, 0.1});
  published.flag = 1;
  published.value = 1;
  navigation::gEventGenerator->SetStoredPosition(published);
  EXPECT_TRUE(binding_.MapCursorShown());
  EXPECT_EQ(binding_.ActiveMapPane(), 1);
}

TEST_F(MenuServicesBindingTest, AddressDataIsALoadedLibraryWithStreetRanges) {
  EXPECT_FALSE(binding_.HasAddressData());
  map::tMapDatabase& database = *map::gMapDatabase;
  ASSERT_TRUE(database.libraries.Allocate(2));
  for (int i = 0; i < 2; ++i) {
    database.libraries[i] = map::tKy5LibraryRef(HeapNew<map::tKY5Library>());
    ++database.libraryCount;
  }
  EXPECT_FALSE(binding_.HasAddressData());
  database.libraries[1]->segmentControlLines = true;
  EXPECT_TRUE(binding_.HasAddressData());
}

TEST_F(MenuServicesBindingTest, ThePresentTimeIsTheUnitsLocalClock) {
  EXPECT_EQ(binding_.PresentTime(), 0u) << "no clock, no time";
  positioning::gGps.Build();
  const tDateTime local(795949200);
  positioning::tGpsClient().SetDateTime(local);
  EXPECT_EQ(binding_.PresentTime(), 795949200u);
  positioning::gGps.Destroy();
}

}  // namespace
}  // namespace app
