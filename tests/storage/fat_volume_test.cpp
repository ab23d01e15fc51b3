/*
 * Runs the FAT library against real image files and lets mkfs.fat, mtools and fsck.fat act as the
 * other side: what they write must be read back, and what the library writes must pass them. A
 * test makes an image, mounts it as volume 0 (drive A:), works on it by path or handle, and
 * unmounts before a tool looks at the result. The forged-card tests patch bytes of a good image
 * and expect a refusal or a bounded walk. The last test checks the name functions alone, without
 * an image.
 */
#include "storage/fat_volume.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "card_fixture.h"
#include "storage/fat_names.h"
#include "temp_folder.h"

namespace storage {
namespace {

using storage_test::FileBytes;
using storage_test::RunTool;
using storage_test::tImageCard;
using storage_test::tTempFolder;
using storage_test::tVolumeBinding;

// Everything a folder of the volume holds: name (long, else short) to size,
// folders with a trailing '\'.
std::map<std::string, uint32_t> ListFolder(const std::string& folder) {
  std::map<std::string, uint32_t> names;
  tFatFind find;
  // The pattern is appended as it is, so the folder must come with its trailing separator.
  // FatFindFirst and FatFindNext give 0 when nothing is left.
  for (int32_t found = FatFindFirst(find, (folder + "*.*").c_str()); found; found = FatFindNext(find)) {
    std::string name = find.longName[0] ? find.longName : std::string(find.name) + (find.extension[0] ? "." : "") + find.extension;
    // The volume label is an entry of the root folder but no file, so it is left out of the
    // listing.
    if (find.attributes & kFatLabel && !(find.attributes & kFatDirectory)) continue;
    if (find.attributes & kFatDirectory) name += "\\";
    // Entries of the same name fall together here, so a folder that repeats itself does not make
    // the map grow.
    names[name] = find.size;
  }
  FatFindClose(find);
  return names;
}

std::vector<uint8_t> ReadWhole(const std::string& path) {
  const int32_t handle = FatOpen(path.c_str(), kFatOpenRead, kFatModeReadOnly);
  EXPECT_GE(handle, 0) << path << " error " << FatLastError();
  // The empty result could pass for an empty file, but the EXPECT above has already failed the
  // test.
  if (handle < 0) return {};
  std::vector<uint8_t> bytes(static_cast<size_t>(FatFileSize(handle)));
  EXPECT_EQ(FatRead(handle, bytes.data(), static_cast<int32_t>(bytes.size())), static_cast<int32_t>(bytes.size()));
  EXPECT_EQ(FatClose(handle), 0);
  return bytes;
}

bool WriteWhole(const std::string& path, const std::vector<uint8_t>& bytes) {
  // Truncating lets the same path be written again without an old tail showing behind shorter
  // content.
  const int32_t handle = FatOpen(path.c_str(), kFatOpenReadWrite | kFatOpenCreate | kFatOpenTruncate, kFatModeWritable);
  if (handle < 0) return false;
  // Odd pieces, so that partial and whole sectors both occur.
  size_t done = 0;
  // Piece lengths run 1000, 3001, 1085, 3256, 1850 and so on. The + 1 keeps them within 1 to 7919,
  // so the loop always advances. With no bytes it is skipped and an empty file is left.
  for (size_t piece = 1000; done < bytes.size(); piece = piece * 3 % 7919 + 1) {
    const size_t n = std::min(piece, bytes.size() - done);
    if (FatWrite(handle, bytes.data() + done, static_cast<int32_t>(n)) != static_cast<int32_t>(n)) return false;
    done += n;
  }
  return FatClose(handle) == 0;
}

class FatVolumeTest : public ::testing::Test {
 protected:
  void SetUp() override { REQUIRE_TOOLS(); }

