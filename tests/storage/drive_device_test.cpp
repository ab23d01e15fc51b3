/*
 * Runs tDriveDevice over real folders and files on the host, in a temporary home that each test
 * fills for itself. A device made with (0, 1) serves the read-only Maps0 folder, and one made with
 * (1, 2) serves a removable volume found under the folders named in the settings. The tests put
 * files in place, mount the device, then work by file index and compare the answers with what is
 * on disk. The removable tests ask for the medium or its id before they call Mount. Besides
 * listing, reading and writing, they check which names and links are refused, when host
 * descriptors are held, and how a vanished file or volume shows.
 */
#include "storage/drive_device.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "storage/block_cache.h"
#include "storage/file_types.h"
#include "temp_folder.h"

namespace storage {
namespace {

using storage_test::PatternBytes;
using storage_test::tUnitHome;

// The home and the helpers the tests share. GoogleTest builds a new fixture for each test, so no
// file or setting passes from one test to the next.
class DriveDeviceTest : public ::testing::Test {
 protected:
  // The removable drives are the folders in home/media.
  void UseMediaFolder() {
    // MountPointsOnly=0 is what lets plain folders under media count as volumes, since a test
    // cannot mount a real one.
    home.MakeFolder("media");
    home.Settings("[Removable Media]\nFolders=" + home.Path() + "/media\nMountPointsOnly=0\n");
  }
  // Stops at the first index that is not valid. A deleted file leaves its index invalid, so after
  // a delete this list would end at the gap.
  static std::vector<std::string> Names(tDriveDevice& device) {
    std::vector<std::string> names;
    for (int16_t i = 0; device.IsValidFile(i); ++i) names.push_back(device.GetFileName(i).ToUtf8());
    return names;
  }
  // Returns the index CreateFile gives and puts its result code in *result. The file id is 41,
  // which a created file later reports as its tag.
  int16_t Create(tDriveDevice& device, const char* utf8, int32_t type, int32_t* result) {
    // Starts at neither -1 nor a likely index, so a -1 seen by a test was really stored by
    // CreateFile.
    int16_t index = 7;
    *result = device.CreateFile(41, tString::FromUtf8(utf8), 0, 0, type, 0, index);
    return index;
  }

