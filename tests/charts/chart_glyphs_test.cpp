// Chart text and images: the glyph painters on a two-glyph test font as
// golden rasters (scales, directions, background, clipping, characters the
// font lacks), the fast painter against the general one on random strings,
// the angled pen step against an independent ray-rectangle exit, the image
// glyphs of an image set, and the string drawing.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "charts/kernel/chart_draw_state.h"
#include "charts/kernel/chart_glyphs.h"
#include "surface_fixture.h"
#include "test_font.h"

using namespace charts::kernel;
using chart_surface_fixture::Rows;
using chart_surface_fixture::TestSurface;

namespace chart_glyphs_test {

using chart_test_font::GlyphRows;
using chart_test_font::TestFont;

// Draws glyphs and images on small surfaces and compares the picture row by row, one character per
// pixel: a hex digit for the colour, with a dot for 0. Fonts and image sets live in numbered slots
// of shared tables, which the fixtures clear before and after each test. A test registers its font
// or set, selects it on a surface, places the pen and then paints. The painters move the pen and
// return a status, and a glyph outside the clip gives a warning that does not stop a string.
const GlyphRows kA = {".##..#", "#..#..", "####..", "#..#.#"};
// Only three columns wide in a cell of six, so a step by the cell width instead of the glyph's own
// would show in the pen position.
const GlyphRows kB = {"###", "#.#", "##.", "#.."};

// Registers the two-glyph font in slot 7 for every test. The font is handed over by address, and
// TearDown clears the tables before the fixture and its font_ member are destroyed.
class ChartGlyphs : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearChartDrawTables();
    ASSERT_EQ(ChartRegisterFont(&font_.font, 7), kChartOk);
  }
  void TearDown() override { ClearChartDrawTables(); }

  // A surface filled with 3s, the test font selected, the pen at (x, row).
  static TestSurface Surface(int32_t w, int32_t h, int32_t x, int32_t row) {
    // The 3s differ from both the ink (15) and an opaque glyph's background (0), so a picture
    // shows which pixels were painted at all.
    TestSurface t(w, h, 0x33333333u);
    ChartSetFont(t.get(), 7);
    t->penX = x;
    t->penY = row;
    return t;
  }

  TestFont font_{'A', {kA, kB}, 6, 4};
};

using Painter = ChartStatus (*)(ChartSurface*, uint8_t);

// The pen marks the glyph's bottom left pixel: from (1, 4) the four rows fill 1 to 4 and the
// columns 1 to 6. Afterwards the pen stands at 1 + 6 = 7 on the same row.
TEST_F(ChartGlyphs, BothPaintersDrawAnOpaqueGlyphUpwardsFromThePen) {
  for (const Painter paint : {&PaintGlyph, &PaintGlyphFast}) {
    TestSurface t = Surface(10, 6, 1, 4);
    EXPECT_EQ(paint(t.get(), 'A'), kChartOk);
    EXPECT_EQ(t.Picture(), Rows({"3333333333", "3.FF..F333", "3F..F..333", "3FFFF..333",
                                 "3F..F.F333", "3333333333"}));
    EXPECT_EQ(t->penX, 7);
    EXPECT_EQ(t->penY, 4);
    EXPECT_EQ(t->lastGlyphWidth, 6);
  }
}

TEST_F(ChartGlyphs, AtScaleTwoASixPixelGlyphCoversTwelveColumnsAndTwiceTheCellHeight) {
  // From the pen at row 7 the doubled glyph grows upwards over rows 0 to 7, which leaves row 8 and
  // the last two columns untouched.
  TestSurface t = Surface(14, 9, 0, 7);
  t->xScale = t->yScale = 2;
  EXPECT_EQ(PaintGlyph(t.get(), 'A'), kChartOk);
  EXPECT_EQ(t.Picture(), Rows({"..FFFF....FF33", "..FFFF....FF33", "FF....FF....33",
                               "FF....FF....33", "FFFFFFFF....33", "FFFFFFFF....33",
                               "FF....FF..FF33", "FF....FF..FF33", "33333333333333"}));
  EXPECT_EQ(t->penX, 12);
  EXPECT_EQ(t->penY, 7);
}

