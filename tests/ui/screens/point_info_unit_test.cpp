// The point information screen on the whole unit: opened over the
// recording opener on seeded waypoints and on map items, read through the
// front-window probe, worked with the unit's keys; its actions checked in
// the store, the map page's settings and the answers the opener got. The
// later screens' dialogs (symbol, runways, services, route renumbering)
// are recording fakes bound for the test.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "kernel/mutex.h"
#include "kernel/numeric.h"
#include "kernel/position.h"
#include "kernel/system_events.h"
#include "map/map_items.h"
#include "navigation/event_generator.h"
#include "navigation/event_generator_client.h"
#include "navigation/nav_target.h"
#include "navigation/recent_finds.h"
#include "support/geo_oracle.h"
#include "ui/framework/dialog_request.h"
#include "map/map_settings.h"
#include "ui/pages/point_info_dialog.h"
#include "ui/pages/route_renumbering.h"
#include "ui/screens/kit/screen_kit.h"
#include "unit_store.h"
#include "userdata/data_storage_client.h"

namespace screens_kit {
// Its own namespace: the screen tests build as one unit.
namespace point_info_test {
namespace {

using app::testing::tUnitRun;
using ui::framework::tDialog;
using ui::framework::tDialogRef;
using ui::framework::tDialogRequest;
using ui::pages::OpenPointInfo;

// Tests compare these ids with the id of the window in front, to tell whether a key opened, kept
// or closed a screen.
constexpr int32_t kPointInfoId = 2040;
constexpr int32_t kRunwaysId = 3009;
constexpr int32_t kMessageBoxId = 2;
// Northing first, then easting. It is the default place of every item and of nearly all seeded
// waypoints, so a test that must tell two points apart by position adds to the northing.
const tMercatorPos kHere{5000000, -13500000};

tString T(const char* text) {
  return tString::FromText(text);
}

// ---- the unit -----------------------------------------------------------------------------

tRecordingOpener* Start(tUnitRun& unit) {
  // The search is replaced before the unit starts. A null return means that the unit did not start
  // or no opener could be made, so callers assert on it before use.
  UseScriptedSearch(unit);
  if (!unit.Start()) return nullptr;
  tRecordingOpener* opener = nullptr;
  // The opener asks for user data events because EventCount later reads them from its record.
  // Settling afterwards leaves it at rest before a test opens anything over it.
  RunOnUnitTask(unit, [&opener] { opener = tRecordingOpener::Open({kSystemEventUserData}); });
  unit.Settle();
  return opener;
}

// Changes the stored units settings (record 4) before the unit starts.
bool StoreUnits(const tUnitRun& unit, const std::function<void(kernel::tUnitsSettings&)>& change) {
  // Loading first and saving the whole record back keeps the fields that the change does not
  // touch.
  return StoreSettings(unit, [&] {
    kernel::tUnitsSettings units;
    kernel::LoadUnitsSettings(units);
    change(units);
    kernel::SaveUnitsSettings(units);
  });
}

// Runs the opening call on the unit's task with the opener's lock held, as the parent dialog is
// used there. The guard ends with the lambda, so the lock is free again before the unit settles.
// The result is true only if the task ran, the opening succeeded and the unit came to rest.
bool OpenOver(tUnitRun& unit, tRecordingOpener* opener, std::function<bool(tDialog&)> open) {
  bool opened = false;
  if (!RunOnUnitTask(unit, [&] {
        kernel::tMutexGuard guard(*opener->Lock());
        opened = open(*opener);
      })) {
    return false;
  }
  // Settle stands first so that it runs even when the opening failed; with the operands swapped, a
  // refused screen would leave the unit still busy when the test probes it.
  return unit.Settle() && opened;
}

// Passes the slot on unchecked, with an empty item handle, which lets a test open a slot that the
// store cannot hold. With recent set, the screen's Delete works on the list of recent destinations
// instead of on the stored waypoint.
bool OpenWaypoint(tUnitRun& unit, tRecordingOpener* opener, int16_t slot,
                  const tDialogRequest& request = tDialogRequest(), bool recent = false) {
  return OpenOver(unit, opener, [&](tDialog& parent) {
    return OpenPointInfo(parent, true, slot, tHandle(), recent, request, false);
  });
}

// The counterpart for map items: the handle carries the point and the slot is -1, since nothing is
// stored for it yet.
bool OpenItem(tUnitRun& unit, tRecordingOpener* opener, const tHandle& item,
              const tDialogRequest& request = tDialogRequest()) {
  return OpenOver(unit, opener, [&](tDialog& parent) {
    return OpenPointInfo(parent, false, -1, item, false, request, false);
  });
}

// Settling after each key matters when keys are chained: the next one must meet the screen that
// the previous one left, not one still being drawn or closed.
void Keys(tUnitRun& unit, const std::vector<int32_t>& keys) {
  for (int32_t key : keys) {
    unit.Press(key);
    unit.Settle();
  }
}

// RIGHT until the action entry shows, then ENTER; false without it.
bool Choose(tUnitRun& unit, const std::string& action) {
  // Ten turns are more than the longest list expected here, seven actions, so an action that is
  // not offered ends in false instead of an endless loop. The window is probed anew on each turn
  // because a probe is a snapshot from before the key.
  for (int i = 0; i < 10; ++i) {
    const tWindowProbe w = ProbeFront(unit);
    const tControlProbe* field = w.Control(0);
    if (!field) return false;
    if (field->text == action) {
      // Keys settles the unit, so on a true result the action's window or answer can be checked
      // straight away.
      Keys(unit, {tUnitRun::kEnter});
      return true;
    }
    Keys(unit, {tUnitRun::kRight});
  }
  return false;
}

// The names come in the order in which the field offers them. A hidden field gives the same empty
// list as a missing one; a test that must tell these apart looks at the control itself.
std::vector<std::string> Actions(tUnitRun& unit) {
  const tWindowProbe w = ProbeFront(unit);
  const tControlProbe* field = w.Control(0);
  return field && field->visible ? field->entries : std::vector<std::string>();
}

std::vector<std::string> Lines(tUnitRun& unit) {
  const tWindowProbe w = ProbeFront(unit);
  const tControlProbe* list = w.Control(1);
  return list ? list->lines : std::vector<std::string>();
}

// Compares whole lines, not parts of them: "WA" is not found in a list whose only match would be
// "Clark County, WA". The county test depends on this.
bool Has(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The line after the label (the value on the label's row).
std::string After(const std::vector<std::string>& lines, const std::string& label) {
  // An empty result means either that the label is missing or that it is the last line. Callers
  // that turn the value into a number assert that it is not empty first, because std::stod and
  // std::stoi throw on empty text.
  auto at = std::find(lines.begin(), lines.end(), label);
  return at == lines.end() || at + 1 == lines.end() ? std::string() : *(at + 1);
}

// A box's text with its line breaks back to blanks.
std::string Flowed(std::string s) {
  // A box wraps its text to its own width, so a search for a phrase would otherwise depend on
  // where the line happened to break.
  for (char& c : s) c = c == '\n' ? ' ' : c;
  return s;
}

// Each comparison adds 0 or 1. The count covers everything this opener has recorded so far, so a
// test that expects no new event compares with a count taken beforehand.
int EventCount(tRecordingOpener* opener, int32_t type) {
  int n = 0;
  for (const tRecordedAnswer& a : opener->Answers()) n += a.what == "event" && a.value == type;
  return n;
}

// Copies the matching answers in the order of their arrival. The record is never emptied here, so
// a second request in the same test is found at index 1, behind the first.
std::vector<tRecordedAnswer> AnswersOf(tRecordingOpener* opener, const std::string& what) {
  std::vector<tRecordedAnswer> found;
  for (const tRecordedAnswer& a : opener->Answers()) {
    if (a.what == what) found.push_back(a);
  }
  return found;
}

// ---- map items ------------------------------------------------------------------------------

struct tItemSpec {
  // Tests fill this structure by position, as in {9, 2, "UBG", "NEWBERG 117.40 MHz"}, so the order
  // of the fields is part of its use: a field put in the middle would shift the texts without an
  // error, as they share one type.
  int32_t kind = 9;
  int32_t subtype = 1;
  const char* name = "";
  const char* description = "";
  const char* locality = "";
  const char* county = "";
  const char* region = "";
  const char* country = "";
  tMercatorPos position = kHere;
  float elevation = -10000.0f;
  // These three counts take effect for kind 9 only; MakeItem ignores them for other kinds.
  int runways = 0;
  int frequencies = 0;
  int services = 0;
};

// Builds the item on the heap and hands it to the returned handle. The kind only selects the
// class, 9 giving an airport item and any other value a plain place. Tests call this on the unit's
// task, where the screen also uses the item.
tHandle MakeItem(const tItemSpec& spec) {
  map::tPlaceItem* place = nullptr;
  if (spec.kind == 9) {
    auto* airport = new map::tAirportItem;
    // Entries are written only after Allocate succeeded; on failure the item simply has none.
    if (spec.runways > 0 && airport->details.runways.Allocate(spec.runways)) {
      for (int i = 0; i < spec.runways; ++i) {
        // Every runway gets the same two ends, so an airport with two runways lists "09", "27",
        // "09", "27" on the runways screen.
        airport->details.runways[i].end1Name = T("09");
        airport->details.runways[i].end2Name = T("27");
      }
    }
    if (spec.frequencies > 0 && airport->details.frequencies.Allocate(spec.frequencies)) {
      for (int i = 0; i < spec.frequencies; ++i) {
        // Numbered from 0, so twelve frequencies run from "TWR 118.0" to "TWR 118.11", each with
        // its own line text.
        airport->details.frequencies[i] = T(("TWR 118." + std::to_string(i)).c_str());
      }
    }
    if (spec.services > 0 && airport->details.facilities.Allocate(spec.services)) {
      for (int i = 0; i < spec.services; ++i) airport->details.facilities[i] = T("Fuel");
    }
    place = airport;
  } else {
    place = new map::tPlaceItem;
  }
  // From here on both classes are filled through the base pointer, so an airport and a place made
  // from one specification differ only in the airport's details.
  place->name = T(spec.name);
  place->subtype = spec.subtype;
  place->north = spec.position.northing;
  place->east = spec.position.easting;
  place->imageList = 7;
  place->symbol = 20000;
  place->value = spec.elevation;
  place->secondLabel = T(spec.description);
  // The index fixes the meaning: 0 locality, 1 county, 2 region, 3 country. The county line "Clark
  // County, WA" is made from entries 1 and 2, and entry 3 decides whether it appears.
  place->names[0] = T(spec.locality);
  place->names[1] = T(spec.county);
  place->names[2] = T(spec.region);
  place->names[3] = T(spec.country);
  tHandle handle;
  handle.Reset(place);
  return handle;
}

// ---- recording fakes of the later screens ----------------------------------------------------

struct tRenumbering : ui::pages::tRouteRenumberingPort {
  std::vector<std::pair<int16_t, int16_t>> calls;  // route, its point count then
  void RenumberRoutePoints(int16_t route) override {
    int16_t count = -1;
    // The count is read from the store during the call, so the record shows whether the point was
    // already removed at that moment. A route of three points that loses two is recorded with 2,
    // then with 1.
    userdata::tDataStorageClient().GetRoutePointCount(route, count);
    calls.push_back({route, count});
  }
};

// The fake below is a plain function and can capture nothing, so the test passes the symbol to it
// here.
int32_t gChosenSymbol = 0;
// Calls the result before it returns and opens no window, so the edit is done within the same
// ENTER that chose the action. The symbol shown so far is ignored.
bool SelectSymbolAtOnce(const tDialogRef& parent, int32_t symbol,
                        ui::pages::tPointSymbolResult result) {
  result(parent, gChosenSymbol);
  return true;
}

const char* gNewName = "RENAMED";
// Answers at once like the symbol fake. It ignores the present name and the maximum length, so the
// text handed back is the same for any waypoint.
bool EditNameAtOnce(const tDialogRef& parent, const tString& name, int16_t maximum,
                    ui::pages::tPointNameResult result) {
  result(parent, T(gNewName));
  return true;
}

// The request callback: the slot it got, and the waypoint stored there then.
void WaypointChosen(tHandleTargetPtr target, uint16_t slot) {
  // A target that is gone or of another class leaves no record, and the test then sees a missing
  // "slot" answer.
  auto* opener = dynamic_cast<tRecordingOpener*>(target.Get());
  if (!opener) return;
  userdata::tWaypoint w;
  // Reading the store inside the callback, not after it, is what proves the order: the point must
  // already be there when the requester hears of its slot.
  userdata::tDataStorageClient().GetWaypoint(static_cast<int16_t>(slot), w);
  tRecordedAnswer answer;
  answer.what = "slot";
  answer.value = slot;
  // Flags, symbol and name are joined by blanks into one text, such as "2 10042 Old Mill", so that
  // a single comparison covers all three.
  answer.text = std::to_string(w.flags) + " " + std::to_string(w.symbol) + " " + w.name.ToUtf8();
  answer.position = w.position;
  opener->Record(answer);
}

// The first text becomes the label of the screen's first action, in the place where "Go To" stands
// otherwise. The opener is the target that the callback gets back.
tDialogRequest AskForWaypoint(tRecordingOpener* opener) {
  return tDialogRequest(T("Use This"), T("Takes the point."), opener, &WaypointChosen, nullptr);
}

// Starts at -1, which no real count equals, so a task that did not run cannot pass for an empty
// store.
int16_t WaypointCount(tUnitRun& unit) {
  int16_t count = -1;
  RunOnUnitTask(unit, [&] { userdata::tDataStorageClient().GetWaypointCount(count); });
  return count;
}

// ---- the action lists -------------------------------------------------------------------------

TEST(PointInfoUnit, EasyModeOffersGoHomeFindOnMapAndDeleteForAWaypoint) {
  tUnitRun unit;
  // Settings and waypoints are stored before Start, so the unit comes up with them. The true flag
  // selects easy mode; the tests of the full action list pass false.
  StorePageSettings(unit, true, 0);
  const std::vector<int16_t> slots = SeedWaypoints(unit, {{"CAMP", kHere}});
  ASSERT_EQ(slots.size(), 1u);
  tRecordingOpener* opener = Start(unit);
  ASSERT_NE(opener, nullptr);
  ASSERT_TRUE(OpenWaypoint(unit, opener, slots[0]));
  const tWindowProbe w = ProbeFront(unit);
  EXPECT_EQ(w.id, kPointInfoId);
  EXPECT_EQ(Actions(unit), (std::vector<std::string>{"Go Home", "Find On Map", "Delete"}));
  EXPECT_EQ(Lines(unit).at(0), "CAMP");
  ASSERT_EQ(unit.Close(), 0);
}

TEST(PointInfoUnit, TheActionsFollowTheWaypointsKindAndTheRequest) {
  tUnitRun unit;
  StorePageSettings(unit, false, 0);
  // The third value is the waypoint's flags: 0 allows all edits, 1 allows none, and 2 also loses
  // "Go To" and reads as having no data. Value 2 is also what a map item gets when it is stored
  // for a request.
  const std::vector<int16_t> slots = SeedWaypoints(
      unit, {{"PLAIN", kHere, 0}, {"ROUTEPT", kHere, 1}, {"ITEMPT", kHere, 2}});
  ASSERT_EQ(slots.size(), 3u);
  // Hidden route points live only while a route uses them.
  SeedRoute(unit, "ROUTE", {slots[0], slots[1], slots[2]});
  tRecordingOpener* opener = Start(unit);
  ASSERT_NE(opener, nullptr);
  struct tCase {
    int16_t slot;
    bool offerAction;
    std::vector<std::string> actions;
  };
  // The order is checked as well. "Go To" has to stay first, because the case without the offered
  // action is built by dropping the first element.
  const std::vector<std::string> all = {"Go To",        "Find On Map",   "Edit Name",
                                        "Edit Symbol",  "Edit Position", "Edit Altitude",
                                        "Delete"};
  const tCase cases[] = {
      {slots[0], true, all},
      {slots[0], false, std::vector<std::string>(all.begin() + 1, all.end())},
      {slots[1], true, {"Go To", "Find On Map"}},
      {slots[1], false, {"Find On Map"}},
      {slots[2], true, {"Find On Map"}},
  };
  for (const tCase& c : cases) {
    // A default request still offers "Go To"; only WithoutAction takes the first entry away.
    const tDialogRequest request = c.offerAction ? tDialogRequest() : tDialogRequest::WithoutAction();
    ASSERT_TRUE(OpenWaypoint(unit, opener, c.slot, request));
    EXPECT_EQ(Actions(unit), c.actions) << c.slot << " " << c.offerAction;
    const std::vector<std::string> lines = Lines(unit);
    // Compares two truth values, so the line must appear for the waypoint with flags 2 and must be
    // absent for the other two.
    EXPECT_EQ(Has(lines, "(Data not found)"), c.slot == slots[2]) << c.slot;
    // Leaving the screen and checking that the opener is in front again keeps one case from being
    // opened over the last.
    Keys(unit, {tUnitRun::kExit});
    ASSERT_EQ(ProbeFront(unit).id, tRecordingOpener::kRecordingOpenerId);
  }
  ASSERT_EQ(unit.Close(), 0);
}

TEST(PointInfoUnit, AviationPointsOfSubtypes6To8HaveNoActionLineAndEnterOnlyClicks) {
  tUnitRun unit;
  StorePageSettings(unit, false, 0);
  tRecordingOpener* opener = Start(unit);
  ASSERT_NE(opener, nullptr);
  for (int32_t subtype : {6, 7, 8}) {
    tHandle item;
    RunOnUnitTask(unit, [&] { item = MakeItem({9, subtype, "AREA", "Restricted"}); });
    ASSERT_TRUE(OpenItem(unit, opener, item));
    const tWindowProbe w = ProbeFront(unit);
    ASSERT_EQ(w.id, kPointInfoId);
    ASSERT_NE(w.Control(0), nullptr);
    // The control still exists but is hidden, which is why it is first checked for null and then
    // for visibility. An empty Actions result would not show the difference.
    EXPECT_FALSE(w.Control(0)->visible) << subtype;
    Keys(unit, {tUnitRun::kEnter});
    EXPECT_EQ(ProbeFront(unit).id, kPointInfoId) << "ENTER changes nothing";
    EXPECT_TRUE(AnswersOf(opener, "slot").empty());
    Keys(unit, {tUnitRun::kExit});
  }
  // Another kind of map item closes the screen at once.
  tHandle line;
  RunOnUnitTask(unit, [&] {
    auto* road = new map::tLineItem;
    line.Reset(road);
  });
  // The result is left unused on purpose: the screen may be created and then close itself, so only
  // the window in front afterwards counts.
  OpenItem(unit, opener, line);
  EXPECT_EQ(ProbeFront(unit).id, tRecordingOpener::kRecordingOpenerId);
  ASSERT_EQ(unit.Close(), 0);
}

TEST(PointInfoUnit, ARefreshKeepsTheChosenActionAndTheScrollPosition) {
  tUnitRun unit;
  StorePageSettings(unit, false, 0);
  tRecordingOpener* opener = Start(unit);
  ASSERT_NE(opener, nullptr);
  tHandle item;
  tItemSpec airport;
  airport.name = "KPDX";
  airport.description = "Portland Intl";
  airport.runways = 2;
  // Twelve frequencies make the list longer than its window, so that the DOWN keys have something
  // to scroll.
  airport.frequencies = 12;
  airport.services = 1;
  RunOnUnitTask(unit, [&] { item = MakeItem(airport); });
  ASSERT_TRUE(OpenItem(unit, opener, item));
  EXPECT_EQ(Actions(unit), (std::vector<std::string>{"Go To", "Find On Map", "Runways", "Services"}));
  // Two RIGHT keys go from "Go To" past "Find On Map" to "Runways", and the DOWN keys scroll the
  // list. Both states differ from those of a newly opened screen.
  Keys(unit, {tUnitRun::kRight, tUnitRun::kRight, tUnitRun::kDown, tUnitRun::kDown});
  tWindowProbe before = ProbeFront(unit);
  ASSERT_EQ(before.Control(0)->text, "Runways");
  // Without this check the test would prove nothing: a list still at its top would also be at its
  // top after a refresh that forgot the position.
  ASSERT_GT(before.Control(1)->firstVisible, 0);
  // Posts the event that edits and deletions broadcast, without changing any data, so the screen
  // refreshes with the same content.
  RunOnUnitTask(unit, [] { navigation::tEventGeneratorClient().PostSystemEvent(kSystemEventUserData); });
  unit.Settle();
  // Confirms that the event was really delivered before the state after it is compared.
  ASSERT_GE(EventCount(opener, kSystemEventUserData), 1);
  const tWindowProbe after = ProbeFront(unit);
  EXPECT_EQ(after.Control(0)->text, "Runways");
  EXPECT_EQ(after.Control(1)->firstVisible, before.Control(1)->firstVisible);
  // "Runways" opens the airport's runways over the screen.
  Keys(unit, {tUnitRun::kEnter});
  EXPECT_EQ(ProbeFront(unit).id, kRunwaysId);
  EXPECT_EQ(ProbeFront(unit).Control(0)->entries, (std::vector<std::string>{"09", "27", "09", "27"}));
  ASSERT_EQ(unit.Close(), 0);
}

// ---- the lines ------------------------------------------------------------------------------

TEST(PointInfoUnit, AVorShowsItsPlaceItsFrequencyAndItsMorseIdentifier) {
  tUnitRun unit;
  StorePageSettings(unit, false, 0);
  tRecordingOpener* opener = Start(unit);
  ASSERT_NE(opener, nullptr);
  tHandle vor, plain;
  RunOnUnitTask(unit, [&] {
    // With "MHz" at its end, the description is split: "NAME" becomes the first line and "112.60"
    // goes in front of the identifier. Without it, the whole description stays on the first line
    // and the frequency is empty, which leaves " AB1-C" with its leading blank.
    vor = MakeItem({9, 2, "AB1-C", "NAME 112.60 MHz"});
    plain = MakeItem({9, 2, "AB1-C", "NAME 112.60"});
  });
  ASSERT_TRUE(OpenItem(unit, opener, vor));
  std::vector<std::string> lines = Lines(unit);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "NAME");
  // The expected line comes from MorseLine for "AB1", so this checks only where the identifier is
  // cut, not the Morse signs themselves.
  EXPECT_EQ(lines.back(), ui::pages::MorseLine(T("AB1")).ToUtf8()) << "the hyphen ends the walk";
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2], "112.60 AB1-C");
  Keys(unit, {tUnitRun::kExit});
  ASSERT_TRUE(OpenItem(unit, opener, plain));
  lines = Lines(unit);
  EXPECT_EQ(lines[0], "NAME 112.60");
  EXPECT_EQ(lines[lines.size() - 2], " AB1-C") << "no frequency";
  ASSERT_EQ(unit.Close(), 0);
}

TEST(PointInfoUnit, TheUsaCountyLineAndTheAviationUsaLine) {
  tUnitRun unit;
  StorePageSettings(unit, false, 0);
  tRecordingOpener* opener = Start(unit);
  ASSERT_NE(opener, nullptr);
  tHandle place, airportUsa, airportUSA;
  RunOnUnitTask(unit, [&] {
    // The same county and region are used three times, so only the kind and the spelling of the
    // country decide: a place needs "USA", an aviation point needs "Usa".
    place = MakeItem({1, 0, "Mill", "", "", "Clark", "WA", "USA"});
    airportUsa = MakeItem({9, 1, "KVUO", "Pearson", "", "Clark", "WA", "Usa"});
    airportUSA = MakeItem({9, 1, "KVUO", "Pearson", "", "Clark", "WA", "USA"});
  });
  ASSERT_TRUE(OpenItem(unit, opener, place));
  EXPECT_TRUE(Has(Lines(unit), "Clark County, WA")) << ::testing::PrintToString(Lines(unit));
  Keys(unit, {tUnitRun::kExit});
  ASSERT_TRUE(OpenItem(unit, opener, airportUsa));
  EXPECT_TRUE(Has(Lines(unit), "Clark County, WA")) << ::testing::PrintToString(Lines(unit));
  Keys(unit, {tUnitRun::kExit});
  ASSERT_TRUE(OpenItem(unit, opener, airportUSA));
  EXPECT_TRUE(Has(Lines(unit), "WA")) << "the aviation line compares with \"Usa\" only";
  EXPECT_FALSE(Has(Lines(unit), "Clark County, WA"));
  ASSERT_EQ(unit.Close(), 0);
}

// Distance, bearing and radial from the fix agree with GeodSolve's inverse
// problem on the sphere of one arc minute to the nautical mile, to their
// printed precision; the radial is the azimuth plus 180 degrees. Each case
// starts the unit last seen at its fix: the GPS service's own fix of each
// second, at the last position, would otherwise move the present position
// off the published fix at any moment, the screen's measuring included.
TEST(PointInfoUnit, InAviationModeAVorShowsBearingToAndRadialFrom) {
  tUnitRun unit;
  StorePageSettings(unit, false, 2);
  // True north: GeodSolve's azimuths are true.
  ASSERT_TRUE(StoreUnits(unit, [](kernel::tUnitsSettings& u) { u.heading = 0; }));
  struct tCase {
    double fixLat, fixLon, lat, lon;
  };
  // The points lie to the northeast, southwest and northwest of their fixes. The two western ones
  // have negative azimuths in GeodSolve's output, so the step that adds 360 is used too.
  const tCase cases[] = {{45.5, -122.6, 45.7, -122.3}, {45.4, -122.5, 45.2, -122.9},
                         {10.0, 20.0, 10.3, 19.6}};
  // Positions are given to the unit in radians, while GeodSolve gets the same numbers in degrees.
  constexpr double kDegree = 3.14159265358979323846 / 180.0;
  for (const tCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "fix " << c.fixLat << " " << c.fixLon);
    // The last position has to be stored while the unit is down, so from the second case on the
    // previous run is closed first.
    if (unit.Running()) {
      ASSERT_EQ(unit.Close(), 0);
    }
    ASSERT_TRUE(SeedLastPosition(unit, {c.fixLat * kDegree, c.fixLon * kDegree}));
    tRecordingOpener* opener = Start(unit);
    ASSERT_NE(opener, nullptr);
    // Navigation must be up before the fix is published, so that it is there to take it.
    ASSERT_TRUE(app::testing::AwaitNavigationStart(unit));
    ASSERT_TRUE(PublishFix(unit, c.fixLat * kDegree, c.fixLon * kDegree, 100));
    unit.Settle();
    // The alarms a first fix may raise are acknowledged as a user would.
    for (int n = 0; n < 5 && unit.AlarmShown(); ++n) Keys(unit, {tUnitRun::kExit});
    // Over whatever the fix brought to the front.
    RunOnUnitTask(unit, [&] { opener = tRecordingOpener::Open(); });
    unit.Settle();
    ASSERT_NE(opener, nullptr);
    tHandle vor;
    RunOnUnitTask(unit, [&] {
      tItemSpec spec{9, 2, "UBG", "NEWBERG 117.40 MHz"};
      spec.position = GeoToMercator(tGeoPos{c.lat * kDegree, c.lon * kDegree});
      vor = MakeItem(spec);
    });
    ASSERT_TRUE(OpenItem(unit, opener, vor));
    ASSERT_EQ(ProbeFront(unit).id, kPointInfoId);
    const std::vector<std::string> lines = Lines(unit);
    char query[160];
    std::snprintf(query, sizeof query, "%.9f %.9f %.9f %.9f", c.fixLat, c.fixLon, c.lat, c.lon);
    // The radius follows from 1852 m to the arc minute: 1852 * 60 * 180 / pi = 6366707.0195 m. The
    // 0 after it is the flattening, which makes the figure a sphere.
    const std::vector<std::string> out =
        geo_oracle::Run("GeodSolve -i -e 6366707.0195 0", {query});
    ASSERT_EQ(out.size(), 1u);
    const std::vector<std::string> f = geo_oracle::Fields(out[0]);
    ASSERT_GE(f.size(), 3u) << out[0];
    // The fields are the azimuth at the fix, the azimuth at the point and the distance in metres.
    // Azimuths run from -180 to 180 but the screen shows 0 to 360, so the southwest case turns
    // from about -125 into about 235.
    double azimuth = std::stod(f[0]);
    if (azimuth < 0) azimuth += 360;
    // Statute miles, the default units.
    const double miles = std::stod(f[2]) / 1852.0 * 1.15077944802;
    const std::string distance = After(lines, "Distance:");
    ASSERT_FALSE(distance.empty()) << ::testing::PrintToString(lines);
    // Four digits: two decimals below 100.
    EXPECT_NEAR(std::stod(distance), miles, miles < 100 ? 0.0051 : 0.51) << distance;
    const std::string bearing = After(lines, "Bearing To:");
    const std::string radial = After(lines, "Radial From:");
    ASSERT_FALSE(bearing.empty()) << ::testing::PrintToString(lines);
    ASSERT_FALSE(radial.empty()) << ::testing::PrintToString(lines);
    // std::stoi stops at the first character that is not a digit, so a degree sign does no harm.
    // The remainder makes a shown 360 equal to 0.
    const auto degrees = [](const std::string& text) { return std::stoi(text) % 360; };
    const auto near = [](int shown, double exact) {
      // Takes the shorter way round the circle: 0 shown against an exact 359.8 differs by 0.2, not
      // by 359.8. The limit is half a degree for rounding, plus a small margin.
      double d = std::fabs(shown - exact);
      return std::min(d, 360 - d) <= 0.51;
    };
    EXPECT_TRUE(near(degrees(bearing), azimuth)) << bearing << " " << azimuth;
    EXPECT_TRUE(near(degrees(radial), std::fmod(azimuth + 180, 360))) << radial << " " << azimuth;
    // In aviation mode the two lines replace the plain bearing instead of joining it.
    EXPECT_FALSE(Has(lines, "Bearing:"));
    Keys(unit, {tUnitRun::kExit});
  }
  ASSERT_EQ(unit.Close(), 0);
}

// ---- the first action ----------------------------------------------------------------------

TEST(PointInfoUnit, AskedForAPointAMapItemIsStoredAsARoutePointBeforeTheCallback) {
  tUnitRun unit;
  StorePageSettings(unit, false, 0);
  const std::vector<int16_t> slots = SeedWaypoints(unit, {{"CAMP", kHere}});
  ASSERT_EQ(slots.size(), 1u);
  tRecordingOpener* opener = Start(unit);
  ASSERT_NE(opener, nullptr);
  tHandle item;
  // The line break in the name checks that a stored name is put on one line.
  RunOnUnitTask(unit, [&] { item = MakeItem({1, 0, "Old\nMill", "", "", "", "", ""}); });
  // Taken before the request, so that the checks below show exactly one waypoint added for the map
  // item and none for the stored one.
  const int16_t before = WaypointCount(unit);
  ASSERT_TRUE(OpenItem(unit, opener, item, AskForWaypoint(opener)));
  EXPECT_EQ(Actions(unit).at(0), "Use This");
  ASSERT_TRUE(Choose(unit, "Use This"));
  std::vector<tRecordedAnswer> got = AnswersOf(opener, "slot");
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].text, "2 10042 Old Mill") << "flags 2, symbol 10042, one line";
  EXPECT_EQ(got[0].position, kHere);
  EXPECT_EQ(WaypointCount(unit), before + 1);
  EXPECT_EQ(ProbeFront(unit).id, tRecordingOpener::kRecordingOpenerId);

  // A user waypoint is handed over as it is.
  ASSERT_TRUE(OpenWaypoint(unit, opener, slots[0], AskForWaypoint(opener)));
  ASSERT_TRUE(Choose(unit, "Use This"));
  got = AnswersOf(opener, "slot");
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[1].value, slots[0]);
  EXPECT_EQ(WaypointCount(unit), before + 1);
  ASSERT_EQ(unit.Close(), 0);
}

