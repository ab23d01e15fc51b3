/*
 * Checks the BMP encoder and file writer by decoding what they produce with a small parser written
 * here, so an error in the writer is not mirrored by shared code. Tests pass one palette index per
 * byte, top row first, get bytes from EncodeBmp directly or from WriteBmpFile through a temporary
 * file, and hand them to Parse. Parse fills a tParsedBmp whose header fields, palette and rows are
 * compared with the input. Both writer calls take height before width.
 */
#include "host/bmp_writer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace host;

namespace {

// An independent reader of the fields a BMP file of this kind carries.
struct tParsedBmp {
  uint32_t fileSize = 0, offset = 0, headerSize = 0, imageSize = 0, colours = 0, important = 0;
  int32_t width = 0, height = 0;
  // These and compression start at 1 because the tests expect 0, so a field that was never read
  // cannot pass.
  uint16_t planes = 0, depth = 0, reserved1 = 1, reserved2 = 1;
  uint32_t compression = 1;
  std::vector<uint32_t> palette;  // 0x00RRGGBB, fourth byte checked to be 0
  bool paletteFourthBytesZero = true;
  std::vector<std::vector<int>> rows;  // top row first
};

uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
  // The top byte is widened before the shift, since a promoted int shifted by 24 could reach the
  // sign bit.
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (uint32_t(b[at + 3]) << 24);
}
uint16_t U16(const std::vector<uint8_t>& b, size_t at) {
  return uint16_t(b[at] | (b[at + 1] << 8));
}

// Needs a fresh tParsedBmp, as palette entries are appended. False means a short buffer, a wrong
// signature or pixel rows running past the end.
bool Parse(const std::vector<uint8_t>& b, tParsedBmp& out) {
  if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return false;
  out.fileSize = U32(b, 2);
  out.reserved1 = U16(b, 6);
  out.reserved2 = U16(b, 8);
  out.offset = U32(b, 10);
  out.headerSize = U32(b, 14);
  out.width = int32_t(U32(b, 18));
  out.height = int32_t(U32(b, 22));
  out.planes = U16(b, 26);
  out.depth = U16(b, 28);
  out.compression = U32(b, 30);
  out.imageSize = U32(b, 34);
  out.colours = U32(b, 46);
  out.important = U32(b, 50);
  for (uint32_t i = 0; i < out.colours; ++i) {
    size_t at = 54 + 4 * i;
    // Entries are stored blue, green, red, so bytes 10 20 30 (hex) become 0x302010.
    out.palette.push_back((uint32_t(b[at + 2]) << 16) | (b[at + 1] << 8) | b[at]);
    if (b[at + 3] != 0) out.paletteFourthBytesZero = false;
  }
  // Rows are padded to whole 32-bit units: 3 pixels of 4 bits are 12 bits, (12 + 31) / 32 = 1
  // unit, 4 bytes.
  const size_t stride = ((size_t(out.width) * out.depth + 31) / 32) * 4;
  if (out.offset + stride * out.height > b.size()) return false;
  out.rows.assign(out.height, {});
  for (int r = 0; r < out.height; ++r) {
    // Rows are stored bottom-up.
    size_t at = out.offset + stride * size_t(out.height - 1 - r);
    for (int x = 0; x < out.width; ++x) {
      size_t bit = size_t(x) * out.depth;
      uint8_t byte = b[at + bit / 8];
      // The leftmost pixel sits in the highest bits. At depth 4, x = 0 gives shift 4 and x = 1
      // gives shift 0.
      int shift = 8 - out.depth - int(bit % 8);
      out.rows[r].push_back((byte >> shift) & ((1 << out.depth) - 1));
    }
  }
  return true;
}

// A file that cannot be opened gives an empty vector, which Parse rejects.
std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The process id keeps test processes running at the same time off each other's files.
std::string TempPath(const char* name) {
  return std::string(::testing::TempDir()) + "/bmp_" + std::to_string(getpid()) + "_" + name;
}

// Fourth bytes are deliberately non-zero, to show that the writer stores 0 there instead of
// copying them.
const uint8_t kPalette[16 * 4] = {
    0x00, 0x00, 0x00, 0x77, 0x10, 0x20, 0x30, 0x77, 0xAA, 0xBB, 0xCC, 0x77, 0xFF, 0xFF, 0xFF, 0x77,
    1,    2,    3,    4,    5,    6,    7,    8,    9,    10,   11,   12,   13,   14,   15,   16,
    17,   18,   19,   20,   21,   22,   23,   24,   25,   26,   27,   28,   29,   30,   31,   32,
    33,   34,   35,   36,   37,   38,   39,   40,   41,   42,   43,   44,   45,   46,   47,   48,
};

