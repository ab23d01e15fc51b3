#pragma once
// The FAT volume library: FAT12, FAT16 and FAT32 volumes with long names on
// a card addressed by 512-byte sectors, behind a DOS-like call interface:
// volumes named by a drive letter ("A:" is volume 0, the only one), paths
// with '\' or '/', file handles, find-first/find-next, attributes and labels.
//
// Names and paths are UTF-8. Short names are upper-case ASCII; a name that
// does not fit 8.3 is kept as a long name (UCS-2 on the medium) beside a
// generated short name with a numeric tail ("LONGFI~1.TXT").
//
// Context: every call takes the device lock for its duration. The error code
// (FatLastError) is one for the whole program and is set by every call: read
// it right after the call, under the same lock.
//
// Outside input: the boot sector, the FATs and the directories of a card are
// not trusted. A volume whose geometry does not add up is refused; chains
// that loop or leave the volume end where they stop making sense; a walk
// through a chain never takes more steps than the volume has clusters.

#include <cstdint>

#include "storage/layer.h"

namespace storage {

class tSectorCard;

enum tFatError : int32_t {
  kFatOk = 0,
  kFatNotFound = 2,  // also a bad name
  kFatBadHandle = 9,
  kFatAccessDenied = 13,
  kFatExists = 17,
  kFatNoFreeSlot = 24,
  kFatNoSpace = 28,  // also a failed write to the medium
  kFatNoVolume = 31,
  kFatMediaError = 301,
  kFatSectorError = 500,
};

// FatOpen flags.
inline constexpr int32_t kFatOpenRead = 0;
inline constexpr int32_t kFatOpenWrite = 1;
inline constexpr int32_t kFatOpenReadWrite = 2;
inline constexpr int32_t kFatOpenAppend = 8;
inline constexpr int32_t kFatOpenCreate = 0x100;
inline constexpr int32_t kFatOpenTruncate = 0x200;
inline constexpr int32_t kFatOpenExclusive = 0x400;  // with create: fail when the file exists
// FatOpen mode: kFatModeReadOnly alone makes a new file read-only.
inline constexpr int32_t kFatModeReadOnly = 0x80;
inline constexpr int32_t kFatModeWritable = 0x100;

// Attribute bits of a directory entry.
inline constexpr uint8_t kFatReadOnly = 0x01;
inline constexpr uint8_t kFatHidden = 0x02;
inline constexpr uint8_t kFatSystem = 0x04;
inline constexpr uint8_t kFatLabel = 0x08;
inline constexpr uint8_t kFatDirectory = 0x10;
inline constexpr uint8_t kFatArchive = 0x20;

inline constexpr int kFatFileSlots = 20;
inline constexpr int kFatMaxNameUnits = 255;
// A long name in UTF-8, at most 255 characters of up to 3 bytes, and its NUL.
inline constexpr int kFatLongNameBytes = kFatMaxNameUnits * 3 + 1;
inline constexpr int kFatMaxPathBytes = 1024;

// What FatFindFirst and FatFindNext found.
struct tFatFind {
  char name[9] = {};       // the short name's name part, without blanks
  char extension[4] = {};  // and its extension
  uint8_t attributes = 0;
  uint16_t writeTime = 0;  // FAT time word
  uint16_t writeDate = 0;  // FAT date word
  uint32_t size = 0;
  char longName[kFatLongNameBytes] = {};  // empty when the entry has none

  // The search's own state.
  int16_t volume = -1;  // -1 when the search failed or ended
  uint32_t folderCluster = 0;
  uint32_t nextIndex = 0;
  char pattern[kFatLongNameBytes] = {};
};

// The geometry of a mounted volume, for tests and the card screens.
struct tFatVolumeInfo {
  int type = 0;  // 12, 16 or 32
  uint32_t clusters = 0;
  uint32_t sectorsPerCluster = 0;
  uint32_t partitionStart = 0;
  uint32_t fatSectors = 0;
  uint32_t rootCluster = 0;
};

// Which card serves a volume: bound by the storage manager to its device
// table. A volume is available when its device is a card (kind 3) and
// present.
using tFatVolumeSource = tSectorCard* (*)(int16_t volume);
void SetFatVolumeSource(tFatVolumeSource source);

void FatInit();
// Forgets the volume without writing anything (a forced unmount).
void FatResetVolume(int16_t volume);
// 1 mounted (or counted up), 0 not (31).
int32_t FatMountVolume(int16_t volume);
// Writes what is pending and counts the volume down; at 0 forgets it.
void FatUnmountVolume(int16_t volume);

// A handle 0..19, or -1.
int32_t FatOpen(const char* path, int32_t flags, int32_t mode);
// Bytes read (fewer at the end of the file), -1 for a bad handle.
int32_t FatRead(int32_t handle, void* buffer, int32_t count);
// count, or -1 (9, 28).
int32_t FatWrite(int32_t handle, const void* data, int32_t count);
// origin 0 start, 1 current, 2 end. The new position; -1 with error set for
// a bad origin or a position before the start (error code 0), -1 with 9 for
// a bad handle.
int32_t FatSeek(int32_t handle, int32_t offset, int32_t origin, bool& error);
// Cuts the file to size when it is longer. 1 done, 0 failed (9, 28).
int32_t FatTruncate(int32_t handle, int32_t size);
// 0, -1 (9, 28).
int32_t FatClose(int32_t handle);
// The file's size, -1 for a bad handle.
int32_t FatFileSize(int32_t handle);
// 1 done, 0 failed.
int32_t FatMakeDir(const char* path);
int32_t FatRemove(const char* path);
int32_t FatRename(const char* oldPath, const char* newPath);
// 1 found, 0 none.
int32_t FatFindFirst(tFatFind& find, const char* pattern);
int32_t FatFindNext(tFatFind& find);
void FatFindClose(tFatFind& find);
int32_t FatGetAttributes(const char* path, uint8_t& attributes);
int32_t FatSetAttributes(const char* path, uint8_t attributes);
int32_t FatSetLabel(int16_t volume, const char* label);
uint64_t FatFreeSpace(int16_t volume);
// Bytes per cluster, 0 when not mounted.
int32_t FatClusterSize(int16_t volume);
// Writes a new volume on the card (storage/fat_format.h). 1, 0.
int32_t FatFormat(int16_t volume);
int32_t FatLastError();
// The time stamped on every entry written from now on.
void FatSetClock(int hours, int minutes, int seconds, int day, int month, int year);
bool FatGetVolumeInfo(int16_t volume, tFatVolumeInfo& info);

}  // namespace storage