TEST_F(ChartGlyphs, TransparentTextLeavesTheBackground) {
  TestSurface t = Surface(10, 6, 1, 4);
  ChartSetTextBackground(t.get(), 1, 0);
  EXPECT_EQ(PaintGlyph(t.get(), 'A'), kChartOk);
  EXPECT_EQ(t.Picture(), Rows({"3333333333", "33FF33F333", "3F33F33333", "3FFFF33333", "3F33F3F333",
                               "3333333333"}));
}

TEST_F(ChartGlyphs, DirectionOneStacksUprightGlyphsDownwards) {
  TestSurface t = Surface(8, 9, 0, 3);
  t->textDirection = 1;
  EXPECT_EQ(ChartDrawText(t.get(), "AB"), kChartOk);
  EXPECT_EQ(t.Picture(), Rows({".FF..F33", "F..F..33", "FFFF..33", "F..F.F33", "FFF33333",
                               "F.F33333", "FF.33333", "F..33333", "33333333"}));
  EXPECT_EQ(t->penX, 0);
  // Each glyph moves the pen down by the cell height, 3 + 4 + 4 = 11, and x stays. The narrower B
  // is therefore aligned at the left below A.
  EXPECT_EQ(t->penY, 11);
}

TEST_F(ChartGlyphs, DirectionsTwoAndThreeTurnTheGlyphAQuarterTurn) {
  struct Case {
    uint8_t direction;
    int32_t x, row;
    std::string golden;
    int32_t penRowAfter;
  };
  // Direction 2 reads upwards: the glyph's bottom row lies in the pen's column, the rest to its
  // left, and the pen goes from row 4 to 4 - 3 = 1. Direction 3 reads downwards with the rest to
  // the right, and the pen goes from 1 to 4. The step is B's width of 3 in both.
  const Case cases[] = {
      {2, 5, 4, Rows({"33333333", "33333333", "33FF..33", "33F.F.33", "33FFFF33", "33333333"}), 1},
      {3, 2, 1, Rows({"33333333", "33FFFF33", "33.F.F33", "33..FF33", "33333333", "33333333"}), 4},
  };
  for (const Case& c : cases) {
    TestSurface t = Surface(8, 6, c.x, c.row);
    t->textDirection = c.direction;
    EXPECT_EQ(PaintGlyph(t.get(), 'B'), kChartOk);
    EXPECT_EQ(t.Picture(), c.golden) << int{c.direction};
    EXPECT_EQ(t->penX, c.x);
    EXPECT_EQ(t->penY, c.penRowAfter);
    // Transparent text tests the glyph's pixel, so ink in colour 0 is drawn.
    TestSurface z = Surface(8, 6, c.x, c.row);
    z->textDirection = c.direction;
    ChartSetTextBackground(z.get(), 1, 0);
    ChartSetColor(z.get(), 0);
    EXPECT_EQ(PaintGlyph(z.get(), 'B'), kChartOk);
    std::string zeros = c.golden;
    // Ink becomes 0 and the former background shows the surface's 3 again. The else keeps a dot
    // just made from an F from being turned into a 3 as well.
    for (char& ch : zeros) {
      if (ch == 'F')
        ch = '.';
      else if (ch == '.')
        ch = '3';
    }
    EXPECT_EQ(z.Picture(), zeros) << int{c.direction};
  }
}

TEST_F(ChartGlyphs, TheFastPainterDropsAGlyphCrossingTheClipTheGeneralDrawsItsInside) {
  TestSurface fast = Surface(10, 6, 1, 4);
  // Column 4 is still inside the clip, so columns 5 and 6 of the glyph fall outside it.
  fast->clipX1 = 4;
  const std::string before = fast.Picture();
  EXPECT_EQ(PaintGlyphFast(fast.get(), 'A'), kDrawOutsideClip);
  EXPECT_EQ(fast.Picture(), before);
  // The pen moves on even though nothing was drawn, so the characters after a dropped glyph keep
  // their places.
  EXPECT_EQ(fast->penX, 7);

  TestSurface general = Surface(10, 6, 1, 4);
  general->clipX1 = 4;
  EXPECT_EQ(PaintGlyph(general.get(), 'A'), kDrawOutsideClip);
  EXPECT_EQ(general.Picture(), Rows({"3333333333", "3.FF.33333", "3F..F33333", "3FFFF33333",
                                     "3F..F33333", "3333333333"}));
  EXPECT_EQ(general->penX, 7);
}

