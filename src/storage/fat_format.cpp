#include "storage/fat_format.h"

#include <cstring>
#include <iterator>

#include "platform/clock.h"
#include "storage/device_lock.h"
#include "storage/fat_internal.h"
#include "storage/fat_sectors.h"
#include "storage/fat_volume.h"

namespace storage {

namespace {

constexpr uint32_t kSectorBytes = 512;
constexpr uint32_t kFat12MaxClusters = 4084;
constexpr uint32_t kFat16MaxClusters = 65524;
// A FAT16 FAT holds at most 65536 entries (256 sectors); a few sectors more
// keep a 2 GB card's count within FAT16's.
constexpr uint32_t kFat16MaxFatSectors = 512;
constexpr char kDefaultLabel[] = "VARIRA     ";

struct tClusterRow {
  uint32_t upTo;
  uint32_t sectorsPerCluster;
};
// Sectors per cluster by the card's total sectors; larger cards take the last.
constexpr tClusterRow kClusterRows[] = {{16384, 8},   {32768, 8},    {262144, 8},
                                        {524288, 8},  {1048576, 16}, {2097152, 32},
                                        {4194304, 64}};

uint32_t CeilDiv(uint64_t a, uint64_t b) {
  return static_cast<uint32_t>((a + b - 1) / b);
}

uint32_t Clusters(const tFatFormatPlan& plan, uint32_t fatSectors) {
  const uint64_t metadata = 1 + plan.rootSectors + 2ull * fatSectors;
  return metadata >= plan.volumeSectors
             ? 0
             : static_cast<uint32_t>((plan.volumeSectors - metadata) / plan.sectorsPerCluster);
}

// FAT sectors that hold an entry for every cluster of the layout they leave.
uint32_t FatSectorsFor(const tFatFormatPlan& plan, int type, uint32_t start) {
  uint32_t fat = start;
  for (int round = 0; round < 16; ++round) {
    const uint64_t entries = uint64_t{Clusters(plan, fat)} + 2;
    const uint32_t needed = type == 12 ? CeilDiv(entries * 3, 2 * kSectorBytes) : CeilDiv(entries * 2, kSectorBytes);
    if (needed <= fat) break;
    fat = needed;
  }
  return fat;
}

void Put16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// The partition table sector's program only stops the processor: the unit
// never starts from a card.
constexpr uint8_t kTableProgram[] = {0xFA, 0xF4, 0xEB, 0xFD};

// The boot sector's program (at 0x7C3E) prints its message, waits for a key
// and asks the firmware to start from elsewhere.
constexpr uint8_t kBootProgram[] = {
    0xFA, 0x31, 0xC0, 0x8E, 0xD8, 0x8E, 0xD0, 0xBC, 0x00, 0x7C, 0xFB, 0xBE, 0x5D, 0x7C,
    0xAC, 0x08, 0xC0, 0x74, 0x06, 0xB4, 0x0E, 0xCD, 0x10, 0xEB, 0xF5, 0x31, 0xC0, 0xCD,
    0x16, 0xCD, 0x19};
constexpr char kBootMessage[] = "Non-system disk\r\nPress any key to restart\r\n";
constexpr uint32_t kBootProgramOffset = 62;

bool WriteRun(tSectorCard& card, uint32_t first, uint32_t count, const uint8_t* sector) {
  const uint32_t most = card.GetMaxWriteSectors() > 0 ? static_cast<uint32_t>(card.GetMaxWriteSectors()) : 1;
  // One sector's content repeated: build a buffer of up to `most` copies.
  const uint32_t chunk = most < 64 ? most : 64;
  uint8_t buffer[64 * kSectorBytes];
  for (uint32_t i = 0; i < chunk; ++i) std::memcpy(buffer + i * kSectorBytes, sector, kSectorBytes);
  for (uint32_t done = 0; done < count;) {
    const uint32_t n = count - done < chunk ? count - done : chunk;
    if (!card.WriteSectors(static_cast<int32_t>(first + done), buffer, static_cast<int>(n))) return false;
    done += n;
  }
  return true;
}

}  // namespace

bool FatFormatPlan(uint32_t cardSectors, tFatFormatPlan& plan) {
  plan = tFatFormatPlan();
  plan.cylinders = cardSectors / (kFormatHeads * kFormatSectorsPerTrack);
  plan.totalSectors = plan.cylinders * kFormatHeads * kFormatSectorsPerTrack;
  if (plan.totalSectors <= 96 + 64) return false;
  plan.volumeSectors = plan.totalSectors - 96;
  plan.sectorsPerCluster = kClusterRows[std::size(kClusterRows) - 1].sectorsPerCluster;
  for (const tClusterRow& row : kClusterRows) {
    if (plan.totalSectors <= row.upTo) {
      plan.sectorsPerCluster = row.sectorsPerCluster;
      break;
    }
  }
  plan.rootSectors = kFormatRootEntries * 32 / kSectorBytes;
  const uint32_t estimate = (plan.volumeSectors - plan.rootSectors - 1) / plan.sectorsPerCluster;

  // FAT12 when its finished layout stays within FAT12's count.
  uint32_t fat12 = FatSectorsFor(plan, 12, CeilDiv(estimate, 341));
  if (Clusters(plan, fat12) <= kFat12MaxClusters) {
    plan.type = 12;
    plan.fatSectors = fat12;
  } else {
    const uint32_t fat16 = FatSectorsFor(plan, 16, CeilDiv(estimate, 256));
    const uint32_t clusters16 = Clusters(plan, fat16);
    if (clusters16 <= kFat12MaxClusters) {
      // Between the two: a FAT12 with a few spare FAT sectors brings the
      // count down to where FAT12 readers expect it.
      while (Clusters(plan, fat12) > kFat12MaxClusters) ++fat12;
      plan.type = 12;
      plan.fatSectors = fat12;
    } else {
      uint32_t fat = fat16;
      while (Clusters(plan, fat) > kFat16MaxClusters && fat < kFat16MaxFatSectors) ++fat;
      if (Clusters(plan, fat) > kFat16MaxClusters) return false;
      plan.type = 16;
      plan.fatSectors = fat;
    }
  }
  plan.clusters = Clusters(plan, plan.fatSectors);
  if (plan.clusters < 1) return false;
  plan.partitionType = plan.volumeSectors > 65535 ? 6 : plan.type == 16 ? 4 : 1;
  return true;
}

int32_t FatFormat(int16_t volume) {
  tDeviceLockGuard lock;
  if (volume != 0) {
    fat::SetLastError(kFatNoVolume);
    return 0;
  }
  FatResetVolume(volume);
  tSectorCard* card = fat::VolumeCard(volume);
  int32_t count = 0;
  if (card) card->GetSectorCount(count);
  tFatFormatPlan plan;
  if (!card || count <= 0 || card->SectorSize() != static_cast<int16_t>(kSectorBytes) ||
      !FatFormatPlan(static_cast<uint32_t>(count), plan)) {
    fat::SetLastError(kFatNoVolume);
    return 0;
  }

  // Sector 0: the partition table.
  uint8_t sector[kSectorBytes] = {};
  std::memcpy(sector, kTableProgram, sizeof kTableProgram);
  uint8_t* entry = sector + 446;
  const uint32_t endCylinder = plan.cylinders - 2 > 1023 ? 1023 : plan.cylinders - 2;
  entry[0] = 0x80;
  entry[1] = 1;
  entry[2] = 1;
  entry[3] = 0;
  entry[4] = plan.partitionType;
  entry[5] = kFormatHeads - 1;
  entry[6] = static_cast<uint8_t>(kFormatSectorsPerTrack | (endCylinder >> 8 & 3) << 6);
  entry[7] = static_cast<uint8_t>(endCylinder);
  Put32(entry + 8, kFormatVolumeStart);
  Put32(entry + 12, plan.volumeSectors);
  Put16(sector + 510, 0xAA55);
  bool ok = card->WriteSectors(0, sector, 1);

  // Both FATs and the root folder, empty.
  std::memset(sector, 0, sizeof sector);
  ok = ok && WriteRun(*card, kFormatVolumeStart + 1, 2 * plan.fatSectors + plan.rootSectors, sector);

  // The boot sector.
  static constexpr uint8_t kJump[] = {0xEB, 0x3C, 0x90};
  std::memcpy(sector, kJump, sizeof kJump);
  std::memcpy(sector + 3, "MSDOS5.0", 8);
  Put16(sector + 11, kSectorBytes);
  sector[13] = static_cast<uint8_t>(plan.sectorsPerCluster);
  Put16(sector + 14, 1);
  sector[16] = 2;
  Put16(sector + 17, kFormatRootEntries);
  Put16(sector + 19, plan.volumeSectors <= 65535 ? plan.volumeSectors : 0);
  sector[21] = 0xF8;
  Put16(sector + 22, plan.fatSectors);
  Put16(sector + 24, kFormatSectorsPerTrack);
  Put16(sector + 26, kFormatHeads);
  Put32(sector + 28, kFormatVolumeStart);
  Put32(sector + 32, plan.volumeSectors > 65535 ? plan.volumeSectors : 0);
  sector[36] = 0x80;
  sector[38] = 0x29;
  Put32(sector + 39, static_cast<uint32_t>(platform::TickCount()));
  std::memcpy(sector + 43, kDefaultLabel, 11);
  std::memcpy(sector + 54, plan.type == 16 ? "FAT16   " : "FAT12   ", 8);
  std::memcpy(sector + kBootProgramOffset, kBootProgram, sizeof kBootProgram);
  std::memcpy(sector + kBootProgramOffset + sizeof kBootProgram, kBootMessage, sizeof kBootMessage);
  Put16(sector + 510, 0xAA55);
  ok = ok && card->WriteSectors(kFormatVolumeStart, sector, 1);

  // The media byte and the end mark in each FAT's first entries.
  std::memset(sector, 0, sizeof sector);
  sector[0] = 0xF8;
  sector[1] = 0xFF;
  sector[2] = 0xFF;
  if (plan.type == 16) sector[3] = 0xFF;
  ok = ok && card->WriteSectors(kFormatVolumeStart + 1, sector, 1);
  ok = ok && card->WriteSectors(kFormatVolumeStart + 1 + plan.fatSectors, sector, 1);

  // The root folder names the volume as the boot sector does, so that the
  // two agree until the label is set.
  std::memset(sector, 0, sizeof sector);
  std::memcpy(sector, kDefaultLabel, 11);
  sector[11] = 0x08;
  ok = ok && card->WriteSectors(kFormatVolumeStart + 1 + 2 * plan.fatSectors, sector, 1);

  FatResetVolume(volume);
  fat::SetLastError(ok ? kFatOk : kFatNoSpace);
  return ok ? 1 : 0;
}

}  // namespace storage
