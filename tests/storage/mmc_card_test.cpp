// The MMC card over SPI and the parallel-port card reader, driven bit by bit
// against our emulated card over an image file: frames and CRCs, start-up,
// registers, reads and writes with their failures, probes, and a FAT card
// read and written through the whole chain.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "card_fixture.h"
#include "flash_fixture.h"
#include "storage/file_handle.h"
#include "storage/file_types.h"
#include "storage/flash_client.h"
#include "storage/mmc_card.h"
#include "storage/mmc_card_model.h"
#include "storage/parallel_port_card.h"
#include "temp_folder.h"

namespace storage_test {
namespace {

// ---------------------------------------------------------------------------
// Frames and CRCs against catalogue values

TEST(MmcCrc, CatalogueValues) {
  const char check[] = "123456789";
  EXPECT_EQ(MmcCrc16(reinterpret_cast<const uint8_t*>(check), 9), 0x31C3);
  EXPECT_EQ(MmcCrc7(reinterpret_cast<const uint8_t*>(check), 9), 0x75);
  const struct {
    uint8_t command;
    uint32_t argument;
    uint8_t frame[6];
  } cases[] = {
      {0, 0, {0x40, 0x00, 0x00, 0x00, 0x00, 0x95}},
      {8, 0x1AA, {0x48, 0x00, 0x00, 0x01, 0xAA, 0x87}},
      {58, 0, {0x7A, 0x00, 0x00, 0x00, 0x00, 0xFD}},
      {41, 0x40000000, {0x69, 0x40, 0x00, 0x00, 0x00, 0x77}},
  };
  for (const auto& c : cases) {
    uint8_t frame[6];
    MmcCommandFrame(c.command, c.argument, frame);
    EXPECT_EQ(std::vector<uint8_t>(frame, frame + 6), std::vector<uint8_t>(c.frame, c.frame + 6))
        << int{c.command};
  }
}

TEST(MmcCrc, AnswerBytesMapToResults) {
  const struct {
    uint8_t r1;
    int32_t result;
  } r1[] = {{0x00, 0}, {0x01, 6}, {0x41, 6}, {0x40, 7}, {0x20, 8}, {0x10, 9},
            {0x08, 10}, {0x04, 11}, {0x02, 12}, {0x06, 12}};
  for (const auto& c : r1) EXPECT_EQ(MmcR1Result(c.r1), c.result) << int{c.r1};
  const struct {
    uint8_t status;
    int32_t result;
  } r2[] = {{0x00, 0}, {0x01, 0}, {0x02, 16}, {0x04, 17}, {0x20, 20}, {0x30, 19}, {0x80, 22}};
  for (const auto& c : r2) EXPECT_EQ(MmcStatusResult(c.status), c.result) << int{c.status};
}

// ---------------------------------------------------------------------------
// The reader against the emulated card

// A card reader whose pauses take no time and whose clock the test sets.
class tTestReader : public tParallelPortMmcCard {
 public:
  explicit tTestReader(int16_t instance) : tParallelPortMmcCard(instance, 0, false) {}
  uint32_t now = 1000;
  int pauses = 0;

 protected:
  uint32_t NowMs() const override { return now; }
  void Pause(int32_t ms) override { ++pauses; }
};

// Sets bits hi..lo of a 128-bit register written most significant byte first.
void SetBits(uint8_t (&reg)[16], int hi, int lo, uint32_t value) {
  for (int bit = lo; bit <= hi; ++bit) {
    uint8_t& byte = reg[(127 - bit) / 8];
    const uint8_t mask = static_cast<uint8_t>(1u << (bit % 8));
    byte = (value >> (bit - lo) & 1u) ? static_cast<uint8_t>(byte | mask) : static_cast<uint8_t>(byte & ~mask);
  }
}

class MmcCardTest : public ::testing::Test {
 protected:
  static constexpr int32_t kBlocks = 4096;  // 2 MB

