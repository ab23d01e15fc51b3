/*
 * Pins down the integer and cached math helpers by comparing them with hand-worked edge values and
 * with libm or a slow reference computation. The fixed-point conventions show up in the expected
 * numbers: sines and cosines are scaled by 65536, and arc tangents come in eighths of a degree.
 * The cached functions share state between calls, so their tests start from a reset cache and
 * count evaluations relative to a starting value. The moving average tests follow the running sum
 * by hand as samples enter and leave.
 */
#include "kernel/numeric.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

using namespace kernel;

namespace {

double Radians(double degrees) {
  return degrees * std::numbers::pi / 180.0;
}

// The limits are decided after the half is added: 2147483647.4 becomes 2147483647.9 and truncates
// to INT32_MAX. NaN and results that do not fit both give INT32_MIN, so that value alone does not
// tell a caller which happened.
TEST(Rounding, HalvesGoAwayFromZero) {
  struct Case {
    double x;
    int32_t expected;
  } cases[] = {
      {2.5, 3},
      {-2.5, -3},
      {-0.4, 0},
      {0.4, 0},
      {0.5, 1},
      {-0.5, -1},
      {1.49, 1},
      {-1.5, -2},
      {0.0, 0},
      {2147483647.4, 2147483647},
      {-2147483648.4, INT32_MIN},
      {1e10, INT32_MIN},
      {-1e10, INT32_MIN},
      {std::numeric_limits<double>::quiet_NaN(), INT32_MIN},
  };
  for (const Case& c : cases) EXPECT_EQ(RoundToInt(c.x), c.expected) << c.x;
}

// Values outside 16 bits wrap instead of saturating: 40000 gives -25536, and -32768.5 first rounds
// away from zero to -32769, whose low 16 bits read as 32767.
TEST(Rounding, ShortFormsKeepTheLow16Bits) {
  EXPECT_EQ(RoundToShort(-2.5), -3);
  EXPECT_EQ(RoundToShort(32767.4), 32767);
  EXPECT_EQ(RoundToShort(40000.4), static_cast<int16_t>(40000 - 65536));
  EXPECT_EQ(RoundToShort(-32768.5), static_cast<int16_t>(-32769 + 65536));
  EXPECT_EQ(RoundFloatToShort(40000.0f), static_cast<int16_t>(40000 - 65536));
  EXPECT_EQ(RoundFloatToShort(-7.5f), -8);
}

TEST(Rounding, FloatFormsRoundInFloat) {
  EXPECT_EQ(RoundFloatToInt(2.5f), 3);
  EXPECT_EQ(RoundFloatToInt(-2.5f), -3);
  EXPECT_EQ(RoundFloatToInt(-0.4f), 0);
  EXPECT_EQ(RoundFloatToInt(1e20f), INT32_MIN);
  // 0.49999997f + 0.5f is 1.0f in float arithmetic.
  EXPECT_EQ(RoundFloatToInt(0.49999997f), 1);
}

TEST(IntegerTrig, EdgeValues) {
  EXPECT_EQ(IntCosDeg(0), 65536);
  EXPECT_EQ(IntCosDeg(180), -65536);
  EXPECT_EQ(IntCosDeg(-90), 0);
  EXPECT_EQ(IntCosDeg(60), 32768);
  EXPECT_EQ(IntCosDeg(420), 32768);
  EXPECT_EQ(IntSinDeg(90), 65536);
  EXPECT_EQ(IntSinDeg(270), -65536);
  EXPECT_EQ(IntSinDeg(-90), -65536);
  // INT32_MIN % 360 is -128 in C++, so adding 360 gives the equivalent angle 232. The sine case
  // uses 270 because sin(a) is cos(a - 90): 232 - 90 = 142.
  EXPECT_EQ(IntCosDeg(INT32_MIN), IntCosDeg(static_cast<int32_t>(INT32_MIN % 360) + 360));
  EXPECT_EQ(IntSinDeg(INT32_MIN), IntCosDeg(static_cast<int32_t>(INT32_MIN % 360) + 270));
  EXPECT_EQ(IntCosDeg(INT32_MAX), IntCosDeg(INT32_MAX % 360));
}

// The first quadrant is the table itself, rounded from libm; the others follow
// by symmetry, within one unit of libm.
TEST(IntegerTrig, MatchesLibmOverEveryDegree) {
  for (int a = 0; a <= 90; ++a) {
    EXPECT_EQ(IntCosDeg(a), RoundToInt(std::cos(Radians(a)) * 65536.0)) << a;
    EXPECT_EQ(IntSinDeg(a), RoundToInt(std::sin(Radians(a)) * 65536.0)) << a;
  }
  for (int a = -1080; a <= 1080; ++a) {
    EXPECT_NEAR(IntCosDeg(a), std::cos(Radians(a)) * 65536.0, 1.0) << a;
    EXPECT_NEAR(IntSinDeg(a), std::sin(Radians(a)) * 65536.0, 1.0) << a;
    EXPECT_EQ(IntCosDeg(a), IntCosDeg(a + 360));
  }
}

// Results are eighths of a degree, so 45 degrees is 360 and the range ends at 1440. A zero vector
// gives 0, and INT32_MIN is included because its magnitude has no positive int32 form.
TEST(IntegerAtan2, EdgeValues) {
  struct Case {
    int32_t y, x, expected;
  } cases[] = {
      {0, 5, 0},
      {5, 5, 360},
      {5, 0, 720},
      {0, -5, 1440},
      {-5, -5, -1080},
      {0, 0, 0},
      {-5, 0, -720},
      {5, -5, 1080},
      {-5, 5, -360},
      {-1, 100, -4},
      {INT32_MIN, 0, -720},
      {0, INT32_MIN, 1440},
      {INT32_MIN, INT32_MIN, -1080},
      {INT32_MAX, INT32_MAX, 360},
      {INT32_MAX, -INT32_MAX, 1080},
  };
  for (const Case& c : cases) EXPECT_EQ(IntAtan2(c.y, c.x), c.expected) << c.y << "," << c.x;
  // The whole-degree form rounds down, not toward zero: -4 eighths becomes -1, while the mirrored
  // vector gives 0.
  EXPECT_EQ(IntAtan2Deg(-1, 100), -1);
  EXPECT_EQ(IntAtan2Deg(1, 100), 0);
  EXPECT_EQ(IntAtan2Deg(0, -5), 180);
}

// Every octant, for small vectors, vectors near the shift limit and huge ones:
// within two eighths of a degree of libm (table step and index truncation).
TEST(IntegerAtan2, FollowsLibmAroundTheCircle) {
  // The largest radius stays below INT32_MAX, so the rounded coordinates fit the casts below.
  for (double radius : {100.0, 5000.0, 2.1e6, 3.0e7, 2.0e9}) {
    for (int tenth = -1800; tenth <= 1800; ++tenth) {
      const double angle = tenth / 10.0;
      const int32_t x = static_cast<int32_t>(std::lround(radius * std::cos(Radians(angle))));
      const int32_t y = static_cast<int32_t>(std::lround(radius * std::sin(Radians(angle))));
      // The reference angle comes from the rounded coordinates, not from the loop angle, so that
      // coordinate rounding at small radii does not count as an error of IntAtan2.
      const double exact = std::atan2(static_cast<double>(y), static_cast<double>(x)) * 180.0 /
                           std::numbers::pi * 8.0;
      const int32_t got = IntAtan2(y, x);
      ASSERT_GE(got, -1440);
      ASSERT_LE(got, 1440);
      // A full circle is 2880 eighths. A result of 1440 against an exact -1439 differs by 2879,
      // which the next step turns into 1.
      double diff = std::fabs(got - exact);
      diff = std::min(diff, 2880.0 - diff);  // +180 and -180 degrees are one direction
      EXPECT_LE(diff, 2.0) << "y=" << y << " x=" << x;
    }
  }
}

// Reference: the exact integer root r of x, rounded up when x > r^2 + r
// (the root never ends in exactly .5).
int64_t ReferenceRoundedRoot(uint64_t x) {
  // The floating-point root is just a first guess. The loops then move r to the largest integer
  // whose square does not exceed x.
  uint64_t r = static_cast<uint64_t>(std::sqrt(static_cast<long double>(x)));
  while (r * r > x) --r;
  while ((r + 1) * (r + 1) <= x) ++r;
  // The midpoint (r + 0.5)^2 is r^2 + r + 0.25, so an integer x rounds up exactly when it exceeds
  // r^2 + r. For r = 1, x = 2 gives 1 and x = 3 gives 2.
  return x > r * r + r ? static_cast<int64_t>(r + 1) : static_cast<int64_t>(r);
}

TEST(IntegerRoot, MatchesReferenceOverARange) {
  for (uint32_t x = 0; x <= 200000; ++x) {
    ASSERT_EQ(ISqrt(static_cast<int32_t>(x)), ReferenceRoundedRoot(x)) << x;
  }
  // Across the whole unsigned range, negative int32 inputs included.
  for (uint64_t x = 200000; x <= 0xFFFFFFFFull; x += 65521) {
    // The casts keep the 32-bit pattern, so values from 2^31 up reach ISqrt as negative arguments
    // that it must treat as unsigned.
    ASSERT_EQ(ISqrt(static_cast<int32_t>(static_cast<uint32_t>(x))), ReferenceRoundedRoot(x)) << x;
  }
  EXPECT_EQ(ISqrt(-1), 65536);  // 0xFFFFFFFF
  // Next to perfect squares and their midpoints.
  for (uint64_t r = 1; r < 65536; r += 97) {
    // r^2 + r is the last value that rounds down to r, and r^2 + r + 1 the first that rounds up.
    for (uint64_t x : {r * r - 1, r * r, r * r + r, r * r + r + 1}) {
      ASSERT_EQ(ISqrt(static_cast<int32_t>(static_cast<uint32_t>(x))), ReferenceRoundedRoot(x))
          << x;
    }
  }
}

TEST(IntegerRoot, Hypot) {
  EXPECT_EQ(IntHypot(3, 4), 5);
  EXPECT_EQ(IntHypot(-3, -4), 5);
  EXPECT_EQ(IntHypot(0, 0), 0);
  EXPECT_EQ(IntHypot(1, 1), 1);
  EXPECT_EQ(IntHypot(40000, 40000), 56569);  // 3.2e9 still fits in 32 bits unsigned
}

// The cache outlives a single test, so a result left by an earlier one could turn an expected
// evaluation into a hit. Resetting first makes the counts independent of test order.
class MathCacheTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetMathCache(); }
};

