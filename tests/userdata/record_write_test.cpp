// Records written, read and deleted: the bytes on file, the reserves, the
// retry after a write that does not read back, and the refusals.
#include <gtest/gtest.h>

#include "store_fixture.h"

namespace userdata_test {
namespace {

using RecordWrite = tStoreTest;

// The seventh byte compared is still erased, which shows that the record ends after six. The
// checksum is the complement of the byte sum: 0x5A + 0x07 = 0x61, and its 16-bit complement is
// 0xFF9E, stored low byte first as 9E FF.
TEST_F(RecordWrite, TypeSevenWithoutDataIsTheSixGoldenBytes) {
  tRecordStore store;
  ASSERT_EQ(OpenStore(store), 0);
  int32_t offset = -1;
  ASSERT_EQ(CommitBytes(store, kRecordSettings, {}, offset), kRecordOk);
  EXPECT_EQ(offset, 0);
  tBytes file = FileBytes();
  ASSERT_EQ(file.size(), 262144u);
  EXPECT_EQ(tBytes(file.begin(), file.begin() + 7), (tBytes{0x5A, 0x07, 0x00, 0x00, 0x9E, 0xFF, 0xFF}));
  const uint8_t header[] = {0x5A, 0x07, 0x00, 0x00};
  EXPECT_EQ(tRecordStore::ComputeChecksum(header, 4), 0xFF9E);
  EXPECT_EQ(store.WriteOffset(), 6);
  EXPECT_EQ(store.FreeCount(), 262144 - 6);
}

// The empty first record moves the second to offset 6, so its layout is checked away from the
// start of the file. The bytes expected are spelled out by hand: integers go low byte first (-2 is
// FE FF FF FF), and a string is a four-byte length followed by its characters, which gives 13
// bytes of data here.
TEST_F(RecordWrite, DataWrittenThroughTheStreamIsLaidOutAsOurEncoderLaysItOut) {
  tRecordStore store;
  ASSERT_EQ(OpenStore(store), 0);
  int32_t first = -1, second = -1;
  ASSERT_EQ(CommitBytes(store, kRecordSettings, {}, first), kRecordOk);
  store.BeginRecord(kRecordTrailHeader);
  store.WriteInt(-2).WriteWord(0xBEEF).WriteByte(0xFF).WriteString(tString::FromText("Ab", -1));
  ASSERT_EQ(store.Commit(second), kRecordOk);
  EXPECT_EQ(second, 6);

  const tBytes data = {0xFE, 0xFF, 0xFF, 0xFF, 0xEF, 0xBE, 0xFF, 2, 0, 0, 0, 'A', 'b'};
  const tBytes expected = EncodeRecord(kRecordTrailHeader, data);
  tBytes file = FileBytes();
  EXPECT_EQ(tBytes(file.begin() + 6, file.begin() + 6 + static_cast<long>(expected.size())),
            expected);

  int32_t type = -1;
  uint16_t length = 0;
  ASSERT_EQ(store.Read(second, type, length), kRecordOk);
  EXPECT_EQ(type, kRecordTrailHeader);
  EXPECT_EQ(length, data.size());
  // Read leaves the stream just past the four header bytes, so the next reads get the data.
  // StreamData, called next, depends on this.
  EXPECT_EQ(store.ReadPosition(), 4);
  EXPECT_EQ(StreamData(store), data);
  // Nothing beyond the data can be read: a reader keeps its default.
  uint8_t beyond = 0x77;
  store.ReadByte(beyond);
  EXPECT_EQ(beyond, 0x77);
}

// With six bytes added to each size the records start at 0, 1506, 3012, 4518, 8614, 11620 and
// 11633, and the last ends at 14239. They cross the boundaries at 4096, 8192 and 12288.
TEST_F(RecordWrite, RecordsCrossSectorBoundariesAndComeBackWhole) {
  std::vector<tBytes> written;
  std::vector<int32_t> offsets;
  {
    tRecordStore store;
    ASSERT_EQ(OpenStore(store), 0);
    // Sizes chosen so that records straddle the ends of sectors 0..3; the
    // longest record fills a whole sector.
    for (int32_t size : {1500, 1500, 1500, 4090, 3000, 7, 2600}) {
      written.push_back(ItemPayload(static_cast<uint16_t>(written.size()), 1, size));
      int32_t offset = -1;
      ASSERT_EQ(CommitBytes(store, kRecordWaypoint, written.back(), offset), kRecordOk);
      offsets.push_back(offset);
    }
    EXPECT_LT(offsets[2], 4096);
    EXPECT_GT(offsets[2] + 1506, 4096);
    EXPECT_EQ(offsets[4] - offsets[3], 4096);
    // Read back while the store that wrote them is still open; the replay further down checks the
    // same records again from the file alone.
    for (size_t i = 0; i < offsets.size(); ++i) {
      int32_t type = -1;
      uint16_t length = 0;
      ASSERT_EQ(store.Read(offsets[i], type, length), kRecordOk);
      EXPECT_EQ(StreamData(store), written[i]);
    }
  }
  tRecordStore reopened;
  ASSERT_EQ(OpenStore(reopened), 0);
  ASSERT_EQ(replayed_.size(), written.size());
  for (size_t i = 0; i < written.size(); ++i) {
    EXPECT_EQ(replayed_[i].offset, offsets[i]);
    EXPECT_EQ(replayed_[i].data, written[i]);
  }
}

// Each type needs its reserve free beyond the record itself. A gap of
// exactly `room` erased bytes, ending on a sector boundary, between garbage.
struct tReserveCase {
  int32_t type;
  int32_t reserve;
};

class RecordReserves : public tStoreTest, public ::testing::WithParamInterface<tReserveCase> {
 protected:
  // The gap ends at 131072, which is 32 whole sectors, so rounding its end down to a sector takes
  // nothing away and the free count equals room exactly. A gap ending inside a sector would report
  // less, and the one-byte limits tested here would shift.
  void OpenWithRoom(tRecordStore& store, int32_t room) {
    tLogImage image;
    image.Fill(0, kFileBytes, 0x00);
    image.Fill(131072 - room, room, 0xFF);
    ASSERT_EQ(OpenImage(store, image), 0);
    ASSERT_EQ(store.FreeCount(), room);
  }
};

TEST_P(RecordReserves, ExactlyRecordAndReserveFitsOneByteLessIsRefused) {
  const tReserveCase c = GetParam();
  EXPECT_EQ(RecordReserve(c.type), c.reserve);
  const tBytes data(20, 0xA5);
  {
    tRecordStore store;
    // 20 data bytes take 26 on file: a header of 4, the data and a checksum of 2. For type 7 the
    // room is 26 + 8192 = 8218, and after the write exactly the reserve is left.
    OpenWithRoom(store, 26 + c.reserve);
    int32_t offset = -1;
    EXPECT_EQ(CommitBytes(store, c.type, data, offset), kRecordOk);
    EXPECT_EQ(offset, 131072 - 26 - c.reserve);
    EXPECT_EQ(store.FreeCount(), c.reserve);
  }
  // The trace is cleared so that the refusal looked for below can only come from the second store.
  ResetDebugTrace();
  tRecordStore store;
  OpenWithRoom(store, 25 + c.reserve);
  int32_t offset = -1;
  EXPECT_EQ(CommitBytes(store, c.type, data, offset), kRecordOutOfStorage);
  EXPECT_EQ(offset, -1);
  EXPECT_TRUE(Traced("DS: Out of storage writing type " + std::to_string(c.type)));
  EXPECT_EQ(store.FreeCount(), 25 + c.reserve);
  // This is the first byte of the gap, where the record would have begun.
  EXPECT_EQ(FileBytes()[131072 - 25 - c.reserve], 0xFF);  // nothing written
}

// The reserves are written out here and not taken from RecordReserve, so that a change to that
// function shows up as a failure. They run from 8192 bytes (two sectors) to 20480 (five) and cover
// types 0 to 11.
INSTANTIATE_TEST_SUITE_P(AllTypes, RecordReserves,
                         ::testing::Values(tReserveCase{0, 12288}, tReserveCase{1, 16384},
                                           tReserveCase{2, 16384}, tReserveCase{3, 20480},
                                           tReserveCase{4, 20480}, tReserveCase{5, 12288},
                                           tReserveCase{6, 12288}, tReserveCase{7, 8192},
                                           tReserveCase{8, 12288}, tReserveCase{9, 8192},
                                           tReserveCase{10, 8192}, tReserveCase{11, 16384}));

// A type is accepted when its reserve is at most 12288. Types 1, 2 and 11 need 16384 and types 3
// and 4 need 20480, so these five are refused.
TEST_F(RecordWrite, AsSpaceRunsShortTrailsGoFirstAndSettingsLast) {
  // 20 data bytes make 26; the room leaves 12288 beyond them.
  tLogImage image;
  image.Fill(0, kFileBytes, 0x00);
  image.Fill(131072 - (26 + 12288), 26 + 12288, 0xFF);
  image.Save(path_);
  std::vector<int32_t> accepted;
  for (int32_t type = 0; type < 12; ++type) {
    tRecordStore store;
    ASSERT_EQ(OpenStore(store), 0);
    int32_t offset = -1;
    if (CommitBytes(store, type, tBytes(20, 1), offset) == kRecordOk) accepted.push_back(type);
    // Puts the file back as it was, or an accepted record would use up room and the next type
    // would be refused for the wrong reason.
    image.Save(path_);
  }
  EXPECT_EQ(accepted, (std::vector<int32_t>{0, 5, 6, 7, 8, 9, 10}));
}

// The free space runs round the end of the file: 100 bytes at the tail, then three sectors at the
// start. A record must end before the last byte of the file to be written at the tail; one that
// would end exactly there goes to offset 0 instead.
TEST_F(RecordWrite, RecordEndingAtTheEndOfTheFileGoesToOffsetZero) {
  // Free space: the last 100 bytes and sectors 0..2; the log in between.
  tLogImage image;
  image.Fill(3 * kSector, kFileBytes - 100 - 3 * kSector, 0x00);
  {
    tRecordStore store;
    ASSERT_EQ(OpenImage(store, image), 0);
    ASSERT_EQ(store.WriteOffset(), kFileBytes - 100);
    ASSERT_EQ(store.StartOffset(), 3 * kSector);
    ASSERT_EQ(store.FreeCount(), 100 + 3 * kSector);
    // One byte short of the end: written in place.
    int32_t offset = -1;
    ASSERT_EQ(CommitBytes(store, kRecordSettings, tBytes(93, 7), offset), kRecordOk);
    EXPECT_EQ(offset, kFileBytes - 100);
  }
  // Starts again from the same image. Now 94 data bytes make a record of 100, which would fill the
  // tail completely, so the tail is zeroed and counted as garbage. Both the tail and the record
  // leave the free count: 100 + 12288 - 100 - 100 = 12188.
  tRecordStore store;
  ASSERT_EQ(OpenImage(store, image), 0);
  const int32_t garbage = store.GarbageCount();
  int32_t offset = -1;
  ASSERT_EQ(CommitBytes(store, kRecordSettings, tBytes(94, 7), offset), kRecordOk);
  EXPECT_EQ(offset, 0);
  EXPECT_EQ(store.WriteOffset(), 100);
  EXPECT_EQ(store.GarbageCount(), garbage + 100);
  EXPECT_EQ(store.FreeCount(), 3 * kSector - 100);
  tBytes file = FileBytes();
  EXPECT_EQ(tBytes(file.end() - 100, file.end()), tBytes(100, 0x00));
  EXPECT_EQ(file[0], 0x5A);
}

// A flash cell that does not take what is written: the first write of the
// chosen offset keeps one byte as it was.
class tFlakyStore : public tRecordStore {
 public:
  // The file offset whose next write is spoiled. The default matches no place in the file, so
  // until a test sets both fields the store behaves like its base class.
  int32_t failOffset = -1;
  int32_t failuresLeft = 0;

