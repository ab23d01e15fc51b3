/*
 * Integer signal routines whose filter and butterfly sums are formed in 64 bits and cut to 32, so
 * overflow wraps instead of being undefined. The Fourier transforms and the window read one sine
 * table, filled by the first caller and constant afterwards. CompressWavelet transforms the values
 * in blocks, searches for the largest set of coefficients that fits the budget and writes it;
 * DecompressWavelet expands that code and runs the same blocks backwards.
 */
#include "kernel/signal_routines.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <numbers>
#include <vector>

#include "kernel/numeric.h"

namespace kernel {

namespace {

constexpr int32_t kTurn = 1 << 18;  // sine table entries: one full turn
constexpr int32_t kHalfTurn = 1 << 17;
constexpr int32_t kQuarterTurn = 1 << 16;

int32_t gSineTable[kTurn];
std::once_flag gSineTableBuilt;

// sin(k x pi / 2^17) x 8192, rounded.
const int32_t* SineTable() {
  std::call_once(gSineTableBuilt, [] {
    for (int32_t k = 0; k < kTurn; ++k) {
      gSineTable[k] = RoundToInt(std::sin(k * std::numbers::pi / kHalfTurn) * 8192.0);
    }
  });
  return gSineTable;
}

// 32-bit wrap-around of a wider intermediate.
int32_t Wrap(int64_t v) {
  return static_cast<int32_t>(static_cast<uint32_t>(v));
}

int32_t ShiftedProduct(int32_t a, int32_t b) {
  return Wrap((static_cast<int64_t>(a) * b) >> 13);
}

void BitReverseOrder(int32_t* re, int32_t* im, int32_t log2n) {
  const uint32_t n = 1u << log2n;
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t j = 0;
    for (int32_t b = 0; b < log2n; ++b) j |= ((i >> b) & 1u) << (log2n - 1 - b);
    // Each pair is met from both ends, and swapping only when j is larger stops the second meeting
    // undoing the first. With log2n = 3, index 1 (001) trades places with 4 (100).
    if (j > i) {
      std::swap(re[i], re[j]);
      std::swap(im[i], im[j]);
    }
  }
}

// Forward twiddles are cos - i sin, inverse ones cos + i sin.
int32_t Transform(int32_t* re, int32_t* im, int32_t log2n, bool inverse) {
  if (log2n < 0 || log2n > kMaxFftLog2) return -1;
  const int32_t* table = SineTable();
  const int32_t n = 1 << log2n;
  BitReverseOrder(re, im, log2n);
  int32_t halvings = 0;
  for (int32_t h = 1; h < n; h <<= 1) {
    bool halve = false;
    if (inverse) {
      // One large value halves the whole stage, since all values must share one scale. The result
      // is the inverse sum over 2^halvings; there is no division by n, so the caller needs the
      // returned count to scale it.
      for (int32_t i = 0; i < n && !halve; ++i) {
        halve = std::llabs(re[i]) >= 4096 || std::llabs(im[i]) >= 4096;
      }
      if (halve) ++halvings;
    }
    for (int32_t j = 0; j < h; ++j) {
      // The angle is j / h of a half turn. h is a power of two up to kHalfTurn, so the division is
      // exact, and index stays below kHalfTurn, so the cosine a quarter turn further on needs no
      // wrap-around.
      const int32_t index = static_cast<int32_t>(static_cast<int64_t>(j) * kHalfTurn / h);
      int32_t c = table[index + kQuarterTurn];
      int32_t s = table[index];
      if (halve) {
        c >>= 1;
        s >>= 1;
      }
      for (int32_t k = j; k < n; k += 2 * h) {
        const int32_t a = re[k + h];
        const int32_t b = im[k + h];
        int32_t tr, ti;
        if (inverse) {
          tr = Wrap(static_cast<int64_t>(ShiftedProduct(a, c)) - ShiftedProduct(b, s));
          ti = Wrap(static_cast<int64_t>(ShiftedProduct(b, c)) + ShiftedProduct(a, s));
        } else {
          tr = Wrap(static_cast<int64_t>(ShiftedProduct(a, c)) + ShiftedProduct(b, s));
          ti = Wrap(static_cast<int64_t>(ShiftedProduct(b, c)) - ShiftedProduct(a, s));
        }
        int32_t qr = re[k];
        int32_t qi = im[k];
        // The halved twiddles already halve tr and ti; this operand must follow, or the sums would
        // mix two scales.
        if (halve) {
          qr >>= 1;
          qi >>= 1;
        }
        re[k + h] = Wrap(static_cast<int64_t>(qr) - tr);
        im[k + h] = Wrap(static_cast<int64_t>(qi) - ti);
        re[k] = Wrap(static_cast<int64_t>(qr) + tr);
        im[k] = Wrap(static_cast<int64_t>(qi) + ti);
      }
    }
  }
  return inverse ? halvings : 0;
}

}  // namespace