TEST(PointInfoUnit, GoHomeGoesToTheShownWaypointAndClosesTheScreen) {
  tUnitRun unit;
  StorePageSettings(unit, true, 0);
  const std::vector<int16_t> slots = SeedWaypoints(unit, {{"CAMP", kHere}, {"LAKE", kHere}});
  ASSERT_EQ(slots.size(), 2u);
  tRecordingOpener* opener = Start(unit);
  ASSERT_NE(opener, nullptr);
  ASSERT_TRUE(app::testing::AwaitNavigationStart(unit));
  // Opens the second waypoint, so a target that merely took the first slot would fail the check.
  ASSERT_TRUE(OpenWaypoint(unit, opener, slots[1]));
  ASSERT_TRUE(Choose(unit, "Go Home"));
  EXPECT_NE(ProbeFront(unit).id, kPointInfoId);
  navigation::tNavTarget target;
  // The screen closes before the navigation target is sure to be set, so the target is polled
  // until it is navigating or the time is up.
  unit.RunUntil(10, [&] {
    RunOnUnitTask(unit, [&] {
      // The generator may not exist yet during the polling, so it is tested on each turn before it
      // is used.
      if (navigation::gEventGenerator.Built()) {
        target = navigation::gEventGenerator->Navigation().Route().Target();
      }
    });
    return target.navigating != 0;
  });
  EXPECT_TRUE(target.navigating);
  EXPECT_EQ(target.waypointSlot, slots[1]);
  ASSERT_EQ(unit.Close(), 0);
}

