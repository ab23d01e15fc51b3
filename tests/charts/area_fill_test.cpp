// The area fill: the mask's documented cases as golden masks, areas that run
// past the view's edges, the edge limit, the dirty rectangle, painting solid
// and through a hatch, and the scan conversion against an independent
// even-odd filler on many random polygons.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "charts/kernel/area_fill.h"
#include "charts/kernel/chart_draw_state.h"
#include "surface_fixture.h"

using namespace charts::kernel;
using chart_surface_fixture::Rows;
using chart_surface_fixture::TestSurface;

namespace area_fill_test {

using Ring = std::vector<int32_t>;  // x, y pairs, the first point repeated last
using Area = std::vector<Ring>;

Ring Box(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  return {x0, y0, x1, y0, x1, y1, x0, y1, x0, y0};
}

// A mask over a raster the test owns, and its picture: '#' for a set bit,
// rows from the top (y = height - 1) down.
struct TestMask {
  std::vector<uint32_t> raster;
  std::unique_ptr<AreaFillMask> m = std::make_unique<AreaFillMask>();
  int32_t width, height;

  TestMask(int32_t w, int32_t h) : width(w), height(h) {
    raster.assign(static_cast<size_t>((w + 31) / 32) * h, 0xDEADBEEFu);
    EXPECT_EQ(InitAreaFillMask(m.get(), w, h, raster.data()), kChartOk);
  }
  AreaFillMask* operator->() { return m.get(); }
  AreaFillMask* get() { return m.get(); }

  bool Bit(int32_t x, int32_t y) const {
    const int32_t r = height - 1 - y;
    return (raster[static_cast<size_t>(r) * m->wordsPerRow + x / 32] >> (x % 32)) & 1;
  }
  std::string Picture() const {
    std::string out;
    for (int32_t y = height - 1; y >= 0; --y) {
      for (int32_t x = 0; x < width; ++x) out += Bit(x, y) ? '#' : '.';
      out += '\n';
    }
    return out;
  }
  int CountSet() const {
    int n = 0;
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < width; ++x) n += Bit(x, y);
    return n;
  }
  // One area: begin (cleared), its rings, rasterised.
  ChartStatus Fill(const Area& area, const AreaBox* box = nullptr) {
    EXPECT_EQ(BeginAreaFill(m.get(), box, 1), kChartOk);
    for (const Ring& ring : area) {
      const ChartStatus added =
          AddAreaRing(m.get(), ring.data(), static_cast<int32_t>(ring.size() / 2));
      if (added != kChartOk) return added;
    }
    return RasteriseAreaEdges(m.get());
  }
};

TEST(AreaFillMask, InitialisesItsFieldsAndClearsTheRaster) {
  TestMask t(70, 5);
  EXPECT_EQ(t->bitsPerWord, 32);
  EXPECT_EQ(t->wordsPerRow, 3);
  EXPECT_EQ(t->rows, 5);
  EXPECT_EQ(t->rasterBytes, 3 * 5 * 4);
  EXPECT_EQ(t->x1, 69);
  EXPECT_EQ(t->y1, 4);
  EXPECT_EQ(t->clipState, kAreaNothingVisible);
  EXPECT_EQ(t->dirtyX0, -1);
  EXPECT_EQ(t->dirtyY1, -1);
  EXPECT_EQ(t.CountSet(), 0);
  for (const uint32_t w : t.raster) EXPECT_EQ(w, 0u);

  std::vector<uint32_t> raster(4);
  AreaFillMask m;
  EXPECT_EQ(InitAreaFillMask(nullptr, 4, 4, raster.data()), kDrawMissingArgument);
  EXPECT_EQ(InitAreaFillMask(&m, 4, 4, nullptr), kDrawMissingArgument);
  EXPECT_EQ(InitAreaFillMask(&m, 0, 4, raster.data()), kDrawBadWidth);
  EXPECT_EQ(InitAreaFillMask(&m, 4, 0, raster.data()), kDrawBadHeight);
  EXPECT_EQ(BeginAreaFill(nullptr, nullptr, 1), kDrawMissingArgument);
  EXPECT_EQ(AddAreaRing(nullptr, nullptr, 0), kDrawMissingArgument);
  EXPECT_EQ(RasteriseAreaEdges(nullptr), kDrawMissingArgument);
  EXPECT_EQ(ClearAreaMask(nullptr), kDrawMissingArgument);
  EXPECT_EQ(PaintAreaMask(nullptr, nullptr, 1), kDrawMissingArgument);
}

