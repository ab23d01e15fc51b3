/*
 * Decodes little-endian integers and floats from a cursor over a bounded copy, taking each byte
 * through one bounds-checked step so that consecutive calls walk a record in field order.
 */
#include "charts/kernel/packed_values.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace charts::kernel {

namespace {

constexpr int32_t kFloatBias = 127;
// Beyond this distance from the bias the chart's floats are no values.
constexpr int32_t kWidestExponent = 32;
constexpr double kMantissaUnit = 8388608.0;  // 2^23

uint8_t NextByte(PackedCursor& cursor) {
  const uint8_t b = cursor.at < cursor.size ? cursor.data[cursor.at] : 0;
  ++cursor.at;
  return b;
}

}  // namespace

int8_t ChartPackedReadByte(PackedCursor& cursor) {
  return static_cast<int8_t>(NextByte(cursor));
}

int16_t ChartReadPackedWord(PackedCursor& cursor) {
  // Two statements, because the operands of | may be evaluated in either order, which could swap
  // the bytes.
  const uint32_t low = NextByte(cursor);
  const uint32_t high = NextByte(cursor);
  return static_cast<int16_t>(high << 8 | low);
}

int32_t ChartReadPackedLong(PackedCursor& cursor) {
  const int32_t first = ChartReadPackedWord(cursor);
  const int32_t second = ChartReadPackedWord(cursor);
  // A sum, not a bitwise or: bytes 00 80 01 00 give 65536 - 32768 = 32768. Unsigned operands keep
  // the wrap defined.
  return static_cast<int32_t>((static_cast<uint32_t>(second) << 16) +
                              static_cast<uint32_t>(first));
}

double ChartMissingValue() {
  const uint64_t bits = ~uint64_t{0};
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

bool IsChartMissingValue(double value) {
  uint64_t bits;
  // Compared as bits, since a NaN is unequal even to itself.
  std::memcpy(&bits, &value, sizeof bits);
  return bits == ~uint64_t{0};
}

double DecodePackedFloat(PackedCursor& cursor) {
  const uint32_t b0 = NextByte(cursor);
  const uint32_t b1 = NextByte(cursor);
  const uint32_t b2 = NextByte(cursor);
  const uint32_t b3 = NextByte(cursor);
  const int32_t e = static_cast<int32_t>((b3 & 0x7F) * 2 + (b2 >> 7));
  const int32_t k = std::abs(e - kFloatBias);
  // Exponents 95 to 159 pass.
  if (k > kWidestExponent) return e == 0 ? 0.0 : ChartMissingValue();
  const double scale = e < kFloatBias ? std::ldexp(1.0, -k) : std::ldexp(1.0, k);
  const double m = static_cast<double>((b2 & 0x7F) << 16 | b1 << 8 | b0);
  // Bytes 00 00 C0 3F give e = 127 and m = 4194304, so (0.5 + 1) x 1 = 1.5.
  const double value = (m / kMantissaUnit + 1) * scale;
  return (b3 & 0x80) ? -value : value;
}

}  // namespace charts::kernel