TEST(PointInfoUnit, WithEveryWaypointSlotUsedTheRequestGetsNothing) {
  tUnitRun unit;
  StorePageSettings(unit, false, 0);
  FillWaypoints(unit);
  tRecordingOpener* opener = Start(unit);
  ASSERT_NE(opener, nullptr);
  tHandle item;
  RunOnUnitTask(unit, [&] { item = MakeItem({1, 0, "Mill", "", "", "", "", ""}); });
  ASSERT_TRUE(OpenItem(unit, opener, item, AskForWaypoint(opener)));
  ASSERT_TRUE(Choose(unit, "Use This"));
  const tWindowProbe box = ProbeFront(unit);
  ASSERT_TRUE(box.messageBox);
  EXPECT_EQ(box.title, "Error");
  EXPECT_NE(Flowed(box.boxText).find("No more waypoints are allowed."), std::string::npos) << box.boxText;
  // The callback must not run at all, because no slot exists that it could be given.
  EXPECT_TRUE(AnswersOf(opener, "slot").empty());
  EXPECT_EQ(WaypointCount(unit), 1000);
  ASSERT_EQ(unit.Close(), 0);
}

// ---- Find On Map ------------------------------------------------------------------------------

TEST(PointInfoUnit, FindOnMapShowsThePointAtNoMoreThan2000Metres) {
  tUnitRun unit;
  StorePageSettings(unit, false, 0);
  // Metric units: 2000 m and 400 m are ranges of the map page's table,
  // which it keeps as they are.
  ASSERT_TRUE(StoreUnits(unit, [](kernel::tUnitsSettings& u) { u.distance = u.distance2 = 2; }));
  const std::vector<int16_t> slots = SeedWaypoints(unit, {{"CAMP", kHere}});
  tRecordingOpener* opener = Start(unit);
  ASSERT_NE(opener, nullptr);
  // One range lies above the limit and one below: 5000 is cut to 2000, while 400 stays, so the
  // action never widens the map. The range before the action is kept in savedRange in both cases.
  for (double range : {5000.0, 400.0}) {
    RunOnUnitTask(unit, [&] {
      map::tMapPageSettings s;
      map::LoadMapPageSettings(0, s);
      s.range = range;
      s.mode = map::kMapModeNone;
      map::SaveMapPageSettings(0, s, false);
    });
    // Each turn gets a new opener in front, whatever window the previous search on the map left
    // there.
    RunOnUnitTask(unit, [&] { opener = tRecordingOpener::Open({kSystemEventUserData}); });
    unit.Settle();
    ASSERT_TRUE(OpenWaypoint(unit, opener, slots[0]));
    ASSERT_TRUE(Choose(unit, "Find On Map"));
    map::tMapPageSettings s;
    RunOnUnitTask(unit, [&] { map::LoadMapPageSettings(0, s); });
    EXPECT_DOUBLE_EQ(s.range, std::min(range, 2000.0));
    EXPECT_DOUBLE_EQ(s.savedRange, range);
    EXPECT_EQ(s.cursorPos, kHere);
    EXPECT_TRUE(s.cursorUp);
  }
  ASSERT_EQ(unit.Close(), 0);
}

