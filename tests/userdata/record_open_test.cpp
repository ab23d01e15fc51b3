// Opening the store: the file created or completed, the scan for the free
// gap, damaged bytes skipped, and the replay in log order.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include <cerrno>
#include <map>
#include <random>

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
  for (auto [path, error] : {std::pair{folder_.File("missing/unit.dat"), ENOENT}, {folder_.Path(), EISDIR}}) {
    ResetDebugTrace();
    tRecordStore store;
    EXPECT_EQ(store.Open(path.c_str(), nullptr), 1);
    EXPECT_FALSE(store.IsOpen());
    EXPECT_EQ(store.OpenError(), error) << path;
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
// (the gap's end rounded down to a sector) and the free count. A damaged
// image (no gap compaction could ever widen) is opened as it is when it
// cannot be moved aside.
struct tGapCase {
  const char* name;
  std::function<void(tLogImage&)> layout;
  int32_t write;
  int32_t start;
  int32_t free;
  bool damaged = false;
};

class RecordGap : public tStoreTest, public ::testing::WithParamInterface<tGapCase> {};

TEST_P(RecordGap, GivesTheOffsetsAndTheFreeCount) {
  tLogImage image;
  GetParam().layout(image);
  if (GetParam().damaged) OccupyKeptNames();
  tRecordStore store;
  ASSERT_EQ(OpenImage(store, image), 0);
  EXPECT_EQ(store.FoundDamaged(), GetParam().damaged);
  EXPECT_STREQ(store.KeptDamagedFile(), "");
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
                 [](tLogImage& i) { i.Fill(0, kFileBytes - 15, 0x00); }, 0, 0, 0, true},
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
                 20000, 16384, 100, true},
        tGapCase{"NoErasedByteAtAll", Zeros, 0, 0, 0, true},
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

  // Every byte of the log outside a valid record, erased or not.
  int32_t garbage = 0;
  for (int32_t i = firstGarbage; i < lastGarbage; ++i) {
    if (i < hidden || i >= hidden + 36) ++garbage;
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

// Files the store could never have written: no erased gap, or one that
// compaction can never widen, or erased bytes strewn through the log. Each is
// kept beside the store under a new name, byte for byte, and a fresh log takes
// its valid records (oldest first, the oldest dropped when they would leave no
// room to write), takes new records at once and opens as sound.
struct tDamageCase {
  const char* name;
  std::function<void(tLogImage&)> make;
  // The offsets, in log order, of the records the fresh log keeps.
  std::function<std::vector<int32_t>(const tLogImage&)> kept;
};

class RecordDamaged : public tStoreTest, public ::testing::WithParamInterface<tDamageCase> {};

std::vector<int32_t> NoRecords(const tLogImage&) {
  return {};
}

// A healthy log of settings records from offset 0; the offset after them.
int32_t HealthyLog(tLogImage& image) {
  int32_t at = 0;
  for (uint16_t item = 0; item < 20; ++item) at = image.Put(at, 7, ItemPayload(item, 1, 200));
  return at;
}

TEST_P(RecordDamaged, IsKeptAsItWasAndAFreshLogHoldsItsRecords) {
  tLogImage image;
  GetParam().make(image);
  const std::vector<int32_t> kept = GetParam().kept(image);
  tRecordStore store;
  ASSERT_EQ(OpenImage(store, image), 0);
  EXPECT_TRUE(store.FoundDamaged());
  EXPECT_EQ(store.KeptDamagedFile(), path_ + ".damaged");
  EXPECT_EQ(tLogImage::LoadFile(path_ + ".damaged"), image.bytes);
  EXPECT_TRUE(Traced("DS: Damaged memory file kept as " + path_ + ".damaged"));
  EXPECT_EQ(store.KeptRecordCount(), static_cast<int32_t>(kept.size()));

  // The records, byte for byte and in their order, one after the other from
  // the start of the fresh file.
  ASSERT_EQ(replayed_.size(), kept.size());
  int32_t at = 0;
  for (size_t i = 0; i < kept.size(); ++i) {
    const tBytes& bytes = image.bytes;
    const int32_t length = bytes[kept[i] + 2] | bytes[kept[i] + 3] << 8;
    EXPECT_EQ(replayed_[i].offset, at);
    EXPECT_EQ(replayed_[i].type, bytes[kept[i] + 1]);
    EXPECT_EQ(replayed_[i].data, tBytes(bytes.begin() + kept[i] + 4, bytes.begin() + kept[i] + 4 + length));
    at += length + 6;
  }
  EXPECT_EQ(store.WriteOffset(), at);
  EXPECT_EQ(store.StartOffset(), 0);
  EXPECT_EQ(store.FreeCount(), kFileBytes - at);
  EXPECT_EQ(store.GarbageCount(), 0);
  const tBytes file = FileBytes();
  EXPECT_EQ(tBytes(file.begin() + at, file.end()), tBytes(static_cast<size_t>(kFileBytes - at), 0xFF));

  // Written at once, and there at the next start, which finds a sound file.
  int32_t offset = -1;
  ASSERT_EQ(CommitBytes(store, kRecordWaypoint, ItemPayload(900, 1, 40), offset), kRecordOk);
  EXPECT_EQ(offset, at);
  tRecordStore reopened;
  ASSERT_EQ(OpenStore(reopened), 0);
  EXPECT_FALSE(reopened.FoundDamaged());
  EXPECT_STREQ(reopened.KeptDamagedFile(), "");
  ASSERT_EQ(replayed_.size(), kept.size() + 1);
  EXPECT_EQ(replayed_.back().offset, at);
  EXPECT_EQ(ReadItemPayload(replayed_.back().data).item, 900);
  EXPECT_FALSE(std::filesystem::exists(path_ + ".damaged-2"));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, RecordDamaged,
    ::testing::Values(
        tDamageCase{"RandomBytes",
                    [](tLogImage& i) {
                      std::mt19937 random(82);
                      for (uint8_t& b : i.bytes) b = static_cast<uint8_t>(random());
                    },
                    NoRecords},
        tDamageCase{"AllZero", [](tLogImage& i) { i.Fill(0, kFileBytes, 0x00); }, NoRecords},
        // Single bits flipped in the erased part of a sound log: the longest
        // run between two of them would pass for the free space, and the
        // erased bytes around it for the log.
        tDamageCase{"BitFlipsInTheErasedPart",
                    [](tLogImage& i) {
                      const int32_t end = HealthyLog(i);
                      std::mt19937 random(3);
                      for (int n = 0; n < 50; ++n) {
                        const int32_t at = end + static_cast<int32_t>(random() % (kFileBytes - end));
                        i.bytes[static_cast<size_t>(at)] ^= static_cast<uint8_t>(1u << (random() % 8));
                      }
                    },
                    [](const tLogImage&) {
                      tLogImage healthy;
                      HealthyLog(healthy);
                      std::vector<int32_t> offsets;
                      for (int32_t at = 0, n = 0; n < 20; ++n, at += 206) offsets.push_back(at);
                      return offsets;
                    }},
        // Valid records and no erased byte: the newest that leave room to
        // write are kept.
        tDamageCase{"RecordsWithoutAnErasedByte",
                    [](tLogImage& i) { i.FillWithRecords(0, kFileBytes); },
                    [](const tLogImage&) {
                      tLogImage full;
                      std::vector<int32_t> offsets = full.FillWithRecords(0, kFileBytes);
                      // 64 records of one sector; 55 of them leave the room
                      // the most reserved type needs.
                      offsets.erase(offsets.begin(), offsets.begin() + 9);
                      return offsets;
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

// A few erased bytes cut off from the free space by a flipped bit are no
// damage worth a new file, but they are not lost either: no write reaches
// them, so they count as garbage, which compaction wins back.
TEST_F(RecordOpen, ErasedBytesOutsideTheFreeSpaceCountAsGarbage) {
  tLogImage image;
  const int32_t end = HealthyLog(image);
  image.bytes[static_cast<size_t>(end + 3000)] = 0xFE;
  tRecordStore store;
  ASSERT_EQ(OpenImage(store, image), 0);
  EXPECT_FALSE(store.FoundDamaged());
  EXPECT_EQ(replayed_.size(), 20u);
  EXPECT_EQ(store.WriteOffset(), end + 3001);
  EXPECT_EQ(store.FreeCount(), kFileBytes - end - 3001);
  EXPECT_EQ(store.GarbageCount(), 3001);
}

TEST_F(RecordOpen, ADamagedFileIsKeptUnderTheFirstNameNotTaken) {
  const tBytes earlier = {1, 2, 3};
  {
    FILE* f = std::fopen((path_ + ".damaged").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(earlier.data(), 1, earlier.size(), f);
    std::fclose(f);
  }
  tLogImage image;
  image.Fill(0, kFileBytes, 0x00);
  tRecordStore store;
  ASSERT_EQ(OpenImage(store, image), 0);
  EXPECT_EQ(store.KeptDamagedFile(), path_ + ".damaged-2");
  EXPECT_EQ(tLogImage::LoadFile(path_ + ".damaged"), earlier);
  EXPECT_EQ(tLogImage::LoadFile(path_ + ".damaged-2"), image.bytes);
  EXPECT_EQ(store.FreeCount(), kFileBytes);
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
    // The whole torn record goes: bytes of it left behind, once records
    // follow, would be taken for a damaged record's.
    const tBytes zeroed = FileBytes();
    EXPECT_TRUE(std::all_of(zeroed.begin() + torn, zeroed.begin() + write, [](uint8_t b) { return b == 0; }));
    EXPECT_EQ(store.LostRecordCount(), 0);
    EXPECT_STREQ(store.KeptDamagedFile(), "");
    int32_t offset = -1;
    ASSERT_EQ(CommitBytes(store, 7, ItemPayload(5, 1, 40), offset), kRecordOk);
    ASSERT_EQ(offset, write);
  }
  // The torn record, left in place, would now be a valid record.
  tBytes file = FileBytes();
  file[torn] = 0x5A;
  file[torn + 1] = 7;
  file[torn + 2] = static_cast<uint8_t>(length & 0xFF);
  file[torn + 3] = static_cast<uint8_t>(length >> 8);
  std::copy(data.begin(), data.end(), file.begin() + torn + 4);
  EXPECT_EQ(tRecordStore::ComputeChecksum(&file[torn], 4 + length), check);

  tRecordStore store;
  ASSERT_EQ(OpenStore(store), 0);
  EXPECT_EQ(ReplayedOffsets(), (std::vector<int32_t>{0, write}));
}

}  // namespace
}  // namespace userdata_test
