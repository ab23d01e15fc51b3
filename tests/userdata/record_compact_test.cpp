// Compaction: live records copied forward, garbage won back a sector at a
// time, and the store's fill level.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "store_fixture.h"

namespace userdata_test {
namespace {

struct tMove {
  int32_t newOffset;
  int32_t type;
  int32_t oldOffset;
  tBytes data;
};

// The move callback is a plain function: it reports to the running test.
std::vector<tMove>* gMoves = nullptr;
bool gKeepMoved = true;

bool RecordMove(int32_t newOffset, int32_t type, int32_t oldOffset) {
  gMoves->push_back({newOffset, type, oldOffset, StreamData(*gReplayStore)});
  return gKeepMoved;
}

class RecordCompact : public tStoreTest {
 protected:
  RecordCompact() {
    gMoves = &moves_;
    gKeepMoved = true;
  }
  ~RecordCompact() override { gMoves = nullptr; }

  // Compaction steps until the store says there is nothing more to do.
  int CompactAll(tRecordStore& store) {
    int steps = 0;
    while (!store.Compact(&RecordMove)) ++steps;
    return steps;
  }
  bool IsValid(tRecordStore& store, int32_t offset) {
    int32_t type = 0;
    uint16_t length = 0;
    return store.Read(offset, type, length) == kRecordOk;
  }
  // A fresh store on the same file finds the log where this one left it.
  void ExpectReopenedAlike(tRecordStore& store) {
    tRecordStore reopened;
    ASSERT_EQ(OpenStore(reopened), 0);
    EXPECT_EQ(reopened.WriteOffset(), store.WriteOffset());
    EXPECT_EQ(reopened.StartOffset(), store.StartOffset());
    EXPECT_EQ(reopened.FreeCount(), store.FreeCount());
    EXPECT_EQ(reopened.GarbageCount(), store.GarbageCount());
  }

