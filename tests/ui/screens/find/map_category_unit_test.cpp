// Map Categories (1, 2035) and Map Places (1, 2036) on the whole unit, over
// maps of our own on the card: the fixed rows and the categories with their
// marks, what each form offers, the map option bytes a toggle changes, the
// switch tree committed when the screen closes, the rows each form reopens
// on, and Find By opened for the chosen category.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "search/data_search_messages.h"
#include "ui/screens/kit/screen_kit.h"
#include "userdata/data_storage_client.h"

namespace screens_kit {
namespace map_category_test {
namespace {

using app::testing::tUnitRun;

constexpr int32_t kCategoriesId = 2035;
constexpr int32_t kPlacesId = 2036;
constexpr int32_t kFindById = 2037;
constexpr int32_t kFindByNearestId = 2038;
constexpr int32_t kMessageBoxId = 2;
constexpr int kList = 0;
constexpr int kSubcategory = 2;
constexpr int32_t kMapOptionsRecord = 31;
// The on mark, unit 0x8000, as the probe writes it (U+0080).
const std::string kMark = "\xC2\x80";

search_test::tCategoryPoint Place(const std::string& name, int32_t east) {
  search_test::tCategoryPoint p;
  p.name = name;
  p.position = {search_test::kScenarioOrigin.northing, search_test::kScenarioOrigin.easting + east};
  return p;
}

// "Fuel" is offered by Map Places (bit 0 of its definitions' flags B), with
// a "Runway Extensions" subcategory that neither form offers; "Food" is
// drawn but not offered. Every library of the kit also defines "Roads",
// "Areas" and "Aviation" (its airspaces), none of them offered.
search_test::tCardSpec CategoryCard(bool fuelOffered) {
  search_test::tLibrarySpec lib;
  lib.file = "categories.ky5";
  const uint8_t offered = fuelOffered ? 0x1 : 0x0;
  lib.categories = {{"Fuel", "Gas Stations", {Place("SHELL", 100), Place("EXXON", 300)}, offered},
                    {"Fuel", "Runway Extensions", {Place("RUNWAY", 500)}, offered},
                    {"Food", "Restaurants", {Place("DINER", 700)}, 0}};
  search_test::tCardSpec card;
  card.title = "categories";
  card.libraries = {lib};
  return card;
}

// Two more libraries at the same place as the first: one that offers nothing
// to find, one that offers "Food" but not "Fuel". What one library offers
// stays offered whatever the others say of the same category.
search_test::tCardSpec SeveralLibrariesCard() {
  search_test::tCardSpec card = CategoryCard(true);
  search_test::tLibrarySpec quiet = card.libraries[0];
  quiet.file = "quiet.ky5";
  quiet.number = 400;
  for (search_test::tCategory& c : quiet.categories) c.flagsB = 0;
  search_test::tLibrarySpec food = quiet;
  food.file = "food.ky5";
  food.number = 300;
  food.categories[2].flagsB = 0x1;
  card.libraries.push_back(quiet);
  card.libraries.push_back(food);
  return card;
}

// The unit with the card, in the operating mode, its maps' categories
// scanned into the switch tree.
bool StartWithCard(tUnitRun& unit, bool fuelOffered, int32_t mode, bool severalLibraries = false) {
  StorePageSettings(unit, false, mode);
  const search_test::tCardSpec card =
      severalLibraries ? SeveralLibrariesCard() : CategoryCard(fuelOffered);
  if (PutScenariosOnCard(unit, {card}) != static_cast<int>(card.libraries.size())) return false;
  UseScriptedSearch(unit);
  if (!unit.Start()) return false;
  return unit.RunUntil(20, [&] {
    int16_t count = 0;
    RunOnUnitTask(unit, [&] { userdata::tDataStorageClient().GetMapCategoryCount(count); });
    return count >= 5;
  });
}

const tControlProbe& ListOf(const tWindowProbe& w) {
  static const tControlProbe none;
  const tControlProbe* list = w.Control(kList);
  return list ? *list : none;
}

// The names column of the list: the second of Map Categories, the only one
// of Map Places.
std::vector<std::string> Names(const tWindowProbe& w) {
  std::vector<std::string> names;
  for (const std::vector<std::string>& row : ListOf(w).cells) names.push_back(row.back());
  return names;
}

std::vector<std::string> Marks(const tWindowProbe& w) {
  std::vector<std::string> marks;
  for (const std::vector<std::string>& row : ListOf(w).cells) marks.push_back(row.front());
  return marks;
}

int RowOf(const tWindowProbe& w, const std::string& name) {
  const std::vector<std::string> names = Names(w);
  const auto at = std::find(names.begin(), names.end(), name);
  return at == names.end() ? -1 : static_cast<int>(at - names.begin());
}

// DOWN until the row is selected; false without it.
bool SelectRow(tUnitRun& unit, const std::string& name) {
  const int row = RowOf(ProbeFront(unit), name);
  if (row < 0) return false;
  while (ListOf(ProbeFront(unit)).selected < row) PressKeys(unit, {tUnitRun::kDown});
  while (ListOf(ProbeFront(unit)).selected > row) PressKeys(unit, {tUnitRun::kUp});
  return ListOf(ProbeFront(unit)).selected == row;
}

std::vector<std::string> Subcategories(tUnitRun& unit) {
  const tWindowProbe w = ProbeFront(unit);
  const tControlProbe* field = w.Control(kSubcategory);
  return field ? field->entries : std::vector<std::string>();
}

bool Contains(const std::vector<std::string>& list, const std::string& text) {
  return std::find(list.begin(), list.end(), text) != list.end();
}

TEST(MapCategoryUnit, FixedRowsAndCategoriesShowTheirSwitches) {
  tUnitRun unit;
  // Waypoints on, icons off, trails on.
  ASSERT_TRUE(SeedSettingsRecord(unit, kMapOptionsRecord, 0, {1, 0, 1, 0, 1, 1, 1, 0, 0}));
  ASSERT_TRUE(StartWithCard(unit, true, 0));
  ASSERT_TRUE(OpenById(unit, 1, kCategoriesId));
  const tWindowProbe w = ProbeFront(unit);
  ASSERT_EQ(w.id, kCategoriesId);
  EXPECT_EQ(w.width, 180);
  EXPECT_EQ(w.height, 240);
  EXPECT_EQ(ListOf(w).label, "Category");
  EXPECT_EQ(w.Control(kSubcategory)->label, "Subcategory");
  const std::vector<std::string> names = Names(w);
  const std::vector<std::string> marks = Marks(w);
  ASSERT_GE(names.size(), 5u);
  EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 3),
            (std::vector<std::string>{"My Waypoints", "My Icons", "My Trails"}));
  EXPECT_EQ(std::vector<std::string>(marks.begin(), marks.begin() + 3),
            (std::vector<std::string>{kMark, "", kMark}));
  // The loaded maps' categories follow, every one on by default.
  for (const char* category : {"Fuel", "Food", "Roads", "Areas"}) {
    const int row = RowOf(w, category);
    ASSERT_GE(row, 3) << category;
    EXPECT_EQ(marks[static_cast<size_t>(row)], kMark) << category;
  }
  // "My Waypoints" offers its names and symbols: names on, symbols off.
  ASSERT_TRUE(SelectRow(unit, "My Waypoints"));
  EXPECT_EQ(Subcategories(unit),
            (std::vector<std::string>{"Category On/Off", kMark + "Names", "Symbols"}));
  PressKeys(unit, {tUnitRun::kDown});
  EXPECT_EQ(Subcategories(unit), (std::vector<std::string>{"Category On/Off"}));

