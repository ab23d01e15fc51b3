/*
 * Serves files through memory buffers that the stream's typed readers and writers work on. For
 * reading, Open only binds a device slot; Seek or Refill then fetches a block, and blockStart_
 * plus readPos_ is the place in the file. For writing, bytes gather in one unit, Flush hands it to
 * the device and extends the file, and Close writes the rest and sets the final size. Refill,
 * Flush and Close check the file's tag before they use the slot.
 */
#include "storage/file_handle.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "storage/device_lock.h"
#include "storage/flash_client.h"
#include "storage/flash_manager.h"

namespace storage {

namespace {

tSharedPtr ZeroBytes(int32_t n) {
  void* block = AllocArrayBlock(n, 1);
  return block ? tSharedPtr(block) : tSharedPtr();
}

}  // namespace

// ===========================================================================
// tFile

tFile::tFile() {
  SetLenient(true);
  SetVersion(-1);
}

tFile::~tFile() {
  Close();
}

bool tFile::DeviceHoldsFile() const {
  return device_ && device_->LockedHasFileTag(slot_, fileId_);
}

void tFile::Attach(tSharedPtr block, int32_t length) {
  // The old block loses this handle's reference here, so pointers into it, such as the carried
  // bytes in Refill, end with this line.
  block_ = std::move(block);
  SetBuffer(block_.Get(), block_ ? length : 0);
}

void tFile::AttachZeros() {
  Attach(ZeroBytes(kZeroTailBytes), kZeroTailBytes);
}

bool tFile::Open(int32_t fileId, bool cached) {
  Close();
  if (!gFlash.Built()) return false;
  int32_t entry = -1;
  int16_t device = -1;
  int16_t slot = -1;
  if (!gFlash->LookupFile(fileId, entry, device, slot)) return false;
  device_ = gFlash->Device(device);
  if (!device_ || !device_->LockedOpenFile(slot)) {
    device_.Reset();
    return false;
  }
  fileId_ = fileId;
  slot_ = slot;
  deviceIndex_ = device;
  readFailed_ = false;
  fileSize_ = device_->LockedGetFileSize(slot);
  // Nothing is read yet: with an empty buffer at offset 0, the first read goes to Refill for a
  // block.
  blockStart_ = 0;
  Attach(tSharedPtr(), 0);
  cached_ = cached && device_->LockedIsCacheable();
  return true;
}

bool tFile::OpenByName(int16_t device, const tString& name, bool cached) {
  Close();
  if (!gFlash.Built()) return false;
  int16_t count = 0;
  gFlash->GetFileCount(count);
  for (int16_t n = 0; n < count; ++n) {
    tFileInfo info;
    if (gFlash->GetFileInfo(n, info) != kFlashOk) break;
    if (info.device == device && info.name.IsEqual(name)) return Open(info.fileId, cached);
  }
  return false;
}

// Opens the file for a moment to learn its id, so a file that its device refuses to open counts as
// not found.
bool tFile::FindFileId(int16_t device, const tString& name, int32_t& fileId) {
  tFile file;
  if (!file.OpenByName(device, name, true)) return false;
  fileId = file.FileId();
  return true;
}

// The tag test comes first because it needs device_ and fileId_. blockStart_ and fileSize_ stay,
// and Refill uses them later to tell that bytes are missing.
void tFile::Close() {
  if (DeviceHoldsFile()) device_->LockedCloseFile(slot_);
  Attach(tSharedPtr(), 0);
  device_.Reset();
  fileId_ = -1;
  deviceIndex_ = -1;
}

int32_t tFile::GetDeviceKind() const {
  if (!device_) return -1;
  tDeviceLockGuard lock;
  return device_->Kind();
}

void tFile::Seek(int32_t offset) {
  // 64 bits keep the difference from overflowing. With blockStart_ 1000 and size_ 512, offset 1100
  // gives 100 and stays in the block, while 1512 gives 512 and needs another.
  const int64_t within = int64_t{offset} - blockStart_;
  if (within >= 0 && within < size_) {
    readPos_ = static_cast<int32_t>(within);
    return;
  }
  if (!DeviceHoldsFile()) {
    Close();
  } else if (offset < fileSize_) {
    tSharedPtr block;
    int16_t length = 0;
    if (device_->ReadFileBlock(slot_, offset, nullptr, 0, block, length, cached_)) {
      Attach(std::move(block), length);
      blockStart_ = offset;
      return;
    }
    readFailed_ = true;
    Close();
  }
  // The next read refills from here.
  Attach(tSharedPtr(), 0);
  blockStart_ = offset;
}

// Slides the block forward to the first unread byte. With blockStart_ 0, size_ 512 and readPos_
// 510, blockStart_ becomes 510 and the device is read from 512, with the 2 unread bytes carried
// along, so that a value lying across two blocks is read whole.
bool tFile::Refill() {
  if (DeviceHoldsFile() && int64_t{blockStart_} + size_ < fileSize_) {
    const int32_t unread = std::max(size_ - readPos_, 0);
    const uint8_t* carried = buffer_ ? buffer_ + readPos_ : nullptr;
    blockStart_ += readPos_;
    tSharedPtr block;
    int16_t length = 0;
    if (!device_->ReadFileBlock(slot_, blockStart_ + unread, carried,
                                static_cast<int16_t>(unread), block, length, cached_)) {
      // The reader goes on over zeros, and this flag is what tells. Close has to come before
      // AttachZeros, as it empties the buffer.
      readFailed_ = true;
      Close();
      AttachZeros();
      return true;
    }
    // The block may reach past the end of the file. With fileSize_ 600 and blockStart_ 510, the
    // reader gets at most 90 bytes.
    const int32_t cut = static_cast<int32_t>(
        std::min<int64_t>(length, int64_t{fileSize_} - blockStart_));
    Attach(std::move(block), cut);
    return true;
  }
  // Bytes of the file remain but its device no longer has it.
  if (int64_t{blockStart_} + size_ < fileSize_) readFailed_ = true;
  blockStart_ += readPos_;
  AttachZeros();
  return false;
}

// ===========================================================================
// tOutFile

tOutFile::tOutFile() {
  SetVersion(-1);
  SetLenient(false);
}

tOutFile::~tOutFile() {
  // Close may reach Flush through WriteByte, so it must run here, while the object is still a
  // tOutFile.
  Close();
}

bool tOutFile::DeviceHoldsFile() const {
  return device_ && device_->LockedHasFileTag(slot_, fileId_);
}

bool tOutFile::MakeUnitBuffer() {
  if (unit_ <= 0) return false;
  unitBuffer_ = ZeroBytes(unit_ + kSpareBytes);
  if (!unitBuffer_) return false;
  SetBuffer(unitBuffer_.Get(), unit_ + kSpareBytes);
  return true;
}

void tOutFile::AttachScratch() {
  unitBuffer_ = ZeroBytes(kScratchBytes);
  SetBuffer(unitBuffer_.Get(), unitBuffer_ ? kScratchBytes : 0);
}

void tOutFile::Detach() {
  SetBuffer(nullptr, 0);
  unitBuffer_.Reset();
  device_.Reset();
  bufferOffset_ = 0;
  status_ = kClosed;
}

int32_t tOutFile::Create(int16_t device, const tString& name, int32_t time, int16_t attributes,
                         int32_t type, int32_t size, int16_t& outSlot) {
  Close();
  outSlot = -1;
  if (!gFlash.Built()) return kFlashNotPresent;
  int16_t slot = -1;
  const int32_t result =
      gFlash->RegisterNewFile(device, name, time, attributes, type, size, slot);
  if (result != kCreateOk) {
    status_ = kClosed;
    return result;
  }
  device_ = gFlash->Device(device);
  slot_ = slot;
  unit_ = device_->LockedGetAllocationUnit();
  fileId_ = device_->LockedGetFileTag(slot);
  bufferOffset_ = 0;
  if (!MakeUnitBuffer()) {
    // A device that cannot grow the file (or no memory for its unit): the
    // file is ended at once, empty, rather than taking writes it would lose.
    device_->LockedCloseWrite(slot, 0);
    gFlash->SetOpenForWriting(fileId_, false);
    Detach();
    return kCreateNotWritable;
  }
  status_ = kOpen;
  outSlot = slot;
  return kCreateOk;
}

// One read may return less than is wanted, so the loop goes on until count bytes are in; an empty
// block fails, as the loop would otherwise never end. count must fit the unit buffer.
bool tOutFile::ReadBack(int32_t offset, int32_t count) {
  uint8_t* out = unitBuffer_.AtByte(0);
  for (int32_t done = 0; done < count;) {
    tSharedPtr block;
    int16_t length = 0;
    if (!device_->ReadFileBlock(slot_, offset + done, nullptr, 0, block, length, true) ||
        length <= 0) {
      return false;
    }
    const int32_t take = std::min<int32_t>(length, count - done);
    std::memcpy(out + done, block.Get(), static_cast<size_t>(take));
    done += take;
  }
  return true;
}

bool tOutFile::OpenAppend(int32_t fileId) {
  Close();
  if (!gFlash.Built()) return false;
  int32_t entry = -1;
  int16_t device = -1;
  int16_t slot = -1;
  if (!gFlash->LookupFile(fileId, entry, device, slot) || gFlash->IsOpenForWriting(fileId)) {
    return false;
  }
  device_ = gFlash->Device(device);
  if (!device_ || !device_->LockedOpenForWrite(slot)) {
    Detach();
    return false;
  }
  fileId_ = fileId;
  slot_ = slot;
  gFlash->SetOpenForWriting(fileId, true);
  unit_ = device_->LockedGetAllocationUnit();
  const int32_t size = device_->LockedGetFileSize(slot);
  // With a unit of 512 and a size of 1300 the tail is 276: those bytes are read back from offset
  // 1024, and writing goes on at position 276. A size of 1024 has no tail to read.
  const int32_t tail = unit_ > 0 ? size % unit_ : 0;
  // The last partial unit is written again whole, so it must be read back
  // first: without it, appending would put zeros over the file's end.
  if (!MakeUnitBuffer() || (tail > 0 && !ReadBack(size - tail, tail))) {
    device_->LockedCloseWrite(slot, size);
    gFlash->SetOpenForWriting(fileId, false);
    Detach();
    return false;
  }
  SetWritePosition(tail);
  bufferOffset_ = size - tail;
  status_ = kOpen;
  return true;
}

bool tOutFile::Open(int16_t device, const tString& name, int32_t time, int16_t attributes,
                    int32_t type, bool append) {
  int32_t fileId = -1;
  if (tFile::FindFileId(device, name, fileId)) {
    if (append) return OpenAppend(fileId);
    tFlashClient client;
    if (client.EraseFile(fileId) != 0) return false;
  }
  int16_t slot = -1;
  return Create(device, name, time, attributes, type, 0, slot) == kCreateOk;
}

void tOutFile::Close() {
  if (DeviceHoldsFile()) {
    // Both are taken before the padding, whose flush moves bufferOffset_ and writePos_, so the
    // final size leaves the padding out. With a unit of 512 the buffer holds 520 bytes, and even
    // 513 written bytes plus 8 overrun it.
    const int32_t start = bufferOffset_;
    const int32_t written = writePos_;
    // Past one unit: eight more bytes make the stream flush the full unit.
    if (written > unit_) {
      for (int i = 0; i < kSpareBytes; ++i) WriteByte(0);
    }
    // A flush that failed has closed the stream already.
    if (device_ && status_ == kOpen) {
      if (writePos_ > 0 && unitBuffer_) {
        uint8_t* bytes = unitBuffer_.AtByte(0);
        // After a flush the buffer still holds bytes of the previous unit; without this they would
        // land behind the file's end.
        std::memset(bytes + writePos_, 0, static_cast<size_t>(unit_ + kSpareBytes - writePos_));
        device_->WriteThrough(slot_, bufferOffset_, bytes, unit_);
      }
      device_->LockedCloseWrite(slot_, start + written);
      if (gFlash.Built()) gFlash->SetOpenForWriting(fileId_, false);
    }
  }
  Detach();
}

void tOutFile::Sync() {
  const int32_t fileId = fileId_;
  Close();
  OpenAppend(fileId);
}

// With a unit of 512 and writePos_ 515, 512 bytes go to the device, the 3 spare ones move to the
// front and bufferOffset_ grows by 512. A failed stream returns true as well, so writers carry on.
bool tOutFile::Flush() {
  if (status_ == kOpen && DeviceHoldsFile()) {
    uint8_t* bytes = unitBuffer_.AtByte(0);
    device_->WriteThrough(slot_, bufferOffset_, bytes, unit_);
    if (device_->LockedExtendFile(slot_)) {
      bufferOffset_ += unit_;
      const int32_t spare = std::max(writePos_ - unit_, 0);
      if (spare > 0) std::memmove(bytes, bytes + unit_, static_cast<size_t>(spare));
      SetBuffer(bytes, unit_ + kSpareBytes);
      SetWritePosition(spare);
      return true;
    }
    // The medium is full: the stream ends with what fits in whole units.
    if (writePos_ > unit_) SetWritePosition(unit_);
    // With the position cut to one unit, this Close does not pad and flush again, which would lead
    // back here. A Close that caused this flush then finds the stream closed.
    Close();
  }
  // Later writes go to a scratch buffer and are lost; Status() tells.
  status_ = kClosed;
  AttachScratch();
  return true;
}

}  // namespace storage