  // Names below are relative to this home; home / "x" gives the host path.
  tUnitHome home;
};

// Lists root files by name, then those in Navionic/Charts. The file directly in Navionic, the
// folder named like a map file and the link must all stay out, which leaves four entries.
TEST_F(DriveDeviceTest, CardFolderListsRootThenChartsFilesOnly) {
  home.Write("Maps0/b.ky5", PatternBytes(1000));
  home.Write("Maps0/a.txt", "hello");
  home.Write("Maps0/ab", "x");
  home.Write("Maps0/Navionic/Charts/world.nv2", PatternBytes(3000));
  home.Write("Maps0/Navionic/readme.usr", "not listed");
  home.MakeFolder("Maps0/folder.ky5");
  home.Write("secret.usr", "outside the card");
  // The link's target exists and is readable, so the entry can be missing from the list only
  // because links are not followed.
  ASSERT_EQ(symlink((home / "secret.usr").c_str(), (home / "Maps0/link.usr").c_str()), 0);

  tDriveDevice device(0, 1);
  EXPECT_TRUE(device.IsMediaPresent());
  EXPECT_EQ(device.GetMediaId(), 1);
  device.Mount();
  EXPECT_TRUE(device.IsPresent());
  EXPECT_TRUE(device.IsMounted());
  EXPECT_EQ(device.SectorSize(), 512);
  EXPECT_EQ(device.FreeBytes(), 0u);
  EXPECT_EQ(device.GetLabel().ToUtf8(), "Map directory");
  // The names are the files' own, wherever they lie; the host path is apart.
  EXPECT_EQ(Names(device), (std::vector<std::string>{"a.txt", "ab", "b.ky5", "world.nv2"}));
  EXPECT_EQ(device.HostPath(0), home / "Maps0/a.txt");
  EXPECT_EQ(device.HostPath(3), home / "Maps0/Navionic/Charts/world.nv2");
  // Index 4 is one past the last file and gives an empty path rather than a failure.
  EXPECT_EQ(device.HostPath(4), "");
  EXPECT_EQ(device.GetFileType(0), 4);
  EXPECT_EQ(device.GetFileType(1), 0);
  EXPECT_EQ(device.GetFileType(2), kMapLibraryFileType);
  EXPECT_EQ(device.GetFileType(3), kChartFileType);
  EXPECT_EQ(device.GetFileSize(2), 1000);
  EXPECT_EQ(device.GetFileSize(3), 3000);
  // A file has the tag -1 until one is set.
  EXPECT_EQ(device.GetFileTag(0), -1);
  device.SetFileTag(0, 77);
  EXPECT_TRUE(device.HasFileTag(0, 77));
  EXPECT_EQ(device.GetFileAttributes(0), 0);
  EXPECT_EQ(device.GetFileTime(0), 0);
}

// The root files alone exceed the limit of 1024, so neither the last 476 of them nor the chart
// file gets an index.
TEST_F(DriveDeviceTest, AtMost1024FilesAreListedChartsLast) {
  // Counting from 10000 keeps every number five digits long, so name order is number order and
  // index 1023 must be f11023.txt.
  for (int i = 0; i < 1500; ++i) home.Write("Maps0/f" + std::to_string(10000 + i) + ".txt", "");
  home.Write("Maps0/Navionic/Charts/c.nv2", "");
  tDriveDevice device(0, 1);
  device.Mount();
  EXPECT_TRUE(device.IsValidFile(1023));
  EXPECT_FALSE(device.IsValidFile(1024));
  EXPECT_EQ(device.GetFileName(1023).ToUtf8(), "f11023.txt");

  // With fewer root files the chart folder's come after them.
  tUnitHome small;
  // By name alone a.nv2 would come before z.txt; its index 1 shows that the folder decides first.
  small.Write("Maps0/z.txt", "");
  small.Write("Maps0/Navionic/Charts/a.nv2", "");
  tDriveDevice device2(0, 1);
  device2.Mount();
  EXPECT_EQ(device2.HostPath(1), small / "Maps0/Navionic/Charts/a.nv2");
}

// A missing folder is not a missing medium: the device still reports itself present, only with no
// files.
TEST_F(DriveDeviceTest, MissingCardFolderMountsEmpty) {
  tDriveDevice device(0, 1);
  device.Mount();
  EXPECT_TRUE(device.IsPresent());
  EXPECT_FALSE(device.IsValidFile(0));
}

// The 1300 bytes take three blocks, and the last holds 276 bytes of the file. The remaining 236
// must read as zero.
TEST_F(DriveDeviceTest, BlocksReadThroughTheCacheAndAGoneFileFailsForGood) {
  const std::vector<uint8_t> bytes = PatternBytes(1300);
  home.Write("Maps0/data.ky5", bytes);
  tDriveDevice device(0, 1);
  device.Mount();
  tBlockCache cache;
  // The cache calls this when it needs the block from the device. Slot 0 is data.ky5, the only
  // file.
  auto reader = [](tStorageDevice* d, int16_t slot, int32_t offset) { return d->ReadBlock(slot, offset); };
  for (int32_t offset : {0, 512, 1024}) {
    bool ok = false;
    tSharedPtr block = cache.GetBlock(1, offset, device.SectorSize(), reader, 0, &device, ok);
    ASSERT_TRUE(ok);
    const uint8_t* data = static_cast<const uint8_t*>(block.Get());
    for (int32_t i = 0; i < 512; ++i) {
      const size_t at = static_cast<size_t>(offset + i);
      ASSERT_EQ(data[i], at < bytes.size() ? bytes[at] : 0) << at;
    }
  }
  // Once a read finds the file gone, its index is dead for this mount: the name turns empty, and
  // putting the same file back does not revive it.
  std::filesystem::remove(home / "Maps0/data.ky5");
  EXPECT_EQ(device.ReadBlock(0, 0), nullptr);
  EXPECT_TRUE(device.GetFileName(0).IsEmpty());
  home.Write("Maps0/data.ky5", bytes);
  EXPECT_EQ(device.ReadBlock(0, 0), nullptr);
}

// Host descriptors of this process open on the file.
int DescriptorsOn(const std::string& file) {
  // The links under /proc/self/fd hold resolved paths, so the file's own path must be resolved too
  // before comparing. The file has to exist, or canonical throws.
  const std::filesystem::path target = std::filesystem::canonical(file);
  int count = 0;
  for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    // A descriptor may be closed between being listed and being read; the error code lets such an
    // entry be skipped instead of throwing.
    const std::filesystem::path link = std::filesystem::read_symlink(fd.path(), error);
    if (!error && link == target) ++count;
  }
  return count;
}

// Follows the number of host descriptors on one file through reads, nested opens, a write and an
// unmount. OpenFile calls are counted, and the descriptor is kept only while at least one is
// outstanding.
TEST_F(DriveDeviceTest, AnOpenFileKeepsOneDescriptorUntilClosedWrittenOrUnmounted) {
  UseMediaFolder();
  const std::vector<uint8_t> bytes = PatternBytes(1300);
  home.Write("media/CARD/data.ky5", bytes);
  const std::string file = home / "media/CARD/data.ky5";
  tDriveDevice device(1, 2);
  ASSERT_TRUE(device.IsMediaPresent());
  device.Mount();
  // Touches all three blocks of the file. A failed ASSERT here leaves only the lambda, not the
  // test.
  auto readAll = [&] {
    for (int32_t offset : {0, 512, 1024}) {
      const uint8_t* data = device.ReadBlock(0, offset);
      ASSERT_NE(data, nullptr);
      EXPECT_EQ(data[0], bytes[static_cast<size_t>(offset)]) << offset;
    }
  };

  // A read with no open of the file keeps nothing.
  readAll();
  EXPECT_EQ(DescriptorsOn(file), 0);

  // Two opens share one descriptor until the last close.
  ASSERT_TRUE(device.OpenFile(0));
  ASSERT_TRUE(device.OpenFile(0));
  readAll();
  EXPECT_EQ(DescriptorsOn(file), 1);
  device.CloseFile(0);
  readAll();
  EXPECT_EQ(DescriptorsOn(file), 1);
  device.CloseFile(0);
  EXPECT_EQ(DescriptorsOn(file), 0);

  // A write open takes the place of the read descriptor, and reads see what
  // it wrote.
  ASSERT_TRUE(device.OpenFile(0));
  // Makes sure a read descriptor is held before the write open. The count of 1 after it then means
  // that the old one was closed, not that none had been there.
  readAll();
  ASSERT_TRUE(device.OpenForWrite(0));
  EXPECT_EQ(DescriptorsOn(file), 1);
  const std::vector<uint8_t> block(512, 0xEE);
  device.WriteBlock(0, 0, block.data());
  const uint8_t* data = device.ReadBlock(0, 0);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data[0], 0xEE);
  // The size is given as 1300 again, so overwriting the first block leaves the file's length as it
  // was.
  device.CloseWrite(0, 1300);
  EXPECT_EQ(DescriptorsOn(file), 0);

