/*
 * Checks the text that the output formatters and sentence builders produce, character by
 * character. The formatter tests run tables of values through one function each; the sentence
 * tests start from a common navigation state, change a few fields and compare whole sentences.
 * Changes add up within a test, so later expectations include the earlier ones. The expected texts
 * have no checksum or line end, because finishing a sentence is a separate step. The last tests
 * cover the receiver's own commands and the GPS week and time of week.
 */
#include "positioning/nmea_output.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "date_time_at.h"
#include "nmea_text.h"
#include "positioning/receiver_sentences.h"

namespace positioning {
namespace {

using nmea_text::Bytes;
using test_dates::At;
using nmea_text::Units;

constexpr double kFoot = 0.3048;

TEST(NmeaFormatters, NumbersAndAngles) {
  struct tCase {
    // The formatters share this signature, so one table can drive them all. Angles go in as
    // radians.
    tString (*format)(double);
    double value;
    std::string text;
  };
  // The cases sit on the limits and rounding edges. Angles are rounded before they are wrapped:
  // 359.96 becomes 360.0 and then 0.0, where wrapping first would leave 360.0. FormatNmeaDegrees
  // does not wrap, hence 360 and -11. Metres are made from feet: 100 x 0.3048 = 30.48 gives 30,
  // and -1400 gives -426.72, so -427.
  const std::vector<tCase> cases = {
      {FormatNmeaCrossTrack, -0.125, "0.13,R"},  // round(-12.5) = -13
      {FormatNmeaCrossTrack, 0.125, "0.13,L"},
      {FormatNmeaCrossTrack, 12, "9.99,L"},
      {FormatNmeaCrossTrack, -12, "9.99,R"},
      {FormatNmeaCrossTrack, 0, "0.00,L"},
      {FormatNmeaRange, 1234.567, "999.99"},
      {FormatNmeaRange, 0.051, "0.05"},
      {FormatNmeaRange, -0.05, "0.00"},  // no sign: clamped, not "0.-5"
      {FormatNmeaAngle, -0.5 * kDegree, "359.5"},
      {FormatNmeaAngle, 360 * kDegree, "0.0"},  // one turn is north
      {FormatNmeaAngle, 359.96 * kDegree, "0.0"},
      {FormatNmeaAngle, 359.94 * kDegree, "359.9"},
      {FormatNmeaAngle, 5.04 * kDegree, "5.0"},
      {FormatNmeaAngle, 725 * kDegree, "5.0"},
      {FormatNmeaAngle, -400 * kDegree, "320.0"},
      {FormatNmeaDegrees, 359.6 * kDegree, "360"},
      {FormatNmeaDegrees, -10.5 * kDegree, "-11"},
      {FormatNmeaSpeed, 22.44, "22.4"},
      {FormatNmeaSpeed, 1000, "999.9"},
      {FormatNmeaSpeed, -0.5, "0.0"},
      {FormatNmeaSignedSpeed, -3.25, "-3.3"},
      {FormatNmeaSignedSpeed, -5000, "-999.9"},
      {FormatNmeaSignedSpeed, 0.04, "0.0"},
      {FormatNmeaDop, 1.305, "1.31"},
      {FormatNmeaDop, 150, "99.99"},
      {FormatNmeaDop, -0.05, "0.00"},
      {FormatNmeaMetres, 100, "30"},
      {FormatNmeaMetres, 1e7, "99999"},
      {FormatNmeaMetres, -1400, "-427"},
  };
  for (const tCase& c : cases)
    EXPECT_EQ(Bytes(c.format(c.value)), c.text) << c.value << " -> " << c.text;
}

TEST(NmeaFormatters, PositionTimeAndDate) {
  // The sign moves into the letter. Latitude has two digits for the degrees and longitude three,
  // so the half degree of 33.5 gives 3330 and the quarter of 151.25 gives 15115.
  EXPECT_EQ(Bytes(FormatNmeaLatLon({-33.5 * kDegree, 151.25 * kDegree})),
            "3330.0000,S,15115.0000,E");
  EXPECT_EQ(Bytes(FormatNmeaLatLon({48.1173 * kDegree, -11.516666666666667 * kDegree})),
            "4807.0380,N,01131.0000,W");
  EXPECT_EQ(Bytes(FormatNmeaLatLon({0, 0})), "0000.0000,N,00000.0000,E");
  // A ten-thousandth of a minute below a whole degree stays below it.
  EXPECT_EQ(Bytes(FormatNmeaLatLon({(5 - 1.0 / 600000) * kDegree, -kPi})),
            "0459.9999,N,18000.0000,W");

  tDateTime t;
  t.hours = 7;
  t.minutes = 5;
  t.seconds = 9;
  t.day = 3;
  t.month = 11;
  // Only the last two digits of the year are sent, so 2107 reads 07.
  t.year = 2107;
  EXPECT_EQ(Bytes(FormatNmeaTime(t)), "070509");
  EXPECT_EQ(Bytes(FormatNmeaDate(t)), "031107");
}

// A fix time read from "59.6" seconds holds 60: the second is carried into
// the minute, the hour and the date, so no time field reads "60".
TEST(NmeaFormatters, ASixtiethSecondIsCarriedIntoTheMinuteAndOnward) {
  struct tCase {
    int16_t year, month, day, hours, minutes, seconds;
    const char* time;
    const char* date;
  };
  const tCase cases[] = {
      {2024, 3, 23, 12, 35, 59, "123559", "230324"},  // nothing to carry
      {2024, 3, 23, 12, 35, 60, "123600", "230324"},
      {2024, 3, 23, 12, 59, 60, "130000", "230324"},
      {2024, 3, 23, 23, 59, 60, "000000", "240324"},
      {2024, 2, 28, 23, 59, 60, "000000", "290224"},  // a leap year
      {2023, 2, 28, 23, 59, 60, "000000", "010323"},
      {2024, 12, 31, 23, 59, 60, "000000", "010125"},
  };
  // Both formatters get the same uncarried time, so each must do the carry itself. If the date did
  // not, 23:59:60 would go out as 000000 with the old date, a whole day early.
  for (const tCase& c : cases) {
    const tDateTime t = At(c.year, c.month, c.day, c.hours, c.minutes, c.seconds);
    SCOPED_TRACE(std::string(c.time) + " " + c.date);
    EXPECT_EQ(Bytes(FormatNmeaTime(t)), c.time);
    EXPECT_EQ(Bytes(FormatNmeaDate(t)), c.date);
  }
}

class NmeaSentences : public ::testing::Test {
 protected:
  // A valid fix on a leg to DOCK, with angles in radians and the altitude in feet. The leg's
  // origin and destination numbers, the channels and the satellites are left at their defaults;
  // tests that need them set them.
  void SetUp() override {
    d_.fixValid = true;
    d_.altitudeValid = true;
    d_.position = {-33.5 * kDegree, 151.25 * kDegree};
    d_.altitude = 100;
    d_.speed = 5.56;
    d_.track = 45.04 * kDegree;
    d_.time = At(2024, 3, 23, 12, 35, 19);
    d_.magneticVariation = -3.1 * kDegree;
    d_.navigating = true;
    d_.distance = 2.5;
    d_.bearing = 90 * kDegree;
    d_.desiredCourse = 80 * kDegree;
    d_.crossTrack = -0.125;
    d_.velocityMadeGood = 4.2;
    d_.destinationName = tString::FromText("DOCK");
    d_.destination = {-33.45 * kDegree, 151.3 * kDegree};
    d_.precision.pdop = 2.5f;
    d_.precision.hdop = 1.3f;
    d_.precision.vdop = 2.1f;
    d_.dgpsAge = 4;
    d_.dgpsStation = 123;
  }
  // The old contents show that a builder replaces its output instead of appending to it.
  // BuildNmeaGsv fills an array and so is called directly.
  std::string Build(void (*build)(const tNmeaOutputData&, tString&)) {
    tString out = tString::FromText("old contents");
    build(d_, out);
    return Bytes(out);
  }

