#include "platform/futex.h"

#include <linux/futex.h>
#include <linux/membarrier.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <time.h>

#include <cerrno>

#include "platform/clock.h"

namespace platform {

static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t));
static_assert(std::atomic<uint32_t>::is_always_lock_free);

#if UNIT_THREAD_SANITIZER
namespace {

// ThreadSanitizer holds an asynchronous signal back until the thread passes
// one of its interceptors. A raw futex wait passes none, and the park
// handler's SA_RESTART restarts it: a park signal sent to a thread waiting
// here (for the system lock, in an event's park point) would wait as long as
// the wait, for ever when the one parking the thread is what it waits for.
// Under the sanitizer the wait ends after a short slice, and an intercepted
// sleep of no time lets the held signal's handler run; the callers look at
// their word again and wait on. The normal build waits in one call.
constexpr uint32_t kSliceMs = 2;

bool Before(const timespec& a, const timespec& b) {
  return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

}  // namespace
#endif

int FutexWait(std::atomic<uint32_t>* word, uint32_t expected, const timespec* deadline) {
  const timespec* until = deadline;
#if UNIT_THREAD_SANITIZER
  const timespec slice = MonotonicDeadline(kSliceMs);
  if (!deadline || Before(slice, *deadline)) until = &slice;
#endif
  // The bitset form takes an absolute CLOCK_MONOTONIC deadline, so a wait
  // restarted after a signal does not stretch.
  long r = syscall(SYS_futex, reinterpret_cast<uint32_t*>(word), FUTEX_WAIT_BITSET_PRIVATE,
                   expected, until, nullptr, FUTEX_BITSET_MATCH_ANY);
  if (r == 0) return 0;
  int e = errno;
  if (e == ETIMEDOUT && until != deadline) {
    // Only the sanitizer's slice ended: the held signal's handler runs here.
    usleep(0);
    return 0;
  }
  return e == EAGAIN ? 0 : e;
}

void FutexWake(std::atomic<uint32_t>* word, int count) {
  syscall(SYS_futex, reinterpret_cast<uint32_t*>(word), FUTEX_WAKE_PRIVATE, count, nullptr, nullptr,
          0);
}

bool EnableProcessBarrier() {
  static const bool enabled =
      syscall(SYS_membarrier, MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED, 0, 0) == 0;
  return enabled;
}

void ProcessBarrier() {
  syscall(SYS_membarrier, MEMBARRIER_CMD_PRIVATE_EXPEDITED, 0, 0);
}

}  // namespace platform
