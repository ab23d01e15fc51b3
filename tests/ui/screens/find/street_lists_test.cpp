// The street result lists' texts and the Addresses order, and the stored
// choices of Find Address (record 78) and Find Intersection (record 69)
// against streams built byte by byte here.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "kernel/stream.h"
#include "record_bytes.h"
#include "support/geo_oracle.h"
#include "ui/screens/find/find_address.h"
#include "ui/screens/find/find_intersection.h"
#include "ui/screens/find/street_lists.h"

namespace ui::screens::find {
namespace street_lists_test {
namespace {

// Passed to each cell builder; the expected texts, such as "Osage County" and the "N" and "NE"
// directions, are the English ones.
constexpr int32_t kEnglish = 0;
constexpr double kDegree = 3.14159265358979323846 / 180.0;

tString U(const char* utf8) {
  return tString::FromUtf8(utf8);
}

// Fills the entry by hand: e.second holds the street type, and e.a and e.b hold direction codes
// printed before and after the name. In the cases below, prefix 1 gives "N", suffix 2 gives "NE",
// and 0 prints nothing, not even a space.
tFindEntry Street(const char* name, const char* type, int32_t prefix, int32_t suffix) {
  tFindEntry e;
  e.name = U(name);
  e.second = U(type);
  e.a = prefix;
  e.b = suffix;
  return e;
}

// The arguments follow the aggregate order of tNameQuad: city, county, state, country. Swapping
// two of them still compiles, since all four are strings.
tNameQuad Place(const char* city, const char* county, const char* state, const char* country) {
  return tNameQuad{U(city), U(county), U(state), U(country)};
}

// The cell has two lines, house and street above, place and postal code below. Two spaces always
// precede the postal code in these cases, even an empty one, hence the trailing blanks after
// "France". The county stands in for a missing city only when the country is USA: Osage is shown,
// Somme is not.
TEST(StreetListTexts, AddressCellsAndPlaces) {
  struct tCase {
    const char* what;
    int32_t house;
    tFindEntry street;
    tNameQuad place;
    const char* postal;
    const char* cell;
  } const cases[] = {
      {"a two-letter state leaves the country out", 12, Street("Main", "St", 1, 0),
       Place("Springfield", "Greene", "OK", "USA"), "74101", "12 N Main St\nSpringfield, OK  74101"},
      {"no city in the USA: the county", 7, Street("Oak", "", 0, 0),
       Place("", "Osage", "OK", "USA"), "74056", "7 Oak\nOsage County, OK  74056"},
      {"a long state: city, state, country", 3, Street("Elm", "Ave", 0, 2),
       Place("Springfield", "Greene", "Missouri", "USA"), "65801",
       "3 Elm Ave NE\nSpringfield, Missouri, USA  65801"},
      {"no city outside the USA: no county either", 5, Street("Rue", "", 0, 0),
       Place("", "Somme", "Picardie", "France"), "", "5 Rue\nPicardie, France  "},
      {"only a country", 9, Street("High", "St", 0, 0), Place("", "", "", "UK"), "X1",
       "9 High St\nUK  X1"},
  };
  for (const tCase& c : cases) {
    tAddressResult row;
    row.houseNumber = c.house;
    row.street = c.street;
    row.place = c.place;
    // An address result carries its postal code in text, unlike the crossing and intersection
    // rows, which have a postalCode field.
    row.text = U(c.postal);
    EXPECT_EQ(AddressCellText(row, kEnglish).ToUtf8(), c.cell) << c.what;
  }
}

// Here everything is on one line, and a separator is written only when text already stands before
// it. An empty street therefore gives "Springfield, Canada" with no leading comma, and a postal
// code alone gives "65801" with no leading space. One space precedes the postal code, not the two
// of the address cell.
TEST(StreetListTexts, StreetsFoundSeparatorsOnlyAfterText) {
  struct tCase {
    tFindEntry street;
    tNameQuad place;
    const char* postal;
    const char* cell;
  } const cases[] = {
      {Street("Main", "St", 1, 0), Place("Springfield", "Greene", "OK", "USA"), "74101",
       "N Main St, Springfield, OK 74101"},
      {Street("Main", "St", 0, 0), Place("", "Osage", "OK", "USA"), "74056",
       "Main St, Osage County, OK 74056"},
      {Street("Main", "", 0, 0), Place("Springfield", "", "Missouri", "USA"), "",
       "Main, Springfield, Missouri, USA"},
      {Street("Main", "", 0, 0), Place("", "", "", ""), "65801", "Main 65801"},
      // An empty street: nothing leads the first part.
      {Street("", "", 0, 0), Place("Springfield", "", "", "Canada"), "", "Springfield, Canada"},
      {Street("", "", 0, 0), Place("", "", "", ""), "65801", "65801"},
  };
  for (const tCase& c : cases) {
    tCrossingStreet row;
    row.street = c.street;
    row.place = c.place;
    row.postalCode = U(c.postal);
    EXPECT_EQ(StreetsFoundCellText(row, kEnglish).ToUtf8(), c.cell) << c.cell;
  }
}

// With "MO" the state follows the city; "Missouri" is dropped entirely instead of bringing in the
// country, as it does in the address cell. A missing city is again replaced by the county.
TEST(StreetListTexts, IntersectionCellsShowOnlyATwoLetterStateAndNoCountry) {
  struct tCase {
    tNameQuad place;
    const char* cell;
  } const cases[] = {
      {Place("Springfield", "Greene", "MO", "USA"), "N Main St + Elm Ave Springfield, MO  65801"},
      {Place("Springfield", "Greene", "Missouri", "USA"), "N Main St + Elm Ave Springfield  65801"},
      {Place("", "Greene", "MO", "USA"), "N Main St + Elm Ave Greene County, MO  65801"},
  };
  for (const tCase& c : cases) {
    tStreetIntersection row;
    row.first = Street("Main", "St", 1, 0);
    row.second = Street("Elm", "Ave", 0, 0);
    row.place = c.place;
    row.postalCode = U("65801");
    EXPECT_EQ(IntersectionCellText(row, kEnglish).ToUtf8(), c.cell);
    // The go-to name is built from the two streets alone, so it stays the same for every place in
    // the table.
    EXPECT_EQ(IntersectionGoToName(row, kEnglish).ToUtf8(), "N Main St + Elm Ave");
  }
}

// ---- the Addresses order -------------------------------------------------------------------

// A point distanceNm from the origin on the bearing (degrees), on the
// unit's sphere, as a world position.
tMercatorPos Toward(const tGeoPos& origin, double distanceNm, double bearingDegrees) {
  // Converts miles to an angle in radians at one nautical mile per arc minute: 60 nm / 3437.75 is
  // about 0.01745, which is one degree.
  const double d = distanceNm / 3437.746770784939;
  const double b = bearingDegrees * kDegree;
  const double lat = std::asin(std::sin(origin.latitude) * std::cos(d) +
                               std::cos(origin.latitude) * std::sin(d) * std::cos(b));
  // The longitude is not wrapped at 180 degrees, so an origin must lie farther from the date line
  // than the distance asked for. Both origins used below do.
  const double lon = origin.longitude + std::atan2(std::sin(b) * std::sin(d) * std::cos(origin.latitude),
                                                   std::cos(d) - std::sin(origin.latitude) * std::sin(lat));
  return GeoToMercator(tGeoPos{lat, lon});
}

// GeographicLib's distance on the sphere of one nautical mile per arc
// minute, rounded as the list rounds.
std::vector<int32_t> OracleWholeMiles(const tGeoPos& from, const std::vector<tMercatorPos>& to) {
  std::vector<std::string> lines;
  for (const tMercatorPos& p : to) {
    // Converting the world position back means the oracle measures the same point the list is
    // given, including whatever the projection changed, not the ideal point Toward started from.
    const tGeoPos g = MercatorToGeo(p);
    std::ostringstream line;
    // Seventeen significant digits let a double survive the trip through text unchanged.
    line.precision(17);
    line << from.latitude / kDegree << ' ' << from.longitude / kDegree << ' ' << g.latitude / kDegree
         << ' ' << g.longitude / kDegree;
    lines.push_back(line.str());
  }
  const std::vector<std::vector<double>> answers = geo_oracle::RunNumbers(
      "/usr/bin/python3 " UNIT_SOURCE_DIR "/tests/search/oracles/geodesic.py", lines, 2);
  std::vector<int32_t> miles;
  // lround takes the nearest whole number, so 0.6 becomes 1 and 0.4 becomes 0.
  for (const auto& a : answers) miles.push_back(static_cast<int32_t>(std::lround(a[0])));
  return miles;
}

TEST(AddressOrder, NearerWholeMilesFirstAndTiesWhereTheSwapsLeaveThem) {
  const tGeoPos here{38.5 * kDegree, -97.25 * kDegree};
  // Returned 1.2, 0.6, 0.8 and 0.4 nm away: whole miles 1, 1, 1 and 0.
  const std::vector<tMercatorPos> at = {Toward(here, 1.2, 10), Toward(here, 0.6, 100),
                                        Toward(here, 0.8, 200), Toward(here, 0.4, 300)};
  const std::vector<int32_t> oracle = OracleWholeMiles(here, at);
  // Stops the test if the points no longer give three ties and one nearer row, since the expected
  // order rests on exactly that pattern.
  ASSERT_EQ(oracle, (std::vector<int32_t>{1, 1, 1, 0}));
  for (size_t i = 0; i < at.size(); ++i) EXPECT_EQ(WholeMilesTo(here, at[i]), oracle[i]) << i;

  tAddressResultList rows;
  ASSERT_TRUE(rows.Allocate(4));
  for (int32_t i = 0; i < 4; ++i) {
    // The house number serves as a tag for the original index, so the order after sorting can be
    // read straight from it.
    rows.At(i)->houseNumber = i;
    rows.At(i)->second = at[static_cast<size_t>(i)];
    // The map position takes no part in the order.
    rows.At(i)->first = Toward(here, 50, 0);
  }
  // The copy is taken before the sort and read after it. The expected order appears in it only if
  // both lists share their rows and the sort moves them in place.
  const tAddressResultList shared = rows;
  SortAddressesByDistance(rows, here);
  // The 0.4 nm row swaps with the first; the three at one mile keep what
  // that swap left: 0.6, 0.8, then 1.2 (a stable order would keep 1.2 first).
  std::vector<int32_t> order;
  for (int32_t i = 0; i < 4; ++i) order.push_back(shared.At(i)->houseNumber);
  EXPECT_EQ(order, (std::vector<int32_t>{3, 1, 2, 0})) << "in the shared rows";
}

// The nearer row comes second and must move up. The distances round to 1 and 0; cutting off the
// fraction would make both 0, a tie that gives no reason to swap.
TEST(AddressOrder, TwoRowsAtPointSixAndPointFour) {
  const tGeoPos here{-33.9 * kDegree, 151.2 * kDegree};
  const std::vector<tMercatorPos> at = {Toward(here, 0.6, 45), Toward(here, 0.4, 45)};
  ASSERT_EQ(OracleWholeMiles(here, at), (std::vector<int32_t>{1, 0}));
  tAddressResultList rows;
  ASSERT_TRUE(rows.Allocate(2));
  rows.At(0)->houseNumber = 6;
  rows.At(0)->second = at[0];
  rows.At(1)->houseNumber = 4;
  rows.At(1)->second = at[1];
  SortAddressesByDistance(rows, here);
  EXPECT_EQ(rows.At(0)->houseNumber, 4);
  EXPECT_EQ(rows.At(1)->houseNumber, 6);
}

// ---- the stored choices --------------------------------------------------------------------------

using tBytes = street_records::tRecordBytes;

// Copies only the bytes up to the write position, so any spare room in the buffer stays out of the
// comparison.
std::vector<uint8_t> Written(const tMemoryStream& stream) {
  const uint8_t* data = stream.Buffer();
  return std::vector<uint8_t>(data, data + stream.WritePosition());
}

TEST(StreetChoices, AddressChoiceStreamOrder) {
  tAddressChoice choice;
  // Three different byte values make a wrong byte order visible in the written integer.
  choice.houseNumber = 0x010203;
  choice.streetChosen = 1;
  choice.street = Street("MAIN", "ST", 1, 2);
  choice.anyCity = 0;
  choice.city = Place("SPRINGFIELD", "GREENE", "MO", "USA");
  tMemoryStream stream;
  WriteAddressChoice(stream, choice);
  tBytes expected;
  expected.Int(0x010203).Byte(1).Text("MAIN").Text("ST").Byte(1).Byte(2).Byte(0);
  expected.Text("SPRINGFIELD").Text("GREENE").Text("MO").Text("USA");
  EXPECT_EQ(Written(stream), expected.bytes);

  tAddressChoice back;
  // The stream is read straight after writing without a rewind, so reading has to begin at the
  // first byte regardless of the write position.
  ASSERT_TRUE(ReadAddressChoice(stream, back));
  EXPECT_EQ(back.houseNumber, choice.houseNumber);
  EXPECT_EQ(back.street, choice.street);
  EXPECT_EQ(back.city, choice.city);
  EXPECT_EQ(back.anyCity, 0);

  // A record that ends before its any-city byte is unreadable and leaves
  // the choice alone.
  const size_t street = 4 + 1 + (4 + 4) + (4 + 2) + 2;
  std::vector<uint8_t> head(expected.bytes.begin(), expected.bytes.begin() + street);
  tMemoryStream cut;
  cut.SetBuffer(head.data(), static_cast<int32_t>(head.size()));
  tAddressChoice kept;
  EXPECT_FALSE(ReadAddressChoice(cut, kept));
  EXPECT_EQ(kept.anyCity, 1);
  // The cut record does hold the house number 0x010203, so a zero here shows that values read
  // before the failure were not stored in the choice.
  EXPECT_EQ(kept.houseNumber, 0);
}

// A new choice already has kind 1, flag 1 and the text "00000" for its city, and these defaults
// are written out like chosen values.
TEST(StreetChoices, IntersectionChoiceStreamOrderAndDefaults) {
  tFindIntersectionDialog::tIntersectionChoice choice;
  EXPECT_EQ(choice.city.kind, 1);
  EXPECT_EQ(choice.city.flag, 1);
  EXPECT_EQ(choice.city.text.ToUtf8(), "00000");
  choice.firstChosen = 1;
  choice.first = Street("FIRST", "AVE", 0, 0);
  tMemoryStream stream;
  WriteStreetPairChoice(stream, choice);
  tBytes expected;
  expected.Byte(1).Text("FIRST").Text("AVE").Byte(0).Byte(0);
  // The second street was never chosen, yet its flag, both empty texts and both direction bytes
  // are still written, so the fields keep their order whatever was picked.
  expected.Byte(0).Text("").Text("").Byte(0).Byte(0);
  expected.Byte(1).Text("").Text("").Text("").Text("").Byte(1).Text("00000");
  EXPECT_EQ(Written(stream), expected.bytes);

  tFindIntersectionDialog::tIntersectionChoice back;
  // Replaces the default beforehand, so that finding "00000" afterwards proves the text came from
  // the stream.
  back.city.text = U("12345");
  ASSERT_TRUE(ReadStreetPairChoice(stream, back));
  EXPECT_EQ(back.first, choice.first);
  EXPECT_EQ(back.city.text.ToUtf8(), "00000");
}

}  // namespace
}  // namespace street_lists_test
}  // namespace ui::screens::find
