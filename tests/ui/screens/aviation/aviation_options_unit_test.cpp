// Aviation Alarms and Display Route Data on the whole unit: record 90 as
// the screen shows it in the user's distance unit and stores it on EXIT,
// and record 45 as Edit Route's "Show Data" choice leaves it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/screens/aviation/aviation_options.h"
#include "ui/screens/routes/edit_route.h"
#include "ui/screens/routes/route_data_mode.h"
#include "ui/screens/routes/routes_kit.h"
#include "ui/screens/setup_screen_steps.h"
#include "userdata/settings_groups.h"

namespace aviation_options_unit_test {
namespace {

using namespace setup_steps;
using ui::screens::aviation::tAviationAlarmsDialog;

userdata::tAviationAlarmSettings StoredAlarms(tUnitRun& unit) {
  userdata::tAviationAlarmSettings alarms;
  alarms.firstValue = -1.0;  // shows a record that was not read
  screens_kit::RunOnUnitTask(unit, [&] {
    kernel::tMemoryStream stream;
    if (kernel::LoadSettingsRecord(userdata::kAviationAlarmSettingsId, 0, stream) ==
        kernel::kSettingsOk) {
      stream >> alarms;
    }
  });
  return alarms;
}

bool OpenAviationAlarms(tUnitRun& unit) {
  return screens_kit::OpenById(unit, 1, ui::screens::aviation::kAviationAlarmsWindow) &&
         Front(unit).id == ui::screens::aviation::kAviationAlarmsWindow;
}

TEST(AviationAlarmsUnit, FactorySettingsShowThreeChecksTenMinutesAndOneNauticalMile) {
  tUnitRun unit(screens_kit::ModelWith(4));
  screens_kit::StorePageSettings(unit, false, 2);
  ASSERT_TRUE(unit.Start());
  ASSERT_TRUE(OpenAviationAlarms(unit));
  const tWindowProbe w = Front(unit);
  EXPECT_EQ(w.title, "Aviation Alarms");
  for (int box : {tAviationAlarmsDialog::kTimeAlarm, tAviationAlarmsDialog::kNearAlarm,
                  tAviationAlarmsDialog::kInsideAlarm}) {
    EXPECT_TRUE(w.Control(box)->checked) << box;
  }
  EXPECT_EQ(w.Control(tAviationAlarmsDialog::kTimeBuffer)->text, "10");
  // 0.5 nm rounds half away from zero.
  EXPECT_EQ(w.Control(tAviationAlarmsDialog::kNearDistance)->text, "01");
  EXPECT_EQ(w.Control(tAviationAlarmsDialog::kDistanceText)->label, "nm");
  EXPECT_EQ(w.Control(tAviationAlarmsDialog::kMinutesText)->label, "min");
  EXPECT_EQ(unit.Close(), 0);
}

// 69 minutes and 29 km are kept as hours and nautical miles; the switch and
// value the screen does not show are carried through; the record is
// committed. 70 minutes cannot be entered.
TEST(AviationAlarmsUnit, ExitStoresMinutesAsHoursAndTheDistanceInNauticalMiles) {
  tUnitRun unit(screens_kit::ModelWith(4));
  screens_kit::StorePageSettings(unit, false, 2);
  ASSERT_TRUE(screens_kit::routes_kit::StoreUnits(
      unit, [](kernel::tUnitsSettings& u) { u.distance = u.distance2 = 2; }));
  ASSERT_TRUE(unit.Start());
  // Changed in memory only, as another screen may leave it.
  ASSERT_TRUE(screens_kit::RunOnUnitTask(unit, [] {
    userdata::tAviationAlarmSettings seeded;
    seeded.firstOn = false;
    seeded.firstValue = 3.5;
    userdata::SaveAviationAlarmSettings(seeded);
  }));
  ASSERT_TRUE(OpenAviationAlarms(unit));
  EXPECT_EQ(Front(unit).Control(tAviationAlarmsDialog::kDistanceText)->label, "km");
  ASSERT_TRUE(TypeNumber(unit, tAviationAlarmsDialog::kTimeBuffer, "70"));
  EXPECT_NE(Front(unit).Control(tAviationAlarmsDialog::kTimeBuffer)->text, "70");
  ASSERT_TRUE(TypeNumber(unit, tAviationAlarmsDialog::kTimeBuffer, "69"));
  ASSERT_TRUE(TypeNumber(unit, tAviationAlarmsDialog::kNearDistance, "29"));
  ASSERT_TRUE(Enter(unit, tAviationAlarmsDialog::kInsideAlarm));
  EXPECT_FALSE(Committed(unit, userdata::kAviationAlarmSettingsId));
  Key(unit, tUnitRun::kExit);
  ASSERT_NE(Front(unit).id, ui::screens::aviation::kAviationAlarmsWindow);
  const userdata::tAviationAlarmSettings stored = StoredAlarms(unit);
  EXPECT_DOUBLE_EQ(stored.timeHours, 1.15);
  EXPECT_DOUBLE_EQ(stored.nearDistance, 29 / 1.852);
  EXPECT_TRUE(stored.timeOn);
  EXPECT_TRUE(stored.nearOn);
  EXPECT_FALSE(stored.insideOn);
  EXPECT_FALSE(stored.firstOn);
  EXPECT_DOUBLE_EQ(stored.firstValue, 3.5);
  EXPECT_TRUE(Committed(unit, userdata::kAviationAlarmSettingsId));
  // Shown again as the same whole numbers.
  ASSERT_TRUE(OpenAviationAlarms(unit));
  EXPECT_EQ(Front(unit).Control(tAviationAlarmsDialog::kTimeBuffer)->text, "69");
  EXPECT_EQ(Front(unit).Control(tAviationAlarmsDialog::kNearDistance)->text, "29");
  EXPECT_EQ(unit.Close(), 0);
}

// ---- Display Route Data ------------------------------------------------------------------

constexpr int kRouteDataList = 0;

bool OpenRouteDataFromEditRoute(tUnitRun& unit) {
  if (!screens_kit::routes_kit::OpenRoutes(unit)) return false;
  screens_kit::PressKeys(unit, {tUnitRun::kEnter});
  if (Front(unit).id != screens_kit::routes_kit::kEditRouteId) return false;
  // The action field is active: its "Show Data" entry.
  for (int i = 0; i < ui::screens::routes::tEditRouteDialog::kShowDataEntry; ++i) {
    screens_kit::PressKeys(unit, {tUnitRun::kRight});
  }
  screens_kit::PressKeys(unit, {tUnitRun::kEnter});
  return Front(unit).id == ui::screens::aviation::kRouteDataWindow;
}

int32_t StoredRouteDataMode(tUnitRun& unit) {
  int32_t mode = -1;
  screens_kit::RunOnUnitTask(unit, [&] { mode = ui::screens::routes::LoadRouteDataMode(); });
  return mode;
}

TEST(RouteDataUnit, ShowDataOffersTheFiveColumnsAndStoresTheHighlightedOneUncommitted) {
  tUnitRun unit;
  ASSERT_GE(screens_kit::SeedRoute(
                unit, "R", screens_kit::SeedWaypoints(unit, {{"A", screens_kit::routes_kit::At(1, 1)}})),
            0);
  ASSERT_TRUE(screens_kit::routes_kit::StartUnit(unit));
  // Nothing stored: "Total Dist/Brg"; leaving it untouched stores what showed.
  ASSERT_TRUE(OpenRouteDataFromEditRoute(unit));
  tWindowProbe w = Front(unit);
  EXPECT_EQ(w.title, "Display Route Data");
  EXPECT_EQ(Entries(w, kRouteDataList),
            (std::vector<std::string>{"None", "Total Dist/Brg", "Leg Dist/Brg", "Travel Time (ETE)",
                                      "Arrival Time (ETA)"}));
  EXPECT_EQ(w.Control(kRouteDataList)->selected, ui::screens::routes::kRouteDataTotal);
  Key(unit, tUnitRun::kExit);
  EXPECT_EQ(Front(unit).id, screens_kit::routes_kit::kEditRouteId);
  EXPECT_EQ(StoredRouteDataMode(unit), ui::screens::routes::kRouteDataTotal);
  EXPECT_FALSE(Committed(unit, ui::screens::routes::kRouteDataModeRecord));

  // Three rows down: the arrival time.
  screens_kit::PressKeys(unit, {tUnitRun::kEnter});
  ASSERT_EQ(Front(unit).id, ui::screens::aviation::kRouteDataWindow);
  Key(unit, tUnitRun::kDown);
  Key(unit, tUnitRun::kDown);
  Key(unit, tUnitRun::kDown);
  EXPECT_EQ(Front(unit).Control(kRouteDataList)->selected, ui::screens::routes::kRouteDataEta);
  Key(unit, tUnitRun::kExit);
  EXPECT_EQ(StoredRouteDataMode(unit), ui::screens::routes::kRouteDataEta);
  // Edit Route commits it when it closes.
  Key(unit, tUnitRun::kExit);
  EXPECT_TRUE(Committed(unit, ui::screens::routes::kRouteDataModeRecord));
  EXPECT_EQ(unit.Close(), 0);
}

}  // namespace
}  // namespace aviation_options_unit_test
