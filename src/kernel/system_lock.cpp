#include "kernel/system_lock.h"

#include <sys/prctl.h>

#include <cstring>

#include "kernel/kernel_internal.h"
#include "platform/futex.h"
#include "platform/thread.h"

namespace kernel {

constinit tSystemLock gSystemLock;

namespace {

// A task thread inside a no-park region cannot be parked, and the interrupt
// bracket holds this lock while it waits for the park: a task that waits for
// the lock there waits for a bracket that waits for it. Whether the lock is
// free at the moment does not matter, so every such entry ends the program,
// not only the one that happens to meet a tick.
[[noreturn, gnu::noinline, gnu::cold]] void RegionBreach() {
  char name[16] = {};
  prctl(PR_GET_NAME, name, 0, 0, 0);
  char message[128] = "kernel: the system lock taken inside a no-park region on task thread ";
  std::strncat(message, name, sizeof message - std::strlen(message) - 1);
  KernelFatal(message);
}

// An address unique to the calling thread, cheaper than asking the host for
// its id.
uintptr_t Me() {
  static thread_local constinit char tIdentity = 0;
  return reinterpret_cast<uintptr_t>(&tIdentity);
}

// The lock word. An uncontended entry and leave are one atomic operation
// each; only a leave that finds a waiter wakes it.
void TakeWord(std::atomic<uint32_t>& word) {
  uint32_t expected = 0;
  if (word.compare_exchange_strong(expected, 1, std::memory_order_acquire)) return;
  // Contended: mark the word so that the holder's leave wakes a waiter.
  while (word.exchange(2, std::memory_order_acquire) != 0) platform::FutexWait(&word, 2);
}

void ReleaseWord(std::atomic<uint32_t>& word) {
  uint32_t expected = 1;
  if (word.compare_exchange_strong(expected, 0, std::memory_order_release)) return;
  // A thread parked between freeing the word and waking the waiter would
  // leave the waiter asleep on a free lock.
  platform::NoParkRegion region;
  word.store(0, std::memory_order_release);
  platform::FutexWake(&word, 1);
}

}  // namespace

// The word is held at one level only, however deep the owner nests; the
// owner tells a nested entry from a contender.
void EnterSystemLock() {
  tSystemLock& l = gSystemLock;
  if (!l.enabled.load(std::memory_order_acquire)) return;
  const uintptr_t me = Me();
  if (l.owner.load(std::memory_order_relaxed) != me) {
    if (platform::InNoParkRegionOnSuspendableThread()) RegionBreach();
    TakeWord(l.word);
    l.owner.store(me, std::memory_order_relaxed);
  }
  l.depth = static_cast<int16_t>(l.depth + 1);
}

void LeaveSystemLock() {
  tSystemLock& l = gSystemLock;
  // A host thread that took the word just before the lock was switched off
  // (a test's kernel going down under a serial port's thread) still gives it
  // back, or the next kernel would find it taken.
  if (!l.enabled.load(std::memory_order_acquire) &&
      l.owner.load(std::memory_order_relaxed) != Me()) {
    return;
  }
  l.depth = static_cast<int16_t>(l.depth - 1);
  if (l.depth == 0) {
    l.owner.store(0, std::memory_order_relaxed);
    ReleaseWord(l.word);
  }
}

void EnableSystemLock(bool on) {
  gSystemLock.enabled.store(on ? 1 : 0, std::memory_order_release);
}

bool SystemLockHeldByMe() {
  return gSystemLock.enabled.load(std::memory_order_acquire) &&
         gSystemLock.owner.load(std::memory_order_relaxed) == Me();
}

int SystemLockDepth() {
  return SystemLockHeldByMe() ? gSystemLock.depth : 0;
}

}  // namespace kernel
