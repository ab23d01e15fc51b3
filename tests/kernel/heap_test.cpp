/*
 * Exercises the kernel heap from chunk layout up to threads sharing it. Tests allocate through the
 * counted calls (MemAlloc, MemFree) or the raw ones (HeapAllocRaw and its relatives), then compare
 * addresses, bin contents and statistics with values worked out by hand. Many depend on chunks
 * being carved one after another from an empty heap, so a test has to give back what it took.
 * Small guard blocks between others keep freed chunks from merging with each other or with the
 * top. The exhaustion tests plug a fake cache into the heap's free-some-memory hook, and a random
 * run checks the heap against a shadow model.
 */
#include "kernel/heap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <random>
#include <thread>
#include <vector>

#include "kernel/heap_internal.h"
#include "kernel/system_lock.h"
#include "platform/memory.h"

using namespace kernel;

namespace heap_test {
namespace {

// Reads the 4 bytes just in front of a block; the tests expect -1 there for a block from MemAlloc.
// The memcpy avoids reading through a cast pointer.
int32_t CountWord(const void* p) {
  int32_t w;
  std::memcpy(&w, static_cast<const char*>(p) - 4, 4);
  return w;
}

uintptr_t Addr(const void* p) {
  return reinterpret_cast<uintptr_t>(p);
}

// MemAlloc sizes whose chunks are exactly these sizes (8 bytes of overhead).
int32_t ForChunk(uint32_t chunk) {
  // The chunk must be a multiple of 16 and at least 32, or the heap rounds the request up to
  // another size. For 3200 this gives 3192, and 3192 + 8 is 3200 again.
  return static_cast<int32_t>(chunk - 8);
}

// Starts a test with no hook and no counted bytes, and checks the heap's structure at the end. The
// hook is cleared on both sides because it outlives a single test. The zero check does not see raw
// blocks, which are counted apart.
class HeapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetFreeSomeMemoryHook(nullptr);
    ASSERT_EQ(GetHeapBytesInUse(), 0u);
  }
  void TearDown() override {
    SetFreeSomeMemoryHook(nullptr);
    EXPECT_EQ(HeapCheck(), "");
  }
};

// ------------------------------------------------------------ layout ----

TEST_F(HeapTest, BlockSizesAlignmentAndCountWord) {
  struct Case {
    int32_t size;
    uint32_t chunk;
  };
  // 8 bytes of overhead (size word, count word), rounded up to 16, at least 32.
  const Case cases[] = {{0, 32},    {1, 32},      {24, 32},     {25, 48},
                        {100, 112}, {104, 112},   {105, 128},   {488, 496},
                        {489, 512}, {1000, 1008}, {4088, 4096}, {65528, 65536}};
  // The cases sit on both sides of the rounding steps: 24 + 8 is exactly 32, while 25 + 8 is 33
  // and goes up to 48; 488 + 8 stays 496, while 489 + 8 becomes 512.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    const uint32_t before = GetHeapBytesInUse();
    void* p = MemAlloc(c.size);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(Addr(p) % kHeapAlignment, 0u);
    EXPECT_EQ(CountWord(p), -1);
    EXPECT_EQ(HeapChunkSize(p), c.chunk);
    EXPECT_EQ(GetHeapBytesInUse() - before, c.chunk);
    EXPECT_EQ(HeapUsableSize(p), c.chunk - 8);
    EXPECT_GE(HeapUsableSize(p), static_cast<uint32_t>(c.size));
    // Every usable byte is the caller's: filling them must leave the
    // neighbours' bookkeeping intact.
    std::memset(p, 0xA5, HeapUsableSize(p));
    EXPECT_EQ(HeapCheck(), "");
    EXPECT_EQ(CountWord(p), -1);
    MemFree(p);
    EXPECT_EQ(GetHeapBytesInUse(), before);
  }
}

TEST_F(HeapTest, BinIndexTable) {
  struct Case {
    uint32_t size;
    int bin;
  };
  // Below 512 the bins in the table are 8 bytes apart: 32 / 8 is 4, 112 / 8 is 14, 496 / 8 is 62.
  // The last two cases lie one byte under a bin's lower edge: 2559 is still in 95 where 2560
  // starts 96, and 10751 in 111 where 10752 starts 112.
  const Case cases[] = {{32, 4},       {112, 14},      {496, 62},    {512, 64},
                        {2560, 96},    {10752, 112},   {43008, 120}, {174080, 124},
                        {698368, 126}, {6291456, 126}, {2559, 95},   {10751, 111}};
  for (const Case& c : cases) EXPECT_EQ(HeapBinIndex(c.size), c.bin) << c.size;
}

// ------------------------------------------------------------ accounting --

