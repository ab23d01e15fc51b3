#include "kernel/seconds_clock.h"

#include "kernel/system_lock.h"

namespace kernel {

int32_t tSecondsClock::Get() const {
  tSystemLockGuard lock;
  return seconds_;
}

int32_t tSecondsClock::GetMilliseconds() const {
  tSystemLockGuard lock;
  return milliseconds_;
}

void tSecondsClock::Set(int32_t seconds) {
  tSystemLockGuard lock;
  seconds_ = seconds;
  milliseconds_ = 0;
}

void tSecondsClock::AddMilliseconds(int32_t ms) {
  tSystemLockGuard lock;
  int64_t total = static_cast<int64_t>(milliseconds_) + ms;
  if (total > 1000) {
    // One second for each 1000 beyond the first; the count wraps as a 32-bit
    // value would.
    int64_t carry = (total - 1) / 1000;
    seconds_ = static_cast<int32_t>(static_cast<uint32_t>(seconds_) + static_cast<uint32_t>(carry));
    total -= carry * 1000;
  }
  milliseconds_ = static_cast<int32_t>(total);
}

}  // namespace kernel