TEST_F(MathCacheTest, RepeatedArgumentIsComputedOnce) {
  const uint32_t start = CachedMathEvaluations();
  EXPECT_EQ(CachedSin(0.3), std::sin(0.3));
  EXPECT_EQ(CachedSin(0.3), std::sin(0.3));
  EXPECT_EQ(CachedMathEvaluations(), start + 1);
}

// The slot depends on the argument and not on the function, so sine and cosine of 0.7 evict each
// other and all three calls compute. A hit must therefore match both the function and the full
// argument.
TEST_F(MathCacheTest, FunctionsSharingASlotOverwriteEachOther) {
  const uint32_t start = CachedMathEvaluations();
  EXPECT_EQ(CachedSin(0.7), std::sin(0.7));
  EXPECT_EQ(CachedCos(0.7), std::cos(0.7));
  EXPECT_EQ(CachedSin(0.7), std::sin(0.7));
  EXPECT_EQ(CachedMathEvaluations(), start + 3);
  // 1.0 and 2.0 have the same low 32 bits, hence the same slot.
  EXPECT_EQ(CachedSqrt(1.0), 1.0);
  EXPECT_EQ(CachedSqrt(2.0), std::sqrt(2.0));
  EXPECT_EQ(CachedSqrt(1.0), 1.0);
  EXPECT_EQ(CachedMathEvaluations(), start + 6);
}