TEST_F(HeapTest, BytesInUseCountChunkSizesAndPeakKeepsTheHighest) {
  // The peak is not reset between tests, so an earlier test in the same process may have pushed it
  // above the 1120 bytes reached here. Hence the maximum of the two below.
  const uint32_t peak0 = GetHeapPeak();
  void* a = MemAlloc(100);
  void* b = MemAlloc(1000);
  EXPECT_EQ(GetHeapBytesInUse(), 112u + 1008u);
  const uint32_t high = std::max(peak0, 1120u);
  EXPECT_EQ(GetHeapPeak(), high);
  MemFree(b);
  EXPECT_EQ(GetHeapBytesInUse(), 112u);
  EXPECT_EQ(GetHeapPeak(), high);
  // 40 + 8 makes a 48-byte chunk. The total of 160 stays under the peak, which must not move.
  void* c = MemAlloc(40);
  EXPECT_EQ(GetHeapBytesInUse(), 112u + 48u);
  EXPECT_EQ(GetHeapPeak(), high);
  MemFree(a);
  MemFree(c);
  EXPECT_EQ(GetHeapBytesInUse(), 0u);
  MemFree(nullptr);
  EXPECT_EQ(GetHeapBytesInUse(), 0u);
}

// ------------------------------------------------------------------ bins --

TEST_F(HeapTest, FreedSmallBlockIsReusedBySameSizeInArrivalOrder) {
  void* a = MemAlloc(100);
  // The guards g1 and g2 keep a and b apart from each other and from the top. Without them the two
  // freed chunks would merge and the bin would not hold two entries of 112.
  void* g1 = MemAlloc(16);
  void* b = MemAlloc(100);
  void* g2 = MemAlloc(16);
  MemFree(a);
  MemFree(b);
  EXPECT_EQ(HeapBinSizes(HeapBinIndex(112)), (std::vector<uint32_t>{112, 112}));
  void* first = MemAlloc(100);
  void* second = MemAlloc(100);
  // The chunk freed first is handed out first: the bin works as a queue, not as a stack.
  EXPECT_EQ(first, a);
  EXPECT_EQ(second, b);
  EXPECT_TRUE(HeapBinSizes(HeapBinIndex(112)).empty());
  for (void* p : {first, second, g1, g2}) MemFree(p);
}

TEST_F(HeapTest, SmallRequestTakesAChunkOneGranuleLargerWhole) {
  void* c = MemAlloc(105);  // 128-byte chunk
  void* g = MemAlloc(16);
  MemFree(c);
  const uint32_t before = GetHeapBytesInUse();
  void* p = MemAlloc(100);  // needs 112: the 128 chunk cannot leave a 16-byte chunk
  EXPECT_EQ(p, c);
  // The count goes up by the chunk really handed out, 128, not by the 112 that were needed. The
  // free takes off the same 128, so the books balance.
  EXPECT_EQ(GetHeapBytesInUse() - before, 128u);
  MemFree(p);
  MemFree(g);
}

TEST_F(HeapTest, LargeBinKeepsFallingSizesAndServesTheSmallestFit) {
  void* a1 = MemAlloc(ForChunk(3200));
  void* g1 = MemAlloc(16);
  void* a2 = MemAlloc(ForChunk(3088));
  void* g2 = MemAlloc(16);
  void* a3 = MemAlloc(ForChunk(3568));
  void* g3 = MemAlloc(16);
  // The three sizes must share one bin, or the order checked below would say nothing about
  // sorting. They are freed as 3200, 3088, 3568 and must come out listed as 3568, 3200, 3088.
  const int bin = HeapBinIndex(3088);
  ASSERT_EQ(HeapBinIndex(3200), bin);
  ASSERT_EQ(HeapBinIndex(3568), bin);
  MemFree(a1);
  MemFree(a2);
  MemFree(a3);
  EXPECT_EQ(HeapBinSizes(bin), (std::vector<uint32_t>{3568, 3200, 3088}));

  // Exact fit is taken whole.
  void* exact = MemAlloc(ForChunk(3088));
  EXPECT_EQ(exact, a2);
  // A request the 3200 chunk serves with 80 to spare: split, not the 3568
  // at the front; the rest becomes the last remainder.
  void* split = MemAlloc(ForChunk(3120));
  EXPECT_EQ(split, a1);
  EXPECT_EQ(HeapChunkSize(split), 3120u);
  // Bin 1 holds the last remainder, here 3200 - 3120 = 80 bytes.
  EXPECT_EQ(HeapBinSizes(1), (std::vector<uint32_t>{80}));
  EXPECT_EQ(HeapBinSizes(bin), (std::vector<uint32_t>{3568}));
  // 16 to spare is too little for a chunk: taken whole.
  const uint32_t before = GetHeapBytesInUse();
  void* whole = MemAlloc(ForChunk(3552));
  // The 80-byte remainder is too small for 3552, so the search goes on to the 3568 chunk in its
  // bin.
  EXPECT_EQ(whole, a3);
  EXPECT_EQ(GetHeapBytesInUse() - before, 3568u);
  for (void* p : {exact, split, whole, g1, g2, g3}) MemFree(p);
}