  // The card's unmount lets go of every descriptor.
  ASSERT_NE(device.ReadBlock(0, 0), nullptr);
  EXPECT_EQ(DescriptorsOn(file), 1);
  device.Unmount();
  EXPECT_EQ(DescriptorsOn(file), 0);
}

TEST_F(DriveDeviceTest, ManyOpenFilesKeepABoundedNumberOfDescriptors) {
  // Six more files than the device may keep descriptors for, all open at once.
  constexpr int kFiles = tDriveDevice::kKeptReadFds + 6;
  for (int i = 0; i < kFiles; ++i) home.Write("Maps0/f" + std::to_string(100 + i) + ".ky5", PatternBytes(600));
  tDriveDevice device(0, 1);
  device.Mount();
  for (int16_t i = 0; i < kFiles; ++i) {
    ASSERT_TRUE(device.OpenFile(i));
    // Offset 512 lies in the second, partly filled block of a 600-byte file.
    ASSERT_NE(device.ReadBlock(i, 512), nullptr) << i;
  }
  int kept = 0;
  for (int i = 0; i < kFiles; ++i) kept += DescriptorsOn(home / ("Maps0/f" + std::to_string(100 + i) + ".ky5"));
  // The sum over all files must equal the limit exactly: fewer would mean that descriptors are
  // dropped too early, more that the limit is not kept.
  EXPECT_EQ(kept, tDriveDevice::kKeptReadFds);
  // Every file still reads, kept or not.
  for (int16_t i = 0; i < kFiles; ++i) EXPECT_NE(device.ReadBlock(i, 0), nullptr) << i;
  for (int16_t i = 0; i < kFiles; ++i) device.CloseFile(i);
  kept = 0;
  for (int i = 0; i < kFiles; ++i) kept += DescriptorsOn(home / ("Maps0/f" + std::to_string(100 + i) + ".ky5"));
  EXPECT_EQ(kept, 0);
}

