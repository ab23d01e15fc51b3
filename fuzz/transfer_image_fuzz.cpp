// Fuzz target: the user data transfer image, taken off a serial line by the
// frame reader or handed over as it is, and read into a store that already
// holds a waypoint, a route and a trail.
//
// Input: a selection byte (bits 0-3: the kinds selected; bit 4: the bytes
// are a serial line, fed to the frame reader in pieces whose sizes come from
// bits 5-7 and the following byte; else they are the image itself), then the
// bytes.
//
// Checked: the result is 0, 2 or 3; progress stays within 0..100; an image
// refused as broken adds nothing; every item refers to a valid record of its
// own type; a block the frame reader hands over is never longer than an
// image, and is exactly the bytes of a frame on the line whose checks hold;
// the image the store then builds fits and reads back without a fault.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "point_data_unit.h"
#include "kernel/checksum.h"
#include "store_file.h"
#include "userdata/transfer_image.h"
#include "userdata/transfer_link.h"

namespace {

using namespace userdata;

using fuzz::tCheckedProgress;
using tMemory = fuzz::tPointDataUnit;

// Whether the line holds a frame of exactly this block with checks that hold.
bool LineHoldsFrame(const fuzz::tBytes& line, const fuzz::tBytes& block) {
  const size_t n = block.size();
  const uint32_t check = Crc16(block.data(), static_cast<int32_t>(n));
  for (size_t at = 0; at + kFrameHeaderBytes + n + kFrameCheckBytes <= line.size(); ++at) {
    const uint8_t* h = line.data() + at;
    if (h[0] != 0xAA || h[1] != 0x55 || Crc8(h, kFrameHeaderBytes - 1) != h[kFrameHeaderBytes - 1]) continue;
    if ((size_t{h[3]} << 16 | size_t{h[4]} << 8 | h[5]) != n) continue;
    const uint8_t* b = h + kFrameHeaderBytes;
    if (!std::equal(block.begin(), block.end(), b)) continue;
    if (b[n] == static_cast<uint8_t>(check >> 8) && b[n + 1] == static_cast<uint8_t>(check)) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > 500000) return 0;
  fuzz::tInput input(data, size);
  const uint8_t selection = input.Byte();
  const int32_t flags = selection & kSelectAllKinds;

  std::vector<fuzz::tBytes> images;
  if (selection & 0x10) {
    const uint8_t piece = input.Byte();
    const size_t step = 1 + (size_t{selection} >> 5) * 37 + piece;
    const fuzz::tBytes line = input.Rest();
    tUserDataFrameReader reader;
    for (size_t at = 0; at < line.size(); at += step) {
      const size_t n = std::min(step, line.size() - at);
      reader.Take(line.data() + at, static_cast<int32_t>(n));
      tByteBlock block;
      while (reader.TakeImage(block)) {
        FUZZ_CHECK(block.length > 0 && block.length <= kTransferImageBytes);
        images.emplace_back(block.Data(), block.Data() + block.length);
        FUZZ_CHECK(LineHoldsFrame(line, images.back()));
      }
    }
  } else {
    images.push_back(input.Rest());
  }

  // The store read into, and one the image it then builds is read into.
  const std::string& path = fuzz::StoreFilePath("transfer_image_fuzz");
  tMemory unit;
  if (!unit.StartEmpty(path)) return 0;
  unit.Seed();
  for (const fuzz::tBytes& image : images) {
    const std::vector<int32_t> before = unit.Counts();
    tCheckedProgress progress;
    const int32_t result = ReadUserDataImage(flags, image.data(), static_cast<int32_t>(image.size()),
                                             unit.Keepers(), &progress);
    FUZZ_CHECK(result == kUserDataLoaded || result == kUserDataInvalid || result == kUserDataRefused);
    if (result == kUserDataInvalid) FUZZ_CHECK(unit.Counts() == before);
    unit.CheckLinks();
  }
  tByteBlock built;
  tCheckedProgress progress;
  if (BuildUserDataImage(kSelectAllKinds, unit.Keepers(), &progress, built) == kUserDataSaved) {
    FUZZ_CHECK(built.length >= 12 && built.length <= kTransferImageBytes);
    tMemory check;
    if (!check.StartEmpty(path + "_check")) return 0;
    const int32_t result = ReadUserDataImage(kSelectAllKinds, built.Data(), built.length, check.Keepers(), nullptr);
    FUZZ_CHECK(result == kUserDataLoaded || result == kUserDataRefused);
  }
  return 0;
}

void FuzzSeeds(fuzz::tSeeds& seeds) {
  tMemory unit;
  if (!unit.StartEmpty(fuzz::StoreFilePath("transfer_image_fuzz"))) return;
  unit.Seed();
  unit.AddSamples();
  tByteBlock image;
  if (BuildUserDataImage(kSelectAllKinds, unit.Keepers(), nullptr, image) != kUserDataSaved) return;
  const fuzz::tBytes bytes(image.Data(), image.Data() + image.length);
  fuzz::tBytes plain = {0x0F};
  plain.insert(plain.end(), bytes.begin(), bytes.end());
  seeds.emplace_back("image", plain);
  tByteBlock frame;
  if (!FrameBlock(kUserDataInCommand, image.Data(), image.length, frame)) return;
  fuzz::tBytes line = {0x1F | 0x40, 3, 0x00, 0xAA, 0x55};
  line.insert(line.end(), frame.Data(), frame.Data() + frame.length);
  line.insert(line.end(), frame.Data(), frame.Data() + frame.length);
  seeds.emplace_back("line_two_frames", line);
}
