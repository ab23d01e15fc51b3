/*
 * Checks the block cache against a scripted reader instead of a real medium. The fixture's Get
 * asks the cache for a 512-byte block, the cache calls FakeRead when it has to read, and FakeRead
 * logs the offset and serves bytes computed from slot and offset. The tests then judge from the
 * log, the bytes and the cache's counters whether a block was a hit, a fresh read or had been
 * dropped. FakeRead finds its medium through the global gMedium, so SetUp must set that before the
 * first Get.
 */
#include "storage/block_cache.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

#include "kernel/heap.h"

namespace storage {
namespace {

// A reader over made-up files: byte i of file (device, slot) is a function of
// all three, so a block read for the wrong file or offset shows. Pieces
// listed in failAt fail; every call is logged.
struct tFakeMedium {
  // Bytes returned by one read; Get passes the same number to the cache. Below 512 a block takes
  // several reads, above it one read covers several blocks.
  int32_t readLength = 512;
  std::set<int32_t> failAt;
  std::vector<int32_t> calls;
  std::vector<uint8_t> buffer;
  // Runs in the middle of a read (the cache's lookup is then busy).
  std::function<void()> duringRead;

  static uint8_t ByteOf(int16_t slot, int32_t offset) {
    // Slot 1 at offset 513 gives 7 + 1 + 13 = 21.
    return static_cast<uint8_t>(offset / 512 * 7 + offset % 512 + slot * 13);
  }
};
tFakeMedium* gMedium = nullptr;

// Logs the call before it can fail, so failed reads are counted too. The bytes returned lie in the
// medium's one buffer and last only until the next read.
const uint8_t* FakeRead(tStorageDevice*, int16_t slot, int32_t offset) {
  gMedium->calls.push_back(offset);
  if (gMedium->duringRead) gMedium->duringRead();
  if (gMedium->failAt.count(offset)) return nullptr;
  gMedium->buffer.resize(static_cast<size_t>(gMedium->readLength));
  for (int32_t i = 0; i < gMedium->readLength; ++i) gMedium->buffer[static_cast<size_t>(i)] = tFakeMedium::ByteOf(slot, offset + i);
  return gMedium->buffer.data();
}

class BlockCacheTest : public ::testing::Test {
 protected:
  void SetUp() override { gMedium = &medium; }
  void TearDown() override {
    gMedium = nullptr;
    // A hook left in place would reach into this test's cache after it is gone.
    SetFreeSomeMemoryHook(nullptr);
  }

  // Without okOut a failed read fails the test here; with it the caller judges the result itself.
  tSharedPtr Get(int32_t offset, int16_t slot = 0, int16_t device = 0, bool* okOut = nullptr) {
    bool ok = false;
    tSharedPtr block = cache.GetBlock(device, offset, static_cast<int16_t>(medium.readLength),
                                      &FakeRead, slot, nullptr, ok);
    if (okOut) *okOut = ok;
    else EXPECT_TRUE(ok);
    return block;
  }
  static void ExpectBytesOf(const tSharedPtr& block, int16_t slot, int32_t offset) {
    ASSERT_TRUE(block);
    const uint8_t* bytes = static_cast<const uint8_t*>(block.Get());
    for (int32_t i = 0; i < 512; ++i) {
      ASSERT_EQ(bytes[i], tFakeMedium::ByteOf(slot, offset + i)) << "byte " << i;
    }
  }

