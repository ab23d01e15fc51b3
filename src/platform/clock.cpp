/*
 * Reads CLOCK_MONOTONIC as wrapping ticks, finer counts and deadlines. Sleeps first fix an
 * absolute deadline, then wait for it. The test offset shifts TickCount alone, so SleepUntilTick
 * turns its tick into a remaining span before sleeping.
 */
#include "platform/clock.h"

#include <atomic>
#include <cerrno>

#include "platform/thread.h"

namespace platform {

namespace {
std::atomic<uint32_t> gTickOffset{0};

timespec Now() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts;
}

timespec AddMs(timespec ts, uint32_t ms) {
  ts.tv_sec += ms / 1000;
  ts.tv_nsec += static_cast<long>(ms % 1000) * 1000000L;
  // One carry is enough, as both parts are below a second: 5.9 s plus 1250 ms gives 6 s and 1.15
  // s, hence 7.15 s.
  if (ts.tv_nsec >= 1000000000L) {
    ts.tv_sec += 1;
    ts.tv_nsec -= 1000000000L;
  }
  return ts;
}

void SleepUntil(const timespec& deadline) {
  ParkPoint parkPoint;
  // The error is the return value, not errno; the absolute deadline lets an interrupted sleep
  // resume unchanged.
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
  }
}
}  // namespace

uint32_t TickCount() {
  const timespec ts = Now();
  const uint64_t ms =
      static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
  return static_cast<uint32_t>(ms) + gTickOffset.load(std::memory_order_relaxed);
}

uint64_t MonotonicMicroseconds() {
  const timespec ts = Now();
  return static_cast<uint64_t>(ts.tv_sec) * 1000000u + static_cast<uint64_t>(ts.tv_nsec) / 1000u;
}

uint64_t MonotonicNanoseconds() {
  const timespec ts = Now();
  return static_cast<uint64_t>(ts.tv_sec) * 1000000000u + static_cast<uint64_t>(ts.tv_nsec);
}

timespec MonotonicTimeOf(uint64_t ns) {
  timespec ts;
  ts.tv_sec = static_cast<time_t>(ns / 1000000000u);
  ts.tv_nsec = static_cast<long>(ns % 1000000000u);
  return ts;
}

timespec MonotonicDeadline(uint32_t ms) {
  return AddMs(Now(), ms);
}

void SleepMs(uint32_t ms) {
  SleepUntil(MonotonicDeadline(ms));
}

void SleepUntilTick(uint32_t tick) {
  const int32_t left = TickDiff(tick, TickCount());
  // A tick 2^31 ms or more ahead also reads as past and returns at once.
  if (left <= 0) return;
  SleepUntil(MonotonicDeadline(static_cast<uint32_t>(left)));
}

void SetTickCountOffsetForTest(uint32_t offset) {
  gTickOffset.store(offset, std::memory_order_relaxed);
}

}  // namespace platform
