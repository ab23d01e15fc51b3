#pragma once
// tDriveDevice: files of the PC as a memory card. Instance 0 is the folder
// "Maps0" beside the program (read only); instance 1 and higher a removable
// drive of the PC (storage/removable_media.h), where new files can also be
// written. The files listed are those of the card's root and of its folder
// "Navionic/Charts", by name within each folder.
//
// GetFileName is the file's own name, as a card would show it: the names a
// user sees, types and compares are the same on every device. HostPath
// gives where the file lies on the PC.
//
// Only the removable drive is written: new files, and deletes and renames
// of files that are no charts. A name that differs from a file's of the same
// folder in case only counts as that name, as on a card.
//
// Names never leave the card: every host file is opened relative to the
// card's root, one folder at a time, without following links, and the names
// of new files must pass the card's legal-name rule and are never "." or "..".
//
// Context: called under the device lock only. Host calls run inside no-park
// regions, and the unit's heap is never used inside one: an interrupt
// bracket holding the heap's lock may be waiting for the region to end.

#include <string>
#include <vector>

#include "storage/removable_media.h"
#include "storage/storage_device.h"

#include "storage/layer.h"

namespace storage {

class tDriveDevice : public tStorageDevice {
 public:
  static constexpr int16_t kFileSlots = 1024;
  static constexpr int16_t kSectorBytes = 512;
  // Sector size and buffer until the first mount.
  static constexpr int16_t kUnmountedSectorBytes = 16384;
  static constexpr int32_t kAllocationUnitBytes = 8192;
  static constexpr int kLabelMax = 19;
  static constexpr int32_t kKeptReadFds = 64;

  tDriveDevice(int16_t instance, int16_t deviceIndex);
  ~tDriveDevice() override;

  void Mount() override;
  bool IsCacheable() const override { return true; }
  bool IsValidFile(int16_t index) const override;
  int32_t CheckFileName(const tString& name) const override;
  int32_t GetFileSize(int16_t index) const override;
  int32_t GetFileType(int16_t index) const override;
  tString GetFileName(int16_t index) const override;
  tString GetLabel() const override;
  int32_t DeleteFile(int16_t index) override;
  int32_t RenameFile(int16_t index, const tString& name) override;
  int32_t CreateFile(int32_t fileId, const tString& name, int32_t time, uint8_t attributes,
                     int32_t fileType, int32_t announcedSize, int16_t& outIndex) override;
  // Only a file this device made since its mount, no longer being written.
  int32_t DiscardFile(int16_t index) override;
  bool ExtendFile(int16_t index) override { return true; }
  int32_t GetAllocationUnit() const override { return kAllocationUnitBytes; }
  // A file open for reading keeps one host descriptor from its first block
  // read until its last close, a write open, or the card's unmount.
  bool OpenFile(int16_t index) override;
  void CloseFile(int16_t index) override;
  void Unmount() override { CloseHostFiles(); }
  bool OpenForWrite(int16_t index) override;
  void CloseWrite(int16_t index, int32_t finalSize) override;
  void SetFileTag(int16_t index, int32_t tag) override;
  int32_t GetFileTag(int16_t index) const override;
  const uint8_t* ReadBlock(int16_t index, int32_t offset) override;
  void WriteBlock(int16_t index, int32_t offset, const uint8_t* data) override;
  bool IsMediaPresent() override { return GetMediaId() != -1; }
  int32_t GetMediaId() override;

  // The card's root folder on the host; empty while no removable drive is found.
  const std::string& Root() const { return root_; }
  // The file's host path; empty for no file.
  std::string HostPath(int16_t index) const;
  bool IsRemovable() const { return removable_; }

 private:
  enum class tFolder : uint8_t { kRoot, kCharts };
  struct tEntry {
    tFolder folder = tFolder::kRoot;
    // The host name inside its folder; empty once the file has gone.
    std::string name;
    int32_t tag = -1;
    int32_t size = 0;
    int32_t type = 0;
    int32_t writeOpens = 0;
    // Open while the file is being written, else -1.
    int fd = -1;
    // Opens of the file for reading, and the descriptor they share (-1
    // until a block is read).
    int32_t readOpens = 0;
    int readFd = -1;
    // Made by CreateFile since the mount.
    bool created = false;
    // Taken back by DiscardFile: no longer a file of the card.
    bool discarded = false;
  };

  // The folder-device root beside the program.
  static std::string FolderRoot(int16_t instance);
  // The host folder of the card's root or chart folder, opened without
  // following links below the root; -1 when it is not there (create: made
  // when missing).
  int OpenFolder(tFolder folder, bool create) const;
  int OpenEntry(const tEntry& entry, int flags) const;
  void ListFolder(tFolder folder);
  void ComputeFreeSpace();
  // Refreshes root_ from the removable drives found now.
  void ScanRemovableDrives();
  // A file of the folder, other than except, whose name is name but for case.
  bool NameTaken(tFolder folder, const tString& name, int16_t except) const;
  // The entry is no longer a file of the card.
  void Forget(tEntry& entry);
  const tEntry* EntryAt(int16_t index) const;
  tEntry* EntryAt(int16_t index);
  void CloseHostFiles();
  void CloseReadFd(tEntry& entry);

  std::vector<tEntry> entries_;
  // Read descriptors kept open; past kKeptReadFds a read opens and closes
  // the host file, so that a card of many open files cannot use up the
  // process's descriptors.
  int32_t keptReadFds_ = 0;
  bool removable_ = false;
  std::string root_;
  bool settingsRead_ = false;
  tRemovableMediaSettings settings_;
};

}  // namespace storage
