// The highway exit screens on the whole unit: Find Exit opened from the
// menu's row or with Select Point's request, the exit information screen
// and the services screen, worked with the unit's keys and read through the
// front-window probe. The highways and their exits lie on a card of the
// search fixture kit, read by the real map database; the exit details come
// from the scripted DataSearch (command 54, answered from the same maps),
// the find runner staying real. The unit travels with the GPS simulator.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "kernel/mutex.h"
#include "kernel/position.h"
#include "map/database_service.h"
#include "navigation/event_generator.h"
#include "navigation/nav_target.h"
#include "positioning/gps_client.h"
#include "positioning/gps_simulator.h"
#include "search/data_search_client.h"
#include "search/data_search_messages.h"
#include "search/exit_lists.h"
#include "search/highway_exits.h"
#include "search_maps.h"
#include "ui/framework/dialog_request.h"
#include "map/map_settings.h"
#include "ui/screens/common/snapshots.h"
#include "ui/screens/find/exit_info.h"
#include "ui/screens/find/find_exit.h"
#include "ui/screens/kit/screen_kit.h"
#include "userdata/data_storage_client.h"

namespace screens_kit {
// Its own namespace: the screen tests build as one unit.
namespace find_exit_test {
namespace {

using app::testing::tUnitRun;
using ui::framework::tDialogRequest;

constexpr int32_t kFindExitId = 2052;
constexpr int32_t kExitInfoId = 2053;
constexpr int32_t kExitServicesId = 2054;
constexpr int32_t kMessageBoxId = 2;
constexpr double kPi = 3.14159265358979323846;

tString T(const char* text) {
  return tString::FromText(text);
}

// ---- the card: two highways -------------------------------------------------------------------

search_test::tPos Near(int32_t north, int32_t east) {
  return {search_test::kScenarioOrigin.northing + north, search_test::kScenarioOrigin.easting + east};
}

tMercatorPos At(int32_t north, int32_t east) {
  const search_test::tPos p = Near(north, east);
  return {p.northing, p.easting};
}

// Exit k (1..25) of "44 (Interstate)" lies k * 1000 north of the origin,
// numbered 220 + k but for exit 15, "235B" at "Main St" with its two
// services.
constexpr int32_t kExitCount = 25;
constexpr int32_t kMainStreetExit = 15;

std::string NumberOf(int32_t k) {
  return k == kMainStreetExit ? "235B" : std::to_string(220 + k);
}

std::string TextOf(int32_t k) {
  return k == kMainStreetExit ? "Main St" : "Road " + std::to_string(k);
}

// The row and title texts of exit k of "44 (Interstate)".
std::string RowOf(int32_t k) {
  return "Exit " + NumberOf(k) + " " + TextOf(k);
}

const std::vector<std::string> kShellAmenities = {"24 HOURS", "DIESEL", "AIR",   "ATM",
                                                  "ICE",      "COFFEE", "WATER", "PROPANE",
                                                  "TOILETS",  "SNACKS"};

search_test::tCardSpec ExitsCard() {
  search_test::tLibrarySpec a;
  a.file = "exits_a.ky5";
  a.version = 8;
  a.number = 900;
  auto street = [](const std::string& name, int32_t east) {
    search_test::tSegment s;
    s.points = {Near(0, east), Near(26000, east)};
    s.names = {name};
    return search_test::tStreet{name, "", 0, 0, {s}};
  };
  a.streets = {street("44 (Interstate)", 0), street("21 (State Highway)", 10000)};
  search_test::tHighway interstate{0, {}};
  for (int32_t k = 1; k <= kExitCount; ++k) {
    search_test::tExit e;
    e.number = NumberOf(k);
    e.text = TextOf(k);
    e.mile = k;
    e.order = static_cast<uint32_t>(10 * k);
    e.position = Near(1000 * k, 0);
    if (k == kMainStreetExit) {
      e.services = {{{"SHELL"}, 'N', "Gas", kShellAmenities, 0x8003},
                    {{"MOTEL 6"}, 'N' | 0x80, "", {}, 4}};
    }
    interstate.exits.push_back(e);
  }
  search_test::tExit rest;
  rest.text = "Rest Area";
  rest.mile = 12;
  rest.order = 10;
  rest.position = Near(12000, 10000);
  search_test::tExit truck = rest;
  truck.text = "Truck Stop";
  truck.mile = 14;
  truck.order = 20;
  truck.position = Near(14000, 10000);
  a.highways = {interstate, {1, {rest, truck}}};
  a.images = {"EXIT0", "EXIT1", "EXIT2", "GAS"};
  search_test::tCardSpec card;
  card.title = "exits";
  card.libraries = {a};
  return card;
}

// ---- the unit ---------------------------------------------------------------------------------

// A command answered from the unit's maps, as the search service would:
// answer(request's payload, reply's answer).
template <class tReply, class tRequest, class tAnswer>
tMessageRef FromMaps(const tRecordedCommand& command, int16_t sequence, tAnswer answer) {
  auto* reply = new (std::nothrow) tReply();
  tMessageRef held(reply);
  const auto* request = dynamic_cast<const tRequest*>(command.request.Get());
  if (!reply || !request) return held;
  reply->answer.sequence = sequence;
  answer(request->payload, reply->answer);
  return held;
}

// Command 54: the information on the exit.
tMessageRef ExitInfoReply(const tRecordedCommand& command, int16_t sequence, bool) {
  return FromMaps<search::tGetExitInfoReply, search::tGetExitInfoRequest>(
      command, sequence, [](const search::tExitInfoArgs& asked, search::tExitInfoAnswer& out) {
        search::ReadExitInfo(asked.exit, 0, out.info);
      });
}

// Command 57: which exit a map item is.
tMessageRef ExitOfItemReply(const tRecordedCommand& command, int16_t sequence, bool) {
  return FromMaps<search::tGetExitOfItemReply, search::tGetExitOfItemRequest>(
      command, sequence, [](const search::tExitOfItemArgs& asked, search::tExitOfItemAnswer& out) {
        search::FindExitOfItem(asked.item, out.exit, out.highway);
      });
}

// The unit standing at `where` on the card, travelling at `course` (the
// simulator at speed 0); false when it could not be had.
bool TravelAt(tUnitRun& unit, const tMercatorPos& where, double course, bool withMaps) {
  const tGeoPos geo = MercatorToGeo(where);
  if (!SeedLastPosition(unit, geo)) return false;
  if (withMaps && PutScenariosOnCard(unit, {ExitsCard()}) <= 0) return false;
  UseScriptedSearch(unit);
  Script().Reply(search::kGetExitInfo, tReplyMode::kAtOnce);
  Script().SetMaker(search::kGetExitInfo, &ExitInfoReply);
  if (!unit.Start() || !app::testing::AwaitNavigationStart(unit)) return false;
  RunOnUnitTask(unit, [geo, course] {
    positioning::tGpsClient gps;
    positioning::tSimulatorSettings s;
    positioning::LoadSimulatorSettings(gps, s);
    s.position = geo;
    s.course = course;
    s.speed = 0;
    s.on = 1;
    s.selfDriven = 1;
    positioning::SaveSimulatorSettings(gps, s);
  });
  const bool travelling = unit.RunUntil(10, [&] {
    double track = -1;
    ui::screens::common::tFixSnapshot fix;
    RunOnUnitTask(unit, [&] {
      fix = ui::screens::common::FixSnapshot();
      if (navigation::gEventGenerator.Built()) {
        tMutexGuard guard(navigation::gEventGenerator->Lock());
        track = navigation::gEventGenerator->Results().CurrentData().track;
      }
    });
    return std::fabs(track - course) < 1e-9 && std::fabs(fix.latitude - geo.latitude) < 1e-9;
  });
  if (!travelling) return false;
  unit.Settle();
  for (int n = 0; n < 5 && unit.AlarmShown(); ++n) {
    unit.Press(tUnitRun::kExit);
    unit.Settle();
  }
  return true;
}

// The same with the recording opener on top; null when it could not be had.
tRecordingOpener* StartAt(tUnitRun& unit, const tMercatorPos& where, double course,
                          bool withMaps = true) {
  if (!TravelAt(unit, where, course, withMaps)) return nullptr;
  tRecordingOpener* opener = nullptr;
  RunOnUnitTask(unit, [&opener] { opener = tRecordingOpener::Open(); });
  unit.Settle();
  return opener;
}

void Keys(tUnitRun& unit, const std::vector<int32_t>& keys) {
  for (int32_t key : keys) {
    unit.Press(key);
    unit.Settle();
  }
}

// Find Exit as the menu opens it (the page manager's row).
bool OpenFromMenu(tUnitRun& unit) {
  return OpenById(unit, 1, kFindExitId) && ProbeFront(unit).id == kFindExitId;
}

// Find Exit as Select Point opens it, over the opener.
bool OpenWithRequest(tUnitRun& unit, tRecordingOpener* opener, const tDialogRequest& request) {
  bool opened = false;
  RunOnUnitTask(unit, [&] {
    tMutexGuard guard(*opener->Lock());
    opened = ui::screens::find::OpenFindExit(*opener, &request);
  });
  return unit.Settle() && opened && ProbeFront(unit).id == kFindExitId;
}

struct tExitList {
  std::string highway;
  std::vector<std::string> rows;
  int32_t selected = -1;
};

tExitList ListOf(tUnitRun& unit) {
  const tWindowProbe w = ProbeFront(unit);
  tExitList out;
  const tControlProbe* field = w.Control(ui::screens::find::tFindExitDialog::kHighway);
  const tControlProbe* list = w.Control(ui::screens::find::tFindExitDialog::kList);
  if (!field || !list) return out;
  out.highway = field->text;
  for (const auto& row : list->cells) out.rows.push_back(row.empty() ? "" : row[0]);
  out.selected = list->selected;
  return out;
}

std::string Selected(const tExitList& list) {
  return list.selected >= 0 && list.selected < static_cast<int32_t>(list.rows.size())
             ? list.rows[static_cast<size_t>(list.selected)]
             : "<none>";
}

// The rows of exits first..last of "44 (Interstate)", in that order.
std::vector<std::string> Rows(int32_t first, int32_t last) {
  std::vector<std::string> rows;
  for (int32_t k = first; first <= last ? k <= last : k >= last; k += first <= last ? 1 : -1) {
    rows.push_back(RowOf(k));
  }
  return rows;
}

// Into the list from "Highway", down to the row wanted, and chosen: the
// exit information screen comes with the answer.
bool ChooseRow(tUnitRun& unit, int32_t downs) {
  Keys(unit, {tUnitRun::kDown});
  for (int32_t i = 0; i < downs; ++i) Keys(unit, {tUnitRun::kDown});
  Keys(unit, {tUnitRun::kEnter});
  return unit.RunUntil(10, [&] { return ProbeFront(unit).id == kExitInfoId; });
}

struct tInfo {
  std::string title;
  std::vector<std::string> actions;
  std::vector<std::string> services;
  std::vector<std::string> details;
};

tInfo InfoOf(tUnitRun& unit) {
  using I = ui::screens::find::tExitInfoDialog;
  const tWindowProbe w = ProbeFront(unit);
  tInfo out;
  out.title = w.title;
  if (const tControlProbe* c = w.Control(I::kActions)) out.actions = c->entries;
  if (const tControlProbe* c = w.Control(I::kServices)) {
    for (const auto& row : c->cells) out.services.push_back(row.empty() ? "" : row[0]);
  }
  if (const tControlProbe* c = w.Control(I::kDetails)) out.details = c->lines;
  return out;
}

std::string Flowed(std::string s) {
  for (char& c : s) c = c == '\n' ? ' ' : c;
  return s;
}

// ---- the request's callbacks ----------------------------------------------------------------

// The slot given and the waypoint stored there then: "flags symbol
// altitude name".
void WaypointTaken(tHandleTargetPtr target, uint16_t slot) {
  auto* opener = dynamic_cast<tRecordingOpener*>(target.Get());
  if (!opener) return;
  userdata::tWaypoint w;
  userdata::tDataStorageClient().GetWaypoint(static_cast<int16_t>(slot), w);
  tRecordedAnswer answer;
  answer.what = "slot";
  answer.value = slot;
  answer.text = std::to_string(w.flags) + " " + std::to_string(w.symbol) + " " +
                std::to_string(w.altitude) + " " + w.name.ToUtf8();
  answer.position = w.position;
  opener->Record(answer);
}

void PointTaken(tHandleTargetPtr target, tMercatorPos position, tString name) {
  auto* opener = dynamic_cast<tRecordingOpener*>(target.Get());
  if (!opener) return;
  tRecordedAnswer answer;
  answer.what = "point";
  answer.text = name.ToUtf8();
  answer.position = position;
  opener->Record(answer);
}

std::vector<tRecordedAnswer> AnswersOf(tRecordingOpener* opener, const std::string& what) {
  std::vector<tRecordedAnswer> found;
  for (const tRecordedAnswer& a : opener->Answers()) {
    if (a.what == what) found.push_back(a);
  }
  return found;
}

// ---- the texts ------------------------------------------------------------------------------

TEST(ExitTexts, HighwayNamesShortenToTheirDesignators) {
  const struct {
    const char* name;
    const char* number;
    const char* mile;
    const char* highway;
    const char* exit;
  } cases[] = {
      {"44 (Interstate)", "235B", "235", "I-44", "Exit 235B"},
      {"21 (State Highway)", "", "12", "SH 21", "Mile 12"},
      // Only after the first character: a name that begins with it stays.
      {" (Interstate)", "3", "3", " (Interstate)", "Exit 3"},
      {" (State Highway) LOOP", "", "7", " (State Highway) LOOP", "Mile 7"},
      {"US 1", "9A", "9", "US 1", "Exit 9A"},
  };
  for (const auto& c : cases) {
    search::tFindEntry highway;
    highway.name = T(c.name);
    EXPECT_EQ(ui::screens::find::ExitHighwayText(highway, 0).ToUtf8(), c.highway) << c.name;
    EXPECT_EQ(ui::screens::find::ExitText(T(c.number), T(c.mile), 0).ToUtf8(), c.exit) << c.name;
  }
}

TEST(ExitTexts, ServiceLinesFollowTheDirectionCodesHighBit) {
  const struct {
    uint8_t code;
    std::vector<std::string> lines;
  } cases[] = {
      {'N', {"SHELL", "North of I-44", "Exit 235B"}},
      {'S', {"SHELL", "South of I-44", "Exit 235B"}},
      {'E', {"SHELL", "East of I-44", "Exit 235B"}},
      {'W', {"SHELL", "West of I-44", "Exit 235B"}},
      {'X', {"SHELL", "I-44", "Exit 235B"}},
      {'N' | 0x80, {"Main St", "I-44 Exit 235B", "Travelling North"}},
      {'S' | 0x80, {"Main St", "I-44 Exit 235B", "Travelling South"}},
      {'E' | 0x80, {"Main St", "I-44 Exit 235B", "Travelling East"}},
      {'W' | 0x80, {"Main St", "I-44 Exit 235B", "Travelling West"}},
      {'X' | 0x80, {"Main St", "I-44 Exit 235B", ""}},
  };
  for (const auto& c : cases) {
    search::tExitEntry service;
    service.name = T("SHELL");
    service.kind = static_cast<char>(c.code);
    const ui::screens::find::tServiceLines got =
        ui::screens::find::ExitServiceLines(service, T("Exit 235B"), T("I-44"), T("Main St"), 0);
    const std::vector<std::string> lines = {got.lines[0].ToUtf8(), got.lines[1].ToUtf8(),
                                            got.lines[2].ToUtf8()};
    EXPECT_EQ(lines, c.lines) << static_cast<int>(c.code);
  }
}

// ---- Find Exit ------------------------------------------------------------------------------

TEST(FindExitUnit, ExitsAreThoseRoundTheCursorWhenItIsShownElseRoundTheUnit) {
  tUnitRun unit;
  // Just short of exit 3, travelling the way the exits are numbered.
  tRecordingOpener* opener = StartAt(unit, At(2700, 0), 0.0);
  ASSERT_NE(opener, nullptr);
  ASSERT_TRUE(OpenFromMenu(unit));
  tExitList list = ListOf(unit);
  EXPECT_EQ(list.highway, "44 (Interstate)");
  EXPECT_EQ(list.rows, Rows(1, 13));
  EXPECT_EQ(Selected(list), RowOf(3));
  Keys(unit, {tUnitRun::kExit});
  ASSERT_NE(ProbeFront(unit).id, kFindExitId);

  ASSERT_TRUE(SetMapCursor(unit, true, At(22000, 0), 0));
  ASSERT_TRUE(OpenFromMenu(unit));
  list = ListOf(unit);
  EXPECT_EQ(list.rows, Rows(12, 25));
  EXPECT_EQ(Selected(list), RowOf(22));

  // The cursor on the other highway: it is the one listed, its exits
  // without numbers by their mile markers.
  Keys(unit, {tUnitRun::kExit});
  ASSERT_TRUE(SetMapCursor(unit, true, At(12000, 10000), 0));
  ASSERT_TRUE(OpenFromMenu(unit));
  list = ListOf(unit);
  EXPECT_EQ(list.highway, "21 (State Highway)");
  EXPECT_EQ(list.rows, (std::vector<std::string>{"Mile 12 Rest Area", "Mile 14 Truck Stop"}));
  EXPECT_EQ(Selected(list), "Mile 12 Rest Area");
  ASSERT_EQ(unit.Close(), 0);
}

TEST(FindExitUnit, AgainstTheExitsOrderTheListRunsBackwardsAndAChosenRowAsksForItsExit) {
  tUnitRun unit;
  // Between exits 11 and 12, travelling south.
  tRecordingOpener* opener = StartAt(unit, At(11300, 0), kPi);
  ASSERT_NE(opener, nullptr);
  ASSERT_TRUE(OpenFromMenu(unit));
  const tExitList list = ListOf(unit);
  EXPECT_EQ(list.rows, Rows(21, 1));
  EXPECT_EQ(Selected(list), RowOf(11));

  // Two rows down the shown list is exit 9.
  ASSERT_TRUE(ChooseRow(unit, 2));
  const std::vector<tRecordedCommand> asked = Script().CommandsOf(search::kGetExitInfo);
  ASSERT_EQ(asked.size(), 1u);
  const auto* request = dynamic_cast<const search::tGetExitInfoRequest*>(asked[0].request.Get());
  ASSERT_NE(request, nullptr);
  search::tExitInfo info;
  RunOnUnitTask(unit, [&] { search::ReadExitInfo(request->payload.exit, 0, info); });
  EXPECT_EQ(info.text1.ToUtf8(), NumberOf(9));
  EXPECT_EQ(InfoOf(unit).title, "I-44 Exit " + NumberOf(9));

  // Back in Find Exit, WPT asks for the highlighted row as well.
  Keys(unit, {tUnitRun::kExit});
  ASSERT_EQ(ProbeFront(unit).id, kFindExitId);
  Keys(unit, {tUnitRun::kWaypoint});
  ASSERT_TRUE(unit.RunUntil(10, [&] { return ProbeFront(unit).id == kExitInfoId; }));
  EXPECT_EQ(Script().CommandsOf(search::kGetExitInfo).size(), 2u);
  EXPECT_EQ(InfoOf(unit).title, "I-44 Exit " + NumberOf(9));
  ASSERT_EQ(unit.Close(), 0);
}

TEST(FindExitUnit, WithoutHighwaysTheErrorBoxShowsAndTheScreenCloses) {
  tUnitRun unit;
  tRecordingOpener* opener = StartAt(unit, At(2700, 0), 0.0, false);
  ASSERT_NE(opener, nullptr);
  ASSERT_TRUE(OpenById(unit, 1, kFindExitId));
  const tWindowProbe box = ProbeFront(unit);
  ASSERT_EQ(box.id, kMessageBoxId);
  EXPECT_EQ(box.title, "Error");
  EXPECT_EQ(Flowed(box.boxText), "No highway exit data present.");
  EXPECT_EQ(box.picture, 71);
  Keys(unit, {tUnitRun::kExit});
  EXPECT_EQ(ProbeFront(unit).id, tRecordingOpener::kRecordingOpenerId);
  ASSERT_EQ(unit.Close(), 0);
}

// ---- the exit information screen --------------------------------------------------------------

TEST(FindExitUnit, TheInformationScreenNamesTheExitByItsHighwayAndNumberOrMile) {
  tUnitRun unit;
  tRecordingOpener* opener = StartAt(unit, At(14700, 0), 0.0);
  ASSERT_NE(opener, nullptr);
  ASSERT_TRUE(OpenFromMenu(unit));
  ASSERT_EQ(Selected(ListOf(unit)), RowOf(kMainStreetExit));
  ASSERT_TRUE(ChooseRow(unit, 0));
  tInfo info = InfoOf(unit);
  EXPECT_EQ(info.title, "I-44 Exit 235B");
  EXPECT_EQ(info.actions, (std::vector<std::string>{"Go To", "Find On Map"}));
  EXPECT_EQ(info.services, (std::vector<std::string>{"SHELL", "MOTEL 6"}));
  EXPECT_EQ(info.details, (std::vector<std::string>{"Main St", "Mile 15"}));
  // EXIT: this screen, then the list back to "Highway", then Find Exit.
  Keys(unit, {tUnitRun::kExit, tUnitRun::kExit, tUnitRun::kExit});
  ASSERT_NE(ProbeFront(unit).id, kFindExitId);

  // An exit without a number, and without services.
  ASSERT_TRUE(SetMapCursor(unit, true, At(12000, 10000), 0));
  ASSERT_TRUE(OpenFromMenu(unit));
  ASSERT_TRUE(ChooseRow(unit, 0));
  info = InfoOf(unit);
  EXPECT_EQ(info.title, "SH 21 Mile 12");
  EXPECT_EQ(info.details, (std::vector<std::string>{"Rest Area"}));
  EXPECT_EQ(info.services, (std::vector<std::string>{"None"}));
  // Into the services and ENT: only the click.
  Keys(unit, {tUnitRun::kDown, tUnitRun::kEnter});
  EXPECT_EQ(ProbeFront(unit).id, kExitInfoId);
  ASSERT_EQ(unit.Close(), 0);
}

TEST(FindExitUnit, AServiceShowsWhereItIsAndItsAmenities) {
  tUnitRun unit;
  tRecordingOpener* opener = StartAt(unit, At(14700, 0), 0.0);
  ASSERT_NE(opener, nullptr);
  ASSERT_TRUE(OpenFromMenu(unit));
  ASSERT_TRUE(ChooseRow(unit, 0));
  using S = ui::screens::find::tExitServicesDialog;

  // DOWN from the actions enters the services; ENT opens the highlighted one.
  Keys(unit, {tUnitRun::kDown, tUnitRun::kEnter});
  tWindowProbe w = ProbeFront(unit);
  ASSERT_EQ(w.id, kExitServicesId);
  EXPECT_EQ(w.title, "Gas");
  ASSERT_NE(w.Control(S::kLines), nullptr);
  EXPECT_EQ(w.Control(S::kLines)->lines,
            (std::vector<std::string>{"SHELL", "North of I-44", "Exit 235B"}));
  ASSERT_NE(w.Control(S::kAmenities), nullptr);
  EXPECT_EQ(w.Control(S::kAmenities)->lines, kShellAmenities);
  // Longer than its box: entered at once, to be scrolled.
  EXPECT_TRUE(w.Control(S::kAmenities)->editing);
  Keys(unit, {tUnitRun::kExit});
  ASSERT_EQ(ProbeFront(unit).id, kExitInfoId);

  Keys(unit, {tUnitRun::kDown, tUnitRun::kEnter});
  w = ProbeFront(unit);
  ASSERT_EQ(w.id, kExitServicesId);
  EXPECT_EQ(w.title, "Service");
  EXPECT_EQ(w.Control(S::kLines)->lines,
            (std::vector<std::string>{"Main St", "I-44 Exit 235B", "Travelling North"}));
  EXPECT_EQ(w.Control(S::kAmenities)->lines, (std::vector<std::string>{"None"}));
  EXPECT_FALSE(w.Control(S::kAmenities)->editing);
  // ENT closes it as EXIT does.
  Keys(unit, {tUnitRun::kEnter});
  EXPECT_EQ(ProbeFront(unit).id, kExitInfoId);
  // UP from the first service goes back to the actions.
  Keys(unit, {tUnitRun::kUp, tUnitRun::kUp});
  EXPECT_EQ(ProbeFront(unit).focusIndex, ui::screens::find::tExitInfoDialog::kActions);
  ASSERT_EQ(unit.Close(), 0);
}

TEST(FindExitUnit, GoToNavigatesToTheExitAndClosesTheScreens) {
  tUnitRun unit;
  tRecordingOpener* opener = StartAt(unit, At(2700, 0), 0.0);
  ASSERT_NE(opener, nullptr);
  ASSERT_TRUE(OpenFromMenu(unit));
  ASSERT_TRUE(ChooseRow(unit, 0));
  Keys(unit, {tUnitRun::kEnter});
  const int32_t front = ProbeFront(unit).id;
  EXPECT_NE(front, kExitInfoId);
  EXPECT_NE(front, kFindExitId);
  navigation::tNavTarget target;
  EXPECT_TRUE(unit.RunUntil(10, [&] {
    RunOnUnitTask(unit, [&] { target = ui::screens::common::NavigationTargetSnapshot(); });
    return target.navigating != 0;
  }));
  EXPECT_EQ(GeoToMercator(target.to), At(3000, 0));
  ASSERT_EQ(unit.Close(), 0);
}

TEST(FindExitUnit, FindOnMapShowsTheExitOnTheMapPageAndTheScreenStays) {
  tUnitRun unit;
  tRecordingOpener* opener = StartAt(unit, At(2700, 0), 0.0);
  ASSERT_NE(opener, nullptr);
  RunOnUnitTask(unit, [] {
    map::tMapPageSettings s;
    map::LoadMapPageSettings(0, s);
    s.range = 5000.0;
    s.cursorUp = false;
    map::SaveMapPageSettings(0, s, false);
  });
  tDatabaseWatch watch;
  ASSERT_TRUE(OpenFromMenu(unit));
  ASSERT_TRUE(ChooseRow(unit, 0));
  Keys(unit, {tUnitRun::kRight, tUnitRun::kEnter});
  map::tMapPageSettings s;
  RunOnUnitTask(unit, [&] { map::LoadMapPageSettings(0, s); });
  EXPECT_LE(s.range, 2000.0);
  EXPECT_TRUE(s.cursorUp);
  EXPECT_EQ(s.cursorPos, At(3000, 0));
  EXPECT_EQ(s.centrePos, At(3000, 0));
  std::vector<tDatabaseRequest> shown;
  for (const tDatabaseRequest& r : watch.Requests()) {
    if (r.code == 0) shown.push_back(r);
  }
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back().shownCount, 1);
  EXPECT_EQ(ProbeFront(unit).id, kExitInfoId);
  ASSERT_EQ(unit.Close(), 0);
}

// ---- choose mode ------------------------------------------------------------------------------

TEST(FindExitUnit, AskedForAPointTheExitIsStoredAndHandedToBothCallbacks) {
  tUnitRun unit;
  tRecordingOpener* opener = StartAt(unit, At(14700, 0), 0.0);
  ASSERT_NE(opener, nullptr);
  const tDialogRequest request(T("Use This"), T("Takes the point."), opener, &WaypointTaken,
                               &PointTaken);
  ASSERT_TRUE(OpenWithRequest(unit, opener, request));
  ASSERT_TRUE(ChooseRow(unit, 0));
  EXPECT_EQ(InfoOf(unit).actions, (std::vector<std::string>{"Use This", "Find On Map"}));
  Keys(unit, {tUnitRun::kEnter});
  // This screen and Find Exit closed; the asking screen is in front.
  EXPECT_EQ(ProbeFront(unit).id, tRecordingOpener::kRecordingOpenerId);
  const std::vector<tRecordedAnswer> slots = AnswersOf(opener, "slot");
  ASSERT_EQ(slots.size(), 1u);
  EXPECT_EQ(slots[0].text, "2 10042 0 I-44 Exit 235B") << "flags, symbol, altitude, name";
  EXPECT_EQ(slots[0].position, At(15000, 0));
  const std::vector<tRecordedAnswer> points = AnswersOf(opener, "point");
  ASSERT_EQ(points.size(), 1u);
  EXPECT_EQ(points[0].text, "I-44 Exit 235B");
  EXPECT_EQ(points[0].position, At(15000, 0));
  ASSERT_EQ(unit.Close(), 0);
}

TEST(FindExitUnit, WithEveryWaypointSlotUsedTheRequestGetsNothing) {
  tUnitRun unit;
  FillWaypoints(unit);
  tRecordingOpener* opener = StartAt(unit, At(14700, 0), 0.0);
  ASSERT_NE(opener, nullptr);
  const tDialogRequest request(T("Use This"), T("Takes the point."), opener, &WaypointTaken,
                               &PointTaken);
  ASSERT_TRUE(OpenWithRequest(unit, opener, request));
  ASSERT_TRUE(ChooseRow(unit, 0));
  Keys(unit, {tUnitRun::kEnter});
  const tWindowProbe box = ProbeFront(unit);
  ASSERT_EQ(box.id, kMessageBoxId);
  EXPECT_EQ(box.title, "Error");
  EXPECT_EQ(Flowed(box.boxText),
            "No more waypoints are allowed. You must delete an existing waypoint before another "
            "can be added.");
  EXPECT_TRUE(AnswersOf(opener, "slot").empty());
  EXPECT_TRUE(AnswersOf(opener, "point").empty());
  ASSERT_EQ(unit.Close(), 0);
}

// ---- from the map page ----------------------------------------------------------------------

// The exit's map item, as the map item search at the cursor finds it.
tMessageRef ExitAtCursor(tHandle item, int16_t sequence) {
  auto* reply = new (std::nothrow) search::tFindMapItemAtPointReply();
  tMessageRef held(reply);
  if (!reply) return held;
  reply->answer.sequence = sequence;
  reply->answer.found = 1;
  reply->answer.kind = navigation::kExitItemKind;
  reply->answer.item = item;
  return held;
}

TEST(FindExitUnit, SelectedItemOpensTheInformationOfTheExitUnderTheCursor) {
  tUnitRun unit;
  ASSERT_TRUE(TravelAt(unit, At(14700, 0), 0.0, true));
  tHandle item;
  RunOnUnitTask(unit, [&item] {
    search::tFindEntry highway;
    highway.name = T("44 (Interstate)");
    search::tExitRef exit;
    tString number, description, mile;
    uint8_t reverse = 0;
    search::tExitInfo info;
    if (search::tDataSearchClient::FindNearestExit(At(15000, 0), false, 0, highway, exit, number,
                                                   description, mile, reverse) == 0 &&
        search::ReadExitInfo(exit, 0, info)) {
      item = info.item;
    }
  });
  ASSERT_TRUE(item);
  // Neither a waypoint nor a trail lies at the cursor; the exit does.
  Script().Reply(search::kFindWaypointAtPoint, tReplyMode::kAtOnce);
  Script().Reply(search::kFindTrailAtPoint, tReplyMode::kAtOnce);
  Script().SetMaker(search::kFindMapItemAtPoint, [item](const tRecordedCommand&, int16_t sequence,
                                                        bool) { return ExitAtCursor(item, sequence); });
  Script().Reply(search::kFindMapItemAtPoint, tReplyMode::kAtOnce);
  Script().SetMaker(search::kGetExitOfItem, &ExitOfItemReply);
  Script().Reply(search::kGetExitOfItem, tReplyMode::kAtOnce);
  // The cursor moves: the page asks what lies under it, then which exit it
  // is and what the exit holds.
  unit.Press(tUnitRun::kRight);
  ASSERT_TRUE(unit.RunUntil(10, [&] {
    unit.AdvanceClock(500);
    return !Script().CommandsOf(search::kGetExitInfo).empty();
  }));
  ASSERT_TRUE(unit.AdvanceClock(500));
  unit.Press(tUnitRun::kWaypoint);
  constexpr int32_t kSelectedItem = 2050;
  ASSERT_TRUE(app::testing::ChooseMenuItem(unit, kSelectedItem));
  ASSERT_TRUE(unit.Settle());
  ASSERT_EQ(ProbeFront(unit).id, kExitInfoId);
  const tInfo info = InfoOf(unit);
  EXPECT_EQ(info.title, "I-44 Exit 235B");
  EXPECT_EQ(info.actions, (std::vector<std::string>{"Go To", "Find On Map"}));
  EXPECT_EQ(info.services, (std::vector<std::string>{"SHELL", "MOTEL 6"}));
  ASSERT_EQ(unit.Close(), 0);
}

}  // namespace
}  // namespace find_exit_test
}  // namespace screens_kit