TEST_F(ChartGlyphs, ACharacterTheFontLacksDrawsNothingAndLeavesThePen) {
  for (const Painter paint : {&PaintGlyph, &PaintGlyphFast}) {
    TestSurface t = Surface(10, 6, 1, 4);
    const std::string before = t.Picture();
    // One character just below the font's first, one just past its last, and the two ends of the
    // byte range.
    for (const uint8_t c : {uint8_t{'@'}, uint8_t{'C'}, uint8_t{0}, uint8_t{0xFF}}) {
      EXPECT_EQ(paint(t.get(), c), kChartOk);
      EXPECT_EQ(t.Picture(), before);
      EXPECT_EQ(t->penX, 1);
    }
  }
  TestSurface a = Surface(12, 6, 0, 4), b = Surface(12, 6, 0, 4);
  // The literal is split because a hex escape takes in every hex digit after it, and B is one:
  // written together, \x7FB would be a single escape.
  EXPECT_EQ(ChartDrawText(a.get(),
                          "A\x7F"
                          "B"),
            kChartOk);
  EXPECT_EQ(ChartDrawText(b.get(), "AB"), kChartOk);
  EXPECT_EQ(a.Picture(), b.Picture());
  // 6 for A and 3 for B; the unknown character between them adds nothing.
  EXPECT_EQ(a->penX, 9);
}

TEST_F(ChartGlyphs, AGlyphWidthBeyondTheCellIsLimitedToIt) {
  // Width bytes 200 and 7 on a cell 6 wide: both painters stop at the cell
  // and read no row past the glyph (the block ends with the last glyph).
  TestFont wide('A', {kA, kA}, 6, 4, {200, 7});
  ASSERT_EQ(ChartRegisterFont(&wide.font, 8), kChartOk);
  for (const Painter paint : {&PaintGlyph, &PaintGlyphFast}) {
    for (const uint8_t c : {uint8_t{'A'}, uint8_t{'B'}}) {
      TestSurface t(16, 6, 0x33333333u);
      ChartSetFont(t.get(), 8);
      t->penX = 1;
      t->penY = 4;
      EXPECT_EQ(paint(t.get(), c), kChartOk);
      EXPECT_EQ(t.Picture(), Rows({"3333333333333333", "3.FF..F333333333", "3F..F..333333333",
                                   "3FFFF..333333333", "3F..F.F333333333", "3333333333333333"}));
      EXPECT_EQ(t->lastGlyphWidth, 6);
      EXPECT_EQ(t->penX, 7);
    }
  }
}

