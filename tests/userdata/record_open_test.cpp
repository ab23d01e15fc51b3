// Opening the store: the file created or completed, the scan for the free
// gap, damaged bytes skipped, and the replay in log order.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>

#include "store_fixture.h"

namespace userdata_test {
namespace {

using RecordOpen = tStoreTest;

TEST_F(RecordOpen, WithoutAFileCreatesAnErasedOwnerOnlyFileSilently) {
  tRecordStore store;
  ASSERT_EQ(OpenStore(store), 0);
  EXPECT_TRUE(store.IsOpen());
  EXPECT_EQ(store.FreeCount(), 262144);
  EXPECT_EQ(store.StartOffset(), 0);
  EXPECT_EQ(store.WriteOffset(), 0);
  EXPECT_EQ(store.GarbageCount(), 0);
  EXPECT_TRUE(Trace().empty());
  EXPECT_TRUE(replayed_.empty());
  EXPECT_EQ(FileBytes(), tBytes(262144, 0xFF));
  struct stat info{};
  ASSERT_EQ(stat(path_.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(RecordOpen, AnErasedFileTracesTheOffsetsAndTheRoomLeft) {
  tLogImage().Save(path_);
  tRecordStore store;
  ASSERT_EQ(OpenStore(store), 0);
  EXPECT_EQ(Trace(), (std::vector<std::string>{"DS: NewDataAdd: 0", "DS: StartDataAdd: 0",
                                               "DS: Remaining: 262144"}));
  EXPECT_EQ(store.FreeCount(), 262144);
}

TEST_F(RecordOpen, AShortFileIsCompletedWithErasedBytes) {
  tLogImage image;
  int32_t end = image.Put(0, 7, tBytes(100, 1));
  end = image.Put(end, 7, tBytes(100, 2));
  image.Put(end, 7, tBytes(100, 3));  // cut off by the short file
  image.Save(path_, end + 50);
  tRecordStore store;
  ASSERT_EQ(OpenStore(store), 0);
  tBytes file = FileBytes();
  ASSERT_EQ(file.size(), 262144u);
  EXPECT_EQ(tBytes(file.begin() + end + 50, file.end()), tBytes(262144 - end - 50, 0xFF));
  EXPECT_EQ(ReplayedOffsets(), (std::vector<int32_t>{0, 106}));
  EXPECT_EQ(store.WriteOffset(), end + 50);
  EXPECT_EQ(store.GarbageCount(), 50);
}

TEST_F(RecordOpen, AFileThatCannotBeOpenedLeavesAStoreThatRefusesEverything) {
  for (const std::string& path : {folder_.File("missing/unit.dat"), folder_.Path()}) {
    ResetDebugTrace();
    tRecordStore store;
    EXPECT_EQ(store.Open(path.c_str(), nullptr), 1);
    EXPECT_FALSE(store.IsOpen());
    EXPECT_EQ(Trace().size(), 1u);
    int32_t offset = -1;
    EXPECT_EQ(CommitBytes(store, kRecordSettings, {1}, offset), kRecordOutOfStorage);
    int32_t type = 1;
    uint16_t length = 1;
    EXPECT_EQ(store.Read(0, type, length), kRecordInvalid);
    EXPECT_TRUE(store.Compact(nullptr));
  }
}

// Where the scan puts the log: each image is erased bytes, garbage (zeros)
// and records, and the gap chosen gives the write offset, the start offset
// (the gap's end rounded down to a sector) and the free count.
struct tGapCase {
  const char* name;
  std::function<void(tLogImage&)> layout;
  int32_t write;
  int32_t start;
  int32_t free;
};

class RecordGap : public tStoreTest, public ::testing::WithParamInterface<tGapCase> {};

TEST_P(RecordGap, GivesTheOffsetsAndTheFreeCount) {
  tLogImage image;
  GetParam().layout(image);
  tRecordStore store;
  ASSERT_EQ(OpenImage(store, image), 0);
  EXPECT_EQ(store.WriteOffset(), GetParam().write);
  EXPECT_EQ(store.StartOffset(), GetParam().start);
  EXPECT_EQ(store.FreeCount(), GetParam().free);
  char line[64];
  snprintf(line, sizeof line, "DS: NewDataAdd: %X", GetParam().write);
  EXPECT_EQ(Trace().at(0), line);
}

void Zeros(tLogImage& image) {
  image.Fill(0, kFileBytes, 0x00);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, RecordGap,
    ::testing::Values(
        tGapCase{"LogFromTheStart", [](tLogImage& i) { i.FillWithRecords(0, 5000); }, 5000, 0,
                 262144 - 5000},
        tGapCase{"GapEndingOnASector",
                 [](tLogImage& i) {
                   Zeros(i);
                   i.Fill(20000, 40960 - 20000, 0xFF);
                 },
                 20000, 40960, 20960},
        tGapCase{"GapRoundTheEndOfTheFile",
                 [](tLogImage& i) { i.Fill(8192, 200000 - 8192, 0x00); }, 200000, 8192,
                 62144 + 8192},
        tGapCase{"FifteenErasedBytesAtTheEndAreNoGap",
                 [](tLogImage& i) { i.Fill(0, kFileBytes - 15, 0x00); }, 0, 0, 0},
        tGapCase{"SixteenAre", [](tLogImage& i) { i.Fill(0, kFileBytes - 16, 0x00); },
                 kFileBytes - 16, 0, 16},
        tGapCase{"TheEarlierOfTwoEqualGapsWins",
                 [](tLogImage& i) {
                   Zeros(i);
                   i.Fill(4096, 4096, 0xFF);
                   i.Fill(12288, 4096, 0xFF);
                 },
                 4096, 8192, 4096},
        tGapCase{"TheLongerGapWins",
                 [](tLogImage& i) {
                   Zeros(i);
                   i.Fill(4096, 4096, 0xFF);
                   i.Fill(12287, 4097, 0xFF);
                 },
                 12287, 16384, 4097},
        tGapCase{"GapEndingInsideASector",
                 [](tLogImage& i) {
                   Zeros(i);
                   i.Fill(10000, 10000, 0xFF);
                 },
                 10000, 16384, 6384},
        // The start sector holds used bytes before the gap: only the gap's
        // own erased bytes may be written.
        tGapCase{"GapInsideOneSector",
                 [](tLogImage& i) {
                   Zeros(i);
                   i.Fill(20000, 100, 0xFF);
                 },
                 20000, 16384, 100},
        tGapCase{"NoErasedByteAtAll", Zeros, 0, 0, 0},
        tGapCase{"RecordsAreUsedBytesEvenWhenTheyHoldErasedBytes",
                 [](tLogImage& i) {
                   Zeros(i);
                   i.Fill(6144, 2048, 0xFF);
                   i.Put(16384, 7, tBytes(3000, 0xFF));
                   i.Fill(20000, 1000, 0xFF);
                 },
                 6144, 8192, 2048}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecordOpen, DamagedRecordsStrayBytesAndBadChecksumsAreSkippedAsGarbage) {
  tLogImage image;
  const tBytes a = ItemPayload(1, 1, 30);
  const tBytes b = ItemPayload(2, 1, 30);
  int32_t at = image.Put(0, 0, a);
  const int32_t firstGarbage = at;
  // A record whose checksum does not match, claiming 200 bytes of data: the
  // valid record 20 bytes on is found all the same.
  tBytes damaged = EncodeRecord(1, tBytes(200, 0x11));
  damaged.back() ^= 1;
  image.PutBytes(at, damaged);
  const int32_t hidden = image.Put(at + 20, 0, b) - 36;
  at += static_cast<int32_t>(damaged.size());
  at = image.PutBytes(at, {'s', 't', 'r', 'a', 'y'});
  at = image.PutBytes(at, {0x5A, 0x0C, 0x00, 0x00, 0x99, 0xFF});  // type 12
  at = image.PutBytes(at, {0x5A, 0x03, 0xFB, 0x0F});              // 4091 bytes
  const int32_t lastGarbage = at;
  const int32_t c = at;
  at = image.Put(at, 7, {});

  int32_t garbage = 0;
  for (int32_t i = firstGarbage; i < lastGarbage; ++i) {
    if (i >= hidden && i < hidden + 36) continue;
    if (image.bytes[i] != 0xFF) ++garbage;
  }
  tRecordStore store;
  ASSERT_EQ(OpenImage(store, image), 0);
  EXPECT_EQ(ReplayedOffsets(), (std::vector<int32_t>{0, hidden, c}));
  EXPECT_EQ(replayed_[0].data, a);
  EXPECT_EQ(replayed_[1].data, b);
  EXPECT_EQ(store.GarbageCount(), garbage);
  EXPECT_EQ(store.WriteOffset(), at);
  std::vector<std::string> trace = Trace();
  for (const char* line : {"DS: Invalid object checksum", "DS: Invalid Object",
                           "DS: Invalid object size"}) {
    EXPECT_NE(std::find(trace.begin(), trace.end(), line), trace.end()) << line;
  }
}

// A log that has wrapped: the older copies sit near the end of the file,
// the newer ones (written after the wrap) near its start, the free gap
// between them.
class RecordReplayOrder : public tStoreTest {
 protected:
  RecordReplayOrder() {
    int32_t at = 40960;
    for (auto [item, version] : {std::pair{1, 1}, {2, 2}, {3, 1}}) {
      older_.push_back(at);
      at = image_.Put(at, 0, ItemPayload(static_cast<uint16_t>(item), version, 2000));
    }
    image_.Fill(at, kFileBytes - at, 0x00);  // the tail zeroed by the wrap
    at = 0;
    for (auto [item, version] : {std::pair{1, 2}, {2, 3}}) {
      newer_.push_back(at);
      at = image_.Put(at, 0, ItemPayload(static_cast<uint16_t>(item), version, 3000));
    }
    writeOffset_ = at;
  }

  tLogImage image_;
  std::vector<int32_t> older_, newer_;
  int32_t writeOffset_ = 0;
};

TEST_F(RecordReplayOrder, OldestFirstFromTheStartOffsetSoTheNewestCopyWins) {
  tRecordStore store;
  ASSERT_EQ(OpenImage(store, image_), 0);
  EXPECT_EQ(store.StartOffset(), 40960);
  EXPECT_EQ(store.WriteOffset(), writeOffset_);
  std::vector<int32_t> expected = older_;
  expected.insert(expected.end(), newer_.begin(), newer_.end());
  EXPECT_EQ(ReplayedOffsets(), expected);

  std::map<uint16_t, uint32_t> items;
  for (const tReplayed& r : replayed_) {
    tItemValue v = ReadItemPayload(r.data);
    ASSERT_TRUE(v.intact);
    items[v.item] = v.version;
  }
  EXPECT_EQ(items, (std::map<uint16_t, uint32_t>{{1, 2}, {2, 3}, {3, 1}}));
}

// As the user data store does: an item's older record is deleted when a
// newer one replaces it during the replay.
std::map<uint16_t, int32_t>* gItemOffsets = nullptr;
void ReplayDeletingOlderCopies(int32_t offset, int32_t) {
  tItemValue v = ReadItemPayload(StreamData(*gReplayStore));
  auto [it, fresh] = gItemOffsets->try_emplace(v.item, offset);
  if (!fresh) {
    gReplayStore->Delete(it->second);
    it->second = offset;
  }
}

TEST_F(RecordReplayOrder, TheReplayMayDeleteTheCopiesItReplaces) {
  image_.Save(path_);
  std::map<uint16_t, int32_t> offsets;
  gItemOffsets = &offsets;
  tRecordStore store;
  gReplayStore = &store;
  ASSERT_EQ(store.Open(path_.c_str(), &ReplayDeletingOlderCopies), 0);
  gItemOffsets = nullptr;
  EXPECT_EQ(offsets, (std::map<uint16_t, int32_t>{{1, newer_[0]}, {2, newer_[1]}, {3, older_[2]}}));
  const int32_t garbage = store.GarbageCount();

  tRecordStore reopened;
  ASSERT_EQ(OpenStore(reopened), 0);
  EXPECT_EQ(ReplayedOffsets(), (std::vector<int32_t>{older_[2], newer_[0], newer_[1]}));
  EXPECT_EQ(reopened.GarbageCount(), garbage);
}

// A record torn by a crash: its header and the first k bytes of its data
// made it to the file. Its claimed length reaches over the next record to be
// written, and its data is chosen so that its checksum would then match the
// last two bytes of that record, had the header stayed.
TEST_F(RecordOpen, ATornRecordBeforeTheWriteOffsetCannotSwallowTheNextOne) {
  const tBytes next = EncodeRecord(7, ItemPayload(5, 1, 40));
  const int32_t k = 300;
  const int32_t torn = 1000;
  const int32_t length = k + static_cast<int32_t>(next.size()) - 2;
  uint32_t base = 0x5A + 7 + (length & 0xFF) + (length >> 8);
  for (size_t i = 0; i + 2 < next.size(); ++i) base += next[i];
  const uint16_t check = static_cast<uint16_t>(next[next.size() - 2] | next.back() << 8);
  int32_t needed = static_cast<int32_t>((static_cast<uint16_t>(~check) - base) & 0xFFFF);
  if (needed < k) needed += 65536;
  tBytes data(k, 1);
  needed -= k;
  for (uint8_t& b : data) {
    const int32_t add = std::min(needed, 253);
    b = static_cast<uint8_t>(b + add);
    needed -= add;
    if (b == 0x5A) {  // no marks inside
      --b;
      ++needed;
    }
  }
  ASSERT_EQ(needed, 0);

  tLogImage image;
  image.Put(0, 7, ItemPayload(1, 1, 500));
  image.PutBytes(torn, {0x5A, 7, static_cast<uint8_t>(length & 0xFF), static_cast<uint8_t>(length >> 8)});
  const int32_t write = image.PutBytes(torn + 4, data);
  {
    tRecordStore store;
    ASSERT_EQ(OpenImage(store, image), 0);
    ASSERT_EQ(store.WriteOffset(), write);
    EXPECT_EQ(FileBytes()[torn], 0x00);
    int32_t offset = -1;
    ASSERT_EQ(CommitBytes(store, 7, ItemPayload(5, 1, 40), offset), kRecordOk);
    ASSERT_EQ(offset, write);
  }
  // The header, left in place, would now be a valid record.
  tBytes file = FileBytes();
  file[torn] = 0x5A;
  EXPECT_EQ(tRecordStore::ComputeChecksum(&file[torn], 4 + length), check);

  tRecordStore store;
  ASSERT_EQ(OpenStore(store), 0);
  EXPECT_EQ(ReplayedOffsets(), (std::vector<int32_t>{0, write}));
}

}  // namespace
}  // namespace userdata_test
