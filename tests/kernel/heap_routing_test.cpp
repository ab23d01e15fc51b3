/*
 * Checks RoutedAllocate and RoutedFree, which serve a block either from the C library or from the
 * program heap. At allocation the choice follows a per-thread switch that Routed holds on for a
 * scope; at free it follows the block's address. The fixture demands zero heap bytes before and
 * after a test, so a heap block that was not given back to the heap shows up as a leftover count.
 */
#include "kernel/heap_routing.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "kernel/heap.h"

using namespace kernel;

namespace {

uintptr_t Addr(const void* p) {
  return reinterpret_cast<uintptr_t>(p);
}

// Routes the calling thread while it lives.
struct Routed {
  Routed() { HeapRouteThisThread(true); }
  ~Routed() { HeapRouteThisThread(false); }
};

class HeapRoutingTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(GetHeapBytesInUse(), 0u); }
  void TearDown() override { EXPECT_EQ(GetHeapBytesInUse(), 0u); }
};

TEST_F(HeapRoutingTest, UnroutedThreadUsesTheCLibrary) {
  void* p = RoutedAllocate(100, 16);
  ASSERT_NE(p, nullptr);
  EXPECT_FALSE(HeapContains(p));
  EXPECT_EQ(GetHeapBytesInUse(), 0u);
  void* zero = RoutedAllocate(0, 16);
  EXPECT_NE(zero, nullptr);
  void* wide = RoutedAllocate(100, 256);
  ASSERT_NE(wide, nullptr);
  EXPECT_EQ(Addr(wide) % 256, 0u);
  RoutedFree(p, 16);
  RoutedFree(zero, 16);
  RoutedFree(wide, 256);
  RoutedFree(nullptr, 16);
}

// The last request is 8 GiB, whose low 32 bits are zero: a size cut to 32 bits would pass for an
// empty request and succeed.
TEST_F(HeapRoutingTest, RoutedThreadUsesTheProgramHeap) {
  Routed routed;
  void* p = RoutedAllocate(100, 16);
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(HeapContains(p));
  EXPECT_EQ(Addr(p) % kHeapAlignment, 0u);
  // 100 bytes plus 8 of overhead make 108, rounded up to 112.
  EXPECT_EQ(GetHeapBytesInUse(), 112u);
  RoutedFree(p, 16);
  EXPECT_EQ(GetHeapBytesInUse(), 0u);
  // More than the heap can ever give: null, not a C library block.
  EXPECT_EQ(RoutedAllocate(size_t{1} << 33, 16), nullptr);
}

TEST_F(HeapRoutingTest, OverAlignedBlocksOnTheHeap) {
  Routed routed;
  for (size_t alignment : {32u, 64u, 4096u}) {
    SCOPED_TRACE(alignment);
    void* keep = RoutedAllocate(16, 16);  // puts the next block off any lucky alignment
    void* p = RoutedAllocate(1000, alignment);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(HeapContains(p));
    EXPECT_EQ(Addr(p) % alignment, 0u);
    std::memset(p, 0x5A, 1000);
    RoutedFree(p, alignment);
    RoutedFree(keep, 16);
    EXPECT_EQ(GetHeapBytesInUse(), 0u);
  }
}

TEST_F(HeapRoutingTest, FreeGoesByWhereTheBlockLiesNotByTheThread) {
  void* fromLibrary = RoutedAllocate(64, 16);
  void* fromHeap = nullptr;
  void* alignedFromHeap = nullptr;
  std::thread task([&] {
    Routed routed;
    fromHeap = RoutedAllocate(64, 16);
    alignedFromHeap = RoutedAllocate(64, 128);
    // A block from before the thread routed goes back to the C library.
    RoutedFree(fromLibrary, 16);
  });
  // After the join the pointers written by the task can be read here. This thread is not routed,
  // yet its two frees below must reach the heap.
  task.join();
  ASSERT_TRUE(HeapContains(fromHeap));
  ASSERT_TRUE(HeapContains(alignedFromHeap));
  EXPECT_GT(GetHeapBytesInUse(), 0u);
  RoutedFree(fromHeap, 16);
  RoutedFree(alignedFromHeap, 128);
}

}  // namespace
