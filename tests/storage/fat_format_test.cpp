/*
 * Checks the FAT formatter at two levels: the layout it plans from a sector count alone, and the
 * bytes it puts on a sparse image file. The plan tests need no card. The fixture formats an image
 * through a bound card, has sfdisk, fsck.fat and mtools judge the result, then mounts it with the
 * library's own FAT code. The volume starts at sector 32, so the tools are given byte offset
 * 16384.
 */
#include "storage/fat_format.h"

#include <gtest/gtest.h>

#include "card_fixture.h"
#include "storage/fat_volume.h"
#include "temp_folder.h"

namespace storage {
namespace {

using storage_test::RunTool;
using storage_test::tImageCard;
using storage_test::tTempFolder;
using storage_test::tVolumeBinding;

TEST(FatFormatPlan, CardSizesGiveTheirLayouts) {
  tFatFormatPlan plan;
  // 490 cylinders of 64 sectors make 31360. The volume leaves out the first 32 sectors and the
  // last cylinder: 489 * 64 - 32 = 31264.
  ASSERT_TRUE(FatFormatPlan(31360, plan));
  EXPECT_EQ(plan.cylinders, 490u);
  EXPECT_EQ(plan.totalSectors, 31360u);
  EXPECT_EQ(plan.volumeSectors, 31264u);
  EXPECT_EQ(plan.sectorsPerCluster, 8u);
  EXPECT_EQ(plan.type, 12);
  EXPECT_EQ(plan.fatSectors, 12u);
  EXPECT_EQ(plan.partitionType, 1);

  ASSERT_TRUE(FatFormatPlan(1000000, plan));
  EXPECT_EQ(plan.sectorsPerCluster, 16u);
  EXPECT_EQ(plan.type, 16);
  // 999904 volume sectors at 16 per cluster give at most 62494 clusters; at two bytes each they
  // need 244.1 sectors, so 245.
  EXPECT_EQ(plan.fatSectors, 245u);
  EXPECT_EQ(plan.partitionType, 6);

  // Too small for a volume, and too large for FAT16.
  EXPECT_FALSE(FatFormatPlan(150, plan));
  EXPECT_FALSE(FatFormatPlan(8u << 20, plan));
}

TEST(FatFormatPlan, TheTypeIsTheOneReadersMountTheVolumeAs) {
  // A card whose estimated count is 4111 clusters: its finished FAT12
  // layout would hold 4108, which every reader takes for FAT16.
  tFatFormatPlan plan;
  ASSERT_TRUE(FatFormatPlan(33024, plan));
  EXPECT_GT(plan.clusters, 4084u);
  EXPECT_EQ(plan.type, 16);
  // Every card size from 100 KB to 2 GB, one cylinder apart.
  for (uint32_t cylinders = 4; cylinders <= 65536; ++cylinders) {
    ASSERT_TRUE(FatFormatPlan(cylinders * 64, plan)) << cylinders;
    const int mounted = plan.clusters <= 4084 ? 12 : plan.clusters <= 65524 ? 16 : 32;
    ASSERT_EQ(plan.type, mounted) << cylinders;
    // A FAT12 entry takes 1.5 bytes and a FAT16 entry two, so 12 FAT12 sectors hold 4096 entries.
    // Entries 0 and 1 belong to no cluster, hence the + 2 below.
    const uint64_t entries = plan.type == 12 ? uint64_t{plan.fatSectors} * 512 * 2 / 3 : uint64_t{plan.fatSectors} * 256;
    ASSERT_GE(entries, uint64_t{plan.clusters} + 2) << cylinders;
    const uint64_t used = 1 + plan.rootSectors + 2ull * plan.fatSectors + uint64_t{plan.clusters} * plan.sectorsPerCluster;
    ASSERT_LE(used, plan.volumeSectors) << cylinders;
  }
}

class FatFormatTest : public ::testing::Test {
 protected:
  void SetUp() override { REQUIRE_TOOLS(); }
  std::string Image() const { return folder / "card.img"; }

  // Formats a blank card of that many sectors with the product's formatter.
  bool Format(uint32_t sectors) {
    storage_test::MakeSparseFile(Image(), uint64_t{sectors} * 512);
    tImageCard card(Image());
    card.Insert();
    tVolumeBinding binding(&card);
    return FatFormat(0) == 1;
  }
  // The volume's bytes on their own, for fsck.fat.
  std::string Partition() {
    const std::string part = folder / "part.img";
    // skip_bytes makes skip count bytes instead of blocks, so the partition start (32 * 512 =
    // 16384) can be given with 1 MB blocks.
    const auto r = RunTool("dd if=" + Image() + " of=" + part + " bs=1M iflag=skip_bytes skip=16384 conv=sparse status=none");
    EXPECT_EQ(r.code, 0) << r.output;
    return part;
  }

