// The rows of the nearest-first category searches on a driven clock: order
// and ties, one place offered twice, the name filter, a maximum of 0, the
// query's radius, the scan's box and late naming, and the progress replies'
// timing (also across the wrap of the tick); the selection rule of the
// category entries and the cut of ranges to the file.
#include "search/nearest_items.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "kernel/heap.h"
#include "map/map_items.h"
#include "search/category_ranges.h"
#include "search/map_item_searches.h"

namespace search {
namespace nearest_items_test {
namespace {

// Drives tNearestSearch through its own calls, with places from a table, a clock the test sets by
// hand and a function that keeps the replies. A test begins a search, offers items through the
// query or the scan path, sends, and checks what Capture copied from the answers. The outlet takes
// plain functions, so the clock and the replies live in gNow and gPosted, which must be reset
// before a search starts. The last tests check the path choice, the range cut and the selection
// rule as free functions, without a search.
constexpr double kDegree = 3.14159265358979323846 / 180.0;

struct tPlace {
  const char* name;
  double latitude;   // degrees
  double longitude;  // degrees
};

tMercatorPos WorldOf(const tPlace& p) {
  return GeoToMercator({p.latitude * kDegree, p.longitude * kDegree});
}

// Items made from a table of places: record n is place n; queried items are
// made the same way. Counts how many items the scan had made.
class tPlaceItems final : public tNearestItemSource {
 public:
  explicit tPlaceItems(std::vector<tPlace> places) : places_(std::move(places)) {}

  // Makes a new object at each call, so two items of one place share no identity and can be
  // matched only by name and position. n must be an index into places_; it is not checked.
  tHandle Item(int32_t n) const {
    tHandle handle;
    auto* item = HeapNew<map::tPlaceItem>();
    const tMercatorPos at = WorldOf(places_[n]);
    item->name = tString::FromText(places_[n].name);
    item->north = at.northing;
    item->east = at.easting;
    item->imageList = 7;
    // The symbol carries the place's index, so a row's icon tells which place it came from: icon
    // 100 is place 0.
    item->symbol = 100 + n;
    item->value = static_cast<float>(n);
    handle.Reset(item);
    return handle;
  }
  // Only the scan path comes through here; the tests make queried items with Item directly, which
  // leaves the count alone.
  void ItemOfRecord(const tCategoryRecordRef& record, tHandle& item) override {
    ++made;
    item = Item(record.recordNumber);
  }
  bool InfoOf(const tHandle& item, map::tMapItemInfo& info) override {
    // The cast gives null for an empty handle as well as for an item of another type; either way
    // info stays untouched.
    const auto* place = dynamic_cast<const map::tPlaceItem*>(item.Get());
    if (!place) return false;
    info.name = place->name;
    info.north = place->north;
    info.east = place->east;
    info.imageList = place->imageList;
    info.symbol = place->symbol;
    info.value = place->value;
    return true;
  }

  int32_t made = 0;

