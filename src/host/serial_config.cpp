#include "host/serial_config.h"

#include <strings.h>

#include <atomic>
#include <fstream>

#include "host/serial_ports.h"
#include "kernel/debug_trace.h"

namespace host {

namespace {

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return std::string();
  size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

bool SameName(const std::string& a, const char* b) {
  return strcasecmp(a.c_str(), b) == 0;
}

// The value of key in section, or empty when either is missing. The first
// matching entry counts.
std::string LookUp(const char* iniPath, const char* section, const char* key) {
  std::ifstream in(iniPath);
  if (!in) return std::string();
  bool inSection = false;
  std::string line;
  while (std::getline(in, line)) {
    std::string t = Trim(line);
    if (t.empty() || t[0] == ';') continue;
    // A header is a bracketed name, as the settings file's other readers
    // take it (host/ini_file.h): a line that opens a bracket and never
    // closes it is not one, and the section goes on.
    const size_t close = t[0] == '[' ? t.find(']') : std::string::npos;
    if (close != std::string::npos) {
      inSection = SameName(Trim(t.substr(1, close - 1)), section);
      continue;
    }
    if (!inSection) continue;
    size_t eq = t.find('=');
    if (eq == std::string::npos || !SameName(Trim(t.substr(0, eq)), key)) continue;
    std::string value = Trim(t.substr(eq + 1));
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
      value = value.substr(1, value.size() - 2);
    }
    return value;
  }
  return std::string();
}

}  // namespace

namespace {
constexpr const char* kUsualStem = "/dev/ttyS";
std::atomic<const char*> gStem{kUsualStem};
}  // namespace

std::string DefaultSerialDevicePath(int16_t port) {
  return gStem.load(std::memory_order_relaxed) + std::to_string(port);
}

void SetDefaultSerialDeviceStem(const char* stem) {
  gStem.store(stem ? stem : kUsualStem, std::memory_order_relaxed);
}

const char* DefaultSerialDeviceStem() {
  return gStem.load(std::memory_order_relaxed);
}

std::string SerialDevicePathFromSettings(const char* iniPath, int16_t port) {
  std::string key = "Port" + std::to_string(port);
  std::string path = iniPath ? LookUp(iniPath, kSerialSettingsSection, key.c_str()) : "";
  return path.empty() ? DefaultSerialDevicePath(port) : path;
}

bool KeyEchoFromSettings(const char* iniPath) {
  return iniPath && LookUp(iniPath, kSerialSettingsSection, "KeyEcho") == "1";
}

void ApplySerialSettings(tSerialPorts& ports, const char* iniPath) {
  for (int16_t port = 0; port < kSerialPortCount; ++port) {
    ports.SetDevicePath(port, SerialDevicePathFromSettings(iniPath, port).c_str());
  }
}

bool DebugTraceFromSettings(const char* iniPath) {
  // Switched as the key echo is, beside it.
  return iniPath && LookUp(iniPath, kSerialSettingsSection, "DebugTrace") == "1";
}

bool StartDebugTraceOutput(tSerialPorts& ports, const char* iniPath) {
  if (!DebugTraceFromSettings(iniPath)) return false;
  SetDebugOutput(true);
  // A device that cannot be opened says so on standard error.
  return ports.OpenPort(1, kDebugTraceRate, nullptr, nullptr) == tSerialOpenResult::kOpened;
}

}  // namespace host
