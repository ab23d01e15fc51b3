// File handles in the real kernel: tFile reading a device's file block by
// block (zeros past the end, nothing from the device inside the buffer),
// tOutFile writing whole units to the removable drive over a temporary
// folder and the bytes read back exactly.
#include "storage/file_handle.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "fake_device.h"
#include "flash_fixture.h"
#include "storage/flash_client.h"

namespace storage_test {
namespace {

// Starts a kernel whose flash holds one fake device with two files, of 1000 and 3000 bytes in
// slots 0 and 1. The device's bytes follow from slot and offset, so a test can check what it read
// without keeping a copy, and its counters show when a handle really went to it.
class FileReadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    device = new tFakeDevice(0);
    device->mediaId = 1;
    device->sizes[0] = 1000;
    device->sizes[1] = 3000;
    // The device needs its medium and file sizes before this point, because the flash started
    // below takes its files from it.
    k.emplace([&] {
      tStorageDeviceRef ref(device);
      gFlash.Build(&ref, 1);
    });
    k->StartFlash();
    // Client calls are made on a kernel task. The ids found there are kept in members for the test
    // bodies.
    k->OnTask([&] {
      tFileInfo info;
      tFlashClient().GetFileInfo(0, info);
      small = info.fileId;
      tFlashClient().GetFileInfo(1, large);
    });
  }
  // Byte i of what was read equals the file's byte at from + i.
  static bool Matches(const uint8_t* bytes, int32_t n, int16_t slot, int32_t from) {
    for (int32_t i = 0; i < n; ++i) {
      if (bytes[i] != tFakeDevice::Byte(slot, from + i)) return false;
    }
    return true;
  }

  // Kept so that tests can change the medium and read the counters while the kernel runs.
  tFakeDevice* device = nullptr;
  int32_t small = -1;
  tFileInfo large;
  std::optional<tFlashKernel> k;
};

TEST_F(FileReadTest, ACachedFileIsServedInBlocksAndReadsPastTheEndGiveZeros) {
  // The task only collects results in r; the checks follow once OnTask has returned.
  struct {
    bool opened = false, closedAfter = true;
    int32_t firstSize = 0, secondSize = 0, secondStart = 0, tailSize = 0;
    bool firstOk = false, secondOk = false;
    bool refillAtEnd = true;
    int32_t past = -1;
    int reads = 0;
  } r;
  k->OnTask([&] {
    tFile file;
    r.opened = file.Open(small, true);
    uint8_t bytes[1000];
    // The 1000-byte file comes as a block of 512 bytes and one of the remaining 488. Size and
    // BlockStart describe the block held, not the file.
    file.Read(bytes, 512);
    r.firstSize = file.Size();
    r.firstOk = Matches(bytes, 512, 0, 0);
    file.Read(bytes, 488);
    r.secondSize = file.Size();
    r.secondStart = file.BlockStart();
    r.secondOk = Matches(bytes, 488, 0, 512);
    // At the end of the file Refill returns false and leaves a block of zeros in the buffer, from
    // which the next value is read.
    r.refillAtEnd = file.Refill();
    r.tailSize = file.Size();
    int32_t past = -1;
    file.ReadInt(past);
    r.past = past;
    r.closedAfter = file.IsClosed();
    r.reads = device->reads.load();
  });
  EXPECT_TRUE(r.opened);
  EXPECT_EQ(r.firstSize, 512);
  EXPECT_TRUE(r.firstOk);
  EXPECT_EQ(r.secondSize, 488);
  EXPECT_EQ(r.secondStart, 512);
  EXPECT_TRUE(r.secondOk);
  EXPECT_FALSE(r.refillAtEnd);
  EXPECT_EQ(r.tailSize, tFile::kZeroTailBytes);
  EXPECT_EQ(r.past, 0);
  EXPECT_FALSE(r.closedAfter);
  // One device read for each block; the zeros past the end cost none.
  EXPECT_EQ(r.reads, 2);
}

