// The map's live tide gauge through the program's tide predictors: the map
// drawing's evaluation of a station of a writer-made library, answered by
// the binding the static set-up installs.

#include "app/tide_binding.h"

#include <gtest/gtest.h>

#include "map/ky5_library.h"
#include "map/ky5_stream.h"
#include "map/tide_section.h"
#include "tides/tide_fixture.h"
#include "tides/tide_stations.h"

namespace app {
namespace {

using namespace tides;
using namespace tides::tide_test;

// Stations: 0 a reference (M2 and M4), 1 its subordinate, 2 a flat
// reference and 3 a flat subordinate. Years 2007 and, in the record after
// it, one that says it is 2099.
ky5::tTides Tides() {
  ky5::tTides t;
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

}  // namespace
}  // namespace app