// For fonts whose ink is all 15, the fast painter gives the general one's
// pixels for every raster op, colour, odd or even pen x and background.
TEST_F(ChartGlyphs, TheFastAndTheGeneralPainterAgreeOnInkFifteenGlyphs) {
  // The fixed seed repeats the same fonts and strings on each run, so the round number in a
  // failure message is enough to find the case again.
  std::mt19937 rng(212);
  constexpr int32_t kCellW = 9, kCellH = 7;
  std::vector<GlyphRows> glyphs;
  std::vector<int> widths;
  for (int g = 0; g < 40; ++g) {
    GlyphRows rows(kCellH, std::string(kCellW, '.'));
    for (std::string& row : rows)
      for (char& ch : row) ch = rng() % 2 ? '#' : '.';
    glyphs.push_back(rows);
    // Widths run from 1 to 9, so pen positions after the first glyph become odd as well as even
    // within one string.
    widths.push_back(static_cast<int>(1 + rng() % kCellW));
  }
  TestFont random(' ', glyphs, kCellW, kCellH, widths);
  ASSERT_EQ(ChartRegisterFont(&random.font, 9), kChartOk);
  const uint8_t ops[] = {kRasterCopy, kRasterAnd, kRasterOr, kRasterXor};
  for (int round = 0; round < 500; ++round) {
    std::string text;
    const int length = 1 + static_cast<int>(rng() % 6);
    for (int k = 0; k < length; ++k) text += static_cast<char>(' ' + rng() % 40);
    TestSurface general(72, 16), fast(72, 16);
    // Both surfaces start from the same random pixels, since the And, Or and Xor results depend on
    // what was there before.
    for (size_t i = 0; i < general.raster.size(); ++i)
      general.raster[i] = fast.raster[i] = static_cast<uint32_t>(rng());
    // x leaves room for every character at full cell width, and row runs from 6 to 15 on a surface
    // of 16 rows. No glyph can cross the edge, where the two painters differ by design.
    const int32_t x = static_cast<int32_t>(rng() % (72 - length * kCellW + 1));
    const int32_t row = kCellH - 1 + static_cast<int32_t>(rng() % (16 - kCellH + 1));
    const uint8_t op = ops[rng() % 4];
    const int32_t colour = static_cast<int32_t>(rng() % 16);
    for (TestSurface* t : {&general, &fast}) {
      ChartSetFont(t->get(), 9);
      ChartSetRasterOp(t->get(), op);
      ChartSetColor(t->get(), colour);
      (*t)->penX = x;
      (*t)->penY = row;
    }
    for (const char c : text) {
      ASSERT_EQ(PaintGlyph(general.get(), static_cast<uint8_t>(c)), kChartOk);
      ASSERT_EQ(PaintGlyphFast(fast.get(), static_cast<uint8_t>(c)), kChartOk);
    }
    // The raw raster words are compared, which covers all pixels of the surface and not just those
    // under the text.
    ASSERT_EQ(fast.raster, general.raster)
        << "round " << round << " text '" << text << "' at " << x << "," << row << " op " << int{op}
        << " colour " << colour;
    ASSERT_EQ(fast->penX, general->penX);
  }
}

// ---- the angled pen step --------------------------------------------------------

// Where a ray from the origin at `degrees` leaves the rectangle (-w, -h) ..
// (w, h), from its cosine and sine, each coordinate rounded half up on its
// magnitude.
void RayExit(int32_t degrees, double w, double h, int32_t* dx, int32_t* dy) {
  const double a = degrees * std::numbers::pi / 180.0;
  const double c = std::cos(a), s = std::sin(a);
  // Distance along the ray to the left or right side. At 90 degrees the computed cosine is a tiny
  // non-zero number, so the threshold treats it as zero and that side is never reached.
  const double tx = std::fabs(c) > 1e-12 ? w / std::fabs(c) : INFINITY;
  const double ty = std::fabs(s) > 1e-12 ? h / std::fabs(s) : INFINITY;
  // The nearer side is where the ray leaves. For 30 degrees and a 6 by 4 rectangle the distances
  // are 6 / 0.866 = 6.93 and 4 / 0.5 = 8, so the exit is at x = 6, y = 3.46, rounded to (6, 3).
  const double t = std::min(tx, ty);
  auto round = [](double v) {
    // Rounding the magnitude and putting the sign back keeps opposite angles symmetrical: 2.5
    // gives 3 and -2.5 gives -3.
    const double m = std::trunc(std::fabs(v) + 0.5);
    return static_cast<int32_t>(v < 0 ? -m : m);
  };
  *dx = round(std::fabs(c) > 1e-12 ? t * c : 0.0);
  *dy = round(std::fabs(s) > 1e-12 ? t * s : 0.0);
}

