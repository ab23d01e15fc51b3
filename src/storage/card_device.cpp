/*
 * Presents a storage card as numbered file slots, whichever of two layouts it carries: a FAT
 * volume reached through the Fat calls, or a native layout of fixed-size blocks with its own
 * directory. Mounting tries FAT first and falls back to the native directory, and fatMode_ then
 * picks the branch in the file methods. FAT slots are records holding a path and a handle opened
 * when needed; native slots are parallel tables in memory that WriteDirectory puts back on the
 * card. A write starts with CreateFile or OpenForWrite, goes on with ExtendFile and WriteBlock,
 * and ends with CloseWrite, which settles the size. The image-file card at the end supplies the
 * sectors from a host file, which has to be open before the common mount runs.
 */
#include "storage/card_device.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/unit_files.h"
#include "kernel/checksum.h"
#include "kernel/date_time.h"
#include "platform/thread.h"
#include "storage/block_cache.h"
#include "storage/fat_volume.h"
#include "storage/file_types.h"
#include "storage/flash_manager.h"

namespace storage {

namespace {

// The native header holds the format word at 0, the slot count at 4 and the label from 6. The
// records follow at 36, then the link table, then a 16-bit checksum.
constexpr int32_t kDirectoryHeaderBytes = 36;
// One directory record: size at 0, first block at 4, attributes at 6, type at 8, name from 10 and
// time at 40, which makes 44 bytes. MountNative and WriteDirectory both spell out these offsets,
// so a change to one needs the same change in the other.
constexpr int32_t kRecordBytes = 44;
constexpr uint16_t kFormatWord = 0x0200;
constexpr int kFatMountAttempts = 6;
// A soft limit on the handles counted in gFatHandlesOpen. KeepHandleBudget closes idle ones to get
// below it, but a file that is in use keeps its handle even when the count is over.
constexpr int32_t kHandleBudget = 19;
constexpr size_t kMaxFatPath = 254;
constexpr int kMaxFolderDepth = 64;

// FAT handles of every card device together.
int32_t gFatHandlesOpen = 0;

uint16_t Le16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}
uint32_t Le32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}
// Only the low 16 bits are stored, so a negative block number or type cast to unsigned keeps its
// bit pattern: -1 becomes FF FF and reads back as -1 through Le16 and a cast to int16_t.
void Put16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// Changes ASCII letters only. The bytes of multi-byte UTF-8 characters lie outside a to z and pass
// through unchanged.
std::string Upper(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}

// The last path component, in UTF-8.
std::string LastComponent(const std::string& path) {
  const size_t slash = path.find_last_of('\\');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Lower(const tString& name) {
  tString lower = name;
  lower.ToLower();
  return lower.ToUtf8();
}

// A name as the native directory keeps it: 8-bit text, NUL-padded.
void PackName(const tString& name, uint8_t (&out)[tFatDevice::kNameBytes]) {
  // A name that fills the field has no NUL after it, so readers pass the field length along with
  // the pointer. If the text conversion gives nothing, the field stays all zero.
  std::memset(out, 0, sizeof out);
  tSharedPtr text = name.ToText();
  if (!text) return;
  const char* bytes = text.AtChar(0);
  const size_t length = std::strlen(bytes);
  std::memcpy(out, bytes, length < sizeof out ? length : sizeof out);
}

void SetClockFrom(int32_t time) {
  const tDateTime t(time);
  FatSetClock(t.hours, t.minutes, t.seconds, t.day, t.month, t.year);
}

}  // namespace

tFatDevice::tFatDevice(int16_t instance, int16_t deviceIndex, int32_t kind)
    : tSectorCard(instance, deviceIndex, kind) {}

tFatDevice::~tFatDevice() {
  // Closing the handles first also takes them off the count shared by the card devices; handles
  // left counted would shrink the budget of the other cards for good.
  CloseOwnHandles();
  if (fatMode_) {
    FatUnmountVolume(DeviceIndex());
    // Other mounts of the volume counted on this card: none may use it now.
    FatResetVolume(DeviceIndex());
  }
}

int32_t tFatDevice::OpenFatHandles() {
  return gFatHandlesOpen;
}

// ===========================================================================
// Mounting

void tFatDevice::Mount() {
  CloseOwnHandles();
  fatRecords_.clear();
  lists_.clear();
  records_.clear();
  links_.clear();
  fatMode_ = true;
  readBuffer_.Reset();
  int32_t count = 0;
  // This call may also set sectorSize_, as the image card's version does, so it has to come before
  // the tests and divisions by the sector size.
  GetSectorCount(count);
  // A native block must be a whole number of sectors, since block numbers are turned into sector
  // numbers by multiplication. A card that fails here counts as absent, not just as unreadable.
  if (count <= 0 || sectorSize_ <= 0 || kBlockBytes % sectorSize_ != 0) {
    freeBytes_ = 0;
    present_ = false;
    mounted_ = false;
    fatMode_ = false;
    return;
  }
  present_ = true;
  sectorCount_ = count;
  totalBlocks_ = count / (kBlockBytes / sectorSize_);
  // Blocks past this limit are out of reach of the native layout; on a larger card only the front
  // part is used. FAT access does not go through this count.
  if (totalBlocks_ > kMaxNativeBlocks) totalBlocks_ = kMaxNativeBlocks;

  FatResetVolume(DeviceIndex());
  bool fat = false;
  for (int attempt = 0; attempt < kFatMountAttempts && !fat; ++attempt) {
    fat = FatMountVolume(DeviceIndex()) == 1;
  }
  if (fat) {
    // One sector of buffer for ReadBlock. Without memory for it the card still mounts and lists
    // its files, but reading a FAT file gives null.
    void* buffer = AllocArrayBlock(sectorSize_, 1);
    if (buffer) readBuffer_.Assign(buffer);
    mounted_ = true;
    fatMode_ = true;
    ListFatFiles();
    return;
  }
  fatMode_ = false;
  MountNative();
}

void tFatDevice::Unmount() {
  // IsValidFile goes by the size of lists_, so emptying it makes every native slot invalid at
  // once.
  lists_.clear();
  CloseOwnHandles();
  if (fatMode_) FatResetVolume(DeviceIndex());
}

// ===========================================================================
// Native layout

