/*
 * Looks through the configured folders for mounted volumes and answers questions about a volume
 * from its root path. The settings begin as the defaults, and the settings file replaces only the
 * values it names; FindRemovableVolumes turns them into the root paths that the Volume functions
 * take. No results are kept between calls, so each answer reflects the file system at that moment.
 */
#include "storage/removable_media.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "host/ini_file.h"

namespace storage {

namespace {

// An empty USER counts as missing, and the password database is asked next. The result is empty
// when neither knows a name.
std::string UserName() {
  if (const char* user = std::getenv("USER"); user && *user) return user;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_name) return pw->pw_name;
  return std::string();
}

std::string ExpandUser(std::string folder, const std::string& user) {
  for (size_t at = folder.find("$USER"); at != std::string::npos; at = folder.find("$USER", at)) {
    folder.replace(at, 5, user);
    // Steps over the inserted name, so a name that itself contains "$USER" cannot keep the loop
    // running forever.
    at += user.size();
  }
  return folder;
}

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return std::string();
  size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

constexpr const char* kDefaultFolders[] = {"/media/$USER", "/run/media/$USER", "/media", "/mnt"};

}  // namespace

tRemovableMediaSettings DefaultRemovableMediaSettings() {
  tRemovableMediaSettings settings;
  const std::string user = UserName();
  for (const char* folder : kDefaultFolders) {
    std::string path = ExpandUser(folder, user);
    // Without a user name "/media/" would stand for "/media".
    if (!path.empty() && path.back() != '/') settings.folders.push_back(path);
  }
  return settings;
}

tRemovableMediaSettings RemovableMediaSettingsFrom(const char* iniPath) {
  tRemovableMediaSettings settings = DefaultRemovableMediaSettings();
  tIniFile ini;
  if (!iniPath || !*iniPath || !ini.Load(iniPath)) return settings;
  std::string value;
  if (ini.Get(kRemovableMediaSection, "Folders", value)) {
    const std::string user = UserName();
    // The file's list replaces the default folders as a whole. If it holds only blanks and
    // semicolons, no folder is searched.
    settings.folders.clear();
    size_t start = 0;
    // For "/a;/b" the pieces start at 0 and 3; the last one ends at size 5, so start becomes 6 and
    // the loop ends. Empty pieces, as after a closing semicolon, are dropped below.
    while (start <= value.size()) {
      size_t end = value.find(';', start);
      if (end == std::string::npos) end = value.size();
      std::string folder = Trim(value.substr(start, end - start));
      if (!folder.empty()) settings.folders.push_back(ExpandUser(folder, user));
      start = end + 1;
    }
  }
  if (ini.Get(kRemovableMediaSection, "MountPointsOnly", value)) {
    // Only "0", "no" and "false", the words in any case, turn this off; any other value turns it
    // on.
    settings.mountPointsOnly = !(Trim(value) == "0" || strcasecmp(Trim(value).c_str(), "no") == 0 ||
                                 strcasecmp(Trim(value).c_str(), "false") == 0);
  }
  return settings;
}

std::vector<std::string> FindRemovableVolumes(const tRemovableMediaSettings& settings) {
  std::vector<std::string> volumes;
  for (const std::string& folder : settings.folders) {
    struct stat folderStat;
    // stat follows links, so a configured folder may itself be a link. A missing folder is skipped
    // without an error.
    if (stat(folder.c_str(), &folderStat) != 0 || !S_ISDIR(folderStat.st_mode)) continue;
    DIR* dir = opendir(folder.c_str());
    if (!dir) continue;
    while (const dirent* entry = readdir(dir)) {
      if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
      struct stat st;
      // Not following links makes a link show up as a link, so the directory test below drops it
      // even when it points to a folder.
      if (fstatat(dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
      if (!S_ISDIR(st.st_mode)) continue;
      // The root of a mounted file system has its own device number, while a plain subfolder
      // shares that of its parent.
      if (settings.mountPointsOnly && st.st_dev == folderStat.st_dev) continue;
      std::string path = folder;
      if (path.back() != '/') path += '/';
      volumes.push_back(path + entry->d_name);
    }
    closedir(dir);
  }
  std::sort(volumes.begin(), volumes.end());
  // unique removes only neighbouring duplicates, so the sort must come first. Duplicates arise
  // when a folder is listed twice.
  volumes.erase(std::unique(volumes.begin(), volumes.end()), volumes.end());
  return volumes;
}

int32_t VolumeMediaId(const std::string& root) {
  struct stat st;
  struct statvfs vfs;
  if (root.empty() || stat(root.c_str(), &st) != 0 || statvfs(root.c_str(), &vfs) != 0) return -1;
  // FNV-1a over the identity, field by field.
  uint32_t hash = 2166136261u;
  auto mix = [&hash](uint64_t value) {
    // Takes all eight bytes, lowest first, whatever the width of the field passed in.
    for (int i = 0; i < 8; ++i) {
      hash ^= static_cast<uint8_t>(value >> (8 * i));
      hash *= 16777619u;
    }
  };
  mix(vfs.f_fsid);
  mix(st.st_dev);
  mix(st.st_ino);
  const int32_t id = static_cast<int32_t>(hash);
  // -1 is kept for failure, so a hash of 0xFFFFFFFF is given out as 0x7FFFFFFF.
  return id == -1 ? 0x7FFFFFFF : id;
}

bool VolumeFreeBytes(const std::string& root, uint64_t& bytes) {
  struct statvfs vfs;
  if (root.empty() || statvfs(root.c_str(), &vfs) != 0) return false;
  // Block counts are in units of f_frsize. Both factors are widened first: 2,000,000 units of 4096
  // bytes are 8,192,000,000, more than 32 bits hold.
  bytes = static_cast<uint64_t>(vfs.f_bavail) * static_cast<uint64_t>(vfs.f_frsize);
  return true;
}

bool VolumeTotalBytes(const std::string& root, uint64_t& bytes) {
  struct statvfs vfs;
  if (root.empty() || statvfs(root.c_str(), &vfs) != 0) return false;
  bytes = static_cast<uint64_t>(vfs.f_blocks) * static_cast<uint64_t>(vfs.f_frsize);
  return true;
}

// "/media/ann/CARD/" gives "CARD". The root "/" keeps its only slash in the loop and gives an
// empty label.
std::string VolumeLabel(const std::string& root) {
  std::string path = root;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace storage