TEST_F(HeapTest, LastRemainderServesTheNextRequestsInSequence) {
  void* big = MemAlloc(ForChunk(3200));
  // Separates big from the top. Without it the freed chunk would melt into the top and no
  // remainder would arise.
  void* g = MemAlloc(16);
  MemFree(big);
  void* p1 = MemAlloc(100);
  EXPECT_EQ(p1, big);
  EXPECT_EQ(HeapBinSizes(1), (std::vector<uint32_t>{3200 - 112}));
  void* p2 = MemAlloc(100);
  // The second block starts right behind the first, 112 bytes further on, because both are cut
  // from the front of the same remainder. That shrinks from 3088 to 2976.
  EXPECT_EQ(Addr(p2), Addr(p1) + 112);
  EXPECT_EQ(HeapBinSizes(1), (std::vector<uint32_t>{3200 - 224}));
  // Freeing next to the remainder merges into it, and it stays the remainder.
  MemFree(p2);
  EXPECT_EQ(HeapBinSizes(1), (std::vector<uint32_t>{3200 - 112}));
  MemFree(p1);
  EXPECT_EQ(HeapBinSizes(1), (std::vector<uint32_t>{3200}));
  MemFree(g);
}

TEST_F(HeapTest, FreeMergesNeighboursAndTheTop) {
  void* a = MemAlloc(ForChunk(1024));
  void* b = MemAlloc(ForChunk(1024));
  void* c = MemAlloc(ForChunk(1024));
  // Keeps c from merging into the top when it is freed, so that the merged chunk is exactly 3 *
  // 1024 = 3072 bytes.
  void* g = MemAlloc(16);
  MemFree(a);
  MemFree(c);
  MemFree(b);  // joins both neighbours
  EXPECT_EQ(HeapBinSizes(HeapBinIndex(3072)), (std::vector<uint32_t>{3072}));
  void* d = MemAlloc(ForChunk(2048));  // from the merged chunk
  EXPECT_EQ(d, a);
  // Taking d left only 1024 of the 3072 merged bytes, too few for 2048, so this one comes from the
  // top. The top begins behind g, whose 16 bytes occupy a 32-byte chunk.
  void* e = MemAlloc(ForChunk(2048));  // from the top
  EXPECT_EQ(Addr(e), Addr(g) + 32);
  // Measured while e is live, so freeing e must raise it by exactly e's 2048 bytes.
  const uint32_t top = GetHeapStats().topSize;
  MemFree(e);  // back into the top
  EXPECT_EQ(GetHeapStats().topSize, top + 2048);
  for (void* p : {d, g}) MemFree(p);
}

// ----------------------------------------------------------- fit query --

TEST_F(HeapTest, FitQueryReportsTheSpareBytesOfTheServingChunk) {
  void* a = MemAlloc(ForChunk(3200));
  void* g = MemAlloc(16);
  // The query's size already includes the 4-byte count word; only the 4-byte size word is added
  // before rounding. 516 + 4 is 520, rounded up to 528, the same chunk MemAlloc(512) would get.
  const uint32_t top = GetHeapStats().topSize;
  // The cache asks for one 512-byte block with its count word.
  EXPECT_EQ(HeapFitQuery(516), static_cast<int32_t>(top - 528));
  // Beyond the top: the heap would have to grow.
  EXPECT_EQ(HeapFitQuery(top), -16);
  // A negative answer means that no chunk at hand is large enough. In the check above, top + 4
  // rounds up to top + 16, which is 16 more than the top has.
  EXPECT_LT(HeapFitQuery(kHeapRegionBytes), 0);
  MemFree(a);
  // The freed chunk now serves the request ahead of the top, so the spare is 3200 - 528 = 2672
  // whatever the top's size.
  EXPECT_EQ(HeapFitQuery(516), 3200 - 528);
  MemFree(g);
}

TEST_F(HeapTest, FitQueryLeavesOutTheLastRemainder) {
  void* big = MemAlloc(ForChunk(3200));
  void* g = MemAlloc(16);
  MemFree(big);
  void* p = MemAlloc(100);  // leaves 3088 as the last remainder
  ASSERT_EQ(HeapBinSizes(1), (std::vector<uint32_t>{3088}));
  const uint32_t top = GetHeapStats().topSize;
  // 1004 + 4 is 1008. The 3088-byte remainder could hold that, but the answer is reckoned from the
  // top.
  EXPECT_EQ(HeapFitQuery(1004), static_cast<int32_t>(top - 1008));
  // The allocation itself does use the remainder.
  void* q = MemAlloc(1000);
  EXPECT_EQ(Addr(q), Addr(p) + 112);
  // The top is unchanged because q was cut from the remainder, which still has 3088 - 1008 = 2080
  // bytes.
  EXPECT_EQ(HeapFitQuery(1004), static_cast<int32_t>(top - 1008));
  for (void* x : {p, q, g}) MemFree(x);
}

// ------------------------------------------------- region and its growth --