TEST(ChartGlyphAdvance, EveryAngleLeavesTheGlyphRectangleWhereTheRayDoes) {
  struct Size {
    int32_t width, height, xScale, yScale;
  };
  // Square, wide, tall and one-pixel glyphs, some with unequal scales, so that the exit changes
  // sides at different angles.
  const Size sizes[] = {{6, 9, 1, 1},  {9, 9, 1, 1}, {5, 12, 2, 1},
                        {14, 3, 1, 3}, {1, 1, 1, 1}, {7, 11, 3, 2}};
  for (const Size& size : sizes)
    for (int32_t a = 0; a < 360; ++a) {
      // The -99 lies beyond any step these sizes can give, so an output left unwritten fails the
      // comparison.
      int32_t dx = -99, dy = -99, wantX, wantY;
      AdvanceAlongAngle(a, size.width, size.height, size.xScale, size.yScale, &dx, &dy);
      RayExit(a, size.width * size.xScale, size.height * size.yScale, &wantX, &wantY);
      EXPECT_EQ(dx, wantX) << a << " degrees, " << size.width << " x " << size.height;
      EXPECT_EQ(dy, wantY) << a << " degrees, " << size.width << " x " << size.height;
    }
}

TEST(ChartGlyphAdvance, TheDocumentedSteps) {
  struct Case {
    int32_t angle, w, h, dx, dy;
  };
  // Angles outside 0 to 359 give no step: 360 is not taken as 0. A side of length 0 stops a
  // slanted ray at once, but not one that runs along the other axis, so 90 degrees with width 0
  // still moves by the height of 4.
  const Case cases[] = {
      {45, 8, 8, 8, 8},   {0, 8, 5, 8, 0},     {90, 8, 5, 0, 5},  {180, 8, 5, -8, 0},
      {270, 8, 5, 0, -5}, {225, 6, 6, -6, -6}, {360, 8, 5, 0, 0}, {-1, 8, 5, 0, 0},
      {0, 0, 0, 0, 0},    {30, 6, 0, 0, 0},    {120, 0, 4, 0, 0}, {90, 0, 4, 0, 4},
  };
  for (const Case& c : cases) {
    int32_t dx = -99, dy = -99;
    AdvanceAlongAngle(c.angle, c.w, c.h, 1, 1, &dx, &dy);
    EXPECT_EQ(dx, c.dx) << c.angle;
    EXPECT_EQ(dy, c.dy) << c.angle;
  }
}

TEST_F(ChartGlyphs, AnAngledBaselineMovesThePenAlongTheFontAngle) {
  // W = 6, H = 4: at 30 degrees the ray leaves the right side at y = 3.46.
  for (const Painter paint : {&PaintGlyph, &PaintGlyphFast}) {
    TestSurface t = Surface(20, 12, 2, 8);
    ChartSetTextAngle(t.get(), 30);
    EXPECT_EQ(paint(t.get(), 'A'), kChartOk);
    EXPECT_EQ(t->penX, 8);
    // The step is (6, 3) with y counted upwards, while rows count downwards, so the pen goes from
    // row 8 to 8 - 3 = 5.
    EXPECT_EQ(t->penY, 5);
  }
  // A direction other than 0 steps along the direction whatever the angle.
  TestSurface t = Surface(20, 12, 2, 8);
  ChartSetTextAngle(t.get(), 30);
  t->textDirection = 3;
  // Reading downwards from row 8, the six columns of A need rows 8 to 13 on a surface of 12, hence
  // the warning. The pen still moves the full width, to 8 + 6 = 14.
  EXPECT_EQ(PaintGlyph(t.get(), 'A'), kDrawOutsideClip);
  EXPECT_EQ(t->penX, 2);
  EXPECT_EQ(t->penY, 14);
}

// ---- the string drawing ---------------------------------------------------------

