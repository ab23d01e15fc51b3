/*
 * Checks the canvas by drawing through it and then reading what arrived on the surface behind it:
 * pixels, attributes, handle counts or frames sent to the display's sink. The surface lies turned,
 * so canvas (x, y) is surface (width - 1 - y, x); the picture comparisons turn it back before they
 * look. Attach makes a blank surface for the canvas with level 15 in the line slot, 9 for text, 5
 * for fill and 6 for images, which is where the digits in the expected pictures come from. Drawing
 * state lives in the surface, so each new Attach starts afresh and fonts, clips and image lists
 * must be chosen again.
 */
#include "graphics/canvas.h"

#include <gtest/gtest.h>

#include "canvas_fixture.h"
#include "graphics/display.h"
#include "kernel/debug_trace.h"
#include "kernel/mutex.h"
#include "text_fixture.h"

using namespace graphics;

namespace {

// ---- coordinates ------------------------------------------------------------

TEST_F(CanvasTest, ScreenCornersLandOnTheTurnedSurface) {
  struct tCase {
    int x, y;    // canvas
    int sx, sy;  // surface
  };
  // The surface raster is 240 wide and 180 high, so (10, 20) lands on x = 239 - 20 = 219, y = 10.
  const tCase cases[] = {
      {0, 0, 239, 0}, {179, 239, 0, 179}, {179, 0, 239, 179}, {0, 239, 0, 0}, {10, 20, 219, 10}};
  for (const tCase& c : cases) {
    // A fresh surface for each case keeps earlier points out of the ink box, which must hold just
    // the one pixel.
    tSurface& s = Attach(180, 240);
    canvas.SetPixel(c.x, c.y);
    EXPECT_EQ(s.GetPixel(c.sx, c.sy), 15) << c.x << "," << c.y;
    EXPECT_EQ(InkBox(s), (tCanvasBox{c.x, c.y, c.x, c.y})) << c.x << "," << c.y;
  }
}

// Each shape gets a level of its own, so the digit in the picture tells which call drew a pixel,
// and a misplaced shape can be named from the failure output.
TEST_F(CanvasTest, LinesAndFramesKeepTheirCanvasPlaceOnANarrowSurface) {
  // 12 x 8 on the canvas: the raster is 8 wide and 12 high, so a mix-up of
  // the two sizes shows.
  tSurface& s = Attach(12, 8);
  canvas.DrawRect(0, 0, 11, 7, 14);
  canvas.SetColorValue(kSlotColor, GreyValue(2));
  // The arguments are x1, y, x2 with both ends drawn: row 3, columns 2 to 6.
  canvas.DrawHLine(2, 3, 6);
  canvas.DrawHLine(2, 4, 1);  // x2 = x1 - 1: nothing
  canvas.SetColorValue(kSlotColor, GreyValue(3));
  // Here the order is x, y1, y2, again with both ends drawn: column 10, rows 2 to 5.
  canvas.DrawVLine(10, 2, 5);
  canvas.SetColorValue(kSlotColor, GreyValue(4));
  canvas.SetPixel(5, 5);
  canvas.SetColorValue(kSlotColor, GreyValue(7));
  canvas.DrawLine(6, 1, 8, 1, 0, false, 0);
  canvas.SetColorValue(kSlotColor, GreyValue(8));
  // The third argument is the first column of the second part. Columns 2 and 3 take the line
  // colour (8), and columns 4 to 6 take the fill slot, still at level 5 from the surface's set-up.
  canvas.DrawSplitHLine(2, 6, 4, 6);
  EXPECT_TRUE(RastersEqual(
      {
          "ffffffffffff",
          "f.....777..f",
          "f.........3f",
          "f.22222...3f",
          "f.........3f",
          "f....4....3f",
          "f.88555....f",
          "ffffffffffff",
      },
      CanvasRows(s, 0, 0, 12, 8)));
}

TEST_F(CanvasTest, ClipRectangleIsTurnedOrderedAndClamped) {
  tSurface& s = Attach(180, 240);
  // Canvas x 10..5 is put in order and becomes surface y 5..10. Canvas y 20..300 turns into
  // surface x -61..219, whose low end is clamped to 0.
  canvas.SetClipRect(10, 20, 5, 300);
  const tClipRect& c = s.Attributes().clip;
  EXPECT_EQ(c.x1, 0);
  EXPECT_EQ(c.x2, 219);
  EXPECT_EQ(c.y1, 5);
  EXPECT_EQ(c.y2, 10);
  // Clipped drawing keeps to it: canvas columns 5..10, rows 20..239.
  canvas.DrawCircle(90, 120, 170, 2);
  // The farthest screen corner is 150 from the disc's centre and the radius is 170, so the disc
  // would cover the whole screen. The ink box is therefore exactly the clip rectangle.
  EXPECT_EQ(InkBox(s), (tCanvasBox{5, 20, 10, 239}));
}

TEST_F(CanvasTest, IntersectingClipOnlyNarrows) {
  tSurface& s = Attach(180, 240);
  canvas.SetClipRect(10, 20, 100, 200);
  canvas.IntersectClipRect(50, 0, 179, 120);  // wider on three sides
  // The overlap of x 10..100 with 50..179 and of y 20..200 with 0..120 is x 50..100, y 20..120,
  // and the covering disc makes that visible.
  canvas.DrawCircle(90, 120, 170, 2);
  EXPECT_EQ(InkBox(s), (tCanvasBox{50, 20, 100, 120}));

  // No overlap: nothing at all is drawn, not even on the old clip's edge.
  tSurface& t = Attach(180, 240);
  const tCanvasBox blank = InkBox(t);
  canvas.SetClipRect(10, 20, 100, 200);
  // The new rectangle starts one column past the old right edge, so the smallest possible miss
  // must already give an empty clip.
  canvas.IntersectClipRect(101, 20, 150, 200);
  canvas.DrawCircle(90, 120, 170, 2);
  // Column 100 is the last one of the old clip; a pixel here would betray an empty overlap that
  // had been stored as a sliver of the old rectangle.
  canvas.SetPixel(100, 100);
  EXPECT_EQ(InkBox(t), blank);
}

TEST_F(CanvasTest, SaverPutsTheStateBackAndNests) {
  tSurface& s = Attach(60, 60);
  canvas.SetClipRect(0, 0, 59, 59);
  canvas.SetColorValue(kSlotColor, GreyValue(3));
  canvas.SelectFont(1);
  // A copy, not a reference: the surface's attributes change below and are compared with this
  // state once both savers have gone.
  const tDrawAttributes outer = s.Attributes();
  {
    tCanvasStateSaver a(canvas);
    canvas.IntersectClipRect(10, 10, 40, 40);
    canvas.SetColorValue(kSlotColor, GreyValue(7));
    {
      tCanvasStateSaver b(canvas);
      // Narrows the first saver's 10..40 to 30..40 both ways, so (35, 35) is inside and (45, 45)
      // is not. The Contains calls take surface coordinates, hence the turned x.
      canvas.IntersectClipRect(30, 30, 59, 59);
      canvas.SelectFont(11);
      canvas.SetColorValue(kSlotColor, GreyValue(12));
      EXPECT_EQ(s.Attributes().clip.Contains(s.Raster().width - 1 - 35, 35), true);
      EXPECT_EQ(s.Attributes().clip.Contains(s.Raster().width - 1 - 45, 45), false);
    }
    EXPECT_EQ(s.Attributes().slots[kSlotColor], 7);
    EXPECT_EQ(s.Attributes().font, outer.font);
    canvas.SetPixel(20, 20);
    canvas.SetPixel(45, 45);  // outside the first saver's clip
  }
  EXPECT_EQ(s.Attributes().slots[kSlotColor], 3);
  EXPECT_EQ(s.Attributes().clip.x1, outer.clip.x1);
  EXPECT_EQ(s.Attributes().clip.y2, outer.clip.y2);
  // Both savers have ended, so nothing they pushed may remain on the surface's stack.
  EXPECT_EQ(s.StackDepth(), 0);
  EXPECT_EQ(InkBox(s), (tCanvasBox{20, 20, 20, 20}));
  // Deeper than the surface's own stack of ten.
  {
    // Held by pointer so that the savers can be ended one at a time, newest first; they must nest
    // strictly.
    std::vector<std::unique_ptr<tCanvasStateSaver>> savers;
    for (int i = 0; i < 12; ++i) {
      savers.push_back(std::make_unique<tCanvasStateSaver>(canvas));
      canvas.SetColorValue(kSlotColor, GreyValue(i));
    }
    while (!savers.empty()) {
      savers.pop_back();
      // Saver k was made while colour k - 1 was set, or the outer colour 3 for the first. After
      // the twelfth is popped 11 remain, and the colour must be back at 10.
      EXPECT_EQ(s.Attributes().slots[kSlotColor], savers.empty() ? 3 : savers.size() - 1);
    }
  }
}

TEST_F(CanvasTest, UnpairedStackUseCountsAndASaverAssertsOnIt) {
  tSurface& s = Attach(20, 20);
  EXPECT_EQ(s.StackFaults(), 0u);
  canvas.RestoreState();  // nothing to restore
  EXPECT_EQ(s.StackFaults(), 1u);
  // Ten states fit, so the eleventh save adds one fault and stores nothing. Ten restores then
  // empty the stack exactly, and the count stays at 2.
  for (int i = 0; i < 11; ++i) canvas.SaveState();  // the eleventh is dropped
  EXPECT_EQ(s.StackFaults(), 2u);
  for (int i = 0; i < 10; ++i) canvas.RestoreState();
  EXPECT_EQ(s.StackFaults(), 2u);
#ifndef NDEBUG
  // The statement runs in a child process, so its leftover stack entries do not reach the surface
  // used here. The death tests are built only when asserts are compiled in.
  EXPECT_DEATH(
      {
        tCanvasStateSaver saver(canvas);
        canvas.SaveState();
      },
      "unpaired");
  EXPECT_DEATH(
      {
        tCanvasStateSaver saver(canvas);
        canvas.RestoreState();
      },
      "");
#endif
}

TEST_F(CanvasTest, TextAnglesTurnAboutThePoint) {
  const tString ab = Text("AB");
  // Upright "AB" in font 11 at (20, 60) covers x 20..42 and y 63..74: the
  // offsets (0..22, 3..14) from the point, which the other angles turn
  // counter-clockwise about it.
  struct tCase {
    int angle;
    tCanvasBox box;
  };
  // With y pointing down, an offset (dx, dy) becomes (dy, -dx) at 90, (-dx, -dy) at 180 and (-dy,
  // dx) at 270. At 90 about (60, 100) this gives x 60 + 3..60 + 14 and y 100 - 22..100, which is
  // the second box.
  const tCase cases[] = {
      {0, {60, 103, 82, 114}},
      {90, {63, 78, 74, 100}},
      {180, {38, 86, 60, 97}},
      {270, {46, 100, 57, 122}},
  };
  for (const tCase& c : cases) {
    tSurface& s = Attach(180, 240);
    canvas.SelectFont(11);
    canvas.DrawText(60, 100, ab, 0, c.angle);
    EXPECT_EQ(InkBox(s), c.box) << "angle " << c.angle;
  }
}

// Because the surface is turned, the canvas's horizontal radius runs down the raster. The unequal
// pairs would show the radii swapped: 10 and 4 about (50, 60) must give x 40..60, y 56..64.
TEST_F(CanvasTest, EllipseRadiiStayAcrossAndDown) {
  struct tCase {
    int rx, ry;
    tCanvasBox box;
  };
  const tCase cases[] = {
      {10, 4, {40, 56, 60, 64}},
      {4, 10, {46, 50, 54, 70}},
      {7, 7, {43, 53, 57, 67}},
  };
  for (const tCase& c : cases) {
    tSurface& s = Attach(180, 240);
    canvas.DrawEllipse(50, 60, c.rx, c.ry, 0);
    EXPECT_EQ(InkBox(s), c.box) << c.rx << " x " << c.ry;
  }
  // Equal radii are the circle's.
  tSurface& e = Attach(180, 240);
  canvas.DrawEllipse(50, 60, 7, 7, 3);
  tSurface& o = Attach(180, 240);
  canvas.DrawCircle(50, 60, 7, 3);
  // The compared window, x 40..59 and y 50..69, holds the whole shape, which spans 43..57 by
  // 53..67.
  EXPECT_TRUE(RastersEqual(CanvasRows(o, 40, 50, 20, 20), CanvasRows(e, 40, 50, 20, 20)));
}

TEST_F(CanvasTest, ArcsAndTrianglesUseCanvasCentres) {
  tSurface& s = Attach(180, 240);
  // A ring sector from the left (0) clockwise to the top (90).
  canvas.DrawArc(100, 100, 5, 10, 0, 90);
  const tCanvasBox arc = InkBox(s);
  EXPECT_GE(arc.x1, 90);
  EXPECT_LE(arc.x2, 100);
  EXPECT_GE(arc.y1, 90);
  EXPECT_LE(arc.y2, 100);

  // Points about a centre, scale 1, not turned: the centre must not be taken
  // for the scale.
  tSurface& t = Attach(180, 240);
  const tPoint points[3] = {{-5, -5}, {5, -5}, {0, 5}};
  // The offsets of 5 each way are added to the centre: x 50 - 5..50 + 5 and y 70 - 5..70 + 5.
  canvas.DrawPolygon(points, 0, 0, tPoint{50, 70}, 1, 0);
  EXPECT_EQ(InkBox(t), (tCanvasBox{45, 65, 55, 75}));

  tSurface& u = Attach(180, 240);
  canvas.DrawArcThrough(tPoint{50, 50}, tPoint{60, 50}, tPoint{50, 40}, false);
  const tCanvasBox through = InkBox(u);
  // Through both ends, on the circle of radius 10 about the centre.
  EXPECT_EQ(through.x2, 60);
  EXPECT_EQ(through.y1, 40);
  EXPECT_GE(through.x1, 40);
  EXPECT_LE(through.y2, 60);
  // This is canvas (60, 50), the first end point, which the arc itself must include.
  EXPECT_EQ(u.GetPixel(239 - 50, 60), 15);
}

TEST_F(CanvasTest, PathsFillInCanvasTerms) {
  tSurface& s = Attach(40, 30, true);
  canvas.BeginPath();
  canvas.ResetPath(0);
  canvas.PathLineTo(5, 4);
  canvas.PathLineTo(20, 4);
  canvas.PathLineTo(20, 12);
  canvas.PathLineTo(5, 12);
  canvas.ClosePath();
  canvas.FillPath();
  const tCanvasBox box = InkBox(s);
  EXPECT_GE(box.x1, 5);
  EXPECT_LE(box.x2, 20);
  EXPECT_GE(box.y1, 4);
  EXPECT_LE(box.y2, 12);
  // The fill may fall a little short of the outline, so the test asks for a span of at least 13 of
  // the 15 columns and 6 of the 8 rows, while the checks above forbid any spill outside it.
  EXPECT_GE(box.x2 - box.x1, 13);
  EXPECT_GE(box.y2 - box.y1, 6);
}

// ---- state -------------------------------------------------------------------

TEST_F(CanvasTest, ColoursGoThroughTheSchemeAndTheGreyTable) {
  tSurface& s = Attach(20, 20);
  // Scheme 0: logical 6 is colour value 7, grey level 11; logical 11 is
  // value 15, level 15.
  canvas.SetColor(kSlotText, 6);
  EXPECT_EQ(s.Attributes().slots[kSlotText], 11);
  canvas.SetColor(kSlotFill, 11);
  EXPECT_EQ(s.Attributes().slots[kSlotFill], 15);
  // A logical colour outside 0..99 counts as value 0.
  canvas.SetColor(kSlotFill, 150);
  EXPECT_EQ(s.Attributes().slots[kSlotFill], 0);
  // Colour value 255 is stored as level 1, the level that a transparent blit leaves out.
  canvas.SetColorValue(kSlotGap, 255);
  EXPECT_EQ(s.Attributes().slots[kSlotGap], 1);
  // Slot 18 does not exist.
  const tDrawAttributes before = s.Attributes();
  canvas.SetColor(18, 6);
  canvas.SetColorValue(18, 7);
  // All slots are compared, so a write for slot 18 that landed in another slot would show as well.
  EXPECT_EQ(0, std::memcmp(before.slots, s.Attributes().slots, kColorSlots));
}

TEST_F(CanvasTest, EmptyFontEntryKeepsTheFontAndIsTraced) {
  tSurface& s = Attach(20, 20);
  canvas.SelectFont(11);
  // Clears lines left by earlier work, so that the trace below holds only what this test causes.
  ResetDebugTrace();
  canvas.SelectFont(6);
  EXPECT_EQ(s.Attributes().font, FontEntry(11));
  EXPECT_EQ(PeekDebugTraceLines(), std::vector<std::string>{"6"});
  // Entry 34 also leaves the font alone but adds no trace line: the single line still there is the
  // one from entry 6.
  canvas.SelectFont(34);
  EXPECT_EQ(s.Attributes().font, FontEntry(11));
  EXPECT_EQ(PeekDebugTraceLines().size(), 1u);
  ResetDebugTrace();
}

TEST_F(CanvasTest, StateBelongsToTheSurface) {
  tHandle h = MakeSurface(20, 20);
  tCanvas a(h), b(h);
  a.SetColorValue(kSlotColor, GreyValue(3));
  // The saved colour is 3. Canvas b draws with the 12 that a set afterwards, then takes back a's
  // saved state, so a's next pixel is drawn with 3.
  a.SaveState();
  a.SetColorValue(kSlotColor, GreyValue(12));
  b.SetPixel(1, 1);
  b.RestoreState();
  a.SetPixel(2, 2);
  EXPECT_EQ(Surface(h).GetPixel(18, 1), 12);
  EXPECT_EQ(Surface(h).GetPixel(17, 2), 3);
}

// ---- images and bitmaps --------------------------------------------------

class CanvasImageTest : public CanvasTest {
 protected:
  void SetUp() override {
    CanvasTest::SetUp();
    tDisplay& d = TheDisplay();
    // Two images, indexes 0 and 1, and 44 symbols, ids 10000 to 10043. The base class empties the
    // list again in its TearDown.
    ASSERT_EQ(d.SetImageListSize(kTestList, 2, 44), 0);
    // 3 x 2, the top middle pixel transparent; anchor (1, 1).
    const uint8_t c = static_cast<uint8_t>(GreyValue(12));
    // The bytes are colour values, not levels: c is 16 + 12 and appears as level 12, while 255
    // marks the transparent pixel.
    const uint8_t pixels[] = {c, 255, c, c, c, c};
    tPixelBuffer picture(PackSize(3, 2));
    std::memcpy(picture.Pixels(), pixels, sizeof pixels);
    ASSERT_EQ(d.SetImage(kTestList, 1, picture, PackPoint(1, 1)), 0);
    ASSERT_EQ(d.SetSymbolImage(kTestList, 1, 10005), 0);
  }
};

TEST_F(CanvasImageTest, SymbolIdWithHaloDrawsTheRingThenTheImage) {
  tSurface& s = Attach(12, 10);
  canvas.SelectImageList(kTestList);
  // The image covers x 5..7, y 4..5. In row 2 the ring shows only above columns 5 and 7, because
  // the transparent pixel between them casts no halo of its own.
  canvas.DrawImage(5, 4, 10005, tImagePlace::kCorner, tImageHalo::kRing);
  // The ring reaches two pixels straight out and one diagonally; the
  // image's own transparent pixel shows the ring.
  EXPECT_TRUE(RastersEqual(
      {
          "............",
          "............",
          ".....6.6....",
          "....66666...",
          "...66c6c66..",
          "...66ccc66..",
          "....66666...",
          ".....666....",
          "............",
          "............",
      },
      CanvasRows(s, 0, 0, 12, 10)));
}

TEST_F(CanvasImageTest, AnchorAndBadIndexes) {
  tSurface& s = Attach(12, 10);
  canvas.SelectImageList(kTestList);
  canvas.DrawImage(5, 4, 1, tImagePlace::kAnchor, tImageHalo::kNone);
  // The anchor (1, 1) is laid on (5, 4), so the picture's top left corner moves to (4, 3).
  EXPECT_EQ(InkBox(s), (tCanvasBox{4, 3, 6, 4}));
  tSurface& t = Attach(12, 10);
  canvas.SelectImageList(kTestList);
  canvas.DrawImage(5, 4, 10044, tImagePlace::kCorner, tImageHalo::kNone);  // one past the symbols
  canvas.DrawImage(5, 4, 2, tImagePlace::kCorner, tImageHalo::kNone);      // one past the images
  canvas.DrawImage(5, 4, -1, tImagePlace::kCorner, tImageHalo::kNone);
  EXPECT_EQ(InkBox(t), tCanvasBox{});
  // A valid index draws with the same list and surface, so the blank result above came from the
  // bad indexes and not from a missing list.
  canvas.DrawImageAt(PackPoint(2, 3), 1, tImagePlace::kCorner, tImageHalo::kNone);
  EXPECT_EQ(InkBox(t), (tCanvasBox{2, 3, 4, 4}));
}

TEST_F(CanvasTest, BitmapInSurfaceOrientationLeavesOutLowLevelsWhenTransparent) {
  tRaster r;
  ASSERT_TRUE(r.SetSize(PackSize(3, 2), false));
  // Raster row 0 holds 1, 2, 3 and row 1 holds 4, 5, 6. Each raster row becomes a canvas column
  // read from the bottom up, so the canvas shows 36, 25, 14 from the top.
  for (int i = 0; i < 6; ++i) r.Put(i % 3, i / 3, static_cast<uint8_t>(i + 1));
  // Raster column 0 is the canvas's bottom row.
  tSurface& s = Attach(12, 12);
  canvas.DrawBitmap(4, 5, r, false);
  EXPECT_TRUE(RastersEqual({"36", "25", "14"}, CanvasRows(s, 4, 5, 2, 3)));
  EXPECT_EQ(InkBox(s), (tCanvasBox{4, 5, 5, 7}));
  tSurface& t = Attach(12, 12);
  canvas.DrawBitmap(4, 5, r, true);
  // Levels 1 to 3 are left out and 4 to 6 are drawn.
  EXPECT_TRUE(RastersEqual({".6", ".5", ".4"}, CanvasRows(t, 4, 5, 2, 3)));
  // Cut to the clip rectangle.
  tSurface& u = Attach(12, 12);
  canvas.SetClipRect(0, 0, 4, 11);
  canvas.DrawBitmap(4, 5, r, false);
  EXPECT_EQ(InkBox(u), (tCanvasBox{4, 5, 4, 7}));
}

// ---- blits and scrolling -------------------------------------------------

TEST_F(CanvasTest, BlitTurnsEachRectangleWithItsOwnSurface) {
  // The source is 40 x 30 on the canvas, the destination the screen.
  tHandle source = MakeSurface(40, 30);
  tCanvas src(source);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) {
      // One step across changes the level by 1 and one step down by 3, so a shifted, mirrored or
      // turned copy would not match.
      src.SetColorValue(kSlotColor, GreyValue((x + 3 * y) % 16));
      src.SetPixel(x, y);
    }
  tSurface& s = Attach(180, 240);
  canvas.SetColorValue(kSlotFill, GreyValue(5));
  // Source row 3 is surface x 29 - 3 = 26, but destination row 200 is 239 - 200 = 39: each side
  // must be turned with its own raster width.
  canvas.BlitFrom(5, 4, source, 2, 3, 100, 200, 0);
  const tSurface& from = Surface(source);
  EXPECT_TRUE(RastersEqual(CanvasRows(from, 2, 3, 5, 4), CanvasRows(s, 100, 200, 5, 4)));
  EXPECT_EQ(InkBox(s), (tCanvasBox{100, 200, 104, 203}));
  // The blit leaves its mutex free.
  ASSERT_TRUE(BlitMutex().TryLock());
  BlitMutex().Unlock();

