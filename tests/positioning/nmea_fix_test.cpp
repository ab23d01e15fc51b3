/*
 * Checks how stored NMEA sentences are turned into one fix. Each test stores sentence bodies,
 * which are framed, classified and put into the slot of their kind, then assembles the fix and
 * compares it with values worked out by hand. The slots, the memory of the last good position and
 * the output live as long as one test, so a later assembly sees what earlier steps left. Several
 * tests depend on that: they replace one sentence and check which results change and which stay.
 */
#include "positioning/nmea_fix.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nmea_text.h"

namespace positioning {
namespace {

using nmea_text::Bytes;
using nmea_text::Sentence;

constexpr double kFeetPerMetre = 3.2808398950131235;

// The GPS service's sentence store in small: each sentence goes to the slot
// of its kind, and the fix is assembled from all of them.
class NmeaFix : public ::testing::Test {
 protected:
  // A failed ASSERT_LT leaves only this helper, not the calling test. It has to come before the
  // write, since a kind of kNmeaSlotCount or more is no index into slots_.
  void Store(const std::string& body) {
    const tString s = Sentence(body);
    const int32_t kind = DispatchNmeaSentence(s);
    ASSERT_LT(kind, kNmeaSlotCount) << body;
    slots_[kind] = s;
  }
  void Clear(int32_t kind) { slots_[kind] = tString(); }
  // Returns a reference to out_, not a copy, so a result held across a second Assemble shows the
  // new values. ParseNmeaFix is handed the previous out_ as well, which is how fields it leaves
  // alone survive.
  const tNmeaFixData& Assemble() {
    ParseNmeaFix(slots_, memory_, out_);
    return out_;
  }

