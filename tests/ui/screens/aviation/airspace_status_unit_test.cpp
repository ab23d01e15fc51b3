// The Airspace Status screen on the whole unit, its rows from a stand-in
// for the search service's alert lists: the page kept while the list
// shrinks, the silent close when it empties, the texts of each kind, the
// time left (whole hours compared, not the hour of the day), the ground
// speed handed to the search and the refreshes limited to one per 900 ms.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include "kernel/string.h"
#include "platform/clock.h"
#include "ui/screens/aviation/airspace_status.h"
#include "ui/screens/kit/position.h"
#include "ui/screens/routes/routes_kit.h"
#include "ui/screens/setup_screen_steps.h"

namespace airspace_status_unit_test {
namespace {

using namespace setup_steps;
using ui::screens::aviation::tAirspaceStatusDialog;

struct tAlertRow {
  std::string name;
  int16_t kind = 0;
  double distance = 0;
  int32_t seconds = 0;
  std::string classText = "Class C", ceiling = "17999 MSL", floor = "SURFACE";
};

// The stand-in: the rows the test sets, the calls and the last speed.
std::mutex gRowsMutex;
std::vector<tAlertRow> gRows;
std::atomic<int> gCalls{0};
std::atomic<float> gSpeed{-1.0f};

void AlertRows(float speed, search::tAirspaceAlertRowList& out) {
  std::lock_guard<std::mutex> guard(gRowsMutex);
  ++gCalls;
  gSpeed = speed;
  out.Clear();
  if (gRows.empty() || !out.Allocate(static_cast<int32_t>(gRows.size()))) return;
  for (size_t i = 0; i < gRows.size(); ++i) {
    search::tAirspaceAlert& row = *out.At(static_cast<int32_t>(i));
    row.seconds = gRows[i].seconds;
    row.distance = gRows[i].distance;
    row.kind = gRows[i].kind;
    row.text1 = kernel::tString::FromUtf8(gRows[i].name);
    row.text2 = kernel::tString::FromUtf8(gRows[i].classText);
    row.text3 = kernel::tString::FromUtf8(gRows[i].ceiling);
    row.text4 = kernel::tString::FromUtf8(gRows[i].floor);
  }
}

void SetRows(std::vector<tAlertRow> rows) {
  std::lock_guard<std::mutex> guard(gRowsMutex);
  gRows = std::move(rows);
}

// Binds the stand-in for one test and unbinds it after.
class AirspaceStatusUnit : public ::testing::Test {
 protected:
  void SetUp() override {
    SetRows({});
    gCalls = 0;
    gSpeed = -1.0f;
    ui::screens::aviation::UseAirspaceAlertSource(&AlertRows);
  }
  void TearDown() override { ui::screens::aviation::UseAirspaceAlertSource(nullptr); }

  // The unit with nautical units, the screen opened over the rows.
  bool Open(tUnitRun& unit, std::vector<tAlertRow> rows, int32_t distanceUnit = 1) {
    SetRows(std::move(rows));
    screens_kit::StorePageSettings(unit, false, 2);
    return screens_kit::routes_kit::StoreUnits(unit,
                                               [distanceUnit](kernel::tUnitsSettings& u) {
                                                 u.distance = u.distance2 = distanceUnit;
                                               }) &&
           unit.Start() &&
           screens_kit::OpenById(unit, 1, ui::screens::aviation::kAirspaceStatusWindow) &&
           Front(unit).id == ui::screens::aviation::kAirspaceStatusWindow;
  }

