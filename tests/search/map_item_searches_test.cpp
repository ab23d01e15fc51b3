// Commands 24 and 88 over the nearest scenario's card, loaded by the unit's
// map database: the rows are the n nearest category places by GeographicLib
// on the sphere where an arc minute is a nautical mile, in ascending order,
// with matching bearings; one place listed
// by several libraries stands once; the scan and the map query paths; a
// maximum of 0; an exact name that does not occur; the contains filter; a
// reference by the date line; a request older than the cancel's stamp;
// the block reads of a scan narrowed by an exact name.
#include "search/map_item_searches.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "search/search_cancel.h"
#include "counting_drive.h"
#include "search_card.h"
#include "support/geo_oracle.h"
#include "search_maps.h"

namespace search {
namespace map_item_searches_test {
namespace {

using search_test::tBuiltCard;
using search_test::tSearchCard;

constexpr double kPi = 3.14159265358979323846;

// Replies are kept in storage made before the task runs.
constexpr int kMostReplies = 64;
tMapItemsAnswer gReplies[kMostReplies];
int gReplyCount = 0;
uint32_t gTick = 0;

uint32_t Clock() { return gTick; }
// A slow search: every look at the clock finds it 60 ms later; after
// gCancelAfter looks (when positive) the search is cancelled.
int gLooks = 0;
int gCancelAfter = 0;
uint32_t SlowClock() {
  gTick += 60;
  if (++gLooks == gCancelAfter) SearchCancel().CancelMapSearch();
  return gTick;
}
uint32_t gReplyTicks[kMostReplies];
void Keep(const tMapItemsAnswer& answer, tMailAddress) {
  if (gReplyCount >= kMostReplies) return;
  gReplyTicks[gReplyCount] = gTick;
  gReplies[gReplyCount++] = answer;
}

struct tExpected {
  std::string name;
  double distance;
  double bearing;
};

// GeographicLib on the sphere where an arc minute is a nautical mile: the
// distance (nm) and initial azimuth (radians, [0, 2 pi)) from the reference
// to each place.
void Measure(const tGeoPos& from, std::vector<tExpected>& places,
             const std::vector<tGeoPos>& at) {
  std::vector<std::string> lines;
  for (const tGeoPos& to : at) {
    std::ostringstream line;
    line.precision(17);
    line << from.latitude * 180 / kPi << ' ' << from.longitude * 180 / kPi << ' '
         << to.latitude * 180 / kPi << ' ' << to.longitude * 180 / kPi;
    lines.push_back(line.str());
  }
  const std::vector<std::vector<double>> answers = geo_oracle::RunNumbers(
      "/usr/bin/python3 " UNIT_SOURCE_DIR "/tests/search/oracles/geodesic.py", lines, 2);
  ASSERT_EQ(answers.size(), places.size());
  for (size_t i = 0; i < places.size(); ++i) {
    places[i].distance = answers[i][0];
    places[i].bearing = answers[i][1];
  }
}

// Every distinct place (name and position) of the category in the card.
std::vector<tExpected> Nearest(const search_test::tCardSpec& card, const std::string& major,
                               const tGeoPos& from, const std::string& contains) {
  std::set<std::pair<std::string, std::pair<int32_t, int32_t>>> seen;
  std::vector<tExpected> all;
  std::vector<tGeoPos> at;
  for (const auto& library : card.libraries) {
    for (const auto& category : library.categories) {
      if (category.major != major) continue;
      for (const auto& point : category.points) {
        if (!contains.empty() && point.name.find(contains) == std::string::npos) continue;
        if (!seen.insert({point.name, {point.position.northing, point.position.easting}}).second) {
          continue;
        }
        all.push_back({point.name, 0, 0});
        at.push_back(MercatorToGeo({point.position.northing, point.position.easting}));
      }
    }
  }
  Measure(from, all, at);
  std::stable_sort(all.begin(), all.end(),
                   [](const tExpected& a, const tExpected& b) { return a.distance < b.distance; });
  return all;
}

class MapItemSearchesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    spec_ = new search_test::tCardSpec(search_test::NearestScenario());
    card_ = new tBuiltCard(search_test::Build(*spec_));
  }
  static void TearDownTestSuite() {
    delete card_;
    delete spec_;
  }
  void SetUp() override {
    ASSERT_TRUE(card_->Ok()) << card_->error;
    Forget();
    gTick = 100000;
    gLooks = 0;
    gCancelAfter = 0;
    run_.emplace(*card_);
    // Loading the maps cancels the map searches with a fresh stamp.
    SearchCancel().Clear();
  }
  // The rows hold map items: they go before the map database does.
  void TearDown() override {
    Forget();
    run_.reset();
    SearchCancel().Clear();
  }
  static void Forget() {
    for (tMapItemsAnswer& reply : gReplies) reply = tMapItemsAnswer();
    gReplyCount = 0;
  }
  tSearchCard& Run() { return *run_; }

