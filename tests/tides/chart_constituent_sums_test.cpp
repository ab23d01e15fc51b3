// The constituent-form sums of chart ports: the time base, the change-over
// between two years' arguments around 1 January, the derivatives and their
// bounds, the squared-speed root and the long-period sum.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "constituent_ports.h"
#include "tides/chart/constituent_sums.h"
#include "tides/chart/tide_status.h"

namespace constituent_sums_test {

using namespace tides::chart;
using constituent_ports::Port;
using constituent_ports::SteadyTable;
using constituent_ports::TideStation;
using constituent_ports::Utc;

// M2, a 12-hour term, K1 and the solar annual term (degrees per hour).
const std::vector<double> kSpeeds = {28.9841042, 30.0, 15.0410686, 0.0410686};
// Each pair is an amplitude and a phase lag in degrees, matched by position to kSpeeds. The tests
// rely on that order: index 3 is the slow annual term, and loops over four terms must change if a
// pair is added.
const std::vector<chart_fixture::Pair> kPairs = {{1.0, 10}, {0.5, 40}, {0.3, 70}, {0.1, 100}};

// A port whose arguments drift `drift` degrees a year off steady, decoded
// for the date with the zone and local offset (seconds).
std::unique_ptr<Port> TidePort(int32_t date, double drift = 2, int16_t zoneMinutes = 0,
                               int32_t localOffset = 0) {
  // Six years from 2005 leave 2011 as the table's closing entry. The nonzero default drift makes
  // neighbouring years disagree, without which the blending tests would have nothing to detect.
  auto port = std::make_unique<Port>(SteadyTable(2005, 6, kSpeeds, drift));
  const uint32_t at = port->Add(13, 0, TideStation(zoneMinutes, 0.5, kPairs));
  // EXPECT rather than ASSERT, because gtest's fatal assertions only compile in functions that
  // return void.
  EXPECT_EQ(port->Decode(13, at, date, localOffset), kChartOk);
  return port;
}

// The sum from one year's arguments alone, with no blending, even for a time outside that year. It
// leaves the state switched to the given year, so blended values compared with it must come from
// calls that choose their own years.
double OwnYearSum(StationCalcState& state, int32_t year, int64_t t) {
  EXPECT_EQ(SelectYear(&state, year), kChartOk);
  return AxisSum(state, t, kAxis1);
}

// The largest magnitude the cosine sum can reach, used to scale tolerances for the table cosine's
// error. The port's mean of 0.5 is not part of it.
double WeightSum(const StationCalcState& state) {
  double sum = 0;
  for (double w : state.weights1) sum += std::fabs(w);
  return sum;
}

TEST(ChartConstituentSums, TheArgumentCountsFromTheStationsStandardMidnight) {
  // Zone -5 h seen from a unit in the same zone: no time shift, and 05:00
  // UTC on 2 March is the station's 00:00.
  auto port = TidePort(20306, 2, -300, -18000);
  StationCalcState& s = port->State();
  // The zone's -300 minutes and the local offset's -18000 seconds are the same five hours, so they
  // cancel.
  EXPECT_EQ(s.timeShift, 0);
  const int64_t t = Utc(20306, 50000);
  double value = 0;
  ASSERT_EQ(DerivativeAt(&s, t, 0, &value), kChartOk);
  const ChartStationTables& tables = s.context->station;
  // Sixty whole days, 5184000 s, although t lies five hours further on in UTC: those five hours
  // must not enter the argument.
  const double c = static_cast<double>(Utc(20306, 0) - Utc(10106, 0));
  double expected = 0;
  for (int32_t i = 0; i < 4; ++i) {
    expected += s.weights1[i] *
                std::cos(tables.speed[i] * c + tables.argument1[i] - tables.phase[i]);
  }
  EXPECT_NEAR(value, expected, 1e-4 * WeightSum(s));
  // The UTC year decides the year: one second before 05:00 UTC on
  // 1 January is still the old year.
  int32_t year = 0;
  ASSERT_EQ(YearOfTime(Utc(10107, 0) - 1 - s.timeShift, &year), kChartOk);
  EXPECT_EQ(year, 2006);
}

TEST(ChartConstituentSums, AYearStartIsTheMeanOfBothYearsAndAnHourLaterTheYearsOwn) {
  auto port = TidePort(10107);
  StationCalcState& s = port->State();
  const int64_t start = Utc(10107, 0);
  double value = 0;
  ASSERT_EQ(DerivativeAt(&s, start, 0, &value), kChartOk);
  const double old = OwnYearSum(s, 2006, start), young = OwnYearSum(s, 2007, start);
  // Guards the mean check below, which would prove nothing if both years gave the same sum.
  ASSERT_GT(std::fabs(old - young), 1e-3);
  EXPECT_NEAR(value, (old + young) / 2, 1e-12);
  // One second past the blending hour, so the new year's sum must come back unblended and the
  // comparison can be exact.
  ASSERT_EQ(DerivativeAt(&s, start + 3601, 0, &value), kChartOk);
  EXPECT_DOUBLE_EQ(value, OwnYearSum(s, 2007, start + 3601));
  // Within the hour before, the old year blends with the new.
  ASSERT_EQ(DerivativeAt(&s, start - 1800, 0, &value), kChartOk);
  // Both years are evaluated at the same instant, the new one half an hour before it begins. That
  // is x = -1800 / 3600 = -0.5, where the new year's share is 0.103515625.
  const double before = OwnYearSum(s, 2006, start - 1800);
  const double after = OwnYearSum(s, 2007, start - 1800);
  EXPECT_NEAR(value, before + BlendWeight(-0.5, 0) * (after - before), 1e-12);
  ASSERT_EQ(AxisValueAt(&s, start, kAxis1, &value), kChartOk);
  EXPECT_NEAR(value, (old + young) / 2, 1e-12);
}

TEST(ChartConstituentSums, NoBlendingBeforeTheTablesFirstYearOrAfterItsLast) {
  auto first = TidePort(20105);
  const int64_t start = Utc(10105, 0);
  double value = 0;
  // Ten seconds into 2005 would normally be blended with 2004, which the table does not hold, so
  // the year's own sum must stand alone.
  ASSERT_EQ(DerivativeAt(&first->State(), start + 10, 0, &value), kChartOk);
  EXPECT_DOUBLE_EQ(value, OwnYearSum(first->State(), 2005, start + 10));

  // The table runs to 2011, whose factors serve no year of their own.
  auto last = TidePort(311210);
  const int64_t end = Utc(10111, 0);
  ASSERT_EQ(DerivativeAt(&last->State(), end - 10, 0, &value), kChartOk);
  EXPECT_DOUBLE_EQ(value, OwnYearSum(last->State(), 2010, end - 10));
  // A marker value, to show that a refused time leaves the output untouched.
  value = 42;
  EXPECT_EQ(DerivativeAt(&last->State(), end, 0, &value), kTideYearOutsideTable);
  EXPECT_EQ(value, 42);
}

TEST(ChartConstituentSums, TheBlendedSumIsContinuousAcrossTheFirstOfJanuary) {
  auto port = TidePort(10107);
  StationCalcState& s = port->State();
  double bound = 0;
  ASSERT_EQ(DerivativeBound(&s, 1, &bound), kChartOk);
  const int64_t start = Utc(10107, 0);
  // Without the change-over the sum would jump at the boundary.
  ASSERT_GT(std::fabs(OwnYearSum(s, 2006, start) - OwnYearSum(s, 2007, start)), 120 * bound);
  // Two neighbouring samples may each be off by 1e-4 of the weights, in opposite directions.
  const double tableNoise = 2e-4 * WeightSum(s);
  double previous = 0;
  ASSERT_EQ(DerivativeAt(&s, start - 5000, 0, &previous), kChartOk);
  // Steps of a minute from well before the blending hour to well after it, so both edges of the
  // blend are crossed as well as the year start.
  for (int64_t t = start - 5000 + 60; t <= start + 5000; t += 60) {
    double value = 0;
    ASSERT_EQ(DerivativeAt(&s, t, 0, &value), kChartOk);
    ASSERT_LE(std::fabs(value - previous), 60 * bound + tableNoise) << t - start;
    previous = value;
  }
}

TEST(ChartConstituentSums, DerivativesAreTheSlopesOfTheOrderBelow) {
  auto port = TidePort(150606);
  StationCalcState& s = port->State();
  // Half the span of a central difference. The table cosine's error is divided by 2h, so a very
  // short span would drown the slope in noise.
  const int64_t h = 300;
  for (int32_t order = 1; order <= 3; ++order) {
    double bound = 0;
    ASSERT_EQ(DerivativeBound(&s, order, &bound), kChartOk);
    for (int64_t t = Utc(150606, 0); t < Utc(160606, 0); t += 7777) {
      const double slope =
          (DerivativeSum(s, t + h, order - 1) - DerivativeSum(s, t - h, order - 1)) / (2.0 * h);
      EXPECT_NEAR(DerivativeSum(s, t, order), slope, 0.02 * bound) << order << " " << t;
    }
  }
  // Blended derivatives are the slopes of the blended values.
  const int64_t start = Utc(10106, 0);
  auto blended = TidePort(10106);
  for (int32_t order = 1; order <= 2; ++order) {
    double bound = 0;
    ASSERT_EQ(DerivativeBound(&blended->State(), order, &bound), kChartOk);
    // All samples, with their 100 s neighbours, stay inside the hour either side of the year
    // start, so the changing blend weight contributes to every slope. Order 3 is left out because
    // DerivativeAt refuses it.
    for (int64_t t = start - 3000; t <= start + 3000; t += 1000) {
      double up = 0, down = 0, here = 0;
      ASSERT_EQ(DerivativeAt(&blended->State(), t + 100, order - 1, &up), kChartOk);
      ASSERT_EQ(DerivativeAt(&blended->State(), t - 100, order - 1, &down), kChartOk);
      ASSERT_EQ(DerivativeAt(&blended->State(), t, order, &here), kChartOk);
      EXPECT_NEAR(here, (up - down) / 200.0, 0.05 * bound) << order << " " << t - start;
    }
  }
}

TEST(ChartConstituentSums, BoundsAndOrders) {
  auto port = TidePort(150606);
  StationCalcState& s = port->State();
  const ChartStationTables& t = s.context->station;
  for (int32_t order = 0; order <= 3; ++order) {
    double expected = 0;
    for (int32_t i = 0; i < 4; ++i) {
      // The weights carry 2006's factors; 2007's are larger.
      expected += s.weights1[i] * std::max(1.0, t.factor2[i] / t.factor1[i]) *
                  std::pow(t.speed[i], order);
    }
    double bound = 0;
    ASSERT_EQ(DerivativeBound(&s, order, &bound), kChartOk);
    // The bound is a tenth above the plain sum of weight times speed to the power of the order.
    EXPECT_NEAR(bound, 1.1 * expected, 1e-12 * expected) << order;
  }
  double out = 7;
  // Bounds exist for orders 0 to 3, but DerivativeAt stops at 2. Refused orders must leave out at
  // 7.
  EXPECT_EQ(DerivativeBound(&s, 4, &out), kTideNoEvent);
  EXPECT_EQ(DerivativeBound(&s, -1, &out), kTideNoEvent);
  EXPECT_EQ(DerivativeAt(&s, Utc(150606, 0), 3, &out), kTideNoEvent);
  EXPECT_EQ(out, 7);
}

TEST(ChartConstituentSums, BlendWeightAndItsDerivatives) {
  struct Case {
    double x;
    int32_t order;
    double weight;
  };
  // The values for orders 0 to 2 fit a weight rising from 0 at x = -1 to 1 at x = 1 with slope
  // 15/16 (1 - x^2)^2, for example 0.9375 * 0.5625 = 0.52734375 at 0.5. Slope and curvature vanish
  // at both ends, so the blend joins the unblended sums smoothly. Derivatives are per unit of x,
  // an hour, not per second.
  for (const Case& c : {Case{0, 0, 0.5}, Case{1, 0, 1}, Case{-1, 0, 0}, Case{2, 0, 1},
                        Case{-2, 0, 0}, Case{0.5, 0, 0.896484375}, Case{-0.5, 0, 0.103515625},
                        Case{0, 1, 0.9375}, Case{0.5, 1, 0.52734375}, Case{1, 1, 0},
                        Case{0.5, 2, -1.40625}, Case{-1, 2, 0}, Case{0, 3, 0}}) {
    EXPECT_DOUBLE_EQ(BlendWeight(c.x, c.order), c.weight) << c.x << " " << c.order;
  }
}

TEST(ChartConstituentSums, SquaredSpeedRoot) {
  struct Case {
    bool squared;
    double normaliser, sum, value;
  };
  // Plain speeds are sum times normaliser, 3 * 2 = 6. Squared ones take the root of the product
  // and keep the sum's sign, so -8 with 2 gives -4.
  for (const Case& c : {Case{false, 2, 3, 6}, Case{false, 2, -3, -6}, Case{true, 2, 8, 4},
                        Case{true, 2, -8, -4}, Case{true, 0.5, 0, 0}}) {
    EXPECT_DOUBLE_EQ(SquaredSpeedRoot(c.squared, c.normaliser, c.sum), c.value);
  }
}

TEST(ChartConstituentSums, TheLongPeriodSumTakesOnlyTheSlowTerms) {
  auto port = TidePort(150606);
  StationCalcState& s = port->State();
  const int64_t t = Utc(150606, 120000);
  double sum = 0;
  ASSERT_EQ(LongPeriodSum(&s, t, &sum), kChartOk);
  const ChartStationTables& tables = s.context->station;
  const double c = static_cast<double>(t - Utc(10106, 0));
  EXPECT_NEAR(sum, s.weights1[3] * std::cos(tables.speed[3] * c + tables.argument1[3] - tables.phase[3]),
              1e-4 * s.weights1[3]);
  // Rules out a sum that merely stayed at its initial 0.
  EXPECT_NE(sum, 0);
}

}  // namespace constituent_sums_test
