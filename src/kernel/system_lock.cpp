#include "kernel/system_lock.h"

#include <sys/prctl.h>

#include <cstring>

#include "kernel/kernel_internal.h"
#include "platform/thread.h"

constinit tSystemLock gSystemLock;

namespace {

// A task thread inside a no-park region cannot be parked, and the interrupt
// bracket holds this lock while it waits for the park: a task that waits for
// the lock there waits for a bracket that waits for it. Whether the lock is
// free at the moment does not matter, so every such entry ends the program,
// not only the one that happens to meet a tick.
[[noreturn]] void RegionBreach() {
  char name[16] = {};
  prctl(PR_GET_NAME, name, 0, 0, 0);
  char message[128] = "kernel: the system lock taken inside a no-park region on task thread ";
  std::strncat(message, name, sizeof message - std::strlen(message) - 1);
  KernelFatal(message);
}

}  // namespace

// The host section is held at one level only, however deep the owner nests;
// the owner id tells a nested entry from a contender.
void EnterSystemLock() {
  tSystemLock& l = gSystemLock;
  if (!l.enabled.load(std::memory_order_acquire)) return;
  const int32_t me = platform::CurrentThreadId();
  if (l.owner.load(std::memory_order_relaxed) != me) {
    if (platform::InNoParkRegion() && platform::CurrentThreadSuspendable()) RegionBreach();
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

void EnableSystemLock(bool on) {
  gSystemLock.enabled.store(on ? 1 : 0, std::memory_order_release);
}

bool SystemLockHeldByMe() {
  return gSystemLock.enabled.load(std::memory_order_acquire) &&
         gSystemLock.owner.load(std::memory_order_relaxed) == platform::CurrentThreadId();
}

int SystemLockDepth() {
  return SystemLockHeldByMe() ? gSystemLock.depth : 0;
}
