/*
 * Keeps one atomic pointer for each port, so binding and lookup need no system lock; a reader sees
 * either the old or the new pointer.
 */
#include "kernel/service_ports.h"

#include <atomic>

namespace kernel {

namespace {
// The pointers do not own their ports: binding another one or null destroys nothing.
std::atomic<tEventGeneratorPort*> gEventGeneratorPort{nullptr};
std::atomic<tWindowManagerPort*> gWindowManagerPort{nullptr};
std::atomic<tSoundPort*> gSoundPort{nullptr};
}  // namespace

void SetEventGeneratorPort(tEventGeneratorPort* port) {
  gEventGeneratorPort.store(port);
}
tEventGeneratorPort* GetEventGeneratorPort() {
  return gEventGeneratorPort.load();
}
void SetWindowManagerPort(tWindowManagerPort* port) {
  gWindowManagerPort.store(port);
}
tWindowManagerPort* GetWindowManagerPort() {
  return gWindowManagerPort.load();
}
void SetSoundPort(tSoundPort* port) {
  gSoundPort.store(port);
}
tSoundPort* GetSoundPort() {
  return gSoundPort.load();
}

}  // namespace kernel
