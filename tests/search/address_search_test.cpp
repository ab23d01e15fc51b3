// The address search: the house-number ranges decoded as the map reader
// runs them (kinds 1 to 8, the bases of the previous range, the sides a
// number may lie on), and command 45 through the DataSearch dispatch over
// the address scenario of the search fixture kit: the side and the place
// along the range of every placed number, the gap mark inside a range,
// duplicates, the 20-row cut with its flag, the place filters and the
// backup base map. The 2 m and 20 m points of every placed address lie 18 m
// apart on the ground, by GeographicLib on the Mercator sphere.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "search/address_search.h"
#include "street_search_fixture.h"
#include "support/geo_oracle.h"

namespace search {
namespace address_search_test {
namespace {

using search_test::kScenarioOrigin;
using search_test::tBuiltCard;
using search_test::tCardSpec;
using search_test::tSearchCard;
using namespace street_search_test;

// ---- ranges ----------------------------------------------------------------------

tSegmentControl Control(uint8_t kind, std::array<int32_t, 6> p) {
  tSegmentControl c;
  c.kind = kind;
  c.run = 1;
  for (int i = 0; i < 6; ++i) c.p[i] = p[static_cast<size_t>(i)];
  return c;
}

TEST(DecodeAddressRange, KindsBasesAndValidSides) {
  struct tCase {
    const char* what;
    std::vector<tSegmentControl> controls;  // the last one is decoded for the house
    int32_t house;
    tSideNumbers expected;
  };
  const tSegmentControl kind1 = Control(1, {0, 0, 100, 98, 101, 98});
  const tCase cases[] = {
      {"kind 1, odd: right only", {kind1}, 151, {100, 198, 101, 199, false, true}},
      {"kind 1, even: left only", {kind1}, 150, {100, 198, 101, 199, true, false}},
      {"kind 1, house 0 by parity", {kind1}, 0, {100, 198, 101, 199, true, false}},
      {"a side from 0 is never valid",
       {Control(1, {0, 0, 0, 98, 1, 98})},
       0,
       {0, 98, 1, 99, false, false}},
      {"kind 2: left always",
       {kind1, Control(2, {0, 0, 2, 48, 2, 48})},
       201,
       {200, 248, 201, 249, true, true}},
      {"kind 2: right by parity",
       {kind1, Control(2, {0, 0, 2, 48, 2, 48})},
       202,
       {200, 248, 201, 249, true, false}},
      {"kind 3: right always",
       {Control(3, {0, 0, 250, 48, 251, 48})},
       250,
       {250, 298, 251, 299, true, true}},
      {"kind 3: left by parity",
       {Control(3, {0, 0, 250, 48, 251, 48})},
       251,
       {250, 298, 251, 299, false, true}},
      {"kind 8: both always",
       {Control(8, {0, 0, 200, -50, 201, -50})},
       7,
       {200, 150, 201, 151, true, true}},
      // The address-range rule: kind 4's right side ends where its left does.
      {"kind 4", {Control(4, {200, 100, 0, 0, 0, 0})}, 299, {200, 300, 201, 300, false, true}},
      {"kind 5 after kind 4",
       {Control(4, {200, 100, 0, 0, 0, 0}), Control(5, {300, 50, 0, 0, 0, 0})},
       601,
       {600, 649, 601, 650, false, true}},
      // Kind 6's left side ends where its right does.
      {"kind 6, descending",
       {Control(6, {498, -98, 0, 0, 0, 0})},
       401,
       {497, 400, 498, 400, true, false}},
      {"kind 7 after kind 6",
       {Control(6, {498, -98, 0, 0, 0, 0}), Control(7, {-100, -98, 0, 0, 0, 0})},
       300,
       {299, 202, 300, 203, false, true}},
      {"kind 9 holds no numbers",
       {kind1, Control(9, {1, 2, 3, 4, 5, 6})},
       151,
       {0, 0, 0, 0, false, false}},
  };
  for (const tCase& c : cases) {
    tAddressRange running;
    tSideNumbers n;
    for (const tSegmentControl& control : c.controls)
      DecodeAddressRange(control, c.house, running, n);
    const tSideNumbers& e = c.expected;
    EXPECT_EQ(n.leftFrom, e.leftFrom) << c.what;
    EXPECT_EQ(n.leftTo, e.leftTo) << c.what;
    EXPECT_EQ(n.rightFrom, e.rightFrom) << c.what;
    EXPECT_EQ(n.rightTo, e.rightTo) << c.what;
    EXPECT_EQ(n.leftValid, e.leftValid) << c.what;
    EXPECT_EQ(n.rightValid, e.rightValid) << c.what;
  }
}

// ---- through the DataSearch dispatch ------------------------------------------------------

tAddressAnswer FindOn(tSearchCard& run, const std::string& street, int32_t house,
                      const tNameQuad& place = {}) {
  tAddressArgs a;
  a.sequence = 45;
  a.houseNumber = house;
  a.street.name = T(street);
  a.place = place;
  const tAddressAnswer answer = Ask<tFindAddressRequest, tFindAddressReply>(run, a);
  EXPECT_EQ(answer.sequence, 45);
  return answer;
}

// Where a row was placed: on the street at `on`, a step of direction
// (dN, dE), on one side.
struct tPlaced {
  tMercatorPos on;
  int32_t dN = 0;
  int32_t dE = 0;
  bool left = false;
};

// The 2 m point lies 2 ground metres (2 / cos(latitude) units) off the
// street point on its side, the 20 m point 20: each within a unit and a
// half, per axis, of the exact offset.
::testing::AssertionResult PlacedAt(const tAddressResult& row, const tPlaced& p) {
  const double cosine = std::cos(MercatorToGeo(p.on).latitude);
  const double length = std::hypot(p.dN, p.dE);
  // Left of the direction of travel: (dE, -dN) in (north, east).
  const double sign = p.left ? 1 : -1;
  auto check = [&](const tMercatorPos& got, double metres) {
    const double n = p.on.northing + sign * metres / cosine * p.dE / length;
    const double e = p.on.easting - sign * metres / cosine * p.dN / length;
    return std::fabs(got.northing - n) <= 1.5 && std::fabs(got.easting - e) <= 1.5;
  };
  if (check(row.second, kNearOffsetMetres) && check(row.first, kFarOffsetMetres)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "2 m point " << row.second.northing - kScenarioOrigin.northing << ","
         << row.second.easting - kScenarioOrigin.easting << ", 20 m point "
         << row.first.northing - kScenarioOrigin.northing << ","
         << row.first.easting - kScenarioOrigin.easting << " for the street point "
         << p.on.northing - kScenarioOrigin.northing << ","
         << p.on.easting - kScenarioOrigin.easting;
}

constexpr int32_t kEast = 1;
constexpr int32_t kWest = -1;

tPlaced Along(int32_t north, int32_t east, int32_t direction, bool left) {
  return {At(north, east), 0, direction, left};
}

class AddressSearch : public tScenarioTest<&search_test::AddressScenario> {
 protected:
  tAddressAnswer Find(const std::string& street, int32_t house, const tNameQuad& place = {}) {
    return FindOn(*run_, street, house, place);
  }
};

TEST_F(AddressSearch, EachNumberOnItsSideAndAtItsShareOfTheRange) {
  struct tRow {
    tPlaced placed;
    std::string place;
    std::string text;
  };
  struct tCase {
    const char* what;
    const char* street;
    int32_t house;
    std::vector<tRow> rows;
  };
  const std::string springfield = "SPRINGFIELD", shelbyville = "SHELBYVILLE";
  const tCase cases[] = {
      // Kind 1, left 100-198 and right 101-199 over 200 units: right only,
      // 50/98 along. The westward segment's kind 8 range (200-150,
      // 201-151) holds it on both sides; address_b's kind 1 on its right.
      {"odd 151",
       "MAIN ST",
       151,
       {{Along(0, 102, kEast, false), shelbyville, "65802"},
        {Along(100, 502, kWest, true), shelbyville, "65802"},
        {Along(100, 500, kWest, false), shelbyville, "65802"},
        {Along(1000, 204, kEast, false), shelbyville, "65802"}}},
      // Kind 6, right 498 down to 400: the from-number at the range's first point.
      {"a descending range",
       "MAIN ST",
       498,
       {{Along(100, 800, kWest, false), shelbyville, "65802"}}},
      // Kind 6's left side 497 down to 400 (not 401): 96/97 along.
      {"kind 6 left", "MAIN ST", 401, {{Along(100, 702, kWest, true), shelbyville, "65802"}}},
      // Kind 4's right side 201 to 300 (not 299): 98/99 along the 100
      // units before the gap mark. Kind 3's right side at its end, kind 7's
      // left at its start, address_b's second range at its end.
      {"kind 4 right",
       "MAIN ST",
       299,
       {{Along(0, 400, kEast, false), shelbyville, "65802"},
        {Along(0, 498, kEast, false), springfield, "65801"},
        {Along(100, 700, kWest, true), shelbyville, "65802"},
        {Along(1000, 800, kEast, false), shelbyville, "65802"}}},
      // 100 drawn units, a gap mark, a move of 200, 100 drawn units: 151 is
      // 102.04 units into the 200 drawn, 2 into the part after the gap.
      {"a gap mark inside the range",
       "GAP LN",
       151,
       {{Along(300, 302, kEast, false), springfield, "65801"}}},
      {"two equal segments, one row",
       "OVERLAP AVE",
       150,
       {{Along(600, 204, kEast, true), springfield, "65801"}}},
      {"house 0", "MAIN ST", 0, {}},
      {"no range holds it", "MAIN ST", 1000, {}},
      {"no ranges", "ELM ST", 100, {}},
      {"no such street", "MAPLE ST", 151, {}},
  };
  for (const tCase& c : cases) {
    const tAddressAnswer answer = Find(c.street, c.house);
    EXPECT_EQ(answer.list.more, 0) << c.what;
    ASSERT_EQ(answer.list.count, static_cast<int16_t>(c.rows.size())) << c.what;
    for (size_t i = 0; i < c.rows.size(); ++i) {
      const tAddressResult& row = *answer.list.At(static_cast<int32_t>(i));
      EXPECT_TRUE(PlacedAt(row, c.rows[i].placed)) << c.what << " row " << i;
      EXPECT_EQ(row.houseNumber, c.house) << c.what;
      EXPECT_EQ(row.street.name.ToUtf8(), c.street) << c.what;
      EXPECT_EQ(row.place.text1.ToUtf8(), c.rows[i].place) << c.what << " row " << i;
      EXPECT_EQ(row.text.ToUtf8(), c.rows[i].text) << c.what << " row " << i;
    }
  }
}

TEST_F(AddressSearch, TwentyRowsAndTheFlagWhenThereAreMore) {
  struct tCase {
    int32_t house;
    int16_t rows;
    uint8_t more;
  };
  // MANY WAY: 21 segments, the last without 151 on its right side.
  for (const tCase& c : {tCase{151, 20, 0}, tCase{152, 20, 1}, tCase{351, 1, 0}}) {
    const tAddressAnswer answer = Find("MANY WAY", c.house);
    EXPECT_EQ(answer.list.count, c.rows) << c.house;
    EXPECT_EQ(answer.list.more, c.more) << c.house;
  }
}

TEST_F(AddressSearch, ThePlaceChoosesTheSegmentsAndTheSides) {
  struct tCase {
    const char* what;
    tNameQuad place;
    int16_t rows;
  };
  tNameQuad region;
  region.text3 = T("MISSOURI");
  tNameQuad otherRegion;
  otherRegion.text3 = T("KANSAS");
  // 151 on MAIN ST: four rows, all with Shelbyville's names (table above).
  const tCase cases[] = {
      {"the right side's place", Shelbyville(), 4},
      {"the left side's place: no side of it holds 151", Springfield(), 0},
      {"a region only", region, 4},
      // The first segment's areas lie in Missouri: it is refused; the
      // others have no areas.
      {"another region", otherRegion, 3},
  };
  for (const tCase& c : cases) {
    EXPECT_EQ(Find("MAIN ST", 151, c.place).list.count, c.rows) << c.what;
  }
}

TEST(AddressSearchBackup, AStreetOnlyInTheBackupBaseMapIsNotFound) {
  search_test::tSegment segment;
  const search_test::tPos origin = kScenarioOrigin;
  segment.points = {{origin.northing + 5000, origin.easting},
                    {origin.northing + 5000, origin.easting + 400}};
  segment.ranges = {{1, 1, {0, 0, 100, 98, 101, 98}}};
  segment.names = {"BAYSIDE DR"};
  struct tCase {
    const char* what;
    const char* file;
    int16_t rows;
  };
  for (const tCase& c : {tCase{"in the backup base map", "address_bak.ky5", 0},
                         tCase{"in a regular library", "address_a.ky5", 1}}) {
    tCardSpec spec = search_test::AddressScenario();
    for (search_test::tLibrarySpec& l : spec.libraries) {
      if (l.file == c.file) l.streets.push_back({"BAYSIDE DR", "", 0, 0, {segment}});
    }
    const tBuiltCard card = search_test::Build(spec);
    ASSERT_TRUE(card.Ok()) << card.error;
    tSearchCard run(card);
    ASSERT_GE(run.LibraryNumber("address_bak.ky5"), 0);
    EXPECT_EQ(FindOn(run, "BAYSIDE DR", 151).list.count, c.rows) << c.what;
  }
}

TEST_F(AddressSearch, TheTwoPointsLieEighteenMetresApartOnTheGround) {
  std::vector<tAddressResult> rows;
  const std::pair<const char*, int32_t> asked[] = {{"MAIN ST", 151}, {"MAIN ST", 299},
                                                   {"MAIN ST", 401}, {"MAIN ST", 498},
                                                   {"GAP LN", 151},  {"MANY WAY", 152}};
  for (const auto& [street, house] : asked) {
    const tAddressAnswer answer = Find(street, house);
    for (int32_t i = 0; i < answer.list.count; ++i) rows.push_back(*answer.list.At(i));
  }
  ASSERT_GE(rows.size(), 30u);
  std::vector<std::string> lines;
  for (const tAddressResult& row : rows) {
    const tGeoPos near = MercatorToGeo(row.second);
    const tGeoPos far = MercatorToGeo(row.first);
    std::ostringstream line;
    line.precision(17);
    line << near.latitude / kDegree << ' ' << near.longitude / kDegree << ' '
         << far.latitude / kDegree << ' ' << far.longitude / kDegree;
    lines.push_back(line.str());
  }
  const std::vector<std::vector<double>> distances = geo_oracle::RunNumbers(
      "/usr/bin/python3 " UNIT_SOURCE_DIR "/tests/search/oracles/ground_distance.py", lines, 1);
  ASSERT_EQ(distances.size(), rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    // Two Mercator units on the ground at the row's latitude.
    const double tolerance = 2 * std::cos(MercatorToGeo(rows[i].second).latitude);
    EXPECT_NEAR(distances[i][0], kFarOffsetMetres - kNearOffsetMetres, tolerance) << lines[i];
  }
}

}  // namespace
}  // namespace address_search_test
}  // namespace search