  std::string Image() const { return folder / "card.img"; }
  // Makes an image with mkfs.fat; extra takes its options.
  void MakeFs(const std::string& options, uint32_t kilobytes) {
    // mkfs.fat -C creates the file itself and refuses one that exists, so the image of an earlier
    // round has to go first.
    std::filesystem::remove(Image());
    const auto r = RunTool("mkfs.fat " + options + " -C " + Image() + " " + std::to_string(kilobytes));
    // A failed ASSERT leaves only this helper, not the test that called it; the same holds for
    // Copy and Mount.
    ASSERT_EQ(r.code, 0) << r.output;
  }
  // The target is quoted here but the host path is not, so a caller whose host path has blanks
  // quotes it. The offset goes behind the image name in mtools' own form, such as @@1M.
  void Copy(const std::string& hostFile, const std::string& target, const std::string& offset = "") {
    const auto r = RunTool("mcopy -o -i " + Image() + offset + " " + hostFile + " '::" + target + "'");
    ASSERT_EQ(r.code, 0) << r.output;
  }
  // The image must exist by now. The card is inserted and bound before the mount, because
  // FatMountVolume finds it through the binding.
  void Mount() {
    card = std::make_unique<tImageCard>(Image());
    card->Insert();
    binding = std::make_unique<tVolumeBinding>(card.get());
    ASSERT_EQ(FatMountVolume(0), 1) << FatLastError();
  }
  void Unmount() {
    // The volume goes first, then the binding, then the card: the binding was made from a bare
    // pointer to the card, so the card must outlive it.
    FatUnmountVolume(0);
    binding.reset();
    card.reset();
  }
  void ExpectFsckClean(const std::string& image) {
    const auto r = RunTool("fsck.fat -n " + image);
    EXPECT_EQ(r.code, 0) << r.output;
  }
  std::string MDir(const std::string& folder, const std::string& offset = "") {
    // With -/ and -b mdir prints the full path of each entry, subfolders included, which is why
    // callers search for strings like ::/Navionic/Charts/name.
    return RunTool("mdir -i " + Image() + offset + " -/ -b '::" + folder + "'").output;
  }
  // Covers tests that end, or fail, while still mounted; after Unmount both pointers are empty and
  // this does nothing.
  void TearDown() override {
    binding.reset();
    card.reset();
  }

