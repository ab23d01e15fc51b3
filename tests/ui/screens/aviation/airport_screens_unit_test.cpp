// Runways and Services on the whole unit, opened over the recording opener
// with an airport of two runways: the ends and their values in the user's
// units, the " - Extend" mark of aviation mode, and the runway guidance
// question as the map settings, the Database service and the window stack
// see its answers.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/mutex.h"
#include "map/map_items.h"
#include "map/map_settings.h"
#include "ui/screens/aviation/airport_screens.h"
#include "ui/screens/kit/database_watch.h"
#include "ui/screens/routes/routes_kit.h"
#include "ui/screens/setup_screen_steps.h"

namespace airport_screens_unit_test {
namespace {

using namespace setup_steps;
using screens_kit::tRecordingOpener;
using ui::screens::aviation::tRunwaysDialog;

constexpr int32_t kGuidanceRequest = 15;

kernel::tString T(const char* text) {
  return kernel::tString::FromText(text);
}

// KXYZ: 09/27, 2999 x 75 ft, both ends placed; 16/34, 5000 x 100 ft, its
// second end unplaced unless both are asked for. Services: "Fuel", "Repairs".
map::tAirportDetails Airport(bool secondPlaced) {
  map::tAirportDetails airport;
  airport.name = T("KXYZ");
  if (airport.runways.Allocate(2)) {
    map::tRunway& a = airport.runways[0];
    a.first = 2999;
    a.second = 75;
    a.end1 = {5000000, -13500000};
    a.end2 = {5000000, -13497000};
    a.end1Name = T("09");
    a.end2Name = T("27");
    a.surface = a.surfaceAgain = T("Hard");
    a.lighting1 = T("Full");
    a.lighting2 = T("Full");
    map::tRunway& b = airport.runways[1];
    b.first = 5000;
    b.second = 100;
    b.end1 = {5001000, -13499000};
    if (secondPlaced) b.end2 = {4999000, -13498500};
    b.end1Name = T("16");
    b.end2Name = T("34");
    b.surface = T("Turf");
    b.surfaceAgain = T("Gravel");
    b.lighting1 = T("Part Time");
    b.lighting2 = T("None");
  }
  if (airport.facilities.Allocate(2)) {
    airport.facilities[0] = T("Fuel");
    airport.facilities[1] = T("Repairs");
  }
  return airport;
}

enum class tScreen { kRunways, kServices };
constexpr int32_t kLanguageRecord = 64;
constexpr uint8_t kRussian = 7;

// The unit in the operating mode with the altitude unit, started, the
// screen open over the recording opener.
bool StartWithScreen(tUnitRun& unit, int32_t mode, int32_t altitudeUnit, tScreen screen,
                     bool secondPlaced = true, uint8_t language = 0) {
  screens_kit::StorePageSettings(unit, false, mode);
  if (language != 0 &&
      !screens_kit::SeedSettingsRecord(unit, kLanguageRecord, 0, {language, 0, 0, 0})) {
    return false;
  }
  if (!screens_kit::routes_kit::StoreUnits(
          unit, [altitudeUnit](kernel::tUnitsSettings& u) { u.altitude = altitudeUnit; }) ||
      !unit.Start()) {
    return false;
  }
  tRecordingOpener* opener = nullptr;
  screens_kit::RunOnUnitTask(unit, [&opener] { opener = tRecordingOpener::Open(); });
  if (!opener || !unit.Settle()) return false;
  bool opened = false;
  screens_kit::RunOnUnitTask(unit, [&] {
    kernel::tMutexGuard guard(*opener->Lock());
    const map::tAirportDetails airport = Airport(secondPlaced);
    const ui::framework::tDialogRef parent(opener);
    opened = screen == tScreen::kRunways
                 ? ui::screens::aviation::OpenRunwaysDialog(parent, airport)
                 : ui::screens::aviation::OpenServicesDialog(parent, airport);
  });
  return opened && unit.Settle();
}

std::string Label(const tWindowProbe& w, int index) {
  const tControlProbe* c = w.Control(index);
  return c ? c->label : std::string("(none)");
}

map::tMapSettings StoredPane0(tUnitRun& unit) {
  map::tMapSettings settings;
  screens_kit::RunOnUnitTask(unit, [&settings] { map::LoadMapSettings(0, settings); });
  return settings;
}

// In aviation mode the placed runway's ends can be extended; outside it no
// end can, and ENT asks nothing.
TEST(RunwaysUnit, TheExtendMarkFollowsAviationModeAndPlacedEnds) {
  struct tCase {
    int32_t mode;
    std::vector<std::string> entries;
  };
  const tCase cases[] = {
      {2, {"09 - Extend", "27 - Extend", "16", "34"}},
      {0, {"09", "27", "16", "34"}},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.mode);
    tUnitRun unit(screens_kit::ModelWith(4));
    ASSERT_TRUE(StartWithScreen(unit, c.mode, 0, tScreen::kRunways, false));
    const tWindowProbe w = Front(unit);
    ASSERT_EQ(w.id, ui::screens::aviation::kRunwaysWindow);
    EXPECT_EQ(w.title, "Runways");
    EXPECT_EQ(Entries(w, tRunwaysDialog::kRunwayEnds), c.entries);
    Key(unit, tUnitRun::kEnter);
    const tWindowProbe after = Front(unit);
    EXPECT_EQ(after.messageBox, c.mode == 2);
    EXPECT_EQ(after.id == ui::screens::aviation::kRunwaysWindow, c.mode != 2);
    EXPECT_EQ(unit.Close(), 0);
  }
}

// The chosen entry's runway and end: entry 3 is the second runway's second
// end, with that end's surface and lighting; lengths are cut, not rounded.
TEST(RunwaysUnit, EachEntryShowsItsRunwayAndEndInTheAltitudeUnit) {
  struct tCase {
    int32_t altitudeUnit;
    int steps;
    std::string surface, length, width, lighting;
  };
  const tCase cases[] = {
      {0, 0, "Hard", "2999 ft", "75 ft", "Full"},
      {1, 0, "Hard", "914 m", "22 m", "Full"},
      {0, 2, "Turf", "5000 ft", "100 ft", "Part Time"},
      {0, 3, "Gravel", "5000 ft", "100 ft", "None"},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.steps);
    tUnitRun unit(screens_kit::ModelWith(4));
    ASSERT_TRUE(StartWithScreen(unit, 2, c.altitudeUnit, tScreen::kRunways));
    for (int i = 0; i < c.steps; ++i) Key(unit, tUnitRun::kRight);
    const tWindowProbe w = Front(unit);
    ASSERT_EQ(w.id, ui::screens::aviation::kRunwaysWindow);
    EXPECT_EQ(w.Control(tRunwaysDialog::kRunwayEnds)->selected, c.steps);
    EXPECT_EQ(Label(w, tRunwaysDialog::kSurface), c.surface);
    EXPECT_EQ(Label(w, tRunwaysDialog::kLength), c.length);
    EXPECT_EQ(Label(w, tRunwaysDialog::kWidth), c.width);
    EXPECT_EQ(Label(w, tRunwaysDialog::kLighting), c.lighting);
    EXPECT_EQ(unit.Close(), 0);
  }
}

