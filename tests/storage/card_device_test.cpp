/*
 * Runs the card device over image files, once with FAT volumes and once with the native block
 * layout. The FAT tests build or check images with mkfs.fat, fsck.fat and mtools, so the device's
 * reading and writing are measured against independent programs. The native tests let the device
 * format an image or write a directory by hand with WriteNativeImage, then insert the card and
 * look at files, chains and free space. ReadFile and WriteFile serve both halves and drive the
 * device in the order it needs: open or create, go block by block, close.
 */
#include "storage/card_device.h"

#include <gtest/gtest.h>

#include <fstream>

#include "card_fixture.h"
#include "storage/block_cache.h"
#include "storage/fat_volume.h"
#include "storage/file_types.h"
#include "temp_folder.h"

namespace storage {
namespace {

using storage_test::FileBytes;
using storage_test::PutLe;
using storage_test::RunTool;
using storage_test::tImageCard;
using storage_test::tTempFolder;
using storage_test::tVolumeBinding;

// The native tests count image sizes, chains and free space in this unit.
constexpr int32_t kBlock = tFatDevice::kBlockBytes;

// What a file of the device holds, read block by block as the file handles do.
std::vector<uint8_t> ReadFile(tFatDevice& device, int16_t index) {
  std::vector<uint8_t> bytes;
  EXPECT_TRUE(device.OpenFile(index));
  const int32_t size = device.GetFileSize(index);
  for (int32_t offset = 0; offset < size; offset += 512) {
    const uint8_t* block = device.ReadBlock(index, offset);
    EXPECT_NE(block, nullptr) << offset;
    // EXPECT_NE only records the failure, so the loop has to stop before it uses the null block.
    if (!block) break;
    // The last block is cut at the file's size: 3000 bytes are five whole blocks and 440 bytes of
    // the sixth.
    bytes.insert(bytes.end(), block, block + std::min(512, size - offset));
  }
  device.CloseFile(index);
  return bytes;
}

// Writes a new file the way a write stream does: whole allocation units,
// the file extended before each unit after the first, then closed at its
// final size.
int16_t WriteFile(tFatDevice& device, const char* name, int32_t type, const std::vector<uint8_t>& bytes,
                  int32_t* result = nullptr) {
  int16_t index = -1;
  // 99 is the file's tag, which a test reads back through GetFileTag.
  const int32_t created = device.CreateFile(99, tString::FromUtf8(name), 0, 0, type, 0, index);
  if (result) *result = created;
  if (created != kCreateOk) return -1;
  const int32_t unit = device.GetAllocationUnit();
  std::vector<uint8_t> padded = bytes;
  // Rounds up to whole units, so that each write has 512 bytes to take: with a 512-byte unit, 5000
  // bytes become 5120.
  padded.resize((bytes.size() + unit - 1) / unit * unit);
  for (size_t at = 0; at < padded.size(); at += 512) {
    device.WriteBlock(index, static_cast<int32_t>(at), padded.data() + at);
    // True when a unit has just been filled and more data follows. Extending after the last unit
    // would give the file one it doesn't need.
    if ((at + 512) % unit == 0 && at + 512 < padded.size()) {
      EXPECT_TRUE(device.ExtendFile(index));
    }
  }
  // Closes at the real length, not the padded one.
  device.CloseWrite(index, static_cast<int32_t>(bytes.size()));
  return index;
}

// Compares names exactly, including case, and passes over empty slots, so it also works after a
// deletion. Gives -1 if no file matches.
int16_t IndexOf(tFatDevice& device, const char* name) {
  for (int16_t i = 0; i < device.FileSlotCount(); ++i) {
    if (device.IsValidFile(i) && device.GetFileName(i).ToUtf8() == name) return i;
  }
  return -1;
}

// Make builds a volume with mkfs.fat, Tool fills it from the host side, and Insert puts it into a
// new device, in that order. The ASSERTs in these helpers end only the helper, not the test that
// called it.
class FatCardTest : public ::testing::Test {
 protected:
  void SetUp() override { REQUIRE_TOOLS(); }
  std::string Image() const { return folder / "card.img"; }
  void Make(const std::string& options, uint32_t kilobytes) {
    // mkfs.fat -C creates the image file itself and won't write over one that exists.
    std::filesystem::remove(Image());
    const auto r = RunTool("mkfs.fat " + options + " -C " + Image() + " " + std::to_string(kilobytes));
    ASSERT_EQ(r.code, 0) << r.output;
  }
  void Tool(const std::string& command) {
    const auto r = RunTool(command);
    ASSERT_EQ(r.code, 0) << command << "\n" << r.output;
  }
  void Insert() {
    device = std::make_unique<tImageCard>(Image());
    // The volume binding is in place before the card goes in, since inserting mounts it.
    binding = std::make_unique<tVolumeBinding>(device.get());
    device->Insert();
  }
  void TearDown() override {
    // The device goes before its binding. Left to the destructors the order would be reversed, as
    // the binding is declared last.
    device.reset();
    binding.reset();
  }