TEST_F(HeapTest, RegionIsCommittedInWholePagesAsTheHeapGrows) {
  const uint32_t page = static_cast<uint32_t>(platform::PageSize());
  std::vector<void*> blocks;
  uint32_t lastCommitted = 0;
  // The blocks stay allocated until the end, so that each round has to add to the region. 50000 +
  // 8 rounds up to a 50016-byte chunk, the figure used in the checks below.
  for (uint32_t i = 1; i <= 20; ++i) {
    blocks.push_back(MemAlloc(50000));
    ASSERT_NE(blocks.back(), nullptr);
    // Writes the whole block, so a page counted as committed but not usable would fault here.
    std::memset(blocks.back(), i, 50000);
    const tHeapStats s = GetHeapStats();
    EXPECT_TRUE(s.reserved);
    EXPECT_EQ(s.committed % page, 0u);
    EXPECT_EQ(s.committed, s.used);
    EXPECT_GE(s.committed, lastCommitted);
    EXPECT_EQ(s.obtained, s.used);
    // 4 bytes in front of the first chunk and 12 behind the top are all
    // that is not a chunk.
    EXPECT_EQ(s.used, i * 50016u + s.topSize + 16u);
    // The heap grows only by what a request needs, in whole pages.
    EXPECT_LT(s.topSize, 50016u + 32u + page);
    lastCommitted = s.committed;
  }
  for (void* p : blocks) EXPECT_TRUE(HeapContains(p));
  for (void* p : blocks) MemFree(p);
}

TEST_F(HeapTest, ReleasedAtZeroBytesAndReservedAgainOnDemand) {
  char probe = 0;
  EXPECT_FALSE(HeapContains(&probe));
  EXPECT_FALSE(HeapContains(nullptr));
  for (int round = 0; round < 30; ++round) {
    SCOPED_TRACE(round);
    // The size grows with the round, from 100 to 29013 bytes, so the region is reserved anew for a
    // different first request each time.
    void* a = MemAlloc(100 + round * 997);
    void* b = MemAlloc(70000);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(HeapContains(a));
    std::memset(a, 1, 100);
    std::memset(b, 2, 70000);
    EXPECT_EQ(CountWord(a), -1);
    MemFree(b);
    // One live block is enough to keep the region; only the free of the last one, next, may
    // release it.
    EXPECT_TRUE(GetHeapStats().reserved);
    MemFree(a);
    const tHeapStats s = GetHeapStats();
    EXPECT_EQ(GetHeapBytesInUse(), 0u);
    EXPECT_FALSE(s.reserved);
    EXPECT_EQ(s.committed, 0u);
    EXPECT_EQ(s.obtained, 0u);
    // Here a serves only as an address to look up. Its memory is gone and must not be read.
    EXPECT_FALSE(HeapContains(a));
    EXPECT_EQ(HeapCheck(), "");
  }
  // After the release the allocator starts from an empty heap again.
  void* c = MemAlloc(100);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(GetHeapStats().obtained, GetHeapStats().used);
  EXPECT_EQ(GetHeapBytesInUse(), 112u);
  MemFree(c);
}

// The first chunk of an empty heap starts a few bytes into the region; a
// first request whose chunk and margin fill whole pages is served all the same.
TEST_F(HeapTest, AFirstRequestThatFillsWholePagesIsServed) {
  const uint32_t page = static_cast<uint32_t>(platform::PageSize());
  for (uint32_t pages : {1u, 2u, 17u}) {
    // Steps through five chunk sizes up to a whole number of pages. With 4096-byte pages and one
    // page these are 4032 to 4096: 4080 plus the 16 region bytes that belong to no chunk fill the
    // page exactly, and 4096 no longer fits in it.
    for (uint32_t chunk = pages * page - 64; chunk <= pages * page; chunk += 16) {
      // The free at the end of the previous pass must have released the region, or this would not
      // be a first request.
      ASSERT_FALSE(GetHeapStats().reserved);
      void* p = MemAlloc(ForChunk(chunk));
      EXPECT_NE(p, nullptr) << chunk;
      EXPECT_EQ(HeapCheck(), "");
      MemFree(p);
    }
  }
}

TEST_F(HeapTest, RawBlockKeepsTheRegionAlive) {
  char* raw = static_cast<char*>(HeapAllocRaw(64));
  ASSERT_NE(raw, nullptr);
  EXPECT_EQ(GetHeapBytesInUse(), 0u);  // raw blocks are not counted
  // This free brings the counted bytes back to zero while the raw block lives. A release that
  // looked at that count alone would pull the memory from under raw.
  void* a = MemAlloc(100);
  MemFree(a);
  EXPECT_TRUE(GetHeapStats().reserved);
  std::memset(raw, 7, 64);  // still ours
  EXPECT_EQ(HeapCheck(), "");
  HeapFreeRaw(raw);
  EXPECT_FALSE(GetHeapStats().reserved);
}

// ----------------------------------------------------------- exhaustion --

