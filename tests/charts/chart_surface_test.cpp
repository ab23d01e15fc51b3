// The chart surface's raster layout and pixel primitives: nibble order,
// padding, the raster operations, the word-wide runs against a per-pixel
// reference, the square dot, outcodes, segment clipping, the outline
// segment and the arc.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <random>

#include "charts/kernel/chart_lines.h"
#include "charts/kernel/chart_surface.h"
#include "surface_fixture.h"

using namespace charts::kernel;
using chart_surface_fixture::Rows;
using chart_surface_fixture::TestSurface;

namespace chart_surface_test {

// Draws through the chart kernel onto small in-memory surfaces and compares the result with packed
// raster words, single pixels or letter pictures. Combined models a raster operation on one nibble
// and Stripes lays a background of known values, so the word-wide paths have an independent
// reference. Colour, raster operation, line width, pattern and pen are surface state, set before
// the drawing call that uses them. Pixel, row and dot calls count rows down from the top, while
// segments count y up from the bottom row. Font and dash tables lie outside the surface, so tests
// that fill them also clear them.
uint8_t Combined(uint8_t op, uint8_t c, uint8_t d) {
  switch (op) {
    case kRasterCopy:
      return c;
    case kRasterAnd:
      return c & d;
    case kRasterOr:
      return c | d;
    // Takes xor and every unnamed value alike. The kernel differs here, leaving the pixel alone
    // for an unknown op, so this model holds only for the ops in kOps.
    default:
      return c ^ d;
  }
}

// The random run test picks from this list with rng() % 4, so that modulus has to change together
// with the length of the list.
constexpr uint8_t kOps[] = {kRasterCopy, kRasterAnd, kRasterOr, kRasterXor};

// (x + row) mod 16 in every pixel, padding included.
void Stripes(TestSurface& t) {
  for (int32_t r = 0; r < t->rows; ++r)
    for (int32_t x = 0; x < t->wordsPerRow * 8; ++x) {
      // Pixel x lies in word x / 8 of its row, at bit 4 * (x % 8). For x = 9 that is the second
      // word, bits 4 to 7.
      uint32_t& w = t.raster[static_cast<size_t>(r) * t->wordsPerRow + x / 8];
      // The old nibble is cleared before the new one is or-ed in, otherwise bits of an earlier
      // value would survive.
      w = (w & ~(0xFu << (4 * (x % 8)))) | (static_cast<uint32_t>((x + r) % 16) << (4 * (x % 8)));
    }
}

TEST(ChartSurfaceLayout, PixelZeroIsTheLowNibbleAndRowsArePaddedToWords) {
  struct Case {
    int32_t width, wordsPerRow;
  };
  // Widths on both sides of a multiple of eight show the rounding up: 8 pixels fit one word, 9
  // need two, and three such rows take 2 * 3 * 4 = 24 bytes.
  for (const Case c : {Case{1, 1}, Case{8, 1}, Case{9, 2}, Case{16, 2}, Case{17, 3}, Case{768, 96}}) {
    TestSurface t(c.width, 3);
    EXPECT_EQ(t->wordsPerRow, c.wordsPerRow) << c.width;
    EXPECT_EQ(t->rasterBytes, c.wordsPerRow * 3 * 4) << c.width;
    EXPECT_EQ(t->pixelsPerWord, 8);
  }
  TestSurface t(17, 3);
  ChartSetColor(t.get(), 5);
  PutSurfacePixel(t.get(), 0, 0);
  EXPECT_EQ(t.raster[0], 0x5u);
  ChartSetColor(t.get(), 0xA);
  PutSurfacePixel(t.get(), 7, 0);
  // Pixel 7 is the top nibble, bits 28 to 31, and writing it must keep the 5 already in pixel 0.
  EXPECT_EQ(t.raster[0], 0xA0000005u);
  // Pixel 16 of row 1 opens the third word of the second row.
  ChartSetColor(t.get(), 3);
  PutSurfacePixel(t.get(), 16, 1);
  // A 17 pixel row takes three words, so pixel 16 of row 1 is in word 1 * 3 + 16 / 8 = 5, in its
  // low nibble.
  EXPECT_EQ(t.raster[3 + 2], 0x3u);
  EXPECT_EQ(GetSurfacePixel(t.get(), 16, 1), 3);
  EXPECT_EQ(GetSurfacePixel(t.get(), 7, 0), 0xA);
  EXPECT_EQ(GetSurfacePixel(t.get(), 1, 0), 0);
}

TEST(ChartSurfaceRasterOps, EveryOpAndColourOnAPatternedBackground) {
  for (const uint8_t op : kOps)
    for (const uint8_t colour : {0, 7, 15}) {
      // A width of 21 leaves three padding nibbles in the third word of each row, so the fill has
      // to end in the middle of a word.
      TestSurface words(21, 5), pixels(21, 5);
      Stripes(words);
      Stripes(pixels);
      const std::vector<uint32_t> before = words.raster;
      for (TestSurface* t : {&words, &pixels}) {
        ChartSetRasterOp(t->get(), op);
        ChartSetColor(t->get(), colour);
      }
      // The corners are inclusive: 0..20 by 0..4 covers the whole 21 by 5 surface.
      FillSurfaceRect(words.get(), 0, 0, 20, 4);
      for (int32_t r = 0; r < 5; ++r)
        for (int32_t x = 0; x < 21; ++x) PutSurfacePixel(pixels.get(), x, r);
      for (int32_t r = 0; r < 5; ++r)
        for (int32_t x = 0; x < 21; ++x)
          ASSERT_EQ(words.At(x, r), Combined(op, colour, (x + r) % 16))
              << "op " << int(op) << " colour " << int(colour) << " at " << x << "," << r;
      // Compares whole words, so a fill that ran on into the padding would show here although the
      // pixel loop above cannot see it.
      EXPECT_EQ(words.raster, pixels.raster) << "op " << int(op) << " colour " << int(colour);
      // The three pairs that are identities on a nibble: d ^ 0, d | 0 and d & 15 all give d back.
      const bool unchanged = (op == kRasterXor && colour == 0) ||
                             (op == kRasterOr && colour == 0) || (op == kRasterAnd && colour == 15);
      if (unchanged) {
        EXPECT_EQ(words.raster, before) << int(op) << " " << int(colour);
      }
    }
  // An unknown op leaves the word.
  uint32_t w = 0x12345678;
  CombineSurfaceNibble(&w, 4, 0xF, 3);
  EXPECT_EQ(w, 0x12345678u);
  CombineSurfaceNibble(&w, 28, 0xF, kRasterCopy);
  EXPECT_EQ(w, 0xF2345678u);
}

// The word-wide runs against a per-pixel reference on the same raster:
// every word, the padding nibbles included, must match.
TEST(ChartSurfaceRuns, WordRunsEqualThePerPixelPathOnRandomRuns) {
  // The fixed seed makes each run go through the same 3000 cases, so a failure can be repeated.
  std::mt19937 rng(20261217);
  constexpr int32_t kWidth = 61, kHeight = 7;
  for (int round = 0; round < 3000; ++round) {
    TestSurface t(kWidth, kHeight);
    // Random words fill the padding nibbles too, so a stray write there is likely to change
    // something.
    for (uint32_t& w : t.raster) w = rng();
    std::vector<uint32_t> expected = t.raster;
    const uint8_t op = kOps[rng() % 4];
    const uint8_t colour = rng() % 16;
    ChartSetRasterOp(t.get(), op);
    ChartSetColor(t.get(), colour);
    const int32_t x = rng() % kWidth, row = rng() % kHeight;
    // A count that stays inside the row, either way.
    const int32_t count = rng() % 2 ? static_cast<int32_t>(rng() % (kWidth - x + 1))
                                    : -static_cast<int32_t>(rng() % (x + 2));
    // A negative run includes x itself and extends to the left: x = 4 with count -5 starts at 4 -
    // 5 + 1 = 0 and covers pixels 0 to 4.
    const int32_t first = count >= 0 ? x : x + count + 1;
    for (int32_t i = 0; i < std::abs(count); ++i) {
      uint32_t& w = expected[static_cast<size_t>(row) * t->wordsPerRow + (first + i) / 8];
      const int shift = 4 * ((first + i) % 8);
      const uint8_t d = (w >> shift) & 0xF;
      w = (w & ~(0xFu << shift)) | (uint32_t{Combined(op, colour, d)} << shift);
    }
    FillSurfaceRow(t.get(), x, row, count);
    // The whole raster is compared, so writes to another row or past the end of the run fail as
    // well.
    ASSERT_EQ(t.raster, expected) << "x " << x << " count " << count << " op " << int(op)
                                  << " colour " << int(colour);
  }
}

TEST(ChartSurfaceRuns, CountsAndTheirMirrors) {
  struct Case {
    int32_t x, count;
    const char* row;
  };
  // A run of -3 at 5 covers 3, 4 and 5, and counts of 1 and -1 both set just the start. The run of
  // 10 from 6 takes the last two pixels of one word and then exactly one full word.
  const Case cases[] = {
      {5, 0, "..................."},  {5, -3, "...FFF............."},
      {5, 3, ".....FFF..........."},  {5, 1, ".....F............."},
      {5, -1, ".....F............."}, {0, 19, "FFFFFFFFFFFFFFFFFFF"},
      {18, -19, "FFFFFFFFFFFFFFFFFFF"}, {6, 10, "......FFFFFFFFFF..."},
  };
  for (const Case& c : cases) {
    // One table serves both directions: the column surface is the row surface turned on its side,
    // with x used as the starting row.
    TestSurface rows(19, 1), columns(1, 19);
    FillSurfaceRow(rows.get(), c.x, 0, c.count);
    EXPECT_EQ(rows.Picture(), std::string(c.row) + "\n") << c.x << " " << c.count;
    FillSurfaceColumn(columns.get(), 0, c.x, c.count);
    std::string column;
    // Picture ends every row with a newline, so the expected column is the row string with a
    // newline after each character.
    for (const char* p = c.row; *p; ++p) column += std::string(1, *p) + "\n";
    EXPECT_EQ(columns.Picture(), column) << c.x << " " << c.count;
  }
  // A run that ends on the last word of the raster leaves the word after it
  // alone (there is none: the raster is exactly two rows of two words).
  TestSurface t(16, 2);
  FillSurfaceRow(t.get(), 8, 1, 8);
  // Row 1 starts at word 2, and pixels 8 to 15 fill the word after it, giving index 3.
  EXPECT_EQ(t.raster, (std::vector<uint32_t>{0, 0, 0, 0xFFFFFFFF}));
}

TEST(ChartSurfaceDot, WidthOneIsAPixelAndWidthThreeAFiveSquareClipped) {
  TestSurface t(9, 8);
  PutSurfaceDot(t.get(), 4, 4);
  EXPECT_EQ(t.CountSet(), 1);
  EXPECT_EQ(t.At(4, 4), 15);

  TestSurface wide(9, 8);
  ChartSetLineWidth(wide.get(), 3);
  // Line width 3 reaches two pixels to each side of the centre, here x 2 to 6 and rows 1 to 5.
  PutSurfaceDot(wide.get(), 4, 3);
  EXPECT_EQ(wide.Picture(), Rows({".........", "..FFFFF..", "..FFFFF..", "..FFFFF..",
                                  "..FFFFF..", "..FFFFF..", ".........", "........."}));

  TestSurface corner(9, 8);
  ChartSetLineWidth(corner.get(), 3);
  // The lower clip bounds are inclusive. Unclipped, the square round (1, 1) would span -1 to 3,
  // and the clip leaves 1 to 3 in both directions.
  corner->clipX0 = 1;
  corner->clipY0 = 1;
  PutSurfaceDot(corner.get(), 1, 1);
  EXPECT_EQ(corner.Picture(), Rows({".........", ".FFF.....", ".FFF.....", ".FFF.....",
                                    ".........", ".........", ".........", "........."}));
}

TEST(ChartSurfaceRegions, OutcodesPreferAboveBelowThenRightLeft) {
  struct Case {
    int32_t x, y;
    int code;
  };
  // The codes are bits: 1 above, 2 below, 4 right and 8 left, so (11, 11) gives 1 + 4 = 5. A point
  // on the edge of the box, such as (0, 10), counts as inside.
  const Case cases[] = {{5, 5, 0}, {5, 11, 1}, {5, -1, 2}, {11, 5, 4}, {-1, 5, 8},
                        {11, 11, 5}, {-1, -1, 10}, {11, -1, 6}, {-1, 11, 9}, {0, 10, 0}};
  for (const Case& c : cases) EXPECT_EQ(ChartOutcode(c.x, c.y, 0, 0, 10, 10), c.code) << c.x << "," << c.y;
  // A box across the 180 degree meridian: x1 < x0 wraps all three.
  EXPECT_EQ(ChartOutcodeWrapped(-20000000, 0, 20000000, -5, -19000000, 5), 0);
  // Between the two ends of the wrapped box, x = 0 is outside and is reported as left of it.
  EXPECT_EQ(ChartOutcodeWrapped(0, 0, 20000000, -5, -19000000, 5), 8);
  // With x0 below x1 nothing is wrapped, and the result is that of an ordinary box.
  EXPECT_EQ(ChartOutcodeWrapped(0, 0, -10, -5, 10, 5), 0);
}

TEST(ChartSurfaceRegions, SegmentsClipInDoubleAndTruncate) {
  struct Case {
    int32_t x0, y0, x1, y1;
    bool kept;
    int32_t cx0, cy0, cx1, cy1;
  };
  const Case cases[] = {
      {2, 2, 8, 8, true, 2, 2, 8, 8},           // inside
      {-10, 5, 30, 5, true, 0, 5, 19, 5},       // across
      {-5, -5, 25, 25, true, 0, 0, 9, 9},       // through both corners (clip 19 x 9)
      {-5, 20, -1, -3, false, 0, 0, 0, 0},      // left of it
      {0, -3, 3, 12, true, 0, 0, 2, 9},         // steep, truncated: x = 0.6 and 2.4
      {30, 30, 40, 40, false, 0, 0, 0, 0},
  };
  // The clip limits are the last pixels, 19 and 9, not the sizes 20 and 10.
  TestSurface t(20, 10);
  for (const Case& c : cases) {
    int32_t x0 = c.x0, y0 = c.y0, x1 = c.x1, y1 = c.y1;
    ASSERT_EQ(ClipSegmentToSurface(t.get(), &x0, &y0, &x1, &y1), c.kept) << c.x0 << "," << c.y0;
    // For a rejected segment only the return value is tested; the zeros in its table row are not
    // expected coordinates.
    if (!c.kept) continue;
    EXPECT_EQ(x0, c.cx0);
    EXPECT_EQ(y0, c.cy0);
    EXPECT_EQ(x1, c.cx1);
    EXPECT_EQ(y1, c.cy1);
  }
}

TEST(ChartSurfaceSegment, RunsLeaveOutTheEndAndBresenhamDrawsBoth) {
  TestSurface t(8, 6);
  // Six columns over three rows: y grows by 2 / 5 per pixel, so the rounded y is 1, 1, 2, 2, 3, 3.
  // In a surface of six rows y = 1 is row 4.
  ChartSegment diagonal{t.get(), 0, 1, 1, 6, 3};
  EXPECT_EQ(DrawSurfaceSegment(&diagonal), kChartOk);
  EXPECT_EQ(t.Picture(), Rows({"........", "........", ".....FF.", "...FF...", ".FF.....",
                               "........"}));
  // The same segment given the other way round is the same pixels.
  TestSurface back(8, 6);
  ChartSegment reversed{back.get(), 0, 6, 3, 1, 1};
  DrawSurfaceSegment(&reversed);
  EXPECT_EQ(back.raster, t.raster);

  TestSurface runs(8, 6);
  // Level and upright segments are drawn as runs without their end point: x 1 to 4 here, and y 0
  // to 3 for the next one. The steep one goes through Bresenham and includes (3, 5).
  ChartSegment across{runs.get(), 0, 1, 0, 5, 0};
  ChartSegment up{runs.get(), 0, 7, 0, 7, 4};
  ChartSegment steep{runs.get(), 0, 2, 1, 3, 5};
  EXPECT_EQ(DrawSurfaceSegment(&across), kChartOk);
  EXPECT_EQ(DrawSurfaceSegment(&up), kChartOk);
  EXPECT_EQ(DrawSurfaceSegment(&steep), kChartOk);
  EXPECT_EQ(runs.Picture(), Rows({"...F....", "...F....", "..F....F", "..F....F", "..F....F",
                                  ".FFFF..F"}));
}

TEST(ChartSurfaceSegment, ClippedAwaySegmentWarnsAndDrawsNothing) {
  TestSurface t(8, 6);
  // Both ends lie left of x = 0, so no part can be visible whatever the y values are.
  ChartSegment outside{t.get(), 1, -20, -3, -2, 40};
  EXPECT_EQ(DrawSurfaceSegment(&outside), kDrawOutsideClip);
  EXPECT_EQ(t.CountSet(), 0);
  // Clipped, a segment from far outside draws its visible part only.
  ChartSegment through{t.get(), 1, -1000000, 2, 1000000, 2};
  EXPECT_EQ(DrawSurfaceSegment(&through), kChartOk);
  // Reads column 3 from top to bottom. The segment's y = 2 is row 6 - 1 - 2 = 3.
  EXPECT_EQ(t.Picture(3, 0, 3, 5), Rows({".", ".", ".", "F", ".", "."}));
  EXPECT_EQ(DrawSurfaceSegment(nullptr), kDrawMissingArgument);
  ChartSegment none{nullptr, 1, 0, 0, 1, 1};
  EXPECT_EQ(DrawSurfaceSegment(&none), kDrawMissingArgument);
  // The segment that was drawn a moment ago is now refused, so the read-only mark alone decides
  // the result.
  ChartMarkReadOnly(t.get());
  EXPECT_EQ(DrawSurfaceSegment(&through), kDrawClosed);
}

TEST(ChartSurfaceArc, AnEndIndexOneAfterTheStartDrawsTheFirstVertexOnly) {
  TestSurface t(32, 32);
  t->penX = 10;
  t->penY = 20;
  // Start 0 and end 2 pi: indices 0 and 1. Centre (10 + 2, 20 - 3).
  EXPECT_EQ(DrawChartArc(t.get(), 2, 3, 0, 2 * std::numbers::pi, 5), kChartOk);
  EXPECT_EQ(t.CountSet(), 1);
  // The centre is (12, 17), and angle 0 lies one radius to the right of it, at 12 + 5 = 17. The
  // pen is left on the last vertex drawn.
  EXPECT_EQ(t.At(17, 17), 15);
  EXPECT_EQ(t->penX, 17);
  EXPECT_EQ(t->penY, 17);
}

TEST(ChartSurfaceArc, AQuarterRunsCounterClockwiseOnTheScreen) {
  TestSurface t(32, 32);
  t->penX = 5;
  t->penY = 25;
  // 0 to pi / 2 round (5, 25): from (15, 25) up to (5, 15), both included.
  EXPECT_EQ(DrawChartArc(t.get(), 0, 0, 0, std::numbers::pi / 2, 10), kChartOk);
  EXPECT_EQ(t.At(15, 25), 15);
  EXPECT_EQ(t.At(5, 15), 15);
  EXPECT_EQ(t->penX, 5);
  EXPECT_EQ(t->penY, 15);
  for (int32_t r = 0; r < 32; ++r)
    for (int32_t x = 0; x < 32; ++x) {
      if (!t.At(x, r)) continue;
      const double d = std::hypot(x - 5, r - 25);
      // One pixel of tolerance either side of radius 10 allows for rounded vertices and for chords
      // that cut inside the circle.
      EXPECT_TRUE(d > 9 && d < 11) << x << "," << r;
      EXPECT_TRUE(x >= 5 && r <= 25) << x << "," << r;
    }
  // Each half of the quarter spans about 10 / sqrt(2), or 7 pixels, along its longer direction, so
  // far fewer than 14 would mean gaps.
  EXPECT_GE(t.CountSet(), 14);
}

TEST(ChartSurfaceArc, TheDashRestartsAndRunsOnAlongTheChords) {
  // Clearing first keeps a dash registered by another test from taking part.
  ClearChartDrawTables();
  chart_surface_fixture::RegisterDashZero();
  // Sub-pattern 5 skips every chord pixel: only the last vertex, drawn
  // without the pattern, is left.
  TestSurface blank(32, 32);
  ChartSetPattern(blank.get(), 0);
  ChartSetPatternPhase(blank.get(), 5);
  ChartSetPatternOn(blank.get(), 1);
  blank->penX = 16;
  blank->penY = 16;
  EXPECT_EQ(DrawChartArc(blank.get(), 0, 0, 0, std::numbers::pi, 8), kChartOk);
  // Half a turn of radius 8 round (16, 16) ends at (8, 16), which is the one pixel expected.
  EXPECT_EQ(blank.Picture(8, 16, 8, 16), "F\n");
  EXPECT_EQ(blank.CountSet(), 1);
  // Sub-pattern 0 restarted by the arc: whatever position the dash had, the
  // same pixels.
  TestSurface once(32, 32), again(32, 32);
  for (TestSurface* t : {&once, &again}) {
    ChartSetPattern(t->get(), 0);
    ChartSetPatternOn(t->get(), 1);
    (*t)->penX = 16;
    (*t)->penY = 16;
  }
  // Gives the second surface a different dash position. If the arc carried on from it instead of
  // restarting, the two rasters could differ.
  again->dashBitIndex = 5;
  DrawChartArc(once.get(), 0, 0, 0, std::numbers::pi, 8);
  DrawChartArc(again.get(), 0, 0, 0, std::numbers::pi, 8);
  EXPECT_EQ(once.raster, again.raster);
  TestSurface solid(32, 32);
  solid->penX = 16;
  solid->penY = 16;
  DrawChartArc(solid.get(), 0, 0, 0, std::numbers::pi, 8);
  EXPECT_LT(once.CountSet(), solid.CountSet());
  // The lower bound catches a dash that draws next to nothing, which the comparison with the solid
  // arc alone would let through.
  EXPECT_GT(once.CountSet(), solid.CountSet() / 3);
  ClearChartDrawTables();
}

TEST(ChartSurfaceArc, DegenerateAnglesAndRadiiDrawNothingOrStayDefined) {
  TestSurface t(32, 32);
  t->penX = 16;
  t->penY = 16;
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Angles that are not finite and radii of zero or less count as success with no pixel set, not
  // as errors.
  EXPECT_EQ(DrawChartArc(t.get(), 0, 0, nan, 1, 5), kChartOk);
  EXPECT_EQ(DrawChartArc(t.get(), 0, 0, 0, inf, 5), kChartOk);
  EXPECT_EQ(DrawChartArc(t.get(), 0, 0, 0, 1, 0), kChartOk);
  EXPECT_EQ(DrawChartArc(t.get(), 0, 0, 0, 1, -4), kChartOk);
  EXPECT_EQ(t.CountSet(), 0);
  // A huge angle is reduced, not converted whole.
  EXPECT_EQ(DrawChartArc(t.get(), 0, 0, 1e300, -1e300, 5), kChartOk);
  EXPECT_GT(t.CountSet(), 0);
  // An arc wholly outside warns for its last vertex.
  t->penX = 1000;
  // The centre is at x = 1000 and the radius is 3, so no vertex comes near the 32 pixel surface.
  EXPECT_EQ(DrawChartArc(t.get(), 0, 0, 0, 1, 3), kDrawOutsideClip);
  EXPECT_EQ(DrawChartArc(nullptr, 0, 0, 0, 1, 3), kDrawMissingArgument);
}

TEST(ChartSurfacePen, RelativeMovesAndLinesTakeYUp) {
  TestSurface t(16, 16);
  t->penX = 4;
  t->penY = 10;
  // Up is a smaller row: moving by 2 takes the pen from row 10 to row 8.
  EXPECT_EQ(ChartMoveBy(t.get(), 3, 2), kChartOk);
  EXPECT_EQ(t->penX, 7);
  EXPECT_EQ(t->penY, 8);
  // The warning does not cancel the move: the pen goes to 8 - 20 = -12, and the next call brings
  // it back to 8.
  EXPECT_EQ(ChartMoveBy(t.get(), 0, 20), kDrawOutsideClip);
  EXPECT_EQ(t->penY, -12);
  EXPECT_EQ(ChartMoveBy(t.get(), 0, -20), kChartOk);
  EXPECT_EQ(ChartLineBy(t.get(), 0, 3), kChartOk);
  EXPECT_EQ(t->penY, 5);
  // The line from row 8 to row 5 is an upright run, so rows 8, 7 and 6 are set and the end, where
  // the pen now stands, is not.
  EXPECT_EQ(t.Picture(7, 5, 7, 8), Rows({".", "F", "F", "F"}));
  // The pen saturates instead of overflowing.
  t->penX = std::numeric_limits<int32_t>::max();
  EXPECT_EQ(ChartMoveBy(t.get(), 5, 0), kDrawOutsideClip);
  EXPECT_EQ(t->penX, std::numeric_limits<int32_t>::max());
  EXPECT_EQ(ChartResetDash(nullptr), kDrawMissingArgument);
}

TEST(ChartSurfaceFonts, MetricsComeFromTheSlotsRecord) {
  ClearChartDrawTables();
  // The spacing of 7 differs from the height of 9 on purpose of the check: a getter that returned
  // the wrong field would fail. No glyph data is needed for metrics.
  ChartFont font{"Chart06x09", nullptr, 6, 9, 37, 4, 0, 255, 7};
  ASSERT_EQ(ChartRegisterFont(&font, 3), kChartOk);
  EXPECT_EQ(GetChartFontWidth(3), 6);
  EXPECT_EQ(GetChartFontHeight(3), 9);
  EXPECT_EQ(GetChartFontSpacing(3), 7);
  // Slots with no font registered and numbers such as -1 answer 0 instead of failing.
  for (const int32_t slot : {0, 49, 50, -1}) {
    EXPECT_EQ(GetChartFontWidth(slot), 0) << slot;
    EXPECT_EQ(GetChartFontHeight(slot), 0) << slot;
    EXPECT_EQ(GetChartFontSpacing(slot), 0) << slot;
  }
  ClearChartDrawTables();
}

}  // namespace chart_surface_test
