// Fuzz target: the internal flash's image beside the program (".am0"), as
// another program or a person may have left it: any length, any bytes. The
// flash device reads its files' blocks at their flash addresses and writes a
// file whole at its own address.
//
// Input: a row byte and a 24-bit little-endian offset into that row's file,
// then the bytes the image holds there; the image ends with them (it may be
// far shorter than the flash).
//
// Checked: every block read is the image's bytes at the file's address and
// zeros where the image has none; a file written goes to its own address
// only, and reads back.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_folder.h"
#include "fuzz_support.h"
#include "host/unit_files.h"
#include "storage/file_types.h"
#include "storage/flash_device.h"

namespace {

using namespace storage;

constexpr size_t kMaxInput = 16 * 1024;
constexpr uint32_t kKey = 0x1234ABCD;
constexpr int32_t kBlock = tFlashDevice::kSectorBytes;

const std::string& Base() {
  return fuzz::RunFolder("flash_image_fuzz");
}

// The image's byte at an address: what the input put there, else 0.
struct tImage {
  int64_t at = 0;
  std::vector<uint8_t> bytes;
  uint8_t At(int64_t address) const {
    return address >= at && address < at + static_cast<int64_t>(bytes.size())
               ? bytes[static_cast<size_t>(address - at)]
               : 0;
  }
};

void CheckBlock(tFlashDevice& flash, int16_t row, int32_t offset, const tImage& image) {
  const tFlashDevice::tRow& r = tFlashDevice::kRowTable[row];
  const uint8_t* block = flash.ReadBlock(row, offset);
  if (offset < 0 || offset >= r.size) {
    FUZZ_CHECK(!block);
    return;
  }
  FUZZ_CHECK(block);
  for (int32_t i = 0; i < kBlock; ++i) FUZZ_CHECK(block[i] == image.At(int64_t{r.address} + offset + i));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInput || Base().empty()) return 0;
  if (!host::SetUnitFileNames(Base() + "/unit")) return 0;
  fuzz::tInput in(data, size);
  const int16_t row = static_cast<int16_t>(in.Byte() % 4);
  const uint32_t offset = in.Byte() | in.Byte() << 8 | in.Byte() << 16;
  const tFlashDevice::tRow& r = tFlashDevice::kRowTable[row];
  tImage image;
  image.at = r.address + (r.size > 0 ? offset % static_cast<uint32_t>(r.size) : 0);
  image.bytes = in.Rest();

  const std::string path = Base() + "/unit.am0";
  {
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return 0;
    const bool written =
        image.bytes.empty() ||
        pwrite(fd, image.bytes.data(), image.bytes.size(), image.at) == static_cast<ssize_t>(image.bytes.size());
    close(fd);
    if (!written) return 0;
  }

  tFlashDevice flash(0, 4, kKey);
  flash.Mount();
  for (int16_t i = 0; i < flash.FileSlotCount(); ++i) {
    const tFlashDevice::tRow& each = tFlashDevice::kRowTable[i];
    (void)flash.GetFileName(i);
    FUZZ_CHECK(flash.GetFileSize(i) == each.size);
    const int32_t near = static_cast<int32_t>(image.at - each.address) / kBlock * kBlock;
    for (int32_t at : {0, near, near + kBlock, each.size - kBlock, each.size, -kBlock}) CheckBlock(flash, i, at, image);
  }

  // A file written whole goes to its own address and nowhere else.
  int16_t index = -1;
  FUZZ_CHECK(flash.CreateFile(9, tString(), 0, 0, r.type, kBlock, index) != kCreateOk);
  FUZZ_CHECK(flash.Unlock(static_cast<int32_t>(kKey)) == 0);
  if (r.size >= kBlock && flash.CreateFile(9, tString(), 0, 0, r.type, kBlock, index) == kCreateOk) {
    FUZZ_CHECK(index == row);
    uint8_t block[kBlock];
    for (int32_t i = 0; i < kBlock; ++i) block[i] = static_cast<uint8_t>(image.At(image.at + i) ^ 0xA5);
    flash.WriteBlock(index, 0, block);
    flash.CloseWrite(index, kBlock);
    tImage after = image;
    const int64_t end = std::max<int64_t>(image.at + static_cast<int64_t>(image.bytes.size()), r.address + kBlock);
    const int64_t from = std::min<int64_t>(image.at, r.address);
    after.at = from;
    after.bytes.assign(static_cast<size_t>(end - from), 0);
    for (int64_t a = from; a < end; ++a) after.bytes[static_cast<size_t>(a - from)] = image.At(a);
    std::memcpy(after.bytes.data() + (r.address - from), block, kBlock);
    for (int16_t i = 0; i < flash.FileSlotCount(); ++i) {
      const int32_t near = static_cast<int32_t>(image.at - tFlashDevice::kRowTable[i].address) / kBlock * kBlock;
      for (int32_t at : {0, near, near + kBlock}) CheckBlock(flash, i, at, after);
    }
  }
  return 0;
}

void FuzzSeeds(fuzz::tSeeds& seeds) {
  auto seed = [&](const char* name, uint8_t row, uint32_t offset, fuzz::tBytes bytes) {
    fuzz::tBytes s{row, static_cast<uint8_t>(offset), static_cast<uint8_t>(offset >> 8),
                   static_cast<uint8_t>(offset >> 16)};
    s.insert(s.end(), bytes.begin(), bytes.end());
    seeds.emplace_back(name, s);
  };
  fuzz::tBytes pattern(1500);
  for (size_t i = 0; i < pattern.size(); ++i) pattern[i] = static_cast<uint8_t>(i * 7 + 3);
  seed("empty_image", 0, 0, {});
  seed("boot_loader_start", 0, 0, pattern);
  seed("main_program_inside", 2, 70000, pattern);
  seed("user_data_end", 3, 262144 - 700, pattern);
  seed("across_a_block", 3, 1000, fuzz::tBytes(40, 0xFF));
}