  // Past the 900 ms: the blink clock's next change refreshes.
  static void Refresh(tUnitRun& unit) {
    ASSERT_TRUE(unit.AdvanceClock(1000));
    ASSERT_TRUE(unit.Settle());
  }
};

std::string Shown(const tWindowProbe& w, int index) {
  const screens_kit::tControlProbe* c = w.Control(index);
  return c ? c->label : std::string("(none)");
}

TEST_F(AirspaceStatusUnit, TheShownPageIsKeptWhileItExistsAndClampedWhenItDoesNot) {
  tUnitRun unit(screens_kit::ModelWith(4));
  ASSERT_TRUE(Open(unit, {{"ALPHA", 0, 1.5, 600}, {"BRAVO", 1, 3.25, 1200}, {"CHARLIE", 2, 0.75, 0}}));
  tWindowProbe w = Front(unit);
  EXPECT_EQ(w.title, "Airspace Status - 1 of 3");
  EXPECT_EQ(Entries(w, tAirspaceStatusDialog::kChoice),
            (std::vector<std::string>{"ALPHA", "BRAVO", "CHARLIE"}));
  // The choice field is the only control: it opens editing, RIGHT steps.
  Key(unit, tUnitRun::kRight);
  w = Front(unit);
  EXPECT_EQ(w.title, "Airspace Status - 2 of 3");
  EXPECT_EQ(Shown(w, tAirspaceStatusDialog::kName), "BRAVO");
  EXPECT_EQ(Shown(w, tAirspaceStatusDialog::kState), "Approaching");
  EXPECT_EQ(Shown(w, tAirspaceStatusDialog::kDistanceLabel), "Dist Till:");
  EXPECT_EQ(Shown(w, tAirspaceStatusDialog::kDistance), "3.25");
  EXPECT_EQ(Shown(w, tAirspaceStatusDialog::kTimeLabel), "Time Till:");
  EXPECT_EQ(Shown(w, tAirspaceStatusDialog::kTime), "0:20:00");
  EXPECT_EQ(Shown(w, tAirspaceStatusDialog::kClass), "Class C");
  EXPECT_EQ(Shown(w, tAirspaceStatusDialog::kCeiling), "17999 MSL");
  EXPECT_EQ(Shown(w, tAirspaceStatusDialog::kFloor), "SURFACE");

  SetRows({{"ALPHA", 0, 1.5, 600}, {"BRAVO", 1, 3.0, 1100}});
  Refresh(unit);
  w = Front(unit);
  EXPECT_EQ(w.title, "Airspace Status - 2 of 2");
  EXPECT_EQ(Shown(w, tAirspaceStatusDialog::kName), "BRAVO");
  EXPECT_EQ(Shown(w, tAirspaceStatusDialog::kDistance), "3.00");

  SetRows({{"ALPHA", 0, 1.25, 500}});
  Refresh(unit);
  w = Front(unit);
  EXPECT_EQ(w.title, "Airspace Status - 1 of 1");
  EXPECT_EQ(Shown(w, tAirspaceStatusDialog::kName), "ALPHA");
  EXPECT_EQ(Shown(w, tAirspaceStatusDialog::kState), "Inside");
  EXPECT_EQ(Shown(w, tAirspaceStatusDialog::kDistanceLabel), "Dist Left:");
  EXPECT_EQ(Shown(w, tAirspaceStatusDialog::kTimeLabel), "Time Left:");

  // The last one gone: the screen closes without a word.
  SetRows({});
  Refresh(unit);
  w = Front(unit);
  EXPECT_NE(w.id, ui::screens::aviation::kAirspaceStatusWindow);
  EXPECT_FALSE(w.messageBox);
  EXPECT_EQ(unit.Close(), 0);
}

TEST_F(AirspaceStatusUnit, ANearRowHasNoTimeAndALineBreakCutsOnlyTheChoice) {
  tUnitRun unit(screens_kit::ModelWith(4));
  ASSERT_TRUE(Open(unit, {{"KSEA CLASS B\nAREA A", 2, 2.5, 3000}, {"\nLEADING", 2, 1.0, 0}}, 2));
  const tWindowProbe w = Front(unit);
  EXPECT_EQ(Shown(w, tAirspaceStatusDialog::kState), "Near");
  EXPECT_EQ(Shown(w, tAirspaceStatusDialog::kDistanceLabel), "Distance:");
  EXPECT_EQ(Shown(w, tAirspaceStatusDialog::kTimeLabel), "");
  EXPECT_EQ(Shown(w, tAirspaceStatusDialog::kTime), "");
  // Kilometres.
  EXPECT_EQ(Shown(w, tAirspaceStatusDialog::kDistance), "4.63");
  EXPECT_EQ(Shown(w, tAirspaceStatusDialog::kName), "KSEA CLASS B\nAREA A");
  // A break in first place is not cut at.
  EXPECT_EQ(Entries(w, tAirspaceStatusDialog::kChoice),
            (std::vector<std::string>{"KSEA CLASS B", "\nLEADING"}));
  EXPECT_EQ(unit.Close(), 0);
}

// The whole time left is compared: 7 h and 25 h both show dashes (the
// hour of the day would be 7 and 1).
TEST(AirspaceTimeText, ShowsElapsedTimeBelowSixHoursDashesToOneHundredAndNinesBeyond) {
  const struct {
    int32_t seconds;
    const char* text;
  } rows[] = {
      {0, "0:00:00"},          {59, "0:00:59"},         {3600, "1:00:00"},
      {21599, "5:59:59"},      {21600, "--:--:--"},     {7 * 3600, "--:--:--"},
      {25 * 3600, "--:--:--"}, {30 * 3600, "--:--:--"}, {359999, "--:--:--"},
      {360000, "99:99:99"},    {400000, "99:99:99"},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(ui::screens::aviation::AirspaceTimeText(r.seconds).ToUtf8(), r.text) << r.seconds;
  }
}

TEST_F(AirspaceStatusUnit, TimeLeftFollowsTheWholeSecondsAndNoSpeedShowsNines) {
  tUnitRun unit(screens_kit::ModelWith(4));
  ASSERT_TRUE(Open(unit, {{"A", 0, 1, 21599}, {"B", 0, 1, 7 * 3600}, {"C", 1, 1, 25 * 3600},
                          {"D", 1, 1, 360000}}));
  const char* const expected[] = {"5:59:59", "--:--:--", "--:--:--", "99:99:99"};
  for (int page = 0; page < 4; ++page) {
    EXPECT_EQ(Shown(Front(unit), tAirspaceStatusDialog::kTime), expected[page]) << page;
    Key(unit, tUnitRun::kRight);
  }
  EXPECT_EQ(unit.Close(), 0);
}

// The search gets the ground speed of a valid fix, 0 before any.
TEST_F(AirspaceStatusUnit, TheSearchGetsTheGroundSpeedOfTheFix) {
  tUnitRun unit(screens_kit::ModelWith(4));
  ASSERT_TRUE(Open(unit, {{"A", 1, 10, 600}}));
  EXPECT_EQ(gSpeed.load(), 0.0f);
  ASSERT_TRUE(app::testing::AwaitNavigationStart(unit));
  // The GPS service, fed by no receiver, publishes a fix of its own (no
  // speed) every second its line is silent, and on a busy machine that fix
  // may come between the test's fix and the screen's next refresh: the fix
  // is published again, and a refresh's second let pass, until the search
  // has been asked. A 2D fix: with an altitude the first fix after the GPS
  // time came would open the time prompt over the screen.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (gSpeed.load() != 120.0f && std::chrono::steady_clock::now() < end) {
    ASSERT_TRUE(screens_kit::PublishMovingFix(unit, 0.6, -2.1, 1000, 120.0, 1.0, true, false));
    ASSERT_TRUE(unit.Settle());
    ASSERT_TRUE(unit.AdvanceClock(1000));
  }
  EXPECT_FLOAT_EQ(gSpeed.load(), 120.0f);
  EXPECT_EQ(unit.Close(), 0);
}

// However many events arrive, the rows are fetched at most once per 900 ms
// of host ticks, also across the wrap of the tick count.
TEST_F(AirspaceStatusUnit, EventsWithin900MsGiveOneRefreshAlsoAcrossTheTickWrap) {
  tUnitRun unit(screens_kit::ModelWith(4));
  // Ten seconds before the wrap.
  unit.SetTickCount(0u - 10000u);
  ASSERT_TRUE(Open(unit, {{"A", 1, 10, 600}}));
  ASSERT_TRUE(app::testing::AwaitNavigationStart(unit));
  ASSERT_TRUE(unit.AdvanceClock(1000));
  ASSERT_TRUE(screens_kit::PublishFix(unit, 0.6, -2.1, 1000));
  ASSERT_TRUE(unit.Settle());
  const int before = gCalls.load();
  const uint32_t start = platform::TickCount();
  for (int n = 0; n < 10; ++n) ASSERT_TRUE(screens_kit::PublishFix(unit, 0.6, -2.1, 1000 + n));
  ASSERT_TRUE(unit.Settle());
  const int32_t span = platform::TickDiff(platform::TickCount(), start);
  EXPECT_LE(gCalls.load() - before, span / ui::screens::aviation::kAirspaceRefreshMs + 1)
      << span << " ms";
  // Each second up to and across the wrap of the tick count refreshes.
  ASSERT_GE(platform::TickCount(), 0x80000000u) << "wrapped too early";
  bool wrapped = false;
  for (int step = 0; step < 30 && !wrapped; ++step) {
    wrapped = platform::TickCount() < 0x80000000u;
    const int calls = gCalls.load();
    ASSERT_TRUE(unit.AdvanceClock(1000));
    ASSERT_TRUE(unit.Settle());
    EXPECT_GT(gCalls.load(), calls) << "step " << step;
  }
  EXPECT_TRUE(wrapped);
  EXPECT_EQ(unit.Close(), 0);
}

}  // namespace
}  // namespace airspace_status_unit_test