  std::vector<tMove> moves_;
};

// One live record at 0 followed by `garbage` zero bytes, the rest erased.
tLogImage LiveRecordThenGarbage(int32_t garbage) {
  tLogImage image;
  int32_t at = image.Put(0, kRecordWaypoint, ItemPayload(1, 1, 100));
  image.Fill(at, garbage, 0x00);
  return image;
}

TEST_F(RecordCompact, WaitsForFivePercentOfTheFileToBeGarbage) {
  tRecordStore store;
  ASSERT_EQ(OpenImage(store, LiveRecordThenGarbage(13106)), 0);
  ASSERT_EQ(store.GarbageCount(), 13106);
  const tBytes before = FileBytes();
  EXPECT_TRUE(store.Compact(&RecordMove));
  EXPECT_TRUE(moves_.empty());
  EXPECT_EQ(FileBytes(), before);
}

TEST_F(RecordCompact, AtFivePercentTheStartSectorIsCopiedForwardAndErased) {
  tRecordStore store;
  ASSERT_EQ(OpenImage(store, LiveRecordThenGarbage(13107)), 0);
  const int32_t write = 106 + 13107;
  ASSERT_EQ(store.WriteOffset(), write);
  EXPECT_FALSE(store.Compact(&RecordMove));
  ASSERT_EQ(moves_.size(), 1u);
  EXPECT_EQ(moves_[0].newOffset, write);
  EXPECT_EQ(moves_[0].type, kRecordWaypoint);
  EXPECT_EQ(moves_[0].oldOffset, 0);
  EXPECT_EQ(moves_[0].data, ItemPayload(1, 1, 100));
  tBytes file = FileBytes();
  EXPECT_EQ(tBytes(file.begin(), file.begin() + 4096), tBytes(4096, 0xFF));
  EXPECT_TRUE(IsValid(store, write));
  EXPECT_EQ(store.StartOffset(), 4096);
  EXPECT_EQ(store.WriteOffset(), write + 106);
  EXPECT_EQ(store.GarbageCount(), 13107 + 106 - 4096);
  EXPECT_EQ(store.FreeCount(), 262144 - (write + 106) + 4096);
  ExpectReopenedAlike(store);
  // Below the threshold again.
  EXPECT_TRUE(store.Compact(&RecordMove));
}

TEST_F(RecordCompact, LiveRecordsMoveInOrderGarbageIsWonBackAndTheLogSurvivesReopening) {
  // Sector 0: live records, deleted ones between them, and a live record
  // crossing into sector 1. Then enough garbage for the threshold.
  tLogImage image;
  std::map<int32_t, tBytes> live;  // old offset -> data
  std::vector<int32_t> liveInSectorZero;
  int32_t at = 0;
  for (int i = 0; i < 6; ++i) {
    const tBytes data = ItemPayload(static_cast<uint16_t>(i), 7, 300 + 100 * i);
    if (i % 2 == 0) {
      live[at] = data;
      liveInSectorZero.push_back(at);
    }
    const int32_t begin = at;
    at = image.Put(at, kRecordRoute, data);
    if (i % 2 == 1) image.Fill(begin, at - begin, 0x00);
  }
  const int32_t crossing = at;
  liveInSectorZero.push_back(crossing);
  live[crossing] = ItemPayload(9, 7, 1500);
  at = image.Put(at, kRecordIcon, live[crossing]);
  ASSERT_GT(at, 4096);
  const int32_t inSectorOne = at;
  live[inSectorOne] = ItemPayload(10, 7, 50);
  at = image.Put(at, kRecordIcon, live[inSectorOne]);
  image.Fill(at, 20000, 0x00);

  tRecordStore store;
  ASSERT_EQ(OpenImage(store, image), 0);
  EXPECT_FALSE(store.Compact(&RecordMove));
  // Sector 0's four live records, the crossing one last; not yet the one
  // that begins in sector 1.
  ASSERT_EQ(moves_.size(), 4u);
  std::vector<int32_t> olds;
  for (const tMove& m : moves_) {
    olds.push_back(m.oldOffset);
    EXPECT_EQ(m.data, live[m.oldOffset]);
    EXPECT_TRUE(IsValid(store, m.newOffset));
  }
  EXPECT_EQ(olds, liveInSectorZero);
  // The crossing record's bytes in sector 1 are garbage now.
  tBytes file = FileBytes();
  EXPECT_EQ(tBytes(file.begin() + 4096, file.begin() + inSectorOne), tBytes(inSectorOne - 4096, 0x00));
  EXPECT_TRUE(IsValid(store, inSectorOne));

  int steps = CompactAll(store);
  EXPECT_GE(steps, 1);
  EXPECT_LT(store.GarbageCount(), kCompactionThreshold);
  ExpectReopenedAlike(store);

  // Every live record is found once, with its data.
  tRecordStore reopened;
  ASSERT_EQ(OpenStore(reopened), 0);
  std::multiset<tBytes> found, expected;
  for (const tReplayed& r : replayed_) found.insert(r.data);
  for (const auto& [offset, data] : live) expected.insert(data);
  EXPECT_EQ(found, expected);
}

TEST_F(RecordCompact, AMoveNobodyTakesLeavesNeitherCopy) {
  tRecordStore store;
  ASSERT_EQ(OpenImage(store, LiveRecordThenGarbage(20000)), 0);
  gKeepMoved = false;
  EXPECT_FALSE(store.Compact(&RecordMove));
  ASSERT_EQ(moves_.size(), 1u);
  EXPECT_FALSE(IsValid(store, 0));
  EXPECT_FALSE(IsValid(store, moves_[0].newOffset));
  tRecordStore reopened;
  ASSERT_EQ(OpenStore(reopened), 0);
  EXPECT_TRUE(replayed_.empty());
}

TEST_F(RecordCompact, WithNoRoomForACopyTheSectorStays) {
  // 500 free bytes before the start sector, whose first record needs 1006.
  tLogImage image;
  image.Fill(0, kFileBytes, 0x00);
  image.Fill(102400 - 500, 500, 0xFF);
  const int32_t second = image.Put(102400, kRecordSettings, ItemPayload(1, 1, 100));
  image.Put(second, kRecordSettings, ItemPayload(2, 1, 1000));
  tRecordStore store;
  ASSERT_EQ(OpenImage(store, image), 0);
  ASSERT_EQ(store.StartOffset(), 102400);
  ASSERT_EQ(store.FreeCount(), 500);
  EXPECT_TRUE(store.Compact(&RecordMove));
  // The first fitted and moved; the second found no room.
  ASSERT_EQ(moves_.size(), 1u);
  EXPECT_EQ(moves_[0].newOffset, 102400 - 500);
  EXPECT_TRUE(IsValid(store, second));
  EXPECT_EQ(store.StartOffset(), 102400);
  EXPECT_EQ(FileBytes()[102400 + 4095], 0x00);  // not erased
  ExpectReopenedAlike(store);
}

TEST_F(RecordCompact, CopyRecordAnswersInvalidAndNoRoom) {
  tLogImage image;
  image.Fill(0, kFileBytes, 0x00);
  image.Fill(8192 - 40, 40, 0xFF);
  image.Put(8192, kRecordSettings, tBytes(33, 1));  // 39 bytes
  image.Put(8192 + 39, kRecordSettings, tBytes(34, 1));
  tRecordStore store;
  ASSERT_EQ(OpenImage(store, image), 0);
  int32_t newOffset = -1, type = -1;
  uint16_t length = 0;
  EXPECT_EQ(store.CopyRecord(8192 + 1, newOffset, type, length), kRecordInvalid);
  // The free count must stay above the record's size.
  EXPECT_EQ(store.CopyRecord(8192 + 39, newOffset, type, length), kRecordNoRoom);
  EXPECT_EQ(store.CopyRecord(8192, newOffset, type, length), kRecordOk);
  EXPECT_EQ(newOffset, 8192 - 40);
  EXPECT_EQ(type, kRecordSettings);
  EXPECT_EQ(length, 33);
  EXPECT_EQ(store.FreeCount(), 1);
  EXPECT_TRUE(IsValid(store, 8192));  // the original stays
}

TEST_F(RecordCompact, ACopyReachingTheEndOfTheFileZeroesTheTailAndWrapsAsACommitDoes) {
  // Erased: the last 50 bytes and sectors 0 and 1; the start sector is 2.
  tLogImage image;
  image.Fill(8192, kFileBytes - 50 - 8192, 0x00);
  image.Put(8192, kRecordLayout, ItemPayload(4, 4, 94));
  tRecordStore store;
  ASSERT_EQ(OpenImage(store, image), 0);
  ASSERT_EQ(store.WriteOffset(), kFileBytes - 50);
  EXPECT_FALSE(store.Compact(&RecordMove));
  ASSERT_EQ(moves_.size(), 1u);
  EXPECT_EQ(moves_[0].newOffset, 0);
  tBytes file = FileBytes();
  EXPECT_EQ(tBytes(file.end() - 50, file.end()), tBytes(50, 0x00));
  EXPECT_EQ(store.WriteOffset(), 100);
  // Reopened, the log goes on right after the copy: the tail was not left
  // erased to pass for free space.
  ExpectReopenedAlike(store);
}

// A damaged file that could not be moved aside is still written and
// compacted as far as it goes.
TEST_F(RecordCompact, NeverCopiesIntoTheSectorItErases) {
  // The only erased bytes begin the start sector; its live record cannot go
  // anywhere else.
  tLogImage image;
  image.Fill(0, kFileBytes, 0x00);
  image.Fill(16384, 100, 0xFF);
  image.Put(17000, kRecordSettings, ItemPayload(1, 1, 20));
  OccupyKeptNames();
  tRecordStore store;
  ASSERT_EQ(OpenImage(store, image), 0);
  ASSERT_TRUE(store.FoundDamaged());
  ASSERT_EQ(store.StartOffset(), 16384);
  ASSERT_EQ(store.WriteOffset(), 16384);
  ASSERT_EQ(store.FreeCount(), 100);
  EXPECT_TRUE(store.Compact(&RecordMove));
  EXPECT_TRUE(moves_.empty());
  EXPECT_TRUE(IsValid(store, 17000));
  EXPECT_EQ(FileBytes()[16384 + 200], 0x00);
}

TEST_F(RecordCompact, LeavesAStartSectorThatAlsoHoldsTheNewestRecords) {
  // The gap lies inside one sector, after its first byte: the sector's
  // records before the gap are the newest, one of them reaching into it
  // from the sector before.
  tLogImage image;
  image.Fill(0, kFileBytes, 0x00);
  const int32_t end = image.Put(16000, kRecordSettings, ItemPayload(1, 1, 600));
  image.Put(end, kRecordSettings, ItemPayload(2, 1, 20));
  image.Fill(20000, 100, 0xFF);
  OccupyKeptNames();
  tRecordStore store;
  ASSERT_EQ(OpenImage(store, image), 0);
  ASSERT_TRUE(store.FoundDamaged());
  ASSERT_EQ(store.StartOffset(), 16384);
  ASSERT_EQ(store.WriteOffset(), 20000);
  const tBytes before = FileBytes();
  EXPECT_TRUE(store.Compact(&RecordMove));
  EXPECT_TRUE(moves_.empty());
  EXPECT_EQ(FileBytes(), before);
}

TEST_F(RecordCompact, AFileOfGarbageWithoutAnErasedByteIsWonBack) {
  tLogImage image;
  image.Fill(0, kFileBytes, 0x00);
  OccupyKeptNames();
  tRecordStore store;
  ASSERT_EQ(OpenImage(store, image), 0);
  ASSERT_TRUE(store.FoundDamaged());
  EXPECT_EQ(store.FreeCount(), 0);
  EXPECT_EQ(store.GarbageCount(), 262144);
  int32_t offset = -1;
  EXPECT_EQ(CommitBytes(store, kRecordSettings, {1}, offset), kRecordOutOfStorage);
  // Sector by sector until less than the threshold is left.
  EXPECT_EQ(CompactAll(store), 61);
  EXPECT_EQ(store.FreeCount(), 61 * 4096);
  EXPECT_EQ(store.GarbageCount(), 3 * 4096);
  tBytes file = FileBytes();
  EXPECT_EQ(tBytes(file.begin(), file.begin() + 61 * 4096), tBytes(61 * 4096, 0xFF));
  ASSERT_EQ(CommitBytes(store, kRecordSettings, {1}, offset), kRecordOk);
  EXPECT_EQ(offset, 0);
  ExpectReopenedAlike(store);
}

TEST_F(RecordCompact, EraseEmptiesTheFileButNotTheCountsInMemory) {
  tRecordStore store;
  ASSERT_EQ(OpenStore(store), 0);
  int32_t offset = -1;
  for (int i = 0; i < 50; ++i) {
    ASSERT_EQ(CommitBytes(store, kRecordWaypoint, tBytes(200, 3), offset), kRecordOk);
  }
  store.Delete(offset);
  const int32_t write = store.WriteOffset(), garbage = store.GarbageCount(), free = store.FreeCount();
  store.Erase();
  EXPECT_EQ(FileBytes(), tBytes(262144, 0xFF));
  EXPECT_EQ(store.WriteOffset(), write);
  EXPECT_EQ(store.GarbageCount(), garbage);
  EXPECT_EQ(store.FreeCount(), free);
  ResetDebugTrace();
  tRecordStore reopened;
  ASSERT_EQ(OpenStore(reopened), 0);
  EXPECT_TRUE(replayed_.empty());
  EXPECT_TRUE(Traced("DS: Remaining: 262144"));
}

// Fill level: garbage and free below 65536 is nearly full; the used fraction
// is (262144 - free) / 228557, at most 1.
struct tFillCase {
  int32_t free;
  int32_t garbage;
  bool nearlyFull;
  float used;
};

class RecordFill : public tStoreTest, public ::testing::WithParamInterface<tFillCase> {};

TEST_P(RecordFill, NearlyFullAndUsedFraction) {
  const tFillCase c = GetParam();
  // Live records everywhere but the garbage and the free gap before sector 32.
  tLogImage image;
  const int32_t gapEnd = 32 * kSector;
  image.FillWithRecords(0, gapEnd - c.free - c.garbage);
  image.Fill(gapEnd - c.free - c.garbage, c.garbage, 0x00);
  image.Fill(gapEnd - c.free, c.free, 0xFF);
  image.FillWithRecords(gapEnd, kFileBytes);
  tRecordStore store;
  ASSERT_EQ(OpenImage(store, image), 0);
  ASSERT_EQ(store.FreeCount(), c.free);
  ASSERT_EQ(store.GarbageCount(), c.garbage);
  EXPECT_EQ(store.IsNearlyFull(), c.nearlyFull);
  EXPECT_FLOAT_EQ(store.GetUsedFraction(), c.used);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, RecordFill,
    ::testing::Values(tFillCase{65535, 0, true, (262144.0f - 65535) / 228557},
                      tFillCase{40000, 25535, true, (262144.0f - 40000) / 228557},
                      tFillCase{40000, 25536, false, (262144.0f - 40000) / 228557},
                      tFillCase{33587, 0, true, 1.0f}, tFillCase{33588, 0, true, 228556.0f / 228557},
                      tFillCase{100, 5000, true, 1.0f}, tFillCase{100000, 0, false, 162144.0f / 228557}));

TEST_F(RecordCompact, AnEmptyStoreIsNotFullAtAll) {
  tRecordStore store;
  ASSERT_EQ(OpenStore(store), 0);
  EXPECT_FALSE(store.IsNearlyFull());
  EXPECT_FLOAT_EQ(store.GetUsedFraction(), 0.0f);
}

}  // namespace
}  // namespace userdata_test
