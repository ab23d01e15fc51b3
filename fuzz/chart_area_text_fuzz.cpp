// Fuzz target: the area fill, the glyph painters and the image glyphs with
// what a chart's objects hand them: ring points anywhere in the int32 range,
// a pixel box, a clip rectangle, font settings, image numbers and text bytes.
//
// Input: an options byte (bit 0 a box given; bit 1 painting through the
// hatch; bits 2..3 the text direction; bit 4 transparent text; bits 5..6
// the text scale - 1; bit 7 XOR), the box (four int32), the colour and the
// image number (bytes), the font angle (u16, taken modulo 360), the clip
// rectangle (four bytes), a ring count byte, each ring a point count byte
// and its points (int32 x, y), then the text (the rest, up to its first
// zero).
//
// Checked beyond the sanitizers: after the scan every set mask bit lies in
// the dirty rectangle and the edge table is empty; painting, the text and
// the image change no pixel outside the surface's clip rectangle; no call
// answers an error.

#include <memory>
#include <string>
#include <vector>

#include "charts/kernel/area_fill.h"
#include "charts/kernel/chart_draw_state.h"
#include "charts/kernel/chart_glyphs.h"
#include "fuzz_support.h"

using namespace charts::kernel;

namespace {

constexpr int32_t kMaskW = 70, kMaskH = 40;
constexpr int32_t kSurfaceW = 80, kSurfaceH = 40;

// Glyphs 'A'..'H', 5 x 7 cells; 'C' claims a width of 200.
struct FuzzFont {
  static constexpr int32_t kCount = 8, kCellW = 5, kCellH = 7, kRowBytes = 4;
  static constexpr int32_t kGlyphBytes = 1 + kRowBytes * kCellH;
  std::vector<uint8_t> block = std::vector<uint8_t>(4 * kCount + kGlyphBytes * kCount);
  ChartFont font{};
  FuzzFont() {
    for (int32_t g = 0; g < kCount; ++g) {
      const uint32_t offset = 4 * kCount + g * kGlyphBytes;
      for (int b = 0; b < 4; ++b) block[4 * g + b] = static_cast<uint8_t>(offset >> (8 * b));
      block[offset] = static_cast<uint8_t>(g == 2 ? 200 : 1 + g % kCellW);
      for (int32_t i = 1; i < kGlyphBytes; ++i)
        block[offset + i] = static_cast<uint8_t>((g * 37 + i * 11) & 0xFF);
    }
    font = {"Fuzz05x07", block.data(), kCellW, kCellH, kGlyphBytes, kRowBytes, 'A', 'H', 6};
  }
};

// Three 3 x 2 images.
constexpr uint8_t kImages[12] = {0x12, 0x30, 0x40, 0x50, 0xA0, 0xB0,
                                 0x0C, 0x00, 0xFF, 0xF0, 0x0F, 0x00};

uint8_t PixelAt(const std::vector<uint32_t>& raster, int32_t wordsPerRow, int32_t x, int32_t row) {
  return (raster[static_cast<size_t>(row) * wordsPerRow + x / 8] >> (4 * (x % 8))) & 0xF;
}

void CheckOutsideClipUnchanged(const ChartSurface& s, const std::vector<uint32_t>& before,
                               const std::vector<uint32_t>& after) {
  for (int32_t row = 0; row < kSurfaceH; ++row)
    for (int32_t x = 0; x < kSurfaceW; ++x) {
      if (x >= s.clipX0 && x <= s.clipX1 && row >= s.clipY0 && row <= s.clipY1) continue;
      FUZZ_CHECK(PixelAt(before, s.wordsPerRow, x, row) == PixelAt(after, s.wordsPerRow, x, row));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::tInput in(data, size);
  ClearChartDrawTables();
  static const FuzzFont font;
  ChartRegisterFont(&font.font, 0);
  uint8_t hatch[32];
  for (int i = 0; i < 32; ++i) hatch[i] = static_cast<uint8_t>(0x11 << (i % 4));
  ChartRegisterPattern(hatch, 1, 16, 16, 32, 32);

  const uint8_t options = in.Byte();
  AreaBox box{in.Int(), in.Int(), in.Int(), in.Int()};
  const uint8_t colour = in.Byte() & 0xF;
  const uint8_t image = in.Byte();
  const int32_t angle = in.Word() % 360;
  const uint8_t clip[4] = {in.Byte(), in.Byte(), in.Byte(), in.Byte()};

  std::vector<uint32_t> maskRaster(static_cast<size_t>((kMaskW + 31) / 32) * kMaskH);
  auto mask = std::make_unique<AreaFillMask>();
  FUZZ_CHECK(InitAreaFillMask(mask.get(), kMaskW, kMaskH, maskRaster.data()) == kChartOk);
  FUZZ_CHECK(BeginAreaFill(mask.get(), options & 1 ? &box : nullptr, 1) == kChartOk);
  const int rings = in.Byte() % 8;
  std::vector<int32_t> points;
  for (int r = 0; r < rings; ++r) {
    const int count = in.Byte();
    points.clear();
    for (int k = 0; k < 2 * count; ++k) points.push_back(in.Int());
    const ChartStatus added = AddAreaRing(mask.get(), points.data(), count);
    FUZZ_CHECK(added == kChartOk);
  }
  const ChartStatus scanned = RasteriseAreaEdges(mask.get());
  FUZZ_CHECK(scanned == kChartOk || scanned == kAreaNothingToFill);
  FUZZ_CHECK(mask->edgeCount == 0 && mask->activeCount == 0);
  const AreaFillMask& m = *mask;
  for (int32_t r = 0; r < kMaskH; ++r)
    for (int32_t x = 0; x < kMaskW; ++x) {
      if (!((maskRaster[static_cast<size_t>(r) * m.wordsPerRow + x / 32] >> (x % 32)) & 1))
        continue;
      const int32_t y = m.y1 - r;
      FUZZ_CHECK(x >= m.dirtyX0 && x <= m.dirtyX1 && y >= m.dirtyY0 && y <= m.dirtyY1);
    }

  std::vector<uint32_t> raster(static_cast<size_t>(kSurfaceW / 8) * kSurfaceH, 0x12345678u);
  ChartSurface s{};
  ChartInitDrawState(&s, kSurfaceW, kSurfaceH, raster.data());
  s.clipX0 = clip[0] % kSurfaceW;
  s.clipX1 = s.clipX0 + clip[1] % (kSurfaceW - s.clipX0);
  s.clipY0 = clip[2] % kSurfaceH;
  s.clipY1 = s.clipY0 + clip[3] % (kSurfaceH - s.clipY0);
  if (options & 0x80) ChartSetRasterOp(&s, kRasterXor);
  if (options & 2) {
    ChartSetPattern(&s, 1);
    ChartSetPatternOn(&s, 1);
  }
  std::vector<uint32_t> before = raster;
  FUZZ_CHECK(!IsChartError(PaintAreaMask(mask.get(), &s, colour)));
  CheckOutsideClipUnchanged(s, before, raster);

  // The text, from the pen at the middle of the surface.
  ChartSetPatternOn(&s, 0);
  ChartSetFont(&s, 0);
  ChartSetColor(&s, colour);
  ChartSetTextAngle(&s, angle);
  ChartSetTextBackground(&s, (options >> 4) & 1, colour);
  s.textDirection = static_cast<uint8_t>((options >> 2) & 3);
  s.xScale = s.yScale = static_cast<uint8_t>(1 + ((options >> 5) & 3));
  s.penX = kSurfaceW / 2;
  s.penY = kSurfaceH / 2;
  std::string text;
  while (in.RestSize() > 0 && text.size() < 64) {
    const char c = static_cast<char>(in.Byte());
    if (c == '\0') break;
    text += c;
  }
  before = raster;
  FUZZ_CHECK(!IsChartError(ChartDrawText(&s, text.c_str())));
  CheckOutsideClipUnchanged(s, before, raster);

  // An image number as the presentation rules would give it.
  FUZZ_CHECK(ChartRegisterMarkerSet(&s, kImages, sizeof kImages, 20, 3, 2, 4, nullptr, 0) ==
             kChartOk);
  s.imageDirection = s.textDirection;
  s.imageXScale = s.xScale;
  s.imageYScale = s.yScale;
  before = raster;
  FUZZ_CHECK(!IsChartError(DrawSetImage(&s, 20, image % 5)));
  CheckOutsideClipUnchanged(s, before, raster);
  ClearChartDrawTables();
  return 0;
}

void FuzzSeeds(fuzz::tSeeds& seeds) {
  struct tSeed {
    const char* name;
    uint8_t options;
    int32_t box[4];
    std::vector<std::vector<int32_t>> rings;
    const char* text;
  };
  const tSeed list[] = {
      {"square_no_box", 0x00, {0, 0, 0, 0}, {{10, 10, 20, 10, 20, 20, 10, 20, 10, 10}}, "ABC"},
      {"box_with_hole",
       0x01,
       {2, 2, 60, 35},
       {{2, 2, 60, 2, 60, 35, 2, 35, 2, 2}, {10, 10, 20, 10, 20, 20, 10, 20, 10, 10}},
       "HEAD"},
      {"far_vertices_hatched",
       0x02,
       {0, 0, 0, 0},
       {{-16777300, -5000000, 40000000, 12, 30, 9000000, -16777300, -5000000}},
       "CCC"},
      {"turned_scaled_text", 0x6C, {0, 0, 0, 0}, {{5, 5, 9, 30, 40, 8, 5, 5}}, "GAZE\x80"},
      {"box_outside_xor", 0x91, {100, 0, 200, 30}, {{0, 0, 50, 0, 50, 30, 0, 0}}, "BAD"},
  };
  for (const tSeed& s : list) {
    fuzz::tBytes bytes;
    auto put32 = [&](int32_t v) {
      for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    };
    bytes.push_back(s.options);
    for (const int32_t v : s.box) put32(v);
    bytes.insert(bytes.end(), {9, 1, 30, 0, 5, 60, 3, 30});
    bytes.push_back(static_cast<uint8_t>(s.rings.size()));
    for (const auto& ring : s.rings) {
      bytes.push_back(static_cast<uint8_t>(ring.size() / 2));
      for (const int32_t v : ring) put32(v);
    }
    for (const char* c = s.text; *c; ++c) bytes.push_back(static_cast<uint8_t>(*c));
    seeds.emplace_back(s.name, bytes);
  }
}