  tString slots_[kNmeaSlotCount];
  // Carries the last good position from one assembly to the next.
  tNmeaFixMemory memory_;
  tNmeaFixData out_;
};

TEST_F(NmeaFix, AFullCycle) {
  // Degrees and minutes share one field: 4807.038 is 48 + 7.038 / 60 = 48.1173 degrees, and
  // 01131.000 is 11 + 31 / 60 = 11.51667.
  Store("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,");
  Store("GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1");
  Store("GPGSV,2,1,08,01,40,083,46,02,17,308,41,12,07,344,39,14,22,228,45");
  Store("GPGSV,2,2,08,04,10,010,30,05,20,020,35,09,30,030,40,24,40,040,42");
  Store("GPRMC,123519.4,A,4807.038,N,01131.000,E,022.4,084.4,230324,003.1,W");
  const tNmeaFixData& f = Assemble();
  EXPECT_EQ(f.fix.positionValid, 1);
  EXPECT_EQ(f.fix.altitudeValid, 1);
  EXPECT_EQ(f.fix.differential, 0);
  EXPECT_NEAR(f.fix.position.latitude, 48.1173 * kDegree, 1e-12);
  EXPECT_NEAR(f.fix.position.longitude, 11.516666666666667 * kDegree, 1e-12);
  // The altitude field (above mean sea level) in feet; the geoid separation
  // is not taken off.
  EXPECT_NEAR(f.fix.altitude, 545.4 * kFeetPerMetre, 1e-9);
  // Speed stays in knots as sent, whereas angles become radians and the altitude feet.
  EXPECT_EQ(f.fix.speed, 22.4);
  EXPECT_NEAR(f.fix.course, 84.4 * kDegree, 1e-12);
  EXPECT_EQ(f.time.hours, 12);
  EXPECT_EQ(f.time.minutes, 35);
  EXPECT_EQ(f.time.seconds, 19);
  // Of the sentences stored here only the RMC has a date: 230324 is day, month and a two-digit
  // year, read as 2024.
  EXPECT_EQ(f.time.day, 23);
  EXPECT_EQ(f.time.month, 3);
  EXPECT_EQ(f.time.year, 2024);
  EXPECT_EQ(f.satellitesInView, 8);
  EXPECT_EQ(f.satellites[2].prn, 12);
  EXPECT_NEAR(f.satellites[2].elevation, 7 * kDegree, 1e-12);
  EXPECT_NEAR(f.satellites[2].azimuth, 344 * kDegree, 1e-12);
  // Used flags are matched by PRN, not by position: 12 is the third satellite of the GSV set but
  // stands in the fifth field of the GSA list. PRN 1 is not in that list, so its flags are 0.
  EXPECT_EQ(f.channels[2], (tGpsChannel{1, 1, 0, 12, 39}));
  EXPECT_EQ(f.channels[0], (tGpsChannel{0, 0, 0, 1, 46}));
  EXPECT_EQ(f.channels[7], (tGpsChannel{1, 1, 0, 24, 42}));
  // Eight satellites fill entries 0 to 7, so the ninth must be blank.
  EXPECT_EQ(f.satellites[8], tGpsSatellite());
  EXPECT_FLOAT_EQ(f.precision.pdop, 2.5f);
  EXPECT_FLOAT_EQ(f.precision.hdop, 1.3f);
  EXPECT_FLOAT_EQ(f.precision.vdop, 2.1f);
  EXPECT_EQ(memory_.lastGoodPosition, f.fix.position);
}

TEST_F(NmeaFix, GgaQualityDecidesTheDifferentialFlag) {
  Store("GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230324,003.1,W");
  Store("GPGGA,123519,4807.038,N,01131.000,E,2,08,0.9,545.4,M,,M,3,0123");
  Store("GPGSA,A,3,04,05,,,,,,,,,,,2.5,1.3,2.1");
  EXPECT_EQ(Assemble().fix.differential, 1);
  EXPECT_EQ(out_.dgpsAge, 3);
  // The station 0123 is decimal in spite of its leading zero; read as octal it would be 83.
  EXPECT_EQ(out_.dgpsStation, 123);
  // Without satellites from a GSV the used PRNs fill the channels in place.
  EXPECT_EQ(out_.channels[1], (tGpsChannel{1, 1, 1, 5, 0}));
  EXPECT_EQ(out_.satellites[1].prn, 5);
  EXPECT_EQ(out_.channels[2], tGpsChannel());

  // Only the GGA slot is replaced. The flag has to drop with the quality although the GSA and RMC
  // are unchanged.
  Store("GPGGA,123520,4807.038,N,01131.000,E,1,08,0.9,545.4,M,,M,,");
  EXPECT_EQ(Assemble().fix.differential, 0);
}

TEST_F(NmeaFix, GsaFixTypes) {
  Store("GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230324,003.1,W");
  struct tCase {
    std::string gga, gsa;
    // The positionValid and altitudeValid expected for the pair. Type 1 means no fix, while the
    // unknown type 7 counts as a fix without altitude.
    uint8_t valid, threeD;
  };
  const std::vector<tCase> cases = {
      {"GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,,M,,",
       "GPGSA,A,3,,,,,,,,,,,,,2.5,1.3,2.1", 1, 1},
      // 3D claimed, but no altitude came with the GGA.
      {"GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,,M,,M,,", "GPGSA,A,3,,,,,,,,,,,,,2.5,1.3,2.1",
       1, 0},
      {"GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,,M,,",
       "GPGSA,A,2,,,,,,,,,,,,,2.5,1.3,2.1", 1, 0},
      {"GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,,M,,",
       "GPGSA,A,1,,,,,,,,,,,,,2.5,1.3,2.1", 0, 0},
      {"GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,,M,,",
       "GPGSA,A,7,,,,,,,,,,,,,2.5,1.3,2.1", 1, 0},
  };
  // The RMC stays stored throughout, and each case overwrites both the GGA and the GSA. The order
  // matters a little: the case after the type 1 one shows that a lost fix comes back.
  for (const tCase& c : cases) {
    Store(c.gga);
    Store(c.gsa);
    const tNmeaFixData& f = Assemble();
    EXPECT_EQ(f.fix.positionValid, c.valid) << c.gga << " " << c.gsa;
    EXPECT_EQ(f.fix.altitudeValid, c.threeD) << c.gga << " " << c.gsa;
  }
}

TEST_F(NmeaFix, PositionFallsBackFromRmcToGgaToTheLastGoodOne) {
  Store("GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230324,003.1,W");
  Assemble();
  // A copy, because the next Assemble overwrites out_.
  const tGeoPos first = out_.fix.position;

  // RMC without a position: the GGA's is used.
  Store("GPRMC,123520,A,,,,,022.4,084.4,230324,003.1,W");
  // South is negative: 33 + 30 / 60 gives -33.5, and 15115.000 gives 151.25.
  Store("GPGGA,123520,3330.000,S,15115.000,E,1,08,0.9,545.4,M,,M,,");
  Store("GPGSA,A,3,04,05,,,,,,,,,,,2.5,1.3,2.1");
  EXPECT_EQ(Assemble().fix.positionValid, 1);
  EXPECT_EQ(out_.fix.altitudeValid, 1);
  EXPECT_NEAR(out_.fix.position.latitude, -33.5 * kDegree, 1e-12);
  EXPECT_NEAR(out_.fix.position.longitude, 151.25 * kDegree, 1e-12);
  const tGeoPos second = out_.fix.position;
  EXPECT_EQ(memory_.lastGoodPosition, second);
  EXPECT_NE(first, second);

  // Neither: the last good position, no flags.
  Store("GPGGA,123521,,,,,2,08,0.9,545.4,M,,M,,");
  Store("GPRMC,123521,A,,,,,022.4,084.4,230324,003.1,W");
  const tNmeaFixData& f = Assemble();
  // The stored GSA still claims a 3D fix and the GGA quality is 2, yet without a position in
  // either sentence all three flags must be 0.
  EXPECT_EQ(f.fix.positionValid, 0);
  EXPECT_EQ(f.fix.altitudeValid, 0);
  EXPECT_EQ(f.fix.differential, 0);
  EXPECT_EQ(f.fix.position, second);
}

TEST_F(NmeaFix, ALongitudeBeyondHalfATurnKeepsTheLastGoodPosition) {
  Store("GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230324,003.1,W");
  const tGeoPos good = Assemble().fix.position;
  // 180 degrees 30 minutes passes the field tests but is not a longitude.
  Store("GPRMC,123520,A,4807.038,N,18030.000,E,022.4,084.4,230324,003.1,W");
  // The refused longitude affects the position only; the valid flag stays 1, unlike in the test
  // above, where no position was sent at all.
  EXPECT_EQ(Assemble().fix.position, good);
  EXPECT_EQ(out_.fix.positionValid, 1);
}

TEST_F(NmeaFix, WithNoStoredSentenceTheFixIsTheLastGoodPositionWithoutFlags) {
  // Set beforehand to show that the assembler clears the one and leaves the other.
  out_.fix.positionValid = 1;
  out_.fix.present = 1;
  const tNmeaFixData& f = Assemble();
  EXPECT_EQ(f.fix.positionValid, 0);
  EXPECT_EQ(f.fix.position, tGeoPos());
  EXPECT_EQ(f.fix.present, 1);  // not the assembler's field
  EXPECT_EQ(f.satellitesInView, 0);
}

TEST_F(NmeaFix, AnIncompleteGsvSetLeavesTheTablesEmpty) {
  Store("GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230324,003.1,W");
  Store("GPGSV,3,1,11,03,03,111,00,04,15,270,00,06,01,010,00,13,06,292,00");
  Store("GPGSV,3,3,11,22,42,067,42,24,14,311,43,27,05,244,00");
  EXPECT_EQ(Assemble().satellitesInView, 0);
  EXPECT_EQ(out_.satellites[0], tGpsSatellite());
  // The missing middle message arrives last, so the order of arrival does not matter. The set now
  // holds 4 + 4 + 3 = 11 satellites.
  Store("GPGSV,3,2,11,14,25,170,00,16,57,208,39,18,67,296,40,19,40,246,00");
  EXPECT_EQ(Assemble().satellitesInView, 11);
  EXPECT_EQ(out_.satellites[10].prn, 27);
}

// A set that announces more than four messages has only its first four
// stored; the assembler must not read the slots after them (the receiver's
// own sentence sits in slot 7) as further messages.
TEST_F(NmeaFix, AGsvSetOfMoreThanFourMessagesUsesTheFourStored) {
  Store("GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230324,003.1,W");
  Store("GPGSV,5,1,18,01,10,010,41,02,20,020,42,03,30,030,43");
  Store("GPGSV,5,2,18,04,10,010,41,05,20,020,42,06,30,030,43");
  Store("GPGSV,5,3,18,07,10,010,41,08,20,020,42,09,30,030,43");
  Store("GPGSV,5,4,18,10,10,010,41,11,20,020,42,12,30,030,43");
  Store("PBVNE,12.5,0,20,180,40,Build:1.0");
  const tNmeaFixData& f = Assemble();
  // The announced 18 is kept although the four messages carry only 4 x 3 = 12 satellites, so this
  // count is no bound for indexing the tables.
  EXPECT_EQ(f.satellitesInView, 18);
  for (int i = 0; i < kGpsChannelCount; ++i) EXPECT_EQ(f.satellites[i].prn, i + 1);
}

TEST_F(NmeaFix, TheReceiverExtensionAddsItsSatelliteErrorAndVersion) {
  Store("GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230324,003.1,W");
  Store("GPGGA,123519,4807.038,N,01131.000,E,2,08,0.9,545.4,M,,M,3,0123");
  Store("GPGSV,1,1,02,01,10,010,41,02,20,020,42");
  Store("PBVNE,12.5,31,20,180,40,Build:1.0 2004");
  const tNmeaFixData& f = Assemble();
  EXPECT_EQ(f.epe, 12.5);
  EXPECT_EQ(Bytes(f.receiverVersion), "Build:1.0 2004");
  EXPECT_EQ(f.satellitesInView, 3);
  EXPECT_EQ(f.satellites[2].prn, 31);
  EXPECT_NEAR(f.satellites[2].elevation, 20 * kDegree, 1e-12);
  EXPECT_NEAR(f.satellites[2].azimuth, kPi, 1e-12);
  // Its used flags follow the differential flag.
  EXPECT_EQ(f.channels[2], (tGpsChannel{1, 1, 0, 31, 40}));

  // PRN 0 adds no satellite, which leaves the two from the GSV, and "V2" is not taken as a
  // version.
  Store("PBVNE,3.0,0,20,180,40,V2");
  EXPECT_EQ(Bytes(Assemble().receiverVersion), "Unknown");
  EXPECT_EQ(f.satellitesInView, 2);
  // Without the sentence the error falls back to 0, but the version text keeps its last value.
  Clear(kNmeaVne);
  EXPECT_EQ(Bytes(Assemble().receiverVersion), "Unknown");  // kept
  EXPECT_EQ(f.epe, 0);
}

TEST_F(NmeaFix, HdopComesFromTheGsaAndElseFromTheGga) {
  Store("GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230324,003.1,W");
  Store("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,,M,,");
  // No GSA is stored yet, so the GGA's 0.9 is all there is.
  EXPECT_FLOAT_EQ(Assemble().precision.hdop, 0.9f);
  Store("GPGSA,A,3,04,05,,,,,,,,,,,2.5,1.3,2.1");
  EXPECT_FLOAT_EQ(Assemble().precision.hdop, 1.3f);
}

}  // namespace
}  // namespace positioning