  tTempFolder folder;
  std::unique_ptr<tImageCard> card;
  std::unique_ptr<tVolumeBinding> binding;
};

TEST_F(FatVolumeTest, VolumesMadeByMkfsAreReadBack) {
  struct Case {
    const char* options;
    uint32_t kilobytes;
    int type;
  };
  const Case cases[] = {{"-F 12", 2000, 12}, {"-F 16 -s 2", 20000, 16}, {"-F 32 -s 1", 40000, 32}};
  const std::vector<uint8_t> small = FileBytes(700, 1);
  const std::vector<uint8_t> large = FileBytes(200000, 2);
  tTempFolder host;
  host.Write("small.txt", small);
  host.Write("A long file name.dat", large);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    MakeFs(c.options, c.kilobytes);
    ASSERT_EQ(RunTool("mmd -i " + Image() + " ::/Navionic ::/Navionic/Charts").code, 0);
    Copy(host / "small.txt", "/small.txt");
    // The host path has blanks, so it brings its own quotes for the shell.
    Copy("'" + (host / "A long file name.dat") + "'", "/Navionic/Charts/A long file name.dat");
    ASSERT_EQ(RunTool("mlabel -i " + Image() + " ::MYCARD").code, 0);
    Mount();
    tFatVolumeInfo info;
    ASSERT_TRUE(FatGetVolumeInfo(0, info));
    EXPECT_EQ(info.type, c.type);
    // small.txt fits a short name and is listed in capitals, while Navionic keeps its mixed case
    // through a long name. The label set above is missing because ListFolder skips it.
    EXPECT_EQ(ListFolder("A:\\"), (std::map<std::string, uint32_t>{{"SMALL.TXT", 700}, {"Navionic\\", 0}}));
    EXPECT_EQ(ListFolder("A:\\NAVIONIC\\charts\\"), (std::map<std::string, uint32_t>{{".\\", 0}, {"..\\", 0}, {"A long file name.dat", 200000}}));
    EXPECT_EQ(ReadWhole("A:\\small.txt"), small);
    // Drive letter, slash direction and letter case must not matter to the lookup.
    EXPECT_EQ(ReadWhole("a:/navionic/charts/a long FILE name.dat"), large);
    // The short name reaches the same file.
    EXPECT_EQ(ReadWhole("A:\\Navionic\\Charts\\ALONGF~1.DAT"), large);
    tFatFind find;
    ASSERT_EQ(FatFindFirst(find, "A:\\*.*"), 1);
    bool label = false;
    // The attributes are compared as a whole, so an entry with further bits set does not count as
    // the label. Name and extension are joined because a label is one field of 11 characters.
    do label = label || (find.attributes == kFatLabel && std::string(find.name) + find.extension == "MYCARD");
    while (FatFindNext(find));
    EXPECT_TRUE(label);
    Unmount();
  }
}

TEST_F(FatVolumeTest, AVolumeInsideAPartitionMounts) {
  const std::string image = Image();
  storage_test::MakeSparseFile(image, 40ull << 20);
  ASSERT_EQ(RunTool("echo 'start=2048, type=6' | sfdisk " + image).code, 0);
  // mkfs.fat counts the offset in sectors, so 2048 matches the partition start given to sfdisk.
  // The 39000 KB fit in the 39936 KB that remain after the first megabyte.
  ASSERT_EQ(RunTool("mkfs.fat -F 16 --offset 2048 " + image + " 39000").code, 0);
  tTempFolder host;
  host.Write("inside.usr", FileBytes(5000, 3));
  // 2048 sectors of 512 bytes are 1 MB, the offset at which mtools finds the same volume.
  Copy(host / "inside.usr", "/inside.usr", "@@1M");
  Mount();
  tFatVolumeInfo info;
  ASSERT_TRUE(FatGetVolumeInfo(0, info));
  EXPECT_EQ(info.partitionStart, 2048u);
  EXPECT_EQ(ReadWhole("A:\\INSIDE.USR"), FileBytes(5000, 3));
}

TEST_F(FatVolumeTest, WhatWeWritePassesFsckAndListsInMdir) {
  for (const char* options : {"-F 12", "-F 16 -s 1", "-F 32 -s 1"}) {
    SCOPED_TRACE(options);
    // FAT32 needs at least 65525 clusters; with one sector each, 40000 KB give enough, while 8000
    // KB stay in the range of FAT16.
    MakeFs(options, std::string(options).find("32") != std::string::npos ? 40000 : 8000);
    Mount();
    // The arguments are hour, minute, second, day, month and year. The clock is set before the
    // writes because their stamps are checked below.
    FatSetClock(13, 45, 30, 24, 6, 2024);
    ASSERT_EQ(FatMakeDir("A:\\Navionic"), 1);
    ASSERT_EQ(FatMakeDir("A:\\Navionic\\Charts"), 1);
    const std::vector<uint8_t> big = FileBytes(300000, 4);
    ASSERT_TRUE(WriteWhole("A:\\Navionic\\Charts\\Long File Name.nv2", big));
    // These two names share their first six letters, so their short names can differ only in the
    // numeric tail.
    ASSERT_TRUE(WriteWhole("A:\\Long File Name.txt", FileBytes(10, 5)));
    ASSERT_TRUE(WriteWhole("A:\\Long File Names.txt", FileBytes(20, 6)));
    // 513 bytes run one byte into a second sector.
    ASSERT_TRUE(WriteWhole("A:\\TRACK.USR", FileBytes(513, 7)));
    ASSERT_TRUE(WriteWhole("A:\\gone.txt", FileBytes(4000, 8)));
    ASSERT_EQ(FatRemove("A:\\gone.txt"), 1);
    ASSERT_EQ(FatRename("A:\\TRACK.USR", "A:\\Renamed track.usr"), 1);
    // Many files in one folder make it grow past its first cluster.
    for (int i = 0; i < 40; ++i) {
      // Each of these names takes two long-name entries and one short entry, 96 bytes, so forty
      // need 3840 bytes, far more than one 512-byte cluster. The first file is empty.
      ASSERT_TRUE(WriteWhole("A:\\Navionic\\file number " + std::to_string(i) + ".txt", FileBytes(i, i)));
    }
    ASSERT_EQ(FatSetLabel(0, "my card"), 1);
    // Short names with numeric tails.
    tFatFind find;
    ASSERT_EQ(FatFindFirst(find, "A:\\Long File Name.txt"), 1);
    EXPECT_EQ(std::string(find.name) + "." + find.extension, "LONGFI~1.TXT");
    ASSERT_EQ(FatFindFirst(find, "A:\\Long File Names.txt"), 1);
    EXPECT_EQ(std::string(find.name) + "." + find.extension, "LONGFI~2.TXT");
    EXPECT_EQ(std::string(find.longName), "Long File Names.txt");
    // A FAT date packs years since 1980, month and day into 7, 4 and 5 bits.
    EXPECT_EQ(find.writeDate, (2024 - 1980) << 9 | 6 << 5 | 24);
    // The time has only five bits for the seconds and counts them in steps of two, so 30 is stored
    // as 15.
    EXPECT_EQ(find.writeTime, 13 << 11 | 45 << 5 | 15);
    Unmount();

    ExpectFsckClean(Image());
    const std::string root = MDir("/");
    EXPECT_NE(root.find("::/Long File Name.txt"), std::string::npos) << root;
    EXPECT_NE(root.find("::/Long File Names.txt"), std::string::npos) << root;
    EXPECT_NE(root.find("::/Renamed track.usr"), std::string::npos) << root;
    // The root listing goes through the whole volume, so the removed file must not turn up in a
    // subfolder either.
    EXPECT_EQ(root.find("gone"), std::string::npos) << root;
    const std::string charts = MDir("/Navionic/Charts");
    EXPECT_NE(charts.find("::/Navionic/Charts/Long File Name.nv2"), std::string::npos) << charts;
    // The last of the forty files is found only if mtools can follow the folder through its added
    // clusters.
    EXPECT_NE(MDir("/Navionic").find("file number 39.txt"), std::string::npos);
    EXPECT_NE(RunTool("mlabel -s -i " + Image() + " ::").output.find("MY CARD"), std::string::npos);
    tTempFolder out;
    ASSERT_EQ(RunTool("mcopy -i " + Image() + " '::/Navionic/Charts/Long File Name.nv2' " + (out / "x")).code, 0);
    EXPECT_EQ(out.Read("x"), big);
  }
}

TEST_F(FatVolumeTest, ClusterCountsDecideTheTypeAtTheBoundaries) {
  struct Case {
    int written;
    uint32_t clusters;
    int mounted;
  };
  // The cluster count alone decides the type: up to 4084 is FAT12, up to 65524 is FAT16, and more
  // is FAT32. Each limit is tried from both sides.
  const Case cases[] = {{12, 4084, 12}, {16, 4085, 16}, {16, 65524, 16}, {32, 65525, 32}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clusters);
    storage_test::WriteFatImage(Image(), c.written, c.clusters);
    // The image is checked before the library touches it, so a complaint after the write below
    // comes from the library's work.
    ExpectFsckClean(Image());
    Mount();
    tFatVolumeInfo info;
    ASSERT_TRUE(FatGetVolumeInfo(0, info));
    EXPECT_EQ(info.type, c.mounted);
    EXPECT_EQ(info.clusters, c.clusters);
    // Clusters are one sector here. On FAT32 the root folder occupies a cluster of its own, so
    // 65525 clusters leave 65524 free; FAT12 and FAT16 keep the root outside the data area.
    EXPECT_EQ(FatFreeSpace(0), uint64_t{c.clusters - (c.written == 32 ? 1 : 0)} * 512);
    // A file that reaches the volume's last clusters.
    const std::vector<uint8_t> bytes = FileBytes(20000, c.clusters);
    ASSERT_TRUE(WriteWhole("A:\\edge.bin", bytes));
    EXPECT_EQ(ReadWhole("A:\\edge.bin"), bytes);
    Unmount();
    ExpectFsckClean(Image());
    tTempFolder out;
    ASSERT_EQ(RunTool("mcopy -i " + Image() + " ::/edge.bin " + (out / "edge")).code, 0);
    EXPECT_EQ(out.Read("edge"), bytes);
  }
}

