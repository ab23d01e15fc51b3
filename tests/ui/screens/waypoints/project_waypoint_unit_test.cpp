// Project Waypoint (1, 2021) on the whole unit, opened through Create
// Waypoint's "Projected Pos": where the reference starts, the refusal
// without one, magnetic bearings, a reference chosen through Select Point,
// and the projection against GeodSolve on the sphere of one arc minute to
// the nautical mile.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "kernel/position.h"
#include "kernel/time_settings.h"
#include "navigation/magnetic_model.h"
#include "positioning/coord_settings.h"
#include "positioning/position_text.h"
#include "support/geo_oracle.h"
#include "ui/controls/entry_fields.h"
#include "ui/screens/routes/routes_kit.h"
#include "ui/screens/waypoints/project_waypoint.h"
#include "ui/screens/waypoints/waypoints_kit.h"

namespace screens_kit {
namespace project_waypoint_test {
namespace {

using app::testing::tUnitRun;
using namespace waypoints_kit;
using routes_kit::StoreUnits;

// These indexes match the dialog's control order, and the key walks depend on it. From Distance,
// two Downs reach Set Reference; from Bearing, two Downs reach Project.
constexpr int kDistance = 0, kBearing = 1, kSetReference = 2, kProject = 3;
// kReferenceLabel is the "true" or "mag" text beside the bearing, not the reference position. That
// position stands in kLine1 and kLine2.
constexpr int kUnitLabel = 5, kReferenceLabel = 6, kLine1 = 7, kLine2 = 8;
constexpr int32_t kSelectPointId = 2055;

// A place off Here(), so a reference taken from it can't be mistaken for the usual present
// position.
tMercatorPos Away() {
  return {Here().northing - 2500, Here().easting + 1500};
}

bool OpenProject(tUnitRun& unit) {
  return OpenThrough(unit, kProjectedPos, kProjectWaypointId);
}

// Probes the window afresh on each call, so it reads the present state. A missing control gives an
// empty string, which fails the caller's comparison instead of dereferencing null.
std::string Label(tUnitRun& unit, int index) {
  const tWindowProbe w = ProbeFront(unit);
  const tControlProbe* c = w.Control(index);
  return c ? c->label : std::string();
}

// The two lines the unit shows for a position.
std::vector<std::string> LinesOf(tUnitRun& unit, const tMercatorPos& position) {
  std::vector<std::string> lines;
  // The expected text comes from the unit's own coordinate settings and formatter, so the
  // comparisons hold whatever position format is set.
  RunOnUnitTask(unit, [&] {
    positioning::tCoordContext context;
    positioning::LoadCoordContext(context);
    tString l1, l2;
    positioning::FormatPositionText(context, kernel::MercatorToGeo(position), l1, l2);
    lines = {l1.ToUtf8(), l2.ToUtf8()};
  });
  return lines;
}

std::vector<std::string> ShownLines(tUnitRun& unit) {
  return {Label(unit, kLine1), Label(unit, kLine2)};
}

// ENT on a field, the text typed, ENT again: the field reports its change.
void Type(tUnitRun& unit, int index, const std::string& text) {
  // The first ENT opens the field for editing and the second commits it, leaving the focus on the
  // same field. A failed ASSERT ends only this helper, not the calling test.
  PressKeys(unit, {tUnitRun::kEnter});
  ASSERT_TRUE(WriteField(unit, static_cast<int16_t>(index), text));
  PressKeys(unit, {tUnitRun::kEnter});
}

// From the distance field: down to "Project", and ENT.
void Project(tUnitRun& unit) {
  // Up from the first control wraps round to Project, so the focus must still be on Distance. From
  // another field the caller sends its own keys, as the magnetic test does.
  PressKeys(unit, {tUnitRun::kUp, tUnitRun::kEnter});
}

TEST(ProjectWaypointUnit, TheReferenceIsTheCursorWhenShownElseTheFix) {
  for (bool cursor : {true, false}) {
    SCOPED_TRACE(cursor);
    tUnitRun unit;
    // A receiver keeps the fix valid while the keys take their time.
    tNmeaReceiver receiver;
    // The receiver runs in both passes, so the cursor pass also shows that the cursor wins over a
    // valid fix. The fix is 30 m high, which makes the stored altitude of 0 below meaningful.
    ASSERT_TRUE(StartUnit(unit, cursor, &receiver, 30));
    ASSERT_TRUE(OpenProject(unit));
    const tWindowProbe w = ProbeFront(unit);
    EXPECT_EQ(w.title, "Project Waypoint");
    EXPECT_EQ(w.Control(kDistance)->label, "Distance");
    EXPECT_EQ(w.Control(kBearing)->label, "Bearing");
    EXPECT_EQ(w.Control(kSetReference)->label, "Set Reference");
    EXPECT_EQ(w.Control(kProject)->label, "Project");
    EXPECT_EQ(Label(unit, kUnitLabel), "mi");
    const tMercatorPos reference = cursor ? Cursor() : Here();
    EXPECT_EQ(ShownLines(unit), LinesOf(unit, reference));
    // A distance of 0 projects onto the reference itself.
    Project(unit);
    EXPECT_EQ(ProbeFront(unit).id, kPointInfoId) << ProbeFront(unit).boxText;
    const tStored stored = StoredWaypoint(unit);
    ASSERT_TRUE(stored.present);
    // One unit of slack covers the rounding from Mercator to geographic and back, and the limited
    // precision of the receiver's sentences.
    EXPECT_NEAR(stored.position.northing, reference.northing, 1);
    EXPECT_NEAR(stored.position.easting, reference.easting, 1);
    EXPECT_EQ(stored.altitude, 0);
    ASSERT_EQ(unit.Close(), 0);
  }
}

TEST(ProjectWaypointUnit, WithoutAReferenceTheLinesAreBlankAndProjectRefuses) {
  tUnitRun unit;
  ASSERT_TRUE(StartUnit(unit, false));
  ASSERT_TRUE(OpenProject(unit));
  EXPECT_EQ(Label(unit, kLine1), "N  --\u00b0--.---'");
  // A real distance is entered so that the refusal can only come from the absent reference.
  Type(unit, kDistance, "0012.50");
  Project(unit);
  const tWindowProbe box = ProbeFront(unit);
  ASSERT_TRUE(box.messageBox);
  EXPECT_EQ(box.title, "Error");
  EXPECT_EQ(box.picture, 71);
  EXPECT_EQ(OneLine(box), "You have not chosen a waypoint to project from.");
  PressKeys(unit, {tUnitRun::kExit});
  EXPECT_EQ(ProbeFront(unit).id, kProjectWaypointId) << "the screen stays";
  EXPECT_FALSE(StoredWaypoint(unit).present);
  ASSERT_EQ(unit.Close(), 0);
}

// The same entry, 10 units on 090, with the units' bearings true and then
// magnetic: the magnetic one is turned by the declination at the reference.
TEST(ProjectWaypointUnit, AMagneticBearingIsTurnedByTheDeclination) {
  // Entry 0 is the true bearing's result and entry 1 the magnetic one's; the checks after the loop
  // rely on that order.
  std::vector<tMercatorPos> projected;
  double declination = 0;
  for (int32_t heading : {0, 1}) {
    SCOPED_TRACE(heading);
    tUnitRun unit;
    ASSERT_TRUE(StoreUnits(unit, [heading](kernel::tUnitsSettings& u) {
      // Choice 1 is nautical miles, so the typed 10 goes unscaled into ProjectGeo below.
      u.distance = u.distance2 = 1;
      u.heading = heading;
    }));
    ASSERT_TRUE(StartUnit(unit, true));
    ASSERT_TRUE(OpenProject(unit));
    EXPECT_EQ(Label(unit, kUnitLabel), "nm");
    EXPECT_EQ(Label(unit, kReferenceLabel), heading ? "mag" : "true");
    Type(unit, kDistance, "0010.00");
    PressKeys(unit, {tUnitRun::kDown});
    Type(unit, kBearing, "090");
    PressKeys(unit, {tUnitRun::kDown, tUnitRun::kDown, tUnitRun::kEnter});
    const tStored stored = StoredWaypoint(unit);
    ASSERT_TRUE(stored.present);
    projected.push_back(stored.position);
    // The model depends on time and place, so it is asked on the running unit, with its GPS clock
    // and the reference position, before the unit closes.
    RunOnUnitTask(unit, [&] {
      navigation::tMagneticModel model;
      model.SetTime(ui::screens::common::ClockSnapshot().gps.ToSeconds());
      model.SetPosition(kernel::MercatorToGeo(Cursor()));
      declination = model.Declination();
    });
    ASSERT_EQ(unit.Close(), 0);
  }
  ASSERT_EQ(projected.size(), 2u);
  // With next to no declination both passes would land on the same spot and the test would prove
  // nothing.
  ASSERT_GT(std::fabs(declination), 0.5 * kernel::kDegree) << "a place with a declination";
  const tGeoPos from = kernel::MercatorToGeo(Cursor());
  for (int i = 0; i < 2; ++i) {
    tGeoPos expected = from;
    // Declination is added to a magnetic bearing to get the true one: with 5 degrees east, 090
    // magnetic is projected as 095 true.
    kernel::ProjectGeo(expected, 10.0, 90 * kernel::kDegree + (i == 1 ? declination : 0));
    const tMercatorPos e = kernel::GeoToMercator(expected);
    EXPECT_NEAR(projected[i].northing, e.northing, 1) << i;
    EXPECT_NEAR(projected[i].easting, e.easting, 1) << i;
  }
  // On an easterly course a small turn shows mainly in the northing, so that is where the two
  // results must part.
  EXPECT_GT(std::abs(projected[0].northing - projected[1].northing), 100);
}

// "Set Reference", Select Point's "My Waypoints", the nearest waypoint and
// its first action: the waypoint becomes the reference.
TEST(ProjectWaypointUnit, SetReferenceTakesTheWaypointChosenThroughSelectPoint) {
  tUnitRun unit;
  ASSERT_EQ(SeedWaypoints(unit, {{"REF", Away()}}).size(), 1u);
  StorePageSettings(unit, false, 0);
  // Neither cursor nor fix, so the lines start blank and only the chosen waypoint can fill them.
  ASSERT_TRUE(StartUnit(unit, false));
  ASSERT_TRUE(OpenProject(unit));
  const std::vector<std::string> blank = ShownLines(unit);
  PressKeys(unit, {tUnitRun::kDown, tUnitRun::kDown, tUnitRun::kEnter});
  ASSERT_EQ(ProbeFront(unit).id, kSelectPointId);
  ASSERT_TRUE(ShowNearestWaypointFromSelectPoint(unit, "REF"));
  const tWindowProbe info = ProbeFront(unit);
  ASSERT_FALSE(info.Control(0)->entries.empty());
  EXPECT_EQ(info.Control(0)->entries[0], "Set Reference");
  PressKeys(unit, {tUnitRun::kEnter});
  // The finders the way went through stay open: EXIT leaves them.
  for (int i = 0; i < 4 && ProbeFront(unit).id != kProjectWaypointId; ++i) {
    PressKeys(unit, {tUnitRun::kExit});
  }
  ASSERT_EQ(ProbeFront(unit).id, kProjectWaypointId);
  EXPECT_NE(ShownLines(unit), blank);
  EXPECT_EQ(ShownLines(unit), LinesOf(unit, Away()));
  ASSERT_EQ(unit.Close(), 0);
}

// ---- against GeodSolve --------------------------------------------------------------

struct tOracleCase {
  // ProjectInScreen fills in projected; the other members are its input.
  int32_t unit;  // the units' distance choice
  tMercatorPos reference;
  int32_t bearing;
  double distance;  // as entered
  tMercatorPos projected;
};

// Each case's entry made in the screen, read back as the screen projects it.
void ProjectInScreen(tUnitRun& unit, std::vector<tOracleCase>& cases, int32_t units) {
  // The units are saved before the screen opens, so that it opens with the distance choice of this
  // pass.
  ASSERT_TRUE(RunOnUnitTask(unit, [units] {
    kernel::tUnitsSettings u;
    kernel::LoadUnitsSettings(u);
    u.distance = u.distance2 = units;
    u.heading = 0;
    kernel::SaveUnitsSettings(u);
  }));
  ASSERT_TRUE(OpenProject(unit));
  ASSERT_TRUE(WithTopWindow(unit, [&](ui::framework::tDialog& d) {
    auto* screen = dynamic_cast<ui::screens::waypoints::tProjectWaypointDialog*>(&d);
    auto* distance = dynamic_cast<ui::controls::tNumberField*>(d.ControlAt(kDistance));
    auto* bearing = dynamic_cast<ui::controls::tNumberField*>(d.ControlAt(kBearing));
    if (!screen || !distance || !bearing) return;
    for (tOracleCase& c : cases) {
      // The distance choice holds for the whole unit, so each pass takes only its own 64 of the
      // 192 cases.
      if (c.unit != units) continue;
      screen->SetReference(c.reference);
      // The values are set directly instead of typed, so OnControlChanged is called by hand for
      // each field before Projected() is read.
      distance->SetFloatValue(static_cast<float>(c.distance));
      screen->OnControlChanged(kDistance);
      bearing->SetValue(c.bearing);
      screen->OnControlChanged(kBearing);
      c.projected = screen->Projected();
    }
  }));
  // Closes the screen so that the next pass opens a new one under its own units.
  PressKeys(unit, {tUnitRun::kExit});
}

TEST(ProjectWaypointUnit, ProjectionsAgreeWithGeodSolve) {
  // The last reference lies near the date line: 100 nautical miles east of 179.9 ends at about
  // 178.4 west. Bearing 399 goes past the full circle and must act as 39.
  const tGeoPos references[] = {{36.5 * kernel::kDegree, -95.25 * kernel::kDegree},
                                {-33.9 * kernel::kDegree, 151.2 * kernel::kDegree},
                                {64.1 * kernel::kDegree, -21.9 * kernel::kDegree},
                                {-0.5 * kernel::kDegree, 179.9 * kernel::kDegree}};
  std::vector<tOracleCase> cases;
  for (int32_t units : {0, 1, 2}) {
    for (const tGeoPos& r : references) {
      for (int32_t bearing : {0, 90, 359, 399}) {
        for (double distance : {0.0, 0.5, 100.0, 9999.99}) {
          cases.push_back({units, kernel::GeoToMercator(r), bearing, distance, {}});
        }
      }
    }
  }
  tUnitRun unit;
  ASSERT_TRUE(StartUnit(unit, false));
  for (int32_t units : {0, 1, 2}) ProjectInScreen(unit, cases, units);
  ASSERT_EQ(unit.Close(), 0);

  std::vector<std::string> queries;
  for (const tOracleCase& c : cases) {
    // The query starts from the stored Mercator reference converted back, not from the degrees in
    // the table, so both sides share the same rounding.
    const tGeoPos from = kernel::MercatorToGeo(c.reference);
    char query[160];
    // GeodSolve wants metres: the entry is divided by its units per nautical mile, then multiplied
    // by 1852, so 100 nautical miles become 185200.
    std::snprintf(query, sizeof query, "%.12f %.12f %d %.9f", from.latitude / kernel::kDegree,
                  from.longitude / kernel::kDegree, c.bearing,
                  c.distance / ui::screens::waypoints::ProjectionUnitsPerNm(c.unit) * 1852.0);
    queries.push_back(query);
  }
  // The radius is 1852 * 60 * 180 / pi metres, and the flattening of 0 makes it a sphere. Answers
  // are matched to cases by position, hence the size check.
  const std::vector<std::string> out = geo_oracle::Run("GeodSolve -e 6366707.0195 0", queries);
  ASSERT_EQ(out.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    const std::vector<std::string> f = geo_oracle::Fields(out[i]);
    ASSERT_GE(f.size(), 2u) << out[i];
    tMercatorPos expected = kernel::GeoToMercator(
        {std::stod(f[0]) * kernel::kDegree, std::stod(f[1]) * kernel::kDegree});
    kernel::WrapMercatorX(expected);
    const tOracleCase& c = cases[i];
    SCOPED_TRACE(testing::Message() << queries[i] << " unit " << c.unit);
    EXPECT_NEAR(c.projected.northing, expected.northing, 1);
    // Near the date line the two eastings can lie at opposite ends of the range, so their
    // difference is wrapped before it is measured.
    EXPECT_LE(std::abs(kernel::WrapEasting(c.projected.easting - expected.easting)), 1);
  }
}

}  // namespace
}  // namespace project_waypoint_test
}  // namespace screens_kit
