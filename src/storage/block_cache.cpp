/*
 * Serves device data in blocks of kBlockSize bytes and keeps recently read ones in a table of
 * buckets, each holding up to kWays entries with the latest used in front. GetBlock looks a block
 * up by block number and file key; on a miss it opens place 0 and lets one of the two fill methods
 * read through the caller's reader, which either settles the entry or undoes the opening with
 * PutBack. A fill allocates through AllocBlock, which near the heap's limit evicts the cache's own
 * entries with FreeSomeMemory. busyA_ and busyB_ name the buckets a fill is working on, so that
 * this eviction passes them over.
 */
#include "storage/block_cache.h"

#include <cstring>
#include <utility>

#include "kernel/heap.h"
#include "kernel/system_lock.h"

namespace storage {

namespace {

// Near the heap's limit a new block must leave this much to spare in the
// chunk that serves it, else the cache gives back more of its own first.
constexpr int32_t kBlockChunkRequest = tBlockCache::kBlockSize + 4;
constexpr int32_t kSpareWanted = 100;
// At most this many blocks go back for one new block.
constexpr int kMostGivenBack = 64;

}  // namespace

tBlockCache::tBlockCache() {
  Rebuild();
}

tBlockCache::~tBlockCache() {
  tSystemLockGuard lock;
  table_.Reset();
}

// The device takes the bits from 29 up and the slot is added below: device 2, slot 5 gives
// 0x40000005.
int32_t tBlockCache::FileKey(int16_t deviceIndex, int16_t slot) {
  // Computed in unsigned arithmetic: the sum wraps as the 32-bit key does.
  return static_cast<int32_t>(static_cast<uint32_t>(deviceIndex) * (uint32_t{1} << 29) +
                              static_cast<uint32_t>(static_cast<int32_t>(slot)));
}

// The old table goes before the new one is requested, so its memory can serve the request. If the
// allocation fails, table_ stays empty and reads go uncached.
void tBlockCache::Rebuild() {
  tSystemLockGuard lock;
  table_.Reset();
  tBucket* fresh = HeapNewArray<tBucket>(BucketCount());
  if (fresh) table_.Assign(fresh);
}

// Rebuild takes the system lock again inside this one, so the lock has to nest.
void tBlockCache::Clear() {
  tSystemLockGuard lock;
  Rebuild();
}

tSharedPtr tBlockCache::AllocBlock() {
  if (GetHeapBytesInUse() >= kHeapRegionBytes / 4 * 3) {
    // One of ours goes for every new one, and more while the chunk that
    // would serve the new block is tight.
    FreeSomeMemory();
    // The call above counts as the first, so at most kMostGivenBack calls are made in all. The
    // loop ends early once nothing is left to give.
    for (int given = 1; given < kMostGivenBack && HeapFitQuery(kBlockChunkRequest) < kSpareWanted;
         ++given) {
      if (!FreeSomeMemory()) break;
    }
  }
  void* block = MemAlloc(blockSize_);
  return block ? tSharedPtr(block) : tSharedPtr();
}

tSharedPtr tBlockCache::ReadUncached(int32_t offset, int16_t readLength, tBlockReader reader,
                                     int16_t slot, tStorageDevice* device, bool& ok) {
  // Without a table (it could not be allocated) blocks are read straight
  // through and nothing is kept.
  tSharedPtr block = AllocBlock();
  if (!block || readLength <= 0) {
    ok = false;
    return block;
  }
  uint8_t* bytes = static_cast<uint8_t*>(block.Get());
  std::memset(bytes, 0, kBlockSize);
  if (readLength > kBlockSize) {
    // Rounds down to the sector's start. If kBlockSize were 512, readLength 2048 and offset 2560,
    // the sector would start at 2048 and the copy 512 bytes into it.
    const int32_t sectorOffset = offset / readLength * readLength;
    const uint8_t* sector = reader(device, slot, sectorOffset);
    ok = sector != nullptr;
    if (ok) std::memcpy(bytes, sector + (offset - sectorOffset), kBlockSize);
    return block;
  }
  // Relies on ok being true on entry, as GetBlock sets it. The first failed read ends the loop,
  // and the whole block is then zeroed, pieces already copied included.
  for (int32_t done = 0; done < kBlockSize && ok; done += readLength) {
    const int32_t piece = readLength < kBlockSize - done ? readLength : kBlockSize - done;
    const uint8_t* data = reader(device, slot, offset + done);
    ok = data != nullptr;
    if (ok) std::memcpy(bytes + done, data, static_cast<size_t>(piece));
  }
  if (!ok) std::memset(bytes, 0, kBlockSize);
  return block;
}

// Undoes the opening of place 0 after a failed fill: [empty, A, B] becomes [A, B]. An entry that
// dropped out of a full bucket does not return. The count must be at least 1, which GetBlock
// ensures before either fill.
void tBlockCache::PutBack(tBucket& bucket) {
  for (int k = 1; k < bucket.count; ++k) bucket.entries[k - 1] = std::move(bucket.entries[k]);
  --bucket.count;
  bucket.entries[bucket.count] = tEntry();
}

// The offset should be a multiple of kBlockSize: the key keeps only the block number, while small
// sectors are read from the offset itself. When ok comes back false, the block may be null.
tSharedPtr tBlockCache::GetBlock(int16_t deviceIndex, int32_t offset, int16_t readLength,
                                 tBlockReader reader, int16_t slot, tStorageDevice* device,
                                 bool& ok) {
  ok = true;
  if (!table_) return ReadUncached(offset, readLength, reader, slot, device, ok);
  const uint32_t blockNumber = static_cast<uint32_t>(offset) / kBlockSize;
  const int32_t fileKey = FileKey(deviceIndex, slot);
  const int32_t bucketIndex = BucketOf(blockNumber);
  busyA_ = static_cast<int16_t>(bucketIndex);
  tBucket& bucket = table_[bucketIndex];

  for (int i = 0; i < bucket.count; ++i) {
    tEntry& entry = bucket.entries[i];
    if (entry.blockNumber != blockNumber || entry.fileKey != fileKey) continue;
    tEntry hit = std::move(entry);
    // Moves the hit to the front and keeps the others in order: a hit on C in [A, B, C] gives [C,
    // A, B].
    for (int k = i; k > 0; --k) bucket.entries[k] = std::move(bucket.entries[k - 1]);
    bucket.entries[0] = std::move(hit);
    busyA_ = -1;
    return bucket.entries[0].block;
  }

  // A miss: everything moves one place back, the least recently used entry
  // of a full bucket drops out, and place 0 waits for the new block.
  const int kept = bucket.count < kWays ? bucket.count : kWays - 1;
  for (int k = kept; k > 0; --k) bucket.entries[k] = std::move(bucket.entries[k - 1]);
  bucket.entries[0] = tEntry();
  bucket.count = kept + 1;

  tSharedPtr block = readLength > kBlockSize
                         ? FillFromLargeSector(bucketIndex, blockNumber, fileKey, offset,
                                               readLength, reader, slot, device, ok)
                         : FillFromSmallSectors(bucket, blockNumber, fileKey, offset, readLength,
                                                reader, slot, device, ok);
  busyA_ = -1;
  busyB_ = -1;
  return block;
}

tSharedPtr tBlockCache::FillFromSmallSectors(tBucket& bucket, uint32_t blockNumber,
                                             int32_t fileKey, int32_t offset, int16_t readLength,
                                             tBlockReader reader, int16_t slot,
                                             tStorageDevice* device, bool& ok) {
  tSharedPtr block = AllocBlock();
  if (!block || readLength <= 0) {
    ok = false;
    PutBack(bucket);
    return block;
  }
  uint8_t* bytes = static_cast<uint8_t*>(block.Get());
  for (int32_t done = 0; done < kBlockSize; done += readLength) {
    // The last piece is cut to fit: sectors of 200 bytes would fill a 512-byte block as 200, 200
    // and 112.
    const int32_t piece = readLength < kBlockSize - done ? readLength : kBlockSize - done;
    // After one failure the reader is not called again; the remaining pieces are zeroed, while
    // those read before it stay in the returned block.
    const uint8_t* data = ok ? reader(device, slot, offset + done) : nullptr;
    if (!data) {
      ok = false;
      std::memset(bytes + done, 0, static_cast<size_t>(piece));
    } else {
      std::memcpy(bytes + done, data, static_cast<size_t>(piece));
    }
  }
  // Only a complete block is kept, so a failed one is read afresh at the next request.
  if (ok) {
    bucket.entries[0] = tEntry{blockNumber, fileKey, block};
  } else {
    PutBack(bucket);
  }
  return block;
}

tSharedPtr tBlockCache::FillFromLargeSector(int32_t bucketIndex, uint32_t blockNumber,
                                            int32_t fileKey, int32_t offset, int16_t readLength,
                                            tBlockReader reader, int16_t slot,
                                            tStorageDevice* device, bool& ok) {
  tSharedPtr wanted = AllocBlock();
  tBucket& home = table_[bucketIndex];
  if (!wanted) {
    ok = false;
    PutBack(home);
    return wanted;
  }
  const int32_t sectorOffset = offset / readLength * readLength;
  // The sector is still copied from after further AllocBlock calls below, so the reader's buffer
  // must stay valid through them.
  const uint8_t* sector = reader(device, slot, sectorOffset);
  if (!sector) {
    ok = false;
    std::memset(wanted.Get(), 0, kBlockSize);
    PutBack(home);
    return wanted;
  }
  const uint32_t firstBlock = static_cast<uint32_t>(sectorOffset) / kBlockSize;
  const int32_t pieces = readLength / kBlockSize;
  for (int32_t p = 0; p < pieces; ++p) {
    const uint32_t number = firstBlock + static_cast<uint32_t>(p);
    const uint8_t* data = sector + p * kBlockSize;
    if (number == blockNumber) {
      std::memcpy(wanted.Get(), data, kBlockSize);
      home.entries[0] = tEntry{blockNumber, fileKey, wanted};
      continue;
    }
    const int32_t index = BucketOf(number);
    // The home bucket's places are settled; a neighbour that maps there is
    // not worth disturbing them for.
    if (index == bucketIndex) continue;
    // Marked before AllocBlock runs, so that eviction cannot change this bucket's count between
    // the search and the insertion.
    busyB_ = static_cast<int16_t>(index);
    tBucket& bucket = table_[index];
    bool present = false;
    for (int i = 0; i < bucket.count && !present; ++i) {
      present = bucket.entries[i].blockNumber == number && bucket.entries[i].fileKey == fileKey;
    }
    if (present) continue;
    tSharedPtr piece = AllocBlock();
    // A neighbour is only a bonus: without memory it is skipped and ok stays true.
    if (!piece) continue;
    std::memcpy(piece.Get(), data, kBlockSize);
    // A neighbour nobody has asked for yet takes the last place, replacing the least recently used
    // entry of a full bucket, and so is the first to go.
    const int place = bucket.count < kWays ? bucket.count++ : kWays - 1;
    bucket.entries[place] = tEntry{number, fileKey, std::move(piece)};
  }
  return wanted;
}

// Empties the whole bucket the offset maps to; other blocks that share it are simply read again
// when next wanted.
void tBlockCache::Invalidate(int16_t deviceIndex, int32_t offset, int16_t slot) {
  if (!table_) return;
  tBucket& bucket = table_[BucketOf(static_cast<uint32_t>(offset) / kBlockSize)];
  for (int i = 0; i < bucket.count; ++i) bucket.entries[i] = tEntry();
  bucket.count = 0;
}

// Drops the last entry of the next bucket that has one and is not busy, going round the table at
// most once. False means there is nothing left to give, which stops AllocBlock's loop.
bool tBlockCache::FreeSomeMemory() {
  if (!table_) return false;
  bool freed = false;
  const int32_t start = clock_;
  do {
    tBucket& bucket = table_[clock_];
    if (clock_ != busyA_ && clock_ != busyB_ && bucket.count > 0) {
      --bucket.count;
      bucket.entries[bucket.count] = tEntry();
      freed = true;
    }
    // The hand moves on even after a success, so successive calls spread over the buckets. The
    // mask wraps it, which needs a power of two: with 8 buckets, 7 goes to 0.
    clock_ = (clock_ + 1) & (BucketCount() - 1);
  } while (!freed && clock_ != start);

  tSystemLockGuard lock;
  // With no entry to drop, the table itself shrinks, down to kMinTableBits. Not while busyA_ is
  // set: GetBlock and the fills hold references into the table, which Rebuild would leave
  // dangling.
  if (!freed && busyA_ == -1 && tableBits_ > kMinTableBits) {
    --tableBits_;
    Rebuild();
    // The old position could lie beyond the end of the smaller table.
    clock_ = 0;
    freed = true;
  }
  return freed;
}

int32_t tBlockCache::BlockCount() const {
  if (!table_) return 0;
  int32_t n = 0;
  for (int32_t i = 0; i < BucketCount(); ++i) n += table_[i].count;
  return n;
}

int32_t tBlockCache::EntriesInBucket(int32_t bucket) const {
  return table_ && bucket >= 0 && bucket < BucketCount() ? table_[bucket].count : 0;
}

}  // namespace storage