int32_t tFatDevice::DirectoryBlocks() const {
  // 38 is the 36-byte header plus the 2-byte checksum. With 10 slots and 1000 blocks the directory
  // takes 440 + 2000 + 38 = 2478 bytes, rounded up to whole blocks. fileSlotCount_ and
  // totalBlocks_ must already be set when this is called.
  const int64_t bytes = int64_t{kRecordBytes} * fileSlotCount_ + 2 * int64_t{totalBlocks_} + 38;
  return static_cast<int32_t>((bytes + kBlockBytes - 1) / kBlockBytes);
}

bool tFatDevice::ReadCardBlock(int32_t block, uint8_t* out) {
  if (block < 0 || block >= totalBlocks_) return false;
  const int32_t perBlock = kBlockBytes / sectorSize_;
  const int most = GetMaxReadSectors() > 0 ? GetMaxReadSectors() : 1;
  // Splits the block into transfers the card accepts: a block of 16 sectors on a card that reads
  // at most 6 at once goes as 6, 6 and 4. Each piece is copied out before the next read, because
  // the next read may reuse the same buffer.
  for (int32_t done = 0; done < perBlock;) {
    const int n = perBlock - done < most ? perBlock - done : most;
    const uint8_t* data = ReadSectors(block * perBlock + done, n);
    if (!data) return false;
    std::memcpy(out + done * sectorSize_, data, static_cast<size_t>(n) * sectorSize_);
    done += n;
  }
  return true;
}

// The counterpart of ReadCardBlock, with the card's write limit instead. It stops at the first
// failed transfer, so on false the earlier sectors of the block may already be written.
bool tFatDevice::WriteCardBlock(int32_t block, const uint8_t* data) {
  if (block < 0 || block >= totalBlocks_) return false;
  const int32_t perBlock = kBlockBytes / sectorSize_;
  const int most = GetMaxWriteSectors() > 0 ? GetMaxWriteSectors() : 1;
  for (int32_t done = 0; done < perBlock;) {
    const int n = perBlock - done < most ? perBlock - done : most;
    if (!WriteSectors(block * perBlock + done, data + done * sectorSize_, n)) return false;
    done += n;
  }
  return true;
}

void tFatDevice::MountNative() {
  mounted_ = false;
  std::vector<uint8_t> image;
  uint8_t block[kBlockBytes];
  bool accepted = false;
  // The second copy of the directory is looked at only when the first one is rejected. Each
  // continue below rejects a copy; accepted is set only after the checksum has matched.
  for (int copy = 0; copy < 2 && !accepted; ++copy) {
    if (!ReadCardBlock(CardBlock(copy, 0), block)) {
      // The card does not answer: it is not there after all.
      present_ = false;
      return;
    }
    // The cast to int16_t turns a count of 0x8000 or more into a negative number, which the range
    // test on the next line then refuses.
    const int32_t slots = static_cast<int16_t>(Le16(block + 4));
    if ((Le16(block) >> 8) > 2 || slots < 1 || slots > kMaxNativeSlots) continue;
    // Set before the copy is accepted because DirectoryBlocks computes from it. A later rejection
    // is undone either by the next copy's count or by the reset to 0 after the loop.
    fileSlotCount_ = static_cast<int16_t>(slots);
    const int32_t d = DirectoryBlocks();
    // The last block of this copy must lie on the card; a damaged slot count could otherwise ask
    // for a directory larger than the card.
    if (d <= 0 || CardBlock(copy, d - 1) >= totalBlocks_) continue;
    image.assign(static_cast<size_t>(d) * kBlockBytes, 0);
    std::memcpy(image.data(), block, kBlockBytes);
    bool whole = true;
    for (int32_t j = 1; j < d && whole; ++j) {
      whole = ReadCardBlock(CardBlock(copy, j), image.data() + size_t(j) * kBlockBytes);
    }
    if (!whole) continue;
    // The checksum covers header, records and link table and is stored right behind them. Only the
    // low 16 bits of the byte sum are compared, and the padding up to the end of the last block
    // does not count.
    const size_t checked = size_t(kDirectoryHeaderBytes) + size_t(kRecordBytes) * slots + 2 * size_t(totalBlocks_);
    const uint16_t sum = static_cast<uint16_t>(ByteSum32(image.data(), static_cast<int32_t>(checked)));
    if (sum != Le16(image.data() + checked)) continue;
    directoryBlocks_ = static_cast<int16_t>(d);
    accepted = true;
  }
  if (!accepted) {
    fileSlotCount_ = 0;
    return;
  }

  std::memcpy(label_, image.data() + 6, kLabelBytes);
  records_.assign(static_cast<size_t>(fileSlotCount_), tRecord());
  for (int16_t i = 0; i < fileSlotCount_; ++i) {
    const uint8_t* raw = image.data() + kDirectoryHeaderBytes + kRecordBytes * i;
    tRecord& r = records_[static_cast<size_t>(i)];
    r.size = static_cast<int32_t>(Le32(raw));
    r.firstBlock = static_cast<int16_t>(Le16(raw + 4));
    r.attributes = static_cast<int16_t>(Le16(raw + 6));
    r.type = static_cast<int16_t>(Le16(raw + 8));
    std::memcpy(r.name, raw + 10, kNameBytes);
    r.time = static_cast<int32_t>(Le32(raw + 40));
  }
  links_.assign(static_cast<size_t>(totalBlocks_), 0);
  const uint8_t* table = image.data() + kDirectoryHeaderBytes + kRecordBytes * fileSlotCount_;
  // The links as the card has them, used only to follow the chains below. Afterwards the table is
  // rebuilt from the chains that were accepted.
  for (int32_t b = 0; b < totalBlocks_; ++b) links_[static_cast<size_t>(b)] = static_cast<int16_t>(Le16(table + 2 * b));

  // Each file's chain: it ends where it covers the size, links to itself,
  // leaves the data area, or comes back to a block already taken (a loop,
  // or another file's block).
  lists_.assign(static_cast<size_t>(fileSlotCount_), tBlockList());
  // One mark per block, shared by all files: a block goes to the first slot that reaches it, and a
  // later file's chain stops there. This is also what ends a chain that loops.
  std::vector<uint8_t> taken(static_cast<size_t>(totalBlocks_), 0);
  int64_t used = 0;
  for (int16_t i = 0; i < fileSlotCount_; ++i) {
    tRecord& r = records_[static_cast<size_t>(i)];
    if (r.size <= 0) {
      r.size = 0;
      continue;
    }
    tBlockList& list = lists_[static_cast<size_t>(i)];
    int64_t covered = 0;
    int32_t b = r.firstBlock;
    while (covered < r.size && b >= DataStart() && b < totalBlocks_ && !taken[static_cast<size_t>(b)]) {
      taken[static_cast<size_t>(b)] = 1;
      list.blocks.push_back(static_cast<int16_t>(b));
      covered += kBlockBytes;
      const int32_t next = links_[static_cast<size_t>(b)];
      if (next == b) break;
      b = next;
    }
    // A file whose chain is too short is cut to what was found. If the size calls for three blocks
    // but the second links to itself, the file becomes exactly two blocks long.
    if (covered < r.size) r.size = static_cast<int32_t>(covered);
    // Not even the first block was usable. The slot is left not present, which makes it free for
    // CreateFile.
    if (list.blocks.empty()) {
      r.size = 0;
      r.firstBlock = 0;
      continue;
    }
    list.present = true;
    used += covered;
  }
  // The link table as the files have it; blocks of no file are free.
  std::fill(links_.begin(), links_.end(), 0);
  for (const tBlockList& list : lists_) {
    // In the link table 0 means free and a block that links to itself ends a chain. A file on
    // blocks 7, 9 and 12 gives 7 to 9, 9 to 12 and 12 to 12.
    for (size_t k = 0; k < list.blocks.size(); ++k) {
      const int16_t b = list.blocks[k];
      links_[static_cast<size_t>(b)] = k + 1 < list.blocks.size() ? list.blocks[k + 1] : b;
    }
  }
  // Space is counted in whole blocks, so the unused tail of a file's last block is not free space.
  const int64_t data = int64_t{totalBlocks_ - DataStart()} * kBlockBytes;
  freeBytes_ = data > used ? static_cast<uint64_t>(data - used) : 0;
  mounted_ = true;
}

