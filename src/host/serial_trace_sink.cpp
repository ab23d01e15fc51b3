/*
 * Measures a trace line and queues its characters on the serial port; a null line is refused.
 */
#include "host/serial_trace_sink.h"

#include <cstring>

#include "host/serial_ports.h"

namespace host {

bool tSerialTraceSink::WriteLine(const char* line) const {
  if (!line) return false;
  return ports_.Write(port_, line, static_cast<int32_t>(std::strlen(line)));
}

}  // namespace host