// ---- edits -------------------------------------------------------------------------------------

TEST(PointInfoUnit, AChosenSymbolBecomesTheNextNewWaypointsSymbol) {
  tUnitRun unit;
  StorePageSettings(unit, false, 0);
  const std::vector<int16_t> slots = SeedWaypoints(unit, {{"CAMP", kHere}});
  tRecordingOpener* opener = Start(unit);
  ASSERT_NE(opener, nullptr);
  // Bindings are shared by the whole program, so a copy is kept and bound again at the end.
  // Starting from the present set means that only one opener is replaced and the others still
  // work.
  ui::pages::tPointInfoOpeners fakes = ui::pages::BoundPointInfoOpeners();
  const ui::pages::tPointInfoOpeners kept = fakes;
  fakes.selectSymbol = &SelectSymbolAtOnce;
  ui::pages::BindPointInfoOpeners(fakes);
  gChosenSymbol = 10055;
  ASSERT_TRUE(OpenWaypoint(unit, opener, slots[0]));
  ASSERT_TRUE(Choose(unit, "Edit Symbol"));
  unit.Settle();
  EXPECT_GE(EventCount(opener, kSystemEventUserData), 1);
  userdata::tWaypoint shown, added;
  int32_t result = -1;
  RunOnUnitTask(unit, [&] {
    userdata::tDataStorageClient().GetWaypoint(slots[0], shown);
    int16_t slot = -1;
    // No symbol is passed in, so the one that the new waypoint carries can only come from the edit
    // just made.
    result = ui::pages::AddNewWaypoint(kHere, -10000, slot, added);
  });
  EXPECT_EQ(shown.symbol, 10055);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(added.symbol, 10055);
  ui::pages::BindPointInfoOpeners(kept);
  ASSERT_EQ(unit.Close(), 0);
}

