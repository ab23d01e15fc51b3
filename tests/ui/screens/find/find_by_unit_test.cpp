// The Find By popup on the whole unit: opened as "My Waypoints" opens it
// (window (1, 2037) through the page manager) and as the aviation finds do
// (the menu's screen opener with the item's second text), in English and in
// Russian; its buttons open the finders.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kernel/mutex.h"
#include "kernel/position.h"
#include "search/data_search_messages.h"
#include "ui/framework/menu_services.h"
#include "ui/screens/kit/screen_kit.h"

namespace screens_kit {
// Its own namespace: the screen tests build as one unit.
namespace find_by_test {
namespace {

using app::testing::tUnitRun;

constexpr int32_t kFindById = 2037;
constexpr int32_t kFindByNearestId = 2038;
constexpr int32_t kFindByNameId = 2039;
constexpr int32_t kMessageBoxId = 2;
// Written as the first byte of the seeded settings record. English is 0, and the tests seed no
// record for it.
constexpr int32_t kRussian = 7;
// Every seeded waypoint shares this position, so distance cannot decide their order in a list.
const tMercatorPos kHere{5000000, -13500000};

// The scripted search goes in before the unit starts, and the opener is created on the unit's own
// task. Null means that the unit did not start. The My Waypoints tests drop the pointer, since
// they open the popup by its id.
tRecordingOpener* StartUnit(tUnitRun& unit) {
  UseScriptedSearch(unit);
  if (!unit.Start()) return nullptr;
  tRecordingOpener* opener = nullptr;
  RunOnUnitTask(unit, [&opener] { opener = tRecordingOpener::Open(); });
  unit.Settle();
  return opener;
}

// Settling after each key lets a window opened by one key come up before the next key is sent.
void Press(tUnitRun& unit, const std::vector<int32_t>& keys) {
  for (int32_t key : keys) {
    unit.Press(key);
    unit.Settle();
  }
}

// What an aviation find item asks of the menu's screen opener.
bool OpenAviationFind(tUnitRun& unit, tRecordingOpener* opener, const std::string& what) {
  bool opened = false;
  RunOnUnitTask(unit, [&] {
    // The opener's lock is held only for the call and is released when the lambda ends, before
    // Settle runs.
    kernel::tMutexGuard guard(*opener->Lock());
    opened = ui::framework::MenuServices().OpenScreen(ui::framework::tMenuScreen::kFindBy, *opener, 0,
                                                      0, tString::FromText(what.c_str()));
  });
  // Settle stands first so that it runs even when the opener refused the screen.
  return unit.Settle() && opened;
}

// The one category search asked, as plain values; sortList -1 when there
// is not exactly one.
struct tAskedSearch {
  int32_t sortList = -1;
  std::string category, subcategory;
  // -1 differs from the 0 and 1 the tests expect, so a missing request cannot pass for an answer.
  int32_t useSubcategory = -1;
};
tAskedSearch TheNameSearch() {
  tAskedSearch out;
  const std::vector<tRecordedCommand> asked = Script().CommandsOf(search::kSearchByName);
  if (asked.size() != 1) return out;
  // A recorded command of another type casts to null and leaves the defaults in place.
  const auto* request = dynamic_cast<const search::tSearchByNameRequest*>(asked[0].request.Get());
  if (!request) return out;
  out.sortList = request->payload.sortList;
  out.category = request->payload.category.ToUtf8();
  out.subcategory = request->payload.subcategory.ToUtf8();
  out.useSubcategory = request->payload.useSubcategory;
  return out;
}

// Labels come in control order with hidden or missing buttons left out, so an index here matches
// the control's index only when no button before it is skipped.
std::vector<std::string> VisibleButtons(const tWindowProbe& w) {
  std::vector<std::string> shown;
  for (int i = 0; i < 4; ++i) {
    const tControlProbe* button = w.Control(i);
    if (button && button->visible) shown.push_back(button->label);
  }
  return shown;
}

TEST(FindByUnit, AviationFindsShowFourButtonsInEveryLanguage) {
  for (const int32_t language : {0, kRussian}) {
    tUnitRun unit;
    if (language != 0) {
      // Seeded before StartUnit, so the language is already stored when the unit starts.
      ASSERT_TRUE(SeedSettingsRecord(unit, 64, 0, {static_cast<uint8_t>(language), 0, 0, 0}));
    }
    tRecordingOpener* opener = StartUnit(unit);
    ASSERT_NE(opener, nullptr);
    ASSERT_TRUE(OpenAviationFind(unit, opener, "Airports"));
    const tWindowProbe w = ProbeFront(unit);
    ASSERT_EQ(w.id, kFindById);
    // Four buttons give 146 and two give 82 in the tests below, which is 32 for each button.
    EXPECT_EQ(w.height, 146);
    EXPECT_EQ(w.width, 131);
    const std::vector<std::string> buttons = VisibleButtons(w);
    // Must stop the test on a wrong count, as buttons[2] is read below.
    ASSERT_EQ(buttons.size(), 4u) << language;
    if (language == 0) {
      EXPECT_EQ(buttons, (std::vector<std::string>{"Nearest", "Name", "Identifier", "City"}));
      EXPECT_EQ(w.title, "Find By");
    } else {
      // Index 2 is where the English popup has "Identifier".
      EXPECT_EQ(buttons[2], "Код");
    }
    ASSERT_EQ(unit.Close(), 0);
  }
}

TEST(FindByUnit, MyWaypointsShowsTwoButtonsAndNearestOpensFindByNearest) {
  tUnitRun unit;
  ASSERT_EQ(SeedWaypoints(unit, {{"RTE", kHere, 1}, {"CAMP", kHere}}).size(), 2u);
  StartUnit(unit);
  ASSERT_TRUE(OpenById(unit, 1, kFindById));
  const tWindowProbe w = ProbeFront(unit);
  ASSERT_EQ(w.id, kFindById);
  EXPECT_EQ(w.height, 82);
  EXPECT_EQ(VisibleButtons(w), (std::vector<std::string>{"Nearest", "Name"}));
  // ENT without moving first takes the top button, "Nearest".
  Press(unit, {tUnitRun::kEnter});
  EXPECT_EQ(ProbeFront(unit).id, kFindByNearestId);
  ASSERT_EQ(unit.Close(), 0);
}

TEST(FindByUnit, MyWaypointsNameOpensTheWaypointFinder) {
  tUnitRun unit;
  ASSERT_EQ(SeedWaypoints(unit, {{"RTE", kHere, 1}, {"CAMP", kHere}, {"BASE", kHere}}).size(), 3u);
  StartUnit(unit);
  ASSERT_TRUE(OpenById(unit, 1, kFindById));
  Press(unit, {tUnitRun::kDown, tUnitRun::kEnter});
  const tWindowProbe w = ProbeFront(unit);
  ASSERT_EQ(w.id, kFindByNameId);
  ASSERT_NE(w.Control(1), nullptr);
  // RTE, seeded with a third value of 1, is left out. BASE comes before CAMP although it was
  // seeded after it, so the rows follow the names.
  EXPECT_EQ(w.Control(1)->shownRows, (std::vector<std::string>{"BASE", "CAMP"}));
  EXPECT_EQ(w.Control(0)->label, "Find By Name");
  ASSERT_EQ(unit.Close(), 0);
}

TEST(FindByUnit, IntersectionsOfferNearestAndIdentifierWhichSearchesByIdentifier) {
  tUnitRun unit;
  tRecordingOpener* opener = StartUnit(unit);
  ASSERT_NE(opener, nullptr);
  // The search is left unanswered: the test needs only the request that the finder sends. This is
  // set before the key that triggers it.
  Script().Reply(search::kSearchByName, tReplyMode::kNever);
  ASSERT_TRUE(OpenAviationFind(unit, opener, "Intersections"));
  const tWindowProbe w = ProbeFront(unit);
  ASSERT_EQ(w.id, kFindById);
  EXPECT_EQ(VisibleButtons(w), (std::vector<std::string>{"Nearest", "Identifier"}));
  EXPECT_EQ(w.height, 82);
  // One DOWN reaches "Identifier" because the hidden "Name" is passed over.
  Press(unit, {tUnitRun::kDown, tUnitRun::kEnter});
  const tWindowProbe finder = ProbeFront(unit);
  ASSERT_EQ(finder.id, kFindByNameId);
  EXPECT_EQ(finder.Control(0)->label, "Find By Identifier");
  const tAskedSearch search = TheNameSearch();
  EXPECT_EQ(search.sortList, 1) << "by identifier";
  EXPECT_EQ(search.category, "Aviation");
  EXPECT_EQ(search.subcategory, "Intersections");
  EXPECT_EQ(search.useSubcategory, 1);
  ASSERT_EQ(unit.Close(), 0);
}

TEST(FindByUnit, CityButtonSearchesByCityAndTheEmptyAviationItemHasNoSubcategory) {
  tUnitRun unit;
  tRecordingOpener* opener = StartUnit(unit);
  ASSERT_NE(opener, nullptr);
  Script().Reply(search::kSearchByName, tReplyMode::kNever);
  ASSERT_TRUE(OpenAviationFind(unit, opener, ""));
  ASSERT_EQ(VisibleButtons(ProbeFront(unit)).size(), 4u);
  // From "Nearest", three DOWNs pass "Name" and "Identifier" and land on "City".
  Press(unit, {tUnitRun::kDown, tUnitRun::kDown, tUnitRun::kDown, tUnitRun::kEnter});
  ASSERT_EQ(ProbeFront(unit).id, kFindByNameId);
  EXPECT_EQ(ProbeFront(unit).Control(0)->label, "Find By City");
  const tAskedSearch search = TheNameSearch();
  EXPECT_EQ(search.sortList, 2) << "by city";
  EXPECT_EQ(search.useSubcategory, 0);
  ASSERT_EQ(unit.Close(), 0);
}

TEST(FindByUnit, OnlyRoutePointsStoredGiveTheErrorAndNoPopupRemains) {
  tUnitRun unit;
  // Third values of 1 and 2 both keep a waypoint from counting as a user waypoint.
  ASSERT_EQ(SeedWaypoints(unit, {{"R1", kHere, 1}, {"R2", kHere, 1}, {"M", kHere, 2}}).size(), 3u);
  StartUnit(unit);
  // Taken before the popup is asked for, to compare with what is in front at the end.
  const int32_t under = ProbeFront(unit).id;
  ASSERT_TRUE(OpenById(unit, 1, kFindById));
  const tWindowProbe box = ProbeFront(unit);
  ASSERT_EQ(box.id, kMessageBoxId);
  EXPECT_EQ(box.title, "Error");
  std::string text = box.boxText;
  // The box breaks its text into lines, so the breaks become spaces and the check does not depend
  // on where they fall.
  std::replace(text.begin(), text.end(), '\n', ' ');
  EXPECT_EQ(text, "There are no user waypoints saved.");
  EXPECT_EQ(box.picture, 71);
  // A single EXIT closes the box. A popup left beneath it would then be in front, and the id would
  // not match.
  Press(unit, {tUnitRun::kExit});
  EXPECT_EQ(ProbeFront(unit).id, under) << "the popup is gone";
  ASSERT_EQ(unit.Close(), 0);
}

}  // namespace
}  // namespace find_by_test
}  // namespace screens_kit
