#include "platform/clock.h"

#include <gtest/gtest.h>

#include <atomic>

#include "platform/thread.h"

namespace {

using platform::TickDiff;

struct OffsetGuard {
  ~OffsetGuard() { platform::SetTickCountOffsetForTest(0); }
};

TEST(Clock, TickDiffIsRightAcrossTheWrap) {
  struct Case {
    uint32_t later, earlier;
    int32_t diff;
  } cases[] = {
      {5u, 0xFFFFFFFBu, 10}, {0xFFFFFFFBu, 5u, -10}, {0u, 0u, 0},
      {100u, 40u, 60},       {0u, 0xFFFFFFFFu, 1},   {0x7FFFFFFFu, 0u, 0x7FFFFFFF},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TickDiff(c.later, c.earlier), c.diff) << c.later << " - " << c.earlier;
  }
}

TEST(Clock, TickCountFollowsTheHostClock) {
  // Each tick read is framed by two host clock reads: on a busy machine the
  // thread may lose the processor between any two of them.
  const uint64_t before0 = platform::MonotonicMicroseconds();
  const uint32_t t0 = platform::TickCount();
  const uint64_t after0 = platform::MonotonicMicroseconds();
  platform::SleepMs(30);
  const uint64_t before1 = platform::MonotonicMicroseconds();
  const int32_t ticks = TickDiff(platform::TickCount(), t0);
  const uint64_t after1 = platform::MonotonicMicroseconds();
  EXPECT_GE(ticks, 29);
  EXPECT_GE(before1 - after0, 30000u);
  // Whole milliseconds of the same clock: a millisecond either way for the
  // rounding of each read.
  EXPECT_GE(ticks, static_cast<int64_t>((before1 - after0) / 1000) - 1);
  EXPECT_LE(ticks, static_cast<int64_t>((after1 - before0) / 1000) + 1);
}

TEST(Clock, SleepUntilTickCrossesTheWrap) {
  OffsetGuard guard;
  // Put the tick 20 ms before it wraps to 0.
  const uint32_t now = platform::TickCount();
  platform::SetTickCountOffsetForTest(0u - now - 20u);
  const uint32_t start = platform::TickCount();
  ASSERT_GT(start, 0xFFFFFF00u);
  const uint64_t u0 = platform::MonotonicMicroseconds();
  platform::SleepUntilTick(start + 50u);
  const uint32_t after = platform::TickCount();
  EXPECT_LT(after, start);  // wrapped
  EXPECT_GE(TickDiff(after, start), 50);
  EXPECT_GE(platform::MonotonicMicroseconds() - u0, 49000u);
  // A deadline already passed does not sleep.
  const uint64_t u1 = platform::MonotonicMicroseconds();
  platform::SleepUntilTick(start);
  EXPECT_LT(platform::MonotonicMicroseconds() - u1, 20000u);
}

// Signals that interrupt the sleep (parks) do not shorten it.
TEST(Clock, SleepSurvivesSignals) {
  struct Sleeper {
    std::atomic<bool> started{false};
    std::atomic<uint64_t> sleptUs{0};
    static void Run(void* self) {
      auto* s = static_cast<Sleeper*>(self);
      s->started = true;
      const uint64_t t0 = platform::MonotonicMicroseconds();
      platform::SleepMs(200);
      s->sleptUs = platform::MonotonicMicroseconds() - t0;
    }
  } sleeper;
  platform::Thread thread;
  platform::Thread::Options options;
  options.suspendable = true;
  ASSERT_TRUE(thread.Start(&Sleeper::Run, &sleeper, options));
  while (!sleeper.started) std::this_thread::yield();
  for (int i = 0; i < 50; ++i) {
    thread.Suspend();
    thread.Resume();
  }
  thread.Join();
  EXPECT_GE(sleeper.sleptUs.load(), 200000u);
}

}  // namespace