TEST(AreaFillMask, ASquareSetsItsLowerAndLeftEdgesButNotItsUpperAndRight) {
  TestMask t(32, 32);
  ASSERT_EQ(t.Fill({Box(10, 10, 20, 20)}), kChartOk);
  for (int32_t y = 0; y < 32; ++y)
    for (int32_t x = 0; x < 32; ++x)
      EXPECT_EQ(t.Bit(x, y), x >= 10 && x <= 19 && y >= 10 && y <= 19) << x << "," << y;
  // Without a box the spans grow the dirty rectangle over what they set.
  EXPECT_EQ(t->clipState, kAreaNoBox);
  EXPECT_EQ(t->dirtyX0, 10);
  EXPECT_EQ(t->dirtyX1, 19);
  EXPECT_EQ(t->dirtyY0, 10);
  EXPECT_EQ(t->dirtyY1, 19);
  EXPECT_EQ(t->edgeCount, 0);
}

TEST(AreaFillMask, GoldenMasksOfTheEvenOddRule) {
  struct Case {
    const char* name;
    Area area;
    std::string golden;
  };
  const Case cases[] = {
      {"hole ring stays empty",
       {Box(1, 1, 9, 7), Box(3, 3, 6, 5)},
       Rows({"..........", "..........", ".########.", ".########.", ".##...###.", ".##...###.",
             ".########.", ".########.", ".........."})},
      {"two rings one above the other",
       {Box(1, 0, 4, 3), Box(5, 5, 9, 8)},
       Rows({"..........", ".....####.", ".....####.", ".....####.", "..........", "..........",
             ".###......", ".###......", ".###......"})},
      {"triangle",
       {{0, 0, 8, 0, 0, 8, 0, 0}},
       Rows({"..........", "#.........", "##........", "###.......", "####......", "#####.....",
             "######....", "#######...", "########.."})},
      {"overlapping rings of one area cancel",
       {Box(0, 0, 6, 4), Box(3, 2, 9, 6)},
       Rows({"..........", "..........", "..........", "...######.", "...######.", "###...###.",
             "###...###.", "######....", "######...."})},
  };
  for (const Case& c : cases) {
    TestMask t(10, 9);
    ASSERT_EQ(t.Fill(c.area), kChartOk) << c.name;
    EXPECT_EQ(t.Picture(), c.golden) << c.name;
  }
}

TEST(AreaFillMask, HorizontalEdgesAddNothing) {
  TestMask t(16, 16);
  ASSERT_EQ(BeginAreaFill(t.get(), nullptr, 1), kChartOk);
  const Ring flat = {1, 5, 9, 5, 12, 5, 1, 5};
  EXPECT_EQ(AddAreaRing(t.get(), flat.data(), 4), kChartOk);
  EXPECT_EQ(t->edgeCount, 0);
  EXPECT_EQ(RasteriseAreaEdges(t.get()), kAreaNothingToFill);
  EXPECT_EQ(t.CountSet(), 0);

  AreaEdgeTable* edges = &t->edges;
  EXPECT_EQ(AddAreaEdge(edges, 0, 3, 4, 9, 4), 0);
  EXPECT_EQ(AddAreaEdge(edges, 0, 9, 14, 3, 4), 1);
  EXPECT_EQ(edges->lowerY[0], 4);
  EXPECT_EQ(edges->upperY[0], 14);
  EXPECT_EQ(edges->x[0], 3 * 1024);
  EXPECT_EQ(edges->xStep[0], 6 * 1024 / 10);
  // The step truncates toward zero on both sides.
  EXPECT_EQ(AddAreaEdge(edges, 1, 0, 0, -1, 3), 1);
  EXPECT_EQ(edges->xStep[1], -341);
}

