#pragma once
// tStorageDevice: the base of every storage medium the unit knows (the card
// as a PC folder or removable drive, cards addressed by sectors, ROM images,
// host files, the internal flash). The storage manager keeps the devices in
// its device table, asks each whether a medium is present, mounts it, lists
// its files by index and reads and writes them one sector-size block at a
// time through the operations below.
//
// Context: every operation is called with the device lock held
// (storage/device_lock.h); the devices do not lock themselves. A file index
// ("index") is valid from 0 to FileSlotCount() - 1; every operation treats a
// negative or too large index as naming no file and answers zero, empty or
// false. The block ReadBlock returns stays valid only until the next call on
// the same device.

#include <cstdint>

#include "kernel/shared_object.h"
#include "kernel/shared_ptr.h"
#include "kernel/string.h"

#include "storage/layer.h"

namespace storage {

// Values of the device kind field; the storage manager and the screens tell
// the media apart by them.
enum tDeviceKind : int32_t {
  kRomKind = 0,
  kInternalFlashKind = 1,
  kFatImageKind = 2,
  kCardKind = 3,
  kDriveKind = 4,
  kRegistryKind = 5,
  kSingleFileKind = 6,
};
inline constexpr int kDeviceKindCount = 7;

// What GetFormatKind reports.
enum tFormatKind : int32_t {
  kFormatUnreadable = 0,
  kFormatHostFiles = 1,
  kFormatNativeBlocks = 2,
  kFormatFat = 3,
};

// Results of the file and volume operations; 0 is always success. The same
// number means different things to different operations, hence one set each.
enum tCreateResult : int32_t {
  kCreateOk = 0,
  kCreateVolumeFull = 1,
  kCreateNoFreeSlot = 2,
  kCreateRefused = 3,
  kCreateNotWritable = 4,
  kCreateIllegalName = 5,
  kCreateTooManyOpen = 6,
  kCreateNotSupported = 7,
  kCreateNameExists = 8,
};
enum tDeleteResult : int32_t {
  kDeleteOk = 0,
  kDeleteNoSuchFile = 2,
  kDeleteRefused = 3,
};
enum tRenameResult : int32_t {
  kRenameOk = 0,
  kRenameNoSuchFile = 1,
  kRenameRefused = 3,
  kRenameIllegalName = 4,
  kRenameFailed = 5,
  kRenameNameExists = 6,
};
enum tFormatResult : int32_t {
  kFormatOk = 0,
  kFormatNoMedium = 1,
  kFormatRefused = 3,
  kFormatNotSupported = 4,
  kFormatLabelNotFound = 5,
  kFormatFailed = 6,
};
enum tLabelResult : int32_t {
  kLabelOk = 0,
  kLabelNotMounted = 1,
  kLabelNotSupported = 2,
  kLabelNotFound = 3,
  kLabelFailed = 4,
};
enum tUnlockResult : int32_t {
  kUnlockOk = 0,
  kUnlockWrongGuard = 2,
};

// CheckFileName: 0 legal, 2 not.
inline constexpr int32_t kNameLegal = 0;
inline constexpr int32_t kNameIllegal = 2;

// The card identification a card reader can give.
struct tCardInfo {
  bool valid = false;
  int32_t manufacturer = 0;
  tString productName;  // seven characters
  int16_t hardwareRevision = 0;
  int16_t firmwareRevision = 0;
  int32_t serialNumber = 0;
  int16_t manufacturingMonth = 0;
  int16_t manufacturingYear = 0;
};

class tStorageDevice : public tSharedObject {
 public:
  // instance: how many devices of the same kind were made before this one;
  // it selects the folder, image file or port the device uses. deviceIndex:
  // the device's place in the storage manager's table.
  tStorageDevice(int16_t instance, int16_t deviceIndex, int32_t kind);
  ~tStorageDevice() override = default;
  tStorageDevice(const tStorageDevice&) = delete;
  tStorageDevice& operator=(const tStorageDevice&) = delete;

  // --- The operations, in their fixed order ---------------------------------

