// The FAT volume library: one volume, a write-through sector buffer, a FAT
// window written to every FAT copy, a cache of cluster runs, and the
// directory, file and find operations on top.
#include "storage/fat_volume.h"

#include <climits>
#include <cstring>

#include "storage/device_lock.h"
#include "storage/fat_internal.h"
#include "storage/fat_names.h"
#include "storage/fat_sectors.h"

namespace storage {

using fat::tName;

namespace {

constexpr uint32_t kSectorBytes = 512;
constexpr uint32_t kEntryBytes = 32;
constexpr uint32_t kEntriesPerSector = kSectorBytes / kEntryBytes;
constexpr int kRunCacheSize = 99;
constexpr uint8_t kLongNameAttributes = 0x0F;
constexpr uint8_t kDeletedMark = 0xE5;
constexpr int kUnitsPerLongEntry = 13;
// Byte offsets of the 13 characters of a long-name entry.
constexpr int kLongNameOffsets[kUnitsPerLongEntry] = {1, 3, 5, 7, 9, 14, 16, 18, 20, 22, 24, 28, 30};
constexpr uint32_t kFsInfoSignature = 0x61417272;
// Partition types that hold a FAT volume.
constexpr uint8_t kFatPartitionTypes[] = {1, 4, 6, 11, 12, 13, 14};

uint16_t Le16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}
uint32_t Le32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}
void Put16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

struct tVolume {
  bool mounted = false;
  int16_t mountCount = 0;
  tSectorCard* card = nullptr;
  uint32_t partitionStart = 0;
  uint32_t partitionEnd = 0;  // exclusive, in card sectors
  bool partitionPresent = false;
  int type = 0;
  uint32_t sectorsPerCluster = 0;
  uint32_t reservedSectors = 0;
  uint32_t fatCount = 0;
  uint32_t rootEntries = 0;
  uint32_t totalSectors = 0;
  uint32_t fatSectors = 0;
  uint32_t serial = 0;
  uint32_t firstRootSector = 0;
  uint32_t rootSectors = 0;
  uint32_t firstDataSector = 0;
  uint32_t clusterBytes = 0;
  uint32_t clusters = 0;
  uint32_t highestCluster = 0;
  uint32_t freeCount = 0;
  bool freeKnown = false;
  uint32_t nextFree = 2;
  uint32_t rootCluster = 0;
  uint32_t fsInfoSector = 0;  // 0: none
  bool fsInfoStale = false;
  uint32_t labelOffset = 0;  // of the label in the boot sector; 0: none
};

struct tRun {
  uint32_t first = 0;
  uint32_t length = 0;
  uint32_t next = 0;  // the FAT value of the run's last cluster
};

// A directory entry as found, with its place.
struct tFound {
  uint8_t raw[kEntryBytes] = {};
  uint32_t folder = 0;      // first cluster of the folder; 0: the root
  uint32_t index = 0;       // of the short entry
  uint32_t firstIndex = 0;  // of its first long-name entry (= index without one)
  uint32_t sector = 0;
  uint32_t offset = 0;
  tName longName;  // length 0 when none

  uint8_t Attributes() const { return raw[11]; }
  uint32_t FirstCluster(int type) const {
    return (type == 32 ? uint32_t{Le16(raw + 20)} << 16 : 0) | Le16(raw + 26);
  }
  uint32_t Size() const { return Le32(raw + 28); }
};

struct tSlot {
  bool inUse = false;
  uint32_t folder = 0;
  uint32_t entryIndex = 0;
  uint32_t entrySector = 0;
  uint32_t entryOffset = 0;
  uint32_t firstCluster = 0;
  uint32_t size = 0;
  uint32_t position = 0;
  // The cluster at chain index currentIndex (0 when not known).
  uint32_t currentCluster = 0;
  uint32_t currentIndex = 0;
  int32_t flags = 0;
  bool changed = false;
  // The chain's last cluster and length, once known.
  bool chainKnown = false;
  uint32_t chainLast = 0;
  uint32_t chainLength = 0;
};

enum class tScan { kStopped, kEnd, kFailed };

class tFatLibrary {
 public:
  tFatVolumeSource source = nullptr;
  int32_t lastError = 0;
  uint16_t clockTime = 0;
  uint16_t clockDate = (2000 - 1980) << 9 | 1 << 5 | 1;

  // ---- Volume -----------------------------------------------------------

  tSectorCard* CardOf(int16_t volume) const {
    if (volume != 0 || !source) return nullptr;
    tSectorCard* card = source(volume);
    return card && card->Kind() == kCardKind && card->IsPresent() ? card : nullptr;
  }

  // The volume check of every call that names a volume.
  bool Check(int16_t volume) {
    if (volume != 0) return Fail(kFatNoVolume);
    tSectorCard* card = CardOf(volume);
    if (!card) {
      if (vol_.mounted) Forget();
      return Fail(kFatNoVolume);
    }
    if (vol_.mounted && card != vol_.card) Forget();
    if (!vol_.mounted && !Mount(card)) return Fail(lastError >= kFatMediaError ? lastError : kFatNoVolume);
    return true;
  }

  bool Mount(tSectorCard* card);
  void Forget();
  bool Flush();
  int32_t MountCount() const { return vol_.mountCount; }
  void CountMount(int delta) { vol_.mountCount = static_cast<int16_t>(vol_.mountCount + delta); }
  const tVolume& Volume() const { return vol_; }

  bool Fail(int32_t error) {
    lastError = error;
    return false;
  }

  // ---- Files and folders ------------------------------------------------

  int32_t Open(const char* path, int32_t flags, int32_t mode);
  int32_t Read(int32_t handle, uint8_t* buffer, int32_t count);
  int32_t Write(int32_t handle, const uint8_t* data, int32_t count);
  int32_t Seek(int32_t handle, int32_t offset, int32_t origin, bool& error);
  int32_t Truncate(int32_t handle, int32_t size);
  int32_t Close(int32_t handle);
  int32_t FileSize(int32_t handle);
  int32_t MakeDir(const char* path);
  int32_t Remove(const char* path);
  int32_t Rename(const char* oldPath, const char* newPath);
  int32_t FindFirst(tFatFind& find, const char* pattern);
  int32_t FindNext(tFatFind& find);
  int32_t GetAttributes(const char* path, uint8_t& attributes);
  int32_t SetAttributes(const char* path, uint8_t attributes);
  int32_t SetLabel(int16_t volume, const char* label);
  uint64_t FreeSpace(int16_t volume);

 private:
  // ---- Sectors ----------------------------------------------------------

  bool ReadSectors(uint32_t sector, uint32_t count, uint8_t* out);
  bool WriteSectors(uint32_t sector, uint32_t count, const uint8_t* data);
  const uint8_t* Sector(uint32_t sector);
  bool PutSector(uint32_t sector, const uint8_t* data);

  // ---- FAT --------------------------------------------------------------

  bool LoadFatSector(uint32_t index);
  bool FlushFat();
  bool FatByte(uint32_t offset, uint8_t*& byte);
  // The FAT value of cluster c; false when the FAT cannot be read.
  bool Get(uint32_t c, uint32_t& value);
  bool Set(uint32_t c, uint32_t value);
  bool IsCluster(uint32_t c) const { return c >= 2 && c <= vol_.highestCluster; }
  uint32_t EndOfChain() const {
    return vol_.type == 12 ? 0xFFF : vol_.type == 16 ? 0xFFFF : 0x0FFFFFFF;
  }
  // The cluster after c, 0 at the end of the chain or where it breaks.
  uint32_t Next(uint32_t c) {
    uint32_t v;
    return Get(c, v) && IsCluster(v) ? v : 0;
  }
  uint32_t ClusterSector(uint32_t c) const {
    return vol_.firstDataSector + (c - 2) * vol_.sectorsPerCluster;
  }
  const tRun* RunAt(uint32_t c);
  // The cluster n places after c in its chain; 0 when the chain is shorter.
  uint32_t Advance(uint32_t c, uint32_t n);
  // The last cluster and the length of a chain; false when it loops.
  bool ChainEnd(uint32_t first, uint32_t& last, uint32_t& length);
  bool IsFree(uint32_t c) {
    uint32_t v;
    return Get(c, v) && v == 0;
  }
  uint32_t FindFree(uint32_t from, uint32_t to);
  // Takes n clusters after last (0: a new chain); first and end get the
  // first and the last one taken.
  bool Allocate(uint32_t n, uint32_t last, uint32_t& first, uint32_t& end);
  void FreeChain(uint32_t first);
  // A folder's cluster: the first free one from cluster 2 on, linked after last.
  bool TakeFirstFree(uint32_t last, uint32_t& cluster);
  bool CountFree();
  void WriteFsInfo();

  // ---- Directories ------------------------------------------------------

