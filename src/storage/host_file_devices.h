#pragma once
// Two devices whose files are host files named from outside the device:
//   - tRegistryDevice ("Registry Device"): the files listed one per line in
//     a text list file, read only; a change of the list or of a listed
//     file's volume makes the storage manager mount it again;
//   - tSingleFileDevice ("Single File Device"): one host file, read and
//     written in place.
//
// Both take their paths from trusted configuration only, and only inside the
// folders the user configured in the emulator settings file beside the
// program:
//
//   [HOST FILES]
//   Folders=/home/me/maps;/srv/charts
//   ListFile=/home/me/maps/list.txt
//   SingleFile=/home/me/maps/card.bin
//
// A file's name (GetFileName) is the last component of its path, as on a
// card; the device keeps the path.
//
// A listed file or a single file that does not lie inside one of the
// folders (links resolved) is not used; without folders nothing is. The
// setters SetRegistryListFile and SetSingleFile replace the paths of the
// file; the same rule applies to what they give.
//
// Context: called under the device lock only (the setters take it); host
// calls run inside no-park regions.

#include <cstdint>
#include <string>
#include <vector>

#include "storage/storage_device.h"

#include "storage/layer.h"

namespace storage {

inline constexpr const char* kHostFilesSection = "HOST FILES";

struct tHostFileSettings {
  std::vector<std::string> folders;
  std::string listFile;
  std::string singleFile;
};
// From the settings file at iniPath; nothing for what it does not say.
tHostFileSettings HostFileSettingsFrom(const char* iniPath);
// The path with links resolved when it lies inside one of the folders (a
// file that does not exist yet: its folder must), else empty.
std::string ConfinedPath(const std::string& path, const std::vector<std::string>& folders);

class tRegistryDevice : public tStorageDevice {
 public:
  static constexpr int16_t kBlockBytes = 8192;
  static constexpr int32_t kMaxFiles = 10000;
  static constexpr int kMaxRoots = 256;
  static constexpr size_t kMaxLineBytes = 259;

  tRegistryDevice(int16_t instance, int16_t deviceIndex);
  ~tRegistryDevice() override;

  void Mount() override;
  bool IsValidFile(int16_t index) const override;
  int32_t GetFileSize(int16_t index) const override;
  int32_t GetFileType(int16_t index) const override;
  tString GetFileName(int16_t index) const override;
  tString GetLabel() const override { return tString::FromText("Registry Device"); }
  bool OpenFile(int16_t index) override;
  void CloseFile(int16_t index) override;
  void SetFileTag(int16_t index, int32_t tag) override;
  int32_t GetFileTag(int16_t index) const override;
  const uint8_t* ReadBlock(int16_t index, int32_t offset) override;
  bool IsMediaPresent() override { return true; }
  int32_t GetMediaId() override;

  // Settings other than the program's (tests).
  void UseSettings(const tHostFileSettings& settings);
  // Takes path as the list file; a listed medium that changes, or a new list,
  // makes the device's media id change so that the manager mounts it again.
  void SetListFile(const std::string& path);
  const std::string& ListFile() const { return listPath_; }
  int32_t RootCount() const { return static_cast<int32_t>(roots_.size()); }

 private:
  struct tEntry {
    std::string line;      // as listed
    std::string resolved;  // inside a configured folder
    int32_t tag = -1;
    int32_t type = 0;
    int32_t opens = 0;
    int fd = -1;
  };

  void ReadSettings();
  void CloseAll();
  const tEntry* EntryAt(int16_t index) const;
  tEntry* EntryAt(int16_t index);

  std::vector<tEntry> entries_;
  // The folders of the listed files, whose volumes make the media key.
  std::vector<std::string> roots_;
  std::string listPath_;
  int32_t mediaKey_ = -1;
  bool settingsRead_ = false;
  tHostFileSettings settings_;
};

class tSingleFileDevice : public tStorageDevice {
 public:
  static constexpr int16_t kBlockBytes = 8192;

  tSingleFileDevice(int16_t instance, int16_t deviceIndex);
  ~tSingleFileDevice() override;

  // Takes path as the device's file (opened for reading and writing, made
  // when missing); an empty path, or one outside the configured folders,
  // leaves the device without a file. A new path is a new medium.
  void SetPath(const std::string& path);
  const std::string& Path() const { return path_; }

  void Mount() override;
  bool IsValidFile(int16_t index) const override { return true; }
  int32_t GetFileSize(int16_t index) const override;
  int32_t GetFileType(int16_t index) const override;
  tString GetFileName(int16_t index) const override;
  tString GetLabel() const override { return tString::FromText("Single File Device"); }
  int32_t CreateFile(int32_t fileId, const tString& name, int32_t time, uint8_t attributes,
                     int32_t fileType, int32_t announcedSize, int16_t& outIndex) override;
  bool ExtendFile(int16_t index) override { return index == 0 && fd_ >= 0; }
  int32_t GetAllocationUnit() const override { return kBlockBytes; }
  bool OpenFile(int16_t index) override { return index == 0 && fd_ >= 0; }
  void CloseFile(int16_t index) override;
  void CloseWrite(int16_t index, int32_t finalSize) override;
  bool HasFileTag(int16_t index, int32_t tag) const override { return tag_ == tag; }
  void SetFileTag(int16_t index, int32_t tag) override { tag_ = tag; }
  int32_t GetFileTag(int16_t index) const override;
  const uint8_t* ReadBlock(int16_t index, int32_t offset) override;
  void WriteBlock(int16_t index, int32_t offset, const uint8_t* data) override;
  bool IsMediaPresent() override { return true; }
  int32_t GetMediaId() override;

  void UseSettings(const tHostFileSettings& settings);

 private:
  void ReadSettings();
  void CloseHostFile();

  std::string path_;
  int fd_ = -1;
  int32_t type_ = 0;
  int32_t tag_ = -1;
  int32_t mediaId_ = 1;
  bool settingsRead_ = false;
  tHostFileSettings settings_;
};

// The program's setters: under the device lock, on every device of the
// kind in the storage manager's table, then a media poll that mounts what
// changed.
void SetRegistryListFile(const std::string& path);
void SetSingleFile(const std::string& path);

}  // namespace storage
