#include "charts/glue/chart_symbols.h"

#include <cstring>

#include "charts/glue/chart_font_data.h"

namespace charts::glue {

namespace {

// The view set-up's three further records, of fonts 0, 1 and 3.
constexpr int32_t kViewFontSlots[] = {9, 10, 11};
constexpr int32_t kViewFontSources[] = {0, 1, 3};
constexpr int32_t kFontRecordCount = kChartFontCount + 3;

// Two bytes a row, the first pixel in the upper nibble: the centre pixel.
constexpr uint8_t kSoundingDot[6] = {0x00, 0x00, 0x0F, 0x00, 0x00, 0x00};

// The fonts' sizes and ranges, for the glyph blocks' static storage; the
// generated sources must match them.
struct FontShape {
  int32_t cellWidth, cellHeight, firstChar, lastChar;
};
constexpr FontShape kFontShapes[kChartFontCount] = {
    {6, 9, 0, 255},   {6, 11, 0, 255},   {7, 13, 0, 255},  {9, 15, 0, 255},   {11, 18, 0, 255},
    {18, 31, 0, 255}, {19, 25, 32, 127}, {25, 38, 0, 255}, {36, 45, 32, 127},
};

constexpr int32_t BlockBytes(const FontShape& f) {
  return (f.lastChar - f.firstChar + 1) * (4 + 1 + f.cellHeight * ((f.cellWidth + 7) / 8 * 4));
}

constexpr int32_t TotalBlockBytes() {
  int32_t total = 0;
  for (const FontShape& f : kFontShapes) total += BlockBytes(f);
  return total;
}

// The expanded glyph blocks (about 470 KB) live in static storage, not on
// the unit's heap.
uint8_t gGlyphBlocks[TotalBlockBytes()];

struct ChartFonts {
  kernel::ChartFont records[kFontRecordCount];
  const uint8_t* blocks[kChartFontCount];
  bool built = false;
};

ChartFonts& Fonts() {
  static ChartFonts fonts;
  return fonts;
}

void PutLittleEndian32(uint8_t* at, uint32_t v) {
  at[0] = static_cast<uint8_t>(v);
  at[1] = static_cast<uint8_t>(v >> 8);
  at[2] = static_cast<uint8_t>(v >> 16);
  at[3] = static_cast<uint8_t>(v >> 24);
}

// One bit a pixel into the glyph block at `block`: the offsets, then per
// glyph the advance and cellHeight rows of rowBytes, 4 bits a pixel, ink 15,
// the lower nibble first, bottom row first (the bit rows are bottom first
// too).
void ExpandFont(const ChartFontSource& f, uint8_t* block) {
  const int32_t glyphs = f.lastChar - f.firstChar + 1;
  const int32_t rowBytes = (f.cellWidth + 7) / 8 * 4;
  const int32_t glyphBytes = 1 + f.cellHeight * rowBytes;
  const int32_t bitRowBytes = (f.cellWidth + 7) / 8;
  const int32_t bitGlyphBytes = 1 + f.cellHeight * bitRowBytes;
  std::memset(block, 0, static_cast<size_t>(glyphs) * (4 + glyphBytes));
  for (int32_t g = 0; g < glyphs; ++g) {
    const uint32_t offset = static_cast<uint32_t>(glyphs * 4 + g * glyphBytes);
    PutLittleEndian32(&block[static_cast<size_t>(g) * 4], offset);
    const uint8_t* bits = f.bits + static_cast<size_t>(g) * bitGlyphBytes;
    uint8_t* glyph = &block[offset];
    glyph[0] = bits[0];
    for (int32_t r = 0; r < f.cellHeight; ++r)
      for (int32_t x = 0; x < f.cellWidth; ++x) {
        if (!((bits[1 + r * bitRowBytes + x / 8] >> (x % 8)) & 1)) continue;
        glyph[1 + r * rowBytes + x / 2] |= static_cast<uint8_t>(x % 2 == 0 ? 0x0F : 0xF0);
      }
  }
}

kernel::ChartFont RecordOf(const ChartFontSource& f, const uint8_t* glyphs) {
  kernel::ChartFont record{};
  std::strncpy(record.name, f.name, sizeof record.name - 1);
  record.glyphs = glyphs;
  record.cellWidth = f.cellWidth;
  record.cellHeight = f.cellHeight;
  record.rowBytes = (f.cellWidth + 7) / 8 * 4;
  record.glyphBytes = 1 + f.cellHeight * record.rowBytes;
  record.firstChar = static_cast<uint8_t>(f.firstChar);
  record.lastChar = static_cast<uint8_t>(f.lastChar);
  record.spacing = f.cellHeight;
  return record;
}

bool BuildFonts() {
  ChartFonts& fonts = Fonts();
  if (fonts.built) return true;
  uint8_t* at = gGlyphBlocks;
  for (int32_t i = 0; i < kChartFontCount; ++i) {
    const ChartFontSource& f = kChartFontSources[i];
    const FontShape& shape = kFontShapes[i];
    if (f.cellWidth != shape.cellWidth || f.cellHeight != shape.cellHeight ||
        f.firstChar != shape.firstChar || f.lastChar != shape.lastChar)
      return false;
    ExpandFont(f, at);
    fonts.blocks[i] = at;
    fonts.records[i] = RecordOf(f, at);
    at += BlockBytes(shape);
  }
  for (int32_t k = 0; k < 3; ++k) {
    const int32_t source = kViewFontSources[k];
    fonts.records[kViewFontSlots[k]] = RecordOf(kChartFontSources[source], fonts.blocks[source]);
  }
  fonts.built = true;
  return true;
}

}  // namespace

const ChartSymbolSet* ChartSymbolSetOf(int32_t slot, int32_t colourMode) {
  // Variant 1 repeats variant 0: the passes always draw in mode 0.
  (void)colourMode;
  for (const ChartSymbolSet& set : kChartSymbolSets)
    if (set.slot == slot) return &set;
  return nullptr;
}

const kernel::ChartFont* ChartFontRecord(int32_t slot) {
  if (slot < 0 || slot >= kFontRecordCount || !BuildFonts()) return nullptr;
  return &Fonts().records[slot];
}

bool LoadChartFonts() {
  if (!BuildFonts()) return false;
  for (int32_t slot = 0; slot < kChartFontCount; ++slot)
    kernel::ChartRegisterFont(&Fonts().records[slot], slot);
  // Registering selects the set on a state; no pass's state is set up
  // here, and each pass selects its own.
  kernel::ChartSurface scratch{};
  kernel::ChartRegisterMarkerSet(&scratch, kSoundingDot, sizeof kSoundingDot, kSoundingMarkerSlot,
                                 3, 3, sizeof kSoundingDot, nullptr, 0);
  return true;
}

kernel::ChartStatus RegisterChartViewData(kernel::ChartSurface* s, int32_t colourMode) {
  if (s == nullptr) return kernel::kDrawMissingArgument;
  if (!BuildFonts()) return kernel::kDrawMissingArgument;
  for (int32_t slot : kViewFontSlots) {
    const kernel::ChartStatus st = kernel::ChartRegisterFont(&Fonts().records[slot], slot);
    if (kernel::IsChartError(st)) return st;
  }
  for (const ChartSymbolSet& base : kChartSymbolSets) {
    const ChartSymbolSet& set = *ChartSymbolSetOf(base.slot, colourMode);
    const kernel::ChartStatus st = kernel::ChartRegisterMarkerSet(
        s, set.images, set.bytesPerImage * set.imageCount, set.slot, set.width, set.height,
        set.bytesPerImage, set.anchors, set.imageCount);
    if (kernel::IsChartError(st)) return st;
  }
  for (const ChartFillPattern& p : kChartFillPatterns) {
    const kernel::ChartStatus st =
        kernel::ChartRegisterPattern(p.bytes, p.slot, p.width, p.height, p.byteCount, p.byteCount);
    if (kernel::IsChartError(st)) return st;
  }
  return kernel::kChartOk;
}

}  // namespace charts::glue