  // Columns beyond the source's right edge are filled with slot 5.
  canvas.BlitFrom(5, 2, source, 37, 0, 10, 10, 0);
  // Source columns 37 to 39 hold 5, 6, 7 in the first row and 8, 9, a in the second. The last two
  // columns lie past the edge and take the fill level, 5.
  EXPECT_TRUE(RastersEqual({"56755", "89a55"}, CanvasRows(s, 10, 10, 5, 2)));

  // Nothing for a handle without an object.
  const auto before = CanvasRows(s, 0, 0, 180, 240);
  canvas.BlitFrom(5, 4, tHandle(), 0, 0, 0, 0, 0);
  EXPECT_EQ(CanvasRows(s, 0, 0, 180, 240), before);
}

TEST_F(CanvasTest, TransparentBlitKeepsTheDestinationUnderLevelOne) {
  tHandle source = MakeSurface(4, 4);
  tCanvas src(source);
  src.SetColorValue(kSlotColor, 255);  // level 1
  src.DrawRect(0, 0, 3, 3, 14);
  src.SetColorValue(kSlotColor, GreyValue(9));
  src.SetPixel(1, 1);
  tSurface& s = Attach(10, 10);
  canvas.SetColorValue(kSlotColor, GreyValue(7));
  canvas.DrawRect(0, 0, 9, 9, 14);
  canvas.BlitFrom(4, 4, source, 0, 0, 0, 0, 1);
  // The source's frame is level 1, so the destination's 7s survive beneath it and only the 9
  // arrives. The opaque blit that follows replaces the 7s with 1s.
  EXPECT_TRUE(RastersEqual({"7777", "79..", "7...", "7..."}, CanvasRows(s, 0, 0, 4, 4)));
  canvas.BlitFrom(4, 4, source, 0, 0, 0, 0, 0);
  EXPECT_TRUE(RastersEqual({"1111", "19.1", "1..1", "1111"}, CanvasRows(s, 0, 0, 4, 4)));
}