TEST_F(FileReadTest, SeeksInsideTheBufferOrPastTheEndReachNoDevice) {
  struct {
    int readsBefore = 0, readsAfterInside = 0, readsAfterPast = 0;
    bool insideOk = false, pastOpen = false;
    int32_t pastValue = -1;
    bool acrossOk = false;
  } r;
  k->OnTask([&] {
    tFile file;
    file.Open(large.fileId, true);
    file.Seek(700);
    uint8_t b[4];
    file.Read(b, 4);
    r.readsBefore = device->reads.load();
    // Offset 900 lies in the block fetched for offset 700, so only the position moves and the read
    // count stays.
    file.Seek(900);
    file.Read(b, 4);
    r.insideOk = Matches(b, 4, 1, 900);
    r.readsAfterInside = device->reads.load();
    // 3000 is the first offset past the end and 5000 is far beyond it. Neither may go to the
    // device or close the handle.
    file.Seek(3000);
    int32_t v = -1;
    file.ReadInt(v);
    r.pastValue = v;
    r.pastOpen = !file.IsClosed();
    file.Seek(5000);
    r.readsAfterPast = device->reads.load();
    // A value across a block boundary comes whole, uncached too.
    tFile direct;
    direct.Open(large.fileId, false);
    // The four bytes from 1534 straddle 1536, a multiple of 512; those from 2046 straddle 2048.
    direct.Seek(1534);
    direct.Read(b, 4);
    int32_t v2 = 0;
    direct.Seek(2046);
    direct.ReadInt(v2);
    // Each byte is widened to unsigned 32 bits before shifting, so that the top one can move up 24
    // places without touching a sign bit. Values are stored with the low byte first.
    const auto at = [](int32_t o) { return uint32_t{tFakeDevice::Byte(1, o)}; };
    const uint32_t expected = at(2046) | at(2047) << 8 | at(2048) << 16 | at(2049) << 24;
    r.acrossOk = Matches(b, 4, 1, 1534) && static_cast<uint32_t>(v2) == expected;
  });
  EXPECT_TRUE(r.insideOk);
  EXPECT_EQ(r.readsAfterInside, r.readsBefore);
  EXPECT_EQ(r.pastValue, 0);
  EXPECT_TRUE(r.pastOpen);
  EXPECT_EQ(r.readsAfterPast, r.readsBefore);
  EXPECT_TRUE(r.acrossOk);
}

// Readers of a file format place themselves in the file, not in the block
// the handle holds: positions and moves are file offsets, the size is the
// file's, and giving the data up closes the handle, which loses it.
TEST_F(FileReadTest, TheHandlesDataIsTheFile) {
  struct {
    int64_t size = 0, at = 0, after = 0;
    bool lostOpen = true, closed = false, lostClosed = false;
  } r;
  k->OnTask([&] {
    tFile file;
    file.Open(large.fileId, true);
    r.size = file.DataSize();
    // The position is chosen so that the four-byte value runs over offset 2048: it must advance to
    // 2050 even if the handle changes its block on the way.
    file.SeekData(2046);
    r.at = file.DataPosition();
    int32_t v = 0;
    file.ReadInt(v);
    r.after = file.DataPosition();
    r.lostOpen = file.DataLost();
    file.DropData();
    r.closed = file.IsClosed();
    r.lostClosed = file.DataLost();
  });
  EXPECT_EQ(r.size, 3000);
  EXPECT_EQ(r.at, 2046);
  EXPECT_EQ(r.after, 2050);
  EXPECT_FALSE(r.lostOpen);
  EXPECT_TRUE(r.closed);
  EXPECT_TRUE(r.lostClosed);
}

