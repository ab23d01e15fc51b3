#include "kernel/system_lock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/thread.h"
#include "support/wait_until.h"

using namespace kernel;

namespace system_lock_test {
namespace {

struct LockOn {
  LockOn() { EnableSystemLock(true); }
  ~LockOn() { EnableSystemLock(false); }
};

TEST(SystemLock, DisabledLockDoesNothing) {
  EnterSystemLock();
  EXPECT_FALSE(SystemLockHeldByMe());
  LeaveSystemLock();
}

TEST(SystemLock, NestedEntryIsReleasedOnlyByOutermostLeave) {
  LockOn on;
  std::atomic<bool> got{false};
  EnterSystemLock();
  EnterSystemLock();
  EXPECT_EQ(SystemLockDepth(), 2);
  std::thread other([&] {
    EnterSystemLock();
    got = true;
    LeaveSystemLock();
  });
  LeaveSystemLock();
  EXPECT_TRUE(SystemLockHeldByMe());
  // The other thread waits for the lock, which then counts a waiter.
  EXPECT_TRUE(WaitUntil([] { return gSystemLock.waiters.load() == 1; }));
  EXPECT_FALSE(got.load());
  LeaveSystemLock();
  other.join();
  EXPECT_TRUE(got.load());
  EXPECT_FALSE(SystemLockHeldByMe());
}

// A host thread that outlives a test's kernel may hold the lock while it is
// switched off; its leave still frees the word for the next kernel.
TEST(SystemLock, AHolderLeavingAfterTheLockWasSwitchedOffFreesIt) {
  {
    LockOn on;
    std::atomic<bool> entered{false};
    std::atomic<bool> leave{false};
    std::thread holder([&] {
      EnterSystemLock();
      entered = true;
      while (!leave) std::this_thread::yield();
      LeaveSystemLock();
    });
    while (!entered) std::this_thread::yield();
    EnableSystemLock(false);
    leave = true;
    holder.join();
  }
  LockOn again;
  std::atomic<bool> got{false};
  std::thread other([&] {
    EnterSystemLock();
    got = true;
    LeaveSystemLock();
  });
  other.join();
  EXPECT_TRUE(got.load());
}

// A task thread inside a no-park region cannot be parked, and the interrupt
// bracket holds the lock while it waits for the park: waiting for the lock
// there can wait for ever. It is caught on every such entry, free lock or not.
TEST(SystemLockDeathTest, TakenInsideANoParkRegionOnATaskThreadEndsTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        EnableSystemLock(true);
        platform::Thread task;
        platform::Thread::Options options;
        options.name = "RegionTask";
        options.suspendable = true;
        task.Start(
            [](void*) {
              platform::NoParkRegion region;
              EnterSystemLock();
              LeaveSystemLock();
            },
            nullptr, options);
        task.Join();
      },
      "system lock taken inside a no-park region on task thread RegionTask");
}

std::atomic<int> gNestedDepth{0};

// Neither waits: a host thread is never parked, and a task thread that holds
// the lock already only nests.
TEST(SystemLock, InsideANoParkRegionHostThreadsAndHoldersMayEnter) {
  LockOn on;
  {
    platform::NoParkRegion region;
    EnterSystemLock();
    EXPECT_TRUE(SystemLockHeldByMe());
    LeaveSystemLock();
  }
  platform::Thread task;
  platform::Thread::Options options;
  options.suspendable = true;
  gNestedDepth = 0;
  ASSERT_TRUE(task.Start(
      [](void*) {
        EnterSystemLock();
        {
          platform::NoParkRegion region;
          EnterSystemLock();
          gNestedDepth = SystemLockDepth();
          LeaveSystemLock();
        }
        LeaveSystemLock();
      },
      nullptr, options));
  task.Join();
  EXPECT_EQ(gNestedDepth.load(), 2);
  EXPECT_FALSE(SystemLockHeldByMe());
}

}  // namespace

}  // namespace system_lock_test
