/*
 * Checks that an event stays set until it is reset, releases all its waiters with one set, and
 * keeps to its time limits. Two events then pass turns between two threads for 20000 rounds, which
 * depends on each side resetting its event before signalling the other. The last test suspends a
 * thread in the middle of a wait.
 */
#include "platform/event.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "platform/thread.h"

namespace {

using platform::Event;

TEST(Event, StaysSetForEveryWaiterUntilReset) {
  Event e;
  EXPECT_FALSE(e.IsSet());
  e.Set();
  e.Wait();
  e.Wait();
  EXPECT_TRUE(e.WaitFor(0));
  e.Reset();
  EXPECT_FALSE(e.IsSet());
  const uint64_t t0 = platform::MonotonicMicroseconds();
  EXPECT_FALSE(e.WaitFor(40));
  EXPECT_GE(platform::MonotonicMicroseconds() - t0, 40000u);
}

TEST(Event, OneSetReleasesAllWaiters) {
  Event e;
  std::atomic<int> released{0};
  std::vector<std::thread> waiters;
  for (int i = 0; i < 4; ++i) {
    waiters.emplace_back([&] {
      e.Wait();
      released.fetch_add(1);
    });
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // Holds however far the threads have got, since nothing passes the wait before the set; the
  // pause only makes it likely that they are already waiting.
  EXPECT_EQ(released.load(), 0);
  e.Set();
  for (auto& w : waiters) w.join();
  EXPECT_EQ(released.load(), 4);
}

TEST(Event, WaitForReturnsWhenSetDuringTheWait) {
  Event e;
  std::thread setter([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    e.Set();
  });
  EXPECT_TRUE(e.WaitFor(10000));
  setter.join();
}

// The request/done handshake of the context switch, many times over: a lost
// wake-up would hang here.
TEST(Event, PingPongHandshakeLosesNoWakeUp) {
  Event request, done;
  constexpr int kRounds = 20000;
  std::atomic<int> served{0};
  std::thread server([&] {
    for (int i = 0; i < kRounds; ++i) {
      request.Wait();
      // Reset comes before done is set; the other way round it could wipe out the request of the
      // next round.
      request.Reset();
      served.fetch_add(1);
      done.Set();
    }
  });
  for (int i = 0; i < kRounds; ++i) {
    done.Reset();
    request.Set();
    ASSERT_TRUE(done.WaitFor(10000)) << "round " << i;
  }
  server.join();
  EXPECT_EQ(served.load(), kRounds);
}

// A wait is a park point: a suspendable thread waiting inside a no-park region
// still parks at once.
TEST(Event, WaitInsideRegionIsAParkPoint) {
  struct Waiter {
    Event go;
    std::atomic<bool> waiting{false};
    static void Run(void* self) {
      auto* w = static_cast<Waiter*>(self);
      platform::NoParkRegion region;
      w->waiting = true;
      w->go.Wait();
    }
  } waiter;
  platform::Thread thread;
  platform::Thread::Options options;
  options.suspendable = true;
  ASSERT_TRUE(thread.Start(&Waiter::Run, &waiter, options));
  while (!waiter.waiting) std::this_thread::yield();
  // The flag goes up just before the wait, so this gives the thread time to enter it.
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  thread.Suspend();  // would hang if the region deferred the park
  // Set while the thread is suspended; the event stays set, so the wait ends after the resume.
  waiter.go.Set();
  thread.Resume();
  thread.Join();
}

}  // namespace