TEST(PointInfoUnit, ARefusedEditShowsTheErrorAndBroadcastsNothing) {
  tUnitRun unit;
  StorePageSettings(unit, false, 0);
  tRecordingOpener* opener = Start(unit);
  ASSERT_NE(opener, nullptr);
  ui::pages::tPointInfoOpeners fakes = ui::pages::BoundPointInfoOpeners();
  const ui::pages::tPointInfoOpeners kept = fakes;
  fakes.editName = &EditNameAtOnce;
  ui::pages::BindPointInfoOpeners(fakes);
  // A slot beyond the store's: it reads as a cleared waypoint, and the
  // store refuses to keep anything there.
  ASSERT_TRUE(OpenWaypoint(unit, opener, 1000));
  // Counted after the screen is open and before the edit, so that earlier events do not disturb
  // the comparison.
  const int before = EventCount(opener, kSystemEventUserData);
  ASSERT_TRUE(Choose(unit, "Edit Name"));
  const tWindowProbe box = ProbeFront(unit);
  ASSERT_TRUE(box.messageBox);
  EXPECT_EQ(box.title, "Error");
  EXPECT_NE(Flowed(box.boxText).find("no longer stored"), std::string::npos) << box.boxText;
  EXPECT_EQ(EventCount(opener, kSystemEventUserData), before);
  ui::pages::BindPointInfoOpeners(kept);
  ASSERT_EQ(unit.Close(), 0);
}

