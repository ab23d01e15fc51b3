/*
 * Checks the screen picture from packed frame to palette. CopyLcdToDib turns a frame of 4-bit
 * pixels into one byte per pixel, the backlight, contrast and brightness settings rebuild the
 * palette, and Snapshot hands out both together. Create must come before any of this has an
 * effect. Further tests cover a picture copy that waits for the next frame, the ring of status
 * lines, and reading while another thread converts frames.
 */
#include "host/screen_image.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

using namespace host;

namespace {

// Palette entries take four bytes in the order blue, green, red and one that is left out here. The
// result is 0x00RRGGBB.
uint32_t PaletteColour(const tScreenSnapshot& s, int i) {
  return (uint32_t(s.palette[4 * i + 2]) << 16) | (uint32_t(s.palette[4 * i + 1]) << 8) |
         s.palette[4 * i];
}

// Frame pixel (line k, position j) as the display lays it out.
void SetFramePixel(std::vector<uint8_t>& frame, int k, int j, uint8_t v) {
  uint8_t& byte = frame[(240 * k + j) / 2];
  byte = (j & 1) ? uint8_t((byte & 0xF0) | v) : uint8_t((byte & 0x0F) | (v << 4));
}

TEST(ScreenImage, StartsBlackWithTheHeaderOfATopDownPicture) {
  tScreenImage image;
  tScreenSnapshot s;
  EXPECT_FALSE(image.Snapshot(s));
  image.Create();
  ASSERT_TRUE(image.Snapshot(s));
  for (int i = 0; i < kScreenPixels; ++i) ASSERT_EQ(s.pixels[i], 0);
  uint8_t h[kScreenHeaderBytes];
  ASSERT_TRUE(image.Header(h));
  // This is a Windows BITMAPINFOHEADER, low byte first: size 40, width 180, height -240, one
  // plane, 8 bits a pixel, 256 colours. The negative height is what marks the rows as running from
  // top to bottom.
  const uint8_t expected[kScreenHeaderBytes] = {
      40, 0, 0, 0, 180, 0, 0, 0, 0x10, 0xFF, 0xFF, 0xFF, 1, 0, 8, 0, 0, 0, 0, 0,
      0,  0, 0, 0, 0,   0, 0, 0, 0,    0,    0,    0,    0, 1, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(h, expected, sizeof expected), 0);
  image.Free();
  EXPECT_FALSE(image.Snapshot(s));
}

TEST(ScreenImage, FrameLinesBecomeColumnsReadFromTheBottom) {
  tScreenImage image;
  image.Create();
  std::vector<uint8_t> frame(kFrameBytes, 0);
  frame[0] = 0xF0;  // line 0: pixel 0 is 15, pixel 1 is 0
  SetFramePixel(frame, 0, 239, 7);
  SetFramePixel(frame, 179, 0, 9);
  SetFramePixel(frame, 90, 100, 3);
  image.CopyLcdToDib(frame.data());
  tScreenSnapshot s;
  ASSERT_TRUE(image.Snapshot(s));
  auto at = [&](int column, int row) { return s.pixels[row * kScreenWidth + column]; };
  EXPECT_EQ(at(0, 239), 15);
  EXPECT_EQ(at(0, 238), 0);
  EXPECT_EQ(at(0, 0), 7);
  EXPECT_EQ(at(179, 239), 9);
  EXPECT_EQ(at(90, 139), 3);
  // Counting the lit pixels shows that nothing else was touched: four were set, so four may be
  // found.
  int lit = 0;
  for (uint8_t p : s.pixels) lit += p != 0;
  EXPECT_EQ(lit, 4);
}

TEST(ScreenImage, ConversionWithoutAnImageDoesNothing) {
  tScreenImage image;
  std::vector<uint8_t> frame(kFrameBytes, 0xFF);
  const uint32_t before = image.Generation();
  image.CopyLcdToDib(frame.data());
  EXPECT_EQ(image.Generation(), before);
  // The pointer starts as something other than null, so that a null afterwards proves GetBits
  // wrote it.
  uint8_t* bits = reinterpret_cast<uint8_t*>(&image);
  image.GetBits(&bits);
  EXPECT_EQ(bits, nullptr);
}

TEST(ScreenImage, FrameDrawnStraightIntoTheImageIsKept) {
  tScreenImage image;
  image.Create();
  uint8_t* bits = nullptr;
  image.GetBits(&bits);
  ASSERT_NE(bits, nullptr);
  bits[5] = 12;
  // The source is the picture's own buffer, already at one byte per pixel. Unpacking it as a 4-bit
  // frame would scramble it, so this call must leave the pixels as they are.
  image.CopyLcdToDib(bits);
  tScreenSnapshot s;
  ASSERT_TRUE(image.Snapshot(s));
  EXPECT_EQ(s.pixels[5], 12);
}

TEST(ScreenImage, NeutralSettingsWithBacklightGiveTheBaseGreys) {
  tScreenImage image;
  image.Create();
  image.SetBacklight(true);
  tScreenSnapshot s;
  ASSERT_TRUE(image.Snapshot(s));
  for (int i = 0; i < 16; ++i) EXPECT_EQ(PaletteColour(s, i), ScreenBaseColour(i)) << i;
  for (int i = 16; i < 256; ++i) EXPECT_EQ(PaletteColour(s, i), 0u) << i;
  EXPECT_EQ(ScreenBaseColour(4), 0x909090u);
  EXPECT_EQ(ScreenBaseColour(15), 0xFFFFFFu);
}

TEST(ScreenImage, BacklightOffDarkensEveryGreyBy96) {
  tScreenImage image;
  image.Create();
  tScreenSnapshot s;
  ASSERT_TRUE(image.Snapshot(s));
  EXPECT_EQ(PaletteColour(s, 15), 0x9F9F9Fu);  // 255 - 96 = 159
  // The first four greys are darker than 96 and must stop at 0 instead of wrapping round to a
  // bright value.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(PaletteColour(s, i), 0u) << i;
  EXPECT_EQ(PaletteColour(s, 4), 0x303030u);  // 0x90 - 96
}

TEST(ScreenImage, ContrastAndBrightnessFollowTheirFormulas) {
  tScreenImage image;
  image.Create();
  image.SetBacklight(true);
  // Contrast c scales the distance from 128 by (c + 10) / 20, and brightness b then adds b * 64 /
  // 10 - 64, all in whole numbers. Both settings are therefore neutral at 10.
  image.SetContrast(0);
  image.SetBrightness(15);
  tScreenSnapshot s;
  ASSERT_TRUE(image.Snapshot(s));
  // Grey 0x30 = 48: 128 + (48 - 128) * 10 / 20 = 88, then + 15 * 64 / 10 - 64 = +32 -> 120.
  EXPECT_EQ(PaletteColour(s, 1), 0x787878u);
  // 0xF0 = 240 lies in range: 128 + 112 / 2 = 184, + 32 = 216.
  EXPECT_EQ(PaletteColour(s, 14), 0xD8D8D8u);
  // White stays out of the contrast range: 255 + 32 clamps to 255.
  EXPECT_EQ(PaletteColour(s, 15), 0xFFFFFFu);
  // Black: 0 + 32.
  EXPECT_EQ(PaletteColour(s, 0), 0x202020u);

  image.SetContrast(20);
  image.SetBrightness(1);
  ASSERT_TRUE(image.Snapshot(s));
  // 0x50 = 80: 128 + (80 - 128) * 30 / 20 = 56 (-72 exactly); brightness 6 - 64 = -58 -> 0.
  EXPECT_EQ(PaletteColour(s, 3), 0u);
  // 0xD0 = 208: 128 + 80 * 30 / 20 = 248; - 58 = 190.
  EXPECT_EQ(PaletteColour(s, 11), 0xBEBEBEu);
  // Negative products truncate toward zero: 0x40 = 64, contrast 3:
  image.SetContrast(3);
  // Brightness 10 adds 64 - 64 = 0, which leaves the contrast rounding visible by itself.
  image.SetBrightness(10);
  ASSERT_TRUE(image.Snapshot(s));
  // 128 + (-64 * 13) / 20 = 128 - 41 (not -42) = 87.
  EXPECT_EQ(PaletteColour(s, 2), 0x575757u);
}

TEST(ScreenImage, CopyHoldsThePictureBeforeTheNextFrame) {
  tScreenImage image;
  image.Create();
  std::vector<uint8_t> first(kFrameBytes, 0x11), second(kFrameBytes, 0x22);
  image.CopyLcdToDib(first.data());
  tScreenSnapshot copy;
  EXPECT_FALSE(image.TakeCopy(copy));
  image.RequestCopy();
  EXPECT_FALSE(image.TakeCopy(copy));  // nothing until a frame comes
  // The waiting request is served before this frame is converted, so the copy holds the first
  // frame's 1s and not the 2s now on the screen.
  image.CopyLcdToDib(second.data());
  EXPECT_FALSE(image.CopyRequested());
  ASSERT_TRUE(image.TakeCopy(copy));
  EXPECT_EQ(copy.pixels[0], 1);
  EXPECT_EQ(copy.pixels[kScreenPixels - 1], 1);
  EXPECT_FALSE(image.TakeCopy(copy));  // taken once
  image.RequestCopy();
  // Serves the request at once with the current picture, for when no further frame may come.
  image.TakeCopyNow();
  ASSERT_TRUE(image.TakeCopy(copy));
  EXPECT_EQ(copy.pixels[0], 2);
}

TEST(ScreenImage, StatusRingSkipsRepeatsAndKeepsTenLines) {
  tScreenImage image;
  image.Create();
  char lines[kStatusLines][kStatusLineBytes];
  EXPECT_EQ(image.StatusLines(lines), 0);
  image.AddStatusLine("one");
  image.AddStatusLine("one");
  EXPECT_EQ(image.StatusLines(lines), 1);
  // Only the newest line counts as a repeat, so "one" is accepted again once "two" stands between.
  image.AddStatusLine("two");
  image.AddStatusLine("one");
  ASSERT_EQ(image.StatusLines(lines), 3);
  EXPECT_STREQ(lines[0], "one");
  EXPECT_STREQ(lines[1], "two");
  EXPECT_STREQ(lines[2], "one");
  for (int i = 0; i < 12; ++i) image.AddStatusLine(std::to_string(i).c_str());
  // Three lines and twelve more make fifteen. The oldest five drop out, leaving "2" to "11",
  // oldest first.
  ASSERT_EQ(image.StatusLines(lines), 10);
  EXPECT_STREQ(lines[0], "2");
  EXPECT_STREQ(lines[9], "11");
  std::string longText(200, 'x');
  image.AddStatusLine(longText.c_str());
  ASSERT_EQ(image.StatusLines(lines), 10);
  // Long text is cut to 91 characters. The comparison for repeats must use the cut form, or the
  // same long line would be added again each time.
  EXPECT_EQ(std::strlen(lines[9]), 91u);
  // The same long text, cut the same way, is a repeat.
  const uint32_t generation = image.Generation();
  image.AddStatusLine(longText.c_str());
  EXPECT_EQ(image.Generation(), generation);
}

// Frames converted by task threads while the window thread reads the picture
// never give a torn mix of two frames.
TEST(ScreenImage, ReadersSeeWholeFrames) {
  tScreenImage image;
  image.Create();
  std::vector<uint8_t> a(kFrameBytes, 0x33), b(kFrameBytes, 0x55);
  std::thread writer([&] {
    // Each frame is a single value throughout, as is the black start picture. One pixel that
    // differs from pixel 0 therefore proves a snapshot taken in the middle of a conversion.
    for (int i = 0; i < 200; ++i) image.CopyLcdToDib((i & 1 ? a : b).data());
  });
  tScreenSnapshot s;
  for (int i = 0; i < 200; ++i) {
    ASSERT_TRUE(image.Snapshot(s));
    for (int p = 1; p < kScreenPixels; ++p) ASSERT_EQ(s.pixels[p], s.pixels[0]);
  }
  writer.join();
}

}  // namespace
