#pragma once
// Cards for the FAT and card device tests: a card kept in a host image file
// that the FAT library serves as volume 0, outside tools run on the image,
// and a small FAT image writer of the tests' own.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "storage/card_device.h"
#include "storage/fat_volume.h"

namespace storage_test {

// A card of the card kind over an image file; sectors 0 takes the file's size.
class tImageCard : public storage::tFatImageDevice {
 public:
  explicit tImageCard(const std::string& path, int32_t sectors = 0, int16_t deviceIndex = 0)
      : tFatImageDevice(0, deviceIndex, storage::kCardKind, path, sectors) {}
  bool IsMediaPresent() override { return true; }
  // Opens the image (the card device's own mount does it at every mount).
  void Insert() { Mount(); }
};

// Serves one card as FAT volume 0 for a test.
class tVolumeBinding {
 public:
  explicit tVolumeBinding(storage::tSectorCard* card) {
    gCard = card;
    storage::SetFatVolumeSource(&Source);
  }
  ~tVolumeBinding() {
    storage::FatResetVolume(0);
    storage::SetFatVolumeSource(nullptr);
    gCard = nullptr;
  }
  tVolumeBinding(const tVolumeBinding&) = delete;
  tVolumeBinding& operator=(const tVolumeBinding&) = delete;

 private:
  static storage::tSectorCard* Source(int16_t volume) { return volume == 0 ? gCard : nullptr; }
  static inline storage::tSectorCard* gCard = nullptr;
};

struct tToolResult {
  int code = -1;
  std::string output;
};

// Runs a shell command; its standard output and error together.
inline tToolResult RunTool(const std::string& command) {
  tToolResult result;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return result;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, n);
  const int status = pclose(pipe);
  result.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

inline bool HaveTool(const char* name) {
  return RunTool(std::string("command -v ") + name).code == 0;
}

#define REQUIRE_TOOLS()                                                                      \
  do {                                                                                       \
    for (const char* tool : {"mkfs.fat", "fsck.fat", "mcopy", "mdir", "sfdisk"}) {           \
      ASSERT_TRUE(storage_test::HaveTool(tool)) << tool << " missing: run scripts/deps.sh"; \
    }                                                                                        \
  } while (0)

inline void MakeSparseFile(const std::string& path, uint64_t bytes) {
  std::filesystem::remove(path);
  std::ofstream(path, std::ios::binary).close();
  std::filesystem::resize_file(path, bytes);
}

inline void PutLe(std::vector<uint8_t>& v, size_t at, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) v[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// Writes an empty FAT volume of exactly `clusters` clusters of one sector,
// laid out the way the FAT documents describe, independent of the product's
// formatter. Returns the image's size in sectors.
inline uint32_t WriteFatImage(const std::string& path, int type, uint32_t clusters, uint32_t rootCluster = 2) {
  const uint32_t entries = clusters + 2;
  const uint32_t fatSectors = type == 12   ? (entries * 3 / 2 + 511) / 512 + 1
                              : type == 16 ? (entries * 2 + 511) / 512
                                           : (entries * 4 + 511) / 512;
  const uint32_t reserved = type == 32 ? 32 : 1;
  const uint32_t rootEntries = type == 32 ? 0 : 512;
  const uint32_t rootSectors = rootEntries * 32 / 512;
  const uint32_t total = reserved + 2 * fatSectors + rootSectors + clusters;
  MakeSparseFile(path, uint64_t{total} * 512);
  std::vector<uint8_t> boot(512, 0);
  boot[0] = 0xEB;
  boot[1] = type == 32 ? 0x58 : 0x3C;
  boot[2] = 0x90;
  std::memcpy(&boot[3], "TESTFAT ", 8);
  PutLe(boot, 11, 512, 2);
  boot[13] = 1;
  PutLe(boot, 14, reserved, 2);
  boot[16] = 2;
  PutLe(boot, 17, rootEntries, 2);
  PutLe(boot, 19, total < 65536 && type != 32 ? total : 0, 2);
  boot[21] = 0xF8;
  PutLe(boot, 22, type == 32 ? 0 : fatSectors, 2);
  PutLe(boot, 24, 32, 2);
  PutLe(boot, 26, 2, 2);
  PutLe(boot, 32, total < 65536 && type != 32 ? 0 : total, 4);
  size_t ext = 36;
  if (type == 32) {
    PutLe(boot, 36, fatSectors, 4);
    PutLe(boot, 44, rootCluster, 4);
    PutLe(boot, 48, 1, 2);  // information sector
    PutLe(boot, 50, 6, 2);  // backup boot sector
    ext = 64;
  }
  boot[ext] = 0x80;
  boot[ext + 2] = 0x29;
  PutLe(boot, ext + 3, 0x12345678, 4);
  std::memcpy(&boot[ext + 7], "NO NAME    ", 11);
  std::memcpy(&boot[ext + 18], type == 12 ? "FAT12   " : type == 16 ? "FAT16   " : "FAT32   ", 8);
  boot[510] = 0x55;
  boot[511] = 0xAA;
  std::fstream out(path, std::ios::in | std::ios::out | std::ios::binary);
  auto put = [&out](uint32_t sector, const std::vector<uint8_t>& data) {
    out.seekp(std::streamoff(sector) * 512);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  };
  put(0, boot);
  std::vector<uint8_t> fat(512, 0);
  if (type == 12) {
    fat[0] = 0xF8, fat[1] = 0xFF, fat[2] = 0xFF;
  } else if (type == 16) {
    PutLe(fat, 0, 0xFFF8, 2), PutLe(fat, 2, 0xFFFF, 2);
  } else {
    PutLe(fat, 0, 0x0FFFFFF8, 4), PutLe(fat, 4, 0x0FFFFFFF, 4);
  }
  put(reserved, fat);
  put(reserved + fatSectors, fat);
  if (type == 32) {
    // The root folder's cluster: the end of its one-cluster chain.
    std::vector<uint8_t> rootFat(512, 0);
    if (rootCluster * 4 / 512 == 0) rootFat = fat;
    PutLe(rootFat, rootCluster * 4 % 512, 0x0FFFFFFF, 4);
    put(reserved + rootCluster * 4 / 512, rootFat);
    put(reserved + fatSectors + rootCluster * 4 / 512, rootFat);
  }
  if (type == 32) {
    std::vector<uint8_t> info(512, 0);
    PutLe(info, 0, 0x41615252, 4);
    PutLe(info, 484, 0x61417272, 4);
    PutLe(info, 488, clusters - 1, 4);
    PutLe(info, 492, 0xFFFFFFFF, 4);
    PutLe(info, 508, 0xAA550000, 4);
    put(1, info);
    put(6, boot);
    put(7, info);
  }
  return total;
}

// Bytes that differ from file to file and from block to block.
inline std::vector<uint8_t> FileBytes(size_t n, uint32_t seed) {
  std::vector<uint8_t> bytes(n);
  uint32_t x = seed * 2654435761u + 1;
  for (size_t i = 0; i < n; ++i) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    bytes[i] = static_cast<uint8_t>(x);
  }
  return bytes;
}

}  // namespace storage_test