  // ENT on a category switches it off; on a subcategory, that one alone.
  ASSERT_TRUE(SelectRow(unit, "Fuel"));
  EXPECT_EQ(Subcategories(unit), (std::vector<std::string>{"Category On/Off", kMark + "Gas Stations"}));
  PressKeys(unit, {tUnitRun::kEnter, tUnitRun::kRight, tUnitRun::kEnter});
  const tWindowProbe after = ProbeFront(unit);
  EXPECT_EQ(Marks(after)[static_cast<size_t>(RowOf(after, "Fuel"))], "");
  EXPECT_EQ(Subcategories(unit), (std::vector<std::string>{"Category On/Off", "Gas Stations"}));
  EXPECT_EQ(after.Control(kSubcategory)->value, 1) << "the field stays where it was";
  ASSERT_EQ(unit.Close(), 0);
}

// Toggling "Names" flips byte 6 of both map windows' options and nothing
// else: entry 1 keeps its own other bytes.
TEST(MapCategoryUnit, NamesTogglesByteSixOfBothMapWindows) {
  tUnitRun unit;
  const std::vector<uint8_t> first = {1, 1, 1, 0, 1, 1, 1, 1, 0};
  const std::vector<uint8_t> second = {1, 0, 0, 1, 0, 1, 0, 1, 1};
  ASSERT_TRUE(SeedSettingsRecord(unit, kMapOptionsRecord, 0, first));
  ASSERT_TRUE(SeedSettingsRecord(unit, kMapOptionsRecord, 1, second));
  ASSERT_TRUE(StartWithCard(unit, true, 0));
  ASSERT_TRUE(OpenById(unit, 1, kCategoriesId));
  ASSERT_TRUE(SelectRow(unit, "My Waypoints"));
  PressKeys(unit, {tUnitRun::kRight, tUnitRun::kEnter});
  EXPECT_EQ(Subcategories(unit), (std::vector<std::string>{"Category On/Off", "Names", kMark + "Symbols"}));
  ASSERT_EQ(unit.Close(), 0);

  std::vector<uint8_t> bytes;
  ASSERT_TRUE(ReadSettingsRecord(unit, kMapOptionsRecord, 0, bytes));
  std::vector<uint8_t> expected = first;
  expected[6] = 0;
  EXPECT_EQ(bytes, expected);
  ASSERT_TRUE(ReadSettingsRecord(unit, kMapOptionsRecord, 1, bytes));
  expected = second;
  expected[6] = 0;
  EXPECT_EQ(bytes, expected);
}

// What each form lists, in land and in aviation mode.
TEST(MapCategoryUnit, EachFormListsWhatItOffers) {
  struct tCase {
    int32_t mode;
    bool aviationListed;
  };
  for (const tCase c : {tCase{0, false}, tCase{2, true}}) {
    SCOPED_TRACE(c.mode);
    tUnitRun unit;
    ASSERT_TRUE(StartWithCard(unit, true, c.mode));
    ASSERT_TRUE(OpenById(unit, 1, kCategoriesId));
    std::vector<std::string> names = Names(ProbeFront(unit));
    EXPECT_EQ(Contains(names, "Aviation"), c.aviationListed);
    EXPECT_TRUE(Contains(names, "Food")) << "drawn, though not offered to find";
    ASSERT_TRUE(SelectRow(unit, "Fuel"));
    EXPECT_FALSE(Contains(Subcategories(unit), "Runway Extensions"));
    EXPECT_FALSE(Contains(Subcategories(unit), kMark + "Runway Extensions"));
    PressKeys(unit, {tUnitRun::kExit});
    ASSERT_NE(ProbeFront(unit).id, kCategoriesId);

    ASSERT_TRUE(OpenById(unit, 1, kPlacesId));
    const tWindowProbe places = ProbeFront(unit);
    ASSERT_EQ(places.id, kPlacesId);
    EXPECT_EQ(Names(places), (std::vector<std::string>{"Fuel"}));
    EXPECT_EQ(Subcategories(unit), (std::vector<std::string>{"Entire Category", "Gas Stations"}));
    ASSERT_EQ(unit.Close(), 0);
  }
}

TEST(MapCategoryUnit, EachFormReopensOnTheRowItWasLeftOn) {
  tUnitRun unit;
  ASSERT_TRUE(StartWithCard(unit, true, 0));
  ASSERT_TRUE(OpenById(unit, 1, kPlacesId));
  const int32_t places = ListOf(ProbeFront(unit)).selected;
  PressKeys(unit, {tUnitRun::kExit});
  ASSERT_TRUE(OpenById(unit, 1, kCategoriesId));
  ASSERT_TRUE(SelectRow(unit, "My Icons"));
  PressKeys(unit, {tUnitRun::kDown, tUnitRun::kDown, tUnitRun::kDown});
  const tWindowProbe left = ProbeFront(unit);
  ASSERT_EQ(ListOf(left).selected, 4);
  PressKeys(unit, {tUnitRun::kExit});
  ASSERT_TRUE(OpenById(unit, 1, kPlacesId));
  EXPECT_EQ(ListOf(ProbeFront(unit)).selected, places) << "Map Places keeps its own rows";
  PressKeys(unit, {tUnitRun::kExit});
  ASSERT_TRUE(OpenById(unit, 1, kCategoriesId));
  const tWindowProbe again = ProbeFront(unit);
  EXPECT_EQ(ListOf(again).selected, 4);
  EXPECT_EQ(Names(again)[4], Names(left)[4]);
  ASSERT_EQ(unit.Close(), 0);
}

// Closing after a change commits the switch tree (it is there after a
// restart), has the map database rescan (request 14) and tells the windows.
TEST(MapCategoryUnit, CloseAfterAChangeCommitsAndRescans) {
  tUnitRun unit;
  ASSERT_TRUE(StartWithCard(unit, true, 0));
  tRecordingOpener* opener = nullptr;
  RunOnUnitTask(unit, [&] { opener = tRecordingOpener::Open({kSystemEventUserData}); });
  unit.Settle();
  ASSERT_NE(opener, nullptr);
  tDatabaseWatch watch;
  ASSERT_TRUE(OpenById(unit, 1, kCategoriesId));
  ASSERT_TRUE(SelectRow(unit, "Food"));
  PressKeys(unit, {tUnitRun::kEnter});
  EXPECT_EQ(watch.CountOf(14), 0) << "nothing before the screen closes";
  PressKeys(unit, {tUnitRun::kExit});
  ASSERT_NE(ProbeFront(unit).id, kCategoriesId);
  ASSERT_TRUE(unit.RunUntil(10, [&] { return watch.CountOf(14) == 1; }));
  int events = 0;
  for (const tRecordedAnswer& a : opener->Answers()) events += a.what == "event";
  EXPECT_EQ(events, 1);
  // Closing without a change does neither.
  ASSERT_TRUE(OpenById(unit, 1, kCategoriesId));
  PressKeys(unit, {tUnitRun::kExit});
  unit.Settle();
  EXPECT_EQ(watch.CountOf(14), 1);
  ASSERT_EQ(unit.Close(), 0);

  ASSERT_TRUE(unit.Start());
  ASSERT_TRUE(unit.RunUntil(20, [&] {
    int16_t count = 0;
    RunOnUnitTask(unit, [&] { userdata::tDataStorageClient().GetMapCategoryCount(count); });
    return count >= 5;
  }));
  ASSERT_TRUE(OpenById(unit, 1, kCategoriesId));
  const tWindowProbe w = ProbeFront(unit);
  EXPECT_EQ(Marks(w)[static_cast<size_t>(RowOf(w, "Food"))], "");
  EXPECT_EQ(Marks(w)[static_cast<size_t>(RowOf(w, "Fuel"))], kMark);
  ASSERT_EQ(unit.Close(), 0);
}

TEST(MapPlacesUnit, ACategoryOfferedByOneOfSeveralLibrariesIsListed) {
  tUnitRun unit;
  ASSERT_TRUE(StartWithCard(unit, true, 0, true));
  ASSERT_TRUE(OpenById(unit, 1, kPlacesId));
  const tWindowProbe places = ProbeFront(unit);
  ASSERT_EQ(places.id, kPlacesId);
  std::vector<std::string> names = Names(places);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Food", "Fuel"}));
  ASSERT_EQ(unit.Close(), 0);
}

TEST(MapPlacesUnit, NoFindableCategoryGivesTheErrorAndCloses) {
  tUnitRun unit;
  ASSERT_TRUE(StartWithCard(unit, false, 0));
  const int32_t under = ProbeFront(unit).id;
  ASSERT_TRUE(OpenById(unit, 1, kPlacesId));
  const tWindowProbe box = ProbeFront(unit);
  ASSERT_EQ(box.id, kMessageBoxId);
  EXPECT_EQ(box.title, "Error");
  EXPECT_EQ(box.picture, 71);
  std::string text = box.boxText;
  std::replace(text.begin(), text.end(), '\n', ' ');
  EXPECT_EQ(text, "No map catagories found.");
  PressKeys(unit, {tUnitRun::kExit});
  EXPECT_EQ(ProbeFront(unit).id, under);
  ASSERT_EQ(unit.Close(), 0);
}

// ENT opens Find By for the category; its Nearest search asks for the
// whole category (flag 0) or the subcategory (flag 1).
TEST(MapPlacesUnit, EnterOpensFindByForTheCategoryOrTheSubcategory) {
  struct tCase {
    int rights;
    std::string subcategory;
    int32_t flag;
  };
  for (const tCase& c : {tCase{0, "", 0}, tCase{1, "Gas Stations", 1}}) {
    SCOPED_TRACE(c.flag);
    tUnitRun unit;
    ASSERT_TRUE(StartWithCard(unit, true, 0));
    Script().Reply(search::kFindMapItemsNear, tReplyMode::kNever);
    ASSERT_TRUE(OpenById(unit, 1, kPlacesId));
    for (int i = 0; i < c.rights; ++i) PressKeys(unit, {tUnitRun::kRight});
    PressKeys(unit, {tUnitRun::kWaypoint});  // WPT works as ENT
    ASSERT_EQ(ProbeFront(unit).id, kFindById);
    PressKeys(unit, {tUnitRun::kEnter});
    ASSERT_EQ(ProbeFront(unit).id, kFindByNearestId);
    const std::vector<tRecordedCommand> asked = Script().CommandsOf(search::kFindMapItemsNear);
    ASSERT_EQ(asked.size(), 1u);
    const auto* request =
        dynamic_cast<const search::tFindMapItemsNearRequest*>(asked[0].request.Get());
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->payload.category.ToUtf8(), "Fuel");
    EXPECT_EQ(request->payload.subcategory.ToUtf8(), c.subcategory);
    EXPECT_EQ(request->payload.useSubcategory, c.flag);
    ASSERT_EQ(unit.Close(), 0);
  }
}

}  // namespace
}  // namespace map_category_test
}  // namespace screens_kit
