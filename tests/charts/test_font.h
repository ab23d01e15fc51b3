#pragma once
// A bitmap font for the chart tests, built from pictures of its glyphs.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "charts/kernel/chart_draw_state.h"

namespace chart_test_font {

using charts::kernel::ChartFont;

using GlyphRows = std::vector<std::string>;  // top row first; '#' ink 15, '.' 0, hex digits

// A bitmap font in the kernel's layout (offsets, then per glyph a width
// byte and cell-height rows of (cellWidth + 7) / 8 * 4 bytes, bottom row
// first, lower nibble first), in a block of exactly its size so that a read
// past it is caught.
struct TestFont {
  std::unique_ptr<uint8_t[]> block;
  ChartFont font{};

  // widths[i] < 0: the glyph's own width (its rows' length).
  TestFont(uint8_t first, const std::vector<GlyphRows>& glyphs, int32_t cellWidth,
           int32_t cellHeight, const std::vector<int>& widths = {}) {
    const int32_t rowBytes = (cellWidth + 7) / 8 * 4;
    const size_t glyphBytes = 1 + static_cast<size_t>(rowBytes) * cellHeight;
    const size_t size = 4 * glyphs.size() + glyphBytes * glyphs.size();
    block = std::make_unique<uint8_t[]>(size);
    std::fill_n(block.get(), size, 0);
    for (size_t g = 0; g < glyphs.size(); ++g) {
      const uint32_t offset = static_cast<uint32_t>(4 * glyphs.size() + g * glyphBytes);
      for (int b = 0; b < 4; ++b) block[4 * g + b] = static_cast<uint8_t>(offset >> (8 * b));
      uint8_t* glyph = block.get() + offset;
      const GlyphRows& rows = glyphs[g];
      const int w =
          g < widths.size() && widths[g] >= 0 ? widths[g] : static_cast<int>(rows[0].size());
      glyph[0] = static_cast<uint8_t>(w);
      for (int32_t r = 0; r < cellHeight; ++r) {
        const std::string& row = rows[rows.size() - 1 - r];
        for (size_t i = 0; i < row.size(); ++i) {
          const char ch = row[i];
          const uint8_t v = ch == '#' ? 15
                            : ch == '.'
                                ? 0
                                : static_cast<uint8_t>(std::stoi(std::string(1, ch), nullptr, 16));
          glyph[1 + r * rowBytes + i / 2] |= static_cast<uint8_t>(i % 2 ? v << 4 : v);
        }
      }
    }
    snprintf(font.name, sizeof font.name, "Test%02dx%02d", cellWidth, cellHeight);
    font.glyphs = block.get();
    font.cellWidth = cellWidth;
    font.cellHeight = cellHeight;
    font.glyphBytes = static_cast<int32_t>(glyphBytes);
    font.rowBytes = rowBytes;
    font.firstChar = first;
    font.lastChar = static_cast<uint8_t>(first + glyphs.size() - 1);
  }
};

}  // namespace chart_test_font
