#pragma once
// The shared arithmetic: rounding to integers, a memo cache of the
// trigonometric functions, integer sine, cosine, arctangent and square root for
// drawing, and a moving-average filter for noisy readings.

#include <cstdint>

#include "kernel/shared_ptr.h"

namespace kernel {

// Rounding halves away from zero: x - 0.5 below zero, x + 0.5 otherwise, then
// truncation toward zero. A value outside the int32 range (or NaN) gives
// INT32_MIN, as the 32-bit processor's conversion does; the short forms keep
// the low 16 bits of the int32 result.
int32_t RoundToInt(double x);
int16_t RoundToShort(double x);
int32_t RoundFloatToInt(float x);
int16_t RoundFloatToShort(float x);

// Truncation toward zero with the same out-of-range rule.
int32_t TruncateToInt(double x);

// The nearest int16 / int32 to a value computed wider, for results kept in a
// narrower field.
constexpr int16_t SaturateToShort(int64_t v) {
  return static_cast<int16_t>(v < INT16_MIN ? INT16_MIN : v > INT16_MAX ? INT16_MAX : v);
}
constexpr int32_t SaturateToInt(int64_t v) {
  return static_cast<int32_t>(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v);
}

// Memo cache: the coordinate and map code evaluates the same arguments again
// and again. 4096 slots, each holding the last argument and result of
// whichever function used it. Callable from any task; takes the system lock.
double CachedCos(double x);
double CachedSin(double x);
double CachedAcos(double x);
double CachedAsin(double x);
double CachedTan(double x);
double CachedAtan(double x);
double CachedExp(double x);
double CachedSqrt(double x);
// Test seams: how many evaluations missed the cache so far, and emptying it.
uint32_t CachedMathEvaluations();
void ResetMathCache();

// 65536 x the cosine / sine of a whole-degree angle (any int32).
int32_t IntCosDeg(int32_t angle);
int32_t IntSinDeg(int32_t angle);

// Angle of the vector (x, y) from the positive x axis, counter-clockwise, in
// eighths of a degree, -1440 .. 1440. (0, 0) gives 0.
int32_t IntAtan2(int32_t y, int32_t x);
// The same floored to whole degrees, -180 .. 180.
int32_t IntAtan2Deg(int32_t y, int32_t x);

// Rounded square root of x taken as an unsigned 32-bit number.
int32_t ISqrt(int32_t x);
// Rounded root of a^2 + b^2 summed in unsigned 32-bit arithmetic (the sum must
// stay below 2^32).
int32_t IntHypot(int32_t a, int32_t b);

// Mean of the last slots samples. The first sample after construction or a
// reset fills every slot. Scaled forms store x * scale as integers.
class tMovingAverage {
 public:
  tMovingAverage() : tMovingAverage(10, 100.0f) {}
  // slots below 1 are taken as 1.
  tMovingAverage(int32_t slots, float scale);
  tMovingAverage(const tMovingAverage& other);
  // Copies the samples only between filters of equal slots and scale;
  // otherwise nothing changes.
  tMovingAverage& operator=(const tMovingAverage& other);
  ~tMovingAverage() = default;

  void Add(int32_t sample);
  void Reset(int32_t sample);
  void AddScaled(float x);
  void ResetScaled(float x);

  // sum / slots, integer division.
  int32_t Mean() const { return sum_ / slots_; }
  // (sum / slots, integer division) / scale.
  double ScaledMean() const { return static_cast<double>(Mean()) / scale_; }

  int32_t Sum() const { return sum_; }
  int32_t Slots() const { return slots_; }
  float Scale() const { return scale_; }
  bool IsEmpty() const { return position_ < 0; }

 private:
  int32_t* Samples() const { return samples_.AtInt(0); }
  void CopySamplesFrom(const tMovingAverage& other);

  float scale_;
  int32_t position_ = -1;  // -1: empty
  int32_t slots_;
  int32_t sum_ = 0;
  tSharedPtr samples_;  // slots_ int32 values; empty when memory ran out
};

}  // namespace kernel
