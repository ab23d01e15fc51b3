/*
 * Presents a fixed table of files, kept at set addresses of one image file, as a storage device.
 * Mount opens the image; while it is not open, ReadBlock gives nullptr. After Unlock, a write goes
 * through CreateFile, WriteBlock and CloseWrite on one row: the first allocates a memory buffer,
 * the second fills it and the last puts it in the image. ReadBlock reads the image and not that
 * buffer, so a file being written reads as its old contents until CloseWrite.
 */
#include "storage/flash_device.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "host/ini_file.h"
#include "host/unit_files.h"
#include "platform/thread.h"
#include "storage/host_io.h"

namespace storage {

// The fifth row counts only in a build that gives it a size.
const tFlashDevice::tRow tFlashDevice::kRowTable[kRows] = {
    {"Boot 1.bt1", 0, 49152, 8},
    {"Boot 2.bt2", 0, 0, 7},
    {"Main Program.vaf", 53248, 1589248, 5},
    {"User Data.dat", 1835008, 262144, 6},
    {"Background Map.ky5", 0, 0, 1},
};

namespace {

constexpr int16_t kUsedRows = 4;
// A file type no row is written as.
constexpr int32_t kNeverWrittenType = 2;

// The last row's index equals kUsedRows, so a size of 0 there gives 4 rows and a nonzero size
// gives 5.
int16_t RowCount() {
  return kUsedRows + (tFlashDevice::kRowTable[kUsedRows].size != 0 ? 1 : 0);
}

}  // namespace

uint32_t FlashUnlockKeyFrom(const char* iniPath) {
  tIniFile ini;
  std::string value;
  if (!iniPath || !*iniPath || !ini.Load(iniPath) ||
      !ini.Get(kInternalFlashSection, "UnlockKey", value)) {
    return kDefaultFlashUnlockKey;
  }
  const char* text = value.c_str();
  while (*text == ' ' || *text == '\t') ++text;
  char* end = nullptr;
  // strtoull sets errno on overflow but does not clear it on success, so an older error would
  // otherwise make a good key look bad.
  errno = 0;
  // Base 0 lets the prefix choose: "0x10" is 16, "10" is ten, and a leading 0 alone means octal.
  const unsigned long long key = std::strtoull(text, &end, 0);
  while (end && (*end == ' ' || *end == '\t' || *end == '\r')) ++end;
  // Trailing text as in "12ab", or a value wider than 32 bits, gives the default key rather than a
  // shortened one.
  if (errno != 0 || end == text || (end && *end) || key > 0xFFFFFFFFull) {
    return kDefaultFlashUnlockKey;
  }
  return static_cast<uint32_t>(key);
}

uint32_t InternalFlashUnlockKey() {
  platform::NoParkRegion region;
  return FlashUnlockKeyFrom(EmulatorSettingsFileName());
}

tFlashDevice::tFlashDevice(int16_t instance, int16_t deviceIndex)
    : tFlashDevice(instance, deviceIndex, InternalFlashUnlockKey()) {}

tFlashDevice::tFlashDevice(int16_t instance, int16_t deviceIndex, uint32_t unlockKey)
    : tStorageDevice(instance, deviceIndex, kInternalFlashKind), unlockKey_(unlockKey) {
  fileSlotCount_ = RowCount();
  // All bytes count as free: 4096 sectors of 512 bytes less 2097152 free gives a used count of 0.
  freeBytes_ = kFlashBytes;
  // The media poll mounts only devices that are not present, so this must stay false until Mount
  // has run.
  present_ = false;
  mounted_ = true;
  sectorSize_ = kSectorBytes;
  sectorCount_ = kFlashBytes / kSectorBytes;
  AllocateBlockBuffer(kSectorBytes);
}

tFlashDevice::~tFlashDevice() {
  CloseImage();
}

void tFlashDevice::CloseImage() {
  if (fd_ < 0) return;
  platform::NoParkRegion region;
  close(fd_);
  fd_ = -1;
}

void tFlashDevice::Mount() {
  // The flash image's name with its last three characters "am" and the
  // instance digit.
  path_ = FlashImageFileName();
  if (path_.size() >= 3) {
    path_.replace(path_.size() - 3, 3, "am");
    path_ += static_cast<char>('0' + Instance() % 10);
  }
  // A repeated Mount would otherwise overwrite fd_ and leak the open descriptor.
  CloseImage();
  {
    platform::NoParkRegion region;
    if (path_.size() >= 3) fd_ = open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  }
  // Set even if the open failed: the files are still listed, but fd_ stays -1 and no data reaches
  // or leaves the image.
  present_ = true;
}

bool tFlashDevice::IsValidFile(int16_t index) const {
  return index >= 0 && index < fileSlotCount_;
}

int32_t tFlashDevice::GetFileSize(int16_t index) const {
  return IsValidFile(index) ? kRowTable[index].size : 0;
}

int32_t tFlashDevice::GetFileType(int16_t index) const {
  return IsValidFile(index) ? kRowTable[index].type : 0;
}

tString tFlashDevice::GetFileName(int16_t index) const {
  return IsValidFile(index) ? tString::FromText(kRowTable[index].name) : tString();
}

void tFlashDevice::SetFileTag(int16_t index, int32_t tag) {
  if (IsValidFile(index)) slots_[index].tag = tag;
}

int32_t tFlashDevice::GetFileTag(int16_t index) const {
  return IsValidFile(index) ? slots_[index].tag : -1;
}

// A wrong word leaves the lock as it was, so it does not lock a device that is already unlocked.
int32_t tFlashDevice::Unlock(int32_t guard) {
  if (static_cast<uint32_t>(guard) != unlockKey_) return kUnlockWrongGuard;
  writeLocked_ = false;
  return kUnlockOk;
}

int32_t tFlashDevice::CreateFile(int32_t fileId, const tString& name, int32_t time,
                                 uint8_t attributes, int32_t fileType, int32_t announcedSize,
                                 int16_t& outIndex) {
  outIndex = -1;
  if (writeLocked_ || fileType == kNeverWrittenType) return kCreateNotSupported;
  // The row is chosen by file type alone; the given name, time and attributes are not used. Type
  // 5, for example, lands in row 2 whatever the name says.
  for (int16_t row = 0; row < fileSlotCount_; ++row) {
    if (kRowTable[row].type != fileType) continue;
    void* buffer = AllocArrayBlock(kRowTable[row].size, 1);
    // A row of size 0 may go on without a buffer; WriteBlock then drops its data and CloseWrite
    // writes nothing.
    if (!buffer && kRowTable[row].size > 0) return kCreateNoFreeSlot;
    tSlot& slot = slots_[row];
    slot.buffer = buffer ? tSharedPtr(buffer) : tSharedPtr();
    slot.reserved = 0;
    slot.announced = announcedSize;
    // The file the slot held under another id is gone (the manager's entry
    // for the old id stops naming a file, as its tag no longer matches).
    slot.tag = fileId;
    outIndex = row;
    return kCreateOk;
  }
  return kCreateNotSupported;
}

bool tFlashDevice::ExtendFile(int16_t index) {
  if (writeLocked_ || !IsValidFile(index)) return false;
  tSlot& slot = slots_[index];
  if (slot.reserved + kAllocationUnitBytes >= kRowTable[index].size) return false;
  // Only a count moves here: the buffer was allocated at the row's full size by CreateFile.
  slot.reserved += kAllocationUnitBytes;
  return true;
}

void tFlashDevice::WriteBlock(int16_t index, int32_t offset, const uint8_t* data) {
  if (writeLocked_ || !IsValidFile(index) || !data || offset < 0) return;
  tSlot& slot = slots_[index];
  // Only whole sectors inside the row are taken. For a row of 49152 bytes the last offset that
  // fits is 48640; the 64-bit sum cannot overflow.
  if (!slot.buffer || int64_t{offset} + kSectorBytes > kRowTable[index].size) return;
  std::memcpy(slot.buffer.AtByte(offset), data, kSectorBytes);
}

void tFlashDevice::CloseWrite(int16_t index, int32_t finalSize) {
  if (writeLocked_ || !IsValidFile(index)) return;
  tSlot& slot = slots_[index];
  const tRow& row = kRowTable[index];
  if (slot.buffer && finalSize == slot.announced && finalSize > 0 && finalSize <= row.size &&
      fd_ >= 0) {
    // Whole blocks below the final size, at the file's own place.
    const int32_t blocks = (finalSize + kSectorBytes - 1) / kSectorBytes;
    // A final size of 1000 gives 2 blocks, so 1024 bytes are written.
    const size_t bytes = static_cast<size_t>(blocks) * kSectorBytes;
    // The cap matters only for a row whose size is not a whole number of sectors; without it the
    // rounding could run into the next file.
    const size_t kept = bytes <= static_cast<size_t>(row.size) ? bytes : static_cast<size_t>(row.size);
    const uint8_t* data = slot.buffer.AtByte(0);
    platform::NoParkRegion region;
    WriteAt(fd_, data, kept, static_cast<off_t>(row.address));
  }
  // The buffer goes whether or not the image was written, so a file closed at another size than
  // announced leaves the image unchanged.
  slot.buffer.Reset();
  slot.announced = 0;
  slot.reserved = 0;
}

const uint8_t* tFlashDevice::ReadBlock(int16_t index, int32_t offset) {
  uint8_t* buffer = BlockBuffer();
  if (!buffer || !IsValidFile(index) || offset < 0 || offset >= kRowTable[index].size) {
    return nullptr;
  }
  // Clearing first means a read cut short by the end of the image leaves zeros, not bytes of the
  // block read before. The buffer is shared by all reads, so a result holds only until the next
  // one.
  std::memset(buffer, 0, kSectorBytes);
  if (fd_ < 0) return nullptr;
  const off_t at = static_cast<off_t>(kRowTable[index].address) + offset;
  platform::NoParkRegion region;
  // Bytes never written read as erased zeros.
  if (ReadAt(fd_, buffer, kSectorBytes, at) < 0) return nullptr;
  return buffer;
}

}  // namespace storage