TEST_F(FileReadTest, AHandleWhoseMediumWentClosesItselfAndReadsZeros) {
  struct {
    bool openBefore = false, closedAfter = false, lostAfter = false;
    int32_t value = -1;
  } r;
  // The handle lives on the heap because it has to survive from one task call to the next, with
  // the poll in between. It is created, used and deleted on the task.
  tFile* file = nullptr;
  k->OnTask([&] {
    file = new tFile();
    file->Open(large.fileId, true);
    uint8_t b[4];
    file->Read(b, 4);
    r.openBefore = !file->IsClosed();
  });
  device->mediaId = 2;  // another medium: the poll drops the files
  k->Poll();
  k->OnTask([&] {
    // Offset 2000 is outside the block read at the start, so the handle has to ask for data again
    // and finds its file gone. Inside the old block it could go on serving the buffer.
    file->Seek(2000);
    file->ReadInt(r.value);
    r.closedAfter = file->IsClosed();
    r.lostAfter = file->DataLost();
    delete file;
  });
  EXPECT_TRUE(r.openBefore);
  EXPECT_EQ(r.value, 0);
  EXPECT_TRUE(r.closedAfter);
  EXPECT_TRUE(r.lostAfter);
}

TEST_F(FileReadTest, ReadFileBytesCutsAtTheEnd) {
  struct tCase {
    int32_t offset;
    int32_t count;
    int32_t result;
    int32_t length;
  };
  // Offset, count, result and length. Of 100 bytes asked for at 990 only 10 exist, so 10 come back
  // with result 0. Starting at the end, a negative offset and a count of zero all give 4 and no
  // bytes.
  const tCase cases[] = {
      {0, 10, 0, 10}, {990, 100, 0, 10}, {1000, 5, 4, 0}, {-1, 5, 4, 0}, {0, 0, 4, 0},
  };
  int32_t results[5] = {};
  int32_t lengths[5] = {};
  bool bytesOk[5] = {};
  int32_t unknown = -1;
  int32_t unknownLength = -1;
  k->OnTask([&] {
    tFlashClient client;
    for (int i = 0; i < 5; ++i) {
      tByteBlock block;
      // The block goes in already allocated, so the lengths checked below, 0 for a refused read
      // included, are set by the call.
      block.Allocate(3);
      results[i] = client.ReadFileBytes(small, cases[i].offset, cases[i].count, block);
      lengths[i] = block.length;
      bytesOk[i] = block.length == 0 || Matches(block.Data(), block.length, 0, cases[i].offset);
    }
    tByteBlock block;
    block.Allocate(3);
    // An id that belongs to no file gives 1, apart from the 4 for a bad range.
    unknown = client.ReadFileBytes(4242, 0, 5, block);
    unknownLength = block.length;
  });
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(results[i], cases[i].result);
    EXPECT_EQ(lengths[i], cases[i].length);
    EXPECT_TRUE(bytesOk[i]);
  }
  EXPECT_EQ(unknown, 1);
  EXPECT_EQ(unknownLength, 0);
}

TEST_F(FileReadTest, AUnitTheDeviceCannotAddEndsTheStreamWithWhatFitted) {
  device->writable = true;
  device->extendsLeft = 1;  // room for the first unit only
  // With this device's units of 1024 bytes, 2500 bytes are two whole units and 452 bytes over.
  const std::vector<uint8_t> data = PatternBytes(2500, 5);
  struct {
    int32_t created = -1, statusAfterWrites = -1, statusAfterClose = -1;
    bool openAfter = true;
  } r;
  int16_t slot = -1;
  k->OnTask([&] {
    tOutFile out;
    r.created = out.Create(0, tString::FromText("w.usr"), 0, 0, 4, 0, slot);
    out.Write(data.data(), 2500);
    // The stream has closed itself during Write, before Close is called; Close must then leave the
    // status as it is.
    r.statusAfterWrites = out.Status();
    const int32_t id = out.FileId();
    out.Close();
    r.statusAfterClose = out.Status();
    r.openAfter = gFlash->IsOpenForWriting(id);
  });
  EXPECT_EQ(r.created, 0);
  // Stops here on a failed creation, since the slot is an index into the device's arrays below.
  ASSERT_GE(slot, 0);
  EXPECT_EQ(r.statusAfterWrites, tOutFile::kClosed);
  EXPECT_EQ(r.statusAfterClose, tOutFile::kClosed);
  EXPECT_FALSE(r.openAfter);
  // Two whole units reached the device: the one it had room for and the one
  // whose extension failed; the size is theirs, the rest was lost.
  EXPECT_EQ(device->closedSize[slot], 2048);
  EXPECT_EQ(std::vector<uint8_t>(device->written[slot], device->written[slot] + 2048),
            std::vector<uint8_t>(data.begin(), data.begin() + 2048));
}

