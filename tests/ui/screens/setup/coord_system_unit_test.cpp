// The Coordinate System, Map Datum, Configure Loran TD and Configure Map
// Fix screens on the whole unit: what a fresh unit shows, record 17 as each
// stores it (in memory on a change, committed when Coordinate System or Map
// Datum closes), the datum a primary national grid brings along, the
// sample lines that a fix alone leaves as they were, the Loran close checks
// and the Map Fix origin through a recording Select Point opener.

#include <gtest/gtest.h>

#include <cmath>
#include <mutex>
#include <string>
#include <vector>

#include "coord_system_golden.h"
#include "kernel/mutex.h"
#include "platform/thread.h"
#include "position_setup_steps.h"
#include "positioning/coord_settings.h"
#include "positioning/datum.h"
#include "positioning/gps_client.h"
#include "positioning/grids.h"
#include "positioning/loran.h"
#include "ui/framework/dialog_request.h"
#include "ui/framework/group_manager_client.h"
#include "ui/screens/common/screen_opener.h"
#include "ui/screens/common/snapshots.h"
#include "unit_windows.h"

namespace coord_system_unit_test {
namespace {

using namespace position_setup_steps;
using screens_kit::RunOnUnitTask;
using screens_kit::tRecordingOpener;
using ui::framework::tDialog;

enum { kSystemList = 0, kSetupMapFix = 1, kSetupLoran = 2, kSample1 = 4, kSample2 = 5 };
enum { kChain = 0, kSecondary1 = 1, kSecondary2 = 2 };
enum { kScale = 0, kSelectOrigin = 1, kOrigin1 = 5, kOrigin2 = 6 };
constexpr int16_t kBritishGridSystem = 8;
constexpr int32_t kNoticeMs = 5000;

// 36°08'N 95°50'W, where the unit stands unless a test moves it.
constexpr double kHomeLatitude = 36.0 + 8.0 / 60.0;
constexpr double kHomeLongitude = -(95.0 + 50.0 / 60.0);

bool StartAtHome(tUnitRun& unit) {
  return screens_kit::SeedLastPosition(unit, Degrees(kHomeLatitude, kHomeLongitude)) && unit.Start();
}

std::string Label(const tWindowProbe& w, int index) {
  const tControlProbe* c = w.Control(index);
  return c ? c->label : "(none)";
}

// The grey levels of the screen's rectangle, a character a pixel.
std::vector<std::string> Band(const tUnitRun& unit, int x, int y, int width, int height) {
  const auto screen = unit.Screen();
  std::vector<std::string> rows;
  for (int r = y; r < y + height; ++r) {
    std::string row;
    for (int c = x; c < x + width; ++c) row += "0123456789abcdef"[screen.At(c, r) & 15];
    rows.push_back(row);
  }
  return rows;
}

// ---- Coordinate System ------------------------------------------------------------------------

TEST(CoordSystemUnit, AFreshUnitHighlightsDegreesMinutesAndUtm) {
  tUnitRun unit;
  ASSERT_TRUE(StartAtHome(unit));
  const struct {
    int32_t id;
    int selected;
    const char* name;
  } lists[] = {{kCoordSystemId, 1, "Degrees/Minutes"}, {kCoordSystem2Id, 3, "UTM"}};
  for (const auto& l : lists) {
    SCOPED_TRACE(l.id);
    ASSERT_TRUE(screens_kit::OpenById(unit, 1, l.id));
    const tWindowProbe w = Front(unit);
    ASSERT_EQ(w.id, l.id);
    EXPECT_EQ(Label(w, kSystemList), "Coord System");
    EXPECT_EQ(w.Control(kSystemList)->selected, l.selected);
    EXPECT_EQ(w.Control(kSystemList)->text, l.name);
    const std::vector<std::string> names = Entries(w, kSystemList);
    ASSERT_EQ(names.size(), 18u);
    EXPECT_EQ(names[4], "MGRS (Std)");
    EXPECT_EQ(names[5], "MGRS (Std+10)");
    EXPECT_EQ(names[17], "Mercator Meter");
    EXPECT_EQ(Label(w, kSetupMapFix), "Setup Map Fix");
    EXPECT_EQ(Label(w, kSetupLoran), "Setup Loran TD");
    Key(unit, tUnitRun::kExit);
    EXPECT_NE(Front(unit).id, l.id);
  }
  EXPECT_EQ(unit.Close(), 0);
}

// The home position in Degrees/Minutes, as font 20 draws it.
TEST(CoordSystemUnit, TheSampleLinesShowThePositionInTheHighlightedSystem) {
  tUnitRun unit;
  ASSERT_TRUE(StartAtHome(unit));
  ASSERT_TRUE(screens_kit::OpenById(unit, 1, kCoordSystemId));
  const tWindowProbe w = Front(unit);
  EXPECT_EQ(Label(w, kSample1), "N  36°08.000'");
  EXPECT_EQ(Label(w, kSample2), "W  95°50.000'");
  EXPECT_EQ(Band(unit, 5, 137, 172, 40), screens_kit::kHomeSampleLines);
  EXPECT_EQ(unit.Close(), 0);
}

// British Grid chosen as the primary system on WGS 84: the close brings the
// grid's datum with a notice of 5 s; chosen again, the datum already fits
// and nothing is shown. Map Datum then highlights the grid's datum.
TEST(CoordSystemUnit, APrimaryGridBringsItsDatumWithANoticeOnce) {
  tUnitRun unit;
  ASSERT_TRUE(StartAtHome(unit));
  const int16_t gridDatum =
      static_cast<int16_t>(positioning::GridAt(positioning::kBritishGrid).datum);
  ASSERT_NE(gridDatum, 0);

  ASSERT_TRUE(screens_kit::OpenById(unit, 1, kCoordSystemId));
  ASSERT_TRUE(Choose(unit, kSystemList, kBritishGridSystem));
  // Stored at once, the datum untouched until the close.
  tCoordRecord r = CoordRecord(unit);
  EXPECT_EQ(r.system, kBritishGridSystem);
  EXPECT_EQ(r.datum, 0);
  Key(unit, tUnitRun::kExit);
  const tWindowProbe box = Front(unit);
  ASSERT_TRUE(box.messageBox);
  EXPECT_EQ(box.title, "Notice");
  EXPECT_EQ(OneLine(box.boxText), "The datum has been changed to match the new coordinate system.");
  EXPECT_EQ(box.picture, 70);
  EXPECT_EQ(box.timeoutMs, kNoticeMs);
  EXPECT_TRUE(box.buttons.empty());
  r = CoordRecord(unit);
  EXPECT_EQ(r.system, kBritishGridSystem);
  EXPECT_EQ(r.datum, gridDatum);
  EXPECT_TRUE(Committed(unit, kCoordRecord));
  ASSERT_TRUE(unit.AdvanceClock(kNoticeMs + 200));
  ASSERT_TRUE(unit.RunUntil(5, [&] { return !Front(unit).messageBox; }));

  ASSERT_TRUE(screens_kit::OpenById(unit, 1, kCoordSystemId));
  ASSERT_TRUE(Choose(unit, kSystemList, kBritishGridSystem));
  Key(unit, tUnitRun::kExit);
  EXPECT_FALSE(Front(unit).messageBox);
  EXPECT_EQ(CoordRecord(unit).datum, gridDatum);

  ASSERT_TRUE(screens_kit::OpenById(unit, 1, kMapDatumId));
  const tWindowProbe datums = Front(unit);
  EXPECT_EQ(datums.Control(0)->selected, gridDatum);
  EXPECT_EQ(datums.Control(0)->text, positioning::DatumAt(gridDatum).name);
  EXPECT_EQ(unit.Close(), 0);
}

// A grid chosen as the alternate system changes no datum; nor does a close
// without a change of the list, whatever the primary system is.
TEST(CoordSystemUnit, NoDatumChangesFromTheAlternateListOrAnUntouchedClose) {
  tUnitRun unit;
  ASSERT_TRUE(StartAtHome(unit));
  ASSERT_TRUE(screens_kit::OpenById(unit, 1, kCoordSystem2Id));
  ASSERT_TRUE(Choose(unit, kSystemList, kBritishGridSystem));
  Key(unit, tUnitRun::kExit);
  EXPECT_FALSE(Front(unit).messageBox);
  tCoordRecord expected;
  expected.secondSystem = kBritishGridSystem;
  EXPECT_EQ(CoordRecord(unit), expected);
  EXPECT_TRUE(Committed(unit, kCoordRecord));

  // British Grid as the primary system on WGS 84, set behind the screens.
  expected.system = kBritishGridSystem;
  ASSERT_TRUE(RunOnUnitTask(unit, [] {
    positioning::tCoordSettings settings;
    positioning::LoadCoordSettings(settings);
    settings.system = 8;
    positioning::SaveCoordSettings(settings);
  }));
  for (int32_t id : {kCoordSystemId, kCoordSystem2Id}) {
    ASSERT_TRUE(screens_kit::OpenById(unit, 1, id));
    Key(unit, tUnitRun::kExit);
    EXPECT_FALSE(Front(unit).messageBox) << id;
    EXPECT_EQ(CoordRecord(unit), expected) << id;
  }
  EXPECT_EQ(unit.Close(), 0);
}

// A fix redraws the open screen but its sample lines keep their text until
// the list changes or every window is refreshed. The fixes are the GPS
// service's own of each second, at the place the receiver was last
// initialised to (nothing answers on its line).
TEST(CoordSystemUnit, AFixLeavesTheSampleLinesUntilTheNextChangeOrRefresh) {
  tUnitRun unit;
  ASSERT_TRUE(StartAtHome(unit));
  ASSERT_TRUE(app::testing::AwaitNavigationStart(unit));
  ASSERT_TRUE(screens_kit::OpenById(unit, 1, kCoordSystemId));
  std::string before = "N  36°08.000'";
  ASSERT_EQ(Label(Front(unit), kSample1), before);

  struct tStep {
    double latitude;  // the fix's, degrees
    bool byList;      // the list changed, else every window refreshed
    const char* shown;
  };
  const tStep steps[] = {{kHomeLatitude + 0.002, true, "N  36°08.120'"},
                         {kHomeLatitude + 0.004, false, "N  36°08.240'"}};
  for (const tStep& s : steps) {
    SCOPED_TRACE(s.shown);
    const kernel::tGeoPos place = Degrees(s.latitude, kHomeLongitude);
    ASSERT_TRUE(RunOnUnitTask(unit, [place] {
      positioning::tGpsClient().InitReceiver(place, 0.0, true, kernel::tDateTime());
    }));
    ASSERT_TRUE(unit.RunUntil(10, [&] {
      double latitude = 0;
      RunOnUnitTask(unit, [&latitude] { latitude = ui::screens::common::FixSnapshot().latitude; });
      return std::abs(latitude - place.latitude) < 1e-9;
    }));
    ASSERT_TRUE(unit.Settle());
    EXPECT_EQ(Label(Front(unit), kSample1), before);
    if (s.byList) {
      ASSERT_TRUE(Choose(unit, kSystemList, 1));
    } else {
      ASSERT_TRUE(RunOnUnitTask(unit, [] { ui::framework::tGroupManagerClient().Refresh(); }));
      ASSERT_TRUE(unit.Settle());
    }
    EXPECT_EQ(Label(Front(unit), kSample1), s.shown);
    before = s.shown;
  }
  EXPECT_EQ(unit.Close(), 0);
}

// ---- Map Datum ----------------------------------------------------------------------------------

TEST(MapDatumUnit, AHighlightedDatumIsStoredOnExitAndShownCentredNextTime) {
  tUnitRun unit;
  ASSERT_TRUE(StartAtHome(unit));
  ASSERT_TRUE(screens_kit::OpenById(unit, 1, kMapDatumId));
  tWindowProbe w = Front(unit);
  EXPECT_EQ(w.title, "Map Datum");
  const std::vector<std::string> names = Entries(w, 0);
  ASSERT_EQ(names.size(), 192u);
  EXPECT_EQ(names[0], "WGS 84 - Default");
  EXPECT_EQ(names[1], "North American 1927 - Mean for Continental US");
  EXPECT_EQ(names[191], "Zanderij - Suriname");
  EXPECT_EQ(w.Control(0)->selected, 0);
  EXPECT_EQ(w.Control(0)->firstVisible, 0);

  // The one list takes the arrows at once.
  constexpr int kChosen = 40;
  for (int i = 0; i < kChosen; ++i) unit.Press(tUnitRun::kDown);
  ASSERT_TRUE(unit.Settle());
  ASSERT_EQ(Front(unit).Control(0)->selected, kChosen);
  EXPECT_EQ(CoordRecord(unit).datum, 0);
  Key(unit, tUnitRun::kExit);
  EXPECT_NE(Front(unit).id, kMapDatumId);
  EXPECT_EQ(CoordRecord(unit).datum, kChosen);
  EXPECT_TRUE(Committed(unit, kCoordRecord));

  ASSERT_TRUE(screens_kit::OpenById(unit, 1, kMapDatumId));
  w = Front(unit);
  EXPECT_EQ(w.Control(0)->selected, kChosen);
  // Centred: as many rows above it on the page as below.
  const int above = kChosen - w.Control(0)->firstVisible;
  EXPECT_GT(above, 3);
  EXPECT_LT(above, 12);
  // Every close stores the highlighted datum, the same one too.
  Key(unit, tUnitRun::kExit);
  EXPECT_EQ(CoordRecord(unit).datum, kChosen);
  EXPECT_EQ(unit.Close(), 0);
}

// ---- Configure Loran TD -----------------------------------------------------------------------

// A chain of the table without some of the five secondaries.
struct tShortChain {
  int16_t gri = 0;
  char present = 0;
  char missing[2] = {0, 0};
};

tShortChain FindShortChain() {
  tShortChain found;
  for (int32_t i = 0; i < positioning::kLoranChainCount; ++i) {
    const positioning::tLoranChain& chain = positioning::LoranChainAt(i);
    std::string letters;
    for (int16_t s = 0; s < chain.secondaryCount; ++s) letters += chain.secondaries[s].letter;
    std::string absent;
    for (char c = 'V'; c <= 'Z'; ++c) {
      if (letters.find(c) == std::string::npos) absent += c;
    }
    if (absent.size() >= 2) {
      found.gri = chain.gri;
      found.present = letters[0];
      found.missing[0] = absent[0];
      found.missing[1] = absent[1];
      return found;
    }
  }
  return found;
}

const char* SecondaryName(char letter) {
  static const char* const kNames[] = {"Victor", "Whiskey", "Xray", "Yankee", "Zulu"};
  return kNames[letter - 'V'];
}

bool OpenLoran(tUnitRun& unit) {
  return screens_kit::OpenById(unit, 1, kCoordSystemId) && Enter(unit, kSetupLoran) &&
         Front(unit).id == kLoranId;
}

struct tLoranCase {
  const char* name;
  tCoordRecord seeded;
  int chooseSecondary2;  // -1: as seeded
  const char* chain;     // shown when it opens
  std::string error;     // "" for a valid choice
};

// Each choice closed with EXIT: a bad one keeps the screen behind its error
// box, "Change" returns to it, "Cancel" leaves it with record 17 as it was;
// a good one is stored (the Coordinate System screen commits it).
TEST(LoranUnit, TheCloseChecksTheChoice) {
  const tShortChain short_ = FindShortChain();
  ASSERT_NE(short_.gri, 0);
  tCoordRecord fresh;
  tCoordRecord missing2 = fresh;
  missing2.gri = short_.gri;
  missing2.secondary1 = short_.present;
  missing2.secondary2 = short_.missing[1];
  tCoordRecord missingBoth = missing2;
  missingBoth.secondary1 = short_.missing[0];
  tCoordRecord unknown = fresh;
  unknown.gri = 5544;
  // Two secondaries the first chain has, which it opens with.
  const positioning::tLoranChain& first = positioning::LoranChainAt(0);
  ASSERT_GE(first.secondaryCount, 2);
  unknown.secondary1 = first.secondaries[0].letter;
  unknown.secondary2 = first.secondaries[1].letter;
  const std::string noSuch = " does not exist for this Loran chain.";
  const tLoranCase cases[] = {
      {"fresh", fresh, -1, "GRI 9610 - South Central U.S", ""},
      {"two equal", fresh, 2, "GRI 9610 - South Central U.S",
       "The two secondary stations used may not be the same."},
      {"secondary 2 missing", missing2, -1, nullptr,
       std::string("Secondary station ") + SecondaryName(short_.missing[1]) + noSuch},
      {"both missing", missingBoth, -1, nullptr,
       std::string("Secondary station ") + SecondaryName(short_.missing[0]) + noSuch},
      {"unknown GRI", unknown, -1, "GRI 5543 - Calcutta", ""},
  };
  for (const tLoranCase& c : cases) {
    SCOPED_TRACE(c.name);
    tUnitRun unit;
    ASSERT_TRUE(SeedCoordRecord(unit, c.seeded));
    ASSERT_TRUE(StartAtHome(unit));
    ASSERT_TRUE(OpenLoran(unit));
    tWindowProbe w = Front(unit);
    EXPECT_EQ(w.title, "Configure Loran TD");
    const std::vector<std::string> chains = Entries(w, kChain);
    ASSERT_EQ(chains.size(), 28u);
    EXPECT_EQ(chains[0], "GRI 5543 - Calcutta");
    EXPECT_EQ(chains[7], "GRI 7001 - B\xC3\xB8");
    if (c.chain) {
      EXPECT_EQ(w.Control(kChain)->text, c.chain);
    }
    EXPECT_EQ(Entries(w, kSecondary1),
              (std::vector<std::string>{"Victor", "Whiskey", "Xray", "Yankee", "Zulu"}));
    EXPECT_EQ(w.Control(kSecondary1)->text, SecondaryName(c.seeded.secondary1));
    EXPECT_EQ(w.Control(kSecondary2)->text, SecondaryName(c.seeded.secondary2));
    if (c.chooseSecondary2 >= 0) {
      ASSERT_TRUE(Choose(unit, kSecondary2, c.chooseSecondary2));
    }

    Key(unit, tUnitRun::kExit);
    w = Front(unit);
    if (c.error.empty()) {
      EXPECT_FALSE(w.messageBox) << w.boxText;
      EXPECT_EQ(w.id, kCoordSystemId);
      // The chain's GRI as its entry reads it.
      tCoordRecord stored = c.seeded;
      stored.gri = static_cast<int16_t>(std::stoi(std::string(c.chain).substr(4)));
      EXPECT_EQ(CoordRecord(unit), stored);
      EXPECT_EQ(unit.Close(), 0);
      continue;
    }
    ChangeThenCancel(unit, c.error, kLoranId);
    EXPECT_EQ(Front(unit).id, kCoordSystemId);
    EXPECT_EQ(CoordRecord(unit), c.seeded);
    EXPECT_EQ(unit.Close(), 0);
  }
}

// ---- Configure Map Fix --------------------------------------------------------------------------

// The Select Point entry the tests bind: it keeps the request and the
// value, and stands a recording opener over the asking screen in Select
// Point's place.
struct tSelectPointCall {
  std::mutex mutex;
  int calls = 0;
  ui::framework::tDialogRequest request;
  uint8_t value = 0;
};
tSelectPointCall gSelectPoint;

bool RecordSelectPoint(const ui::framework::tDialogRef&, const ui::framework::tDialogRequest& request,
                       uint8_t value) {
  {
    platform::NoParkRegion region;
    std::lock_guard<std::mutex> guard(gSelectPoint.mutex);
    ++gSelectPoint.calls;
    gSelectPoint.value = value;
  }
  // The copy holds the asking screen: taken outside the host lock.
  gSelectPoint.request = request;
  return tRecordingOpener::Open() != nullptr;
}

void BindRecordingSelectPoint() {
  gSelectPoint.calls = 0;
  ui::screens::common::tScreenOpener opener = ui::screens::common::BoundScreenOpener();
  opener.selectPoint = &RecordSelectPoint;
  ui::screens::common::BindScreenOpener(opener);
}

// The request's reference on the screen goes on a task of the unit, before
// it stops.
void DropRecordedRequest(tUnitRun& unit) {
  RunOnUnitTask(unit, [] { gSelectPoint.request = ui::framework::tDialogRequest(); });
}

bool OpenMapFix(tUnitRun& unit) {
  return screens_kit::OpenById(unit, 1, kCoordSystemId) && Enter(unit, kSetupMapFix) &&
         Front(unit).id == kMapFixId;
}

// Runs body with the front window, under its lock, on a task of the unit.
bool WithFrontWindow(tUnitRun& unit, void (*body)(tDialog& window)) {
  const bool ran = RunOnUnitTask(unit, [body] {
    int16_t depth = 0;
    kernel::tHandleTargetPtr hold;
    if (tDialog* front = app::testing::HoldFrontWindow(depth, hold)) body(*front);
  });
  return ran && unit.Settle();
}

enum class tLeave { kExit, kCancelAnswer, kWithParents, kPowerOff };

struct tLeaveCase {
  const char* name;
  tLeave way;
  bool keepsScale;  // the typed scale is taken
};

// With "Map Fix" as the primary system the origin shows in degrees and
// minutes while the screen is open, and "Map Fix" is the primary system
// again however the screen goes.
TEST(MapFixUnit, APrimaryMapFixComesBackHoweverTheScreenGoes) {
  const tLeaveCase cases[] = {
      {"EXIT", tLeave::kExit, true},
      {"Cancel answer", tLeave::kCancelAnswer, false},
      {"closed with its parents", tLeave::kWithParents, true},
      {"power off", tLeave::kPowerOff, false},
  };
  tCoordRecord seeded;
  seeded.system = 6;
  const kernel::tMercatorPos origin = MercatorOf(kHomeLatitude, kHomeLongitude);
  seeded.originNorthing = origin.northing;
  seeded.originEasting = origin.easting;
  seeded.scale = 24000;
  for (const tLeaveCase& c : cases) {
    SCOPED_TRACE(c.name);
    tUnitRun unit;
    ASSERT_TRUE(SeedCoordRecord(unit, seeded));
    ASSERT_TRUE(StartAtHome(unit));
    BindRecordingSelectPoint();
    ASSERT_TRUE(OpenMapFix(unit));
    tWindowProbe w = Front(unit);
    EXPECT_EQ(w.title, "Configure Map Fix");
    EXPECT_EQ(Label(w, kOrigin1), "N  36°08.000'");
    EXPECT_EQ(Label(w, kOrigin2), "W  95°50.000'");
    EXPECT_EQ(w.Control(kScale)->value, 24000);
    EXPECT_EQ(CoordRecord(unit).system, 1);
    ASSERT_TRUE(TypeNumber(unit, kScale, "050000"));
    tCoordRecord expected = seeded;
    if (c.keepsScale) expected.scale = 50000;
    switch (c.way) {
      case tLeave::kExit:
        Key(unit, tUnitRun::kExit);
        EXPECT_EQ(Front(unit).id, kCoordSystemId);
        break;
      case tLeave::kCancelAnswer:
        ASSERT_TRUE(WithFrontWindow(unit, [](tDialog& w) { w.OnMessageBoxResult(2); }));
        EXPECT_EQ(Front(unit).id, kCoordSystemId);
        break;
      case tLeave::kWithParents:
        ASSERT_TRUE(Enter(unit, kSelectOrigin));
        ASSERT_EQ(Front(unit).id, tRecordingOpener::kRecordingOpenerId);
        ASSERT_TRUE(WithFrontWindow(unit, [](tDialog& w) {
          kernel::tMutexGuard own(*w.Lock());
          w.CloseWithParents(true);
        }));
        EXPECT_NE(Front(unit).id, kCoordSystemId);
        break;
      case tLeave::kPowerOff:
        break;
    }
    if (c.way != tLeave::kPowerOff) {
      EXPECT_EQ(CoordRecord(unit), expected);
    }
    DropRecordedRequest(unit);
    EXPECT_EQ(unit.Close(), 0);
    // What the power-off committed.
    EXPECT_EQ(StoredCoordRecord(unit).system, 6);
  }
}

// "Select Origin" asks Select Point for a point with the request "Set As
// Origin"; the point handed to it shows at once and is stored on EXIT only.
TEST(MapFixUnit, TheOriginSetThroughSelectPointShowsAtOnceAndIsStoredOnExit) {
  tUnitRun unit;
  ASSERT_TRUE(StartAtHome(unit));
  BindRecordingSelectPoint();
  ASSERT_TRUE(OpenMapFix(unit));
  tWindowProbe w = Front(unit);
  EXPECT_EQ(w.Control(kScale)->value, 0);
  EXPECT_EQ(w.Control(kScale)->text, "000000");
  EXPECT_EQ(Label(w, kSelectOrigin), "Select Origin");
  EXPECT_EQ(Label(w, 3), "1:");
  EXPECT_EQ(Label(w, 4), "Origin");
  ASSERT_TRUE(Enter(unit, kSelectOrigin));
  ASSERT_EQ(Front(unit).id, tRecordingOpener::kRecordingOpenerId);
  ASSERT_EQ(gSelectPoint.calls, 1);
  const ui::framework::tDialogRequest& request = gSelectPoint.request;
  EXPECT_EQ(gSelectPoint.value, 1);
  EXPECT_TRUE(request.OffersAction());
  EXPECT_TRUE(request.HasCustomAction());
  EXPECT_EQ(request.Title().ToUtf8(), "Set As Origin");
  EXPECT_EQ(request.Help().ToUtf8(), "Sets the selected waypoint as the map fix origin.");
  EXPECT_EQ(request.WaypointCallback(), nullptr);
  ASSERT_NE(request.PositionCallback(), nullptr);
  const auto* owner = dynamic_cast<const tDialog*>(request.Target());
  ASSERT_NE(owner, nullptr);
  EXPECT_EQ(owner->Id().id, kMapFixId);

  // The chosen point, as the screen acting on the request hands it over.
  const kernel::tMercatorPos chosen = MercatorOf(47.5, 8.25);
  ASSERT_TRUE(RunOnUnitTask(unit, [chosen] {
    ui::framework::tChosenPoint point;
    point.position = chosen;
    point.name = kernel::tString::FromText("ZURICH");
    gSelectPoint.request.RunCustomAction(point, [](const ui::framework::tChosenPoint&, uint16_t&) {
      return true;
    });
  }));
  ASSERT_TRUE(WithFrontWindow(unit, [](tDialog& w) { w.CloseLocked(); }));
  w = Front(unit);
  ASSERT_EQ(w.id, kMapFixId);
  EXPECT_EQ(Label(w, kOrigin1), "N  47°30.000'");
  EXPECT_EQ(Label(w, kOrigin2), "E   8°15.000'");
  EXPECT_EQ(CoordRecord(unit), tCoordRecord());
  Key(unit, tUnitRun::kExit);
  tCoordRecord expected;
  expected.originNorthing = chosen.northing;
  expected.originEasting = chosen.easting;
  EXPECT_EQ(CoordRecord(unit), expected);
  // Committed with the Coordinate System screen.
  Key(unit, tUnitRun::kExit);
  EXPECT_TRUE(Committed(unit, kCoordRecord));
  DropRecordedRequest(unit);
  EXPECT_EQ(unit.Close(), 0);
  EXPECT_EQ(StoredCoordRecord(unit), expected);
}

// The whole way through the unit's own Select Point: "My Waypoints", Find
// By's "Nearest", the waypoint and "Set As Origin" on its information
// screen bring the waypoint's position back to Configure Map Fix.
TEST(MapFixUnit, SetAsOriginThroughSelectPointBringsTheWaypointBack) {
  constexpr int32_t kSelectPointId = 2055;
  constexpr int32_t kFindById = 2037;
  constexpr int32_t kFindByNearestId = 2038;
  constexpr int32_t kPointInfoId = 2040;
  // A waypoint some kilometres from where the unit stands: the nearest.
  const kernel::tMercatorPos camp = MercatorOf(36.2, -95.7);
  tUnitRun unit;
  ASSERT_EQ(screens_kit::SeedWaypoints(unit, {{"CAMP", camp}}).size(), 1u);
  // Out of Easy Mode, which offers the home waypoint alone.
  screens_kit::StorePageSettings(unit, false, 0);
  ASSERT_TRUE(StartAtHome(unit));
  // Nearest to where the navigation has the unit.
  ASSERT_TRUE(app::testing::AwaitNavigationStart(unit));
  ASSERT_TRUE(OpenMapFix(unit));
  ASSERT_TRUE(Enter(unit, kSelectOrigin));
  ASSERT_EQ(Front(unit).id, kSelectPointId);
  Key(unit, tUnitRun::kEnter);  // "My Waypoints"
  ASSERT_EQ(Front(unit).id, kFindById);
  Key(unit, tUnitRun::kEnter);  // "Nearest"
  ASSERT_EQ(Front(unit).id, kFindByNearestId);
  ASSERT_TRUE(unit.RunUntil(20, [&] {
    const tWindowProbe w = Front(unit);
    const tControlProbe* list = w.Control(2);
    return list && !list->shownRows.empty() && list->shownRows[0] == "CAMP";
  }));
  Key(unit, tUnitRun::kEnter);
  const tWindowProbe info = Front(unit);
  ASSERT_EQ(info.id, kPointInfoId);
  ASSERT_FALSE(info.Control(0)->entries.empty());
  EXPECT_EQ(info.Control(0)->entries[0], "Set As Origin");
  Key(unit, tUnitRun::kEnter);
  // The action takes the information screen down; the nearest list it was
  // chosen from stays until EXIT.
  ASSERT_NE(Front(unit).id, kPointInfoId);
  if (Front(unit).id == kFindByNearestId) Key(unit, tUnitRun::kExit);
  const tWindowProbe w = Front(unit);
  ASSERT_EQ(w.id, kMapFixId);
  EXPECT_EQ(Label(w, kOrigin1), "N  36°12.000'");
  EXPECT_EQ(Label(w, kOrigin2), "W  95°42.000'");
  EXPECT_EQ(CoordRecord(unit), tCoordRecord());
  Key(unit, tUnitRun::kExit);
  const tCoordRecord r = CoordRecord(unit);
  EXPECT_EQ(r.originNorthing, camp.northing);
  EXPECT_EQ(r.originEasting, camp.easting);
  EXPECT_EQ(unit.Close(), 0);
}

}  // namespace
}  // namespace coord_system_unit_test
