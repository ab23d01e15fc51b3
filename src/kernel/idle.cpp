#include "kernel/idle.h"

#include "platform/clock.h"
#include "platform/event.h"
#include "platform/thread.h"

namespace kernel {

bool (*gIdlePassHook)() = nullptr;
uint8_t gIdleFlag = 0;

namespace {

// Set when a pass is wanted again; reset by the Idle task before each pass,
// so a wake that comes during the pass makes the next wait return at once.
platform::Event gIdleWake;

}  // namespace

void IdleTask() {
  for (;;) {
    gIdleWake.Reset();
    const bool again = gIdlePassHook && gIdlePassHook();
    gIdleFlag = 1;
    // The sleep and the wait are park points: the interrupt bracket parks
    // the Idle task at once, even inside the region.
    platform::NoParkRegion region;
    // Nobody waiting for the idle signal: no pass has anything to do until
    // somebody does, so the host thread stays asleep until then.
    if (again) {
      platform::SleepMs(50);
    } else {
      gIdleWake.Wait();
    }
  }
}

void WakeIdleTask() {
  gIdleWake.Set();
}

}  // namespace kernel
