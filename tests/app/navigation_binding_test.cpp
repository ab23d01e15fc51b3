// The bindings between navigation and the map over the real objects: the
// map database's items and the Plotter's shown waypoints and layers as the
// navigation side and the map database reach them, the persisted target as
// the Plotter and the find runner read it, and the menu's and the page
// keys' navigation commands reaching the navigation state.
#include "app/navigation_binding.h"

#include <gtest/gtest.h>

#include "app/menu_services_binding.h"
#include "app/page_keys_binding.h"
#include "kernel/mailbox.h"
#include "map/map_items.h"
#include "map/plotter.h"
#include "navigation/event_generator.h"
#include "navigation/nav_target.h"
#include "navigation/navigation_service_link.h"
#include "userdata/data_storage_client.h"
#include "userdata/data_storage_task.h"
#include "userdata/temp_folder.h"

namespace app {
namespace {

// Kept at namespace scope because the file query is a plain function that can capture nothing. The
// pointer it returns stays valid only while this string is unchanged, so the fixture sets the
// string before installing the query.
std::string gBindingStoreFile;
const char* BindingStoreFile() { return gBindingStoreFile.c_str(); }

// Builds the real global objects afresh for each test, over a user data file in a temporary
// folder. The members outlive the destructor's body, so the folder and the service link are still
// there while the globals that use them are destroyed.
class NavigationBinding : public ::testing::Test {
 protected:
  // The order matters: the file name and its query must be in place before data storage starts,
  // and the event generator must exist before its navigation state can be given the service port.
  NavigationBinding() {
    gBindingStoreFile = folder_.File("unit.dat");
    userdata::SetUserDataFileQuery(&BindingStoreFile);
    gMailboxRegistry.Clear();
    userdata::gUserData.Build();
    EXPECT_EQ(userdata::StartDataStorage(), 0);
    navigation::gEventGenerator.Build();
    navigation::gEventGenerator->Navigation().SetServicePort(&service_);
    map::gMapDatabase.Build();
    map::gPlotter.Build();
  }
  // Takes the globals down in the reverse of their building order, then withdraws the file query
  // and clears the mailbox registry so that nothing registered here reaches the next test.
  ~NavigationBinding() override {
    map::gPlotter.Destroy();
    map::gMapDatabase.Destroy();
    navigation::gEventGenerator.Destroy();
    userdata::gUserData.Destroy();
    userdata::SetUserDataFileQuery(nullptr);
    gMailboxRegistry.Clear();
  }
  // The target held in memory by the navigation state, as opposed to the persisted copy that
  // PeekNavigationTarget reads.
  static navigation::tNavTarget Live() { return navigation::gEventGenerator->Navigation().Route().Target(); }
  // Stores a waypoint on the zero meridian at the given latitude and returns its slot, or -1 with
  // a failed expectation if the store refuses it.
  static int16_t StoreWaypoint(const char* name, double latDeg) {
    userdata::tWaypoint w;
    w.name = tString::FromText(name);
    w.position = GeoToMercator({latDeg * kDegree, 0});
    int16_t slot = -1;
    EXPECT_EQ(userdata::tDataStorageClient().AddWaypoint(w, slot), 0);
    return slot;
  }

  userdata_test::tTempFolder folder_;
  navigation::tNavigationServiceLink service_;
};

TEST_F(NavigationBinding, MapItemsReachTheNavigationSideWithTheirRunways) {
  tMapDatabaseItems items;
  tHandle empty, airport;
  auto* a = new map::tAirportItem;
  a->name = tString::FromText("KPDX");
  a->north = 1200;
  a->east = -3400;
  ASSERT_TRUE(a->details.runways.Allocate(2));
  // The handle holds the item from here on; the test never deletes it.
  airport.Reset(a);

  EXPECT_EQ(items.GetItemKind(empty), -1);
  EXPECT_EQ(items.GetItemKind(airport), navigation::kAirportItemKind);
  navigation::tMapItemSummary summary;
  EXPECT_FALSE(items.GetItemInfo(empty, summary));
  ASSERT_TRUE(items.GetItemInfo(airport, summary));
  EXPECT_EQ(summary.name.ToText().AtChar(0), std::string("KPDX"));
  EXPECT_EQ(summary.position, (tMercatorPos{1200, -3400}));
  EXPECT_EQ(summary.runwayCount, 2);
  const auto* info = dynamic_cast<const tMapItemInfoObject*>(summary.info.Get());
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->info.airport.runways.Count(), 2);

