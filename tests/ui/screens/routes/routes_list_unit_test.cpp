// The Routes list on the whole unit: opened as "Route Planning" opens it
// (window (1, 2010) through the page manager) over a seeded store, with the
// real DataSearch task measuring the routes; read through the front-window
// probe and worked with the unit's keys.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/screens/routes/routes_kit.h"

namespace screens_kit {
// Its own namespace: the screen tests build as one unit.
namespace routes_list_test {
namespace {

using namespace routes_kit;

constexpr int kActionField = 0, kList = 1, kLengthText = 3, kLegText = 4;
constexpr int32_t kNavigationMark = 167;
// 12.34 statute miles along the equator: one nautical mile an arc-minute.
constexpr double kTwelveMilesInArcMinutes = 12.34 / 1.15077944802;

TEST(RoutesListUnit, ListsRoutesByNameWithLegCountsAndTheHighlightedLength) {
  tUnitRun unit;
  const std::vector<int16_t> w =
      SeedWaypoints(unit, {{"EQ0", At(0, 0)},
                           {"EQ1", At(0, kTwelveMilesInArcMinutes / 60.0)},
                           {"EQ2", At(0.1, 0.2)},
                           {"EQ3", At(0.2, 0.3)},
                           {"EQ4", At(0.3, 0.1)}});
  ASSERT_EQ(w.size(), 5u);
  ASSERT_GE(SeedRoute(unit, "R10", w), 0);
  ASSERT_GE(SeedRoute(unit, "R2", {w[2]}), 0);
  ASSERT_GE(SeedRoute(unit, "EMPTY", {}), 0);
  ASSERT_GE(SeedRoute(unit, "A", {w[0], w[1]}), 0);
  ASSERT_TRUE(StartUnit(unit));
  ASSERT_TRUE(OpenRoutes(unit));

  tWindowProbe r = ProbeFront(unit);
  EXPECT_EQ(r.title, "Routes");
  EXPECT_EQ(r.Control(kActionField)->entries, (std::vector<std::string>{"New Route", "Delete All"}));
  EXPECT_EQ(Column(r, kList, 0), (std::vector<std::string>{"A", "EMPTY", "R2", "R10"}));
  EXPECT_EQ(Column(r, kList, 1), (std::vector<std::string>{"2 Legs", "0 Legs", "1 Leg", "5 Legs"}));
  // With routes the list opens active, on its first row.
  EXPECT_EQ(r.focusIndex, kList);
  EXPECT_TRUE(r.Control(kList)->editing);
  EXPECT_EQ(r.Control(kList)->selected, 0);
  EXPECT_EQ(ControlText(r, kLegText), "2 Legs");
  EXPECT_TRUE(AwaitFront(unit, [](const tWindowProbe& p) { return ControlText(p, kLengthText) == "12.34 mi"; }))
      << ControlText(ProbeFront(unit), kLengthText);

  // A route without points has no length: DataSearch gives no answer.
  PressKeys(unit, {tUnitRun::kDown});
  EXPECT_FALSE(AwaitFront(unit, [](const tWindowProbe& p) { return !ControlText(p, kLengthText).empty(); }));
  r = ProbeFront(unit);
  EXPECT_EQ(ControlText(r, kLegText), "0 Legs");
  EXPECT_EQ(ControlText(r, kLengthText), "");
  PressKeys(unit, {tUnitRun::kDown});
  EXPECT_EQ(ControlText(ProbeFront(unit), kLegText), "1 Leg");
  ASSERT_EQ(unit.Close(), 0);
}

TEST(RoutesListUnit, WithoutRoutesTheActionFieldIsActiveAndTheListTakesNoEnter) {
  tUnitRun unit;
  ASSERT_TRUE(StartUnit(unit));
  ASSERT_TRUE(OpenRoutes(unit));
  tWindowProbe r = ProbeFront(unit);
  EXPECT_EQ(Column(r, kList, 0), (std::vector<std::string>{"(No routes)"}));
  EXPECT_EQ(r.focusIndex, kActionField);
  EXPECT_TRUE(r.Control(kActionField)->editing);
  EXPECT_EQ(ControlText(r, kLengthText), "");
  EXPECT_EQ(ControlText(r, kLegText), "");
  // DOWN finds no list to go to.
  PressKeys(unit, {tUnitRun::kDown});
  r = ProbeFront(unit);
  EXPECT_EQ(r.focusIndex, kActionField);
  EXPECT_FALSE(r.Control(kList)->editing);
  ASSERT_EQ(unit.Close(), 0);
}

TEST(RoutesListUnit, UpFromTheFirstRowAndDownFromTheActionFieldCarryTheActiveControl) {
  tUnitRun unit;
  const std::vector<int16_t> w = SeedWaypoints(unit, {{"P", At(1, 1)}});
  ASSERT_GE(SeedRoute(unit, "ONE", w), 0);
  ASSERT_GE(SeedRoute(unit, "TWO", w), 0);
  ASSERT_TRUE(StartUnit(unit));
  ASSERT_TRUE(OpenRoutes(unit));
  // Down the list first: UP on the second row only moves the selection.
  PressKeys(unit, {tUnitRun::kDown, tUnitRun::kUp});
  tWindowProbe r = ProbeFront(unit);
  EXPECT_EQ(r.focusIndex, kList);
  EXPECT_EQ(r.Control(kList)->selected, 0);
  PressKeys(unit, {tUnitRun::kUp});
  r = ProbeFront(unit);
  EXPECT_EQ(r.focusIndex, kActionField);
  EXPECT_TRUE(r.Control(kActionField)->editing);
  EXPECT_FALSE(r.Control(kList)->editing);
  PressKeys(unit, {tUnitRun::kDown});
  r = ProbeFront(unit);
  EXPECT_EQ(r.focusIndex, kList);
  EXPECT_TRUE(r.Control(kList)->editing);
  EXPECT_FALSE(r.Control(kActionField)->editing);
  ASSERT_EQ(unit.Close(), 0);
}

TEST(RoutesListUnit, TheMarkMovesToARouteStartedElsewhereAtTheNextFix) {
  tUnitRun unit;
  const tGeoPos here = Geo(45, -122);
  ASSERT_TRUE(SeedLastPosition(unit, here));
  const std::vector<int16_t> w = SeedWaypoints(unit, {{"P", At(45.1, -122)}, {"Q", At(45.2, -122)}});
  ASSERT_GE(SeedRoute(unit, "FIRST", w), 0);
  const int16_t second = SeedRoute(unit, "SECOND", w);
  ASSERT_GE(second, 0);
  ASSERT_TRUE(StartUnit(unit));
  ASSERT_TRUE(OpenRoutes(unit));
  auto marks = [&unit] {
    std::vector<int32_t> out;
    const tWindowProbe r = ProbeFront(unit);
    if (r.id != kRoutesId) return std::vector<int32_t>{r.id};
    for (const auto& row : r.Control(kList)->cellImages) out.push_back(row.at(2));
    return out;
  };
  EXPECT_EQ(marks(), (std::vector<int32_t>{20000, 20000}));
  ASSERT_TRUE(FollowRouteSlot(unit, second));
  unit.Settle();
  // A 2D fix: a first fix with an altitude may bring the time prompt over
  // the list once the GPS time has come.
  ASSERT_TRUE(PublishFix(unit, here.latitude, here.longitude, 100, true, false));
  EXPECT_TRUE(unit.RunUntil(10, [&] { return marks() == std::vector<int32_t>{20000, kNavigationMark}; }))
      << ::testing::PrintToString(marks());
  ASSERT_EQ(unit.Close(), 0);
}

// "Delete all routes?": Yes deletes every route and the points that exist
// only for routes (flags 1 and 2), keeps the others, stops following a
// route and drops a go-to towards such a point; No changes nothing.
TEST(RoutesListUnit, DeleteAllAnsweredYesOrNo) {
  enum class tNavigating { kRoute, kGoToRoutePoint };
  struct tCase {
    bool yes;
    tNavigating navigating;
  };
  for (const tCase c : {tCase{true, tNavigating::kRoute}, tCase{true, tNavigating::kGoToRoutePoint},
                        tCase{false, tNavigating::kGoToRoutePoint}}) {
    SCOPED_TRACE(::testing::Message() << "yes " << c.yes << " navigating " << static_cast<int>(c.navigating));
    tUnitRun unit;
    const std::vector<int16_t> w = SeedWaypoints(
        unit, {{"KEEP", At(1, 1)}, {"(2)", At(1.1, 1), 1}, {"ITEM", At(1.2, 1), 2}, {"OTHER", At(1.3, 1)}});
    ASSERT_EQ(w.size(), 4u);
    const int16_t route = SeedRoute(unit, "R1", {w[0], w[1], w[2]});
    ASSERT_GE(SeedRoute(unit, "R2", {w[3]}), 0);
    ASSERT_TRUE(StartUnit(unit));
    ASSERT_TRUE(c.navigating == tNavigating::kRoute ? FollowRouteSlot(unit, route) : GoToWaypointSlot(unit, w[1]));
    unit.Settle();
    ASSERT_TRUE(LiveTarget(unit).navigating);
    ASSERT_TRUE(OpenRoutes(unit));
    // To the action field, "Delete All", ENT.
    for (int i = 0; i < 3 && ProbeFront(unit).focusIndex != kActionField; ++i) PressKeys(unit, {tUnitRun::kUp});
    PressKeys(unit, {tUnitRun::kRight, tUnitRun::kEnter});
    tWindowProbe box = ProbeFront(unit);
    ASSERT_TRUE(box.messageBox);
    EXPECT_EQ(box.title, "Warning");
    EXPECT_EQ(box.boxText, "Delete all routes?");
    EXPECT_EQ(box.picture, 72);
    EXPECT_EQ(box.buttons, (std::vector<std::string>{"Yes", "No"}));
    EXPECT_EQ(box.focusedButton, 2);
    if (c.yes) PressKeys(unit, {tUnitRun::kLeft});
    PressKeys(unit, {tUnitRun::kEnter});
    const tWindowProbe r = ProbeFront(unit);
    ASSERT_EQ(r.id, kRoutesId);
    const navigation::tNavTarget target = LiveTarget(unit);
    if (c.yes) {
      EXPECT_EQ(Column(r, kList, 0), (std::vector<std::string>{"(No routes)"}));
      EXPECT_FALSE(target.navigating);
    } else {
      EXPECT_EQ(Column(r, kList, 0), (std::vector<std::string>{"R1", "R2"}));
      EXPECT_TRUE(target.navigating);
    }
    ASSERT_EQ(unit.Close(), 0);
    EXPECT_EQ(ReadStoreCounts(unit).routes, c.yes ? 0 : 2);
    EXPECT_EQ(ReadWaypointNames(unit),
              c.yes ? (std::vector<std::string>{"KEEP", "OTHER"})
                    : (std::vector<std::string>{"KEEP", "(2)", "ITEM", "OTHER"}));
  }
}

}  // namespace
}  // namespace routes_list_test
}  // namespace screens_kit
