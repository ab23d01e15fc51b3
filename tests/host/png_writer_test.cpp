/*
 * Checks EncodePng by decoding its output with libpng, an independent reader, and comparing each
 * pixel with the colour its palette index stands for. A second test covers the inputs that must be
 * refused.
 */
#include "host/png_writer.h"

#include <gtest/gtest.h>
#include <png.h>

#include <vector>

using namespace host;

namespace {

// Decodes with libpng into 0x00RRGGBB.
bool Decode(const std::vector<uint8_t>& bytes, int& w, int& h, std::vector<uint32_t>& out) {
  png_image image = {};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return false;
  // The format must be set between the two read calls: it makes libpng expand palette indexes to
  // three bytes a pixel, and PNG_IMAGE_SIZE computes the buffer size from it.
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return false;
  w = int(image.width);
  h = int(image.height);
  out.clear();
  for (size_t i = 0; i + 2 < rgb.size(); i += 3) {
    out.push_back((uint32_t(rgb[i]) << 16) | (rgb[i + 1] << 8) | rgb[i + 2]);
  }
  return true;
}

TEST(PngWriter, ScreenSizedPictureDecodesToItsColours) {
  const int w = 180, h = 240;
  std::vector<uint8_t> pixels(w * h);
  for (int y = 0; y < h; ++y) {
    // Blocks of 12 by 16 pixels step through all sixteen indexes. The last pixel, (179, 239), gets
    // (14 + 14) % 16 = 12.
    for (int x = 0; x < w; ++x) pixels[y * w + x] = uint8_t((x / 12 + y / 16) % 16);
  }
  std::vector<uint8_t> palette(256 * 4, 0);
  for (int i = 0; i < 16; ++i) {
    palette[4 * i] = uint8_t(i * 16);       // blue
    palette[4 * i + 1] = uint8_t(i * 8);    // green
    palette[4 * i + 2] = uint8_t(255 - i);  // red
  }
  std::vector<uint8_t> png;
  ASSERT_TRUE(EncodePng(pixels.data(), w, h, palette.data(), 256, png));
  int dw = 0, dh = 0;
  std::vector<uint32_t> rgb;
  ASSERT_TRUE(Decode(png, dw, dh, rgb));
  ASSERT_EQ(dw, w);
  ASSERT_EQ(dh, h);
  for (int i = 0; i < w * h; ++i) {
    const int v = pixels[i];
    // The palette is stored blue first while the decoded value has red on top. Index 3 gives red
    // 252, green 24 and blue 48, so 0xFC1830.
    const uint32_t expected = (uint32_t(255 - v) << 16) | (uint32_t(v * 8) << 8) | uint32_t(v * 16);
    ASSERT_EQ(rgb[i], expected) << i;
  }
}

TEST(PngWriter, RefusesEmptyPicturesAndBadPalettes) {
  const uint8_t pixels[4] = {};
  const uint8_t palette[4] = {};
  std::vector<uint8_t> png;
  EXPECT_FALSE(EncodePng(pixels, 0, 2, palette, 1, png));
  EXPECT_FALSE(EncodePng(pixels, 2, 2, palette, 0, png));
  // The palette may hold 1 to 256 entries, as an index is one byte; 0 and 257 lie just outside.
  EXPECT_FALSE(EncodePng(pixels, 2, 2, palette, 257, png));
  EXPECT_FALSE(EncodePng(pixels, 2, 2, nullptr, 1, png));
  EXPECT_TRUE(png.empty());
}

}  // namespace
