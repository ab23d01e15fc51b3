// The map's live tide gauge and current arrow through the program's tide
// and current predictors: the map drawing's evaluation of a station of a
// writer-made library, answered by the binding the static set-up installs.

#include "app/tide_binding.h"

#include <gtest/gtest.h>

#include "map/ky5_library.h"
#include "map/ky5_stream.h"
#include "map/tide_section.h"
#include "tides/current_fixture.h"
#include "tides/station_currents.h"
#include "tides/tide_fixture.h"
#include "tides/tide_stations.h"

namespace app {
namespace {

using namespace tides;
using namespace tides::tide_test;
using namespace tides::current_test;

// Tide stations: 0 a reference (M2 and M4), 1 its subordinate, 2 a flat
// reference and 3 a flat subordinate. Current stations: 0 a reversing
// reference (M2 and M4), 1 its subordinate, 2 a rotary reference (an M2
// ellipse), 3 a subordinate of a current that never turns. Years 2007 and,
// in the record after it, one that says it is 2099.
ky5::tTides Tides() {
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
  for (uint16_t y : {2007, 2008}) {
    ky5::tTideYear year;
    year.year = y;
    year.flag = 1;
    for (ky5::tFixedPair& p : year.constituents) p = {Fixed1616(1.0), 0};
    t.years.push_back(year);
  }
  return t;
}

class TideBinding : public ::testing::Test {
 protected:
  void SetUp() override {
    bytes = WriteTideLibrary(Tides());
    ASSERT_FALSE(HasFailure());
    lib = map::tKy5LibraryRef(HeapNew<map::tKY5Library>());
    map_test::tFileBytes f(bytes);
    lib->OpenStream(*f, false, false, 0, {});
    ASSERT_GT(lib->description.tideSectionOffset, 0);
    ASSERT_TRUE(map::LocateTideTables(*f, *lib, tables));
    // The second year record says 2099.
    const int64_t second = tables[map::kTideYears].Position(1);
    ASSERT_EQ(bytes[second] | bytes[second + 1] << 8, 2008);
    bytes[second] = 2099 & 0xFF;
    bytes[second + 1] = 2099 >> 8;
    found = &map::StationServices();
    map::BindStationServices(&predictors);
  }
  void TearDown() override {
    map::BindStationServices(found);
    lib.Reset();
    map::ResetKy5SharedSymbols();
  }

  // The prediction of the records as the predictor computes it directly.
  bool Direct(int32_t number, const tDateTime& when, tTideEvent& state, tTideEvent& high,
              tTideEvent& low) {
    map_test::tFileBytes f(bytes);
    map::tTideStationRecord record;
    map::tTideConstants constants;
    map::tTideYearFactors year;
    EXPECT_TRUE(map::ReadTideRecord(*f, tables[map::kTideStations], number,
                                    map::ReadTideStationRecord, record));
    EXPECT_TRUE(map::ReadTideRecord(*f, tables[map::kTideConstants], record.constants,
                                    map::ReadTideConstants, constants));
    EXPECT_TRUE(map::ReadYearFactors(*f, tables[map::kTideYears], when.year, year));
    tTideConstituentTable table;
    EXPECT_TRUE(LoadTideYearFactors(table, when.year, year));
    tTideStation station;
    LoadTideStation(station, record);
    tTideHarmonics harmonics;
    LoadTideHarmonics(harmonics, constants);
    return GetStationTideStateWithHighLow(table, station, harmonics, when, state, high, low);
  }

  bool Evaluate(int32_t number, const tDateTime& when, map::tTidePrediction& out) {
    map_test::tFileBytes f(bytes);
    return map::EvaluateTideStation(*f, *lib, number, when, out);
  }

  // The current of the records as the predictor computes it directly.
  bool DirectCurrent(int32_t number, const tDateTime& when, tCurrentEvent& out) {
    map_test::tFileBytes f(bytes);
    map::tCurrentStationRecord record;
    map::tCurrentConstants constants;
    map::tTideYearFactors year;
    EXPECT_TRUE(map::ReadTideRecord(*f, tables[map::kCurrentStations], number,
                                    map::ReadCurrentStationRecord, record));
    EXPECT_TRUE(map::ReadTideRecord(*f, tables[map::kCurrentConstants], record.words[2],
                                    map::ReadCurrentConstants, constants));
    EXPECT_TRUE(map::ReadYearFactors(*f, tables[map::kTideYears], when.year, year));
    tTideConstituentTable table;
    EXPECT_TRUE(LoadTideYearFactors(table, when.year, year));
    tCurrentStation station;
    SetUpCurrentStation(station, record);
    tCurrentHarmonics harmonics;
    EXPECT_TRUE(LoadCurrentHarmonics(harmonics, constants));
    return GetStationCurrentAt(table, station, harmonics, when, out);
  }

  bool EvaluateCurrent(int32_t number, const tDateTime& when, map::tCurrentValue& out) {
    map_test::tFileBytes f(bytes);
    return map::EvaluateCurrentStation(*f, *lib, number, when, out);
  }