TEST(AreaFillMask, TheSortsMoveWholeEdgesAndTheActiveListKeepsItsOrder) {
  auto edges = std::make_unique<AreaEdgeTable>();
  std::mt19937 rng(4);
  struct Edge {
    int32_t lower, upper;
    int64_t x, step;
    bool operator<(const Edge& o) const {
      return std::tie(lower, upper, x, step) < std::tie(o.lower, o.upper, o.x, o.step);
    }
  };
  std::vector<Edge> stored;
  for (int32_t i = 0; i < 300; ++i) {
    const int32_t lower = static_cast<int32_t>(rng() % 50);
    const Edge e{lower, lower + 1 + static_cast<int32_t>(rng() % 9),
                 static_cast<int64_t>(rng() % 4096), i};
    edges->lowerY[i] = e.lower;
    edges->upperY[i] = e.upper;
    edges->x[i] = e.x;
    edges->xStep[i] = e.step;
    stored.push_back(e);
  }
  auto table = [&](int32_t n) {
    std::vector<Edge> out;
    for (int32_t i = 0; i < n; ++i)
      out.push_back({edges->lowerY[i], edges->upperY[i], edges->x[i], edges->xStep[i]});
    return out;
  };
  const int32_t lowest =
      std::min_element(stored.begin(), stored.end(), [](const Edge& a, const Edge& b) {
        return a.lower < b.lower;
      })->lower;
  EXPECT_EQ(SortEdgesByLowerY(edges.get(), 300), lowest);
  std::vector<Edge> sorted = table(300);
  for (size_t i = 1; i < sorted.size(); ++i) EXPECT_LE(sorted[i - 1].lower, sorted[i].lower);
  std::sort(sorted.begin(), sorted.end());
  std::sort(stored.begin(), stored.end());
  EXPECT_TRUE(std::equal(sorted.begin(), sorted.end(), stored.begin(),
                         [](const Edge& a, const Edge& b) { return !(a < b) && !(b < a); }));

  // Row 20: every edge that began at or below it and ends above it, its x
  // advanced by the rows it missed; the rest of the pending edges wait.
  int32_t next = 0, active = 0;
  ActivateEdges(edges.get(), 300, 20, &next, &active);
  EXPECT_TRUE(next == 300 || edges->lowerY[next] > 20);
  EXPECT_EQ(active, std::count_if(stored.begin(), stored.end(),
                                  [](const Edge& e) { return e.lower <= 20 && e.upper > 20; }));
  for (int32_t i = 0; i < active; ++i) {
    EXPECT_GT(edges->upperY[i], 20);
    const Edge& original = *std::find_if(stored.begin(), stored.end(),
                                         [&](const Edge& e) { return e.step == edges->xStep[i]; });
    EXPECT_EQ(edges->x[i], original.x + (20 - original.lower) * original.step);
  }
  // Retiring keeps the order of the edges that stay.
  std::vector<int64_t> before;
  for (int32_t i = 0; i < active; ++i)
    if (edges->upperY[i] > 24) before.push_back(edges->xStep[i]);
  int32_t kept = 0;
  RetireEdges(edges.get(), active, 24, &kept);
  ASSERT_EQ(kept, static_cast<int32_t>(before.size()));
  for (int32_t i = 0; i < kept; ++i) EXPECT_EQ(edges->xStep[i], before[i]);
  SortActiveByX(edges.get(), kept);
  for (int32_t i = 1; i < kept; ++i) EXPECT_LE(edges->x[i - 1], edges->x[i]);
}

TEST(AreaFillMask, ARingPastTheEdgeLimitIsRefusedWhole) {
  TestMask t(64, 64);
  ASSERT_EQ(BeginAreaFill(t.get(), nullptr, 1), kChartOk);
  // A zigzag: every edge slants, so each point adds one edge.
  auto zigzag = [](int32_t points) {
    Ring r;
    for (int32_t k = 0; k < points; ++k) {
      r.push_back(k % 64);
      r.push_back(k % 2 ? 40 : 10);
    }
    return r;
  };
  const Ring a = zigzag(5000), b = zigzag(5001), c = zigzag(5000);
  ASSERT_EQ(AddAreaRing(t.get(), a.data(), 5000), kChartOk);
  EXPECT_EQ(t->edgeCount, 4999);
  EXPECT_EQ(AddAreaRing(t.get(), b.data(), 5001), kAreaTooManyEdges);
  EXPECT_EQ(t->edgeCount, 4999);
  // 4999 + 5000 = 9999 is still allowed, leaving 9998 edges.
  EXPECT_EQ(AddAreaRing(t.get(), c.data(), 5000), kChartOk);
  EXPECT_EQ(t->edgeCount, 9998);
  EXPECT_EQ(RasteriseAreaEdges(t.get()), kChartOk);
  EXPECT_EQ(t->edgeCount, 0);
}

