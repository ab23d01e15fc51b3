#pragma once
// tFatDevice: the storage device of every card reached sector by sector (the
// MMC card, the parallel-port card reader, a card kept in a host image file).
// A subclass supplies the sector operations (storage/fat_sectors.h); this
// class implements the whole device interface on top of them for two card
// layouts:
//   - FAT: a FAT12/16/32 volume, possibly inside a partition, served by the
//     FAT volume library with the device index as the volume number;
//   - the native block layout: 8192-byte blocks, two interleaved copies of a
//     directory of up to 999 files at the start, each file a chain of blocks
//     in a block link table.
// A mount tries FAT first and falls back to the native layout. Format writes
// FAT; FormatNative an empty native layout.
//
// Context: every operation runs under the device lock.
//
// Outside input: the native directory is checked (format word, slot count,
// checksum; the other copy when one is damaged); file chains that leave the
// data area, loop or run into another file's blocks are cut where they do.

#include <cstdint>
#include <string>
#include <vector>

#include "kernel/shared_ptr.h"
#include "storage/fat_sectors.h"

#include "storage/layer.h"

namespace storage {

class tFatDevice : public tSectorCard {
 public:
  static constexpr int32_t kBlockBytes = 8192;
  static constexpr int16_t kFatFileSlots = 1024;
  static constexpr int16_t kMaxNativeSlots = 999;
  static constexpr int16_t kFormatNativeSlots = 30;
  static constexpr int kNameBytes = 30;
  static constexpr int kLabelBytes = 30;
  // The native layout's block numbers are 16-bit.
  static constexpr int32_t kMaxNativeBlocks = 32767;

  tFatDevice(int16_t instance, int16_t deviceIndex, int32_t kind);
  ~tFatDevice() override;

  void Mount() override;
  bool IsCacheable() const override { return true; }
  void Unmount() override;
  bool IsValidFile(int16_t index) const override;
  int32_t CheckFileName(const tString& name) const override { return CheckLegalFileName(name); }
  int32_t GetFileSize(int16_t index) const override;
  int16_t GetFileAttributes(int16_t index) const override;
  int32_t GetFileType(int16_t index) const override;
  tString GetFileName(int16_t index) const override;
  int32_t GetFileTime(int16_t index) const override;
  tString GetLabel() const override;
  int32_t Format(const tString& label) override;
  int32_t FormatNative(const tString& label) override;
  int32_t SetLabel(const tString& label) override;
  int32_t DeleteFile(int16_t index) override;
  // As DeleteFile, a chart file too.
  int32_t DiscardFile(int16_t index) override;
  int32_t RenameFile(int16_t index, const tString& name) override;
  int32_t CreateFile(int32_t fileId, const tString& name, int32_t time, uint8_t attributes,
                     int32_t fileType, int32_t announcedSize, int16_t& outIndex) override;
  bool ExtendFile(int16_t index) override;
  int32_t GetAllocationUnit() const override;
  bool OpenFile(int16_t index) override;
  void CloseFile(int16_t index) override;
  bool OpenForWrite(int16_t index) override;
  void CloseWrite(int16_t index, int32_t finalSize) override;
  void SetFileTag(int16_t index, int32_t tag) override;
  int32_t GetFileTag(int16_t index) const override;
  const uint8_t* ReadBlock(int16_t index, int32_t offset) override;
  void WriteBlock(int16_t index, int32_t offset, const uint8_t* data) override;
  void GetFormatKind(int32_t& kind) const override;
  int16_t GetBlockSize() const override { return kBlockBytes; }

  bool IsFatMode() const { return fatMode_; }
  // Lists the files of a FAT card again (the storage manager's card rescan).
  void ListFatFiles();
  // FAT handles open on all card devices together.
  static int32_t OpenFatHandles();

