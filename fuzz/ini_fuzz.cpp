// The emulator's settings file: sections and key=value lines as a person
// may have edited them, read for every section the program has (the window
// position, the serial ports with the debug trace and key echo switches,
// the host files, the removable media, the card reader, the internal
// flash's unlock key), changed and written back.
//
// Input: the file's bytes. Writing back keeps every line it did not change:
// a file written and read again has the same lines (but for carriage
// returns at their ends). A value the program's own writer sets is what
// each section's reader then reads, whatever else the file holds.

#include <unistd.h>

#include <fstream>

#include "fuzz_support.h"
#include "host/ini_file.h"
#include "host/serial_config.h"
#include "storage/flash_device.h"
#include "storage/host_file_devices.h"
#include "storage/parallel_port_card.h"
#include "storage/removable_media.h"

using namespace kernel;
using namespace host;

namespace {

std::string TempPath(const char* what) {
  return "/tmp/unit_ini_fuzz_" + std::to_string(getpid()) + what;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = TempPath(".ini");
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  int x = 0, y = 0;
  (void)ReadWindowPosition(path, x, y);
  for (int16_t port = 0; port < 4; ++port) {
    FUZZ_CHECK(!SerialDevicePathFromSettings(path.c_str(), port).empty());
  }
  (void)DebugTraceFromSettings(path.c_str());
  (void)KeyEchoFromSettings(path.c_str());
  // The storage sections, as the devices read them.
  (void)storage::HostFileSettingsFrom(path.c_str());
  for (const std::string& folder : storage::RemovableMediaSettingsFrom(path.c_str()).folders) {
    FUZZ_CHECK(!folder.empty() && folder.find("$USER") == std::string::npos);
  }
  (void)storage::CardReaderSettingsFrom(path.c_str());
  (void)storage::FlashUnlockKeyFrom(path.c_str());

  tIniFile file;
  FUZZ_CHECK(file.Load(path));
  const std::string copyPath = TempPath("_copy.ini");
  if (file.Save(copyPath)) {
    tIniFile copy;
    FUZZ_CHECK(copy.Load(copyPath));
    // A line's own trailing carriage return reads as part of a Windows line
    // end once written back; nothing else may change.
    std::vector<std::string> lines = file.Lines();
    for (std::string& line : lines) {
      while (!line.empty() && line.back() == '\r') line.pop_back();
    }
    std::vector<std::string> back = copy.Lines();
    for (std::string& line : back) {
      while (!line.empty() && line.back() == '\r') line.pop_back();
    }
    FUZZ_CHECK(back == lines);
  }
  file.Set("WINDOW POSITION", "X", "12");
  std::string value;
  FUZZ_CHECK(file.Get("window position", "x", value) && value == "12");
  (void)WriteWindowPosition(path, -5, 7);
  FUZZ_CHECK(ReadWindowPosition(path, x, y) && x == -5 && y == 7);

  // Every section's values as the program's writer sets them, read back by
  // the section's own reader.
  tIniFile set;
  FUZZ_CHECK(set.Load(path));
  set.Set("SERIAL PORTS", "KeyEcho", "1");
  set.Set("SERIAL PORTS", "Port2", "/dev/ttyUSB7");
  set.Set(storage::kHostFilesSection, "Folders", " /maps ; /charts;");
  set.Set(storage::kHostFilesSection, "ListFile", "/maps/list.txt ");
  set.Set(storage::kRemovableMediaSection, "Folders", "/media/cards;/mnt");
  set.Set(storage::kRemovableMediaSection, "MountPointsOnly", "no");
  set.Set("CARD READER", "Image", " /cards/sd.img ");
  set.Set("CARD READER", "WriteProtected", "1");
  set.Set(storage::kInternalFlashSection, "UnlockKey", "0x12345678");
  if (set.Save(path)) {
    FUZZ_CHECK(KeyEchoFromSettings(path.c_str()));
    FUZZ_CHECK(SerialDevicePathFromSettings(path.c_str(), 2) == "/dev/ttyUSB7");
    const storage::tHostFileSettings files = storage::HostFileSettingsFrom(path.c_str());
    FUZZ_CHECK(files.folders == (std::vector<std::string>{"/maps", "/charts"}));
    FUZZ_CHECK(files.listFile == "/maps/list.txt");
    const storage::tRemovableMediaSettings media = storage::RemovableMediaSettingsFrom(path.c_str());
    FUZZ_CHECK(media.folders == (std::vector<std::string>{"/media/cards", "/mnt"}));
    FUZZ_CHECK(!media.mountPointsOnly);
    const storage::tCardReaderSettings reader = storage::CardReaderSettingsFrom(path.c_str());
    FUZZ_CHECK(reader.image == "/cards/sd.img" && reader.writeProtected);
    FUZZ_CHECK(storage::FlashUnlockKeyFrom(path.c_str()) == 0x12345678u);
  }
  unlink(path.c_str());
  unlink(copyPath.c_str());
  return 0;
}

void FuzzSeeds(fuzz::tSeeds& seeds) {
  auto seed = [&](const char* name, std::string_view text) {
    seeds.emplace_back(name, fuzz::tBytes(text.begin(), text.end()));
  };
  seed("window_and_ports",
       "; emulator settings\n[WINDOW POSITION]\nX=120\nY=-40\n\n[SERIAL PORTS]\n"
       "Port0 = \"/dev/ttyUSB0\"\nport3=/dev/pts/7\n");
  seed("debug_trace_on_port_one",
       "[SERIAL PORTS]\nPort1=/dev/ttyUSB1\n DebugTrace = 1 \n[serial ports]\nDebugTrace=off\n");
  seed("windows_line_ends", "[Other]\r\nName=unit\r\n[window position]\r\n  x = 300 \r\ny=-4\r\n");
  seed("every_section",
       "[SERIAL PORTS]\nKeyEcho=1\nPort1=/dev/ttyUSB0\n[HOST FILES]\nFolders=/home/me/maps;/srv/charts\n"
       "ListFile=/home/me/maps/list.txt\nSingleFile=/home/me/maps/card.bin\n[REMOVABLE MEDIA]\n"
       "Folders=/media/$USER;/run/media/$USER\nMountPointsOnly=0\n[CARD READER]\nPort=2\nImage= /img/sd.bin \n"
       "WriteProtected=1\n[INTERNAL FLASH]\nUnlockKey=0x5AFEF1A5\n");
  seed("odd_values",
       "[internal flash]\nUnlockKey = 99999999999\n[Card Reader]\nPort=-2147483649\nImage=\n"
       "[removable media]\nFolders=;;$USER$USER;\nMountPointsOnly=FALSE\n[host files]\nFolders= ; \n");
}
