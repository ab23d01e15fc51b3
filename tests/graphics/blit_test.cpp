// Nibble copies, bitmaps, images with halo, blits between surfaces and
// scrolling.
#include <random>

#include "graphics_fixture.h"

using namespace graphics;

namespace {

uint8_t Nib(const std::vector<uint8_t>& b, int n) {
  return (n & 1) ? (b[n >> 1] & 15) : (b[n >> 1] >> 4);
}

TEST(NibbleCopyTest, OpaqueCopiesMatchAPixelByPixelCopy) {
  // Every parity of source and destination, widths that start and end on
  // odd nibbles, several rows with their own pitches.
  std::mt19937 rng(7);
  for (int dstStart : {0, 1, 2, 5})
    for (int srcStart : {0, 1, 3, 4})
      for (int width : {0, 1, 2, 3, 8, 13}) {
        std::vector<uint8_t> src(64), dst(64), expected;
        for (auto& b : src) b = static_cast<uint8_t>(rng());
        for (auto& b : dst) b = static_cast<uint8_t>(rng());
        expected = dst;
        const int rows = 3, dstPitch = 34, srcPitch = 30;
        for (int r = 0; r < rows; ++r)
          for (int i = 0; i < width; ++i) {
            const int d = dstStart + r * dstPitch + i, s = srcStart + r * srcPitch + i;
            const uint8_t v = Nib(src, s);
            uint8_t& e = expected[d >> 1];
            e = (d & 1) ? static_cast<uint8_t>((e & 0xF0) | v)
                        : static_cast<uint8_t>((e & 0x0F) | (v << 4));
          }
        tSurface::CopyOpaque(dst.data(), dstStart, src.data(), srcStart, width, rows, dstPitch,
                             srcPitch);
        EXPECT_EQ(dst, expected) << dstStart << " " << srcStart << " " << width;
      }
}

TEST(NibbleCopyTest, TransparentCopiesKeepLevelOneAndReplaceTwoAndThree) {
  // Source nibbles 1 2 3 4 | 0 15 1 2; destination all 9.
  const std::vector<uint8_t> src = {0x12, 0x34, 0x0F, 0x12};
  std::vector<uint8_t> dst(8, 0x99);
  tSurface::CopyTransparent(dst.data(), 1, src.data(), 0, 4, 2, 8, 4, 0xA, 0xB);
  // Row 0 at nibbles 1..4: 9 (kept), A, B, 4; row 1 at nibbles 9..12: 0, F,
  // 9 (kept), A.
  EXPECT_EQ(dst, (std::vector<uint8_t>{0x99, 0xAB, 0x49, 0x99, 0x90, 0xF9, 0xA9, 0x99}));
  std::vector<uint8_t> dst2(4, 0x99);
  tSurface::CopyTransparent(dst2.data(), 0, src.data(), 4, 4, 1, 8, 8, 0xA, 0xB);
  EXPECT_EQ(dst2, (std::vector<uint8_t>{0x0F, 0x9A, 0x99, 0x99}));
}

TEST(NibbleCopyTest, ExpandBitsWritesSetBitsOnly) {
  // Bits 1011 0010 | 0100 0001, rows of 8 bits.
  const uint8_t bits[] = {0xB2, 0x41};
  std::vector<uint8_t> dst(12, 0x00);
  tSurface::ExpandBits(dst.data(), 1, bits, 0, 8, 2, 10, 8, 7);
  // Row 0 at nibbles 1..8, row 1 at nibbles 11..18.
  EXPECT_EQ(dst, (std::vector<uint8_t>{0x07, 0x07, 0x70, 0x07, 0x00, 0x00, 0x70, 0x00, 0x00, 0x70,
                                       0x00, 0x00}));
  // One bit per row, the destination stepping backwards (a rotated row).
  std::vector<uint8_t> back(4, 0x00);
  tSurface::ExpandBits(back.data(), 7, bits, 0, 1, 4, -1, 1, 5);
  EXPECT_EQ(back, (std::vector<uint8_t>{0x00, 0x00, 0x55, 0x05}));
}

TEST(NibbleCopyTest, ExpandBitsMatchesABitByBitExpansion) {
  // Rows drawn a byte of bits at a time: every destination parity, source
  // bit offsets inside and across bytes, widths short of, at and past a
  // byte, over a background that must keep its unset pixels.
  std::mt19937 rng(11);
  std::vector<uint8_t> bits(16);
  for (uint8_t& b : bits) b = static_cast<uint8_t>(rng());
  for (int dstStart : {0, 1, 6, 7})
    for (int srcBit : {0, 1, 5, 8, 13})
      for (int width : {2, 3, 7, 8, 9, 16, 23}) {
        constexpr int kRows = 3, kPitch = 40, kSrcStep = 29;
        std::vector<uint8_t> got(kRows * kPitch / 2 + 4, 0x5A);
        std::vector<uint8_t> want = got;
        tSurface::ExpandBits(got.data(), dstStart, bits.data(), srcBit, width, kRows, kPitch,
                             kSrcStep, 0xC);
        for (int r = 0; r < kRows; ++r)
          for (int i = 0; i < width; ++i) {
            const int b = srcBit + r * kSrcStep + i;
            if (!((bits[b >> 3] >> (7 - (b & 7))) & 1)) continue;
            const int n = dstStart + r * kPitch + i;
            uint8_t& byte = want[n >> 1];
            byte = (n & 1) ? static_cast<uint8_t>((byte & 0xF0) | 0xC)
                           : static_cast<uint8_t>((byte & 0x0F) | 0xC0);
          }
        EXPECT_EQ(got, want) << "dst " << dstStart << " bit " << srcBit << " width " << width;
      }
}

TEST(NibbleCopyTest, ExpandBitRowsMatchesABitByBitExpansionInEveryLayout) {
  // Rows side by side (text a quarter turn round, either way), upright rows,
  // and steps that fit neither; glyph sizes short of, at and past the blocks
  // of bits that side-by-side rows are turned in.
  std::mt19937 rng(5);
  std::vector<uint8_t> bits(1400);
  for (uint8_t& b : bits) b = static_cast<uint8_t>(rng());
  struct tLayout {
    int32_t bitStep, rowStep, start;
  };
  auto check = [&](const tLayout& l, int32_t pitch, int32_t srcStep, int lines, int srcBit,
                   int width, int rows) {
    std::vector<uint8_t> got(pitch * lines / 2, 0x3C);
    std::vector<uint8_t> want = got;
    tSurface::ExpandBitRows(got.data(), l.start, bits.data(), srcBit, width, rows, l.bitStep,
                            l.rowStep, srcStep, 0x9);
    for (int j = 0; j < rows; ++j)
      for (int i = 0; i < width; ++i) {
        const int b = srcBit + j * srcStep + i;
        if (!((bits[b >> 3] >> (7 - (b & 7))) & 1)) continue;
        const int n = l.start + j * l.rowStep + i * l.bitStep;
        uint8_t& byte = want[n >> 1];
        byte = (n & 1) ? static_cast<uint8_t>((byte & 0xF0) | 0x9)
                       : static_cast<uint8_t>((byte & 0x0F) | 0x90);
      }
    EXPECT_EQ(got, want) << l.bitStep << "/" << l.rowStep << " start " << l.start << " bit "
                         << srcBit << " width " << width << " rows " << rows;
  };
  constexpr int kPitch = 40, kSrcStep = 21;
  const tLayout layouts[] = {{kPitch, 1, 0},           {kPitch, 1, 3},
                             {-kPitch, -1, 17 * kPitch + 31}, {-kPitch, -1, 17 * kPitch + 30},
                             {kPitch, -1, 35},         {-kPitch, 1, 18 * kPitch + 2},
                             {1, kPitch, 5},           {kPitch + 1, 3, 7}};
  for (const tLayout& l : layouts)
    for (int srcBit : {0, 3})
      for (int width : {1, 5, 8, 13})
        for (int rows : {1, 2, 5, 12}) check(l, kPitch, kSrcStep, 20, srcBit, width, rows);
  constexpr int kWidePitch = 160, kWideStep = 150, kLines = 140;
  const tLayout wide[] = {{kWidePitch, 1, 1},
                          {-kWidePitch, -1, (kLines - 1) * kWidePitch + 140},
                          {kWidePitch, -1, 141},
                          {-kWidePitch, 1, (kLines - 1) * kWidePitch}};
  for (const tLayout& l : wide)
    for (int srcBit : {0, 5})
      for (int width : {63, 64, 65, 130})
        for (int rows : {9, 64, 71}) check(l, kWidePitch, kWideStep, kLines, srcBit, width, rows);
}

using BlitTest = GraphicsTest;

// A raster of hex-digit rows.
tRasterArray Picture(const std::vector<std::string>& rows) {
  return MakePattern(rows);
}

TEST_F(BlitTest, DrawBitmapClipsAndSubstitutes) {
  tSurface* s = Make(8, 8);  // 8 x 8 raster
  s->FillBox(0, 0, 7, 7, 9);
  const tRasterArray p = Picture({"1234", "5123"});
  s->DrawBitmap(5, 6, p, 0xC, true);  // cut to 3 x 2
  EXPECT_TRUE(RastersEqual({"99999999", "99999999", "99999999", "99999999", "99999999", "99999999",
                            "999999cc", "9999959c"},
                           SurfaceRows(*s, 0, 0, 8, 8)));
  s->SetClipRect(0, 0, 7, 5);  // canvas rows 0..5: surface x 2..7
  s->DrawBitmap(-1, -1, p, 0xC, false);
  EXPECT_TRUE(RastersEqual({"99399999", "99999999"}, SurfaceRows(*s, 0, 0, 8, 2)));
  s->DrawBitmap(0, 0, tRasterArray(), 0xC, false);  // no planes: nothing
  EXPECT_TRUE(RastersEqual({"99399999"}, SurfaceRows(*s, 0, 0, 8, 1)));
}

class ImageTest : public GraphicsTest {
 protected:
  void SetUp() override {
    tFakeDisplay::tList& list = display.lists[4];
    list.images.push_back(Picture({"2113", "1441"}));  // 4 wide, 2 high
    list.images.push_back(tRasterArray());             // an empty entry
    list.images.push_back(Picture({"5"}));
    list.entries.resize(3);
    list.entries[0].level = 0xE;
    list.entries[0].anchorX = 1;
    list.entries[0].anchorY = 2;
    list.entries[2].level = 2;
    list.symbols = {2, 0};
  }
};

TEST_F(ImageTest, ImagesAndSymbols) {
  tSurface* s = Make(12, 12);
  s->DrawImage(5, 5, 0, tImagePlace::kCorner, tImageHalo::kNone);  // no image list selected
  s->SelectImageList(4);
  EXPECT_TRUE(
      RastersEqual(std::vector<std::string>(12, "............"), SurfaceRows(*s, 0, 0, 12, 12)));
  // The canvas point is the top-left corner: the raster's last column on x.
  s->DrawImage(8, 2, 0, tImagePlace::kCorner, tImageHalo::kNone);
  EXPECT_TRUE(RastersEqual({"............", ".....e..e...", "......44....", "............"},
                           SurfaceRows(*s, 0, 1, 12, 4)));
  // With the anchor: x + anchor y, y - anchor x.
  tSurface* a = Make(12, 12);
  a->SelectImageList(4);
  a->DrawImage(8, 2, 0, tImagePlace::kAnchor, tImageHalo::kNone);
  EXPECT_TRUE(RastersEqual({".......e..e.", "........44.."}, SurfaceRows(*a, 0, 1, 12, 2)));
  // Symbol 10001 names image 0; symbols beyond the table, images beyond
  // the list, empty entries and negative indexes draw nothing.
  tSurface* sym = Make(12, 12);
  sym->SelectImageList(4);
  sym->DrawImage(8, 2, 10001, tImagePlace::kCorner, tImageHalo::kNone);
  EXPECT_TRUE(RastersEqual(SurfaceRows(*s, 0, 0, 12, 12), SurfaceRows(*sym, 0, 0, 12, 12)));
  tSurface* none = Make(12, 12);
  none->SelectImageList(4);
  for (int index : {10002, 3, 1, -1, 9999})
    none->DrawImage(8, 2, index, tImagePlace::kCorner, tImageHalo::kNone);
  EXPECT_TRUE(
      RastersEqual(std::vector<std::string>(12, "............"), SurfaceRows(*none, 0, 0, 12, 12)));
  EXPECT_EQ(display.lockDepth, 0);
}

TEST_F(ImageTest, HaloRingsTheOpaquePixels) {
  tSurface* s = Make(10, 10);
  s->SelectImageList(4);
  s->SetColorValue(kSlotImage, 0xD);
  s->DrawImage(4, 4, 10000, tImagePlace::kCorner,
               tImageHalo::kRing);  // image 2: one pixel of level 5
  // Two pixels out along the axes, one diagonally, then the image.
  EXPECT_TRUE(RastersEqual({"..........", "....d.....", "...ddd....", "..dd5dd...", "...ddd....",
                            "....d.....", ".........."},
                           SurfaceRows(*s, 0, 1, 10, 7)));
  // A transparent slot 16 leaves no ring.
  tSurface* t = Make(10, 10);
  t->SelectImageList(4);
  t->SetColorValue(kSlotImage, 1);
  t->DrawImage(4, 4, 2, tImagePlace::kCorner, tImageHalo::kRing);
  EXPECT_TRUE(RastersEqual({"....5....."}, SurfaceRows(*t, 0, 4, 10, 1)));
  EXPECT_EQ(t->GetPixel(4, 3), 0);
}

TEST_F(BlitTest, PixelBuffersTurnIntoTheRaster) {
  tSurface* s = Make(8, 8);
  s->SetColorValue(kSlotColor, 0xC);
  // Canvas rows "a b c" and "d 255 254" (values through the fake grey
  // table: v & 15); top-left on the canvas point (1, 2), surface (5, 1).
  const uint8_t picture[] = {0x1A, 0x1B, 0x2C, 0x3D, 255, 254};
  s->DrawPixelBuffer(8 - 1 - 2, 1, picture, 3, 2);
  EXPECT_TRUE(RastersEqual({"........", "....da..", ".....b..", "....cc..", "........"},
                           SurfaceRows(*s, 0, 0, 8, 5)));
  EXPECT_TRUE(RastersEqual({"......", ".abc..", ".d.c.."}, CanvasRows(*s, 0, 1, 6, 3)));
  s->SetClipRect(0, 0, 7, 1);  // canvas rows 0..1 only
  s->DrawPixelBuffer(8 - 1 - 1, 0, picture, 3, 2);
  EXPECT_TRUE(RastersEqual({"......", "abc...", ".abc.."}, CanvasRows(*s, 0, 0, 6, 3)));
}

TEST_F(BlitTest, BlitsFillWhatLiesOffTheSource) {
  tSurface* src = Make(4, 6);  // a 6 x 4 raster
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x)
      src->PutPixel(x, y, static_cast<uint8_t>(x == 0 ? 2 : (x == 1 ? 3 : 8 + y)));
  tSurface* d = Make(12, 12);
  d->SetColorValue(kSlotColor, 0xA);
  d->SetColorValue(kSlotFill, 0xB);
  // The area starts 5 columns left of the source: those are filled with
  // slot 5, the rest copied.
  d->BlitFrom(8, 2, src->Raster(), -5, 1, 1, 1, false);
  EXPECT_TRUE(RastersEqual({"............", ".bbbbb239...", ".bbbbb23a...", "............"},
                           SurfaceRows(*d, 0, 0, 12, 4)));
  // Off the right and the bottom as well; transparent: 2 -> slot 0, 3 -> slot 5.
  tSurface* t = Make(12, 12);
  t->SetColorValue(kSlotColor, 0xA);
  t->SetColorValue(kSlotFill, 0xB);
  t->BlitFrom(8, 4, src->Raster(), 0, 2, 2, 3, true);
  EXPECT_TRUE(RastersEqual({"............", "..abaaaabb..", "..abbbbbbb..", "..bbbbbbbb..",
                            "..bbbbbbbb..", "............"},
                           SurfaceRows(*t, 0, 2, 12, 6)));
  // The copied part is cut to the clip rectangle; an area wholly off the
  // source is all border.
  tSurface* c = Make(12, 12);
  c->SetColorValue(kSlotFill, 0xB);
  c->SetClipRect(0, 12 - 1 - 3, 11, 11);  // surface x 0..3
  c->BlitFrom(6, 1, src->Raster(), 0, 0, 0, 0, false);
  EXPECT_TRUE(RastersEqual({"2388........"}, SurfaceRows(*c, 0, 0, 12, 1)));
  c->BlitFrom(3, 1, src->Raster(), 10, 0, 0, 2, false);
  EXPECT_TRUE(RastersEqual({"bbb........."}, SurfaceRows(*c, 0, 2, 12, 1)));
}