TEST(AreaFillMask, ABoxDecidesTheClipStateAndTheDirtyRectangle) {
  struct Case {
    AreaBox box;
    AreaClipState state;
    int32_t dirty[4];
  };
  const Case cases[] = {
      {{2, 3, 10, 12}, kAreaBoxInside, {2, 3, 10, 12}},
      {{10, 12, 2, 3}, kAreaBoxInside, {2, 3, 10, 12}},
      {{-5, 3, 10, 40}, kAreaBoxPartlyInside, {0, 3, 10, 19}},
      {{20, 0, 30, 5}, kAreaNothingVisible, {-1, -1, -1, -1}},
      {{-9, -9, -1, 30}, kAreaNothingVisible, {-1, -1, -1, -1}},
      {{0, -30, 19, -1}, kAreaNothingVisible, {-1, -1, -1, -1}},
  };
  for (const Case& c : cases) {
    TestMask t(20, 20);
    ASSERT_EQ(BeginAreaFill(t.get(), &c.box, 1), kChartOk);
    EXPECT_EQ(t->clipState, c.state) << c.box.x0 << "," << c.box.y0;
    EXPECT_EQ(t->dirtyX0, c.dirty[0]);
    EXPECT_EQ(t->dirtyY0, c.dirty[1]);
    EXPECT_EQ(t->dirtyX1, c.dirty[2]);
    EXPECT_EQ(t->dirtyY1, c.dirty[3]);
  }
}

TEST(AreaFillMask, ABoxWhollyOutsideAddsNoEdgesAndPaintsNothing) {
  TestMask t(20, 20);
  TestSurface s(20, 20);
  const AreaBox box{25, 2, 40, 8};
  EXPECT_EQ(t.Fill({Box(25, 2, 40, 8)}, &box), kAreaNothingToFill);
  EXPECT_EQ(t->edgeCount, 0);
  EXPECT_EQ(PaintAreaMask(t.get(), s.get(), 5), kAreaNothingToFill);
  EXPECT_EQ(s.CountSet(), 0);
  // No box and no span: the dirty rectangle stays inverted, nothing to paint.
  ASSERT_EQ(BeginAreaFill(t.get(), nullptr, 1), kChartOk);
  EXPECT_EQ(PaintAreaMask(t.get(), s.get(), 5), kAreaNothingToFill);
}

TEST(AreaFillMask, AreasPastTheViewsEdgesFillExactlyTheirVisiblePart) {
  struct Case {
    const char* name;
    Area area;
    int32_t x0, y0, x1, y1;  // the visible part, inclusive
  };
  const Case cases[] = {
      {"left edge", {Box(-20, 2, 5, 6)}, 0, 2, 4, 6 - 1},
      // Beyond 24 bits and beyond 2^21 pixels (x * 1024 past 32 bits).
      {"far left", {Box(-16777300, 1, 3, 4)}, 0, 1, 2, 3},
      {"far right", {Box(12, 3, 40000000, 9)}, 12, 3, 15, 8},
      {"whole view", {Box(-3000000, -3000000, 3000000, 3000000)}, 0, 0, 15, 11},
      {"millions of rows away", {Box(4, -9000000, 7, 9000000)}, 4, 0, 6, 11},
  };
  for (const Case& c : cases) {
    TestMask t(16, 12);
    ASSERT_EQ(t.Fill(c.area), kChartOk) << c.name;
    for (int32_t y = 0; y < 12; ++y)
      for (int32_t x = 0; x < 16; ++x)
        EXPECT_EQ(t.Bit(x, y), x >= c.x0 && x <= c.x1 && y >= c.y0 && y <= c.y1)
            << c.name << " " << x << "," << y;
  }
  // A slanted edge from far outside crosses each row where the line does.
  TestMask t(16, 12);
  // x = 8 + 1.000008 y: stepping a truncated step from a million rows below
  // would have drifted 8 columns.
  ASSERT_EQ(t.Fill({{-1000000, -1000000, 1000016, 1000000, -1000000, 1000000, -1000000, -1000000}}),
            kChartOk);
  for (int32_t y = 0; y < 12; ++y)
    for (int32_t x = 0; x < 16; ++x) EXPECT_EQ(t.Bit(x, y), x < 8 + y) << x << "," << y;
}

