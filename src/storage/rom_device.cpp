#include "storage/rom_device.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/unit_files.h"
#include "kernel/debug_trace.h"
#include "platform/thread.h"
#include "storage/file_types.h"
#include "storage/host_io.h"

namespace storage {

namespace {

constexpr char kImageName[] = "BackGroundMap16.sp0";
constexpr uint8_t kTableSignature[] = {0xA5, 0x5A};
constexpr uint8_t kRawMapSignature[] = {0x55, 0xAA};
constexpr int kCountOffset = 10;
constexpr int kEntriesOffset = 14;
constexpr int kEntryBytes = 10;

// Built-in file types of the kinds (storage/file_types.h).
constexpr int32_t kBackgroundMapType = 1;
constexpr int32_t kSonarChartType = 15;

int32_t Le32(const uint8_t* p) {
  return static_cast<int32_t>(uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 |
                              uint32_t{p[3]} << 24);
}

}  // namespace

tRomDevice::tRomDevice(int16_t instance, int16_t deviceIndex)
    : tStorageDevice(instance, deviceIndex, kRomKind) {
  sectorSize_ = kSectorBytes;
  AllocateBlockBuffer(kSectorBytes);
  fileSlotCount_ = 1;
  mounted_ = true;
  present_ = false;
  freeBytes_ = 0;
}

tRomDevice::~tRomDevice() {
  CloseImage();
}

void tRomDevice::CloseImage() {
  if (fd_ < 0) return;
  platform::NoParkRegion region;
  close(fd_);
  fd_ = -1;
}

void tRomDevice::Mount() {
  mounting_ = true;
  for (tEntry& entry : files_) entry.kind = 0;
  {
    // The folder of the program's flash image, then the image's own name
    // with the instance as its last digit. The strings come from the C
    // library's heap: the task must not be parked while it holds them.
    platform::NoParkRegion region;
    const std::string flash = FlashImageFileName();
    const size_t slash = flash.rfind('/');
    path_ = (slash == std::string::npos ? std::string() : flash.substr(0, slash + 1)) + kImageName;
    path_.back() = static_cast<char>('0' + Instance() % 10);
  }
  CloseImage();
  {
    platform::NoParkRegion region;
    fd_ = open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st;
    imageBytes_ = fd_ >= 0 && fstat(fd_, &st) == 0 ? st.st_size : 0;
  }
  const bool read = ReadImage(0);
  const uint8_t* block = BlockBuffer();
  if (read && std::memcmp(block, kTableSignature, sizeof kTableSignature) == 0) {
    const int32_t count = Le32(block + kCountOffset);
    const int32_t taken = count < 0 ? 0 : count > kMaxFiles ? kMaxFiles : count;
    for (int32_t i = 0; i < taken; ++i) {
      const uint8_t* at = block + kEntriesOffset + kEntryBytes * i;
      files_[i].offset = Le32(at);
      files_[i].size = Le32(at + 4);
      files_[i].kind = static_cast<int16_t>(at[8] | at[9] << 8);
    }
    fileSlotCount_ = static_cast<int16_t>(taken);
    present_ = true;
    mounting_ = false;
    lastTrace_ = nullptr;
    return;
  }
  files_[0].offset = 0;
  files_[0].size = kRomBytes;
  files_[0].kind = kBackgroundMap;
  fileSlotCount_ = 1;
  present_ = read && std::memcmp(block, kRawMapSignature, sizeof kRawMapSignature) == 0;
  // The poll mounts a missing ROM again every second: the trace tells once,
  // until the image changes.
  const char* why = present_ ? nullptr : read ? "ROM: No sp0" : "No ROM found";
  if (why && why != lastTrace_) DebugPrintf("%s", why);
  lastTrace_ = why;
  mounting_ = false;
}

bool tRomDevice::ReadImage(int64_t address) {
  uint8_t* buffer = BlockBuffer();
  if (fd_ < 0 || !buffer || address < 0 || address >= imageBytes_) return false;
  std::memset(buffer, 0, kSectorBytes);
  platform::NoParkRegion region;
  // Where the image ends the rest of the block stays zero.
  return ReadAt(fd_, buffer, kSectorBytes, static_cast<off_t>(address)) >= 0;
}

bool tRomDevice::IsValidFile(int16_t index) const {
  return index >= 0 && index < fileSlotCount_;
}

int32_t tRomDevice::GetFileSize(int16_t index) const {
  return IsValidFile(index) ? files_[index].size : 0;
}

int32_t tRomDevice::GetFileType(int16_t index) const {
  if (!IsValidFile(index)) return 0;
  switch (files_[index].kind) {
    case kBackgroundMap:
      return kBackgroundMapType;
    case kDemoChart:
      return kChartFileType;
    case kDemoSonarChart:
      return kSonarChartType;
    default:
      return 0;
  }
}

tString tRomDevice::GetFileName(int16_t index) const {
  if (!IsValidFile(index)) return tString();
  switch (files_[index].kind) {
    case kBackgroundMap:
      return tString::FromText("Background Map.bt5");
    case kDemoChart:
      return tString::FromText("Demo Vector Chart.001");
    case kDemoSonarChart:
      return tString::FromText("Demo Sonar Chart.blg");
    default:
      return tString();
  }
}

void tRomDevice::SetFileTag(int16_t index, int32_t tag) {
  if (index >= 0 && index < kMaxFiles) files_[index].tag = tag;
}

int32_t tRomDevice::GetFileTag(int16_t index) const {
  return IsValidFile(index) ? files_[index].tag : -1;
}

const uint8_t* tRomDevice::ReadBlock(int16_t index, int32_t offset) {
  if (!present_ && !mounting_) Mount();
  if (!IsValidFile(index) || offset < 0) return nullptr;
  // Outside the ROM's 16 MB, or past what the image holds, there is nothing
  // to read: the unit's own answer (the ROM's start) would hand the reader
  // bytes of another file.
  const int64_t address = int64_t{files_[index].offset} + offset;
  if (address < 0 || address >= kRomBytes) return nullptr;
  return ReadImage(address) ? BlockBuffer() : nullptr;
}

}  // namespace storage
