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

// Leaves order their store of the free word before their look at the
// waiter count with a compiler barrier only; a thread that starts to wait
// pays for the order with a process barrier instead. Without the barrier on
// the host, leaves fence themselves.
constinit std::atomic<bool> gCheapLeave{false};

// The lock word. An uncontended entry is one atomic operation and a leave
// none: a store and a load.
void TakeWord(tSystemLock& l) {
  uint32_t expected = 0;
  if (l.word.compare_exchange_strong(expected, 1, std::memory_order_acquire)) return;
  // Contended: counted first, so that a leave from here on wakes a waiter.
  // After the barrier, a leave that read the count before it was raised has
  // freed the word where this thread sees it; any later leave sees the count.
  std::atomic<uint32_t>& count =
      platform::CurrentThreadSuspendable() ? l.taskWaiters : l.waiters;
  count.fetch_add(1, std::memory_order_seq_cst);
  if (gCheapLeave.load(std::memory_order_relaxed)) platform::ProcessBarrier();
  // The count, not the word, tells a leave to wake: the thread sleeps while
  // the word stays as it saw it held.
  for (uint32_t seen = 0; !l.word.compare_exchange_strong(seen, 1, std::memory_order_seq_cst,
                                                          std::memory_order_seq_cst);
       seen = 0) {
    platform::FutexWait(&l.word, seen);
  }
  count.fetch_sub(1, std::memory_order_relaxed);
}

void ReleaseWord(tSystemLock& l) {
  if (gCheapLeave.load(std::memory_order_relaxed)) {
    l.word.store(0, std::memory_order_release);
    std::atomic_signal_fence(std::memory_order_seq_cst);
  } else {
    // Ordered against a contender's count and its look at the word by the
    // single order of sequentially consistent operations (a full barrier
    // here; the loads below cost no more than relaxed ones).
    l.word.store(0, std::memory_order_seq_cst);
  }
  if ((l.waiters.load(std::memory_order_seq_cst) | l.taskWaiters.load(std::memory_order_seq_cst)) ==
      0) {
    return;
  }
  // The wake is not left behind in a park (a bracket that parks this thread
  // here takes the free word, and its own leave wakes the waiter as well).
  platform::NoParkRegion region;
  platform::FutexWake(&l.word, 1);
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
    TakeWord(l);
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
    ReleaseWord(l);
  }
}

void EnableSystemLock(bool on) {
  // Turned on while nobody takes the lock: every later entry and leave
  // agrees on how leaves are ordered.
  if (on) gCheapLeave.store(platform::EnableProcessBarrier(), std::memory_order_relaxed);
  gSystemLock.enabled.store(on ? 1 : 0, std::memory_order_release);
}

bool SystemLockHeldByMe() {
  return gSystemLock.enabled.load(std::memory_order_acquire) &&
         gSystemLock.owner.load(std::memory_order_relaxed) == Me();
}

void ForgetTaskLockWaitersForTest() {
  gSystemLock.taskWaiters.store(0, std::memory_order_relaxed);
}

int SystemLockDepth() {
  return SystemLockHeldByMe() ? gSystemLock.depth : 0;
}

}  // namespace kernel