int32_t FixedFft(int32_t* re, int32_t* im, int32_t log2n) {
  return Transform(re, im, log2n, false);
}

int32_t FixedInverseFft(int32_t* re, int32_t* im, int32_t log2n) {
  return Transform(re, im, log2n, true);
}

void HannWindow(int32_t* values, int32_t n) {
  if (n <= 0) return;
  const int32_t* table = SineTable();
  for (int32_t i = 0; i < n; ++i) {
    // The second half mirrors the first.
    const int32_t mirrored = i <= n / 2 ? i : n - i;
    const int32_t index = static_cast<int32_t>(static_cast<int64_t>(mirrored) * kTurn / n);
    // For n = 4 the weights are 0, 4096, 8192, 4096: the last value mirrors index 1, not index 0,
    // so only the first is silenced.
    const int32_t w = 4096 - (table[(index + kQuarterTurn) % kTurn] >> 1);
    values[i] = Wrap((static_cast<int64_t>(values[i]) * w) >> 13);
  }
}

void ResampleByteRow(int32_t* out, const uint8_t* bytes, int32_t inCount, int32_t outCount) {
  if (inCount <= 0 || outCount <= 0) return;
  int32_t written = 0;
  int64_t acc = 0;
  if (inCount < outCount) {
    // Each input adds outCount to acc and each output takes inCount away, so the repeats add up to
    // exactly outCount. Two bytes stretched to five appear twice and three times.
    for (int32_t i = 0; i < inCount && written < outCount; ++i) {
      const int32_t v = bytes[i] * 256;
      acc += outCount;
      out[written++] = v;
      acc -= inCount;
      while (acc >= inCount && written < outCount) {
        out[written++] = v;
        acc -= inCount;
      }
    }
  } else {
    int32_t in = 0;
    // Output w takes byte w x inCount / outCount, rounded down: five bytes shrunk to two take
    // bytes 0 and 2. Equal counts copy one to one.
    for (; written < outCount; ++written) {
      out[written] = bytes[in] * 256;
      acc += inCount;
      while (acc >= outCount) {
        ++in;
        acc -= outCount;
      }
    }
  }
}

namespace {
// The squares of the taps add up to 65445, close to 256 x 256, so the transposed filter undoes the
// forward one up to a small error.
constexpr int64_t kLow[4] = {124, 214, 57, -32};
// The low taps reversed with alternating signs. They add up to 1, so flat input nearly vanishes
// here: four values of 100 give a high of 0 and a low of 141.
constexpr int64_t kHigh[4] = {-32, -57, 214, -124};
}  // namespace

void WaveletStep(int32_t* values, int32_t n, bool forward) {
  if (n < 4 || (n & 1)) return;
  const int32_t half = n / 2;
  std::vector<int32_t> work(values, values + n);
  if (forward) {
    for (int32_t m = 0; m < half; ++m) {
      int64_t lo = 0, hi = 0;
      for (int32_t k = 0; k < 4; ++k) {
        const int64_t x = work[(2 * m + k) % n];
        lo += kLow[k] * x;
        hi += kHigh[k] * x;
      }
      values[m] = Wrap(lo >> 8);
      values[half + m] = Wrap(hi >> 8);
    }
  } else {
    // The transposed filter: output pair m takes taps 0 and 1 from pair m and
    // taps 2 and 3 from pair m - 1 (periodic).
    for (int32_t m = 0; m < half; ++m) {
      const int32_t p = m == 0 ? half - 1 : m - 1;
      const int64_t lo = work[m], hi = work[half + m];
      const int64_t loPrev = work[p], hiPrev = work[half + p];
      values[2 * m] =
          Wrap((kLow[0] * lo + kHigh[0] * hi + kLow[2] * loPrev + kHigh[2] * hiPrev) >> 8);
      values[2 * m + 1] =
          Wrap((kLow[1] * lo + kHigh[1] * hi + kLow[3] * loPrev + kHigh[3] * hiPrev) >> 8);
    }
  }
}

void WaveletTransform(int32_t* values, int32_t n, bool forward) {
  int32_t lengths[32];
  int32_t steps = 0;
  // Each step splits the lows of the step before, so the inverse must take the lengths in reverse.
  // n = 12 gives 12 and 6, then stops at 3.
  for (int32_t len = n; len >= 4 && (len & 1) == 0; len /= 2) lengths[steps++] = len;
  if (forward) {
    for (int32_t i = 0; i < steps; ++i) WaveletStep(values, lengths[i], true);
  } else {
    for (int32_t i = steps - 1; i >= 0; --i) WaveletStep(values, lengths[i], false);
  }
}