  static tMapItemsNearArgs Near(const char* major, const char* minor, int16_t rows,
                                const tGeoPos& at) {
    tMapItemsNearArgs a;
    a.requestNumber = 1;
    a.sequence = 9;
    a.category = tString::FromText(major);
    a.subcategory = tString::FromText(minor);
    a.useSubcategory = 1;
    a.reference = at;
    a.maxRows = rows;
    return a;
  }

  // The final reply's rows against the n nearest places.
  static void ExpectNearest(const std::vector<tExpected>& expected, size_t n) {
    ASSERT_GE(gReplyCount, 1);
    const tMapItemsAnswer& last = gReplies[gReplyCount - 1];
    EXPECT_EQ(last.list.isFinal, 1);
    EXPECT_EQ(last.sequence, 9);
    const size_t rows = std::min(n, expected.size());
    ASSERT_EQ(static_cast<size_t>(last.list.count), rows);
    std::multiset<std::string> want, got;
    for (size_t i = 0; i < rows; ++i) {
      const tMapResult& row = *last.list.At(static_cast<int32_t>(i));
      want.insert(expected[i].name);
      got.insert(row.name.ToUtf8());
      EXPECT_NEAR(row.distanceNm, expected[i].distance, 1e-3) << i;
      if (i > 0) {
        EXPECT_LE(last.list.At(static_cast<int32_t>(i) - 1)->distanceNm, row.distanceNm);
      }
      const auto same = std::find_if(expected.begin(), expected.end(), [&](const tExpected& e) {
        return e.name == row.name.ToUtf8();
      });
      ASSERT_NE(same, expected.end());
      const double turn = std::fmod(std::fabs(row.bearing - same->bearing), 2 * kPi);
      EXPECT_LT(std::min(turn, 2 * kPi - turn), 1e-4) << row.name.ToUtf8();
      EXPECT_TRUE(static_cast<bool>(row.item)) << i;
    }
    // Ties stand in either order, so the names are compared as a whole.
    EXPECT_EQ(got, want);
  }