// Both ways of writing, a new file and a write open of an existing one, must fail, and the refused
// create must leave nothing on disk.
TEST_F(DriveDeviceTest, NothingIsWrittenOnTheCardFolder) {
  home.Write("Maps0/a.txt", "a");
  tDriveDevice device(0, 1);
  device.Mount();
  int32_t result = -1;
  EXPECT_EQ(Create(device, "new.usr", kUserDataFileType, &result), -1);
  EXPECT_EQ(result, kCreateNotWritable);
  EXPECT_FALSE(home.Exists("Maps0/new.usr"));
  EXPECT_FALSE(device.OpenForWrite(0));
}

// The device is made while the media folder is still empty, and must notice volumes that come and
// go later. The media id is how a change shows: it is -1 with no volume, steady while the same
// volume stays, and different once another takes over.
TEST_F(DriveDeviceTest, RemovableDriveFollowsTheMediaFolder) {
  UseMediaFolder();
  tDriveDevice device(1, 2);
  EXPECT_FALSE(device.IsMediaPresent());
  EXPECT_EQ(device.GetMediaId(), -1);
  EXPECT_TRUE(device.IsRemovable());

  home.Write("media/SDCARD/track.usr", "1234");
  const int32_t id = device.GetMediaId();
  EXPECT_NE(id, -1);
  EXPECT_EQ(device.GetMediaId(), id);
  device.Mount();
  EXPECT_EQ(device.GetLabel().ToUtf8(), "SDCARD");
  EXPECT_GT(device.FreeBytes(), 0u);
  // Its size too, so that the used bytes are not negative.
  EXPECT_GT(device.SectorCount(), 0);
  // The sector count is an int32_t, and INT32_MAX sectors of 512 bytes are just under 1 TiB. On a
  // larger host disk the count cannot give the full size, so the comparison is left out there.
  if (device.SectorCount() < INT32_MAX) {
    // Widened to 64 bits before multiplying, as the product would overflow 32 bits from 4 GiB on.
    EXPECT_GE(uint64_t{static_cast<uint32_t>(device.SectorCount())} * 512, device.FreeBytes());
  }
  EXPECT_EQ(device.GetFileName(0).ToUtf8(), "track.usr");
  EXPECT_EQ(device.HostPath(0), home / "media/SDCARD/track.usr");

  // A second drive does not take the place of the first; the first one
  // going does.
  home.MakeFolder("media/ANOTHER");
  EXPECT_EQ(device.GetMediaId(), id);
  std::filesystem::remove_all(home / "media/SDCARD");
  EXPECT_NE(device.GetMediaId(), id);
  EXPECT_EQ(device.GetLabel().ToUtf8(), "ANOTHER");

  // Labels are cut to 19 characters.
  std::filesystem::remove_all(home / "media/ANOTHER");
  home.MakeFolder("media/A_VERY_LONG_VOLUME_NAME");
  EXPECT_NE(device.GetMediaId(), -1);
  EXPECT_EQ(device.GetLabel().ToUtf8(), "A_VERY_LONG_VOLUME_");
}