  tTempFolder folder;
  tTempFolder host;
  std::unique_ptr<tImageCard> device;
  std::unique_ptr<tVolumeBinding> binding;
};

TEST_F(FatCardTest, ListsTheCardsFilesWithTheirTypes) {
  // One sector per cluster makes the allocation unit 512 bytes, which is checked at the end.
  Make("-F 16 -s 1", 8000);
  host.Write("map.ky5", FileBytes(3000, 1));
  host.Write("chart.dat", FileBytes(100, 2));
  host.Write("secret.usr", FileBytes(10, 3));
  host.Write("DATA.usr", FileBytes(600, 4));
  const std::string i = " -i " + Image();
  Tool("mmd" + i + " ::/NAVIONIC ::/NAVIONIC/CHARTS ::/maps ::/hidden");
  Tool("mcopy" + i + " " + (host / "map.ky5") + " '::/maps/my big MAP.ky5'");
  Tool("mcopy" + i + " " + (host / "chart.dat") + " ::/NAVIONIC/CHARTS/chart.dat");
  Tool("mcopy" + i + " " + (host / "secret.usr") + " ::/hidden/secret.usr");
  Tool("mcopy" + i + " " + (host / "secret.usr") + " ::/secret2.usr");
  Tool("mcopy" + i + " " + (host / "DATA.usr") + " ::/DATA.usr");
  // A hidden directory hides the file inside it, and a hidden file is left out on its own; neither
  // may appear in the list.
  Tool("mattrib" + i + " +h ::/hidden");
  Tool("mattrib" + i + " +h ::/secret2.usr");
  Tool("mlabel" + i + " ::'MY CARD'");
  Insert();
  ASSERT_TRUE(device->IsPresent());
  ASSERT_TRUE(device->IsMounted());
  ASSERT_TRUE(device->IsFatMode());
  int32_t kind = -1;
  device->GetFormatKind(kind);
  EXPECT_EQ(kind, kFormatFat);
  EXPECT_EQ(device->FileSlotCount(), 1024);
  // Names and labels are shown with a capital at the start of each word and the rest in small
  // letters, so MY CARD becomes My Card.
  EXPECT_EQ(device->GetLabel().ToUtf8(), "My Card");
  std::map<std::string, std::pair<int32_t, int32_t>> files;
  // Stops at the first empty slot; a fresh mount fills the slots from 0 without gaps.
  for (int16_t k = 0; device->IsValidFile(k); ++k) {
    files[device->GetFileName(k).ToUtf8()] = {device->GetFileType(k), device->GetFileSize(k)};
  }
  // Comparing the whole map also proves that the two hidden files are absent.
  EXPECT_EQ(files, (std::map<std::string, std::pair<int32_t, int32_t>>{
                       {"Data.usr", {kUserDataFileType, 600}},
                       {"My Big Map.ky5", {kMapLibraryFileType, 3000}},
                       {"Chart.dat", {kChartFileType, 100}}}));
  const int16_t map = IndexOf(*device, "My Big Map.ky5");
  EXPECT_EQ(ReadFile(*device, map), FileBytes(3000, 1));
  // Not opened: nothing to read.
  EXPECT_EQ(device->ReadBlock(map, 0), nullptr);
  EXPECT_EQ(device->GetFileAttributes(map) & kFatArchive, kFatArchive);
  EXPECT_GT(device->GetFileTime(map), 0);
  EXPECT_EQ(device->GetAllocationUnit(), 512);
  EXPECT_EQ(device->GetBlockSize(), 8192);
}

TEST_F(FatCardTest, WrittenFilesAreExactlyTheirSizeAndReadByMtools) {
  Make("-F 12", 4000);
  Insert();
  const std::vector<uint8_t> bytes = FileBytes(5000, 7);
  int32_t result = -1;
  const int16_t index = WriteFile(*device, "Track Log.usr", kUserDataFileType, bytes, &result);
  ASSERT_EQ(result, kCreateOk);
  EXPECT_EQ(device->GetFileSize(index), 5000);
  EXPECT_EQ(device->GetFileTag(index), 99);
  const int16_t chart = WriteFile(*device, "harbour.nv2", kChartFileType, FileBytes(100, 8), &result);
  ASSERT_EQ(result, kCreateOk);
  EXPECT_EQ(device->GetFileName(chart).ToUtf8(), "Harbour.nv2");
  // Names clash regardless of case, so this one meets Track Log.usr.
  EXPECT_EQ(WriteFile(*device, "TRACK LOG.USR", kUserDataFileType, bytes, &result), -1);
  EXPECT_EQ(result, kCreateNameExists);
  EXPECT_EQ(WriteFile(*device, "a/b.usr", kUserDataFileType, bytes, &result), -1);
  EXPECT_EQ(result, kCreateIllegalName);
  // Neither the finished writes nor the refused creations may leave a file handle open.
  EXPECT_EQ(tFatDevice::OpenFatHandles(), 0);
  // The device lets go of the image before the host tools look at it.
  device.reset();
  binding.reset();
  // With -n fsck.fat changes nothing, and exit code 0 means it found no errors.
  EXPECT_EQ(RunTool("fsck.fat -n " + Image()).code, 0);
  ASSERT_EQ(RunTool("mcopy -i " + Image() + " '::/Track Log.usr' " + (host / "t")).code, 0);
  EXPECT_EQ(host.Read("t"), bytes);
  // A chart goes to the chart directory whatever name it was created with, and its name is stored
  // in capitals there.
  EXPECT_NE(RunTool("mdir -i " + Image() + " -/ -b ::").output.find("::/NAVIONIC/CHARTS/HARBOUR.NV2"), std::string::npos);
}

TEST_F(FatCardTest, DeleteRenameAndTheirRefusals) {
  Make("-F 12", 4000);
  Insert();
  const int16_t a = WriteFile(*device, "a.usr", kUserDataFileType, FileBytes(10, 1));
  const int16_t b = WriteFile(*device, "b.usr", kUserDataFileType, FileBytes(10, 2));
  const int16_t chart = WriteFile(*device, "c.nv2", kChartFileType, FileBytes(10, 3));
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);
  ASSERT_GE(chart, 0);
  // B.USR clashes with b.usr in the other slot, again regardless of case.
  EXPECT_EQ(device->RenameFile(a, tString::FromText("B.USR")), kRenameNameExists);
  EXPECT_EQ(device->RenameFile(a, tString::FromText("x*y")), kRenameIllegalName);
  EXPECT_EQ(device->RenameFile(chart, tString::FromText("d.nv2")), kRenameRefused);
  // Slot 500 exists in the table but holds no file.
  EXPECT_EQ(device->RenameFile(500, tString::FromText("z")), kRenameNoSuchFile);
  EXPECT_EQ(device->RenameFile(a, tString::FromText("Renamed.usr")), kRenameOk);
  EXPECT_EQ(device->GetFileName(a).ToUtf8(), "Renamed.usr");
  EXPECT_EQ(ReadFile(*device, a), FileBytes(10, 1));
  EXPECT_EQ(device->DeleteFile(chart), kDeleteRefused);
  EXPECT_EQ(device->DeleteFile(500), kDeleteNoSuchFile);
  EXPECT_EQ(device->DeleteFile(b), kDeleteOk);
  EXPECT_FALSE(device->IsValidFile(b));
  // A chart on the card keeps it from being formatted.
  EXPECT_EQ(device->Format(tString::FromText("X")), kFormatRefused);
  // Mounting again reads the directory from the card, so the deletion and the new name must have
  // been written there and not just kept in memory.
  device->Mount();
  EXPECT_EQ(IndexOf(*device, "B.usr"), -1);
  EXPECT_GE(IndexOf(*device, "Renamed.usr"), 0);
}

TEST_F(FatCardTest, FormatWritesAFreshLabelledVolume) {
  // A file of zeros has no volume on it, so the card is present but not mounted until it is
  // formatted.
  storage_test::MakeSparseFile(Image(), 31360 * 512);
  Insert();
  EXPECT_FALSE(device->IsMounted());
  EXPECT_EQ(device->Format(tString::FromText("Sailing")), kFormatOk);
  ASSERT_TRUE(device->IsMounted());
  EXPECT_TRUE(device->IsFatMode());
  EXPECT_EQ(device->GetLabel().ToUtf8(), "Sailing");
  EXPECT_EQ(device->SetLabel(tString::FromText("Harbours")), kLabelOk);
  // The star is not allowed in a label; the refused call leaves Harbours in place, as the mlabel
  // check at the end shows.
  EXPECT_EQ(device->SetLabel(tString::FromText("bad*label")), kLabelNotFound);
  ASSERT_GE(WriteFile(*device, "first.usr", kUserDataFileType, FileBytes(2000, 1)), 0);
  device.reset();
  binding.reset();
  const std::string part = folder / "part.img";
  // The volume starts at sector 32 of the card. fsck.fat wants a bare volume, so that part is
  // copied out, while mtools can be given the offset: 32 * 512 = 16384.
  ASSERT_EQ(RunTool("dd if=" + Image() + " of=" + part + " bs=512 skip=32 status=none").code, 0);
  const auto fsck = RunTool("fsck.fat -n " + part);
  EXPECT_EQ(fsck.code, 0) << fsck.output;
  EXPECT_NE(RunTool("mlabel -s -i " + Image() + "@@16384 ::").output.find("HARBOURS"), std::string::npos);
}

// ---------------------------------------------------------------------------
// The native block layout.

struct tNativeFile {
  // In bytes, as the directory claims; a test may claim more than the chain can hold.
  int32_t size;
  // Where the file's chain starts in the block table.
  int16_t firstBlock;
  int16_t type;
  // At most 34 bytes, the room left in a 44-byte record after the first 10.
  const char* name;
};

// Writes a native directory (both copies) the way the layout is documented,
// independent of the device's own writer.
void WriteNativeImage(const std::string& path, int32_t totalBlocks, int16_t slots,
                      const std::vector<tNativeFile>& files, const std::vector<std::pair<int, int>>& links) {
  // Blocks in one directory copy: a 36-byte header, 44 bytes per slot, 2 per card block and a
  // 2-byte checksum, rounded up. 5 slots and 40 blocks need 220 + 80 + 38 = 338 bytes, so one
  // block.
  const int32_t d = (44 * slots + 2 * totalBlocks + 38 + kBlock - 1) / kBlock;
  std::vector<uint8_t> image(static_cast<size_t>(d) * kBlock, 0);
  PutLe(image, 0, 0x0200, 2);
  PutLe(image, 4, static_cast<uint32_t>(slots), 2);
  std::memcpy(&image[6], "NATIVE", 6);
  for (size_t i = 0; i < files.size(); ++i) {
    const size_t at = 36 + 44 * i;
    PutLe(image, at, static_cast<uint32_t>(files[i].size), 4);
    PutLe(image, at + 4, static_cast<uint32_t>(files[i].firstBlock), 2);
    PutLe(image, at + 8, static_cast<uint32_t>(files[i].type), 2);
    std::memcpy(&image[at + 10], files[i].name, std::strlen(files[i].name));
  }
  const size_t table = 36 + 44 * size_t(slots);
  // Each entry names the block that follows; a block that names itself ends the chain.
  for (auto [block, next] : links) PutLe(image, table + 2 * block, static_cast<uint32_t>(next), 2);
  uint32_t sum = 0;
  // The checksum adds up all bytes before it, keeps the low 16 bits and is stored right after the
  // block table.
  for (size_t k = 0; k < table + 2 * size_t(totalBlocks); ++k) sum += image[k];
  PutLe(image, table + 2 * size_t(totalBlocks), sum & 0xFFFF, 2);
  // The file must exist first, because opening it for both reading and writing does not create it.
  storage_test::MakeSparseFile(path, uint64_t(totalBlocks) * kBlock);
  std::fstream out(path, std::ios::in | std::ios::out | std::ios::binary);
  for (int copy = 0; copy < 2; ++copy) {
    for (int32_t j = 0; j < d; ++j) {
      // The two copies alternate block by block: copy 0 takes blocks 0, 2, 4 and so on, copy 1
      // takes 1, 3, 5.
      out.seekp(std::streamoff(copy + 2 * j) * kBlock);
      out.write(reinterpret_cast<const char*>(&image[size_t(j) * kBlock]), kBlock);
    }
  }
}

class NativeCardTest : public ::testing::Test {
 protected:
  std::string Image() const { return folder / "native.img"; }
  // Each call makes a new device, so whatever a test sees afterwards was read from the image and
  // not remembered.
  void Insert(int32_t sectors = 0) {
    device = std::make_unique<tImageCard>(Image(), sectors);
    device->Insert();
  }
  // Changes one byte of the image behind the device's back, which leaves the stored checksum
  // wrong.
  void Poke(uint64_t offset, uint8_t value) {
    std::fstream f(Image(), std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(static_cast<std::streamoff>(offset));
    f.put(static_cast<char>(value));
  }
  tTempFolder folder;
  std::unique_ptr<tImageCard> device;
};

TEST_F(NativeCardTest, FormatNativeThenFilesSurviveARemount) {
  storage_test::MakeSparseFile(Image(), 64 * kBlock);
  Insert();
  EXPECT_FALSE(device->IsMounted());
  ASSERT_EQ(device->FormatNative(tString::FromText("Native Card")), kFormatOk);
  ASSERT_TRUE(device->IsMounted());
  EXPECT_FALSE(device->IsFatMode());
  int32_t kind = -1;
  device->GetFormatKind(kind);
  EXPECT_EQ(kind, kFormatNativeBlocks);
  EXPECT_EQ(device->FileSlotCount(), 30);
  // 64 blocks, two directory copies of one block each.
  EXPECT_EQ(device->FreeBytes(), uint64_t{62} * kBlock);
  const std::vector<uint8_t> bytes = FileBytes(20000, 5);
  const int16_t index = WriteFile(*device, "Route.usr", kUserDataFileType, bytes);
  ASSERT_GE(index, 0);
  // 20000 bytes take three blocks, so 62 free blocks become 59.
  EXPECT_EQ(device->FreeBytes(), uint64_t{59} * kBlock);
  Insert();
  ASSERT_TRUE(device->IsMounted());
  EXPECT_EQ(device->GetLabel().ToUtf8(), "Native Card");
  ASSERT_TRUE(device->IsValidFile(index));
  EXPECT_EQ(device->GetFileName(index).ToUtf8(), "Route.usr");
  EXPECT_EQ(device->GetFileSize(index), 20000);
  EXPECT_EQ(ReadFile(*device, index), bytes);
  // Cutting it to 10000 bytes frees the third block.
  device->CloseWrite(index, 10000);
  EXPECT_EQ(device->FreeBytes(), uint64_t{60} * kBlock);
  Insert();
  EXPECT_EQ(device->GetFileSize(index), 10000);
  EXPECT_EQ(device->FreeBytes(), uint64_t{60} * kBlock);
  EXPECT_EQ(device->RenameFile(index, tString::FromText("Other.usr")), kRenameOk);
  EXPECT_EQ(device->DeleteFile(index), kDeleteOk);
  Insert();
  EXPECT_FALSE(device->IsValidFile(index));
  // The deletion gives back the two blocks the shortened file still had.
  EXPECT_EQ(device->FreeBytes(), uint64_t{62} * kBlock);
}

TEST_F(NativeCardTest, ADamagedFirstCopyGivesWayToTheSecond) {
  WriteNativeImage(Image(), 40, 5, {{9000, 2, 3, "Data.usr"}}, {{2, 3}, {3, 3}});
  Insert();
  ASSERT_TRUE(device->IsMounted());
  EXPECT_EQ(device->GetFileSize(0), 9000);
  // Byte 100 falls in the empty second record, at 80 to 123; turning its 0 into 0x55 is enough to
  // break the sum.
  Poke(100, 0x55);  // a byte of copy 0's records
  Insert();
  ASSERT_TRUE(device->IsMounted());
  EXPECT_EQ(device->GetFileName(0).ToUtf8(), "Data.usr");
  Poke(kBlock + 100, 0x55);  // copy 1 too
  Insert();
  // Mounting from copy 1 did not repair copy 0, so with both damaged no directory is left to use.
  EXPECT_FALSE(device->IsMounted());
  EXPECT_FALSE(device->IsValidFile(0));
}

TEST_F(NativeCardTest, BrokenChainsAreCutAndLoopsEnd) {
  WriteNativeImage(Image(), 40, 5,
                   {{5 * kBlock, 2, 3, "Loop.usr"},       // 2 -> 3 -> 2 ...
                    {3 * kBlock, 10, 3, "Shared.usr"},    // 10 -> 3, already taken
                    {3 * kBlock, 20, 3, "Short.usr"},     // 20 ends at once
                    {kBlock, 60, 3, "Outside.usr"}},      // beyond the card
                   {{2, 3}, {3, 2}, {10, 3}, {20, 20}});
  Insert();
  ASSERT_TRUE(device->IsMounted());
  // Five blocks are claimed, but the chain returns to block 2 after two, and the size is cut to
  // match.
  EXPECT_EQ(device->GetFileSize(0), 2 * kBlock);
  // Slots are taken in order, so block 3 already belongs to Loop.usr and this file keeps only
  // block 10.
  EXPECT_EQ(device->GetFileSize(1), kBlock);
  EXPECT_EQ(device->GetFileSize(2), kBlock);
  // Block 60 is past the card's 40, so the file has no first block and its slot counts as empty.
  EXPECT_FALSE(device->IsValidFile(3));
  // Four blocks are in use; the rest of the data area is free.
  EXPECT_EQ(device->FreeBytes(), uint64_t{40 - 2 - 4} * kBlock);
  // A write reaches only the blocks a file has.
  std::vector<uint8_t> block(512, 0xAB);
  EXPECT_TRUE(device->OpenForWrite(0));
  // The offset lies just past the two blocks that were kept; the write is dropped and reading
  // there gives nothing.
  device->WriteBlock(0, 2 * kBlock, block.data());
  EXPECT_EQ(device->ReadBlock(0, 2 * kBlock), nullptr);
}

TEST_F(NativeCardTest, AFullCardRefusesNewFiles) {
  storage_test::MakeSparseFile(Image(), 8 * kBlock);
  Insert();
  ASSERT_EQ(device->FormatNative(tString()), kFormatOk);
  // Eight blocks less two for the directory leave six, and a 100-byte file takes a whole one, so
  // the seventh file finds no room.
  for (int i = 0; i < 6; ++i) {
    ASSERT_GE(WriteFile(*device, ("f" + std::to_string(i)).c_str(), 0, FileBytes(100, i)), 0) << i;
  }
  int32_t result = -1;
  EXPECT_EQ(WriteFile(*device, "more", 0, FileBytes(100, 9), &result), -1);
  EXPECT_EQ(result, kCreateNoFreeSlot);
  EXPECT_EQ(device->FreeBytes(), 0u);
}

TEST_F(NativeCardTest, TheProgramsImageCardMountsNatively) {
  storage_test::tUnitHome home;
  tFatImageDevice image(1, 2);
  EXPECT_TRUE(image.IsMediaPresent());
  EXPECT_EQ(image.GetMediaId(), 0);
  image.Mount();
  // The image file lies in the unit's home directory, here one of the test's own.
  EXPECT_EQ(image.ImagePath(), home / "unit.fl1");
  EXPECT_TRUE(image.IsPresent());
  // The media is there, but it holds no directory until FormatNative writes one.
  EXPECT_FALSE(image.IsMounted());
  ASSERT_EQ(image.FormatNative(tString::FromText("Flash")), kFormatOk);
  EXPECT_TRUE(image.IsMounted());
  // Not a card the FAT library serves: formatting it as FAT fails.
  EXPECT_EQ(image.Format(tString::FromText("x")), kFormatFailed);
  // Another pair of numbers has no image behind it, so no media is reported.
  EXPECT_FALSE(tFatImageDevice(3, 3).IsMediaPresent());
}

}  // namespace
}  // namespace storage