TEST(AreaFillMask, RingsLeavingTheirBoxLeaveNoBitsBehind) {
  TestMask t(32, 16);
  // The box says 4..8 but the ring runs to 20: only the box is painted, and
  // the next area's clear leaves nothing of it.
  const AreaBox box{4, 2, 8, 6};
  ASSERT_EQ(t.Fill({Box(4, 2, 20, 12)}, &box), kChartOk);
  for (int32_t y = 0; y < 16; ++y)
    for (int32_t x = 0; x < 32; ++x)
      EXPECT_EQ(t.Bit(x, y), x >= 4 && x <= 8 && y >= 2 && y <= 6) << x << "," << y;
  ASSERT_EQ(BeginAreaFill(t.get(), nullptr, 1), kChartOk);
  EXPECT_EQ(t.CountSet(), 0);
  EXPECT_EQ(ClearAreaMask(t.get()), kChartOk);
  EXPECT_EQ(ClearAreaMask(t.get()), kAreaNothingToFill);
}

TEST(AreaFillMask, TwoAreasPaintedOneAfterTheOtherDoNotCancel) {
  TestMask t(12, 6);
  TestSurface s(12, 6);
  ASSERT_EQ(t.Fill({Box(1, 1, 7, 5)}), kChartOk);
  ASSERT_EQ(PaintAreaMask(t.get(), s.get(), 9), kChartOk);
  ASSERT_EQ(t.Fill({Box(4, 0, 11, 3)}), kChartOk);
  ASSERT_EQ(PaintAreaMask(t.get(), s.get(), 5), kChartOk);
  EXPECT_EQ(s.Picture(), Rows({"............", ".999999.....", ".999999.....", ".9995555555.",
                               ".9995555555.", "....5555555."}));
  EXPECT_EQ(s->colour, 15);
}

// A 16 x 16 hatch: row r has bit r set, so pixel (x, row) is drawn where x
// and row agree modulo 16.
struct Hatch {
  uint8_t bytes[32] = {};
  Hatch() {
    for (int r = 0; r < 16; ++r) bytes[r * 2 + r / 8] = static_cast<uint8_t>(1 << (r % 8));
  }
};

TEST(AreaFillMask, PaintsSolidOrThroughTheHatchCutToTheClip) {
  ClearChartDrawTables();
  const Hatch hatch;
  ASSERT_EQ(ChartRegisterPattern(hatch.bytes, 1, 16, 16, 32, 32), kChartOk);
  TestMask t(12, 10);
  ASSERT_EQ(t.Fill({{1, 0, 10, 0, 10, 9, 1, 0}}), kChartOk);

  TestSurface solid(12, 10, 0x11111111u);
  ChartSetRasterOp(solid.get(), kRasterOr);
  ASSERT_EQ(PaintAreaMask(t.get(), solid.get(), 6), kChartOk);
  EXPECT_EQ(solid.Picture(),
            Rows({"111111111111", "111111111711", "111111117711", "111111177711", "111111777711",
                  "111117777711", "111177777711", "111777777711", "117777777711", "177777777711"}));

  TestSurface hatched(12, 10);
  ChartSetPattern(hatched.get(), 1);
  ChartSetPatternOn(hatched.get(), 1);
  ASSERT_EQ(PaintAreaMask(t.get(), hatched.get(), 3), kChartOk);
  EXPECT_EQ(hatched.Picture(),
            Rows({"............", "............", "............", "............", "............",
                  ".....3......", "......3.....", ".......3....", "........3...", ".........3.."}));

  // Runs are cut to the clip columns, and only the clip rows are painted.
  TestSurface clipped(12, 10);
  clipped->clipX0 = 4;
  clipped->clipX1 = 8;
  clipped->clipY0 = 2;
  clipped->clipY1 = 6;
  ASSERT_EQ(PaintAreaMask(t.get(), clipped.get(), 12), kChartOk);
  EXPECT_EQ(clipped.Picture(),
            Rows({"............", "............", "........C...", ".......CC...", "......CCC...",
                  ".....CCCC...", "....CCCCC...", "............", "............", "............"}));
  clipped->clipX0 = 11;
  clipped->clipX1 = 11;
  EXPECT_EQ(PaintAreaMask(t.get(), clipped.get(), 12), kDrawOutsideClip);
  EXPECT_EQ(PaintAreaMask(t.get(), clipped.get(), 16), kDrawBadColour);
  ChartMarkReadOnly(clipped.get());
  EXPECT_EQ(PaintAreaMask(t.get(), clipped.get(), 12), kDrawClosed);
  ClearChartDrawTables();
}

