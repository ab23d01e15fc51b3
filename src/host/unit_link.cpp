#include "host/unit_link.h"

#include <atomic>
#include <cstdint>

#include "platform/futex.h"

namespace host {

namespace {
// A futex word rather than a flag, so that a headless wait sleeps on it and
// a signal handler can end that wait.
std::atomic<uint32_t> gHostExit{0};
}  // namespace

void RequestHostExit() {
  gHostExit.store(1);
  platform::FutexWake(&gHostExit, INT32_MAX);
}
bool HostExitRequested() {
  return gHostExit.load() != 0;
}
void ClearHostExit() {
  gHostExit.store(0);
}
void WaitForHostExit() {
  // A request that comes between the test and the sleep finds the word
  // changed, and the sleep returns at once.
  while (gHostExit.load() == 0) platform::FutexWait(&gHostExit, 0);
}

}  // namespace host
