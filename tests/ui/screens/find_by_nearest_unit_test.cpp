// Find By Nearest on the whole unit: opened over the recording opener (or by
// the menu and the zoom chord as a user opens it), its searches answered by
// the scripted DataSearch with rows of the test's making, or by the real
// search on the scenario maps; read through the front-window probe and
// worked with the unit's keys.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kernel/mutex.h"
#include "kernel/position.h"
#include "kernel/time_settings.h"
#include "map/map_items.h"
#include "navigation/event_generator.h"
#include "navigation/magnetic_model.h"
#include "navigation/recent_finds.h"
#include "search/data_search_messages.h"
#include "support/geo_oracle.h"
#include "ui/framework/dialog_request.h"
#include "ui/screens/common/snapshots.h"
#include "ui/screens/find/find_by_nearest.h"
#include "ui/screens/kit/screen_kit.h"
#include "unit_store.h"
#include "userdata/data_storage_client.h"

namespace screens_kit {
// Its own namespace: the screen tests build as one unit.
namespace find_by_nearest_test {
namespace {

using app::testing::tUnitRun;
using ui::framework::tDialog;
using ui::framework::tDialogRequest;

// Window id that a probe of the front window gives while the finder is on top; the tests compare
// it to tell the finder from the recorder and the point information screen.
constexpr int32_t kFindByNearestId = 2038;
constexpr int32_t kPointInfoId = 2040;
constexpr int32_t kRecentFindsItem = 2003;
// Control indexes within the finder, passed to Control() of a window probe; the three lines are
// read through LineOf, the list through ListOf.
constexpr int16_t kList = 2, kDistanceLine = 4, kBearingLine = 5, kRunwayLine = 6;
// Radians in one degree: multiplying turns degrees into the radians of tGeoPos, dividing turns
// radians back into degrees for comparison with shown text.
constexpr double kDegree = 3.14159265358979323846 / 180.0;
// Shared default place for cursors, waypoints and map items. Where tests need other places they
// are built as offsets from it, such as 90000 further north for a spot away from the seeded
// waypoints.
const tMercatorPos kCentre{4400000, -8000000};

tString T(const char* text) {
  return tString::FromText(text);
}

// Within a metre: a position that went to radians and back.
bool Near(const tMercatorPos& a, const tMercatorPos& b) {
  // Each axis has its own tolerance and a difference of exactly 1 passes, so points one unit off
  // both north and east still count as near.
  return std::abs(a.northing - b.northing) <= 1 && std::abs(a.easting - b.easting) <= 1;
}

// ---- the unit and the screen ------------------------------------------------------------------

tRecordingOpener* OpenRecorder(tUnitRun& unit) {
  // The recorder is opened on the unit's task and its address carried out through the captured
  // local. It stays null when the task did not run or opening failed, so callers assert on it
  // before use.
  tRecordingOpener* opener = nullptr;
  RunOnUnitTask(unit, [&opener] { opener = tRecordingOpener::Open(); });
  unit.Settle();
  return opener;
}

// The scripted search is installed before the unit starts, an order the tests that start the unit
// themselves keep as well. Returns null both when the unit does not start and when no recorder
// opens.
tRecordingOpener* StartScripted(tUnitRun& unit) {
  UseScriptedSearch(unit);
  if (!unit.Start()) return nullptr;
  return OpenRecorder(unit);
}

// The constructor's values.
struct tFinder {
  // Chooses between the two families of finder: true for nearest waypoints and recent finds, false
  // for the search of map items by category.
  bool userData = false;
  // Read together with userData: the recent finds list is asked for with both true.
  bool recent = false;
  // Handed through to the opener as it stands; no test here changes it from 0.
  int32_t mode = 0;
  std::string category;
  std::string subcategory;
  // Passed separately from the subcategory text, and arrives in the search request as
  // useSubcategory; Category() keeps the two in step.
  bool subcategoryFlag = false;
  std::string name;
  bool exactName = false;
  // When true, leaving the finder takes the screen that opened it away too, so the recorder is not
  // in front afterwards.
  bool closeOpener = false;
};

// Sets userData alone, which leaves recent false and the texts empty: the finder then runs the
// nearest waypoint search.
tFinder NearestFinder() {
  tFinder f;
  f.userData = true;
  return f;
}
// Constant and shared between tests; a test that wants a variation copies it first, as the closing
// test does to set closeOpener.
const tFinder kNearestWaypoints = NearestFinder();

// Unlike the other two makers this one also sets closeOpener, so tests that leave the recent finds
// should not count on the recorder still being there.
tFinder RecentFinder() {
  tFinder f;
  f.userData = true;
  f.recent = true;
  f.closeOpener = true;
  return f;
}
const tFinder kRecentFinds = RecentFinder();

// userData stays false, which selects the map item search. Category("Lodging", "Hotels") raises
// the subcategory flag; Category("Lodging") leaves it down and so asks for the whole category.
tFinder Category(const std::string& category, const std::string& subcategory = "") {
  tFinder f;
  f.category = category;
  f.subcategory = subcategory;
  f.subcategoryFlag = !subcategory.empty();
  return f;
}

// Opens the finder from the recorder with the values of f and waits for the unit to come to rest.
// Settle stands first in the result, so the unit is settled even when the open failed; true needs
// both.
bool OpenFinder(tUnitRun& unit, tRecordingOpener* opener, const tFinder& f) {
  bool opened = false;
  RunOnUnitTask(unit, [&] {
    // The opener's own lock is held for the whole call that opens a screen over it, and let go
    // when the lambda ends.
    kernel::tMutexGuard guard(*opener->Lock());
    opened = ui::screens::find::OpenFindByNearest(
        *opener, f.userData, f.recent, f.mode, T(f.category.c_str()), T(f.subcategory.c_str()),
        f.subcategoryFlag, T(f.name.c_str()), f.exactName, tDialogRequest(), f.closeOpener);
  });
  return unit.Settle() && opened;
}

// Settling after each key lets a screen opened or closed by one key be in front before the next
// arrives. A sequence such as Down, Enter therefore acts on the row that Down reached.
void Keys(tUnitRun& unit, const std::vector<int32_t>& keys) {
  for (int32_t key : keys) {
    unit.Press(key);
    unit.Settle();
  }
}

// The list of the finder when the finder is in front, otherwise an empty probe. A test that reads
// rows from the wrong screen thus fails on its expectation instead of following a null pointer.
// The probe is returned by value because the window probe holding it ends here.
tControlProbe ListOf(tUnitRun& unit) {
  const tWindowProbe w = ProbeFront(unit);
  const tControlProbe* list = w.Control(kList);
  return list && w.id == kFindByNearestId ? *list : tControlProbe();
}

// The texts of one list column, top to bottom.
std::vector<std::string> ColumnOf(const tControlProbe& list, size_t column) {
  // A row too short for the column gives an empty text, so the result has one entry per row. Names
  // are in column 1 when a symbol column comes first, and in column 0 for cities, intersections
  // and recent finds, as is the "(Calculating nearest)" placeholder.
  std::vector<std::string> texts;
  for (const auto& row : list.cells) texts.push_back(column < row.size() ? row[column] : "");
  return texts;
}

std::string LineOf(tUnitRun& unit, int16_t index) {
  const tWindowProbe w = ProbeFront(unit);
  const tControlProbe* line = w.Control(index);
  return line ? line->label : "<none>";
}

// Units record 4 as the unit stores it; changed before the screen opens.
bool StoreUnits(tUnitRun& unit, const std::function<void(kernel::tUnitsSettings&)>& change) {
  // Loads, changes and saves in one task, so the settings that the callback does not touch keep
  // their stored values. The result tells whether the task ran, not whether the save succeeded.
  return RunOnUnitTask(unit, [&] {
    kernel::tUnitsSettings units;
    kernel::LoadUnitsSettings(units);
    change(units);
    kernel::SaveUnitsSettings(units);
  });
}

// ---- scripted rows ----------------------------------------------------------------------------

struct tRow {
  // One nearest waypoint as the search would report it. The distance is in nautical miles and the
  // bearing in radians, so a bearing of 1 is shown as 57 degrees; slot is the number SeedWaypoints
  // returned for the stored waypoint.
  std::string name;
  int16_t slot = 0;
  float distanceNm = 1;
  float bearing = 0;
  int32_t symbol = 18;
};

// The nearest reply's rows as given.
void ScriptNearest(const std::vector<tRow>& rows, tReplyMode mode, int32_t delayMs = 0) {
  // The rows are captured by value because the maker is called later, when a search asks, and the
  // caller's vector is usually a temporary that is gone by then.
  Script().SetMaker(search::kFindNearestWaypoints,
                    [rows](const tRecordedCommand&, int16_t sequence, bool) {
                      auto* reply = new search::tFindNearestWaypointsReply();
                      // The reference is taken before the rows are filled in, so the reply has a
                      // holder from the start, and it is this reference that the maker returns.
                      tMessageRef held(reply);
                      // The reply repeats the sequence number the maker was given, which ties it
                      // to the search being answered.
                      reply->answer.sequence = sequence;
                      // With no rows, or when the allocation fails, the list stays as constructed
                      // and the reply goes out empty. That is how ScriptNearest({}) plays a search
                      // that found nothing.
                      if (!rows.empty() && reply->answer.list.Allocate(static_cast<int32_t>(rows.size()))) {
                        for (size_t i = 0; i < rows.size(); ++i) {
                          search::tNearestItem& r = *reply->answer.list.At(static_cast<int32_t>(i));
                          r.name = T(rows[i].name.c_str());
                          r.waypoint = rows[i].slot;
                          r.symbol = rows[i].symbol;
                          r.distanceNm = rows[i].distanceNm;
                          r.bearing = rows[i].bearing;
                        }
                      }
                      return held;
                    });
  // The maker decides what a reply holds; this decides when it is sent. A later ScriptNearest
  // replaces both, which lets one test play several searches in turn.
  Script().Reply(search::kFindNearestWaypoints, mode, delayMs);
}

// Map items of the test's making: made and released on the unit's tasks.
struct tItemSpec {
  std::string name;
  int32_t kind = 1;  // 1 a place, 9 an aviation point
  std::vector<int32_t> runways;  // lengths in feet
  // Region and country go into the item's names[2] and names[3], the places from which the finder
  // builds the second half of a city's text.
  std::string region;
  std::string country;
  tMercatorPos position = kCentre;
};

// handles[i] is the item built from specs[i]. The reply maker relies on the matching order: it
// takes a row's name from the spec and the item itself from the handle.
struct tItems {
  std::vector<tHandle> handles;
  std::vector<tItemSpec> specs;
};

tItemSpec Place(const std::string& name, const tMercatorPos& position = kCentre) {
  tItemSpec spec;
  spec.name = name;
  spec.position = position;
  return spec;
}

tItemSpec City(const std::string& name, const std::string& region, const std::string& country) {
  tItemSpec spec = Place(name);
  spec.region = region;
  spec.country = country;
  return spec;
}

// An aviation item, with or without runways. The intersection test uses it too, with an empty
// runway list, since what matters there is the category asked for.
tItemSpec Airport(const std::string& name, const std::vector<int32_t>& runways = {}) {
  tItemSpec spec = Place(name);
  spec.kind = 9;
  spec.runways = runways;
  return spec;
}

// Builds the real map item for a spec: an airport item for kind 9, a plain place item for any
// other kind. Must run on a unit task, as MakeItems arranges.
tHandle MakeItem(const tItemSpec& spec) {
  map::tPlaceItem* place = nullptr;
  if (spec.kind == 9) {
    auto* airport = new map::tAirportItem;
    const auto n = static_cast<int32_t>(spec.runways.size());
    // No runways asked for, or a failed allocation, leaves the airport's runway list as
    // constructed, the case in which the runway line has nothing to show.
    if (n > 0 && airport->details.runways.Allocate(n)) {
      // Just the first number of each runway, its length in feet, is filled in; the longest runway
      // text needs no more.
      for (int32_t i = 0; i < n; ++i) airport->details.runways[i].first = spec.runways[static_cast<size_t>(i)];
    }
    airport->subtype = 1;
    place = airport;
  } else {
    place = new map::tPlaceItem;
  }
  place->name = T(spec.name.c_str());
  place->north = spec.position.northing;
  place->east = spec.position.easting;
  place->names[2] = T(spec.region.c_str());
  place->names[3] = T(spec.country.c_str());
  tHandle handle;
  // From here the handle refers to the item; clearing the handles in ReleaseItems is what lets the
  // items go.
  handle.Reset(place);
  return handle;
}

// The specs are copied at once, the handles added on the unit's task. If that task did not run,
// the handles stay empty and ScriptMapItems sends no rows, because it limits its count to the
// handles there are.
std::shared_ptr<tItems> MakeItems(tUnitRun& unit, const std::vector<tItemSpec>& specs) {
  auto items = std::make_shared<tItems>();
  items->specs = specs;
  RunOnUnitTask(unit, [&] {
    for (const tItemSpec& s : specs) items->handles.push_back(MakeItem(s));
  });
  return items;
}

// Call before unit.Close(), while the unit still has tasks to run on. What the test's shared
// pointer destroys at its end is then an empty list of handles. A test whose item list is empty
// has nothing to release.
void ReleaseItems(tUnitRun& unit, const std::shared_ptr<tItems>& items) {
  RunOnUnitTask(unit, [&] { items->handles.clear(); });
}

// The map item search's replies: the first count(reply) items, reply
// counting the maker's calls from 0 (interim replies first).
void ScriptMapItems(const std::shared_ptr<tItems>& items, std::function<int(int)> count,
                    tReplyMode mode, int32_t delayMs = 0) {
  // The counter is shared, so it keeps counting if the maker is copied, and it starts again from 0
  // with each call of ScriptMapItems.
  auto calls = std::make_shared<int>(0);
  // The maker keeps a plain pointer and does not hold the items alive. The test must keep its
  // shared pointer for as long as replies may still be made.
  tItems* held = items.get();
  Script().SetMaker(search::kFindMapItemsNear,
                    [held, count, calls](const tRecordedCommand&, int16_t sequence, bool final) {
                      auto* reply = new search::tMapItemsReply();
                      tMessageRef message(reply);
                      reply->answer.sequence = sequence;
                      // Tells the finder whether more rows may follow; until a final reply comes
                      // it goes on showing "(Busy)".
                      reply->answer.list.isFinal = final ? 1 : 0;
                      // The count is cut to the handles that exist, so a callback may ask for more
                      // than there are. With three items, call + 1 gives one, two and three rows
                      // on calls 0, 1 and 2, and three from then on.
                      const int n = std::min<int>(count((*calls)++), static_cast<int>(held->handles.size()));
                      if (n > 0 && reply->answer.list.Allocate(n)) {
                        for (int i = 0; i < n; ++i) {
                          search::tMapResult& r = *reply->answer.list.At(i);
                          r.name = T(held->specs[static_cast<size_t>(i)].name.c_str());
                          r.item = held->handles[static_cast<size_t>(i)];
                          r.itemClass = 7;
                          // Rows get different images, 40, 41, 42 and so on, so a test can tell
                          // which item an image came from: the third row must show 42.
                          r.icon = 40 + i;
                          // Distances rise by one nautical mile a row: 1.5, 2.5 and 3.5, shown in
                          // statute miles as 1.73, 2.88 and 4.03.
                          r.distanceNm = 1.5f + static_cast<float>(i);
                          // Half a radian is 28.6 degrees, which the airport list shows as 029.
                          r.bearing = 0.5f;
                        }
                      }
                      return message;
                    });
  Script().Reply(search::kFindMapItemsNear, mode, delayMs);
}

// The same count for interim and final replies alike; All(0) makes each reply empty.
std::function<int(int)> All(int n) {
  return [n](int) { return n; };
}

// ---- user-data mode -----------------------------------------------------------------------------

TEST(FindByNearestUnit, NearestWaypointsCalculateUntilTheirRowsArrive) {
  // The reply is held back for two seconds of the unit's clock, so the test can look at the finder
  // first while it calculates and then with its rows. The seeded slots go into the scripted rows
  // so that they name waypoints that exist.
  tUnitRun unit;
  StorePageSettings(unit, false, 0);
  const std::vector<int16_t> w = SeedWaypoints(unit, {{"CAMP", kCentre}, {"LAKE", kCentre}});
  ASSERT_EQ(w.size(), 2u);
  tRecordingOpener* opener = StartScripted(unit);
  ASSERT_NE(opener, nullptr);
  ASSERT_TRUE(SetMapCursor(unit, true, kCentre, 0));
  ASSERT_TRUE(StoreUnits(unit, [](kernel::tUnitsSettings& u) { u.heading = 0; }));
  ScriptNearest({{"CAMP", w[0], 1.0f, 0.0f}, {"LAKE", w[1], 2.5f, 1.0f}}, tReplyMode::kAfter, 2000);
  ASSERT_TRUE(OpenFinder(unit, opener, kNearestWaypoints));

  tWindowProbe front = ProbeFront(unit);
  EXPECT_EQ(front.id, kFindByNearestId);
  EXPECT_EQ(front.title, "Find By Nearest");
  EXPECT_EQ(ColumnOf(ListOf(unit), 0), std::vector<std::string>{"(Calculating nearest)"});
  // Controls 0 and 1 stay hidden as long as there is no row to act on.
  EXPECT_FALSE(front.Control(0)->visible);
  EXPECT_FALSE(front.Control(1)->visible);
  // The search: the map cursor's place, forty rows.
  const std::vector<tRecordedCommand> asked = Script().CommandsOf(search::kFindNearestWaypoints);
  ASSERT_EQ(asked.size(), 1u);
  const auto* request = dynamic_cast<const search::tFindNearestWaypointsRequest*>(asked[0].request.Get());
  ASSERT_NE(request, nullptr);
  EXPECT_EQ(request->payload.maxRows, 40);
  // The request carries the place in radians, so turning it back to Mercator may be off by a
  // rounding step; hence Near and not equality.
  EXPECT_TRUE(Near(GeoToMercator(request->payload.reference), kCentre));

  ASSERT_TRUE(unit.AdvanceClock(2000));
  ASSERT_TRUE(unit.Settle());
  tControlProbe list = ListOf(unit);
  EXPECT_EQ(ColumnOf(list, 1), (std::vector<std::string>{"CAMP", "LAKE"}));
  ASSERT_EQ(list.cellImages.size(), 2u);
  EXPECT_EQ(list.cellImages[0][0], 18) << "the waypoint's symbol";
  EXPECT_EQ(list.selected, 0);
  // Statute miles, the default, and true north.
  EXPECT_EQ(LineOf(unit, kDistanceLine), "Dst: 1.15");
  EXPECT_EQ(LineOf(unit, kBearingLine), "Brg: 0\xC2\xB0");
  Keys(unit, {tUnitRun::kDown});
  EXPECT_EQ(ListOf(unit).selected, 1);
  EXPECT_EQ(LineOf(unit, kDistanceLine), "Dst: 2.88");
  // The lines follow the highlight: row 1 has 2.5 nautical miles, which is 2.88 statute miles, and
  // 1 radian, which is 57.3 degrees.
  EXPECT_EQ(LineOf(unit, kBearingLine), "Brg: 57\xC2\xB0");
  ASSERT_EQ(unit.Close(), 0);
}

// An empty reply to the waypoint search ends the finder silently and the recorder is in front
// again. The map item search behaves differently: there a message box names what was not found.
TEST(FindByNearestUnit, NoNearestWaypointsClosesTheScreenWithoutAMessage) {
  tUnitRun unit;
  tRecordingOpener* opener = StartScripted(unit);
  ASSERT_NE(opener, nullptr);
  ScriptNearest({}, tReplyMode::kAtOnce);
  ASSERT_TRUE(OpenFinder(unit, opener, kNearestWaypoints));
  const tWindowProbe front = ProbeFront(unit);
  EXPECT_FALSE(front.messageBox) << front.boxText;
  EXPECT_EQ(front.id, tRecordingOpener::kRecordingOpenerId);
  ASSERT_EQ(unit.Close(), 0);
}

// A waypoint deleted on the point information screen over the list changes
// user data (event 35): the search runs again.
TEST(FindByNearestUnit, ChangedUserDataRestartsTheNearestSearch) {
  tUnitRun unit;
  StorePageSettings(unit, false, 0);
  const std::vector<int16_t> w = SeedWaypoints(unit, {{"CAMP", kCentre}});
  ASSERT_EQ(w.size(), 1u);
  tRecordingOpener* opener = StartScripted(unit);
  ASSERT_NE(opener, nullptr);
  ScriptNearest({{"CAMP", w[0]}}, tReplyMode::kAtOnce);
  ASSERT_TRUE(OpenFinder(unit, opener, kNearestWaypoints));
  Keys(unit, {tUnitRun::kEnter});
  ASSERT_EQ(ProbeFront(unit).id, kPointInfoId);
  // Moves right until control 0 reads "Delete". The limit of ten presses keeps a missing choice
  // from looping for ever; the assertion after it then reports the failure.
  for (int i = 0; i < 10 && ProbeFront(unit).Control(0)->text != "Delete"; ++i) Keys(unit, {tUnitRun::kRight});
  ASSERT_EQ(ProbeFront(unit).Control(0)->text, "Delete");
  Keys(unit, {tUnitRun::kEnter});
  ASSERT_TRUE(ProbeFront(unit).messageBox);
  // The first Enter raised the question box, this one confirms it. Only then is the waypoint gone
  // and the user data changed.
  Keys(unit, {tUnitRun::kEnter});
  // One search from opening the finder and one more from the change.
  EXPECT_EQ(Script().CommandsOf(search::kFindNearestWaypoints).size(), 2u);
  ASSERT_EQ(unit.Close(), 0);
}

// ---- map category mode -------------------------------------------------------------------------

// The bottom strip while the search goes on: "(Busy)" at its left end.
std::vector<std::string> BottomStrip(tUnitRun& unit) {
  // Reads columns 0 to 39 of rows 228 to 239, one hex digit for each pixel, giving twelve strings
  // of forty characters that compare directly with kBusyStrip. The digit table has sixteen
  // entries, so pixel values must lie between 0 and 15.
  const app::testing::tUnitScreen s = unit.Screen();
  std::vector<std::string> rows;
  for (int y = 228; y < 240; ++y) {
    std::string row;
    for (int x = 0; x < 40; ++x) row += "0123456789abcdef"[s.At(x, y)];
    rows.push_back(row);
  }
  return rows;
}

// clang-format off
const std::vector<std::string> kBusyStrip = {
    "00fff000ffff000ff00ff00ff0000fff00fff00f",
    "00fff000ffff00fff00ff00ff00000ff00fff00f",
    "00fff000000000fff00ff00ff0fff0fff00f00ff",
    "00fff000000000fff00ff00ff00ffffff00f00ff",
    "00fff000ffff000ff00ff00ff0000ffff00f00ff",
    "00fff000ffff000ff00ff00ffff000ffff0f0fff",
    "00fff000ffff000ff00ff00fffff00ffff000fff",
    "00fff0000000000ff000000ff00000ffff000fff",
    "f0fff00000000fffff00f00ff0000ffffff00fff",
    "f00ffffffffffffffffffffffffffffffff0ffff",
    "f00ffffffffff44444ff4ff44ffff444ff00ff4f",
    "ffff000000000000000000000000000ff000ff00",
};
// clang-format on

TEST(FindByNearestUnit, InterimResultsShowTheirRowsWhileBusy) {
  // The replies carry one, two and then three rows. The interim ones come before the unit first
  // settles, the final one after three seconds, so the list is seen at two rows with the search
  // still busy and then complete.
  tUnitRun unit;
  tRecordingOpener* opener = StartScripted(unit);
  ASSERT_NE(opener, nullptr);
  auto items = MakeItems(unit, {Place("ALPHA"), Place("BRAVO"), Place("CHARLIE")});
  ScriptMapItems(items, [](int call) { return call + 1; }, tReplyMode::kPartialsThenFinal, 3000);
  ASSERT_TRUE(OpenFinder(unit, opener, Category("Lodging", "Hotels")));
  const std::vector<tRecordedCommand> asked = Script().CommandsOf(search::kFindMapItemsNear);
  // Exactly one search: interim replies fill the list without the finder asking again.
  ASSERT_EQ(asked.size(), 1u);
  const auto* request = dynamic_cast<const search::tFindMapItemsNearRequest*>(asked[0].request.Get());
  ASSERT_NE(request, nullptr);
  EXPECT_EQ(request->payload.category.ToUtf8(), "Lodging");
  EXPECT_EQ(request->payload.subcategory.ToUtf8(), "Hotels");
  EXPECT_EQ(request->payload.useSubcategory, 1);
  EXPECT_EQ(request->payload.useName, 0);
  EXPECT_EQ(request->payload.maxRows, 40);

  EXPECT_EQ(ColumnOf(ListOf(unit), 1), (std::vector<std::string>{"ALPHA", "BRAVO"}));
  const std::vector<std::string> busy = BottomStrip(unit);
  EXPECT_EQ(busy, kBusyStrip);
  ASSERT_TRUE(unit.AdvanceClock(3000));
  ASSERT_TRUE(unit.Settle());
  const tControlProbe list = ListOf(unit);
  EXPECT_EQ(ColumnOf(list, 1), (std::vector<std::string>{"ALPHA", "BRAVO", "CHARLIE"}));
  EXPECT_EQ(list.cellImages[2][0], 42) << "the item's own image";
  // The comparison is with the strip seen earlier in this test, so any change of those pixels will
  // do; what replaces the text is not pinned down.
  EXPECT_NE(BottomStrip(unit), busy) << "\"(Busy)\" is gone";
  EXPECT_EQ(LineOf(unit, kDistanceLine), "Dst: 1.73");
  ReleaseItems(unit, items);
  ASSERT_EQ(unit.Close(), 0);
}

// With no rows the message depends on what was asked, and the name wins: the first case also gives
// a category and a subcategory, yet its text mentions GRAND alone. Without a name the subcategory
// is mentioned if there is one, else just the category.
TEST(FindByNearestUnit, NoMapItemsNameWhatWasSearchedForAndClose) {
  tUnitRun unit;
  tRecordingOpener* opener = StartScripted(unit);
  ASSERT_NE(opener, nullptr);
  auto items = MakeItems(unit, {});
  // An interim reply without rows says nothing yet.
  ScriptMapItems(items, All(0), tReplyMode::kPartialsThenFinal, 1000);
  struct tCase {
    tFinder finder;
    std::string text;
  };
  tFinder exact = Category("Lodging", "Hotels");
  exact.name = "GRAND";
  exact.exactName = true;
  const tCase cases[] = {
      {exact, "No items found with the name GRAND."},
      {Category("Lodging", "Hotels"), "No Hotels items found in the Lodging category."},
      {Category("Lodging"), "No items found in the Lodging category."},
  };
  for (const tCase& c : cases) {
    ASSERT_TRUE(OpenFinder(unit, opener, c.finder));
    // By now the empty interim replies have arrived, and the placeholder is still there: only an
    // empty final reply counts as nothing found.
    EXPECT_EQ(ColumnOf(ListOf(unit), 0), std::vector<std::string>{"(Calculating nearest)"});
    ASSERT_TRUE(unit.AdvanceClock(1000));
    ASSERT_TRUE(unit.Settle());
    const tWindowProbe box = ProbeFront(unit);
    ASSERT_TRUE(box.messageBox) << c.text;
    EXPECT_EQ(box.title, "Error");
    EXPECT_EQ(box.picture, 71);
    std::string text = box.boxText;
    // The box breaks its text into lines; turning the breaks into spaces keeps the check on the
    // words and not on where they wrap.
    std::replace(text.begin(), text.end(), '\n', ' ');
    EXPECT_EQ(text, c.text);
    Keys(unit, {tUnitRun::kExit});
    EXPECT_EQ(ProbeFront(unit).id, tRecordingOpener::kRecordingOpenerId) << "the screen closed";
  }
  ASSERT_EQ(unit.Close(), 0);
}

// Three Downs put the highlight on row 3, the fourth of five. The final reply has three rows, the
// last of them row 2, so the highlight must move back there instead of pointing past the end.
TEST(FindByNearestUnit, NewResultsKeepTheHighlightWithinTheirRows) {
  tUnitRun unit;
  tRecordingOpener* opener = StartScripted(unit);
  ASSERT_NE(opener, nullptr);
  auto items = MakeItems(unit, {Place("A1"), Place("A2"), Place("A3"), Place("A4"), Place("A5")});
  // Five rows, five again, then the final three.
  ScriptMapItems(items, [](int call) { return call < 2 ? 5 : 3; }, tReplyMode::kPartialsThenFinal,
                 2000);
  ASSERT_TRUE(OpenFinder(unit, opener, Category("Lodging")));
  Keys(unit, {tUnitRun::kDown, tUnitRun::kDown, tUnitRun::kDown});
  EXPECT_EQ(ListOf(unit).selected, 3);
  ASSERT_TRUE(unit.AdvanceClock(2000));
  ASSERT_TRUE(unit.Settle());
  const tControlProbe list = ListOf(unit);
  EXPECT_EQ(list.rowCount, 3);
  EXPECT_EQ(list.selected, 2);
  ReleaseItems(unit, items);
  ASSERT_EQ(unit.Close(), 0);
}

// The three items cover the three outcomes: "OK" has two letters and is shown, "ONTARIO" has more
// and gives way to the country, and with neither region nor country the name stands alone without
// a comma.
TEST(FindByNearestUnit, CitiesNameTheirTwoLetterStateElseTheirCountry) {
  tUnitRun unit;
  tRecordingOpener* opener = StartScripted(unit);
  ASSERT_NE(opener, nullptr);
  auto items = MakeItems(unit, {City("TULSA", "OK", "USA"), City("OTTAWA", "ONTARIO", "Canada"),
                                City("NOWHERE", "", "")});
  ScriptMapItems(items, All(3), tReplyMode::kAtOnce);
  ASSERT_TRUE(OpenFinder(unit, opener, Category("Cities")));
  const tControlProbe list = ListOf(unit);
  EXPECT_EQ(ColumnOf(list, 0), (std::vector<std::string>{"TULSA, OK", "OTTAWA, Canada", "NOWHERE"}));
  // An image of -1 means the cell has none; the names being in column 0 shows the same thing from
  // the other side.
  EXPECT_EQ(list.cellImages[0][0], -1) << "no symbol column for cities";
  ReleaseItems(unit, items);
  ASSERT_EQ(unit.Close(), 0);
}

// ---- aviation ------------------------------------------------------------------------------------

TEST(FindByNearestUnit, AirportsShowTheirLongestRunwayInTheAltitudeUnit) {
  // KAAA's longest runway is the middle one of 3000, 5000 and 4000, so neither taking the first
  // nor the last would pass. In metres 5000 feet is 1524. The finder is opened afresh for each
  // altitude unit, after the setting is stored.
  tUnitRun unit;
  StorePageSettings(unit, false, 2);
  tRecordingOpener* opener = StartScripted(unit);
  ASSERT_NE(opener, nullptr);
  auto items = MakeItems(unit, {Airport("KAAA", {3000, 5000, 4000}), Airport("KBBB"), Airport("KCCC", {0})});
  ScriptMapItems(items, All(3), tReplyMode::kAtOnce);
  struct tCase {
    int32_t altitude;
    std::string runway;
  };
  for (const tCase& c : {tCase{0, "Longest Runway: 5000 ft"}, tCase{1, "Longest Runway: 1524 m"}}) {
    ASSERT_TRUE(StoreUnits(unit, [&](kernel::tUnitsSettings& u) {
      u.altitude = c.altitude;
      // True north, so the bearing column shows 029 without any declination in it.
      u.heading = 0;
    }));
    ASSERT_TRUE(OpenFinder(unit, opener, Category("Aviation", "Airports")));
    const tControlProbe list = ListOf(unit);
    EXPECT_EQ(list.columnTitles, (std::vector<std::string>{"", "Name", "DST", "BRG"}));
    EXPECT_EQ(ColumnOf(list, 1), (std::vector<std::string>{"KAAA", "KBBB", "KCCC"}));
    EXPECT_EQ(ColumnOf(list, 2), (std::vector<std::string>{"1.73", "2.88", "4.03"}));
    EXPECT_EQ(ColumnOf(list, 3), (std::vector<std::string>{"029\xC2\xB0", "029\xC2\xB0", "029\xC2\xB0"}));
    EXPECT_EQ(LineOf(unit, kRunwayLine), c.runway);
    // Distance and bearing have columns of their own in this list, so the two lines below it are
    // empty and the runway line is used instead.
    EXPECT_EQ(LineOf(unit, kDistanceLine), "");
    EXPECT_EQ(LineOf(unit, kBearingLine), "");
    Keys(unit, {tUnitRun::kDown});
    EXPECT_EQ(LineOf(unit, kRunwayLine), "") << "no runway";
    Keys(unit, {tUnitRun::kDown});
    EXPECT_EQ(LineOf(unit, kRunwayLine), "") << "no runway longer than 0";
    Keys(unit, {tUnitRun::kExit, tUnitRun::kExit});
    ASSERT_EQ(ProbeFront(unit).id, tRecordingOpener::kRecordingOpenerId);
  }
  ReleaseItems(unit, items);
  ASSERT_EQ(unit.Close(), 0);
}

// An aviation search like the airports, but its list starts with the name: the titles lack the
// empty first one, and the name is found in column 0.
TEST(FindByNearestUnit, IntersectionsHaveNoSymbolColumn) {
  tUnitRun unit;
  tRecordingOpener* opener = StartScripted(unit);
  ASSERT_NE(opener, nullptr);
  auto items = MakeItems(unit, {Airport("ZAYBO")});
  ScriptMapItems(items, All(1), tReplyMode::kAtOnce);
  ASSERT_TRUE(OpenFinder(unit, opener, Category("Aviation", "Intersections")));
  const tControlProbe list = ListOf(unit);
  EXPECT_EQ(list.columnTitles, (std::vector<std::string>{"Name", "DST", "BRG"}));
  EXPECT_EQ(ColumnOf(list, 0), std::vector<std::string>{"ZAYBO"});
  ReleaseItems(unit, items);
  ASSERT_EQ(unit.Close(), 0);
}

// Calls the text function directly, with no unit running. 2999 feet is 914.1 metres, shown as 914.
// A list without runways, and one whose lengths are 0 and -5, both give an empty text, as a runway
// has to be longer than 0 to count.
TEST(FindByNearestUnit, LongestRunwayTexts) {
  struct tCase {
    std::vector<int32_t> lengths;
    int32_t altitude;
    std::string text;
  };
  const tCase cases[] = {
      {{5000}, 0, "Longest Runway: 5000 ft"}, {{5000}, 1, "Longest Runway: 1524 m"},
      {{2999, 1200}, 1, "Longest Runway: 914 m"}, {{}, 0, ""}, {{0, -5}, 1, ""},
  };
  for (const tCase& c : cases) {
    map::tAirportDetails airport;
    const auto n = static_cast<int32_t>(c.lengths.size());
    // An empty case leaves the runways unallocated, so the function is also tried on an airport
    // whose list was never made.
    if (n > 0) {
      ASSERT_TRUE(airport.runways.Allocate(n));
      for (int32_t i = 0; i < n; ++i) airport.runways[i].first = c.lengths[static_cast<size_t>(i)];
    }
    EXPECT_EQ(ui::screens::find::LongestRunwayText(airport, c.altitude, 0).ToUtf8(), c.text);
  }
}

// ---- texts ---------------------------------------------------------------------------------------

TEST(FindByNearestUnit, DistanceAndBearingTextsFollowTheUnitsAndTheMode) {
  // One nautical mile in each distance unit from 0 to 5: 1.15 miles, 1.00 nautical miles, 1.85
  // kilometres, 6076 feet twice and 1852 metres. The last case shows fewer decimals for a larger
  // number, 150 nautical miles being 277.8 kilometres, and a bearing of zero written as 360 in
  // operating mode 2.
  tUnitRun unit;
  const std::vector<int16_t> w = SeedWaypoints(unit, {{"CAMP", kCentre}});
  ASSERT_EQ(w.size(), 1u);
  tRecordingOpener* opener = StartScripted(unit);
  ASSERT_NE(opener, nullptr);
  struct tCase {
    int32_t distanceUnit;
    float distanceNm;
    int32_t operatingMode;
    std::string distance;
    std::string bearing;
  };
  const tCase cases[] = {
      {0, 1.0f, 0, "Dst: 1.15", "Brg: 0\xC2\xB0"},   {1, 1.0f, 0, "Dst: 1.00", "Brg: 0\xC2\xB0"},
      {2, 1.0f, 1, "Dst: 1.85", "Brg: 0\xC2\xB0"},   {3, 1.0f, 0, "Dst: 6076", "Brg: 0\xC2\xB0"},
      {4, 1.0f, 0, "Dst: 6076", "Brg: 0\xC2\xB0"},   {5, 1.0f, 0, "Dst: 1852", "Brg: 0\xC2\xB0"},
      {2, 150.0f, 2, "Dst: 277.8", "Brg: 360\xC2\xB0"},
  };
  ScriptNearest({{"CAMP", w[0], 1.0f, 0.0f}}, tReplyMode::kAtOnce);
  for (const tCase& c : cases) {
    ScriptNearest({{"CAMP", w[0], c.distanceNm, 0.0f}}, tReplyMode::kAtOnce);
    ASSERT_TRUE(StoreUnits(unit, [&](kernel::tUnitsSettings& u) {
      u.distance = c.distanceUnit;
      u.heading = 0;
    }));
    ASSERT_TRUE(RunOnUnitTask(unit, [&] {
      // The page settings are loaded before the mode is changed and saved, so the other page
      // settings stay as they were. This and the units must be stored before the finder opens.
      ui::framework::tPageSettings page;
      ui::framework::tPageManagerClient().LoadSettings(page);
      page.operatingMode = c.operatingMode;
      ui::framework::tPageManagerClient().SaveSettings(page);
    }));
    ASSERT_TRUE(OpenFinder(unit, opener, kNearestWaypoints));
    EXPECT_EQ(LineOf(unit, kDistanceLine), c.distance) << c.distanceUnit;
    EXPECT_EQ(LineOf(unit, kBearingLine), c.bearing) << c.operatingMode;
    Keys(unit, {tUnitRun::kExit});
    ASSERT_EQ(ProbeFront(unit).id, tRecordingOpener::kRecordingOpenerId);
  }
  ASSERT_EQ(unit.Close(), 0);
}

TEST(FindByNearestUnit, MagneticBearingsMoveByTheDeclinationAtTheSearchCentre) {
  tUnitRun unit;
  const std::vector<int16_t> w = SeedWaypoints(unit, {{"A", kCentre}, {"B", kCentre}, {"C", kCentre}});
  ASSERT_EQ(w.size(), 3u);
  tRecordingOpener* opener = StartScripted(unit);
  ASSERT_NE(opener, nullptr);
  // South of Greenland, where the declination is large.
  const tGeoPos centre{60.0 * kDegree, -45.0 * kDegree};
  ASSERT_TRUE(SetMapCursor(unit, true, GeoToMercator(centre), 0));
  ASSERT_TRUE(StoreUnits(unit, [](kernel::tUnitsSettings& u) { u.heading = 1; }));
  // The screen takes its magnetic model's date as it opens.
  ASSERT_TRUE(screens_kit::AwaitPresentTime(unit));
  // In radians, about 11, 97 and 229 degrees: three different directions, so a correction applied
  // the wrong way round shows in each row.
  const float bearings[] = {0.2f, 1.7f, 4.0f};
  ScriptNearest({{"A", w[0], 1, bearings[0]}, {"B", w[1], 1, bearings[1]}, {"C", w[2], 1, bearings[2]}},
                tReplyMode::kAtOnce);
  ASSERT_TRUE(OpenFinder(unit, opener, kNearestWaypoints));
  // A second model, given the same time source and the same place as the finder, supplies the
  // expected values. The centre goes through Mercator and back because the cursor was stored that
  // way.
  navigation::tMagneticModel model;
  RunOnUnitTask(unit, [&] {
    model.SetTime(ui::screens::common::ClockSnapshot().display.ToSeconds());
    model.SetPosition(MercatorToGeo(GeoToMercator(centre)));
  });
  // Guards the test itself: with a declination near zero, a finder that ignored it would pass the
  // half degree tolerance below.
  ASSERT_GT(std::fabs(model.Declination()), 5 * kDegree);
  for (int row = 0; row < 3; ++row) {
    const double expected = model.ToMagnetic(bearings[row]) / kDegree;
    const std::string shown = LineOf(unit, kBearingLine);
    ASSERT_EQ(shown.rfind("Brg: ", 0), 0u) << shown;
    const int degrees = std::stoi(shown.substr(5));
    double d = std::fabs(degrees - expected);
    // Takes the shorter way round the circle, so 359 against 1 is a difference of 2 and not 358.
    // The shown value is a whole degree, up to 0.5 from the exact one; the extra 0.01 is for the
    // arithmetic.
    EXPECT_LE(std::min(d, 360 - d), 0.51) << shown << " " << expected;
    Keys(unit, {tUnitRun::kDown});
  }
  ASSERT_EQ(unit.Close(), 0);
}

// ---- Recent Finds ----------------------------------------------------------------------------------

bool SaveFinds(tUnitRun& unit, const std::vector<std::pair<std::string, tMercatorPos>>& finds) {
  // Builds a new list and stores it over the old one. Inserting at Count() appends, so the finds
  // are shown in the order given, the first one on the top row.
  return RunOnUnitTask(unit, [&] {
    navigation::tRecentFindList list;
    for (const auto& f : finds) {
      list.InsertAt(list.Count(), {T(f.first.c_str()), f.second});
    }
    navigation::SaveRecentFinds(list);
  });
}

// WPT on a page opens the Find Menu; its "Recent Finds".
bool ChooseRecentFinds(tUnitRun& unit) {
  Keys(unit, {tUnitRun::kWaypoint});
  return app::testing::ChooseMenuItem(unit, kRecentFindsItem);
}

// Without finds the finder does not stay: a notice takes its place and goes by itself after its
// five seconds, with no key pressed, and the finder is not in front afterwards.
TEST(FindByNearestUnit, RecentFindsWithoutAnyShowTheNoticeAndGo) {
  tUnitRun unit;
  StorePageSettings(unit, false, 0);
  UseScriptedSearch(unit);
  ASSERT_TRUE(unit.Start());
  ASSERT_TRUE(ChooseRecentFinds(unit));
  const tWindowProbe box = ProbeFront(unit);
  ASSERT_TRUE(box.messageBox);
  EXPECT_EQ(box.title, "Recent Finds");
  std::string text = box.boxText;
  std::replace(text.begin(), text.end(), '\n', ' ');
  EXPECT_EQ(text, "You have not navigated anywhere yet.");
  EXPECT_EQ(box.picture, 70);
  EXPECT_EQ(box.timeoutMs, 5000);
  ASSERT_TRUE(unit.AdvanceClock(5000));
  ASSERT_TRUE(unit.Settle());
  const tWindowProbe after = ProbeFront(unit);
  EXPECT_FALSE(after.messageBox);
  EXPECT_NE(after.id, kFindByNearestId);
  ASSERT_EQ(unit.Close(), 0);
}

// OTHER and CAMP lie at the same spot, so position alone cannot pick the right waypoint; the name
// has to match as well. The second find matches nothing stored, and opening it adds a waypoint.
TEST(FindByNearestUnit, ARecentFindOpensItsWaypointOrBecomesAHiddenOne) {
  tUnitRun unit;
  const tMercatorPos camp{kCentre.northing + 100, kCentre.easting};
  const tMercatorPos far{kCentre.northing + 90000, kCentre.easting};
  const std::vector<int16_t> w = SeedWaypoints(unit, {{"OTHER", camp}, {"CAMP", camp}});
  ASSERT_EQ(w.size(), 2u);
  StorePageSettings(unit, false, 0);
  UseScriptedSearch(unit);
  ASSERT_TRUE(unit.Start());
  // Saved once the unit runs, since the list is written on a unit task, and before the menu opens
  // the finder, which reads it.
  ASSERT_TRUE(SaveFinds(unit, {{"CAMP", camp}, {"NEW\r\nPLACE", far}}));
  ASSERT_TRUE(ChooseRecentFinds(unit));
  const tWindowProbe front = ProbeFront(unit);
  ASSERT_EQ(front.id, kFindByNearestId);
  EXPECT_EQ(front.title, "Find Recent");
  EXPECT_EQ(ListOf(unit).rowCount, 2);
  EXPECT_EQ(LineOf(unit, kDistanceLine), "") << "no distance for a recent find";

  int16_t before = 0;
  // The count is taken before Enter, so an added copy of CAMP would show as one more.
  RunOnUnitTask(unit, [&] { userdata::tDataStorageClient().GetWaypointCount(before); });
  Keys(unit, {tUnitRun::kEnter});
  ASSERT_EQ(ProbeFront(unit).id, kPointInfoId);
  EXPECT_EQ(ProbeFront(unit).Control(1)->lines.at(0), "CAMP");
  int16_t count = 0;
  RunOnUnitTask(unit, [&] { userdata::tDataStorageClient().GetWaypointCount(count); });
  EXPECT_EQ(count, before) << "the stored waypoint, not a copy";
  Keys(unit, {tUnitRun::kExit});
  ASSERT_EQ(ProbeFront(unit).id, kFindByNearestId);

  Keys(unit, {tUnitRun::kDown, tUnitRun::kEnter});
  ASSERT_EQ(ProbeFront(unit).id, kPointInfoId);
  std::vector<userdata::tWaypoint> added;
  RunOnUnitTask(unit, [&] {
    userdata::tDataStorageClient store;
    int16_t n = 0;
    store.GetWaypointCount(n);
    // Waypoints are counted by index but fetched by slot, so each index is first turned into its
    // slot; both calls return 0 on success. The position is compared exactly, since a recent find
    // holds Mercator values that need no conversion.
    for (int16_t i = 0; i < n; ++i) {
      int16_t slot = -1;
      userdata::tWaypoint wp;
      if (store.GetWaypointSlot(i, slot) == 0 && store.GetWaypoint(slot, wp) == 0 && wp.position == far) {
        added.push_back(wp);
      }
    }
  });
  ASSERT_EQ(added.size(), 1u);
  // Carriage return and line feed are each replaced by a space, which gives two spaces between the
  // words.
  EXPECT_EQ(added[0].name.ToUtf8(), "NEW  PLACE");
  EXPECT_EQ(added[0].flags, 1);
  EXPECT_EQ(added[0].symbol, 10000);
  EXPECT_EQ(added[0].altitude, -10000);
  EXPECT_EQ(added[0].creationTime, 0);
  ASSERT_EQ(unit.Close(), 0);
}

// ---- WPT, EXIT and the openers ------------------------------------------------------------------

navigation::tNavTarget Target(tUnitRun& unit) {
  // Reads the navigation target on the unit's task and returns a copy. Should the task not run,
  // the copy is a default one and the name checks that follow fail.
  navigation::tNavTarget target;
  RunOnUnitTask(unit, [&] { target = ui::screens::common::NavigationTargetSnapshot(); });
  return target;
}

// Each mode turns its row into a target in its own way: a stored waypoint by its slot, a map item
// and a recent find by name and place. The rows have distinct names, so a target left from the
// step before cannot pass for the new one.
TEST(FindByNearestUnit, WaypointKeyGoesToTheHighlightedRowInEveryMode) {
  tUnitRun unit;
  const tMercatorPos spot{kCentre.northing + 3000, kCentre.easting + 3000};
  const std::vector<int16_t> w = SeedWaypoints(unit, {{"CAMP", kCentre}, {"LAKE", spot}});
  ASSERT_EQ(w.size(), 2u);
  tRecordingOpener* opener = StartScripted(unit);
  ASSERT_NE(opener, nullptr);
  ASSERT_TRUE(app::testing::AwaitNavigationStart(unit));

  ScriptNearest({{"CAMP", w[0]}, {"LAKE", w[1]}}, tReplyMode::kAtOnce);
  ASSERT_TRUE(OpenFinder(unit, opener, kNearestWaypoints));
  Keys(unit, {tUnitRun::kDown, tUnitRun::kWaypoint});
  EXPECT_NE(ProbeFront(unit).id, kFindByNearestId);
  navigation::tNavTarget target = Target(unit);
  EXPECT_TRUE(target.navigating);
  EXPECT_EQ(target.waypointSlot, w[1]);
  EXPECT_EQ(target.name.ToUtf8(), "LAKE");

  // Going somewhere takes the finder off the front, so each further mode starts from a newly
  // opened recorder, and the old pointer is replaced and not used again.
  opener = OpenRecorder(unit);
  ASSERT_NE(opener, nullptr);
  auto items = MakeItems(unit, {Place("MOTEL", spot)});
  ScriptMapItems(items, All(1), tReplyMode::kAtOnce);
  ASSERT_TRUE(OpenFinder(unit, opener, Category("Lodging")));
  Keys(unit, {tUnitRun::kWaypoint});
  target = Target(unit);
  EXPECT_EQ(target.name.ToUtf8(), "MOTEL");
  EXPECT_TRUE(Near(GeoToMercator(target.to), spot)) << "the map item's place";

  const tMercatorPos place{kCentre.northing - 4000, kCentre.easting};
  // Writes a list holding DOCK alone, so it is on the highlighted top row whatever the earlier
  // journeys added to the recent finds.
  ASSERT_TRUE(SaveFinds(unit, {{"DOCK", place}}));
  opener = OpenRecorder(unit);
  ASSERT_NE(opener, nullptr);
  ASSERT_TRUE(OpenFinder(unit, opener, kRecentFinds));
  ASSERT_EQ(ProbeFront(unit).id, kFindByNearestId);
  Keys(unit, {tUnitRun::kWaypoint});
  target = Target(unit);
  EXPECT_EQ(target.name.ToUtf8(), "DOCK");
  EXPECT_TRUE(Near(GeoToMercator(target.to), place));
  ReleaseItems(unit, items);
  ASSERT_EQ(unit.Close(), 0);
}

// The reply is held back until ReleaseHeld, so Exit arrives while the search is still pending.
// Closing must end the pending find, and the reply sent afterwards must neither be kept as a
// result nor open anything.
TEST(FindByNearestUnit, ClosingCancelsTheSearchAndMayCloseTheOpener) {
  tUnitRun unit;
  const std::vector<int16_t> w = SeedWaypoints(unit, {{"CAMP", kCentre}});
  ASSERT_EQ(w.size(), 1u);
  tRecordingOpener* opener = StartScripted(unit);
  ASSERT_NE(opener, nullptr);
  ScriptNearest({{"CAMP", w[0]}}, tReplyMode::kAfterClose);
  ASSERT_TRUE(OpenFinder(unit, opener, kNearestWaypoints));
  Keys(unit, {tUnitRun::kExit});
  ASSERT_EQ(ProbeFront(unit).id, tRecordingOpener::kRecordingOpenerId);
  // Starts as true, as does kept below, so a task that never ran fails the test instead of passing
  // it.
  bool pending = true;
  RunOnUnitTask(unit, [&] {
    pending = navigation::gEventGenerator->Finds().IsPending(navigation::tFindChannel::kNearest, 0);
  });
  EXPECT_FALSE(pending);
  // Sends the reply held since the search was asked; the clock is then moved on to give it time to
  // arrive.
  Script().ReleaseHeld();
  ASSERT_TRUE(unit.AdvanceClock(500));
  ASSERT_TRUE(unit.Settle());
  navigation::tFindResult result;
  bool kept = true;
  RunOnUnitTask(unit, [&] {
    kept = navigation::gEventGenerator->Finds().GetResult(navigation::tFindChannel::kNearest, 0, result);
  });
  EXPECT_FALSE(kept) << "the late reply is dropped";
  EXPECT_EQ(ProbeFront(unit).id, tRecordingOpener::kRecordingOpenerId) << "nothing opened";

  tFinder closing = kNearestWaypoints;
  closing.closeOpener = true;
  ScriptNearest({{"CAMP", w[0]}}, tReplyMode::kAtOnce);
  ASSERT_TRUE(OpenFinder(unit, opener, closing));
  Keys(unit, {tUnitRun::kExit});
  EXPECT_NE(ProbeFront(unit).id, tRecordingOpener::kRecordingOpenerId) << "the opener closed too";
  EXPECT_NE(ProbeFront(unit).id, kFindByNearestId);
  ASSERT_EQ(unit.Close(), 0);
}

TEST(FindByNearestUnit, TheZoomChordInAviationModeFindsTheNearestAirports) {
  tUnitRun unit;
  StorePageSettings(unit, false, 2);
  UseScriptedSearch(unit);
  ASSERT_TRUE(unit.Start());
  // Both keys are down together before either is let go, which makes it a chord and not two zoom
  // steps.
  unit.KeyDown(tUnitRun::kZoomIn);
  unit.KeyDown(tUnitRun::kZoomOut);
  unit.KeyUp(tUnitRun::kZoomOut);
  unit.KeyUp(tUnitRun::kZoomIn);
  ASSERT_TRUE(unit.Settle());
  EXPECT_EQ(ProbeFront(unit).id, kFindByNearestId);
  const std::vector<tRecordedCommand> asked = Script().CommandsOf(search::kFindMapItemsNear);
  // No reply has been scripted, as the request alone is of interest: the chord must ask for
  // Airports in the Aviation category, once.
  ASSERT_EQ(asked.size(), 1u);
  const auto* request = dynamic_cast<const search::tFindMapItemsNearRequest*>(asked[0].request.Get());
  ASSERT_NE(request, nullptr);
  EXPECT_EQ(request->payload.category.ToUtf8(), "Aviation");
  EXPECT_EQ(request->payload.subcategory.ToUtf8(), "Airports");
  EXPECT_EQ(request->payload.useSubcategory, 1);
  ASSERT_EQ(unit.Close(), 0);
}

// ---- the real search --------------------------------------------------------------------------------

// Distances and bearings of the real nearest-waypoint search, one seed
// across the date line, agree with GeodSolve's inverse problem on the
// sphere of one arc minute to the nautical mile.
TEST(FindByNearestUnit, RealNearestWaypointsAgreeWithGeodSolve) {
  tUnitRun unit;
  // The longitude is 0.4 degrees short of the date line. EAST, at -179.7, is 0.7 degrees away
  // across it; a plain subtraction of longitudes would make that more than 359 degrees and put it
  // last.
  const tGeoPos centre{-16.5 * kDegree, 179.6 * kDegree};
  struct tSeed {
    const char* name;
    double lat, lon;
  };
  const tSeed seeds[] = {{"EAST", -16.4, -179.7}, {"NORTH", -15.9, 179.65}, {"WEST", -16.8, 179.1},
                         {"SOUTH", -17.2, 179.5}};
  std::vector<tSeedWaypoint> waypoints;
  for (const tSeed& s : seeds) {
    waypoints.push_back({s.name, GeoToMercator(tGeoPos{s.lat * kDegree, s.lon * kDegree})});
  }
  ASSERT_EQ(SeedWaypoints(unit, waypoints).size(), 4u);
  // Not Easy Mode, which finds only the Home waypoint.
  StorePageSettings(unit, false, 0);
  ASSERT_TRUE(unit.Start());
  ASSERT_TRUE(app::testing::AwaitNavigationStart(unit));
  ASSERT_TRUE(StoreUnits(unit, [](kernel::tUnitsSettings& u) {
    // Nautical miles and true north, so the shown numbers compare with the oracle's after a
    // division by 1852 and no declination.
    u.distance = 1;
    u.heading = 0;
  }));
  const tMercatorPos cursor = GeoToMercator(centre);
  ASSERT_TRUE(SetMapCursor(unit, true, cursor, 0));
  tRecordingOpener* opener = OpenRecorder(unit);
  ASSERT_NE(opener, nullptr);
  ASSERT_TRUE(OpenFinder(unit, opener, kNearestWaypoints));
  // The real search answers in its own time. The placeholder is a single row, so a count of four
  // can only be the result.
  ASSERT_TRUE(unit.RunUntil(10, [&] { return ListOf(unit).rowCount == 4; }));
  const tGeoPos from = MercatorToGeo(cursor);
  std::vector<std::string> queries;
  const std::vector<std::string> names = ColumnOf(ListOf(unit), 1);
  for (const std::string& name : names) {
    const auto* seed = std::find_if(std::begin(seeds), std::end(seeds),
                                    [&](const tSeed& s) { return name == s.name; });
    ASSERT_NE(seed, std::end(seeds)) << name;
    // Converted to Mercator and back, as the stored waypoint was, so the oracle measures from and
    // to the same rounded places as the unit.
    const tGeoPos to = MercatorToGeo(GeoToMercator(tGeoPos{seed->lat * kDegree, seed->lon * kDegree}));
    char query[160];
    std::snprintf(query, sizeof query, "%.12f %.12f %.12f %.12f", from.latitude / kDegree,
                  from.longitude / kDegree, to.latitude / kDegree, to.longitude / kDegree);
    queries.push_back(query);
  }
  // The inverse problem on a sphere: flattening 0 and radius 6366707.0195 metres, which is 1852
  // times 10800 divided by pi, so that one arc minute is one nautical mile.
  const std::vector<std::string> out = geo_oracle::Run("GeodSolve -i -e 6366707.0195 0", queries);
  double last = 0;
  for (size_t i = 0; i < names.size(); ++i) {
    // For each query GeodSolve prints the azimuth at the start, the azimuth at the end and the
    // distance in metres; the first and third are used.
    const std::vector<std::string> f = geo_oracle::Fields(out[i]);
    ASSERT_GE(f.size(), 3u) << out[i];
    double azimuth = std::stod(f[0]);
    // GeodSolve gives western directions as negative azimuths, the unit counts from 0 to 360: -90
    // becomes 270.
    if (azimuth < 0) azimuth += 360;
    const double nm = std::stod(f[2]) / 1852.0;
    EXPECT_GE(nm, last) << "nearest first";
    last = nm;
    const std::string distance = LineOf(unit, kDistanceLine);
    ASSERT_EQ(distance.rfind("Dst: ", 0), 0u) << distance;
    // Two decimals are shown, so rounding alone may take 0.005; the rest of the tolerance is for
    // the arithmetic.
    EXPECT_NEAR(std::stod(distance.substr(5)), nm, 0.0051) << names[i];
    const std::string bearing = LineOf(unit, kBearingLine);
    ASSERT_EQ(bearing.rfind("Brg: ", 0), 0u) << bearing;
    const double d = std::fabs(std::stoi(bearing.substr(5)) - azimuth);
    EXPECT_LE(std::min(d, 360 - d), 0.51) << names[i] << " " << bearing << " " << azimuth;
    // The distance and bearing lines belong to the highlighted row, so the highlight has to move
    // on with i.
    Keys(unit, {tUnitRun::kDown});
  }
  ASSERT_EQ(unit.Close(), 0);
}

// The nearest gas stations of the scenario maps, found by the real search:
// nearest first, the chosen one described; a recent find of its name and
// place shown as that map item, not stored again.
TEST(FindByNearestUnit, RealCategorySearchListsTheNearestItemsAndFindsThemAgain) {
  tUnitRun unit;
  const tMercatorPos reference{search_test::kNearReference.northing,
                               search_test::kNearReference.easting};
  StorePageSettings(unit, false, 0);
  ASSERT_GT(PutScenariosOnCard(unit, {search_test::NearestScenario()}), 0);
  ASSERT_TRUE(unit.Start());
  ASSERT_TRUE(app::testing::AwaitNavigationStart(unit));
  ASSERT_TRUE(SetMapCursor(unit, true, reference, 0));
  ASSERT_TRUE(StoreUnits(unit, [](kernel::tUnitsSettings& u) { u.distance = 1; }));
  tRecordingOpener* opener = OpenRecorder(unit);
  ASSERT_NE(opener, nullptr);
  ASSERT_TRUE(OpenFinder(unit, opener, Category("Fuel", "Gas Stations")));
  // Waits for either outcome, a message box or a list of more than one real row, so a search that
  // finds nothing ends the wait early and is reported with the text of its box.
  ASSERT_TRUE(unit.RunUntil(20, [&] {
    const tWindowProbe w = ProbeFront(unit);
    return w.messageBox || (w.id == kFindByNearestId && w.Control(kList)->rowCount > 1 &&
                            ColumnOf(*w.Control(kList), 1).at(0) != "(Calculating nearest)");
  }));
  ASSERT_FALSE(ProbeFront(unit).messageBox) << ProbeFront(unit).boxText;
  const std::vector<std::string> names = ColumnOf(ListOf(unit), 1);
  double last = 0;
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string distance = LineOf(unit, kDistanceLine);
    ASSERT_EQ(distance.rfind("Dst: ", 0), 0u) << distance;
    // Equal distances are allowed, since two stations may round to the same two decimals.
    EXPECT_GE(std::stod(distance.substr(5)), last) << "nearest first: " << names[i];
    last = std::stod(distance.substr(5));
    Keys(unit, {tUnitRun::kDown});
  }
  // As many Ups as there were Downs, which leads back to the top row whether the list stops at its
  // ends or wraps round; the next line makes sure of it.
  for (size_t i = 0; i < names.size(); ++i) Keys(unit, {tUnitRun::kUp});
  ASSERT_EQ(ListOf(unit).selected, 0);