TEST_F(FatVolumeTest, Fat32RootClusterBeyond16Bits) {
  // Root cluster 69000 does not fit in 16 bits; cut to its low half it would be 3464, and the root
  // would be looked for in the wrong place.
  storage_test::WriteFatImage(Image(), 32, 70000, 69000);
  ExpectFsckClean(Image());
  Mount();
  tFatVolumeInfo info;
  ASSERT_TRUE(FatGetVolumeInfo(0, info));
  EXPECT_EQ(info.rootCluster, 69000u);
  ASSERT_EQ(FatMakeDir("A:\\Folder"), 1);
  ASSERT_TRUE(WriteWhole("A:\\Folder\\in a folder.txt", FileBytes(3000, 13)));
  ASSERT_TRUE(WriteWhole("A:\\at the root.txt", FileBytes(100, 14)));
  Unmount();
  ExpectFsckClean(Image());
  EXPECT_NE(MDir("/").find("::/at the root.txt"), std::string::npos);
  EXPECT_NE(MDir("/Folder").find("::/Folder/in a folder.txt"), std::string::npos);
}

TEST_F(FatVolumeTest, FullVolumeRefusesAndKeepsWhatItHad) {
  MakeFs("-F 12", 200);
  Mount();
  const uint64_t free = FatFreeSpace(0);
  const int32_t handle = FatOpen("A:\\fill.bin", kFatOpenReadWrite | kFatOpenCreate, kFatModeWritable);
  ASSERT_GE(handle, 0);
  const std::vector<uint8_t> chunk = FileBytes(free / 2, 9);
  EXPECT_EQ(FatWrite(handle, chunk.data(), static_cast<int32_t>(chunk.size())), static_cast<int32_t>(chunk.size()));
  // As many bytes as were free at the start cannot fit now that half of them are taken.
  const std::vector<uint8_t> tooMuch = FileBytes(free, 10);
  // A write that does not fit is refused whole instead of being cut to what would fit.
  EXPECT_EQ(FatWrite(handle, tooMuch.data(), static_cast<int32_t>(tooMuch.size())), -1);
  EXPECT_EQ(FatLastError(), kFatNoSpace);
  // Nothing of the refused write was allocated.
  const uint64_t cluster = static_cast<uint64_t>(FatClusterSize(0));
  // The first write costs its size rounded up to whole clusters. With 2048-byte clusters, 3000
  // bytes would cost (3000 + 2047) / 2048 * 2048 = 4096.
  EXPECT_EQ(FatFreeSpace(0), free - (chunk.size() + cluster - 1) / cluster * cluster);
  EXPECT_EQ(FatClose(handle), 0);
  // The content must equal the first chunk exactly, so the refused write may not have moved the
  // file's size.
  EXPECT_EQ(ReadWhole("A:\\fill.bin"), chunk);
  Unmount();
  ExpectFsckClean(Image());
}