  tNmeaOutputData d_;
};

TEST_F(NmeaSentences, ApbSteersBackTowardTheLegLine) {
  // Negative cross track means steer right: the course to steer is the desired course plus 45
  // degrees, 80 + 45 = 125. With the sign reversed below it is 80 - 45 = 35.
  EXPECT_EQ(Build(BuildNmeaApb), "$GPAPB,A,A,0.13,R,N,V,V,80.0,T,DOCK,90.0,T,125.0,T,A");
  d_.crossTrack = 0.5;
  // A leg number takes the place of the name and is sent counting from one, so 2 reads 3.
  d_.legDestination = 2;
  d_.inArrivalCircle = true;
  d_.differential = true;
  EXPECT_EQ(Build(BuildNmeaApb), "$GPAPB,A,A,0.50,L,N,A,V,80.0,T,3,90.0,T,35.0,T,D");
  // Farther off the line than from the destination: straight for it.
  d_.crossTrack = 3;
  // 3 is more than the distance of 2.5, so the course to steer is the bearing, 90.
  d_.destinationPassed = true;
  // The closing letter becomes V although differential is still set: a missing fix outranks it,
  // and simulation below outranks both.
  d_.fixValid = false;
  EXPECT_EQ(Build(BuildNmeaApb), "$GPAPB,V,A,3.00,L,N,A,A,80.0,T,3,90.0,T,90.0,T,V");
  d_.simulated = true;
  EXPECT_EQ(Build(BuildNmeaApb), "$GPAPB,V,V,3.00,L,N,A,A,80.0,T,3,90.0,T,90.0,T,S");
}

TEST_F(NmeaSentences, ANameCannotBreakTheFields) {
  // Comma, asterisk and dollar sign delimit NMEA text, so each is replaced by an underscore.
  d_.destinationName = tString::FromText("A,B*C$D");
  EXPECT_EQ(Build(BuildNmeaApb), "$GPAPB,A,A,0.13,R,N,V,V,80.0,T,A_B_C_D,90.0,T,125.0,T,A");
}

TEST_F(NmeaSentences, NotNavigatingGivesTheEmptyForms) {
  // The distances, courses and name set above are still there, but none may be sent.
  d_.navigating = false;
  EXPECT_EQ(Build(BuildNmeaApb), "$GPAPB,,,,,,,,,,,,,,");
  EXPECT_EQ(Build(BuildNmeaRmb), "$GPRMB,,,,,,,,,,,,,");
}

TEST_F(NmeaSentences, RmbGllAndRmc) {
  // The two empty fields are the leg's ends: RMB takes numbers, not the destination's name. The
  // position is the destination's, 0.45 x 60 = 27 and 0.3 x 60 = 18 minutes.
  EXPECT_EQ(Build(BuildNmeaRmb), "$GPRMB,A,0.13,R,,,3327.0000,S,15118.0000,E,2.50,90.0,4.2,V");
  d_.legOrigin = 0;
  d_.legDestination = 1;
  d_.destinationPassed = true;
  // Velocity made good keeps its sign, since moving away from the destination is meaningful.
  d_.velocityMadeGood = -1;
  EXPECT_EQ(Build(BuildNmeaRmb), "$GPRMB,A,0.13,R,1,2,3327.0000,S,15118.0000,E,2.50,90.0,-1.0,A");
  EXPECT_EQ(Build(BuildNmeaGll), "$GPGLL,3330.0000,S,15115.0000,E,123519,A");
  // The variation's sign becomes the letter, so -3.1 reads 3.1,W; zero counts as east.
  EXPECT_EQ(Build(BuildNmeaRmc), "$GPRMC,123519,A,3330.0000,S,15115.0000,E,5.6,45.0,230324,3.1,W");
  // Losing the fix changes the status letter only; the position is still sent.
  d_.fixValid = false;
  d_.magneticVariation = 0;
  EXPECT_EQ(Build(BuildNmeaRmc), "$GPRMC,123519,V,3330.0000,S,15115.0000,E,5.6,45.0,230324,0.0,E");
  EXPECT_EQ(Build(BuildNmeaGll), "$GPGLL,3330.0000,S,15115.0000,E,123519,V");
}

TEST_F(NmeaSentences, GgaAndGsa) {
  d_.channels[0] = {1, 1, 0, 4, 40};
  d_.channels[1] = {1, 0, 0, 5, 41};  // only used-A: GGA and GSA go by used-B
  d_.channels[3] = {0, 1, 0, 9, 42};
  // Two satellites are counted, PRNs 4 and 9. Age and station stay empty although both are set,
  // because the fix is not differential.
  EXPECT_EQ(Build(BuildNmeaGga), "$GPGGA,123519,3330.0000,S,15115.0000,E,1,2,1.30,30,M,,,,");
  // A channel keeps its own place in the list, so those not used leave empty fields between 4 and
  // 9.
  EXPECT_EQ(Build(BuildNmeaGsa), "$GPGSA,A,3,4,,,9,,,,,,,,,2.50,1.30,2.10");
  d_.differential = true;
  EXPECT_EQ(Build(BuildNmeaGga), "$GPGGA,123519,3330.0000,S,15115.0000,E,2,2,1.30,30,M,,,4,123");
  // The fix type steps down from 3 to 2 without altitude, and to 1 without a fix.
  d_.altitudeValid = false;
  EXPECT_EQ(Build(BuildNmeaGsa), "$GPGSA,A,2,4,,,9,,,,,,,,,2.50,1.30,2.10");
  d_.fixValid = false;
  EXPECT_EQ(Build(BuildNmeaGsa), "$GPGSA,A,1,4,,,9,,,,,,,,,2.50,1.30,2.10");
  // The 47 characters end after the HDOP, so the fields behind it are not checked here.
  EXPECT_EQ(Build(BuildNmeaGga).substr(0, 47), "$GPGGA,123519,3330.0000,S,15115.0000,E,0,2,1.30");
}

TEST_F(NmeaSentences, TheLastSecondOfADayIsTheFirstOfTheNextInEveryTimeField) {
  d_.time = At(2024, 12, 31, 23, 59, 60);
  EXPECT_EQ(Build(BuildNmeaRmc), "$GPRMC,000000,A,3330.0000,S,15115.0000,E,5.6,45.0,010125,3.1,W");
  EXPECT_EQ(Build(BuildNmeaGga), "$GPGGA,000000,3330.0000,S,15115.0000,E,1,0,1.30,30,M,,,,");
  EXPECT_EQ(Build(BuildNmeaGll), "$GPGLL,3330.0000,S,15115.0000,E,000000,A");
}

// Azimuths in whole degrees stay within 0 .. 359: what rounds up to a whole
// turn is 0.
TEST_F(NmeaSentences, GsvAzimuthsAreZeroToThreeHundredFiftyNine) {
  struct tCase {
    double degrees;
    const char* field;
  };
  // Rounding comes first and the wrap second: -0.6 rounds to -1 and becomes 359, while 360.4
  // rounds to 360 and becomes 0.
  const tCase cases[] = {{0, "0"},       {359.4, "359"}, {359.5, "0"}, {359.6, "0"},
                         {-0.3, "0"},    {-0.6, "359"},  {-90, "270"}, {360, "0"},
                         {360.4, "0"},   {361, "1"},     {180.5, "181"}};
  d_.satellitesInView = 1;
  // The order is PRN, azimuth, elevation, but the sentence puts elevation before azimuth. No
  // channel has PRN 7, so the SNR field stays empty.
  d_.satellites[0] = {7, 0, 45 * kDegree};
  for (const tCase& c : cases) {
    d_.satellites[0].azimuth = c.degrees * kDegree;
    tString out[kNmeaGsvTexts];
    BuildNmeaGsv(d_, out);
    EXPECT_EQ(Bytes(out[0]), std::string("$GPGSV,1,1,1,7,45,") + c.field + ",") << c.degrees;
  }
}

TEST_F(NmeaSentences, GsvSplitsIntoSentencesOfFour) {
  tString out[kNmeaGsvTexts];
  // Stale text in each element shows that the builder also empties those it does not need; a
  // leftover would be sent as a further message.
  for (tString& s : out) s = tString::FromText("stale");
  BuildNmeaGsv(d_, out);
  EXPECT_EQ(Bytes(out[0]), "$GPGSV,1,1,0");
  for (int i = 1; i < kNmeaGsvTexts; ++i) EXPECT_TRUE(out[i].IsEmpty());

  d_.satellitesInView = 5;
  for (int i = 0; i < 5; ++i) {
    d_.satellites[i] = {int16_t(10 + i), (100 + i) * kDegree, (10 * i) * kDegree};
    // Channels are filled in reverse, so the SNR must be found by PRN, not by index. Only used-A
    // is set, which is what decides here, unlike in GGA and GSA. PRN 12 has it cleared.
    d_.channels[4 - i] = {uint8_t(i != 2), 0, 0, int16_t(10 + i), int16_t(30 + i)};
  }
  d_.satellites[4].azimuth = -90 * kDegree;
  BuildNmeaGsv(d_, out);
  // Elevation 0 is an empty field; an unused satellite has no SNR.
  EXPECT_EQ(Bytes(out[0]), "$GPGSV,2,1,5,10,,100,30,11,10,101,31,12,20,102,,13,30,103,33");
  EXPECT_EQ(Bytes(out[1]), "$GPGSV,2,2,5,14,40,270,34");
  EXPECT_TRUE(out[2].IsEmpty());

  d_.satellitesInView = 14;  // the receiver's count, more than the table holds
  BuildNmeaGsv(d_, out);
  // The count field says 14, but the number of messages follows the table: 12 entries make 3
  // messages, where 14 would need 4.
  EXPECT_EQ(Bytes(out[2]).substr(0, 14), "$GPGSV,3,3,14,");
  EXPECT_TRUE(out[3].IsEmpty());
}

TEST(ReceiverSentences, InitialisationWithGpsTime) {
  tDateTime t;
  t.year = 2004;
  t.month = 3;
  t.day = 1;
  t.hours = 12;
  const tGpsWeekTime gps = GpsWeekTime(t);
  EXPECT_EQ(gps.week, 1260);
  // Noon on a Monday, with weeks starting on Sunday: 86400 + 43200 = 129600, plus the 13 seconds
  // by which GPS time is ahead.
  EXPECT_EQ(gps.timeOfWeek, 129613);

  tString out;
  BuildReceiverInitSentence({48.1173 * kDegree, -11.5 * kDegree}, 545, t, 1, out);
  EXPECT_EQ(Bytes(out), "$PSRF104,48.1173,-11.5000,545,96000,129613,1260,12,1");
  BuildReceiverInitSentence({0, 0}, -3, tDateTime(0), 4, out);
  // Time zero is the start of 2000, a Saturday: 6 x 86400 + 13 = 518413. The time of week comes
  // before the week.
  EXPECT_EQ(Bytes(out), "$PSRF104,0.0000,0.0000,-3,96000,518413,1042,12,4");
}

TEST(ReceiverSentences, ByteListPairAndPower) {
  tString out = tString::FromText("old");
  // Values above 127 show that bytes are written as unsigned decimals; the count goes in front of
  // them.
  const uint8_t bytes[] = {0, 200, 255};
  BuildReceiverBytesSentence(bytes, 3, out);
  EXPECT_EQ(Bytes(out), "$PSRF108,3,0,200,255");
  BuildReceiverPairSentence(-1, 32767, out);
  EXPECT_EQ(Bytes(out), "$PSRF109,-1,32767");
  BuildReceiverPowerSentence({0, 1000, 400, 30000, 120000, 10}, out);
  EXPECT_EQ(Bytes(out), "$PBVNPWR,0,1000,400,30000,120000,10");
}

}  // namespace
}  // namespace positioning