// ---- deleting ----------------------------------------------------------------------------------

TEST(PointInfoUnit, DeletingAWaypointTakesEveryUseOutOfEveryRoute) {
  tUnitRun unit;
  StorePageSettings(unit, false, 0);
  const std::vector<int16_t> w =
      SeedWaypoints(unit, {{"GONE", kHere}, {"STAY", {kHere.northing + 900, kHere.easting}}});
  ASSERT_EQ(w.size(), 2u);
  // The waypoint stands twice in the first route, at its start and its end, so removing only one
  // use, or skipping an entry while the list shrinks, would show.
  const int16_t first = SeedRoute(unit, "FIRST", {w[0], w[1], w[0]});
  const int16_t second = SeedRoute(unit, "SECOND", {w[1], w[0]});
  tRecordingOpener* opener = Start(unit);
  ASSERT_NE(opener, nullptr);
  tRenumbering renumbering;
  // The port points to an object on this test's stack, so it is set back to null before that
  // object goes out of scope.
  ui::pages::SetRouteRenumberingPort(&renumbering);
  ASSERT_TRUE(OpenWaypoint(unit, opener, w[0]));
  ASSERT_TRUE(Choose(unit, "Delete"));
  const tWindowProbe box = ProbeFront(unit);
  ASSERT_TRUE(box.messageBox);
  EXPECT_EQ(box.title, "Warning");
  // Position 0 means that the text begins with this sentence; what follows it is left open.
  EXPECT_EQ(Flowed(box.boxText).find("Waypoint exists in a route."), 0u) << box.boxText;
  Keys(unit, {tUnitRun::kEnter});
  ui::pages::SetRouteRenumberingPort(nullptr);
  std::vector<int16_t> firstPoints, secondPoints;
  userdata::tWaypoint gone;
  int32_t found = -1;
  RunOnUnitTask(unit, [&] {
    userdata::tDataStorageClient store;
    // Pairs each route with the list that receives its points, so one loop reads both routes
    // within a single task.
    for (auto [route, out] : {std::pair{first, &firstPoints}, std::pair{second, &secondPoints}}) {
      int16_t count = 0;
      store.GetRoutePointCount(route, count);
      for (int16_t i = 0; i < count; ++i) {
        int16_t slot = -1;
        store.GetRoutePoint(route, i, slot);
        out->push_back(slot);
      }
    }
    found = store.GetWaypoint(w[0], gone);
  });
  EXPECT_EQ(firstPoints, std::vector<int16_t>{w[1]});
  EXPECT_EQ(secondPoints, std::vector<int16_t>{w[1]});
  EXPECT_NE(found, 0) << "the waypoint is gone";
  // Renumbered after each removal, the later route first.
  const std::vector<std::pair<int16_t, int16_t>> expected = {{second, 1}, {first, 2}, {first, 1}};
  EXPECT_EQ(renumbering.calls, expected);
  EXPECT_GE(EventCount(opener, kSystemEventUserData), 1);
  ASSERT_EQ(unit.Close(), 0);
}

