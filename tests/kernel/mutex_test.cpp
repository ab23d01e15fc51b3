// Mutexes and event-flag groups between real tasks on the real kernel. Tasks
// block and are made ready from the test thread inside the interrupt bracket,
// so every run follows one order; the tasks log what they see.
#include "kernel/mutex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "kernel/event_flags.h"
#include "kernel/heap.h"
#include "kernel_fixture.h"

using namespace kernel;

namespace mutex_test {
namespace {

using Log = std::vector<int>;

// For task bodies: the running task's effective priority.
int MyPriority() {
  tSystemLockGuard lock;
  return Me()->Priority();
}
int PriorityOf(tTask* t) {
  tSystemLockGuard lock;
  return t->Priority();
}
void BlockForEver() {
  for (;;) BlockMe();
}

// Reads a mutex's state from the test thread (the bracket parks the tasks).
struct tMutexView {
  int16_t count;
  int16_t nesting;
  tTask* owner;
  int16_t waiters;
};
tMutexView View(const tMutex& m) {
  tInterruptGuard bracket;
  return {m.LockCount(), m.Nesting(), m.Owner(), m.WaiterCount()};
}
int PriorityNow(tTask* t) {
  tInterruptGuard bracket;
  return t->Priority();
}

// ---------------------------------------------------------------------------

namespace inherit {
tEventLog log;
tMutex* m;
tTask* a;
void ABody() {
  m->Lock();
  log.Add(1);
  BlockMe();
  log.Add(1000 + MyPriority());
  m->Unlock();
  log.Add(2000 + MyPriority());
  BlockForEver();
}
void BBody() {
  log.Add(2);
  m->Lock();
  log.Add(3);
  log.Add(m->Owner() == Me() ? 300 : 399);
  log.Add(4000 + PriorityOf(a));
  m->Unlock();
  BlockForEver();
}
void CBody() {
  log.Add(50);
  BlockMe();
  log.Add(51);
  BlockForEver();
}
}  // namespace inherit

TEST_F(KernelTest, TheOwnerRunsAtTheWaitersPriorityUntilItUnlocks) {
  using namespace inherit;
  log.Clear();
  tMutex mutex;
  m = &mutex;
  StartKernel();
  a = new tTask(30, &ABody, nullptr, 4096, "A");
  tTask* b = new tTask(100, &BBody, nullptr, 4096, "B");
  tTask* c = new tTask(60, &CBody, nullptr, 4096, "C");
  Start({a, c});
  ASSERT_TRUE(WaitUntil([&] { return IsWaiting(a) && IsWaiting(c); }));
  EXPECT_EQ(PriorityNow(a), 30);

  Start({b});
  ASSERT_TRUE(WaitUntil([&] { return IsWaiting(b); }));
  // B waits; A, itself waiting, carries B's priority.
  const tMutexView v = View(mutex);
  EXPECT_EQ(v.owner, a);
  EXPECT_EQ(v.count, 2);
  EXPECT_EQ(v.waiters, 1);
  EXPECT_EQ(PriorityNow(a), 100);
  EXPECT_EQ(b->WaitReason(), tWaitReason::kMutex);

  // C (60) became ready first, but A at 100 runs before it; A's unlock hands
  // the mutex to B, which runs at once while A is back at 30, behind C.
  Ready({c, a});
  ASSERT_TRUE(WaitUntil([&] { return log.count == 9; }));
  EXPECT_EQ(log.Entries(), (Log{50, 1, 2, 1100, 3, 300, 4030, 51, 2030}));
  const tMutexView after = View(mutex);
  EXPECT_EQ(after.count, 0);
  EXPECT_EQ(after.owner, nullptr);
  EXPECT_EQ(a->MutexesHeld(), 0);
  EXPECT_EQ(b->MutexesHeld(), 0);
}

// ---------------------------------------------------------------------------

namespace nested {
tEventLog log;
tMutex* m1;
tMutex* m2;
void ABody() {
  m1->Lock();
  log.Add(1);
  BlockMe();
  m2->Lock();  // taken while lent 100: that is its saved priority
  log.Add(2);
  BlockMe();
  log.Add(1000 + MyPriority());
  m2->Unlock();
  log.Add(2000 + MyPriority());
  m1->Unlock();
  log.Add(3000 + MyPriority());
  BlockForEver();
}
void BBody() {
  log.Add(10);
  m1->Lock();
  log.Add(11);
  m1->Unlock();
  BlockForEver();
}
void CBody() {
  log.Add(20);
  m2->Lock();
  log.Add(21);
  m2->Unlock();
  BlockForEver();
}
}  // namespace nested

TEST_F(KernelTest, AnOwnerThatStillHoldsAMutexKeepsThePriorityItTookTheOtherAt) {
  using namespace nested;
  log.Clear();
  tMutex mutex1, mutex2;
  m1 = &mutex1;
  m2 = &mutex2;
  StartKernel();
  tTask* a = new tTask(30, &ABody, nullptr, 4096, "A");
  tTask* b = new tTask(100, &BBody, nullptr, 4096, "B");
  tTask* c = new tTask(80, &CBody, nullptr, 4096, "C");
  Start({a});
  ASSERT_TRUE(WaitUntil([&] { return IsWaiting(a); }));
  Start({b});
  ASSERT_TRUE(WaitUntil([&] { return IsWaiting(b); }));
  Ready({a});
  ASSERT_TRUE(WaitUntil([&] { return log.count == 3 && IsWaiting(a); }));
  Start({c});  // C (80) waits for m2 and lends nothing: A runs at 100
  ASSERT_TRUE(WaitUntil([&] { return IsWaiting(c); }));
  EXPECT_EQ(PriorityNow(a), 100);
  EXPECT_EQ(a->MutexesHeld(), 2);

  // Handing m2 to C leaves A at 100 (the priority it took m2 at), so C only
  // becomes ready; releasing m1 drops A to 30 and B, then C, run first.
  Ready({a});
  ASSERT_TRUE(WaitUntil([&] { return log.count == 9; }));
  EXPECT_EQ(log.Entries(), (Log{1, 10, 2, 20, 1100, 2100, 11, 21, 3030}));
}

// ---------------------------------------------------------------------------

namespace recursion {
tEventLog log;
tMutex* m;
void OwnerBody() {
  m->Lock();
  m->Lock();
  m->Lock();
  log.Add(1);
  BlockMe();
  m->Unlock();
  log.Add(10 + m->LockCount());
  m->Unlock();
  log.Add(20 + m->LockCount());
  m->Unlock();
  log.Add(3);
  BlockForEver();
}
void WaiterBody() {
  m->Lock();
  log.Add(5);
  log.Add(m->Owner() == Me() ? 600 : 699);
  m->Unlock();
  BlockForEver();
}
}  // namespace recursion

TEST_F(KernelTest, ANestedOwnerFreesTheMutexOnlyAtItsLastUnlock) {
  using namespace recursion;
  log.Clear();
  tMutex mutex;
  m = &mutex;
  StartKernel();
  tTask* owner = new tTask(30, &OwnerBody, nullptr, 4096, "Owner");
  tTask* waiter = new tTask(50, &WaiterBody, nullptr, 4096, "Waiter");
  Start({owner});
  ASSERT_TRUE(WaitUntil([&] { return IsWaiting(owner); }));
  tMutexView v = View(mutex);
  EXPECT_EQ(v.count, 3);
  EXPECT_EQ(v.nesting, 2);
  EXPECT_EQ(owner->MutexesHeld(), 1);  // one mutex, however deep

  Start({waiter});
  ASSERT_TRUE(WaitUntil([&] { return IsWaiting(waiter); }));
  v = View(mutex);
  EXPECT_EQ(v.count, 4);  // the owner's three levels and the waiter's
  EXPECT_EQ(v.waiters, 1);

  Ready({owner});
  ASSERT_TRUE(WaitUntil([&] { return log.count == 6; }));
  EXPECT_EQ(log.Entries(), (Log{1, 13, 22, 5, 600, 3}));
  EXPECT_EQ(View(mutex).count, 0);
  EXPECT_EQ(PriorityNow(owner), 30);
}

// ---------------------------------------------------------------------------

namespace handover {
tEventLog log;
tMutex* m;
int32_t firstWaiter;  // task number of the first waiter
void OwnerBody() {
  m->Lock();
  BlockMe();
  m->Unlock();
  BlockForEver();
}
void WaiterBody() {
  m->Lock();
  log.Add(Me()->TaskNumber() - firstWaiter);
  m->Unlock();
  BlockForEver();
}
}  // namespace handover

struct tHandoverCase {
  std::vector<int> priorities;  // of the waiters, in their order of arrival
  Log order;                    // arrival indexes, in the order they get the mutex
};

class MutexHandoverTest : public KernelTest, public ::testing::WithParamInterface<tHandoverCase> {};

TEST_P(MutexHandoverTest, TheWaiterOfHighestPriorityGetsItFirstEqualsByArrival) {
  using namespace handover;
  log.Clear();
  tMutex mutex;
  m = &mutex;
  StartKernel();
  tTask* owner = new tTask(10, &OwnerBody, nullptr, 4096, "Owner");
  Start({owner});
  ASSERT_TRUE(WaitUntil([&] { return IsWaiting(owner); }));
  int highest = 10;
  for (size_t i = 0; i < GetParam().priorities.size(); ++i) {
    const int p = GetParam().priorities[i];
    tTask* w = new tTask(static_cast<uint8_t>(p), &WaiterBody, nullptr, 4096, "Waiter");
    if (i == 0) firstWaiter = w->TaskNumber();
    Start({w});
    ASSERT_TRUE(WaitUntil([&] { return IsWaiting(w); }));
    highest = std::max(highest, p);
    EXPECT_EQ(PriorityNow(owner), highest);
  }
  Ready({owner});
  ASSERT_TRUE(WaitUntil([&] { return log.count == static_cast<int>(GetParam().order.size()); }));
  EXPECT_EQ(log.Entries(), GetParam().order);
  EXPECT_EQ(View(mutex).owner, nullptr);
  EXPECT_EQ(PriorityNow(owner), 10);
}

INSTANTIATE_TEST_SUITE_P(Orders, MutexHandoverTest,
                         ::testing::Values(tHandoverCase{{50, 80}, {1, 0}},
                                           tHandoverCase{{60, 60, 60}, {0, 1, 2}},
                                           tHandoverCase{{40, 90, 40, 70}, {1, 3, 0, 2}}));

// ---------------------------------------------------------------------------

namespace resort {
tEventLog log;
tMutex* m;
void OwnerBody() {
  m->Lock();
  BlockMe();
  log.Add(1);
  m->Unlock();
  BlockForEver();
}
void MiddleBody() {
  BlockMe();
  log.Add(2);
  BlockForEver();
}
void HighBody() {
  BlockMe();
  log.Add(3);
  m->Lock();
  log.Add(4);
  m->Unlock();
  BlockForEver();
}
}  // namespace resort

TEST_F(KernelTest, ALentPriorityMovesAReadyOwnerAheadInTheReadyList) {
  using namespace resort;
  log.Clear();
  tMutex mutex;
  m = &mutex;
  StartKernel();
  tTask* owner = new tTask(30, &OwnerBody, nullptr, 4096, "Owner");
  tTask* middle = new tTask(50, &MiddleBody, nullptr, 4096, "Middle");
  tTask* high = new tTask(100, &HighBody, nullptr, 4096, "High");
  Start({owner, middle, high});
  ASSERT_TRUE(WaitUntil([&] { return IsWaiting(owner) && IsWaiting(middle) && IsWaiting(high); }));
  // High runs first and waits for the mutex; the owner, ready behind Middle,
  // moves ahead of it.
  Ready({middle, owner, high});
  ASSERT_TRUE(WaitUntil([&] { return log.count == 4; }));
  EXPECT_EQ(log.Entries(), (Log{3, 1, 4, 2}));
}

// ---------------------------------------------------------------------------

TEST_F(KernelTest, BeforeTheKernelRunsAMutexOnlyCounts) {
  tMutex m;
  m.Lock();
  m.Lock();
  EXPECT_EQ(m.LockCount(), 2);
  EXPECT_EQ(m.Nesting(), 1);
  EXPECT_EQ(m.Owner(), nullptr);
  m.Unlock();
  m.Unlock();
  EXPECT_EQ(m.LockCount(), 0);
  EXPECT_EQ(m.Nesting(), 0);
  // One unlock too many leaves the mutex free rather than owing a lock.
  m.Unlock();
  EXPECT_EQ(m.LockCount(), 0);
  m.Lock();
  EXPECT_EQ(m.LockCount(), 1);
  m.Unlock();
}

TEST_F(KernelTest, ArraysOfMutexesAndEventFlagsAreReleasedWhole) {
  const uint32_t before = GetHeapBytesInUse();
  {
    tMutexArrayRef mutexes(HeapNewArray<tMutex>(4));
    tEventFlagsArrayRef flags(HeapNewArray<tEventFlags>(3));
    ASSERT_TRUE(mutexes && flags);
    EXPECT_EQ(mutexes.Count(), 4);
    EXPECT_EQ(flags.Count(), 3);
    mutexes[2].Lock();
    EXPECT_EQ(mutexes[2].LockCount(), 1);
    mutexes[2].Unlock();
    flags[1].Set(5);
    EXPECT_EQ(flags[1].Flags(), 5);
  }
  EXPECT_EQ(GetHeapBytesInUse(), before);
}

TEST(MutexDeathTest, ALockInsideTheInterruptBracketEndsTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        EnableSystemLock(true);
        EnterInterrupt();
        tMutex m;
        m.Lock();
      },
      "mutex lock called inside the interrupt bracket");
}