// ---------------------------------------------------------------------------
// Writing to the removable drive

class FileWriteTest : public ::testing::Test {
 protected:
  static constexpr int16_t kDrive = 2;
  static constexpr int32_t kUnit = 8192;

  void SetUp() override {
    // The folder and the settings must be in place before the kernel starts. A file written to
    // drive 2 then appears under media/card of the temporary home.
    home.MakeFolder("media/card");
    home.Settings("[Removable Media]\nFolders=" + home.Path() + "/media\nMountPointsOnly=0\n");
    k.emplace();
    k->StartFlash();
  }

  tUnitHome home;
  std::optional<tFlashKernel> k;
};

TEST_F(FileWriteTest, AnOutputFileWrittenInUnitsAndFlushedReadsBackExactly) {
  // Exactly one unit, a little more than one, several with a rest, less than one, and nothing:
  // 8192, 8195, 24676, 10 and 0 bytes. A remainder reaches the drive only when the file is closed.
  const int32_t sizes[] = {kUnit, kUnit + 3, 3 * kUnit + 100, 10, 0};
  for (int32_t size : sizes) {
    SCOPED_TRACE(size);
    const std::string name = "f" + std::to_string(size) + ".usr";
    const std::vector<uint8_t> data = PatternBytes(static_cast<size_t>(size), 3);
    struct {
      int32_t created = -1, status = -1, statusAfter = -1, sizeAfter = -1;
      bool openAfter = true, readBack = false;
    } r;
    k->OnTask([&] {
      tOutFile out;
      int16_t slot = -1;
      r.created = out.Create(kDrive, tString::FromUtf8(name), 0, 0, 4, 0, slot);
      out.Write(data.data(), size);
      r.status = out.Status();
      const int32_t id = out.FileId();
      out.Close();
      r.statusAfter = out.Status();
      tFileInfo info;
      // Looked up again by id after closing, so that size and open state are those of the finished
      // file.
      tFlashClient().FindFile(id, info);
      r.sizeAfter = info.size;
      r.openAfter = info.openForWriting;
      tFile in;
      in.Open(id, true);
      r.readBack = true;
      for (int32_t i = 0; i < size && r.readBack; ++i) {
        // Preset to a value of its own, so that a read which stores nothing is not taken for the
        // byte before.
        uint8_t b = 0xEE;
        in.ReadByte(b);
        r.readBack = b == data[static_cast<size_t>(i)];
      }
    });
    EXPECT_EQ(r.created, 0);
    EXPECT_EQ(r.status, tOutFile::kOpen);
    EXPECT_EQ(r.statusAfter, tOutFile::kClosed);
    EXPECT_EQ(r.sizeAfter, size);
    EXPECT_FALSE(r.openAfter);
    EXPECT_TRUE(r.readBack);
    // Compared on the host as well, because the handle alone could read back what was never stored
    // in the folder.
    EXPECT_EQ(home.Read("media/card/" + name), data);
  }
}