 private:
  std::vector<tPlace> places_;
};

uint32_t gNow = 0;
uint32_t DrivenClock() { return gNow; }

// A reply in plain values with the tick it was posted at, so it can still be checked after the
// search has changed its rows.
struct tPosted {
  uint32_t at;
  uint8_t isFinal;
  std::vector<std::string> names;
  std::vector<float> distances;
};
std::vector<tPosted> gPosted;

void Capture(const tMapItemsAnswer& answer, tMailAddress) {
  tPosted p{gNow, answer.list.isFinal, {}, {}};
  for (int32_t i = 0; i < answer.list.count; ++i) {
    p.names.push_back(answer.list.At(i)->name.ToUtf8());
    p.distances.push_back(answer.list.At(i)->distanceNm);
  }
  gPosted.push_back(p);
}

// Bearings of 0 and 2 pi are the same.
double Turn(double a, double b) {
  // Takes the shorter way round: for 6.28 and 0 the difference is 6.28, but the result is about
  // 0.003, so a bearing just below a full turn counts as north.
  const double d = std::fmod(std::fabs(a - b), 2 * 3.14159265358979323846);
  return std::min(d, 2 * 3.14159265358979323846 - d);
}

tNearestOutlet Outlet() { return tNearestOutlet{&DrivenClock, &Capture}; }

tCategoryRecordRef Record(int32_t n) { return tCategoryRecordRef{0, 0, 1000, n}; }

// In radians, as the search takes it. The ladder's places share its longitude, so their distances
// come from latitude alone.
const tGeoPos kReference{50.0 * kDegree, 8.0 * kDegree};

// Places north of the reference at growing distances, two at the same one.
std::vector<tPlace> Ladder() {
  // In nautical miles from the reference: CAFE 6, INN 3, BAR 12, PUB 3, CABIN 18, A B 0.6.
  return {
      {"CAFE", 50.10, 8.0}, {"INN", 50.05, 8.0},  {"BAR", 50.20, 8.0},
      {"PUB", 50.05, 8.0},  {"CABIN", 50.30, 8.0}, {"A B", 50.01, 8.0},
  };
}

class NearestItemsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gNow = 1000;
    gPosted.clear();
  }
};

TEST_F(NearestItemsTest, QueriedRowsStandByDistanceTheLaterOfEqualDistancesFirst) {
  tPlaceItems items(Ladder());
  tNearestSearch search(items, Outlet());
  ASSERT_TRUE(search.Begin(7, tMailAddress{}, 10, kReference));
  // Offers the first five places only. INN goes in before PUB at the same 3 miles, so PUB has to
  // come out first.
  for (int32_t n = 0; n < 5; ++n) search.AddQueriedItem(items.Item(n));
  search.SendNearestItems(true);
  // The clock stands still during the offers, so no progress reply comes before the final one.
  ASSERT_EQ(gPosted.size(), 1u);
  EXPECT_EQ(gPosted[0].isFinal, 1);
  EXPECT_EQ(gPosted[0].names, (std::vector<std::string>{"PUB", "INN", "CAFE", "BAR", "CABIN"}));
  for (size_t i = 1; i < gPosted[0].distances.size(); ++i) {
    EXPECT_LE(gPosted[0].distances[i - 1], gPosted[0].distances[i]);
  }
  // 0.1 degree of latitude is 6 nautical miles on the unit's sphere.
  EXPECT_NEAR(search.Row(2).distanceNm, 6.0, 1e-3);
  EXPECT_LT(Turn(search.Row(2).bearing, 0.0), 1e-4);
  EXPECT_EQ(search.Row(2).icon, 100);
  EXPECT_EQ(search.Row(2).itemClass, 7);
}

TEST_F(NearestItemsTest, RadiusIsTheWholeEarthUntilFullThenTheLastRow) {
  tPlaceItems items(Ladder());
  tNearestSearch search(items, Outlet());
  ASSERT_TRUE(search.Begin(1, tMailAddress{}, 2, kReference));
  // One row of two is filled, so a place at any distance could still enter the list.
  EXPECT_EQ(search.AddQueriedItem(items.Item(0)), kWholeEarthNm);
  EXPECT_NEAR(search.AddQueriedItem(items.Item(2)), 12.0, 1e-3);
  // INN at 3 miles pushes out BAR at 12; the rows are now INN and CAFE, and CAFE's 6 miles become
  // the radius.
  EXPECT_NEAR(search.AddQueriedItem(items.Item(1)), 6.0, 1e-3);
  EXPECT_EQ(search.RowCount(), 2);
}

TEST_F(NearestItemsTest, AMaximumOfZeroOrLessTakesNothingAndAnswersRadiusZero) {
  for (const int16_t maximum : {int16_t{0}, int16_t{-5}}) {
    // SetUp runs once for the whole test, so the second maximum needs its own clearing.
    gPosted.clear();
    tPlaceItems items(Ladder());
    tNearestSearch search(items, Outlet());
    ASSERT_TRUE(search.Begin(1, tMailAddress{}, maximum, kReference));
    EXPECT_EQ(search.AddQueriedItem(items.Item(0)), 0.0) << maximum;
    search.AddScannedItem(WorldOf(Ladder()[1]), Record(1));
    search.SendNearestItems(true);
    ASSERT_EQ(gPosted.size(), 1u);
    EXPECT_TRUE(gPosted[0].names.empty());
    EXPECT_EQ(items.made, 0);
  }
}

TEST_F(NearestItemsTest, OnePlaceOfferedTwiceIsListedOnce) {
  // The same place and name through the query and the scan, a namesake 3
  // units off, and another name at the same place.
  std::vector<tPlace> places = {{"FUEL", 50.1, 8.0}, {"FUEL", 50.1, 8.0}, {"SHOP", 50.1, 8.0}};
  tPlaceItems items(places);
  tNearestSearch search(items, Outlet());
  ASSERT_TRUE(search.Begin(1, tMailAddress{}, 10, kReference));
  search.AddQueriedItem(items.Item(0));
  // The tests that list scanned rows call this after the queried items and before the first
  // scanned one.
  ASSERT_TRUE(search.KeepRecords());
  const tMercatorPos at = WorldOf(places[0]);
  search.AddScannedItem(at, Record(1));
  EXPECT_EQ(search.RowCount(), 1);
  // Offsets of 1 and 2 units still count as the same place, while 3 units below make a row of
  // their own.
  search.AddScannedItem({at.northing + 1, at.easting - 2}, Record(1));
  EXPECT_EQ(search.RowCount(), 1);
  search.AddScannedItem({at.northing + 3, at.easting}, Record(1));
  search.AddScannedItem(at, Record(2));
  search.SendNearestItems(true);
  ASSERT_EQ(gPosted.size(), 1u);
  ASSERT_EQ(gPosted[0].names.size(), 3u);
  EXPECT_EQ(std::count(gPosted[0].names.begin(), gPosted[0].names.end(), "SHOP"), 1);
}

TEST_F(NearestItemsTest, OnePlaceIsListedOnceWithAnotherAtItsDistanceBetween) {
  // EAST offered by the query, WEST at the same distance stands before it,
  // then EAST again through the query and through the scan.
  std::vector<tPlace> places = {{"EAST", 50.0, 8.01}, {"WEST", 50.0, 7.99}, {"EAST", 50.0, 8.01}};
  tPlaceItems items(places);
  tNearestSearch search(items, Outlet());
  ASSERT_TRUE(search.Begin(1, tMailAddress{}, 10, kReference));
  // The second EAST would go in front of WEST, its equal in distance. Comparing it only with the
  // row at that spot would miss the first EAST, so the check has to reach every row at the same
  // distance.
  for (int32_t n : {0, 1, 2}) search.AddQueriedItem(items.Item(n));
  ASSERT_TRUE(search.KeepRecords());
  search.AddScannedItem(WorldOf(places[2]), Record(2));
  search.SendNearestItems(true);
  EXPECT_EQ(gPosted.back().names, (std::vector<std::string>{"WEST", "EAST"}));
}

TEST_F(NearestItemsTest, TheNameFilterTakesTheLettersTogetherAnywhere) {
  struct tCase {
    const char* filter;
    const char* name;
    bool taken;
  } cases[] = {
      {"AB", "CABIN", true}, {"AB", "A B", false}, {"ab", "Cabin", true},
      {"CABINS", "CABIN", false}, {"", "BAR", true},
  };
  for (const tCase& c : cases) {
    tPlaceItems items({{c.name, 50.1, 8.0}});
    tNearestSearch search(items, Outlet());
    ASSERT_TRUE(search.Begin(1, tMailAddress{}, 5, kReference));
    // The filter is set after Begin and before the first item is offered.
    search.SetNameFilter(tString::FromText(c.filter));
    search.AddQueriedItem(items.Item(0));
    EXPECT_EQ(search.RowCount(), c.taken ? 1 : 0) << c.filter << " / " << c.name;
  }
}

TEST_F(NearestItemsTest, ScannedRowsAreNamedOnlyWhenAReplyGoesOut) {
  tPlaceItems items(Ladder());
  tNearestSearch search(items, Outlet());
  ASSERT_TRUE(search.Begin(1, tMailAddress{}, 3, kReference));
  ASSERT_TRUE(search.KeepRecords());
  // A scanned row holds only its position and record until a reply needs the name, so places that
  // drop out of the list cost no item.
  for (int32_t n : {0, 2, 4}) search.AddScannedItem(WorldOf(Ladder()[n]), Record(n));
  EXPECT_EQ(items.made, 0);
  search.SendNearestItems(false);
  EXPECT_EQ(items.made, 3);
  search.SendNearestItems(true);
  // The second reply uses the names the first one fetched; the records are not read again.
  EXPECT_EQ(items.made, 3);
  ASSERT_EQ(gPosted.size(), 2u);
  EXPECT_EQ(gPosted[1].names, (std::vector<std::string>{"CAFE", "BAR", "CABIN"}));
  EXPECT_LT(Turn(search.Row(0).bearing, 0.0), 1e-4);
}

TEST_F(NearestItemsTest, AFullScanListDropsWhatLiesOutsideItsBox) {
  tPlaceItems items({{"NEAR", 50.01, 8.0}, {"FAR", 52.0, 8.0}, {"NEARER", 50.005, 8.0}});
  tNearestSearch search(items, Outlet());
  ASSERT_TRUE(search.Begin(1, tMailAddress{}, 1, kReference));
  ASSERT_TRUE(search.KeepRecords());
  // WorldOf uses only the coordinates, so the name here is left blank; the row's name comes from
  // the record. At 0.6 miles this place fills the list of one.
  search.AddScannedItem(WorldOf({"", 50.01, 8.0}), Record(0));
  search.AddScannedItem(WorldOf({"", 52.0, 8.0}), Record(1));
  // FAR, 120 miles away, was dropped; this one at 0.3 miles lies inside the box and replaces NEAR.
  search.AddScannedItem(WorldOf({"", 50.005, 8.0}), Record(2));
  ASSERT_EQ(search.RowCount(), 1);
  search.SendNearestItems(true);
  EXPECT_EQ(gPosted.back().names, (std::vector<std::string>{"NEARER"}));
}

TEST_F(NearestItemsTest, ADateLineReferenceMeasuresTheShortWay) {
  // EAST is 0.2 degrees away across the date line and WEST 0.9 degrees. Taken as a plain
  // difference of longitudes EAST would be 359.8 degrees off, and WEST would win.
  const tGeoPos reference{10.0 * kDegree, 179.9 * kDegree};
  tPlaceItems items({{"EAST", 10.0, -179.9}, {"WEST", 10.0, 179.0}});
  tNearestSearch search(items, Outlet());
  ASSERT_TRUE(search.Begin(1, tMailAddress{}, 1, reference));
  ASSERT_TRUE(search.KeepRecords());
  search.AddScannedItem(WorldOf({"", 10.0, -179.9}), Record(0));
  search.AddScannedItem(WorldOf({"", 10.0, 179.0}), Record(1));
  search.SendNearestItems(true);
  EXPECT_EQ(gPosted.back().names, (std::vector<std::string>{"EAST"}));
  // About 11.8 miles, from the length of a degree along the parallel; the tolerance covers the
  // difference from the path on the sphere.
  EXPECT_NEAR(search.Row(0).distanceNm, 0.2 * 60 * std::cos(10.0 * kDegree), 0.05);
}

// Offers one place every 50 ms of the driven clock and records the times
// of the progress replies.
std::vector<uint32_t> ProgressTimes(uint32_t start, int32_t offers) {
  // The clock must be set before the search begins, since the replies are timed from there. The
  // replies are cleared here because one test calls this twice.
  gNow = start;
  gPosted.clear();
  std::vector<tPlace> places;
  // Each place is nearer than the one before, so each new row belongs at the front and the order
  // is tested in every reply. The names are equal but the positions differ.
  for (int32_t n = 0; n < offers; ++n) places.push_back({"P", 50.0 + 0.001 * (offers - n), 8.0});
  tPlaceItems items(places);
  tNearestSearch search(items, Outlet());
  search.Begin(1, tMailAddress{}, 100, kReference);
  for (int32_t n = 0; n < offers; ++n) {
    // The clock moves before the offer, so offer n comes at 50 * (n + 1) ms: the fifth is the
    // first at 250.
    gNow += 50;
    search.AddQueriedItem(items.Item(n));
  }
  search.SendNearestItems(true);
  std::vector<uint32_t> times;
  for (size_t i = 0; i < gPosted.size(); ++i) {
    EXPECT_EQ(gPosted[i].isFinal, i + 1 == gPosted.size() ? 1 : 0);
    for (size_t k = 1; k < gPosted[i].distances.size(); ++k) {
      EXPECT_LE(gPosted[i].distances[k - 1], gPosted[i].distances[k]);
    }
    // Unsigned subtraction gives the elapsed time even when the tick has wrapped since the start.
    if (!gPosted[i].isFinal) times.push_back(gPosted[i].at - start);
  }
  return times;
}

TEST_F(NearestItemsTest, ProgressRepliesComeAt250MsThenAtLeast500MsApart) {
  // Four offers end at 200 ms, before the first progress reply is due.
  EXPECT_TRUE(ProgressTimes(5000, 4).empty());
  // Thirty offers end at 1500 ms; after 1250 the next reply would be due at 1750.
  EXPECT_EQ(ProgressTimes(5000, 30), (std::vector<uint32_t>{250, 750, 1250}));
}

TEST_F(NearestItemsTest, ProgressRepliesGoOnAcrossTheWrapOfTheTick) {
  // The start is 512 ms before the wrap, so the tick passes zero between the replies at 250 and
  // 750.
  EXPECT_EQ(ProgressTimes(0xFFFFFE00u, 30), (std::vector<uint32_t>{250, 750, 1250}));
}

TEST(CategorySearchPaths, LongRangesGoToTheMapQuery) {
  struct tCase {
    bool useName;
    int32_t longest;
    bool queries;
  } cases[] = {
      {false, 0, false},   {false, 200, false}, {false, 201, true},
      {true, 201, false},  {true, 1000, false}, {true, 1001, true},
  };
  // The limits themselves, 200 without a name and 1000 with one, still stay off the map query; one
  // more record goes over.
  for (const tCase& c : cases) {
    EXPECT_EQ(QueriesMaps(c.useName, c.longest), c.queries) << c.useName << " " << c.longest;
  }
}

TEST(CategoryRanges, RecordsAreCutToThoseInsideTheFile) {
  // Ten records of 6 bytes from 100 end at 160, so a file of 160 holds all ten and one of 159 only
  // nine. The largest count times 6 does not fit 32 bits, yet must give (400 - 100) / 6 = 50. A
  // negative start or count, or a width of 0, gives none.
  struct tCase {
    int32_t value, count, width;
    int64_t size;
    int32_t inside;
  } cases[] = {
      {100, 10, 6, 160, 10}, {100, 10, 6, 159, 9},  {100, 10, 6, 100, 0},
      {100, -3, 6, 1000, 0}, {-8, 10, 6, 1000, 0},  {100, 2147483647, 6, 400, 50},
      {100, 10, 0, 1000, 0},
  };
  for (const tCase& c : cases) {
    EXPECT_EQ(RecordsInside(c.value, c.count, c.width, c.size), c.inside)
        << c.value << " " << c.count << " " << c.size;
  }
}

TEST(CategoryRanges, TheSelectionRuleTakesOnlyFittingEntries) {
  map::tFeatureCategory base;
  base.major = tString::FromText("Food");
  base.minor = tString::FromText("Pizza");
  base.definition = 1;
  base.itemCount = 5;
  base.subListCount = 2;
  base.subLists[0].position = 400;
  // A position of 0 marks a list the entry lacks; the choice with sortList 1 below relies on it.
  base.subLists[1].position = 0;
  const uint8_t searchable[] = {0, map::kEnableSearchable};
  const uint8_t hidden[] = {0, map::kEnableSearchable | map::kEnableLinkedHidden};
  // The flags are indexed by the entry's definition, here 1, so the searchable flag at index 0
  // must not count.
  const uint8_t notSearchable[] = {map::kEnableSearchable, map::kEnableDrawn};
  tCategoryChoice food{0, tString::FromText("Food"), tString(), false};
  tCategoryChoice pizza{0, tString::FromText("Food"), tString::FromText("Pizza"), true};

  EXPECT_TRUE(CategoryEntryUsed(base, 7, food, searchable, 2));
  EXPECT_TRUE(CategoryEntryUsed(base, 7, pizza, hidden, 2));
  EXPECT_FALSE(CategoryEntryUsed(base, 7, food, hidden, 2));
  EXPECT_FALSE(CategoryEntryUsed(base, 7, food, notSearchable, 2));
  EXPECT_FALSE(CategoryEntryUsed(base, 7, food, searchable, 1));  // definition past the flags
  tCategoryChoice second = food;
  second.sortList = 1;  // absent list
  EXPECT_FALSE(CategoryEntryUsed(base, 7, second, searchable, 2));
  second.sortList = 2;  // past the entry's lists
  EXPECT_FALSE(CategoryEntryUsed(base, 7, second, searchable, 2));
  tCategoryChoice other = pizza;
  other.minor = tString::FromText("pizza");  // exact comparison
  EXPECT_FALSE(CategoryEntryUsed(base, 7, other, hidden, 2));
  other = food;
  other.major = tString::FromText("Foods");
  EXPECT_FALSE(CategoryEntryUsed(base, 7, other, searchable, 2));

  map::tFeatureCategory three = base;
  three.subListCount = 3;
  // With three lists the second argument matters: 3 is taken and 4 refused, while the entry with
  // two lists was taken at 7.
  EXPECT_TRUE(CategoryEntryUsed(three, 3, food, searchable, 2));
  EXPECT_FALSE(CategoryEntryUsed(three, 4, food, searchable, 2));
  map::tFeatureCategory none = base;
  none.definition = -1;
  // A definition of -1 is refused when flags are given, but accepted below when there are none.
  EXPECT_FALSE(CategoryEntryUsed(none, 0, food, searchable, 2));
  // An extra-section category has no definition and no flags to consult.
  map::tFeatureCategory extra = three;
  extra.definition = -1;
  EXPECT_TRUE(CategoryEntryUsed(extra, 0, food, nullptr, 0));
  EXPECT_TRUE(CategoryEntryUsed(extra, 3, pizza, nullptr, 0));
  EXPECT_FALSE(CategoryEntryUsed(extra, 4, food, nullptr, 0));
  // Without flags the names are still compared: other holds "Foods" by now.
  EXPECT_FALSE(CategoryEntryUsed(extra, 0, other, nullptr, 0));
}

}  // namespace
}  // namespace nearest_items_test
}  // namespace search
