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

  // Files made by CreateFile, kept in memory: at most kMaxWritten bytes, in
  // units of `unit` bytes, as many more units as extendsLeft allows.
  static constexpr int32_t kMaxWritten = 8192;
  bool writable = false;
  int32_t unit = 1024;
  std::atomic<int> extendsLeft{1000};
  bool created[kSlots] = {};
  int32_t closedSize[kSlots] = {-1, -1, -1, -1, -1, -1, -1, -1};
  // Reads of this slot fail from this offset on (-1: none fails).
  int16_t failingSlot = -1;
  int32_t failReadsFrom = 0;
  uint8_t written[kSlots][kMaxWritten] = {};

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
    return index >= 0 && index < kSlots && (sizes[index] > 0 || created[index]);
  }
  int32_t CreateFile(int32_t fileId, const tString& name, int32_t time, uint8_t attributes,
                     int32_t fileType, int32_t announcedSize, int16_t& outIndex) override {
    outIndex = -1;
    if (!writable) return kCreateNotSupported;
    for (int16_t i = 0; i < kSlots; ++i) {
      if (IsValidFile(i)) continue;
      created[i] = true;
      sizes[i] = 0;
      tags[i] = fileId;
      outIndex = i;
      return kCreateOk;
    }
    return kCreateNoFreeSlot;
  }
  // Only files made by CreateFile can go.
  int32_t DeleteFile(int16_t index) override {
    if (index < 0 || index >= kSlots || !created[index]) return kDeleteRefused;
    created[index] = false;
    sizes[index] = 0;
    tags[index] = -1;
    return kDeleteOk;
  }
  bool ExtendFile(int16_t index) override { return writable && extendsLeft.fetch_sub(1) > 0; }
  int32_t GetAllocationUnit() const override { return writable ? unit : 0; }
  void WriteBlock(int16_t index, int32_t offset, const uint8_t* data) override {
    if (index < 0 || index >= kSlots || !created[index] || offset < 0) return;
    if (offset + kSector <= kMaxWritten) std::memcpy(&written[index][offset], data, kSector);
  }
  void CloseWrite(int16_t index, int32_t finalSize) override {
    if (index < 0 || index >= kSlots || !created[index]) return;
    closedSize[index] = finalSize;
    sizes[index] = finalSize;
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
    if (index == failingSlot && offset >= failReadsFrom) return nullptr;
    uint8_t* buffer = BlockBuffer();
    for (int32_t i = 0; i < kSector; ++i) {
      const int32_t at = offset + i;
      const uint8_t inFile = created[index] ? (at < kMaxWritten ? written[index][at] : 0)
                                            : Byte(index, at);
      buffer[i] = at < sizes[index] ? inFile : 0;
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