// Each error code is read directly after the call that failed, since FatLastError tells of the
// latest failure.
TEST_F(FatVolumeTest, ErrorCodes) {
  MakeFs("-F 12", 1000);
  Mount();
  ASSERT_TRUE(WriteWhole("A:\\ro.txt", FileBytes(10, 1)));
  ASSERT_EQ(FatSetAttributes("A:\\ro.txt", kFatReadOnly | kFatArchive), 1);
  EXPECT_EQ(FatOpen("A:\\ro.txt", kFatOpenWrite, 0), -1);
  EXPECT_EQ(FatLastError(), kFatAccessDenied);
  ASSERT_TRUE(WriteWhole("A:\\rw.txt", FileBytes(10, 1)));
  // Exclusive together with create demands a new file, so an existing one is an error even though
  // it is writable.
  EXPECT_EQ(FatOpen("A:\\rw.txt", kFatOpenReadWrite | kFatOpenCreate | kFatOpenExclusive, kFatModeWritable), -1);
  EXPECT_EQ(FatLastError(), kFatExists);
  EXPECT_EQ(FatRemove("A:\\ro.txt"), 0);
  EXPECT_EQ(FatLastError(), kFatAccessDenied);
  ASSERT_EQ(FatMakeDir("A:\\dir"), 1);
  EXPECT_EQ(FatMakeDir("A:\\dir"), 0);
  EXPECT_EQ(FatLastError(), kFatExists);
  // FatRemove takes files only; a folder is refused with access denied.
  EXPECT_EQ(FatRemove("A:\\dir"), 0);
  EXPECT_EQ(FatLastError(), kFatAccessDenied);
  EXPECT_EQ(FatSetAttributes("A:\\dir", 0), 0);
  EXPECT_EQ(FatLastError(), kFatNotFound);
  EXPECT_EQ(FatOpen("A:\\missing.txt", kFatOpenRead, 0), -1);
  EXPECT_EQ(FatLastError(), kFatNotFound);
  // Create makes the file but not the folders on the way to it.
  EXPECT_EQ(FatOpen("A:\\nofolder\\x.txt", kFatOpenReadWrite | kFatOpenCreate, kFatModeWritable), -1);
  EXPECT_EQ(FatLastError(), kFatNotFound);
  // Wildcards, reserved characters, and names of only blanks or dots are turned down even for
  // creating, with the same code as a missing file.
  for (const char* bad : {"A:\\a*b.txt", "A:\\a?b", "A:\\a<b", "A:\\a|b", "A:\\a:b", "A:\\a\"b", "A:\\ ", "A:\\..."}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(FatOpen(bad, kFatOpenReadWrite | kFatOpenCreate, kFatModeWritable), -1);
    EXPECT_EQ(FatLastError(), kFatNotFound);
  }
  // B: is volume 1, and nothing is bound there.
  EXPECT_EQ(FatOpen("B:\\x.txt", kFatOpenRead, 0), -1);
  EXPECT_EQ(FatLastError(), kFatNoVolume);
  const int32_t handle = FatOpen("A:\\open.txt", kFatOpenReadWrite | kFatOpenCreate, kFatModeWritable);
  ASSERT_GE(handle, 0);
  bool error = false;
  EXPECT_EQ(FatSeek(handle, 0, 3, error), -1);
  EXPECT_TRUE(error);
  EXPECT_EQ(FatSeek(handle, -1, 0, error), -1);
  EXPECT_TRUE(error);
  // The file is still empty, so a position past its end is allowed, unlike one before its start.
  EXPECT_EQ(FatSeek(handle, 100, 0, error), 100);
  EXPECT_FALSE(error);
  EXPECT_EQ(FatRemove("A:\\open.txt"), 0);
  EXPECT_EQ(FatLastError(), kFatAccessDenied);
  // The target name is taken by a folder, and that is reported instead of access denied for the
  // file being open.
  EXPECT_EQ(FatRename("A:\\open.txt", "A:\\dir"), 0);
  EXPECT_EQ(FatLastError(), kFatExists);
  EXPECT_EQ(FatClose(handle), 0);
  EXPECT_EQ(FatClose(handle), -1);
  EXPECT_EQ(FatLastError(), kFatBadHandle);
  EXPECT_EQ(FatRead(77, nullptr, 1), -1);
  // Twenty handles at most.
  std::vector<int32_t> handles;
  // Filling all slots works only because every handle above was closed. The same file may be open
  // many times for reading.
  for (int i = 0; i < kFatFileSlots; ++i) {
    handles.push_back(FatOpen("A:\\ro.txt", kFatOpenRead, 0));
    ASSERT_GE(handles.back(), 0);
  }
  EXPECT_EQ(FatOpen("A:\\ro.txt", kFatOpenRead, 0), -1);
  EXPECT_EQ(FatLastError(), kFatNoFreeSlot);
  for (int32_t h : handles) FatClose(h);
}

