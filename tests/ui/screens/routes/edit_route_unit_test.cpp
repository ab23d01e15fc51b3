// Edit Route on the whole unit, opened from the Routes list as a user opens
// it, over a seeded store: the leg texts against GeodSolve's geodesics on
// the unit's sphere, the decimals and the time lines, creating a route, the
// actions, and the background computation while the rows are rebuilt.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "kernel/date_time.h"
#include "kernel/mutex.h"
#include "navigation/magnetic_model.h"
#include "support/geo_oracle.h"
#include "ui/framework/menu_services.h"
#include "ui/framework/group_manager.h"
#include "ui/framework/page_manager.h"
#include "ui/framework/window_calculation.h"
#include "map/map_settings.h"
#include "ui/screens/common/map_page_helpers.h"
#include "ui/screens/common/snapshots.h"
#include "ui/screens/routes/edit_route.h"
#include "ui/screens/routes/routes_kit.h"
#include "userdata/data_storage_client.h"

namespace screens_kit {
// Its own namespace: the screen tests build as one unit.
namespace edit_route_test {
namespace {

using namespace routes_kit;
using ui::screens::routes::tEditRouteDialog;
using ui::screens::routes::tRouteTimes;

constexpr int kActionField = 0, kList = 1, kDistance = 3, kBearing = 4, kTime = 5;
// "Display Route Data", which "Show Data" opens.
constexpr int32_t kRouteDataListId = 2043;
// The unit's sphere: one nautical mile an arc-minute of a great circle.
const char* const kGeodSolve = "GeodSolve -i -e 6366707.0195 0";

// The Edit Route screen on top of the stack, held while body runs on a task
// of the unit under the UI lock and the window's lock.
bool WithEditRoute(tUnitRun& unit, const std::function<void(tEditRouteDialog&)>& body) {
  bool found = false;
  RunOnUnitTask(unit, [&] {
    using namespace ui::framework;
    tMutexGuard ui(gPageManager->UiLock());
    tGroupManager& manager = *gGroupManager;
    if (manager.StackCount() == 0) return;
    tWindowRef ref = manager.StackWindow(manager.StackCount() - 1).ref;
    auto* dialog = dynamic_cast<tEditRouteDialog*>(ref.window.Get());
    if (!dialog) return;
    tMutexGuard lock(*dialog->Lock());
    found = true;
    body(*dialog);
  });
  return found;
}

bool AllRowsComputed(tUnitRun& unit) {
  return unit.RunUntil(20, [&unit] {
    bool done = false;
    WithEditRoute(unit, [&done](tEditRouteDialog& d) { done = d.ComputedRows() == d.PointCount(); });
    return done;
  });
}

// The Routes list, then ENT on its first row: Edit Route for that route.
bool OpenFirstRoute(tUnitRun& unit) {
  if (!OpenRoutes(unit)) return false;
  PressKeys(unit, {tUnitRun::kEnter});
  return ProbeFront(unit).id == kEditRouteId;
}

// The bottom texts of each row, the list walked with DOWN from the action
// field; rows points + 1 ("(ENT to add)") included.
struct tRowTexts {
  std::string distance, bearing, time;
};
std::vector<tRowTexts> WalkRows(tUnitRun& unit, int rows) {
  std::vector<tRowTexts> out;
  if (!AllRowsComputed(unit)) return out;
  if (ProbeFront(unit).focusIndex != kList) PressKeys(unit, {tUnitRun::kDown});
  for (int r = 0; r < rows; ++r) {
    if (r > 0) PressKeys(unit, {tUnitRun::kDown});
    const tWindowProbe w = ProbeFront(unit);
    out.push_back({ShownText(w, kDistance), ShownText(w, kBearing), ShownText(w, kTime)});
  }
  return out;
}

// Stored positions come back from the store as Mercator units: the oracle
// gets the places the unit measures between.
tGeoPos Stored(const tMercatorPos& position) {
  return MercatorToGeo(position);
}

struct tGeodesic {
  double nm = 0;
  double azimuth = 0;  // radians, 0 .. 2 pi
};
std::vector<tGeodesic> GeodSolve(const std::vector<tMercatorPos>& points) {
  std::vector<std::string> lines;
  for (size_t i = 1; i < points.size(); ++i) {
    const tGeoPos a = Stored(points[i - 1]), b = Stored(points[i]);
    char line[160];
    std::snprintf(line, sizeof line, "%.12f %.12f %.12f %.12f", a.latitude / kDegree, a.longitude / kDegree,
                  b.latitude / kDegree, b.longitude / kDegree);
    lines.push_back(line);
  }
  std::vector<tGeodesic> out;
  for (const std::string& line : geo_oracle::Run(kGeodSolve, lines)) {
    std::istringstream in(line);
    double azi1 = 0, azi2 = 0, s12 = 0;
    in >> azi1 >> azi2 >> s12;
    const double azimuth = std::fmod(azi1 * kDegree + 4 * 3.14159265358979323846, 2 * 3.14159265358979323846);
    out.push_back({s12 / 1852.0, azimuth});
  }
  return out;
}

std::string Utf8(const tString& text) {
  return text.ToUtf8();
}

// ---- the leg texts -------------------------------------------------------------------------

// Modes 1 and 2 against GeodSolve, nautical miles, true and magnetic north:
// a short leg, about 100 nm, one across the date line, one near the pole.
TEST(EditRouteUnit, LegTextsAgreeWithGeodSolve) {
  const std::vector<tMercatorPos> points = {At(45.0, -122.0),  At(45.003, -122.004), At(46.4, -121.1),
                                            At(10.0, 179.8),   At(10.25, -179.7),    At(88.9, 20.0),
                                            At(89.4, -150.0)};
  struct tCase {
    int32_t mode;
    bool magnetic;
  };
  for (const tCase c : {tCase{ui::screens::routes::kRouteDataLeg, false},
                        tCase{ui::screens::routes::kRouteDataTotal, false},
                        tCase{ui::screens::routes::kRouteDataLeg, true}}) {
    SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " magnetic " << c.magnetic);
    tUnitRun unit;
    ASSERT_TRUE(StoreUnits(unit, [&c](kernel::tUnitsSettings& u) {
      u.distance = u.distance2 = 1;
      u.heading = c.magnetic ? 1 : 0;
    }));
    ASSERT_TRUE(StoreRouteDataMode(unit, c.mode));
    std::vector<tSeedWaypoint> seeds;
    for (size_t i = 0; i < points.size(); ++i) seeds.push_back({"P" + std::to_string(i), points[i]});
    ASSERT_GE(SeedRoute(unit, "GEO", SeedWaypoints(unit, seeds)), 0);
    ASSERT_TRUE(StartUnit(unit));
    // The screen takes its magnetic model's date as it opens.
    ASSERT_TRUE(screens_kit::AwaitPresentTime(unit));
    ASSERT_TRUE(OpenFirstRoute(unit));
    int32_t seconds = 0;
    RunOnUnitTask(unit,
                  [&seconds] { seconds = ui::screens::common::ClockSnapshot().gps.ToSeconds(); });
    const std::vector<tRowTexts> rows = WalkRows(unit, static_cast<int>(points.size()));
    ASSERT_EQ(rows.size(), points.size());
    EXPECT_EQ(rows[0].distance, "Dist: --.--");
    EXPECT_EQ(rows[0].bearing, "Brg: ---\u00b0");

    const std::vector<tGeodesic> legs = GeodSolve(points);
    ASSERT_EQ(legs.size(), points.size() - 1);
    double total = 0;
    for (size_t i = 1; i < points.size(); ++i) {
      const tGeodesic& leg = legs[i - 1];
      total += leg.nm;
      const int decimals = ui::screens::routes::RouteLegDecimals(leg.nm);
      const double shown = c.mode == ui::screens::routes::kRouteDataTotal ? total : leg.nm;
      double bearing = leg.azimuth;
      if (c.magnetic) {
        navigation::tMagneticModel model;
        model.SetTime(seconds);
        model.SetPosition(Stored(points[i - 1]));
        bearing = model.ToMagnetic(bearing);
      }
      EXPECT_EQ(rows[i].distance,
                "Dist: " + Utf8(ui::screens::routes::RouteDistanceText(shown, decimals)))
          << "row " << i;
      EXPECT_EQ(rows[i].bearing, "Brg: " + Utf8(ui::framework::FormatBearingText(bearing, 0, tString())))
          << "row " << i;
    }
    ASSERT_EQ(unit.Close(), 0);
  }
}

// Kilometres: a leg's decimals follow its own size; "Total Dist/Brg" shows
// the running total with the leg's decimals.
TEST(EditRouteUnit, DecimalsFollowTheLegInKilometres) {
  // 12.5 km, 7.25 km and 150 km along the equator.
  const double kmPerArcMinute = 1.852;
  const double lons[] = {0.0, 12.5 / kmPerArcMinute / 60.0, (12.5 + 7.25) / kmPerArcMinute / 60.0,
                         (12.5 + 7.25 + 150.0) / kmPerArcMinute / 60.0};
  struct tCase {
    int32_t mode;
    std::vector<std::string> distances;
  };
  const tCase cases[] = {
      {ui::screens::routes::kRouteDataLeg,
       {"Dist: --.--", "Dist: 12.5", "Dist: 7.25", "Dist: 150"}},
      {ui::screens::routes::kRouteDataTotal,
       {"Dist: --.--", "Dist: 12.5", "Dist: 19.75", "Dist: 170"}},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << c.mode);
    tUnitRun unit;
    ASSERT_TRUE(StoreUnits(unit, [](kernel::tUnitsSettings& u) { u.distance = u.distance2 = 2; }));
    ASSERT_TRUE(StoreRouteDataMode(unit, c.mode));
    std::vector<tSeedWaypoint> seeds;
    for (double lon : lons) seeds.push_back({"E" + std::to_string(seeds.size()), At(0, lon)});
    ASSERT_GE(SeedRoute(unit, "KM", SeedWaypoints(unit, seeds)), 0);
    ASSERT_TRUE(StartUnit(unit));
    ASSERT_TRUE(OpenFirstRoute(unit));
    std::vector<std::string> shown;
    for (const tRowTexts& row : WalkRows(unit, 4)) shown.push_back(row.distance);
    EXPECT_EQ(shown, c.distances);
    ASSERT_EQ(unit.Close(), 0);
  }
}

TEST(EditRouteTexts, DecimalsBySize) {
  struct tCase {
    double distance;
    int decimals;
    const char* text;
  };
  for (const tCase c : {tCase{7.25, 2, "7.25"}, tCase{10.0, 2, "10.00"}, tCase{12.5, 1, "12.5"},
                        tCase{100.0, 1, "100.0"}, tCase{150.0, 0, "150"}, tCase{0.04, 2, "0.04"}}) {
    EXPECT_EQ(ui::screens::routes::RouteLegDecimals(c.distance), c.decimals) << c.distance;
    EXPECT_EQ(ui::screens::routes::RouteDistanceText(c.distance, c.decimals).ToUtf8(), c.text)
        << c.distance;
  }
}

// The time lines: what they show before, at and after the active point.
TEST(EditRouteTexts, TimeLines) {
  const int32_t noon = tDateTime(12 * 3600).ToSeconds();
  struct tCase {
    const char* name;
    tRouteTimes times;
    int32_t row;
    double aheadNm;
    const char* ete;
    const char* eta;
  };
  const tCase cases[] = {
      {"not navigated", {-1, 600, 10, noon, kTime24Hour}, 3, 0, "--:--:--", "--:--:--"},
      {"already passed", {2, 600, 10, noon, kTime24Hour}, 1, 0, "--:--:--", "--:--:--"},
      {"active point", {2, 754, 10, noon, kTime24Hour}, 2, 0, "0:12:34", "12:12:34"},
      {"beyond at 10 kt", {2, 600, 10, noon, kTime24Hour}, 4, 5.0, "0:40:00", "12:40:00"},
      {"speed 0", {2, 600, 0, noon, kTime24Hour}, 4, 5.0, "99:99:99", "--:--:--"},
      {"active, time unknown", {2, 2147483647, 0, noon, kTime24Hour}, 2, 0, "99:99:99", "--:--:--"},
      {"100 hours", {2, 600, 1, noon, kTime24Hour}, 4, 100.0, "99:99:99", "--:--:--"},
      {"a day ahead", {2, 600, 2, noon, kTime24Hour}, 4, 48.0, "24:10:00", "--:--:--"},
      {"12-hour clock", {2, 600, 10, noon, kTime12Hour}, 4, 5.0, "0:40:00", "12:40:00 PM"},
  };
  for (const tCase& c : cases) {
    EXPECT_EQ(ui::screens::routes::RouteEteValue(c.times, c.row, c.aheadNm).ToUtf8(), c.ete)
        << c.name;
    EXPECT_EQ(ui::screens::routes::RouteEtaValue(c.times, c.row, c.aheadNm).ToUtf8(), c.eta)
        << c.name;
  }
}

// On the unit: a route that is not navigated shows "--:--:--" on every row;
// navigated without speed, the active point shows the navigation state's
// own time en route and the points after it 99:99:99 and no arrival.
TEST(EditRouteUnit, TimeLinesFollowTheNavigation) {
  for (const int32_t mode :
       {ui::screens::routes::kRouteDataEte, ui::screens::routes::kRouteDataEta}) {
    SCOPED_TRACE(::testing::Message() << "mode " << mode);
    tUnitRun unit;
    const tGeoPos here = Geo(45, -122);
    ASSERT_TRUE(SeedLastPosition(unit, here));
    ASSERT_TRUE(StoreRouteDataMode(unit, mode));
    const std::vector<int16_t> w =
        SeedWaypoints(unit, {{"A", At(45.1, -122)}, {"B", At(45.2, -122)}, {"C", At(45.3, -122)}});
    const int16_t route = SeedRoute(unit, "TIMES", w);
    ASSERT_GE(route, 0);
    ASSERT_TRUE(StartUnit(unit));
    const std::string prefix = mode == ui::screens::routes::kRouteDataEte ? "ETE: " : "ETA: ";
    ASSERT_TRUE(OpenFirstRoute(unit));
    for (const tRowTexts& row : WalkRows(unit, 4)) EXPECT_EQ(row.time, prefix + "--:--:--");
    PressKeys(unit, {tUnitRun::kExit, tUnitRun::kExit});

    ASSERT_TRUE(FollowRouteSlot(unit, route));
    ASSERT_TRUE(PublishFix(unit, here.latitude, here.longitude, 100));
    AcknowledgeAlarms(unit);
    const navigation::tNavTarget target = LiveTarget(unit);
    ASSERT_TRUE(target.navigating && target.following);
    ASSERT_EQ(target.leg, 0);
    ASSERT_TRUE(OpenFirstRoute(unit));
    tRouteTimes times;
    RunOnUnitTask(unit, [&times] {
      times.timeEnRoute = ui::screens::common::RouteTimingSnapshot().timeEnRoute;
    });
    times.active = 0;
    const std::vector<tRowTexts> rows = WalkRows(unit, 3);
    ASSERT_EQ(rows.size(), 3u);
    if (mode == ui::screens::routes::kRouteDataEte) {
      EXPECT_EQ(rows[0].time, prefix + Utf8(ui::screens::routes::RouteEteValue(times, 0, 0)));
      EXPECT_EQ(rows[2].time, "ETE: 99:99:99");
    } else {
      EXPECT_EQ(rows[2].time, "ETA: --:--:--");
    }
    ASSERT_EQ(unit.Close(), 0);
  }
}

// ---- creating ------------------------------------------------------------------------------

TEST(EditRouteUnit, ANewRouteTakesTheNextNameAndStaysEmptyAfterExit) {
  tUnitRun unit;
  ASSERT_TRUE(StartUnit(unit));
  std::string expected;
  RunOnUnitTask(unit, [&expected] {
    tString name;
    userdata::tDataStorageClient().MakeRouteName(0, name);
    expected = name.ToUtf8();
  });
  ASSERT_TRUE(OpenRoutes(unit));
  // No routes: the action field is active on "New Route".
  PressKeys(unit, {tUnitRun::kEnter});
  tWindowProbe w = ProbeFront(unit);
  ASSERT_EQ(w.id, kEditRouteId);
  EXPECT_EQ(w.title, "Edit Route");
  ASSERT_EQ(w.Control(kList)->columnTitles.size(), 3u);
  EXPECT_EQ(w.Control(kList)->columnTitles[1], expected);
  EXPECT_EQ(Column(w, kList, 1), (std::vector<std::string>{"(ENT to add)", "(Route end)"}));
  EXPECT_EQ(w.Control(kActionField)->entries,
            (std::vector<std::string>{"Navigate Route", "Preview Route", "Edit Route Name", "Reverse Route",
                                      "Delete Route", "Show Data"}));
  PressKeys(unit, {tUnitRun::kExit});
  w = ProbeFront(unit);
  ASSERT_EQ(w.id, kRoutesId);
  EXPECT_EQ(Column(w, kList, 0), (std::vector<std::string>{expected}));
  ASSERT_EQ(unit.Close(), 0);

  ASSERT_TRUE(StartUnit(unit));
  ASSERT_TRUE(OpenRoutes(unit));
  w = ProbeFront(unit);
  EXPECT_EQ(Column(w, kList, 0), (std::vector<std::string>{expected}));
  EXPECT_EQ(Column(w, kList, 1), (std::vector<std::string>{"0 Legs"}));
  ASSERT_EQ(unit.Close(), 0);
}

// With 100 routes stored the store refuses a new one: the error shows and
// the screen closes at its first refresh, leaving every route as it was.
TEST(EditRouteUnit, AFailedNewRouteShowsTheErrorAndTouchesNoRoute) {
  tUnitRun unit;
  FillRoutes(unit);
  ASSERT_TRUE(StartUnit(unit));
  ASSERT_TRUE(OpenRoutes(unit));
  const std::vector<std::string> before = Column(ProbeFront(unit), kList, 0);
  ASSERT_EQ(before.size(), 100u);
  PressKeys(unit, {tUnitRun::kUp, tUnitRun::kEnter});
  const tWindowProbe box = ProbeFront(unit);
  ASSERT_TRUE(box.messageBox);
  EXPECT_EQ(box.title, "Error");
  EXPECT_EQ(box.picture, 71);
  std::string text = box.boxText;
  std::replace(text.begin(), text.end(), '\n', ' ');
  EXPECT_EQ(text, "No more routes are allowed. You must delete an existing route before another can be added.");
  PressKeys(unit, {tUnitRun::kExit});
  const tWindowProbe routes = ProbeFront(unit);
  ASSERT_EQ(routes.id, kRoutesId);
  EXPECT_EQ(Column(routes, kList, 0), before);
  ASSERT_EQ(unit.Close(), 0);
  EXPECT_EQ(ReadStoreCounts(unit).routes, 100);
}

// ---- the actions ---------------------------------------------------------------------------

// The action field's entry n, chosen with ENT (the screen opens with the
// action field active on a route that is not navigated).
void ChooseAction(tUnitRun& unit, int entry) {
  for (int i = 0; i < entry; ++i) PressKeys(unit, {tUnitRun::kRight});
  PressKeys(unit, {tUnitRun::kEnter});
}

TEST(EditRouteUnit, EditRouteNameRenamesTheRoute) {
  tUnitRun unit;
  ASSERT_GE(SeedRoute(unit, "CAMP", SeedWaypoints(unit, {{"P", At(1, 1)}})), 0);
  ASSERT_TRUE(StartUnit(unit));
  ASSERT_TRUE(OpenFirstRoute(unit));
  ChooseAction(unit, tEditRouteDialog::kRenameEntry);
  ASSERT_EQ(ProbeFront(unit).title, "Edit Name");
  PressKeys(unit, {tUnitRun::kUp, tUnitRun::kEnter});
  tWindowProbe w = ProbeFront(unit);
  ASSERT_EQ(w.id, kEditRouteId);
  // Edit Name capitalises as it steps.
  EXPECT_EQ(w.Control(kList)->columnTitles.at(1), "Damp");
  PressKeys(unit, {tUnitRun::kExit});
  EXPECT_EQ(Column(ProbeFront(unit), kList, 0), (std::vector<std::string>{"Damp"}));
  ASSERT_EQ(unit.Close(), 0);
}

TEST(EditRouteUnit, ReverseKeepsTheNumberedNames) {
  tUnitRun unit;
  const std::vector<int16_t> w = SeedWaypoints(
      unit, {{"(1)", At(1, 1), 1}, {"MID", At(1.1, 1)}, {"(3)", At(1.2, 1), 1}});
  ASSERT_GE(SeedRoute(unit, "R", w), 0);
  ASSERT_TRUE(StartUnit(unit));
  ASSERT_TRUE(OpenFirstRoute(unit));
  EXPECT_EQ(Column(ProbeFront(unit), kList, 1),
            (std::vector<std::string>{"(1)", "MID", "(3)", "(ENT to add)", "(Route end)"}));
  ChooseAction(unit, tEditRouteDialog::kReverseEntry);
  EXPECT_EQ(Column(ProbeFront(unit), kList, 1),
            (std::vector<std::string>{"(3)", "MID", "(1)", "(ENT to add)", "(Route end)"}));
  ASSERT_EQ(unit.Close(), 0);
  EXPECT_EQ(ReadWaypointNames(unit), (std::vector<std::string>{"(1)", "MID", "(3)"}));
}

TEST(EditRouteUnit, DeleteRouteAnsweredYesOrNo) {
  for (const bool yes : {true, false}) {
    SCOPED_TRACE(::testing::Message() << "yes " << yes);
    tUnitRun unit;
    const std::vector<int16_t> w = SeedWaypoints(
        unit, {{"KEEP", At(1, 1)}, {"(2)", At(1.1, 1), 1}, {"ITEM", At(1.2, 1), 2}});
    ASSERT_GE(SeedRoute(unit, "R", w), 0);
    ASSERT_TRUE(StartUnit(unit));
    ASSERT_TRUE(OpenFirstRoute(unit));
    ChooseAction(unit, tEditRouteDialog::kDeleteEntry);
    const tWindowProbe box = ProbeFront(unit);
    ASSERT_TRUE(box.messageBox);
    EXPECT_EQ(box.title, "Warning");
    EXPECT_EQ(box.boxText, "Delete this route?");
    EXPECT_EQ(box.focusedButton, 2);
    if (yes) PressKeys(unit, {tUnitRun::kLeft});
    PressKeys(unit, {tUnitRun::kEnter});
    EXPECT_EQ(ProbeFront(unit).id, yes ? kRoutesId : kEditRouteId);
    ASSERT_EQ(unit.Close(), 0);
    EXPECT_EQ(ReadStoreCounts(unit).routes, yes ? 0 : 1);
    const std::vector<std::string> kept =
        yes ? std::vector<std::string>{"KEEP"} : std::vector<std::string>{"KEEP", "(2)", "ITEM"};
    EXPECT_EQ(ReadWaypointNames(unit), kept);
  }
}

TEST(EditRouteUnit, NavigateRouteFollowsFromTheNearestLegAndClosesTheRoutesList) {
  tUnitRun unit;
  const tGeoPos here = Geo(45.19, -122);
  ASSERT_TRUE(SeedLastPosition(unit, here));
  const std::vector<int16_t> w =
      SeedWaypoints(unit, {{"A", At(45.0, -122)}, {"B", At(45.1, -122)}, {"C", At(45.2, -122)}});
  const int16_t route = SeedRoute(unit, "R", w);
  ASSERT_TRUE(StartUnit(unit));
  ASSERT_TRUE(PublishFix(unit, here.latitude, here.longitude, 100));
  AcknowledgeAlarms(unit);
  ASSERT_TRUE(OpenFirstRoute(unit)) << ProbeFront(unit).id;
  ChooseAction(unit, tEditRouteDialog::kNavigateEntry);
  const tWindowProbe front = ProbeFront(unit);
  EXPECT_NE(front.id, kEditRouteId);
  EXPECT_NE(front.id, kRoutesId);
  const navigation::tNavTarget target = LiveTarget(unit);
  EXPECT_TRUE(target.navigating && target.following);
  EXPECT_EQ(target.route, route);
  // Nearest the present position is the leg B -> C.
  EXPECT_EQ(target.leg, 2);
  ASSERT_EQ(unit.Close(), 0);
}

// WPT on a point row follows the route towards that point; on an end row
// there is no point: only the key click.
TEST(EditRouteUnit, WaypointKeyFollowsTowardsTheHighlightedPoint) {
  for (const int row : {1, 3}) {
    SCOPED_TRACE(::testing::Message() << "row " << row);
    tUnitRun unit;
    const std::vector<int16_t> w =
        SeedWaypoints(unit, {{"A", At(45.0, -122)}, {"B", At(45.1, -122)}, {"C", At(45.2, -122)}});
    const int16_t route = SeedRoute(unit, "R", w);
    ASSERT_TRUE(StartUnit(unit));
    ASSERT_TRUE(OpenFirstRoute(unit));
    PressKeys(unit, {tUnitRun::kDown});
    for (int r = 0; r < row; ++r) PressKeys(unit, {tUnitRun::kDown});
    ASSERT_EQ(ProbeFront(unit).Control(kList)->selected, row);
    PressKeys(unit, {tUnitRun::kWaypoint});
    const navigation::tNavTarget target = LiveTarget(unit);
    if (row < 3) {
      EXPECT_NE(ProbeFront(unit).id, kEditRouteId);
      EXPECT_TRUE(target.navigating && target.following);
      EXPECT_EQ(target.route, route);
      EXPECT_EQ(target.leg, row);
    } else {
      EXPECT_EQ(ProbeFront(unit).id, kEditRouteId);
      EXPECT_FALSE(target.navigating);
    }
    ASSERT_EQ(unit.Close(), 0);
  }
}

TEST(EditRouteUnit, PreviewShowsTheRouteOnTheMapPage) {
  tUnitRun unit;
  const std::vector<int16_t> w = SeedWaypoints(unit, {{"A", At(45.0, -122)}, {"B", At(45.1, -122)}});
  const int16_t route = SeedRoute(unit, "R", w);
  ASSERT_TRUE(StartUnit(unit));
  map::tMapPageSettings before;
  RunOnUnitTask(unit, [&before] { map::LoadMapPageSettings(0, before); });
  ASSERT_TRUE(OpenFirstRoute(unit));
  ChooseAction(unit, tEditRouteDialog::kPreviewEntry);
  map::tMapPageSettings after;
  RunOnUnitTask(unit, [&after] { map::LoadMapPageSettings(0, after); });
  EXPECT_EQ(after.mode, map::kMapModeViewRoute);
  EXPECT_EQ(after.routeIndex, route);
  EXPECT_EQ(after.routeInsertIndex, 0);
  EXPECT_EQ(after.savedRange, before.range);
  EXPECT_EQ(after.savedCentrePos, before.centrePos);
  EXPECT_LE(after.range, 2000.0);
  EXPECT_TRUE(after.cursorUp);
  EXPECT_EQ(after.centrePos, At(45.0, -122));
  // The map page of layout (1, 0) shows, the screens hidden above it.
  int32_t group = -1, layout = -1;
  int hidden = 0, stacked = 0;
  RunOnUnitTask(unit, [&] {
    using namespace ui::framework;
    tMutexGuard ui(gPageManager->UiLock());
    const tGroupManager& manager = *gGroupManager;
    group = manager.CurrentGroup();
    layout = manager.CurrentLayout();
    stacked = manager.StackCount();
    for (int16_t i = 0; i < manager.StackCount(); ++i) hidden += manager.StackWindow(i).shown ? 0 : 1;
  });
  EXPECT_EQ(group, 1);
  EXPECT_EQ(layout, 0);
  EXPECT_GT(stacked, 0);
  EXPECT_EQ(hidden, stacked);
  ASSERT_EQ(unit.Close(), 0);
}

// A route without points (Preview Route, Add From Map on an empty route)
// gives the map no centre: the cursor stays where it was, and the view's
// second centre follows it there, not the place the record last held. The
// record is read as the mode's entry leaves it, before the map page shows
// (under the UI lock, which the page's showing needs).
TEST(EditRouteUnit, AModeWithoutAPointCentresTheViewOnTheCursor) {
  tUnitRun unit;
  const tMercatorPos cursor = At(45.0, -122), elsewhere = At(44.0, -121);
  ASSERT_TRUE(StoreSettings(unit, [&] {
    map::tMapPageSettings s;
    map::LoadMapPageSettings(0, s);
    s.cursorUp = true;
    s.cursorPos = cursor;
    s.centrePos = elsewhere;
    map::SaveMapPageSettings(0, s, false);
  }));
  ASSERT_TRUE(StartUnit(unit));
  map::tMapPageSettings before, after;
  RunOnUnitTask(unit, [&] {
    kernel::tMutexGuard ui(ui::framework::gPageManager->UiLock());
    map::LoadMapPageSettings(0, before);
    ui::screens::common::EnterMapMode(map::kMapModeViewRoute, 0, 0, nullptr, 2000.0);
    map::LoadMapPageSettings(0, after);
  });
  ASSERT_EQ(before.cursorPos, cursor);
  ASSERT_EQ(before.centrePos, elsewhere);
  EXPECT_EQ(after.mode, map::kMapModeViewRoute);
  EXPECT_TRUE(after.cursorUp);
  EXPECT_EQ(after.cursorPos, cursor);
  EXPECT_EQ(after.centrePos, cursor);
  EXPECT_EQ(after.savedCentrePos, elsewhere);
  ASSERT_EQ(unit.Close(), 0);
}

// "Current Route" (the menu's screen opener) on the followed route: Edit
// Route opens with the list active on the point navigated to, marked.
TEST(EditRouteUnit, CurrentRouteOpensOnTheActivePoint) {
  tUnitRun unit;
  const tGeoPos here = Geo(45.19, -122);
  ASSERT_TRUE(SeedLastPosition(unit, here));
  const std::vector<int16_t> w =
      SeedWaypoints(unit, {{"A", At(45.0, -122)}, {"B", At(45.1, -122)}, {"C", At(45.2, -122)}});
  const int16_t route = SeedRoute(unit, "R", w);
  ASSERT_TRUE(StartUnit(unit));
  // A 2D fix: a first fix with an altitude may bring the time prompt over
  // the screens once the GPS time has come, whenever that is.
  ASSERT_TRUE(PublishFix(unit, here.latitude, here.longitude, 100, true, false));
  AcknowledgeAlarms(unit);
  ASSERT_TRUE(FollowRouteSlot(unit, route));
  unit.Settle();
  const int16_t active = LiveTarget(unit).leg;
  ASSERT_GT(active, 0);
  tRecordingOpener* opener = nullptr;
  RunOnUnitTask(unit, [&opener] { opener = tRecordingOpener::Open(); });
  unit.Settle();
  ASSERT_NE(opener, nullptr);
  bool opened = false;
  RunOnUnitTask(unit, [&] {
    kernel::tMutexGuard guard(*opener->Lock());
    opened = ui::framework::MenuServices().OpenScreen(ui::framework::tMenuScreen::kRouteEdit, *opener,
                                                      route, 0, tString());
  });
  unit.Settle();
  ASSERT_TRUE(opened);
  const tWindowProbe e = ProbeFront(unit);
  ASSERT_EQ(e.id, kEditRouteId);
  EXPECT_EQ(e.focusIndex, kList);
  EXPECT_TRUE(e.Control(kList)->editing);
  EXPECT_EQ(e.Control(kList)->selected, active);
  EXPECT_EQ(e.Control(kList)->cellImages.at(static_cast<size_t>(active)).at(2), 167);
  // "Show Data" opens the route data choice over it.
  for (int i = 0; i < 5 && ProbeFront(unit).focusIndex != kActionField; ++i) PressKeys(unit, {tUnitRun::kUp});
  ChooseAction(unit, tEditRouteDialog::kShowDataEntry);
  EXPECT_EQ(ProbeFront(unit).id, kRouteDataListId);
  PressKeys(unit, {tUnitRun::kExit});
  EXPECT_EQ(ProbeFront(unit).id, kEditRouteId);
  // Closed over another parent than the Routes list, it still writes the route back.
  PressKeys(unit, {tUnitRun::kExit});
  EXPECT_EQ(ProbeFront(unit).id, tRecordingOpener::kRecordingOpenerId);
  ASSERT_EQ(unit.Close(), 0);
  EXPECT_EQ(ReadStoreCounts(unit).routes, 1);
}

TEST(EditRouteUnit, EnterOnARowOpensEditRouteWaypoints) {
  tUnitRun unit;
  ASSERT_GE(SeedRoute(unit, "R", SeedWaypoints(unit, {{"A", At(1, 1)}})), 0);
  ASSERT_TRUE(StartUnit(unit));
  ASSERT_TRUE(OpenFirstRoute(unit));
  PressKeys(unit, {tUnitRun::kDown, tUnitRun::kEnter});
  const tWindowProbe popup = ProbeFront(unit);
  EXPECT_EQ(popup.id, kRouteWaypointsId);
  EXPECT_EQ(popup.title, "Edit Route Waypoints");
  ASSERT_EQ(unit.Close(), 0);
}

// ---- the background computation ------------------------------------------------------------

// 100 points along the equator, leg k of 1.01 + 0.3 k nautical miles.
std::vector<tSeedWaypoint> EquatorPoints() {
  std::vector<tSeedWaypoint> seeds;
  double lon = 0;
  for (int k = 0; k < 100; ++k) {
    if (k > 0) lon += (1.01 + 0.3 * (k - 1)) / 60.0;
    seeds.push_back({"Q" + std::to_string(k), At(0, lon)});
  }
  return seeds;
}

// Rebuilds while the legs are computed (the route reversed and the screen
// refreshed, as the user data change and the fixes refresh it) never leave
// a row computed for the rows before the rebuild.
TEST(EditRouteUnit, RebuildsDuringTheComputationLeaveNoRowOfTheOldList) {
  tUnitRun unit;
  ASSERT_TRUE(StoreUnits(unit, [](kernel::tUnitsSettings& u) { u.distance = u.distance2 = 1; }));
  ASSERT_TRUE(StoreRouteDataMode(unit, ui::screens::routes::kRouteDataLeg));
  const std::vector<tSeedWaypoint> seeds = EquatorPoints();
  const int16_t route = SeedRoute(unit, "LONG", SeedWaypoints(unit, seeds));
  ASSERT_GE(route, 0);
  ASSERT_TRUE(StartUnit(unit));
  ASSERT_TRUE(OpenFirstRoute(unit));
  for (int n = 0; n < 15; ++n) {
    ASSERT_TRUE(WithEditRoute(unit, [route](tEditRouteDialog& d) {
      userdata::tDataStorageClient store;
      uint8_t reversed = 0;
      store.GetRouteReversed(route, reversed);
      store.SetRouteReversed(route, reversed ? 0 : 1);
      d.Refresh();
    }));
    ASSERT_TRUE(PublishFix(unit, 0, 0, 100));
  }
  ASSERT_TRUE(AllRowsComputed(unit));
  // Fifteen reversals: the points stand in reverse order.
  std::vector<std::string> distances(100);
  ASSERT_TRUE(WithEditRoute(unit, [&distances](tEditRouteDialog& d) {
    for (int r = 0; r < 100; ++r) {
      tString distance, bearing;
      if (d.RowTexts(r, distance, bearing)) distances[static_cast<size_t>(r)] = distance.ToUtf8();
    }
  }));
  EXPECT_EQ(distances[0], "Dist: --.--");
  for (int r = 1; r < 100; ++r) {
    const double nm = 1.01 + 0.3 * (99 - r);
    EXPECT_EQ(distances[static_cast<size_t>(r)],
              "Dist: " + Utf8(ui::screens::routes::RouteDistanceText(
                             nm, ui::screens::routes::RouteLegDecimals(nm))))
        << "row " << r;
  }
  ASSERT_EQ(unit.Close(), 0);
}

// EXIT while the legs are computed: the calculation board lets the screen
// go, so nothing keeps it after it closed.
TEST(EditRouteUnit, ClosingInMidComputationReleasesTheScreen) {
  tUnitRun unit;
  ASSERT_GE(SeedRoute(unit, "LONG", SeedWaypoints(unit, EquatorPoints())), 0);
  ASSERT_TRUE(StartUnit(unit));
  ASSERT_TRUE(OpenRoutes(unit));
  unit.Press(tUnitRun::kEnter);
  unit.Press(tUnitRun::kExit);
  unit.Settle();
  EXPECT_EQ(ProbeFront(unit).id, kRoutesId);
  bool held = true;
  EXPECT_TRUE(unit.RunUntil(10, [&] {
    RunOnUnitTask(unit, [&held] {
      ui::framework::tCalculationSnapshot snapshot;
      ui::framework::gCalculationBoard->TakeSnapshot(snapshot);
      held = snapshot.routeJob.Get() != nullptr;
    });
    return !held;
  }));
  ASSERT_EQ(unit.Close(), 0);
}

}  // namespace
}  // namespace edit_route_test
}  // namespace screens_kit