// "Yes" and "No" both store the airport and the end in map pane 0 and have
// the Database service set up the guidance, built (1) or not (0); "Yes"
// closes the opener too, "No" this screen alone. "Cancel" does nothing.
TEST(RunwaysUnit, TheGuidanceAnswersStoreTheEndAndCloseAsFarAsAsked) {
  struct tCase {
    int rights;  // from "Yes"
    bool stored;
    uint8_t build;
    int32_t front;  // the window left in front
  };
  const tCase cases[] = {
      {0, true, 1, -1},
      {1, true, 0, tRecordingOpener::kRecordingOpenerId},
      {2, false, 0, ui::screens::aviation::kRunwaysWindow},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.rights);
    tUnitRun unit(screens_kit::ModelWith(4));
    ASSERT_TRUE(StartWithScreen(unit, 2, 0, tScreen::kRunways));
    screens_kit::tDatabaseWatch watch;
    Key(unit, tUnitRun::kRight);  // 27 - Extend
    Key(unit, tUnitRun::kEnter);
    const tWindowProbe box = Front(unit);
    ASSERT_TRUE(box.messageBox);
    EXPECT_EQ(box.title, "Question");
    EXPECT_EQ(box.boxText, "Setup Runway\nGuidance?");
    EXPECT_EQ(box.picture, 72);
    EXPECT_EQ(box.buttons, (std::vector<std::string>{"Yes", "No", "Cancel"}));
    EXPECT_EQ(box.focusedButton, 1);
    for (int i = 0; i < c.rights; ++i) Key(unit, tUnitRun::kRight);
    Key(unit, tUnitRun::kEnter);
    const tWindowProbe w = Front(unit);
    if (c.front < 0) {
      EXPECT_NE(w.id, ui::screens::aviation::kRunwaysWindow);
      EXPECT_NE(w.id, tRecordingOpener::kRecordingOpenerId);
    } else {
      EXPECT_EQ(w.id, c.front);
    }
    const map::tMapSettings pane = StoredPane0(unit);
    const std::vector<screens_kit::tDatabaseRequest> requests = watch.Requests();
    if (c.stored) {
      EXPECT_EQ(pane.guidanceAirport.ToUtf8(), "KXYZ");
      EXPECT_EQ(pane.guidanceRunwayEnd.ToUtf8(), "27");
      ASSERT_EQ(watch.CountOf(kGuidanceRequest), 1);
      for (const auto& r : requests) {
        if (r.code == kGuidanceRequest) {
          EXPECT_EQ(r.byte, c.build);
        }
      }
    } else {
      EXPECT_TRUE(pane.guidanceAirport.IsEmpty());
      EXPECT_EQ(watch.CountOf(kGuidanceRequest), 0);
    }
    EXPECT_EQ(unit.Close(), 0);
  }
}