struct FakeCache {
  // Static, because the hook is a plain function pointer and carries no state of its own. The
  // state therefore outlives a test and has to be set up again by each one that uses it.
  static inline std::vector<void*> toFree;
  static inline int calls = 0;
  // Called from inside a failing MemAlloc. Frees one block per call, first in, first out, and
  // returns true to ask for another try; with nothing left it returns false, and that call is
  // counted too.
  static bool FreeSome() {
    ++calls;
    if (toFree.empty()) return false;
    MemFree(toFree.front());
    toFree.erase(toFree.begin());
    return true;
  }
};

// Starts each test with a full region. The blocks are cut in sequence, so neighbours in the vector
// are neighbours in memory, and the tests pick indices by that.
class HeapExhaustionTest : public HeapTest {
 protected:
  static constexpr uint32_t kChunk = 65536;
  void SetUp() override {
    HeapTest::SetUp();
    FakeCache::toFree.clear();
    FakeCache::calls = 0;
    // Fill the region with 64 KB blocks; the default hook frees nothing.
    for (;;) {
      void* p = MemAlloc(ForChunk(kChunk));
      if (!p) break;
      blocks.push_back(p);
      // Stops a heap that never says no: 200 blocks would be about 13 MB.
      ASSERT_LT(blocks.size(), 200u);
    }
  }
  // Entries given to the cache are null and skipped. The region must be gone after these frees, so
  // a test that leaves blocks with the cache has to take them back or let the hook free them.
  void TearDown() override {
    for (void* p : blocks)
      if (p) MemFree(p);
    EXPECT_EQ(GetHeapBytesInUse(), 0u);
    EXPECT_FALSE(GetHeapStats().reserved);
    HeapTest::TearDown();
  }
  // Hands a block to the fake cache; it is no longer the test's to free.
  void GiveToCache(size_t i) {
    FakeCache::toFree.push_back(blocks[i]);
    // Nulled rather than erased, so the other indices keep pointing at the same blocks.
    blocks[i] = nullptr;
  }
  std::vector<void*> blocks;
};

TEST_F(HeapExhaustionTest, FillsTheWholeRegion) {
  const uint32_t inUse = GetHeapBytesInUse();
  EXPECT_EQ(inUse, blocks.size() * kChunk);
  EXPECT_LE(inUse, kHeapRegionBytes);
  // Up to three blocks' worth, 196608 bytes, may stay unused at the end of the region.
  EXPECT_GE(inUse, kHeapRegionBytes - 3 * kChunk);
}

TEST_F(HeapExhaustionTest, CacheAskedWhileItFreesThenNull) {
  GiveToCache(10);
  GiveToCache(20);
  GiveToCache(30);
  SetFreeSomeMemoryHook(&FakeCache::FreeSome);
  const uint32_t before = GetHeapBytesInUse();
  // Three separate 64 KB holes cannot serve 200 KB.
  EXPECT_EQ(MemAlloc(200000), nullptr);
  // Three calls free a block each and lead to another try; the fourth finds the cache empty and
  // ends the allocation with null.
  EXPECT_EQ(FakeCache::calls, 4);
  EXPECT_EQ(GetHeapBytesInUse(), before - 3 * kChunk);
  // What the cache gave back is there for the next allocation.
  blocks[10] = MemAlloc(ForChunk(kChunk));
  EXPECT_NE(blocks[10], nullptr);
  // Still 4: one of the holes fits, so the hook is not asked.
  EXPECT_EQ(FakeCache::calls, 4);
}

TEST_F(HeapExhaustionTest, AllocationSucceedsOnceTheCacheFreedEnough) {
  GiveToCache(40);
  GiveToCache(41);
  GiveToCache(50);
  SetFreeSomeMemoryHook(&FakeCache::FreeSome);
  void* p = MemAlloc(ForChunk(2 * kChunk));
  ASSERT_NE(p, nullptr);
  // The first call frees block 40, and 65536 bytes are not enough. The second frees 41 next to it,
  // giving 131072, exactly the chunk asked for, so block 50 is left alone.
  EXPECT_EQ(FakeCache::calls, 2);  // the two neighbours merged
  EXPECT_EQ(FakeCache::toFree.size(), 1u);
  std::memset(p, 3, 2 * kChunk - 8);
  blocks.push_back(p);
  // Block 50 is still allocated; it goes back to the test so that TearDown frees it.
  blocks.push_back(FakeCache::toFree.front());
  FakeCache::toFree.clear();
}

TEST_F(HeapExhaustionTest, RequestsBeyondTheRegionFailLikeExhaustion) {
  SetFreeSomeMemoryHook(&FakeCache::FreeSome);
  // Sizes that tempt the arithmetic to overflow: -1 plus 8 bytes of overhead is 7, which must not
  // pass for a small request. The cache is empty, so its single call returns false and the
  // allocation gives up.
  for (int32_t size : {static_cast<int32_t>(kHeapRegionBytes), -1, INT32_MAX}) {
    FakeCache::calls = 0;
    EXPECT_EQ(MemAlloc(size), nullptr);
    EXPECT_EQ(FakeCache::calls, 1);
  }
}

