// Linked into every test binary that has the host layer: a serial port no
// test named opens a device that does not exist, never the machine's own
// line. Test programs run side by side: on one shared line each would read
// what another sent and wait for output another queued, and the machine's
// line is no test's to write on.
#include "host/serial_config.h"

namespace {

[[maybe_unused]] const bool gMachineSerialLinesOff = [] {
  host::SetDefaultSerialDeviceStem("/nonexistent/unit-test-serial-line-");
  return true;
}();

}  // namespace