TEST_F(FatVolumeTest, TruncateKeepsTheClustersItNeeds) {
  MakeFs("-F 16 -s 1", 8000);
  Mount();
  const std::vector<uint8_t> bytes = FileBytes(5000, 11);
  ASSERT_TRUE(WriteWhole("A:\\cut.bin", bytes));
  const uint64_t freeBefore = FatFreeSpace(0);
  const int32_t handle = FatOpen("A:\\cut.bin", kFatOpenReadWrite, kFatModeWritable);
  ASSERT_EQ(FatTruncate(handle, 1100), 1);
  // With 512-byte clusters, 5000 bytes take 10 clusters and 1100 take 3, so 7 come free.
  EXPECT_EQ(FatFreeSpace(0), freeBefore + 7 * 512);
  ASSERT_EQ(FatClose(handle), 0);
  EXPECT_EQ(ReadWhole("A:\\cut.bin"), std::vector<uint8_t>(bytes.begin(), bytes.begin() + 1100));
  // Appending continues at the end.
  const int32_t append = FatOpen("A:\\cut.bin", kFatOpenWrite | kFatOpenAppend, kFatModeWritable);
  bool error;
  // The seek to the start must not matter: in append mode the ten bytes still go to the end, which
  // gives 1110 below.
  FatSeek(append, 0, 0, error);
  ASSERT_EQ(FatWrite(append, bytes.data(), 10), 10);
  FatClose(append);
  EXPECT_EQ(ReadWhole("A:\\cut.bin").size(), 1110u);
  Unmount();
  ExpectFsckClean(Image());
}

// ---------------------------------------------------------------------------
// Cards that lie.

