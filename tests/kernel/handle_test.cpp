/*
 * Checks the shared count behind tHandle and the two separate events at the end of an object's
 * use. Copies and assignments share one count, and OnLastHandle runs when destruction or
 * assignment removes the last handle. The object itself is deleted only when no reference is left,
 * including a plain tHandleTargetPtr. tProbe writes both events to a log, so comparing the log
 * checks their number and their order.
 */
#include "kernel/handle.h"

#include <gtest/gtest.h>

#include <vector>

using namespace kernel;

namespace handle_test {
namespace {

// Records hook calls and destruction in a log the test owns.
class tProbe : public tHandleTarget {
 public:
  // The log must outlive the probe, whose destructor still writes to it, so the tests declare it
  // before their handles.
  explicit tProbe(std::vector<const char*>* log) : log_(log) {}
  ~tProbe() override { log_->push_back("deleted"); }
  void OnLastHandle() override { log_->push_back("last"); }

 private:
  std::vector<const char*>* log_;
};

TEST(Handle, HookRunsOnceWhenTheLastOfTwoHandlesGoes) {
  std::vector<const char*> log;
  {
    tHandle a;
    ASSERT_EQ(a.Reset(new tProbe(&log)), 0);
    EXPECT_EQ(a.Count(), 1);
    {
      tHandle b(a);
      EXPECT_EQ(a.Count(), 2);
    }
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(a.Count(), 1);
  }
  // The hook runs before the handle's own reference goes.
  EXPECT_EQ(log, (std::vector<const char*>{"last", "deleted"}));
}

TEST(Handle, PlainReferenceOutlivesTheHandles) {
  std::vector<const char*> log;
  // keep holds the object without counting as a handle: the hook runs at the end of the block, but
  // deletion waits for keep.Reset().
  tHandleTargetPtr keep;
  {
    tHandle a;
    a.Reset(new tProbe(&log));
    EXPECT_EQ(a.GetObject(keep), 0);
    EXPECT_EQ(keep.Get(), a.Get());
  }
  EXPECT_EQ(log, (std::vector<const char*>{"last"}));
  keep.Reset();
  EXPECT_EQ(log, (std::vector<const char*>{"last", "deleted"}));
}

TEST(Handle, AssignmentWithinOneObjectChangesNothing) {
  std::vector<const char*> log;
  tHandle a;
  a.Reset(new tProbe(&log));
  tHandle b(a);
  // Both handles already share a count of 2, so neither assignment may raise it or let it reach
  // zero.
  b = a;
  a = b;
  EXPECT_EQ(a.Count(), 2);
  EXPECT_TRUE(log.empty());
}

TEST(Handle, AssignmentMovesTheCountFromOneObjectToAnother) {
  std::vector<const char*> log1, log2;
  tHandle a, b;
  a.Reset(new tProbe(&log1));
  b.Reset(new tProbe(&log2));
  b = a;  // b was the only handle on the second object
  EXPECT_EQ(log2, (std::vector<const char*>{"last", "deleted"}));
  EXPECT_EQ(a.Count(), 2);
  EXPECT_FALSE(a.Differs(b));
  EXPECT_TRUE(log1.empty());
}

TEST(Handle, CopyAfterResetRaisesTheCountAndItsDropCallsNoHook) {
  std::vector<const char*> log;
  tHandle a;
  a.Reset(new tProbe(&log));
  {
    tHandle copy = a;
    EXPECT_EQ(copy.Count(), 2);
  }
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(a.Count(), 1);
}

TEST(Handle, EmptyingHandlesByAssignmentCallsTheHookAtTheLastOne) {
  std::vector<const char*> log;
  tHandle a;
  a.Reset(new tProbe(&log));
  tHandleTargetPtr keep;
  a.GetObject(keep);
  tHandle survivor;
  survivor = a;
  // Assigning an empty handle lowers the count from 2 to 1; the same step on survivor reaches 0
  // and runs the hook, while keep holds off the deletion.
  a = tHandle();
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(survivor.Count(), 1);
  survivor = tHandle();
  EXPECT_EQ(log, (std::vector<const char*>{"last"}));
  EXPECT_EQ(survivor.Count(), 0);
}

TEST(Handle, DiffersTable) {
  std::vector<const char*> log;
  tHandle empty1, empty2, a, b;
  a.Reset(new tProbe(&log));
  b.Reset(new tProbe(&log));
  tHandle a2(a);
  // Two empty handles count as different, so Differs returning true doesn't prove that two objects
  // exist.
  EXPECT_TRUE(empty1.Differs(empty2));
  EXPECT_TRUE(empty1.Differs(a));
  EXPECT_TRUE(a.Differs(empty1));
  EXPECT_TRUE(a.Differs(b));
  EXPECT_FALSE(a.Differs(a2));
  EXPECT_FALSE(a.Differs(a));
}

TEST(Handle, ResetStartsAFreshCountWithoutHook) {
  std::vector<const char*> log1, log2;
  tHandle a;
  a.Reset(new tProbe(&log1));
  tHandle other(a);
  // Reset leaves the old shared count alone, so other still reads 2 and no hook runs.
  a.Reset(new tProbe(&log2));
  EXPECT_EQ(a.Count(), 1);
  EXPECT_EQ(other.Count(), 2);  // the old count was left as it stood
  EXPECT_TRUE(log1.empty());
  EXPECT_TRUE(log2.empty());
}

// A hook may drop further handles and take the system lock.
class tChain : public tHandleTarget {
 public:
  tHandle next;
  int* hooks;
  explicit tChain(int* h) : hooks(h) {}
  void OnLastHandle() override {
    ++*hooks;
    // Dropping next runs the second object's hook inside the first one's. The second object's own
    // next is empty, which ends the chain at two hooks.
    next = tHandle();
  }
};

TEST(Handle, HookMayDropFurtherHandlesUnderTheLock) {
  EnableSystemLock(true);
  int hooks = 0;
  {
    tHandle outer;
    auto* first = new tChain(&hooks);
    outer.Reset(first);
    first->next.Reset(new tChain(&hooks));
  }
  // Switched off only after the block has ended, so both hooks run while the lock is enabled.
  EnableSystemLock(false);
  EXPECT_EQ(hooks, 2);
}

}  // namespace

}  // namespace handle_test
