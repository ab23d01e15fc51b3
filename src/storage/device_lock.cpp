#include "storage/device_lock.h"

#include "storage/flash_manager.h"

namespace storage {

namespace {
// Serves the devices and the FAT library while no storage manager stands
// (its own construction, the device tests).
constinit tMutex gSetUpDeviceLock;
}  // namespace

tMutex& DeviceLock() {
  return gFlash.Built() ? gFlash->DeviceMutex() : gSetUpDeviceLock;
}

void LockDevices() {
  DeviceLock().Lock();
}

void UnlockDevices() {
  DeviceLock().Unlock();
}

}  // namespace storage