  static search_test::tCardSpec* spec_;
  static tBuiltCard* card_;
  std::optional<tSearchCard> run_;
};
search_test::tCardSpec* MapItemSearchesTest::spec_ = nullptr;
tBuiltCard* MapItemSearchesTest::card_ = nullptr;

tGeoPos GeoOf(search_test::tPos p) { return MercatorToGeo({p.northing, p.easting}); }

TEST_F(MapItemSearchesTest, ShortCategoriesAreScannedAndOnePlaceStandsOnce) {
  tSearchCard& run = Run();
  const tGeoPos at = GeoOf(search_test::kNearReference);
  for (const int16_t rows : {int16_t{4}, int16_t{8}}) {
    Forget();
    run.OnTask([&] { FindMapItemsNear(Near("Fuel", "Gas Stations", rows, at), {&Clock, &Keep}); });
    ExpectNearest(Nearest(*spec_, "Fuel", at, ""), static_cast<size_t>(rows));
  }
}

TEST_F(MapItemSearchesTest, LongCategoriesGoThroughTheMapQuery) {
  tSearchCard& run = Run();
  const tGeoPos at = GeoOf(search_test::kNearReference);
  run.OnTask([&] { FindMapItemsNear(Near("Food", "Restaurants", 10, at), {&Clock, &Keep}); });
  ExpectNearest(Nearest(*spec_, "Food", at, ""), 10);
}

TEST_F(MapItemSearchesTest, AReferenceByTheDateLineMeasuresAcrossIt) {
  tSearchCard& run = Run();
  const tGeoPos at = GeoOf(search_test::kDateLineReference);
  run.OnTask([&] { FindMapItemsNear(Near("Fuel", "Gas Stations", 4, at), {&Clock, &Keep}); });
  ExpectNearest(Nearest(*spec_, "Fuel", at, ""), 4);
}

TEST_F(MapItemSearchesTest, EmptyAnswers) {
  tSearchCard& run = Run();
  const tGeoPos at = GeoOf(search_test::kNearReference);
  struct tCase {
    const char* what;
    int16_t rows;
    const char* name;
  } cases[] = {{"a maximum of 0", 0, nullptr},
               {"a negative maximum", -3, nullptr},
               {"an exact name that does not occur", 5, "NO SUCH STATION"}};
  for (const tCase& c : cases) {
    Forget();
    tMapItemsNearArgs a = Near("Fuel", "Gas Stations", c.rows, at);
    if (c.name) {
      a.name = tString::FromText(c.name);
      a.useName = 1;
    }
    run.OnTask([&] { FindMapItemsNear(a, {&Clock, &Keep}); });
    ASSERT_EQ(gReplyCount, 1) << c.what;
    EXPECT_EQ(gReplies[0].list.isFinal, 1) << c.what;
    EXPECT_EQ(gReplies[0].list.count, 0) << c.what;
  }
}

TEST_F(MapItemSearchesTest, AnExactNameKeepsOnlyThatName) {
  tSearchCard& run = Run();
  const tGeoPos at = GeoOf(search_test::kNearReference);
  tMapItemsNearArgs a = Near("Fuel", "Gas Stations", 5, at);
  a.name = tString::FromText("SHELL");
  a.useName = 1;
  run.OnTask([&] { FindMapItemsNear(a, {&Clock, &Keep}); });
  ASSERT_GE(gReplyCount, 1);
  const tMapItemsAnswer& last = gReplies[gReplyCount - 1];
  ASSERT_EQ(last.list.count, 1);
  EXPECT_EQ(last.list.At(0)->name.ToUtf8(), "SHELL");
}

// An exact name reads that name's records alone: the scan of the whole
// category reads each of its records' positions; the named one only the
// binary searches' names and its two records.
TEST_F(MapItemSearchesTest, AnExactNameReadsOnlyItsOwnRecords) {
  run_.reset();
  run_.emplace(*card_, &search_test::CountingDrive);
  SearchCancel().Clear();
  const tGeoPos at = GeoOf(search_test::kNearReference);
  int64_t reads[2] = {};
  int32_t rows[2] = {};
  for (int named = 0; named < 2; ++named) {
    Forget();
    tMapItemsNearArgs a = Near("Fuel", "Gas Stations", 20, at);
    if (named) {
      a.name = tString::FromText("SHELL");
      a.useName = 1;
    }
    const int64_t before = search_test::gBlockReads.load();
    Run().OnTask([&] { FindMapItemsNear(a, {&Clock, &Keep}); });
    reads[named] = search_test::gBlockReads.load() - before;
    ASSERT_EQ(gReplyCount, 1);
    rows[named] = gReplies[0].list.count;
  }
  EXPECT_EQ(rows[1], 1);
  EXPECT_GT(rows[0], 10);
  EXPECT_LT(reads[1] * 4, reads[0]) << reads[1] << " " << reads[0];
}

// A scan offers one record of each library in turn. Through one holder of
// library files each library's file is opened once for all its records,
// and every position comes out as through a file of its own.
TEST_F(MapItemSearchesTest, RecordPositionsThroughHeldFilesOpenEachLibraryOnce) {
  run_.reset();
  run_.emplace(*card_, &search_test::CountingDrive);
  constexpr int kMost = 256;
  tCategoryRecordRef refs[kMost];
  bool own[kMost] = {};
  bool held[kMost] = {};
  tMercatorPos ownAt[kMost];
  tMercatorPos heldAt[kMost];
  int count = 0;
  int libraries = 0;
  int64_t opens = 0;
  Run().OnTask([&] {
    // Record r of every library's first list, r = 0, 1, ...
    for (int32_t r = 0; count < kMost; ++r) {
      const int before = count;
      for (int16_t n = 0; n < Run().LibraryCount() && count < kMost; ++n) {
        const map::tKy5LibraryRef lib = map::gMapDatabase->Library(n);
        if (!lib || lib->categoryCount < 1 || r >= lib->categories[0].itemCount) continue;
        if (r == 0) ++libraries;
        const map::tCategorySubList& list = lib->categories[0].subLists[0];
        refs[count++] = {n, list.flags, list.position, r};
      }
      if (count == before) break;
    }
    for (int i = 0; i < count; ++i) {
      own[i] = GetCategoryRecordPosition(refs[i], false, tString(), ownAt[i]);
    }
    const int64_t before = search_test::gOpens.load();
    tLibraryFiles files;
    for (int i = 0; i < count; ++i) {
      held[i] = GetCategoryRecordPosition(refs[i], false, tString(), heldAt[i], files);
    }
    opens = search_test::gOpens.load() - before;
  });
  ASSERT_GT(libraries, 1);
  ASSERT_GT(count, 2 * libraries);
  EXPECT_EQ(opens, libraries);
  for (int i = 0; i < count; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(held[i], own[i]);
    EXPECT_EQ(heldAt[i].northing, ownAt[i].northing);
    EXPECT_EQ(heldAt[i].easting, ownAt[i].easting);
  }
}

TEST_F(MapItemSearchesTest, TheNameSearchTakesNamesContainingTheText) {
  tSearchCard& run = Run();
  const tGeoPos at = GeoOf(search_test::kNearReference);
  tMapItemsByNameArgs a;
  a.requestNumber = 1;
  a.sequence = 9;
  a.category = tString::FromText("Fuel");
  a.subcategory = tString::FromText("Gas Stations");
  a.name = tString::FromText("shel");
  a.reference = at;
  a.maxRows = 1000;
  a.radiusNm = 26;
  run.OnTask([&] { FindMapItemsByName(a, {&Clock, &Keep}); });
  // "SHE LL" holds the letters only with a blank between them.
  ExpectNearest(Nearest(*spec_, "Fuel", at, "SHEL"), 1000);
}

TEST_F(MapItemSearchesTest, ASlowSearchRepliesEvery500MsSortedAndFinalLast) {
  tSearchCard& run = Run();
  const tGeoPos at = GeoOf(search_test::kNearReference);
  for (const char* major : {"Fuel", "Food"}) {
    Forget();
    // The search's first look at the clock is its start.
    const uint32_t start = gTick + 60;
    const char* minor = std::string(major) == "Fuel" ? "Gas Stations" : "Restaurants";
    run.OnTask([&] { FindMapItemsNear(Near(major, minor, 6, at), {&SlowClock, &Keep}); });
    ASSERT_GE(gReplyCount, 2) << major;
    for (int i = 0; i < gReplyCount; ++i) {
      const tMapItemsAnswer& reply = gReplies[i];
      EXPECT_EQ(reply.list.isFinal, i + 1 == gReplyCount ? 1 : 0) << major << " " << i;
      for (int32_t k = 1; k < reply.list.count; ++k) {
        EXPECT_LE(reply.list.At(k - 1)->distanceNm, reply.list.At(k)->distanceNm);
      }
      if (reply.list.isFinal) continue;
      const int32_t since = static_cast<int32_t>(gReplyTicks[i] - (i == 0 ? start : gReplyTicks[i - 1]));
      EXPECT_GE(since, i == 0 ? 250 : 500) << major << " " << i;
    }
    ExpectNearest(Nearest(*spec_, major, at, ""), 6);
  }
}

TEST_F(MapItemSearchesTest, ACancelledSearchSendsNoFinalReplyAndTheNextCompletes) {
  tSearchCard& run = Run();
  const tGeoPos at = GeoOf(search_test::kNearReference);
  tMapItemsNearArgs a = Near("Fuel", "Gas Stations", 6, at);
  gCancelAfter = 12;
  run.OnTask([&] { FindMapItemsNear(a, {&SlowClock, &Keep}); });
  for (int i = 0; i < gReplyCount; ++i) EXPECT_EQ(gReplies[i].list.isFinal, 0) << i;
  Forget();
  gCancelAfter = 0;
  a.requestNumber = static_cast<int32_t>(SearchCancel().MapSearchStamp()) + 1;
  run.OnTask([&] { FindMapItemsNear(a, {&SlowClock, &Keep}); });
  ASSERT_GE(gReplyCount, 1);
  EXPECT_EQ(gReplies[gReplyCount - 1].list.isFinal, 1);
  ExpectNearest(Nearest(*spec_, "Fuel", at, ""), 6);
}

TEST_F(MapItemSearchesTest, ARequestOlderThanTheCancelSendsNothing) {
  tSearchCard& run = Run();
  const tGeoPos at = GeoOf(search_test::kNearReference);
  SearchCancel().CancelMapSearch();
  tMapItemsNearArgs a = Near("Fuel", "Gas Stations", 4, at);
  a.requestNumber = static_cast<int32_t>(SearchCancel().MapSearchStamp());
  run.OnTask([&] { FindMapItemsNear(a, {&Clock, &Keep}); });
  EXPECT_EQ(gReplyCount, 0);
  a.requestNumber += 1;
  run.OnTask([&] { FindMapItemsNear(a, {&Clock, &Keep}); });
  EXPECT_EQ(gReplyCount, 1);
}

}  // namespace
}  // namespace map_item_searches_test
}  // namespace search