TEST_F(HeapTest, CacheFreeingTheLastBlockLetsTheRetryReserveAnew) {
  // The hook frees the only block, so the region is released in the middle
  // of the failing allocation; the retry must get memory all the same.
  FakeCache::toFree = {MemAlloc(4 << 20)};
  ASSERT_NE(FakeCache::toFree.front(), nullptr);
  FakeCache::calls = 0;
  SetFreeSomeMemoryHook(&FakeCache::FreeSome);
  // The region has no room for 3 MiB beside the 4 MiB block, so the first try fails and the hook
  // runs.
  char* p = static_cast<char*>(MemAlloc(3 << 20));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(FakeCache::calls, 1);
  EXPECT_TRUE(HeapContains(p));
  EXPECT_EQ(CountWord(p), -1);
  std::memset(p, 1, 3 << 20);
  // The new block is the only one counted, which shows that the count went through zero when the
  // hook freed the old one.
  EXPECT_EQ(GetHeapBytesInUse(), HeapChunkSize(p));
  MemFree(p);
  EXPECT_FALSE(GetHeapStats().reserved);
}

// ------------------------------------------------------------------ raw --

TEST_F(HeapTest, RawBlocksAreAlignedAndNotCounted) {
  void* r = HeapAllocRaw(100);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(Addr(r) % kHeapAlignment, 0u);
  EXPECT_EQ(GetHeapBytesInUse(), 0u);
  // 100 + 8 rounds up to 112 as for a counted block, but goes to a separate counter.
  EXPECT_EQ(GetHeapStats().rawBytesInUse, 112u);
  HeapFreeRaw(r);
  HeapFreeRaw(nullptr);
  EXPECT_EQ(GetHeapStats().rawBytesInUse, 0u);
}

TEST_F(HeapTest, CallocClearsAndRefusesAWrappingProduct) {
  void* dirty = HeapAllocRaw(4000);
  std::memset(dirty, 0xEE, 4000);
  // Keeps the dirty chunk from joining the top and the region from being released. Otherwise the
  // memory could come back as fresh zero pages and the test would prove nothing about clearing.
  void* g = HeapAllocRaw(16);
  HeapFreeRaw(dirty);
  auto* z = static_cast<unsigned char*>(HeapCallocRaw(100, 40));
  ASSERT_NE(z, nullptr);
  // The same chunk as before, still full of 0xEE unless the call cleared it.
  EXPECT_EQ(z, dirty);
  EXPECT_TRUE(std::all_of(z, z + 4000, [](unsigned char b) { return b == 0; }));
  // 0x10000 * 0x10001 wraps to 0x10000 in 32 bits.
  EXPECT_EQ(HeapCallocRaw(0x10000, 0x10001), nullptr);
  HeapFreeRaw(z);
  HeapFreeRaw(g);
}

class HeapResizeTest : public HeapTest {
 protected:
  static void Fill(void* p, uint32_t n, unsigned char seed) {
    auto* b = static_cast<unsigned char*>(p);
    // The step of 7 makes neighbouring bytes differ, and the pattern repeats only after 256 bytes,
    // so contents shifted by a few bytes are noticed by Same.
    for (uint32_t i = 0; i < n; ++i) b[i] = static_cast<unsigned char>(seed + i * 7);
  }
  static bool Same(const void* p, uint32_t n, unsigned char seed) {
    auto* b = static_cast<const unsigned char*>(p);
    for (uint32_t i = 0; i < n; ++i)
      if (b[i] != static_cast<unsigned char>(seed + i * 7)) return false;
    return true;
  }
};

TEST_F(HeapResizeTest, GrowsIntoTheTopInPlace) {
  void* r = HeapAllocRaw(100);
  Fill(r, 100, 1);
  // Nothing was allocated after r, so the chunk behind it is the top and can be taken in without a
  // move.
  void* q = HeapResizeRaw(r, 20000);
  EXPECT_EQ(q, r);
  EXPECT_TRUE(Same(q, 100, 1));
  EXPECT_GE(HeapChunkSize(q), 20000u);
  HeapFreeRaw(q);
}

TEST_F(HeapResizeTest, GrowsIntoAFreeNextChunkInPlace) {
  void* r = HeapAllocRaw(100);
  void* n = HeapAllocRaw(1000);
  void* g = HeapAllocRaw(16);
  Fill(r, 100, 2);
  HeapFreeRaw(n);
  // 600 + 8 is exactly 608. Together r and the freed neighbour have 1120 bytes, which leaves a
  // tail of 512 to split off.
  void* q = HeapResizeRaw(r, 600);
  EXPECT_EQ(q, r);
  EXPECT_TRUE(Same(q, 100, 2));
  EXPECT_EQ(HeapCheck(), "");
  // 112 + 1008 bytes joined; the 512 not needed went back to its bin.
  EXPECT_EQ(HeapChunkSize(q), 608u);
  EXPECT_EQ(HeapBinSizes(HeapBinIndex(512)), (std::vector<uint32_t>{512}));
  HeapFreeRaw(q);
  HeapFreeRaw(g);
}