// The arguments stay within [-1, 1] for the arc functions. Square root is checked apart, since
// negative arguments would give NaN, which never compares equal.
TEST_F(MathCacheTest, EveryFunctionGivesTheLibraryResult) {
  for (double x : {-0.9, -0.25, 0.0, 0.125, 0.5, 0.99}) {
    for (int pass = 0; pass < 2; ++pass) {
      EXPECT_EQ(CachedCos(x), std::cos(x));
      EXPECT_EQ(CachedSin(x), std::sin(x));
      EXPECT_EQ(CachedAcos(x), std::acos(x));
      EXPECT_EQ(CachedAsin(x), std::asin(x));
      EXPECT_EQ(CachedTan(x), std::tan(x));
      EXPECT_EQ(CachedAtan(x), std::atan(x));
      EXPECT_EQ(CachedExp(x), std::exp(x));
    }
  }
  EXPECT_EQ(CachedSqrt(49.0), 7.0);
}

// Filling all four slots with the first 8 avoids a mean pulled toward zero at the start. Two zeros
// then replace two of the 8s, leaving 16.
TEST(MovingAverage, FirstSampleFillsEverySlot) {
  tMovingAverage avg(4, 1.0f);
  EXPECT_TRUE(avg.IsEmpty());
  avg.Add(8);
  EXPECT_EQ(avg.Mean(), 8);
  EXPECT_EQ(avg.Sum(), 32);
  avg.Add(0);
  avg.Add(0);
  EXPECT_EQ(avg.Sum(), 16);
  EXPECT_EQ(avg.Mean(), 4);
}