  struct tWalk {
    bool fixedRoot = false;
    uint32_t cluster = 0;
    uint32_t sectorInCluster = 0;
    uint32_t sector = 0;
    uint32_t left = 0;
    uint32_t ordinal = 0;
    uint32_t steps = 0;
  };
  bool WalkBegin(tWalk& walk, uint32_t folder);
  bool WalkNext(tWalk& walk);
  // The sector holding entry index of the folder (false past its end).
  bool EntrySector(uint32_t folder, uint32_t index, uint32_t& sector);
  template <class F>
  tScan Scan(uint32_t folder, uint32_t fromIndex, F&& visit);
  // A component of the folder; kFatNotFound when none matches.
  bool Lookup(uint32_t folder, const tName& name, tFound& found);
  // The folder holding the last component of path, and that component.
  bool Resolve(const char* path, int16_t& volume, uint32_t& folder, tName& last, bool& isRoot);
  bool FolderCluster(const tFound& found, uint32_t& cluster) const;
  bool ExtendFolder(uint32_t folder);
  bool CreateEntry(uint32_t folder, const tName& name, const uint8_t* model, uint8_t attributes,
                   uint32_t firstCluster, uint32_t size, tFound& made);
  bool ShortNameTaken(uint32_t folder, const uint8_t* shortName);
  bool WriteEntryBytes(uint32_t sector, uint32_t offset, const uint8_t* raw);
  bool MarkDeleted(const tFound& found);
  void Stamp(uint8_t* raw) const;
  bool IsOpenElsewhere(const tFound& found) const;

  // ---- File slots --------------------------------------------------------

  tSlot* SlotOf(int32_t handle);
  bool WriteSlotEntry(tSlot& slot);
  uint32_t ClusterOf(tSlot& slot, uint32_t index);

  tVolume vol_;
  uint8_t sector_[kSectorBytes] = {};
  uint32_t sectorNumber_ = 0;
  bool sectorValid_ = false;
  uint8_t fatWindow_[kSectorBytes] = {};
  uint32_t fatWindowSector_ = 0;
  bool fatWindowValid_ = false;
  bool fatWindowDirty_ = false;
  tRun runs_[kRunCacheSize];
  int runCount_ = 0;
  tSlot slots_[kFatFileSlots];
};

tFatLibrary gFat;

// ===========================================================================
// Sectors

bool tFatLibrary::ReadSectors(uint32_t sector, uint32_t count, uint8_t* out) {
  tSectorCard* card = vol_.card;
  const uint64_t first = uint64_t{vol_.partitionStart} + sector;
  if (!card || first + count > vol_.partitionEnd) {
    std::memset(out, 0, size_t{count} * kSectorBytes);
    return Fail(kFatSectorError);
  }
  const uint32_t most = card->GetMaxReadSectors() > 0 ? static_cast<uint32_t>(card->GetMaxReadSectors()) : 1;
  uint32_t done = 0;
  while (done < count) {
    const uint32_t n = count - done < most ? count - done : most;
    const int32_t at = static_cast<int32_t>(first + done);
    const uint8_t* data = card->ReadSectors(at, static_cast<int>(n));
    if (!data) data = card->ReadSectors(at, static_cast<int>(n));
    if (!data) {
      std::memset(out + size_t{done} * kSectorBytes, 0, size_t{count - done} * kSectorBytes);
      return Fail(kFatSectorError);
    }
    std::memcpy(out + size_t{done} * kSectorBytes, data, size_t{n} * kSectorBytes);
    done += n;
  }
  return true;
}

bool tFatLibrary::WriteSectors(uint32_t sector, uint32_t count, const uint8_t* data) {
  tSectorCard* card = vol_.card;
  const uint64_t first = uint64_t{vol_.partitionStart} + sector;
  if (!card || first + count > vol_.partitionEnd) return Fail(kFatSectorError);
  if (sectorValid_ && sectorNumber_ >= sector && sectorNumber_ - sector < count) sectorValid_ = false;
  const uint32_t most = card->GetMaxWriteSectors() > 0 ? static_cast<uint32_t>(card->GetMaxWriteSectors()) : 1;
  for (uint32_t done = 0; done < count;) {
    const uint32_t n = count - done < most ? count - done : most;
    if (!card->WriteSectors(static_cast<int32_t>(first + done), data + size_t{done} * kSectorBytes,
                            static_cast<int>(n))) {
      return Fail(kFatSectorError);
    }
    done += n;
  }
  return true;
}

const uint8_t* tFatLibrary::Sector(uint32_t sector) {
  if (sectorValid_ && sectorNumber_ == sector) return sector_;
  sectorValid_ = false;
  if (!ReadSectors(sector, 1, sector_)) return nullptr;
  sectorNumber_ = sector;
  sectorValid_ = true;
  return sector_;
}

bool tFatLibrary::PutSector(uint32_t sector, const uint8_t* data) {
  if (data != sector_) std::memcpy(sector_, data, kSectorBytes);
  sectorNumber_ = sector;
  sectorValid_ = false;
  if (!WriteSectors(sector, 1, sector_)) return false;
  sectorValid_ = true;
  return true;
}

// ===========================================================================
// FAT

bool tFatLibrary::FlushFat() {
  if (!fatWindowValid_ || !fatWindowDirty_) return true;
  for (uint32_t copy = 0; copy < vol_.fatCount; ++copy) {
    if (!WriteSectors(vol_.reservedSectors + copy * vol_.fatSectors + fatWindowSector_, 1, fatWindow_)) {
      return false;
    }
  }
  fatWindowDirty_ = false;
  return true;
}

bool tFatLibrary::LoadFatSector(uint32_t index) {
  if (fatWindowValid_ && fatWindowSector_ == index) return true;
  if (index >= vol_.fatSectors) return Fail(kFatSectorError);
  if (!FlushFat()) return false;
  fatWindowValid_ = false;
  if (!ReadSectors(vol_.reservedSectors + index, 1, fatWindow_)) return false;
  fatWindowSector_ = index;
  fatWindowValid_ = true;
  return true;
}

bool tFatLibrary::FatByte(uint32_t offset, uint8_t*& byte) {
  if (!LoadFatSector(offset / kSectorBytes)) return false;
  byte = fatWindow_ + offset % kSectorBytes;
  return true;
}

bool tFatLibrary::Get(uint32_t c, uint32_t& value) {
  value = 0;
  if (c > vol_.highestCluster + 1) return Fail(kFatSectorError);
  uint8_t* p;
  switch (vol_.type) {
    case 12: {
      const uint32_t at = c + c / 2;
      if (!FatByte(at, p)) return false;
      const uint32_t low = *p;
      if (!FatByte(at + 1, p)) return false;
      const uint32_t word = low | uint32_t{*p} << 8;
      value = c & 1 ? word >> 4 : word & 0xFFF;
      return true;
    }
    case 16:
      if (!FatByte(c * 2, p)) return false;
      value = Le16(p);
      return true;
    default:
      if (!FatByte(c * 4, p)) return false;
      value = Le32(p) & 0x0FFFFFFF;
      return true;
  }
}

bool tFatLibrary::Set(uint32_t c, uint32_t value) {
  if (!IsCluster(c)) return Fail(kFatSectorError);
  runCount_ = 0;
  uint8_t* p;
  switch (vol_.type) {
    case 12: {
      const uint32_t at = c + c / 2;
      if (!FatByte(at, p)) return false;
      *p = c & 1 ? static_cast<uint8_t>((*p & 0x0F) | (value << 4 & 0xF0)) : static_cast<uint8_t>(value);
      fatWindowDirty_ = true;
      if (!FatByte(at + 1, p)) return false;
      *p = c & 1 ? static_cast<uint8_t>(value >> 4) : static_cast<uint8_t>((*p & 0xF0) | (value >> 8 & 0x0F));
      fatWindowDirty_ = true;
      return true;
    }
    case 16:
      if (!FatByte(c * 2, p)) return false;
      Put16(p, value);
      break;
    default:
      if (!FatByte(c * 4, p)) return false;
      Put32(p, (Le32(p) & 0xF0000000) | (value & 0x0FFFFFFF));
      break;
  }
  fatWindowDirty_ = true;
  return true;
}

const tRun* tFatLibrary::RunAt(uint32_t c) {
  for (int i = 0; i < runCount_; ++i) {
    const tRun& run = runs_[i];
    if (c >= run.first && c - run.first < run.length) return &run;
  }
  // Count the run from c and put it at the front.
  tRun run{c, 1, 0};
  uint32_t v;
  while (true) {
    if (!Get(run.first + run.length - 1, v)) return nullptr;
    if (v != run.first + run.length || !IsCluster(v)) break;
    ++run.length;
  }
  run.next = v;
  const int keep = runCount_ < kRunCacheSize ? runCount_ : kRunCacheSize - 1;
  for (int i = keep; i > 0; --i) runs_[i] = runs_[i - 1];
  runs_[0] = run;
  runCount_ = keep + 1;
  return &runs_[0];
}

uint32_t tFatLibrary::Advance(uint32_t c, uint32_t n) {
  // Every step goes to a new run, so a chain that loops is noticed by
  // taking more steps than the volume has clusters.
  for (uint32_t steps = 0; IsCluster(c); ++steps) {
    if (steps > vol_.clusters) return 0;
    const tRun* run = RunAt(c);
    if (!run) return 0;
    const uint32_t rest = run->first + run->length - 1 - c;
    if (n <= rest) return c + n;
    n -= rest + 1;
    c = run->next;
  }
  return 0;
}

bool tFatLibrary::ChainEnd(uint32_t first, uint32_t& last, uint32_t& length) {
  last = 0;
  length = 0;
  uint32_t c = first;
  for (uint32_t steps = 0; IsCluster(c); ++steps) {
    if (steps > vol_.clusters) return Fail(kFatSectorError);
    const tRun* run = RunAt(c);
    if (!run) return false;
    const uint32_t count = run->first + run->length - c;
    length += count;
    last = run->first + run->length - 1;
    if (length > vol_.clusters) return Fail(kFatSectorError);
    c = run->next;
  }
  return true;
}

