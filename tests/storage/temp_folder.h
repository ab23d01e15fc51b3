#pragma once
// A temporary folder for one test, removed with everything in it afterwards,
// and helpers to lay out files in it.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/unit_files.h"

namespace storage_test {

using namespace storage;

class tTempFolder {
 public:
  tTempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "storage_test_XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const char* made = mkdtemp(buffer.data());
    EXPECT_NE(made, nullptr);
    path_ = made ? made : "";
  }
  ~tTempFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  tTempFolder(const tTempFolder&) = delete;
  tTempFolder& operator=(const tTempFolder&) = delete;

  const std::string& Path() const { return path_; }
  std::string operator/(const std::string& relative) const { return path_ + "/" + relative; }

  // Writes bytes to the relative path, making its folders.
  void Write(const std::string& relative, const std::vector<uint8_t>& bytes) const {
    const std::filesystem::path file = std::filesystem::path(path_) / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  void Write(const std::string& relative, const std::string& text) const {
    Write(relative, std::vector<uint8_t>(text.begin(), text.end()));
  }
  std::vector<uint8_t> Read(const std::string& relative) const {
    const std::filesystem::path file = std::filesystem::path(path_) / relative;
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    if (error) return {};
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    std::ifstream in(file, std::ios::binary);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return bytes;
  }
  bool Exists(const std::string& relative) const {
    return std::filesystem::exists(std::filesystem::symlink_status(std::filesystem::path(path_) / relative));
  }
  void MakeFolder(const std::string& relative) const {
    std::filesystem::create_directories(std::filesystem::path(path_) / relative);
  }

 private:
  std::string path_;
};

// Makes the unit's own files live in a temporary folder for one test: the
// program "unit" there, its settings "unit.ini" beside it.
class tUnitHome : public tTempFolder {
 public:
  tUnitHome() { EXPECT_TRUE(SetUnitFileNames(Path() + "/unit")); }
  ~tUnitHome() { SetUnitFileNames("/nonexistent/unit"); }
  void Settings(const std::string& text) const { Write("unit.ini", text); }
};

// Bytes 0, 1, 2, ... wrapping at 251 (a prime, so blocks differ).
inline std::vector<uint8_t> PatternBytes(size_t n, uint8_t seed = 0) {
  std::vector<uint8_t> bytes(n);
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>((i + seed) % 251);
  return bytes;
}

}  // namespace storage_test