namespace {

constexpr int32_t kWaveletBlock = 1024;

void TransformBlocks(int32_t* values, int32_t count, bool forward) {
  // A last block that is odd or shorter than 4 stays untransformed. Both directions need the same
  // count to cut the same blocks.
  for (int32_t start = 0; start < count; start += kWaveletBlock) {
    WaveletTransform(values + start, std::min(kWaveletBlock, count - start), forward);
  }
}

int32_t RunBytes(int64_t run) {
  return static_cast<int32_t>((run + 127) / 128);
}

// Bytes the code takes when the coefficients marked in keep are kept.
int64_t CodedLength(const std::vector<uint8_t>& keep) {
  int64_t length = 0, run = 0;
  for (uint8_t k : keep) {
    if (k) {
      length += RunBytes(run) + 1;
      run = 0;
    } else {
      ++run;
    }
  }
  return length + RunBytes(run);
}

}  // namespace

int32_t CompressWavelet(const int32_t* values, int32_t count, uint8_t* out, int32_t budget) {
  if (count < 0 || budget < 0 || !out || (count > 0 && !values)) return -1;
  std::vector<int32_t> coefficients(values, values + count);
  TransformBlocks(coefficients.data(), count, true);

  int64_t largest = 0;
  for (int32_t c : coefficients) largest = std::max<int64_t>(largest, std::llabs(c));
  // Rounded up, so that every kept coefficient codes as 1 .. 127; a scale of
  // largest / 63 rounded down would let values of 64 and more run into the
  // run bytes.
  const int32_t scale = static_cast<int32_t>(std::max<int64_t>(1, (largest + 62) / 63));

  // Rank by magnitude, largest first; coefficients that quantise to 0 are
  // zeros anyway.
  std::vector<int32_t> ranked;
  for (int32_t i = 0; i < count; ++i) {
    if (coefficients[i] / scale != 0) ranked.push_back(i);
  }
  std::stable_sort(ranked.begin(), ranked.end(), [&](int32_t a, int32_t b) {
    return std::llabs(coefficients[a]) > std::llabs(coefficients[b]);
  });

  // The coded length grows with every coefficient kept: keep the most that fit.
  std::vector<uint8_t> keep(count, 0);
  auto keepTop = [&](size_t n) {
    std::fill(keep.begin(), keep.end(), 0);
    for (size_t i = 0; i < n; ++i) keep[ranked[i]] = 1;
  };
  size_t lo = 0, hi = ranked.size();
  // Keeping one more coefficient costs a byte and saves at most one run byte, so the length never
  // falls and bisection is valid. Rounding mid up keeps hi = lo + 1 from looping forever. Zero
  // kept is never tested: if the zero runs alone exceed the budget, put drops their tail.
  while (lo < hi) {
    const size_t mid = (lo + hi + 1) / 2;
    keepTop(mid);
    if (CodedLength(keep) <= budget) {
      lo = mid;
    } else {
      hi = mid - 1;
    }
  }
  // The last probe may have marked a set that did not fit, so the marks are rebuilt for the final
  // count.
  keepTop(lo);

  const uint32_t s = static_cast<uint32_t>(scale);
  for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(s >> (8 * i));
  uint8_t* code = out + 4;
  int32_t used = 0;
  auto put = [&](uint8_t b) {
    if (used < budget) code[used++] = b;
  };
  auto putRun = [&](int64_t run) {
    // A run of 300 becomes 255, 255 and 171, which the decoder reads as 128, 128 and (171 & 0x7F)
    // + 1 = 44.
    for (; run >= 128; run -= 128) put(255);
    if (run > 0) put(static_cast<uint8_t>(run + 127));
  };
  int64_t run = 0;
  for (int32_t i = 0; i < count; ++i) {
    if (keep[i]) {
      putRun(run);
      run = 0;
      put(static_cast<uint8_t>(coefficients[i] / scale + 64));
    } else {
      ++run;
    }
  }
  putRun(run);
  while (used < budget) code[used++] = 0;
  return 4 + budget;
}

int32_t DecompressWavelet(const uint8_t* in, int32_t budget, int32_t* values, int32_t count) {
  if (count < 0 || budget < 0 || !in || (count > 0 && !values)) return -1;
  const uint32_t s = static_cast<uint32_t>(in[0]) | static_cast<uint32_t>(in[1]) << 8 |
                     static_cast<uint32_t>(in[2]) << 16 | static_cast<uint32_t>(in[3]) << 24;
  const int64_t scale = static_cast<int32_t>(s);
  const uint8_t* code = in + 4;
  int32_t pos = 0;
  for (int32_t i = 0; i < budget && pos < count; ++i) {
    const uint8_t b = code[i];
    if (b >= 128) {
      for (int32_t run = (b & 0x7F) + 1; run > 0 && pos < count; --run) values[pos++] = 0;
    } else if (b == 0) {
      break;  // the unused rest of the budget
    } else {
      // Values return as multiples of scale: with scale 16, 1000 is stored as 62 + 64 = 126 and
      // comes back as 992.
      values[pos++] = Wrap((static_cast<int64_t>(b) - 64) * scale);
    }
  }
  while (pos < count) values[pos++] = 0;
  TransformBlocks(values, count, false);
  return 0;
}

}  // namespace kernel
