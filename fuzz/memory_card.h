/*
 * Serves 512-byte sectors out of a byte vector to the FAT device code, which calls in through the
 * overridden methods; reads go through one shared buffer, while writes change the vector directly.
 */
#pragma once
// A card in memory, of the kind the FAT library serves, for the fuzz targets
// of the card readers.

#include <cstdint>
#include <cstring>
#include <vector>

#include "storage/card_device.h"

namespace fuzz {

class tMemoryCard : public storage::tFatDevice {
 public:
  static constexpr int kMaxTransfer = 16;

  tMemoryCard(std::vector<uint8_t> bytes, int16_t deviceIndex)
      : tFatDevice(0, deviceIndex, storage::kCardKind), bytes_(std::move(bytes)) {}
  bool IsMediaPresent() override { return true; }
  int32_t GetMediaId() override { return 1; }
  void GetSectorCount(int32_t& count) override {
    sectorSize_ = 512;
    count = static_cast<int32_t>(bytes_.size() / 512);
  }
  int GetMaxReadSectors() const override { return kMaxTransfer; }
  int GetMaxWriteSectors() const override { return kMaxTransfer; }
  // The pointer returned holds its sectors only until the next read fills the same buffer; a count
  // above 16 would overrun it, so it gives null.
  const uint8_t* ReadSectors(int32_t first, int count) override {
    if (!Inside(first, count) || count > kMaxTransfer) return nullptr;
    std::memcpy(buffer_, bytes_.data() + size_t(first) * 512, size_t(count) * 512);
    return buffer_;
  }
  bool WriteSectors(int32_t first, const uint8_t* data, int count) override {
    if (!Inside(first, count)) return false;
    std::memcpy(bytes_.data() + size_t(first) * 512, data, size_t(count) * 512);
    return true;
  }

 private:
  // Summing in 64 bits keeps first + count from overflowing. With 1000 bytes, sector 1 fails,
  // since 1024 > 1000.
  bool Inside(int32_t first, int count) const {
    return first >= 0 && count > 0 && (uint64_t(first) + uint64_t(count)) * 512 <= bytes_.size();
  }

  std::vector<uint8_t> bytes_;
  uint8_t buffer_[kMaxTransfer * 512];
};

}  // namespace fuzz
