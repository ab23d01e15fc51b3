// Fuzz target: a card in the native block layout. The input is the first
// directory copy (header, records, block link table); the target completes
// its checksum, so that the mount goes past the checksum test, then lists,
// reads, writes and deletes files of whatever the directory claims.
#include <cstdint>
#include <cstring>
#include <vector>

#include "memory_card.h"
#include "storage/card_device.h"

namespace {

using namespace storage;
using fuzz::tMemoryCard;

constexpr int32_t kBlock = tFatDevice::kBlockBytes;
constexpr int32_t kCardBlocks = 96;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > size_t(kBlock) * 4) return 0;
  std::vector<uint8_t> card(size_t(kCardBlocks) * kBlock, 0);
  // Copy 0 occupies blocks 0, 2, 4, ...
  for (size_t at = 0; at < size; ++at) card[(at / kBlock) * 2 * kBlock + at % kBlock] = data[at];
  if (size >= 6) {
    const int32_t slots = static_cast<int16_t>(card[4] | card[5] << 8);
    if (slots >= 1 && slots <= 999) {
      const size_t checked = 36 + 44 * size_t(slots) + 2 * size_t(kCardBlocks);
      const size_t blocks = (checked + 2 + kBlock - 1) / kBlock;
      std::vector<uint8_t> image(blocks * kBlock);
      for (size_t j = 0; j < blocks; ++j) std::memcpy(&image[j * kBlock], &card[j * 2 * kBlock], kBlock);
      uint32_t sum = 0;
      for (size_t k = 0; k < checked; ++k) sum += image[k];
      image[checked] = static_cast<uint8_t>(sum);
      image[checked + 1] = static_cast<uint8_t>(sum >> 8);
      for (size_t j = 0; j < blocks; ++j) std::memcpy(&card[j * 2 * kBlock], &image[j * kBlock], kBlock);
    }
  }
  tMemoryCard device(std::move(card), 1);
  device.Mount();
  if (!device.IsMounted()) return 0;
  for (int16_t i = 0; i < device.FileSlotCount(); ++i) {
    if (!device.IsValidFile(i)) continue;
    device.GetFileName(i);
    const int32_t size = device.GetFileSize(i);
    for (int32_t offset = 0; offset < size; offset += 512) device.ReadBlock(i, offset);
  }
  int16_t index = -1;
  if (device.CreateFile(3, tString::FromText("new.usr"), 0, 0, 3, 0, index) == kCreateOk) {
    uint8_t block[512] = {};
    device.WriteBlock(index, 0, block);
    device.ExtendFile(index);
    device.CloseWrite(index, 9000);
  }
  for (int16_t i = 0; i < device.FileSlotCount(); ++i) {
    if (device.IsValidFile(i)) device.CloseWrite(i, 1);
    if (device.IsValidFile(i)) device.DeleteFile(i);
  }
  return 0;
}