  ky5::tBytes bytes;
  map::tKy5LibraryRef lib;
  map::tKy5RecordRun tables[map::kTideLists];
  tStationPredictors predictors;
  map::tStationServices* found = nullptr;
};

TEST_F(TideBinding, TheGaugeIsTheStationsStateAndTheHighAndLowWaterAroundIt) {
  for (const int32_t number : {0, 1}) {
    for (const int hours : {0, 5, 9, 14, 23}) {
      SCOPED_TRACE(::testing::Message() << "station " << number << " at " << hours);
      const tDateTime when = Moment(2007, 6, 12, hours, 17, 30);
      tTideEvent state, high, low;
      ASSERT_TRUE(Direct(number, when, state, high, low));
      map::tTidePrediction p;
      ASSERT_TRUE(Evaluate(number, when, p));
      EXPECT_EQ(p.now.valid, state.kind);
      EXPECT_TRUE(p.now.valid == kRisingTide || p.now.valid == kFallingTide);
      EXPECT_EQ(p.now.height, state.height);
      EXPECT_EQ(p.highest.valid, 1);
      EXPECT_EQ(p.highest.height, high.height);
      EXPECT_EQ(p.lowest.valid, 2);
      EXPECT_EQ(p.lowest.height, low.height);
      EXPECT_GT(p.highest.height, p.lowest.height);
    }
  }
}

TEST_F(TideBinding, AWrongYearRecordOrAStationWithoutWatersHasNoPrediction) {
  struct tCase {
    const char* what;
    int32_t number;
    tDateTime when;
  };
  const tCase cases[] = {
      {"the record of 2008 says 2099", 0, Moment(2008, 3, 1, 12)},
      {"the same for the subordinate", 1, Moment(2008, 3, 1, 12)},
      {"a flat reference", 2, Moment(2007, 3, 1, 12)},
      {"a flat subordinate", 3, Moment(2007, 3, 1, 12)},
  };
  for (const tCase& c : cases) {
    map::tTidePrediction p;
    p.now = {9, 9.0f};
    EXPECT_FALSE(Evaluate(c.number, c.when, p)) << c.what;
    // No gauge: the drawing's answer is left as it was.
    EXPECT_EQ(p.now.valid, 9) << c.what;
    EXPECT_EQ(p.now.height, 9.0f) << c.what;
  }
  // The same stations predict in the year the table holds.
  map::tTidePrediction p;
  EXPECT_TRUE(Evaluate(0, Moment(2007, 3, 1, 12), p));
  EXPECT_TRUE(Evaluate(1, Moment(2007, 3, 1, 12), p));
}

TEST_F(TideBinding, TheArrowIsTheStationsCurrentNow) {
  int32_t ebbing = 0, flooding = 0;
  for (const int32_t number : {0, 1, 2}) {
    for (const int hours : {0, 2, 5, 9, 14, 17, 23}) {
      SCOPED_TRACE(::testing::Message() << "station " << number << " at " << hours);
      const tDateTime when = Moment(2007, 6, 12, hours, 17, 30);
      tCurrentEvent direct;
      ASSERT_TRUE(DirectCurrent(number, when, direct));
      map::tCurrentValue c;
      ASSERT_TRUE(EvaluateCurrent(number, when, c));
      EXPECT_EQ(c.valid, 1);
      EXPECT_EQ(c.speed, direct.speed);
      EXPECT_EQ(c.direction, direct.direction);
      EXPECT_NE(c.speed, 0.0f);
      (c.speed < 0 ? ebbing : flooding) += 1;
      if (number == 1) {
        EXPECT_EQ(c.direction, c.speed < 0 ? 220.0f : 40.0f);
      }
    }
  }
  // Both senses are seen, ebb speeds negative.
  EXPECT_GT(ebbing, 0);
  EXPECT_GT(flooding, 0);
}

TEST_F(TideBinding, AWrongYearRecordHasNoPredictionAndAStationWithoutEventsNoCurrent) {
  for (const int32_t number : {0, 1, 2}) {
    map::tCurrentValue c{7, 7.0f, 7.0f};
    EXPECT_FALSE(EvaluateCurrent(number, Moment(2008, 3, 1, 12), c)) << number;
    // No arrow: the drawing's answer is left as it was.
    EXPECT_EQ(c.valid, 7) << number;
    EXPECT_EQ(c.speed, 7.0f) << number;
    EXPECT_TRUE(EvaluateCurrent(number, Moment(2007, 3, 1, 12), c)) << number;
  }
  // A subordinate of a current that never turns: the no-current record.
  map::tCurrentValue c;
  ASSERT_TRUE(EvaluateCurrent(3, Moment(2007, 3, 1, 12), c));
  EXPECT_EQ(c.valid, 1);
  EXPECT_EQ(c.speed, 0.0f);
  EXPECT_EQ(c.direction, 0.0f);
}

}  // namespace
}  // namespace app