TEST_F(ChartGlyphs, AtFontAngle180TheCharactersGoLastToFirst) {
  // B is painted at columns 12 to 14 and the pen goes back to 9. A then covers 9 to 14 and, being
  // opaque, paints over all of B. In string order A would fill 12 to 17 and B 6 to 8, so the two
  // pictures must differ.
  TestSurface text = Surface(20, 6, 12, 4), byHand = Surface(20, 6, 12, 4),
              forward = Surface(20, 6, 12, 4);
  for (TestSurface* t : {&text, &byHand, &forward}) ChartSetTextAngle(t->get(), 180);
  EXPECT_EQ(ChartDrawText(text.get(), "AB"), kChartOk);
  PaintGlyphFast(byHand.get(), 'B');
  PaintGlyphFast(byHand.get(), 'A');
  PaintGlyphFast(forward.get(), 'A');
  PaintGlyphFast(forward.get(), 'B');
  EXPECT_EQ(text.Picture(), byHand.Picture());
  EXPECT_NE(text.Picture(), forward.Picture());
  // Each step goes back by the width of the glyph just drawn.
  EXPECT_EQ(text->penX, 12 - 3 - 6);
  // At 270 the order is the string's own: B stands under A.
  TestSurface down = Surface(20, 12, 2, 3);
  ChartSetTextAngle(down.get(), 270);
  EXPECT_EQ(ChartDrawText(down.get(), "AB"), kChartOk);
  // The four numbers are the first and last column and row, both ends included: 8 columns by 9
  // rows.
  EXPECT_EQ(down.Picture(0, 0, 7, 8),
            Rows({"33.FF..F", "33F..F..", "33FFFF..", "33F..F.F", "33FFF333", "33F.F333",
                  "33FF.333", "33F..333", "33333333"}));
  // At 270 degrees each step is the cell height and not the glyph width, so the pen moves down 4
  // for A and 4 for B.
  EXPECT_EQ(down->penY, 3 + 4 + 4);
}

TEST_F(ChartGlyphs, TheStringTakesTheGeneralPainterForScalesDirectionsOrTransparency) {
  // The fast painter drops a glyph that crosses the clip; the general one
  // draws its inside, so the clip shows which painter drew.
  struct Case {
    const char* name;
    void (*set)(ChartSurface*);
    bool general;
  };
  const Case cases[] = {
      {"plain", [](ChartSurface*) {}, false},
      {"transparent", [](ChartSurface* s) { ChartSetTextBackground(s, 1, 0); }, true},
      {"x scale", [](ChartSurface* s) { s->xScale = 2; }, true},
      {"y scale", [](ChartSurface* s) { s->yScale = 2; }, true},
      {"direction", [](ChartSurface* s) { s->textDirection = 3; }, true},
  };
  for (const Case& c : cases) {
    TestSurface t = Surface(20, 12, 0, 11);
    // B starts at column 0, so with the clip beginning at 1 the glyph crosses the edge in every
    // case and both painters return the same warning. Only the picture tells them apart.
    t->clipX0 = 1;
    c.set(t.get());
    const std::string before = t.Picture();
    EXPECT_EQ(ChartDrawText(t.get(), "B"), kDrawOutsideClip) << c.name;
    EXPECT_EQ(t.Picture() != before, c.general) << c.name;
  }
  // A warning does not stop the string: B is drawn after A was dropped.
  TestSurface t = Surface(20, 6, 0, 4);
  // A covers columns 0 to 5 and is dropped whole, but still moves the pen to 6, where B fits
  // inside the clip.
  t->clipX0 = 1;
  EXPECT_EQ(ChartDrawText(t.get(), "AB"), kDrawOutsideClip);
  EXPECT_EQ(t.Picture(),
            Rows({"33333333333333333333", "333333FFF33333333333", "333333F.F33333333333",
                  "333333FF.33333333333", "333333F..33333333333", "33333333333333333333"}));
}

TEST_F(ChartGlyphs, TheStringStopsAtTheFirstError) {
  TestSurface t = Surface(20, 6, 0, 4);
  EXPECT_EQ(ChartDrawText(t.get(), nullptr), kDrawMissingArgument);
  EXPECT_EQ(ChartDrawText(nullptr, "A"), kDrawMissingArgument);
  ChartSetFont(t.get(), 12);  // an empty slot
  EXPECT_EQ(ChartDrawText(t.get(), "AB"), kDrawMissingArgument);
  EXPECT_EQ(PaintGlyph(t.get(), 'A'), kDrawMissingArgument);
  EXPECT_EQ(PaintGlyphFast(t.get(), 'A'), kDrawMissingArgument);
  // With no font in the slot nothing is drawn and the pen stays, unlike a glyph lost to the clip,
  // which still moves it.
  EXPECT_EQ(t->penX, 0);
  ChartSetFont(t.get(), 7);
  ChartMarkReadOnly(t.get());
  EXPECT_EQ(ChartDrawText(t.get(), "AB"), kDrawClosed);
  EXPECT_EQ(PaintGlyph(t.get(), 'A'), kDrawClosed);
  EXPECT_EQ(DrawChartGlyph(t.get(), 0), kDrawClosed);
  // All 120 pixels still hold the non-zero fill; opaque text would have left zeros behind.
  EXPECT_EQ(t.CountSet(), 20 * 6);
  EXPECT_EQ(t->penX, 0);
  // The surface's state is checked before the characters, so even an empty string reports a closed
  // surface.
  EXPECT_EQ(ChartDrawText(t.get(), ""), kDrawClosed);
}

