/*
 * Checks a clock that keeps 32-bit seconds and a millisecond remainder. The single-threaded cases
 * set the clock, add milliseconds and read both parts back; the threaded ones switch the system
 * lock on first and rely on it to serialise additions and reads. The remainder may reach 1000
 * itself, so several expected values hinge on that upper edge.
 */
#include "kernel/seconds_clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "kernel/system_lock.h"
#include "support/wait_until.h"

using namespace kernel;

namespace {

// Keeps the system lock enabled for one scope. Declared first in a test, it is destroyed last,
// after the clock.
struct LockOn {
  LockOn() { EnableSystemLock(true); }
  ~LockOn() { EnableSystemLock(false); }
};

TEST(SecondsClock, MillisecondsCarryOnlyBeyondOneThousand) {
  tSecondsClock clock;
  clock.Set(10);
  clock.AddMilliseconds(900);
  EXPECT_EQ(clock.Get(), 10);
  EXPECT_EQ(clock.GetMilliseconds(), 900);
  clock.AddMilliseconds(100);
  EXPECT_EQ(clock.Get(), 10);  // exactly 1000 waits for the next addition
  EXPECT_EQ(clock.GetMilliseconds(), 1000);
  clock.AddMilliseconds(1);
  EXPECT_EQ(clock.Get(), 11);
  EXPECT_EQ(clock.GetMilliseconds(), 1);
}

TEST(SecondsClock, LargeAdditionsCarryEveryWholeSecond) {
  // Each case starts at 100 seconds. For 999 + 5002 = 6001 ms, six seconds carry and 1 ms stays;
  // 500 + 2500 = 3000 ms carries just two, because an even 1000 is kept.
  struct {
    int32_t first, second;
    int32_t seconds, ms;
  } cases[] = {
      {0, 2000, 101, 1000},  // the last 1000 stays
      {0, 2001, 102, 1},    {500, 2500, 102, 1000},
      {999, 5002, 106, 1},  {0, 0x7FFFFFFF, 100 + 2147483, 647},
  };
  for (const auto& c : cases) {
    tSecondsClock clock;
    clock.Set(100);
    clock.AddMilliseconds(c.first);
    clock.AddMilliseconds(c.second);
    EXPECT_EQ(clock.Get(), c.seconds) << c.first << " + " << c.second;
    EXPECT_EQ(clock.GetMilliseconds(), c.ms) << c.first << " + " << c.second;
  }
}

TEST(SecondsClock, SetClearsTheMilliseconds) {
  tSecondsClock clock;
  clock.AddMilliseconds(700);
  clock.Set(-3);
  EXPECT_EQ(clock.Get(), -3);
  EXPECT_EQ(clock.GetMilliseconds(), 0);
}

TEST(SecondsClock, SecondsWrapAsThirtyTwoBitValues) {
  tSecondsClock clock;
  clock.Set(0x7FFFFFFF);
  // 1001 ms carries one second, and 0x7FFFFFFF + 1 wraps to INT32_MIN.
  clock.AddMilliseconds(1001);
  EXPECT_EQ(clock.Get(), INT32_MIN);
  EXPECT_EQ(clock.GetMilliseconds(), 1);
}

TEST(SecondsClock, AdditionsFromSeveralThreadsAreNotLost) {
  LockOn on;
  tSecondsClock clock;
  constexpr int kThreads = 4, kAdds = 20000;
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&] {
      for (int k = 0; k < kAdds; ++k) clock.AddMilliseconds(5);
    });
  }
  for (auto& t : threads) t.join();
  // 400000 ms: 399 carried seconds and an even 1000 left.
  EXPECT_EQ(clock.Get(), 399);
  EXPECT_EQ(clock.GetMilliseconds(), 1000);
}

TEST(SecondsClock, ReadsWaitForTheSystemLock) {
  LockOn on;
  tSecondsClock clock;
  clock.Set(7);
  std::atomic<int32_t> seen{-1};
  // Taken before the reader starts; otherwise the reader could finish without ever having to wait.
  EnterSystemLock();
  std::thread reader([&] { seen = clock.Get(); });
  // The reader waits for the lock, which then counts a waiter.
  EXPECT_TRUE(WaitUntil([] { return gSystemLock.waiters.load() == 1; }));
  EXPECT_EQ(seen.load(), -1);
  LeaveSystemLock();
  reader.join();
  EXPECT_EQ(seen.load(), 7);
}

}  // namespace
