// Where a find ends, on the whole unit walked with its keys: the point
// information screen of a result list ends the find, so "Go To" leaves the
// user on the page navigating, and "Add To Route" back on the route being
// edited, with no result list or popup of the find left over them.
//
// What stays as the screens' own rules have it: MENU on a result list only
// clicks (a dialog has no menu of its own), and the nearest list measures
// from where the unit was when it opened.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "navigation/nav_target.h"
#include "navigation/recent_finds.h"
#include "ui/framework/group_manager.h"
#include "ui/screens/common/snapshots.h"
#include "ui/screens/kit/screen_kit.h"
#include "userdata/data_storage_client.h"

namespace screens_kit {
namespace find_flows_test {
namespace {

using app::testing::tUnitRun;

constexpr int32_t kMyWaypointsItem = 2043;
constexpr int32_t kRecentFindsItem = 2003;
constexpr int32_t kPointInfoId = 2040;
constexpr int32_t kFindById = 2037;
constexpr int32_t kRoutesId = 2010;
constexpr int32_t kEditRouteId = 2006;
constexpr int32_t kRouteWaypointsId = 2009;
constexpr int16_t kAddWaypointButton = 2;

tMercatorPos At(int32_t east) {
  return {5000000, -13500000 + east};
}

int16_t Stacked() {
  return ui::framework::gGroupManager.Built() ? ui::framework::gGroupManager->StackCount() : -1;
}

navigation::tNavTarget Target(tUnitRun& unit) {
  navigation::tNavTarget target;
  RunOnUnitTask(unit, [&] { target = ui::screens::common::NavigationTargetSnapshot(); });
  return target;
}

std::vector<int16_t> RoutePoints(tUnitRun& unit, int16_t route) {
  std::vector<int16_t> points;
  RunOnUnitTask(unit, [&] {
    userdata::tDataStorageClient store;
    int16_t count = 0;
    store.GetRoutePointCount(route, count);
    for (int16_t i = 0; i < count; ++i) {
      int16_t slot = -1;
      store.GetRoutePoint(route, i, slot);
      points.push_back(slot);
    }
  });
  return points;
}

bool SaveFinds(tUnitRun& unit, const std::vector<std::pair<std::string, tMercatorPos>>& finds) {
  return RunOnUnitTask(unit, [&] {
    navigation::tRecentFindList list;
    for (const auto& f : finds)
      list.InsertAt(list.Count(), {tString::FromText(f.first.c_str()), f.second});
    navigation::SaveRecentFinds(list);
  });
}

// The ways to a point's information screen from the Find Menu (WPT on the
// page), the point named name.
enum class tWay { kNearestWaypoint, kRecentWaypoint, kRecentPlace };

struct tGoToCase {
  const char* what;
  tWay way;
  const char* name;
};

class GoToFromAFind : public ::testing::TestWithParam<tGoToCase> {};

TEST_P(GoToFromAFind, LeavesThePageNavigatingToThePoint) {
  const tGoToCase& c = GetParam();
  tUnitRun unit;
  StorePageSettings(unit, false, 0);
  const std::vector<int16_t> slots = SeedWaypoints(unit, {{"CAMP", At(500)}});
  ASSERT_EQ(slots.size(), 1u);
  ASSERT_TRUE(unit.Start());
  ASSERT_TRUE(app::testing::AwaitNavigationStart(unit));
  ASSERT_TRUE(unit.Settle());

  PressKeys(unit, {tUnitRun::kWaypoint});
  if (c.way == tWay::kNearestWaypoint) {
    // "My Waypoints", "Nearest", the nearest waypoint.
    ASSERT_TRUE(app::testing::ChooseMenuItem(unit, kMyWaypointsItem));
    ASSERT_EQ(ProbeFront(unit).id, kFindById);
    PressKeys(unit, {tUnitRun::kEnter});
    ASSERT_TRUE(ChooseFirstNearestWaypoint(unit, c.name));
  } else {
    // "Recent Finds", the last destination: the stored waypoint it names,
    // or a hidden waypoint made for a place that is neither stored nor on
    // the map.
    ASSERT_TRUE(SaveFinds(unit, {{c.name, At(c.way == tWay::kRecentWaypoint ? 500 : 700)}}));
    ASSERT_TRUE(app::testing::ChooseMenuItem(unit, kRecentFindsItem));
    PressKeys(unit, {tUnitRun::kEnter});
    ASSERT_EQ(ProbeFront(unit).id, kPointInfoId);
  }
  const tWindowProbe info = ProbeFront(unit);
  ASSERT_FALSE(info.Control(0)->entries.empty());
  ASSERT_EQ(info.Control(0)->entries[0], "Go To");
  PressKeys(unit, {tUnitRun::kEnter});

  EXPECT_TRUE(unit.RunUntil(10, [] { return Stacked() == 0; }))
      << "in front: " << ProbeFront(unit).id;
  EXPECT_EQ(app::testing::MenuDepth(), 0);
  const navigation::tNavTarget target = Target(unit);
  EXPECT_TRUE(target.navigating);
  EXPECT_EQ(target.name.ToUtf8(), c.name);
  if (c.way != tWay::kRecentPlace) {
    EXPECT_EQ(target.waypointSlot, slots[0]);
  }
  ASSERT_EQ(unit.Close(), 0);
}

const tGoToCase kGoToCases[] = {
    {"NearestWaypoint", tWay::kNearestWaypoint, "CAMP"},
    {"RecentWaypoint", tWay::kRecentWaypoint, "CAMP"},
    {"RecentPlace", tWay::kRecentPlace, "DOCK"},
};

INSTANTIATE_TEST_SUITE_P(Finds, GoToFromAFind, ::testing::ValuesIn(kGoToCases),
                         [](const ::testing::TestParamInfo<tGoToCase>& info) {
                           return info.param.what;
                         });

TEST(FindFlowsUnit, AddToRouteComesBackToTheRouteBeingEdited) {
  tUnitRun unit;
  StorePageSettings(unit, false, 0);
  const std::vector<int16_t> slots =
      SeedWaypoints(unit, {{"(1)", At(4000), 1}, {"(2)", At(8000), 1}, {"NEW", At(500)}});
  ASSERT_EQ(slots.size(), 3u);
  const int16_t route = SeedRoute(unit, "R", {slots[0], slots[1]});
  ASSERT_GE(route, 0);
  ASSERT_TRUE(unit.Start());
  ASSERT_TRUE(app::testing::AwaitNavigationStart(unit));
  ASSERT_TRUE(unit.Settle());

  // The Routes list, ENT on the route, ENT on its first point, "Add
  // Waypoint", "My Waypoints", "Nearest", the waypoint, "Add To Route".
  ASSERT_TRUE(OpenById(unit, 1, kRoutesId));
  ASSERT_EQ(ProbeFront(unit).id, kRoutesId);
  PressKeys(unit, {tUnitRun::kEnter});
  ASSERT_EQ(ProbeFront(unit).id, kEditRouteId);
  PressKeys(unit, {tUnitRun::kDown, tUnitRun::kEnter});
  ASSERT_EQ(ProbeFront(unit).id, kRouteWaypointsId);
  for (int16_t i = 0; i < kAddWaypointButton; ++i) PressKeys(unit, {tUnitRun::kDown});
  PressKeys(unit, {tUnitRun::kEnter});
  ASSERT_TRUE(ShowNearestWaypointFromSelectPoint(unit, "NEW"));
  const tWindowProbe info = ProbeFront(unit);
  ASSERT_FALSE(info.Control(0)->entries.empty());
  ASSERT_EQ(info.Control(0)->entries[0], "Add To Route");
  PressKeys(unit, {tUnitRun::kEnter});

  EXPECT_TRUE(unit.RunUntil(10, [&] { return ProbeFront(unit).id == kEditRouteId; }))
      << "in front: " << ProbeFront(unit).id;
  // The point went in before the first one.
  EXPECT_EQ(RoutePoints(unit, route), (std::vector<int16_t>{slots[2], slots[0], slots[1]}));
  ASSERT_EQ(unit.Close(), 0);
}

}  // namespace
}  // namespace find_flows_test
}  // namespace screens_kit