// Every set bit of the mask's dirty part inside the clip becomes one pixel
// of the colour; nothing else changes. Over random masks three words wide,
// so runs start, end and cross inside and at the edges of words.
TEST(AreaFillMask, PaintingCopiesExactlyTheMasksBitsInsideTheClip) {
  std::mt19937 rng(209);
  std::uniform_int_distribution<int32_t> coord(-10, 100);
  for (int round = 0; round < 60; ++round) {
    TestMask t(90, 20);
    Area area;
    for (int r = 0; r < 3; ++r) {
      Ring ring;
      const int n = 3 + static_cast<int>(rng() % 8);
      for (int k = 0; k < n; ++k) {
        ring.push_back(coord(rng));
        ring.push_back(coord(rng) / 4);
      }
      ring.push_back(ring[0]);
      ring.push_back(ring[1]);
      area.push_back(ring);
    }
    ASSERT_EQ(t.Fill(area), kChartOk);
    TestSurface s(96, 20, 0x22222222u);
    s->clipX0 = static_cast<int32_t>(rng() % 40);
    s->clipX1 = s->clipX0 + static_cast<int32_t>(rng() % 56);
    s->clipY0 = static_cast<int32_t>(rng() % 8);
    s->clipY1 = 19 - static_cast<int32_t>(rng() % 8);
    const ChartStatus painted = PaintAreaMask(t.get(), s.get(), 13);
    ASSERT_FALSE(IsChartError(painted));
    for (int32_t row = 0; row < 20; ++row)
      for (int32_t x = 0; x < 96; ++x) {
        const bool inside =
            x >= s->clipX0 && x <= s->clipX1 && row >= s->clipY0 && row <= s->clipY1 && x < 90;
        const bool set = inside && t.Bit(x, 19 - row);
        ASSERT_EQ(s.At(x, row), set ? 13 : 2) << round << ": " << x << "," << row;
      }
  }
}

// ---- the oracle ----------------------------------------------------------------

// An independent even-odd filler: each edge crosses row y exactly (rational
// x) on rows lower y .. upper y - 1; columns rounded half up; spans [left,
// right) between pairs, cut to the mask, XORed. The crossings of each row
// are kept for the comparison.
struct Oracle {
  std::vector<uint8_t> bits;
  std::vector<std::vector<int64_t>> columns;  // per row, sorted
  int64_t crossings = 0;
};

Oracle OracleFill(const Area& area, int32_t w, int32_t h) {
  Oracle o;
  o.bits.assign(static_cast<size_t>(w) * h, 0);
  o.columns.resize(h);
  for (int32_t y = 0; y < h; ++y) {
    std::vector<int64_t>& columns = o.columns[y];
    for (const Ring& ring : area)
      for (size_t k = 0; k + 3 < ring.size(); k += 2) {
        int64_t xa = ring[k], ya = ring[k + 1], xb = ring[k + 2], yb = ring[k + 3];
        if (ya == yb) continue;
        if (ya > yb) {
          std::swap(xa, xb);
          std::swap(ya, yb);
        }
        if (y < ya || y >= yb) continue;
        // x = xa + (y - ya) (xb - xa) / dy; column = floor(x + 1/2).
        const int64_t dy = yb - ya;
        const int64_t num = 2 * (xa * dy + (y - ya) * (xb - xa)) + dy;
        const int64_t den = 2 * dy;
        columns.push_back(num >= 0 ? num / den : -((-num + den - 1) / den));
      }
    std::sort(columns.begin(), columns.end());
    for (size_t i = 0; i + 1 < columns.size(); i += 2) {
      const int64_t left = std::max<int64_t>(columns[i], 0);
      const int64_t right = std::min<int64_t>(columns[i + 1], w);
      for (int64_t x = left; x < right; ++x) o.bits[static_cast<size_t>(y) * w + x] ^= 1;
    }
    for (const int64_t c : columns) o.crossings += c >= 0 && c <= w;
  }
  return o;
}

bool OracleBit(const Oracle& oracle, int32_t w, int32_t x, int32_t y) {
  return oracle.bits[static_cast<size_t>(y) * w + x] != 0;
}

struct Comparison {
  int differing = 0;
  int set = 0;
  // Differing pixels that no one-column move of a crossing explains.
  int unexplained = 0;
};

// A crossing at column c moved one column over changes pixel c - 1 or c.
Comparison Compare(const TestMask& t, const Oracle& oracle) {
  Comparison c;
  const int32_t w = t.width;
  for (int32_t y = 0; y < t.height; ++y) {
    const std::vector<int64_t>& columns = oracle.columns[y];
    for (int32_t x = 0; x < w; ++x) {
      const bool want = oracle.bits[static_cast<size_t>(y) * w + x];
      c.set += want;
      if (t.Bit(x, y) == want) continue;
      ++c.differing;
      const bool explained = std::any_of(columns.begin(), columns.end(),
                                         [x](int64_t col) { return x == col || x == col - 1; });
      c.unexplained += !explained;
    }
  }
  return c;
}

