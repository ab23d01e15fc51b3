// Fuzz target: the ROM image beside the program. The input is the image
// file; the ROM device mounts it, lists the built-in files its table claims
// and reads blocks at their ends and beyond.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "fuzz_support.h"
#include "host/unit_files.h"
#include "storage/rom_device.h"

namespace {

using namespace storage;

constexpr size_t kMaxInput = 64 * 1024;

// The folder the image goes in, made once for the run.
const std::string& Folder() {
  static const std::string folder = [] {
    char pattern[] = "/tmp/rom_image_fuzz_XXXXXX";
    const char* made = mkdtemp(pattern);
    return std::string(made ? made : "/tmp");
  }();
  return folder;
}

void PutLe(fuzz::tBytes& bytes, size_t at, uint32_t value, int n) {
  for (int i = 0; i < n; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInput) return 0;
  const std::string image = Folder() + "/BackGroundMap16.sp0";
  FILE* out = std::fopen(image.c_str(), "wb");
  if (!out) return 0;
  if (size) std::fwrite(data, 1, size, out);
  std::fclose(out);
  host::SetUnitFileNames(Folder() + "/unit");
  tRomDevice rom(0, 3);
  rom.Mount();
  for (int16_t i = 0; i < rom.FileSlotCount(); ++i) {
    rom.GetFileName(i);
    rom.GetFileType(i);
    const int32_t length = rom.GetFileSize(i);
    // A table may claim any size, a negative one too.
    const int32_t last = length > 0 ? length - 1 : 0;
    const int32_t offsets[] = {0, 512, last, length, 0x7FFFFE00};
    for (int32_t offset : offsets) {
      const uint8_t* block = rom.ReadBlock(i, offset);
      if (block) FUZZ_CHECK(int64_t{offset} >= 0);
    }
  }
  return 0;
}

void FuzzSeeds(fuzz::tSeeds& seeds) {
  // A table of three files, and a raw map.
  fuzz::tBytes table(2048, 0);
  table[0] = 0xA5;
  table[1] = 0x5A;
  PutLe(table, 10, 3, 4);
  const uint16_t kinds[] = {5, 1000, 2000};
  for (uint32_t i = 0; i < 3; ++i) {
    PutLe(table, 14 + 10 * i, 512 + 400 * i, 4);
    PutLe(table, 18 + 10 * i, 400, 4);
    PutLe(table, 22 + 10 * i, kinds[i], 2);
  }
  seeds.emplace_back("table", table);
  fuzz::tBytes raw(1024, 7);
  raw[0] = 0x55;
  raw[1] = 0xAA;
  seeds.emplace_back("raw_map", raw);
}
