#pragma once
// The block cache: recently read 512-byte blocks of files, so that a repeated
// read of the same block of a file costs no device read. Blocks are keyed per
// file (device index and the device's file slot) and block number, not per
// device sector. The table is 2^n buckets of up to four entries each, most
// recently used first; it starts at 2048 buckets and halves under memory
// pressure down to 8, never growing again.
//
// The cache gives memory back to the heap: when an allocation fails, the
// heap calls FreeSomeMemory and retries while it frees something.
//
// Context: GetBlock and Invalidate run with the device lock held, so only one
// of them runs at a time. FreeSomeMemory can run at any moment from any task,
// inside a failing allocation (even one GetBlock itself makes), with the
// system lock held: the busy buckets keep it off the blocks a lookup works on,
// and it never shrinks the table while a lookup is busy.

#include <cstdint>

#include "kernel/shared_ptr.h"

#include "storage/layer.h"

namespace storage {

class tStorageDevice;

// Gives read-length bytes of the file at offset, or null when they cannot
// be read. The pointer stays valid until the next call on the device.
using tBlockReader = const uint8_t* (*)(tStorageDevice* device, int16_t slot, int32_t offset);

class tBlockCache {
 public:
  static constexpr int32_t kBlockSize = 512;
  static constexpr int kWays = 4;
  static constexpr int kInitialTableBits = 11;
  static constexpr int kMinTableBits = 3;

  tBlockCache();
  ~tBlockCache();
  tBlockCache(const tBlockCache&) = delete;
  tBlockCache& operator=(const tBlockCache&) = delete;

  // The 512-byte block of the file (deviceIndex, slot) at offset (a multiple
  // of 512). readLength is the device's sector size: the reader is asked for
  // pieces of that length, and a sector larger than a block is read once and
  // all its blocks cached. ok tells whether the block is valid: a block that
  // could not be read comes back zero-filled, and nothing of it is kept.
  tSharedPtr GetBlock(int16_t deviceIndex, int32_t offset, int16_t readLength, tBlockReader reader,
                      int16_t slot, tStorageDevice* device, bool& ok);
  // Empties the whole bucket of the block at offset, whatever files its
  // entries belong to (a write over the block makes the next read go to the
  // device).
  void Invalidate(int16_t deviceIndex, int32_t offset, int16_t slot);
  // Drops every block, keeping the current table size.
  void Clear();
  // Drops the table and makes a new empty one of 2^n buckets; without memory
  // for it the cache has no table and caches nothing.
  void Rebuild();
  // Gives back one block, or halves the table once when no block can go;
  // false when nothing could be freed.
  bool FreeSomeMemory();
  // A new block for a lookup. Near the heap's limit the cache first gives
  // back blocks of its own, so that it does not grow there.
  tSharedPtr AllocBlock();

  // Diagnostics for tests and benchmarks.
  int TableBits() const { return tableBits_; }
  bool HasTable() const { return static_cast<bool>(table_); }
  int32_t BlockCount() const;
  int32_t EntriesInBucket(int32_t bucket) const;

  // The file key of a device's file slot.
  static int32_t FileKey(int16_t deviceIndex, int16_t slot);

 private:
  struct tEntry {
    uint32_t blockNumber = 0;
    int32_t fileKey = 0;
    tSharedPtr block;
  };
  struct tBucket {
    int32_t count = 0;
    tEntry entries[kWays];
  };
  using tTable = tShared<tBucket>;

  int32_t BucketCount() const { return int32_t{1} << tableBits_; }
  int32_t BucketOf(uint32_t blockNumber) const {
    return static_cast<int32_t>(blockNumber & static_cast<uint32_t>(BucketCount() - 1));
  }
  tSharedPtr FillFromSmallSectors(tBucket& bucket, uint32_t blockNumber, int32_t fileKey,
                                  int32_t offset, int16_t readLength, tBlockReader reader,
                                  int16_t slot, tStorageDevice* device, bool& ok);
  tSharedPtr FillFromLargeSector(int32_t bucketIndex, uint32_t blockNumber, int32_t fileKey,
                                 int32_t offset, int16_t readLength, tBlockReader reader,
                                 int16_t slot, tStorageDevice* device, bool& ok);
  tSharedPtr ReadUncached(int32_t offset, int16_t readLength, tBlockReader reader, int16_t slot,
                          tStorageDevice* device, bool& ok);
  // Moves the entries of a bucket whose lookup failed back to the front.
  static void PutBack(tBucket& bucket);

  int32_t blockSize_ = kBlockSize;
  int tableBits_ = kInitialTableBits;
  tTable table_;
  int32_t clock_ = 0;
  int16_t busyA_ = -1;
  int16_t busyB_ = -1;
};

}  // namespace storage