uint32_t tFatLibrary::FindFree(uint32_t from, uint32_t to) {
  if (from < 2) from = 2;
  if (to > vol_.highestCluster) to = vol_.highestCluster;
  for (uint32_t c = from; c <= to; ++c) {
    uint32_t v;
    if (!Get(c, v)) return 0;
    if (v == 0) return c;
  }
  return 0;
}

bool tFatLibrary::Allocate(uint32_t n, uint32_t last, uint32_t& first, uint32_t& lastTaken) {
  first = 0;
  lastTaken = 0;
  const uint32_t hint = vol_.nextFree;
  uint32_t taken = 0;
  uint32_t tail = last;
  while (taken < n) {
    uint32_t c = 0;
    if (tail != 0) {
      c = FindFree(tail, vol_.highestCluster);
      if (!c && hint <= tail) c = FindFree(hint, tail);
      if (!c) c = FindFree(2, hint < tail ? hint : tail);
    } else {
      c = FindFree(hint, vol_.highestCluster);
      if (!c) c = FindFree(2, hint);
    }
    if (!c) c = FindFree(2, vol_.highestCluster);
    if (!c) {
      // Give back what this call took.
      if (first) {
        if (last) Set(last, EndOfChain());
        FreeChain(first);
      }
      first = 0;
      return Fail(kFatNoSpace);
    }
    // The run: c and the free clusters after it.
    uint32_t end = c;
    while (taken + (end - c + 1) < n && end + 1 <= vol_.highestCluster && IsFree(end + 1)) ++end;
    bool ok = true;
    for (uint32_t k = c; k < end && ok; ++k) ok = Set(k, k + 1);
    ok = ok && Set(end, EndOfChain());
    if (ok && tail) ok = Set(tail, c);
    if (!first) first = c;
    taken += end - c + 1;
    if (vol_.freeKnown) vol_.freeCount -= end - c + 1;
    if (c >= vol_.nextFree) vol_.nextFree = end + 1 <= vol_.highestCluster ? end + 1 : 2;
    vol_.fsInfoStale = true;
    tail = end;
    lastTaken = end;
    if (!ok) {
      if (last) Set(last, EndOfChain());
      FreeChain(first);
      first = 0;
      return Fail(kFatNoSpace);
    }
  }
  return true;
}

bool tFatLibrary::TakeFirstFree(uint32_t last, uint32_t& cluster) {
  cluster = FindFree(2, vol_.highestCluster);
  if (!cluster || !Set(cluster, EndOfChain()) || (last && !Set(last, cluster))) {
    if (cluster) Set(cluster, 0);
    cluster = 0;
    return Fail(kFatNoSpace);
  }
  if (vol_.freeKnown) --vol_.freeCount;
  if (cluster >= vol_.nextFree) vol_.nextFree = cluster + 1 <= vol_.highestCluster ? cluster + 1 : 2;
  vol_.fsInfoStale = true;
  return true;
}

void tFatLibrary::FreeChain(uint32_t first) {
  uint32_t c = first;
  for (uint32_t steps = 0; IsCluster(c) && steps <= vol_.clusters; ++steps) {
    uint32_t v;
    if (!Get(c, v)) return;
    // A cluster already free ends a chain that looped back on itself.
    if (v == 0) return;
    Set(c, 0);
    if (vol_.freeKnown) ++vol_.freeCount;
    if (c < vol_.nextFree) vol_.nextFree = c;
    vol_.fsInfoStale = true;
    c = v;
  }
}

bool tFatLibrary::CountFree() {
  uint32_t count = 0;
  for (uint32_t c = 2; c <= vol_.highestCluster; ++c) {
    uint32_t v;
    if (!Get(c, v)) return false;
    if (v == 0) ++count;
  }
  vol_.freeCount = count;
  vol_.freeKnown = true;
  return true;
}

void tFatLibrary::WriteFsInfo() {
  if (vol_.type != 32 || !vol_.fsInfoSector || !vol_.fsInfoStale || !vol_.freeKnown) return;
  const uint8_t* current = Sector(vol_.fsInfoSector);
  if (!current || Le32(current + 484) != kFsInfoSignature) return;
  uint8_t copy[kSectorBytes];
  std::memcpy(copy, current, kSectorBytes);
  Put32(copy + 488, vol_.freeCount);
  Put32(copy + 492, vol_.nextFree);
  if (PutSector(vol_.fsInfoSector, copy)) vol_.fsInfoStale = false;
}

// ===========================================================================
// Mounting

bool tFatLibrary::Mount(tSectorCard* card) {
  Forget();
  vol_.card = card;
  int32_t count = 0;
  card->GetSectorCount(count);
  if (count <= 0 || card->SectorSize() != static_cast<int16_t>(kSectorBytes)) {
    vol_.card = nullptr;
    return Fail(kFatMediaError);
  }
  vol_.partitionStart = 0;
  vol_.partitionEnd = static_cast<uint32_t>(count);

  // The media check: a partition table, or a volume from sector 0.
  uint8_t boot[kSectorBytes];
  if (!ReadSectors(0, 1, boot) || Le16(boot + 510) != 0xAA55) {
    vol_.card = nullptr;
    return Fail(kFatMediaError);
  }
  for (int i = 0; i < 4; ++i) {
    const uint8_t* entry = boot + 446 + 16 * i;
    const uint32_t start = Le32(entry + 8);
    const uint32_t size = Le32(entry + 12);
    const bool known = std::memchr(kFatPartitionTypes, entry[4], sizeof kFatPartitionTypes) != nullptr;
    // A boot sector's code bytes can look like a type: the entry must also
    // be a sensible one.
    if (!known || (entry[0] != 0 && entry[0] != 0x80) || start == 0 || size == 0 ||
        uint64_t{start} + size > static_cast<uint64_t>(count)) {
      continue;
    }
    vol_.partitionStart = start;
    vol_.partitionEnd = start + size;
    vol_.partitionPresent = true;
    if (!ReadSectors(0, 1, boot)) {
      vol_.card = nullptr;
      return Fail(kFatMediaError);
    }
    break;
  }

  // The boot sector. Its numbers come from the card and are checked before
  // anything is derived from them.
  const uint32_t bytesPerSector = Le16(boot + 11);
  const uint32_t sectorsPerCluster = boot[13];
  const uint32_t reserved = Le16(boot + 14);
  const uint32_t fats = boot[16];
  const uint32_t rootEntries = Le16(boot + 17);
  const uint32_t total = Le16(boot + 19) ? Le16(boot + 19) : Le32(boot + 32);
  const uint32_t fatSize = Le16(boot + 22) ? Le16(boot + 22) : Le32(boot + 36);
  const uint32_t volumeSectors = vol_.partitionEnd - vol_.partitionStart;
  const bool clusterSizeOk = sectorsPerCluster != 0 && (sectorsPerCluster & (sectorsPerCluster - 1)) == 0;
  const uint64_t rootSectors = (uint64_t{rootEntries} * kEntryBytes + kSectorBytes - 1) / kSectorBytes;
  const uint64_t metadata = uint64_t{reserved} + uint64_t{fats} * fatSize + rootSectors;
  if (bytesPerSector != kSectorBytes || !clusterSizeOk || reserved == 0 || fats == 0 || fats > 4 ||
      fatSize == 0 || total == 0 || total > volumeSectors || metadata >= total ||
      Le16(boot + 510) != 0xAA55) {
    vol_.card = nullptr;
    return Fail(Le16(boot + 510) != 0xAA55 ? kFatMediaError : kFatNoVolume);
  }
  const uint32_t clusters = static_cast<uint32_t>((total - metadata) / sectorsPerCluster);
  if (clusters <= 1 || (clusters <= 65524 && rootEntries == 0)) {
    vol_.card = nullptr;
    return Fail(kFatNoVolume);
  }
  vol_.type = clusters <= 4084 ? 12 : clusters <= 65524 ? 16 : 32;
  vol_.sectorsPerCluster = sectorsPerCluster;
  vol_.reservedSectors = reserved;
  vol_.fatCount = fats;
  vol_.rootEntries = rootEntries;
  vol_.totalSectors = total;
  vol_.fatSectors = fatSize;
  vol_.clusterBytes = sectorsPerCluster * kSectorBytes;
  vol_.clusters = clusters;
  // Cluster numbers stop below the reserved values, and where the FAT ends.
  const uint32_t maxByType = vol_.type == 12 ? 0xFF6 : vol_.type == 16 ? 0xFFF6 : 0x0FFFFFF6;
  const uint64_t fatEntries = vol_.type == 12   ? uint64_t{fatSize} * kSectorBytes * 2 / 3
                              : vol_.type == 16 ? uint64_t{fatSize} * kSectorBytes / 2
                                                : uint64_t{fatSize} * kSectorBytes / 4;
  uint64_t highest = uint64_t{clusters} + 1;
  if (highest > maxByType) highest = maxByType;
  if (highest > fatEntries - 1) highest = fatEntries - 1;
  if (highest < 2) {
    vol_.card = nullptr;
    return Fail(kFatNoVolume);
  }
  vol_.highestCluster = static_cast<uint32_t>(highest);
  vol_.clusters = vol_.highestCluster - 1;
  vol_.firstRootSector = reserved + fats * fatSize;
  vol_.rootSectors = vol_.type == 32 ? 0 : static_cast<uint32_t>(rootSectors);
  vol_.firstDataSector = vol_.firstRootSector + static_cast<uint32_t>(rootSectors);
  vol_.nextFree = 2;
  vol_.freeKnown = false;
  vol_.labelOffset = 0;
  if (vol_.type == 32) {
    vol_.rootCluster = Le32(boot + 44);
    if (!IsCluster(vol_.rootCluster) || rootSectors != 0) {
      vol_.card = nullptr;
      return Fail(kFatNoVolume);
    }
    const uint32_t info = Le16(boot + 48);
    vol_.fsInfoSector = info >= 1 && info < reserved ? info : 1;
    if (boot[66] == 0x29) vol_.labelOffset = 71;
    const uint8_t* fsInfo = Sector(vol_.fsInfoSector);
    if (fsInfo && Le32(fsInfo + 484) == kFsInfoSignature) {
      const uint32_t hint = Le32(fsInfo + 492);
      if (IsCluster(hint)) vol_.nextFree = hint;
    } else {
      vol_.fsInfoSector = 0;
    }
  } else {
    vol_.rootCluster = 0;
    vol_.fsInfoSector = 0;
    if (boot[38] == 0x29) vol_.labelOffset = 43;
  }
  vol_.serial = vol_.labelOffset ? Le32(boot + vol_.labelOffset - 4) : 0;
  fatWindowValid_ = false;
  fatWindowDirty_ = false;
  runCount_ = 0;
  if (!LoadFatSector(0)) {
    vol_.card = nullptr;
    return Fail(kFatMediaError);
  }
  // FAT32 free counts in the information sector are only a hint.
  if (vol_.type == 32 && !CountFree()) {
    vol_.card = nullptr;
    return Fail(kFatMediaError);
  }
  vol_.fsInfoStale = false;
  vol_.mounted = true;
  return true;
}

