#include "host/host_exit.h"

#include <atomic>
#include <climits>
#include <cstdint>

#include "platform/futex.h"

namespace {

constinit std::atomic<uint32_t> gExitRequested{0};

}  // namespace

void RequestHostExit() {
  gExitRequested.store(1);
  platform::FutexWake(&gExitRequested, INT_MAX);
}

bool HostExitRequested() {
  return gExitRequested.load() != 0;
}

void WaitForHostExit() {
  // A signal handler that raises the request interrupts the wait; the loop
  // then sees the word changed.
  while (gExitRequested.load() == 0) platform::FutexWait(&gExitRequested, 0);
}

void ClearHostExitRequest() {
  gExitRequested.store(0);
}
