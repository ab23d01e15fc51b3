// Fuzz target: a card image read as a FAT volume by the card block device
// and the FAT volume library. The input is the whole card; the target mounts
// it, lists and reads every file, looks names up, and writes, renames and
// removes on whatever the card claims to be.
#include <cstdint>
#include <cstring>
#include <vector>

#include "storage/card_device.h"
#include "storage/fat_volume.h"

namespace {

using namespace storage;

constexpr size_t kMaxCardBytes = 4 << 20;
constexpr int32_t kMaxReadBytes = 256 << 10;

// A card in memory, of the kind the FAT library serves.
class tMemoryCard : public tFatDevice {
 public:
  explicit tMemoryCard(std::vector<uint8_t> bytes) : tFatDevice(0, 0, kCardKind), bytes_(std::move(bytes)) {}
  bool IsMediaPresent() override { return true; }
  int32_t GetMediaId() override { return 1; }
  void GetSectorCount(int32_t& count) override {
    sectorSize_ = 512;
    count = static_cast<int32_t>(bytes_.size() / 512);
  }
  int GetMaxReadSectors() const override { return 16; }
  int GetMaxWriteSectors() const override { return 16; }
  const uint8_t* ReadSectors(int32_t first, int count) override {
    if (first < 0 || count <= 0 || count > 16 || (uint64_t(first) + count) * 512 > bytes_.size()) return nullptr;
    std::memcpy(buffer_, bytes_.data() + size_t(first) * 512, size_t(count) * 512);
    return buffer_;
  }
  bool WriteSectors(int32_t first, const uint8_t* data, int count) override {
    if (first < 0 || count <= 0 || (uint64_t(first) + count) * 512 > bytes_.size()) return false;
    std::memcpy(bytes_.data() + size_t(first) * 512, data, size_t(count) * 512);
    return true;
  }

 private:
  std::vector<uint8_t> bytes_;
  uint8_t buffer_[16 * 512];
};

tSectorCard* gCard = nullptr;
tSectorCard* Source(int16_t volume) {
  return volume == 0 ? gCard : nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxCardBytes) return 0;
  std::vector<uint8_t> bytes(data, data + size);
  bytes.resize((size + 511) / 512 * 512 + 512 * 64, 0);
  tMemoryCard card(std::move(bytes));
  gCard = &card;
  SetFatVolumeSource(&Source);
  card.Mount();
  if (card.IsMounted()) {
    for (int16_t i = 0; i < card.FileSlotCount(); ++i) {
      if (!card.IsValidFile(i)) continue;
      card.GetFileName(i);
      card.GetFileTime(i);
      card.GetFileAttributes(i);
      card.OpenFile(i);
      const int32_t size = card.GetFileSize(i);
      for (int32_t offset = 0; offset < size && offset < kMaxReadBytes; offset += 512) card.ReadBlock(i, offset);
      card.CloseFile(i);
    }
    card.GetLabel();
    tFatFind find;
    for (int32_t found = FatFindFirst(find, "A:\\*.*"); found; found = FatFindNext(find)) {
    }
    FatFindClose(find);
    int16_t index = -1;
    if (card.CreateFile(7, tString::FromText("Fuzz Data File.usr"), 0, 0, 3, 0, index) == kCreateOk) {
      uint8_t block[512];
      std::memset(block, 0x5A, sizeof block);
      for (int32_t offset = 0; offset < 4096; offset += 512) card.WriteBlock(index, offset, block);
      card.ExtendFile(index);
      card.CloseWrite(index, 3000);
      card.RenameFile(index, tString::FromText("renamed.usr"));
      card.DeleteFile(index);
    }
    FatMakeDir("A:\\new folder");
  }
  card.Unmount();
  SetFatVolumeSource(nullptr);
  gCard = nullptr;
  return 0;
}
