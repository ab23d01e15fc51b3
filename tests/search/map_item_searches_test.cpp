// Commands 24 and 88 over the nearest scenario's card, loaded by the unit's
// map database: the rows are the n nearest category places by a distance
// computed here on the sphere where an arc minute is a nautical mile
// (haversine), in ascending order, with matching bearings; one place listed
// by several libraries stands once; the scan and the map query paths; a
// maximum of 0; an exact name that does not occur; the contains filter; a
// reference by the date line; a request older than the cancel's stamp.
#include "search/map_item_searches.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "search/search_cancel.h"
#include "search_card.h"
#include "search_maps.h"

namespace search {
namespace map_item_searches_test {
namespace {

using search_test::tBuiltCard;
using search_test::tSearchCard;

constexpr double kPi = 3.14159265358979323846;
constexpr double kNmPerRadianHere = 180.0 * 60.0 / kPi;

// Replies are kept in storage made before the task runs.
constexpr int kMostReplies = 64;
tMapItemsAnswer gReplies[kMostReplies];
int gReplyCount = 0;
uint32_t gTick = 0;

uint32_t Clock() { return gTick; }
void Keep(const tMapItemsAnswer& answer, tMailAddress) {
  if (gReplyCount < kMostReplies) gReplies[gReplyCount++] = answer;
}

struct tExpected {
  std::string name;
  double distance;
  double bearing;
};

// The great circle distance (nm) and initial bearing (radians 0 .. 2 pi).
tExpected Measure(const std::string& name, const tGeoPos& from, const tGeoPos& to) {
  const double dLat = to.latitude - from.latitude;
  const double dLon = to.longitude - from.longitude;
  const double h = std::sin(dLat / 2) * std::sin(dLat / 2) +
                   std::cos(from.latitude) * std::cos(to.latitude) * std::sin(dLon / 2) *
                       std::sin(dLon / 2);
  const double angle = 2 * std::asin(std::min(1.0, std::sqrt(h)));
  double bearing = std::atan2(std::sin(dLon) * std::cos(to.latitude),
                              std::cos(from.latitude) * std::sin(to.latitude) -
                                  std::sin(from.latitude) * std::cos(to.latitude) * std::cos(dLon));
  if (bearing < 0) bearing += 2 * kPi;
  return {name, angle * kNmPerRadianHere, bearing};
}

// Every distinct place (name and position) of the category in the card.
std::vector<tExpected> Nearest(const search_test::tCardSpec& card, const std::string& major,
                               const tGeoPos& from, const std::string& contains) {
  std::set<std::pair<std::string, std::pair<int32_t, int32_t>>> seen;
  std::vector<tExpected> all;
  for (const auto& library : card.libraries) {
    for (const auto& category : library.categories) {
      if (category.major != major) continue;
      for (const auto& point : category.points) {
        if (!contains.empty() && point.name.find(contains) == std::string::npos) continue;
        if (!seen.insert({point.name, {point.position.northing, point.position.easting}}).second) {
          continue;
        }
        const tMercatorPos at{point.position.northing, point.position.easting};
        all.push_back(Measure(point.name, from, MercatorToGeo(at)));
      }
    }
  }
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