void tFatDevice::ResetNativeFreeBytes() {
  int64_t used = 0;
  for (const tBlockList& list : lists_) used += int64_t(list.blocks.size()) * kBlockBytes;
  const int64_t data = int64_t{totalBlocks_ - DataStart()} * kBlockBytes;
  freeBytes_ = data > used ? static_cast<uint64_t>(data - used) : 0;
}

// Takes the first free block from the start of the data area and makes it the end of a chain; the
// block given as after, if it is in the data area, is linked to it. Pass -1 to begin a new file.
// The caller must add the result to the file's block list, since list and links have to agree. It
// returns -1 when no block is free, and nothing reaches the card until WriteDirectory.
int32_t tFatDevice::AllocateBlock(int32_t after) {
  for (int32_t b = DataStart(); b < totalBlocks_; ++b) {
    if (links_[static_cast<size_t>(b)] != 0) continue;
    links_[static_cast<size_t>(b)] = static_cast<int16_t>(b);
    if (after >= DataStart() && after < totalBlocks_) links_[static_cast<size_t>(after)] = static_cast<int16_t>(b);
    freeBytes_ = freeBytes_ >= uint64_t(kBlockBytes) ? freeBytes_ - kBlockBytes : 0;
    return b;
  }
  return -1;
}

// Keeps the first keep blocks and frees the rest; keep must not exceed the list's length, which
// CloseWrite checks first. Keeping 1 of the blocks 7, 9 and 12 sets the links of 9 and 12 to 0 and
// makes 7 link to itself, so the shortened chain ends properly.
void tFatDevice::FreeBlocks(std::vector<int16_t>& blocks, size_t keep) {
  for (size_t k = keep; k < blocks.size(); ++k) {
    links_[static_cast<size_t>(blocks[k])] = 0;
    freeBytes_ += kBlockBytes;
  }
  blocks.resize(keep);
  if (keep > 0) links_[static_cast<size_t>(blocks.back())] = blocks.back();
}

// Builds the whole directory in memory from records_, lists_ and links_, then writes it to each
// copy. Callers change the tables first and call this last, as the card sees a change only here.
bool tFatDevice::WriteDirectory() {
  const int32_t d = directoryBlocks_;
  if (d <= 0) return false;
  std::vector<uint8_t> image(static_cast<size_t>(d) * kBlockBytes, 0);
  Put16(image.data(), kFormatWord);
  Put16(image.data() + 4, static_cast<uint32_t>(fileSlotCount_));
  std::memcpy(image.data() + 6, label_, kLabelBytes);
  for (int16_t i = 0; i < fileSlotCount_; ++i) {
    uint8_t* raw = image.data() + kDirectoryHeaderBytes + kRecordBytes * i;
    const tRecord& r = records_[static_cast<size_t>(i)];
    const tBlockList& list = lists_[static_cast<size_t>(i)];
    // An unused slot goes out with size 0 and first block 0, which MountNative reads back as empty
    // whatever its other fields hold.
    Put32(raw, static_cast<uint32_t>(list.present ? r.size : 0));
    Put16(raw + 4, static_cast<uint32_t>(list.present && !list.blocks.empty() ? list.blocks.front() : 0));
    Put16(raw + 6, static_cast<uint32_t>(r.attributes));
    Put16(raw + 8, static_cast<uint32_t>(r.type));
    std::memcpy(raw + 10, r.name, kNameBytes);
    Put32(raw + 40, static_cast<uint32_t>(r.time));
  }
  uint8_t* table = image.data() + kDirectoryHeaderBytes + kRecordBytes * fileSlotCount_;
  for (int32_t b = 0; b < totalBlocks_; ++b) Put16(table + 2 * b, static_cast<uint16_t>(links_[static_cast<size_t>(b)]));
  const size_t checked = size_t(kDirectoryHeaderBytes) + size_t(kRecordBytes) * fileSlotCount_ + 2 * size_t(totalBlocks_);
  // Computed last, since the sum covers everything placed in the image before it.
  Put16(image.data() + checked, ByteSum32(image.data(), static_cast<int32_t>(checked)) & 0xFFFF);
  bool ok = true;
  for (int copy = 0; copy < directoryCopies_; ++copy) {
    // The write stands before the && so that it is tried even after an earlier one has failed. The
    // copies are written one after the other, so with two of them a stop halfway leaves the other
    // whole for MountNative.
    for (int32_t j = 0; j < d; ++j) ok = WriteCardBlock(CardBlock(copy, j), image.data() + size_t(j) * kBlockBytes) && ok;
  }
  return ok;
}