TEST_F(CanvasTest, ScrollHandsTheOffsetOverAsItStands) {
  tSurface& s = Attach(20, 20);
  canvas.SetPixel(5, 5);
  canvas.ScrollRect(tPoint{0, 0}, tPoint{19, 19}, 3, 0);
  EXPECT_EQ(InkBox(s), (tCanvasBox{8, 5, 8, 5}));
  // The vertical offset reaches the surface unchanged in sign: its caller
  // counts it upwards.
  canvas.ScrollRect(tPoint{0, 0}, tPoint{19, 19}, 0, 2);
  // Row 5 is surface x 19 - 5 = 14. Adding 2 gives 16, which is canvas row 3, so a positive offset
  // moves the picture up.
  EXPECT_EQ(InkBox(s), (tCanvasBox{8, 3, 8, 3}));
}

// ---- attachment ------------------------------------------------------------

TEST_F(CanvasTest, CanvasHoldsAHandleWhileItLives) {
  tHandle h = MakeSurface(180, 240);
  // The fixture keeps a handle to the surface too, so the test compares with this starting count
  // instead of a fixed number.
  const int16_t held = h.Count();
  {
    tCanvas c(h);
    EXPECT_EQ(h.Count(), held + 1);
    EXPECT_FALSE(c.GetHandle().Differs(h));
    int16_t w = 0, ht = 0;
    EXPECT_EQ(c.GetSize(&w, &ht), 0);
    EXPECT_EQ(w, 180);
    EXPECT_EQ(ht, 240);
    c.Attach(tHandle());
    EXPECT_FALSE(c.IsAttached());
    EXPECT_EQ(h.Count(), held);
    // Attached again so that the end of the block also checks that the destructor gives the handle
    // up.
    c.Attach(h);
  }
  EXPECT_EQ(h.Count(), held);
}

