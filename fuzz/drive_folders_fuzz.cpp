// Fuzz target: host folders shown as memory cards: the card folder "Maps0"
// beside the program and the removable drives found in the folders of the
// [REMOVABLE MEDIA] section, their files listed, read and written by
// tDriveDevice. The names in those folders are whatever a card or a person
// put there.
//
// Input: lines, each laying out one thing under the run's folder, which
// holds the program "unit", its settings (the removable drives are the
// folders in media/, mount points or not) and secret.usr, outside every card:
//   F<path>           a file holding "CARD FILE"
//   D<path>           a folder
//   L<path>>target    a link to target (any text)
//   N<name>, C<name>  a new file the unit writes on the removable drive, in
//                     its root or in its chart folder
// A path starts with "Maps0/" or "media/" and is made of plain names, none a
// link laid out before; other lines are passed over.
//
// Checked: the drives found are folders (not links) right inside media/;
// every block either card reads comes from a file laid out on that card
// (never secret.usr, whatever the links say); new files land inside the
// drive and nothing outside the cards changes.
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_folder.h"
#include "fuzz_support.h"
#include "host/unit_files.h"
#include "storage/drive_device.h"
#include "storage/file_types.h"
#include "storage/removable_media.h"

namespace {

using namespace storage;
namespace fs = std::filesystem;

constexpr size_t kMaxInput = 8 * 1024;
constexpr size_t kMostLines = 64;
constexpr char kCardFile[] = "CARD FILE";
constexpr std::string_view kSecret = "NOT ON ANY CARD";

const std::string& Base() {
  return fuzz::RunFolder("drive_folders_fuzz");
}

// The run's folder, once: the program, its settings, the file outside.
bool SetUp() {
  static const bool done = [] {
    const std::string& base = Base();
    if (base.empty()) return false;
    fuzz::PutFile(base + "/unit.ini",
                  "[REMOVABLE MEDIA]\nFolders=" + base + "/media\nMountPointsOnly=0\n");
    fuzz::PutFile(base + "/secret.usr", std::string(kSecret));
    return host::SetUnitFileNames(base + "/unit");
  }();
  return done;
}

// A relative path of plain names under Maps0/ or media/.
bool PlainPath(std::string_view path) {
  if (path.substr(0, 6) != "Maps0/" && path.substr(0, 6) != "media/") return false;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view name = path.substr(start, end - start);
    if (name.empty() || name == "." || name == ".." || name.size() > 255 ||
        name.find('\0') != std::string_view::npos) {
      return false;
    }
    start = end + 1;
  }
  return true;
}

// The path, or a folder on the way to it, is a link laid out earlier: what
// the line lays out would land wherever the link points, outside the cards
// perhaps, and the check that nothing there changed would blame the unit.
bool ThroughLink(std::string_view path) {
  fs::path prefix(Base());
  for (const fs::path& name : fs::path(std::string(path))) {
    prefix /= name;
    std::error_code error;
    if (fs::is_symlink(fs::symlink_status(prefix, error))) return true;
  }
  return false;
}

void LayOut(std::string_view line, std::vector<std::pair<bool, std::string>>& newFiles) {
  if (line.empty()) return;
  const char kind = line[0];
  std::string_view rest = line.substr(1);
  if (kind == 'N' || kind == 'C') {
    newFiles.emplace_back(kind == 'C', std::string(rest));
    return;
  }
  std::string_view target;
  if (kind == 'L') {
    const size_t arrow = rest.find('>');
    if (arrow == std::string_view::npos) return;
    target = rest.substr(arrow + 1);
    rest = rest.substr(0, arrow);
  }
  if (!PlainPath(rest) || ThroughLink(rest)) return;
  const fs::path path = fs::path(Base()) / std::string(rest);
  std::error_code ignored;
  fs::create_directories(path.parent_path(), ignored);
  switch (kind) {
    case 'F': fuzz::PutFile(path.string(), kCardFile, sizeof kCardFile); break;
    case 'D': fs::create_directories(path, ignored); break;
    case 'L': fs::create_symlink(std::string(target), path, ignored); break;
    default: break;
  }
}

