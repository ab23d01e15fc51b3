// Seed fills, small polygons, pixel reads, copies between chart surfaces and
// the integer texts: the seed fill against a textbook flood fill on random
// outlines, the fill's stack limit on a maze of combs, the polygon rows and
// limits, and the copy's placement, cut and raster operations.

#include <gtest/gtest.h>

#include <queue>
#include <random>
#include <string>
#include <vector>

#include "charts/kernel/chart_copy.h"
#include "charts/kernel/chart_draw_state.h"
#include "charts/kernel/chart_fill.h"
#include "charts/kernel/surface_raster.h"
#include "surface_fixture.h"

using namespace charts::kernel;
using chart_surface_fixture::Rows;
using chart_surface_fixture::TestSurface;

namespace chart_fill_test {

// Every pixel 4-connected to the seed through pixels not of `colour`,
// inside the clip rectangle, takes `colour`.
void ReferenceFill(TestSurface& t, int32_t x, int32_t row, uint8_t colour) {
  const ChartSurface& s = t.s;
  // Works on a copy with one byte per pixel, so the reference shares none of the word packing used
  // by the fill it is compared with.
  std::vector<uint8_t> px(static_cast<size_t>(s.width) * s.height);
  for (int32_t r = 0; r < s.height; ++r)
    for (int32_t c = 0; c < s.width; ++c) px[r * s.width + c] = t.At(c, r);
  std::queue<std::pair<int32_t, int32_t>> todo;
  auto visit = [&](int32_t c, int32_t r) {
    // The clip test has to come before the index below, since neighbours of edge pixels lie
    // outside the array.
    if (c < s.clipX0 || c > s.clipX1 || r < s.clipY0 || r > s.clipY1) return;
    if (px[r * s.width + c] == colour) return;
    // Colouring a pixel as it is queued, not as it is taken out, keeps it from being queued twice.
    // It also makes a seed already in the colour end the fill at once, with the queue empty.
    px[r * s.width + c] = colour;
    todo.push({c, r});
  };
  visit(x, row);
  while (!todo.empty()) {
    const auto [c, r] = todo.front();
    todo.pop();
    visit(c - 1, r);
    visit(c + 1, r);
    visit(c, r - 1);
    visit(c, r + 1);
  }
  for (int32_t r = 0; r < s.height; ++r)
    for (int32_t c = 0; c < s.width; ++c) {
      // Eight pixels share a word, the leftmost in the lowest four bits: column 10 is in word 1 at
      // shift 8.
      const int32_t shift = 4 * (c % 8);
      uint32_t& word = t.raster[static_cast<size_t>(r) * s.wordsPerRow + c / 8];
      // The old four bits are cleared before the new ones go in, so the other seven pixels of the
      // word keep their values.
      word = (word & ~(0xFu << shift)) | (uint32_t{px[r * s.width + c]} << shift);
    }
}

// Builds a polygon from vertices in kernel coordinates, y up, and reports any vertex that is not
// accepted.
ChartPolygon Polygon(std::initializer_list<std::pair<int32_t, int32_t>> points) {
  ChartPolygon p;
  ChartPolygonInit(&p);
  for (auto [x, y] : points) EXPECT_EQ(ChartPolygonAdd(&p, x, y), kChartOk);
  return p;
}

TEST(ChartFill, MatchesAFloodFillOnRandomOutlines) {
  // A fixed seed repeats the same trials on every run, so the trial number in a failure message is
  // enough to find the case again.
  std::mt19937 rng(20261217);
  for (int trial = 0; trial < 60; ++trial) {
    const int32_t size = 48;
    TestSurface a(size, size), b(size, size);
    // Noise in the colours that are not the boundary's.
    for (TestSurface* t : {&a, &b}) {
      // Seeded anew for each surface with the trial number, so both get identical noise and differ
      // later only through their fills.
      std::mt19937 noise(static_cast<uint32_t>(trial));
      // The mask drops the top bit of every pixel, leaving colours 0 to 7. Colour 9 can then come
      // only from the outline or a fill.
      for (uint32_t& w : t->raster) w = noise() & 0x77777777u;
    }
    ChartPolygon p;
    ChartPolygonInit(&p);
    const int32_t n = 3 + static_cast<int32_t>(rng() % 10);
    for (int32_t i = 0; i < n; ++i)
      ChartPolygonAdd(&p, static_cast<int32_t>(rng() % size), static_cast<int32_t>(rng() % size));
    const bool clipped = trial % 3 == 0;
    for (TestSurface* t : {&a, &b}) {
      ChartSetColor(t->get(), 9);
      // Every third trial narrows the clip before the outline is drawn. The outline is cut as
      // well, so the fill has to stop at the clip edge by itself.
      if (clipped) {
        t->s.clipX0 = 5;
        t->s.clipY0 = 7;
        t->s.clipX1 = 40;
        t->s.clipY1 = 38;
      }
      // Only errors end the trial; a status that is merely a warning may pass.
      ASSERT_FALSE(IsChartError(ChartOutlinePolygon(t->get(), &p)));
    }
    const int32_t x = static_cast<int32_t>(rng() % size), y = static_cast<int32_t>(rng() % size);
    const int32_t row = size - 1 - y;
    const ChartStatus st = ChartFill(a.get(), x, y);
    // Surface b has the same clip as a, so it can decide which status is due. For a seed outside,
    // b is left alone, and the comparison below then demands that a is unchanged too.
    if (!raster::InsideClip(&b.s, x, row)) {
      EXPECT_EQ(st, kDrawOutsideClip);
    } else {
      EXPECT_EQ(st, kChartOk) << "trial " << trial;
      ReferenceFill(b, x, row, 9);
    }
    ASSERT_EQ(a.Picture(), b.Picture()) << "trial " << trial << " seed " << x << "," << y;
  }
}

TEST(ChartFill, FillsExactlyTheInsideOfAClosedOutline) {
  // The lowest four bits are the leftmost pixel, so this word reads 1, 3, 1, 3 from the left. Both
  // colours lie inside the box and must be filled, since only the drawing colour stops the fill.
  TestSurface t(10, 8, 0x31313131u);
  ChartSetColor(t.get(), 5);
  // On 8 rows, y 1 to 5 becomes rows 6 to 2, and the box spans columns 1 to 7.
  const ChartPolygon box = Polygon({{1, 1}, {7, 1}, {7, 5}, {1, 5}});
  ChartOutlinePolygon(t.get(), &box);
  EXPECT_EQ(ChartFill(t.get(), 4, 3), kChartOk);
  EXPECT_EQ(t.Picture(), Rows({"1313131313", "1313131313", "1555555513", "1555555513", "1555555513",
                               "1555555513", "1555555513", "1313131313"}));
}

TEST(ChartFill, SeedOnTheCurrentColourOrOutsideTheClipDrawsNothing) {
  TestSurface t(16, 16);
  // The raster starts out as colour 0, so the seed already has the drawing colour: that counts as
  // success with nothing to draw.
  ChartSetColor(t.get(), 0);
  EXPECT_EQ(ChartFill(t.get(), 3, 3), kChartOk);
  ChartSetColor(t.get(), 4);
  t.s.clipX1 = 7;
  EXPECT_EQ(ChartFill(t.get(), 8, 3), kDrawOutsideClip);
  // y -1 turns into row 16, one past the last row.
  EXPECT_EQ(ChartFill(t.get(), 3, -1), kDrawOutsideClip);
  EXPECT_EQ(t.CountSet(), 0);
  ChartMarkReadOnly(t.get());
  EXPECT_EQ(ChartFill(t.get(), 3, 3), kDrawClosed);
  EXPECT_EQ(ChartFill(nullptr, 3, 3), kDrawMissingArgument);
}

TEST(ChartFill, GuardedFillBesideTheOutlineDoesNothing) {
  TestSurface t(12, 12);
  ChartSetColor(t.get(), 7);
  const ChartPolygon box = Polygon({{2, 2}, {9, 2}, {9, 9}, {2, 9}});
  ChartOutlinePolygon(t.get(), &box);
  // The outline of the 8 by 8 box is 28 pixels.
  const int before = t.CountSet();
  // (3, 3) touches the corner diagonally; (3, 5) the left side.
  EXPECT_EQ(ChartFillGuarded(t.get(), 3, 3), kChartOk);
  // The refusal to fill is not reported: the status is the same as for a completed fill, and only
  // the pixel count tells them apart.
  EXPECT_EQ(ChartFillGuarded(t.get(), 3, 5), kChartOk);
  EXPECT_EQ(t.CountSet(), before);
  EXPECT_EQ(ChartFillGuarded(t.get(), 12, 5), kDrawOutsideClip);
  // Two pixels in, it fills the inside.
  EXPECT_EQ(ChartFillGuarded(t.get(), 5, 5), kChartOk);
  // The inside adds 6 by 6 = 36 pixels to the 28 of the outline, which gives 64.
  EXPECT_EQ(t.CountSet(), 64);
}

TEST(ChartFill, AMazeOfCombsStopsWhenTheStackIsFullAndKeepsWhatItDrew) {
  // Walls in the fill's own colour (the boundary): spines every 4 rows
  // joined by teeth every other column. Each spine finds a span in every
  // tooth above and below it, far more than the stack holds.
  TestSurface t(768, 64);
  ChartSetColor(t.get(), 6);
  for (int32_t row = 0; row < 64; ++row) {
    // Every fourth row stays open as a spine; in the three rows between, odd columns become wall
    // and even columns stay open as teeth.
    if (row % 4 == 0) continue;
    for (int32_t x = 1; x < 768; x += 2) ChartPlot(t.get(), x, 63 - row);
  }
  const int walls = t.CountSet();
  // 64 rows less 16 spines leave 48 walled rows with 384 wall pixels each.
  ASSERT_EQ(walls, 48 * 384);
  // y 63 is row 0, the topmost spine.
  EXPECT_EQ(ChartFill(t.get(), 0, 63), kFillStackFull);
  // The seed's spine and the teeth below it were drawn before the stop.
  EXPECT_EQ(t.At(0, 0), 6);
  EXPECT_EQ(t.At(767, 0), 6);
  EXPECT_EQ(t.At(766, 3), 6);
  const int filled = t.CountSet() - walls;
  // More than one spine's 768 pixels were drawn, yet fewer than the 768 * 64 - 18432 = 30720 that
  // were open.
  EXPECT_GT(filled, 768);
  EXPECT_LT(filled, 768 * 64 - walls);
  // Open pixels are left at the far end of the maze.
  EXPECT_EQ(t.At(0, 63), 0);
}

TEST(ChartFill, WorksInTheColourWhateverTheRasterOperation) {
  TestSurface t(8, 4, 0x22222222u);
  ChartSetColor(t.get(), 3);
  ChartSetRasterOp(t.get(), kRasterXor);
  // Under the exclusive-or operation, 3 over 2 would give 1. The expected 3 shows that the fill
  // stores the colour directly, and the operation is still set afterwards.
  EXPECT_EQ(ChartFill(t.get(), 2, 2), kChartOk);
  EXPECT_EQ(t.Picture(), Rows({"33333333", "33333333", "33333333", "33333333"}));
  EXPECT_EQ(t.s.rasterOp, kRasterXor);
}

TEST(ChartPolygon, ATriangleWithItsApexOnARowGetsAOnePixelSpanThere) {
  TestSurface t(9, 6);
  ChartSetColor(t.get(), 15);
  // At height y the span runs from x = y to 8 - y. At the apex both edges cross at 4, and the pair
  // 4, 4 gives a span of one pixel.
  const ChartPolygon tri = Polygon({{0, 0}, {8, 0}, {4, 4}});
  EXPECT_EQ(ChartFillPolygon(t.get(), &tri), kChartOk);
  EXPECT_EQ(t.Picture(),
            Rows({".........", "....F....", "...FFF...", "..FFFFF..", ".FFFFFFF.", "FFFFFFFFF"}));
}

TEST(ChartPolygon, TheFirstVertexOnARowCountsTwiceAtATop) {
  // Vertex 0 is the top; the middle edge ends below its row, so the last
  // edge's crossing follows the first edge's and shares vertex 0 with it.
  TestSurface t(10, 5);
  ChartSetColor(t.get(), 15);
  // At y 2 the long edge is at 2 + 6 * 2 / 3 = 6, so the span is 3 to 6. At y 1 the short edge is
  // at 2.5, which lands on 3, while the long edge is at 4.
  const ChartPolygon tri = Polygon({{8, 3}, {2, 0}, {3, 2}});
  EXPECT_EQ(ChartFillPolygon(t.get(), &tri), kChartOk);
  EXPECT_EQ(t.Picture(),
            Rows({"..........", "........F.", "...FFFF...", "...FF.....", "..F......."}));
}

TEST(ChartPolygon, AFlatStepInARisingChainGivesAnOddCountAndStopsThere) {
  // The chain (0, 1) - (7, 5) - (4, 5) - (8, 10) passes y 5 along a flat
  // edge and crosses it twice; the far edge crosses once.
  TestSurface t(10, 12);
  ChartSetColor(t.get(), 15);
  const ChartPolygon p = Polygon({{8, 10}, {0, 1}, {7, 5}, {4, 5}});
  EXPECT_EQ(ChartFillPolygon(t.get(), &p), kPolygonOddCrossings);
  // y 5 is row 6, the row with three crossings. Rows are filled from the top down, so rows 0 to 5
  // keep their spans, while row 6 and those under it stay empty.
  int above = 0, below = 0;
  for (int32_t row = 0; row < 12; ++row)
    for (int32_t x = 0; x < 10; ++x) (row < 6 ? above : below) += t.At(x, row) != 0;
  EXPECT_GT(above, 0);
  EXPECT_EQ(below, 0);
}

TEST(ChartPolygon, VerticesBoxAndLimits) {
  ChartPolygon p;
  ChartPolygonInit(&p);
  for (int32_t i = 0; i < kChartPolygonVertices; ++i)
    ASSERT_EQ(ChartPolygonAdd(&p, i * 3 - 10, 50 - i), kChartOk);
  // The refused vertex (0, 0) must not touch the box either: minY stays at 31 = 50 - 19, from the
  // last of the 20 accepted vertices.
  EXPECT_EQ(ChartPolygonAdd(&p, 0, 0), kPolygonTooManyVertices);
  EXPECT_EQ(p.count, kChartPolygonVertices);
  EXPECT_EQ(p.minX, -10);
  EXPECT_EQ(p.maxX, 47);
  EXPECT_EQ(p.minY, 31);
  EXPECT_EQ(p.maxY, 50);
  EXPECT_EQ(ChartPolygonAdd(nullptr, 0, 0), kDrawMissingArgument);
  EXPECT_EQ(ChartPolygonInit(nullptr), kDrawMissingArgument);
}

TEST(ChartPolygon, CrossingsPairIntoSpansWithinTheirLimits) {
  struct Case {
    std::vector<int32_t> crossings;
    ChartStatus status;
    std::vector<int32_t> sorted;
  };
  // 40 crossings are the most allowed. 41 is odd as well as too many, and the expected status
  // shows that the limit is checked before the parity.
  std::vector<int32_t> many(41), forty(40);
  for (int32_t i = 0; i < 41; ++i) many[i] = 100 - i;
  for (int32_t i = 0; i < 40; ++i) forty[i] = i;
  const Case cases[] = {
      {{9, 2, 5, 1}, kChartOk, {1, 2, 5, 9}},
      {{4, 4}, kChartOk, {4, 4}},
      {{3, 8, 1}, kPolygonOddCrossings, {1, 3, 8}},
      {many, kPolygonTooManyCrossings, many},
      {forty, kChartOk, forty},
      {{}, kChartOk, {}},
  };
  for (const Case& c : cases) {
    std::vector<int32_t> v = c.crossings;
    // Starting from -1 proves that the count is written on failure too, where it must be 0.
    int32_t spans = -1;
    EXPECT_EQ(ChartPairCrossings(v.data(), static_cast<int32_t>(v.size()), &spans), c.status);
    // The sorted order is compared only for accepted input; two crossings make one span, so four
    // give 2 and none gives 0.
    if (c.status == kChartOk) {
      EXPECT_EQ(v, c.sorted);
      EXPECT_EQ(spans, static_cast<int32_t>(v.size() / 2));
    } else {
      EXPECT_EQ(spans, 0);
    }
  }
}

TEST(ChartPolygon, FillIsCutToTheClipRectangleAndOutlineFollowsTheVertices) {
  TestSurface t(8, 6);
  ChartSetColor(t.get(), 2);
  t.s.clipX0 = 2;
  // Clip edges are raster rows from the top, unlike polygon vertices, so a lower edge of 3 keeps
  // the top four rows. Cutting a polygon fill to the clip gives a plain success, not a warning.
  t.s.clipY1 = 3;
  const ChartPolygon box = Polygon({{-5, -5}, {20, -5}, {20, 20}, {-5, 20}});
  EXPECT_EQ(ChartFillPolygon(t.get(), &box), kChartOk);
  EXPECT_EQ(t.Picture(),
            Rows({"..222222", "..222222", "..222222", "..222222", "........", "........"}));
  TestSurface o(6, 5);
  ChartSetColor(o.get(), 15);
  // The side from the last vertex back to the first is drawn without repeating the first vertex;
  // here it is the left edge.
  const ChartPolygon tri = Polygon({{0, 0}, {4, 0}, {0, 4}});
  EXPECT_EQ(ChartOutlinePolygon(o.get(), &tri), kChartOk);
  EXPECT_EQ(o.Picture(), Rows({"F.....", "FF....", "F.F...", "F..F..", "FFFFF."}));
}

TEST(ChartPixel, ReadsTurnedRowsInsideTheClipOnly) {
  TestSurface t(8, 6);
  t.raster[1 * t.s.wordsPerRow] = 0x00000A00u;  // (2, row 1)
  // On 6 rows, y 4 is row 5 - 4 = 1. The value sits at shift 8, which is column 2.
  EXPECT_EQ(ChartGetPixel(t.get(), 2, 4), 0xA);
  EXPECT_EQ(ChartGetPixel(t.get(), 2, 3), 0);
  // Pixels hold 0 to 15, so 255 cannot be mistaken for a colour and marks a read that is refused.
  EXPECT_EQ(ChartGetPixel(t.get(), 8, 4), 255);
  EXPECT_EQ(ChartGetPixel(t.get(), 2, 6), 255);
  t.s.clipX0 = 3;
  EXPECT_EQ(ChartGetPixel(t.get(), 2, 4), 255);
  // The clip is put back so that the next 255 can come only from the closed state.
  t.s.clipX0 = 0;
  ChartMarkReadOnly(t.get());
  EXPECT_EQ(ChartGetPixel(t.get(), 2, 4), 255);
  EXPECT_EQ(ChartGetPixel(nullptr, 2, 4), 255);
}

TEST(ChartIntegerText, RadixesAndSigns) {
  struct Case {
    int32_t value, radix;
    const char* text;
  };
  // Radixes 2, 10 and 16 give digits, while 7's partner 8 and radix 12's row value 0 stand for
  // radixes answered with an empty text. Only radix 10 writes a minus sign; the others show the
  // 32-bit pattern, so -1 becomes eight f digits. INT32_MIN has no positive counterpart in 32
  // bits, so its magnitude needs care.
  const Case cases[] = {
      {-42, 10, "-42"},     {255, 16, "ff"},
      {5, 2, "101"},        {0, 10, "0"},
      {7, 8, ""},           {12, 0, ""},
      {-1, 16, "ffffffff"}, {INT32_MIN, 10, "-2147483648"},
      {1000, 10, "1000"},   {-5, 2, "11111111111111111111111111111011"},
  };
  for (const Case& c : cases) {
    char buffer[kChartIntegerTextBytes];
    // Filling with x means that even an empty text has to be written, as a terminator in the first
    // byte.
    std::fill_n(buffer, sizeof buffer, 'x');
    const int32_t n = ChartFormatInteger(c.value, buffer, c.radix);
    EXPECT_STREQ(buffer, c.text) << c.value << " radix " << c.radix;
    // The result counts the characters without the terminator, so a refused radix returns 0.
    EXPECT_EQ(n, static_cast<int32_t>(std::string(c.text).size()));
  }
}

TEST(ChartCopy, PlacesTheRectangleAndCombinesWithTheTargetsRasterOperation) {
  struct Case {
    uint8_t op;
    const char* picture;
  };
  // Source pixels 0xC at (1..2, rows 1..2) and 0x5 at (3, rows 1..2);
  // target all 0x6.
  const Case cases[] = {
      {kRasterCopy, "666666\n6CC566\n6CC566\n666666\n"},
      {kRasterAnd, "666666\n644466\n644466\n666666\n"},
      {kRasterOr, "666666\n6EE766\n6EE766\n666666\n"},
      {kRasterXor, "666666\n6AA366\n6AA366\n666666\n"},
  };
  for (const Case& c : cases) {
    TestSurface src(8, 4), dst(6, 4, 0x66666666u);
    // From the lowest digit, the word puts 0 in column 0, C in columns 1 and 2 and 5 in column 3.
    // At 8 pixels wide a row is one word, so raster[r] is row r.
    for (int32_t r = 1; r <= 2; ++r) src.raster[r] = 0x000005CC0u;
    // The operation is set on the target alone. Over 6, C and 5 both give 4 with and, E and 7 with
    // or, and A and 3 with exclusive or.
    ChartSetRasterOp(dst.get(), c.op);
    // Source rectangle x 1..3, kernel y 1..2 to target (1, 1).
    EXPECT_EQ(ChartCopySurface(src.get(), 1, 1, 3, 2, dst.get(), 1, 1), kChartOk);
    EXPECT_EQ(dst.Picture(), c.picture) << int(c.op);
  }
}

TEST(ChartCopy, ACutCopyWarnsAndKeepsTheVisiblePart) {
  TestSurface src(8, 4), dst(4, 4);
  // Column c holds colour c + 1, so a copied pixel tells which source column it came from.
  for (int32_t r = 0; r < 4; ++r) src.raster[r] = 0x87654321u;
  // Three columns go past the target's right edge.
  EXPECT_EQ(ChartCopySurface(src.get(), 0, 0, 6, 2, dst.get(), 1, 0), kDrawOutsideClip);
  EXPECT_EQ(dst.Picture(), Rows({"....", "....", ".123", ".123"}));
  // Source clip cut on the left: column 2 lands at target 0 + (2 - 0).
  TestSurface dst2(4, 4);
  src.s.clipX0 = 2;
  // Cutting the source on the left does not slide the rest over: target columns 0 and 1 stay
  // empty, and 3 and 4 keep their places.
  EXPECT_EQ(ChartCopySurface(src.get(), 0, 3, 4, 1, dst2.get(), 0, 3), kDrawOutsideClip);
  EXPECT_EQ(dst2.Picture(), Rows({"..34", "....", "....", "...."}));
  // Nothing left.
  EXPECT_EQ(ChartCopySurface(src.get(), 0, 0, 2, 2, dst2.get(), 0, 0), kDrawOutsideClip);
  EXPECT_EQ(ChartCopySurface(src.get(), 0, 0, 0, 2, dst2.get(), 0, 0), kDrawOutsideClip);
  EXPECT_EQ(ChartCopySurface(src.get(), 0, 0, 1, 1, nullptr, 0, 0), kDrawMissingArgument);
}

}  // namespace chart_fill_test