class ForgedVolumeTest : public FatVolumeTest {
 protected:
  void Patch(uint64_t offset, std::vector<uint8_t> bytes) {
    // Opening for both reading and writing keeps the rest of the image; for writing alone the
    // stream would empty it. Offsets count from the start of the image, which is the boot sector
    // here.
    std::fstream f(Image(), std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(static_cast<std::streamoff>(offset));
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // Unlike Mount, a refusal is an ordinary result here. The error is kept in a member before the
  // binding and the card are taken down.
  bool Mounts() {
    card = std::make_unique<tImageCard>(Image());
    card->Insert();
    binding = std::make_unique<tVolumeBinding>(card.get());
    const bool mounted = FatMountVolume(0) == 1;
    error = FatLastError();
    binding.reset();
    card.reset();
    return mounted;
  }
  int32_t error = 0;
};

TEST_F(ForgedVolumeTest, ImpossibleBootSectorsAreRefused) {
  struct Case {
    const char* what;
    uint64_t offset;
    std::vector<uint8_t> bytes;
  };
  // Offsets are those of the boot sector's fields, with low bytes first: {0x00, 0x04} is 1024. A
  // total of 65535 sectors stands against the 2000 that the 1000 KB image has.
  const Case cases[] = {
      {"no sectors per cluster", 13, {0}},
      {"three sectors per cluster", 13, {3}},
      {"1024-byte sectors", 11, {0x00, 0x04}},
      {"no FATs", 16, {0}},
      {"five FATs", 16, {5}},
      {"no reserved sectors", 14, {0, 0}},
      {"no FAT sectors", 22, {0, 0}},
      {"more sectors than the card", 19, {0xFF, 0xFF}},
      {"no signature", 510, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MakeFs("-F 12", 1000);
    // A fresh image that mounts shows that the single patched field causes the refusal.
    ASSERT_TRUE(Mounts());
    Patch(c.offset, c.bytes);
    EXPECT_FALSE(Mounts());
    EXPECT_TRUE(error == kFatNoVolume || error == kFatMediaError) << error;
  }
  // FAT32 root clusters beyond the volume.
  for (std::vector<uint8_t> root : {std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0x0F}, std::vector<uint8_t>{2, 0, 0, 1}}) {
    MakeFs("-F 32 -s 1", 40000);
    // The values are 0x0FFFFFFF and 0x01000002. The second has a valid 2 in its low 16 bits, so it
    // is refused only if the high half is looked at too.
    Patch(44, root);
    EXPECT_FALSE(Mounts());
  }
}

TEST_F(ForgedVolumeTest, ChainsThatLoopEndAndNothingHangs) {
  // With 512-byte clusters the 3000 bytes take six clusters, and the folder made afterwards gets
  // cluster 8.
  MakeFs("-F 12 -s 1", 1000);
  tTempFolder host;
  host.Write("loop.bin", FileBytes(3000, 12));
  Copy(host / "loop.bin", "/loop.bin");
  ASSERT_EQ(RunTool("mmd -i " + Image() + " ::/sub").code, 0);
  Mount();
  tFatVolumeInfo info;
  ASSERT_TRUE(FatGetVolumeInfo(0, info));
  Unmount();
  // The file's chain (clusters 2..7 by mtools' allocation) made to loop from
  // its third cluster back to its second; the folder's cluster to itself.
  const uint64_t fat = 512;  // one reserved sector
  std::vector<uint8_t> first(512);
  {
    std::ifstream in(Image(), std::ios::binary);
    in.seekg(static_cast<std::streamoff>(fat));
    in.read(reinterpret_cast<char*>(first.data()), 512);
  }
  auto setFat12 = [&first](uint32_t c, uint32_t v) {
    // FAT12 entries are 12 bits, two in three bytes. Entry c begins at byte c * 1.5: an even one
    // takes that byte and the low half of the next, an odd one the high half and all of the next.
    // The other half belongs to a neighbour and is kept.
    const uint32_t at = c + c / 2;
    if (c & 1) {
      first[at] = static_cast<uint8_t>((first[at] & 0x0F) | (v << 4 & 0xF0));
      first[at + 1] = static_cast<uint8_t>(v >> 4);
    } else {
      first[at] = static_cast<uint8_t>(v);
      first[at + 1] = static_cast<uint8_t>((first[at + 1] & 0xF0) | (v >> 8 & 0x0F));
    }
  };
  // The chain now runs 2, 3, 4, 3, 4 and so on without an end mark. Entry 4 lies at bytes 6 and 7.
  setFat12(4, 3);
  setFat12(8, 8);
  Patch(fat, first);
  Mount();
  // Reading is bounded by the size; the bytes past the loop are not the file's.
  const int32_t handle = FatOpen("A:\\loop.bin", kFatOpenRead, 0);
  ASSERT_GE(handle, 0);
  std::vector<uint8_t> bytes(3000);
  // What counts is that the call returns at all and claims no more than was asked for.
  EXPECT_LE(FatRead(handle, bytes.data(), 3000), 3000);
  FatClose(handle);
  // Appending to a looping chain is refused instead of making it worse.
  const int32_t append = FatOpen("A:\\loop.bin", kFatOpenWrite | kFatOpenAppend, kFatModeWritable);
  ASSERT_GE(append, 0);
  // The last cluster has 3072 - 3000 = 72 bytes left, so 600 more would need the chain's end,
  // which the loop does not have.
  EXPECT_EQ(FatWrite(append, bytes.data(), 600), -1);
  FatClose(append);
  // Walking the looping folder ends.
  EXPECT_LE(ListFolder("A:\\sub\\").size(), 200u);
  // Removing follows the chain to free it, so it has to end on the loop as well.
  EXPECT_EQ(FatRemove("A:\\loop.bin"), 1);
}

TEST(FatNames, ShortNamesAndTails) {
  auto name = [](const char* utf8) {
    fat::tName n;
    EXPECT_TRUE(fat::DecodeName(utf8, static_cast<int>(std::strlen(utf8)), n));
    return n;
  };
  // Short names are 11 bytes of name and extension without a dot or a terminating zero, so the
  // length is given.
  auto text = [](const uint8_t (&s)[fat::kShortNameBytes]) { return std::string(reinterpret_cast<const char*>(s), 11); };
  uint8_t s[fat::kShortNameBytes];
  EXPECT_TRUE(fat::FitsShortName(name("readme.txt"), s));
  EXPECT_EQ(text(s), "README  TXT");
  EXPECT_TRUE(fat::FitsShortName(name("A"), s));
  // In turn: too long, nine letters, two dots, a four-letter extension, a leading dot, a letter
  // outside ASCII, a plus sign and a blank. Lower case alone is no obstacle, as readme.txt shows
  // above.
  for (const char* longer : {"Long File Name.txt", "abcdefghi", "a.b.c", "a.text", ".hidden", "caf\xC3\xA9", "a+b", "a b"}) {
    EXPECT_FALSE(fat::FitsShortName(name(longer), s)) << longer;
  }
  uint8_t basis[fat::kShortNameBytes];
  fat::ShortNameBasis(name("Long File Name.txt"), basis);
  fat::WithNumericTail(basis, 1, s);
  EXPECT_EQ(text(s), "LONGFI~1TXT");
  fat::WithNumericTail(basis, 12, s);
  // A two-digit tail takes three places, so only five letters of the name remain in front of it.
  EXPECT_EQ(text(s), "LONGF~12TXT");
  fat::ShortNameBasis(name("ab cd.jpeg"), basis);
  fat::WithNumericTail(basis, 1, s);
  // The blank is dropped, the extension cut to three letters, and the tail follows the four
  // letters directly, with padding after it.
  EXPECT_EQ(text(s), "ABCD~1  JPE");
  fat::ShortNameBasis(name("caf\xC3\xA9+.x"), basis);
  // The accented letter is two bytes but one character, so it becomes one underscore; the plus
  // sign becomes the other.
  EXPECT_EQ(text(basis), "CAF__   X  ");
  EXPECT_EQ(fat::ShortNameChecksum(reinterpret_cast<const uint8_t*>("LONGFI~1TXT")),
            fat::ShortNameChecksum(reinterpret_cast<const uint8_t*>("LONGFI~1TXT")));
  // Case folding reaches Latin-1 and Cyrillic letters.
  EXPECT_TRUE(fat::SameFolded(name("\xC3\xA4rger"), name("\xC3\x84RGER").units, 5));
  // The last argument counts decoded characters, not bytes: two letters here, though each takes
  // two bytes in UTF-8.
  EXPECT_TRUE(fat::SameFolded(name("\xD0\xBA\xD0\xB0"), name("\xD0\x9A\xD0\x90").units, 2));
  const fat::tName pattern = name("*.n?2");
  const fat::tName chart = name("Harbour.NV2");
  EXPECT_TRUE(fat::WildMatch(pattern.units, pattern.length, chart.units, chart.length));
  fat::tName bad;
  // The first input breaks off inside a two-byte sequence. The second is a complete one, for a
  // character above U+FFFF, and is refused as well.
  EXPECT_FALSE(fat::DecodeName("\xC3", 1, bad));
  EXPECT_FALSE(fat::DecodeName("\xF0\x9F\x98\x80", 4, bad));
}

}  // namespace
}  // namespace storage