// Finds the card sector holding a byte of a file: the offset picks an entry of the block list, and
// the rest of the offset picks the sector within that block. An offset in the file's second block
// thus uses list.blocks[1], wherever that lies on the card. The result is -1 when there is no such
// sector.
int32_t tFatDevice::NativeSector(int16_t index, int32_t offset) const {
  if (index < 0 || index >= static_cast<int16_t>(lists_.size()) || offset < 0) return -1;
  const tBlockList& list = lists_[static_cast<size_t>(index)];
  const size_t which = static_cast<size_t>(offset / kBlockBytes);
  // Past the end of the file's blocks nothing is addressed.
  if (!list.present || which >= list.blocks.size()) return -1;
  return (list.blocks[which] * kBlockBytes + offset % kBlockBytes) / sectorSize_;
}

bool tFatDevice::NativeIsChart(int16_t index) const {
  return records_[static_cast<size_t>(index)].type == kChartFileType;
}

tString tFatDevice::NativeName(int16_t index) const {
  return tString::FromText(reinterpret_cast<const char*>(records_[static_cast<size_t>(index)].name), kNameBytes);
}

// ===========================================================================
// FAT listing

std::string tFatDevice::VolumeRoot() const {
  return std::string(1, static_cast<char>('A' + DeviceIndex())) + ":\\";
}

// Does nothing on a record without a handle, so it can be called on any record. The device's count
// and the shared count must change together with the handle, here and wherever one is opened.
void tFatDevice::CloseHandle(tFatRecord& record) {
  if (record.handle < 0) return;
  FatClose(record.handle);
  record.handle = -1;
  --handlesOpen_;
  --gFatHandlesOpen;
}

void tFatDevice::CloseOwnHandles() {
  for (tFatRecord& record : fatRecords_) CloseHandle(record);
}

// Called before an open to make room. With 19 handles counted it closes one idle handle, leaving
// 18, so the new one brings the count back to 19. It walks only this card's records, though
// handles of other cards are in the count too.
void tFatDevice::KeepHandleBudget() {
  for (size_t i = 0; i < fatRecords_.size() && i < size_t(kFatFileSlots) && gFatHandlesOpen >= kHandleBudget; ++i) {
    if (fatRecords_[i].opens == 0) CloseHandle(fatRecords_[i]);
  }
}

void tFatDevice::ListFatFiles() {
  fileSlotCount_ = kFatFileSlots;
  // Cleared first because ListFolder fills the label only when it meets a label entry.
  std::memset(label_, 0, sizeof label_);
  CloseOwnHandles();
  fatRecords_.clear();
  ListFolder(VolumeRoot(), 0);
  UpdateFatFreeBytes();
}

void tFatDevice::ListFolder(const std::string& folder, int depth) {
  if (depth > kMaxFolderDepth) return;
  tFatFind find;
  const std::string pattern = folder + "*.*";
  // The folder is compared without its drive root and with its closing backslash, so only that
  // exact folder matches, not the folders below it. Files in it are charts whatever their
  // extension.
  const bool charts = Upper(folder.substr(VolumeRoot().size())) == "NAVIONIC\\CHARTS\\";
  // Subfolders are collected here and visited after FatFindClose, so the recursion does not hold
  // one open search per level.
  std::vector<std::string> folders;
  for (int32_t found = FatFindFirst(find, pattern.c_str()); found; found = FatFindNext(find)) {
    const std::string shortName = find.extension[0] ? std::string(find.name) + "." + find.extension : find.name;
    const std::string name = find.longName[0] ? std::string(find.longName) : shortName;
    // Both bits are tested so that only an entry with the label bit and without the directory bit
    // is taken as the volume label.
    if ((find.attributes & (kFatLabel | kFatDirectory)) == kFatLabel) {
      std::string label = find.longName[0] ? std::string(find.longName) : std::string(find.name) + find.extension;
      while (!label.empty() && label.back() == ' ') label.pop_back();
      std::memset(label_, 0, sizeof label_);
      std::memcpy(label_, label.data(), label.size() < 29 ? label.size() : 29);
      continue;
    }
    if (find.attributes & kFatDirectory) {
      // The entries . and .. have to be skipped, or the listing would go round in the same folders
      // until the depth limit.
      if (find.name[0] == '.' || find.longName[0] == '.' || find.attributes & kFatHidden) continue;
      folders.push_back(folder + name + "\\");
      continue;
    }
    if (find.attributes & kFatHidden) continue;
    if (fatRecords_.size() >= size_t(kFatFileSlots)) break;
    const std::string extension = Upper(find.extension);
    tFatRecord record;
    record.inUse = true;
    record.path = folder + name;
    if (record.path.size() > kMaxFatPath) continue;
    // The type decides more than how a file is shown: OpenForWrite, RenameFile, DeleteFile and
    // Format refuse to act on charts.
    record.type = charts || extension == "NAV" || extension == "001" || extension == "NV2"
                      ? kChartFileType
                      : FileTypeFromExtension(tString::FromUtf8(find.extension));
    // A FAT file can be almost 4 GB, more than the signed size can hold, so larger sizes are
    // reported as 2147483647.
    record.size = find.size > INT32_MAX ? INT32_MAX : static_cast<int32_t>(find.size);
    fatRecords_.push_back(std::move(record));
  }
  FatFindClose(find);
  for (const std::string& sub : folders) {
    if (sub.size() <= kMaxFatPath) ListFolder(sub, depth + 1);
  }
}

void tFatDevice::UpdateFatFreeBytes() {
  freeBytes_ = FatFreeSpace(DeviceIndex());
}

// The one gate from a slot number to a FAT record: null in native mode, for a number out of range
// and for a slot whose file was removed. The pointer goes into a vector, so it must not be kept
// across a CreateFile, which may grow it.
tFatDevice::tFatRecord* tFatDevice::FatRecord(int16_t index) {
  if (!fatMode_ || index < 0 || static_cast<size_t>(index) >= fatRecords_.size()) return nullptr;
  tFatRecord& record = fatRecords_[static_cast<size_t>(index)];
  return record.inUse ? &record : nullptr;
}

const tFatDevice::tFatRecord* tFatDevice::FatRecord(int16_t index) const {
  return const_cast<tFatDevice*>(this)->FatRecord(index);
}

bool tFatDevice::HasChartFile() const {
  for (int16_t i = 0; i < fileSlotCount_; ++i) {
    if (IsValidFile(i) && GetFileType(i) == kChartFileType) return true;
  }
  return false;
}