// Without a settings file only mount points count. The same plain folder is then looked up under
// both values of mountPointsOnly, so that flag alone makes the difference.
TEST_F(DriveDeviceTest, DefaultMediaFoldersTakeOnlyMountPoints) {
  tRemovableMediaSettings settings = RemovableMediaSettingsFrom(nullptr);
  EXPECT_TRUE(settings.mountPointsOnly);
  ASSERT_FALSE(settings.folders.empty());
  EXPECT_EQ(settings.folders.back(), "/mnt");
  // Plain folders on the same file system are not mounted volumes.
  home.MakeFolder("media/plain");
  settings.folders = {home / "media"};
  EXPECT_TRUE(FindRemovableVolumes(settings).empty());
  settings.mountPointsOnly = false;
  EXPECT_EQ(FindRemovableVolumes(settings), std::vector<std::string>{home / "media/plain"});
}

TEST_F(DriveDeviceTest, WrittenFilesAreExactlyTheirSize) {
  UseMediaFolder();
  home.MakeFolder("media/CARD");
  tDriveDevice device(1, 2);
  ASSERT_TRUE(device.IsMediaPresent());
  device.Mount();
  int32_t result = -1;
  // CreateFile leaves the new file open for writing, so the blocks follow without OpenForWrite.
  const int16_t index = Create(device, "Track Log.usr", kUserDataFileType, &result);
  ASSERT_EQ(result, kCreateOk);
  ASSERT_EQ(index, 0);
  EXPECT_EQ(device.GetFileTag(index), 41);
  EXPECT_EQ(device.GetFileType(index), kUserDataFileType);
  const std::vector<uint8_t> bytes = PatternBytes(1024, 5);
  device.WriteBlock(index, 0, bytes.data());
  device.WriteBlock(index, 512, bytes.data() + 512);
  // While the file is being written its size grows by whole blocks; CloseWrite then cuts it to the
  // true length, here from 1024 to 700.
  EXPECT_EQ(device.GetFileSize(index), 1024);
  device.CloseWrite(index, 700);
  EXPECT_EQ(device.GetFileSize(index), 700);
  EXPECT_EQ(home.Read("media/CARD/Track Log.usr"), std::vector<uint8_t>(bytes.begin(), bytes.begin() + 700));

  // Reopened for appending, the file keeps what it had and takes more.
  ASSERT_TRUE(device.OpenForWrite(index));
  std::vector<uint8_t> block(512, 0xEE);
  // Writes are whole blocks, so appending at 700 means sending the block at 512 again with its 188
  // old bytes in front. Of the filler after them, closing at 800 keeps 100 bytes.
  std::copy(bytes.begin() + 512, bytes.begin() + 700, block.begin());
  device.WriteBlock(index, 512, block.data());
  device.CloseWrite(index, 800);
  std::vector<uint8_t> expected(bytes.begin(), bytes.begin() + 700);
  expected.resize(800, 0xEE);
  EXPECT_EQ(home.Read("media/CARD/Track Log.usr"), expected);
}

// The file type, not the caller, picks the folder: Create gets a bare name, and GetFileName gives
// it back without the path.
TEST_F(DriveDeviceTest, ChartFilesGoIntoTheChartFolderMadeWhenMissing) {
  UseMediaFolder();
  home.MakeFolder("media/CARD");
  tDriveDevice device(1, 2);
  ASSERT_TRUE(device.IsMediaPresent());
  device.Mount();
  int32_t result = -1;
  const int16_t index = Create(device, "harbour.nv2", kChartFileType, &result);
  ASSERT_EQ(result, kCreateOk);
  EXPECT_TRUE(home.Exists("media/CARD/Navionic/Charts/harbour.nv2"));
  EXPECT_EQ(device.GetFileName(index).ToUtf8(), "harbour.nv2");
  EXPECT_EQ(device.HostPath(index), home / "media/CARD/Navionic/Charts/harbour.nv2");
  // Closed at size 0, the file is empty but still listed after the next mount.
  device.CloseWrite(index, 0);
  device.Mount();
  EXPECT_EQ(device.GetFileType(0), kChartFileType);
}

