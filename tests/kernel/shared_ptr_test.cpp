/*
 * Exercises reference-counted holders over heap blocks, arrays, polymorphic objects and static
 * objects. The holders change a count word stored in front of the heap block, and the tests read
 * that word directly while holders are copied, moved, reset and reassigned. Destructors append to
 * one static list, which shows when and in which order objects die. The fixture requires an empty
 * heap before and after each test, so a leaked block fails the test that leaked it.
 */
#include "kernel/shared_ptr.h"

#include <gtest/gtest.h>

#include <vector>

#include "kernel/heap.h"
#include "kernel/system_lock.h"

using namespace kernel;

namespace {

// Records every destruction: which object, and whether the system lock was
// held at that moment.
struct Tracked {
  // Shared by all the tests in this file, so the fixture has to clear it before each one.
  static inline std::vector<int> destroyed;
  static inline bool lockHeldAtDestruction = false;
  int id = 0;
  Tracked() = default;
  explicit Tracked(int i) : id(i) {}
  ~Tracked() {
    destroyed.push_back(id);
    if (SystemLockHeldByMe()) lockHeldAtDestruction = true;
  }
};

// A polymorphic shared object, deleted through its virtual destructor.
struct Base : tHeapObject {
  // Negative markers keep these destructors apart from the ids of Tracked: -1 for the base part,
  // -2 for the derived part.
  virtual ~Base() { Tracked::destroyed.push_back(-1); }
};
struct Derived : Base {
  std::vector<int> payload = std::vector<int>(100, 7);
  ~Derived() override { Tracked::destroyed.push_back(-2); }
};

// Both ends check the heap byte count: a failure in SetUp points at an earlier leak, one in
// TearDown at the current test. Local holders are already gone when TearDown runs.
class SharedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Tracked::destroyed.clear();
    Tracked::lockHeldAtDestruction = false;
    ASSERT_EQ(GetHeapBytesInUse(), 0u);
  }
  void TearDown() override {
    EnableSystemLock(false);
    EXPECT_EQ(GetHeapBytesInUse(), 0u);
  }
};

TEST_F(SharedTest, CountWordFollowsTheHoldersAndTheLastReleaseDestroys) {
  EnableSystemLock(true);
  Tracked* t = HeapNew<Tracked>(5);
  ASSERT_NE(t, nullptr);
  int32_t* count = SharedCountWord(t);
  ASSERT_NE(count, nullptr);
  // A block without holders counts -1 and each holder subtracts one, so n holders read as -(n +
  // 1).
  EXPECT_EQ(*count, -1);
  {
    tShared<Tracked> sender(t);
    EXPECT_EQ(*count, -2);
    tShared<Tracked> queue = sender;
    EXPECT_EQ(*count, -3);
    tShared<Tracked> receiver(queue);
    EXPECT_EQ(*count, -4);
    EXPECT_EQ(receiver->id, 5);
    queue.Reset();
    EXPECT_EQ(*count, -3);
    sender.Reset();
    EXPECT_EQ(*count, -2);
    EXPECT_TRUE(Tracked::destroyed.empty());
  }
  // The other two holders were reset inside the scope, so its end released receiver, the last one.
  EXPECT_EQ(Tracked::destroyed, std::vector<int>{5});
  // The release routine runs after the holder's lock level is left.
  EXPECT_FALSE(Tracked::lockHeldAtDestruction);
  EXPECT_FALSE(SystemLockHeldByMe());
}

TEST_F(SharedTest, ArrayOfThreeIsDestroyedOnceThroughItsReleaseRoutine) {
  Tracked* arr = HeapNewArray<Tracked>(3);
  ASSERT_NE(arr, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(arr) % kHeapAlignment, 0u);
  for (int i = 0; i < 3; ++i) arr[i].id = 10 + i;
  EXPECT_EQ(SharedArrayCount(arr), 3);
  int32_t* count = SharedCountWord(arr);
  ASSERT_NE(count, nullptr);
  EXPECT_EQ(*count, -1);
  // The count word is the word in front of the element count.
  EXPECT_EQ(reinterpret_cast<char*>(count), reinterpret_cast<char*>(arr) - kArrayHeaderBytes - 4);
  {
    tShared<Tracked> a(arr);
    tShared<Tracked> b = a;
    EXPECT_EQ(*count, -3);
    EXPECT_EQ(a.Count(), 3);
    EXPECT_EQ(b[2].id, 12);
    a.Reset();
    EXPECT_TRUE(Tracked::destroyed.empty());
  }
  // The elements die from first to last, unlike with delete[], which destroys in reverse order.
  EXPECT_EQ(Tracked::destroyed, (std::vector<int>{10, 11, 12}));
}

