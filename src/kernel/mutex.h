#pragma once
// The kernel's mutex: guards a service's data for longer stretches than the
// system lock may be held. Recursive for its owner. A task that has to wait
// lends its priority to the owner until the owner lets go (one level deep:
// an owner that itself waits for another mutex is only re-sorted in the
// kernel's waiting list). Unlock hands the mutex straight to the waiter of
// highest priority, first come first served among equals.
//
// Callable by tasks, and by the static set-up before the kernel runs a task,
// when Lock and Unlock only count. Never inside the interrupt bracket, and
// never while holding the system lock: both can switch tasks.
//
// Each mutex knows where it was made, and each Lock where it was called, for
// the lock-order record (kernel/lock_order.h): a debug build names the places
// of two mutexes taken in both orders.

#include <cstdint>

#include "kernel/shared_ptr.h"
#include "kernel/source_place.h"
#include "kernel/wait_queue.h"

namespace kernel {

class tTask;

class tMutex {
 public:
  constexpr explicit tMutex(tSourcePlace made = tSourcePlace())
      : made_(made) {}
  // Clears the wait queue (a mutex is destroyed only when nobody waits).
  ~tMutex() = default;
  tMutex(const tMutex&) = delete;
  tMutex& operator=(const tMutex&) = delete;

  // Takes the mutex, waiting while another task holds it.
  void Lock(tSourcePlace where = tSourcePlace());
  // Undoes one Lock. The last one frees the mutex, or hands it to the first
  // waiter; the owner's priority goes back to where it was.
  void Unlock();

  // Diagnostics for tests; read them under the system lock.
  int16_t LockCount() const { return lockCount_; }
  int16_t Nesting() const { return nesting_; }
  tTask* Owner() const { return owner_; }
  uint8_t SavedPriority() const { return savedPriority_; }
  int16_t WaiterCount() const { return waiters_.Count(); }
  // Where the mutex was made: for a member, its holder's constructor.
  const tSourcePlace& MadeAt() const { return made_; }

 private:
  // Lock calls not yet undone: the owner's first and nested ones, and one per waiter.
  int16_t lockCount_ = 0;
  // The owner's locks nested inside its first one.
  int16_t nesting_ = 0;
  // Null when free, and when taken before the kernel has a current task.
  tTask* owner_ = nullptr;
  // The owner's effective priority when it got the mutex.
  uint8_t savedPriority_ = 0;
  tWaitQueue waiters_;
  tSourcePlace made_;
};

// Holds a mutex for a scope.
class tMutexGuard {
 public:
  explicit tMutexGuard(tMutex& mutex,
                       tSourcePlace where = tSourcePlace())
      : mutex_(mutex) {
    mutex_.Lock(where);
  }
  ~tMutexGuard() { mutex_.Unlock(); }
  tMutexGuard(const tMutexGuard&) = delete;
  tMutexGuard& operator=(const tMutexGuard&) = delete;

 private:
  tMutex& mutex_;
};

// Release routine of a shared array of mutexes: destroys each, frees the block.
void ReleaseMutexArray(void* first);
using tMutexArrayRef = tShared<tMutex, &ReleaseMutexArray>;

}  // namespace kernel
