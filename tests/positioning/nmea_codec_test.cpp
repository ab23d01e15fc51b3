/*
 * Exercises the reading and writing of NMEA sentences held as tString units. NmeaNextField is the
 * base: each call cuts one field off the front of the sentence, and the time, date, position,
 * speed and course parsers move through the same string in that way, so they have to be called in
 * the order of the fields. IsNmeaChecksumValid and FinishNmeaSentence are two sides of one rule,
 * and DispatchNmeaSentence classifies a sentence only when its checksum holds. The parsers are
 * called directly here, on sentences whose *00 is just an end mark.
 */
#include "positioning/nmea_codec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "nmea_text.h"

namespace positioning {
namespace {

using nmea_text::Bytes;
using nmea_text::Finished;
using nmea_text::Sentence;
using nmea_text::Units;

TEST(NmeaNextField, WalksTheFieldsAndStopsAtTheChecksum) {
  tString s = Sentence("GPGLL,,N,01131.000,E,123519,A");
  std::vector<std::string> fields;
  // Six fields and one call too many. The first call skips the tag up to its comma, finds the next
  // comma at once and returns an empty field. The seventh also returns an empty field, so the
  // return value cannot tell an empty field from the end; only the unchanged rest does.
  for (int i = 0; i < 7; ++i) fields.push_back(Bytes(NmeaNextField(s)));
  EXPECT_EQ(fields, (std::vector<std::string>{"", "N", "01131.000", "E", "123519", "A", ""}));
  // The last call found nothing and left the rest as it was.
  EXPECT_EQ(Bytes(s).substr(0, 1), "*");
}

TEST(NmeaNextField, EdgesOfTheDelimiterSearch) {
  struct tCase {
    std::string sentence;
    std::string field;
    std::string rest;
  };
  // The field starts after the first comma and ends at the next comma, failing that at "*",
  // failing that at CR. The rest begins with that end mark, which is how the next call finds its
  // comma. Without a start or an end the result is empty and the sentence stays whole.
  const std::vector<tCase> cases = {
      {"$GPXXX", "", "$GPXXX"},               // no comma
      {"$GPXXX,", "", "$GPXXX,"},             // the comma is the last unit
      {"$GPXXX,abc", "", "$GPXXX,abc"},       // a field without an end
      {"$GPXXX,abc\r\n", "abc", "\r\n"},      // ends at CR without a checksum
      {"$GPXXX,a*b,c", "a*b", ",c"},          // a later comma wins over "*"
      {"$GPXXX,,x*00\r\n", "", ",x*00\r\n"},  // an empty field
  };
  for (const tCase& c : cases) {
    tString s = Units(c.sentence);
    EXPECT_EQ(Bytes(NmeaNextField(s)), c.field) << c.sentence;
    EXPECT_EQ(Bytes(s), c.rest) << c.sentence;
  }
}

TEST(NmeaChecksum, AcceptsOnlyUpperCaseHexFollowedByCrLf) {
  const std::string good = Finished("GPGLL,4916.45,N,12311.12,W,225444,A");
  EXPECT_TRUE(IsNmeaChecksumValid(Units(good)));
  EXPECT_TRUE(IsNmeaChecksumValid(Units(good + "trailing bytes")));

  const std::string body = "$GPRMC,,V,,,,,,,,,,";
  unsigned sum = 0;
  // The sum is the exclusive or of the characters between "$" and "*", both left out. The commas
  // cancel in pairs here and the letters leave 1D, so the two endings differ just in *1D against
  // *1d.
  for (char c : body.substr(1)) sum ^= static_cast<unsigned char>(c);
  ASSERT_GE(sum & 15, 10u) << "the checksum must have a hex letter for this test";
  char upper[8], lower[8];
  std::snprintf(upper, sizeof upper, "*%02X\r\n", sum);
  std::snprintf(lower, sizeof lower, "*%02x\r\n", sum);
  EXPECT_TRUE(IsNmeaChecksumValid(Units(body + upper)));
  EXPECT_FALSE(IsNmeaChecksumValid(Units(body + lower)));

  EXPECT_FALSE(IsNmeaChecksumValid(Units(body + "\r\n")));  // no checksum at all
  // Keeps the body, "*" and both digits but drops CR and LF: a correct sum does not count until
  // the line end has arrived.
  const tString cutBeforeCr = Units(body + upper).Mid(0, int(body.size()) + 3);
  EXPECT_FALSE(IsNmeaChecksumValid(cutBeforeCr));
  EXPECT_FALSE(IsNmeaChecksumValid(Units(std::string(upper).substr(0, 3) + "\r\n")));
  std::string wrong = good;
  // Changing a single character always changes an exclusive or, so the old digits can no longer
  // match.
  wrong[3] = 'X';
  EXPECT_FALSE(IsNmeaChecksumValid(Units(wrong)));
  // The first character is not part of the sum, so the digits still fit; the sentence is refused
  // for not starting with "$".
  EXPECT_FALSE(IsNmeaChecksumValid(Units("!" + good.substr(1))));
}

TEST(NmeaChecksum, LooksAtTheCharacterNotTheBank) {
  tString s = Sentence("GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W");
  // A unit holds a bank as well as a character. Both replacements keep the character and change
  // the bank to 1, one in the formatter and one in the data, so comparing or summing whole units
  // would fail here.
  s.SetAt(3, MakeUnit(1, 'R'));
  s.SetAt(8, MakeUnit(1, UnitChar(s.At(8))));
  EXPECT_TRUE(IsNmeaChecksumValid(s));
  EXPECT_EQ(DispatchNmeaSentence(s), kNmeaRmc);
}

TEST(FinishNmeaSentence, AppendsWhatTheCheckAccepts) {
  tString s = Units("$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W");
  FinishNmeaSentence(s);
  EXPECT_EQ(Bytes(s), "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A\r\n");
  EXPECT_TRUE(IsNmeaChecksumValid(s));
  // Unit 0 is skipped whatever it is.
  tString other = Units("!GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W");
  FinishNmeaSentence(other);
  EXPECT_EQ(Bytes(other).substr(other.Length() - 5), "*6A\r\n");
}

TEST(DispatchNmeaSentence, ClassifiesByFormatter) {
  struct tCase {
    std::string sentence;
    int32_t kind;
  };
  // The kind comes from units 3 to 5, whatever precedes them: PRWIILOG yields WII and PSRF100
  // yields RF1. The talker may be in lower case, but a digit in it, as in G1RMC, is refused. GSV
  // has one kind per message number, so message 3 of 3 is kNmeaGsv1 + 2. A valid checksum is not
  // enough: GPGLL has one and is still rejected.
  const std::vector<tCase> cases = {
      {Finished("GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W"), kNmeaRmc},
      {Finished("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"), kNmeaGga},
      {Finished("gpGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1"), kNmeaGsa},
      {Finished("GPGSV,3,1,11,03,03,111,00,04,15,270,00,06,01,010,00,13,06,292,00"), kNmeaGsv1},
      {Finished("GPGSV,3,3,11,22,42,067,42,24,14,311,43,27,05,244,00"), kNmeaGsv1 + 2},
      {Finished("GPGSV,4,4,16,22,42,067,42"), kNmeaGsv4},
      {Finished("PBVNE,12.5,31,20,180,40,Build:1.0"), kNmeaVne},
      {Finished("GPWPL,4917.16,N,12310.64,W,003"), kNmeaWpl},
      {Finished("PBVNT,1"), kNmeaVnt},
      {Finished("PRWIILOG,ZCH,V,,"), kNmeaWii},
      {Finished("PSRF100,1,9600,8,1,0"), kNmeaRf1},
      {Finished("CDDSC,12,3380400790,12,06,00,1423108312,2019,,,S,E"), kNmeaDsc},
      {Finished("CDDSE,1,1,A,3380400790,00,45894494"), kNmeaDse},
      {Finished("CDDSI,1,1,00"), kNmeaDsi},
      {Finished("CDDSR,1,1,00"), kNmeaDsr},
      {Finished("GPGLL,4916.45,N,12311.12,W,225444,A"), kNmeaRejected},
      {Finished("G1RMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W"), kNmeaRejected},
      {Finished("GPGSV,5,5,20,22,42,067,42"), kNmeaRejected},  // only four messages have slots
      {Finished("GPGSV,2,3,08,22,42,067,42"), kNmeaRejected},  // message above the count
      {Finished("GPGSV,2,0,08,22,42,067,42"), kNmeaRejected},
      {"$GPRMC,,V,,,,,,,,,\r\n", kNmeaRejected},
      {Finished("GPRM"), kNmeaRejected},
      {"$GPRM", kNmeaRejected},
  };
  for (const tCase& c : cases)
    EXPECT_EQ(DispatchNmeaSentence(Units(c.sentence)), c.kind) << c.sentence;
}

// A test request is answered on the port; one with a wrong checksum, or none,
// is noise and is rejected like any other.
TEST(DispatchNmeaSentence, ATestRequestNeedsItsChecksum) {
  const std::string good = Finished("PRWIILOG,ZCH,V,,");
  EXPECT_EQ(DispatchNmeaSentence(Units(good)), kNmeaWii);
  std::string wrong = good;
  // The third character from the end is the last checksum digit, before CR and LF. Swapping it for
  // 0, or for 1 if it was 0, keeps a proper digit and makes it wrong in either case.
  wrong[wrong.size() - 3] = wrong[wrong.size() - 3] == '0' ? '1' : '0';
  EXPECT_EQ(DispatchNmeaSentence(Units(wrong)), kNmeaRejected);
  EXPECT_EQ(DispatchNmeaSentence(Units("$PRWIILOG,ZCH,V,,\r\n")), kNmeaRejected);
}

TEST(ParseNmeaTimeAndDate, FieldsAndLengths) {
  tDateTime t;
  tString s = Units("$GPRMC,235959.6,A,...,250199*00\r\n");
  ParseNmeaTime(s, t);
  EXPECT_EQ(t.hours, 23);
  EXPECT_EQ(t.minutes, 59);
  EXPECT_EQ(t.seconds, 60);  // rounded half away from zero, not carried

  // A time of five digits is too short and must leave the earlier value alone, hence the hour set
  // beforehand.
  tDateTime untouched;
  untouched.hours = 7;
  tString shortTime = Units("$GPRMC,12345,A*00\r\n");
  ParseNmeaTime(shortTime, untouched);
  EXPECT_EQ(untouched.hours, 7);
  EXPECT_EQ(Bytes(shortTime), ",A*00\r\n");  // the field was consumed all the same

  struct tDateCase {
    std::string field;
    int16_t day, month, year;
  };
  // The date needs exactly six digits, day, month and year; with seven or five the date stays at 1
  // January 2000. The century is fixed, so 99 is read as 2099.
  for (const tDateCase& c : std::vector<tDateCase>{{"250199", 25, 1, 2099},
                                                   {"010700", 1, 7, 2000},
                                                   {"3112245", 1, 1, 2000},
                                                   {"31122", 1, 1, 2000}}) {
    tDateTime d;
    tString date = Units("$GPXXX," + c.field + "*00\r\n");
    ParseNmeaDate(date, d);
    EXPECT_EQ(d.day, c.day) << c.field;
    EXPECT_EQ(d.month, c.month) << c.field;
    EXPECT_EQ(d.year, c.year) << c.field;
  }
}

TEST(ParseNmeaLatLon, RangesAndHemispheres) {
  struct tCase {
    std::string fields;
    bool error;
    double latitudeDeg, longitudeDeg;  // what is written; NaN: left as it was
  };
  const double kLeft = NAN;
  // Degrees and minutes are cut at fixed columns: 4807.038 is 48 + 7.038 / 60 = 48.1173. Latitude
  // and longitude are judged separately, so one may be written while the other is refused. A
  // latitude field that is too short stops both.
  const std::vector<tCase> cases = {
      {"4807.038,N,01131.000,E", false, 48.1173, 11.516666666666667},
      {"3330.000,S,15115.000,W", false, -33.5, -151.25},
      {"8959.999,N,18000.000,E", false, 89.99998333333333, 180},
      {"9000.000,N,01131.000,E", true, kLeft, 11.516666666666667},  // 90 degrees refused
      {"4760.000,N,17960.000,W", false, 48, -180},                  // 60.000 minutes accepted
      {"4760.001,N,01131.000,E", true, kLeft, 11.516666666666667},  // 60.001 refused
      {"4807.038,N,18100.000,E", true, 48.1173, kLeft},
      {"4807.038,X,01131.000,E", true, kLeft, 11.516666666666667},
      {"4807.038,N,01131.000,", true, 48.1173, kLeft},
      {"480,N,01131.000,E", true, kLeft, kLeft},  // too short: all four consumed
      {"4807.038,N,011,E", true, 48.1173, kLeft},
      {"0000.000,N,00000.000,E", true, 0, 0},                       // 0 N 0 E is no position
      {"-107.038,N,01131.000,E", true, kLeft, 11.516666666666667},  // no signs
      {"00-10200.0,S,01131.000,E", true, kLeft, 11.516666666666667},
      {"4807.038,N,-0131.000,E", true, 48.1173, kLeft},
  };
  for (const tCase& c : cases) {
    tGeoPos geo{1.5, 2.5};
    tString s = Units("$GPGLL," + c.fields + ",123519,A*00\r\n");
    // The function returns true for an error. The caller has to look at that and not at geo: for 0
    // N 0 E the zeros are written and the error is reported all the same.
    EXPECT_EQ(ParseNmeaLatLon(s, geo), c.error) << c.fields;
    if (std::isnan(c.latitudeDeg)) {
      EXPECT_EQ(geo.latitude, 1.5) << c.fields;
    } else {
      EXPECT_NEAR(geo.latitude, c.latitudeDeg * kDegree, 1e-12) << c.fields;
    }
    if (std::isnan(c.longitudeDeg)) {
      EXPECT_EQ(geo.longitude, 2.5) << c.fields;
    } else {
      EXPECT_NEAR(geo.longitude, c.longitudeDeg * kDegree, 1e-12) << c.fields;
    }
    // All four fields are used up whatever was wrong with them, so a caller can go on to the time
    // that follows.
    EXPECT_EQ(Bytes(NmeaNextField(s)), "123519") << c.fields;
  }
}

TEST(ParseNmeaSpeedAndCourse, AnEmptyFieldLeavesTheValue) {
  double speed = 5, course = 1;
  tString s = Units("$GPXXX,12.5,90,,*00\r\n");
  ParseNmeaSpeed(s, speed);
  ParseNmeaCourse(s, course);
  EXPECT_EQ(speed, 12.5);
  EXPECT_NEAR(course, kPi / 2, 1e-15);
  // What is left is ",,*00": this call takes the empty field between the commas and the next one
  // the empty field before "*". Neither may turn a missing value into zero.
  ParseNmeaSpeed(s, speed);
  ParseNmeaCourse(s, course);
  EXPECT_EQ(speed, 12.5);
  EXPECT_NEAR(course, kPi / 2, 1e-15);
}

}  // namespace
}  // namespace positioning
