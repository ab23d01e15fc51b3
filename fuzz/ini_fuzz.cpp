// The emulator's settings file: sections and key=value lines as a person
// may have edited them, read for the window position, the serial ports and
// the debug trace switch, changed and written back.
//
// Input: the file's bytes. Writing back keeps every line it did not change:
// a file written and read again has the same lines (but for carriage
// returns at their ends).

#include <unistd.h>

#include <fstream>

#include "fuzz_support.h"
#include "host/ini_file.h"
#include "host/serial_config.h"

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
}