TEST_F(DriveDeviceTest, NoNameEscapesTheCard) {
  UseMediaFolder();
  home.MakeFolder("media/CARD");
  home.Write("outside.usr", "keep");
  tDriveDevice device(1, 2);
  ASSERT_TRUE(device.IsMediaPresent());
  device.Mount();
  struct Case {
    const char* name;
    int32_t result;
  };
  // Covers both kinds of slash, an absolute path, names of dots alone and the empty name.
  const Case cases[] = {
      {"../outside.usr", kCreateIllegalName}, {"../../x.usr", kCreateIllegalName},
      {"a/b.usr", kCreateIllegalName},        {"..", kCreateIllegalName},
      {".", kCreateIllegalName},              {"...", kCreateIllegalName},
      {"", kCreateIllegalName},               {"a\\b.usr", kCreateIllegalName},
      {"/etc/x.usr", kCreateIllegalName},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int32_t result = -1;
    EXPECT_EQ(Create(device, c.name, kUserDataFileType, &result), -1);
    EXPECT_EQ(result, c.result);
    // CheckFileName must agree with CreateFile on every one of these names.
    EXPECT_EQ(device.CheckFileName(tString::FromUtf8(c.name)), kNameIllegal);
  }
  EXPECT_EQ(home.Read("outside.usr"), std::vector<uint8_t>({'k', 'e', 'e', 'p'}));

  // A link on the card, to a file or to the chart folder, leads nowhere.
  ASSERT_EQ(symlink((home / "outside.usr").c_str(), (home / "media/CARD/link.usr").c_str()), 0);
  int32_t result = -1;
  // The link counts as a name already taken, so its target is never opened.
  EXPECT_EQ(Create(device, "link.usr", kUserDataFileType, &result), -1);
  EXPECT_EQ(result, kCreateNameExists);
  home.MakeFolder("elsewhere");
  // With Navionic a link, making the chart folder would create Charts in elsewhere. The create
  // must be refused before anything is made there.
  ASSERT_EQ(symlink((home / "elsewhere").c_str(), (home / "media/CARD/Navionic").c_str()), 0);
  EXPECT_EQ(Create(device, "c.nv2", kChartFileType, &result), -1);
  EXPECT_EQ(result, kCreateRefused);
  EXPECT_FALSE(home.Exists("elsewhere/Charts"));
  EXPECT_EQ(home.Read("outside.usr"), std::vector<uint8_t>({'k', 'e', 'e', 'p'}));
  device.Mount();
  // The card now holds only the two links, so a new mount lists no file at all.
  EXPECT_FALSE(device.IsValidFile(0));
}

TEST_F(DriveDeviceTest, AnExistingFileIsNeverCutByCreate) {
  UseMediaFolder();
  home.Write("media/CARD/Data.usr", "precious");
  tDriveDevice device(1, 2);
  ASSERT_TRUE(device.IsMediaPresent());
  device.Mount();
  int32_t result = -1;
  EXPECT_EQ(Create(device, "Data.usr", kUserDataFileType, &result), -1);
  EXPECT_EQ(result, kCreateNameExists);
  EXPECT_EQ(home.Read("media/CARD/Data.usr").size(), 8u);
}