// ---------------------------------------------------------------------------

namespace flags {
tEventLog log;
tEventFlags* group;
int32_t firstWaiter;
void WaiterBody() {
  const int id = Me()->TaskNumber() - firstWaiter;
  for (;;) {
    log.Add(id);
    group->Wait();
  }
}
void SetterBody() {
  BlockMe();
  group->Set(1);
  log.Add(90);
  group->Set(2);
  log.Add(91);
  BlockForEver();
}
}  // namespace flags

class EventFlagsTest : public KernelTest, public ::testing::WithParamInterface<bool> {};

TEST_P(EventFlagsTest, CompletingTheMaskReleasesEveryWaiterOnce) {
  using namespace flags;
  const bool fromTask = GetParam();
  log.Clear();
  tEventFlags group3(3);
  group = &group3;
  StartKernel();
  tTask* setter = new tTask(30, &SetterBody, nullptr, 4096, "Setter");
  Start({setter});
  ASSERT_TRUE(WaitUntil([&] { return IsWaiting(setter); }));
  // Waiters 0 (40), 1 (20), 2 (40) arrive in this order.
  const uint8_t priorities[] = {40, 20, 40};
  for (int i = 0; i < 3; ++i) {
    tTask* w = new tTask(priorities[i], &WaiterBody, nullptr, 4096, "Waiter");
    if (i == 0) firstWaiter = w->TaskNumber();
    Start({w});
    ASSERT_TRUE(WaitUntil([&] { return IsWaiting(w); }));
  }
  auto waiters = [&] {
    tInterruptGuard bracket;
    return group3.WaiterCount();
  };
  auto flagsNow = [&] {
    tInterruptGuard bracket;
    return group3.Flags();
  };
  ASSERT_EQ(waiters(), 3);
  log.Clear();

  if (fromTask) {
    // The set yields to the woken tasks that outrank the setter (equals in
    // the reverse order of their arrival); the lower one runs after it.
    Ready({setter});
    ASSERT_TRUE(WaitUntil([&] { return log.count == 5 && waiters() == 3; }));
    EXPECT_EQ(log.Entries(), (Log{90, 2, 0, 91, 1}));
  } else {
    {
      tInterruptGuard bracket;
      group3.Set(1);
    }
    EXPECT_EQ(flagsNow(), 1);
    EXPECT_EQ(waiters(), 3);
    EXPECT_EQ(log.count, 0);
    {
      tInterruptGuard bracket;
      group3.Set(2);
    }
    ASSERT_TRUE(WaitUntil([&] { return log.count == 3 && waiters() == 3; }));
    EXPECT_EQ(log.Entries(), (Log{2, 0, 1}));
  }
  // Each waiter ran once and waits again: the completion cleared the flags.
  EXPECT_EQ(flagsNow(), 0);
  EXPECT_EQ(log.count, fromTask ? 5 : 3);
}

