// The devices kept in host files beside the program or named by the user's
// configuration: the ROM image, the internal flash, the host file list and
// the single file, each against small images written here.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "kernel/debug_trace.h"
#include "storage/file_types.h"
#include "storage/flash_device.h"
#include "storage/host_file_devices.h"
#include "storage/rom_device.h"
#include "temp_folder.h"

namespace storage_test {
namespace {

// Stores v low byte first, so 1500 (0x5DC) becomes DC 05 00 00. Indexing does not grow the vector,
// so the caller must have sized it to at least at + 4 bytes.
void Put32(std::vector<uint8_t>& bytes, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

// A ROM image of our own: the table signature, the count, the entries, and
// each file's bytes at its offset.
struct tRomFile {
  // Goes into the table entry as two bytes, low byte first: 1000 (0x3E8) is stored as E8 03.
  int16_t kind;
  std::vector<uint8_t> bytes;
};
// The header takes 1024 bytes: the count at offset 10, then ten-byte entries from offset 14
// holding offset, size and kind. File bytes follow back to back without alignment, so files of
// 1500, 700 and 100 bytes start at 1024, 2524 and 3224. The count is written as given and need not
// match files.size(), which lets a test store 12 or -3.
std::vector<uint8_t> RomImage(const std::vector<tRomFile>& files, int32_t count) {
  std::vector<uint8_t> image(1024, 0);
  image[0] = 0xA5;
  image[1] = 0x5A;
  Put32(image, 10, static_cast<uint32_t>(count));
  for (size_t i = 0; i < files.size() && i < 10; ++i) {
    // Taken before the insert, while the image's size is still the place where this file will
    // begin.
    const size_t offset = image.size();
    image.insert(image.end(), files[i].bytes.begin(), files[i].bytes.end());
    const size_t entry = 14 + 10 * i;
    Put32(image, entry, static_cast<uint32_t>(offset));
    Put32(image, entry + 4, static_cast<uint32_t>(files[i].bytes.size()));
    image[entry + 8] = static_cast<uint8_t>(files[i].kind);
    image[entry + 9] = static_cast<uint8_t>(files[i].kind >> 8);
  }
  return image;
}

// A null block becomes an empty vector, so a failed read shows up as a failed comparison and not
// as a crash. The caller must not ask for more bytes than the device's block holds.
std::vector<uint8_t> Block(const uint8_t* data, size_t n) {
  return data ? std::vector<uint8_t>(data, data + n) : std::vector<uint8_t>();
}

// Bytes past the end of the source stay zero, which matches the zero fill expected of a file's
// last block. For 1500 bytes, a slice of 512 from 1024 holds 476 bytes of the file and 36 zeros.
std::vector<uint8_t> Slice(const std::vector<uint8_t>& bytes, size_t from, size_t n) {
  std::vector<uint8_t> out(n, 0);
  for (size_t i = 0; i < n && from + i < bytes.size(); ++i) out[i] = bytes[from + i];
  return out;
}

// ---------------------------------------------------------------------------
// ROM image

TEST(RomDevice, ATableImageListsItsFilesByKind) {
  tUnitHome home;
  const std::vector<uint8_t> map = PatternBytes(1500, 1);
  const std::vector<uint8_t> chart = PatternBytes(700, 2);
  const std::vector<uint8_t> sonar = PatternBytes(100, 3);
  const std::vector<uint8_t> image =
      RomImage({{5, map}, {1000, chart}, {2000, sonar}}, 3);
  home.Write("BackGroundMap16.sp0", image);
  tRomDevice rom(0, 3);
  rom.Mount();
  EXPECT_TRUE(rom.IsPresent());
  EXPECT_FALSE(rom.IsCacheable());
  ASSERT_EQ(rom.FileSlotCount(), 3);
  const struct {
    const char* name;
    int32_t type;
    int32_t size;
  } expected[] = {{"Background Map.bt5", 1, 1500}, {"Demo Vector Chart.001", 12, 700}, {"Demo Sonar Chart.blg", 15, 100}};
  for (int16_t i = 0; i < 3; ++i) {
    EXPECT_EQ(rom.GetFileName(i).ToUtf8(), expected[i].name);
    EXPECT_EQ(rom.GetFileType(i), expected[i].type);
    EXPECT_EQ(rom.GetFileSize(i), expected[i].size);
  }
  EXPECT_EQ(Block(rom.ReadBlock(0, 512), 512), Slice(map, 512, 512));
  // Offsets count from the file's own start. The chart begins at 1024 + 1500 = 2524, which is no
  // multiple of 512, so the device must add the entry's offset without rounding it.
  EXPECT_EQ(Block(rom.ReadBlock(1, 0), 512), Slice(image, 1024 + 1500, 512));
  EXPECT_EQ(rom.GetLabel().ToUtf8(), "ROM");
  // Starts at 0 so that the -1 below can only come from the refused create.
  int16_t index = 0;
  EXPECT_EQ(rom.CreateFile(1, tString::FromText("x"), 0, 0, 1, 0, index), kCreateNotSupported);
  EXPECT_EQ(index, -1);
  EXPECT_EQ(rom.Format(tString()), kFormatRefused);
  EXPECT_EQ(rom.DeleteFile(0), kDeleteRefused);
}

// The unit read any address outside its 16 MB as the ROM's first bytes; a
// read there, or past what the image holds, now fails.
TEST(RomDevice, ReadsOutsideTheImageFail) {
  tUnitHome home;
  const std::vector<uint8_t> map = PatternBytes(3000, 4);
  home.Write("BackGroundMap16.sp0", RomImage({{5, map}}, 1));
  tRomDevice rom(0, 3);
  rom.Mount();
  ASSERT_TRUE(rom.IsPresent());
  // The image is 1024 + 3000 = 4024 bytes long. This block covers 3072 to 3584 and is wholly
  // inside, while offset 8192 would start at 9216.
  EXPECT_NE(rom.ReadBlock(0, 2048), nullptr);
  EXPECT_EQ(rom.ReadBlock(0, 8192), nullptr);              // past the image's end
  EXPECT_EQ(rom.ReadBlock(0, tRomDevice::kRomBytes), nullptr);  // past the ROM
  EXPECT_EQ(rom.ReadBlock(0, -512), nullptr);
  EXPECT_EQ(rom.ReadBlock(1, 0), nullptr);  // no such file
}

TEST(RomDevice, ARawMapImageIsOneBackgroundMapAndNoImageIsNoRom) {
  tUnitHome home;
  std::vector<uint8_t> raw = PatternBytes(2048, 5);
  // These first two bytes mark a raw map; a table image starts with A5 5A instead.
  raw[0] = 0x55;
  raw[1] = 0xAA;
  home.Write("BackGroundMap16.sp0", raw);
  tRomDevice rom(0, 3);
  rom.Mount();
  EXPECT_TRUE(rom.IsPresent());
  ASSERT_EQ(rom.FileSlotCount(), 1);
  // The size reported for a raw map is the full 16 MB, although the file here holds 2048 bytes, so
  // it does not tell how far reads can go.
  EXPECT_EQ(rom.GetFileSize(0), 16 * 1024 * 1024);
  EXPECT_EQ(rom.GetFileType(0), 1);
  // A raw map has no table in front, so file offset and image offset are the same.
  EXPECT_EQ(Block(rom.ReadBlock(0, 1024), 512), Slice(raw, 1024, 512));

  // Instance 1 reads "BackGroundMap16.sp1", which is not there; the trace
  // says so once, however often the poll mounts it.
  ResetDebugTrace();
  tRomDevice second(1, 4);
  second.Mount();
  second.Mount();
  EXPECT_EQ(PeekDebugTraceLines(), std::vector<std::string>{"No ROM found"});
  EXPECT_FALSE(second.IsPresent());
  // The slot count is 1 even without a ROM, so it cannot stand in for IsPresent(); a read of that
  // slot gives null.
  EXPECT_EQ(second.FileSlotCount(), 1);
  EXPECT_EQ(second.ReadBlock(0, 0), nullptr);

  // Another first block: a file, but no ROM.
  home.Write("BackGroundMap16.sp0", PatternBytes(600, 9));
  tRomDevice other(0, 3);
  other.Mount();
  EXPECT_FALSE(other.IsPresent());
}

TEST(RomDevice, ATableTakesAtMostTenEntries) {
  tUnitHome home;
  std::vector<tRomFile> files(10, tRomFile{5, PatternBytes(10, 1)});
  // The image has ten real entries, but its count claims 12 or -3. The first is cut to 10 and the
  // second taken as 0, so the stored count never leads past the table.
  for (int32_t count : {12, -3}) {
    home.Write("BackGroundMap16.sp0", RomImage(files, count));
    tRomDevice rom(0, 3);
    rom.Mount();
    EXPECT_EQ(rom.FileSlotCount(), count < 0 ? 0 : 10) << count;
  }
}

// ---------------------------------------------------------------------------
// Internal flash

class FlashDeviceTest : public ::testing::Test {
 protected:
  // Handed to the constructor by most tests here, so that they do not depend on a settings file.
  static constexpr uint32_t kKey = kDefaultFlashUnlockKey;
  // Writes n bytes of the pattern as the file handles do: whole blocks, then
  // the final size.
  static void WriteFile(tFlashDevice& flash, int16_t index, const std::vector<uint8_t>& bytes,
                        int32_t finalSize) {
    std::vector<uint8_t> padded = bytes;
    // Rounds up to whole blocks of 512: 1000 bytes become 1024, 1500 become 1536. The padding
    // reaches the device, and the true length is told at the close.
    padded.resize((bytes.size() + 511) / 512 * 512, 0);
    for (size_t at = 0; at < padded.size(); at += 512) {
      flash.WriteBlock(index, static_cast<int32_t>(at), padded.data() + at);
    }
    flash.CloseWrite(index, finalSize);
  }
  std::vector<uint8_t> Image() const { return home.Read("unit.am0"); }

  tUnitHome home;
};

TEST_F(FlashDeviceTest, WritesNeedTheUnlockKey) {
  tFlashDevice flash(0, 0, kKey);
  flash.Mount();
  EXPECT_TRUE(flash.IsPresent());
  EXPECT_TRUE(home.Exists("unit.am0"));
  EXPECT_EQ(flash.FileSlotCount(), 4);
  int16_t index = 0;
  EXPECT_EQ(flash.CreateFile(1, tString::FromText("any"), 0, 0, 5, 1000, index), kCreateNotSupported);
  EXPECT_EQ(index, -1);
  // The conversion to int32_t keeps the key's bits. A wrong key leaves the device locked.
  EXPECT_EQ(flash.Unlock(static_cast<int32_t>(kKey + 1)), kUnlockWrongGuard);
  EXPECT_TRUE(flash.IsWriteLocked());
  EXPECT_EQ(flash.Unlock(static_cast<int32_t>(kKey)), kUnlockOk);
  EXPECT_EQ(flash.CreateFile(1, tString::FromText("any"), 0, 0, 5, 1000, index), kCreateOk);
  // The slot follows from the file type and not from the name or the order of creation: type 5
  // goes to slot 2, type 8 to slot 0 and type 6 to slot 3. The name shown is the slot's own, so
  // "any" is dropped, while the tag is the caller's.
  EXPECT_EQ(index, 2);
  EXPECT_EQ(flash.GetFileName(2).ToUtf8(), "Main Program.vaf");
  EXPECT_EQ(flash.GetFileTag(2), 1);
  // The device is unlocked by now, so these two are refused for their types, 2 and 99, which have
  // no slot to go to.
  EXPECT_EQ(flash.CreateFile(2, tString::FromText("any"), 0, 0, 2, 10, index), kCreateNotSupported);
  EXPECT_EQ(flash.CreateFile(2, tString::FromText("any"), 0, 0, 99, 10, index), kCreateNotSupported);
}

TEST_F(FlashDeviceTest, ABootLoaderGrowsTo45056Bytes) {
  tFlashDevice flash(0, 0, kKey);
  flash.Mount();
  flash.Unlock(static_cast<int32_t>(kKey));
  int16_t index = -1;
  ASSERT_EQ(flash.CreateFile(1, tString(), 0, 0, 8, 49152, index), kCreateOk);
  ASSERT_EQ(index, 0);
  // The bound of 100 ends the loop if the device never refuses. Eleven extends of 4096 bytes make
  // 45056, one unit less than the 49152 asked for at creation.
  int extends = 0;
  while (flash.ExtendFile(index) && extends < 100) ++extends;
  EXPECT_EQ(extends * 4096, 45056);
}

// The unit wrote every file from the image's start, so the user data area
// went over the main program; each now lives at its own address.
TEST_F(FlashDeviceTest, EachFileLivesAtItsOwnAddress) {
  tFlashDevice flash(0, 0, kKey);
  flash.Mount();
  flash.Unlock(static_cast<int32_t>(kKey));
  const std::vector<uint8_t> program = PatternBytes(1000, 1);
  const std::vector<uint8_t> data = PatternBytes(1500, 2);
  int16_t index = -1;
  ASSERT_EQ(flash.CreateFile(1, tString(), 0, 0, 5, 1000, index), kCreateOk);
  WriteFile(flash, index, program, 1000);
  ASSERT_EQ(flash.CreateFile(2, tString(), 0, 0, 6, 1500, index), kCreateOk);
  ASSERT_EQ(index, 3);
  WriteFile(flash, index, data, 1500);

  const std::vector<uint8_t> image = Image();
  // Two blocks of the program at 53248, three of the data at 1835008.
  EXPECT_EQ(Slice(image, 53248, 1000), program);
  EXPECT_EQ(Slice(image, 1835008, 1500), data);
  // The image ends after the last whole block written: three blocks of 512 for 1500 bytes, with
  // the padding included.
  EXPECT_EQ(image.size(), 1835008u + 1536u);
  // The program's second block holds its last 488 bytes and 24 zeros of padding.
  EXPECT_EQ(Block(flash.ReadBlock(2, 512), 512), Slice(program, 512, 512));
  EXPECT_EQ(Block(flash.ReadBlock(3, 1024), 512), Slice(data, 1024, 512));
  EXPECT_EQ(flash.ReadBlock(3, 262144), nullptr);  // past the row
}

TEST_F(FlashDeviceTest, AFileClosedWithAnotherSizeIsDropped) {
  tFlashDevice flash(0, 0, kKey);
  flash.Mount();
  flash.Unlock(static_cast<int32_t>(kKey));
  int16_t index = -1;
  ASSERT_EQ(flash.CreateFile(1, tString(), 0, 0, 5, 1000, index), kCreateOk);
  // The file was created with 1000 bytes but is closed with 900. Both padded blocks have been
  // written by then, and the mismatch found at the close takes them out of the image again.
  WriteFile(flash, index, PatternBytes(900, 3), 900);
  EXPECT_TRUE(Image().empty());
}

// The unit's built-in key now comes from the settings file, with the same
// value when the file does not give one.
TEST_F(FlashDeviceTest, TheUnlockKeyIsASetting) {
  // The key may be hexadecimal or decimal, the section name in either case, with spaces around the
  // equals sign. Text that is no number gives the default, and so does 0x123456789, which needs
  // more than 32 bits and is not cut down to fit.
  const struct {
    const char* text;
    uint32_t key;
  } cases[] = {
      {"", kDefaultFlashUnlockKey},
      {"[INTERNAL FLASH]\nUnlockKey=0x1234ABCD\n", 0x1234ABCD},
      {"[Internal Flash]\nUnlockKey = 42\n", 42},
      {"[INTERNAL FLASH]\nUnlockKey=maybe\n", kDefaultFlashUnlockKey},
      {"[INTERNAL FLASH]\nUnlockKey=0x123456789\n", kDefaultFlashUnlockKey},
  };
  for (const auto& c : cases) {
    home.Settings(c.text);
    EXPECT_EQ(InternalFlashUnlockKey(), c.key) << c.text;
  }
  home.Settings("[INTERNAL FLASH]\nUnlockKey=0x1234ABCD\n");
  // Without a key argument the device takes the one from the settings, so they are written before
  // it is built. The default key then no longer unlocks it.
  tFlashDevice flash(0, 0);
  EXPECT_EQ(flash.Unlock(static_cast<int32_t>(kDefaultFlashUnlockKey)), kUnlockWrongGuard);
  EXPECT_EQ(flash.Unlock(0x1234ABCD), kUnlockOk);
}

// ---------------------------------------------------------------------------
// Host file list and single file

class HostFilesTest : public ::testing::Test {
 protected:
  HostFilesTest() {
    home.MakeFolder("maps");
    home.MakeFolder("private");
    // Only "maps" is configured; "private" exists beside it as a place outside. The tests pass
    // these settings through UseSettings and need no settings file.
    settings.folders = {home / "maps"};
  }

  tUnitHome home;
  tHostFileSettings settings;
};

TEST_F(HostFilesTest, TheListNamesFilesInsideTheConfiguredFoldersOnly) {
  home.Write("maps/a.ky5", PatternBytes(10000, 1));
  home.Write("maps/sub/b.usr", PatternBytes(300, 2));
  home.Write("private/secret.usr", PatternBytes(50, 3));
  // The link's own path is inside the folder but its target is not, so the check has to follow
  // links. The assert matters: without the link, its entry would count as a missing file inside
  // the folder and stay listed, making four.
  ASSERT_EQ(symlink((home / "private/secret.usr").c_str(), (home / "maps/link.usr").c_str()), 0);
  // Six paths, with trailing spaces and blank lines between them that must not become entries. The
  // two ways of naming secret.usr and the link to it drop out, which leaves a.ky5, b.usr and
  // missing.ky5 in slots 0, 1 and 2.
  home.Write("maps/list.txt", home / "maps/a.ky5" + "  \n\n" + home / "maps/sub/b.usr" + "\n" +
                                  home / "private/secret.usr" + "\n" + home / "maps/../private/secret.usr" +
                                  "\n" + home / "maps/link.usr" + "\n" + home / "maps/missing.ky5\n");
  tRegistryDevice registry(0, 0);
  registry.UseSettings(settings);
  registry.Mount();
  EXPECT_FALSE(registry.IsPresent());  // no list yet
  registry.SetListFile(home / "maps/list.txt");
  registry.Mount();
  ASSERT_TRUE(registry.IsPresent());
  // The missing file is inside and stays listed; the others are outside.
  ASSERT_EQ(registry.FileSlotCount(), 3);
  // Shown by its own name; the device reads it by its path.
  EXPECT_EQ(registry.GetFileName(0).ToUtf8(), "a.ky5");
  EXPECT_EQ(registry.GetFileType(0), kMapLibraryFileType);
  EXPECT_EQ(registry.GetFileSize(0), 10000);
  EXPECT_EQ(registry.GetFileSize(1), 300);
  EXPECT_EQ(registry.GetFileSize(2), 0);
  EXPECT_EQ(registry.RootCount(), 2);
  EXPECT_FALSE(registry.OpenFile(2));

  // Reads from the list need the file opened first; without that ReadBlock gives null.
  ASSERT_TRUE(registry.OpenFile(0));
  EXPECT_EQ(Block(registry.ReadBlock(0, 0), 8192), Slice(PatternBytes(10000, 1), 0, 8192));
  // The second block of 8192 holds the file's last 1808 bytes and is filled up with 6384 zeros.
  EXPECT_EQ(Block(registry.ReadBlock(0, 8192), 8192), Slice(PatternBytes(10000, 1), 8192, 8192));
  registry.CloseFile(0);
  int16_t index = 0;
  EXPECT_EQ(registry.CreateFile(1, tString::FromText("x"), 0, 0, 3, 0, index), kCreateNotSupported);

  // Without configured folders nothing is listed.
  tRegistryDevice unconfigured(1, 0);
  // An empty folder list admits nothing, not everything: the same list file that gave three
  // entries above gives none here.
  unconfigured.UseSettings(tHostFileSettings{});
  unconfigured.SetListFile(home / "maps/list.txt");
  unconfigured.Mount();
  EXPECT_EQ(unconfigured.FileSlotCount(), 0);
}

TEST_F(HostFilesTest, ANewListOrAReadOfAClosedFileIsANewMedium) {
  home.Write("maps/a.ky5", PatternBytes(100, 1));
  home.Write("maps/list.txt", home / "maps/a.ky5" + "\n");
  tRegistryDevice registry(0, 0);
  registry.UseSettings(settings);
  registry.SetListFile(home / "maps/list.txt");
  registry.Mount();
  const int32_t stamp = registry.GetMediaId();
  // Asking twice must give the same id, or a poll would see a new medium each time. The checks
  // below rely on this: a changed id then comes from the step between the two calls.
  EXPECT_EQ(registry.GetMediaId(), stamp);
  registry.SetListFile(home / "maps/list.txt");  // the same list again
  EXPECT_NE(registry.GetMediaId(), stamp);
  registry.Mount();
  // Fetched again after the mount, as the baseline for the read that follows.
  const int32_t again = registry.GetMediaId();
  EXPECT_EQ(registry.GetMediaId(), again);
  // The read fails because the file was not opened, and the failure itself changes the media id,
  // so the next poll sees a new medium.
  EXPECT_EQ(registry.ReadBlock(0, 0), nullptr);  // not open
  EXPECT_NE(registry.GetMediaId(), again);
}

TEST_F(HostFilesTest, TheSingleFileIsWrittenInPlaceAndEndsWhereTheWriterStopped) {
  home.Write("maps/card.bin", PatternBytes(20000, 7));
  tSingleFileDevice single(0, 0);
  single.UseSettings(settings);
  single.Mount();
  const int32_t before = single.GetMediaId();
  single.SetPath(home / "maps/card.bin");
  EXPECT_NE(single.GetMediaId(), before);
  EXPECT_EQ(single.FileSlotCount(), 1);
  EXPECT_EQ(single.GetFileSize(0), 20000);
  EXPECT_EQ(single.GetFileName(0).ToUtf8(), "card.bin");
  // Unlike the host file list, the single file is read here without an OpenFile first.
  EXPECT_EQ(Block(single.ReadBlock(0, 8192), 8192), Slice(PatternBytes(20000, 7), 8192, 8192));

  int16_t index = -1;
  // Creating takes over the one slot and the file already there; the tag and type come from this
  // call.
  ASSERT_EQ(single.CreateFile(5, tString::FromText("whatever.usr"), 0, 0, 3, 0, index), kCreateOk);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(single.GetFileTag(0), 5);
  EXPECT_EQ(single.GetFileType(0), 3);
  std::vector<uint8_t> block = PatternBytes(8192, 1);
  single.WriteBlock(0, 0, block.data());
  // The final size cuts the file: 8192 bytes were written over the old 20000, and 100 remain.
  // Neither the rest of the block nor the old contents beyond it survive.
  single.CloseWrite(0, 100);
  EXPECT_EQ(home.Read("maps/card.bin"), Slice(block, 0, 100));
}

TEST_F(HostFilesTest, ASingleFileOutsideTheFoldersIsNotUsed) {
  home.Write("private/card.bin", PatternBytes(100, 7));
  tSingleFileDevice single(0, 0);
  single.UseSettings(settings);
  // Mounted before the path is set, so SetPath has to check the folder and take effect without
  // another mount.
  single.Mount();
  single.SetPath(home / "private/card.bin");
  EXPECT_EQ(single.FileSlotCount(), 0);
  EXPECT_EQ(single.GetFileSize(0), 0);
  EXPECT_EQ(single.ReadBlock(0, 0), nullptr);
  int16_t index = 0;
  EXPECT_EQ(single.CreateFile(5, tString::FromText("x"), 0, 0, 3, 0, index), kCreateNotWritable);
  EXPECT_EQ(index, -1);
  // A missing file inside is made.
  single.SetPath(home / "maps/new.bin");
  EXPECT_EQ(single.FileSlotCount(), 1);
  EXPECT_TRUE(home.Exists("maps/new.bin"));
}

}  // namespace
}  // namespace storage_test
