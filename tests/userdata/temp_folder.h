#pragma once
// A folder of its own under $TMPDIR (or /tmp), removed with everything in
// it when the value goes: for the store files of the tests, the crash
// harness and the benchmarks.

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

namespace userdata_test {

class tTempFolder {
 public:
  tTempFolder() {
    const char* base = getenv("TMPDIR");
    std::string pattern = std::string(base && base[0] ? base : "/tmp") + "/record_store_XXXXXX";
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~tTempFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  tTempFolder(const tTempFolder&) = delete;
  tTempFolder& operator=(const tTempFolder&) = delete;

  // Empty when no folder could be made.
  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

}  // namespace userdata_test
