// The table trigonometry against the C library's.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "charts/kernel/chart_trig.h"

using namespace charts::kernel;

namespace chart_trig_test {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(ChartTrig, TheTableIsFilledOnceAndHoldsTheSines) {
  FillChartSineTable();
  const double* table = ChartSineTable();
  const double before = table[12345];
  FillChartSineTable();
  EXPECT_EQ(ChartSineTable(), table);
  EXPECT_EQ(table[12345], before);
  EXPECT_EQ(table[0], 0);
  EXPECT_DOUBLE_EQ(table[10000], std::sin(1.0));
  EXPECT_DOUBLE_EQ(table[kSineTableSize - 1], std::sin(1.5708));
}

TEST(ChartTrig, SineAndCosineWithinTheTablesStep) {
  for (double x = -20; x <= 20; x += 0.000731) {
    ASSERT_NEAR(ChartSin(x), std::sin(x), 1e-4) << x;
    ASSERT_NEAR(ChartCos(x), std::cos(x), 1e-4) << x;
  }
  // Far from 0 the whole turns go first; the table's quarter turn is
  // 1.5707963268, 2e-11 from the true one, so turns add that up.
  for (double x : {1e3, -2.5e4, 123456.789}) EXPECT_NEAR(ChartSin(x), std::sin(x), 2e-4) << x;
}

TEST(ChartTrig, SineEdges) {
  EXPECT_EQ(ChartSin(0), 0);
  EXPECT_EQ(ChartSin(kChartQuarterTurn), ChartSineTable()[kSineTableSize - 1]);
  for (double x : {0.3, 1.2, 2.9, 4.4, 6.0, 100.0}) EXPECT_EQ(ChartSin(-x), -ChartSin(x)) << x;
  // No angle reads outside the table.
  for (double x : {1e300, -1e300, kInf, -kInf, kNaN, std::numeric_limits<double>::denorm_min()}) {
    const double s = ChartSin(x);
    EXPECT_TRUE(s >= -1 && s <= 1) << x;
  }
  EXPECT_EQ(ChartSin(kNaN), 0);
}

TEST(ChartTrig, ArcsineWithinTheTablesStepUpToTheBisectionsTolerance) {
  for (double s = -1; s <= 1; s += 0.0001237) {
    const double a = ChartAsin(s);
    if (std::fabs(s) <= 0.85) {
      // Where the tolerance of 0.00005 in the sine is well within 1e-4
      // radian.
      ASSERT_NEAR(a, std::asin(s), 1e-4) << s;
    } else if (std::fabs(s) <= 0.99985) {
      // The bisection stops within the tolerance in the sine, which the
      // steepening arcsine widens.
      ASSERT_NEAR(std::sin(a), s, 0.00005 + 4e-6) << s;
      ASSERT_NEAR(a, std::asin(s), 3e-3) << s;
    } else {
      // The last entries one by one: a table step, and the quarter turn of
      // 1.5707963268 spread over the 15708 steps.
      ASSERT_NEAR(a, std::asin(s), 1.05e-4) << s;
    }
  }
  for (double s : {-1.0, 1.0, 0.99986, 0.9999999, -0.99999}) {
    EXPECT_NEAR(ChartAsin(s), std::asin(s), 1.05e-4) << s;
  }
}

TEST(ChartTrig, ArcsineEdges) {
  EXPECT_EQ(ChartAsin(0.002), 0.002);
  EXPECT_EQ(ChartAsin(-0.0029), -0.0029);
  EXPECT_EQ(ChartAsin(kNaN), 0);
  EXPECT_EQ(ChartAsin(2), ChartAsin(1));
  EXPECT_EQ(ChartAsin(-kInf), -ChartAsin(1));
  EXPECT_NEAR(ChartAsin(1), std::asin(1.0), 1e-9);
}

TEST(ChartTrig, AngleOfAVector) {
  struct Case {
    double y, x, r, angle;
  };
  const double h = std::sqrt(0.5);
  const Case cases[] = {
      {0, 1, 1, 0},
      {1, 0, 1, M_PI / 2},
      {h, h, 1, M_PI / 4},
      {h, -h, 1, 3 * M_PI / 4},
      {-h, -h, 1, -3 * M_PI / 4},
      {-h, h, 1, -M_PI / 4},
      {0, -1, 1, M_PI},
      {0.5, 0.866, 1, M_PI / 6},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(ChartAngle(c.y, c.x, c.r), c.angle, 1e-4) << c.y << " " << c.x;
  }
  // A vector of no length: the arcsine of a quotient that is not a number.
  EXPECT_EQ(ChartAngle(0, 1, 0), 0);
}

}  // namespace chart_trig_test