TEST(PointInfoUnit, DeletingARecentDestinationRemovesOnlyItsFirstEntry) {
  tUnitRun unit;
  StorePageSettings(unit, false, 0);
  const std::vector<int16_t> w = SeedWaypoints(unit, {{"CAMP", kHere}});
  tRecordingOpener* opener = Start(unit);
  ASSERT_NE(opener, nullptr);
  const tMercatorPos elsewhere{kHere.northing + 5000, kHere.easting};
  RunOnUnitTask(unit, [&] {
    // All three entries share a name, and the middle one differs in position. Deleting the first
    // must leave the middle one and the last, although the last equals the removed entry in both
    // name and position.
    navigation::tRecentFindList list;
    list.InsertAt(0, {T("CAMP"), kHere});
    list.InsertAt(1, {T("CAMP"), elsewhere});
    list.InsertAt(2, {T("CAMP"), kHere});
    navigation::SaveRecentFinds(list);
  });
  ASSERT_TRUE(OpenWaypoint(unit, opener, w[0], tDialogRequest(), true));
  ASSERT_TRUE(Choose(unit, "Delete"));
  EXPECT_EQ(Flowed(ProbeFront(unit).boxText), "Are you sure you want to remove this recent destination?");
  Keys(unit, {tUnitRun::kEnter});
  navigation::tRecentFindList list;
  int16_t count = 0;
  RunOnUnitTask(unit, [&] {
    navigation::LoadRecentFinds(list);
    userdata::tDataStorageClient().GetWaypointCount(count);
  });
  // Asserted rather than expected, because the two entries are read by index right after it.
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.At(0).position, elsewhere);
  EXPECT_EQ(list.At(1).position, kHere);
  EXPECT_EQ(count, 1) << "the waypoint stays";
  ASSERT_EQ(unit.Close(), 0);
}

}  // namespace
}  // namespace point_info_test
}  // namespace screens_kit
