#pragma once
// tRomDevice: the unit's built-in map ROM, read from an image file beside the
// program ("BackGroundMap16.sp0", the last digit the instance). The image is
// either a small table of built-in files (the background map, a demo chart, a
// demo sonar chart) after the signature A5 5A, or one raw background map
// that begins 55 AA. The device is read only; its files are read 512 bytes
// at a time, never through the block cache.
//
// Context: called under the device lock only; host calls run inside no-park
// regions.
//
// Outside input: the image's table is checked (at most 10 entries), and a
// read is refused, rather than moved, when its address lies outside the
// 16 MB ROM or past the image's end.

#include <cstdint>
#include <string>

#include "storage/storage_device.h"

#include "storage/layer.h"

namespace storage {

class tRomDevice : public tStorageDevice {
 public:
  static constexpr int16_t kSectorBytes = 512;
  static constexpr int kMaxFiles = 10;
  // The ROM's address space, and the size of a raw background map.
  static constexpr int32_t kRomBytes = 16 * 1024 * 1024;
  // Built-in file kinds.
  enum : int16_t { kBackgroundMap = 5, kDemoChart = 1000, kDemoSonarChart = 2000 };

  tRomDevice(int16_t instance, int16_t deviceIndex);
  ~tRomDevice() override;

  void Mount() override;
  bool IsValidFile(int16_t index) const override;
  int32_t GetFileSize(int16_t index) const override;
  int32_t GetFileType(int16_t index) const override;
  tString GetFileName(int16_t index) const override;
  tString GetLabel() const override { return tString::FromText("ROM"); }
  void SetFileTag(int16_t index, int32_t tag) override;
  int32_t GetFileTag(int16_t index) const override;
  const uint8_t* ReadBlock(int16_t index, int32_t offset) override;
  bool IsMediaPresent() override { return true; }
  int32_t GetMediaId() override { return 0; }

  // The image file's path (set by the first mount).
  const std::string& ImagePath() const { return path_; }

 private:
  struct tEntry {
    int32_t offset = 0;
    int32_t size = 0;
    int16_t kind = 0;
    int32_t tag = -1;
  };

  void CloseImage();
  // Reads one block of the image at address into the block buffer; false
  // when the image cannot give it.
  bool ReadImage(int64_t address);

  std::string path_;
  int fd_ = -1;
  int64_t imageBytes_ = 0;
  tEntry files_[kMaxFiles];
  bool mounting_ = false;
  // What the last mount told the trace, if anything.
  const char* lastTrace_ = nullptr;
};

}  // namespace storage
