// The map's live tide gauge and current arrow through the program's tide
// and current predictors: the map drawing's evaluation of a station of a
// writer-made library, answered by the binding the static set-up installs.

#include "app/tide_binding.h"

#include <gtest/gtest.h>

#include "map/ky5_library.h"
#include "map/ky5_stream.h"
#include "map/tide_section.h"
#include "tides/current_fixture.h"
#include "tides/station_library.h"
#include "tides/station_currents.h"
#include "tides/tide_fixture.h"
#include "tides/tide_stations.h"

namespace app {
namespace {

using namespace tides;
using namespace tides::tide_test;
using namespace tides::current_test;

class TideBinding : public ::testing::Test {
 protected:
  void SetUp() override {
    bytes = WriteTideLibrary(StationTides());
    ASSERT_FALSE(HasFailure());
    lib = map::tKy5LibraryRef(HeapNew<map::tKY5Library>());
    map_test::tFileBytes f(bytes);
    lib->OpenStream(*f, false, false, 0, {});
    ASSERT_GT(lib->description.tideSectionOffset, 0);
    ASSERT_TRUE(map::LocateTideTables(*f, *lib, tables));
    // The second year record (2008) says 2099.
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
    const tTideStationSource s = tDirectStations(bytes).Tide(number, when.year);
    return GetStationTideStateWithHighLow(s.table, s.station, s.harmonics, when, state, high,
                                          low);
  }

  bool Evaluate(int32_t number, const tDateTime& when, map::tTidePrediction& out) {
    map_test::tFileBytes f(bytes);
    return map::EvaluateTideStation(*f, *lib, number, when, out);
  }

  // The current of the records as the predictor computes it directly.
  bool DirectCurrent(int32_t number, const tDateTime& when, tCurrentEvent& out) {
    const tCurrentStationSource s = tDirectStations(bytes).Current(number, when.year);
    return GetStationCurrentAt(s.table, s.station, s.harmonics, when, out);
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