  MmcCardTest() {
    tMmcCard::ResetFailedProbes();
    image = folder / "card.img";
    MakeSparseFile(image, uint64_t{kBlocks} * 512);
  }
  ~MmcCardTest() override { CloseParallelPort(); }

  // The emulated card in the reader's port, answering select code mask.
  tMmcCardModel& Insert(uint8_t mask = 2) {
    auto card = std::make_unique<tMmcCardModel>(image, mask);
    tMmcCardModel* model = card.get();
    AttachParallelPort(std::make_unique<tCardModelPort>(std::move(card)));
    return *model;
  }
  // Probe and presence, as the storage manager's poll asks them.
  static bool Wake(tTestReader& reader) {
    reader.ProbeMedia();
    return reader.IsMediaPresent();
  }
  // Awake, its CSD read and its sectors sized: ready for sector transfers.
  static void Ready(tTestReader& reader) {
    ASSERT_TRUE(Wake(reader));
    ASSERT_TRUE(reader.ReadCsd());
    int32_t sectors = 0;
    reader.GetSectorCount(sectors);
    ASSERT_EQ(sectors, kBlocks);
  }
  std::vector<uint8_t> ImageBlock(int32_t block) {
    return [&] {
      const std::vector<uint8_t> all = folder.Read("card.img");
      return std::vector<uint8_t>(all.begin() + block * 512, all.begin() + (block + 1) * 512);
    }();
  }