// The card's file system takes no second name that differs in case only,
// and deletes and renames work on the drive as on a card.
TEST_F(DriveDeviceTest, NamesDifferingInCaseAreOneFileAndTheDriveDeletesAndRenames) {
  UseMediaFolder();
  home.Write("media/CARD/DATA.USR", "old");
  home.Write("media/CARD/Trip.usr", "trip");
  home.Write("media/CARD/Navionic/Charts/sea.nv2", "chart");
  tDriveDevice device(1, 2);
  ASSERT_TRUE(device.IsMediaPresent());
  device.Mount();
  // Fixes the indexes used below: 0 is DATA.USR, 1 is Trip.usr and 2 is the chart file.
  ASSERT_EQ(Names(device), (std::vector<std::string>{"DATA.USR", "Trip.usr", "sea.nv2"}));
  int32_t result = -1;
  EXPECT_EQ(Create(device, "Data.usr", kUserDataFileType, &result), -1);
  EXPECT_EQ(result, kCreateNameExists);
  EXPECT_FALSE(home.Exists("media/CARD/Data.usr"));
  // The same name in the chart folder is another folder's.
  const int16_t other = Create(device, "dAtA.uSr", kChartFileType, &result);
  EXPECT_EQ(result, kCreateOk);
  device.CloseWrite(other, 0);

  struct Rename {
    int16_t index;
    const char* name;
    int32_t result;
  };
  // The order matters, as each rename acts on what the one before left. Index 1 becomes Route.usr
  // and then ROUTE.usr: a change of case only must not clash with the file's own name. Index 2 is
  // refused because it lies in the chart folder, and index 9 has no file.
  const Rename renames[] = {
      {1, "data.usr", kRenameNameExists}, {1, "a/b.usr", kRenameIllegalName},
      {2, "land.nv2", kRenameRefused},    {9, "x.usr", kRenameNoSuchFile},
      {1, "Route.usr", kRenameOk},        {1, "ROUTE.usr", kRenameOk},
  };
  for (const Rename& r : renames) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(device.RenameFile(r.index, tString::FromUtf8(r.name)), r.result);
  }
  EXPECT_EQ(device.GetFileName(1).ToUtf8(), "ROUTE.usr");
  EXPECT_EQ(home.Read("media/CARD/ROUTE.usr").size(), 4u);
  EXPECT_FALSE(home.Exists("media/CARD/Trip.usr"));

  EXPECT_EQ(device.DeleteFile(2), kDeleteRefused);
  EXPECT_TRUE(home.Exists("media/CARD/Navionic/Charts/sea.nv2"));
  EXPECT_EQ(device.DeleteFile(0), kDeleteOk);
  EXPECT_FALSE(home.Exists("media/CARD/DATA.USR"));
  // The files after a deleted one keep their indexes; index 0 is just no longer valid, and a
  // second delete finds no file.
  EXPECT_FALSE(device.IsValidFile(0));
  EXPECT_EQ(device.DeleteFile(0), kDeleteNoSuchFile);
  // The name is free again.
  const int16_t again = Create(device, "Data.usr", kUserDataFileType, &result);
  EXPECT_EQ(result, kCreateOk);
  device.CloseWrite(again, 0);
  EXPECT_TRUE(home.Exists("media/CARD/Data.usr"));

  // The card folder beside the program is read only.
  home.Write("Maps0/a.usr", "a");
  tDriveDevice folder(0, 1);
  folder.Mount();
  EXPECT_EQ(folder.DeleteFile(0), kDeleteRefused);
  EXPECT_EQ(folder.RenameFile(0, tString::FromText("b.usr")), kRenameRefused);
  EXPECT_TRUE(home.Exists("Maps0/a.usr"));
}

// A drive the user may not write to says so, rather than "refused".
TEST_F(DriveDeviceTest, AReadOnlyDriveRefusesNewFilesAsNotWritable) {
  // Root is not held back by folder permissions, so the creation would succeed and the test would
  // prove nothing.
  if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  UseMediaFolder();
  home.Write("media/CARD/keep.usr", "keep");
  // Creating, deleting and renaming need write permission on the folder, not on the file, so
  // removing it here blocks all three while keep.usr can still be listed.
  ASSERT_EQ(chmod((home / "media/CARD").c_str(), 0555), 0);
  tDriveDevice device(1, 2);
  ASSERT_TRUE(device.IsMediaPresent());
  device.Mount();
  int32_t result = -1;
  EXPECT_EQ(Create(device, "new.usr", kUserDataFileType, &result), -1);
  EXPECT_EQ(result, kCreateNotWritable);
  EXPECT_EQ(device.DeleteFile(0), kDeleteRefused);
  EXPECT_EQ(device.RenameFile(0, tString::FromText("b.usr")), kRenameRefused);
  EXPECT_TRUE(device.IsValidFile(0));
  // Gives the write permission back, without which the folder's entries could not be removed.
  chmod((home / "media/CARD").c_str(), 0755);
}

}  // namespace
}  // namespace storage
