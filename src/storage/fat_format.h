#pragma once
// The card formatter: a partition table, a boot sector, two empty FATs and an
// empty root folder, sized from the card's sector count. FatFormat
// (storage/fat_volume.h) writes what FatFormatPlan works out.
//
// The card's geometry is 2 heads and 32 sectors per track; the first track
// and the last cylinder stay outside the volume. The FAT type is chosen from
// the cluster count the finished volume really has, with the thresholds every
// FAT reader mounts by (FAT12 up to 4084 clusters, FAT16 up to 65524), so the
// card is read back as the type it was written as. FAT32 is not written: a
// card too large for FAT16 with 32 KB clusters is refused.

#include <cstdint>

#include "storage/layer.h"

namespace storage {

struct tFatFormatPlan {
  uint32_t cylinders = 0;
  uint32_t totalSectors = 0;   // cylinders x 64
  uint32_t volumeSectors = 0;  // total - 96
  uint32_t sectorsPerCluster = 0;
  uint32_t rootSectors = 0;
  uint32_t fatSectors = 0;
  uint32_t clusters = 0;
  int type = 0;  // 12 or 16
  uint8_t partitionType = 0;
};

inline constexpr uint32_t kFormatHeads = 2;
inline constexpr uint32_t kFormatSectorsPerTrack = 32;
inline constexpr uint32_t kFormatVolumeStart = 32;
inline constexpr uint32_t kFormatRootEntries = 512;

// False when the card is too small or too large to hold a FAT12 or FAT16 volume.
bool FatFormatPlan(uint32_t cardSectors, tFatFormatPlan& plan);

}  // namespace storage