// Every block a card gives comes from a file laid out on it, or from a new
// one the unit made (empty).
void CheckFiles(tDriveDevice& drive) {
  for (int16_t i = 0; i < drive.FileSlotCount() && drive.IsValidFile(i); ++i) {
    (void)drive.GetFileName(i);
    (void)drive.GetFileType(i);
    (void)drive.GetFileSize(i);
    const uint8_t* block = drive.ReadBlock(i, 0);
    if (!block) continue;
    static const uint8_t kZeros[sizeof kCardFile] = {};
    FUZZ_CHECK(std::memcmp(block, kCardFile, sizeof kCardFile) == 0 ||
               std::memcmp(block, kZeros, sizeof kZeros) == 0);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInput || !SetUp()) return 0;
  const std::string& base = Base();
  std::error_code ignored;
  fs::remove_all(base + "/Maps0", ignored);
  fs::remove_all(base + "/media", ignored);
  fs::create_directory(base + "/media", ignored);

  std::vector<std::pair<bool, std::string>> newFiles;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  size_t start = 0;
  for (size_t lines = 0; start <= input.size() && lines < kMostLines; ++lines) {
    size_t end = input.find('\n', start);
    if (end == std::string_view::npos) end = input.size();
    LayOut(input.substr(start, end - start), newFiles);
    start = end + 1;
  }

  tRemovableMediaSettings settings;
  settings.folders = {base + "/media"};
  settings.mountPointsOnly = false;
  for (const std::string& volume : FindRemovableVolumes(settings)) {
    FUZZ_CHECK(fs::path(volume).parent_path() == fs::path(base + "/media"));
    struct stat st {};
    FUZZ_CHECK(lstat(volume.c_str(), &st) == 0 && S_ISDIR(st.st_mode));
    (void)VolumeLabel(volume);
  }

  {
    tDriveDevice folder(0, 1);
    folder.Mount();
    (void)folder.GetLabel();
    CheckFiles(folder);
  }
  {
    tDriveDevice drive(1, 2);
    (void)drive.GetMediaId();
    drive.Mount();
    (void)drive.GetLabel();
    for (const auto& [chart, name] : newFiles) {
      int16_t index = -1;
      const tString unitName = tString::FromUtf8(name);
      (void)drive.CheckFileName(unitName);
      if (drive.CreateFile(7, unitName, 0, 0, chart ? kChartFileType : kMapLibraryFileType, 0, index) == kCreateOk) {
        drive.CloseWrite(index, 0);
      }
    }
    CheckFiles(drive);
  }

  // Nothing outside the cards was made or changed.
  FUZZ_CHECK(fuzz::NamesIn(base) == (std::vector<std::string>{"media", "secret.usr", "unit.ini"}) ||
             fuzz::NamesIn(base) == (std::vector<std::string>{"Maps0", "media", "secret.usr", "unit.ini"}));
  const std::vector<uint8_t> secret = fuzz::FileBytes(base + "/secret.usr");
  FUZZ_CHECK(std::string(secret.begin(), secret.end()) == kSecret);
  return 0;
}

void FuzzSeeds(fuzz::tSeeds& seeds) {
  auto seed = [&](const char* name, std::string_view text) {
    seeds.emplace_back(name, fuzz::tBytes(text.begin(), text.end()));
  };
  seed("card_folder", "FMaps0/b.ky5\nFMaps0/a.usr\nFMaps0/Navionic/Charts/world.nv2\nFMaps0/Navionic/x.usr\n");
  seed("removable_drive", "FMaps0/x.ky5\nDmedia/CARD\nFmedia/CARD/map.ky5\nFmedia/CARD/Navionic/Charts/c.nv2\n");
  seed("links_out", "LMaps0/out.usr>../secret.usr\nDmedia/V\nLmedia/V/Navionic>../..\nLmedia/W>..\n"
                    "Lmedia/V/up.usr>/etc/passwd\n");
  seed("chart_folders_through_links", "Dmedia/V\nFmedia/V/a.ky5\nLmedia/V/Navionic>../W\nLmedia/W/Charts>../..\n"
                                      "LMaps0/Navionic>../media/W\n");
  seed("new_files", "Dmedia/SD\nNData.usr\nCchart.nv2\nN..\nN.\nNa/b.usr\nN" + std::string(300, 'n') + "\n");
  seed("names", "Dmedia/\xC3\xA9t\xC3\xA9\nFmedia/\xC3\xA9t\xC3\xA9/\xFF\xFE.ky5\nFMaps0/ .usr\nFMaps0/a\tb.usr\n");
}
