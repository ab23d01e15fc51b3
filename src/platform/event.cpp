#include "platform/event.h"

#include <time.h>

#include <cerrno>
#include <climits>

#include "platform/clock.h"
#include "platform/futex.h"
#include "platform/thread.h"

namespace platform {

void Event::Set() {
  // The waiter counts itself before it looks at the state, and the setter
  // looks at the count after it changed the state: one of them sees the other.
  if (state_.exchange(1) == 0 && waiters_.load() != 0) FutexWake(&state_, INT_MAX);
}

void Event::Reset() {
  state_.store(0);
}

void Event::Wait() {
  if (state_.load() != 0) return;
  ParkPoint parkPoint;
  waiters_.fetch_add(1);
  while (state_.load() == 0) FutexWait(&state_, 0);
  waiters_.fetch_sub(1);
}

bool Event::WaitFor(uint32_t ms) {
  return WaitUntil(MonotonicDeadline(ms));
}

bool Event::WaitUntil(const timespec& deadline) {
  if (state_.load() != 0) return true;
  ParkPoint parkPoint;
  waiters_.fetch_add(1);
  bool set = true;
  while (state_.load() == 0) {
    if (FutexWait(&state_, 0, &deadline) == ETIMEDOUT) {
      set = state_.load() != 0;
      break;
    }
  }
  waiters_.fetch_sub(1);
  return set;
}

}  // namespace platform
