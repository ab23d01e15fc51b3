#pragma once
// The integer conversions of the map view. Positions, products and
// quotients are the unit's 32-bit values: sums wrap as the unit's processor
// does (without relying on signed overflow), and a float that does not fit
// an int32 saturates instead of giving the processor's undefined answer.
// Within the int32 range every conversion is the plain one.

#include <cstdint>

#include "map/layer.h"

namespace map::view_arithmetic {

inline int32_t AddWrapping(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int32_t SubtractWrapping(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

// Truncation toward zero; NaN (0 / 0 of a degenerate view) gives 0.
inline int32_t TruncateSaturated(float x) {
  if (!(x == x)) return 0;
  if (x >= 2147483648.0f) return INT32_MAX;
  if (x <= -2147483648.0f) return INT32_MIN;
  return static_cast<int32_t>(x);
}
inline int32_t TruncateSaturated(double x) {
  if (!(x == x)) return 0;
  if (x >= 2147483648.0) return INT32_MAX;
  if (x <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(x);
}

// The nearest integer, halves away from zero, the half added in float as
// the unit does.
inline int32_t RoundSaturated(float x) {
  return TruncateSaturated(x < 0 ? x - 0.5f : x + 0.5f);
}
// The low 16 bits of the saturated int32: the unit's short form.
inline int16_t RoundSaturatedShort(float x) {
  return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(RoundSaturated(x))));
}

inline int32_t SaturateInt(int64_t v) {
  return static_cast<int32_t>(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v);
}

// A screen coordinate divided by a scale; a scale of 0 (a picture one pixel
// wide or high) maps every pixel to the origin's line.
inline float Quotient(float value, float scale) {
  return scale == 0.0f ? 0.0f : value / scale;
}

}  // namespace map::view_arithmetic
