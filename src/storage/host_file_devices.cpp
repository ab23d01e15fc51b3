/*
 * Serves host files as the numbered files of two storage devices: one read only and built from a
 * list, the other a single file open for reading and writing. The path of a served file first
 * passes ConfinedPath, and only the resolved form it returns is opened. Settings are loaded on
 * first need by ReadSettings, which later calls leave at once. In the registry device Mount fills
 * entries_, whose positions are the file indexes the other methods take; the single file device
 * opens its file in SetPath and keeps the descriptor until the path changes. The free setters at
 * the end hand a new path to the devices and then poll the media, which is where a changed media
 * id matters.
 */
#include "storage/host_file_devices.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/ini_file.h"
#include "host/unit_files.h"
#include "platform/thread.h"
#include "storage/device_lock.h"
#include "storage/file_types.h"
#include "storage/flash_manager.h"
#include "storage/host_io.h"
#include "storage/removable_media.h"

namespace storage {

namespace {

std::string Trim(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return std::string();
  const size_t last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// The type of a path from its last three characters; 0 for three or fewer.
int32_t TypeOfPath(const std::string& path) {
  return FileTypeFromName(tString::FromUtf8(path));
}

// Sizes are 32 bits wide here, so a 3 GB file reports 2147483647. A descriptor of -1 counts as
// size 0, which lets GetFileSize pass on a failed open unchecked.
int32_t SizeOf(int fd) {
  struct stat st;
  if (fd < 0 || fstat(fd, &st) != 0 || st.st_size < 0) return 0;
  return st.st_size > INT32_MAX ? INT32_MAX : static_cast<int32_t>(st.st_size);
}

// realpath fails for a path that does not exist, so an empty result means no such path, not a path
// of no length.
std::string Resolved(const std::string& path) {
  char buffer[PATH_MAX];
  return realpath(path.c_str(), buffer) ? std::string(buffer) : std::string();
}

// Both paths must be resolved already, since this compares text only. The separator check keeps
// /srv/charts2/x out of /srv/charts: the first 11 characters match, but the next one is 2, not a
// slash. The folder itself does not count as inside, and an empty folder, from a configured one
// that does not resolve, matches nothing.
bool Inside(const std::string& path, const std::string& folder) {
  if (folder.empty() || path.size() <= folder.size()) return false;
  if (path.compare(0, folder.size(), folder) != 0) return false;
  return folder.back() == '/' || path[folder.size()] == '/';
}

// An existing regular file opened without following a link at its end.
int OpenRegular(const std::string& path, int flags) {
  const int fd = open(path.c_str(), flags | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st;
  // The type is checked on the open descriptor rather than on the path, so it holds for the very
  // file that is used afterwards.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return -1;
  }
  return fd;
}

// The name a user sees of a host file: its last path component, as a card
// would show it; the path stays the device's own.
tString OwnName(const std::string& path) {
  const size_t slash = path.rfind('/');
  return tString::FromUtf8(slash == std::string::npos ? path : path.substr(slash + 1));
}

}  // namespace

tHostFileSettings HostFileSettingsFrom(const char* iniPath) {
  tHostFileSettings settings;
  tIniFile ini;
  if (!iniPath || !*iniPath || !ini.Load(iniPath)) return settings;
  std::string value;
  if (ini.Get(kHostFilesSection, "Folders", value)) {
    size_t start = 0;
    // The loop ends once start is one past the length. A value of "/a; /b;" gives /a and /b: the
    // blank before /b is trimmed, and the empty piece after the last semicolon is dropped.
    while (start <= value.size()) {
      size_t end = value.find(';', start);
      if (end == std::string::npos) end = value.size();
      const std::string folder = Trim(value.substr(start, end - start));
      if (!folder.empty()) settings.folders.push_back(folder);
      start = end + 1;
    }
  }
  if (ini.Get(kHostFilesSection, "ListFile", value)) settings.listFile = Trim(value);
  if (ini.Get(kHostFilesSection, "SingleFile", value)) settings.singleFile = Trim(value);
  return settings;
}

std::string ConfinedPath(const std::string& path, const std::vector<std::string>& folders) {
  if (path.empty()) return std::string();
  std::string resolved = Resolved(path);
  if (resolved.empty()) {
    // Not there yet: its folder must be, and the name must be a plain one.
    const size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // The slash stays in the folder part so that /new.bin yields the folder / and not an empty
    // string.
    const std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
    // The name is appended without being resolved, so a dot name here could lead out of the folder
    // just checked. A link whose target is missing also comes this way; O_NOFOLLOW in OpenRegular
    // then refuses it.
    if (name.empty() || name == "." || name == "..") return std::string();
    const std::string base = Resolved(folder);
    if (base.empty()) return std::string();
    resolved = base + (base.back() == '/' ? "" : "/") + name;
  }
  for (const std::string& folder : folders) {
    const std::string root = Resolved(folder);
    if (Inside(resolved, root)) return resolved;
  }
  return std::string();
}

// ===========================================================================
// tRegistryDevice

tRegistryDevice::tRegistryDevice(int16_t instance, int16_t deviceIndex)
    : tStorageDevice(instance, deviceIndex, kRegistryKind) {
  sectorSize_ = kBlockBytes;
  AllocateBlockBuffer(kBlockBytes);
  fileSlotCount_ = 0;
  present_ = false;
  mounted_ = true;
  freeBytes_ = 0;
}

tRegistryDevice::~tRegistryDevice() {
  CloseAll();
}

// A list path set earlier wins over the one in the settings.
void tRegistryDevice::UseSettings(const tHostFileSettings& settings) {
  settings_ = settings;
  settingsRead_ = true;
  if (listPath_.empty()) listPath_ = settings_.listFile;
}

void tRegistryDevice::ReadSettings() {
  if (settingsRead_) return;
  UseSettings(HostFileSettingsFrom(EmulatorSettingsFileName()));
}

void tRegistryDevice::SetListFile(const std::string& path) {
  // Reading the settings first lets path have the last word: an empty path stays empty, because no
  // later ReadSettings fills in the configured list.
  ReadSettings();
  listPath_ = path;
  // Moves the key away from the value the volumes give, so the next GetMediaId sees a difference.
  // At -1 no id has been worked out yet, and there is nothing to differ from.
  if (mediaKey_ != -1) ++mediaKey_;
}

void tRegistryDevice::CloseAll() {
  platform::NoParkRegion region;
  for (tEntry& entry : entries_) {
    if (entry.fd >= 0) close(entry.fd);
    entry.fd = -1;
    entry.opens = 0;
  }
}

void tRegistryDevice::Mount() {
  ReadSettings();
  if (listPath_.empty()) {
    present_ = false;
    return;
  }
  // Entries do not close their descriptors when destroyed, so this must come before the clear or
  // the open ones would leak.
  CloseAll();
  entries_.clear();
  roots_.clear();
  std::vector<std::string> lines;
  {
    platform::NoParkRegion region;
    // The list itself comes from the configuration; the files it names must
    // lie inside the configured folders.
    if (FILE* list = std::fopen(listPath_.c_str(), "rb")) {
      char line[4096];
      while (std::fgets(line, sizeof line, list)) {
        const size_t length = std::strlen(line);
        // A line longer than a path may be is cut off here; the rest of it
        // is skipped.
        if (length > 0 && line[length - 1] != '\n' && !std::feof(list)) {
          int c;
          while ((c = std::fgetc(list)) != EOF && c != '\n') {
          }
        }
        std::string text(line);
        const size_t end = text.find_last_not_of(" \t\r\n");
        text = end == std::string::npos ? std::string() : text.substr(0, end + 1);
        // Only trailing blanks were removed; leading ones belong to the path. A line of 259 bytes
        // is kept, one of 260 is skipped.
        if (text.empty() || text.size() > kMaxLineBytes) continue;
        lines.push_back(std::move(text));
        if (lines.size() >= static_cast<size_t>(kMaxFiles)) break;
      }
      std::fclose(list);
    }
  }
  platform::NoParkRegion region;
  // A rejected line leaves no gap: if the second of three lines is outside the folders, the third
  // line becomes file index 1. A missing file whose folder is allowed still gets an entry; it
  // reports size 0 and fails to open.
  for (const std::string& line : lines) {
    tEntry entry;
    entry.line = line;
    entry.resolved = ConfinedPath(line, settings_.folders);
    if (entry.resolved.empty()) continue;  // outside the configured folders
    // The type comes from the name as listed, so for a link the link's own name decides, not that
    // of its target.
    entry.type = TypeOfPath(line);
    const std::string folder = entry.resolved.substr(0, entry.resolved.rfind('/') + 1);
    bool known = false;
    for (const std::string& root : roots_) known = known || root == folder;
    // Each folder is kept once. Past kMaxRoots a file is still listed, but its folder no longer
    // takes part in the media id.
    if (!known && roots_.size() < static_cast<size_t>(kMaxRoots)) roots_.push_back(folder);
    entries_.push_back(std::move(entry));
  }
  fileSlotCount_ = static_cast<int16_t>(entries_.size() > 32767 ? 32767 : entries_.size());
  present_ = true;
  mounted_ = true;
  freeBytes_ = 0;
}

// The first call stores the combined volume ids as the key and returns them. Later, a key that
// differs gives value + 1 for one call. With volumes at 5, SetListFile turns the key from 5 to 6;
// the next call returns 6 and restores the key to 5, and the call after that returns 5 again.
int32_t tRegistryDevice::GetMediaId() {
  int32_t value = 0;
  {
    platform::NoParkRegion region;
    for (const std::string& root : roots_) {
      const int32_t id = VolumeMediaId(root);
      if (id != -1) value ^= id;
    }
  }
  if (mediaKey_ == -1) {
    mediaKey_ = value;
    return value;
  }
  if (value != mediaKey_) {
    mediaKey_ = value;
    return value + 1;
  }
  return value;
}

const tRegistryDevice::tEntry* tRegistryDevice::EntryAt(int16_t index) const {
  if (index < 0 || static_cast<size_t>(index) >= entries_.size()) return nullptr;
  return &entries_[static_cast<size_t>(index)];
}

tRegistryDevice::tEntry* tRegistryDevice::EntryAt(int16_t index) {
  if (index < 0 || static_cast<size_t>(index) >= entries_.size()) return nullptr;
  return &entries_[static_cast<size_t>(index)];
}

bool tRegistryDevice::IsValidFile(int16_t index) const {
  return EntryAt(index) != nullptr;
}

int32_t tRegistryDevice::GetFileSize(int16_t index) const {
  const tEntry* entry = EntryAt(index);
  if (!entry) return 0;
  platform::NoParkRegion region;
  if (entry->fd >= 0) return SizeOf(entry->fd);
  const int fd = OpenRegular(entry->resolved, O_RDONLY);
  const int32_t size = SizeOf(fd);
  if (fd >= 0) close(fd);
  return size;
}

int32_t tRegistryDevice::GetFileType(int16_t index) const {
  const tEntry* entry = EntryAt(index);
  return entry ? entry->type : 0;
}

tString tRegistryDevice::GetFileName(int16_t index) const {
  const tEntry* entry = EntryAt(index);
  return entry ? OwnName(entry->line) : tString();
}

// Nested opens share one descriptor and are counted in opens; after two opens the first CloseFile
// only lowers the count to 1 and the second closes the descriptor. A failed open leaves the count
// as it was.
bool tRegistryDevice::OpenFile(int16_t index) {
  tEntry* entry = EntryAt(index);
  if (!entry) return false;
  if (entry->fd >= 0) {
    ++entry->opens;
    return true;
  }
  platform::NoParkRegion region;
  entry->fd = OpenRegular(entry->resolved, O_RDONLY);
  if (entry->fd < 0) return false;
  entry->opens = 1;
  return true;
}

void tRegistryDevice::CloseFile(int16_t index) {
  tEntry* entry = EntryAt(index);
  if (!entry || entry->fd < 0) return;
  if (--entry->opens > 0) return;
  platform::NoParkRegion region;
  close(entry->fd);
  entry->fd = -1;
  entry->opens = 0;
}

void tRegistryDevice::SetFileTag(int16_t index, int32_t tag) {
  if (tEntry* entry = EntryAt(index)) entry->tag = tag;
}

int32_t tRegistryDevice::GetFileTag(int16_t index) const {
  const tEntry* entry = EntryAt(index);
  return entry ? entry->tag : -1;
}

// The result points into the device's block buffer and is a full block even at the end of the
// file: in a file of 10000 bytes, offset 8192 gives 1808 bytes followed by 6384 zeros. An offset
// past the end gives a block of zeros; nullptr means a bad argument, a file not open or a failed
// read.
const uint8_t* tRegistryDevice::ReadBlock(int16_t index, int32_t offset) {
  tEntry* entry = EntryAt(index);
  uint8_t* buffer = BlockBuffer();
  if (!entry || !buffer || offset < 0) return nullptr;
  if (entry->fd < 0) {
    // Read without an open: the file went away under the unit; the next
    // poll sees another medium and lists the files again.
    if (mediaKey_ != -1) ++mediaKey_;
    return nullptr;
  }
  platform::NoParkRegion region;
  const ssize_t got = ReadAt(entry->fd, buffer, kBlockBytes, offset);
  if (got < 0) return nullptr;
  std::memset(buffer + got, 0, static_cast<size_t>(kBlockBytes - got));
  return buffer;
}

// ===========================================================================
// tSingleFileDevice

tSingleFileDevice::tSingleFileDevice(int16_t instance, int16_t deviceIndex)
    : tStorageDevice(instance, deviceIndex, kSingleFileKind) {
  sectorSize_ = kBlockBytes;
  AllocateBlockBuffer(kBlockBytes);
  fileSlotCount_ = 0;
  present_ = false;
  mounted_ = false;
}

tSingleFileDevice::~tSingleFileDevice() {
  CloseHostFile();
}

void tSingleFileDevice::UseSettings(const tHostFileSettings& settings) {
  settings_ = settings;
  // Must be set before SetPath, which calls ReadSettings itself; otherwise the two would call each
  // other without end.
  settingsRead_ = true;
  if (path_.empty() && !settings_.singleFile.empty()) SetPath(settings_.singleFile);
}

void tSingleFileDevice::ReadSettings() {
  if (settingsRead_) return;
  UseSettings(HostFileSettingsFrom(EmulatorSettingsFileName()));
}

void tSingleFileDevice::CloseHostFile() {
  if (fd_ < 0) return;
  platform::NoParkRegion region;
  close(fd_);
  fd_ = -1;
}

// Unlike SetListFile, which only stores the path for the next Mount, this opens the file at once.
// The settings come first because ConfinedPath needs their folders. The media id rises even when
// the new path cannot be opened, since the old medium is gone either way.
void tSingleFileDevice::SetPath(const std::string& path) {
  ReadSettings();
  if (path == path_) return;
  path_ = path;
  CloseHostFile();
  ++mediaId_;
  if (!path_.empty()) {
    platform::NoParkRegion region;
    const std::string confined = ConfinedPath(path_, settings_.folders);
    if (!confined.empty()) {
      fd_ = OpenRegular(confined, O_RDWR);
      if (fd_ < 0 && errno == ENOENT) {
        // O_EXCL makes the creation fail if something has appeared under that name since the first
        // attempt, so nothing already there is opened unchecked.
        fd_ = open(confined.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
      }
    }
  }
  fileSlotCount_ = fd_ >= 0 ? 1 : 0;
  type_ = TypeOfPath(path_);
}

void tSingleFileDevice::Mount() {
  ReadSettings();
  // The slot is announced even without a host file; while fd_ is negative the getters answer 0, an
  // empty name or a tag of -1 for it.
  fileSlotCount_ = 1;
  freeBytes_ = 0;
  present_ = true;
  mounted_ = true;
  type_ = 0;
}

int32_t tSingleFileDevice::GetMediaId() {
  // Loading the settings may call SetPath and raise the id, so it has to happen before the id is
  // returned: with a configured single file the first answer is 2, not 1.
  ReadSettings();
  return mediaId_;
}

int32_t tSingleFileDevice::GetFileSize(int16_t index) const {
  if (index != 0 || fd_ < 0) return 0;
  platform::NoParkRegion region;
  return SizeOf(fd_);
}

int32_t tSingleFileDevice::GetFileType(int16_t index) const {
  return index == 0 && fd_ >= 0 ? type_ : 0;
}

tString tSingleFileDevice::GetFileName(int16_t index) const {
  return index == 0 && fd_ >= 0 ? OwnName(path_) : tString();
}

int32_t tSingleFileDevice::GetFileTag(int16_t index) const {
  return index == 0 && fd_ >= 0 ? tag_ : -1;
}

// Creating reuses the one host file under slot 0 and keeps only the tag and the type; the name,
// time, attributes and announced size are ignored. Old contents stay until blocks overwrite them
// or CloseWrite cuts the file.
int32_t tSingleFileDevice::CreateFile(int32_t fileId, const tString& name, int32_t time,
                                      uint8_t attributes, int32_t fileType, int32_t announcedSize,
                                      int16_t& outIndex) {
  outIndex = -1;
  // Without its one file the device has nowhere to write: a creation that
  // succeeded would lose every byte.
  if (fd_ < 0) return kCreateNotWritable;
  outIndex = 0;
  tag_ = fileId;
  type_ = fileType;
  return kCreateOk;
}

// Flushes the file to the disk but keeps it open, as later reads and writes use the same
// descriptor.
void tSingleFileDevice::CloseFile(int16_t index) {
  if (index != 0 || fd_ < 0) return;
  platform::NoParkRegion region;
  fsync(fd_);
}

// For a finalSize of 10000 the writer has sent two blocks, 16384 bytes, and the file is cut back
// to 10000.
void tSingleFileDevice::CloseWrite(int16_t index, int32_t finalSize) {
  if (index != 0 || fd_ < 0 || finalSize < 0) return;
  // Blocks are written whole: the file ends where the writer's bytes end,
  // not at the padding of its last block or at what the file held before.
  platform::NoParkRegion region;
  if (ftruncate(fd_, finalSize) != 0) return;  // the file keeps its blocks
}

const uint8_t* tSingleFileDevice::ReadBlock(int16_t index, int32_t offset) {
  uint8_t* buffer = BlockBuffer();
  if (index != 0 || fd_ < 0 || !buffer || offset < 0) return nullptr;
  platform::NoParkRegion region;
  const ssize_t got = ReadAt(fd_, buffer, kBlockBytes, offset);
  if (got < 0) return nullptr;
  std::memset(buffer + got, 0, static_cast<size_t>(kBlockBytes - got));
  return buffer;
}

// data must hold a whole block of kBlockBytes, even when fewer bytes of it matter.
void tSingleFileDevice::WriteBlock(int16_t index, int32_t offset, const uint8_t* data) {
  if (index != 0 || fd_ < 0 || !data || offset < 0) return;
  platform::NoParkRegion region;
  WriteAt(fd_, data, kBlockBytes, offset);
}

// ===========================================================================
// The program's setters

namespace {

// Does nothing before the storage manager is built. The check of Kind is what makes the cast to T
// valid, so kind and T must belong together. The inner block releases the device lock before
// PollMedia, which FlashTask also calls without holding it.
template <class T>
void ForEachOfKind(int32_t kind, void (*apply)(T&, const std::string&), const std::string& path) {
  if (!gFlash.Built()) return;
  {
    tDeviceLockGuard devices;
    for (int16_t i = 0; i < tFlashManager::kMaxDevices; ++i) {
      tStorageDevice* device = gFlash->DevicePointer(i);
      if (device && device->Kind() == kind) apply(*static_cast<T*>(device), path);
    }
  }
  gFlash->PollMedia();
}

}  // namespace

// The device type is spelled out because it cannot be deduced from a lambda. The lambda captures
// nothing, as it must to become a plain function pointer, so the path travels as an argument.
void SetRegistryListFile(const std::string& path) {
  ForEachOfKind<tRegistryDevice>(
      kRegistryKind, [](tRegistryDevice& d, const std::string& p) { d.SetListFile(p); }, path);
}

void SetSingleFile(const std::string& path) {
  ForEachOfKind<tSingleFileDevice>(
      kSingleFileKind, [](tSingleFileDevice& d, const std::string& p) { d.SetPath(p); }, path);
}

}  // namespace storage