 private:
  struct tRecord {
    int32_t size = 0;
    int16_t firstBlock = 0;
    int16_t attributes = 0;
    int16_t type = 0;
    uint8_t name[kNameBytes] = {};
    int32_t time = 0;
  };
  struct tBlockList {
    bool present = false;
    std::vector<int16_t> blocks;
    int32_t tag = -1;
  };
  struct tFatRecord {
    bool inUse = false;
    std::string path;  // UTF-8, from "A:\"
    int32_t tag = -1;
    int32_t type = 0;
    int32_t size = 0;
    int32_t handle = -1;
    int16_t opens = 0;
    bool writeFailed = false;
  };

  // --- Native layout --------------------------------------------------------
  void MountNative();
  int32_t DirectoryBlocks() const;
  int32_t DataStart() const { return firstDirectoryBlock_ + directoryCopies_ * directoryBlocks_; }
  int32_t CardBlock(int copy, int32_t j) const {
    return firstDirectoryBlock_ + copy + j * directoryCopies_;
  }
  bool ReadCardBlock(int32_t block, uint8_t* out);
  bool WriteCardBlock(int32_t block, const uint8_t* data);
  bool WriteDirectory();
  int32_t AllocateBlock(int32_t after);
  void FreeBlocks(std::vector<int16_t>& blocks, size_t keep);
  void ResetNativeFreeBytes();
  int32_t NativeSector(int16_t index, int32_t offset) const;
  bool NativeIsChart(int16_t index) const;
  tString NativeName(int16_t index) const;

  int32_t RemoveFile(int16_t index, bool keepCharts);

  // --- FAT ------------------------------------------------------------------
  void ListFolder(const std::string& folder, int depth);
  void CloseOwnHandles();
  void KeepHandleBudget();
  void CloseHandle(tFatRecord& record);
  tFatRecord* FatRecord(int16_t index);
  const tFatRecord* FatRecord(int16_t index) const;
  bool HasChartFile() const;
  bool NameTaken(const tString& name, int16_t except) const;
  std::string VolumeRoot() const;
  void UpdateFatFreeBytes();

  uint8_t label_[kLabelBytes] = {};
  int16_t firstDirectoryBlock_ = 0;
  int16_t directoryCopies_ = 2;
  int16_t directoryBlocks_ = 0;
  int32_t totalBlocks_ = 0;
  std::vector<int16_t> links_;
  std::vector<tRecord> records_;
  std::vector<tBlockList> lists_;
  std::vector<tFatRecord> fatRecords_;
  int32_t handlesOpen_ = 0;
  bool fatMode_ = false;
  tSharedPtr readBuffer_;
};

// A card kept in a host image file: the flash image's name with its last
// character replaced by the instance digit, 16384 sectors of 512 bytes.
// Instances 0 to 2 are present. Not a card of the FAT library's kind, so it
// mounts in the native layout.
class tFatImageDevice : public tFatDevice {
 public:
  static constexpr int32_t kImageSectors = 16384;
  static constexpr int kMaxTransferSectors = 256;

  tFatImageDevice(int16_t instance, int16_t deviceIndex);
  ~tFatImageDevice() override;

  void Mount() override;
  bool IsMediaPresent() override;
  int32_t GetMediaId() override { return 0; }
  void GetSectorCount(int32_t& count) override;
  int GetMaxReadSectors() const override { return kMaxTransferSectors; }
  int GetMaxWriteSectors() const override { return kMaxTransferSectors; }
  const uint8_t* ReadSectors(int32_t first, int count) override;
  bool WriteSectors(int32_t first, const uint8_t* data, int count) override;

  const std::string& ImagePath() const { return path_; }

 protected:
  // An image at path, of the kind given; sectorCount 0 takes the file's size.
  tFatImageDevice(int16_t instance, int16_t deviceIndex, int32_t kind, std::string path,
                  int32_t sectorCount);

 private:
  void CloseImage();

  std::string path_;
  int32_t sectorCount_;
  bool fixedPath_;
  int fd_ = -1;
  tSharedPtr transfer_;
};

}  // namespace storage