TEST_F(SharedTest, PolymorphicObjectIsDeletedThroughItsVirtualDestructor) {
  Base* d = new Derived;
  EXPECT_TRUE(HeapContains(d));
  {
    tShared<Base> h(d);
    tShared<Base> h2 = h;
  }
  // The derived destructor runs before the base one. A lone -1 would mean that the derived part
  // was skipped, and a second pair that the object was deleted twice.
  EXPECT_EQ(Tracked::destroyed, (std::vector<int>{-2, -1}));
}

TEST_F(SharedTest, AssigningAHolderItsOwnBlockChangesNothing) {
  tShared<Tracked> h(HeapNew<Tracked>(1));
  int32_t* count = SharedCountWord(h.Get());
  EXPECT_EQ(*count, -2);
  // There is one holder here, so dropping the old reference before taking the new one would
  // destroy the block that is being assigned.
  h.Assign(h.Get());
  EXPECT_EQ(*count, -2);
  tShared<Tracked>& alias = h;
  h = alias;
  EXPECT_EQ(*count, -2);
  EXPECT_TRUE(Tracked::destroyed.empty());
  EXPECT_EQ(h->id, 1);
}

TEST_F(SharedTest, AssignMovesTheReferenceFromTheOldBlockToTheNew) {
  tShared<Tracked> h(HeapNew<Tracked>(1));
  Tracked* second = HeapNew<Tracked>(2);
  tShared<Tracked> other(second);
  h = other;
  EXPECT_EQ(Tracked::destroyed, std::vector<int>{1});
  EXPECT_EQ(*SharedCountWord(second), -3);
  tShared<Tracked> moved = std::move(h);
  EXPECT_EQ(h.Get(), nullptr);
  EXPECT_EQ(*SharedCountWord(second), -3);
  // Both sides hold the same block. The target's old reference goes and the source's is taken
  // over, so two holders become one: -3 turns into -2.
  moved = std::move(other);
  EXPECT_EQ(*SharedCountWord(second), -2);
}

TEST_F(SharedTest, StaticObjectIsNeverCountedNorDestroyed) {
  // The word in front of the object must stay as it is.
  static struct {
    // Sits where a heap block would have its count word. Counting a static object by mistake would
    // change this value.
    int32_t front = 0x12345678;
    int32_t value = 42;
  } s;
  int32_t* value = &s.value;
  EXPECT_FALSE(HeapContains(value));
  EXPECT_EQ(SharedCountWord(value), nullptr);
  {
    tShared<int32_t> a(value);
    tShared<int32_t> b = a;
    // An object outside the heap has no element count, which is reported as -1.
    EXPECT_EQ(a.Count(), -1);
    b.Assign(nullptr);
  }
  EXPECT_EQ(s.front, 0x12345678);
  EXPECT_EQ(s.value, 42);

  static Tracked staticObject(9);
  {
    tShared<Tracked> a(&staticObject);
    tShared<Tracked> b = a;
  }
  EXPECT_TRUE(Tracked::destroyed.empty());
}

TEST_F(SharedTest, TypedAccessorsAddressTheElements) {
  // The arguments are the element count and the element size in bytes, so these blocks hold 16, 16
  // and 32 bytes.
  tSharedPtr bytes(AllocArrayBlock(16, 1));
  tSharedPtr shorts(AllocArrayBlock(8, 2));
  tSharedPtr doubles(AllocArrayBlock(4, 8));
  ASSERT_TRUE(bytes && shorts && doubles);
  EXPECT_EQ(bytes.Count(), 16);
  EXPECT_EQ(*bytes.AtByte(15), 0);  // array blocks start cleared
  *bytes.AtChar(3) = 'x';
  EXPECT_EQ(static_cast<char*>(bytes.Get())[3], 'x');
  *shorts.AtShort(7) = -2;
  EXPECT_EQ(reinterpret_cast<char*>(shorts.AtWord(7)) - static_cast<char*>(shorts.Get()), 14);
  // The same two bytes read unsigned: the -2 stored as a short is 65536 - 2 = 0xFFFE.
  EXPECT_EQ(*shorts.AtWord(7), 0xFFFE);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(doubles.AtDouble(0)) % alignof(double), 0u);
  *doubles.AtDouble(3) = 2.5;
  EXPECT_EQ(static_cast<double*>(doubles.Get())[3], 2.5);
  tSharedPtr copy = doubles;
  EXPECT_EQ(*SharedCountWord(doubles.Get()), -3);
}

TEST_F(SharedTest, LastReleaseOfTheLastBlockReleasesTheRegionAndANewBlockWorks) {
  { tSharedPtr p(MemAlloc(100)); }
  EXPECT_EQ(GetHeapBytesInUse(), 0u);
  EXPECT_FALSE(HeapContains(nullptr));
  // Allocating after the heap has become empty shows that it can start again, with a count word
  // that behaves as before.
  tShared<Tracked> again(HeapNew<Tracked>(3));
  ASSERT_TRUE(again);
  EXPECT_EQ(again->id, 3);
  EXPECT_EQ(*SharedCountWord(again.Get()), -2);
}

}  // namespace