 protected:
  // The spoiled write still returns the base class's result, so the damage can be noticed only by
  // reading the bytes back. Reads, one-byte writes and writes at other offsets pass through
  // unchanged.
  bool Transfer(tDirection direction, int32_t offset, uint8_t* bytes, int32_t count) override {
    if (direction == tDirection::kWrite && offset == failOffset && failuresLeft > 0 && count > 1) {
      --failuresLeft;
      // Moving on also lets a later write to the spoiled spot, such as one that zeroes it, through
      // as given.
      failOffset += count;  // the retry's spot fails next, if more are asked
      // The change is made in a copy so that the caller's bytes stay right for the retry. The
      // buffer holds the longest record, 4090 data bytes and 6 more; count must not exceed that
      // here.
      uint8_t copy[4096];
      std::copy(bytes, bytes + count, copy);
      copy[1] ^= 0x40;
      return tRecordStore::Transfer(direction, offset, copy, count);
    }
    return tRecordStore::Transfer(direction, offset, bytes, count);
  }
};

// The first record takes 16 bytes, so the second is first tried at 16. Each try takes 46 bytes:
// those at 16 and 62 fail, and the third, at 108, holds. The two failed spots are garbage, and all
// three tries are gone from the free count.
TEST_F(RecordWrite, AWriteThatDoesNotReadBackIsZeroedCountedAsGarbageAndRetried) {
  tFlakyStore store;
  ASSERT_EQ(OpenStore(store), 0);
  int32_t offset = -1;
  ASSERT_EQ(CommitBytes(store, kRecordSettings, tBytes(10, 1), offset), kRecordOk);
  ResetDebugTrace();
  store.failOffset = 16;
  store.failuresLeft = 2;
  const tBytes data = ItemPayload(3, 9, 40);
  ASSERT_EQ(CommitBytes(store, kRecordWaypoint, data, offset), kRecordOk);
  EXPECT_EQ(offset, 16 + 2 * 46);
  EXPECT_EQ(Trace(), (std::vector<std::string>{"DS: Write failed - retrying",
                                               "DS: Write failed - retrying"}));
  EXPECT_EQ(store.GarbageCount(), 2 * 46);
  EXPECT_EQ(store.FreeCount(), 262144 - 16 - 3 * 46);
  tBytes file = FileBytes();
  EXPECT_EQ(tBytes(file.begin() + 16, file.begin() + 16 + 92), tBytes(92, 0x00));
  int32_t type = -1;
  uint16_t length = 0;
  ASSERT_EQ(store.Read(offset, type, length), kRecordOk);
  EXPECT_EQ(StreamData(store), data);

  // Reopened, the store counts the zeroed spots as garbage as well.
  tRecordStore reopened;
  ASSERT_EQ(OpenStore(reopened), 0);
  EXPECT_EQ(reopened.GarbageCount(), 2 * 46);
  EXPECT_EQ(reopened.WriteOffset(), store.WriteOffset());
  EXPECT_EQ(replayed_.size(), 2u);
}

// The gap runs from 7992 to 16384, and the record takes 100 bytes plus a reserve of 8192. Tries at
// 7992 and 8092 still find 8392 and 8292 bytes free and are spoiled. The third finds 8192, less
// than the 8292 needed, so the retries end by the reserve check with failures still left over.
TEST_F(RecordWrite, ARecordThatCannotBeWrittenAnywhereEndsOutOfStorage) {
  tFlakyStore store;
  tLogImage image;
  image.Fill(0, kFileBytes, 0x00);
  image.Fill(8192 - 200, 8192 + 200, 0xFF);
  ASSERT_EQ(OpenImage(store, image), 0);
  ASSERT_EQ(store.FreeCount(), 8392);
  store.failOffset = 8192 - 200;
  store.failuresLeft = 1000;
  int32_t offset = -1;
  EXPECT_EQ(CommitBytes(store, kRecordSettings, tBytes(94, 1), offset), kRecordOutOfStorage);
  EXPECT_EQ(store.WriteOffset(), 8192);
  EXPECT_EQ(store.FreeCount(), 8192);
  EXPECT_TRUE(Traced("DS: Out of storage writing type 7"));
}

// All three refusals give the same result code as a full store, and the output offset keeps its
// value. The limit comes from the sector: 4090 data bytes and 6 more make 4096, the write offset
// expected at the end.
TEST_F(RecordWrite, DataBeyond4090BytesOrAnUnknownTypeIsRefusedWithNothingWritten) {
  tRecordStore store;
  ASSERT_EQ(OpenStore(store), 0);
  int32_t offset = -1;
  EXPECT_EQ(CommitBytes(store, kRecordRoute, tBytes(4091, 1), offset), kRecordOutOfStorage);
  EXPECT_TRUE(Traced("DS: Record too long writing type 2"));
  EXPECT_EQ(CommitBytes(store, 12, tBytes(4, 1), offset), kRecordOutOfStorage);
  EXPECT_EQ(CommitBytes(store, -1, tBytes(4, 1), offset), kRecordOutOfStorage);
  EXPECT_EQ(offset, -1);
  EXPECT_EQ(store.WriteOffset(), 0);
  EXPECT_EQ(FileBytes()[0], 0xFF);
  // The next record is not held back by the refused one.
  ASSERT_EQ(CommitBytes(store, kRecordRoute, tBytes(4090, 1), offset), kRecordOk);
  EXPECT_EQ(offset, 0);
  EXPECT_EQ(store.WriteOffset(), 4096);
}

TEST_F(RecordWrite, CommitWithoutBeginRecordWritesNothing) {
  tRecordStore store;
  ASSERT_EQ(OpenStore(store), 0);
  int32_t offset = -1;
  EXPECT_EQ(store.Commit(offset), kRecordOutOfStorage);
  EXPECT_EQ(store.WriteOffset(), 0);
}

// What Read says of the bytes at an offset, each a first failing test.
struct tBadRecordCase {
  const char* name;
  tBytes bytes;
  const char* trace;
};

class RecordReadRefuses : public tStoreTest, public ::testing::WithParamInterface<tBadRecordCase> {};

// The bytes are placed with WriteAt after opening, so the scan at opening has no part in the
// result. Type and length start at 5 to show that Read itself sets them to zero. Exactly one line
// is traced, since checking stops at the first test that fails.
TEST_P(RecordReadRefuses, WithItsTraceAndTypeAndLengthZero) {
  tRecordStore store;
  ASSERT_EQ(OpenStore(store), 0);
  const tBytes& bytes = GetParam().bytes;
  ASSERT_TRUE(store.WriteAt(100, bytes.data(), static_cast<int32_t>(bytes.size())));
  ResetDebugTrace();
  int32_t type = 5;
  uint16_t length = 5;
  EXPECT_EQ(store.Read(100, type, length), kRecordInvalid);
  EXPECT_EQ(type, 0);
  EXPECT_EQ(length, 0);
  EXPECT_EQ(Trace(), std::vector<std::string>{GetParam().trace});
}

// Adds delta to the checksum's high byte, wrapping at 256. The record of type 4 with data 1, 2, 3
// sums to 0x67, so its checksum is 0xFF98; with a delta of 1 the last byte goes from FF to 00 and
// 0x0098 is stored.
tBytes WithChecksum(tBytes record, int delta) {
  record.back() = static_cast<uint8_t>(record.back() + delta);
  return record;
}

// The Signal and Type12 cases carry checksums that match their bytes, so only the field named is
// wrong. Length4091 is a bare header, as the size is refused before any data matters.
INSTANTIATE_TEST_SUITE_P(
    Cases, RecordReadRefuses,
    ::testing::Values(
        tBadRecordCase{"Signal", {0x5B, 0x07, 0x00, 0x00, 0x9D, 0xFF}, "DS: Invalid Signal"},
        tBadRecordCase{"Zeroed", tBytes(6, 0x00), "DS: Invalid Signal"},
        tBadRecordCase{"Type12", {0x5A, 0x0C, 0x00, 0x00, 0x99, 0xFF}, "DS: Invalid Object"},
        tBadRecordCase{"Length4091", {0x5A, 0x01, 0xFB, 0x0F}, "DS: Invalid object size"},
        tBadRecordCase{"Checksum", WithChecksum(EncodeRecord(4, {1, 2, 3}), 1),
                       "DS: Invalid object checksum"},
        tBadRecordCase{"DataChanged", [] {
                         tBytes r = EncodeRecord(4, {1, 2, 3});
                         // Index 5 is the second data byte, 2 before the change. The sum grows by
                         // 7 while the stored checksum stays.
                         r[5] = 9;
                         return r;
                       }(),
                       "DS: Invalid object checksum"}),
    [](const auto& info) { return std::string(info.param.name); });

// Unlike a bad record inside the file, an offset outside it leaves type and length untouched and
// traces nothing. Valid offsets end at 262143, so 262144 is the first one refused at the top.
TEST_F(RecordWrite, ReadOutsideTheFileIsRefusedSilentlyLeavingTheOutputs) {
  tRecordStore store;
  ASSERT_EQ(OpenStore(store), 0);
  ResetDebugTrace();
  for (int32_t offset : {-1, -4096, 262144, 300000}) {
    int32_t type = 3;
    uint16_t length = 9;
    EXPECT_EQ(store.Read(offset, type, length), kRecordInvalid);
    EXPECT_EQ(type, 3);
    EXPECT_EQ(length, 9);
  }
  EXPECT_TRUE(Trace().empty());
}

TEST_F(RecordWrite, ARecordThatWouldRunPastTheEndOfTheFileIsNotValid) {
  int32_t type = 0;
  uint16_t length = 0;
  {
    tLogImage image;
    image.Put(kFileBytes - 10, 7, {1, 2, 3, 4});  // ends with the file: whole
    tRecordStore store;
    ASSERT_EQ(OpenImage(store, image), 0);
    EXPECT_EQ(store.Read(kFileBytes - 10, type, length), kRecordOk);
  }
  tLogImage image;
  tBytes cut = EncodeRecord(7, {1, 2, 3, 4});
  cut.pop_back();  // its checksum's last byte would lie past the end
  image.PutBytes(kFileBytes - 9, cut);
  tRecordStore store;
  ASSERT_EQ(OpenImage(store, image), 0);
  EXPECT_TRUE(replayed_.empty());
  // Puts the header and the four data bytes back, whatever opening did to them, so that Read meets
  // the claimed length. Four data bytes are well within the size limit; the refusal comes from the
  // ten-byte record needing one byte more than the nine left in the file.
  ASSERT_TRUE(store.WriteAt(kFileBytes - 9, cut.data(), 8));
  ResetDebugTrace();
  EXPECT_EQ(store.Read(kFileBytes - 9, type, length), kRecordInvalid);
  EXPECT_EQ(Trace(), std::vector<std::string>{"DS: Invalid object size"});
}

// The two records lie back to back, at 0 and 36, so zeroing one byte too many would spoil the
// second. An offset that does not start a valid record is ignored, which is also why deleting
// twice does not count the garbage twice: the zeroed bytes no longer read as a record.
TEST_F(RecordWrite, DeleteZeroesExactlyTheRecordAndCountsItAsGarbage) {
  tRecordStore store;
  ASSERT_EQ(OpenStore(store), 0);
  int32_t a = -1, b = -1;
  ASSERT_EQ(CommitBytes(store, kRecordIcon, tBytes(30, 0xEE), a), kRecordOk);
  ASSERT_EQ(CommitBytes(store, kRecordIcon, tBytes(30, 0xDD), b), kRecordOk);
  const tBytes before = FileBytes();

  store.Delete(-1);
  store.Delete(a + 1);  // inside a record: not a record
  EXPECT_EQ(FileBytes(), before);
  EXPECT_EQ(store.GarbageCount(), 0);

  store.Delete(a);
  EXPECT_EQ(store.GarbageCount(), 36);
  tBytes file = FileBytes();
  EXPECT_EQ(tBytes(file.begin(), file.begin() + 36), tBytes(36, 0x00));
  EXPECT_EQ(tBytes(file.begin() + 36, file.end()), tBytes(before.begin() + 36, before.end()));
  int32_t type = 0;
  uint16_t length = 0;
  EXPECT_EQ(store.Read(a, type, length), kRecordInvalid);
  EXPECT_EQ(store.Read(b, type, length), kRecordOk);

  store.Delete(a);  // twice: nothing more
  EXPECT_EQ(store.GarbageCount(), 36);
}

// The data is taken from the store's stream before EndRead gives up the lock. A refused BeginRead
// is paired with EndRead as well.
TEST_F(RecordWrite, BeginReadHoldsTheLockUntilEndRead) {
  tRecordStore store;
  ASSERT_EQ(OpenStore(store), 0);
  int32_t offset = -1;
  ASSERT_EQ(CommitBytes(store, kRecordLayout, {1, 2, 3}, offset), kRecordOk);
  int32_t type = 0;
  uint16_t length = 0;
  ASSERT_EQ(store.BeginRead(offset, type, length), kRecordOk);
  EXPECT_EQ(StreamData(store), (tBytes{1, 2, 3}));
  store.EndRead();
  EXPECT_EQ(store.BeginRead(offset + 1, type, length), kRecordInvalid);
  store.EndRead();
  // Balanced: a record can still be built and committed.
  EXPECT_EQ(CommitBytes(store, kRecordLayout, {4}, offset), kRecordOk);
}

}  // namespace
}  // namespace userdata_test
