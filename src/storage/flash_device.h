#pragma once
// tFlashDevice ("Internal Flash"): the unit's program flash, a fixed set of
// files (boot loaders, the main program, the user data area) kept in an
// image file beside the program (the flash image's name with the extension
// ".am0", the digit the instance). Each file lives at its own flash address
// in the image, so writing one never overwrites another.
//
// The device is write-locked until Unlock is given the unlock key. A file
// written to it is collected in memory and goes to the image only when it
// is closed with exactly the size announced at its creation.
//
// The unlock key is a setting of the emulator settings file beside the
// program, read when the device is made:
//
//   [INTERNAL FLASH]
//   UnlockKey=0x5AFEF1A5
//
// (the unit's value, which is also what stands when the file says nothing).
// The software update sends the same key: InternalFlashUnlockKey().
//
// Context: called under the device lock only; host calls run inside no-park
// regions.

#include <cstdint>
#include <string>

#include "kernel/shared_ptr.h"
#include "storage/storage_device.h"

#include "storage/layer.h"

namespace storage {

inline constexpr const char* kInternalFlashSection = "INTERNAL FLASH";
inline constexpr uint32_t kDefaultFlashUnlockKey = 0x5AFEF1A5;

// The unlock key of the settings file at iniPath (the default when it does
// not give one in decimal or 0x hexadecimal).
uint32_t FlashUnlockKeyFrom(const char* iniPath);
// The program's unlock key, from its settings file.
uint32_t InternalFlashUnlockKey();

class tFlashDevice : public tStorageDevice {
 public:
  static constexpr int16_t kSectorBytes = 512;
  static constexpr int32_t kAllocationUnitBytes = 4096;
  static constexpr int32_t kFlashBytes = 2 * 1024 * 1024;
  static constexpr int kRows = 5;

  // One file of the flash: where it lives and how large it may grow.
  struct tRow {
    const char* name;
    int32_t address;
    int32_t size;
    int32_t type;
  };
  static const tRow kRowTable[kRows];

  // The unlock key from the program's settings file.
  tFlashDevice(int16_t instance, int16_t deviceIndex);
  tFlashDevice(int16_t instance, int16_t deviceIndex, uint32_t unlockKey);
  ~tFlashDevice() override;

  void Mount() override;
  bool IsValidFile(int16_t index) const override;
  int32_t GetFileSize(int16_t index) const override;
  int32_t GetFileType(int16_t index) const override;
  tString GetFileName(int16_t index) const override;
  tString GetLabel() const override { return tString::FromText("Internal Flash"); }
  int32_t CreateFile(int32_t fileId, const tString& name, int32_t time, uint8_t attributes,
                     int32_t fileType, int32_t announcedSize, int16_t& outIndex) override;
  bool ExtendFile(int16_t index) override;
  int32_t GetAllocationUnit() const override { return kAllocationUnitBytes; }
  void CloseWrite(int16_t index, int32_t finalSize) override;
  void SetFileTag(int16_t index, int32_t tag) override;
  int32_t GetFileTag(int16_t index) const override;
  int32_t Unlock(int32_t guard) override;
  const uint8_t* ReadBlock(int16_t index, int32_t offset) override;
  void WriteBlock(int16_t index, int32_t offset, const uint8_t* data) override;
  bool IsMediaPresent() override { return true; }
  int32_t GetMediaId() override { return 0; }

  bool IsWriteLocked() const { return writeLocked_; }
  const std::string& ImagePath() const { return path_; }

 private:
  struct tSlot {
    int32_t tag = -1;
    int32_t announced = 0;
    int32_t reserved = 0;
    tSharedPtr buffer;
  };

  void CloseImage();

  tSlot slots_[kRows];
  std::string path_;
  int fd_ = -1;
  uint32_t unlockKey_;
  bool writeLocked_ = true;
};

}  // namespace storage
