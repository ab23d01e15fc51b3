/*
 * Compares fixed-point signal routines with floating-point references, hand-worked values and
 * their own inverses. The transforms work in place, so the tests compute the reference or copy the
 * input before the call. Tolerances allow for integer rounding, while cases without rounding are
 * compared exactly. Output arrays are often longer than needed or prefilled with impossible
 * values, which exposes writes past the end and elements left unwritten.
 */
#include "kernel/signal_routines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <numbers>
#include <vector>

using namespace kernel;

namespace {

// A reproducible test signal.
std::vector<int32_t> Noise(int n, int32_t amplitude, uint32_t seed) {
  // The same seed gives the same values, from 0 to amplitude inclusive; callers that need both
  // signs subtract half the amplitude.
  std::vector<int32_t> v(n);
  for (int i = 0; i < n; ++i) {
    seed = seed * 1664525u + 1013904223u;
    // The shift leaves 24 bits, so the cast cannot go negative and neither can the remainder.
    v[i] = static_cast<int32_t>(seed >> 8) % (amplitude + 1);
  }
  return v;
}

// Direct sum over all pairs, n x n steps, used as the reference. A sign of -1 gives the forward
// transform; nothing is scaled.
std::vector<std::complex<double>> Dft(const std::vector<int32_t>& re,
                                      const std::vector<int32_t>& im, double sign) {
  const size_t n = re.size();
  std::vector<std::complex<double>> out(n);
  for (size_t k = 0; k < n; ++k) {
    std::complex<double> sum = 0;
    for (size_t t = 0; t < n; ++t) {
      // Taking k * t modulo n keeps the angle within one turn, which loses less precision than a
      // large multiple of it.
      const double a = sign * 2 * std::numbers::pi * static_cast<double>(k * t % n) / n;
      sum += std::complex<double>(re[t], im[t]) * std::polar(1.0, a);
    }
    out[k] = sum;
  }
  return out;
}

TEST(FixedFft, MatchesTheDiscreteTransform) {
  for (int log2n : {1, 3, 6, 8}) {
    const int n = 1 << log2n;
    std::vector<int32_t> re = Noise(n, 2000, 1), im = Noise(n, 2000, 2);
    for (int32_t& v : re) v -= 1000;
    for (int32_t& v : im) v -= 1000;
    // Has to be computed first, because the call below overwrites re and im with the spectrum.
    const auto expected = Dft(re, im, -1);
    ASSERT_EQ(FixedFft(re.data(), im.data(), log2n), 0);
    // Each stage rounds its products down by up to one unit.
    const double tolerance = 2.0 * log2n * n / 4 + 0.001 * 1000 * n;
    // The tolerance grows with the size: for n = 256 it is 2 x 8 x 256 / 4 + 256 = 1280, for n = 2
    // it is 1 + 2 = 3.
    for (int k = 0; k < n; ++k) {
      EXPECT_NEAR(re[k], expected[k].real(), tolerance) << "n=" << n << " k=" << k;
      EXPECT_NEAR(im[k], expected[k].imag(), tolerance) << "n=" << n << " k=" << k;
    }
  }
}

TEST(FixedFft, ImpulseGivesAFlatSpectrum) {
  std::vector<int32_t> re(16, 0), im(16, 0);
  // Only sample 0 is set, and its factor is 1 in every bin, so each bin is exactly 1000 and no
  // tolerance is needed.
  re[0] = 1000;
  ASSERT_EQ(FixedFft(re.data(), im.data(), 4), 0);
  for (int k = 0; k < 16; ++k) {
    EXPECT_EQ(re[k], 1000);
    EXPECT_EQ(im[k], 0);
  }
}

TEST(FixedFft, RefusesMoreThan2To18Points) {
  // One element is enough, since a refused size must leave the arrays alone. A log2n of 0 is a
  // valid one-point transform that changes nothing.
  int32_t re[1] = {5}, im[1] = {0};
  EXPECT_EQ(FixedFft(re, im, 19), -1);
  EXPECT_EQ(FixedInverseFft(re, im, 19), -1);
  EXPECT_EQ(FixedFft(re, im, -1), -1);
  EXPECT_EQ(FixedFft(re, im, 0), 0);
  EXPECT_EQ(re[0], 5);
}

TEST(FixedInverseFft, SmallValuesNeedNoHalving) {
  std::vector<int32_t> re = {10, 20, 30, 40, 0, 0, 0, 0}, im(8, 0);
  std::vector<int32_t> original = re;
  ASSERT_EQ(FixedFft(re.data(), im.data(), 3), 0);
  ASSERT_EQ(FixedInverseFft(re.data(), im.data(), 3), 0);
  for (int i = 0; i < 8; ++i) {
    // Forward and back without scaling multiplies by n, so the sample 10 returns as about 80.
    EXPECT_NEAR(re[i], 8 * original[i], 8) << i;
    EXPECT_NEAR(im[i], 0, 8) << i;
  }
}

TEST(FixedInverseFft, LargeValuesAreHalvedAndCounted) {
  const int log2n = 8, n = 256;
  std::vector<int32_t> re = Noise(n, 20000, 7), im(n, 0);
  for (int32_t& v : re) v -= 10000;
  const std::vector<int32_t> original = re;
  ASSERT_EQ(FixedFft(re.data(), im.data(), log2n), 0);
  const int32_t halvings = FixedInverseFft(re.data(), im.data(), log2n);
  // The return value counts how often the data was halved to keep it in range, at most once for
  // each of the 8 stages. The caller needs it to restore the scale.
  ASSERT_GT(halvings, 0);
  ASSERT_LE(halvings, log2n);
  // result x 2^halvings = n x original
  for (int i = 0; i < n; ++i) {
    // With 3 halvings, for instance, a result is multiplied by 8 and then divided by 256.
    const double back = std::ldexp(re[i], halvings) / n;
    EXPECT_NEAR(back, original[i], 40) << i;
  }
}

TEST(HannWindow, TaperedSymmetricWindow) {
  for (int n : {8, 9, 64}) {
    std::vector<int32_t> v(n, 8192);
    HannWindow(v.data(), n);
    EXPECT_EQ(v[0], 0);
    for (int i = 1; i < n; ++i) {
      // The window is periodic: index i mirrors n - i, not n - 1 - i, so the zero at index 0 has
      // no partner at the end.
      EXPECT_EQ(v[i], v[n - i]) << "n=" << n << " i=" << i;
      // For n = 8 and i = 2 the cosine is 0, the weight is one half and the expected value is
      // 4096.
      const double w = 0.5 * (1 - std::cos(2 * std::numbers::pi * i / n)) * 8192;
      EXPECT_NEAR(v[i], w, 2.0) << "n=" << n << " i=" << i;
    }
  }
  std::vector<int32_t> even(8, -8192);
  HannWindow(even.data(), 8);
  EXPECT_EQ(even[4], -8192);  // the middle has weight 1
}

TEST(ResampleByteRow, StretchShrinkAndCopy) {
  // Outputs are input bytes times 256. Shrinking picks samples and does not average them: 1..6 to
  // three values gives 1, 3 and 5, where averaging the first pair would give 384 instead of 256.
  struct Case {
    std::vector<uint8_t> in;
    int32_t outCount;
    std::vector<int32_t> expected;
  } cases[] = {
      {{1, 2}, 5, {256, 256, 512, 512, 512}}, {{1, 2, 3}, 7, {256, 256, 512, 512, 768, 768, 768}},
      {{1, 2, 3, 4, 5}, 2, {256, 768}},       {{1, 2, 3, 4, 5, 6}, 3, {256, 768, 1280}},
      {{7, 8, 9}, 3, {1792, 2048, 2304}},     {{255}, 3, {65280, 65280, 65280}},
  };
  for (const Case& c : cases) {
    // Four extra elements act as a guard; -1 cannot be a result, because a byte times 256 is never
    // negative.
    std::vector<int32_t> out(c.outCount + 4, -1);
    ResampleByteRow(out.data(), c.in.data(), static_cast<int32_t>(c.in.size()), c.outCount);
    EXPECT_EQ(std::vector<int32_t>(out.begin(), out.begin() + c.outCount), c.expected);
    // Nothing is written past outCount.
    for (int i = c.outCount; i < c.outCount + 4; ++i) EXPECT_EQ(out[i], -1);
  }
}

TEST(ResampleByteRow, AnyRatioFillsExactlyTheOutput) {
  // Rising from 0, so the first output has to be 0 and each later one at least as large as the one
  // before.
  const std::vector<uint8_t> in = {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120};
  for (int32_t inCount = 1; inCount <= 13; ++inCount) {
    for (int32_t outCount = 1; outCount <= 40; ++outCount) {
      std::vector<int32_t> out(outCount + 1, -1);
      ResampleByteRow(out.data(), in.data(), inCount, outCount);
      for (int i = 0; i < outCount; ++i) {
        ASSERT_NE(out[i], -1) << inCount << "->" << outCount << " at " << i;
        // Monotonic input stays monotonic.
        if (i > 0) {
          ASSERT_GE(out[i], out[i - 1]);
        }
      }
      EXPECT_EQ(out[outCount], -1);
      EXPECT_EQ(out[0], 0);
    }
  }
}

TEST(Wavelet, StepOnAConstantRoundsDown) {
  int32_t v[4] = {100, 100, 100, 100};
  WaveletStep(v, 4, true);
  // The first half holds the smoothed values, 100 x 1.41421 = 141.42 cut to 141; the second half
  // holds the differences, which are 0 for a constant.
  EXPECT_EQ(std::vector<int32_t>(v, v + 4), (std::vector<int32_t>{141, 141, 0, 0}));
}

TEST(Wavelet, StepIgnoresLengthsItCannotSplit) {
  // A split needs an even length of at least 4. The vector keeps 8 elements for all lengths, so a
  // wrong write would show in the comparison.
  for (int n : {0, 2, 3, 5, 7}) {
    std::vector<int32_t> v = Noise(8, 100, 3), before = v;
    WaveletStep(v.data(), n, true);
    EXPECT_EQ(v, before) << n;
  }
}

// The integer filter is nearly orthogonal: forward and back returns the
// signal within a small error.
TEST(Wavelet, TransformRoundTrip) {
  for (int n : {4, 8, 64, 1024, 48}) {
    std::vector<int32_t> v = Noise(n, 4000, 11), original = v;
    WaveletTransform(v.data(), n, true);
    // Without this check a transform that did nothing would pass the round trip.
    EXPECT_NE(v, original);
    WaveletTransform(v.data(), n, false);
    for (int i = 0; i < n; ++i) EXPECT_NEAR(v[i], original[i], 4000 * 0.03 + 4) << n << " " << i;
  }
}

TEST(WaveletCodec, RoundTripWithRoomForEveryCoefficient) {
  const int n = 1024 + 300;
  std::vector<int32_t> v(n);
  for (int i = 0; i < n; ++i)
    v[i] = static_cast<int32_t>(3000 * std::sin(i / 40.0) + 500 * std::cos(i / 7.0));
  const int32_t budget = n * 2;
  std::vector<uint8_t> code(4 + budget, 0xEE);
  // The result is the 4-byte scale plus the whole budget, here 4 + 2648, however few bytes the
  // coefficients take.
  ASSERT_EQ(CompressWavelet(v.data(), n, code.data(), budget), 4 + budget);
  const int32_t scale = code[0] | code[1] << 8 | code[2] << 16 | code[3] << 24;
  EXPECT_GE(scale, 1);
  // Far outside the signal's range of about 3500 either way, so a sample that was not decoded
  // would break the error bound.
  std::vector<int32_t> back(n, 12345);
  ASSERT_EQ(DecompressWavelet(code.data(), budget, back.data(), n), 0);
  double worst = 0;
  for (int i = 0; i < n; ++i) worst = std::max(worst, std::fabs(back[i] - v[i]));
  // Coefficients are stored in units of scale, so the permitted error rises with it.
  EXPECT_LT(worst, 4.0 * scale + 150);
}

TEST(WaveletCodec, TightBudgetStillDecodes) {
  const int n = 1024;
  std::vector<int32_t> v(n);
  const std::vector<int32_t> noise = Noise(n, 600, 5);
  for (int i = 0; i < n; ++i) v[i] = static_cast<int32_t>(2000 * std::sin(i / 60.0)) + noise[i];
  double previousError = 1e18;
  // Must stay in rising order, since each error is compared with that of the smaller budget before
  // it.
  for (int32_t budget : {8, 64, 256}) {
    std::vector<uint8_t> code(4 + budget + 8, 0xEE);
    ASSERT_EQ(CompressWavelet(v.data(), n, code.data(), budget), 4 + budget);
    for (int i = 4 + budget; i < 4 + budget + 8; ++i) ASSERT_EQ(code[i], 0xEE);  // within budget
    std::vector<int32_t> back(n);
    ASSERT_EQ(DecompressWavelet(code.data(), budget, back.data(), n), 0);
    double error = 0;
    for (int i = 0; i < n; ++i) error += std::fabs(back[i] - v[i]);
    EXPECT_LT(error, previousError) << budget;  // more bytes, better picture
    previousError = error;
  }
}

// Largest coefficient between 64 and 125: every kept coefficient must still
// code below the run bytes.
TEST(WaveletCodec, SmallCoefficientsStayOutOfTheRunBytes) {
  std::vector<int32_t> v(64, 0);
  v[10] = 90;
  v[11] = -70;
  std::vector<uint8_t> code(4 + 200);
  ASSERT_EQ(CompressWavelet(v.data(), 64, code.data(), 200), 204);
  std::vector<int32_t> back(64);
  ASSERT_EQ(DecompressWavelet(code.data(), 200, back.data(), 64), 0);
  for (int i = 0; i < 64; ++i) EXPECT_NEAR(back[i], v[i], 12) << i;
}

TEST(WaveletCodec, DecodesTheDocumentedByteForms) {
  // scale 3; coefficients: 2 x 3, a run of 130 zeros (255, then 2 + 127), -1 x 3.
  std::vector<uint8_t> code = {3, 0, 0, 0, 66, 255, 129, 63, 0, 0, 0};
  const int n = 136;
  std::vector<int32_t> back(n, 77);
  ASSERT_EQ(DecompressWavelet(code.data(), static_cast<int32_t>(code.size()) - 4, back.data(), n),
            0);
  std::vector<int32_t> expected(n, 0);
  expected[0] = 6;
  expected[131] = -3;
  // The expected values so far are coefficients; the same inverse transform turns them into
  // samples, so the comparison can be exact.
  WaveletTransform(expected.data(), n, false);
  EXPECT_EQ(back, expected);
}

TEST(WaveletCodec, AllZeroSignalCodesAsRuns) {
  std::vector<int32_t> v(300, 0);
  std::vector<uint8_t> code(4 + 10);
  ASSERT_EQ(CompressWavelet(v.data(), 300, code.data(), 10), 14);
  // The scale is 1 although nothing needs scaling. The 300 zeros take three run bytes, 128 + 128 +
  // 44, and the rest of the budget is zero.
  EXPECT_EQ(std::vector<uint8_t>(code.begin(), code.end()),
            (std::vector<uint8_t>{1, 0, 0, 0, 255, 255, 44 + 127, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(WaveletCodec, BadArguments) {
  int32_t v[4] = {};
  uint8_t code[8] = {};
  EXPECT_EQ(CompressWavelet(v, -1, code, 4), -1);
  EXPECT_EQ(CompressWavelet(v, 4, code, -1), -1);
  EXPECT_EQ(CompressWavelet(v, 4, nullptr, 4), -1);
  EXPECT_EQ(DecompressWavelet(code, 4, nullptr, 4), -1);
  EXPECT_EQ(DecompressWavelet(nullptr, 4, v, 4), -1);
}

}  // namespace