  tTempFolder folder;
  std::string image;
};

TEST_F(MmcCardTest, TheCardWakesAndItsRegistersGiveGeometryAndIdentity) {
  tMmcCardModel& card = Insert();
  tTestReader reader(0);
  EXPECT_EQ(reader.SelectCode(), 2);
  ASSERT_TRUE(Wake(reader));
  EXPECT_TRUE(reader.IsReady());
  EXPECT_EQ(reader.WakeDeadline(), 6000u);
  ASSERT_TRUE(reader.ReadCsd());
  EXPECT_EQ(reader.ReadBlockLength(), 512);
  EXPECT_EQ(reader.WriteBlockLength(), 512);
  EXPECT_EQ(reader.BlockCount(), kBlocks);
  // TAAC 1.5 ms and NSAC 1: 1000 + 10 x 3000 bytes.
  EXPECT_EQ(reader.ReadTimeout(), 31000);
  EXPECT_EQ(reader.WriteFactor(), 16);
  EXPECT_EQ(reader.Clock(), 20000000);
  EXPECT_EQ(reader.GetMediaId(), 0x123456);
  tCardInfo info;
  reader.GetCardInfo(info);
  EXPECT_TRUE(info.valid);
  EXPECT_EQ(info.manufacturer, 0x15);
  EXPECT_EQ(info.productName.ToUtf8(), "EMUCARD");
  EXPECT_EQ(info.hardwareRevision, 1);
  EXPECT_EQ(info.firmwareRevision, 2);
  EXPECT_EQ(info.serialNumber, 0x123456);
  EXPECT_EQ(info.manufacturingMonth, 6);
  EXPECT_EQ(info.manufacturingYear, 2005);
  card.SetSerial(0x654321);
  EXPECT_EQ(reader.GetMediaId(), 0x654321);
}

TEST_F(MmcCardTest, ACsdOfAnotherCardGivesItsGeometry) {
  tMmcCardModel& card = Insert();
  uint8_t csd[16] = {};
  SetBits(csd, 83, 80, 9);
  SetBits(csd, 25, 22, 9);
  SetBits(csd, 73, 62, 3839);
  SetBits(csd, 49, 47, 3);
  SetBits(csd, 118, 115, 1);  // 1.0 x 10 ms
  SetBits(csd, 114, 112, 7);
  SetBits(csd, 111, 104, 0);
  SetBits(csd, 28, 26, 2);
  card.SetCsd(csd);
  tTestReader reader(0);
  ASSERT_TRUE(Wake(reader));
  ASSERT_TRUE(reader.ReadCsd());
  EXPECT_EQ(reader.BlockCount(), 3840 * 32);
  EXPECT_EQ(reader.ReadTimeout(), 200000);
  EXPECT_EQ(reader.WriteFactor(), 4);
  int32_t sectors = 0;
  reader.GetSectorCount(sectors);
  EXPECT_EQ(sectors, 122880);
  EXPECT_EQ(reader.SectorSize(), 512);

  // Block lengths the card device cannot use are refused, and after six
  // tries the card is given up.
  SetBits(csd, 83, 80, 4);
  card.SetCsd(csd);
  tTestReader other(0);
  ASSERT_TRUE(Wake(other));
  EXPECT_FALSE(other.ReadCsd());
  EXPECT_EQ(other.BlockCount(), 0);
  EXPECT_EQ(other.pauses, 2);  // the probe's and the power-off's
}

TEST_F(MmcCardTest, SectorsAreReadAndWrittenWithTheirCrcs) {
  tMmcCardModel& card = Insert();
  tTestReader reader(0);
  Ready(reader);
  if (HasFatalFailure()) return;
  const std::vector<uint8_t> bytes = PatternBytes(512, 7);
  ASSERT_TRUE(reader.WriteSectors(100, bytes.data(), 1));
  EXPECT_EQ(card.Writes(), 1);
  EXPECT_EQ(ImageBlock(100), bytes);
  const uint8_t* read = reader.ReadSectors(100, 1);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(std::vector<uint8_t>(read, read + 512), bytes);
  EXPECT_EQ(reader.ReadSectors(kBlocks, 1), nullptr);  // past the card
}

// A block whose CRC does not match gives 3, one without its start token 4;
// a read that never succeeds gives nothing, never zeros in place of data,
// and each pair of failures lowers the clock down to 5 MHz.
TEST_F(MmcCardTest, ReadFailuresAreReportedAndLowerTheClock) {
  tMmcCardModel& card = Insert();
  tTestReader reader(0);
  Ready(reader);
  if (HasFatalFailure()) return;
  const uint8_t* data = nullptr;
  card.SetCorruptReadCrc(true);
  EXPECT_EQ(reader.ReadCardBlock(0, data), kMmcDataError);
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(reader.ReadSectors(0, 1), nullptr);
  EXPECT_EQ(reader.Clock(), 5000000);
  card.SetCorruptReadCrc(false);
  card.SetNoStartToken(true);
  EXPECT_EQ(reader.ReadCardBlock(0, data), kMmcNoStartToken);
  EXPECT_EQ(reader.ReadSectors(0, 1), nullptr);
  card.SetNoStartToken(false);
  EXPECT_NE(reader.ReadSectors(0, 1), nullptr);
  EXPECT_EQ(reader.Clock(), 5000000);  // the last clock stays
}

// The unit reported every write as done; a card that refuses is now heard.
TEST_F(MmcCardTest, WriteProtectionIsClearedWhereItCanBeAndRefusalsAreReported) {
  tMmcCardModel& card = Insert();
  tTestReader reader(0);
  Ready(reader);
  if (HasFatalFailure()) return;
  const std::vector<uint8_t> first = PatternBytes(512, 1);
  const std::vector<uint8_t> second = PatternBytes(512, 2);

  card.SetWriteProtected(true, false);
  EXPECT_EQ(reader.WriteCardBlock(512 * 5, first.data()), kMmcWriteProtect);
  EXPECT_TRUE(reader.WriteSectors(5, first.data(), 1));  // cleared, then written
  EXPECT_EQ(ImageBlock(5), first);

  card.SetWriteProtected(true, true);
  EXPECT_FALSE(reader.WriteSectors(5, second.data(), 1));
  EXPECT_EQ(ImageBlock(5), first);

  card.SetWriteProtected(false, false);
  card.SetFailWrites(true);
  EXPECT_EQ(reader.WriteCardBlock(512 * 5, second.data()), kMmcDataError);
  EXPECT_FALSE(reader.WriteSectors(5, second.data(), 1));
  EXPECT_EQ(ImageBlock(5), first);
  card.SetFailWrites(false);
  EXPECT_TRUE(reader.WriteSectors(5, second.data(), 1));
  EXPECT_EQ(ImageBlock(5), second);
}

TEST_F(MmcCardTest, TenSilentProbesLeaveTheCardUnpoweredTheEleventhGivesItFiveSeconds) {
  tMmcCardModel& card = Insert();
  card.SetInserted(false);
  tTestReader reader(0);
  for (int i = 0; i < 10; ++i) {
    reader.ProbeMedia();
    EXPECT_FALSE(reader.IsPowered()) << i;
  }
  EXPECT_EQ(tMmcCard::FailedProbes(), 10);
  reader.now = 50000;
  reader.ProbeMedia();
  EXPECT_TRUE(reader.IsPowered());
  EXPECT_EQ(tMmcCard::FailedProbes(), 0);
  EXPECT_EQ(reader.WakeDeadline(), 55000u);
  // No answer: not present, and unpowered again.
  EXPECT_FALSE(reader.IsMediaPresent());
  EXPECT_FALSE(reader.IsPowered());
  EXPECT_EQ(reader.GetMediaId(), -1);

  // Inserted, the next probe wakes it at once.
  card.SetInserted(true);
  EXPECT_TRUE(Wake(reader));
  // Past the deadline a ready card is still present, its power flag cleared.
  reader.now = 60000;
  EXPECT_TRUE(reader.IsMediaPresent());
  EXPECT_FALSE(reader.IsPowered());
}

TEST_F(MmcCardTest, TheSecondReaderSelectsWithCodeFour) {
  Insert(2);
  tTestReader second(1);
  EXPECT_EQ(second.SelectCode(), 4);
  EXPECT_FALSE(Wake(second));  // the card answers code 2 only
  uint8_t buffer[3] = {};
  EXPECT_EQ(second.ReceiveBytes(buffer, 3, 10), 1);  // nothing but 0xFF
  EXPECT_EQ(buffer[0], 0xFF);

  tMmcCard::ResetFailedProbes();
  Insert(4);
  tTestReader again(1);
  EXPECT_TRUE(Wake(again));
}

TEST_F(MmcCardTest, WithoutAPortEveryTransferGivesFifteenAndNothingIsProbed) {
  CloseParallelPort();
  tTestReader reader(0);
  EXPECT_EQ(reader.SendIdle(1, false), kMmcPortClosed);
  uint8_t frame[6] = {};
  EXPECT_EQ(reader.SendCommand(frame, 6), kMmcPortClosed);
  reader.ProbeMedia();
  EXPECT_FALSE(reader.IsPowered());
  EXPECT_EQ(reader.pauses, 0);
  EXPECT_FALSE(reader.IsMediaPresent());
  EXPECT_EQ(reader.GetMediaId(), -1);
  EXPECT_EQ(OpenParallelPort(3), kPortBadNumber);
  if (access("/dev/parport0", F_OK) != 0) {
    EXPECT_EQ(OpenParallelPort(1), kPortCannotOpen);
    EXPECT_FALSE(ParallelPortOpen());
  }
}

// A FAT card made by mkfs.fat in the emulated reader: mounted, listed and
// read through the FAT library, written back, and checked by fsck.fat and
// mtools.
TEST_F(MmcCardTest, AFatCardInTheReaderIsReadAndWritten) {
  REQUIRE_TOOLS();
  ASSERT_EQ(RunTool("mkfs.fat -F 12 " + image).code, 0);
  folder.Write("track.usr", FileBytes(3000, 5));
  ASSERT_EQ(RunTool("mcopy -i " + image + " " + (folder / "track.usr") + " ::/TRACK.USR").code, 0);
  Insert();
  tTestReader reader(0);
  tVolumeBinding binding(&reader);
  ASSERT_TRUE(Wake(reader));
  reader.Mount();
  ASSERT_TRUE(reader.IsMounted());
  ASSERT_TRUE(reader.IsFatMode());
  ASSERT_TRUE(reader.IsValidFile(0));
  EXPECT_EQ(reader.GetFileName(0).ToUtf8(), "Track.usr");
  EXPECT_EQ(reader.GetFileSize(0), 3000);
  ASSERT_TRUE(reader.OpenFile(0));
  std::vector<uint8_t> read;
  for (int32_t at = 0; at < 3000; at += 512) {
    const uint8_t* block = reader.ReadBlock(0, at);
    ASSERT_NE(block, nullptr);
    read.insert(read.end(), block, block + 512);
  }
  read.resize(3000);
  EXPECT_EQ(read, FileBytes(3000, 5));
  reader.CloseFile(0);

  int16_t index = -1;
  ASSERT_EQ(reader.CreateFile(9, tString::FromText("new.usr"), 0, 0, 3, 0, index), kCreateOk);
  const std::vector<uint8_t> written = PatternBytes(1024, 3);
  reader.ExtendFile(index);
  reader.WriteBlock(index, 0, written.data());
  reader.WriteBlock(index, 512, written.data() + 512);
  reader.CloseWrite(index, 1000);
  FatResetVolume(0);
  EXPECT_EQ(RunTool("fsck.fat -n " + image).code, 0);
  ASSERT_EQ(RunTool("mcopy -i " + image + " ::/NEW.USR " + (folder / "out")).code, 0);
  EXPECT_EQ(folder.Read("out"), std::vector<uint8_t>(written.begin(), written.begin() + 1000));
}

// The program's card reader with an image named in the settings: the media
// poll wakes and mounts it, and the storage client reads its files.
TEST(MmcCardReader, TheEmulatedReaderOfTheSettingsMountsItsCard) {
  REQUIRE_TOOLS();
  tMmcCard::ResetFailedProbes();
  tUnitHome home;
  const std::string image = home / "card.img";
  ASSERT_EQ(RunTool("mkfs.fat -F 12 -C " + image + " 2048").code, 0);
  home.Write("chart.nv2", FileBytes(5000, 8));
  ASSERT_EQ(RunTool("mmd -i " + image + " ::/NAVIONIC ::/NAVIONIC/CHARTS").code, 0);
  ASSERT_EQ(RunTool("mcopy -i " + image + " " + (home / "chart.nv2") + " ::/NAVIONIC/CHARTS/HARBOUR.NV2").code, 0);
  home.Settings("[CARD READER]\nImage=" + image + "\n");
  std::optional<tFlashKernel> k;
  k.emplace();
  k->StartTick();  // the probe's pause
  k->StartFlash();
  struct {
    tDeviceStatus status;
    int16_t files = 0;
    int32_t type = 0, size = 0;
    bool bytesOk = false;
  } r;
  ASSERT_TRUE(WaitUntil([&] {
    k->OnTask([&] { tFlashClient().GetDeviceStatus(0, r.status); });
    return r.status.mounted;
  }, 10000));
  k->OnTask([&] {
    tFlashClient client;
    tFileInfo info;
    for (int16_t n = 0; client.GetFileInfo(n, info) == 0; ++n) {
      if (info.device != 0) continue;
      r.type = info.type;
      r.size = info.size;
      tFile file;
      r.bytesOk = file.Open(info.fileId, true);
      const std::vector<uint8_t> expected = FileBytes(5000, 8);
      for (int32_t i = 0; i < 5000 && r.bytesOk; ++i) {
        uint8_t b = 0;
        file.ReadByte(b);
        r.bytesOk = b == expected[static_cast<size_t>(i)];
      }
    }
  });
  EXPECT_EQ(r.status.kind, kCardKind);
  EXPECT_TRUE(r.status.card.valid);
  EXPECT_EQ(r.status.card.serialNumber, 0x123456);
  EXPECT_EQ(r.type, kChartFileType);
  EXPECT_EQ(r.size, 5000);
  EXPECT_TRUE(r.bytesOk);
}

}  // namespace
}  // namespace storage_test