// Compares without regard to case, and in FAT mode by the last path component only, so files in
// different folders clash too. RenameFile passes its own slot as except, which lets a file change
// only the case of its name.
bool tFatDevice::NameTaken(const tString& name, int16_t except) const {
  const std::string wanted = Lower(name);
  for (int16_t i = 0; i < fileSlotCount_; ++i) {
    if (i != except && IsValidFile(i) && Lower(GetFileName(i)) == wanted) return true;
  }
  return false;
}

// ===========================================================================
// Files

bool tFatDevice::IsValidFile(int16_t index) const {
  if (fatMode_) return FatRecord(index) != nullptr;
  return index >= 0 && static_cast<size_t>(index) < lists_.size() && lists_[static_cast<size_t>(index)].present;
}

int32_t tFatDevice::GetFileSize(int16_t index) const {
  if (fatMode_) {
    const tFatRecord* record = FatRecord(index);
    return record ? record->size : 0;
  }
  return IsValidFile(index) ? records_[static_cast<size_t>(index)].size : 0;
}

int16_t tFatDevice::GetFileAttributes(int16_t index) const {
  if (fatMode_) {
    const tFatRecord* record = FatRecord(index);
    uint8_t attributes = 0;
    return record && FatGetAttributes(record->path.c_str(), attributes) ? attributes : 0;
  }
  return IsValidFile(index) ? records_[static_cast<size_t>(index)].attributes : 0;
}

int32_t tFatDevice::GetFileType(int16_t index) const {
  if (fatMode_) {
    const tFatRecord* record = FatRecord(index);
    return record ? record->type : 0;
  }
  return IsValidFile(index) ? records_[static_cast<size_t>(index)].type : 0;
}

tString tFatDevice::GetFileName(int16_t index) const {
  if (!fatMode_) return IsValidFile(index) ? NativeName(index) : tString();
  const tFatRecord* record = FatRecord(index);
  if (!record) return tString();
  tString name = tString::FromUtf8(LastComponent(record->path));
  name.Capitalize();
  const int dot = name.FindLastChar('.');
  if (dot >= 0) {
    // Mid takes its first and last position, both included. In a name of 8 characters with the dot
    // at 4, Mid(4, 7) is the extension with its dot and Mid(0, 3) is what stands before it.
    tString extension = name.Mid(dot, name.Length() - 1);
    extension.ToLower();
    name = name.Mid(0, dot - 1) + extension;
  }
  return name;
}

int32_t tFatDevice::GetFileTime(int16_t index) const {
  if (!fatMode_) return IsValidFile(index) ? records_[static_cast<size_t>(index)].time : 0;
  const tFatRecord* record = FatRecord(index);
  if (!record) return 0;
  tFatFind find;
  // The record keeps no time, so the directory entry is looked up by its full path on each call.
  if (!FatFindFirst(find, record->path.c_str())) return 0;
  FatFindClose(find);
  tDateTime t;
  // FAT packs the time as hours, minutes and half seconds: 0x6DAF gives 13:45 and 15 * 2 = 30
  // seconds. The date packs years since 1980, month and day: 0x46C9 gives 35, 6 and 9, that is 9
  // June 2015.
  t.seconds = static_cast<int16_t>(2 * (find.writeTime & 0x1F));
  t.minutes = static_cast<int16_t>(find.writeTime >> 5 & 0x3F);
  t.hours = static_cast<int16_t>(find.writeTime >> 11);
  t.day = static_cast<int16_t>(find.writeDate & 0x1F);
  t.month = static_cast<int16_t>(find.writeDate >> 5 & 0x0F);
  t.year = static_cast<int16_t>(1980 + (find.writeDate >> 9));
  // The unit's clock starts in 2000; older stamps and broken dates give 0.
  if (t.year < 2000 || t.month < 1 || t.month > 12 || t.day < 1) return 0;
  return t.ToSeconds();
}

tString tFatDevice::GetLabel() const {
  if (!present_ || !mounted_) return tString();
  tString label = tString::FromText(reinterpret_cast<const char*>(label_), kLabelBytes);
  // The native label is returned as stored; only a FAT label has its trailing blanks removed and
  // its case adjusted. A label of nothing but blanks becomes empty.
  if (!fatMode_) return label;
  int end = label.Length();
  while (end > 0 && label.At(end - 1) == kBlankUnit) --end;
  label = end > 0 ? label.Mid(0, end - 1) : tString();
  label.Capitalize();
  return label;
}

bool tFatDevice::OpenFile(int16_t index) {
  if (!fatMode_) return true;
  tFatRecord* record = FatRecord(index);
  if (!record) return false;
  // Only counts the user. The handle is opened by the first ReadBlock, so opening a file that is
  // not read uses up no handle.
  ++record->opens;
  return true;
}

void tFatDevice::CloseFile(int16_t index) {
  tFatRecord* record = FatRecord(index);
  // The handle stays open for a later read; with the count at 0, KeepHandleBudget may close it
  // when room is needed.
  if (record && record->opens > 0) --record->opens;
}

bool tFatDevice::OpenForWrite(int16_t index) {
  if (!fatMode_) return IsValidFile(index) && !NativeIsChart(index);
  tFatRecord* record = FatRecord(index);
  if (!record || record->type == kChartFileType) return false;
  // A handle left from reading is read-only and cannot be used for writing. If the open below
  // fails, the record has no handle and the next ReadBlock opens one again.
  CloseHandle(*record);
  const int32_t handle = FatOpen(record->path.c_str(), kFatOpenReadWrite, kFatModeWritable);
  if (handle < 0) return false;
  record->handle = handle;
  ++handlesOpen_;
  ++gFatHandlesOpen;
  ++record->opens;
  record->writeFailed = false;
  return true;
}

// Reads one sector of a file and returns a pointer into a buffer that the next read overwrites, so
// callers must use or copy the data first. A FAT file must have been opened with OpenFile,
// OpenForWrite or CreateFile; a native one needs no open.
const uint8_t* tFatDevice::ReadBlock(int16_t index, int32_t offset) {
  if (!fatMode_) {
    const int32_t sector = NativeSector(index, offset);
    return sector < 0 ? nullptr : ReadSectors(sector, 1);
  }
  tFatRecord* record = FatRecord(index);
  if (!record || record->opens <= 0 || offset < 0 || !readBuffer_) return nullptr;
  if (record->handle < 0) {
    KeepHandleBudget();
    const int32_t handle = FatOpen(record->path.c_str(), kFatOpenRead, kFatModeReadOnly);
    if (handle < 0) return nullptr;
    record->handle = handle;
    ++handlesOpen_;
    ++gFatHandlesOpen;
  }
  bool error = false;
  if (FatSeek(record->handle, offset, 0, error) != offset || error) return nullptr;
  uint8_t* buffer = static_cast<uint8_t*>(readBuffer_.Get());
  const int32_t got = FatRead(record->handle, buffer, sectorSize_);
  if (got <= 0) return nullptr;
  // Clears what the last read left in the rest of the buffer. For a 700-byte file and 512-byte
  // sectors, the read at 512 brings 188 bytes and the other 324 become zeros.
  std::memset(buffer + got, 0, static_cast<size_t>(sectorSize_ - got));
  return buffer;
}