TEST_F(CanvasTest, ShowHandsTheSurfaceToTheScreen) {
  tSurface& s = Attach(180, 240);
  canvas.SetPixel(0, 0);
  canvas.Show();
  ASSERT_EQ(sink.frames.size(), 1u);
  // The frame is sent in surface orientation, 240 wide and 180 high, with the raster's bytes
  // unchanged.
  EXPECT_EQ(sink.frames[0].width, 240);
  EXPECT_EQ(sink.frames[0].height, 180);
  EXPECT_EQ(
      0, std::memcmp(sink.frames[0].bytes.data(), s.Raster().Bytes(), sink.frames[0].bytes.size()));
  canvas.UseScreenImage();
  EXPECT_EQ(sink.frames.size(), 2u);
}

TEST_F(CanvasTest, NothingAttachedDoesNothing) {
  tCanvas c;
  int16_t w = 77, h = 78;
  // Without a surface the call returns 2 and leaves both outputs alone, which the odd starting
  // values 77 and 78 make visible.
  EXPECT_EQ(c.GetSize(&w, &h), 2);
  EXPECT_EQ(w, 77);
  EXPECT_EQ(h, 78);
  const tPoint tri[3] = {{0, 0}, {5, 0}, {0, 5}};
  const tPoint quad[4] = {{0, 0}, {5, 0}, {5, 5}, {0, 5}};
  tRaster r;
  r.SetSize(PackSize(2, 2), false);
  c.SetColor(0, 6);
  c.SetColorValue(0, 7);
  c.SelectFont(11);
  c.SelectImageList(0);
  c.SelectFillPattern(0);
  c.SetLinePattern(7, 40);
  c.SetLineEndSize(3);
  c.SetMarkerPhase(2);
  c.SetClipRect(0, 0, 10, 10);
  c.SaveState();
  c.RestoreState();
  c.SetPixel(1, 1);
  c.DrawHLine(0, 0, 5);
  c.DrawVLine(0, 0, 5);
  c.DrawSplitHLine(0, 0, 2, 5);
  c.DrawLine(0, 0, 5, 5, 0, true, 0);
  c.DrawRect(0, 0, 5, 5, 21);
  c.DrawCircle(5, 5, 3, 0);
  c.DrawEllipse(5, 5, 3, 2, 0);
  c.DrawArc(5, 5, 2, 4, 0, 90);
  c.DrawArcThrough({5, 5}, {8, 5}, {5, 2}, true);
  c.DrawPolygon(tri, 2, 0, {0, 0}, 0, 0);
  c.FillQuad(quad, 50);
  c.DrawText(0, 0, Text("A"), 0, 0);
  c.DrawTextSelection({0, 0}, Text("AB"), 0, 0, 1, 1, 1);
  c.DrawImage(0, 0, 0, tImagePlace::kCorner, tImageHalo::kRing);
  c.DrawImageAt(0, 0, tImagePlace::kCorner, tImageHalo::kNone);
  c.DrawBitmap(0, 0, r, true);
  // The source is a real surface, so the missing destination is the only reason for this blit to
  // do nothing.
  c.BlitFrom(2, 2, MakeSurface(4, 4), 0, 0, 0, 0, 0);
  c.ScrollRect({0, 0}, {5, 5}, 1, 1);
  c.BeginPath();
  c.ResetPath(0);
  c.PathLineTo(1, 1);
  c.ClosePath();
  c.FillPath();
  c.Show();
  c.UseScreenImage();
  EXPECT_TRUE(sink.frames.empty());
  EXPECT_FALSE(c.GetHandle());
}

TEST(CanvasPoint, OffsetsArePackedSignedHalves) {
  const tPoint p{10, 20};
  // The negative x half must keep its sign and must not disturb y: 10 - 3 = 7 and 20 + 5 = 25
  // forwards, 13 and 15 backwards.
  const uint32_t off = PackPoint(-3, 5);
  EXPECT_EQ(p.Offset(off).x, 7);
  EXPECT_EQ(p.Offset(off).y, 25);
  EXPECT_EQ(p.OffsetBack(off).x, 13);
  EXPECT_EQ(p.OffsetBack(off).y, 15);
}

}  // namespace