  // Reads the medium and builds the file list: sets present, mounted, free
  // bytes and the file slot count.
  virtual void Mount() = 0;
  // True when the device's files go through the shared block cache.
  virtual bool IsCacheable() const { return false; }
  // Forgets what is held for the mounted medium.
  virtual void Unmount() {}
  virtual bool IsValidFile(int16_t index) const = 0;
  // kNameLegal or kNameIllegal. Every name is legal unless a class says otherwise.
  virtual int32_t CheckFileName(const tString& name) const { return kNameLegal; }
  virtual int32_t GetFileSize(int16_t index) const = 0;
  // The FAT attribute byte; 0 where the device keeps none.
  virtual int16_t GetFileAttributes(int16_t index) const { return 0; }
  virtual int32_t GetFileType(int16_t index) const = 0;
  // The file's own name, never a host path: what screens show and users
  // type and compare. Empty for no file.
  virtual tString GetFileName(int16_t index) const = 0;
  // tDateTime seconds of the last write; 0 where the device keeps none.
  virtual int32_t GetFileTime(int16_t index) const { return 0; }
  virtual tString GetLabel() const = 0;
  virtual int32_t Format(const tString& label) { return kFormatRefused; }
  virtual int32_t FormatNative(const tString& label) { return kFormatNotSupported; }
  virtual int32_t SetLabel(const tString& label) { return kLabelNotSupported; }
  virtual int32_t DeleteFile(int16_t index) { return kDeleteRefused; }
  virtual int32_t RenameFile(int16_t index, const tString& name) { return kRenameRefused; }
  // Removes a file the device made in this run whose writing is over and
  // whose content is of no use (a copy that failed). Unlike DeleteFile it
  // serves the storage manager alone, so a device that never lets the user
  // delete files may still take back the ones it just made. A DeleteFile
  // result.
  virtual int32_t DiscardFile(int16_t index) { return DeleteFile(index); }
  // fileId becomes the new file's tag; outIndex is -1 unless a file was made.
  virtual int32_t CreateFile(int32_t fileId, const tString& name, int32_t time, uint8_t attributes,
                             int32_t fileType, int32_t announcedSize, int16_t& outIndex) {
    outIndex = -1;
    return kCreateNotSupported;
  }
  // Reserves one more allocation unit for a file being written.
  virtual bool ExtendFile(int16_t index) { return false; }
  // Bytes by which ExtendFile grows a file; 0 where files cannot grow.
  virtual int32_t GetAllocationUnit() const { return 0; }
  virtual bool OpenFile(int16_t index) { return true; }
  virtual void CloseFile(int16_t index) {}
  virtual bool OpenForWrite(int16_t index) { return true; }
  // Ends writing and fixes the file's length at finalSize.
  virtual void CloseWrite(int16_t index, int32_t finalSize) {}
  virtual bool HasFileTag(int16_t index, int32_t tag) const { return GetFileTag(index) == tag; }
  virtual void SetFileTag(int16_t index, int32_t tag) = 0;
  // -1 for no file.
  virtual int32_t GetFileTag(int16_t index) const = 0;
  virtual int32_t Unlock(int32_t guard) { return kUnlockOk; }
  // One sector-size block of the file from offset, in the block buffer; null
  // when nothing could be read.
  virtual const uint8_t* ReadBlock(int16_t index, int32_t offset) = 0;
  virtual void WriteBlock(int16_t index, int32_t offset, const uint8_t* data) {}
  // Tries to wake a medium that is not present.
  virtual void ProbeMedia() {}
  virtual bool IsMediaPresent() = 0;
  // Changes when the medium is exchanged; -1 when there is none.
  virtual int32_t GetMediaId() = 0;
  virtual void GetCardInfo(tCardInfo& info) { info.valid = false; }
  virtual void GetFormatKind(int32_t& kind) const { kind = kFormatHostFiles; }
  virtual int16_t GetBlockSize() const { return sectorSize_; }

  // --- Locked calls -------------------------------------------------------------
  // Each holds the device lock around one operation, for the file handles,
  // which run on any task.

  int32_t LockedGetFileSize(int16_t index);
  // The device still holds this file.
  bool LockedHasFileTag(int16_t index, int32_t tag);
  bool LockedOpenFile(int16_t index);
  void LockedCloseFile(int16_t index);
  bool LockedOpenForWrite(int16_t index);
  void LockedCloseWrite(int16_t index, int32_t finalSize);
  int32_t LockedGetAllocationUnit();
  int32_t LockedGetFileTag(int16_t index);
  bool LockedExtendFile(int16_t index);
  bool LockedIsCacheable();

