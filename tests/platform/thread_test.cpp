#include "platform/thread.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>

#include <atomic>
#include <thread>

#include "platform/clock.h"
#include "platform/event.h"

namespace {

using platform::Thread;

// A suspendable thread that counts as fast as it can until told to stop.
struct BusyThread {
  std::atomic<uint64_t> counter{0};
  std::atomic<bool> stop{false};
  Thread thread;

  explicit BusyThread(bool startSuspended = false) {
    Thread::Options options;
    options.name = "Busy";
    options.suspendable = true;
    options.startSuspended = startSuspended;
    EXPECT_TRUE(thread.Start(&Run, this, options));
  }
  ~BusyThread() {
    stop = true;
    while (thread.SuspendCount() > 0) thread.Resume();
    thread.Join();
  }
  static void Run(void* self) {
    auto* b = static_cast<BusyThread*>(self);
    while (!b->stop.load(std::memory_order_relaxed)) {
      b->counter.fetch_add(1, std::memory_order_relaxed);
    }
  }
  // True when the counter stays put for the given time.
  bool StandsStill(int ms) {
    const uint64_t before = counter.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    return counter.load() == before;
  }
  // True when the counter moves within a generous time.
  bool Moves() {
    const uint64_t before = counter.load();
    for (int i = 0; i < 5000; ++i) {
      if (counter.load() != before) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }
};

// The hand-over of a task switch: a thread raises its own count, lets
// another go and parks; the other's Suspend while it is parked just counts,
// and it goes on only once its count is back at 0.
struct HandingOver {
  Thread self;
  Thread* next = nullptr;
  std::atomic<int> stage{0};
  static void Run(void* arg) {
    auto* h = static_cast<HandingOver*>(arg);
    h->stage = 1;
    EXPECT_EQ(h->self.SuspendSelf(), 0u);
    h->next->Resume();
    h->self.ParkWhileSuspended();
    h->stage = 2;
  }
};

TEST(ThreadPark, AThreadHandsOverAndParksItself) {
  BusyThread next(true);
  HandingOver h;
  h.next = &next.thread;
  Thread::Options options;
  options.suspendable = true;
  ASSERT_TRUE(h.self.Start(&HandingOver::Run, &h, options));
  EXPECT_TRUE(next.Moves());  // let go by the hand-over
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(h.stage.load(), 1);
  EXPECT_EQ(h.self.SuspendCount(), 1u);
  EXPECT_EQ(h.self.Suspend(), 1u);  // parked already: counted, no signal
  EXPECT_EQ(h.self.Resume(), 2u);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(h.stage.load(), 1);
  EXPECT_EQ(h.self.Resume(), 1u);
  h.self.Join();
  EXPECT_EQ(h.stage.load(), 2);
}

bool ParkSignalBlockedHere() {
  sigset_t set;
  pthread_sigmask(SIG_BLOCK, nullptr, &set);
  return sigismember(&set, platform::ParkSignal()) == 1;
}

TEST(ThreadPark, ParkedThreadDoesNotMoveUntilResumed) {
  BusyThread busy;
  ASSERT_TRUE(busy.Moves());
  EXPECT_EQ(busy.thread.Suspend(), 0u);
  EXPECT_TRUE(busy.StandsStill(30));
  EXPECT_EQ(busy.thread.Resume(), 1u);
  EXPECT_TRUE(busy.Moves());
}

TEST(ThreadPark, HundredThousandCyclesEachReallyParks) {
  BusyThread busy;
  ASSERT_TRUE(busy.Moves());
  uint64_t lastSeen = busy.counter.load();
  int progressed = 0;
  for (int i = 0; i < 100000; ++i) {
    busy.thread.Suspend();
    const uint64_t a = busy.counter.load();
    for (int spin = 0; spin < 50; ++spin) std::atomic_signal_fence(std::memory_order_seq_cst);
    const uint64_t b = busy.counter.load();
    ASSERT_EQ(a, b) << "cycle " << i;
    if (a != lastSeen) ++progressed;
    lastSeen = a;
    if (i % 10000 == 0) {
      ASSERT_TRUE(busy.StandsStill(2)) << "cycle " << i;
    }
    busy.thread.Resume();
  }
  // The thread ran between the cycles, not only at the end.
  EXPECT_GT(progressed, 0);
  EXPECT_EQ(busy.thread.SuspendCount(), 0u);
  EXPECT_TRUE(busy.Moves());
}

TEST(ThreadPark, SuspendsNestAndExtraResumesDoNothing) {
  BusyThread busy;
  EXPECT_EQ(busy.thread.Suspend(), 0u);
  EXPECT_EQ(busy.thread.Suspend(), 1u);
  EXPECT_EQ(busy.thread.Suspend(), 2u);
  EXPECT_EQ(busy.thread.Resume(), 3u);
  EXPECT_EQ(busy.thread.Resume(), 2u);
  EXPECT_TRUE(busy.StandsStill(30));
  EXPECT_EQ(busy.thread.Resume(), 1u);
  EXPECT_TRUE(busy.Moves());
  // A resume at 0 is not remembered: the next suspend parks at once.
  EXPECT_EQ(busy.thread.Resume(), 0u);
  EXPECT_EQ(busy.thread.Suspend(), 0u);
  EXPECT_TRUE(busy.StandsStill(30));
  busy.thread.Resume();
}

TEST(ThreadPark, RacingControllersNeverLoseASuspendOrResume) {
  BusyThread busy;
  std::atomic<int> failures{0};
  auto controller = [&] {
    for (int i = 0; i < 5000; ++i) {
      busy.thread.Suspend();
      // While this controller holds its suspend the thread must stay parked,
      // whatever the other controller does meanwhile.
      const uint64_t a = busy.counter.load();
      for (int spin = 0; spin < 200; ++spin) std::atomic_signal_fence(std::memory_order_seq_cst);
      if (busy.counter.load() != a) failures.fetch_add(1);
      busy.thread.Resume();
    }
  };
  std::thread one(controller);
  std::thread two(controller);
  one.join();
  two.join();
  EXPECT_EQ(failures.load(), 0);
  EXPECT_EQ(busy.thread.SuspendCount(), 0u);
  EXPECT_TRUE(busy.Moves());
}

TEST(ThreadPark, StartedSuspendedRunsNothingUntilResumed) {
  BusyThread busy(/*startSuspended=*/true);
  EXPECT_EQ(busy.thread.SuspendCount(), 1u);
  EXPECT_TRUE(busy.StandsStill(30));
  EXPECT_EQ(busy.counter.load(), 0u);
  busy.thread.Resume();
  EXPECT_TRUE(busy.Moves());
}

// A thread that enters a no-park region on request and stays in it, still
// counting, until let out.
struct RegionThread {
  std::atomic<uint64_t> counter{0};
  std::atomic<bool> enter{false}, inside{false}, leave{false}, stop{false};
  Thread thread;
  RegionThread() {
    Thread::Options options;
    options.suspendable = true;
    EXPECT_TRUE(thread.Start(&Run, this, options));
  }
  ~RegionThread() {
    stop = true;
    leave = true;
    while (thread.SuspendCount() > 0) thread.Resume();
    thread.Join();
  }
  static void Run(void* self) {
    auto* r = static_cast<RegionThread*>(self);
    while (!r->stop) {
      r->counter.fetch_add(1);
      if (r->enter.exchange(false)) {
        platform::NoParkRegion region;
        r->inside = true;
        while (!r->leave) r->counter.fetch_add(1);
        r->inside = false;
      }
    }
  }
};

TEST(ThreadPark, ParkInsideNoParkRegionWaitsForItsEnd) {
  RegionThread t;
  t.enter = true;
  while (!t.inside) std::this_thread::yield();
  std::atomic<bool> suspended{false};
  std::thread controller([&] {
    t.thread.Suspend();
    suspended = true;
  });
  // The thread keeps running inside its region; the suspend waits.
  const uint64_t before = t.counter.load();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(suspended.load());
  EXPECT_NE(t.counter.load(), before);
  t.leave = true;
  controller.join();
  EXPECT_TRUE(suspended.load());
  EXPECT_FALSE(t.inside.load());
  const uint64_t parkedAt = t.counter.load();
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(t.counter.load(), parkedAt);
  t.thread.Resume();
}

// A sleep inside a region is a park point: the park does not wait for it, and
// the park does not shorten it.
TEST(ThreadPark, SleepInsideRegionParksAtOnceAndKeepsItsLength) {
  struct Sleeper {
    std::atomic<bool> sleeping{false}, done{false};
    std::atomic<uint64_t> sleptUs{0};
    static void Run(void* self) {
      auto* s = static_cast<Sleeper*>(self);
      platform::NoParkRegion region;
      const uint64_t start = platform::MonotonicMicroseconds();
      s->sleeping = true;
      platform::SleepMs(600);
      s->sleptUs = platform::MonotonicMicroseconds() - start;
      s->done = true;
    }
  } sleeper;
  Thread thread;
  Thread::Options options;
  options.suspendable = true;
  ASSERT_TRUE(thread.Start(&Sleeper::Run, &sleeper, options));
  while (!sleeper.sleeping) std::this_thread::yield();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  const uint64_t t0 = platform::MonotonicMicroseconds();
  for (int i = 0; i < 20; ++i) {
    thread.Suspend();
    thread.Resume();
  }
  EXPECT_LT(platform::MonotonicMicroseconds() - t0, 300000u);
  EXPECT_FALSE(sleeper.done.load());
  thread.Join();
  EXPECT_GE(sleeper.sleptUs.load(), 600000u);
}

TEST(ThreadPark, AbandonEndsAParkedThreadWithoutRunningItsRest) {
  struct Victim {
    std::atomic<bool> parkedSoon{false}, ranOn{false};
    static void Run(void* self) {
      auto* v = static_cast<Victim*>(self);
      v->parkedSoon = true;
      for (int i = 0; i < 200; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      v->ranOn = true;
    }
  } victim;
  Thread thread;
  Thread::Options options;
  options.suspendable = true;
  ASSERT_TRUE(thread.Start(&Victim::Run, &victim, options));
  while (!victim.parkedSoon) std::this_thread::yield();
  thread.Suspend();
  thread.Abandon();
  thread.Join();
  EXPECT_FALSE(victim.ranOn.load());
}

TEST(ThreadPark, ParkSignalIsBlockedOutsideSuspendableThreads) {
  EXPECT_TRUE(ParkSignalBlockedHere());
  struct Probe {
    std::atomic<int> blocked{-1};
    static void Run(void* self) {
      static_cast<Probe*>(self)->blocked = ParkSignalBlockedHere() ? 1 : 0;
    }
  };
  // A plain thread started from a suspendable thread (whose own mask has the
  // signal open) must not inherit the open signal.
  struct Parent {
    Probe self, child;
    static void Run(void* p) {
      auto* parent = static_cast<Parent*>(p);
      Probe::Run(&parent->self);
      Thread plain;
      EXPECT_TRUE(plain.Start(&Probe::Run, &parent->child, Thread::Options()));
      plain.Join();
    }
  };
  Probe plain;
  Parent parent;
  Thread a, b;
  Thread::Options options;
  ASSERT_TRUE(a.Start(&Probe::Run, &plain, options));
  options.suspendable = true;
  ASSERT_TRUE(b.Start(&Parent::Run, &parent, options));
  a.Join();
  b.Join();
  EXPECT_EQ(plain.blocked.load(), 1);
  EXPECT_EQ(parent.self.blocked.load(), 0);
  EXPECT_EQ(parent.child.blocked.load(), 1);
}

TEST(ThreadNames, LongNamesAreCutTo15Characters) {
  struct Probe {
    char name[32] = {};
    static void Run(void* self) { prctl(PR_GET_NAME, static_cast<Probe*>(self)->name, 0, 0, 0); }
  } probe;
  Thread thread;
  Thread::Options options;
  options.name = "ContextSwitchThread";
  ASSERT_TRUE(thread.Start(&Probe::Run, &probe, options));
  thread.Join();
  EXPECT_STREQ(probe.name, "ContextSwitchTh");
}

TEST(ThreadPriority, IdleLowersTheHostPriorityAndFailuresAreIgnored) {
  platform::Event release;
  struct Holder {
    platform::Event* release;
    static void Run(void* self) { static_cast<Holder*>(self)->release->Wait(); }
  } holder{&release};
  Thread thread;
  Thread::Options options;
  ASSERT_TRUE(thread.Start(&Holder::Run, &holder, options));
  thread.SetPriority(platform::ThreadPriority::kIdle);
  errno = 0;
  EXPECT_EQ(getpriority(PRIO_PROCESS, static_cast<id_t>(thread.Id())), 10);
  thread.SetPriority(platform::ThreadPriority::kHighest);  // may be refused; must not fail
  release.Set();
  thread.Join();
}

TEST(ThreadLifecycle, AJoinedThreadObjectStartsAgain) {
  std::atomic<int> runs{0};
  Thread thread;
  Thread::Options options;
  auto run = [](void* p) { static_cast<std::atomic<int>*>(p)->fetch_add(1); };
  ASSERT_TRUE(thread.Start(run, &runs, options));
  EXPECT_FALSE(thread.Start(run, &runs, options));  // still running or not joined
  thread.Join();
  ASSERT_TRUE(thread.Start(run, &runs, options));
  thread.Join();
  EXPECT_EQ(runs.load(), 2);
}

}  // namespace