void tFatDevice::WriteBlock(int16_t index, int32_t offset, const uint8_t* data) {
  if (!fatMode_) {
    const int32_t sector = NativeSector(index, offset);
    if (sector >= 0 && data) WriteSectors(sector, data, 1);
    return;
  }
  tFatRecord* record = FatRecord(index);
  if (!record || record->opens <= 0 || record->writeFailed || record->handle < 0 || !data) return;
  bool error = false;
  if (FatSeek(record->handle, offset, 0, error) != offset || error ||
      FatWrite(record->handle, data, sectorSize_) != sectorSize_) {
    // There is no return value, so a failure is remembered here: later writes are dropped and
    // ExtendFile returns false, which is how the caller learns of it. OpenForWrite clears the
    // mark.
    record->writeFailed = true;
  }
  UpdateFatFreeBytes();
}

bool tFatDevice::ExtendFile(int16_t index) {
  if (!fatMode_) {
    if (!IsValidFile(index)) return false;
    tBlockList& list = lists_[static_cast<size_t>(index)];
    // The new block is chained behind the file's last one. The record's size does not change yet;
    // CloseWrite sets it from the final size.
    const int32_t block = AllocateBlock(list.blocks.empty() ? -1 : list.blocks.back());
    if (block < 0) return false;
    list.blocks.push_back(static_cast<int16_t>(block));
    return true;
  }
  tFatRecord* record = FatRecord(index);
  if (!record || record->opens <= 0 || record->writeFailed) return false;
  // Only the recorded size grows, by one cluster; the volume is not touched here. CloseWrite
  // replaces this provisional size.
  record->size += FatClusterSize(DeviceIndex());
  return true;
}

int32_t tFatDevice::GetAllocationUnit() const {
  return fatMode_ ? FatClusterSize(DeviceIndex()) : kBlockBytes;
}

void tFatDevice::CloseWrite(int16_t index, int32_t finalSize) {
  if (!fatMode_) {
    if (!IsValidFile(index) || finalSize <= 0) return;
    tBlockList& list = lists_[static_cast<size_t>(index)];
    tRecord& record = records_[static_cast<size_t>(index)];
    // Rounded up to whole blocks, in 64 bits because the sum could pass the 32-bit limit. With
    // four blocks and a final size of two and a half, three are needed and the fourth is freed.
    // With too few blocks, the size is cut to what they hold.
    const size_t needed = static_cast<size_t>((int64_t{finalSize} + kBlockBytes - 1) / kBlockBytes);
    if (list.blocks.size() < needed) {
      record.size = static_cast<int32_t>(list.blocks.size()) * kBlockBytes;
    } else {
      FreeBlocks(list.blocks, needed);
      record.size = finalSize;
    }
    WriteDirectory();
    return;
  }
  tFatRecord* record = FatRecord(index);
  if (!record || record->opens <= 0) return;
  // Other users still have the file open, so the handle and the size are left for the last one to
  // settle.
  if (--record->opens > 0) return;
  if (record->handle >= 0) {
    // WriteBlock writes whole sectors, so the file may end past its real data: 700 bytes in
    // 512-byte sectors leave 1024 on the volume, which are cut back to 700 here.
    if (finalSize >= 0 && FatFileSize(record->handle) > finalSize) FatTruncate(record->handle, finalSize);
    CloseHandle(*record);
  }
  record->size = finalSize;
  UpdateFatFreeBytes();
}

// Tags live in memory only. WriteDirectory does not store them and a new mount starts without
// them; GetFileTag gives -1 for a slot without a file.
void tFatDevice::SetFileTag(int16_t index, int32_t tag) {
  if (fatMode_) {
    if (tFatRecord* record = FatRecord(index)) record->tag = tag;
  } else if (IsValidFile(index)) {
    lists_[static_cast<size_t>(index)].tag = tag;
  }
}

int32_t tFatDevice::GetFileTag(int16_t index) const {
  if (fatMode_) {
    const tFatRecord* record = FatRecord(index);
    return record ? record->tag : -1;
  }
  return IsValidFile(index) ? lists_[static_cast<size_t>(index)].tag : -1;
}