  Keys(unit, {tUnitRun::kEnter});
  ASSERT_EQ(ProbeFront(unit).id, kPointInfoId);
  // Kept to compare with what the same station shows when it is reached through the recent finds.
  const std::vector<std::string> described = ProbeFront(unit).Control(1)->lines;
  ASSERT_FALSE(described.empty());
  EXPECT_EQ(described[0], names[0]);
  Keys(unit, {tUnitRun::kExit});
  ASSERT_EQ(ProbeFront(unit).id, kFindByNearestId);

  // Going there makes it the most recent find.
  Keys(unit, {tUnitRun::kWaypoint});
  EXPECT_EQ(Target(unit).name.ToUtf8(), names[0]);
  opener = OpenRecorder(unit);
  ASSERT_NE(opener, nullptr);
  ASSERT_TRUE(OpenFinder(unit, opener, kRecentFinds));
  // Recent finds have their names in column 0, and the place just gone to must be on the top row,
  // the one Enter will open.
  ASSERT_EQ(ColumnOf(ListOf(unit), 0).at(0), names[0]);
  int16_t before = 0;
  RunOnUnitTask(unit, [&] { userdata::tDataStorageClient().GetWaypointCount(before); });
  Keys(unit, {tUnitRun::kEnter});
  ASSERT_EQ(ProbeFront(unit).id, kPointInfoId);
  // A waypoint made from the name and place would lack the item's description, so equal lines show
  // that the map item was found again; the unchanged count then shows that nothing was stored.
  EXPECT_EQ(ProbeFront(unit).Control(1)->lines, described) << "the map item again";
  int16_t count = 0;
  RunOnUnitTask(unit, [&] { userdata::tDataStorageClient().GetWaypointCount(count); });
  EXPECT_EQ(count, before) << "the map item, not a new waypoint";
  ASSERT_EQ(unit.Close(), 0);
}

}  // namespace
}  // namespace find_by_nearest_test
}  // namespace screens_kit
