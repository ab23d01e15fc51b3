// The public chart tide and current queries on a chart with a port of
// every table form (query_chart.h): each query on each form answers or
// gives its code, the curves' slots, the local time offset, the year
// boundary and the far end of the 32-bit seconds.

#include <gtest/gtest.h>

#include <vector>

#include "query_chart.h"
#include "tides/chart/chart_queries.h"
#include "tides/chart/constituent_events.h"
#include "tides/chart/tidal_streams.h"
#include "tides/chart/tide_calendar.h"

namespace chart_queries_test {

using namespace tides::chart;
using query_chart::QueryChart;

constexpr int32_t kDay = 150706;  // 15 July 2006
constexpr uint8_t kUntouched = 99;

int32_t Seconds(int32_t hhmmss) {
  return HhmmssToSeconds(hhmmss);
}

// A curve record's time on the slot grid (the day's clock). A stream
// curve's whole hours from high water keep their own time, within a slot
// of the grid.
void ExpectSlotTime(int32_t hhmmss, int32_t slotSeconds, int32_t step, bool stream) {
  const int32_t s = Seconds(hhmmss);
  if (stream) {
    EXPECT_GE(s, slotSeconds);
    EXPECT_LT(s, slotSeconds + 180 * step);
  } else {
    EXPECT_EQ(s % 86400, slotSeconds % 86400);
  }
}

class ChartQueries : public ::testing::Test {
 protected:
  QueryChart chart;
  ChartPortContext& c = chart.Context();
};

TEST_F(ChartQueries, EveryTidePortAnswersEveryTideQuery) {
  for (uint32_t port : chart.TidePorts()) {
    SCOPED_TRACE(port);
    TideValue now{};
    EXPECT_EQ(ChartTideAtTime(&c, port, kDay, 93000, &now), kChartOk);
    EXPECT_TRUE(now.kind == kTideAtOrAboveZero || now.kind == kTideBelowZero);
    EXPECT_EQ(now.time, 93000);
    TideValue events[5];
    ASSERT_EQ(ChartTideEvents(&c, port, kDay, events), kChartOk);
    int found = 0;
    for (const TideValue& e : events) found += e.kind == kHighWater || e.kind == kLowWater;
    EXPECT_GE(found, 3);
    // 25 hours at step 1: 500 records three minutes apart from the time.
    std::vector<TideValue> curve(501);
    curve[500].kind = kUntouched;
    ASSERT_EQ(ChartTideCurve(&c, port, kDay, 0, 25, 1, curve.data()), kChartOk);
    EXPECT_EQ(curve[500].kind, kUntouched);
    for (int32_t k = 0; k < 500; ++k) {
      ASSERT_TRUE(curve[k].kind == kTideAtOrAboveZero || curve[k].kind == kTideBelowZero) << k;
      ASSERT_EQ(Seconds(curve[k].time) % 86400, 180 * k % 86400) << k;
    }
  }
}

TEST_F(ChartQueries, EveryCurrentPortAnswersEveryCurrentQuery) {
  for (uint32_t port : chart.CurrentPorts()) {
    SCOPED_TRACE(port);
    CurrentValue now{};
    EXPECT_EQ(ChartCurrentAtTime(&c, port, kDay, 93000, &now), kChartOk);
    EXPECT_NE(now.kind, kNoCurrentEvent);
    CurrentValue events[11];
    ASSERT_EQ(ChartCurrentEvents(&c, port, kDay, events), kChartOk);
    int found = 0;
    for (const CurrentValue& e : events) {
      if (e.kind == kNoCurrentEvent) continue;
      ++found;
      EXPECT_GE(e.speed, 0);
    }
    EXPECT_GE(found, 4);
    std::vector<CurrentValue> curve(501);
    curve[500].kind = kUntouched;
    ASSERT_EQ(ChartCurrentCurve(&c, port, kDay, 0, 25, 1, curve.data()), kChartOk);
    EXPECT_EQ(curve[500].kind, kUntouched);
    for (int32_t k = 0; k < 500; ++k) {
      ASSERT_NE(curve[k].kind, kNoCurrentEvent) << k;
      ASSERT_GE(curve[k].speed, 0) << k;
      ExpectSlotTime(curve[k].time, 180 * k, 1, port == chart.streams);
    }
  }
}

TEST_F(ChartQueries, TheCodesOfPortsAQueryCannotAnswer) {
  TideValue t[500];
  CurrentValue v[500];
  struct Case {
    const char* what;
    uint32_t port;
    ChartStatus tide, current;
  };
  const Case cases[] = {
      {"a current port asked for tides", chart.oneAxis, 0x10010012, kChartOk},
      {"a tide port asked for currents", chart.tide, kChartOk, 0x10010012},
      {"an unknown table form", chart.unknownTideForm, 0x1001F, 0x10010012},
      {"data at position 0", chart.zeroPosition, 0x10010017, 0x10010012},
      {"streams without a standard port", chart.streamsWithoutMain, 0x10010012, 0x10010017},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    EXPECT_EQ(ChartTideAtTime(&c, k.port, kDay, 0, t), k.tide);
    EXPECT_EQ(ChartTideEvents(&c, k.port, kDay, t), k.tide);
    EXPECT_EQ(ChartTideCurve(&c, k.port, kDay, 0, 1, 1, t), k.tide);
    EXPECT_EQ(ChartCurrentAtTime(&c, k.port, kDay, 0, v), k.current);
    EXPECT_EQ(ChartCurrentEvents(&c, k.port, kDay, v), k.current);
    EXPECT_EQ(ChartCurrentCurve(&c, k.port, kDay, 0, 1, 1, v), k.current);
  }
  // The axis form 0x04 has a code of its own in each current query.
  EXPECT_EQ(ChartCurrentAtTime(&c, chart.turnedOneAxis, kDay, 0, v), 0x1001Fu);
  EXPECT_EQ(ChartCurrentCurve(&c, chart.turnedOneAxis, kDay, 0, 1, 1, v), 0x1001Du);
  EXPECT_EQ(ChartCurrentEvents(&c, chart.turnedOneAxis, kDay, v), 0x10020u);
  // A date that does not exist.
  EXPECT_EQ(ChartTideAtTime(&c, chart.tide, 310206, 0, t), kTideBadDateTime);
  EXPECT_EQ(ChartCurrentEvents(&c, chart.streams, 320106, v), kTideBadDateTime);
}

TEST_F(ChartQueries, ACurrentCurveThatFindsNoStationLeavesTheCallersRecordsAlone) {
  // A port of another kind, an unknown table form and streams without their
  // standard port answer with a code and fill nothing: the records keep
  // what the caller put there, a negative speed too.
  for (uint32_t port : {chart.tide, chart.unknownTideForm, chart.streamsWithoutMain}) {
    SCOPED_TRACE(port);
    std::vector<CurrentValue> v(500);
    for (CurrentValue& r : v) r = {kUntouched, 123456, 7, -1.5};
    EXPECT_NE(ChartCurrentCurve(&c, port, kDay, 0, 25, 1, v.data()), kChartOk);
    for (size_t k = 0; k < v.size(); ++k) {
      ASSERT_EQ(v[k].kind, kUntouched) << k;
      ASSERT_EQ(v[k].speed, -1.5) << k;
    }
  }
}

TEST_F(ChartQueries, CurveStepsThatDivideTheHourFillTheirSlotsAndOthersAreRefused) {
  std::vector<TideValue> t(501);
  std::vector<CurrentValue> v(501);
  for (uint16_t step : {1, 2, 4, 5, 10, 20}) {
    SCOPED_TRACE(step);
    const int32_t n = 25 * 20 / step;
    for (uint32_t port : chart.TidePorts()) {
      t[n].kind = kUntouched;
      ASSERT_EQ(ChartTideCurve(&c, port, kDay, 0, 25, step, t.data()), kChartOk) << port;
      EXPECT_EQ(t[n].kind, kUntouched) << port;
      EXPECT_NE(t[n - 1].kind, kUntouched) << port;
    }
    for (uint32_t port : chart.CurrentPorts()) {
      v[n].kind = kUntouched;
      ASSERT_EQ(ChartCurrentCurve(&c, port, kDay, 0, 25, step, v.data()), kChartOk) << port;
      EXPECT_EQ(v[n].kind, kUntouched) << port;
      for (int32_t k = 0; k < n; ++k) {
        ASSERT_NE(v[k].kind, kNoCurrentEvent) << port << " slot " << k;
        ExpectSlotTime(v[k].time, 180 * step * k, step, port == chart.streams);
      }
    }
  }
  // Step 0 is refused on every port before anything is read; a stream
  // curve also refuses a step whose slots miss the hours.
  for (uint32_t port : chart.TidePorts()) {
    EXPECT_EQ(ChartTideCurve(&c, port, kDay, 0, 25, 0, t.data()), kTideZeroStep);
  }
  for (uint32_t port : chart.CurrentPorts()) {
    EXPECT_EQ(ChartCurrentCurve(&c, port, kDay, 0, 25, 0, v.data()), kTideZeroStep);
  }
  EXPECT_EQ(ChartTideCurve(&c, 9999, kDay, 0, 25, 0, t.data()), kTideZeroStep);
  for (uint16_t step : {3, 6, 7, 21, 40, 65535}) {
    EXPECT_EQ(ChartCurrentCurve(&c, chart.streams, kDay, 0, 25, step, v.data()), kTideZeroStep)
        << step;
  }
}

TEST_F(ChartQueries, TheLocalTimeOffsetIsStoredAsSecondsAndAnOutOfRangeOneRefused) {
  struct Case {
    int32_t hhmmss;
    ChartStatus status;
    int32_t stored;
  };
  const Case cases[] = {{10000, kChartOk, 3600},           {-13000, kChartOk, -5400},
                        {0, kChartOk, 0},                  {99995959, kChartOk, 35999999},
                        {99995960, kTideBadDateTime, 0},   {-99995960, kTideBadDateTime, 0},
                        {INT32_MIN, kTideBadDateTime, 0}};
  for (const Case& k : cases) {
    c.station.localTimeOffset = 0;
    EXPECT_EQ(ChartSetLocalTimeOffset(&c, k.hhmmss), k.status) << k.hhmmss;
    EXPECT_EQ(c.station.localTimeOffset, k.stored) << k.hhmmss;
  }
  // A refused value keeps the offset that was set.
  ASSERT_EQ(ChartSetLocalTimeOffset(&c, 20000), kChartOk);
  EXPECT_EQ(ChartSetLocalTimeOffset(&c, 99995960), kTideBadDateTime);
  EXPECT_EQ(c.station.localTimeOffset, 7200);
  EXPECT_EQ(ChartSetLocalTimeOffset(nullptr, 0), 0x10001u);
}

TEST_F(ChartQueries, EventsAreReportedInTheUnitsLocalTime) {
  // The constituent port's high waters lie at 00:00 and 12:00 UTC; its
  // node factor in 2006 is 1.006.
  const double high = query_chart::kMean + 1.006;
  for (const auto& [offset, expected] : {std::pair{0, 120000}, std::pair{10000, 130000}}) {
    ASSERT_EQ(ChartSetLocalTimeOffset(&c, offset), kChartOk);
    TideValue events[5];
    ASSERT_EQ(ChartTideEvents(&c, chart.tide, kDay, events), kChartOk);
    bool seen = false;
    for (const TideValue& e : events) {
      if (e.kind != kHighWater || std::abs(Seconds(e.time) - Seconds(expected)) > 60) continue;
      seen = true;
      EXPECT_NEAR(e.height, high, 1e-3);
    }
    EXPECT_TRUE(seen) << offset;
    TideValue at{};
    ASSERT_EQ(ChartTideAtTime(&c, chart.tide, kDay, expected, &at), kChartOk);
    EXPECT_NEAR(at.height, high, 1e-3) << offset;
  }
  // The group forms the same: every high water an hour later.
  for (uint32_t port : {chart.group, chart.monthly, chart.secondaryGroup}) {
    TideValue utc[5], local[5];
    ASSERT_EQ(ChartSetLocalTimeOffset(&c, 0), kChartOk);
    ASSERT_EQ(ChartTideEvents(&c, port, kDay, utc), kChartOk);
    ASSERT_EQ(ChartSetLocalTimeOffset(&c, 10000), kChartOk);
    ASSERT_EQ(ChartTideEvents(&c, port, kDay, local), kChartOk);
    int shifted = 0;
    for (const TideValue& u : utc) {
      for (const TideValue& l : local) {
        if (u.kind == kHighWater && l.kind == kHighWater &&
            std::abs(Seconds(l.time) - Seconds(u.time) - 3600) <= 120) {
          ++shifted;
          EXPECT_NEAR(l.height, u.height, 1e-2) << port;
        }
      }
    }
    EXPECT_GE(shifted, 1) << port;
  }
}

TEST(ChartQueryYears, TheFirstHourOfJanuaryBlendsThePreviousYear) {
  // One term of 30 degrees an hour whose argument jumps by 90 degrees at
  // each new year: 2005 ends at 90, 2006 starts at 180 (cos 0 and -1).
  constituent_ports::Port port(constituent_ports::SteadyTable(2000, 10, {30.0}, 90, 0));
  port.Add(13, 0, constituent_ports::TideStation(0, 1.0, {{1.0, 0}}));
  ChartPortContext& c = port.Context();
  TideValue v{};
  ASSERT_EQ(ChartTideAtTime(&c, 1, 10106, 0, &v), kChartOk);
  EXPECT_NEAR(v.height, 1.0 - 0.5, 1e-3);
  ASSERT_EQ(ChartTideAtTime(&c, 1, 10106, 120000, &v), kChartOk);
  EXPECT_NEAR(v.height, 1.0 - 1.0, 1e-3);
  ASSERT_EQ(ChartTideAtTime(&c, 1, 20106, 0, &v), kChartOk);
  EXPECT_NEAR(v.height, 1.0 - 1.0, 1e-3);
  // The last instant of 2005 is the same blend from the other side.
  ASSERT_EQ(ChartTideAtTime(&c, 1, 311205, 235959, &v), kChartOk);
  EXPECT_NEAR(v.height, 1.0 - 0.5, 2e-3);
}

TEST_F(ChartQueries, TheDaysAroundTheEndOfThe32BitSecondsGiveFullLists) {
  for (int32_t date : {180138, 190138}) {
    SCOPED_TRACE(date);
    for (uint32_t port : chart.TidePorts()) {
      TideValue events[5];
      ASSERT_EQ(ChartTideEvents(&c, port, date, events), kChartOk) << port;
      int found = 0;
      for (const TideValue& e : events) found += e.kind != kNoTideEvent;
      EXPECT_GE(found, 3) << port;
    }
    for (uint32_t port : chart.CurrentPorts()) {
      CurrentValue events[11];
      ASSERT_EQ(ChartCurrentEvents(&c, port, date, events), kChartOk) << port;
      int found = 0;
      for (const CurrentValue& e : events) found += e.kind != kNoCurrentEvent;
      EXPECT_GE(found, 4) << port;
    }
  }
}

}  // namespace chart_queries_test
