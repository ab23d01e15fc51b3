#pragma once
// The sector interface of a card: what the FAT volume library and the
// formatter need of the card block device, apart from the storage device
// interface.

#include <cstdint>

#include "storage/storage_device.h"

#include "storage/layer.h"

namespace storage {

class tSectorCard : public tStorageDevice {
 public:
  using tStorageDevice::tStorageDevice;

  // Sets the sector size and gives the count of sectors (0: no card).
  virtual void GetSectorCount(int32_t& count) = 0;
  // Most sectors one ReadSectors / WriteSectors may move.
  virtual int GetMaxReadSectors() const = 0;
  virtual int GetMaxWriteSectors() const = 0;
  // The data in the device's buffer, valid until the next call; null on failure.
  virtual const uint8_t* ReadSectors(int32_t first, int count) = 0;
  // False when the card refused the write.
  virtual bool WriteSectors(int32_t first, const uint8_t* data, int count) = 0;
};

}  // namespace storage
