#pragma once
// Operating-system primitives: a plain (non-recursive) mutex and the host
// thread id. Nothing here knows anything of the unit.

#include <pthread.h>

#include <cstdint>

namespace platform {

// Constant-initialised, so that a global mutex is usable before any
// constructor of the program has run.
class Mutex {
 public:
  constexpr Mutex() noexcept : mutex_(PTHREAD_MUTEX_INITIALIZER) {}
  ~Mutex();
  Mutex(const Mutex&) = delete;
  Mutex& operator=(const Mutex&) = delete;

  void Lock();
  void Unlock();
  bool TryLock();

 private:
  pthread_mutex_t mutex_;
};

class MutexGuard {
 public:
  explicit MutexGuard(Mutex& m) : m_(m) { m_.Lock(); }
  ~MutexGuard() { m_.Unlock(); }
  MutexGuard(const MutexGuard&) = delete;
  MutexGuard& operator=(const MutexGuard&) = delete;

 private:
  Mutex& m_;
};

// The kernel-level id of the calling thread; never 0.
int32_t CurrentThreadId();

}  // namespace platform
