// Links the emulator's replacement of the global operator new/delete: the
// operators themselves must send a routed thread's objects to the program
// heap and bring every block back to where it came from.
#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "kernel/heap.h"
#include "kernel/system_lock.h"
#include "platform/thread.h"

using namespace kernel;

namespace {

struct alignas(64) Wide {
  char bytes[64];
};

class GlobalNewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnableSystemLock(true);
    ASSERT_EQ(GetHeapBytesInUse(), 0u);
  }
  void TearDown() override {
    EXPECT_EQ(GetHeapBytesInUse(), 0u);
    EnableSystemLock(false);
  }
};

TEST_F(GlobalNewTest, UnroutedThreadKeepsTheCLibrary) {
  auto v = std::make_unique<std::vector<int>>(1000, 1);
  EXPECT_FALSE(HeapContains(v.get()));
  EXPECT_FALSE(HeapContains(v->data()));
  auto w = std::make_unique<Wide>();
  EXPECT_FALSE(HeapContains(w.get()));
  EXPECT_EQ(reinterpret_cast<uintptr_t>(w.get()) % 64, 0u);
  EXPECT_EQ(GetHeapBytesInUse(), 0u);
}

TEST_F(GlobalNewTest, RoutedThreadAllocatesEveryFormOnTheHeap) {
  std::thread task([] {
    HeapRouteThisThread(true);
    auto* v = new std::vector<int>(1000, 1);
    auto* arr = new int[50];
    auto* w = new Wide;
    auto* wides = new Wide[3];
    auto* nothrow = new (std::nothrow) int(4);
    std::string s(500, 'x');
    EXPECT_TRUE(HeapContains(v));
    EXPECT_TRUE(HeapContains(v->data()));
    EXPECT_TRUE(HeapContains(arr));
    EXPECT_TRUE(HeapContains(w));
    EXPECT_TRUE(HeapContains(wides));
    EXPECT_TRUE(HeapContains(nothrow));
    EXPECT_TRUE(HeapContains(s.data()));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(w) % 64, 0u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(wides) % 64, 0u);
    EXPECT_GT(GetHeapBytesInUse(), 4000u);
    delete v;
    delete[] arr;
    delete w;
    delete[] wides;
    delete nothrow;
    HeapRouteThisThread(false);
  });
  task.join();
}

TEST_F(GlobalNewTest, HeapObjectsFreedOnAnotherThreadGoBackToTheHeap) {
  std::vector<int>* v = nullptr;
  std::unique_ptr<int> fromLibrary = std::make_unique<int>(1);
  std::thread task([&] {
    HeapRouteThisThread(true);
    v = new std::vector<int>(100, 2);
    fromLibrary.reset();  // a C library block freed on a routed thread
    HeapRouteThisThread(false);
  });
  task.join();
  ASSERT_TRUE(HeapContains(v));
  EXPECT_GT(GetHeapBytesInUse(), 0u);
  delete v;
}

// Host-library code inside a no-park region (thread creation, stdio) must not
// wait for the program heap's lock: there a routed thread allocates from the
// C library, and gives the block back there from anywhere.
TEST_F(GlobalNewTest, InsideANoParkRegionARoutedThreadAllocatesFromTheCLibrary) {
  std::thread task([] {
    HeapRouteThisThread(true);
    std::string* s;
    std::thread* started;
    {
      platform::NoParkRegion region;
      s = new std::string(300, 'y');
      started = new std::thread([] {});
    }
    EXPECT_FALSE(HeapContains(s));
    EXPECT_FALSE(HeapContains(s->data()));
    EXPECT_FALSE(HeapContains(started));
    EXPECT_EQ(GetHeapBytesInUse(), 0u);
    started->join();
    delete started;
    delete s;
    auto* after = new int(3);
    EXPECT_TRUE(HeapContains(after));
    delete after;
    HeapRouteThisThread(false);
  });
  task.join();
}

TEST_F(GlobalNewTest, ExhaustionOnARoutedThread) {
  std::thread task([] {
    HeapRouteThisThread(true);
    const size_t tooMuch = size_t{kHeapRegionBytes} * 2;
    // Kept in a volatile so that the compiler cannot leave the allocations out.
    static char* volatile sink;
    sink = new (std::nothrow) char[tooMuch];
    EXPECT_EQ(sink, nullptr);
    EXPECT_THROW(sink = new char[tooMuch], std::bad_alloc);
    HeapRouteThisThread(false);
  });
  task.join();
}

}  // namespace
