// Vertical Navigation Calculator on the whole unit: it opens only while a
// destination is navigated; record 93 as the screen shows it in the user's
// units and stores it on EXIT; the status lines and the switch follow the
// profile the Navigation service reports for real fixes and legs.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "kernel/position.h"
#include "kernel/settings_store.h"
#include "kernel/stream.h"
#include "navigation/navigation_client.h"
#include "ui/screens/aviation/vnav_screen.h"
#include "ui/screens/routes/routes_kit.h"
#include "ui/screens/setup_screen_steps.h"
#include "userdata/settings_groups.h"

namespace vnav_unit_test {
namespace {

using namespace setup_steps;
using ui::screens::aviation::tVnavDialog;

constexpr double kDegree = 3.14159265358979323846 / 180.0;
// The destination lies 6 nm north of the unit.
constexpr double kLastLatitude = 45.0, kDestinationLatitude = 45.1, kLongitude = -122.0;

navigation::tVnavSettings StoredVnav(tUnitRun& unit) {
  navigation::tVnavSettings settings;
  settings.rate = -1.0;  // shows a record that was not read
  screens_kit::RunOnUnitTask(unit, [&] {
    kernel::tMemoryStream stream;
    if (kernel::LoadSettingsRecord(navigation::kVnavSettingsRecord, 0, stream) ==
        kernel::kSettingsOk) {
      settings.Read(stream);
    }
  });
  return settings;
}

std::vector<uint8_t> VnavBytes(const navigation::tVnavSettings& settings) {
  return StreamBytes([&](kernel::tMemoryStream& stream) { settings.Write(stream); });
}

int16_t gDestinationSlot = -1;

// The aviation unit with its destination seeded, started; with navigate, a
// go-to to it. No fix comes: the unit stands at its last position, 6 nm
// south of the destination, where the GPS service, fed by no receiver,
// places it too. (A fix would be lost after seconds, and an alarm would
// come over the screen.)
bool StartVnavUnit(tUnitRun& unit, bool navigate) {
  screens_kit::StorePageSettings(unit, false, 2);
  if (!screens_kit::StoreSettings(unit, [] {
        userdata::tLastPosition last;
        last.latitude = kLastLatitude * kDegree;
        last.longitude = kLongitude * kDegree;
        last.altitude = 9000;
        userdata::SaveLastPosition(last);
      })) {
    return false;
  }
  const std::vector<int16_t> slots = screens_kit::SeedWaypoints(
      unit, {{"DEST", kernel::GeoToMercator({kDestinationLatitude * kDegree, kLongitude * kDegree})}});
  if (slots.size() != 1 || !unit.Start() || !app::testing::AwaitNavigationStart(unit)) return false;
  gDestinationSlot = slots[0];
  if (!navigate) return true;
  if (!screens_kit::GoToWaypointSlot(unit, gDestinationSlot)) return false;
  return unit.Settle() && !unit.AlarmShown();
}

// The go-to started again: the Navigation service sends the leg, and the
// running profile's status before it. The front window is then watched
// until shown() holds (the status passes through the EventGenerator).
bool NavigateAgainUntil(tUnitRun& unit, const std::function<bool(const tWindowProbe&)>& shown) {
  if (!screens_kit::GoToWaypointSlot(unit, gDestinationSlot)) return false;
  return unit.RunUntil(5, [&] { return shown(Front(unit)); });
}

bool OpenVnav(tUnitRun& unit) {
  const bool opened = screens_kit::OpenById(unit, 1, ui::screens::aviation::kVnavWindow) &&
                      Front(unit).id == ui::screens::aviation::kVnavWindow;
  if (!opened) ADD_FAILURE() << "in front: " << Front(unit).id << " " << Front(unit).title;
  return opened;
}

std::string Label(const tWindowProbe& w, int index) {
  const tControlProbe* c = w.Control(index);
  return c ? c->label : std::string("(none)");
}

void ExpectFieldsEditable(const tWindowProbe& w, bool editable) {
  for (int index = tVnavDialog::kRate; index <= tVnavDialog::kBeforeAfter; ++index) {
    EXPECT_EQ(w.Control(index)->enabled, editable) << index;
  }
}

// Not navigating: the error, and the screen is gone once it is read; the
// record stays as it was.
TEST(VnavUnit, WithoutADestinationTheScreenGivesTheErrorAndCloses) {
  tUnitRun unit(screens_kit::ModelWith(4));
  navigation::tVnavSettings seeded;
  seeded.rate = 600.0;
  seeded.offset = 3.5;
  ASSERT_TRUE(screens_kit::SeedSettingsRecord(unit, navigation::kVnavSettingsRecord, 0,
                                              VnavBytes(seeded)));
  ASSERT_TRUE(StartVnavUnit(unit, false));
  ASSERT_TRUE(screens_kit::OpenById(unit, 1, ui::screens::aviation::kVnavWindow));
  const tWindowProbe box = Front(unit);
  ASSERT_TRUE(box.messageBox);
  EXPECT_EQ(box.title, "Error");
  std::string text = box.boxText;
  std::replace(text.begin(), text.end(), '\n', ' ');
  EXPECT_EQ(text, "You must first navigate to a waypoint before you can setup vertical navigation.");
  EXPECT_EQ(box.picture, 71);
  EXPECT_TRUE(box.buttons.empty());
  EXPECT_EQ(box.timeoutMs, 0);
  Key(unit, tUnitRun::kExit);
  EXPECT_NE(Front(unit).id, ui::screens::aviation::kVnavWindow);
  EXPECT_FALSE(Front(unit).messageBox);
  const navigation::tVnavSettings stored = StoredVnav(unit);
  EXPECT_EQ(stored.rate, 600.0);
  EXPECT_EQ(stored.offset, 3.5);
  EXPECT_EQ(unit.Close(), 0);
}

TEST(VnavUnit, FactorySettingsInFeet) {
  tUnitRun unit(screens_kit::ModelWith(4));
  ASSERT_TRUE(StartVnavUnit(unit, true));
  ASSERT_TRUE(OpenVnav(unit));
  const tWindowProbe w = Front(unit);
  EXPECT_EQ(w.title, "Vertical Navigation Calculator");
  EXPECT_EQ(w.Control(tVnavDialog::kRate)->value, 1000);
  EXPECT_EQ(w.Control(tVnavDialog::kFrom)->value, 10000);
  EXPECT_EQ(w.Control(tVnavDialog::kTo)->value, 8000);
  EXPECT_EQ(w.Control(tVnavDialog::kBy)->text, "000.0");
  EXPECT_EQ(w.Control(tVnavDialog::kBeforeAfter)->text, "Before");
  EXPECT_EQ(w.Control(tVnavDialog::kBeforeAfter)->entries,
            (std::vector<std::string>{"Before", "After"}));
  EXPECT_FALSE(w.Control(tVnavDialog::kOn)->checked);
  EXPECT_TRUE(w.Control(tVnavDialog::kOff)->checked);
  ExpectFieldsEditable(w, true);
  EXPECT_EQ(Label(w, tVnavDialog::kRateUnit), "fpm");
  EXPECT_EQ(Label(w, tVnavDialog::kFromUnit), "ft");
  EXPECT_EQ(Label(w, tVnavDialog::kToUnit), "ft");
  EXPECT_EQ(Label(w, tVnavDialog::kByUnit), "nm");
  EXPECT_EQ(Label(w, tVnavDialog::kDestination), "DEST");
  EXPECT_EQ(Label(w, tVnavDialog::kStatusLine1), "Inactive");
  EXPECT_EQ(Label(w, tVnavDialog::kStatusLine2), "");
  EXPECT_EQ(unit.Close(), 0);
}

// "After" 2.0 is kept as 2 nm past the destination, stored and committed on
// EXIT, and shown again as it was entered. The Before/After field is
// entered with an arrow and left with one.
TEST(VnavUnit, AfterTwoIsStoredAsMinusTwoNauticalMilesAndReopensAsEntered) {
  tUnitRun unit(screens_kit::ModelWith(4));
  ASSERT_TRUE(StartVnavUnit(unit, true));
  ASSERT_TRUE(OpenVnav(unit));
  ASSERT_TRUE(TypeNumber(unit, tVnavDialog::kBy, "002.0"));
  ASSERT_TRUE(FocusOn(unit, tVnavDialog::kBeforeAfter));
  Key(unit, tUnitRun::kDown);
  ASSERT_TRUE(Front(unit).Control(tVnavDialog::kBeforeAfter)->editing);
  Key(unit, tUnitRun::kRight);
  Key(unit, tUnitRun::kDown);
  tWindowProbe w = Front(unit);
  EXPECT_FALSE(w.Control(tVnavDialog::kBeforeAfter)->editing);
  EXPECT_EQ(w.focusIndex, tVnavDialog::kOn);
  EXPECT_EQ(w.Control(tVnavDialog::kBeforeAfter)->text, "After");
  Key(unit, tUnitRun::kExit);
  ASSERT_NE(Front(unit).id, ui::screens::aviation::kVnavWindow);
  const navigation::tVnavSettings stored = StoredVnav(unit);
  EXPECT_EQ(stored.offset, -2.0);
  EXPECT_EQ(stored.rate, 1000.0);
  EXPECT_EQ(stored.enabled, 0);
  EXPECT_TRUE(Committed(unit, navigation::kVnavSettingsRecord));
  ASSERT_TRUE(OpenVnav(unit));
  w = Front(unit);
  EXPECT_EQ(w.Control(tVnavDialog::kBy)->text, "002.0");
  EXPECT_EQ(w.Control(tVnavDialog::kBeforeAfter)->text, "After");
  EXPECT_EQ(unit.Close(), 0);
}

// Metres: the fields, the rate unit and the stored feet.
TEST(VnavUnit, MetresAreShownAndStoredAsFeet) {
  tUnitRun unit(screens_kit::ModelWith(4));
  ASSERT_TRUE(screens_kit::routes_kit::StoreUnits(
      unit, [](kernel::tUnitsSettings& u) { u.altitude = 1; }));
  ASSERT_TRUE(StartVnavUnit(unit, true));
  ASSERT_TRUE(OpenVnav(unit));
  tWindowProbe w = Front(unit);
  EXPECT_EQ(Label(w, tVnavDialog::kRateUnit), "mpm");
  EXPECT_EQ(Label(w, tVnavDialog::kFromUnit), "m");
  // 1000 ft, 10000 ft and 8000 ft, rounded.
  EXPECT_EQ(w.Control(tVnavDialog::kRate)->value, 305);
  EXPECT_EQ(w.Control(tVnavDialog::kFrom)->value, 3048);
  EXPECT_EQ(w.Control(tVnavDialog::kTo)->value, 2438);
  ASSERT_TRUE(TypeNumber(unit, tVnavDialog::kTo, "01000"));
  Key(unit, tUnitRun::kExit);
  // 1000 m is 3280.84 ft.
  EXPECT_EQ(StoredVnav(unit).targetAltitude, 3281);
  EXPECT_EQ(unit.Close(), 0);
}

// Switched on, the fields lock and the service has the profile at once. A
// target point 10 nm before a destination 6 nm away is already behind: the
// service ends the profile, and its report switches the screen off again.
// Switched on once more, a new profile starts, waiting to begin: the ended
// one's report no longer counts.
TEST(VnavUnit, AnEndedProfileSwitchesTheScreenOffAndTheNextStartsAfresh) {
  tUnitRun unit(screens_kit::ModelWith(4));
  ASSERT_TRUE(StartVnavUnit(unit, true));
  ASSERT_TRUE(OpenVnav(unit));
  ASSERT_TRUE(TypeNumber(unit, tVnavDialog::kBy, "010.0"));
  // Up to "On" (an arrow on Before/After would begin its edit).
  for (int i = 0; i < 4; ++i) Key(unit, tUnitRun::kUp);
  ASSERT_EQ(Front(unit).focusIndex, tVnavDialog::kOn);
  Key(unit, tUnitRun::kEnter);
  tWindowProbe w = Front(unit);
  ASSERT_TRUE(w.Control(tVnavDialog::kOn)->checked);
  EXPECT_FALSE(w.Control(tVnavDialog::kOff)->checked);
  ExpectFieldsEditable(w, false);
  // Stored and applied without EXIT.
  EXPECT_EQ(StoredVnav(unit).enabled, 1);
  EXPECT_TRUE(NavigateAgainUntil(unit, [](const tWindowProbe& f) {
    return f.id == ui::screens::aviation::kVnavWindow && f.Control(tVnavDialog::kOff)->checked;
  }));
  w = Front(unit);
  ASSERT_EQ(w.id, ui::screens::aviation::kVnavWindow);
  EXPECT_FALSE(w.Control(tVnavDialog::kOn)->checked);
  EXPECT_TRUE(w.Control(tVnavDialog::kOff)->checked);
  ExpectFieldsEditable(w, true);
  EXPECT_EQ(Label(w, tVnavDialog::kStatusLine1), "Inactive");

  ASSERT_TRUE(TypeNumber(unit, tVnavDialog::kBy, "000.0"));
  for (int i = 0; i < 4; ++i) Key(unit, tUnitRun::kUp);
  ASSERT_EQ(Front(unit).focusIndex, tVnavDialog::kOn);
  Key(unit, tUnitRun::kEnter);
  w = Front(unit);
  EXPECT_TRUE(w.Control(tVnavDialog::kOn)->checked);
  EXPECT_FALSE(w.Control(tVnavDialog::kOff)->checked);
  ExpectFieldsEditable(w, false);
  EXPECT_EQ(Label(w, tVnavDialog::kStatusLine1), "Elevation: 10000");
  Key(unit, tUnitRun::kExit);
  EXPECT_EQ(StoredVnav(unit).enabled, 1);
  EXPECT_EQ(unit.Close(), 0);
}

// Standing still the time to the start is unknown: the longest wait shows.
TEST(VnavUnit, AnUnknownTimeToBeginShowsNines) {
  tUnitRun unit(screens_kit::ModelWith(4));
  ASSERT_TRUE(StartVnavUnit(unit, true));
  ASSERT_TRUE(OpenVnav(unit));
  ASSERT_TRUE(Enter(unit, tVnavDialog::kOn));
  EXPECT_TRUE(NavigateAgainUntil(unit, [](const tWindowProbe& f) {
    return f.id == ui::screens::aviation::kVnavWindow &&
           !Label(f, tVnavDialog::kStatusLine2).empty();
  }));
  const tWindowProbe w = Front(unit);
  ASSERT_EQ(w.id, ui::screens::aviation::kVnavWindow);
  EXPECT_TRUE(w.Control(tVnavDialog::kOn)->checked);
  EXPECT_EQ(Label(w, tVnavDialog::kStatusLine1), "Elevation: 10000");
  EXPECT_EQ(Label(w, tVnavDialog::kStatusLine2), "Begin In: 99:99:99");
  EXPECT_EQ(unit.Close(), 0);
}

}  // namespace
}  // namespace vnav_unit_test


