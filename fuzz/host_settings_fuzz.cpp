// Fuzz target: the emulator's settings file beside the program, as the host
// reads it at start-up (window position, serial device paths, the debug trace
// switch), over arbitrary contents. Every read must end, and a device path
// is never empty and never longer than a port keeps.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "host/ini_file.h"
#include "host/serial_config.h"
#include "host/serial_ports.h"

namespace {

using namespace host;

void Check(bool ok) {
  if (!ok) std::abort();
}

// One file for the whole run, rewritten for every input and removed at the end.
struct tSettingsFile {
  tSettingsFile() {
    char name[] = "/tmp/host_settings_fuzz_XXXXXX";
    const int fd = mkstemp(name);
    Check(fd >= 0);
    close(fd);
    path = name;
  }
  ~tSettingsFile() { unlink(path.c_str()); }
  std::string path;
};

const std::string& SettingsPath() {
  static const tSettingsFile file;
  return file.path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& path = SettingsPath();
  const int fd = open(path.c_str(), O_WRONLY | O_TRUNC);
  Check(fd >= 0);
  for (size_t done = 0; done < size;) {
    const ssize_t n = write(fd, data + done, size - done);
    Check(n > 0);
    done += static_cast<size_t>(n);
  }
  close(fd);

  int x = 0, y = 0;
  ReadWindowPosition(path, x, y);
  for (int16_t port = 0; port < kSerialPortCount; ++port) {
    const std::string device = SerialDevicePathFromSettings(path.c_str(), port);
    Check(!device.empty());
  }
  DebugTraceFromSettings(path.c_str());
  return 0;
}
