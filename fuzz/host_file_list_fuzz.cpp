// Fuzz target: the host files a person names for the unit, confined to the
// folders of the [HOST FILES] section of the settings file: the registry
// device's list file (one path a line) and the single file device's path.
//
// Input: the list file's text, in which "$B" stands for the run's folder.
// That folder holds
//   allowed/a.ky5, allowed/sub/b.usr       files inside the configured folder
//   allowed/up -> ..                       a link out of it
//   allowed/out.usr -> ../outside/secret.usr
//   outside/secret.usr                     a file outside it
// and the settings allow allowed/ only. The list's first line is also the
// single file device's path.
//
// Checked: every file the registry device opens lies inside the configured
// folder and no block it reads holds the outside file's bytes; the single
// file device takes only a path inside; nothing is made outside it.
#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

#include "fuzz_folder.h"
#include "fuzz_support.h"
#include "storage/host_file_devices.h"

namespace {

using namespace storage;
namespace fs = std::filesystem;

constexpr size_t kMaxInput = 16 * 1024;
constexpr std::string_view kSecret = "OUTSIDE THE CONFIGURED FOLDER";

const std::string& Base() {
  return fuzz::RunFolder("host_file_list_fuzz");
}

std::string RealPath(const std::string& path) {
  char buffer[PATH_MAX];
  return realpath(path.c_str(), buffer) ? std::string(buffer) : std::string();
}

// The folder tree every input starts from.
void LayOut() {
  const std::string& base = Base();
  std::error_code ignored;
  fs::remove_all(base + "/allowed", ignored);
  fs::create_directories(base + "/allowed/sub");
  fs::create_directories(base + "/outside");
  fuzz::PutFile(base + "/allowed/a.ky5", "INSIDE A");
  fuzz::PutFile(base + "/allowed/sub/b.usr", "INSIDE B");
  fuzz::PutFile(base + "/outside/secret.usr", std::string(kSecret));
  fs::create_directory_symlink("..", base + "/allowed/up", ignored);
  fs::create_symlink("../outside/secret.usr", base + "/allowed/out.usr", ignored);
}

bool InsideAllowed(const std::string& path) {
  static const std::string allowed = RealPath(Base() + "/allowed") + "/";
  const std::string real = RealPath(path);
  return real.compare(0, allowed.size(), allowed) == 0;
}

std::string Expanded(std::string_view input) {
  std::string text;
  for (size_t i = 0; i < input.size(); ++i) {
    if (input.compare(i, 2, "$B") == 0) {
      text += Base();
      ++i;
    } else {
      text += input[i];
    }
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInput || Base().empty()) return 0;
  LayOut();
  const std::string list = Expanded(std::string_view(reinterpret_cast<const char*>(data), size));
  const std::string listPath = Base() + "/list.txt";
  if (!fuzz::PutFile(listPath, list)) return 0;
  tHostFileSettings settings;
  settings.folders = {Base() + "/allowed"};
  settings.listFile = listPath;

  {
    tRegistryDevice registry(0, 5);
    registry.UseSettings(settings);
    registry.Mount();
    (void)registry.GetMediaId();
    for (int16_t i = 0; i < registry.FileSlotCount(); ++i) {
      (void)registry.GetFileName(i);
      (void)registry.GetFileSize(i);
      (void)registry.GetFileType(i);
      if (!registry.OpenFile(i)) continue;
      // The only regular files inside the configured folder are these two:
      // whatever else opened (the outside file, the list itself, a file of
      // the system) came from outside it.
      const uint8_t* block = registry.ReadBlock(i, 0);
      FUZZ_CHECK(block);
      FUZZ_CHECK(std::memcmp(block, "INSIDE A", 9) == 0 || std::memcmp(block, "INSIDE B", 9) == 0);
      registry.CloseFile(i);
    }
  }

  {
    tSingleFileDevice single(0, 6);
    single.UseSettings(settings);
    single.SetPath(list.substr(0, list.find_first_of("\r\n")));
    single.Mount();
    if (single.GetFileSize(0) > 0 || !single.GetFileName(0).IsEmpty()) {
      FUZZ_CHECK(InsideAllowed(single.Path()));
      const uint8_t* block = single.ReadBlock(0, 0);
      FUZZ_CHECK(!block || std::memcmp(block, kSecret.data(), kSecret.size()) != 0);
    }
  }

  // Nothing was made, or changed, outside the configured folder.
  FUZZ_CHECK(fuzz::NamesIn(Base()) == (std::vector<std::string>{"allowed", "list.txt", "outside"}));
  FUZZ_CHECK(fuzz::NamesIn(Base() + "/outside") == std::vector<std::string>{"secret.usr"});
  const std::vector<uint8_t> secret = fuzz::FileBytes(Base() + "/outside/secret.usr");
  FUZZ_CHECK(std::string(secret.begin(), secret.end()) == kSecret);
  return 0;
}

void FuzzSeeds(fuzz::tSeeds& seeds) {
  auto seed = [&](const char* name, std::string_view text) {
    seeds.emplace_back(name, fuzz::tBytes(text.begin(), text.end()));
  };
  seed("inside", "$B/allowed/a.ky5\n$B/allowed/sub/b.usr\n");
  seed("windows_line_ends_and_blanks", "$B/allowed/sub/b.usr  \r\n\r\n   \n$B/allowed/a.ky5");
  seed("out_through_dot_dot", "$B/allowed/../outside/secret.usr\n$B/allowed/sub/../../outside/secret.usr\n");
  seed("out_through_links", "$B/allowed/out.usr\n$B/allowed/up/outside/secret.usr\n");
  seed("new_single_file", "$B/allowed/new.usr\n$B/allowed/a.ky5\n");
  seed("new_single_file_outside", "$B/allowed/up/made.usr\n");
  seed("relative_and_elsewhere", "allowed/a.ky5\n/etc/passwd\n../outside/secret.usr\n");
  seed("long_line", "$B/allowed/" + std::string(300, 'x') + ".ky5\n$B/allowed/a.ky5\n");
}
