// The constituent-form predictor on real stations against the reference
// script (tools/tides/tcd_reference.py, run by the CTest fixture
// tides/reference from the NOS constants of the TCD): Boston as a zone
// -5 h tide port, the current off Sandy Point (one axis) and Hell Gate
// (squared speed), each written as a chart port with our own writer. The
// script's sums take each year's f and V0+u from 1 January 00:00 UTC, where
// the kernel changes year; the hour each side of it, where the kernel
// blends the two years, is left out.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "chart_reference_ports.h"
#include "constituent_ports.h"
#include "tide_fixture.h"
#include "tides/chart/chart_queries.h"
#include "tides/chart/constituent_events.h"
#include "tides/chart/tide_calendar.h"

namespace constituent_reference_test {

using namespace tides::chart;
using namespace chart_reference_ports;
using tides::tide_test::tCsv;

// The day's high and low waters against the reference's minute scan of
// the local day: the kinds in order, minutes +/-1, heights.
void ExpectTheDaysScan(const TideValue (&records)[kTideEventCount],
                       const std::vector<std::map<std::string, std::string>>& rows,
                       double tolerance) {
  std::vector<const TideValue*> day;
  for (const TideValue& r : records) {
    if (r.kind != kNoTideEvent) day.push_back(&r);
  }
  std::vector<std::map<std::string, std::string>> scanned;
  for (const auto& row : rows) {
    const int32_t minute = std::stoi(row.at("minute"));
    if (minute >= 0 && minute < 1440) scanned.push_back(row);
  }
  ASSERT_EQ(day.size(), scanned.size());
  for (size_t i = 0; i < day.size(); ++i) {
    EXPECT_EQ(day[i]->kind, scanned[i].at("kind") == "HW" ? kHighWater : kLowWater) << i;
    EXPECT_NEAR(Minutes(day[i]->time), std::stoi(scanned[i].at("minute")), 1) << i;
    EXPECT_NEAR(day[i]->height, std::stod(scanned[i].at("value")), tolerance) << i;
  }
}

TEST(ChartConstituentReference, BostonHeightsAgreeWithTheReferenceSum) {
  LOAD("", 0, boston);
  const tCsv values(boston.prefix + "chart_values.csv");
  ASSERT_TRUE(values.Ok());
  int compared = 0;
  for (const auto& [date, rows] : ByDate(values)) {
    SCOPED_TRACE(date);
    ASSERT_EQ(boston.port->Decode(13, boston.at, Packed(date), kEst), kChartOk);
    StationCalcState& s = boston.port->State();
    for (const auto& row : rows) {
      if (row.at("near_new_year") == "1") continue;
      double v = 0;
      ASSERT_EQ(ValueAt(&s, std::stoll(row.at("seconds")), 0, &v), kChartOk) << row.at("minute");
      ASSERT_NEAR(v, std::stod(row.at("value")), 5e-4) << row.at("minute");
      ++compared;
    }
    // The curve's three-minute records are the same heights.
    std::vector<TideValue> curve(480);
    ASSERT_EQ(TideCurve(&s, true, Packed(date), 0, 24, 1, curve.data()), kChartOk);
    for (int32_t k = 0; k < 480; ++k) {
      const auto& row = rows.at(3 * k + 1);
      if (row.at("near_new_year") == "1") continue;
      ASSERT_NEAR(curve[k].height, std::stod(row.at("value")), 5e-4) << 3 * k;
    }
  }
  EXPECT_GT(compared, 8000);
}

TEST(ChartConstituentReference, BostonHighAndLowWatersAreTheMinuteScans) {
  LOAD("", 0, boston);
  const tCsv events(boston.prefix + "chart_events.csv");
  ASSERT_TRUE(events.Ok());
  for (const auto& [date, rows] : ByDate(events)) {
    SCOPED_TRACE(date);
    ASSERT_EQ(boston.port->Decode(13, boston.at, Packed(date), kEst), kChartOk);
    TideValue records[kTideEventCount];
    ASSERT_EQ(TideEvents(&boston.port->State(), true, Packed(date), records), kChartOk);
    ExpectTheDaysScan(records, rows, 1e-3);
  }
}

// The same through the public queries, as the chart glue asks them: the
// port by its number, the unit's local time offset of -5 h as packed time.
TEST(ChartConstituentReference, BostonThroughThePublicQueriesIsTheReference) {
  LOAD("", 0, boston);
  const tCsv events(boston.prefix + "chart_events.csv"), values(boston.prefix + "chart_values.csv");
  ASSERT_TRUE(events.Ok() && values.Ok());
  ChartPortContext& c = boston.port->Context();
  ASSERT_EQ(ChartSetLocalTimeOffset(&c, -50000), kChartOk);
  for (const auto& [date, rows] : ByDate(events)) {
    SCOPED_TRACE(date);
    TideValue records[kTideEventCount];
    ASSERT_EQ(ChartTideEvents(&c, 1, Packed(date), records), kChartOk);
    ExpectTheDaysScan(records, rows, 5e-4);
  }
  int compared = 0;
  for (const auto& [date, rows] : ByDate(values)) {
    SCOPED_TRACE(date);
    std::vector<TideValue> curve(480);
    ASSERT_EQ(ChartTideCurve(&c, 1, Packed(date), 0, 24, 1, curve.data()), kChartOk);
    for (int32_t k = 0; k < 480; ++k) {
      const auto& row = rows.at(3 * k + 1);
      if (row.at("near_new_year") == "1") continue;
      ASSERT_EQ(Minutes(curve[k].time), 3 * k);
      ASSERT_NEAR(curve[k].height, std::stod(row.at("value")), 5e-4) << 3 * k;
      ++compared;
    }
  }
  EXPECT_GT(compared, 2000);
}

TEST(ChartConstituentReference, SandyPointCurrentEventsAreTheMinuteScans) {
  LOAD("ACT4996_1", 0, current);
  const tCsv events(current.prefix + "current_events.csv");
  ASSERT_TRUE(events.Ok());
  const std::map<std::string, uint8_t> kinds = {{"MaxFlood", kMaximumFlood},
                                                {"MaxEbb", kMaximumEbb},
                                                {"SlackBeforeFlood", kSlackBeforeFlood},
                                                {"SlackBeforeEbb", kSlackBeforeEbb}};
  for (const auto& [date, rows] : ByDate(events)) {
    SCOPED_TRACE(date);
    ASSERT_EQ(current.port->Decode(14, current.at, Packed(date), kEst), kChartOk);
    CurrentValue records[kCurrentEventCount];
    ASSERT_EQ(CurrentEvents(&current.port->State(), true, Packed(date), records), kChartOk);
    std::vector<const CurrentValue*> day;
    for (const CurrentValue& r : records) {
      if (r.kind != kNoCurrentEvent) day.push_back(&r);
    }
    ASSERT_EQ(day.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
      const uint8_t kind = kinds.at(rows[i].at("kind"));
      EXPECT_EQ(day[i]->kind, kind) << i;
      EXPECT_NEAR(Minutes(day[i]->time), std::stoi(rows[i].at("minute")), 1) << i;
      if (kind == kMaximumFlood || kind == kMaximumEbb) {
        EXPECT_NEAR(day[i]->speed, std::stod(rows[i].at("value")), 1e-3) << i;
        EXPECT_EQ(day[i]->direction, current.Station(kind == kMaximumFlood ? "flood_direction"
                                                                           : "ebb_direction"));
      }
    }
  }
}

TEST(ChartConstituentReference, HellGateIsTheSignedRootOfItsSquaredSpeed) {
  LOAD("hell_gate", chart_fixture::kSquaredSpeed, current);
  const tCsv values(current.prefix + "chart_values.csv");
  ASSERT_TRUE(values.Ok());
  int compared = 0;
  for (const auto& [date, rows] : ByDate(values)) {
    ASSERT_EQ(current.port->Decode(14, current.at, Packed(date), kEst), kChartOk);
    StationCalcState& s = current.port->State();
    // The table cosine is within 5e-5 of the cosine: the squared speed
    // within 5e-5 of the amplitudes' sum, which the root magnifies where
    // the squared speed is small.
    const double squaredTolerance = 5e-5 * s.normaliser1;
    for (const auto& row : rows) {
      const double squared = std::stod(row.at("value"));
      if (std::fabs(squared) <= 0.05 || row.at("near_new_year") == "1") continue;
      double v = 0;
      ASSERT_EQ(ValueAt(&s, std::stoll(row.at("seconds")), 0, &v), kChartOk);
      ASSERT_NEAR(v * std::fabs(v), squared, squaredTolerance) << row.at("minute");
      const double root = std::sqrt(std::fabs(squared));
      ASSERT_NEAR(v, std::copysign(root, squared), 1e-3 + squaredTolerance / (2 * root))
          << row.at("minute");
      ++compared;
    }
  }
  EXPECT_GT(compared, 1000);
}

TEST(ChartConstituentReference, TheBlendedSumIsContinuousAcrossTheNewYear) {
  LOAD("", 0, boston);
  // The unit in UTC: Boston's own year changes at 00:00 UTC, its standard
  // midnight five hours later.
  ASSERT_EQ(boston.port->Decode(13, boston.at, 10107, 0), kChartOk);
  StationCalcState& s = boston.port->State();
  double bound = 0;
  ASSERT_EQ(DerivativeBound(&s, 1, &bound), kChartOk);
  const int64_t start = constituent_ports::Utc(10107, 0) + s.timeShift;
  double previous = 0;
  ASSERT_EQ(DerivativeAt(&s, start - 4000, 0, &previous), kChartOk);
  for (int64_t t = start - 3999; t <= start + 4000; ++t) {
    double value = 0;
    ASSERT_EQ(DerivativeAt(&s, t, 0, &value), kChartOk);
    // One second of the fastest the sum can change, and the table
    // cosine's resolution.
    ASSERT_LE(std::fabs(value - previous), bound + 1e-4) << t - start;
    previous = value;
  }
}

}  // namespace constituent_reference_test
