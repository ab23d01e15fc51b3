#pragma once
// The unit's memory file opened by the test itself, the unit not running
// (before Start or after Close): the user data store started on it, its
// settings records bound, so that a test can store what a run finds or read
// what a run committed. Closing commits what the test changed.

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kernel/settings_store.h"
#include "userdata/data_storage_client.h"
#include "userdata/data_storage_task.h"

namespace app::testing {

// The memory file's bytes as they lie on the host, and written back whole.
inline std::vector<uint8_t> LoadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
inline void SaveFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class tOpenStore {
 public:
  explicit tOpenStore(const std::string& file) {
    File() = file;
    userdata::SetUserDataFileQuery(&FileName);
    userdata::gUserData.Build();
    kernel::SetSettingsStore(&userdata::gUserData->settingsSeam);
    started = userdata::StartDataStorage() == 0;
  }
  ~tOpenStore() {
    userdata::tDataStorageClient().CommitAll();
    kernel::SetSettingsStore(nullptr);
    userdata::ReleaseDataStorageMailbox();
    userdata::gUserData.Destroy();
    userdata::SetUserDataFileQuery(nullptr);
  }
  tOpenStore(const tOpenStore&) = delete;
  tOpenStore& operator=(const tOpenStore&) = delete;

  bool started = false;

 private:
  static std::string& File() {
    static std::string file;
    return file;
  }
  static const char* FileName() { return File().c_str(); }
};

}  // namespace app::testing
