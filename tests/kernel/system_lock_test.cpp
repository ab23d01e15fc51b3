#include "kernel/system_lock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace kernel;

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
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(got.load());
  LeaveSystemLock();
  other.join();
  EXPECT_TRUE(got.load());
  EXPECT_FALSE(SystemLockHeldByMe());
}

}  // namespace