  // The block of the file that holds offset, from offset on: through the
  // block cache (512-byte blocks) when cached, else one sector from the
  // device. The carried bytes (count of them) go in front of it. Without
  // carried bytes and with offset on a block boundary the block is the
  // cache's own (shared, not copied). False when nothing could be read.
  // Holds the device lock.
  bool ReadFileBlock(int16_t index, int32_t offset, const uint8_t* carried, int16_t carriedCount,
                     tSharedPtr& block, int16_t& length, bool cached);
  // Writes length bytes (whole sectors) at offset, dropping the cached
  // blocks they overwrite. Holds the device lock.
  void WriteThrough(int16_t index, int32_t offset, const uint8_t* data, int32_t length);

  // --- Fields -----------------------------------------------------------------

  int16_t FileSlotCount() const { return fileSlotCount_; }
  uint64_t FreeBytes() const { return freeBytes_; }
  void SetFreeBytes(uint64_t bytes) { freeBytes_ = bytes; }
  int16_t Instance() const { return instance_; }
  int32_t SectorCount() const { return sectorCount_; }
  int16_t SectorSize() const { return sectorSize_; }
  int16_t DeviceIndex() const { return deviceIndex_; }
  bool IsPresent() const { return present_; }
  bool IsMounted() const { return mounted_; }
  // The storage manager clears both when the medium went away.
  void SetPresent(bool present) { present_ = present; }
  void SetMounted(bool mounted) { mounted_ = mounted; }
  int32_t Kind() const { return kind_; }

 protected:
  // A fresh zero-filled block buffer of bytes; false when no memory.
  bool AllocateBlockBuffer(int32_t bytes);
  uint8_t* BlockBuffer() const { return static_cast<uint8_t*>(blockBuffer_.Get()); }
  int32_t BlockBufferBytes() const { return blockBufferBytes_; }

  int16_t fileSlotCount_ = 0;
  uint64_t freeBytes_ = 0;
  int32_t sectorCount_ = 0;
  int16_t sectorSize_ = 0;
  bool present_ = false;
  bool mounted_ = false;

 private:
  int16_t instance_;
  int16_t deviceIndex_;
  int32_t kind_;
  tSharedPtr blockBuffer_;
  int32_t blockBufferBytes_ = 0;
};

using tStorageDeviceRef = tShared<tStorageDevice, &DeleteSharedObject>;

// The legal file-name rule of the card devices: every character is '.', a
// letter (upper and lower case differ, any bank) or one of
// " 0123456789_^$~!#%&-{}@'`" in bank 0. kNameLegal or kNameIllegal; an
// empty name is legal.
int32_t CheckLegalFileName(const tString& name);
// A name that passes that rule made from any name, for a file copied from
// another medium: its last part after '/' or '\', each illegal character
// as '_', and "_" for a name that would be empty or dots only.
tString LegalFileName(const tString& name);

// The device factory. A slot names a device kind through the slot table;
// a count per kind gives each new device its instance number.
class tDeviceFactory {
 public:
  static constexpr int kSlotCount = 4;
  // The build's slot table: the card reader, two drive devices, the ROM.
  static constexpr int32_t kDefaultSlots[kSlotCount] = {kCardKind, kDriveKind, kDriveKind, kRomKind};

  tDeviceFactory();
  explicit tDeviceFactory(const int32_t (&slots)[kSlotCount]);

  // A new device for the slot, at deviceIndex in the storage manager's table;
  // empty for a slot outside 0..3, a kind this build has no class for, or
  // when memory runs out.
  tStorageDeviceRef Create(int32_t slot, int16_t deviceIndex);
  // A device of the kind, counted like one made through a slot.
  tStorageDeviceRef CreateKind(int32_t kind, int16_t deviceIndex);

 private:
  int32_t slots_[kSlotCount];
  int16_t instances_[kDeviceKindCount] = {};
};

// The program's factory (the storage manager's).
tStorageDeviceRef CreateStorageDevice(int32_t slot, int16_t deviceIndex);

}  // namespace storage
