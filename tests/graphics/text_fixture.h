#pragma once
// Text tests: a display whose font table is the unit's (or, for entries a
// test sets, fonts of its own), surfaces with distinct levels in the text
// slots, and small helpers for texts and golden rasters.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/fonts.h"
#include "graphics/surface.h"
#include "graphics/text_layout.h"
#include "graphics_fixture.h"

namespace graphics {

class tFontDisplay : public tFakeDisplay {
 public:
  const tFont* Font(int index) override {
    if (index < 0 || index >= kFontTableSize) return nullptr;
    if (overrides[index]) return overrides[index];
    return FontEntry(index);
  }
  const tFont* overrides[kFontTableSize] = {};
};

// A text of bank-0 characters; "\n" is a line feed.
inline tString Text(const std::string& s) {
  return tString::FromText(s.c_str(), static_cast<int32_t>(s.size()));
}

// A text as ASCII with line feeds shown as "|" (banks ignored).
inline std::string Lines(const tString& t) {
  std::string s;
  for (int i = 0; i < t.Length(); ++i) {
    const uint8_t c = UnitChar(t.At(i));
    s += c == 10 ? '|' : static_cast<char>(c);
  }
  return s;
}

// A tiny font built from pictures, for tests that must know every pixel.
// Glyphs: "A" (3 wide), "B" (2 wide), blank (1 wide), "." (1 wide, on the
// baseline); height 6, line gap 1, spacing 1, lead 1, cap height 3,
// outline margin 1. Rows 1..3 are the capitals, row 4 is the baseline row.
class tPictureFont {
 public:
  struct tPicture {
    uint8_t code;
    int top;
    std::vector<std::string> rows;  // '#' ink
  };
  tPictureFont(int height, int gap, int spacing, int lead, int cap, int margin,
               const std::vector<tPicture>& glyphs);
  const tFont* Get() const { return &font_; }

 private:
  tFont font_{};
  std::vector<tGlyph> glyphs_;
  std::vector<std::vector<uint8_t>> bits_;
};

inline tPictureFont::tPictureFont(int height, int gap, int spacing, int lead, int cap, int margin,
                                  const std::vector<tPicture>& glyphs) {
  font_.height = static_cast<int16_t>(height);
  font_.lineGap = static_cast<uint8_t>(gap);
  font_.spacing = static_cast<uint8_t>(spacing);
  font_.lead = static_cast<uint8_t>(lead);
  font_.capHeight = static_cast<uint8_t>(cap);
  font_.outlineMargin = static_cast<uint8_t>(margin);
  glyphs_.resize(glyphs.size() + 1);
  glyphs_[0] = {};
  glyphs_[0].advance = static_cast<int16_t>(-spacing);
  bits_.resize(glyphs.size());
  for (size_t i = 0; i < glyphs.size(); ++i) {
    const tPicture& p = glyphs[i];
    const int w = p.rows.empty() ? 1 : static_cast<int>(p.rows[0].size());
    const int rows = static_cast<int>(p.rows.size());
    const int rowBits = (w + 2 * margin + 7) / 8 * 8, rowBytes = rowBits / 8;
    std::vector<uint8_t>& b = bits_[i];
    b.assign(static_cast<size_t>((2 * rows + 2 * margin) * rowBytes), 0);
    auto ink = [&](int x, int y) {
      return y >= 0 && y < rows && x >= 0 && x < w && p.rows[y][x] == '#';
    };
    auto set = [&](int row, int x) { b[row * rowBytes + x / 8] |= 0x80 >> (x % 8); };
    for (int y = 0; y < rows; ++y)
      for (int x = 0; x < w; ++x)
        if (ink(x, y)) set(y, x + margin);
    // The outline: within margin pixels (Euclidean), not ink.
    for (int y = -margin; y < rows + margin; ++y)
      for (int x = -margin; x < w + margin; ++x) {
        if (ink(x, y)) continue;
        bool near = false;
        for (int dy = -margin; dy <= margin; ++dy)
          for (int dx = -margin; dx <= margin; ++dx)
            if (dx * dx + dy * dy <= margin * margin && ink(x + dx, y + dy)) near = true;
        if (near) set(rows + y + margin, x + margin);
      }
    tGlyph& g = glyphs_[i + 1];
    g = {};
    g.advance = static_cast<int16_t>(p.rows.empty() ? 1 : w);
    g.rows = static_cast<int16_t>(rows);
    g.top = static_cast<int16_t>(p.top);
    g.rowBits = static_cast<int16_t>(rowBits);
    g.bitmap = b.data();
    font_.map[0][p.code] = static_cast<uint8_t>(i + 1);
  }
  font_.glyphs[0] = glyphs_.data();
  font_.glyphs[1] = glyphs_.data();
}

// Text tests on a fake display with the unit's fonts. Slots: text 1 -> 'a'
// (10), slot 2 (outlines) -> 2, 3 (shadowed text) -> 3, 4 (shadow) -> 4,
// emphasis 10/12/14/15 -> a, c, e, f; 11 and 13 (selection boxes) -> b, d.
class TextTest : public ::testing::Test {
 protected:
  tSurface* Make(int canvasW, int canvasH) {
    tHandle h;
    EXPECT_EQ(CreateSurface(display, static_cast<int16_t>(canvasW), static_cast<int16_t>(canvasH),
                            false, 0, h),
              0);
    handles.push_back(h);
    tSurface* s = static_cast<tSurface*>(h.Get());
    for (int slot = 0; slot < kColorSlots; ++slot) s->SetColorValue(slot, slot);
    s->SetColorValue(kSlotText, 9);
    return s;
  }
  void TearDown() override { handles.clear(); }
  tFontDisplay display;
  std::vector<tHandle> handles;
};

// Bounding box of the pixels of a level (or of any non-zero level when
// level is -1), in canvas coordinates.
struct tBox {
  int x1 = 1 << 30, y1 = 1 << 30, x2 = -(1 << 30), y2 = -(1 << 30);
  bool Empty() const { return x1 > x2; }
};
inline tBox CanvasBox(const tSurface& s, int level = -1) {
  tBox b;
  const int w = s.Raster().width, h = s.Raster().height;
  for (int sy = 0; sy < h; ++sy)
    for (int sx = 0; sx < w; ++sx) {
      const int v = s.GetPixel(sx, sy);
      if (v == 0 || (level >= 0 && v != level)) continue;
      const int cx = sy, cy = w - 1 - sx;
      b.x1 = std::min(b.x1, cx);
      b.x2 = std::max(b.x2, cx);
      b.y1 = std::min(b.y1, cy);
      b.y2 = std::max(b.y2, cy);
    }
  return b;
}

}  // namespace graphics