void tFatLibrary::Forget() {
  for (tSlot& slot : slots_) slot = tSlot();
  vol_ = tVolume();
  sectorValid_ = false;
  fatWindowValid_ = false;
  fatWindowDirty_ = false;
  runCount_ = 0;
}

bool tFatLibrary::Flush() {
  if (!vol_.mounted) return true;
  const bool ok = FlushFat();
  WriteFsInfo();
  return ok;
}

// ===========================================================================
// Directories

bool tFatLibrary::WalkBegin(tWalk& walk, uint32_t folder) {
  walk = tWalk();
  if (folder == 0 && vol_.type != 32) {
    walk.fixedRoot = true;
    walk.sector = vol_.firstRootSector;
    walk.left = vol_.rootSectors;
    return true;
  }
  walk.cluster = folder == 0 ? vol_.rootCluster : folder;
  if (!IsCluster(walk.cluster)) return Fail(kFatNotFound);
  walk.sector = ClusterSector(walk.cluster);
  return true;
}

bool tFatLibrary::WalkNext(tWalk& walk) {
  ++walk.ordinal;
  if (walk.fixedRoot) {
    if (--walk.left == 0) return false;
    ++walk.sector;
    return true;
  }
  if (++walk.sectorInCluster < vol_.sectorsPerCluster) {
    ++walk.sector;
    return true;
  }
  const uint32_t next = Next(walk.cluster);
  if (!next || ++walk.steps > vol_.clusters) return false;
  walk.cluster = next;
  walk.sectorInCluster = 0;
  walk.sector = ClusterSector(next);
  return true;
}

bool tFatLibrary::EntrySector(uint32_t folder, uint32_t index, uint32_t& sector) {
  tWalk walk;
  if (!WalkBegin(walk, folder)) return false;
  while (walk.ordinal < index / kEntriesPerSector) {
    if (!WalkNext(walk)) return false;
  }
  sector = walk.sector;
  return true;
}

template <class F>
tScan tFatLibrary::Scan(uint32_t folder, uint32_t fromIndex, F&& visit) {
  tWalk walk;
  if (!WalkBegin(walk, folder)) return tScan::kFailed;
  tFound found;
  found.folder = folder;
  // The long name being gathered: its checksum, the order expected next.
  int longCount = 0;
  int expected = 0;
  uint8_t checksum = 0;
  uint32_t longFirst = 0;
  char32_t longUnits[kFatMaxNameUnits + kUnitsPerLongEntry];
  do {
    const uint8_t* data = Sector(walk.sector);
    if (!data) return tScan::kFailed;
    uint8_t entries[kSectorBytes];
    std::memcpy(entries, data, kSectorBytes);
    for (uint32_t i = 0; i < kEntriesPerSector; ++i) {
      const uint8_t* raw = entries + i * kEntryBytes;
      const uint32_t index = walk.ordinal * kEntriesPerSector + i;
      if (raw[0] == 0) return tScan::kEnd;
      if (raw[0] == kDeletedMark) {
        expected = 0;
        longCount = 0;
        continue;
      }
      if ((raw[11] & 0x3F) == kLongNameAttributes) {
        const int order = raw[0] & 0x1F;
        if (raw[0] & 0x40) {
          longCount = order >= 1 && order <= 20 ? order : 0;
          expected = longCount;
          checksum = raw[13];
          longFirst = index;
        }
        if (longCount == 0 || order != expected || raw[13] != checksum) {
          longCount = 0;
          expected = 0;
          continue;
        }
        for (int k = 0; k < kUnitsPerLongEntry; ++k) {
          longUnits[(order - 1) * kUnitsPerLongEntry + k] = Le16(raw + kLongNameOffsets[k]);
        }
        --expected;
        continue;
      }
      if (index < fromIndex) {
        longCount = 0;
        continue;
      }
      std::memcpy(found.raw, raw, kEntryBytes);
      found.index = index;
      found.sector = walk.sector;
      found.offset = i * kEntryBytes;
      found.firstIndex = index;
      found.longName.length = 0;
      if (longCount > 0 && expected == 0 && checksum == fat::ShortNameChecksum(raw)) {
        int length = 0;
        while (length < longCount * kUnitsPerLongEntry && length < kFatMaxNameUnits &&
               longUnits[length] != 0) {
          ++length;
        }
        std::memcpy(found.longName.units, longUnits, sizeof(char32_t) * static_cast<size_t>(length));
        found.longName.length = length;
        found.firstIndex = longFirst;
      }
      longCount = 0;
      expected = 0;
      if (visit(found)) return tScan::kStopped;
    }
  } while (WalkNext(walk));
  return lastError == kFatSectorError ? tScan::kFailed : tScan::kEnd;
}

bool tFatLibrary::Lookup(uint32_t folder, const tName& name, tFound& found) {
  uint8_t shortName[fat::kShortNameBytes];
  const bool fits = fat::FitsShortName(name, shortName);
  const tScan result = Scan(folder, 0, [&](const tFound& f) {
    // A volume label is no file or folder.
    if ((f.Attributes() & (kFatLabel | kFatDirectory)) == kFatLabel) return false;
    if (f.longName.length > 0 && fat::SameFolded(name, f.longName.units, f.longName.length)) {
      found = f;
      return true;
    }
    if (fits) {
      uint8_t stored[fat::kShortNameBytes];
      std::memcpy(stored, f.raw, fat::kShortNameBytes);
      if (stored[0] == 0x05) stored[0] = kDeletedMark;
      bool same = true;
      for (int k = 0; k < fat::kShortNameBytes && same; ++k) {
        const uint8_t a = stored[k] >= 'a' && stored[k] <= 'z' ? stored[k] - 32 : stored[k];
        same = a == shortName[k];
      }
      if (same) {
        found = f;
        return true;
      }
    }
    return false;
  });
  if (result == tScan::kStopped) return true;
  return Fail(kFatNotFound);
}

bool tFatLibrary::FolderCluster(const tFound& found, uint32_t& cluster) const {
  if (!(found.Attributes() & kFatDirectory)) return false;
  cluster = found.FirstCluster(vol_.type);
  // ".." of a folder in the root names cluster 0.
  if (cluster == vol_.rootCluster && vol_.type == 32) cluster = 0;
  return cluster == 0 || IsCluster(cluster);
}

bool tFatLibrary::Resolve(const char* path, int16_t& volume, uint32_t& folder, tName& last, bool& isRoot) {
  volume = 0;
  folder = 0;
  isRoot = false;
  last.length = 0;
  if (!path) return Fail(kFatNotFound);
  const size_t length = std::strlen(path);
  if (length >= kFatMaxPathBytes) return Fail(kFatNotFound);
  size_t at = 0;
  if (length >= 2 && path[1] == ':') {
    const char letter = path[0];
    if (letter >= 'a' && letter <= 'z') volume = static_cast<int16_t>(letter - 'a');
    else if (letter >= 'A' && letter <= 'Z') volume = static_cast<int16_t>(letter - 'A');
    else return Fail(kFatNotFound);
    at = 2;
  }
  if (!Check(volume)) return false;
  // Components up to the last one are folders.
  bool haveLast = false;
  while (at < length) {
    while (at < length && (path[at] == '\\' || path[at] == '/')) ++at;
    if (at >= length) break;
    size_t end = at;
    while (end < length && path[end] != '\\' && path[end] != '/') ++end;
    if (haveLast) {
      tFound entry;
      if (!Lookup(folder, last, entry) || !FolderCluster(entry, folder)) return Fail(kFatNotFound);
    }
    if (!fat::DecodeName(path + at, static_cast<int>(end - at), last)) return Fail(kFatNotFound);
    haveLast = true;
    at = end;
  }
  isRoot = !haveLast;
  return true;
}

