#include "userdata/record_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "kernel/checksum.h"
#include "kernel/debug_trace.h"
#include "platform/thread.h"

namespace userdata {

namespace {

constexpr int32_t kReserves[kRecordTypeCount] = {12288, 16384, 16384, 20480, 20480, 12288,
                                                 12288, 8192,  12288, 8192,  8192,  16384};
constexpr int32_t kLargestReserve = 20480;
// The divisor of the used fraction: the file less the compaction threshold
// less the largest reserve.
constexpr int32_t kUsableBytes = kRecordStoreBytes - kCompactionThreshold - kLargestReserve;
static_assert(kUsableBytes == 228557);

// A run of this many erased bytes after the last valid record lets the end
// of the file count as free space.
constexpr int32_t kErasedRunForTail = 16;
// A record is zeroed by one write, so that a crash never leaves half of
// a deleted record standing: bytes of a record that lost its head are taken
// for damage.
constexpr int32_t kZeroChunkBytes = kMaxRecordBytes;

constexpr std::array<uint8_t, kRecordSectorBytes> kErasedSector = [] {
  std::array<uint8_t, kRecordSectorBytes> bytes{};
  bytes.fill(kErasedByte);
  return bytes;
}();
constexpr std::array<uint8_t, kZeroChunkBytes> kZeroChunk{};

// What the bytes at a record's offset are, in the order they are tested.
enum class tCheck { kValid, kBadSignal, kBadType, kBadSize, kBadChecksum };

const char* CheckText(tCheck check) {
  switch (check) {
    case tCheck::kBadSignal:
      return "DS: Invalid Signal";
    case tCheck::kBadType:
      return "DS: Invalid Object";
    case tCheck::kBadSize:
      return "DS: Invalid object size";
    case tCheck::kBadChecksum:
      return "DS: Invalid object checksum";
    case tCheck::kValid:
      break;
  }
  return "";
}

// The header at p, of which available bytes (up to the end of the file) can
// be had: kValid when it is sound and the whole record fits them.
tCheck CheckHeader(const uint8_t* p, int32_t available, uint16_t* length) {
  if (available < 1 || p[0] != kRecordMark) return tCheck::kBadSignal;
  if (available < 2) return tCheck::kBadSize;
  if (p[1] >= kRecordTypeCount) return tCheck::kBadType;
  if (available < kRecordHeaderBytes) return tCheck::kBadSize;
  const int32_t n = p[2] | p[3] << 8;
  if (n > kMaxRecordDataBytes) return tCheck::kBadSize;
  if (n + kRecordOverheadBytes > available) return tCheck::kBadSize;
  *length = static_cast<uint16_t>(n);
  return tCheck::kValid;
}

// p holds a whole record with a sound header of data length n.
bool ChecksumMatches(const uint8_t* p, int32_t n) {
  const uint16_t stored = static_cast<uint16_t>(p[kRecordHeaderBytes + n] |
                                                p[kRecordHeaderBytes + n + 1] << 8);
  return stored == tRecordStore::ComputeChecksum(p, kRecordHeaderBytes + n);
}

// The erased bytes from `from` forward, wrapping, to `to`; equal offsets
// mean the whole file (an empty log).
int32_t DistanceForward(int32_t from, int32_t to) {
  const int32_t d = to - from;
  return d > 0 ? d : d + kRecordStoreBytes;
}

int32_t SectorOf(int32_t offset) {
  return offset - offset % kRecordSectorBytes;
}

// Names tried for keeping a damaged file before giving up.
constexpr int kMostKeptFiles = 100;

// The n-th name (from 1) a damaged file at path is kept under:
// <path>.damaged, <path>.damaged-2, ...; false when it does not fit.
bool KeptName(const char* path, int n, char* name, size_t size, int* length) {
  *length = n == 1 ? std::snprintf(name, size, "%s.damaged", path)
                   : std::snprintf(name, size, "%s.damaged-%d", path, n);
  return *length >= 0 && *length < static_cast<int>(size);
}

// Renames path to name unless name exists: 0, EEXIST, or why it failed.
// Inside a no-park region.
int MoveAside(const char* path, const char* name) {
  if (link(path, name) == 0) {
    if (unlink(path) == 0) return 0;
    const int error = errno;
    unlink(name);
    return error;
  }
  if (errno == EEXIST) return EEXIST;
  // A file system without hard links: the name must still be free.
  struct stat info{};
  if (lstat(name, &info) == 0) return EEXIST;
  if (errno != ENOENT) return errno;
  return rename(path, name) == 0 ? 0 : errno;
}

// count bytes at offset of the file fd, whole. Inside a no-park region.
bool PutAt(int fd, int32_t offset, const uint8_t* bytes, int32_t count) {
  int32_t done = 0;
  while (done < count) {
    const ssize_t n = pwrite(fd, bytes + done, static_cast<size_t>(count - done), offset + done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<int32_t>(n);
  }
  return true;
}

// Releases a mutex taken elsewhere when the scope ends.
class tReleaseOnExit {
 public:
  explicit tReleaseOnExit(tMutex& mutex) : mutex_(mutex) {}
  ~tReleaseOnExit() { mutex_.Unlock(); }
  tReleaseOnExit(const tReleaseOnExit&) = delete;
  tReleaseOnExit& operator=(const tReleaseOnExit&) = delete;

 private:
  tMutex& mutex_;
};

}  // namespace

int32_t RecordReserve(int32_t type) {
  return type >= 0 && type < kRecordTypeCount ? kReserves[type] : -1;
}

// What the scan of Open keeps while it walks the file.
struct tRecordStore::tScan {
  // Bytes that are neither erased nor part of a valid record.
  int32_t garbage = 0;
  // Bytes of valid records.
  int32_t recordBytes = 0;
  bool sawUsed = false;
  int32_t firstUsed = 0;
  // One past the last used byte.
  int32_t endLastUsed = 0;
  int32_t erasedRun = 0;
  // A run of kErasedRunForTail erased bytes since the last valid record.
  bool longErasedRun = false;
  int32_t gapStart = 0;
  int32_t gapLength = 0;
  // Where a record torn by a crash just before the write offset begins
  // (-1 for none): from there to the write offset every byte is its.
  int32_t tornAt = -1;

