/*
 * Publishes the bound port through one atomic pointer, so readers need no lock.
 */
#include "kernel/system_events.h"

#include <atomic>

namespace kernel {

namespace {
std::atomic<tSystemEventsPort*> gSystemEventsPort{nullptr};
}  // namespace

// Passing null unbinds; the replaced port is not deleted.
void SetSystemEventsPort(tSystemEventsPort* port) {
  gSystemEventsPort.store(port);
}
tSystemEventsPort* GetSystemEventsPort() {
  return gSystemEventsPort.load();
}

}  // namespace kernel