void tFatLibrary::Stamp(uint8_t* raw) const {
  Put16(raw + 14, clockTime);
  Put16(raw + 16, clockDate);
  Put16(raw + 18, clockDate);
  Put16(raw + 22, clockTime);
  Put16(raw + 24, clockDate);
}

bool tFatLibrary::WriteEntryBytes(uint32_t sector, uint32_t offset, const uint8_t* raw) {
  const uint8_t* data = Sector(sector);
  if (!data) return false;
  uint8_t copy[kSectorBytes];
  std::memcpy(copy, data, kSectorBytes);
  std::memcpy(copy + offset, raw, kEntryBytes);
  return PutSector(sector, copy);
}

bool tFatLibrary::MarkDeleted(const tFound& found) {
  for (uint32_t index = found.firstIndex; index <= found.index; ++index) {
    uint32_t sector;
    if (!EntrySector(found.folder, index, sector)) return false;
    const uint8_t* data = Sector(sector);
    if (!data) return false;
    uint8_t copy[kSectorBytes];
    std::memcpy(copy, data, kSectorBytes);
    copy[(index % kEntriesPerSector) * kEntryBytes] = kDeletedMark;
    if (!PutSector(sector, copy)) return false;
  }
  return true;
}

bool tFatLibrary::ShortNameTaken(uint32_t folder, const uint8_t* shortName) {
  return Scan(folder, 0, [&](const tFound& f) {
           return std::memcmp(f.raw, shortName, fat::kShortNameBytes) == 0;
         }) == tScan::kStopped;
}

bool tFatLibrary::ExtendFolder(uint32_t folder) {
  if (folder == 0 && vol_.type != 32) return Fail(kFatNoSpace);
  uint32_t last, length;
  if (!ChainEnd(folder == 0 ? vol_.rootCluster : folder, last, length) || !last) return Fail(kFatNoSpace);
  uint32_t added;
  if (!TakeFirstFree(last, added)) return false;
  uint8_t zeros[kSectorBytes] = {};
  for (uint32_t s = 0; s < vol_.sectorsPerCluster; ++s) {
    if (!WriteSectors(ClusterSector(added) + s, 1, zeros)) return Fail(kFatNoSpace);
  }
  return FlushFat() || Fail(kFatNoSpace);
}

bool tFatLibrary::CreateEntry(uint32_t folder, const tName& name, const uint8_t* model,
                              uint8_t attributes, uint32_t firstCluster, uint32_t size, tFound& made) {
  if (!fat::IsAllowedName(name)) return Fail(kFatNotFound);
  uint8_t shortName[fat::kShortNameBytes];
  const bool needsLong = !fat::FitsShortName(name, shortName);
  if (needsLong) {
    uint8_t basis[fat::kShortNameBytes];
    fat::ShortNameBasis(name, basis);
    uint32_t n = 1;
    for (;; ++n) {
      if (n > 999999) return Fail(kFatNoSpace);
      fat::WithNumericTail(basis, n, shortName);
      if (!ShortNameTaken(folder, shortName)) break;
      if (lastError == kFatSectorError) return Fail(kFatNoSpace);
    }
  }
  const uint32_t longEntries = needsLong ? (static_cast<uint32_t>(name.length) + kUnitsPerLongEntry - 1) / kUnitsPerLongEntry : 0;
  const uint32_t needed = longEntries + 1;

  // The first run of free entries long enough; a folder grows for it.
  uint32_t runStart = 0, runLength = 0;
  for (int growth = 0;; ++growth) {
    runStart = 0;
    runLength = 0;
    tWalk walk;
    if (!WalkBegin(walk, folder)) return Fail(kFatNotFound);
    bool found = false;
    do {
      const uint8_t* data = Sector(walk.sector);
      if (!data) return Fail(kFatNoSpace);
      for (uint32_t i = 0; i < kEntriesPerSector && !found; ++i) {
        const uint8_t first = data[i * kEntryBytes];
        const uint32_t index = walk.ordinal * kEntriesPerSector + i;
        if (first == 0 || first == kDeletedMark) {
          if (runLength == 0) runStart = index;
          found = ++runLength == needed;
        } else {
          runLength = 0;
        }
      }
    } while (!found && WalkNext(walk));
    if (found) break;
    if (lastError == kFatSectorError || growth > 20 || !ExtendFolder(folder)) return Fail(kFatNoSpace);
  }

  const uint8_t checksum = fat::ShortNameChecksum(shortName);
  for (uint32_t k = 0; k < longEntries; ++k) {
    const uint32_t order = longEntries - k;  // the highest first
    uint8_t raw[kEntryBytes] = {};
    raw[0] = static_cast<uint8_t>(order | (k == 0 ? 0x40 : 0));
    raw[11] = kLongNameAttributes;
    raw[13] = checksum;
    for (int u = 0; u < kUnitsPerLongEntry; ++u) {
      const int at = static_cast<int>(order - 1) * kUnitsPerLongEntry + u;
      const uint32_t unit = at < name.length ? name.units[at] : at == name.length ? 0 : 0xFFFF;
      Put16(raw + kLongNameOffsets[u], unit);
    }
    uint32_t sector;
    if (!EntrySector(folder, runStart + k, sector) ||
        !WriteEntryBytes(sector, ((runStart + k) % kEntriesPerSector) * kEntryBytes, raw)) {
      return Fail(kFatNoSpace);
    }
  }
  uint8_t raw[kEntryBytes] = {};
  if (model) {
    std::memcpy(raw, model, kEntryBytes);
  } else {
    Stamp(raw);
    raw[11] = attributes;
  }
  std::memcpy(raw, shortName, fat::kShortNameBytes);
  if (raw[0] == kDeletedMark) raw[0] = 0x05;
  if (!model) {
    Put16(raw + 20, vol_.type == 32 ? firstCluster >> 16 : 0);
    Put16(raw + 26, firstCluster & 0xFFFF);
    Put32(raw + 28, size);
  }
  const uint32_t index = runStart + longEntries;
  uint32_t sector;
  if (!EntrySector(folder, index, sector) ||
      !WriteEntryBytes(sector, (index % kEntriesPerSector) * kEntryBytes, raw)) {
    return Fail(kFatNoSpace);
  }
  std::memcpy(made.raw, raw, kEntryBytes);
  made.folder = folder;
  made.index = index;
  made.firstIndex = runStart;
  made.sector = sector;
  made.offset = (index % kEntriesPerSector) * kEntryBytes;
  made.longName = needsLong ? name : tName();
  if (!needsLong) made.longName.length = 0;
  return true;
}

bool tFatLibrary::IsOpenElsewhere(const tFound& found) const {
  for (const tSlot& slot : slots_) {
    if (slot.inUse && slot.entrySector == found.sector && slot.entryOffset == found.offset) return true;
  }
  return false;
}

// ===========================================================================
// Files

tSlot* tFatLibrary::SlotOf(int32_t handle) {
  if (handle < 0 || handle >= kFatFileSlots || !slots_[handle].inUse || !vol_.mounted) {
    Fail(kFatBadHandle);
    return nullptr;
  }
  return &slots_[handle];
}

bool tFatLibrary::WriteSlotEntry(tSlot& slot) {
  if (!slot.changed) return true;
  const uint8_t* data = Sector(slot.entrySector);
  if (!data) return false;
  uint8_t copy[kSectorBytes];
  std::memcpy(copy, data, kSectorBytes);
  uint8_t* raw = copy + slot.entryOffset;
  Put16(raw + 20, vol_.type == 32 ? slot.firstCluster >> 16 : 0);
  Put16(raw + 26, slot.firstCluster & 0xFFFF);
  Put32(raw + 28, slot.size);
  Put16(raw + 22, clockTime);
  Put16(raw + 24, clockDate);
  Put16(raw + 18, clockDate);
  raw[11] |= kFatArchive;
  if (!PutSector(slot.entrySector, copy)) return false;
  slot.changed = false;
  return true;
}

uint32_t tFatLibrary::ClusterOf(tSlot& slot, uint32_t index) {
  if (!slot.currentCluster || index < slot.currentIndex) {
    slot.currentCluster = slot.firstCluster;
    slot.currentIndex = 0;
  }
  if (!IsCluster(slot.currentCluster)) return 0;
  const uint32_t c = Advance(slot.currentCluster, index - slot.currentIndex);
  if (c) {
    slot.currentCluster = c;
    slot.currentIndex = index;
  }
  return c;
}

