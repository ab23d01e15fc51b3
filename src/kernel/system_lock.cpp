#include "kernel/system_lock.h"

namespace kernel {

constinit tSystemLock gSystemLock;

// The host section is held at one level only, however deep the owner nests;
// the owner id tells a nested entry from a contender.
void EnterSystemLock() {
  tSystemLock& l = gSystemLock;
  if (!l.enabled.load(std::memory_order_acquire)) return;
  const int32_t me = platform::CurrentThreadId();
  if (l.owner.load(std::memory_order_relaxed) != me) {
    l.section.Lock();
    l.owner.store(me, std::memory_order_relaxed);
  }
  l.depth = static_cast<int16_t>(l.depth + 1);
}

void LeaveSystemLock() {
  tSystemLock& l = gSystemLock;
  if (!l.enabled.load(std::memory_order_acquire)) return;
  l.depth = static_cast<int16_t>(l.depth - 1);
  if (l.depth == 0) {
    l.owner.store(0, std::memory_order_relaxed);
    l.section.Unlock();
  }
}

void EnableSystemLock(bool on) { gSystemLock.enabled.store(on ? 1 : 0, std::memory_order_release); }

bool SystemLockHeldByMe() {
  return gSystemLock.enabled.load(std::memory_order_acquire) &&
         gSystemLock.owner.load(std::memory_order_relaxed) == platform::CurrentThreadId();
}

int SystemLockDepth() { return SystemLockHeldByMe() ? gSystemLock.depth : 0; }

}  // namespace kernel