TEST_F(HeapResizeTest, MovesIntoAFreePreviousChunk) {
  void* p = HeapAllocRaw(1000);
  void* r = HeapAllocRaw(300);
  void* g = HeapAllocRaw(16);
  Fill(r, 300, 3);
  HeapFreeRaw(p);
  // g blocks growth forwards. The free chunk before r and r itself have 1008 + 320 = 1328 bytes,
  // enough for the 912 needed, so the block now starts where p did.
  void* q = HeapResizeRaw(r, 900);
  EXPECT_EQ(q, p);  // the overlapping copy went backwards
  EXPECT_TRUE(Same(q, 300, 3));
  HeapFreeRaw(q);
  HeapFreeRaw(g);
}

TEST_F(HeapResizeTest, MovesElsewhereWhenNoNeighbourIsFree) {
  void* g1 = HeapAllocRaw(16);
  void* r = HeapAllocRaw(300);
  void* g2 = HeapAllocRaw(16);
  Fill(r, 300, 4);
  // g1 and g2 are live on both sides, so the contents have to be copied to a new chunk and the old
  // one freed.
  void* q = HeapResizeRaw(r, 5000);
  ASSERT_NE(q, nullptr);
  EXPECT_NE(q, r);
  EXPECT_TRUE(Same(q, 300, 4));
  // The old chunk is free and serves the next request of its size.
  void* again = HeapAllocRaw(300);
  EXPECT_EQ(again, r);
  for (void* x : {q, again, g1, g2}) HeapFreeRaw(x);
}

TEST_F(HeapResizeTest, ShrinksInPlaceAndFreesTheTail) {
  void* r = HeapAllocRaw(5000);
  void* g = HeapAllocRaw(16);
  Fill(r, 100, 5);
  const uint32_t rawBefore = GetHeapStats().rawBytesInUse;
  // The chunk shrinks from 5008 to 112 bytes. The other 4896 become a free chunk, which g keeps
  // apart from the top.
  void* q = HeapResizeRaw(r, 100);
  EXPECT_EQ(q, r);
  EXPECT_TRUE(Same(q, 100, 5));
  EXPECT_EQ(HeapChunkSize(q), 112u);
  EXPECT_EQ(GetHeapStats().rawBytesInUse, rawBefore - (5008u - 112u));
  // The tail serves the next request that fits it.
  void* t = HeapAllocRaw(4000);
  EXPECT_EQ(Addr(t), Addr(r) + 112);
  for (void* x : {q, t, g}) HeapFreeRaw(x);
  // Resizing null acts as a plain allocation.
  void* fresh = HeapResizeRaw(nullptr, 50);
  EXPECT_NE(fresh, nullptr);
  HeapFreeRaw(fresh);
}

// --------------------------------------------------------------- stress --