INSTANTIATE_TEST_SUITE_P(FromATaskOrFromTheBracket, EventFlagsTest, ::testing::Bool());

namespace complete {
tEventLog log;
tEventFlags* one;
tEventFlags* three;
void Body() {
  one->Set(1);
  log.Add(one->Flags());
  one->Wait();  // complete with nobody waiting: returns at once
  log.Add(10 + one->Flags());
  three->Set(1);
  three->Set(2);
  log.Add(20 + three->Flags());
  three->Wait();
  log.Add(30 + three->Flags());
  three->Set(1);
  log.Add(40 + three->Flags());
  BlockForEver();
}
}  // namespace complete

TEST_F(KernelTest, AGroupCompletedWithNobodyWaitingReleasesTheNextWaitAtOnce) {
  using namespace complete;
  log.Clear();
  tEventFlags g1(1), g3(3);
  one = &g1;
  three = &g3;
  StartKernel();
  tTask* t = new tTask(30, &Body, nullptr, 4096, "T");
  Start({t});
  ASSERT_TRUE(WaitUntil([&] { return log.count == 5; }));
  EXPECT_EQ(log.Entries(), (Log{1, 10, 23, 30, 41}));
  EXPECT_TRUE(IsWaiting(t));
}

namespace takedown {
tMutex* m;
tEventFlags* g;
void HolderBody() {
  m->Lock();
  BlockForEver();
}
void WaiterBody() {
  m->Lock();
}
void FlagBody() {
  g->Wait();
}
}  // namespace takedown

// The program's tear-down destroys its mutexes and groups after the kernel,
// with tasks still waiting on them whose frames are gone by then.
TEST_F(KernelTest, AMutexOrGroupWithWaitersGoesAfterTheKernelWithoutTouchingTheirFrames) {
  using namespace takedown;
  auto* mutex = new tMutex();
  auto* group = new tEventFlags(1);
  m = mutex;
  g = group;
  StartKernel();
  tTask* waiter = new tTask(40, &WaiterBody, nullptr, 4096, "W");
  tTask* flag = new tTask(40, &FlagBody, nullptr, 4096, "F");
  Start({new tTask(30, &HolderBody, nullptr, 4096, "H")});
  ASSERT_TRUE(WaitUntil([&] { return View(*mutex).count == 1; }));
  Start({waiter, flag});
  ASSERT_TRUE(WaitUntil([&] { return IsWaiting(waiter) && IsWaiting(flag); }));
  EXPECT_EQ(View(*mutex).waiters, 1);
  ShutdownKernelForTest();
  delete mutex;
  delete group;
}

}  // namespace

}  // namespace mutex_test
