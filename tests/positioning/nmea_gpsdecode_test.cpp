// The codec and the builders checked against gpsd's decoder (gpsdecode from
// gpsd-clients, installed by the test command): logs of several one-second
// cycles go through both, and our builders' finished output goes through it
// too (it drops any sentence whose checksum is wrong). GPS week and time of
// week are checked against Python's calendar.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "gpsdecode_oracle.h"
#include "nmea_text.h"
#include "positioning/nmea_fix.h"
#include "positioning/nmea_output.h"
#include "positioning/receiver_sentences.h"

namespace positioning {
namespace nmea_gpsdecode_test {
namespace {

using nmea_text::Bytes;
using nmea_text::Finished;
using nmea_text::Units;
using namespace gpsdecode_oracle;

constexpr double kMetresPerSecondPerKnot = 0.514444;
constexpr double kFeetPerMetre = 3.2808398950131235;

// The GPS service's intake in small: every line is classified, stored in the
// slot of its kind, and an RMC assembles the fix.
struct tIntake {
  tString slots[kNmeaSlotCount];
  tNmeaFixMemory memory;
  tNmeaFixData out;
  int fixes = 0;

  void Feed(const std::string& log) {
    std::istringstream lines(log);
    std::string line;
    while (std::getline(lines, line)) {
      const tString s = Units(line + "\n");
      const int32_t kind = DispatchNmeaSentence(s);
      ASSERT_NE(kind, kNmeaRejected) << line;
      slots[kind] = s;
      if (kind == kNmeaRmc) {
        ParseNmeaFix(slots, memory, out);
        ++fixes;
      }
    }
  }
};

TEST(NmeaAgainstGpsdecode, ReceivedLogsGiveTheSameFixAndSky) {
  for (const tLog& log : Logs()) {
    SCOPED_TRACE(log.name);
    const tOracle o = Gpsdecode(log.text);
    ASSERT_TRUE(o.hasTpv);
    ASSERT_TRUE(o.hasSky);
    tIntake intake;
    intake.Feed(log.text);
    ASSERT_EQ(intake.fixes, 5);
    const tNmeaFixData& f = intake.out;

    const int mode = !f.fix.positionValid ? 1 : f.fix.altitudeValid ? 3 : 2;
    EXPECT_EQ(mode, o.mode);
    EXPECT_EQ(f.fix.differential != 0, o.status == 2);
    EXPECT_NEAR(f.fix.position.latitude / kDegree, o.lat, 1e-8);
    EXPECT_NEAR(f.fix.position.longitude / kDegree, o.lon, 1e-8);
    if (f.fix.altitudeValid) {
      // Above mean sea level, as gpsd takes it, with or without a separation.
      EXPECT_NEAR(f.fix.altitude / kFeetPerMetre, o.alt, 1e-6);
    } else {
      EXPECT_TRUE(std::isnan(o.alt));
    }
    EXPECT_NEAR(f.fix.speed * kMetresPerSecondPerKnot, o.speed, 1e-3);
    EXPECT_NEAR(f.fix.course / kDegree, o.track, 1e-9);
    EXPECT_EQ(f.time.ToSeconds(), o.time);
    if (f.fix.differential) {
      EXPECT_EQ(f.dgpsAge, o.dgpsAge);
      EXPECT_EQ(f.dgpsStation, o.dgpsStation);
    }

    EXPECT_NEAR(f.precision.pdop, o.pdop, 1e-6);
    EXPECT_NEAR(f.precision.hdop, o.hdop, 1e-6);
    EXPECT_NEAR(f.precision.vdop, o.vdop, 1e-6);
    ASSERT_EQ(size_t(f.satellitesInView), o.satellites.size());
    for (size_t i = 0; i < o.satellites.size(); ++i) {
      SCOPED_TRACE(i);
      const tOracleSatellite& s = o.satellites[i];
      EXPECT_EQ(f.satellites[i].prn, s.prn);
      EXPECT_NEAR(f.satellites[i].elevation / kDegree, s.elevation, 1e-9);
      EXPECT_NEAR(f.satellites[i].azimuth / kDegree, s.azimuth, 1e-9);
      EXPECT_EQ(f.channels[i].prn, s.prn);
      EXPECT_EQ(f.channels[i].snr, s.snr);
      EXPECT_EQ(f.channels[i].usedA != 0, s.used);
      EXPECT_EQ(f.channels[i].usedB != 0, s.used);
    }
  }
}

tNmeaOutputData MovingFix() {
  tNmeaOutputData d;
  d.fixValid = true;
  d.altitudeValid = true;
  d.differential = true;
  d.position = {51.4779 * kDegree, -0.0015 * kDegree};
  d.altitude = 150;
  d.speed = 12.34;
  d.track = 123.44 * kDegree;
  d.magneticVariation = -2.26 * kDegree;
  d.time.year = 2023;
  d.time.month = 7;
  d.time.day = 1;
  d.time.hours = 10;
  d.satellitesInView = 7;
  const int16_t prns[7] = {3, 6, 11, 19, 22, 28, 32};
  for (int i = 0; i < 7; ++i) {
    d.satellites[i] = {prns[i], (40.0 * i + 15) * kDegree, (10.0 * i + 5) * kDegree};
    const uint8_t used = i < 5;
    d.channels[i] = {used, used, 0, prns[i], int16_t(30 + i)};
  }
  d.precision.pdop = 1.8f;
  d.precision.hdop = 0.95f;
  d.precision.vdop = 1.5f;
  d.dgpsAge = 5;
  d.dgpsStation = 77;
  return d;
}

std::string Finish(const tString& built) {
  tString s = built;
  FinishNmeaSentence(s);
  return Bytes(s);
}

// One second of our output as a receiver sends it: GGA, GSA, the GSV set
// and the RMC, each finished.
std::string Cycle(const tNmeaOutputData& d) {
  std::string log;
  tString text;
  BuildNmeaGga(d, text);
  log += Finish(text);
  BuildNmeaGsa(d, text);
  log += Finish(text);
  tString gsv[kNmeaGsvTexts];
  BuildNmeaGsv(d, gsv);
  for (const tString& t : gsv) {
    if (!t.IsEmpty()) log += Finish(t);
  }
  BuildNmeaRmc(d, text);
  return log + Finish(text);
}

TEST(NmeaAgainstGpsdecode, OurSentencesDecodeToWhatWeSent) {
  tNmeaOutputData d = MovingFix();
  std::string log;
  for (int i = 0; i < 5; ++i) {
    d.time.seconds = int16_t(i);
    d.position.latitude += 0.00001;
    log += Cycle(d);
  }

  const tOracle o = Gpsdecode(log);
  ASSERT_TRUE(o.hasTpv);
  ASSERT_TRUE(o.hasSky);
  EXPECT_EQ(o.mode, 3);
  EXPECT_EQ(o.status, 2);
  EXPECT_NEAR(o.lat, d.position.latitude / kDegree, 1e-6);
  EXPECT_NEAR(o.lon, d.position.longitude / kDegree, 1e-6);
  EXPECT_EQ(o.alt, 46);  // 150 feet in whole metres
  EXPECT_NEAR(o.speed, 12.3 * kMetresPerSecondPerKnot, 1e-3);
  EXPECT_NEAR(o.track, 123.4, 1e-9);
  EXPECT_NEAR(o.magvar, -2.3, 1e-9);
  EXPECT_EQ(o.dgpsAge, 5);
  EXPECT_EQ(o.dgpsStation, 77);
  EXPECT_EQ(o.time, d.time.ToSeconds());
  EXPECT_NEAR(o.pdop, 1.8, 1e-9);
  EXPECT_NEAR(o.hdop, 0.95, 1e-9);
  EXPECT_NEAR(o.vdop, 1.5, 1e-9);
  ASSERT_EQ(o.satellites.size(), 7u);
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    const tOracleSatellite& s = o.satellites[i];
    EXPECT_EQ(s.prn, d.satellites[i].prn);
    EXPECT_EQ(s.elevation, std::round(d.satellites[i].elevation / kDegree));
    EXPECT_EQ(s.azimuth, std::round(d.satellites[i].azimuth / kDegree));
    EXPECT_EQ(s.used, d.channels[i].usedB != 0);
    EXPECT_EQ(s.snr, s.used ? d.channels[i].snr : 0);
  }