TEST(ChartTextLength, CountsTheCharactersBeforeTheTerminator) {
  EXPECT_EQ(ChartTextLength(""), 0);
  EXPECT_EQ(ChartTextLength("WRECK"), 5);
  // The function sees only a pointer, so an embedded zero ends the text although the literal goes
  // on. A null pointer counts as length 0.
  EXPECT_EQ(ChartTextLength("a\0b"), 1);
  EXPECT_EQ(ChartTextLength(nullptr), 0);
}

// ---- image glyphs ---------------------------------------------------------------

// Two images of 3 x 2 pixels, upper nibble first: 1 2 3 / 4 0 5 and
// A 0 B / 0 C 0.
constexpr uint8_t kImages[8] = {0x12, 0x30, 0x40, 0x50, 0xA0, 0xB0, 0x0C, 0x00};
constexpr int32_t kImageSlot = 21;

// Registers the two images in kImageSlot on each surface it makes. The text scale and direction
// play no part here; images have their own fields for both.
class ChartImageGlyphs : public ::testing::Test {
 protected:
  void SetUp() override { ClearChartDrawTables(); }
  void TearDown() override { ClearChartDrawTables(); }

  static TestSurface Surface(int32_t w, int32_t h, int32_t x, int32_t row) {
    TestSurface t(w, h, 0x77777777u);
    // This function returns a value, so ASSERT_EQ, which leaves through a plain return, cannot be
    // used in it.
    EXPECT_EQ(
        ChartRegisterMarkerSet(t.get(), kImages, sizeof kImages, kImageSlot, 3, 2, 4, nullptr, 0),
        kChartOk);
    // Selecting set 0 again means that DrawSetImage and ChartDrawMarker have to select kImageSlot
    // themselves for the pictures to come out right.
    ChartSelectMarkerSet(t.get(), 0);
    t->penX = x;
    t->penY = row;
    return t;
  }
};

TEST_F(ChartImageGlyphs, AnImageIsDrawnInItsOwnColoursAndThePenStays) {
  TestSurface t = Surface(8, 5, 2, 3);
  EXPECT_EQ(DrawSetImage(t.get(), kImageSlot, 1), kChartOk);
  // The first stored row, A 0 B, lies on the pen's row and the second above it, so images are
  // stored from the bottom up.
  EXPECT_EQ(t.Picture(), Rows({"77777777", "77777777", "77.C.777", "77A.B777", "77777777"}));
  EXPECT_EQ(t->penX, 2);
  EXPECT_EQ(t->penY, 3);
  // The pixels carry their own colours, and the surface's drawing colour is the same afterwards.
  // The set, number and data pointer of the image drawn do stay on the surface.
  EXPECT_EQ(t->colour, 15);
  EXPECT_EQ(t->imageSet, kImageSlot);
  EXPECT_EQ(t->imageNumber, 1);
  EXPECT_EQ(t->imageData, kImages + 4);

  TestSurface marker = Surface(8, 5, 2, 3);
  // No image number is given: the marker is image 0 of the set.
  EXPECT_EQ(ChartDrawMarker(marker.get(), kImageSlot), kChartOk);
  EXPECT_EQ(marker.Picture(), Rows({"77777777", "77777777", "774.5777", "77123777", "77777777"}));
}

