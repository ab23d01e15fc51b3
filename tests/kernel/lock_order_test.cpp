// The lock-order record: two kernel mutexes taken in both orders are found
// the first time the second order is seen, with the places of both orders;
// nested locks and mutexes of one class are no order. Every mutex here is
// made at a line of its own, since the record knows a mutex by where it was
// made and keeps what it saw for the whole binary.
#include "kernel/lock_order.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "kernel/mutex.h"
#include "kernel_fixture.h"

using namespace kernel;

namespace lock_order_test {
namespace {

// Whether the text names this file's line (and not a longer number).
bool Names(const std::string& text, int line) {
  const std::string place = "tests/kernel/lock_order_test.cpp:" + std::to_string(line);
  for (size_t at = text.find(place); at != std::string::npos; at = text.find(place, at + 1)) {
    const size_t end = at + place.size();
    if (end == text.size() || !std::isdigit(static_cast<unsigned char>(text[end]))) return true;
  }
  return false;
}

class LockOrderTest : public KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    if (!LockOrderCheckBuiltIn()) GTEST_SKIP() << "the lock-order record is not built in";
    TakeLockOrderInversions();
  }
};

TEST_F(LockOrderTest, TwoMutexesTakenInBothOrdersAreToldOnceWithAllFourPlaces) {
  tMutex first;   // made here: the line below names it
  const int firstMade = __LINE__ - 1;
  tMutex second;
  const int secondMade = __LINE__ - 1;

  const int outerA = __LINE__ + 1;
  first.Lock();
  const int innerA = __LINE__ + 1;
  second.Lock();
  second.Unlock();
  first.Unlock();
  EXPECT_TRUE(TakeLockOrderInversions().empty()) << "one order is no inversion";

  int outerB, innerB;
  {
    outerB = __LINE__ + 1;
    tMutexGuard g2(second);
    innerB = __LINE__ + 1;
    tMutexGuard g1(first);
  }
  const std::vector<std::string> found = TakeLockOrderInversions();
  ASSERT_EQ(found.size(), 1u);
  const std::string& text = found[0];
  for (int line : {firstMade, secondMade, outerA, innerA, outerB, innerB}) {
    EXPECT_TRUE(Names(text, line)) << line << ": " << text;
  }

  // Told once: the same two orders again add nothing.
  {
    tMutexGuard g1(first);
    tMutexGuard g2(second);
  }
  {
    tMutexGuard g2(second);
    tMutexGuard g1(first);
  }
  EXPECT_TRUE(TakeLockOrderInversions().empty());
}

TEST_F(LockOrderTest, ANestedLockOfAMutexAlreadyHeldIsNoOrder) {
  tMutex outer;
  tMutex inner;
  {
    tMutexGuard a(outer);
    tMutexGuard b(inner);
    tMutexGuard again(outer);  // waits for nothing: outer is held already
  }
  {
    tMutexGuard a(outer);
    tMutexGuard b(inner);
  }
  EXPECT_TRUE(TakeLockOrderInversions().empty());
}

TEST_F(LockOrderTest, MutexesMadeAtOnePlaceAreOneLockAndMayNestEitherWay) {
  tMutex same[2];  // both made at this line
  {
    tMutexGuard a(same[0]);
    tMutexGuard b(same[1]);
  }
  {
    tMutexGuard b(same[1]);
    tMutexGuard a(same[0]);
  }
  EXPECT_TRUE(TakeLockOrderInversions().empty());
}

TEST_F(LockOrderTest, AnOrderSeenWithAnotherObjectOfTheSameClassStillCounts) {
  struct tHolder {
    tMutex lock;  // every holder's mutex is made in tHolder's constructor
  };
  tMutex other;
  {
    tHolder one;
    tMutexGuard a(one.lock);
    tMutexGuard b(other);
  }
  tHolder two;
  tMutexGuard b(other);
  tMutexGuard a(two.lock);
  EXPECT_EQ(TakeLockOrderInversions().size(), 1u);
}

TEST_F(LockOrderTest, MutexesLetGoOutOfOrderLeaveTheRestHeld) {
  tMutex a;
  tMutex b;
  tMutex c;
  a.Lock();
  b.Lock();
  a.Unlock();  // b is still held
  c.Lock();    // b then c
  c.Unlock();
  b.Unlock();
  {
    tMutexGuard gc(c);
    tMutexGuard ga(a);  // c then a: no order against a was kept from b's time
  }
  EXPECT_TRUE(TakeLockOrderInversions().empty());
  tMutexGuard gc(c);
  tMutexGuard gb(b);
  EXPECT_EQ(TakeLockOrderInversions().size(), 1u);
}

// ---------------------------------------------------------------------------
// Between tasks: one task gets the mutex handed over after waiting for it,
// and the order it then takes counts against the test thread's.

namespace handed {
tMutex* first;
tMutex* second;
tEventLog log;
void ReverserBody() {
  second->Lock();
  first->Lock();
  log.Add(4);
  first->Unlock();
  second->Unlock();
  for (;;) BlockMe();
}
void HolderBody() {
  first->Lock();
  log.Add(1);
  BlockMe();
  first->Unlock();  // hands it to the waiter
  for (;;) BlockMe();
}
void WaiterBody() {
  log.Add(2);
  first->Lock();  // waits for the holder
  second->Lock();
  log.Add(3);
  second->Unlock();
  first->Unlock();
  for (;;) BlockMe();
}
}  // namespace handed

TEST_F(LockOrderTest, AMutexHandedOverAfterAWaitCountsAsHeld) {
  handed::log.Clear();
  tMutex first;
  tMutex second;
  handed::first = &first;
  handed::second = &second;
  StartKernel();
  tTask* holder = new tTask(20, &handed::HolderBody, nullptr, 4096, "Holder");
  tTask* waiter = new tTask(10, &handed::WaiterBody, nullptr, 4096, "Waiter");
  Start({holder, waiter});
  ASSERT_TRUE(WaitUntil([&] { return handed::log.count == 2 && IsWaiting(waiter); }));
  Ready({holder});
  ASSERT_TRUE(WaitUntil([&] { return handed::log.count == 3 && IsWaiting(waiter); }));
  EXPECT_TRUE(TakeLockOrderInversions().empty());

  tTask* reverser = new tTask(10, &handed::ReverserBody, nullptr, 4096, "Reverser");
  Start({reverser});
  ASSERT_TRUE(WaitUntil([&] { return handed::log.count == 4 && IsWaiting(reverser); }));
  const std::vector<std::string> found = TakeLockOrderInversions();
  ASSERT_EQ(found.size(), 1u);
  EXPECT_NE(found[0].find("WaiterBody"), std::string::npos) << found[0];
}

}  // namespace
}  // namespace lock_order_test
