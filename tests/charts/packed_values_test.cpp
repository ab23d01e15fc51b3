// The packed values of a chart's station data: bytes, words, longs and the
// chart's floats, the floats checked against IEEE binary32 itself.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "charts/chart_engine.h"

namespace {

using namespace charts::kernel;

PackedCursor Over(const std::vector<uint8_t>& bytes) {
  return PackedCursor{bytes.data(), static_cast<uint32_t>(bytes.size()), 0};
}

TEST(PackedValues, WordsAndLongs) {
  struct Case {
    std::vector<uint8_t> bytes;
    int32_t word;
    int32_t longValue;
  };
  const Case cases[] = {
      {{0xFF, 0x7F, 0x00, 0x00}, 32767, 32767},
      {{0x00, 0x80, 0x00, 0x00}, -32768, -32768},
      // 65536 - 32768: the first half taken as signed.
      {{0x00, 0x80, 0x01, 0x00}, -32768, 0x8000},
      {{0x34, 0x12, 0x01, 0x00}, 0x1234, 0x11234},
      // -1 x 65536 - 1.
      {{0xFF, 0xFF, 0xFF, 0xFF}, -1, -65537},
      // -32768 x 65536 - 32768 is below 32 bits: it wraps.
      {{0x00, 0x80, 0x00, 0x80}, -32768, 0x7FFF8000},
  };
  for (const Case& c : cases) {
    PackedCursor word = Over(c.bytes);
    EXPECT_EQ(ChartReadPackedWord(word), c.word);
    EXPECT_EQ(word.at, 2u);
    PackedCursor longs = Over(c.bytes);
    EXPECT_EQ(ChartReadPackedLong(longs), c.longValue);
    EXPECT_EQ(longs.at, 4u);
  }
  const std::vector<uint8_t> bytes{0x80, 0x7F};
  PackedCursor cursor = Over(bytes);
  EXPECT_EQ(ChartPackedReadByte(cursor), -128);
  EXPECT_EQ(ChartPackedReadByte(cursor), 127);
}

TEST(PackedValues, ReadsPastTheCopyGiveZerosAndMoveOn) {
  const std::vector<uint8_t> bytes{0x34, 0x12, 0x01};
  PackedCursor cursor = Over(bytes);
  EXPECT_EQ(ChartReadPackedLong(cursor), 0x11234);
  EXPECT_EQ(cursor.at, 4u);
  EXPECT_EQ(DecodePackedFloat(cursor), 0.0);
  EXPECT_EQ(cursor.at, 8u);
  EXPECT_EQ(ChartPackedReadByte(cursor), 0);
}

TEST(DecodePackedFloat, TheCasesOfTheFormat) {
  struct Case {
    std::vector<uint8_t> bytes;
    double value;
  };
  const Case cases[] = {
      {{0x00, 0x00, 0x80, 0x3F}, 1.0},
      {{0x00, 0x00, 0x00, 0x00}, 0.0},
      {{0x00, 0x00, 0x80, 0x4F}, 4294967296.0},  // exponent 159, k = 32
      {{0x00, 0x00, 0x80, 0x2F}, 1.0 / 4294967296.0},
      {{0x00, 0x00, 0xC0, 0xBF}, -1.5},
      // Exponent 0: nothing, whatever the sign and the mantissa.
      {{0x12, 0x34, 0x56, 0x80}, 0.0},
  };
  for (const Case& c : cases) {
    PackedCursor cursor = Over(c.bytes);
    EXPECT_EQ(DecodePackedFloat(cursor), c.value);
    EXPECT_EQ(cursor.at, 4u);
  }
  // Beyond the window (exponent 254 and 160, and 255): the missing mark,
  // every bit of the double set.
  for (std::vector<uint8_t> bytes : {std::vector<uint8_t>{0x00, 0x00, 0x00, 0x7F},
                                     std::vector<uint8_t>{0x00, 0x00, 0x00, 0x50},
                                     std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF}}) {
    PackedCursor cursor = Over(bytes);
    const double value = DecodePackedFloat(cursor);
    EXPECT_TRUE(IsChartMissingValue(value));
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    EXPECT_EQ(bits, ~uint64_t{0});
    EXPECT_EQ(cursor.at, 4u);
  }
}

// Within 32 binary orders of magnitude of 1 the chart's float is the IEEE
// single-precision value of the same four bytes.
TEST(DecodePackedFloat, AgreesWithIeeeBinary32WithinTheWindow) {
  std::mt19937 random(20261217);
  for (int32_t e = 127 - 32; e <= 127 + 32; ++e) {
    for (int i = 0; i < 200; ++i) {
      const uint32_t mantissa = random() & 0x7FFFFF;
      const uint32_t sign = random() & 1;
      const uint32_t bits = sign << 31 | static_cast<uint32_t>(e) << 23 | mantissa;
      const std::vector<uint8_t> bytes{static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8),
                                       static_cast<uint8_t>(bits >> 16),
                                       static_cast<uint8_t>(bits >> 24)};
      float ieee;
      std::memcpy(&ieee, bytes.data(), sizeof ieee);
      PackedCursor cursor = Over(bytes);
      ASSERT_EQ(DecodePackedFloat(cursor), static_cast<double>(ieee))
          << "exponent " << e << " mantissa " << mantissa << " sign " << sign;
    }
  }
}

TEST(ChartMissingValue, IsNotANumberWithEveryBitSet) {
  EXPECT_TRUE(std::isnan(ChartMissingValue()));
  EXPECT_TRUE(IsChartMissingValue(ChartMissingValue()));
  EXPECT_FALSE(IsChartMissingValue(std::nan("")));
  EXPECT_FALSE(IsChartMissingValue(0.0));
}

}  // namespace