int32_t tFatLibrary::Open(const char* path, int32_t flags, int32_t mode) {
  int16_t volume;
  uint32_t folder;
  tName name;
  bool isRoot;
  if (!Resolve(path, volume, folder, name, isRoot)) return -1;
  if (isRoot || !fat::IsAllowedName(name)) return Fail(kFatNotFound), -1;
  const bool writing = (flags & (kFatOpenWrite | kFatOpenReadWrite)) != 0;
  tFound found;
  const bool exists = Lookup(folder, name, found);
  if (!exists && lastError != kFatNotFound) return -1;
  int handle = -1;
  for (int i = 0; i < kFatFileSlots && handle < 0; ++i) {
    if (!slots_[i].inUse) handle = i;
  }
  if (exists) {
    const uint8_t attributes = found.Attributes();
    if (attributes & (kFatDirectory | kFatLabel) || (attributes & kFatReadOnly && writing)) {
      return Fail(kFatAccessDenied), -1;
    }
    if ((flags & kFatOpenCreate) && (flags & kFatOpenExclusive)) return Fail(kFatExists), -1;
  } else {
    if (!(flags & kFatOpenCreate)) return Fail(kFatNotFound), -1;
    if (!writing) return Fail(kFatAccessDenied), -1;
  }
  if (handle < 0) return Fail(kFatNoFreeSlot), -1;
  if (!exists) {
    const uint8_t attributes = static_cast<uint8_t>(kFatArchive | (mode == kFatModeReadOnly ? kFatReadOnly : 0));
    if (!CreateEntry(folder, name, nullptr, attributes, 0, 0, found)) {
      return Fail(lastError == kFatNotFound ? kFatNotFound : kFatNoSpace), -1;
    }
  }
  tSlot& slot = slots_[handle];
  slot = tSlot();
  slot.inUse = true;
  slot.folder = folder;
  slot.entryIndex = found.index;
  slot.entrySector = found.sector;
  slot.entryOffset = found.offset;
  slot.firstCluster = found.FirstCluster(vol_.type);
  if (!IsCluster(slot.firstCluster)) slot.firstCluster = 0;
  slot.size = found.Size();
  slot.flags = flags;
  if (exists && writing && (flags & kFatOpenTruncate)) {
    FreeChain(slot.firstCluster);
    slot.firstCluster = 0;
    slot.size = 0;
    slot.changed = true;
    if (!WriteSlotEntry(slot) || !FlushFat()) {
      slot = tSlot();
      return Fail(kFatNoSpace), -1;
    }
  }
  lastError = kFatOk;
  return handle;
}

int32_t tFatLibrary::Read(int32_t handle, uint8_t* buffer, int32_t count) {
  tSlot* slot = SlotOf(handle);
  if (!slot) return -1;
  if (count <= 0 || slot->position >= slot->size) return 0;
  uint32_t want = static_cast<uint32_t>(count);
  if (want > slot->size - slot->position) want = slot->size - slot->position;
  uint32_t done = 0;
  while (done < want) {
    const uint32_t pos = slot->position;
    const uint32_t cluster = ClusterOf(*slot, pos / vol_.clusterBytes);
    if (!cluster) break;
    const uint32_t within = pos % vol_.clusterBytes;
    const uint32_t sector = ClusterSector(cluster) + within / kSectorBytes;
    const uint32_t offset = within % kSectorBytes;
    const uint32_t left = want - done;
    if (offset == 0 && left >= kSectorBytes) {
      // Whole sectors go straight into the caller's buffer, as many as the
      // cluster run holds.
      const tRun* run = RunAt(cluster);
      if (!run) break;
      const uint64_t runSectors = uint64_t{run->first + run->length - cluster} * vol_.sectorsPerCluster -
                                  within / kSectorBytes;
      uint64_t sectors = left / kSectorBytes;
      if (sectors > runSectors) sectors = runSectors;
      if (sectors > 65536) sectors = 65536;
      if (!ReadSectors(sector, static_cast<uint32_t>(sectors), buffer + done)) break;
      const uint32_t bytes = static_cast<uint32_t>(sectors) * kSectorBytes;
      done += bytes;
      slot->position += bytes;
      continue;
    }
    const uint8_t* data = Sector(sector);
    if (!data) break;
    uint32_t n = kSectorBytes - offset;
    if (n > left) n = left;
    std::memcpy(buffer + done, data + offset, n);
    done += n;
    slot->position += n;
  }
  lastError = done == want ? kFatOk : kFatSectorError;
  return static_cast<int32_t>(done);
}

int32_t tFatLibrary::Write(int32_t handle, const uint8_t* data, int32_t count) {
  tSlot* slot = SlotOf(handle);
  if (!slot) return -1;
  if (!(slot->flags & (kFatOpenWrite | kFatOpenReadWrite))) return Fail(kFatAccessDenied), -1;
  if (count <= 0) return lastError = kFatOk, 0;
  if (slot->flags & kFatOpenAppend) slot->position = slot->size;
  const uint32_t start = slot->position;
  const uint64_t end = uint64_t{start} + static_cast<uint32_t>(count);
  if (end > 0xFFFFFFFFull) return Fail(kFatNoSpace), -1;

  // Allocate what the write needs, at once.
  const uint64_t neededClusters = (end + vol_.clusterBytes - 1) / vol_.clusterBytes;
  if (!slot->chainKnown) {
    slot->chainLast = slot->chainLength = 0;
    if (slot->firstCluster && !ChainEnd(slot->firstCluster, slot->chainLast, slot->chainLength)) {
      return Fail(kFatNoSpace), -1;
    }
    slot->chainKnown = true;
  }
  if (neededClusters > slot->chainLength) {
    if (neededClusters - slot->chainLength > vol_.clusters) return Fail(kFatNoSpace), -1;
    const uint32_t more = static_cast<uint32_t>(neededClusters - slot->chainLength);
    uint32_t first, lastTaken;
    if (!Allocate(more, slot->chainLast, first, lastTaken)) return Fail(kFatNoSpace), -1;
    if (!slot->firstCluster) slot->firstCluster = first;
    slot->chainLast = lastTaken;
    slot->chainLength += more;
    slot->changed = true;
  }

  uint32_t done = 0;
  const uint32_t want = static_cast<uint32_t>(count);
  bool ok = true;
  while (done < want && ok) {
    const uint32_t pos = slot->position;
    const uint32_t cluster = ClusterOf(*slot, pos / vol_.clusterBytes);
    if (!cluster) {
      ok = false;
      break;
    }
    const uint32_t within = pos % vol_.clusterBytes;
    const uint32_t sector = ClusterSector(cluster) + within / kSectorBytes;
    const uint32_t offset = within % kSectorBytes;
    const uint32_t left = want - done;
    if (offset == 0 && left >= kSectorBytes) {
      const tRun* run = RunAt(cluster);
      if (!run) {
        ok = false;
        break;
      }
      const uint64_t runSectors = uint64_t{run->first + run->length - cluster} * vol_.sectorsPerCluster -
                                  within / kSectorBytes;
      uint64_t sectors = left / kSectorBytes;
      if (sectors > runSectors) sectors = runSectors;
      if (sectors > 65536) sectors = 65536;
      ok = WriteSectors(sector, static_cast<uint32_t>(sectors), data + done);
      const uint32_t bytes = static_cast<uint32_t>(sectors) * kSectorBytes;
      if (ok) {
        done += bytes;
        slot->position += bytes;
      }
      continue;
    }
    const uint8_t* current = Sector(sector);
    if (!current) {
      ok = false;
      break;
    }
    uint8_t copy[kSectorBytes];
    std::memcpy(copy, current, kSectorBytes);
    uint32_t n = kSectorBytes - offset;
    if (n > left) n = left;
    std::memcpy(copy + offset, data + done, n);
    ok = PutSector(sector, copy);
    if (ok) {
      done += n;
      slot->position += n;
    }
  }
  if (slot->position > slot->size) {
    slot->size = slot->position;
    slot->changed = true;
  }
  if (!ok) {
    slot->position = start;
    return Fail(kFatNoSpace), -1;
  }
  lastError = kFatOk;
  return count;
}

int32_t tFatLibrary::Seek(int32_t handle, int32_t offset, int32_t origin, bool& error) {
  error = false;
  tSlot* slot = SlotOf(handle);
  if (!slot) {
    error = true;
    return -1;
  }
  int64_t base;
  switch (origin) {
    case 0:
      base = 0;
      break;
    case 1:
      base = slot->position;
      break;
    case 2:
      base = slot->size;
      break;
    default:
      error = true;
      lastError = kFatOk;
      return -1;
  }
  const int64_t target = base + offset;
  if (target < 0 || target > INT32_MAX) {
    error = true;
    lastError = kFatOk;
    return -1;
  }
  slot->position = static_cast<uint32_t>(target);
  lastError = kFatOk;
  return static_cast<int32_t>(target);
}

int32_t tFatLibrary::Truncate(int32_t handle, int32_t size) {
  tSlot* slot = SlotOf(handle);
  if (!slot) return 0;
  if (size < 0) return Fail(kFatNoSpace), 0;
  const uint32_t newSize = static_cast<uint32_t>(size);
  if (newSize < slot->size) {
    if (newSize == 0) {
      FreeChain(slot->firstCluster);
      slot->firstCluster = 0;
    } else {
      const uint32_t keep = ClusterOf(*slot, (newSize - 1) / vol_.clusterBytes);
      if (keep) {
        uint32_t rest;
        if (Get(keep, rest) && IsCluster(rest)) {
          Set(keep, EndOfChain());
          FreeChain(rest);
        }
      }
    }
    slot->currentCluster = 0;
    slot->chainKnown = false;
    slot->size = newSize;
    slot->changed = true;
    if (slot->position > newSize) slot->position = newSize;
  }
  if (!WriteSlotEntry(*slot) || !FlushFat()) return Fail(kFatNoSpace), 0;
  lastError = kFatOk;
  return 1;
}

int32_t tFatLibrary::Close(int32_t handle) {
  tSlot* slot = SlotOf(handle);
  if (!slot) return -1;
  const bool ok = WriteSlotEntry(*slot) && Flush();
  *slot = tSlot();
  if (!ok) return Fail(kFatNoSpace), -1;
  lastError = kFatOk;
  return 0;
}

int32_t tFatLibrary::FileSize(int32_t handle) {
  tSlot* slot = SlotOf(handle);
  return slot ? static_cast<int32_t>(slot->size) : -1;
}

