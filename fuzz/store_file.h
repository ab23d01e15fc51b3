#pragma once
// The record store file the store fuzz targets hand their input to: one
// temporary file per process, rewritten for every input.

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace fuzz {

// A file of its own under $TMPDIR (or /tmp), named from prefix; made once.
inline const std::string& StoreFilePath(const char* prefix) {
  static const std::string path = [prefix] {
    const char* base = std::getenv("TMPDIR");
    std::string name = std::string(base && base[0] ? base : "/tmp") + "/" + prefix + "_XXXXXX";
    const int fd = mkstemp(name.data());
    if (fd >= 0) close(fd);
    return name;
  }();
  return path;
}

// The names a damaged store file is kept under beside path, first to last.
inline std::string KeptFileName(const std::string& path, int n) {
  return path + ".damaged" + (n == 1 ? std::string() : "-" + std::to_string(n));
}

// Removes what earlier inputs left kept beside path, so that every input
// finds the first name free.
inline void RemoveKeptFiles(const std::string& path) {
  for (int n = 1; n <= 100; ++n) unlink(KeptFileName(path, n).c_str());
}

// Replaces the file's contents with size bytes; false when they could not
// all be written.
inline bool WriteStoreFile(const std::string& path, const uint8_t* bytes, size_t size) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const bool written = write(fd, bytes, size) == static_cast<ssize_t>(size);
  close(fd);
  return written;
}

}  // namespace fuzz
