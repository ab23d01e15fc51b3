// The area fill and the glyph painters: 100 random 20-vertex polygons, some
// vertices beyond the view, each begun, rasterised and painted (solid and
// through a 16 x 16 hatch) on a 768 x 768 mask and surface; and 10,000
// glyphs through each glyph painter (glyphs per second).

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "charts/kernel/area_fill.h"
#include "charts/kernel/chart_draw_state.h"
#include "charts/kernel/chart_glyphs.h"

using namespace charts::kernel;

namespace area_fill_bench {
namespace {

// Measures two kinds of drawing on a 4-bit-per-pixel chart surface of 768 x 768. The fill
// benchmarks take the same random polygons through an area mask, from begin and ring to edges and
// paint, with or without a pattern. The glyph benchmarks build a font in memory and call one
// painter at 10,000 prepared places. Fonts and patterns go into tables shared by the whole
// process, so each run registers its own and empties the tables at its end. Fixed random seeds
// give the compared variants identical input.
constexpr int32_t kSide = 768;
constexpr int kPolygons = 100;
constexpr int kVertices = 20;
constexpr int kGlyphs = 10000;

// Owns the pixels that s draws into: 8 pixels to a 32-bit word, so 96 words a row. raster must
// keep its size and place while s is in use.
struct Surface {
  std::vector<uint32_t> raster;
  ChartSurface s{};
  Surface() : raster(static_cast<size_t>(kSide / 8) * kSide, 0) {
    ChartInitDrawState(&s, kSide, kSide, raster.data());
  }
};

// Rings closed by repeating their first point; one vertex in ten lies up to
// half a view beyond an edge.
std::vector<std::vector<int32_t>> RandomPolygons() {
  std::mt19937 rng(209);
  std::uniform_int_distribution<int32_t> inside(0, kSide - 1);
  std::uniform_int_distribution<int32_t> beyond(-kSide / 2, kSide + kSide / 2);
  std::vector<std::vector<int32_t>> polygons(kPolygons);
  for (std::vector<int32_t>& ring : polygons) {
    for (int k = 0; k < kVertices; ++k) {
      // One draw decides for both coordinates. The wider range is -384..1152 and includes the
      // view, so some of these vertices still land inside.
      const bool out = rng() % 10 == 0;
      ring.push_back(out ? beyond(rng) : inside(rng));
      ring.push_back(out ? beyond(rng) : inside(rng));
    }
    ring.push_back(ring[0]);
    ring.push_back(ring[1]);
  }
  return polygons;
}

void FillPolygons(benchmark::State& state, bool hatched) {
  Surface surface;
  // The mask takes one bit a pixel: 24 words a row against the surface's 96.
  std::vector<uint32_t> maskRaster(static_cast<size_t>(kSide / 32) * kSide);
  auto mask = std::make_unique<AreaFillMask>();
  InitAreaFillMask(mask.get(), kSide, kSide, maskRaster.data());
  uint8_t hatch[32] = {};
  // Two bytes a row with one bit set, moving one place each row, which makes a diagonal. Row 9
  // sets bit 1 of hatch[19].
  for (int r = 0; r < 16; ++r) hatch[r * 2 + r / 8] = static_cast<uint8_t>(1 << (r % 8));
  if (hatched) {
    ChartRegisterPattern(hatch, 1, 16, 16, 32, 32);
    ChartSetPattern(&surface.s, 1);
    ChartSetPatternOn(&surface.s, 1);
  }
  const auto polygons = RandomPolygons();
  for (auto _ : state) {
    for (const std::vector<int32_t>& ring : polygons) {
      BeginAreaFill(mask.get(), nullptr, 1);
      // The ring holds x and y in turn, so the count is half its size: 42 values are 21 points,
      // the repeated first one included.
      AddAreaRing(mask.get(), ring.data(), static_cast<int32_t>(ring.size() / 2));
      RasteriseAreaEdges(mask.get());
      benchmark::DoNotOptimize(PaintAreaMask(mask.get(), &surface.s, 9));
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kPolygons);
  state.counters["polygons_per_s"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kPolygons, benchmark::Counter::kIsRate);
  // Runs while hatch is still alive, and keeps the pattern out of the next benchmark.
  ClearChartDrawTables();
}

void BM_AreaFillSolid(benchmark::State& state) {
  FillPolygons(state, false);
}
BENCHMARK(BM_AreaFillSolid)->Unit(benchmark::kMillisecond);

void BM_AreaFillHatched(benchmark::State& state) {
  FillPolygons(state, true);
}
BENCHMARK(BM_AreaFillHatched)->Unit(benchmark::kMillisecond);

// A font of 95 glyphs, 8 x 12 cells, ink 15, widths 4..8.
struct BenchFont {
  static constexpr int32_t kCellW = 8, kCellH = 12, kCount = 95;
  // Half a byte a pixel: 8 pixels take 4 bytes, so a glyph is 1 + 4 * 12 = 49 bytes.
  static constexpr int32_t kRowBytes = (kCellW + 7) / 8 * 4;
  static constexpr int32_t kGlyphBytes = 1 + kRowBytes * kCellH;
  std::vector<uint8_t> block;
  ChartFont font{};
  // The block starts with 95 little-endian 4-byte offsets (380 bytes), followed by the glyph
  // records, each a width byte and its rows. Glyph 2 lies at 380 + 2 * 49 = 478, stored as DE 01
  // 00 00, with width 6.
  BenchFont() : block(4 * kCount + kGlyphBytes * kCount) {
    std::mt19937 rng(212);
    for (int32_t g = 0; g < kCount; ++g) {
      const uint32_t offset = 4 * kCount + g * kGlyphBytes;
      for (int b = 0; b < 4; ++b) block[4 * g + b] = static_cast<uint8_t>(offset >> (8 * b));
      block[offset] = static_cast<uint8_t>(4 + g % 5);
      for (int32_t i = 1; i < kGlyphBytes; ++i) {
        const uint32_t bits = rng();
        // A byte is two pixels, and one random bit for each makes it ink 15 or 0.
        block[offset + i] = static_cast<uint8_t>((bits & 1 ? 0x0F : 0) | (bits & 2 ? 0xF0 : 0));
      }
    }
    font = {"Bench08x12", block.data(), kCellW, kCellH, kGlyphBytes, kRowBytes, ' ', '~', 9};
  }
};

using Painter = ChartStatus (*)(ChartSurface*, uint8_t);

void PaintGlyphs(benchmark::State& state, Painter paint) {
  Surface surface;
  BenchFont font;
  ChartRegisterFont(&font.font, 0);
  ChartSetFont(&surface.s, 0);
  std::mt19937 rng(10000);
  struct Place {
    int32_t x, row;
    uint8_t c;
  };
  std::vector<Place> places(kGlyphs);
  // x is at most 759 and the row at least 12, which leaves room in the view for a whole cell to
  // the right and above.
  for (Place& p : places)
    p = {static_cast<int32_t>(rng() % (kSide - BenchFont::kCellW)),
         static_cast<int32_t>(BenchFont::kCellH + rng() % (kSide - BenchFont::kCellH)),
         static_cast<uint8_t>(' ' + rng() % BenchFont::kCount)};
  for (auto _ : state) {
    for (const Place& p : places) {
      // The pen is set for every glyph, so a place does not depend on what the painter before did
      // to it.
      surface.s.penX = p.x;
      surface.s.penY = p.row;
      benchmark::DoNotOptimize(paint(&surface.s, p.c));
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kGlyphs);
  state.counters["glyphs_per_s"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kGlyphs, benchmark::Counter::kIsRate);
  ClearChartDrawTables();
}

void BM_PaintGlyph(benchmark::State& state) {
  PaintGlyphs(state, PaintGlyph);
}
BENCHMARK(BM_PaintGlyph)->Unit(benchmark::kMillisecond);

void BM_PaintGlyphFast(benchmark::State& state) {
  PaintGlyphs(state, PaintGlyphFast);
}
BENCHMARK(BM_PaintGlyphFast)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace area_fill_bench
