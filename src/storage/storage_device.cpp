/*
 * Holds what storage devices have in common: calls made under the device lock, block reads with or
 * without the cache, writes that keep the cache true, file name rules and the factory that makes
 * devices. A cached read goes from ReadFileBlock to the block cache, which calls back through
 * ReadThroughDevice to the device's own ReadBlock when it needs the data. The factory looks up a
 * slot's kind, numbers the device within that kind and builds the matching class.
 */
#include "storage/storage_device.h"

#include <algorithm>
#include <cstring>

#include "kernel/char_bank.h"
#include "kernel/static_object.h"
#include "storage/block_cache.h"
#include "storage/card_device.h"
#include "storage/device_lock.h"
#include "storage/drive_device.h"
#include "storage/flash_device.h"
#include "storage/flash_manager.h"
#include "storage/host_file_devices.h"
#include "storage/parallel_port_card.h"
#include "storage/rom_device.h"

namespace storage {

tStorageDevice::tStorageDevice(int16_t instance, int16_t deviceIndex, int32_t kind)
    : instance_(instance), deviceIndex_(deviceIndex), kind_(kind) {}

// When there is no memory, it returns before the buffer or its recorded size is touched, so the
// two still agree.
bool tStorageDevice::AllocateBlockBuffer(int32_t bytes) {
  void* block = AllocArrayBlock(bytes, 1);
  if (!block) return false;
  blockBuffer_.Assign(block);
  blockBufferBytes_ = bytes;
  return true;
}

// The guard lives until the return value has been made, so the whole virtual call runs under the
// device lock. The other Locked methods work the same way.
int32_t tStorageDevice::LockedGetFileSize(int16_t index) {
  tDeviceLockGuard lock;
  return GetFileSize(index);
}

bool tStorageDevice::LockedHasFileTag(int16_t index, int32_t tag) {
  tDeviceLockGuard lock;
  return HasFileTag(index, tag);
}

bool tStorageDevice::LockedOpenFile(int16_t index) {
  tDeviceLockGuard lock;
  return OpenFile(index);
}

void tStorageDevice::LockedCloseFile(int16_t index) {
  tDeviceLockGuard lock;
  CloseFile(index);
}

// The lock this call takes is released on return, not held until LockedCloseWrite, so other tasks
// can reach the device while the file is open for writing.
bool tStorageDevice::LockedOpenForWrite(int16_t index) {
  tDeviceLockGuard lock;
  return OpenForWrite(index);
}

void tStorageDevice::LockedCloseWrite(int16_t index, int32_t finalSize) {
  tDeviceLockGuard lock;
  CloseWrite(index, finalSize);
}

int32_t tStorageDevice::LockedGetAllocationUnit() {
  tDeviceLockGuard lock;
  return GetAllocationUnit();
}

int32_t tStorageDevice::LockedGetFileTag(int16_t index) {
  tDeviceLockGuard lock;
  return GetFileTag(index);
}

bool tStorageDevice::LockedExtendFile(int16_t index) {
  tDeviceLockGuard lock;
  return ExtendFile(index);
}

bool tStorageDevice::LockedIsCacheable() {
  tDeviceLockGuard lock;
  return IsCacheable();
}

namespace {

// Gives the cache a plain function to call back; slot and device are the index and this that
// ReadFileBlock hands to GetBlock.
const uint8_t* ReadThroughDevice(tStorageDevice* device, int16_t slot, int32_t offset) {
  return device->ReadBlock(slot, offset);
}

// A new shared array holding the carried bytes, then bytes.
tSharedPtr Joined(const uint8_t* carried, int32_t carriedCount, const uint8_t* bytes, int32_t count) {
  void* block = AllocArrayBlock(carriedCount + count, 1);
  if (!block) return tSharedPtr();
  auto* out = static_cast<uint8_t*>(block);
  // The counts are tested because carried may be null, and memcpy must not be given a null pointer
  // even for zero bytes.
  if (carriedCount > 0) std::memcpy(out, carried, static_cast<size_t>(carriedCount));
  if (count > 0) std::memcpy(out + carriedCount, bytes, static_cast<size_t>(count));
  return tSharedPtr(block);
}

}  // namespace

// Gives the bytes from offset to the end of its unit, with the carried bytes in front. With a unit
// of 512, offset 700 and 20 carried bytes, start is 512, within 188 and available 324, so length
// becomes 344. The length is not cut at the file's end; that is left to the caller.
bool tStorageDevice::ReadFileBlock(int16_t index, int32_t offset, const uint8_t* carried,
                                   int16_t carriedCount, tSharedPtr& block, int16_t& length,
                                   bool cached) {
  tDeviceLockGuard lock;
  // Without a flash cache a cached read falls back to a direct one, and the unit becomes the
  // device's sector instead of the cache block.
  tBlockCache* cache = cached ? FlashCache() : nullptr;
  const int32_t unit = cache ? tBlockCache::kBlockSize : sectorSize_;
  if (unit <= 0 || offset < 0) return false;
  const int32_t start = offset - offset % unit;

  // Also keeps the cache's block alive while bytes points into it, until the copy below is done.
  tSharedPtr whole;  // the cache's block, when cached
  const uint8_t* bytes = nullptr;
  if (cache) {
    bool ok = false;
    whole = cache->GetBlock(deviceIndex_, start, sectorSize_, &ReadThroughDevice, index, this, ok);
    if (!ok || !whole) return false;
    bytes = static_cast<const uint8_t*>(whole.Get());
  } else {
    bytes = ReadBlock(index, start);
    if (!bytes) return false;
  }

  const int32_t within = offset - start;
  const int32_t available = unit - within;
  const int32_t carriedBytes = carried ? std::max<int32_t>(carriedCount, 0) : 0;
  // Only an untouched cache block can be handed out as it is. A direct read is copied even from
  // offset 0 of its unit, because ReadBlock may return the device's own buffer, which the next
  // read overwrites.
  if (carriedBytes == 0 && within == 0 && cache) {
    block = std::move(whole);
  } else {
    block = Joined(carried, carriedBytes, bytes + within, available);
    if (!block) return false;
  }
  length = static_cast<int16_t>(carriedBytes + available);
  return true;
}

void tStorageDevice::WriteThrough(int16_t index, int32_t offset, const uint8_t* data,
                                  int32_t length) {
  tDeviceLockGuard lock;
  // The cached blocks are dropped before the device is written. The lock is held throughout, so no
  // ReadFileBlock can bring old data back into the cache in between.
  if (tBlockCache* cache = FlashCache()) {
    // Counted in 64 bits, so a range that ends near the top of int32_t neither overflows nor keeps
    // the loop from ending.
    const int64_t end = int64_t{offset} + length;
    for (int64_t at = offset; at < end; at += tBlockCache::kBlockSize) {
      cache->Invalidate(deviceIndex_, static_cast<int32_t>(at), index);
    }
  }
  // Whole sectors only; a device without a sector size takes nothing.
  if (sectorSize_ <= 0 || !data) return;
  // A length of 1024 with sectors of 512 makes two calls, at offset and offset + 512. A remainder
  // also makes a call of its own, so data has to reach to the end of the last sector.
  while (length > 0) {
    WriteBlock(index, offset, data);
    offset += sectorSize_;
    data += sectorSize_;
    length -= sectorSize_;
  }
}

namespace {

// Letters pass in whatever bank they are; digits, signs and the dot only in bank 0. Slashes,
// colons, '*' and '?' are therefore refused.
bool UnitIsLegalInName(tUnit unit) {
  static constexpr char kOthers[] = " 0123456789_^$~!#%&-{}@'`";
  if (UnitIsLetter(unit)) return true;
  if (UnitBank(unit) != 0) return false;
  const char c = static_cast<char>(UnitChar(unit));
  if (c == '.') return true;
  // A zero character is refused by itself, and the size less one keeps the string's terminator out
  // of the search.
  return c != '\0' && std::memchr(kOthers, c, sizeof kOthers - 1) != nullptr;
}

}  // namespace

// An empty name passes as legal, since there is no character to refuse.
int32_t CheckLegalFileName(const tString& name) {
  for (int i = 0; i < name.Length(); ++i) {
    if (!UnitIsLegalInName(name.At(i))) return kNameIllegal;
  }
  return kNameLegal;
}

// Keeps only what follows the last slash of either kind and puts '_' for each illegal character:
// "maps/a:b.txt" becomes "a_b.txt".
tString LegalFileName(const tString& name) {
  int first = 0;
  for (int i = 0; i < name.Length(); ++i) {
    const tUnit unit = name.At(i);
    if (unit == CharUnit('/') || unit == CharUnit('\\')) first = i + 1;
  }
  tString out;
  bool dotsOnly = true;
  for (int i = first; i < name.Length(); ++i) {
    const tUnit unit = name.At(i);
    out.AppendUnit(UnitIsLegalInName(unit) ? unit : CharUnit('_'));
    dotsOnly = dotsOnly && unit == CharUnit('.');
  }
  // "." and ".." would name folders, so a name of dots only becomes "_". So does an empty one or
  // one that ends in a slash, because dotsOnly then stays true.
  return dotsOnly ? tString::FromText("_") : out;
}

namespace {

using tBuilder = tStorageDevice* (*)(int16_t instance, int16_t deviceIndex);

template <class T>
tStorageDevice* Build(int16_t instance, int16_t deviceIndex) {
  // Without memory this gives null instead of throwing, so CreateKind returns a reference to no
  // device.
  return new (std::nothrow) T(instance, deviceIndex);
}

// The classes this build has, by kind; a kind without one makes no device.
tBuilder BuilderOf(int32_t kind) {
  switch (kind) {
    case kRomKind:
      return &Build<tRomDevice>;
    case kInternalFlashKind:
      return &Build<tFlashDevice>;
    case kFatImageKind:
      return &Build<tFatImageDevice>;
    case kCardKind:
      // Uses the constructor with two arguments, so making the card does not open the parallel
      // port yet.
      return &Build<tParallelPortMmcCard>;
    case kDriveKind:
      return &Build<tDriveDevice>;
    case kRegistryKind:
      return &Build<tRegistryDevice>;
    case kSingleFileKind:
      return &Build<tSingleFileDevice>;
    default:
      return nullptr;
  }
}

tStaticObject<tDeviceFactory> gFactory;

}  // namespace

tDeviceFactory::tDeviceFactory() : tDeviceFactory(kDefaultSlots) {}

// The parameter is a reference to an array of exactly kSlotCount entries, so a table of another
// length does not compile. It is copied and need not outlive the call.
tDeviceFactory::tDeviceFactory(const int32_t (&slots)[kSlotCount]) {
  std::memcpy(slots_, slots, sizeof slots_);
}

tStorageDeviceRef tDeviceFactory::Create(int32_t slot, int16_t deviceIndex) {
  if (slot < 0 || slot >= kSlotCount) return tStorageDeviceRef();
  return CreateKind(slots_[slot], deviceIndex);
}

tStorageDeviceRef tDeviceFactory::CreateKind(int32_t kind, int16_t deviceIndex) {
  // Checked before kind is used as an index into instances_.
  if (kind < 0 || kind >= kDeviceKindCount) return tStorageDeviceRef();
  tBuilder build = BuilderOf(kind);
  if (!build) return tStorageDeviceRef();
  // Counted per kind, so two devices of one kind get successive numbers; a card derives its select
  // code from this number. The number is used up even when the build below gives null.
  const int16_t instance = instances_[kind]++;
  return tStorageDeviceRef(build(instance, deviceIndex));
}

tStorageDeviceRef CreateStorageDevice(int32_t slot, int16_t deviceIndex) {
  // The factory is built by the first call and kept, so the instance numbers carry on from one
  // call to the next.
  if (!gFactory.Built()) gFactory.Build();
  return gFactory->Create(slot, deviceIndex);
}

}  // namespace storage
