#pragma once
// Conversions the chart kernel's sources share: doubles into the 32-bit grid
// without undefined behaviour. Whether a value fits is decided in double,
// before converting; a value that is not a number saturates to 0.

#include <cmath>
#include <cstdint>
#include <limits>

#include "charts/kernel/layer.h"

namespace charts::kernel {

// v truncated toward zero and held to the int32 range; `clamped` (when
// given) is set when v did not fit or was not a number.
inline int32_t SaturateToInt32(double v, bool* clamped = nullptr) {
  constexpr double kLow = static_cast<double>(std::numeric_limits<int32_t>::min());
  constexpr double kHigh = static_cast<double>(std::numeric_limits<int32_t>::max());
  if (std::isnan(v)) {
    if (clamped) *clamped = true;
    return 0;
  }
  if (v < kLow) {
    if (clamped) *clamped = true;
    return std::numeric_limits<int32_t>::min();
  }
  if (v > kHigh) {
    if (clamped) *clamped = true;
    return std::numeric_limits<int32_t>::max();
  }
  return static_cast<int32_t>(v);
}

// A 64-bit intermediate held to the int32 range.
inline int32_t SaturateToInt32(int64_t v) {
  if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(v);
}

// The kernel's rounding: 0.5 added with the value's sign, then truncated
// toward zero (halves round away from zero).
inline double RoundHalfAway(double v) {
  return std::trunc(v < 0 ? v - 0.5 : v + 0.5);
}

// |v| without the overflow of negating INT32_MIN.
inline int64_t Magnitude(int32_t v) {
  return v < 0 ? -int64_t{v} : int64_t{v};
}

}  // namespace charts::kernel