// Makes an empty file that is already open for writing, so a FAT file needs no OpenForWrite and is
// finished by CloseWrite. outIndex stays -1 unless the result is kCreateOk.
int32_t tFatDevice::CreateFile(int32_t fileId, const tString& name, int32_t time, uint8_t attributes,
                               int32_t fileType, int32_t announcedSize, int16_t& outIndex) {
  outIndex = -1;
  if (!mounted_) return kCreateNotWritable;
  if (CheckFileName(name) != kNameLegal || name.IsEmpty()) return kCreateIllegalName;
  if (NameTaken(name, -1)) return kCreateNameExists;

  if (!fatMode_) {
    for (int16_t i = 0; i < fileSlotCount_; ++i) {
      tBlockList& list = lists_[static_cast<size_t>(i)];
      if (list.present) continue;
      // Taken before the slot is changed, so that a full card leaves the slot as it was. A card
      // without a free block gives the same result as one without a free slot.
      const int32_t block = AllocateBlock(-1);
      if (block < 0) return kCreateNoFreeSlot;
      list = tBlockList();
      list.present = true;
      list.blocks.push_back(static_cast<int16_t>(block));
      list.tag = fileId;
      tRecord& record = records_[static_cast<size_t>(i)];
      record = tRecord();
      record.firstBlock = static_cast<int16_t>(block);
      PackName(name, record.name);
      record.time = time;
      record.attributes = attributes;
      record.type = static_cast<int16_t>(fileType);
      // Nothing is on the card yet: the new record and its link are written by CloseWrite, and a
      // mount before that would lose the file.
      outIndex = i;
      return kCreateOk;
    }
    return kCreateNoFreeSlot;
  }

  SetClockFrom(time);
  std::string path = VolumeRoot();
  int32_t result = kCreateOk;
  if (fileType == kChartFileType) {
    for (const char* folder : {"Navionic", "Charts"}) {
      path += folder;
      // A folder that is already there is fine; any other error refuses the file.
      if (!FatMakeDir(path.c_str()) && FatLastError() != kFatExists) result = kCreateRefused;
      path += "\\";
    }
  }
  path += name.ToUtf8();
  int32_t handle = -1;
  if (result == kCreateOk && fatRecords_.size() >= size_t(kFatFileSlots)) {
    // Every record is taken, and none is free to reuse.
    bool free = false;
    for (const tFatRecord& record : fatRecords_) free = free || !record.inUse;
    if (!free) result = kCreateNoFreeSlot;
  }
  if (result == kCreateOk) {
    KeepHandleBudget();
    handle = FatOpen(path.c_str(), kFatOpenReadWrite | kFatOpenCreate, kFatModeWritable);
    if (handle < 0) {
      const int32_t error = FatLastError();
      // The error must be read before another FAT call can replace it. Running out of handles and
      // running out of space get results of their own; the rest counts as refused.
      result = error == kFatNoFreeSlot ? kCreateTooManyOpen : error == kFatNoSpace ? kCreateVolumeFull : kCreateRefused;
    }
  }
  if (result == kCreateOk) {
    ++handlesOpen_;
    ++gFatHandlesOpen;
    FatSetAttributes(path.c_str(), attributes);
    size_t slot = 0;
    while (slot < fatRecords_.size() && fatRecords_[slot].inUse) ++slot;
    // Slots of removed files are used again before the list grows. Records are not moved to close
    // gaps, since callers hold slot numbers.
    if (slot == fatRecords_.size()) fatRecords_.emplace_back();
    tFatRecord& record = fatRecords_[slot];
    record = tFatRecord();
    record.inUse = true;
    record.path = path;
    record.type = fileType;
    record.opens = 1;
    record.handle = handle;
    record.tag = fileId;
    outIndex = static_cast<int16_t>(slot);
  }
  UpdateFatFreeBytes();
  return result;
}

int32_t tFatDevice::DeleteFile(int16_t index) {
  return RemoveFile(index, true);
}

int32_t tFatDevice::DiscardFile(int16_t index) {
  return RemoveFile(index, false);
}

// Shared by DeleteFile, which refuses charts, and DiscardFile, which removes them too.
int32_t tFatDevice::RemoveFile(int16_t index, bool keepCharts) {
  if (!fatMode_) {
    if (!IsValidFile(index)) return kDeleteNoSuchFile;
    if (keepCharts && NativeIsChart(index)) return kDeleteRefused;
    tBlockList& list = lists_[static_cast<size_t>(index)];
    FreeBlocks(list.blocks, 0);
    list = tBlockList();
    records_[static_cast<size_t>(index)].size = 0;
    records_[static_cast<size_t>(index)].firstBlock = 0;
    // Cached blocks are keyed by file slot and block number, so a new file in this slot would
    // otherwise be answered with the removed file's data.
    if (tBlockCache* cache = FlashCache()) cache->Clear();
    WriteDirectory();
    return kDeleteOk;
  }
  tFatRecord* record = FatRecord(index);
  if (!record) return kDeleteNoSuchFile;
  if (keepCharts && record->type == kChartFileType) return kDeleteRefused;
  if (record->opens == 0) CloseHandle(*record);
  // The record is emptied only once the volume has removed the file; after a failure the slot
  // still stands for it.
  if (FatRemove(record->path.c_str())) {
    *record = tFatRecord();
    UpdateFatFreeBytes();
    return kDeleteOk;
  }
  return FatLastError() == kFatAccessDenied ? kDeleteRefused : kDeleteNoSuchFile;
}

int32_t tFatDevice::RenameFile(int16_t index, const tString& name) {
  if (!IsValidFile(index)) return kRenameNoSuchFile;
  if (GetFileType(index) == kChartFileType) return kRenameRefused;
  if (CheckFileName(name) != kNameLegal || name.IsEmpty()) return kRenameIllegalName;
  if (NameTaken(name, index)) return kRenameNameExists;
  if (!fatMode_) {
    PackName(name, records_[static_cast<size_t>(index)].name);
    WriteDirectory();
    return kRenameOk;
  }
  tFatRecord* record = FatRecord(index);
  // The validity test above ensures there is a record. An idle handle is closed first, and the
  // next read opens the file under its new path.
  if (record->opens == 0) CloseHandle(*record);
  const size_t slash = record->path.find_last_of('\\');
  // Everything up to and including the last backslash is kept, so the file stays in its folder.
  // The record takes the new path only after the volume has accepted it.
  const std::string renamed = record->path.substr(0, slash + 1) + name.ToUtf8();
  if (!FatRename(record->path.c_str(), renamed.c_str())) return kRenameFailed;
  record->path = renamed;
  return kRenameOk;
}

int32_t tFatDevice::Format(const tString& label) {
  if (!present_) return kFormatNoMedium;
  if (HasChartFile()) return kFormatRefused;
  // The old native directory is overwritten with zeros so that it cannot be accepted again: a slot
  // count of 0 fails the test in MountNative.
  if (mounted_ && !fatMode_ && directoryBlocks_ > 0) {
    std::vector<uint8_t> zeros(kBlockBytes, 0);
    for (int copy = 0; copy < directoryCopies_; ++copy) {
      for (int32_t j = 0; j < directoryBlocks_; ++j) WriteCardBlock(CardBlock(copy, j), zeros.data());
    }
  }
  CloseOwnHandles();
  fatRecords_.clear();
  if (!FatFormat(DeviceIndex())) {
    // Whatever the failed format left is mounted afresh, so that the tables match the card again.
    Mount();
    return kFormatFailed;
  }
  SetClockFrom(0);
  int32_t result = kFormatOk;
  const std::string text = label.ToUtf8();
  if (!text.empty() && !FatSetLabel(DeviceIndex(), text.c_str())) {
    result = FatLastError() == kFatNotFound ? kFormatLabelNotFound : kFormatFailed;
  }
  // The volume is let go and mounted again, so the file list, label and free space come from the
  // new volume. A label that could not be set is reported, but the card is mounted all the same.
  FatUnmountVolume(DeviceIndex());
  Mount();
  return result;
}