// The eighth language: the screen's own texts in Russian, the airport's as
// they came.
TEST(RunwaysUnit, RussianTextsComeFromBankOne) {
  tUnitRun unit(screens_kit::ModelWith(4));
  ASSERT_TRUE(StartWithScreen(unit, 2, 1, tScreen::kRunways, false, kRussian));
  const tWindowProbe w = Front(unit);
  ASSERT_EQ(w.id, ui::screens::aviation::kRunwaysWindow);
  EXPECT_EQ(w.title, "ВПП");
  EXPECT_EQ(Entries(w, tRunwaysDialog::kRunwayEnds),
            (std::vector<std::string>{"09 - Продлить", "27 - Продлить", "16", "34"}));
  EXPECT_EQ(Label(w, tRunwaysDialog::kLength), "914 м");
  EXPECT_EQ(w.Labelled("Покрытие") != nullptr, true);
  EXPECT_EQ(unit.Close(), 0);
}

TEST(ServicesUnit, OneEntryPerServiceInOrder) {
  tUnitRun unit(screens_kit::ModelWith(4));
  ASSERT_TRUE(StartWithScreen(unit, 2, 0, tScreen::kServices));
  const tWindowProbe w = Front(unit);
  ASSERT_EQ(w.id, ui::screens::aviation::kServicesWindow);
  EXPECT_EQ(w.title, "Services");
  EXPECT_EQ(Entries(w, ui::screens::aviation::tServicesDialog::kList),
            (std::vector<std::string>{"Fuel", "Repairs"}));
  EXPECT_EQ(unit.Close(), 0);
}

}  // namespace
}  // namespace airport_screens_unit_test
