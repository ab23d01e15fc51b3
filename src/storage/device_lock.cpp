#include "storage/device_lock.h"

namespace storage {

namespace {
constinit tMutex gDeviceLock;
}  // namespace

tMutex& DeviceLock() {
  return gDeviceLock;
}

void LockDevices() {
  gDeviceLock.Lock();
}

void UnlockDevices() {
  gDeviceLock.Unlock();
}

}  // namespace storage