TEST_F(ChartImageGlyphs, AtScaleTwoAnImageCoversTwiceItsWidthAndHeight) {
  TestSurface t = Surface(8, 6, 1, 4);
  ChartSelectMarkerSet(t.get(), kImageSlot);
  // From the pen at (1, 4) the 3 by 2 image covers columns 1 to 6 and rows 1 to 4, again growing
  // upwards.
  t->imageXScale = t->imageYScale = 2;
  EXPECT_EQ(DrawChartGlyph(t.get(), 0), kChartOk);
  EXPECT_EQ(t.Picture(),
            Rows({"77777777", "744..557", "744..557", "71122337", "71122337", "77777777"}));
}

TEST_F(ChartImageGlyphs, TransparentPixelsKeepTheOldValue) {
  TestSurface t = Surface(8, 5, 2, 3);
  // The text background setting governs images too: pixels of value 0 are then left out instead of
  // painted.
  ChartSetTextBackground(t.get(), 1, 0);
  EXPECT_EQ(DrawSetImage(t.get(), kImageSlot, 1), kChartOk);
  EXPECT_EQ(t.Picture(), Rows({"77777777", "77777777", "777C7777", "77A7B777", "77777777"}));
}

TEST_F(ChartImageGlyphs, TheImageDirectionTurnsTheImage) {
  struct Case {
    uint8_t direction;
    int32_t x, row;
    std::string golden;
  };
  // Direction 1 reads downwards from the pen, 2 to the left as a half turn, and 3 upwards. The
  // numbers do not match the text directions, where 2 reads upwards and 3 downwards, so the two
  // fields cannot be exchanged.
  const Case cases[] = {
      {1, 2, 1, Rows({"77777777", "77A.7777", "77.C7777", "77B.7777", "77777777"})},
      {2, 5, 1, Rows({"77777777", "777B.A77", "777.C.77", "77777777", "77777777"})},
      {3, 3, 3, Rows({"77777777", "77.B7777", "77C.7777", "77.A7777", "77777777"})},
  };
  for (const Case& c : cases) {
    TestSurface t = Surface(8, 5, c.x, c.row);
    ChartSelectMarkerSet(t.get(), kImageSlot);
    t->imageDirection = c.direction;
    EXPECT_EQ(DrawChartGlyph(t.get(), 1), kChartOk);
    EXPECT_EQ(t.Picture(), c.golden) << int{c.direction};
  }
}

TEST_F(ChartImageGlyphs, ImagesTheSetLacksDrawNothing) {
  TestSurface t = Surface(8, 5, 2, 3);
  const std::string before = t.Picture();
  EXPECT_EQ(DrawSetImage(t.get(), kImageSlot, 2), kDrawOutsideClip);
  EXPECT_EQ(DrawSetImage(t.get(), kImageSlot, -1), kDrawOutsideClip);
  // At four bytes per image this number gives an offset of 2^32, which wraps to 0 in 32 bits. A
  // bounds check made after such a product would accept it and draw image 0.
  EXPECT_EQ(DrawSetImage(t.get(), kImageSlot, 1 << 30), kDrawOutsideClip);
  EXPECT_EQ(DrawSetImage(t.get(), 25, 0), kDrawOutsideClip);  // an empty slot
  // Slot 30 is refused as a set number, while slot 25 is a valid number with nothing in it and
  // gives only the clip warning.
  EXPECT_EQ(DrawSetImage(t.get(), 30, 0), kDrawBadImageSet);
  EXPECT_EQ(ChartDrawMarker(t.get(), 30), kDrawBadImageSet);
  EXPECT_EQ(DrawSetImage(nullptr, kImageSlot, 0), kDrawMissingArgument);
  EXPECT_EQ(t.Picture(), before);
  EXPECT_EQ(t->colour, 15);
}

TEST_F(ChartImageGlyphs, PixelsOutsideTheClipAreDroppedTheRestDrawn) {
  TestSurface t = Surface(8, 5, 2, 3);
  // The image covers columns 2 to 4. Column 3 is the last one inside, so only the third pixel of
  // each row is lost, the B among them.
  t->clipX1 = 3;
  EXPECT_EQ(DrawSetImage(t.get(), kImageSlot, 1), kDrawOutsideClip);
  EXPECT_EQ(t.Picture(), Rows({"77777777", "77777777", "77.C7777", "77A.7777", "77777777"}));
}

}  // namespace chart_glyphs_test
