#pragma once
// The unit's bitmap fonts: a table of 34 numbered entries, 20 of them
// present. Consecutive present entries form a size family, small to large;
// an empty entry ends a family, and stepping to the next smaller font means
// taking the entry before while it is present.
//
// Character sets. Full sets (fonts 1-5, 8-13): bank 0 blank to "~", the
// Latin-1 letters 0xC0-0xFF but for the multiplication and division signs
// and the Icelandic eth and thorn, and the signs inverted exclamation mark,
// the two angle quotes, degree, plus-minus and inverted question mark
// (fonts 10 and 11 also superscript two and three, the middle dot and, at
// 0x80, the switch lists' on mark, a small filled square);
// bank 1 the Russian letters 0xC0-0xFF, Yo and yo (0x21, 0x31) and the
// blank. Fonts 18-21: printable ASCII (20 and 21 without the grave accent)
// and the degree sign, small letters drawn as capitals, in bank 1 the
// Russian capitals and the blank. Fonts 22, 23: blank, "-", ".", "/",
// digits, ":" and degree; 30: blank, "-", ".", digits, degree; 31: printable
// ASCII without ` ~ ^ { } | \ @ & $, capitals only; 32: 31 with degree, "@"
// and "&"; 33: blank, "-", ".", digits, letters (as capitals) and degree.
//
// A font is constant data: line metrics, a glyph map per character bank
// (bank 0 and bank 1) from character code to glyph index, and a glyph table
// per bank. Glyph 0 of each bank is the missing glyph: every unmapped code
// maps to it, it takes no room (its advance is minus the spacing) and it is
// never drawn. Characters of banks 2 and above show as the missing glyph.
//
// Glyph bitmaps are 1 bit per pixel, rows of rowBits bits (a multiple of 8)
// from the top row down, the most significant bit of each byte first. The
// first M columns (M = the font's outline margin) are blank; the glyph's own
// pixels start there and it is `advance` pixels wide. Right behind the bitmap
// lies the glyph's outline bitmap: the same row length, rows + 2M rows
// starting M rows above the glyph, its set bits being the pixels within M
// pixels of the glyph that are not glyph pixels.
//
// Fonts with a diagonal set (diagSpacing > 0) also hold every glyph drawn at
// 45 degrees for text that runs up and to the right on the raster, laid out
// the same way (M blank columns on the left, the outline bitmap behind).
// Placed with the pen at the top-left corner of the text's line cell, the
// diagonal bitmap's first column lies diagColumnOffset pixels before the pen
// and its first row diagTop rows above it; the pen then moves by
// diagAdvance x 1.4142 + the diagonal spacing along the text.

#include <cstddef>
#include <cstdint>

#include "graphics/layer.h"
#include "kernel/char_bank.h"

namespace graphics {

inline constexpr int kFontTableSize = 34;
// Fonts that text fitting may change: 0..26; the small faces above keep
// their font.
inline constexpr int kLastFittedFont = 26;
// The default font of every control.
inline constexpr int kDefaultFont = 11;

struct tGlyph {
  int16_t advance;  // pixels; a glyph with a negative advance is not drawn
  int16_t rows;     // rows of the bitmap
  int16_t top;      // rows between the top of the line and the first bitmap row
  int16_t rowBits;  // row length in bits, a multiple of 8, >= advance + 2M
  uint8_t diagColumns;
  uint8_t diagRows;
  uint8_t diagRowBits;
  int8_t diagColumnOffset;  // applied negated
  uint8_t diagTop;          // applied negated
  uint8_t diagAdvance;      // along the diagonal, x 1.4142 when drawn
  uint8_t reserved[2];
  const uint8_t* bitmap;      // then the outline bitmap
  const uint8_t* diagBitmap;  // then its outline bitmap; null without one

  int RowBytes() const { return rowBits / 8; }
  const uint8_t* Outline() const { return bitmap ? bitmap + rows * RowBytes() : nullptr; }
  int DiagRowBytes() const { return diagRowBits / 8; }
  const uint8_t* DiagOutline() const {
    return diagBitmap ? diagBitmap + diagRows * DiagRowBytes() : nullptr;
  }
};

class tFont {
 public:
  int16_t height;         // line height in pixels
  uint8_t lineGap;        // added between lines
  uint8_t spacing;        // added after every character
  uint8_t lead;           // subtracted from the line advance; rows above the capitals
  uint8_t capHeight;      // rows of the capitals
  uint8_t outlineMargin;  // M: blank columns beside every glyph, outline thickness
  uint8_t diagMetric1;    // diagonal set: line height / 1.4142 (not used in drawing)
  uint8_t diagSpacing;    // 0: no diagonal set; else the spacing between diagonal glyphs
  uint8_t diagMetric2;    // diagonal set: lead / 1.4142 (not used in drawing)
  uint8_t diagMetric3;    // diagonal set: cap height / 1.4142 (not used in drawing)
  uint8_t map[2][256];    // character code to glyph index, per bank
  uint8_t end;            // 0
  const tGlyph* glyphs[2];

  // A new line starts this many pixels below the previous one.
  int LineAdvance() const { return height + lineGap - lead; }
  bool HasDiagonalSet() const { return diagSpacing != 0; }
  // The glyph of a unit (bank and character); code 10 is a line feed and has
  // no glyph of its own.
  const tGlyph& Glyph(tUnit unit) const {
    const uint8_t bank = UnitBank(unit);
    if (bank > 1) return glyphs[0][0];
    return glyphs[bank][map[bank][UnitChar(unit)]];
  }
};

// The fixed part of both records keeps its byte layout; the pointers that
// follow are as wide as the host's.
static_assert(offsetof(tGlyph, rows) == 2 && offsetof(tGlyph, rowBits) == 6 &&
              offsetof(tGlyph, diagColumns) == 8 && offsetof(tGlyph, diagAdvance) == 13 &&
              offsetof(tGlyph, bitmap) == 16);
static_assert(offsetof(tFont, lineGap) == 2 && offsetof(tFont, diagMetric3) == 10 &&
              offsetof(tFont, map) == 11 && offsetof(tFont, end) == 523);

// Entry index of the font table; null for an empty entry or an index outside
// 0..33.
const tFont* FontEntry(int index);
// True for 0..33 with a present entry.
inline bool IsValidFont(int index) {
  return FontEntry(index) != nullptr;
}

}  // namespace graphics
