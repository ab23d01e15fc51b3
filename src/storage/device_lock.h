#pragma once
// The device lock: one kernel mutex that guards the storage device table and
// every call into a device, and with it the FAT volume library's tables.
// Recursive for its owner; before the kernel runs a task it only counts.
// The storage manager owns it, so that it goes and comes with the manager;
// while no manager stands, a lock of the set-up's serves.
//
// Lock order: the device lock before the storage manager's own lock.

#include "kernel/mutex.h"

#include "storage/layer.h"

namespace storage {

tMutex& DeviceLock();
void LockDevices();
void UnlockDevices();

// Holds the device lock for a scope.
class tDeviceLockGuard {
 public:
  tDeviceLockGuard() { LockDevices(); }
  ~tDeviceLockGuard() { UnlockDevices(); }
  tDeviceLockGuard(const tDeviceLockGuard&) = delete;
  tDeviceLockGuard& operator=(const tDeviceLockGuard&) = delete;
};

}  // namespace storage
