/*
 * Covers the decoding of digital selective calling sentences: the call itself (DSC) and the
 * expansion that may follow it (DSE). DecodeDscCall fills a tDscCall with name, symbol, position,
 * time and comment, and reports whether an expansion is to be expected. DecodeDscExpansion then
 * gathers extra text and finer position digits, which ApplyEnhancedPosition adds to a Mercator
 * position. The tests separate values that are merely absent, with which a call is still complete,
 * from values that make it rejected.
 */
#include "positioning/nmea_dsc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "nmea_text.h"

namespace positioning {
namespace {

using nmea_text::Bytes;
using nmea_text::Sentence;

// Gives the body without "$" and checksum, which Sentence adds. An expansion of "E" announces a
// DSE sentence; an empty one makes the call complete by itself.
std::string Call(const std::string& category, const std::string& nature,
                 const std::string& position, const std::string& time,
                 const std::string& expansion) {
  return "CDDSC,12,3380400790," + category + "," + nature + ",00," + position + "," + time +
         ",,,S," + expansion;
}

TEST(DscCall, ADistressCallWithPositionTimeAndNature) {
  tDscCall call;
  EXPECT_EQ(DecodeDscCall(Sentence(Call("12", "06", "1423108312", "2019", "E")), call),
            kDscExpansionFollows);
  EXPECT_EQ(Bytes(call.name), "3380400790");
  EXPECT_EQ(call.symbol, kDistressSymbol);
  ASSERT_TRUE(call.hasPosition);
  // The ten digits 1423108312 are read as quadrant 1 (north and west), 42 degrees 31 minutes, and
  // 083 degrees 12 minutes.
  EXPECT_NEAR(call.position.latitude, (42 + 31 / 60.0) * kDegree, 1e-12);
  EXPECT_NEAR(call.position.longitude, -(83 + 12 / 60.0) * kDegree, 1e-12);
  ASSERT_TRUE(call.hasTime);
  EXPECT_EQ(call.hour, 20);
  EXPECT_EQ(call.minute, 19);
  EXPECT_EQ(Bytes(call.comment), "Disabled and adrift");
}

TEST(DscCall, CategoryAndNature) {
  struct tCase {
    std::string category, nature;
    int32_t symbol;
    std::string comment;
  };
  // Category 12 selects the distress symbol; 08 and an empty category give the other one. The
  // comment depends on the nature alone, so "Fire, explosion" appears without a distress symbol.
  const std::vector<tCase> cases = {
      {"12", "07", kDistressSymbol, "Undesignated distress"},
      {"12", "10", kDistressSymbol, "Man Over Board"},
      {"12", "12", kDistressSymbol, "EPIRB emission"},
      {"08", "00", kOtherCallSymbol, "Fire, explosion"},
      {"", "7", kOtherCallSymbol, ""},  // a nature of one unit gives no comment
  };
  for (const tCase& c : cases) {
    tDscCall call;
    EXPECT_EQ(DecodeDscCall(Sentence(Call(c.category, c.nature, "1423108312", "2019", "")), call),
              kDscComplete);
    EXPECT_EQ(call.symbol, c.symbol) << c.category;
    EXPECT_EQ(Bytes(call.comment), c.comment) << c.nature;
  }
}

// The quadrant digit as ITU-R M.493 has it: 0 NE, 1 NW, 2 SE, 3 SW.
TEST(DscCall, QuadrantsAndLimits) {
  struct tCase {
    std::string position;
    int32_t result;
    double latitudeDeg, longitudeDeg;
  };
  // Sixty minutes are accepted, so 89 degrees 60 minutes gives 90, while 90 degrees written as
  // such is refused. Ten characters with a bad value inside reject the whole call.
  const std::vector<tCase> cases = {
      {"0423008312", kDscComplete, 42.5, 83.2},  {"1423008312", kDscComplete, 42.5, -83.2},
      {"2423008312", kDscComplete, -42.5, 83.2}, {"3423008312", kDscComplete, -42.5, -83.2},
      {"0896018000", kDscComplete, 90, 180},     {"0900000000", kDscRejected, 0, 0},
      {"0486100312", kDscRejected, 0, 0},  // minute 61
      {"0480018100", kDscRejected, 0, 0},        {"048-100312", kDscRejected, 0, 0},
  };
  for (const tCase& c : cases) {
    tDscCall call;
    EXPECT_EQ(DecodeDscCall(Sentence(Call("12", "07", c.position, "2019", "")), call), c.result)
        << c.position;
    if (c.result == kDscRejected) continue;
    EXPECT_NEAR(call.position.latitude, c.latitudeDeg * kDegree, 1e-12) << c.position;
    EXPECT_NEAR(call.position.longitude, c.longitudeDeg * kDegree, 1e-12) << c.position;
  }
}

TEST(DscCall, MissingValuesAndTheirMarkers) {
  tDscCall call;
  EXPECT_EQ(DecodeDscCall(Sentence("CDDSC,12,,12,07,00,1423108312,2019,,,S,"), call), kDscRejected);

  // "No position" and "no time" as the call itself says them.
  EXPECT_EQ(DecodeDscCall(Sentence(Call("12", "07", "9999999999", "8888", "")), call),
            kDscComplete);
  EXPECT_FALSE(call.hasPosition);
  EXPECT_FALSE(call.hasTime);
  // Nine digits are no position and minute 60 is no time, but the call remains complete. An
  // impossible value in a position of full length is treated more strictly, as the limits above
  // show.
  EXPECT_EQ(DecodeDscCall(Sentence(Call("12", "07", "142310831", "2460", "")), call), kDscComplete);
  EXPECT_FALSE(call.hasPosition);
  EXPECT_FALSE(call.hasTime);
  // Midnight is a real time and must not be taken for a missing one.
  EXPECT_EQ(DecodeDscCall(Sentence(Call("12", "07", "", "0000", "")), call), kDscComplete);
  EXPECT_TRUE(call.hasTime);
  EXPECT_EQ(call.hour, 0);
}

TEST(DscExpansion, PairsInOrder) {
  tDscExpansion e;
  // After the MMSI come pairs of code and value. Code 00 splits 45894494 into 4589 and 4494. Codes
  // 02 and 03 show their value without its last digit, so 01234 reads 0123 knots. Sentence 1 of 2
  // means that more follow.
  EXPECT_EQ(DecodeDscExpansion(
                Sentence("CDDSE,2,1,A,3380400790,00,45894494,02,01234,03,03451,06,0007"), e),
            kDseMoreFollow);
  EXPECT_EQ(Bytes(e.mmsi), "3380400790");
  EXPECT_TRUE(e.hasEnhancedPosition);
  EXPECT_EQ(e.extraLatitude, 4589);
  EXPECT_EQ(e.extraLongitude, 4494);
  EXPECT_EQ(Bytes(e.commentTail),
            "\nVessel Speed:  0123 Knots\nVessel Course(true):  0345 Degs\nNumber of People on "
            "vessel:  0007");

  // The same object is used again: the flag and the text of the first sentence must be gone. Code
  // 07 adds no line, and the pair after it is still read.
  EXPECT_EQ(DecodeDscExpansion(Sentence("CDDSE,2,2,A,3380400790,07,1,06,12"), e), kDseLast);
  EXPECT_FALSE(e.hasEnhancedPosition);
  EXPECT_EQ(Bytes(e.commentTail), "\nNumber of People on vessel:  12");
}

TEST(DscExpansion, AtMostTenPairs) {
  std::string body = "CDDSE,1,1,A,3380400790";
  for (int i = 0; i < 12; ++i) body += ",06,1";
  tDscExpansion e;
  EXPECT_EQ(DecodeDscExpansion(Sentence(body), e), kDseLast);
  int lines = 0;
  // Each pair's line begins with a newline, so counting newlines counts the pairs taken: ten of
  // the twelve.
  for (char c : Bytes(e.commentTail)) lines += c == '\n';
  EXPECT_EQ(lines, 10);
}

TEST(DscExpansion, TheEnhancedPositionMovesAwayFromZero) {
  tDscExpansion e;
  // The digits are ten-thousandths of a minute, so 6000 moves the latitude by 0.6 minutes, or 0.01
  // degrees.
  e.extraLatitude = 6000;  // 0.6 minutes
  e.extraLongitude = 3000;
  const double latStep = 0.6 / 60 * kDegree, lonStep = 0.3 / 60 * kDegree;
  struct tCase {
    double latitude, longitude;
    double latitudeMoved, longitudeMoved;
  };
  // The digits extend the size of a coordinate, so the step follows its sign: north or east adds,
  // south or west subtracts. Exactly zero is treated like the negative side.
  const std::vector<tCase> cases = {
      {0.5, 1.0, 0.5 + latStep, 1.0 + lonStep},
      {-0.5, -1.0, -0.5 - latStep, -1.0 - lonStep},
      {0.0, 0.0, -latStep, -lonStep},
  };
  for (const tCase& c : cases) {
    const tMercatorPos moved = ApplyEnhancedPosition(GeoToMercator({c.latitude, c.longitude}), e);
    const tGeoPos geo = MercatorToGeo(moved);
    // 2e-7 radians is a little over 1 m on the ground, which leaves room for the way through
    // Mercator and back.
    EXPECT_NEAR(geo.latitude, c.latitudeMoved, 2e-7) << c.latitude;
    EXPECT_NEAR(geo.longitude, c.longitudeMoved, 2e-7) << c.longitude;
  }
  // Over the date line the easting comes back into the world.
  const tMercatorPos edge = ApplyEnhancedPosition(tMercatorPos{0, kMaxEasting}, e);
  // A step east from the eastern edge has to end on the western side, where eastings are negative.
  EXPECT_LT(edge.easting, 0);
}

}  // namespace
}  // namespace positioning
