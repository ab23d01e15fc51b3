/*
 * Puts one table of file ids over a set of storage devices and keeps it in step with the media.
 * PollMedia drops media that changed, mounts new ones, lists their files and posts notices to
 * listeners; RegisterNewFile adds files being written, and CopyFile queues jobs for a task to
 * take. The device lock guards the devices and the write streams, lock_ guards the file table and
 * listeners, and the system lock is innermost for the queues. Where both are needed the device
 * lock comes before lock_, and both must allow the same task to enter again, as the methods nest.
 */
#include "storage/flash_manager.h"

#include <cstring>
#include <new>

#include "kernel/system_lock.h"
#include "storage/card_device.h"
#include "storage/device_lock.h"
#include "storage/fat_volume.h"
#include "storage/file_handle.h"

namespace storage {

tStaticObject<tFlashManager> gFlash;

tBlockCache* FlashCache() {
  return gFlash.Built() ? &gFlash->Cache : nullptr;
}

bool FlashCacheFreeSomeMemory() {
  return gFlash.Built() && gFlash->Cache.FreeSomeMemory();
}

// Only queues a tick for the Flash task, so the caller never waits for the device lock or a mount.
void FlashSecondTick() {
  if (gFlash.Built()) gFlash->PostPollTick();
}

namespace {

// A reply or notice that cannot be posted is dropped: the manager goes on.
void Post(tMailAddress address, tMessage* message) {
  // Callers pass the result of a nothrow new straight in, so running out of memory ends here as a
  // dropped message.
  if (!message) return;
  PostMail(address, tMessageRef(message), kFlashPostTimeoutMs);
}

// The FAT library's cards: the table's card devices, by device index.
tSectorCard* CardOfVolume(int16_t volume) {
  tStorageDevice* device = gFlash.Built() ? gFlash->DevicePointer(volume) : nullptr;
  if (!device || device->Kind() != kCardKind) return nullptr;
  return dynamic_cast<tSectorCard*>(device);
}

// Total bytes of a medium, in 64 bits: a card of 4 GiB or more has more
// bytes than 32 bits hold.
int64_t TotalBytes(const tStorageDevice& device) {
  return int64_t{device.SectorCount()} * device.SectorSize();
}

int64_t UsedBytes(const tStorageDevice& device) {
  // Wraps like the unit's 64-bit subtraction: a device that reports no
  // size gives a negative used count, and total - used is still its free
  // space.
  return static_cast<int64_t>(static_cast<uint64_t>(TotalBytes(device)) - device.FreeBytes());
}

}  // namespace

// ===========================================================================
// Construction

tFlashManager::tFlashManager() {
  tDeviceFactory factory;
  FillDeviceTable(factory);
  SetFatVolumeSource(&CardOfVolume);
}

tFlashManager::tFlashManager(const int32_t (&slots)[tDeviceFactory::kSlotCount]) {
  tDeviceFactory factory(slots);
  FillDeviceTable(factory);
  SetFatVolumeSource(&CardOfVolume);
}

tFlashManager::tFlashManager(const tStorageDeviceRef* devices, int count) {
  for (int i = 0; i < count && i < kMaxDevices; ++i) {
    devices_[i] = devices[i];
    // The count is the highest filled index plus one, not the number of devices: with devices at 0
    // and 2 it is 3. Index 1 is then a hole, which ValidDevice refuses, and indexes match the
    // caller's array.
    if (devices_[i]) deviceCount_ = i + 1;
  }
  SetFatVolumeSource(&CardOfVolume);
}

// The FAT library's source finds no card once the manager has gone. It is
// not unbound here: unbinding takes the device lock, which a task left
// standing when the kernel was taken down may still hold.
tFlashManager::~tFlashManager() = default;

void tFlashManager::FillDeviceTable(tDeviceFactory& factory) {
  for (int slot = 0; slot < tDeviceFactory::kSlotCount && slot < kMaxDevices; ++slot) {
    devices_[slot] = factory.Create(slot, static_cast<int16_t>(slot));
    if (devices_[slot]) deviceCount_ = slot + 1;
  }
}

bool tFlashManager::ValidDevice(int16_t device) const {
  return device >= 0 && device < deviceCount_ && devices_[device];
}

tStorageDeviceRef tFlashManager::Device(int16_t device) const {
  return ValidDevice(device) ? devices_[device] : tStorageDeviceRef();
}

// The pointer is borrowed from the table; Device gives a counted reference for use after a lock is
// let go.
tStorageDevice* tFlashManager::DevicePointer(int16_t device) const {
  return ValidDevice(device) ? devices_[device].Get() : nullptr;
}

int32_t tFlashManager::MediaStamp(int16_t device) const {
  return device >= 0 && device < kMaxDevices ? stamps_[device] : 0;
}

void tFlashManager::LockDevices() {
  // The qualifier is needed: a plain LockDevices() would call this method again without end.
  storage::LockDevices();
}

void tFlashManager::UnlockDevices() {
  storage::UnlockDevices();
}

// ===========================================================================
// Device queries

int32_t tFlashManager::GetDeviceCount(int16_t& count) {
  tMutexGuard lock(lock_);
  // Holes in the table are counted, so a caller walking 0 to count - 1 must expect kFlashBadDevice
  // for some indexes.
  count = static_cast<int16_t>(deviceCount_);
  return kFlashOk;
}

void tFlashManager::FillDeviceInfo(tStorageDevice& device, tDeviceInfo& info) {
  info.kind = device.Kind();
  info.present = device.IsPresent();
  info.mounted = device.IsMounted();
  info.totalBytes = TotalBytes(device);
  info.usedBytes = UsedBytes(device);
  info.blockSize = device.GetBlockSize();
  info.fileSlotCount = device.FileSlotCount();
}

int32_t tFlashManager::GetDeviceInfo(int16_t device, tDeviceInfo& info) {
  tDeviceLockGuard devices;
  tStorageDevice* d = DevicePointer(device);
  if (!d) return kFlashBadDevice;
  FillDeviceInfo(*d, info);
  return kFlashOk;
}

int32_t tFlashManager::GetDeviceStatus(int16_t device, tDeviceStatus& status) {
  tDeviceLockGuard devices;
  tStorageDevice* d = DevicePointer(device);
  if (!d) {
    status.kind = -1;
    return kFlashBadDevice;
  }
  FillDeviceInfo(*d, status);
  if (status.present) {
    d->GetCardInfo(status.card);
  } else {
    // Marks the card details as unusable when no medium is present, as GetCardInfo is not called
    // to fill them.
    status.card.valid = false;
  }
  return kFlashOk;
}

int32_t tFlashManager::GetDeviceKind(int16_t device, int32_t& kind) {
  tDeviceLockGuard devices;
  tStorageDevice* d = DevicePointer(device);
  if (!d) return kFlashBadDevice;
  kind = d->Kind();
  return kFlashOk;
}

int32_t tFlashManager::GetDeviceLabel(int16_t device, tString& label) {
  tDeviceLockGuard devices;
  tStorageDevice* d = DevicePointer(device);
  if (!d) {
    label = tString();
    return kFlashBadDevice;
  }
  label = d->GetLabel();
  return kFlashOk;
}

int32_t tFlashManager::IsLegalFileName(int16_t device, const tString& name) {
  tDeviceLockGuard devices;
  tStorageDevice* d = DevicePointer(device);
  return d ? d->CheckFileName(name) : kFlashBadDevice;
}

int32_t tFlashManager::GetFormatKind(int16_t device, int32_t& kind) {
  tDeviceLockGuard devices;
  tStorageDevice* d = DevicePointer(device);
  if (!d) return kFlashBadDevice;
  d->GetFormatKind(kind);
  return kFlashOk;
}

int32_t tFlashManager::UnlockDeviceWrite(int16_t device, int32_t unlockWord) {
  tDeviceLockGuard devices;
  tStorageDevice* d = DevicePointer(device);
  return d ? d->Unlock(unlockWord) : kFlashBadDevice;
}

// ===========================================================================
// File table

tFlashManager::tFileEntry* tFlashManager::EntryAt(int32_t index) {
  if (index < 0) return nullptr;
  if (index >= entryCapacity_) {
    // Grows by about half so that adding files one at a time does not copy the table each time:
    // index 0 gives room for 2, index 2 for 5, index 5 for 9.
    const int32_t capacity = index + index / 2 + 2;
    tFileEntry* grown = HeapNewArray<tFileEntry>(capacity);
    if (!grown) return nullptr;
    // The copy must come before Assign, which puts the new array in place of the one being read.
    // It copies raw bytes, so tFileEntry must stay free of members that own something.
    if (entryCount_ > 0) {
      std::memcpy(static_cast<void*>(grown), entries_.Get(),
                  sizeof(tFileEntry) * static_cast<size_t>(entryCount_));
    }
    entries_.Assign(grown);
    entryCapacity_ = capacity;
  }
  for (; entryCount_ <= index; ++entryCount_) entries_[entryCount_] = tFileEntry();
  return &entries_[index];
}

// Reuses an entry whose device is negative, or else appends one. The entry is not reserved: it
// counts as free until the caller stores a device in it, so lock_ must be held from here to that
// store.
int32_t tFlashManager::FreeEntry() {
  for (int32_t i = 0; i < entryCount_; ++i) {
    if (entries_[i].device < 0) return i;
  }
  // EntryAt has already raised entryCount_ when the result is computed, so the new entry is the
  // last one.
  return EntryAt(entryCount_) ? entryCount_ - 1 : -1;
}

int32_t tFlashManager::FindEntry(int32_t fileId) const {
  for (int32_t i = 0; i < entryCount_; ++i) {
    if (entries_[i].fileId == fileId && entries_[i].device >= 0) return i;
  }
  return -1;
}

// Fills the hole with the last entry instead of shifting the rest. Order is not kept, and a loop
// that removes must look at the same index again.
void tFlashManager::RemoveEntryAt(int32_t index) {
  if (index < 0 || index >= entryCount_) return;
  entries_[index] = entries_[entryCount_ - 1];
  --entryCount_;
}

// The results are copies taken under lock_. They stay true after the return only if the caller
// holds a lock that keeps the table from changing; the entry index is the first to go stale.
bool tFlashManager::LookupFile(int32_t fileId, int32_t& entry, int16_t& device, int16_t& slot) {
  tMutexGuard lock(lock_);
  entry = FindEntry(fileId);
  if (entry < 0) {
    device = -1;
    slot = -1;
    return false;
  }
  device = entries_[entry].device;
  slot = entries_[entry].slot;
  return true;
}

bool tFlashManager::IsOpenForWriting(int32_t fileId) {
  tMutexGuard lock(lock_);
  const int32_t i = FindEntry(fileId);
  return i >= 0 && entries_[i].openForWriting != 0;
}

void tFlashManager::SetOpenForWriting(int32_t fileId, bool open) {
  tMutexGuard lock(lock_);
  const int32_t i = FindEntry(fileId);
  if (i >= 0) entries_[i].openForWriting = open ? 1 : 0;
}

int32_t tFlashManager::GetFileCount(int16_t& count) {
  tMutexGuard lock(lock_);
  int32_t n = 0;
  for (int32_t i = 0; i < entryCount_; ++i) {
    if (entries_[i].device >= 0 && entries_[i].slot >= 0) ++n;
  }
  count = static_cast<int16_t>(n);
  return kFlashOk;
}

void tFlashManager::FillFileInfo(int32_t index, tFileInfo& info) {
  // A copy, because the table may change or move while lock_ is let go below; index must not be
  // used again after that.
  const tFileEntry entry = entries_[index];
  info.fileId = entry.fileId;
  info.device = entry.device;
  info.openForWriting = entry.openForWriting != 0;
  // A counted reference keeps the device alive across the gap between the two locks.
  tStorageDeviceRef device = Device(entry.device);
  // The device lock comes first: the manager lock is let go around it.
  lock_.Unlock();
  {
    tDeviceLockGuard devices;
    if (device) {
      info.size = device->GetFileSize(entry.slot);
      info.attributes = device->GetFileAttributes(entry.slot);
      info.type = device->GetFileType(entry.slot);
      info.name = device->GetFileName(entry.slot);
      info.time = device->GetFileTime(entry.slot);
    }
  }
  lock_.Lock();
}

// Here n counts listed files and is not a table index: entries without a device or slot are passed
// over. Removals reorder the table, so the same n can name another file on the next call.
int32_t tFlashManager::GetFileInfo(int16_t n, tFileInfo& info) {
  if (n < 0) return kFlashUnknownFile;
  tMutexGuard lock(lock_);
  int32_t seen = 0;
  for (int32_t i = 0; i < entryCount_; ++i) {
    if (entries_[i].device < 0 || entries_[i].slot < 0) continue;
    if (seen++ == n) {
      FillFileInfo(i, info);
      return kFlashOk;
    }
  }
  return kFlashUnknownFile;
}

int32_t tFlashManager::FindFile(int32_t fileId, tFileInfo& info) {
  tMutexGuard lock(lock_);
  const int32_t i = FindEntry(fileId);
  if (i < 0) return kFlashUnknownFile;
  FillFileInfo(i, info);
  return kFlashOk;
}

int32_t tFlashManager::ReadFileBytes(int32_t fileId, int32_t offset, int32_t count,
                                     tByteBlock& out) {
  tFile file;
  if (!file.Open(fileId, true)) {
    out.Clear();
    return kFlashUnknownFile;
  }
  const int64_t left = int64_t{file.FileSize()} - offset;
  // The count is cut to what the file has left: for a file of 1000 bytes, offset 900 and count 200
  // give 100 bytes. An offset at or past the end, or a count of zero or less, gives
  // kFlashNothingThere.
  const int64_t wanted = count < left ? count : left;
  if (offset < 0 || wanted <= 0) {
    out.Clear();
    return kFlashNothingThere;
  }
  // Read into a block of its own and moved out at the end, so out is cleared on each failure and
  // never keeps an earlier result.
  tByteBlock block;
  if (!block.Allocate(static_cast<int32_t>(wanted))) {
    out.Clear();
    return kFlashUnknownFile;
  }
  file.Seek(offset);
  file.Read(block.bytes.Get(), block.length);
  out = std::move(block);
  return kFlashOk;
}

// Creates the file on the device and lists it as open for writing, all under both locks, so no
// other task sees the device's slot changed while the table still names the old file.
int32_t tFlashManager::RegisterNewFile(int16_t device, const tString& name, int32_t time,
                                       int16_t attributes, int32_t type, int32_t size,
                                       int16_t& outSlot) {
  outSlot = -1;
  tDeviceLockGuard devices;
  tMutexGuard lock(lock_);
  tStorageDevice* d = DevicePointer(device);
  if (!d || !d->IsPresent()) return kFlashNotPresent;
  int32_t index = -1;
  if (d->Kind() == kSingleFileKind) {
    // A single-file device keeps its one file under one entry.
    for (int32_t i = 0; i < entryCount_ && index < 0; ++i) {
      if (entries_[i].device == device) index = i;
    }
  }
  // The entry is found before the device creates anything, so a full table fails without leaving a
  // file on the medium that has no id.
  if (index < 0) index = FreeEntry();
  if (index < 0) return kCreateNoFreeSlot;
  // The id is used up even when CreateFile fails; the next file gets a new one.
  const int32_t fileId = nextFileId_++;
  int16_t slot = -1;
  const int32_t result = d->CreateFile(fileId, name, time, static_cast<uint8_t>(attributes), type,
                                       size, slot);
  if (result == kCreateOk) {
    entries_[index] = tFileEntry{fileId, device, slot, 1};
    outSlot = slot;
    // A device that reuses a slot (the internal flash's fixed files) has
    // replaced the file the slot held: its old id names nothing now.
    for (int32_t i = 0; i < entryCount_;) {
      if (i != index && entries_[i].device == device && entries_[i].slot == slot) {
        RemoveEntryAt(i);
        // If the new entry was last, the removal has just moved it. With 6 entries, the new one at
        // 5 and the old file at 2, removing 2 copies entry 5 there and leaves 5 entries, so index
        // 5 becomes 2. Without this the loop would take the new file for the old one and remove it
        // too.
        if (index == entryCount_) index = i;  // moved into the hole
      } else {
        ++i;
      }
    }
  }
  return result;
}

// Gives each valid slot a new id, in the table and as the device's own tag. It does not look for
// files already listed, so the device's old entries must be removed first. The caller holds the
// device lock.
void tFlashManager::RegisterDeviceFiles(int16_t device) {
  tStorageDevice* d = DevicePointer(device);
  if (!d) return;
  tMutexGuard lock(lock_);
  const int16_t slots = d->FileSlotCount();
  for (int16_t slot = 0; slot < slots; ++slot) {
    if (!d->IsValidFile(slot)) continue;
    const int32_t index = FreeEntry();
    // Out of memory: the files listed so far stay, the rest go unlisted.
    if (index < 0) return;
    const int32_t fileId = nextFileId_++;
    d->SetFileTag(slot, fileId);
    entries_[index] = tFileEntry{fileId, device, slot, 0};
  }
}

// Takes all of a device's files off the table. The caller must already hold the device lock,
// because TakeWriteStream takes it while lock_ is held here. With notify false the caller posts
// the notice itself, as RescanCards does once for all cards.
void tFlashManager::RemoveDeviceFiles(int16_t device, bool notify) {
  tMutexGuard lock(lock_);
  bool removed = false;
  for (int32_t i = 0; i < entryCount_;) {
    if (entries_[i].device != device) {
      ++i;
      continue;
    }
    // Copied first, because RemoveEntryAt overwrites this place with the last entry; i stays put
    // so that the moved entry is checked too.
    const tFileEntry entry = entries_[i];
    RemoveEntryAt(i);
    removed = true;
    // The stream's last reference closes it, once the file is off the table.
    TakeWriteStream(entry.slot, entry.fileId);
  }
  if (!removed) return;
  Cache.Clear();
  if (notify) NotifyMediaChanged();
}

void tFlashManager::DiscardNewFile(int32_t fileId) {
  {
    tDeviceLockGuard devices;
    int32_t entry = -1;
    int16_t device = -1;
    int16_t slot = -1;
    if (!LookupFile(fileId, entry, device, slot)) return;
    tStorageDevice* d = DevicePointer(device);
    // The tag check protects a newer file: if the slot was given to another id since, its contents
    // are left alone and only the table entry goes.
    if (d && d->HasFileTag(slot, fileId)) d->DiscardFile(slot);
    if (d && d->IsCacheable()) Cache.Clear();
  }
  RemoveFile(fileId);
}

// Takes the id off the table and tells the listeners; the file on the medium is not touched. An
// unknown id posts nothing.
void tFlashManager::RemoveFile(int32_t fileId) {
  {
    tMutexGuard lock(lock_);
    const int32_t i = FindEntry(fileId);
    if (i < 0) return;
    RemoveEntryAt(i);
  }
  NotifyMediaChanged();
}

// ===========================================================================
// Notices and listeners

void tFlashManager::PostToAll(tSubscriberList& list, int16_t code, int16_t device) {
  for (int32_t i = 0; i < list.Count(); ++i) {
    const tSubscriber& s = list.At(i);
    Post(s.address, new (std::nothrow)
                        tFlashDeviceNotice(code, static_cast<int16_t>(s.tag), device));
  }
}

void tFlashManager::NotifyMediaChanged() {
  tMutexGuard lock(lock_);
  // From the first notice on, AddMediaListener posts one at once to each newcomer it accepts, so a
  // late listener does not wait for the next change to learn that files are there.
  noticesStarted_ = true;
  for (int32_t i = 0; i < mediaListeners_.Count(); ++i) {
    const tSubscriber& s = mediaListeners_.At(i);
    Post(s.address, new (std::nothrow) tFlashNotice(static_cast<int16_t>(s.tag)));
  }
}

void tFlashManager::NotifyMounted(int16_t device) {
  tMutexGuard lock(lock_);
  PostToAll(mountListeners_, kDeviceMountedNotice, device);
}

void tFlashManager::AddMediaListener(int16_t tag, tMailAddress address) {
  tMutexGuard lock(lock_);
  if (!mediaListeners_.Add(tag, address, tSharedObjectRef())) return;
  if (noticesStarted_) Post(address, new (std::nothrow) tFlashNotice(tag));
}

void tFlashManager::RemoveMediaListener(int16_t tag, tMailAddress address) {
  tMutexGuard lock(lock_);
  mediaListeners_.Remove(tag, address);
}

void tFlashManager::AddMountListener(int16_t tag, tMailAddress address) {
  // The device lock is needed because the present devices are asked below. Holding both locks also
  // keeps PollMedia out, so a mount is reported either by this loop or by the poll, not missed
  // between them.
  tDeviceLockGuard devices;
  tMutexGuard lock(lock_);
  if (!mountListeners_.Add(tag, address, tSharedObjectRef())) return;
  for (int16_t i = 0; i < deviceCount_; ++i) {
    tStorageDevice* d = DevicePointer(i);
    if (d && d->IsPresent()) {
      Post(address, new (std::nothrow) tFlashDeviceNotice(kDeviceMountedNotice, tag, i));
    }
  }
}

void tFlashManager::RemoveMountListener(int16_t tag, tMailAddress address) {
  tMutexGuard lock(lock_);
  mountListeners_.Remove(tag, address);
}

void tFlashManager::AddRemovalListener(int16_t tag, tMailAddress address) {
  tMutexGuard lock(lock_);
  removalListeners_.Add(tag, address, tSharedObjectRef());
}

void tFlashManager::RemoveRemovalListener(int16_t tag, tMailAddress address) {
  tMutexGuard lock(lock_);
  removalListeners_.Remove(tag, address);
}

// ===========================================================================
// Media poll

void tFlashManager::DropMedium(int16_t device) {
  tStorageDevice* d = DevicePointer(device);
  d->Unmount();
  RemoveDeviceFiles(device, true);
  d->SetPresent(false);
  d->SetMounted(false);
  d->SetFreeBytes(0);
  PostToAll(removalListeners_, kDeviceRemovedNotice, device);
}

// Works in three passes: drop media whose stamp changed, probe the empty devices, then mount what
// is there. A card swapped between polls, say stamp 7 for 9, is dropped in the first pass and
// mounted as 9 in the last, so listeners get a removal before the mount.
void tFlashManager::PollMedia() {
  tDeviceLockGuard devices;
  tMutexGuard lock(lock_);
  if (pollPaused_) return;

  for (int16_t i = 0; i < deviceCount_; ++i) {
    tStorageDevice* d = DevicePointer(i);
    if (d && d->IsPresent() && d->GetMediaId() != stamps_[i]) DropMedium(i);
  }

  for (int16_t i = 0; i < deviceCount_; ++i) {
    tStorageDevice* d = DevicePointer(i);
    if (d && !d->IsPresent()) d->ProbeMedia();
  }
  bool mounted = false;
  for (int16_t i = 0; i < deviceCount_; ++i) {
    tStorageDevice* d = DevicePointer(i);
    if (!d || d->IsPresent() || !d->IsMediaPresent()) continue;
    d->Mount();
    // A mount that fails leaves the device not present, so the next poll tries it again.
    if (!d->IsPresent()) continue;
    const int32_t stamp = d->GetMediaId();
    if (stamp == -1) {
      // Present but unnamed: no files, no notices; the next poll sees the
      // stamp differ and unmounts it again.
      stamps_[i] = 0;
      continue;
    }
    stamps_[i] = stamp;
    PostToAll(mountListeners_, kDeviceMountedNotice, i);
    RegisterDeviceFiles(i);
    mounted = true;
  }
  // One notice covers all devices mounted in this poll, sent after their files are listed.
  if (mounted) NotifyMediaChanged();
}

// Lists the files of present cards anew, under new ids, without unmounting. Stamps stay as they
// are, so the next poll does not take this for a changed card, and no mount or removal notices are
// sent.
void tFlashManager::RescanCards() {
  tDeviceLockGuard devices;
  tMutexGuard lock(lock_);
  for (int16_t i = 0; i < deviceCount_; ++i) {
    tStorageDevice* d = DevicePointer(i);
    if (!d || d->Kind() != kCardKind || !d->IsPresent()) continue;
    RemoveDeviceFiles(i, false);
    // A native card's directory is in memory already; a FAT card's listing
    // is read again from the volume.
    auto* card = dynamic_cast<tFatDevice*>(d);
    if (card && card->IsMounted() && card->IsFatMode()) card->ListFatFiles();
    RegisterDeviceFiles(i);
  }
  NotifyMediaChanged();
}

void tFlashManager::SetPollPaused(bool paused) {
  // PollMedia holds the same locks throughout, so when this returns with paused true no poll is
  // halfway through in another task.
  tDeviceLockGuard devices;
  tMutexGuard lock(lock_);
  pollPaused_ = paused;
}

void tFlashManager::SetTaskMailbox(tMailboxRef mailbox) {
  const tMailAddress address = mailbox ? mailbox->Address() : kEmptyMailAddress;
  // Mailbox and address change together under the system lock, the one TaskAddress reads under, so
  // a tick is never posted to a half-written address.
  tSystemLockGuard lock;
  taskMailbox_ = std::move(mailbox);
  taskAddress_ = address;
}

tMailAddress tFlashManager::TaskAddress() const {
  tSystemLockGuard lock;
  return taskAddress_;
}

void tFlashManager::PostPollTick() {
  const tMailAddress address = TaskAddress();
  if (address.index < 0) return;
  // One tick waiting is enough: while the Flash task is held up (a long
  // format holds the device lock), ticks would otherwise pile up in its
  // mailbox until it refused the clients' requests.
  if (pollQueued_.exchange(true, std::memory_order_relaxed)) return;
  auto* tick = new (std::nothrow) tMessage(kFlashId, kPollTickCode);
  if (!tick || PostMail(address, tMessageRef(tick), kFlashPostTimeoutMs) != kMailOk) {
    // Nothing was queued, so the flag is taken back; left set, it would hold back later ticks.
    pollQueued_.store(false, std::memory_order_relaxed);
  }
}

// ===========================================================================
// Jobs and write streams

int16_t tFlashManager::QueueJob(const tMessageRef& job) {
  int16_t before = 0;
  {
    tMutexGuard lock(lock_);
    tSystemLockGuard system;
    before = jobs_.Count();
    jobs_.PushBack(job);
  }
  // Set after the push and outside the locks, so a task woken by it finds the job and need not
  // wait for this one to let go.
  jobFlags_.Set(kJobFlag);
  return before;
}

void tFlashManager::TakeJob(tMessageRef& job) {
  tMutexGuard lock(lock_);
  tSystemLockGuard system;
  jobs_.PopFront(job);
}

int16_t tFlashManager::JobCount() {
  tMutexGuard lock(lock_);
  tSystemLockGuard system;
  return jobs_.Count();
}

void tFlashManager::AddWriteWaiter(tMailAddress writer, int32_t fileId) {
  auto* waiter = new (std::nothrow) tWriteWaiter(writer, fileId);
  if (!waiter) return;
  tMessageRef held(waiter);
  tMutexGuard lock(lock_);
  tSystemLockGuard system;
  writeWaiters_.PushBack(held);
}

// Once the job queue is down to kWriteQueueLimit or fewer, answers the waiting writers in the
// order they came. Answering does not shorten or lengthen the job queue, so the whole list is
// released unless new jobs arrive meanwhile.
void tFlashManager::ReleaseWriteWaiters() {
  // The device lock first: a waiter's result is whether its stream is still
  // listed.
  tDeviceLockGuard devices;
  tMutexGuard lock(lock_);
  for (;;) {
    tMessageRef next;
    {
      tSystemLockGuard system;
      // The limit is tested again for each waiter, under the same lock as the pop, so jobs queued
      // meanwhile stop the release and the rest keep waiting.
      if (jobs_.Count() > kWriteQueueLimit) return;
      writeWaiters_.PopFront(next);
    }
    if (!next) return;
    // The cast relies on AddWriteWaiter, which puts only tWriteWaiter messages in this queue.
    const auto* waiter = static_cast<const tWriteWaiter*>(next.Get());
    int32_t entry = -1;
    int16_t device = -1;
    int16_t slot = -1;
    const bool listed = LookupFile(waiter->fileId, entry, device, slot) &&
                        FindWriteStream(slot, waiter->fileId);
    Post(waiter->writer, new (std::nothrow) tFlashFileReply(kWriteAdmittedReply, waiter->fileId,
                                                            listed ? kFlashOk : 1));
  }
}

int16_t tFlashManager::WriteWaiterCount() {
  tMutexGuard lock(lock_);
  tSystemLockGuard system;
  return writeWaiters_.Count();
}

// The stream is filed under its slot number and must be a tOutFile, as IsStreamOf casts it to one
// without a check.
bool tFlashManager::AddWriteStream(int16_t slot, tMailAddress creator,
                                   const tSharedObjectRef& stream) {
  tDeviceLockGuard devices;
  return writeStreams_.Add(slot, creator, stream);
}

namespace {

bool IsStreamOf(const tSubscriber& s, int16_t slot, int32_t fileId) {
  // The slot alone does not name a stream: slot 2 of two devices has the same tag, so the file id
  // decides.
  if (s.tag != slot || !s.object) return false;
  const auto* stream = static_cast<const tOutFile*>(s.object.Get());
  return stream->FileId() == fileId;
}

}  // namespace

tSharedObjectRef tFlashManager::FindWriteStream(int16_t slot, int32_t fileId) {
  tDeviceLockGuard devices;
  for (int32_t i = 0; i < writeStreams_.Count(); ++i) {
    if (IsStreamOf(writeStreams_.At(i), slot, fileId)) return writeStreams_.At(i).object;
  }
  return tSharedObjectRef();
}

tSharedObjectRef tFlashManager::TakeWriteStream(int16_t slot, int32_t fileId) {
  tDeviceLockGuard devices;
  for (int32_t i = 0; i < writeStreams_.Count(); ++i) {
    if (!IsStreamOf(writeStreams_.At(i), slot, fileId)) continue;
    // This reference keeps the stream alive while its list entry is removed. It closes only when
    // the caller drops the result, after the list is whole again.
    tSharedObjectRef stream = writeStreams_.At(i).object;
    writeStreams_.At(i).object.Reset();
    writeStreams_.RemoveAt(i);
    return stream;
  }
  return tSharedObjectRef();
}

// ===========================================================================
// Copy

int32_t tFlashManager::CopyFile(int32_t sourceId, int16_t targetDevice, tMailAddress progress,
                                int32_t& newFileId) {
  newFileId = -1;
  tFileInfo source;
  if (FindFile(sourceId, source) != kFlashOk) return kCopyBadSource;
  tFileRef reader(new (std::nothrow) tFile());
  if (!reader || !reader->Open(sourceId, true)) return kCopyBadSource;

  tDeviceInfo target;
  if (GetDeviceInfo(targetDevice, target) != kFlashOk || !target.present) return kCopyBadTarget;
  if (!target.mounted) return kCopyNotMounted;
  // The difference is the free space, and it also holds for a device with a negative used count:
  // total 0 and used -100 leave 100 bytes free.
  if (target.totalBytes - target.usedBytes < source.size) return kCopyNoRoom;

  // The source's name is whatever its medium holds (a host path on a drive
  // device): only its last part goes on, in characters every card takes.
  const tString name = LegalFileName(source.name);
  tOutFileRef writer(new (std::nothrow) tOutFile());
  int16_t slot = -1;
  if (!writer || writer->Create(targetDevice, name, source.time, source.attributes,
                                source.type, source.size, slot) != kCreateOk) {
    return kCopyNotCreated;
  }
  // The job holds its own references to both files, so they stay open after the local ones end
  // with this call.
  auto* job = new (std::nothrow) tFlashCopyJob(tSharedObjectRef(reader.Get()),
                                               tSharedObjectRef(writer.Get()), progress);
  if (!job) return kCopyNotCreated;
  newFileId = writer->FileId();
  QueueJob(tMessageRef(job));
  return kCopyOk;
}

// ===========================================================================
// Card activity icon

void tFlashManager::ShowCardIcon(int16_t image) {
  // While the flag is set, further calls draw nothing, so a burst of card accesses draws the icon
  // once. The flag is set even when there is no drawer.
  if (cardIconShown_.load(std::memory_order_relaxed)) return;
  if (cardIconDrawer_) cardIconDrawer_(image);
  cardIconShown_.store(true, std::memory_order_relaxed);
}

}  // namespace storage
