#pragma once
// Sends debug trace lines out on a unit serial port (port 1 for the trace).

#include <cstdint>

#include "host/layer.h"
#include "kernel/debug_trace.h"

namespace host {

class tSerialPorts;

class tSerialTraceSink : public tDebugTraceSink {
 public:
  explicit tSerialTraceSink(tSerialPorts& ports, int16_t port = 1) : ports_(ports), port_(port) {}

  // Queues the characters of line, without its terminating zero and without
  // adding any separator. False when the port refused it (not open, queue
  // full); the line is not kept for a retry.
  bool WriteLine(const char* line) const override;

 private:
  tSerialPorts& ports_;
  int16_t port_;
};

}  // namespace host