  tTempFolder folder;
};

TEST_F(FatFormatTest, FormattedCardsPassFsckAndSfdisk) {
  struct Case {
    uint32_t sectors;
    const char* type;
    int fat;
  };
  // FAT16 volumes below 65536 sectors get partition type 4, larger ones type 6.
  const Case cases[] = {{31360, "1", 12}, {33024, "4", 16}, {262144, "6", 16}, {1000000, "6", 16}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sectors);
    ASSERT_TRUE(Format(c.sectors));
    tFatFormatPlan plan;
    ASSERT_TRUE(FatFormatPlan(c.sectors, plan));
    const auto table = RunTool("sfdisk -d " + Image());
    ASSERT_EQ(table.code, 0) << table.output;
    // sfdisk right-aligns its numbers in 12 columns, so 31264 gets seven blanks before it.
    const std::string entry = "start=          32, size=" + std::string(12 - std::to_string(plan.volumeSectors).size(), ' ') +
                              std::to_string(plan.volumeSectors) + ", type=" + c.type + ", bootable";
    EXPECT_NE(table.output.find(entry), std::string::npos) << table.output;
    const auto fsck = RunTool("fsck.fat -n " + Partition());
    EXPECT_EQ(fsck.code, 0) << fsck.output;
    const auto dir = RunTool("minfo -i " + Image() + "@@16384 ::");
    EXPECT_NE(dir.output.find("FAT" + std::to_string(c.fat)), std::string::npos) << dir.output;

    // Our library reads it back as that type, and what it writes there
    // mtools reads.
    tImageCard card(Image());
    card.Insert();
    tVolumeBinding binding(&card);
    ASSERT_EQ(FatMountVolume(0), 1);
    tFatVolumeInfo info;
    ASSERT_TRUE(FatGetVolumeInfo(0, info));
    EXPECT_EQ(info.type, c.fat);
    EXPECT_EQ(info.partitionStart, 32u);
    const int32_t handle = FatOpen("A:\\Hello there.txt", kFatOpenReadWrite | kFatOpenCreate, kFatModeWritable);
    ASSERT_GE(handle, 0);
    ASSERT_EQ(FatWrite(handle, "hello", 5), 5);
    ASSERT_EQ(FatClose(handle), 0);
    // Unmounted first, so that mtools and fsck.fat read the image once the library is done with
    // it.
    FatUnmountVolume(0);
    EXPECT_NE(RunTool("mdir -i " + Image() + "@@16384 -b ::").output.find("Hello there.txt"), std::string::npos);
    EXPECT_EQ(RunTool("fsck.fat -n " + Partition()).code, 0);
  }
}

TEST_F(FatFormatTest, BootSectorAndTableFields) {
  ASSERT_TRUE(Format(31360));
  const std::vector<uint8_t> bytes = folder.Read("card.img");
  ASSERT_GE(bytes.size(), 34u * 512);
  const uint8_t* mbr = bytes.data();
  EXPECT_EQ(mbr[446], 0x80);
  EXPECT_EQ(mbr[450], 1);
  // The end cylinder, 488, is ten bits wide: its top two bits share this byte with end sector 32
  // (1 << 6 | 32 = 96), and its low eight bits, 232, fill the next byte.
  EXPECT_EQ(mbr[452], 32 | (488 >> 8) << 6);
  EXPECT_EQ(mbr[453], 488 & 0xFF);
  EXPECT_EQ(mbr[510], 0x55);
  EXPECT_EQ(mbr[511], 0xAA);
  const uint8_t* boot = bytes.data() + 32 * 512;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(boot + 3), 8), "MSDOS5.0");
  EXPECT_EQ(boot[13], 8);
  EXPECT_EQ(boot[19] | boot[20] << 8, 31264);
  EXPECT_EQ(boot[22] | boot[23] << 8, 12);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(boot + 43), 11), "VARIRA     ");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(boot + 54), 8), "FAT12   ");
  // One reserved sector puts the first FAT at sector 33. Its entries 0 and 1 fill three bytes; the
  // zero after them begins the entry of cluster 2, which is free.
  const uint8_t* fat = bytes.data() + 33 * 512;
  EXPECT_EQ(fat[0], 0xF8);
  EXPECT_EQ(fat[1], 0xFF);
  EXPECT_EQ(fat[2], 0xFF);
  EXPECT_EQ(fat[3], 0x00);
}

TEST_F(FatFormatTest, OnlyACardOfTheCardKindIsFormatted) {
  storage_test::MakeSparseFile(Image(), 31360 * 512);
  // The image device of the program is no card of that kind.
  class tOtherKind : public tFatImageDevice {
   public:
    explicit tOtherKind(const std::string& path) : tFatImageDevice(0, 0, kFatImageKind, path, 0) {}
  } other(Image());
  other.Mount();
  tVolumeBinding binding(&other);
  // The image is mounted and bound, so it is the device's kind that gets it refused. Volume 1 has
  // nothing bound, which gives the error checked below.
  EXPECT_EQ(FatFormat(0), 0);
  EXPECT_EQ(FatFormat(1), 0);
  EXPECT_EQ(FatLastError(), kFatNoVolume);
}

}  // namespace
}  // namespace storage
