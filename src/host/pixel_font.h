#pragma once
// A small 5 x 7 pixel font for the labels on the front panel and the status
// lines: capitals (small letters are drawn as capitals), digits and a few
// signs.

#include <cstdint>

#include "host/layer.h"

namespace host {

constexpr int kGlyphWidth = 5;
constexpr int kGlyphHeight = 7;
constexpr int kGlyphAdvance = 6;

// Seven rows, bit 4 the leftmost pixel. Unknown characters give an empty box.
const uint8_t* GlyphRows(char c);

// Width in pixels of `text` at `scale` (no trailing gap).
int TextWidth(const char* text, int scale);

}  // namespace host
