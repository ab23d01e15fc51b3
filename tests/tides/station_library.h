#pragma once
// A map library's tide section with stations of every kind the predictors
// know, for the tests of the map's live stations and of the station
// commands.

#include <cstdint>
#include <vector>

#include "ky5/ky5_writer.h"
#include "map/ky5_fixture.h"
#include "map/tide_section.h"
#include "tides/station_commands.h"
#include "tides/tide_fixture.h"

namespace tides {
namespace tide_test {

// Tide stations: 0 a reference (M2 and M4), 1 its subordinate, 2 a flat
// reference and 3 a flat subordinate. Current stations: 0 a reversing
// reference (M2 and M4), 1 its subordinate, 2 a rotary reference (an M2
// ellipse), 3 a subordinate of a current that never turns. A year record
// (every node factor 1, every argument 0) for each of the consecutive
// years given.
inline ky5::tTides StationTides(const std::vector<uint16_t>& years = {2007, 2008}) {
  ky5::tTides t;
  t.currentConstants.resize(3);
  ky5::tCurrentConstants& reversing = t.currentConstants[0];
  reversing.first = 1;
  reversing.fourth = 25;
  reversing.fifth = 190;
  reversing.fixed = {Fixed1616(0.1), 0};
  reversing.constituents[0] = {Fixed1616(1.5), Fixed1616(0.5)};
  reversing.constituents[4] = {Fixed1616(0.3), Fixed1616(1.0)};
  ky5::tCurrentConstants& rotary = t.currentConstants[1];
  rotary.first = 2;
  rotary.third = 1;
  rotary.fourth = 0;
  rotary.fifth = 180;
  rotary.constituents[0] = {Fixed1616(1.0), 0};
  rotary.constituents[37] = {Fixed1616(0.3), Fixed1616(1.5707963)};
  ky5::tCurrentConstants& steady = t.currentConstants[2];
  steady.first = 3;
  steady.fourth = 25;
  steady.fifth = 190;
  steady.fixed = {Fixed1616(2.0), 0};
  t.currentStations.resize(4);
  t.currentStations[0].kind = 1;
  t.currentStations[0].words = {25, 190, 0};
  t.currentStations[1].small = {0, 20, 1, -30, 0, 45, -1, 0};
  t.currentStations[1].fixed = {320, 192};  // 1.25, 0.75
  t.currentStations[1].words = {40, 220, 0};
  t.currentStations[2].kind = 1;
  t.currentStations[2].words = {0, 180, 1};
  t.currentStations[3].small = {0, 20, 0, 0, 0, 0, 0, 0};
  t.currentStations[3].fixed = {256, 256};
  t.currentStations[3].words = {25, 190, 2};
  t.constants.resize(2);
  t.constants[0].second = Fixed1616(10.0);
  t.constants[0].third = 5;
  t.constants[0].constituents[0] = {Fixed1616(2.0), 0};
  t.constants[0].constituents[4] = {Fixed1616(0.5), Fixed1616(1.0)};
  t.constants[1].second = Fixed1616(4.0);
  t.constants[1].third = 37;
  t.stations.resize(4);
  t.stations[0].kind = 1;
  t.stations[1].kind = 0;
  t.stations[1].small = {-1, -30, 0, 20};
  t.stations[1].fixed = {192, 64, 256, 0};  // 0.75, 0.25 m, 1.0, 0
  t.stations[2].kind = 1;
  t.stations[2].constants = 1;
  t.stations[3].kind = 0;
  t.stations[3].small = {-2, 0, 0, 0};
  t.stations[3].fixed = {256, 0, 256, 0};
  t.stations[3].constants = 1;
  for (const uint16_t y : years) {
    ky5::tTideYear year;
    year.year = y;
    year.flag = 1;
    for (ky5::tFixedPair& p : year.constituents) p = {Fixed1616(1.0), 0};
    t.years.push_back(year);
  }
  return t;
}

// A station of the library's bytes made ready for its predictor straight
// from its records, with the map's readers and the predictor's loaders
// (nothing of the station commands); every step must succeed.
class tDirectStations {
 public:
  explicit tDirectStations(const ky5::tBytes& bytes) : bytes_(bytes) {
    map_test::tFileBytes f(bytes_);
    EXPECT_TRUE(map::LocateTideTables(*f, TideSectionOffset(bytes_), tables_));
  }

  tTideStationSource Tide(int32_t number, int32_t year) const {
    map_test::tFileBytes f(bytes_);
    map::tTideStationRecord record;
    map::tTideConstants constants;
    map::tTideYearFactors factors;
    EXPECT_TRUE(map::ReadTideRecord(*f, tables_[map::kTideStations], number,
                                    map::ReadTideStationRecord, record));
    EXPECT_TRUE(map::ReadTideRecord(*f, tables_[map::kTideConstants], record.constants,
                                    map::ReadTideConstants, constants));
    EXPECT_TRUE(map::ReadYearFactors(*f, tables_[map::kTideYears], year, factors));
    tTideStationSource s;
    EXPECT_TRUE(LoadTideYearFactors(s.table, year, factors));
    LoadTideStation(s.station, record);
    EXPECT_TRUE(LoadTideHarmonics(s.harmonics, constants));
    return s;
  }

  tCurrentStationSource Current(int32_t number, int32_t year) const {
    map_test::tFileBytes f(bytes_);
    map::tCurrentStationRecord record;
    map::tCurrentConstants constants;
    map::tTideYearFactors factors;
    EXPECT_TRUE(map::ReadTideRecord(*f, tables_[map::kCurrentStations], number,
                                    map::ReadCurrentStationRecord, record));
    EXPECT_TRUE(map::ReadTideRecord(*f, tables_[map::kCurrentConstants], record.words[2],
                                    map::ReadCurrentConstants, constants));
    EXPECT_TRUE(map::ReadYearFactors(*f, tables_[map::kTideYears], year, factors));
    tCurrentStationSource s;
    EXPECT_TRUE(LoadTideYearFactors(s.table, year, factors));
    SetUpCurrentStation(s.station, record);
    EXPECT_TRUE(LoadCurrentHarmonics(s.harmonics, constants));
    return s;
  }

 private:
  const ky5::tBytes& bytes_;
  map::tKy5RecordRun tables_[map::kTideLists];
};

}  // namespace tide_test
}  // namespace tides