  tFakeMedium medium;
  tBlockCache cache;
};

TEST_F(BlockCacheTest, SecondReadOfABlockIsAHitOnTheSameSharedBlock) {
  tSharedPtr first = Get(512 * 9);
  ExpectBytesOf(first, 0, 512 * 9);
  tSharedPtr second = Get(512 * 9);
  EXPECT_EQ(first.Get(), second.Get());
  EXPECT_EQ(medium.calls, std::vector<int32_t>{512 * 9});
  EXPECT_EQ(cache.BlockCount(), 1);
}

TEST_F(BlockCacheTest, FilesAndDevicesAreKeptApart) {
  tSharedPtr a = Get(1024, 3, 0);
  tSharedPtr b = Get(1024, 4, 0);
  // FakeRead ignores the device, so a and c hold equal bytes; only the separate blocks and the
  // third read show that they are kept apart.
  tSharedPtr c = Get(1024, 3, 1);
  ExpectBytesOf(a, 3, 1024);
  ExpectBytesOf(b, 4, 1024);
  EXPECT_NE(a.Get(), b.Get());
  EXPECT_NE(a.Get(), c.Get());
  EXPECT_EQ(medium.calls.size(), 3u);
  // 1024 / 512 is block 2 for all three files, so they share bucket 2 and only the file key
  // separates them.
  EXPECT_EQ(cache.EntriesInBucket(2), 3);
  EXPECT_NE(tBlockCache::FileKey(0, 3), tBlockCache::FileKey(1, 3));
  EXPECT_EQ(tBlockCache::FileKey(1, -1), (1 << 29) - 1);
}

TEST_F(BlockCacheTest, AFifthBlockInAFullBucketDropsTheLeastRecentlyUsed) {
  // Block numbers 0, 2048, 4096, 6144 and 8192 share bucket 0.
  const int32_t stride = 2048 * 512;
  for (int32_t k = 0; k < 4; ++k) Get(k * stride);
  Get(0);  // block 0 is now the most recently used; block 2048 the least
  medium.calls.clear();
  Get(4 * stride);
  EXPECT_EQ(cache.EntriesInBucket(0), 4);
  Get(0);
  Get(2 * stride);
  Get(3 * stride);
  // Blocks 0, 4096 and 6144 were hits; the only read was for block 8192.
  EXPECT_EQ(medium.calls, std::vector<int32_t>{4 * stride});
  Get(stride);  // the one that went
  EXPECT_EQ(medium.calls.back(), stride);
}

TEST_F(BlockCacheTest, SmallSectorsFillABlockInPieces) {
  medium.readLength = 128;
  ExpectBytesOf(Get(512 * 3), 0, 512 * 3);
  EXPECT_EQ(medium.calls, (std::vector<int32_t>{1536, 1664, 1792, 1920}));
}

TEST_F(BlockCacheTest, AFailedPieceGivesZerosAndNothingIsKept) {
  medium.readLength = 128;
  Get(0);  // an entry already in bucket 0 stays
  // The third of the four 128-byte pieces fails, so bytes 0 to 255 are read and the rest must be
  // zero.
  medium.failAt = {2048 * 512 + 256};
  medium.calls.clear();
  bool ok = true;
  tSharedPtr block = Get(2048 * 512, 0, 0, &ok);
  EXPECT_FALSE(ok);
  ASSERT_TRUE(block);
  const uint8_t* bytes = static_cast<const uint8_t*>(block.Get());
  EXPECT_EQ(bytes[0], tFakeMedium::ByteOf(0, 2048 * 512));
  for (int i = 256; i < 512; ++i) ASSERT_EQ(bytes[i], 0) << i;
  // The pieces after the failed one are not asked for.
  EXPECT_EQ(medium.calls, (std::vector<int32_t>{2048 * 512, 2048 * 512 + 128, 2048 * 512 + 256}));
  EXPECT_EQ(cache.EntriesInBucket(0), 1);
  medium.calls.clear();
  Get(0);
  EXPECT_TRUE(medium.calls.empty());
  medium.failAt.clear();
  Get(2048 * 512);
  // All four pieces are read again, since the failed block was not cached.
  EXPECT_EQ(medium.calls.size(), 4u);
}

TEST_F(BlockCacheTest, ALargeSectorIsReadOnceAndAllItsBlocksCached) {
  medium.readLength = 2048;
  // Offset 2560 lies in the 2048-byte sector that starts at 2048, which holds blocks 4 to 7.
  ExpectBytesOf(Get(2560), 0, 2560);  // block 5
  EXPECT_EQ(medium.calls, std::vector<int32_t>{2048});
  for (int32_t block : {4, 6, 7}) ExpectBytesOf(Get(block * 512), 0, block * 512);
  EXPECT_EQ(medium.calls.size(), 1u);
  EXPECT_EQ(cache.BlockCount(), 4);
}

TEST_F(BlockCacheTest, AFailedLargeSectorGivesAZeroBlockAndCachesNothing) {
  medium.readLength = 2048;
  medium.failAt = {2048};
  bool ok = true;
  tSharedPtr block = Get(2560, 0, 0, &ok);
  EXPECT_FALSE(ok);
  ASSERT_TRUE(block);
  for (int i = 0; i < 512; ++i) ASSERT_EQ(static_cast<uint8_t*>(block.Get())[i], 0);
  EXPECT_EQ(cache.BlockCount(), 0);
}

TEST_F(BlockCacheTest, InvalidateEmptiesTheWholeBucket) {
  Get(512, 1);
  Get(512, 2);
  Get(1024, 1);
  // Offset 612 lies in block 1. Slot 2's block goes as well, though only slot 1 is named, because
  // both sit in bucket 1.
  cache.Invalidate(0, 512 + 100, 1);
  EXPECT_EQ(cache.EntriesInBucket(1), 0);
  EXPECT_EQ(cache.BlockCount(), 1);
  medium.calls.clear();
  Get(512, 2);
  EXPECT_EQ(medium.calls.size(), 1u);
}

TEST_F(BlockCacheTest, ClearDropsEverythingButKeepsTheSize) {
  for (int32_t b = 0; b < 50; ++b) Get(b * 512);
  tSharedPtr held = Get(0);
  cache.Clear();
  EXPECT_EQ(cache.BlockCount(), 0);
  EXPECT_EQ(cache.TableBits(), 11);
  // A block handed out stays valid after the cache dropped it.
  ExpectBytesOf(held, 0, 0);
}

TEST_F(BlockCacheTest, FreeSomeMemoryGivesBackOneBlockAtATimeThenShrinks) {
  for (int32_t b = 0; b < 3; ++b) Get(b * 512);
  for (int expected = 2; expected >= 0; --expected) {
    EXPECT_TRUE(cache.FreeSomeMemory());
    EXPECT_EQ(cache.BlockCount(), expected);
  }
  // With no blocks left, each call takes one bit off the table, from 11 down to 3; after that
  // there is nothing more to give.
  for (int bits = 10; bits >= 3; --bits) {
    EXPECT_TRUE(cache.FreeSomeMemory());
    EXPECT_EQ(cache.TableBits(), bits);
  }
  EXPECT_FALSE(cache.FreeSomeMemory());
  EXPECT_EQ(cache.TableBits(), 3);
  // Still a working cache, with 8 buckets.
  Get(9 * 512);
  // With 8 buckets, block 9 falls in bucket 1 beside block 1.
  Get(1 * 512);
  EXPECT_EQ(cache.EntriesInBucket(1), 2);
}

TEST_F(BlockCacheTest, BlocksOfTheBusyBucketAreNotTakenAndTheTableNotShrunk) {
  Get(0);
  Get(2048 * 512);
  // Starts true, so that false at the end proves the callback ran and was refused.
  bool freed = true;
  medium.duringRead = [&] { freed = cache.FreeSomeMemory(); };
  Get(2 * 2048 * 512);
  EXPECT_FALSE(freed);
  EXPECT_EQ(cache.TableBits(), 11);
  EXPECT_EQ(cache.EntriesInBucket(0), 3);
}

// The hook is a plain function without an argument, so it finds the cache through this global.
tBlockCache* gHooked = nullptr;
bool HookedFreeSomeMemory() {
  return gHooked->FreeSomeMemory();
}

TEST_F(BlockCacheTest, UnderMemoryPressureTheCacheGivesEverythingBack) {
  for (int32_t b = 0; b < 3000; ++b) Get(b * 512);
  // 3000 blocks over 2048 buckets put at most two in a bucket, below the limit of four, so none
  // has been dropped.
  ASSERT_EQ(cache.BlockCount(), 3000);
  gHooked = &cache;
  SetFreeSomeMemoryHook(&HookedFreeSomeMemory);
  std::vector<void*> filler;
  while (void* p = MemAlloc(60000)) filler.push_back(p);
  // Exhaustion took the cache down to its smallest empty table first.
  EXPECT_EQ(cache.BlockCount(), 0);
  EXPECT_EQ(cache.TableBits(), 3);
  EXPECT_GT(filler.size() * 60000, kHeapRegionBytes - 300000u);
  for (void* p : filler) MemFree(p);
  ExpectBytesOf(Get(7 * 512), 0, 7 * 512);
}

TEST_F(BlockCacheTest, NearTheHeapLimitNewBlocksReplaceOldOnes) {
  for (int32_t b = 0; b < 200; ++b) Get(b * 512);
  std::vector<void*> filler;
  while (GetHeapBytesInUse() < kHeapRegionBytes / 4 * 3 + 65536) filler.push_back(MemAlloc(65536));
  // With the heap more than three quarters full, another 100 blocks must not raise the count above
  // the 200 already held.
  for (int32_t b = 200; b < 300; ++b) Get(b * 512);
  EXPECT_LE(cache.BlockCount(), 200);
  EXPECT_GE(cache.BlockCount(), 100);
  for (void* p : filler) MemFree(p);
  // Below the limit the cache grows again.
  for (int32_t b = 300; b < 400; ++b) Get(b * 512);
  EXPECT_GE(cache.BlockCount(), 200);
}

}  // namespace
}  // namespace storage