int32_t tFatDevice::FormatNative(const tString& label) {
  if (!present_) return kFormatNoMedium;
  CloseOwnHandles();
  fatRecords_.clear();
  if (fatMode_) FatResetVolume(DeviceIndex());
  fatMode_ = false;
  fileSlotCount_ = kFormatNativeSlots;
  PackName(label, label_);
  // The slot count must be set before this, as the directory size follows from it, and the start
  // of the data area is needed for the checks below.
  directoryBlocks_ = static_cast<int16_t>(DirectoryBlocks());
  records_.assign(static_cast<size_t>(fileSlotCount_), tRecord());
  lists_.assign(static_cast<size_t>(fileSlotCount_), tBlockList());
  links_.assign(static_cast<size_t>(totalBlocks_), 0);
  // A card with no room for data behind the directory is turned down before anything is written to
  // it.
  if (DataStart() >= totalBlocks_) return kFormatFailed;
  ResetNativeFreeBytes();
  const bool ok = WriteDirectory();
  Mount();
  return ok ? kFormatOk : kFormatFailed;
}

int32_t tFatDevice::SetLabel(const tString& label) {
  if (!present_ || !mounted_) return kLabelNotMounted;
  if (!fatMode_) {
    PackName(label, label_);
    WriteDirectory();
    return kLabelOk;
  }
  if (!FatSetLabel(DeviceIndex(), label.ToUtf8().c_str())) {
    return FatLastError() == kFatNotFound ? kLabelNotFound : kLabelFailed;
  }
  // GetLabel answers from this copy and does not ask the volume.
  PackName(label, label_);
  return kLabelOk;
}

void tFatDevice::GetFormatKind(int32_t& kind) const {
  // mounted_ is tested first, because fatMode_ says something about the card only once a mount has
  // succeeded.
  kind = !mounted_ ? kFormatUnreadable : fatMode_ ? kFormatFat : kFormatNativeBlocks;
}

// ===========================================================================
// The image-file card

tFatImageDevice::tFatImageDevice(int16_t instance, int16_t deviceIndex)
    : tFatDevice(instance, deviceIndex, kFatImageKind), sectorCount_(kImageSectors), fixedPath_(false) {}

// A card on a given image path, which Mount then uses as it is. A sectorCount of 0 means that the
// size is taken from the file.
tFatImageDevice::tFatImageDevice(int16_t instance, int16_t deviceIndex, int32_t kind, std::string path,
                                 int32_t sectorCount)
    : tFatDevice(instance, deviceIndex, kind),
      path_(std::move(path)),
      sectorCount_(sectorCount),
      fixedPath_(true) {}

tFatImageDevice::~tFatImageDevice() {
  CloseImage();
}

void tFatImageDevice::CloseImage() {
  if (fd_ < 0) return;
  platform::NoParkRegion region;
  close(fd_);
  fd_ = -1;
}

bool tFatImageDevice::IsMediaPresent() {
  return fixedPath_ || Instance() <= 2;
}

void tFatImageDevice::Mount() {
  {
    platform::NoParkRegion region;
    CloseImage();
    if (!fixedPath_) {
      // Each instance gets its own image: the last character of the path is replaced by the
      // instance digit, so a path ending in img0 ends in img2 for instance 2. This holds for one
      // digit only.
      path_ = FlashImageFileName();
      if (!path_.empty()) path_.back() = static_cast<char>('0' + Instance());
    }
    // A missing image is created empty. If the open fails, fd_ stays negative, GetSectorCount
    // gives 0 and the mount below treats the card as absent.
    if (!path_.empty()) fd_ = open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  }
  // Allocated once and kept for later mounts. Without it ReadSectors gives null.
  if (!transfer_) {
    void* buffer = AllocArrayBlock(kMaxTransferSectors * 512, 1);
    if (buffer) transfer_.Assign(buffer);
  }
  // Must come last: the common mount asks for the sector count and reads sectors, which needs the
  // open image and the transfer buffer.
  tFatDevice::Mount();
}

void tFatImageDevice::GetSectorCount(int32_t& count) {
  sectorSize_ = 512;
  count = 0;
  if (fd_ < 0 || !IsMediaPresent()) return;
  count = sectorCount_;
  if (count == 0) {
    struct stat st;
    // Only whole sectors count, so an image of 1000 bytes has one. Very large files are limited to
    // what the signed count can hold.
    if (fstat(fd_, &st) == 0) count = static_cast<int32_t>(st.st_size / 512 > INT32_MAX ? INT32_MAX : st.st_size / 512);
  }
}

const uint8_t* tFatImageDevice::ReadSectors(int32_t first, int count) {
  // The count is limited by the transfer buffer, which is also where the returned pointer leads:
  // the next read overwrites it.
  if (fd_ < 0 || !transfer_ || first < 0 || count <= 0 || count > kMaxTransferSectors) return nullptr;
  platform::NoParkRegion region;
  uint8_t* buffer = static_cast<uint8_t*>(transfer_.Get());
  const size_t bytes = static_cast<size_t>(count) * 512;
  size_t done = 0;
  while (done < bytes) {
    // pread may bring fewer bytes than asked for, so the loop goes on from where it stopped. The
    // sector number is widened first: sector 5000000 starts at byte 2560000000, too large for 32
    // bits.
    const ssize_t got = pread(fd_, buffer + done, bytes - done, off_t{first} * 512 + static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return nullptr;
    if (got == 0) break;
    done += static_cast<size_t>(got);
  }
  // Past the end of a short image the card reads as zeros.
  std::memset(buffer + done, 0, bytes - done);
  return buffer;
}

// Writes straight from the caller's data, so the transfer buffer's limit does not apply. Writing
// past the end of the file makes the image grow.
bool tFatImageDevice::WriteSectors(int32_t first, const uint8_t* data, int count) {
  if (fd_ < 0 || first < 0 || count <= 0 || !data) return false;
  platform::NoParkRegion region;
  const size_t bytes = static_cast<size_t>(count) * 512;
  size_t done = 0;
  while (done < bytes) {
    const ssize_t put = pwrite(fd_, data + done, bytes - done, off_t{first} * 512 + static_cast<off_t>(done));
    if (put < 0 && errno == EINTR) continue;
    // A result of 0 counts as a failure too, as the loop would otherwise repeat without getting
    // further.
    if (put <= 0) return false;
    done += static_cast<size_t>(put);
  }
  return true;
}

}  // namespace storage
