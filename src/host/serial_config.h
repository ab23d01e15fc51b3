#pragma once
// Which host device each unit serial port opens, from the emulator settings
// file beside the program:
//
//   [SERIAL PORTS]
//   Port0=/dev/ttyUSB0
//   Port1=/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0
//   KeyEcho=1
//
// Section and key names are matched without regard to case; blanks around
// names and values and a pair of quotes around a value are ignored; lines
// starting with ';' are comments. A port without an entry (or with an empty
// one) opens the usual Linux serial device for its number. "KeyEcho=1" asks
// for every key press to be reported on port 1 (the Tests service's key
// report), for a test rig that watches the keys.

#include <cstdint>
#include <string>

#include "host/layer.h"

namespace host {

class tSerialPorts;

inline constexpr const char* kSerialSettingsSection = "SERIAL PORTS";

// "/dev/ttyS<port>": unit port 0 is the first serial device.
std::string DefaultSerialDevicePath(int16_t port);

// The start of every default path ("/dev/ttyS"; nullptr puts that back). A
// test program names devices that do not exist: test programs run side by
// side and would otherwise share the machine's own lines, each waiting for
// the output another queued. Set before any port opens; the text is kept by
// the caller.
void SetDefaultSerialDeviceStem(const char* stem);
const char* DefaultSerialDeviceStem();

// The device path of unit port `port` (0..3) given by the settings file at
// iniPath, or the default when the file, the section or the key is missing.
std::string SerialDevicePathFromSettings(const char* iniPath, int16_t port);

// True when the settings file at iniPath turns the key echo on.
bool KeyEchoFromSettings(const char* iniPath);

// Gives every port of `ports` its device path from the settings file.
void ApplySerialSettings(tSerialPorts& ports, const char* iniPath);

// The debug trace goes out on unit port 1 when the same section says
//
//   DebugTrace=1         (anything else is off, as for KeyEcho)
//
// at kDebugTraceRate bits per second, the rate the key echo opens the port
// at too, so that either may open it first. Until the communication set-up of
// the unit exists, this is the only way to switch it on.
inline constexpr int32_t kDebugTraceRate = 4800;
bool DebugTraceFromSettings(const char* iniPath);

// Switches the trace output on and opens port 1 for it when the settings
// ask for it; true when the port is open for the trace.
bool StartDebugTraceOutput(tSerialPorts& ports, const char* iniPath);

}  // namespace host