TEST(BmpWriter, ThreeByTwoAtFourBitsHasTheDocumentedLayout) {
  const uint8_t pixels[6] = {1, 2, 3, 4, 5, 6};
  const std::string path = TempPath("3x2.bmp");
  ASSERT_TRUE(WriteBmpFile(path.c_str(), pixels, 2, 3, 4, kPalette, 16));
  std::vector<uint8_t> bytes = ReadFile(path);
  // Removed before the checks, so a failed assertion leaves no file behind.
  unlink(path.c_str());
  tParsedBmp bmp;
  ASSERT_TRUE(Parse(bytes, bmp));
  EXPECT_EQ(bmp.imageSize, 8u);
  EXPECT_EQ(bmp.fileSize, 8u + 16 * 4 + 54);
  EXPECT_EQ(bytes.size(), bmp.fileSize);
  EXPECT_EQ(bmp.offset, 16u * 4 + 54);
  EXPECT_EQ(bmp.headerSize, 40u);
  EXPECT_EQ(bmp.width, 3);
  EXPECT_EQ(bmp.height, 2);
  EXPECT_EQ(bmp.planes, 1);
  EXPECT_EQ(bmp.depth, 4);
  EXPECT_EQ(bmp.compression, 0u);
  EXPECT_EQ(bmp.colours, 16u);
  EXPECT_EQ(bmp.important, 16u);
  EXPECT_EQ(bmp.reserved1, 0);
  EXPECT_EQ(bmp.reserved2, 0);
  EXPECT_TRUE(bmp.paletteFourthBytesZero);
  EXPECT_EQ(bmp.palette[1], 0x302010u);
  EXPECT_EQ(bmp.rows, (std::vector<std::vector<int>>{{1, 2, 3}, {4, 5, 6}}));
  // The bottom row comes first: 0x45, then 0x60 (third pixel high, zero below), then padding.
  const size_t at = bmp.offset;
  EXPECT_EQ(bytes[at], 0x45);
  EXPECT_EQ(bytes[at + 1], 0x60);
  EXPECT_EQ(bytes[at + 2], 0);
  EXPECT_EQ(bytes[at + 3], 0);
  EXPECT_EQ(bytes[at + 4], 0x12);
  EXPECT_EQ(bytes[at + 5], 0x30);
}

TEST(BmpWriter, EveryDepthReadsBack) {
  for (int depth : {1, 2, 4, 8}) {
    const int w = 13, h = 5;
    std::vector<uint8_t> pixels(w * h);
    // Width 13 leaves each row short of a 4-byte boundary at all four depths, so padding is
    // exercised too.
    for (int i = 0; i < w * h; ++i) pixels[i] = uint8_t((i * 7 + 3) % (1 << depth));
    std::vector<uint8_t> bytes;
    // The colour count stops at 16, the size of kPalette, even at depth 8, where larger indexes
    // must still read back unchanged.
    ASSERT_TRUE(EncodeBmp(pixels.data(), h, w, depth, kPalette, 1 << std::min(depth, 4), bytes));
    tParsedBmp bmp;
    ASSERT_TRUE(Parse(bytes, bmp)) << depth;
    EXPECT_EQ(bmp.depth, depth);
    EXPECT_EQ(bmp.imageSize % 4, 0u);
    EXPECT_EQ(bytes.size(), bmp.fileSize);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) ASSERT_EQ(bmp.rows[y][x], pixels[y * w + x]) << depth;
    }
  }
}

TEST(BmpWriter, IndexesAboveTheDepthDoNotSpillIntoNeighbours) {
  // Only the low two bits may survive: 0xFF and 0x13 both become 3. The zeros between them would
  // reveal any spilled bits.
  const uint8_t pixels[4] = {0xFF, 0x00, 0x13, 0x00};
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(EncodeBmp(pixels, 1, 4, 2, kPalette, 4, bytes));
  tParsedBmp bmp;
  ASSERT_TRUE(Parse(bytes, bmp));
  EXPECT_EQ(bmp.rows[0], (std::vector<int>{3, 0, 3, 0}));
}

TEST(BmpWriter, RefusedDepthsCreateNoFile) {
  const uint8_t pixels[4] = {};
  for (int depth : {24, 3, 0, 16, 5}) {
    const std::string path = TempPath("refused.bmp");
    // A leftover file would make the absence check below fail.
    unlink(path.c_str());
    EXPECT_FALSE(WriteBmpFile(path.c_str(), pixels, 2, 2, depth, kPalette, 2)) << depth;
    EXPECT_NE(access(path.c_str(), F_OK), 0) << depth;
  }
  std::vector<uint8_t> bytes;
  EXPECT_FALSE(EncodeBmp(pixels, 0, 2, 8, kPalette, 2, bytes));
  EXPECT_FALSE(EncodeBmp(pixels, 2, -1, 8, kPalette, 2, bytes));
  EXPECT_FALSE(EncodeBmp(nullptr, 2, 2, 8, kPalette, 2, bytes));
}

TEST(BmpWriter, ReplacesAnExistingFileAndFailsOnAMissingFolder) {
  const std::string path = TempPath("replace.bmp");
  { std::ofstream(path) << std::string(5000, 'x'); }
  const uint8_t pixels[1] = {1};
  ASSERT_TRUE(WriteBmpFile(path.c_str(), pixels, 1, 1, 8, kPalette, 2));
  // The old 5000 bytes must be gone: 54 of headers, two 4-byte colours, and one pixel padded to 4
  // bytes make 66.
  EXPECT_EQ(ReadFile(path).size(), 54u + 8 + 4);
  unlink(path.c_str());
  EXPECT_FALSE(WriteBmpFile("/nonexistent-folder/x.bmp", pixels, 1, 1, 8, kPalette, 2));
}

}  // namespace
