/*
 * Exercises the 4-bit surface: geometry, nibble packing, drawing attributes and their stack, the
 * memory budget, spans, and the raster's stream form. Surfaces are made in canvas size, but the
 * raster lies a quarter turn round: canvas (x, y) is surface pixel (canvas height - 1 - y, x). The
 * tests draw through one view and read back through raw bytes, surface rows or canvas rows, so the
 * expected pictures depend on which view is read. Budget checks rely on a surface giving its bytes
 * back when its last handle goes.
 */
#include "graphics/surface.h"

#include <gtest/gtest.h>

#include "kernel/stream.h"

#include "graphics_fixture.h"

using namespace graphics;

namespace {

using SurfaceTest = GraphicsTest;

TEST_F(SurfaceTest, ScreenSurfaceIsLandscape) {
  tSurface* s = Make(180, 240);
  int16_t w, h;
  s->GetSize(&w, &h);
  EXPECT_EQ(w, 240);
  EXPECT_EQ(h, 180);
  s->GetCanvasSize(&w, &h);
  EXPECT_EQ(w, 180);
  EXPECT_EQ(h, 240);
  // Two pixels share a byte, so a row of 240 takes 120 bytes, and 180 rows take 120 * 180 = 21600.
  EXPECT_EQ(s->Raster().stride, 120);
  EXPECT_EQ(s->Raster().pitch, 240);
  EXPECT_EQ(s->ByteCount(), 21600);
  EXPECT_EQ(display.surfaceBytes, 21600);
  // Canvas point (0, 0) is surface pixel (239, 0). The split line on canvas
  // row 0: slot 0 up to the split, slot 5 from it.
  s->DrawSplitLine(0, 0, 2, 4);
  EXPECT_EQ(s->GetPixel(239, 0), 15);
  // The arguments are x1, y, split and x2, with x2 included: slot 0 fills columns 0 and 1, slot 5
  // columns 2 to 4.
  EXPECT_TRUE(RastersEqual({"ff555.", "......"}, CanvasRows(*s, 0, 0, 6, 2)));
  s->DrawSplitLine(3, 1, 3, 2);  // x1 > x2: nothing
  s->DrawSplitLine(0, 1, 0, 1);  // no slot-0 part
  EXPECT_TRUE(RastersEqual({"ff555.", "55...."}, CanvasRows(*s, 0, 0, 6, 2)));
}

TEST_F(SurfaceTest, EdgeMaskCountsAgainstTheBudget) {
  tSurface* s = Make(180, 240, true);
  EXPECT_TRUE(s->HasEdgeMask());
  EXPECT_EQ(s->ByteCount(), 21600 + 1582);
  EXPECT_EQ(display.surfaceBytes, 21600 + 1582);
  // Dropping the handles releases the surface, which must give back the mask bytes as well as the
  // pixel bytes.
  handles.clear();
  EXPECT_EQ(display.surfaceBytes, 0);
}

TEST_F(SurfaceTest, PixelsArePackedHighNibbleFirst) {
  tSurface* s = Make(4, 4);
  s->PutPixel(0, 0, 7);
  EXPECT_EQ(s->Raster().Bytes()[0], 0x70);
  s->PutPixel(1, 0, 3);
  EXPECT_EQ(s->Raster().Bytes()[0], 0x73);
  // Writing 0 must clear only the high nibble; the 3 of the neighbouring pixel stays.
  s->PutPixel(0, 0, 0);
  EXPECT_EQ(s->Raster().Bytes()[0], 0x03);
  // Off the raster nothing is written.
  s->PutPixel(-1, 0, 9);
  s->PutPixel(4, 0, 9);
  s->PutPixel(0, 4, 9);
  // A 4 x 4 raster is 8 bytes. Without the range check, x = 4 on row 0 would land in byte 2, the
  // first byte of row 1.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(s->Raster().Bytes()[i], i == 0 ? 0x03 : 0) << i;
}

TEST_F(SurfaceTest, ClipRectIsConvertedOrderedAndClamped) {
  tSurface* s = Make(180, 240);
  // Canvas y becomes surface x: 239 - 20 = 219 and 239 - 300 = -61, which is clamped to 0. Canvas
  // x becomes surface y, and the reversed pair 10, 5 is put in order.
  s->SetClipRect(10, 20, 5, 300);
  const tClipRect& c = s->Attributes().clip;
  EXPECT_EQ(c.x1, 0);
  EXPECT_EQ(c.x2, 219);
  EXPECT_EQ(c.y1, 5);
  EXPECT_EQ(c.y2, 10);
}

TEST_F(SurfaceTest, ColorValuesGoThroughTheGreyTable) {
  tSurface* s = Make(8, 8);
  // The slot keeps the grey level, not the value passed in: 0x1C is 28, and 28 - 16 gives level
  // 12.
  s->SetColorValue(3, 0x1C);
  EXPECT_EQ(s->Attributes().slots[3], 0xC);
  uint8_t before[kColorSlots];
  std::copy(s->Attributes().slots, s->Attributes().slots + kColorSlots, before);
  // Slot numbers outside the table are ignored; comparing the whole array also catches a write
  // that strays into another slot.
  s->SetColorValue(18, 9);
  s->SetColorValue(-1, 9);
  EXPECT_TRUE(std::equal(before, before + kColorSlots, s->Attributes().slots));
}

TEST_F(SurfaceTest, SaveAndRestoreTheAttributes) {
  tSurface* s = Make(20, 20);
  display.lists[4].images.push_back(MakePattern({"12", "34"}));
  s->SelectImageList(4);
  s->SelectFillPattern(0);
  s->SelectFont(3);
  s->SetColorValue(7, 9);
  s->SetClipRect(2, 3, 10, 12);
  s->SetLinePattern(0b1011, 4);
  const tDrawAttributes saved = s->Attributes();
  s->SaveState();
  EXPECT_EQ(s->StackDepth(), 1);
  s->SelectFont(5);
  s->SetColorValue(7, 1);
  s->SetClipRect(0, 0, 19, 19);
  s->SetLinePattern(0b1, 2);
  // A second image is added so that the selected pattern really differs before the restore;
  // otherwise the last check would pass without any restoring.
  display.lists[4].images.push_back(MakePattern({"5"}));
  s->SelectFillPattern(1);
  s->RestoreState();
  const tDrawAttributes& now = s->Attributes();
  EXPECT_EQ(s->StackDepth(), 0);
  EXPECT_EQ(now.font, saved.font);
  EXPECT_TRUE(std::equal(saved.slots, saved.slots + kColorSlots, now.slots));
  EXPECT_EQ(now.clip.x1, saved.clip.x1);
  EXPECT_EQ(now.clip.y2, saved.clip.y2);
  EXPECT_EQ(now.patternBits, 0b1011u);
  // The bit rotated in is the top bit of the pattern's length: length 4 gives 1 << 3 = 8.
  EXPECT_EQ(now.rotateIn, 8u);
  EXPECT_EQ(now.fillPattern.Get(), saved.fillPattern.Get());
}

TEST_F(SurfaceTest, StackHoldsTenAndEmptyRestoreChangesNothing) {
  tSurface* s = Make(8, 8);
  s->SetColorValue(0, 4);
  s->RestoreState();
  EXPECT_EQ(s->Attributes().slots[0], 4);
  for (int i = 0; i < 10; ++i) {
    s->SetColorValue(0, i);
    s->SaveState();
  }
  EXPECT_EQ(s->StackDepth(), 10);
  // Level 12 is never saved because the stack is full, so the next restore brings back 9, the
  // tenth saved level, and nine more lead down to 0.
  s->SetColorValue(0, 12);
  s->SaveState();  // the 11th is ignored
  EXPECT_EQ(s->StackDepth(), 10);
  s->RestoreState();
  EXPECT_EQ(s->Attributes().slots[0], 9);
  for (int i = 0; i < 9; ++i) s->RestoreState();
  EXPECT_EQ(s->Attributes().slots[0], 0);
  EXPECT_EQ(s->StackDepth(), 0);
}

TEST_F(SurfaceTest, LinePatternsAndLongDashes) {
  tSurface* s = Make(8, 8);
  // A period of 40 does not fit a 32-bit pattern, so it is kept as a long dash: 3 pixels, up to
  // the top set bit of 0b101, then a countdown of 40 - 3 = 37. The pattern bits become a solid run
  // of 3.
  s->SetLinePattern(0b101, 40);
  EXPECT_EQ(s->Attributes().dashLength, 3);
  EXPECT_EQ(s->Attributes().dashCountdown, 37);
  EXPECT_EQ(s->Attributes().dashPeriod, 40);
  EXPECT_EQ(s->Attributes().patternBits, 0b111u);
  EXPECT_EQ(s->Attributes().rotateIn, 0u);
  // A length that fits is rotated instead: the bit is 1 << 2 = 4 and no countdown is left over
  // from the long dash.
  s->SetLinePattern(0b101, 3);
  EXPECT_EQ(s->Attributes().rotateIn, 4u);
  EXPECT_EQ(s->Attributes().dashCountdown, 0);
  // The full width of 32 is an edge case, since shifting a 32-bit value by 32 is undefined in C++.
  s->SetLinePattern(0xFFFFFFFFu, 64);
  EXPECT_EQ(s->Attributes().dashLength, 32);
  EXPECT_EQ(s->Attributes().patternBits, 0xFFFFFFFFu);
  s->SetLinePattern(0, 0);
  EXPECT_EQ(s->Attributes().rotateIn, 0u);
  s->SetMarkerPhase(3);
  EXPECT_EQ(s->Attributes().markerCountdown, 12);
}

TEST_F(SurfaceTest, FontAndImageListSelection) {
  tSurface* s = Make(8, 8);
  s->SelectFont(2);
  const tFont* two = s->Attributes().font;
  EXPECT_NE(two, nullptr);
  s->SelectFont(25);  // an empty entry: traced, not selected
  EXPECT_EQ(s->Attributes().font, two);
  s->SelectFont(34);
  s->SelectFont(-1);
  EXPECT_EQ(s->Attributes().font, two);
  // No list has been selected yet, so the refused index 100 leaves null, while 99 is still
  // accepted.
  s->SelectImageList(100);
  EXPECT_EQ(s->Attributes().imageList, nullptr);
  s->SelectImageList(99);
  EXPECT_EQ(s->Attributes().imageList, display.ImageList(99));
}

TEST_F(SurfaceTest, FillPatternSelection) {
  tSurface* s = Make(8, 8);
  display.lists[1].images.push_back(MakePattern({"1"}));
  display.lists[1].images.push_back(MakePattern({"2"}));
  s->SelectFillPattern(1);  // no image list yet
  EXPECT_FALSE(s->Attributes().fillPattern);
  s->SelectImageList(0);  // empty list
  s->SelectFillPattern(0);
  EXPECT_FALSE(s->Attributes().fillPattern);
  s->SelectImageList(1);
  s->SelectFillPattern(1);
  EXPECT_EQ(s->Attributes().fillPattern.Get(), display.lists[1].images[1].Get());
  // The two bad indexes behave differently: a negative one keeps the current pattern, one past the
  // end falls back to image 0.
  s->SelectFillPattern(-1);
  EXPECT_EQ(s->Attributes().fillPattern.Get(), display.lists[1].images[1].Get());
  s->SelectFillPattern(7);  // beyond the count: image 0
  EXPECT_EQ(s->Attributes().fillPattern.Get(), display.lists[1].images[0].Get());
}

TEST_F(SurfaceTest, CheckerboardPattern) {
  tSurface* s = Make(8, 8);
  s->SelectImageList(2);
  struct {
    std::vector<std::string> rows;
    bool checker;
  } cases[] = {
      {{"aba", "bab", "aba"}, true},  {{"abab", "baba", "abab"}, true},
      {{"ab", "ba", "ab"}, false},     // too narrow
      {{"aaa", "aaa", "aaa"}, false},  // one level
      {{"aba", "aba", "aba"}, false},  // no phase swap
      {{"aba", "bab", "abc"}, false},
  };
  // A checkerboard needs at least three columns and two levels that swap places from row to row.
  // The last case breaks this only in its final pixel.
  for (auto& c : cases) {
    display.lists[2].images = {MakePattern(c.rows)};
    s->SelectFillPattern(0);
    EXPECT_EQ(s->FillPatternIsCheckerboard(), c.checker) << c.rows[0] << "/" << c.rows[1];
  }
}

TEST_F(SurfaceTest, PoolSurfacesShareOneBlock) {
  tSurface* a = Make(20, 30, false, kSurfacePool);
  tSurface* b = Make(200, 300, false, kSurfacePool);
  // The size asked for does not matter: each pool surface counts the full pool size against the
  // budget, although both use the same pixels. Drawing on one therefore overwrites the other.
  EXPECT_EQ(a->ByteCount(), kPoolPixelBytes);
  EXPECT_EQ(b->ByteCount(), kPoolPixelBytes);
  EXPECT_EQ(a->Raster().Bytes(), b->Raster().Bytes());
  EXPECT_TRUE(a->HasEdgeMask());
  EXPECT_EQ(display.surfaceBytes, 2 * kPoolPixelBytes);
}

TEST_F(SurfaceTest, PoolSurfaceLargerThanThePoolIsRefused) {
  tHandle h;
  // 800 x 800 pixels need 320,000 bytes: more than the pool holds.
  EXPECT_EQ(CreateSurface(display, 800, 800, false, kSurfacePool, h), 1);
  // A refused creation leaves the handle empty and charges nothing.
  EXPECT_FALSE(h);
  EXPECT_EQ(display.surfaceBytes, 0);
}

TEST_F(SurfaceTest, BudgetAndSizeChecks) {
  tHandle h;
  EXPECT_EQ(CreateSurface(display, 0, 10, false, 0, h), 1);
  EXPECT_EQ(CreateSurface(display, 10, -1, false, 0, h), 1);
  // 2,097,152 bytes are 4,194,304 pixels.
  EXPECT_EQ(CreateSurface(display, 1024, 4096, false, 0, h), 0);
  EXPECT_EQ(display.surfaceBytes, kSurfaceBudgetBytes);
  tHandle more;
  // The first surface fills the budget exactly, which is allowed. Even this one, a 2 x 1 raster of
  // a single byte, is then refused until the first is released.
  EXPECT_EQ(CreateSurface(display, 1, 2, false, 0, more), 1);
  EXPECT_FALSE(more);
  h = tHandle();
  EXPECT_EQ(display.surfaceBytes, 0);
  EXPECT_EQ(CreateSurface(display, 1, 2, false, 0, more), 0);
}

TEST_F(SurfaceTest, ScreenImageSurfaceDrawsIntoTheHostImage) {
  tHandle h;
  EXPECT_EQ(CreateSurface(display, 180, 240, false, kSurfaceScreenImage, h), 1);  // no image
  // The 180 x 240 surface needs 21600 bytes and fits in these 43200; 400 x 240 would need 120 *
  // 400 = 48000.
  display.screen.assign(43200, 0);
  EXPECT_EQ(CreateSurface(display, 400, 240, false, kSurfaceScreenImage, h), 1);  // too small
  ASSERT_EQ(CreateSurface(display, 180, 240, false, kSurfaceScreenImage, h), 0);
  tSurface* s = static_cast<tSurface*>(h.Get());
  // The host owns these pixels, so the surface counts none of its own.
  EXPECT_EQ(s->ByteCount(), 0);
  s->PutPixel(2, 0, 0xA);
  // Pixel 2 is the high nibble of byte 1.
  EXPECT_EQ(display.screen[1], 0xA0);
}

TEST_F(SurfaceTest, PresentHandsTheFrameToTheSink) {
  tSurface* s = Make(2, 4);  // raster 4 x 2
  s->PutPixel(0, 0, 1);
  s->PutPixel(3, 1, 0xF);
  tRecordingSink sink;
  s->Present(sink);
  ASSERT_EQ(sink.frames.size(), 1u);
  EXPECT_EQ(sink.frames[0].width, 4);
  EXPECT_EQ(sink.frames[0].height, 2);
  // Rows are 2 bytes long: pixel (0, 0) is the high nibble of byte 0, and pixel (3, 1) the low
  // nibble of byte 3.
  EXPECT_EQ(sink.frames[0].bytes, (std::vector<uint8_t>{0x10, 0x00, 0x00, 0x0F}));
}

TEST_F(SurfaceTest, SpansWriteWholeBytesAndHalves) {
  tSurface* s = Make(3, 9);  // raster 9 x 3: rows of 5 bytes, the last half used
  // SpanH takes x1, y, x2, whereas SpanV takes x, y1, y2; both ends are included.
  s->SpanH(1, 0, 6, 0xC);
  s->SpanH(-5, 1, 20, 0x3);  // cut to the raster
  s->SpanH(4, 2, 3, 0x9);    // reversed: nothing
  EXPECT_TRUE(RastersEqual({".cccccc..", "333333333", "........."}, SurfaceRows(*s, 0, 0, 9, 3)));
  EXPECT_EQ(s->Raster().Bytes()[4], 0x00);
  EXPECT_EQ(s->Raster().Bytes()[9], 0x30);  // the pad nibble is left alone
  s->SpanV(8, -3, 1, 0x7);
  s->SpanV(0, 2, 1, 0x7);  // y2 = y1 - 1: nothing
  EXPECT_TRUE(RastersEqual({".cccccc.7", "333333337", "........."}, SurfaceRows(*s, 0, 0, 9, 3)));
}

TEST_F(SurfaceTest, ClippedSpansAndBoxes) {
  tSurface* s = Make(6, 8);    // raster 8 x 6
  s->SetClipRect(1, 1, 4, 5);  // surface x 2..6, y 1..4
  s->ClipSpanH(7, 1, 0, 0xA);  // ordered and cut
  s->ClipSpanH(0, 0, 7, 0xB);  // row outside: nothing
  // The column is ordered and cut to rows 1..4, and it overwrites the span drawn before it at x =
  // 3.
  s->ClipSpanV(3, 9, -2, 0xC);
  s->FillBox(-3, 5, 1, 9, 0xD);  // cut to the raster, not the clip rectangle
  s->FillBox(5, 5, 4, 5, 0xE);   // empty
  EXPECT_TRUE(RastersEqual({"........", "..acaaa.", "...c....", "...c....", "...c....", "dd......"},
                           SurfaceRows(*s, 0, 0, 8, 6)));
}

TEST(Raster, StreamFormRoundTrips) {
  tRaster r;
  // The packed size holds the width in the low 16 bits and the height in the high 16.
  ASSERT_TRUE(r.SetSize(3 | (2u << 16), false));
  EXPECT_EQ(r.stride, 2);
  r.Put(0, 0, 1);
  r.Put(2, 0, 2);
  r.Put(1, 1, 3);
  tMemoryStream s;
  r.WriteTo(s);
  ASSERT_EQ(s.WritePosition(), 8);
  // Width and height come first as little-endian shorts, then two rows of two bytes; the unused
  // low nibble of each row's second byte is 0.
  const uint8_t want[] = {3, 0, 2, 0, 0x10, 0x20, 0x03, 0x00};
  for (int i = 0; i < 8; ++i) {
    uint8_t b = 0xFF;
    s.ReadByte(b);
    EXPECT_EQ(b, want[i]) << i;
  }
  // Checking the bytes has moved the read position to the end, so it must go back before the
  // raster is read.
  s.SetReadPosition(0);
  tRaster back;
  ASSERT_TRUE(back.ReadFrom(s));
  EXPECT_EQ(back.width, 3);
  EXPECT_EQ(back.height, 2);
  EXPECT_EQ(back.Get(2, 0), 2);
  EXPECT_EQ(back.Get(1, 1), 3);
  // A stream that ends after the size leaves the pixels 0.
  tMemoryStream cut;
  cut.WriteShort(3);
  cut.WriteShort(2);
  tRaster partial;
  ASSERT_TRUE(partial.ReadFrom(cut));
  EXPECT_EQ(partial.width, 3);
  EXPECT_EQ(partial.Get(0, 0), 0);
  // Exchanged halves; a zero half gives no block.
  ASSERT_TRUE(r.SetSize(5 | (4u << 16), true));
  // With the flag set, the low half (5) becomes the height and the high half (4) the width.
  EXPECT_EQ(r.width, 4);
  EXPECT_EQ(r.height, 5);
  ASSERT_TRUE(r.SetSize(5, false));
  EXPECT_FALSE(r.pixels);
}

TEST(Surface, DimColorHalvesBrightColoursOnly) {
  uint8_t r = 200, g = 150, b = 100;  // mean 150
  tSurface::DimColor(&r, &g, &b);
  EXPECT_EQ(r, 100);
  EXPECT_EQ(g, 75);
  EXPECT_EQ(b, 50);
  // The mean is 385 / 3, or 128 in whole numbers, and is not bright enough. The decision rests on
  // the mean, so g = 129 alone changes nothing.
  r = 128, g = 129, b = 128;  // mean 128: kept
  tSurface::DimColor(&r, &g, &b);
  EXPECT_EQ(g, 129);
}

}  // namespace