TEST_F(BlitTest, ScrollMovesInEveryDirection) {
  auto fresh = [&]() {
    tSurface* s = Make(6, 8);  // 8 x 6 raster
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 8; ++x) s->PutPixel(x, y, static_cast<uint8_t>((x + 2 * y) % 15 + 1));
    return s;
  };
  tSurface* s = fresh();
  const auto before = SurfaceRows(*s, 0, 0, 8, 6);
  struct tCase {
    int ox, oy;
  };
  for (const tCase& c : {tCase{2, 0}, tCase{-3, 0}, tCase{0, 1}, tCase{0, -2}, tCase{1, 1},
                         tCase{-1, 2}, tCase{3, -1}}) {
    tSurface* m = fresh();
    m->Scroll(1, 1, 6, 4, c.ox, c.oy);
    // Pixels of the rectangle land at +offset; the others keep theirs.
    std::vector<std::string> expected = before;
    for (int y = 1; y <= 4; ++y)
      for (int x = 1; x <= 6; ++x) {
        const int tx = x + c.ox, ty = y + c.oy;
        if (tx >= 0 && tx < 8 && ty >= 0 && ty < 6) expected[ty][tx] = before[y][x];
      }
    EXPECT_TRUE(RastersEqual(expected, SurfaceRows(*m, 0, 0, 8, 6))) << c.ox << "," << c.oy;
  }
  tSurface* still = fresh();
  still->Scroll(0, 0, 7, 5, 0, 0);
  still->Scroll(0, 0, 7, 5, 9, 0);  // everything would leave the raster
  EXPECT_TRUE(RastersEqual(before, SurfaceRows(*still, 0, 0, 8, 6)));
}

}  // namespace
