#pragma once
// A folder of the run's own for the targets whose readers take their bytes
// from host files and folders: made once under $TMPDIR (or /tmp), removed
// with everything in it when the run ends.

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fuzz {

inline const std::string& RunFolder(const char* prefix) {
  static const std::string folder = [prefix] {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && base[0] ? base : "/tmp") + "/" + prefix + "_XXXXXX";
    const char* made = mkdtemp(pattern.data());
    std::string path = made ? std::string(made) : std::string();
    if (!path.empty()) {
      static std::string removed;
      removed = path;
      std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(removed, ignored);
      });
    }
    return path;
  }();
  return folder;
}

// Replaces the file's contents; false when it could not be written whole.
inline bool PutFile(const std::string& path, const void* bytes, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (size) out.write(static_cast<const char*>(bytes), static_cast<std::streamsize>(size));
  return static_cast<bool>(out);
}
inline bool PutFile(const std::string& path, const std::string& text) {
  return PutFile(path, text.data(), text.size());
}

inline std::vector<uint8_t> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The names in a folder, sorted; links are names too.
inline std::vector<std::string> NamesIn(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace fuzz
