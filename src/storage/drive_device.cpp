#include "storage/drive_device.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#include "host/unit_files.h"
#include "platform/thread.h"
#include "storage/file_types.h"
#include "storage/host_io.h"

namespace storage {

namespace {

constexpr const char* kChartFolders[] = {"Navionic", "Charts"};
constexpr const char* kFolderLabel = "Map directory";
constexpr int kDirectoryFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// What the host's refusal to make a file or its folder says to the unit.
int32_t CreateResultOf(int error) {
  switch (error) {
    case EEXIST:
      return kCreateNameExists;
    case ENOSPC:
    case EDQUOT:
      return kCreateVolumeFull;
    case EROFS:
    case EACCES:
    case EPERM:
      return kCreateNotWritable;
    default:
      return kCreateRefused;
  }
}

}  // namespace

tDriveDevice::tDriveDevice(int16_t instance, int16_t deviceIndex)
    : tStorageDevice(instance, deviceIndex, kDriveKind) {
  fileSlotCount_ = kFileSlots;
  present_ = false;
  mounted_ = true;
  sectorSize_ = kUnmountedSectorBytes;
  AllocateBlockBuffer(kUnmountedSectorBytes);
  freeBytes_ = 0;
}

tDriveDevice::~tDriveDevice() {
  CloseHostFiles();
}

void tDriveDevice::CloseHostFiles() {
  platform::NoParkRegion region;
  for (tEntry& entry : entries_) {
    if (entry.fd >= 0) close(entry.fd);
    entry.fd = -1;
    CloseReadFd(entry);
    entry.readOpens = 0;
  }
}

void tDriveDevice::CloseReadFd(tEntry& entry) {
  if (entry.readFd < 0) return;
  platform::NoParkRegion region;
  close(entry.readFd);
  entry.readFd = -1;
  --keptReadFds_;
}

std::string tDriveDevice::FolderRoot(int16_t instance) {
  const std::string flash = FlashImageFileName();
  const size_t slash = flash.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string(".") : flash.substr(0, slash);
  return folder + "/Maps" + std::to_string(instance);
}

const tDriveDevice::tEntry* tDriveDevice::EntryAt(int16_t index) const {
  if (index < 0 || static_cast<size_t>(index) >= entries_.size()) return nullptr;
  return &entries_[static_cast<size_t>(index)];
}

tDriveDevice::tEntry* tDriveDevice::EntryAt(int16_t index) {
  if (index < 0 || static_cast<size_t>(index) >= entries_.size()) return nullptr;
  return &entries_[static_cast<size_t>(index)];
}

int tDriveDevice::OpenFolder(tFolder folder, bool create) const {
  if (root_.empty()) return -1;
  // The root itself may be reached through links (a mount point, a folder
  // the user linked as Maps0); nothing below it is.
  int fd = open(root_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0 || folder == tFolder::kRoot) return fd;
  for (const char* name : kChartFolders) {
    if (create && mkdirat(fd, name, 0755) != 0 && errno != EEXIST) {
      close(fd);
      return -1;
    }
    const int next = openat(fd, name, kDirectoryFlags);
    close(fd);
    if (next < 0) return -1;
    fd = next;
  }
  return fd;
}

int tDriveDevice::OpenEntry(const tEntry& entry, int flags) const {
  const int folder = OpenFolder(entry.folder, false);
  if (folder < 0) return -1;
  const int fd = openat(folder, entry.name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC);
  close(folder);
  return fd;
}

void tDriveDevice::ListFolder(tFolder folder) {
  struct tFound {
    std::string name;
    int32_t size;
  };
  const size_t first = entries_.size();
  {
    // The listing, its names and the entries that keep them are the C
    // library's strings, made and let go inside the region: a task parked
    // while it holds one would leave it behind at a kernel's end, or hold the
    // allocator's lock. The unit's heap is not touched inside.
    platform::NoParkRegion region;
    std::vector<tFound> found;
    const int fd = OpenFolder(folder, false);
    if (fd < 0) return;
    DIR* dir = fdopendir(fd);
    if (!dir) {
      close(fd);
      return;
    }
    while (const dirent* entry = readdir(dir)) {
      struct stat st;
      if (fstatat(dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
      // Folders, links and devices are not files of the card; a file too
      // large for the unit's 32-bit offsets could not be read whole.
      if (!S_ISREG(st.st_mode) || st.st_size > INT32_MAX) continue;
      found.push_back({entry->d_name, static_cast<int32_t>(st.st_size)});
    }
    closedir(dir);
    std::sort(found.begin(), found.end(),
              [](const tFound& a, const tFound& b) { return a.name < b.name; });
    for (tFound& file : found) {
      if (entries_.size() >= static_cast<size_t>(kFileSlots)) break;
      tEntry entry;
      entry.folder = folder;
      entry.name = std::move(file.name);
      entry.size = file.size;
      entries_.push_back(std::move(entry));
    }
  }
  // The types come from the unit's strings, outside the region.
  for (size_t i = first; i < entries_.size(); ++i) {
    entries_[i].type = FileTypeFromName(tString::FromUtf8(entries_[i].name));
  }
}

void tDriveDevice::Mount() {
  CloseHostFiles();
  {
    // As in ListFolder: the old names and the root's strings go and come
    // inside a region.
    platform::NoParkRegion region;
    entries_.clear();
    if (!removable_) root_ = FolderRoot(Instance());
  }
  ListFolder(tFolder::kRoot);
  ListFolder(tFolder::kCharts);
  mounted_ = true;
  present_ = true;
  freeBytes_ = 0;
  if (sectorSize_ != kSectorBytes) {
    sectorSize_ = kSectorBytes;
    AllocateBlockBuffer(kSectorBytes);
  }
  if (removable_) ComputeFreeSpace();
}

void tDriveDevice::ComputeFreeSpace() {
  platform::NoParkRegion region;
  uint64_t bytes;
  if (VolumeFreeBytes(root_, bytes)) freeBytes_ = bytes;
  // The drive's size in sectors, so that its used bytes (size less free)
  // come out right; a drive beyond what 32 bits of sectors hold reads as
  // that many.
  if (VolumeTotalBytes(root_, bytes)) {
    const uint64_t sectors = bytes / kSectorBytes;
    sectorCount_ = sectors > INT32_MAX ? INT32_MAX : static_cast<int32_t>(sectors);
  }
}

void tDriveDevice::ScanRemovableDrives() {
  if (!settingsRead_) {
    settings_ = RemovableMediaSettingsFrom(EmulatorSettingsFileName());
    settingsRead_ = true;
  }
  const std::vector<std::string> volumes = FindRemovableVolumes(settings_);
  // The drive taken last time stays taken while it is there.
  if (!root_.empty() && std::find(volumes.begin(), volumes.end(), root_) != volumes.end()) return;
  root_ = volumes.empty() ? std::string() : volumes.front();
}

int32_t tDriveDevice::GetMediaId() {
  if (Instance() == 0) return 1;
  platform::NoParkRegion region;
  removable_ = true;
  ScanRemovableDrives();
  return root_.empty() ? -1 : VolumeMediaId(root_);
}

bool tDriveDevice::IsValidFile(int16_t index) const {
  const tEntry* entry = EntryAt(index);
  return entry && !entry->discarded;
}

int32_t tDriveDevice::CheckFileName(const tString& name) const {
  if (name.IsEmpty()) return kNameIllegal;
  if (CheckLegalFileName(name) != kNameLegal) return kNameIllegal;
  // Legal characters, but a name of dots only would name a folder.
  bool dotsOnly = true;
  for (int i = 0; i < name.Length() && dotsOnly; ++i) dotsOnly = name.At(i) == CharUnit('.');
  if (dotsOnly) return kNameIllegal;
  return name.ToUtf8().size() <= NAME_MAX ? kNameLegal : kNameIllegal;
}

int32_t tDriveDevice::GetFileSize(int16_t index) const {
  const tEntry* entry = EntryAt(index);
  return entry ? entry->size : 0;
}

int32_t tDriveDevice::GetFileType(int16_t index) const {
  const tEntry* entry = EntryAt(index);
  return entry ? entry->type : 0;
}

tString tDriveDevice::GetFileName(int16_t index) const {
  const tEntry* entry = EntryAt(index);
  if (!entry || entry->discarded || entry->name.empty()) return tString();
  return tString::FromUtf8(entry->name);
}

std::string tDriveDevice::HostPath(int16_t index) const {
  const tEntry* entry = EntryAt(index);
  if (!entry || entry->discarded || entry->name.empty() || root_.empty()) return std::string();
  std::string path = root_ + "/";
  if (entry->folder == tFolder::kCharts) path += std::string(kChartFolders[0]) + "/" + kChartFolders[1] + "/";
  return path + entry->name;
}

bool tDriveDevice::NameTaken(tFolder folder, const tString& name, int16_t except) const {
  // A card's file system, and the FAT stick this often is, takes no second
  // name that differs in case only; a case-sensitive host folder would, and
  // the unit would then show two files it cannot tell apart.
  tString wanted = name;
  wanted.ToLower();
  for (size_t i = 0; i < entries_.size(); ++i) {
    const tEntry& entry = entries_[i];
    if (static_cast<int16_t>(i) == except || entry.discarded || entry.name.empty() || entry.folder != folder) continue;
    tString other = tString::FromUtf8(entry.name);
    other.ToLower();
    if (other.IsEqual(wanted)) return true;
  }
  return false;
}

tString tDriveDevice::GetLabel() const {
  if (!removable_) return tString::FromText(kFolderLabel);
  tString label = tString::FromUtf8(VolumeLabel(root_));
  if (label.Length() > kLabelMax) label.Delete(kLabelMax, label.Length() - 1);
  return label;
}

int32_t tDriveDevice::CreateFile(int32_t fileId, const tString& name, int32_t time,
                                 uint8_t attributes, int32_t fileType, int32_t announcedSize,
                                 int16_t& outIndex) {
  outIndex = -1;
  if (!mounted_ || !removable_ || root_.empty()) return kCreateNotWritable;
  if (CheckFileName(name) != kNameLegal) return kCreateIllegalName;
  if (entries_.size() >= static_cast<size_t>(kFileSlots)) return kCreateNoFreeSlot;

  tEntry entry;
  entry.folder = fileType == kChartFileType ? tFolder::kCharts : tFolder::kRoot;
  if (NameTaken(entry.folder, name, -1)) return kCreateNameExists;
  entry.name = name.ToUtf8();
  int32_t result = kCreateOk;
  {
    platform::NoParkRegion region;
    const int folder = OpenFolder(entry.folder, true);
    if (folder < 0) {
      result = CreateResultOf(errno);
    } else {
      // A file of that name already on the card is never cut short.
      entry.fd = openat(folder, entry.name.c_str(),
                        O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
      if (entry.fd < 0) result = CreateResultOf(errno);
      close(folder);
    }
    ComputeFreeSpace();
  }
  if (result == kCreateOk) {
    entry.type = FileTypeFromName(name);
    entry.size = 0;
    entry.writeOpens = 1;
    entry.tag = fileId;
    entry.created = true;
    entries_.push_back(std::move(entry));
    outIndex = static_cast<int16_t>(entries_.size() - 1);
  }
  return result;
}

int32_t tDriveDevice::DiscardFile(int16_t index) {
  tEntry* entry = EntryAt(index);
  if (!entry || entry->discarded) return kDeleteNoSuchFile;
  if (!entry->created || entry->fd >= 0) return kDeleteRefused;
  CloseReadFd(*entry);
  int32_t result = kDeleteOk;
  {
    platform::NoParkRegion region;
    const int folder = OpenFolder(entry->folder, false);
    if (folder < 0 || (!entry->name.empty() && unlinkat(folder, entry->name.c_str(), 0) != 0)) {
      result = kDeleteNoSuchFile;
    }
    if (folder >= 0) close(folder);
    ComputeFreeSpace();
  }
  Forget(*entry);
  return result;
}

void tDriveDevice::Forget(tEntry& entry) {
  // A deleted file's kept descriptor would otherwise hold its blocks on the
  // host until the card is removed.
  CloseReadFd(entry);
  entry.name.clear();
  entry.tag = -1;
  entry.size = 0;
  entry.discarded = true;
}

int32_t tDriveDevice::DeleteFile(int16_t index) {
  if (!removable_) return kDeleteRefused;
  tEntry* entry = EntryAt(index);
  if (!entry || entry->discarded || entry->name.empty()) return kDeleteNoSuchFile;
  // Charts stay, as on a card; a file being written is not pulled away
  // from its writer.
  if (entry->type == kChartFileType || entry->fd >= 0) return kDeleteRefused;
  int32_t result = kDeleteOk;
  {
    platform::NoParkRegion region;
    const int folder = OpenFolder(entry->folder, false);
    if (folder < 0 || unlinkat(folder, entry->name.c_str(), 0) != 0) {
      result = errno == ENOENT ? kDeleteNoSuchFile : kDeleteRefused;
    }
    if (folder >= 0) close(folder);
    ComputeFreeSpace();
  }
  if (result != kDeleteRefused) Forget(*entry);
  return result;
}

int32_t tDriveDevice::RenameFile(int16_t index, const tString& name) {
  if (!removable_) return kRenameRefused;
  tEntry* entry = EntryAt(index);
  if (!entry || entry->discarded || entry->name.empty()) return kRenameNoSuchFile;
  if (entry->type == kChartFileType) return kRenameRefused;
  if (CheckFileName(name) != kNameLegal) return kRenameIllegalName;
  if (NameTaken(entry->folder, name, index)) return kRenameNameExists;
  tString oldLower = tString::FromUtf8(entry->name);
  oldLower.ToLower();
  tString newLower = name;
  newLower.ToLower();
  // A change of case only is the same name to a FAT stick, which a rename
  // that keeps existing names would refuse.
  const bool caseOnly = oldLower.IsEqual(newLower);
  const std::string renamed = name.ToUtf8();
  int32_t result = kRenameOk;
  {
    platform::NoParkRegion region;
    const int folder = OpenFolder(entry->folder, false);
    int done = -1;
    if (folder >= 0) {
      done = caseOnly ? renameat(folder, entry->name.c_str(), folder, renamed.c_str())
                      : renameat2(folder, entry->name.c_str(), folder, renamed.c_str(), RENAME_NOREPLACE);
      // A file system without the no-replace form: the name is looked for first.
      if (done != 0 && (errno == EINVAL || errno == ENOSYS) && !caseOnly) {
        struct stat st;
        if (fstatat(folder, renamed.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
          errno = EEXIST;
        } else {
          done = renameat(folder, entry->name.c_str(), folder, renamed.c_str());
        }
      }
    }
    if (done != 0) {
      switch (errno) {
        case EEXIST:
        case ENOTEMPTY:
          result = kRenameNameExists;
          break;
        case ENOENT:
          result = kRenameNoSuchFile;
          break;
        case EROFS:
        case EACCES:
        case EPERM:
          result = kRenameRefused;
          break;
        default:
          result = kRenameFailed;
      }
    }
    if (folder >= 0) close(folder);
    if (result == kRenameOk) entry->name = renamed;
  }
  if (result == kRenameOk) entry->type = FileTypeFromName(name);
  return result;
}

bool tDriveDevice::OpenFile(int16_t index) {
  if (tEntry* entry = EntryAt(index)) ++entry->readOpens;
  return true;
}

void tDriveDevice::CloseFile(int16_t index) {
  tEntry* entry = EntryAt(index);
  if (!entry || entry->readOpens <= 0) return;
  if (--entry->readOpens == 0) CloseReadFd(*entry);
}

bool tDriveDevice::OpenForWrite(int16_t index) {
  tEntry* entry = EntryAt(index);
  // Only the removable drive is written; without a host file to write to,
  // an append would be lost while reported as done.
  if (!entry || !removable_ || entry->name.empty()) return false;
  // Reads go through the written descriptor from now on.
  CloseReadFd(*entry);
  if (entry->fd < 0) {
    platform::NoParkRegion region;
    entry->fd = OpenEntry(*entry, O_RDWR);
    if (entry->fd < 0) return false;
  }
  ++entry->writeOpens;
  return true;
}

void tDriveDevice::CloseWrite(int16_t index, int32_t finalSize) {
  tEntry* entry = EntryAt(index);
  if (!entry || entry->fd < 0) return;
  if (--entry->writeOpens > 0) return;
  platform::NoParkRegion region;
  // Blocks are written whole: the last one carries padding past the end.
  if (finalSize >= 0 && ftruncate(entry->fd, finalSize) == 0) entry->size = finalSize;
  close(entry->fd);
  entry->fd = -1;
  entry->writeOpens = 0;
  ComputeFreeSpace();
}

void tDriveDevice::SetFileTag(int16_t index, int32_t tag) {
  if (tEntry* entry = EntryAt(index)) entry->tag = tag;
}

int32_t tDriveDevice::GetFileTag(int16_t index) const {
  const tEntry* entry = EntryAt(index);
  return entry ? entry->tag : -1;
}

const uint8_t* tDriveDevice::ReadBlock(int16_t index, int32_t offset) {
  tEntry* entry = EntryAt(index);
  if (!entry || entry->name.empty() || offset < 0 || !BlockBuffer()) return nullptr;
  platform::NoParkRegion region;
  int fd = entry->fd >= 0 ? entry->fd : entry->readFd;
  const bool once = fd < 0 && (entry->readOpens == 0 || keptReadFds_ >= kKeptReadFds);
  if (fd < 0) {
    fd = OpenEntry(*entry, O_RDONLY);
    if (fd < 0) {
      // The file has gone: later reads of it fail at once.
      entry->name.clear();
      return nullptr;
    }
    if (!once) {
      entry->readFd = fd;
      ++keptReadFds_;
    }
  }
  uint8_t* buffer = BlockBuffer();
  const ssize_t got = ReadAt(fd, buffer, static_cast<size_t>(sectorSize_), offset);
  if (once) close(fd);
  if (got < 0) return nullptr;
  std::memset(buffer + got, 0, static_cast<size_t>(sectorSize_ - got));
  return buffer;
}

void tDriveDevice::WriteBlock(int16_t index, int32_t offset, const uint8_t* data) {
  tEntry* entry = EntryAt(index);
  if (!entry || entry->fd < 0 || offset < 0 || !data) return;
  platform::NoParkRegion region;
  if (WriteAt(entry->fd, data, static_cast<size_t>(sectorSize_), offset)) {
    const int64_t end = int64_t{offset} + sectorSize_;
    if (end > entry->size && end <= INT32_MAX) entry->size = static_cast<int32_t>(end);
  }
  ComputeFreeSpace();
}

}  // namespace storage