TEST(AreaFillOracle, RandomPolygonsMatchAnIndependentEvenOddFiller) {
  constexpr int32_t kW = 120, kH = 90;
  std::mt19937 rng(1024);
  std::uniform_int_distribution<int32_t> near(-30, 150);
  std::uniform_int_distribution<int32_t> far(-3000000, 3000000);
  int64_t differing = 0, set = 0, crossings = 0;
  for (int round = 0; round < 400; ++round) {
    Area area;
    const int rings = 1 + static_cast<int>(rng() % 3);
    for (int r = 0; r < rings; ++r) {
      Ring ring;
      const int n = 3 + static_cast<int>(rng() % 18);
      for (int k = 0; k < n; ++k) {
        const bool outside = rng() % 10 == 0;
        ring.push_back(outside ? far(rng) : near(rng));
        ring.push_back(outside ? far(rng) : near(rng));
      }
      ring.push_back(ring[0]);
      ring.push_back(ring[1]);
      area.push_back(ring);
      // A hole: the same ring shrunk toward its first point.
      if (rng() % 3 == 0) {
        Ring hole;
        for (size_t k = 0; k < ring.size(); k += 2) {
          hole.push_back(ring[0] + (ring[k] - ring[0]) / 3);
          hole.push_back(ring[1] + (ring[k + 1] - ring[1]) / 3);
        }
        area.push_back(hole);
      }
    }
    TestMask t(kW, kH);
    const ChartStatus filled = t.Fill(area);
    ASSERT_TRUE(filled == kChartOk || filled == kAreaNothingToFill) << round;
    const Oracle oracle = OracleFill(area, kW, kH);
    const Comparison c = Compare(t, oracle);
    ASSERT_EQ(c.unexplained, 0) << "round " << round << "\n" << t.Picture();
    differing += c.differing;
    set += c.set;
    crossings += oracle.crossings;
  }
  // The fixed-point step truncates, so a crossing close to a half column can
  // land one column over as the rows go by: a few in a hundred crossings.
  RecordProperty("moved_crossings", std::to_string(differing));
  RecordProperty("crossings", std::to_string(crossings));
  EXPECT_GT(set, 1000000);
  EXPECT_LT(differing * 20, crossings) << differing << " moved of " << crossings;
  EXPECT_LT(differing * 200, set) << differing << " pixels of " << set;
}

TEST(AreaFillOracle, AxisAlignedPolygonsMatchExactly) {
  constexpr int32_t kW = 100, kH = 70;
  std::mt19937 rng(90);
  std::uniform_int_distribution<int32_t> coord(-20, 120);
  for (int round = 0; round < 300; ++round) {
    Area area;
    const int rings = 1 + static_cast<int>(rng() % 4);
    for (int r = 0; r < rings; ++r) {
      // A staircase: alternate horizontal and vertical steps, closed by one
      // vertical and one horizontal edge back to the start.
      Ring ring;
      int32_t x = coord(rng), y = coord(rng);
      ring.insert(ring.end(), {x, y});
      const int steps = 1 + static_cast<int>(rng() % 8);
      for (int k = 0; k < steps; ++k) {
        x = coord(rng);
        ring.insert(ring.end(), {x, y});
        y = coord(rng);
        ring.insert(ring.end(), {x, y});
      }
      ring.insert(ring.end(), {ring[0], y, ring[0], ring[1]});
      area.push_back(ring);
    }
    TestMask t(kW, kH);
    const ChartStatus filled = t.Fill(area);
    ASSERT_TRUE(filled == kChartOk || filled == kAreaNothingToFill) << round;
    const Comparison c = Compare(t, OracleFill(area, kW, kH));
    ASSERT_EQ(c.differing, 0) << "round " << round << "\n" << t.Picture();
  }
}

