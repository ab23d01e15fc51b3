// Fuzz target: a card image read as a FAT volume by the card block device
// and the FAT volume library. The input is the whole card; the target mounts
// it, lists and reads every file, looks names up, and writes, renames and
// removes on whatever the card claims to be.
#include <cstdint>
#include <cstring>
#include <vector>

#include "memory_card.h"
#include "storage/card_device.h"
#include "storage/fat_volume.h"

namespace {

using namespace storage;
using fuzz::tMemoryCard;

constexpr size_t kMaxCardBytes = 4 << 20;
constexpr int32_t kMaxReadBytes = 256 << 10;

tSectorCard* gCard = nullptr;
tSectorCard* Source(int16_t volume) {
  return volume == 0 ? gCard : nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxCardBytes) return 0;
  std::vector<uint8_t> bytes(data, data + size);
  bytes.resize((size + 511) / 512 * 512 + 512 * 64, 0);
  tMemoryCard card(std::move(bytes), 0);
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
