#pragma once
// The host clock: a monotonic millisecond tick that wraps at 32 bits, and
// sleeps to absolute deadlines.

#include <time.h>

#include <cstdint>

namespace platform {

// Milliseconds of the monotonic clock, wrapping. Compare ticks only through
// their difference (TickDiff), never with < or >.
uint32_t TickCount();
// later - earlier as a signed span; right across the wrap as long as the two
// are less than 2^31 ms apart.
inline int32_t TickDiff(uint32_t later, uint32_t earlier) {
  return static_cast<int32_t>(later - earlier);
}
// Microseconds of the monotonic clock, for measurements.
uint64_t MonotonicMicroseconds();
// Nanoseconds of the monotonic clock (the clock's full resolution).
uint64_t MonotonicNanoseconds();
// The CLOCK_MONOTONIC time of a MonotonicNanoseconds value.
timespec MonotonicTimeOf(uint64_t ns);

// Sleeps ms milliseconds, or until the tick reaches a given value; signals do
// not cut the sleep short. Both are park points (platform/thread.h).
void SleepMs(uint32_t ms);
void SleepUntilTick(uint32_t tick);

// The CLOCK_MONOTONIC time ms milliseconds from now.
timespec MonotonicDeadline(uint32_t ms);

// Shifts TickCount, so that tests can run the clock across the wrap.
void SetTickCountOffsetForTest(uint32_t offset);

}  // namespace platform