// With a part of the mask shown, an area sets exactly the bits the whole
// mask would have inside that part and none outside, whether its rings
// cross the part (scanned) or surround it (its rows inverted whole); and
// the next area's clear leaves nothing behind. Axis-aligned areas are held
// to the independent even-odd filler below as well.
TEST(AreaFillMask, AShownPartHoldsTheWholeMasksBitsAndNothingElse) {
  constexpr int32_t kW = 100, kH = 80;
  const AreaBox shown{30, 20, 69, 59};
  struct Case {
    const char* name;
    Area area;
    bool boxed = false;  // the area's own box given
    bool axisAligned = true;
  };
  const Ring around = Box(-50, -40, 150, 130);
  std::vector<Case> cases = {
      {"around", {around}},
      {"around, boxed", {around}, true},
      {"around with a hole inside", {around, Box(40, 30, 50, 45)}},
      {"around twice", {around, Box(10, 5, 90, 75)}},
      {"across", {Box(-10, 25, 50, 70)}},
      {"beside", {Box(0, 0, 25, 79)}},
      {"lower half", {Box(-20, -10, 120, 45)}},
      // Vertices level with the part, beside it: the crossings beside it
      // change from row to row.
      {"notched", {{-20, -10, 120, -10, 120, 40, 100, 40, 100, 100, -20, 100, -20, -10}}},
      {"diamond", {{50, -60, 200, 40, 50, 140, -100, 40, 50, -60}}, false, false},
      {"arrow", {{-20, 0, 20, 40, -20, 79, 120, 79, 80, 40, 120, 0, -20, 0}}, false, false},
      // Open: each row's last crossing has no partner.
      {"open on the left", {{150, 130, -50, 130, -50, -40, 150, -40}}},
      {"open on the right", {{-50, -40, 150, -40, 150, 130, -50, 130}}},
      {"far", {Box(-3000000, -2000000, 3000000, 2000000)}},
  };
  std::mt19937 rng(207);
  std::uniform_int_distribution<int32_t> coord(-150, 250);
  for (int round = 0; round < 200; ++round) {
    Area area;
    const int rings = 1 + static_cast<int>(rng() % 3);
    for (int r = 0; r < rings; ++r) {
      Ring ring;
      const int n = 3 + static_cast<int>(rng() % 6);
      for (int k = 0; k < n; ++k) {
        ring.push_back(coord(rng));
        ring.push_back(coord(rng));
      }
      ring.push_back(ring[0]);
      ring.push_back(ring[1]);
      area.push_back(ring);
    }
    cases.push_back({"random", area, rng() % 4 == 0, false});
  }
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    // The area's box, when given, cuts the part too.
    const AreaBox box{10, 25, 60, 75};
    TestMask whole(kW, kH), part(kW, kH);
    ASSERT_EQ(ShowAreaMaskPart(part.get(), &shown), kChartOk);
    const ChartStatus wholeFill = whole.Fill(c.area, c.boxed ? &box : nullptr);
    ASSERT_EQ(part.Fill(c.area, c.boxed ? &box : nullptr), wholeFill) << c.name << " " << i;
    const bool exact = c.axisAligned && !c.boxed;
    const Oracle oracle = OracleFill(exact ? c.area : Area{}, kW, kH);
    for (int32_t y = 0; y < kH; ++y)
      for (int32_t x = 0; x < kW; ++x) {
        const bool in = x >= shown.x0 && x <= shown.x1 && y >= shown.y0 && y <= shown.y1;
        ASSERT_EQ(part.Bit(x, y), in && whole.Bit(x, y))
            << c.name << " " << i << ": " << x << "," << y << "\n"
            << part.Picture() << "\n"
            << whole.Picture();
        if (exact) {
          ASSERT_EQ(whole.Bit(x, y), OracleBit(oracle, kW, x, y)) << c.name << ": " << x << "," << y;
        }
      }
    ASSERT_EQ(BeginAreaFill(part.get(), nullptr, 1), kChartOk);
    ASSERT_EQ(part.CountSet(), 0) << c.name << " " << i;
  }
  // Nothing of the mask shown: nothing is set; the whole again: all of it.
  TestMask t(kW, kH);
  const AreaBox beyond{-5, -5, -1, -1};
  ASSERT_EQ(ShowAreaMaskPart(t.get(), &beyond), kChartOk);
  EXPECT_EQ(t.Fill({around}), kChartOk);
  EXPECT_EQ(t.CountSet(), 0);
  EXPECT_EQ(t.Fill({around}, &shown), kAreaNothingToFill);
  ASSERT_EQ(ShowAreaMaskPart(t.get(), nullptr), kChartOk);
  EXPECT_EQ(t.Fill({around}), kChartOk);
  EXPECT_EQ(t.CountSet(), kW * kH);
  EXPECT_EQ(ShowAreaMaskPart(nullptr, nullptr), kDrawMissingArgument);
}

}  // namespace area_fill_test
