// Average Waypoint (1, 2007) on the whole unit, opened through Create
// Waypoint's "Average Pos": which fixes count toward the mean and the
// height, the saved waypoint, position pinning coming back however the
// screen goes, the trace around the mean, and fixes on both sides of the
// date line.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "kernel/position.h"
#include "positioning/coord_settings.h"
#include "positioning/gps_settings.h"
#include "positioning/position_text.h"
#include "ui/framework/group_manager_client.h"
#include "ui/screens/waypoints/waypoints_kit.h"

namespace screens_kit {
namespace average_waypoint_test {
namespace {

using app::testing::tUnitRun;
using namespace waypoints_kit;

// Publishes scripted fixes to a running unit with the averaging screen in front, then checks the
// point count, the drawn trace and the waypoint that ENTER stores. Publish turns an offset from
// Here into a latitude and longitude and hands it to PublishAt, which also clears any windows the
// fix brought up. The screen must be open before the fixes that are to be averaged are sent. Each
// test starts its own unit, so points and waypoints do not carry over. The last test takes its
// fixes from a simulated receiver instead.
constexpr int kSaveButton = 0, kLine1 = 2, kLine2 = 3, kPointsCaption = 4;

// A fix as the GPS service publishes it, placed in Mercator units from Here.
struct tScriptedFix {
  // With the defaults the fix lies exactly at Here and is valid in both position and height, so a
  // short form such as {5, 5, 10} is a complete, countable fix.
  int32_t north = 0, east = 0;
  // The height in feet; it matters to the mean only when altitudeValid is set.
  double feet = 0;
  bool positionValid = true;
  bool altitudeValid = true;
};

// The first valid fix raises the "position acquired" alarm and then asks
// for the local time over the screen: both are left with EXIT, as a user
// would.
bool PublishAt(tUnitRun& unit, const tGeoPos& geo, const tScriptedFix& f) {
  // A fix that could not be published ends the helper at once, before any key is pressed.
  if (!PublishFix(unit, geo.latitude, geo.longitude, f.feet, f.positionValid, f.altitudeValid)) {
    return false;
  }
  // The windows raised by the fix must be up before the front one is looked at, or the loop could
  // find the averaging screen and stop too early.
  unit.Settle();
  // The front window is checked before every EXIT, because an EXIT sent to the averaging screen
  // itself would close it. The limit of four keeps a window that will not go away from hanging the
  // test.
  for (int i = 0; i < 4 && ProbeFront(unit).id != kAverageWaypointId; ++i) {
    PressKeys(unit, {tUnitRun::kExit});
  }
  // True only if the averaging screen is in front again, so callers can send the next fix or press
  // Save directly.
  return ProbeFront(unit).id == kAverageWaypointId;
}

bool Publish(tUnitRun& unit, const tScriptedFix& f) {
  // The offset is added in Mercator units, where the expected means are also worked out, and only
  // then converted to the latitude and longitude that a fix carries.
  return PublishAt(unit, kernel::MercatorToGeo({Here().northing + f.north, Here().easting + f.east}),
                   f);
}

// Goes through Create Waypoint as a user would, and succeeds only with the averaging screen as the
// target window.
bool OpenAverage(tUnitRun& unit) {
  return OpenThrough(unit, kAveragePos, kAverageWaypointId);
}

// A missing control gives an empty string, so a comparison fails with a readable message instead
// of following a null pointer.
std::string Line(tUnitRun& unit, int index) {
  const tWindowProbe w = ProbeFront(unit);
  const tControlProbe* c = w.Control(index);
  return c ? c->label : std::string();
}

uint8_t Pinning(tUnitRun& unit) {
  // Neither 0 nor 1, so if the task never ran, the result matches no expected pinning value.
  uint8_t on = 0xFF;
  RunOnUnitTask(unit, [&on] { on = positioning::LoadPositionPinningRecord(); });
  return on;
}

// Covers the empty state: zero points, blank coordinates, and a Save that ends in an error box and
// stores nothing.
TEST(AverageWaypointUnit, OpensWithNoPointsAndSaveRefusesUntilAFixCounts) {
  tUnitRun unit;
  ASSERT_TRUE(StartUnit(unit, false));
  ASSERT_TRUE(OpenAverage(unit));
  const tWindowProbe w = ProbeFront(unit);
  EXPECT_EQ(w.title, "Average Waypoint");
  EXPECT_EQ(w.Control(kSaveButton)->label, "Save");
  EXPECT_EQ(w.Control(kPointsCaption)->label, "Points:");
  EXPECT_EQ(AveragedPoints(unit), "0");
  // Degrees and minutes with nothing in them.
  EXPECT_EQ(Line(unit, kLine1), "N  --\u00b0--.---'");
  // The screen opens with the focus on Save, so ENTER alone presses it.
  PressKeys(unit, {tUnitRun::kEnter});
  const tWindowProbe box = ProbeFront(unit);
  ASSERT_TRUE(box.messageBox);
  EXPECT_EQ(box.title, "Error");
  EXPECT_EQ(box.picture, 71);
  EXPECT_EQ(OneLine(box), "No points have been taken.");
  // This EXIT closes the message box only; the averaging screen beneath must still be there.
  PressKeys(unit, {tUnitRun::kExit});
  EXPECT_EQ(ProbeFront(unit).id, kAverageWaypointId) << "the screen stays";
  EXPECT_FALSE(StoredWaypoint(unit).present);
  ASSERT_EQ(unit.Close(), 0);
}

// A fix without a position still brings its height; a fix without a height
// still brings its position. Without any height the waypoint's is unknown.
TEST(AverageWaypointUnit, TheMeanTakesValidPositionsAndEveryValidHeight) {
  // Positions and heights are averaged separately. The points text counts valid positions, so the
  // number of heights in the altitude mean can differ from it.
  struct tCase {
    std::vector<tScriptedFix> fixes;
    std::string points;
    // An offset from Here, in the same units as the fixes, so the expected mean can be worked out
    // directly from the list.
    tMercatorPos mean;  // from Here
    int32_t altitude;
  };
  // In the first case the valid positions are (0, 0), (30, -12) and (60, 30), with the mean (30,
  // 6) and 3 points. The heights are 200, 100 and 400, where the 200 comes from the fix without a
  // position. The second case has the mean (15, 15) and no height, which is stored as -10000.
  const tCase cases[] = {
      // The fix without a position comes first: after a valid one the
      // navigation bridges a short loss with the last position.
      {{{0, 0, 200, false, true}, {0, 0, 100}, {30, -12, 0, true, false}, {60, 30, 400}},
       "3",
       {30, 6},
       233},  // 700 / 3
      {{{10, 10, 0, true, false}, {20, 20, 0, true, false}}, "2", {15, 15}, -10000},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.points);
    // A new unit for each case starts with no waypoints, which is why the name is "001" both
    // times.
    tUnitRun unit;
    ASSERT_TRUE(StartUnit(unit, false));
    ASSERT_TRUE(OpenAverage(unit));
    for (const tScriptedFix& f : c.fixes) {
      ASSERT_TRUE(Publish(unit, f));
    }
    EXPECT_EQ(AveragedPoints(unit), c.points);
    // The lines have to be read before ENTER, since a successful Save replaces this screen with
    // the point's own.
    const std::string line1 = Line(unit, kLine1), line2 = Line(unit, kLine2);
    PressKeys(unit, {tUnitRun::kEnter});
    // If Save was refused, the text of the message box is printed with the failure.
    EXPECT_EQ(ProbeFront(unit).id, kPointInfoId) << ProbeFront(unit).boxText;
    const tStored stored = StoredWaypoint(unit);
    ASSERT_TRUE(stored.present);
    EXPECT_EQ(stored.name, "001");
    EXPECT_EQ(stored.altitude, c.altitude);
    // One unit of slack covers the rounding on the way from Mercator to latitude and longitude and
    // back.
    EXPECT_NEAR(stored.position.northing, Here().northing + c.mean.northing, 1);
    EXPECT_NEAR(stored.position.easting, Here().easting + c.mean.easting, 1);
    // The lines showed the mean, in the unit's coordinate system.
    std::string mean1, mean2;
    // Formats the stored position with the unit's own coordinate settings, so the expected text
    // follows whichever system is set and also ties the shown lines to the saved point.
    RunOnUnitTask(unit, [&] {
      positioning::tCoordContext context;
      positioning::LoadCoordContext(context);
      tString l1, l2;
      positioning::FormatPositionText(context, kernel::MercatorToGeo(stored.position), l1, l2);
      mean1 = l1.ToUtf8();
      mean2 = l2.ToUtf8();
    });
    EXPECT_EQ(line1, mean1);
    EXPECT_EQ(line2, mean2);
    ASSERT_EQ(unit.Close(), 0);
  }
}

// Averaging switches pinning off for as long as the screen is open. The three ways of leaving are
// a Save, an EXIT, and closing all windows from outside, which sends the screen no key at all.
TEST(AverageWaypointUnit, PinningComesBackHoweverTheScreenGoes) {
  enum tWay { kSave, kExit, kEveryWindow };
  for (tWay way : {kSave, kExit, kEveryWindow}) {
    SCOPED_TRACE(way);
    tUnitRun unit;
    // Pinning is seeded as on, so that its return to 1 differs from the 0 in force during
    // averaging.
    ASSERT_TRUE(SeedSettingsRecord(unit, positioning::kPositionPinningRecord, 0, {1}));
    ASSERT_TRUE(StartUnit(unit, false));
    // Confirms that the seeded value survived the start; otherwise the check after leaving could
    // not show that anything was restored.
    ASSERT_EQ(Pinning(unit), 1);
    ASSERT_TRUE(OpenAverage(unit));
    EXPECT_EQ(Pinning(unit), 0) << "off while averaging";
    switch (way) {
      case kSave:
        // Save refuses while there are no points, so one fix has to be counted first.
        ASSERT_TRUE(Publish(unit, {5, 5, 10}));
        PressKeys(unit, {tUnitRun::kEnter});
        EXPECT_EQ(ProbeFront(unit).id, kPointInfoId);
        break;
      case kExit:
        PressKeys(unit, {tUnitRun::kExit});
        break;
      case kEveryWindow:
        // Windows belong to the unit's task, so the close runs there, and Settle lets it finish
        // before pinning is read.
        ASSERT_TRUE(RunOnUnitTask(unit, [] { ui::framework::tGroupManagerClient().CloseAllWindows(); }));
        unit.Settle();
        break;
    }
    // The pinning check has meaning only once the screen has really gone.
    EXPECT_NE(ProbeFront(unit).id, kAverageWaypointId);
    EXPECT_EQ(Pinning(unit), 1);
    ASSERT_EQ(unit.Close(), 0);
  }
}

// clang-format off
// The middle of the trace (the mark of the mean at (76, 88)) after a walk
// of ten fixes round a square of 80 units (63 pixels) about the first and
// out to the north-east: every step joins the last one's end, as the
// picture moves under the mean.
const std::vector<std::string> kTenFixTrace = {
    "fffffffffffffffffffffffffffffffffffffffff000000ffffffffffffffffffffffffffffffffff",
    "ffffffffffffffffffffffffffffffffffffff000000fffffffffffffffffffffffffffffffffffff",
    "fffffffffffffffffffffffffffffffffff000000ffffffffffffffffffffffffffffffffffffffff",
    "ffffffffffffffffffffffffffffffff000000fffffffffffffffffffffffffffffffffffffffffff",
    "ffffffffffffffffffffffffffffff00000ffffffffffffffffffffffffffffffffffffffffffffff",
    "fffffffffffffffffffffffffff00000fffffffffffffffffffffffffffffffffffffffffffffffff",
    "ffffffffffffffffffffffff000000fffffffffffffffffffffffffffffffffffffffffffffffffff",
    "fffffffffffffffffffff000000ffffffffffffffffffffffffffffffffffffffffffffffffffffff",
    "ffffffffffffffffff000000fffffffffffffffffffffffffffffffffffffffffffffffffffffffff",
    "fffffffffffffff000000ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff",
    "ffffffffffff000000fffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff",
    "fffffffff000000ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff",
    "fffffff00000fffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff",
    "ffffff000fffffffffffffffffffffffffffff0000000000000000000000000000000000fffffffff",
    "ffffff00ffffffffffffffffffffffffffffff0000000000000000000000000000000000fffffffff",
    "ffffff00ffffffffffffffffffffffffffffff00ffffffffffffffffffffffffffffff00fffffffff",
    "ffffff00ffffffffffffffffffffffffffffff00ffffffffffffffffffffffffffffff00fffffffff",
    "ffffff00ffffffffffffffffffffffffffffff00ffffffffffffffffffffffffffffff00fffffffff",
    "ffffff00ffffffffffffffffffffffffffffff00ffffffffffffffffffffffffffffff00fffffffff",
    "ffffff00ffffffffffffffffffffffffffffff00ffffffffffffffffffffffffffffff00fffffffff",
    "ffffff00ffffffffffffffffffffffffffffff00ffffffffffffffffffffffffffffff00fffffffff",
    "ffffff00ffffffffffffffffffffffffffffff00ffffffffffffffffffffffffffffff00fffffffff",
    "ffffff00ffffffffffffffffffffffffffffff00ffffffffffffffffffffffffffffff00fffffffff",
    "ffffff00ffffffffffffffffffffffffffffff00ffffffffffffffffffffffffffffff00fffffffff",
    "ffffff00ffffffffffffffffffffffffffffff00ffffffffffffffffffffffffffffff00fffffffff",
    "ffffff00ffffffffffffffffffffffffffffff00ffffffffffffffffffffffffffffff00fffffffff",
    "ffffff00ffffffffffffffffffffffffffffff00ffffffffffffffffffffffffffffff00fffffffff",
    "ffffff00ffffffffffffffffffffffffffffff00ffffffffffffffffffffffffffffff00fffffffff",
    "ffffff00ffffffffffffffffffffffffffffff00ffffffffffffffffffffffffffffff00fffffffff",
    "ffffff00ffffffffffffffffffffffffffffff00ffffffffffffffffffffffffffffff00fffffffff",
    "ffffff00ffffffffffffffffffffffffffffff00ffffffffffffffffffffffffffffff00fffffffff",
    "ffffff00ffffffffffffffffffffffffffffff00ffffffffffffffffffffffffffffff00fffffffff",
    "ffffff00ffffffffffffffffffffffffffffff00ffffffffffffffffffffffffffffff00fffffffff",
    "ffffff00ffffffffffffffffffffffffffffffff0fffffffffffffffffffffffffffff00fffffffff",
    "ffffff00fffffffffffffffffffffffffffff0000000ffffffffffffffffffffffffff00fffffffff",
    "ffffff00ffffffffffffffffffffffffffff000000000fffffffffffffffffffffffff00fffffffff",
    "ffffff00fffffffffffffffffffffffffff000fffff000ffffffffffffffffffffffff00fffffffff",
    "ffffff00ffffffffffffffffffffffffff000fffffff000fffffffffffffffffffffff00fffffffff",
    "ffffff00ffffffffffffffffffffffffff00ffff0ffff00fffffffffffffffffffffff00fffffffff",
    "ffffff00ffffffffffffffffffffffffff00fff000fff00fffffffffffffffffffffff00fffffffff",
    "ffffff00fffffffffffffffffffffffff000ff00000ff000ffffffffffffffffffffff00fffffffff",
    "ffffff00ffffffffffffffffffffffffff00fff000fff00fffffffffffffffffffffff00fffffffff",
    "ffffff00ffffffffffffffffffffffffff00ffff0ffff00fffffffffffffffffffffff00fffffffff",
    "ffffff00ffffffffffffffffffffffffff000fffffff000fffffffffffffffffffffff00fffffffff",
    "ffffff00fffffffffffffffffffffffffff000fffff000ffffffffffffffffffffffff00fffffffff",
    "ffffff00ffffffffffffffffffffffffffff000000000fffffffffffffffffffffffff00fffffffff",
    "ffffff00fffffffffffffffffffffffffffff0000000ffffffffffffffffffffffffff00fffffffff",
    "ffffff00ffffffffffffffffffffffffffffffff0fffffffffffffffffffffffffffff00fffffffff",
    "ffffff00ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff00fffffffff",
    "ffffff00ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff00fffffffff",
    "ffffff00ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff00fffffffff",
    "ffffff00ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff00fffffffff",
    "ffffff00ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff00fffffffff",
    "ffffff00ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff00fffffffff",
    "ffffff00ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff00fffffffff",
    "ffffff00ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff00fffffffff",
    "ffffff00ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff00fffffffff",
    "ffffff00ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff00fffffffff",
    "ffffff00ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff00fffffffff",
    "ffffff00ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff00fffffffff",
    "ffffff00ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff00fffffffff",
    "ffffff00ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff00fffffffff",
    "ffffff00ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff00fffffffff",
    "ffffff00ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff00fffffffff",
    "ffffff00ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff00fffffffff",
    "ffffff00ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff00fffffffff",
    "ffffff00ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff00fffffffff",
    "ffffff00ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff00fffffffff",
    "ffffff00ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff00fffffffff",
    "ffffff00ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff00fffffffff",
    "ffffff00ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff00fffffffff",
    "ffffff00ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff00fffffffff",
    "ffffff00ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff00fffffffff",
    "ffffff00ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff00fffffffff",
    "ffffff00ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff00fffffffff",
    "ffffff00ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff00fffffffff",
    "ffffff000000000000000000000000000000000000000000000000000000000000000000fffffffff",
    "ffffff000000000000000000000000000000000000000000000000000000000000000000fffffffff",
    "fffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff",
    "fffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff",
    "fffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff",
};
// clang-format on

TEST(AverageWaypointUnit, TheTraceFollowsTheFixesAroundTheMean) {
  // Offsets are north first, then east. The walk starts in the middle, goes north, then clockwise
  // round the square to its north-west corner, and leaves for (60, 20). The norths add up to 60
  // and the easts to 20, so the final mean is (6, 2), and the first fix ends up a little
  // south-west of the mark.
  const tScriptedFix walk[] = {{0, 0, 1},    {40, 0, 2},   {40, 40, 3},   {0, 40, 4},
                               {-40, 40, 5}, {-40, 0, 6},  {-40, -40, 7}, {0, -40, 8},
                               {40, -40, 9}, {60, 20, 10}};
  tUnitRun unit;
  ASSERT_TRUE(StartUnit(unit, false));
  ASSERT_TRUE(OpenAverage(unit));
  for (const tScriptedFix& f : walk) {
    // The mean moves with the fixes, after two of them to (20, 0), so the trace already drawn has
    // to shift each time. Sending them one by one exercises that.
    ASSERT_TRUE(Publish(unit, f));
  }
  // A fix that was not counted would change both the mean and the picture, so the count is checked
  // before the pixels.
  ASSERT_EQ(AveragedPoints(unit), "10");
  // The area reaches 40 pixels from the mark on each side: 76 - 36 = 40 and 88 - 48 = 40.
  ExpectGolden(ScreenArea(unit.Screen(), 36, 48, 116, 128), kTenFixTrace);
  ASSERT_EQ(unit.Close(), 0);
}

// 179.9999 E and 179.9999 W are 0.0002 degrees apart: their mean lies on
// the date line, not on the far side of the earth.
TEST(AverageWaypointUnit, FixesAcrossTheDateLineAverageBesideIt) {
  // Both points share the latitude of 10 degrees, so only the longitude takes part in the
  // averaging problem.
  const tGeoPos east{10 * kernel::kDegree, 179.9999 * kernel::kDegree};
  const tGeoPos west{10 * kernel::kDegree, -179.9999 * kernel::kDegree};
  tUnitRun unit;
  // The unit starts at the eastern point, so the first fix agrees with where it already is and
  // only the second crosses the line.
  ASSERT_TRUE(StartUnitAt(unit, east, false));
  ASSERT_TRUE(OpenAverage(unit));
  // An empty fix supplies the valid flags and a height of 0; its north and east offsets are not
  // used by PublishAt.
  ASSERT_TRUE(PublishAt(unit, east, {}));
  ASSERT_TRUE(PublishAt(unit, west, {}));
  ASSERT_EQ(AveragedPoints(unit), "2");
  PressKeys(unit, {tUnitRun::kEnter});
  const tStored stored = StoredWaypoint(unit);
  ASSERT_TRUE(stored.present);
  // The stored position is in Mercator units and has to be turned back into degrees for the
  // comparison.
  const double longitude = kernel::MercatorToGeo(stored.position).longitude / kernel::kDegree;
  // The mean may come out as +180 or -180, hence the absolute value. A plain average of 179.9999
  // and -179.9999 would be 0, and either fix alone would be 0.0001 off, five times the tolerance.
  EXPECT_NEAR(std::fabs(longitude), 180.0, 0.00002) << longitude;
  ASSERT_EQ(unit.Close(), 0);
}

// A receiver on the serial line: its fixes are averaged as they come.
TEST(AverageWaypointUnit, AReceiversFixesAreAveraged) {
  tUnitRun unit;
  tNmeaReceiver receiver;
  // The receiver is attached at the start and reports a height of 30 m.
  ASSERT_TRUE(StartUnit(unit, false, &receiver, 30));
  ASSERT_TRUE(OpenAverage(unit));
  // Waits for the count shown on the screen instead of publishing fixes directly, so the whole way
  // from the serial line to the mean is covered.
  ASSERT_TRUE(AwaitAveragedPoints(unit, receiver, {kLatitude, kLongitude}, 3));
  PressKeys(unit, {tUnitRun::kEnter});
  EXPECT_EQ(ProbeFront(unit).id, kPointInfoId);
  const tStored stored = StoredWaypoint(unit);
  ASSERT_TRUE(stored.present);
  // The receiver stays in one place, so the mean must equal that place however many fixes were
  // counted.
  EXPECT_NEAR(stored.position.northing, Here().northing, 1);
  EXPECT_NEAR(stored.position.easting, Here().easting, 1);
  // 30 m and a few decimetres: about 99 feet.
  EXPECT_GE(stored.altitude, 98);
  // In metres the accepted range is about 29.9 to 30.8, which leaves room for the few decimetres
  // above 30 and for whole feet.
  EXPECT_LE(stored.altitude, 101);
  ASSERT_EQ(unit.Close(), 0);
}

}  // namespace
}  // namespace average_waypoint_test
}  // namespace screens_kit