  // The same airport twice: both entries count, giving 2, and index 1 still leads to the same
  // object.
  const tHandle shown[2] = {airport, airport};
  items.SetShownItems(shown, 2);
  EXPECT_EQ(map::gMapDatabase->shownCount, 2);
  EXPECT_EQ(map::gMapDatabase->shownItems[1].Get(), airport.Get());
  items.SetShownItems(nullptr, 0);
  EXPECT_EQ(map::gMapDatabase->shownCount, 0);
}

TEST_F(NavigationBinding, ShownWaypointsAreCopiedAndLayersRegisteredWithThePlotter) {
  tPlotterLinks links;
  int16_t slots[3] = {4, 9, 2};
  links.SetShownItems(slots, 3);
  slots[0] = 7;  // the caller's array is its own again
  int16_t count = 0;
  tShared<int16_t> held;
  map::gPlotter->GetShownItems(count, held);
  ASSERT_EQ(count, 3);
  EXPECT_EQ(held[0], 4);
  EXPECT_EQ(held[2], 2);
  // A null array with count 0 empties the list, so the next read gives 0 instead of the former 3.
  links.SetShownItems(nullptr, 0);
  map::gPlotter->GetShownItems(count, held);
  EXPECT_EQ(count, 0);

  const tMailAddress owner{3, 1};
  links.RegisterLayer(40, owner);
  ASSERT_EQ(map::gPlotter->LayerCount(), 1);
  EXPECT_EQ(map::gPlotter->LayerAt(0).number, 40);
  EXPECT_TRUE(map::gPlotter->LayerAt(0).owner.IsEqual(owner));
  // Removal names the same number and owner as the registration did.
  links.UnregisterLayer(40, owner);
  EXPECT_EQ(map::gPlotter->LayerCount(), 0);
}

// The menu and the page keys change the navigation state; the Plotter and
// the find runner read what it then keeps.
TEST_F(NavigationBinding, CommandsReachTheNavigationStateAndTheReadersSeeTheTarget) {
  tMenuServicesBinding menu;
  tNavigationTargets targets;
  const int16_t a = StoreWaypoint("A", 1);
  const int16_t b = StoreWaypoint("B", 2);
  int16_t route = -1;
  EXPECT_FALSE(menu.IsNavigating());
  EXPECT_EQ(targets.CurrentTarget().kind, navigation::tAirportTarget::tKind::kNone);

  menu.GoToWaypoint(b);
  EXPECT_TRUE(menu.IsNavigating());
  // The target is a single waypoint, so there is no route to report.
  EXPECT_FALSE(menu.NavigationTargetRoute(route));
  const navigation::tAirportTarget toB = targets.CurrentTarget();
  EXPECT_EQ(toB.kind, navigation::tAirportTarget::tKind::kWaypoint);
  EXPECT_EQ(toB.name.ToText().AtChar(0), std::string("B"));
  navigation::tNavTarget stored;
  // The persisted copy must agree with the live target: same slot, same destination.
  navigation::PeekNavigationTarget(stored);
  EXPECT_EQ(stored.navigating, 1);
  EXPECT_EQ(stored.waypointSlot, b);
  EXPECT_EQ(stored.to, Live().to);

  // Deleting the target's waypoint is heard by the navigation state.
  userdata::tDataStorageClient().DeleteWaypoint(b);
  // The slot passed is the current target's, which is what ends the navigation.
  menu.OnWaypointDeleted(b);
  EXPECT_FALSE(menu.IsNavigating());

  tPageKeysBinding keys;
  // Waypoint A is still stored, so its slot can serve as the new target after B is gone.
  keys.GoToManOverboard(a);
  EXPECT_TRUE(Live().noSteering);
  EXPECT_EQ(Live().waypointSlot, a);
  // Started through the page keys and cancelled through the menu: both bindings act on one
  // navigation state, and the persisted copy follows the cancellation too.
  menu.CancelNavigation();
  EXPECT_FALSE(menu.IsNavigating());
  navigation::PeekNavigationTarget(stored);
  EXPECT_EQ(stored.navigating, 0);
}

}  // namespace
}  // namespace app
