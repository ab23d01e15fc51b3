#include "kernel/idle.h"

#include "platform/clock.h"
#include "platform/thread.h"

namespace kernel {

void (*gIdlePassHook)() = nullptr;
uint8_t gIdleFlag = 0;

void IdleTask() {
  for (;;) {
    if (gIdlePassHook) gIdlePassHook();
    gIdleFlag = 1;
    // The sleep is a park point: the interrupt bracket parks the Idle task at
    // once, even inside the region.
    platform::NoParkRegion region;
    platform::SleepMs(50);
  }
}

}  // namespace kernel
