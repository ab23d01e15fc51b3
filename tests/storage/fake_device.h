#pragma once
// A storage device the test sets up: its medium comes and goes with the
// media id the test gives it, its files hold a known pattern, and it counts
// the block reads that reach it.

#include <atomic>
#include <cstdint>
#include <cstring>

#include "storage/storage_device.h"

namespace storage_test {

using namespace storage;

class tFakeDevice : public tStorageDevice {
 public:
  static constexpr int16_t kSlots = 8;
  static constexpr int16_t kSector = 512;

  explicit tFakeDevice(int16_t deviceIndex, int32_t kind = kDriveKind)
      : tStorageDevice(0, deviceIndex, kind) {
    AllocateBlockBuffer(kSector);
  }

  // -1: no medium.
  std::atomic<int32_t> mediaId{-1};
  // The id the device gives once mounted (-2: the same as mediaId).
  std::atomic<int32_t> mountedId{-2};
  std::atomic<int> reads{0};
  int32_t sectorsOnMount = 0;
  uint64_t freeOnMount = 0;
  int32_t sizes[kSlots] = {};  // 0: no file in the slot
  int32_t tags[kSlots] = {-1, -1, -1, -1, -1, -1, -1, -1};

  // The byte at offset of the file in slot.
  static uint8_t Byte(int16_t slot, int32_t offset) {
    return static_cast<uint8_t>((offset * 7 + slot * 31 + offset / 251) & 0xFF);
  }

  void Mount() override {
    fileSlotCount_ = kSlots;
    sectorSize_ = kSector;
    sectorCount_ = sectorsOnMount;
    freeBytes_ = freeOnMount;
    present_ = true;
    mounted_ = true;
  }
  bool IsValidFile(int16_t index) const override {
    return index >= 0 && index < kSlots && sizes[index] > 0;
  }
  int32_t GetFileSize(int16_t index) const override {
    return IsValidFile(index) ? sizes[index] : 0;
  }
  int32_t GetFileType(int16_t index) const override { return IsValidFile(index) ? 4 : 0; }
  tString GetFileName(int16_t index) const override {
    return IsValidFile(index) ? tString::FromText("F").Concat(tString::FromInt(index)) : tString();
  }
  tString GetLabel() const override { return tString::FromText("Fake"); }
  void SetFileTag(int16_t index, int32_t tag) override {
    if (index >= 0 && index < kSlots) tags[index] = tag;
  }
  int32_t GetFileTag(int16_t index) const override {
    return IsValidFile(index) ? tags[index] : -1;
  }
  const uint8_t* ReadBlock(int16_t index, int32_t offset) override {
    ++reads;
    if (!IsValidFile(index) || offset < 0 || offset >= sizes[index]) return nullptr;
    uint8_t* buffer = BlockBuffer();
    for (int32_t i = 0; i < kSector; ++i) {
      buffer[i] = offset + i < sizes[index] ? Byte(index, offset + i) : 0;
    }
    return buffer;
  }
  bool IsMediaPresent() override { return mediaId.load() != -1; }
  int32_t GetMediaId() override {
    const int32_t later = mountedId.load();
    return present_ && later != -2 ? later : mediaId.load();
  }
};

}  // namespace storage_test
