#pragma once
// A drive for the search benchmarks' cards whose every file read goes to
// the file (no block cache), counting the block reads and the file opens:
// a benchmark reports the difference over its calls.

#include <atomic>
#include <cstdint>

#include "storage/drive_device.h"

namespace search_bench {

inline std::atomic<int64_t> gBlockReads{0};
inline std::atomic<int64_t> gOpens{0};

class tCountingDrive : public storage::tDriveDevice {
 public:
  using tDriveDevice::tDriveDevice;
  bool IsCacheable() const override { return false; }
  const uint8_t* ReadBlock(int16_t index, int32_t offset) override {
    gBlockReads.fetch_add(1, std::memory_order_relaxed);
    return tDriveDevice::ReadBlock(index, offset);
  }
  bool OpenFile(int16_t index) override {
    gOpens.fetch_add(1, std::memory_order_relaxed);
    return tDriveDevice::OpenFile(index);
  }
};

inline storage::tStorageDevice* CountingDrive(int16_t index) {
  return new tCountingDrive(index, index);
}

}  // namespace search_bench