TEST_F(FileWriteTest, TypedValuesAcrossUnitsAndAppendingKeepEveryByte) {
  struct {
    int32_t id = -1;
    bool appended = false, refusedTwice = true, valuesOk = false;
    int32_t size = 0;
  } r;
  k->OnTask([&] {
    tOutFile out;
    int16_t slot = -1;
    out.Create(kDrive, tString::FromText("v.dat"), 0, 0, 0, 0, slot);
    // 5000 values of four bytes are 20000 bytes, which cross the 8192-byte unit boundary twice.
    for (int32_t i = 0; i < 5000; ++i) out.WriteLong(i * 3 + 1);
    // The single byte makes the length odd, so the appended short starts at offset 20001, in the
    // middle of a unit.
    out.WriteByte(0x5A);
    r.id = out.FileId();
    out.Close();

    r.appended = out.OpenAppend(r.id);
    tOutFile second;
    // The file is already open for writing through out, so a second writer must be refused.
    r.refusedTwice = !second.OpenAppend(r.id);
    out.WriteShort(-2);
    out.Close();

    tFile in;
    in.Open(r.id, true);
    r.valuesOk = true;
    for (int32_t i = 0; i < 5000 && r.valuesOk; ++i) {
      int32_t v = 0;
      in.ReadLong(v);
      r.valuesOk = v == i * 3 + 1;
    }
    uint8_t marker = 0;
    int16_t tail = 0;
    in.ReadByte(marker).ReadShort(tail);
    r.valuesOk = r.valuesOk && marker == 0x5A && tail == -2;
    r.size = in.FileSize();
  });
  EXPECT_TRUE(r.appended);
  EXPECT_TRUE(r.refusedTwice);
  EXPECT_TRUE(r.valuesOk);
  EXPECT_EQ(r.size, 5000 * 4 + 3);
  EXPECT_EQ(home.Read("media/card/v.dat").size(), 20003u);
}

TEST_F(FileWriteTest, ATenByteFileIsContinuedAtItsEnd) {
  home.Write("media/card/ten.usr", PatternBytes(10, 7));
  // The drive lists a file it did not have only when mounted again.
  std::filesystem::rename(home / "media/card", home / "away");
  // This poll has to fall between the two renames: the drive must see the folder missing once, or
  // its return would not count as a new mount.
  k->Poll();
  std::filesystem::rename(home / "away", home / "media/card");
  k->Poll();
  int32_t id = -1;
  bool appended = false;
  int32_t offset = -1;
  k->OnTask([&] { tFile::FindFileId(kDrive, tString::FromText("ten.usr"), id); });
  // Checked between the two tasks, so that nothing is appended under an id that was not found.
  ASSERT_GE(id, 0);
  k->OnTask([&] {
    tOutFile out;
    appended = out.OpenAppend(id);
    // The buffer's place in the file plus the position in the buffer gives the file offset of the
    // next byte, which must be 10, right behind the existing content.
    offset = out.BufferOffset() + out.WritePosition();
    // There is no Close: out goes out of scope when the task's function ends, and the three bytes
    // must still be in the folder afterwards.
    for (uint8_t b : {1, 2, 3}) out.WriteByte(b);
  });
  EXPECT_TRUE(appended);
  EXPECT_EQ(offset, 10);
  std::vector<uint8_t> expected = PatternBytes(10, 7);
  expected.insert(expected.end(), {1, 2, 3});
  EXPECT_EQ(home.Read("media/card/ten.usr"), expected);
}

TEST_F(FileWriteTest, CreatingWhereNothingCanBeWrittenFails) {
  int32_t folder = -1, empty = -1, outside = -1;
  // Preset to 7, so the -1 expected at the end proves that a failed Create sets the slot itself.
  int16_t slots[3] = {7, 7, 7};
  k->OnTask([&] {
    tOutFile out;
    // Drive 1 answers that it cannot be written, while drives 0 and 9 both give 4.
    folder = out.Create(1, tString::FromText("a.usr"), 0, 0, 4, 0, slots[0]);
    empty = out.Create(0, tString::FromText("a.usr"), 0, 0, 4, 0, slots[1]);
    outside = out.Create(9, tString::FromText("a.usr"), 0, 0, 4, 0, slots[2]);
  });
  EXPECT_EQ(folder, kCreateNotWritable);
  EXPECT_EQ(empty, 4);
  EXPECT_EQ(outside, 4);
  for (int16_t s : slots) EXPECT_EQ(s, -1);
}

}  // namespace
}  // namespace storage_test
