// The picture encoders (BMP files, the PNG screen copy) with any size, depth
// and palette, and pixel bytes of any value.
//
// Input: width and height (16 bits each, signed; positive sizes are cut to
// 400), the depth (a byte), the colour count (16 bits, signed), then the
// palette and pixel bytes, repeated as far as they are needed.

#include "fuzz_support.h"
#include "host/bmp_writer.h"
#include "host/png_writer.h"

using namespace kernel;
using namespace host;

namespace {

int32_t Size(int16_t v) {
  return v > 400 ? 400 : v;
}

uint32_t Little32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t{b[at + 3]} << 24;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::tInput in(data, size);
  const int32_t width = Size(static_cast<int16_t>(in.Word()));
  const int32_t height = Size(static_cast<int16_t>(in.Word()));
  const int32_t depth = in.Byte();
  const int32_t colours = static_cast<int16_t>(in.Word());
  const fuzz::tBytes rest = in.Rest();
  // Exactly as many bytes as the sizes call for, so that a read past them
  // is seen.
  auto filled = [&](size_t n) {
    fuzz::tBytes b(n);
    for (size_t i = 0; i < n && !rest.empty(); ++i) b[i] = rest[i % rest.size()];
    return b;
  };
  const fuzz::tBytes palette = filled(colours > 0 ? static_cast<size_t>(colours) * 4 : 0);
  const size_t pixelCount =
      width > 0 && height > 0 ? static_cast<size_t>(width) * static_cast<size_t>(height) : 0;
  const fuzz::tBytes pixels = filled(pixelCount);

  std::vector<uint8_t> bmp;
  if (EncodeBmp(pixels.data(), height, width, depth, palette.data(), colours, bmp)) {
    FUZZ_CHECK(pixelCount > 0);
    FUZZ_CHECK(bmp.size() >= 54 && bmp[0] == 'B' && bmp[1] == 'M');
    FUZZ_CHECK(Little32(bmp, 2) == bmp.size());
    FUZZ_CHECK(static_cast<int32_t>(Little32(bmp, 18)) == width);
  } else {
    FUZZ_CHECK(bmp.empty());
  }
  std::vector<uint8_t> png;
  if (EncodePng(pixels.data(), width, height, palette.data(), colours, png)) {
    FUZZ_CHECK(pixelCount > 0);
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    FUZZ_CHECK(png.size() > 8 + 12 && std::memcmp(png.data(), kSignature, 8) == 0);
    FUZZ_CHECK(std::memcmp(png.data() + png.size() - 8, "IEND", 4) == 0);
  }
  return 0;
}

void FuzzSeeds(fuzz::tSeeds& seeds) {
  auto seed = [&](const char* name, int16_t w, int16_t h, uint8_t depth, int16_t colours) {
    fuzz::tBytes s{static_cast<uint8_t>(w),
                   static_cast<uint8_t>(w >> 8),
                   static_cast<uint8_t>(h),
                   static_cast<uint8_t>(h >> 8),
                   depth,
                   static_cast<uint8_t>(colours),
                   static_cast<uint8_t>(colours >> 8)};
    for (int i = 0; i < 64; ++i) s.push_back(static_cast<uint8_t>(i * 37));
    seeds.emplace_back(name, s);
  };
  seed("screen_4bit", 180, 240, 4, 16);
  seed("mono_odd_width", 13, 7, 1, 2);
  seed("two_bit", 9, 9, 2, 4);
  seed("full_palette", 31, 3, 8, 256);
}