int32_t tFatLibrary::MakeDir(const char* path) {
  int16_t volume;
  uint32_t folder;
  tName name;
  bool isRoot;
  if (!Resolve(path, volume, folder, name, isRoot)) return 0;
  if (isRoot || !fat::IsAllowedName(name)) return Fail(kFatNotFound), 0;
  tFound found;
  if (Lookup(folder, name, found)) return Fail(kFatExists), 0;
  if (lastError != kFatNotFound) return 0;
  uint32_t cluster;
  if (!TakeFirstFree(0, cluster)) return Fail(kFatNoSpace), 0;
  uint8_t data[kSectorBytes] = {};
  for (uint32_t s = 1; s < vol_.sectorsPerCluster; ++s) {
    if (!WriteSectors(ClusterSector(cluster) + s, 1, data)) return FreeChain(cluster), Fail(kFatNoSpace), 0;
  }
  uint8_t* dot = data;
  std::memset(dot, ' ', fat::kShortNameBytes);
  dot[0] = '.';
  dot[11] = kFatDirectory;
  Stamp(dot);
  Put16(dot + 20, vol_.type == 32 ? cluster >> 16 : 0);
  Put16(dot + 26, cluster & 0xFFFF);
  uint8_t* dotdot = data + kEntryBytes;
  std::memcpy(dotdot, dot, kEntryBytes);
  dotdot[1] = '.';
  Put16(dotdot + 20, vol_.type == 32 ? folder >> 16 : 0);
  Put16(dotdot + 26, folder & 0xFFFF);
  if (!WriteSectors(ClusterSector(cluster), 1, data)) return FreeChain(cluster), Fail(kFatNoSpace), 0;
  if (!CreateEntry(folder, name, nullptr, kFatDirectory, cluster, 0, found)) {
    const int32_t error = lastError;
    FreeChain(cluster);
    FlushFat();
    return Fail(error == kFatNotFound ? kFatNotFound : kFatNoSpace), 0;
  }
  if (!Flush()) return Fail(kFatNoSpace), 0;
  lastError = kFatOk;
  return 1;
}

int32_t tFatLibrary::Remove(const char* path) {
  int16_t volume;
  uint32_t folder;
  tName name;
  bool isRoot;
  if (!Resolve(path, volume, folder, name, isRoot)) return 0;
  if (isRoot || !fat::IsAllowedName(name)) return Fail(kFatNotFound), 0;
  tFound found;
  if (!Lookup(folder, name, found)) return 0;
  if (found.Attributes() & (kFatReadOnly | kFatDirectory | kFatLabel) || IsOpenElsewhere(found)) {
    return Fail(kFatAccessDenied), 0;
  }
  if (!MarkDeleted(found)) return Fail(kFatNoSpace), 0;
  const uint32_t first = found.FirstCluster(vol_.type);
  if (IsCluster(first)) FreeChain(first);
  if (!Flush()) return Fail(kFatNoSpace), 0;
  lastError = kFatOk;
  return 1;
}

int32_t tFatLibrary::Rename(const char* oldPath, const char* newPath) {
  int16_t oldVolume, newVolume;
  uint32_t oldFolder, newFolder;
  tName oldName, newName;
  bool oldRoot, newRoot;
  if (!Resolve(oldPath, oldVolume, oldFolder, oldName, oldRoot)) return 0;
  tFound found;
  if (oldRoot || !Lookup(oldFolder, oldName, found)) return Fail(kFatNotFound), 0;
  if (!Resolve(newPath, newVolume, newFolder, newName, newRoot)) return 0;
  if (newRoot || newVolume != oldVolume || !fat::IsAllowedName(newName)) return Fail(kFatNotFound), 0;
  tFound existing;
  if (Lookup(newFolder, newName, existing)) return Fail(kFatExists), 0;
  if (lastError != kFatNotFound) return 0;
  if (found.Attributes() & kFatLabel && !(found.Attributes() & kFatDirectory)) return Fail(kFatNotFound), 0;
  // A folder never moves into itself or below it.
  if (found.Attributes() & kFatDirectory && newFolder != oldFolder) {
    uint32_t moved = found.FirstCluster(vol_.type);
    for (uint32_t f = newFolder, steps = 0; f != 0 && steps <= vol_.clusters; ++steps) {
      if (f == moved) return Fail(kFatAccessDenied), 0;
      tName up;
      up.units[0] = up.units[1] = '.';
      up.length = 2;
      tFound parent;
      if (!Lookup(f, up, parent) || !FolderCluster(parent, f)) break;
    }
  }
  if (!MarkDeleted(found)) return Fail(kFatNoSpace), 0;
  tFound made;
  if (!CreateEntry(newFolder, newName, found.raw, 0, 0, 0, made)) {
    // Put the old entry back as it was.
    WriteEntryBytes(found.sector, found.offset, found.raw);
    return Fail(lastError == kFatNotFound ? kFatNotFound : kFatNoSpace), 0;
  }
  // Open files follow their entry.
  for (tSlot& slot : slots_) {
    if (slot.inUse && slot.entrySector == found.sector && slot.entryOffset == found.offset) {
      slot.folder = newFolder;
      slot.entryIndex = made.index;
      slot.entrySector = made.sector;
      slot.entryOffset = made.offset;
    }
  }
  // A folder that moved names its new parent.
  const uint32_t cluster = found.FirstCluster(vol_.type);
  if (found.Attributes() & kFatDirectory && newFolder != oldFolder && IsCluster(cluster)) {
    const uint8_t* data = Sector(ClusterSector(cluster));
    if (data && data[kEntryBytes] == '.' && data[kEntryBytes + 1] == '.') {
      uint8_t copy[kSectorBytes];
      std::memcpy(copy, data, kSectorBytes);
      Put16(copy + kEntryBytes + 20, vol_.type == 32 ? newFolder >> 16 : 0);
      Put16(copy + kEntryBytes + 26, newFolder & 0xFFFF);
      PutSector(ClusterSector(cluster), copy);
    }
  }
  lastError = kFatOk;
  return 1;
}

int32_t tFatLibrary::FindFirst(tFatFind& find, const char* pattern) {
  find.volume = -1;
  int16_t volume;
  uint32_t folder;
  tName name;
  bool isRoot;
  if (!Resolve(pattern, volume, folder, name, isRoot)) return 0;
  if (isRoot) {
    name.units[0] = '*';
    name.length = 1;
  }
  fat::EncodeName(name.units, name.length, find.pattern, sizeof find.pattern);
  find.volume = volume;
  find.folderCluster = folder;
  find.nextIndex = 0;
  return FindNext(find);
}

int32_t tFatLibrary::FindNext(tFatFind& find) {
  if (find.volume < 0) return Fail(kFatNotFound), 0;
  if (!Check(find.volume)) {
    find.volume = -1;
    return 0;
  }
  tName pattern;
  if (!fat::DecodeName(find.pattern, static_cast<int>(std::strlen(find.pattern)), pattern)) {
    find.volume = -1;
    return Fail(kFatNotFound), 0;
  }
  // "*.*" and "*" take every entry, names without an extension too.
  const bool all = (pattern.length == 1 && pattern.units[0] == '*') ||
                   (pattern.length == 3 && pattern.units[0] == '*' && pattern.units[1] == '.' &&
                    pattern.units[2] == '*');
  tFound hit;
  const tScan result = Scan(find.folderCluster, find.nextIndex, [&](const tFound& f) {
    if (all) {
      hit = f;
      return true;
    }
    tName shortDisplay;
    fat::ShortNameDisplay(f.raw, shortDisplay);
    if ((f.longName.length > 0 &&
         fat::WildMatch(pattern.units, pattern.length, f.longName.units, f.longName.length)) ||
        fat::WildMatch(pattern.units, pattern.length, shortDisplay.units, shortDisplay.length)) {
      hit = f;
      return true;
    }
    return false;
  });
  if (result != tScan::kStopped) {
    find.volume = -1;
    return Fail(kFatNotFound), 0;
  }
  find.nextIndex = hit.index + 1;
  int end = 8;
  while (end > 0 && hit.raw[end - 1] == ' ') --end;
  for (int i = 0; i < end; ++i) find.name[i] = static_cast<char>(i == 0 && hit.raw[0] == 0x05 ? 0xE5 : hit.raw[i]);
  find.name[end] = '\0';
  end = 3;
  while (end > 0 && hit.raw[8 + end - 1] == ' ') --end;
  for (int i = 0; i < end; ++i) find.extension[i] = static_cast<char>(hit.raw[8 + i]);
  find.extension[end] = '\0';
  find.attributes = hit.Attributes();
  find.writeTime = Le16(hit.raw + 22);
  find.writeDate = Le16(hit.raw + 24);
  find.size = hit.Size();
  fat::EncodeName(hit.longName.units, hit.longName.length, find.longName, sizeof find.longName);
  lastError = kFatOk;
  return 1;
}

int32_t tFatLibrary::GetAttributes(const char* path, uint8_t& attributes) {
  attributes = 0;
  int16_t volume;
  uint32_t folder;
  tName name;
  bool isRoot;
  if (!Resolve(path, volume, folder, name, isRoot)) return 0;
  tFound found;
  if (isRoot || !Lookup(folder, name, found)) return Fail(kFatNotFound), 0;
  attributes = found.Attributes();
  lastError = kFatOk;
  return 1;
}

