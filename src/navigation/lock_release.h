#pragma once
// Releases a nesting lock held any number of times by the calling task and
// takes it back as often when it goes: for a call that must run with the
// lock free although the caller's callers hold it.

#include <cstdint>

#include "kernel/mutex.h"
#include "kernel/task.h"
#include "navigation/layer.h"

namespace navigation {

class tLockFullRelease {
 public:
  explicit tLockFullRelease(tMutex& lock) : lock_(lock) {
    while (lock_.LockCount() > 0 && lock_.Owner() == CurrentTask()) {
      lock_.Unlock();
      ++held_;
    }
  }
  ~tLockFullRelease() {
    for (int32_t i = 0; i < held_; ++i) lock_.Lock();
  }
  tLockFullRelease(const tLockFullRelease&) = delete;
  tLockFullRelease& operator=(const tLockFullRelease&) = delete;

 private:
  tMutex& lock_;
  int32_t held_ = 0;
};

}  // namespace navigation