// Random allocations, frees and resizes checked against a shadow model: no
// two live blocks overlap, every block keeps its contents, and the heap's
// own structure stays sound.
TEST_F(HeapTest, RandomStressMatchesShadowModel) {
  // What the model knows of a block: the size asked for, the seed its contents follow from, and
  // which of the two free calls it needs. The map's key is the address.
  struct Live {
    uint32_t size;
    unsigned char seed;
    bool raw;
  };
  std::map<uintptr_t, Live> live;
  std::mt19937 rng(12345);
  // Mostly small sizes: 60 in 100 are below 256, 30 reach up to 4255, 8 up to 64095, and 2 run
  // from 65536 to 365535 to put pressure on the region.
  auto pickSize = [&]() -> uint32_t {
    const uint32_t r = rng() % 100;
    if (r < 60) return rng() % 256;
    if (r < 90) return 256 + rng() % 4000;
    if (r < 98) return 4096 + rng() % 60000;
    return 65536 + rng() % 300000;
  };
  auto fill = [](uintptr_t a, const Live& l) {
    auto* b = reinterpret_cast<unsigned char*>(a);
    for (uint32_t i = 0; i < l.size; ++i) b[i] = static_cast<unsigned char>(l.seed ^ (i * 31));
  };
  auto intact = [](uintptr_t a, const Live& l) {
    auto* b = reinterpret_cast<const unsigned char*>(a);
    for (uint32_t i = 0; i < l.size; ++i)
      if (b[i] != static_cast<unsigned char>(l.seed ^ (i * 31))) return false;
    return true;
  };
  // Blocks in the model do not overlap each other, so comparing a new one with its nearest
  // neighbour on each side is enough. A failed ASSERT leaves only this lambda; callers wrap it in
  // ASSERT_NO_FATAL_FAILURE to stop the test as well.
  auto add = [&](void* p, Live l) {
    const uintptr_t a = Addr(p);
    ASSERT_EQ(a % kHeapAlignment, 0u);
    ASSERT_TRUE(HeapContains(p));
    auto next = live.lower_bound(a);
    if (next != live.end()) {
      ASSERT_LE(a + l.size, next->first) << "overlaps the next block";
    }
    if (next != live.begin()) {
      auto prev = std::prev(next);
      ASSERT_LE(prev->first + prev->second.size, a) << "overlaps the previous block";
    }
    if (!l.raw) {
      ASSERT_EQ(CountWord(p), -1);
    }
    fill(a, l);
    live[a] = l;
  };
  uint64_t expectedInUse = 0;
  for (int step = 0; step < 20000; ++step) {
    const uint32_t op = rng() % 10;
    if (op < 5 || live.empty()) {
      Live l{pickSize(), static_cast<unsigned char>(rng()), (rng() % 4) == 0};
      void* p = l.raw ? HeapAllocRaw(l.size) : MemAlloc(static_cast<int32_t>(l.size));
      if (!p) continue;  // the region is full for now
      // Asks the heap for the chunk size instead of computing it, since a chunk may be taken whole
      // with 16 bytes to spare.
      if (!l.raw) expectedInUse += HeapChunkSize(p);
      ASSERT_NO_FATAL_FAILURE(add(p, l));
    } else {
      auto it = live.begin();
      std::advance(it, rng() % live.size());
      const uintptr_t a = it->first;
      Live l = it->second;
      ASSERT_TRUE(intact(a, l)) << "block at step " << step;
      void* p = reinterpret_cast<void*>(a);
      if (l.raw && op == 9) {
        const uint32_t size = pickSize();
        void* q = HeapResizeRaw(p, size);
        // A failed resize leaves the old block as it was, so its entry stays in the model.
        if (!q) continue;
        live.erase(it);
        // Only the part common to the old and new size has to survive. The full new size is stored
        // afterwards, and add fills it again.
        l.size = std::min(l.size, size);
        ASSERT_TRUE(intact(Addr(q), l)) << "resize lost contents at step " << step;
        l.size = size;
        ASSERT_NO_FATAL_FAILURE(add(q, l));
      } else {
        // Read before the free, because afterwards the chunk may have merged with a neighbour.
        if (!l.raw) expectedInUse -= HeapChunkSize(p);
        l.raw ? HeapFreeRaw(p) : MemFree(p);
        live.erase(it);
      }
    }
    ASSERT_EQ(GetHeapBytesInUse(), expectedInUse);
    if (step % 500 == 0) {
      ASSERT_EQ(HeapCheck(), "") << "step " << step;
    }
  }
  for (auto& [a, l] : live) {
    EXPECT_TRUE(intact(a, l));
    l.raw ? HeapFreeRaw(reinterpret_cast<void*>(a)) : MemFree(reinterpret_cast<void*>(a));
  }
  EXPECT_EQ(GetHeapBytesInUse(), 0u);
  EXPECT_FALSE(GetHeapStats().reserved);
}

TEST_F(HeapTest, ThreadsShareTheHeapUnderTheSystemLock) {
  // Must be on before the first thread starts and off only after the last has been joined, since
  // the heap relies on this lock.
  EnableSystemLock(true);
  std::vector<std::thread> threads;
  // Damage is counted here and checked after the joins, so the threads themselves make no test
  // assertions.
  std::atomic<int> damaged{0};
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t, &damaged] {
      std::mt19937 rng(t + 1);
      std::vector<std::pair<unsigned char*, uint32_t>> mine;
      // Each thread keeps one block for its whole run, so the region is not
      // released and reserved over and over.
      void* anchor = MemAlloc(16);
      for (int i = 0; i < 3000; ++i) {
        if (mine.size() < 50 && rng() % 2) {
          const uint32_t n = 1 + rng() % 2000;
          auto* p = static_cast<unsigned char*>(MemAlloc(static_cast<int32_t>(n)));
          if (!p) continue;
          std::memset(p, t + 1, n);
          mine.emplace_back(p, n);
        } else if (!mine.empty()) {
          auto [p, n] = mine.back();
          mine.pop_back();
          // Each thread fills its blocks with its own number, 1 to 4, so a foreign value means
          // that two threads were given the same bytes.
          if (std::any_of(p, p + n, [t](unsigned char b) { return b != t + 1; })) ++damaged;
          MemFree(p);
        }
      }
      for (auto [p, n] : mine) MemFree(p);
      MemFree(anchor);
    });
  }
  for (auto& th : threads) th.join();
  EnableSystemLock(false);
  EXPECT_EQ(damaged.load(), 0);
  EXPECT_EQ(GetHeapBytesInUse(), 0u);
}

// --------------------------------------------------------------- routing --

TEST_F(HeapTest, RoutingIsPerThread) {
  EXPECT_FALSE(HeapThisThreadRouted());
  HeapRouteThisThread(true);
  EXPECT_TRUE(HeapThisThreadRouted());
  // Starts as true, so the check passes only if the other thread really stored false.
  bool otherRouted = true;
  std::thread([&] { otherRouted = HeapThisThreadRouted(); }).join();
  EXPECT_FALSE(otherRouted);
  // Puts the switch back, because later tests run on this same thread.
  HeapRouteThisThread(false);
  EXPECT_FALSE(HeapThisThreadRouted());
}

}  // namespace

}  // namespace heap_test