int32_t tFatLibrary::SetAttributes(const char* path, uint8_t attributes) {
  int16_t volume;
  uint32_t folder;
  tName name;
  bool isRoot;
  if (!Resolve(path, volume, folder, name, isRoot)) return 0;
  tFound found;
  if (isRoot || !Lookup(folder, name, found)) return Fail(kFatNotFound), 0;
  constexpr uint8_t kKindBits = kFatDirectory | kFatLabel;
  if ((attributes & kKindBits) != (found.Attributes() & kKindBits)) return Fail(kFatNotFound), 0;
  found.raw[11] = attributes;
  if (!WriteEntryBytes(found.sector, found.offset, found.raw)) return Fail(kFatNoSpace), 0;
  lastError = kFatOk;
  return 1;
}

int32_t tFatLibrary::SetLabel(int16_t volume, const char* label) {
  if (!Check(volume)) return 0;
  uint8_t padded[fat::kShortNameBytes];
  std::memset(padded, ' ', sizeof padded);
  const size_t length = label ? std::strlen(label) : 0;
  if (length > fat::kShortNameBytes) return Fail(kFatNotFound), 0;
  for (size_t i = 0; i < length; ++i) {
    char c = label[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    const bool allowed = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' ||
                         std::strchr("!#$%&'()-@^_`{}~", c) != nullptr;
    if (!allowed || c == '\0') return Fail(kFatNotFound), 0;
    padded[i] = static_cast<uint8_t>(c);
  }
  tFound label_;
  const tScan result = Scan(0, 0, [&](const tFound& f) {
    if ((f.Attributes() & (kFatLabel | kFatDirectory)) == kFatLabel) {
      label_ = f;
      return true;
    }
    return false;
  });
  if (result == tScan::kFailed) return Fail(kFatNoSpace), 0;
  if (result == tScan::kStopped) {
    std::memcpy(label_.raw, padded, sizeof padded);
    Stamp(label_.raw);
    if (!WriteEntryBytes(label_.sector, label_.offset, label_.raw)) return Fail(kFatNoSpace), 0;
  } else {
    // The short name rules do not apply to a label: it is written as given.
    uint32_t runStart = 0;
    bool found = false;
    for (int growth = 0; !found; ++growth) {
      tWalk walk;
      if (!WalkBegin(walk, 0)) return Fail(kFatNoSpace), 0;
      do {
        const uint8_t* data = Sector(walk.sector);
        if (!data) return Fail(kFatNoSpace), 0;
        for (uint32_t i = 0; i < kEntriesPerSector && !found; ++i) {
          const uint8_t first = data[i * kEntryBytes];
          if (first == 0 || first == kDeletedMark) {
            runStart = walk.ordinal * kEntriesPerSector + i;
            found = true;
          }
        }
      } while (!found && WalkNext(walk));
      if (!found && (growth > 0 || !ExtendFolder(0))) return Fail(kFatNoSpace), 0;
    }
    uint8_t raw[kEntryBytes] = {};
    std::memcpy(raw, padded, sizeof padded);
    raw[11] = kFatLabel;
    Stamp(raw);
    uint32_t sector;
    if (!EntrySector(0, runStart, sector) ||
        !WriteEntryBytes(sector, (runStart % kEntriesPerSector) * kEntryBytes, raw)) {
      return Fail(kFatNoSpace), 0;
    }
  }
  // The boot sector keeps a copy that readers compare with.
  if (vol_.labelOffset) {
    const uint8_t* boot = Sector(0);
    if (boot) {
      uint8_t copy[kSectorBytes];
      std::memcpy(copy, boot, kSectorBytes);
      std::memcpy(copy + vol_.labelOffset, padded, sizeof padded);
      PutSector(0, copy);
    }
  }
  lastError = kFatOk;
  return 1;
}

uint64_t tFatLibrary::FreeSpace(int16_t volume) {
  if (!Check(volume)) return 0;
  if (!vol_.freeKnown && !CountFree()) return 0;
  lastError = kFatOk;
  return uint64_t{vol_.freeCount} * vol_.clusterBytes;
}

}  // namespace

// ===========================================================================
// The call interface

namespace fat {

tSectorCard* VolumeCard(int16_t volume) {
  return gFat.CardOf(volume);
}

void SetLastError(int32_t error) {
  gFat.lastError = error;
}

}  // namespace fat

void SetFatVolumeSource(tFatVolumeSource source) {
  tDeviceLockGuard lock;
  gFat.Forget();
  gFat.source = source;
}

void FatInit() {
  tDeviceLockGuard lock;
  gFat.lastError = kFatOk;
}

void FatResetVolume(int16_t volume) {
  tDeviceLockGuard lock;
  if (volume == 0) gFat.Forget();
  gFat.lastError = kFatOk;
}

int32_t FatMountVolume(int16_t volume) {
  tDeviceLockGuard lock;
  gFat.lastError = kFatOk;
  if (gFat.Check(volume)) {
    gFat.CountMount(1);
    gFat.lastError = kFatOk;
    return 1;
  }
  if (gFat.lastError < kFatMediaError) gFat.lastError = kFatNoVolume;
  return 0;
}

void FatUnmountVolume(int16_t volume) {
  tDeviceLockGuard lock;
  if (volume != 0 || !gFat.Volume().mounted) return;
  gFat.Flush();
  gFat.CountMount(-1);
  if (gFat.MountCount() <= 0) gFat.Forget();
}

int32_t FatOpen(const char* path, int32_t flags, int32_t mode) {
  tDeviceLockGuard lock;
  gFat.lastError = kFatOk;
  return gFat.Open(path, flags, mode);
}

int32_t FatRead(int32_t handle, void* buffer, int32_t count) {
  tDeviceLockGuard lock;
  gFat.lastError = kFatOk;
  return gFat.Read(handle, static_cast<uint8_t*>(buffer), count);
}

int32_t FatWrite(int32_t handle, const void* data, int32_t count) {
  tDeviceLockGuard lock;
  gFat.lastError = kFatOk;
  return gFat.Write(handle, static_cast<const uint8_t*>(data), count);
}

int32_t FatSeek(int32_t handle, int32_t offset, int32_t origin, bool& error) {
  tDeviceLockGuard lock;
  gFat.lastError = kFatOk;
  return gFat.Seek(handle, offset, origin, error);
}

int32_t FatTruncate(int32_t handle, int32_t size) {
  tDeviceLockGuard lock;
  gFat.lastError = kFatOk;
  return gFat.Truncate(handle, size);
}

int32_t FatClose(int32_t handle) {
  tDeviceLockGuard lock;
  gFat.lastError = kFatOk;
  return gFat.Close(handle);
}

int32_t FatFileSize(int32_t handle) {
  tDeviceLockGuard lock;
  gFat.lastError = kFatOk;
  return gFat.FileSize(handle);
}

int32_t FatMakeDir(const char* path) {
  tDeviceLockGuard lock;
  gFat.lastError = kFatOk;
  return gFat.MakeDir(path);
}

int32_t FatRemove(const char* path) {
  tDeviceLockGuard lock;
  gFat.lastError = kFatOk;
  return gFat.Remove(path);
}

int32_t FatRename(const char* oldPath, const char* newPath) {
  tDeviceLockGuard lock;
  gFat.lastError = kFatOk;
  return gFat.Rename(oldPath, newPath);
}

int32_t FatFindFirst(tFatFind& find, const char* pattern) {
  tDeviceLockGuard lock;
  gFat.lastError = kFatOk;
  return gFat.FindFirst(find, pattern);
}

int32_t FatFindNext(tFatFind& find) {
  tDeviceLockGuard lock;
  gFat.lastError = kFatOk;
  return gFat.FindNext(find);
}

void FatFindClose(tFatFind& find) {
  find.volume = -1;
}

int32_t FatGetAttributes(const char* path, uint8_t& attributes) {
  tDeviceLockGuard lock;
  gFat.lastError = kFatOk;
  return gFat.GetAttributes(path, attributes);
}

int32_t FatSetAttributes(const char* path, uint8_t attributes) {
  tDeviceLockGuard lock;
  gFat.lastError = kFatOk;
  return gFat.SetAttributes(path, attributes);
}

int32_t FatSetLabel(int16_t volume, const char* label) {
  tDeviceLockGuard lock;
  gFat.lastError = kFatOk;
  return gFat.SetLabel(volume, label);
}

uint64_t FatFreeSpace(int16_t volume) {
  tDeviceLockGuard lock;
  gFat.lastError = kFatOk;
  return gFat.FreeSpace(volume);
}

int32_t FatClusterSize(int16_t volume) {
  tDeviceLockGuard lock;
  if (volume != 0 || !gFat.Volume().mounted) return 0;
  return static_cast<int32_t>(gFat.Volume().clusterBytes);
}

int32_t FatLastError() {
  return gFat.lastError;
}

void FatSetClock(int hours, int minutes, int seconds, int day, int month, int year) {
  tDeviceLockGuard lock;
  gFat.clockTime = static_cast<uint16_t>(seconds / 2 + minutes * 32 + hours * 2048);
  gFat.clockDate = static_cast<uint16_t>(day + month * 32 + (year - 1980) * 512);
}

bool FatGetVolumeInfo(int16_t volume, tFatVolumeInfo& info) {
  tDeviceLockGuard lock;
  if (volume != 0 || !gFat.Volume().mounted) return false;
  const tVolume& v = gFat.Volume();
  info.type = v.type;
  info.clusters = v.clusters;
  info.sectorsPerCluster = v.sectorsPerCluster;
  info.partitionStart = v.partitionStart;
  info.fatSectors = v.fatSectors;
  info.rootCluster = v.rootCluster;
  return true;
}

}  // namespace storage