  // A strictly longer gap replaces the best: the earlier of two equal wins.
  void Consider(int32_t start, int32_t length) {
    if (length > gapLength) {
      gapStart = start;
      gapLength = length;
    }
  }
  // Bytes [offset, end) are used (a record or one garbage byte).
  void Used(int32_t offset, int32_t end) {
    if (!sawUsed) {
      sawUsed = true;
      firstUsed = offset;
    }
    if (erasedRun > 0) Consider(endLastUsed, offset - endLastUsed);
    endLastUsed = end;
    erasedRun = 0;
  }
};

tRecordStore::tRecordStore() = default;

tRecordStore::~tRecordStore() {
  Close();
}

bool tRecordStore::Refill() {
  return false;
}

bool tRecordStore::Flush() {
  return false;
}

// ---------------------------------------------------------------------------
// Opening and the scan

int32_t tRecordStore::Open(const char* path, tRecordReplayCallback replay) {
  tMutexGuard guard(lock_);
  Close();
  start_ = write_ = garbage_ = free_ = 0;
  openError_ = 0;
  damaged_ = false;
  keptRecords_ = 0;
  lostRecords_ = 0;
  cutShortAt_ = -1;
  keptPath_[0] = 0;
  if (!path || !path[0]) {
    DebugPrintf("DS: No memory file");
    openError_ = ENOENT;
    return 1;
  }
  bool created = false;
  int error = 0;
  struct stat info{};
  {
    platform::NoParkRegion region;
    file_ = open(path, O_RDWR | O_CLOEXEC);
    if (file_ < 0 && errno == ENOENT) {
      // The unit's memory is nobody else's business.
      file_ = open(path, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
      created = file_ >= 0;
    }
    if (file_ < 0) {
      error = errno;
    } else if (fstat(file_, &info) != 0 || !S_ISREG(info.st_mode)) {
      error = EINVAL;
    }
  }
  if (error != 0) {
    Close();
    DebugPrintf("DS: Cannot open the memory file (error %i)", error);
    openError_ = error;
    return 1;
  }
  // A new file, and one cut short (by a crash while it was being created,
  // say), are completed with erased bytes. A short file that holds records
  // lost those past the cut: it is kept as it was first.
  if (info.st_size > 0 && info.st_size < kRecordStoreBytes && HoldsData(info.st_size)) {
    cutShortAt_ = info.st_size;
    KeepCopy(path, info.st_size);
  }
  if (info.st_size < kRecordStoreBytes && !Extend(info.st_size)) {
    Close();
    DebugPrintf("DS: Cannot extend the memory file");
    openError_ = EIO;
    return 1;
  }
  if (created) {
    free_ = kRecordStoreBytes;
    return 0;
  }
  tScan scan;
  Scan(scan);
  damaged_ = Unworkable(scan);
  CountLost(scan);
  // The record the cut went through was committed, not torn by a crash.
  if (cutShortAt_ >= 0 && scan.tornAt >= 0) ++lostRecords_;
  // Before the replay zeroes a torn record and compaction erases sectors:
  // what cannot be read now may still be recovered from the copy.
  if (!damaged_ && lostRecords_ > 0 && !keptPath_[0]) KeepCopy(path, kRecordStoreBytes);
  if (damaged_ && StartFreshLog(path, scan)) {
    DebugPrintf("DS: Damaged memory file kept as %s", keptPath_);
    scan = tScan();
    Scan(scan);
  }
  DebugPrintf("DS: NewDataAdd: %X", static_cast<unsigned>(write_));
  DebugPrintf("DS: StartDataAdd: %X", static_cast<unsigned>(start_));
  DebugPrintf("DS: Remaining: %i", static_cast<int>(free_));
  // Kept in the copy, the damaged bytes go: the log is sound again, and the
  // next start has nothing more to say.
  if (keptPath_[0]) ZeroDamage(scan);
  Replay(scan, replay);
  return 0;
}

void tRecordStore::Close() {
  if (file_ >= 0) {
    platform::NoParkRegion region;
    close(file_);
  }
  file_ = -1;
  windowStart_ = -1;
}

bool tRecordStore::Extend(int64_t size) {
  for (int32_t offset = static_cast<int32_t>(std::max<int64_t>(size, 0));
       offset < kRecordStoreBytes;) {
    const int32_t n = kRecordSectorBytes - offset % kRecordSectorBytes;
    if (!WriteAt(offset, kErasedSector.data(), n)) return false;
    offset += n;
  }
  return true;
}

void tRecordStore::LoadWindow(int32_t sector) {
  const bool fresh = windowWriteCount_ == writeCount_;
  windowWriteCount_ = writeCount_;
  // Moving on by one sector keeps the second half.
  if (fresh && windowStart_ >= 0 && windowStart_ + kRecordSectorBytes == sector &&
      windowLength_ == 2 * kRecordSectorBytes) {
    std::memmove(window_, window_ + kRecordSectorBytes, kRecordSectorBytes);
    const int32_t more = std::min(kRecordSectorBytes, kRecordStoreBytes - sector - kRecordSectorBytes);
    if (more > 0 && !ReadAt(sector + kRecordSectorBytes, window_ + kRecordSectorBytes, more)) {
      // Unreadable bytes are never taken for free space.
      std::memset(window_ + kRecordSectorBytes, 0, static_cast<size_t>(more));
    }
    windowStart_ = sector;
    windowLength_ = kRecordSectorBytes + std::max(more, 0);
    return;
  }
  windowStart_ = sector;
  windowLength_ = std::min(2 * kRecordSectorBytes, kRecordStoreBytes - sector);
  if (!ReadAt(sector, window_, windowLength_)) {
    std::memset(window_, 0, static_cast<size_t>(windowLength_));
  }
}

template <class OnRecord, class OnOther>
void tRecordStore::Walk(int32_t from, int32_t to, bool trace, OnRecord&& onRecord,
                        OnOther&& onOther) {
  int32_t pos = from;
  while (pos < to) {
    const int32_t sector = SectorOf(pos);
    // A callback that wrote to the file makes the window stale.
    if (sector != windowStart_ || windowWriteCount_ != writeCount_) LoadWindow(sector);
    const int32_t sectorEnd = std::min(sector + kRecordSectorBytes, to);
    while (pos < sectorEnd && windowWriteCount_ == writeCount_) {
      const uint8_t* p = window_ + (pos - sector);
      if (*p == kRecordMark) {
        uint16_t length = 0;
        tCheck check = CheckHeader(p, windowLength_ - (pos - sector), &length);
        if (check == tCheck::kValid && !ChecksumMatches(p, length)) check = tCheck::kBadChecksum;
        if (check == tCheck::kValid) {
          onRecord(pos, p, p[1], length);
          pos += length + kRecordOverheadBytes;
          continue;
        }
        if (trace) DebugPrintf("%s", CheckText(check));
      }
      onOther(pos, *p);
      ++pos;
    }
  }
}

void tRecordStore::Scan(tScan& scan) {
  Walk(
      0, kRecordStoreBytes, true,
      [&scan](int32_t offset, const uint8_t*, uint8_t, uint16_t length) {
        scan.Used(offset, offset + length + kRecordOverheadBytes);
        scan.recordBytes += length + kRecordOverheadBytes;
        scan.longErasedRun = false;
      },
      [&scan](int32_t offset, uint8_t byte) {
        if (byte == kErasedByte) {
          if (++scan.erasedRun >= kErasedRunForTail) scan.longErasedRun = true;
          return;
        }
        ++scan.garbage;
        scan.Used(offset, offset + 1);
      });
  // The end of the file, wrapping round to the first used byte, and the end
  // of the file alone.
  if (scan.firstUsed > 0) {
    scan.Consider(scan.endLastUsed, scan.firstUsed + kRecordStoreBytes - scan.endLastUsed);
  }
  if (scan.longErasedRun) scan.Consider(scan.endLastUsed, kRecordStoreBytes - scan.endLastUsed);

  write_ = scan.gapStart;
  const int32_t gapEnd = (scan.gapStart + scan.gapLength) % kRecordStoreBytes;
  start_ = SectorOf(gapEnd);
  // Only erased bytes count as free. They reach the start offset unless
  // the gap ends inside a sector: then the start sector holds used bytes
  // beyond the write offset, or (no gap at all) the file is full.
  free_ = std::min(DistanceForward(write_, start_), scan.gapLength);
  // Every byte of the log that no record holds is garbage, erased bytes
  // outside the free gap too: no write ever reaches them, and only
  // compaction, erasing their sector, wins them back.
  garbage_ = 0;
  AddGarbage(kRecordStoreBytes - free_ - scan.recordBytes);
}

bool tRecordStore::Unworkable(const tScan& scan) const {
  const int32_t startSectorEnd = start_ + kRecordSectorBytes;
  if (write_ >= start_ && write_ < startSectorEnd && free_ < startSectorEnd - write_) return true;
  // The store itself leaves at most a sector's worth of erased bytes in the
  // log (the rest of the sector a compaction moved the write offset out
  // of); more were erased bytes of the free space that something changed.
  const int32_t erasedInLog = kRecordStoreBytes - free_ - scan.recordBytes - scan.garbage;
  return erasedInLog > kCompactionThreshold;
}

bool tRecordStore::HoldsData(int64_t size) {
  uint8_t sector[kRecordSectorBytes];
  for (int32_t offset = 0; offset < size; offset += kRecordSectorBytes) {
    const int32_t n = static_cast<int32_t>(std::min<int64_t>(kRecordSectorBytes, size - offset));
    // What cannot be read may have held records.
    if (!ReadAt(offset, sector, n)) return true;
    if (std::any_of(sector, sector + n, [](uint8_t b) { return b != kErasedByte; })) return true;
  }
  return false;
}

bool tRecordStore::KeepCopy(const char* path, int64_t size) {
  platform::NoParkRegion region;
  char name[sizeof keptPath_];
  int length = 0;
  int copy = -1;
  for (int n = 1; n <= kMostKeptFiles && copy < 0; ++n) {
    if (!KeptName(path, n, name, sizeof name, &length)) return false;
    copy = open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (copy < 0 && errno != EEXIST) return false;
  }
  if (copy < 0) return false;
  uint8_t sector[kRecordSectorBytes];
  bool copied = true;
  for (int32_t offset = 0; copied && offset < size; offset += kRecordSectorBytes) {
    const int32_t n = static_cast<int32_t>(std::min<int64_t>(kRecordSectorBytes, size - offset));
    copied = pread(file_, sector, static_cast<size_t>(n), offset) == n && PutAt(copy, offset, sector, n);
  }
  copied = fsync(copy) == 0 && copied;
  close(copy);
  if (!copied) {
    unlink(name);
    return false;
  }
  std::memcpy(keptPath_, name, static_cast<size_t>(length) + 1);
  return true;
}

void tRecordStore::CountLost(tScan& scan) {
  scan.tornAt = -1;
  lostRecords_ = 0;
  if (scan.gapLength == kRecordStoreBytes) return;
  // Positions along the log, from its oldest byte to the write offset (the
  // frontier); without a gap the walk runs over the whole file.
  const int32_t gapEnd = scan.gapLength == 0 ? 0 : (scan.gapStart + scan.gapLength) % kRecordStoreBytes;
  const int32_t frontier = scan.gapLength == 0 ? kRecordStoreBytes : DistanceForward(gapEnd, scan.gapStart);
  // The store itself leaves only zeros (deleted records, failed writes) and
  // erased bytes between its records, and a record that lost its head
  // leaves stray bytes: a sound header over a bad record, or other bytes,
  // are damage. Each damaged record, and each stretch of stray bytes up to
  // the next readable record, counts once. Damage after the last readable
  // record that runs up to the write offset is the record a crash tore
  // while it was written: it was never committed.
  int32_t confirmed = 0;
  int32_t pending = 0;
  int32_t beforeTear = 0;
  int32_t tear = -1;
  int32_t coveredTo = 0;
  bool inStretch = false;
  WalkLog(
      scan,
      [&](int32_t, const uint8_t*, uint8_t, uint16_t) {
        confirmed += pending;
        pending = 0;
        tear = -1;
        coveredTo = 0;
        inStretch = false;
      },
      [&](int32_t offset, uint8_t byte) {
        const int32_t pos = (offset - gapEnd + kRecordStoreBytes) % kRecordStoreBytes;
        if (pos < coveredTo) return;
        if (byte == kRecordMark) {
          uint8_t header[kRecordHeaderBytes];
          std::memset(header, kErasedByte, sizeof header);
          const int32_t available = std::min(kRecordHeaderBytes, kRecordStoreBytes - offset);
          const bool read = ReadAt(offset, header, available);
          const int32_t length = header[2] | header[3] << 8;
          const bool sound = read && available == kRecordHeaderBytes && header[1] < kRecordTypeCount &&
                             length <= kMaxRecordDataBytes;
          const int32_t end = pos + (sound ? length + kRecordOverheadBytes : kRecordHeaderBytes);
          if (sound || end > frontier) {
            if (end > frontier && tear < 0) {
              tear = offset;
              beforeTear = pending;
            }
            ++pending;
            coveredTo = end;
            inStretch = true;
            return;
          }
        }
        if (byte == 0 || byte == kErasedByte || inStretch) return;
        ++pending;
        inStretch = true;
      });
  lostRecords_ = confirmed + (tear >= 0 ? beforeTear : pending);
  scan.tornAt = tear;
}

void tRecordStore::ZeroDamage(const tScan& scan) {
  int32_t runStart = 0;
  int32_t runEnd = 0;
  auto flush = [&] {
    if (runEnd > runStart) Zero(runStart, runEnd - runStart);
    runStart = runEnd = 0;
  };
  WalkLog(
      scan, [&](int32_t, const uint8_t*, uint8_t, uint16_t) { flush(); },
      [&](int32_t offset, uint8_t byte) {
        if (byte == 0 || byte == kErasedByte || offset != runEnd) flush();
        if (byte == 0 || byte == kErasedByte) return;
        if (runEnd == runStart) runStart = offset;
        runEnd = offset + 1;
      });
  flush();
}

bool tRecordStore::StartFreshLog(const char* path, const tScan& scan) {
  // The damaged file keeps its bytes under the first free name of
  // <path>.damaged, <path>.damaged-2, ...: the person may want it back.
  int fresh = -1;
  {
    platform::NoParkRegion region;
    // A copy kept already (of a file cut short, as it was): the damaged
    // file itself goes; the open handle still reads it.
    const bool copied = keptPath_[0] != 0;
    if (copied && unlink(path) != 0) return false;
    for (int n = 1; n <= kMostKeptFiles && !keptPath_[0]; ++n) {
      char name[sizeof keptPath_];
      int length = 0;
      if (!KeptName(path, n, name, sizeof name, &length)) return false;
      const int moved = MoveAside(path, name);
      if (moved == EEXIST) continue;
      if (moved != 0) return false;
      std::memcpy(keptPath_, name, static_cast<size_t>(length) + 1);
    }
    if (!keptPath_[0]) return false;
    fresh = open(path, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    bool erased = fresh >= 0;
    for (int32_t offset = 0; erased && offset < kRecordStoreBytes; offset += kRecordSectorBytes) {
      erased = PutAt(fresh, offset, kErasedSector.data(), kRecordSectorBytes);
    }
    if (!erased) {
      if (fresh >= 0) {
        close(fresh);
        unlink(path);
      }
      // Back where it was: the store goes on with the damaged file (its
      // copy, when the file itself went).
      if (!copied && rename(keptPath_, path) == 0) keptPath_[0] = 0;
      return false;
    }
  }

  // The valid records, oldest first, as far as they leave room to write:
  // when they would not, the oldest go, as compaction would have let the
  // newer copies of their items replace them.
  int32_t total = 0;
  WalkLog(
      scan, [&total](int32_t, const uint8_t*, uint8_t, uint16_t length) { total += length + kRecordOverheadBytes; },
      [](int32_t, uint8_t) {});
  int32_t dropping = std::max(total - kUsableBytes, 0);
  int32_t at = 0;
  bool written = true;
  WalkLog(
      scan,
      [&](int32_t, const uint8_t* bytes, uint8_t, uint16_t length) {
        const int32_t size = length + kRecordOverheadBytes;
        if (dropping > 0) {
          dropping -= size;
          return;
        }
        platform::NoParkRegion region;
        written = written && PutAt(fresh, at, bytes, size);
        at += size;
        ++keptRecords_;
      },
      [](int32_t, uint8_t) {});
  {
    platform::NoParkRegion region;
    if (!written) {
      // The records did not all make it: an empty store rather than half of
      // one.
      for (int32_t offset = 0; offset < kRecordStoreBytes; offset += kRecordSectorBytes) {
        PutAt(fresh, offset, kErasedSector.data(), kRecordSectorBytes);
      }
      keptRecords_ = 0;
    }
  }
  Close();
  file_ = fresh;
  ++writeCount_;
  return true;
}

template <class OnRecord, class OnOther>
void tRecordStore::WalkLog(const tScan& scan, OnRecord&& onRecord, OnOther&& onOther) {
  // From the end of the free gap round to the write offset. The byte before
  // the gap's end is erased, so the walk meets the same records as the scan
  // did.
  const int32_t gapEnd = (scan.gapStart + scan.gapLength) % kRecordStoreBytes;
  if (scan.gapLength == 0) {
    Walk(0, kRecordStoreBytes, false, onRecord, onOther);
  } else if (gapEnd < scan.gapStart) {
    Walk(gapEnd, scan.gapStart, false, onRecord, onOther);
  } else {
    Walk(gapEnd, kRecordStoreBytes, false, onRecord, onOther);
    Walk(0, scan.gapStart, false, onRecord, onOther);
  }
}

void tRecordStore::Replay(const tScan& scan, tRecordReplayCallback replay) {
  if (scan.gapLength == kRecordStoreBytes) return;
  auto deliver = [this, replay](int32_t offset, const uint8_t* bytes, uint8_t type,
                                uint16_t length) {
    if (!replay) return;
    std::memcpy(record_, bytes, static_cast<size_t>(length + kRecordOverheadBytes));
    ExposeRecord(length);
    replay(offset, type);
  };
  // A record torn by a crash leaves its header in the garbage just before
  // the write offset, claiming bytes that the records written from now on
  // will fill: its checksum could then match by chance and take them in.
  // Such marks, by their distance back from the write offset, are zeroed
  // once the walk is done.
  const int32_t frontier = scan.gapStart;
  std::bitset<kMaxRecordBytes> strayMarks;
  auto note = [frontier, &strayMarks](int32_t offset, uint8_t byte) {
    if (byte != kRecordMark) return;
    const int32_t back = DistanceForward(offset, frontier);
    if (back <= kMaxRecordBytes) strayMarks.set(static_cast<size_t>(back - 1));
  };
  WalkLog(scan, deliver, note);
  // The rest of a torn record too: its bytes, left behind once records
  // follow, would be taken for a damaged record's.
  if (scan.tornAt >= 0) {
    const int32_t torn = DistanceForward(scan.tornAt, frontier);
    if (torn <= kMaxRecordBytes) Zero(scan.tornAt, torn);
  }
  const uint8_t zero = 0;
  for (int32_t back = 1; back <= kMaxRecordBytes; ++back) {
    if (strayMarks[static_cast<size_t>(back - 1)]) {
      WriteAt((frontier - back + kRecordStoreBytes) % kRecordStoreBytes, &zero, 1);
    }
  }
}

// ---------------------------------------------------------------------------
// Writing

void tRecordStore::BeginRecord(int32_t type) {
  lock_.Lock();
  building_ = true;
  currentType_ = type;
  writeFailed_ = false;
  // The checksum's two bytes are added by Commit: data beyond 4090 bytes is
  // refused by the stream.
  SetBuffer(record_, kMaxRecordBytes - kRecordChecksumBytes);
  WriteByte(kRecordMark);
  WriteByte(static_cast<uint8_t>(type));
  WriteWord(0);
}

int32_t tRecordStore::Commit(int32_t& offset) {
  // Without BeginRecord there is no record and no lock to release.
  if (!building_) return kRecordOutOfStorage;
  building_ = false;
  tReleaseOnExit release(lock_);
  const int32_t type = currentType_;
  const int32_t length = WritePosition() - kRecordHeaderBytes;
  if (RecordReserve(type) < 0) {
    DebugPrintf("DS: Invalid Object");
    return kRecordOutOfStorage;
  }
  // A record with a hole in it is never stored.
  if (HasWriteFailed() || length > kMaxRecordDataBytes) {
    DebugPrintf("DS: Record too long writing type %i", static_cast<int>(type));
    return kRecordOutOfStorage;
  }
  record_[2] = static_cast<uint8_t>(length);
  record_[3] = static_cast<uint8_t>(length >> 8);
  const uint16_t sum = ComputeChecksum(record_, kRecordHeaderBytes + length);
  record_[kRecordHeaderBytes + length] = static_cast<uint8_t>(sum);
  record_[kRecordHeaderBytes + length + 1] = static_cast<uint8_t>(sum >> 8);
  if (Place(length + kRecordOverheadBytes, RecordReserve(type), true, offset) == kRecordOk) {
    return kRecordOk;
  }
  DebugPrintf("DS: Out of storage writing type %i", static_cast<int>(type));
  return kRecordOutOfStorage;
}

int32_t tRecordStore::Place(int32_t size, int32_t reserve, bool traceRetries, int32_t& offset) {
  for (;;) {
    // A record never reaches the end of the file: the tail is zeroed and
    // the log goes on at offset 0. The tail is free space unless the log
    // has come round to it.
    if (write_ + size >= kRecordStoreBytes) {
      const int32_t tail = kRecordStoreBytes - write_;
      if (free_ < tail) return kRecordNoRoom;
      Zero(write_, tail);
      free_ -= tail;
      AddGarbage(tail);
      write_ = 0;
    }
    if (free_ < size + reserve) return kRecordNoRoom;
    if (WriteAndVerify(write_, size)) {
      offset = write_;
      free_ -= size;
      write_ += size;
      return kRecordOk;
    }
    if (traceRetries) DebugPrintf("DS: Write failed - retrying");
    // The bad spot becomes garbage, so that compaction wins it back.
    Zero(write_, size);
    free_ -= size;
    AddGarbage(size);
    write_ += size;
  }
}

bool tRecordStore::WriteAndVerify(int32_t offset, int32_t count) {
  return WriteAt(offset, record_, count) && ReadAt(offset, verify_, count) &&
         std::memcmp(record_, verify_, static_cast<size_t>(count)) == 0;
}

void tRecordStore::Zero(int32_t offset, int32_t count) {
  while (count > 0) {
    const int32_t n = std::min(count, kZeroChunkBytes);
    WriteAt(offset, kZeroChunk.data(), n);
    offset += n;
    count -= n;
  }
}

void tRecordStore::AddGarbage(int32_t bytes) {
  // Garbage lies inside the log: never more than the bytes that are not free.
  garbage_ = std::clamp(garbage_ + bytes, 0, kRecordStoreBytes - free_);
}

// ---------------------------------------------------------------------------
// Reading and deleting

void tRecordStore::ExposeRecord(uint16_t length) {
  SetBuffer(record_, kRecordHeaderBytes + length);
  SetReadPosition(kRecordHeaderBytes);
}

int32_t tRecordStore::Read(int32_t offset, int32_t& type, uint16_t& length) {
  if (offset < 0 || offset >= kRecordStoreBytes) return kRecordInvalid;
  // Nothing is readable from the stream while the record is not valid.
  SetBuffer(record_, 0);
  if (!IsOpen()) {
    type = 0;
    length = 0;
    return kRecordInvalid;
  }
  const int32_t available = kRecordStoreBytes - offset;
  uint16_t n = 0;
  tCheck check = ReadAt(offset, record_, std::min(kRecordHeaderBytes, available))
                     ? CheckHeader(record_, available, &n)
                     : tCheck::kBadSignal;
  if (check == tCheck::kValid) {
    const bool read = ReadAt(offset + kRecordHeaderBytes, record_ + kRecordHeaderBytes,
                             n + kRecordChecksumBytes);
    if (!read || !ChecksumMatches(record_, n)) check = tCheck::kBadChecksum;
  }
  if (check != tCheck::kValid) {
    DebugPrintf("%s", CheckText(check));
    type = 0;
    length = 0;
    return kRecordInvalid;
  }
  type = record_[1];
  length = n;
  ExposeRecord(n);
  return kRecordOk;
}

int32_t tRecordStore::BeginRead(int32_t offset, int32_t& type, uint16_t& length) {
  lock_.Lock();
  return Read(offset, type, length);
}

void tRecordStore::EndRead() {
  lock_.Unlock();
}

void tRecordStore::Delete(int32_t offset) {
  if (offset == -1) return;
  int32_t type = 0;
  uint16_t length = 0;
  if (Read(offset, type, length) != kRecordOk) return;
  Zero(offset, length + kRecordOverheadBytes);
  AddGarbage(length + kRecordOverheadBytes);
}

// ---------------------------------------------------------------------------
// Compaction

int32_t tRecordStore::CopyRecord(int32_t oldOffset, int32_t& newOffset, int32_t& type,
                                 uint16_t& length) {
  int32_t t = 0;
  uint16_t n = 0;
  if (Read(oldOffset, t, n) != kRecordOk) {
    type = 0;
    length = 0;
    return kRecordInvalid;
  }
  // A copy may use the reserves, but never the last byte of free space.
  int32_t offset = 0;
  if (Place(n + kRecordOverheadBytes, 1, false, offset) != kRecordOk) return kRecordNoRoom;
  newOffset = offset;
  type = t;
  length = n;
  return kRecordOk;
}

bool tRecordStore::Compact(tRecordMoveCallback move) {
  tMutexGuard guard(lock_);
  if (!IsOpen() || garbage_ < kCompactionThreshold) return true;
  const int32_t sector = SectorOf(start_);
  const int32_t next = (sector + kRecordSectorBytes) % kRecordStoreBytes;

  // Copies must not land in the sector about to be erased. A write offset
  // inside it moves on to the next sector when the bytes it skips are free;
  // they count as garbage, so that erasing the sector takes a whole
  // sector's worth off the count. Otherwise nothing is copied: with the
  // write offset at the sector's first byte (a full log) a sector of garbage
  // alone can still be erased; with the write offset further in, the sector
  // holds the newest records as well as the oldest and must stay.
  bool writeInSector = write_ >= sector && write_ < sector + kRecordSectorBytes;
  if (writeInSector) {
    const int32_t skipped = sector + kRecordSectorBytes - write_;
    if (free_ >= skipped) {
      free_ -= skipped;
      AddGarbage(skipped);
      write_ = next;
      writeInSector = false;
    } else if (write_ != sector) {
      return true;
    }
  }

  if (!ReadAt(sector, window_, kRecordSectorBytes)) return true;
  windowStart_ = -1;
  for (int32_t pos = start_ % kRecordSectorBytes; pos < kRecordSectorBytes;) {
    if (window_[pos] != kRecordMark) {
      ++pos;
      continue;
    }
    const int32_t oldOffset = sector + pos;
    int32_t newOffset = 0;
    int32_t type = 0;
    uint16_t length = 0;
    if (writeInSector) {
      // A live record with nowhere to go: the sector stays.
      if (Read(oldOffset, type, length) == kRecordOk) return true;
      ++pos;
      continue;
    }
    const int32_t result = CopyRecord(oldOffset, newOffset, type, length);
    if (result == kRecordNoRoom) return true;
    if (result != kRecordOk) {
      ++pos;
      continue;
    }
    // Without a callback nobody can say the record is dead: keep it.
    const bool kept = move ? move(newOffset, type, oldOffset) : true;
    Delete(oldOffset);
    if (!kept) Delete(newOffset);
    // A record crossing into the next sector ends the walk.
    pos += length + kRecordOverheadBytes;
  }

  if (garbage_ > kRecordSectorBytes && EraseSector(sector)) {
    AddGarbage(-kRecordSectorBytes);
    start_ = next;
    free_ = DistanceForward(write_, start_);
    AddGarbage(0);
  }
  return false;
}

// ---------------------------------------------------------------------------
// Whole store

void tRecordStore::Erase() {
  tMutexGuard guard(lock_);
  for (int32_t offset = 0; offset < kRecordStoreBytes; offset += kRecordSectorBytes) {
    EraseSector(offset);
  }
}

bool tRecordStore::IsNearlyFull() {
  tMutexGuard guard(lock_);
  return garbage_ + free_ < kNearlyFullBytes;
}

float tRecordStore::GetUsedFraction() {
  tMutexGuard guard(lock_);
  const float used = static_cast<float>(kRecordStoreBytes - free_) / static_cast<float>(kUsableBytes);
  return std::min(used, 1.0f);
}

// ---------------------------------------------------------------------------
// File access

bool tRecordStore::WriteAt(int32_t offset, const void* bytes, int32_t count) {
  ++writeCount_;
  return Transfer(tDirection::kWrite, offset, static_cast<uint8_t*>(const_cast<void*>(bytes)),
                  count);
}

bool tRecordStore::ReadAt(int32_t offset, void* bytes, int32_t count) {
  return Transfer(tDirection::kRead, offset, static_cast<uint8_t*>(bytes), count);
}

bool tRecordStore::EraseSector(int32_t offset) {
  return WriteAt(offset, kErasedSector.data(), kRecordSectorBytes);
}

uint16_t tRecordStore::ComputeChecksum(const void* bytes, int32_t count) {
  return static_cast<uint16_t>(~ByteSum(bytes, count));
}

bool tRecordStore::Transfer(tDirection direction, int32_t offset, uint8_t* bytes, int32_t count) {
  if (file_ < 0 || offset < 0 || count < 0 || offset > kRecordStoreBytes - count) return false;
  // Positioned transfers share no file position, so no lock is needed
  // between tasks; the call itself must not be parked half-way.
  platform::NoParkRegion region;
  int32_t done = 0;
  while (done < count) {
    const ssize_t n =
        direction == tDirection::kRead
            ? pread(file_, bytes + done, static_cast<size_t>(count - done), offset + done)
            : pwrite(file_, bytes + done, static_cast<size_t>(count - done), offset + done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<int32_t>(n);
  }
  return true;
}

}  // namespace userdata