TEST(MovingAverage, OldestSampleLeavesFirst) {
  tMovingAverage avg(3, 1.0f);
  // This first sample sets all three slots to zero, so the sums below contain just the listed
  // samples. The fourth sum, 27, is 6 + 9 + 12: the 3 has left.
  avg.Add(0);
  const int32_t samples[] = {3, 6, 9, 12, 15};
  const int32_t sums[] = {3, 9, 18, 27, 36};
  for (int i = 0; i < 5; ++i) {
    avg.Add(samples[i]);
    EXPECT_EQ(avg.Sum(), sums[i]) << i;
  }
  EXPECT_EQ(avg.Mean(), 12);
  avg.Reset(-7);
  EXPECT_EQ(avg.Sum(), -21);
  EXPECT_EQ(avg.Mean(), -7);
  avg.Add(-8);
  EXPECT_EQ(avg.Mean(), -22 / 3);  // integer division truncates
}

TEST(MovingAverage, ScaledFormsStoreTruncatedProducts) {
  tMovingAverage avg;  // 10 slots, scale 100
  EXPECT_EQ(avg.Slots(), 10);
  EXPECT_EQ(avg.Scale(), 100.0f);
  avg.AddScaled(1.239f);  // 123.9 -> 123
  EXPECT_EQ(avg.Mean(), 123);
  EXPECT_DOUBLE_EQ(avg.ScaledMean(), 1.23);
  avg.ResetScaled(-0.5f);
  EXPECT_EQ(avg.Mean(), -50);
  EXPECT_DOUBLE_EQ(avg.ScaledMean(), -0.5);
}

// Assignment takes effect when both slot count and scale match; otherwise the target keeps its
// contents. The five-slot average stays at sum 5, and the one with another scale stays empty.
TEST(MovingAverage, CopiesAreIndependentAndAssignmentNeedsEqualShape) {
  tMovingAverage a(4, 10.0f);
  a.Add(40);
  tMovingAverage b(a);
  EXPECT_EQ(b.Sum(), 160);
  b.Add(0);
  EXPECT_EQ(b.Sum(), 120);
  EXPECT_EQ(a.Sum(), 160);

  tMovingAverage same(4, 10.0f);
  same = b;
  EXPECT_EQ(same.Sum(), 120);
  same.Add(0);  // continues where b stands: the next slot out is a 40
  EXPECT_EQ(same.Sum(), 80);

  tMovingAverage other(5, 10.0f);
  other.Add(1);
  other = a;
  EXPECT_EQ(other.Sum(), 5);
  tMovingAverage otherScale(4, 1.0f);
  otherScale = a;
  EXPECT_TRUE(otherScale.IsEmpty());
}

TEST(MovingAverage, SumWrapsAt32Bits) {
  tMovingAverage avg(2, 1.0f);
  avg.Add(INT32_MAX);
  EXPECT_EQ(avg.Sum(), -2);  // 2 x (2^31 - 1) wraps
  // One slot now holds 0 and the other INT32_MAX, so the sum fits again and the earlier wrap
  // leaves no lasting error.
  avg.Add(0);
  EXPECT_EQ(avg.Sum(), INT32_MAX);
}

// A count of zero is raised to one, so the mean has a nonzero divisor and equals the latest
// sample.
TEST(MovingAverage, NoSlotsMeansOne) {
  tMovingAverage avg(0, 1.0f);
  EXPECT_EQ(avg.Slots(), 1);
  avg.Add(5);
  avg.Add(9);
  EXPECT_EQ(avg.Mean(), 9);
}

}  // namespace