  // And our own intake reads the same log back.
  tIntake intake;
  intake.Feed(log);
  EXPECT_EQ(intake.fixes, 5);
  EXPECT_NEAR(intake.out.fix.position.latitude, d.position.latitude, 1e-4 / 60 * kDegree);
  EXPECT_EQ(intake.out.fix.differential, 1);
  EXPECT_EQ(intake.out.satellitesInView, 7);
}

// The year's last seconds, the last read from a receiver as "59.6" (60),
// and a satellite whose azimuth rounds up to a whole turn: gpsd takes the
// carried time and north.
TEST(NmeaAgainstGpsdecode, ACarriedSecondAndANorthAzimuthDecodeAsSent) {
  tNmeaOutputData d = MovingFix();
  d.time.year = 2023;
  d.time.month = 12;
  d.time.day = 31;
  d.time.hours = 23;
  d.time.minutes = 59;
  d.satellites[2].azimuth = 359.6 * kDegree;
  std::string log;
  for (int second = 56; second <= 60; ++second) {
    d.time.seconds = int16_t(second);
    log += Cycle(d);
  }
  const tOracle o = Gpsdecode(log);
  ASSERT_TRUE(o.hasTpv);
  ASSERT_TRUE(o.hasSky);
  tDateTime newYear;
  newYear.year = 2024;
  EXPECT_EQ(o.time, newYear.ToSeconds());
  ASSERT_EQ(o.satellites.size(), 7u);
  EXPECT_EQ(o.satellites[2].azimuth, 0);
}

// A log whose checksums are wrong gives gpsd nothing: the agreement above
// also vouches for our checksums.
TEST(NmeaAgainstGpsdecode, TheOracleRefusesWrongChecksums) {
  std::string log = Logs()[0].text;
  for (size_t at = log.find('*'); at != std::string::npos; at = log.find('*', at + 1)) {
    log[at + 2] = log[at + 2] == '0' ? '1' : '0';
  }
  const tOracle o = Gpsdecode(log);
  EXPECT_FALSE(o.hasTpv);
  EXPECT_FALSE(o.hasSky);
}

TEST(GpsWeekTime, AgreesWithPythonsCalendar) {
  struct tCase {
    int year, month, day, hour, minute, second;
  };
  const std::vector<tCase> cases = {
      {2004, 3, 1, 12, 0, 0},     {2000, 1, 1, 0, 0, 0},      {2024, 2, 29, 23, 59, 59},
      {2021, 1, 9, 23, 59, 50},  // Saturday night: the offset carries into the next week
      {2021, 1, 10, 0, 0, 0},     {2019, 4, 6, 23, 59, 59},   {2038, 1, 19, 3, 14, 7},
      {2096, 12, 31, 12, 30, 30}, {2099, 12, 31, 23, 59, 59},
  };
  std::string script =
      "import datetime\n"
      "for line in __import__('sys').stdin:\n"
      "    y, mo, d, h, mi, s = map(int, line.split())\n"
      "    t = (datetime.datetime(y, mo, d, h, mi, s) - datetime.datetime(1980, 1, "
      "6)).total_seconds() + 13\n"
      "    print(int(t // 604800), int(t % 604800))\n";
  char path[] = "/tmp/gps_week_XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, script.data(), script.size()), static_cast<ssize_t>(script.size()));
  close(fd);
  std::string input;
  for (const tCase& c : cases) {
    input += std::to_string(c.year) + " " + std::to_string(c.month) + " " + std::to_string(c.day) +
             " " + std::to_string(c.hour) + " " + std::to_string(c.minute) + " " +
             std::to_string(c.second) + "\n";
  }
  std::istringstream lines(RunTool(std::string("python3 ") + path, input));
  unlink(path);
  for (const tCase& c : cases) {
    int32_t week = -1, tow = -1;
    lines >> week >> tow;
    tDateTime t;
    t.year = int16_t(c.year);
    t.month = int16_t(c.month);
    t.day = int16_t(c.day);
    t.hours = int16_t(c.hour);
    t.minutes = int16_t(c.minute);
    t.seconds = int16_t(c.second);
    const tGpsWeekTime gps = GpsWeekTime(t);
    EXPECT_EQ(gps.week, week) << c.year << "-" << c.month << "-" << c.day;
    EXPECT_EQ(gps.timeOfWeek, tow) << c.year << "-" << c.month << "-" << c.day;
  }
}

}  // namespace
}  // namespace nmea_gpsdecode_test
}  // namespace positioning
