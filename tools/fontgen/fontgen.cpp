// fontgen: makes the unit's bitmap font tables (src/graphics/generated/)
// from the DejaVu faces, rasterised with FreeType, and from the hand-drawn
// 5-pixel faces below. Not part of the build; see README.md beside it.
//
// Every font keeps the unit's metrics: a line of H rows whose capitals sit on
// rows lead .. lead + cap - 1 (the baseline is row lead + cap), glyphs as wide
// as their ink (the font's spacing keeps them apart), digits all as wide as
// the widest digit. Each glyph bitmap has M blank columns on its left and at
// least M on its right, and is followed by its outline bitmap (the pixels
// within M pixels of the glyph that are not glyph pixels, M rows more above
// and below). Fonts with a diagonal set also get every glyph drawn at 45
// degrees for text that runs up and to the right.

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "kernel/char_bank.h"

using kernel::MakeUnit;
using kernel::tUnit;
using kernel::UnitToCodePoint;
using kernel::UnitToUpper;

namespace {

// ---------------------------------------------------------------------------
// Pixel images

struct tImage {
  int w = 0, h = 0;
  std::vector<uint8_t> px;  // w * h, 0 or 1
  tImage() = default;
  tImage(int width, int height) : w(width), h(height), px(static_cast<size_t>(w * h), 0) {}
  int At(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h ? px[y * w + x] : 0; }
  void Set(int x, int y, int v = 1) {
    if (x >= 0 && y >= 0 && x < w && y < h) px[y * w + x] = static_cast<uint8_t>(v);
  }
  bool ColumnEmpty(int x) const {
    for (int y = 0; y < h; ++y)
      if (At(x, y)) return false;
    return true;
  }
  bool RowEmpty(int y) const {
    for (int x = 0; x < w; ++x)
      if (At(x, y)) return false;
    return true;
  }
  bool ColumnsEqual(int a, int b) const {
    for (int y = 0; y < h; ++y)
      if (At(a, y) != At(b, y)) return false;
    return true;
  }
};

// Ink cut to its bounding box; *dx, *dy receive the box's corner.
tImage Trim(const tImage& in, int* dx, int* dy) {
  int x0 = 0, x1 = in.w - 1, y0 = 0, y1 = in.h - 1;
  while (x0 <= x1 && in.ColumnEmpty(x0)) ++x0;
  while (x1 >= x0 && in.ColumnEmpty(x1)) --x1;
  while (y0 <= y1 && in.RowEmpty(y0)) ++y0;
  while (y1 >= y0 && in.RowEmpty(y1)) --y1;
  *dx = x0;
  *dy = y0;
  if (x0 > x1 || y0 > y1) return tImage();
  tImage out(x1 - x0 + 1, y1 - y0 + 1);
  for (int y = 0; y < out.h; ++y)
    for (int x = 0; x < out.w; ++x) out.Set(x, y, in.At(x + x0, y + y0));
  return out;
}

// Widens (delta > 0) or narrows an ink image by whole columns, repeating or
// dropping columns near the middle; a dropped column is one that equals its
// neighbour where there is one, so strokes keep their shape.
tImage AdjustWidth(tImage img, int delta) {
  while (delta != 0 && img.w > 1) {
    const double mid = (img.w - 1) / 2.0;
    int best = -1;
    double bestScore = 1e9;
    for (int x = 1; x < img.w; ++x) {
      const double score = std::fabs(x - 0.5 - mid) + (img.ColumnsEqual(x, x - 1) ? 0 : 100);
      if (score < bestScore) {
        bestScore = score;
        best = x;
      }
    }
    tImage out(img.w + (delta > 0 ? 1 : -1), img.h);
    for (int y = 0; y < img.h; ++y) {
      int ox = 0;
      for (int x = 0; x < img.w; ++x) {
        if (delta < 0 && x == best) continue;
        out.Set(ox++, y, img.At(x, y));
        if (delta > 0 && x == best) out.Set(ox++, y, img.At(x, y));
      }
    }
    img = out;
    delta += delta > 0 ? -1 : 1;
  }
  return img;
}

// The pixels within m pixels (Euclidean) of the ink that are not ink, on a
// canvas m pixels larger on every side.
tImage OutlineOf(const tImage& ink, int m) {
  tImage out(ink.w + 2 * m, ink.h + 2 * m);
  for (int y = 0; y < ink.h; ++y)
    for (int x = 0; x < ink.w; ++x) {
      if (!ink.At(x, y)) continue;
      for (int dy = -m; dy <= m; ++dy)
        for (int dx = -m; dx <= m; ++dx)
          if (dx * dx + dy * dy <= m * m) out.Set(x + m + dx, y + m + dy);
    }
  for (int y = 0; y < ink.h; ++y)
    for (int x = 0; x < ink.w; ++x)
      if (ink.At(x, y)) out.Set(x + m, y + m, 0);
  return out;
}

// ---------------------------------------------------------------------------
// The hand-drawn 5-pixel faces (fonts 30..32): capitals, digits and signs.

struct tDrawn {
  char32_t cp;
  std::vector<const char*> rows;
};

const std::vector<tDrawn>& TinyGlyphs() {
  static const std::vector<tDrawn> glyphs = {
      {U'0', {"###", "#.#", "#.#", "#.#", "###"}},
      {U'1', {".#.", "##.", ".#.", ".#.", "###"}},
      {U'2', {"###", "..#", "###", "#..", "###"}},
      {U'3', {"###", "..#", ".##", "..#", "###"}},
      {U'4', {"#.#", "#.#", "###", "..#", "..#"}},
      {U'5', {"###", "#..", "###", "..#", "###"}},
      {U'6', {"###", "#..", "###", "#.#", "###"}},
      {U'7', {"###", "..#", "..#", ".#.", ".#."}},
      {U'8', {"###", "#.#", "###", "#.#", "###"}},
      {U'9', {"###", "#.#", "###", "..#", "###"}},
      {U'A', {".#.", "#.#", "###", "#.#", "#.#"}},
      {U'B', {"##.", "#.#", "##.", "#.#", "##."}},
      {U'C', {".##", "#..", "#..", "#..", ".##"}},
      {U'D', {"##.", "#.#", "#.#", "#.#", "##."}},
      {U'E', {"###", "#..", "##.", "#..", "###"}},
      {U'F', {"###", "#..", "##.", "#..", "#.."}},
      {U'G', {".##", "#..", "#.#", "#.#", ".##"}},
      {U'H', {"#.#", "#.#", "###", "#.#", "#.#"}},
      {U'I', {"###", ".#.", ".#.", ".#.", "###"}},
      {U'J', {"..#", "..#", "..#", "#.#", ".#."}},
      {U'K', {"#.#", "#.#", "##.", "#.#", "#.#"}},
      {U'L', {"#..", "#..", "#..", "#..", "###"}},
      {U'M', {"#...#", "##.##", "#.#.#", "#...#", "#...#"}},
      {U'N', {"#..#", "##.#", "#.##", "#..#", "#..#"}},
      {U'O', {".#.", "#.#", "#.#", "#.#", ".#."}},
      {U'P', {"##.", "#.#", "##.", "#..", "#.."}},
      {U'Q', {".#.", "#.#", "#.#", "##.", ".##"}},
      {U'R', {"##.", "#.#", "##.", "#.#", "#.#"}},
      {U'S', {".##", "#..", ".#.", "..#", "##."}},
      {U'T', {"###", ".#.", ".#.", ".#.", ".#."}},
      {U'U', {"#.#", "#.#", "#.#", "#.#", "###"}},
      {U'V', {"#.#", "#.#", "#.#", "#.#", ".#."}},
      {U'W', {"#...#", "#...#", "#.#.#", "##.##", "#...#"}},
      {U'X', {"#.#", "#.#", ".#.", "#.#", "#.#"}},
      {U'Y', {"#.#", "#.#", ".#.", ".#.", ".#."}},
      {U'Z', {"###", "..#", ".#.", "#..", "###"}},
      {U'!', {"#", "#", "#", ".", "#"}},
      {U'"', {"#.#", "#.#", "...", "...", "..."}},
      {U'#', {"#.#", "###", "#.#", "###", "#.#"}},
      {U'%', {"#.#", "..#", ".#.", "#..", "#.#"}},
      {U'\'', {"#", "#", ".", ".", "."}},
      {U'(', {".#", "#.", "#.", "#.", ".#"}},
      {U')', {"#.", ".#", ".#", ".#", "#."}},
      {U'*', {"#.#", ".#.", "#.#", "...", "..."}},
      {U'+', {"...", ".#.", "###", ".#.", "..."}},
      {U',', {"..", "..", "..", ".#", "#."}},
      {U'-', {"...", "...", "###", "...", "..."}},
      {U'.', {".", ".", ".", ".", "#"}},
      {U'/', {"..#", "..#", ".#.", "#..", "#.."}},
      {U':', {".", "#", ".", "#", "."}},
      {U';', {"..", ".#", "..", ".#", "#."}},
      {U'<', {"..#", ".#.", "#..", ".#.", "..#"}},
      {U'=', {"...", "###", "...", "###", "..."}},
      {U'>', {"#..", ".#.", "..#", ".#.", "#.."}},
      {U'?', {"###", "..#", ".##", "...", ".#."}},
      {U'[', {"##", "#.", "#.", "#.", "##"}},
      {U']', {"##", ".#", ".#", ".#", "##"}},
      {U'_', {"...", "...", "...", "...", "###"}},
      {U'\u00B0', {".#.", "#.#", ".#.", "...", "..."}},
      {U'@', {".##.", "#..#", "#.##", "#...", ".###"}},
      {U'&', {".#..", "#.#.", ".#..", "#.#.", ".#.#"}},
  };
  return glyphs;
}

// ---------------------------------------------------------------------------
// Font descriptions

enum class tSet {
  kFull,         // blank to "~" and most Latin-1 letters and signs
  kFullPlus,     // the same with three more signs
  kCaps,         // printable ASCII (small letters drawn as capitals) and the degree sign
  kCapsLess,     // as kCaps without the grave accent
  kNumbersBig,   // blank - . / digits : degree
  kNumbersTiny,  // blank - . digits degree
  kTiny,         // printable ASCII less ten signs, capitals only
  kTinyPlus,     // as kTiny with the degree sign, "@" and "&"
  kCapsDigits,   // blank - . digits letters degree
};

enum class tBank1 { kNone, kFull, kCaps };

struct tFontSpec {
  int number;
  int height, lineGap, spacing, lead, cap, margin;
  int diagSpacing;   // 0: no diagonal set
  const char* face;  // DejaVu file name; null for the hand-drawn faces
  tSet set;
  tBank1 bank1;
  int blank;                      // blank advance; -1: from the cap height
  std::map<char32_t, int> widen;  // ink width changes of single glyphs
  int widthPercent = 100;         // the face drawn narrower than its height gives
};

// Font 11 is sized so that its capitals A-D measure A + B = 21 and C + D =
// 23 pixels, the widths that the unit's own layout figures are worked in.
const std::vector<tFontSpec>& Specs() {
  static const std::vector<tFontSpec> specs = {
      {1, 9, 1, 1, 2, 5, 1, 0, "DejaVuSans.ttf", tSet::kFull, tBank1::kNone, -1, {}},
      {2, 11, 1, 1, 2, 7, 2, 1, "DejaVuSans.ttf", tSet::kFull, tBank1::kFull, -1, {}},
      {3, 13, 1, 1, 3, 8, 2, 0, "DejaVuSans.ttf", tSet::kFull, tBank1::kFull, -1, {}},
      {4, 16, 2, 2, 3, 10, 2, 0, "DejaVuSans.ttf", tSet::kFull, tBank1::kFull, -1, {}},
      {5, 18, 2, 2, 3, 12, 2, 0, "DejaVuSans.ttf", tSet::kFull, tBank1::kFull, -1, {}},
      {8, 12, 1, 1, 3, 7, 2, 0, "DejaVuSansCondensed-Bold.ttf", tSet::kFull, tBank1::kFull, -1, {}, 75},
      {9, 13, 1, 1, 3, 8, 2, 1, "DejaVuSansCondensed-Bold.ttf", tSet::kFull, tBank1::kFull, -1, {}, 75},
      {10, 16, 2, 1, 3, 10, 2, 1, "DejaVuSansCondensed-Bold.ttf", tSet::kFullPlus, tBank1::kFull, -1, {}, 75},
      {11,
       18,
       2,
       2,
       3,
       12,
       2,
       2,
       "DejaVuSansCondensed-Bold.ttf",
       tSet::kFullPlus,
       tBank1::kFull,
       1,
       {{U'B', 1}, {U'C', 2}, {U'D', 2}},
       75},
      {12,
       23,
       2,
       2,
       4,
       15,
       2,
       0,
       "DejaVuSansCondensed-Bold.ttf",
       tSet::kFull,
       tBank1::kFull,
       -1,
       {}},
      {13, 23, 2, 2, 4, 15, 2, 2, "DejaVuSansCondensed-Bold.ttf", tSet::kFull, tBank1::kFull, -1, {}, 75},
      {18,
       13,
       1,
       1,
       3,
       8,
       2,
       0,
       "DejaVuSansCondensed-Bold.ttf",
       tSet::kCaps,
       tBank1::kCaps,
       -1,
       {}},
      {19,
       16,
       2,
       1,
       3,
       10,
       2,
       0,
       "DejaVuSansCondensed-Bold.ttf",
       tSet::kCaps,
       tBank1::kCaps,
       -1,
       {}},
      {20,
       18,
       2,
       2,
       3,
       12,
       2,
       0,
       "DejaVuSansCondensed-Bold.ttf",
       tSet::kCapsLess,
       tBank1::kCaps,
       -1,
       {}},
      {21,
       23,
       2,
       2,
       4,
       15,
       2,
       0,
       "DejaVuSansCondensed-Bold.ttf",
       tSet::kCapsLess,
       tBank1::kCaps,
       -1,
       {}},
      {22,
       22,
       2,
       2,
       0,
       22,
       2,
       0,
       "DejaVuSansCondensed-Bold.ttf",
       tSet::kNumbersBig,
       tBank1::kNone,
       -1,
       {}},
      {23,
       29,
       2,
       3,
       0,
       29,
       2,
       0,
       "DejaVuSansCondensed-Bold.ttf",
       tSet::kNumbersBig,
       tBank1::kNone,
       -1,
       {}},
      {30, 5, 1, 1, 0, 5, 0, 0, nullptr, tSet::kNumbersTiny, tBank1::kNone, 1, {}},
      {31, 5, 1, 1, 0, 5, 2, 0, nullptr, tSet::kTiny, tBank1::kNone, 1, {}},
      {32, 5, 1, 1, 0, 5, 2, 0, nullptr, tSet::kTinyPlus, tBank1::kNone, 1, {}},
      {33, 12, 1, 1, 3, 7, 2, 0, "DejaVuSans-Bold.ttf", tSet::kCapsDigits, tBank1::kNone, -1, {}},
  };
  return specs;
}

// One mapped code: the character it stands for and the character whose
// glyph it shows (capitals-only fonts show small letters as capitals).
struct tCode {
  int code;
  char32_t shown;
};

bool InTinySet(char32_t c, bool plus) {
  static const std::u32string dropped = U"`~^{}|\\@&$";
  if (c == U'\u00B0') return plus;
  if (c < 0x20 || c > 0x7E) return false;
  if (plus && (c == U'@' || c == U'&')) return true;
  return dropped.find(c) == std::u32string::npos;
}

std::vector<tCode> Bank0Codes(tSet set) {
  std::vector<tCode> codes;
  auto upper = [](int c) -> char32_t { return (c >= 'a' && c <= 'z') ? c - 32 : c; };
  switch (set) {
    case tSet::kFull:
    case tSet::kFullPlus: {
      for (int c = 0x20; c <= 0x7E; ++c) codes.push_back({c, static_cast<char32_t>(c)});
      std::vector<int> latin = {0xA1, 0xAB, 0xB0, 0xB1, 0xBB, 0xBF};
      if (set == tSet::kFullPlus) latin.insert(latin.end(), {0xB2, 0xB3, 0xB7});
      for (int c = 0xC0; c <= 0xFF; ++c)
        if (c != 0xD0 && c != 0xD7 && c != 0xDE && c != 0xF0 && c != 0xF7 && c != 0xFE)
          latin.push_back(c);
      std::sort(latin.begin(), latin.end());
      for (int c : latin) codes.push_back({c, static_cast<char32_t>(c)});
      break;
    }
    case tSet::kCaps:
    case tSet::kCapsLess:
      for (int c = 0x20; c <= 0x7E; ++c)
        if (!(set == tSet::kCapsLess && c == '`')) codes.push_back({c, upper(c)});
      codes.push_back({0xB0, U'\u00B0'});
      break;
    case tSet::kNumbersBig:
    case tSet::kNumbersTiny:
      for (int c : {0x20, 0x2D, 0x2E, 0x2F, 0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38,
                    0x39, 0x3A, 0xB0})
        if (set == tSet::kNumbersBig || (c != '/' && c != ':'))
          codes.push_back({c, static_cast<char32_t>(c)});
      break;
    case tSet::kTiny:
    case tSet::kTinyPlus:
      for (int c = 0x20; c <= 0x7E; ++c)
        if (InTinySet(upper(c), set == tSet::kTinyPlus)) codes.push_back({c, upper(c)});
      if (set == tSet::kTinyPlus) codes.push_back({0xB0, U'\u00B0'});
      break;
    case tSet::kCapsDigits:
      for (int c = 0x20; c <= 0x7E; ++c)
        if (c == ' ' || c == '-' || c == '.' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
            (c >= 'a' && c <= 'z'))
          codes.push_back({c, upper(c)});
      codes.push_back({0xB0, U'\u00B0'});
      break;
  }
  return codes;
}

// Bank 1: the Russian letters (with Yo) and the blank.
std::vector<tCode> Bank1Codes(tBank1 kind) {
  std::vector<tCode> codes;
  if (kind == tBank1::kNone) return codes;
  std::vector<int> letters = {0x20, 0x21, 0x31};
  for (int c = 0xC0; c <= 0xFF; ++c) letters.push_back(c);
  std::sort(letters.begin(), letters.end());
  for (int c : letters) {
    const char32_t cp = UnitToCodePoint(MakeUnit(1, static_cast<uint8_t>(c)));
    tUnit shown = MakeUnit(1, static_cast<uint8_t>(c));
    if (kind == tBank1::kCaps) shown = UnitToUpper(shown);
    codes.push_back({c, kind == tBank1::kCaps ? UnitToCodePoint(shown) : cp});
  }
  return codes;
}

// ---------------------------------------------------------------------------
// Glyphs

struct tGlyphData {
  char32_t cp = 0;
  int advance = 0;
  int top = 0;      // row of the first ink row in the line
  int inkLeft = 0;  // blank columns in front of the ink, within the advance
  tImage ink;       // trimmed
  // Diagonal set
  bool hasDiag = false;
  tImage diag;               // trimmed ink, drawn at 45 degrees
  int diagX = 0, diagY = 0;  // corner of the trimmed ink relative to the pen
  int diagAdvance = 0;
};

FT_Library gLibrary;

struct tFace {
  FT_Face face = nullptr;
  double unhintedCap = 0;  // the sizer's height unhinted, in pixels
  int raise = 0;           // rows every glyph is raised by
  int size = 0;            // the character size, 1/64 points at 72 dpi
  int widthPercent = 100;  // the width of all but the capital letters
};

bool IsCapitalLetter(char32_t cp) {
  return (cp >= U'A' && cp <= U'Z') || (cp >= 0xC0 && cp <= 0xDE && cp != 0xD7) ||
         (cp >= 0x0400 && cp <= 0x042F);
}

// Narrowed faces draw every character but the capitals narrower than their
// height gives, with the same height and the same vertical hinting: the
// capitals keep the widths the unit's layout figures are worked in, the
// small letters, digits and signs take the room a line of the unit holds.
void SizeFor(const tFace& f, char32_t cp) {
  const int width = IsCapitalLetter(cp) ? f.size : f.size * f.widthPercent / 100;
  FT_Set_Char_Size(f.face, width, f.size, 72, 72);
}

std::string gFontDir;

// sizer: the character whose height must be exactly cap rows (H for
// lettered fonts; 0, round and overshooting, for the number fonts).
tFace OpenFace(const char* file, int cap, char32_t sizer, int widthPercent = 100) {
  tFace f;
  const std::string path = gFontDir + "/" + file;
  if (FT_New_Face(gLibrary, path.c_str(), 0, &f.face)) {
    std::fprintf(stderr, "cannot open %s\n", path.c_str());
    std::exit(1);
  }
  // The middle of the first run of sizes whose hinted sizer is exactly
  // `rows` rows high; cap rows when some size gives them, else one row less
  // (hinting may step over a height).
  auto height = [&](int size, int* top) {
    FT_Set_Char_Size(f.face, 0, size, 72, 72);
    FT_Load_Char(f.face, sizer, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME);
    *top = f.face->glyph->bitmap_top;
    return static_cast<int>(f.face->glyph->bitmap.rows);
  };
  int best = -1, last = -1, top = 0;
  for (int rows = cap; rows >= cap - 1 && best < 0; --rows) {
    for (int size = rows * 64; size <= cap * 64 * 2; size += 2) {
      if (height(size, &top) != rows) {
        if (best >= 0) break;
        continue;
      }
      if (best < 0) best = size;
      last = size;
    }
  }
  if (best < 0) {
    std::fprintf(stderr, "%s: no size gives %d rows\n", file, cap);
    std::exit(1);
  }
  const int size = (best + last) / 2;
  const int rows = height(size, &top);
  f.size = size;
  f.widthPercent = widthPercent;
  // The sizer's bottom row (an overshoot below the baseline included) goes
  // on the baseline's row above.
  f.raise = rows - top;
  FT_Load_Char(f.face, sizer, FT_LOAD_NO_HINTING);
  FT_BBox box;
  FT_Outline_Get_CBox(&f.face->glyph->outline, &box);
  f.unhintedCap = (box.yMax - box.yMin) / 64.0;
  return f;
}

// The hinted monochrome rendering of a character: ink and its position
// relative to the baseline origin (left column, rows above the baseline).
bool RenderMono(const tFace& f, char32_t cp, tImage* ink, int* left, int* above) {
  SizeFor(f, cp);
  const FT_UInt index = FT_Get_Char_Index(f.face, cp);
  if (index == 0 && cp != U' ') {
    std::fprintf(stderr, "face lacks U+%04X\n", static_cast<unsigned>(cp));
    std::exit(1);
  }
  FT_Load_Glyph(f.face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME);
  const FT_GlyphSlot g = f.face->glyph;
  const FT_Bitmap& b = g->bitmap;
  tImage raw(static_cast<int>(b.width), static_cast<int>(b.rows));
  for (int y = 0; y < raw.h; ++y)
    for (int x = 0; x < raw.w; ++x)
      raw.Set(x, y, (b.buffer[y * b.pitch + (x >> 3)] >> (7 - (x & 7))) & 1);
  int dx = 0, dy = 0;
  *ink = Trim(raw, &dx, &dy);
  *left = g->bitmap_left + dx;
  *above = g->bitmap_top - dy;
  return true;
}

// The character drawn at 45 degrees: the unhinted outline, its ink moved to
// start at the pen, stretched to width inkWidth and to capitals of cap rows,
// turned so that the text runs up and to the right, with the line's top-left
// corner (baseline + lead + cap across the text) at the pen. Grey coverage
// of at least a third counts as ink, so that thin strokes stay joined.
void RenderDiagonal(const tFace& f, char32_t cp, int inkLeft, int inkWidth, int baselineRow,
                    int cap, tImage* ink, int* x0, int* y0) {
  *ink = tImage();
  if (inkWidth <= 0) return;
  SizeFor(f, cp);
  FT_Load_Glyph(f.face, FT_Get_Char_Index(f.face, cp), FT_LOAD_NO_HINTING);
  FT_Glyph glyph;
  FT_Get_Glyph(f.face->glyph, &glyph);
  FT_Outline* outline = &reinterpret_cast<FT_OutlineGlyph>(glyph)->outline;
  FT_BBox box;
  FT_Outline_Get_CBox(outline, &box);
  if (box.xMax <= box.xMin) {
    FT_Done_Glyph(glyph);
    return;
  }
  FT_Outline_Translate(outline, -box.xMin, 0);
  const double sx = inkWidth * 64.0 / (box.xMax - box.xMin) * (1.0 - 0.5 / inkWidth);
  const double sy = cap / f.unhintedCap;
  const double c = std::sqrt(0.5);
  // Stretch, then turn counter-clockwise by 45 degrees (y up).
  FT_Matrix m;
  m.xx = static_cast<FT_Fixed>(std::lround(c * sx * 65536));
  m.xy = static_cast<FT_Fixed>(std::lround(-c * sy * 65536));
  m.yx = static_cast<FT_Fixed>(std::lround(c * sx * 65536));
  m.yy = static_cast<FT_Fixed>(std::lround(c * sy * 65536));
  FT_Outline_Transform(outline, &m);
  // The baseline origin lies baselineRow across the text from the pen:
  // (b, b) / sqrt 2 with y down, i.e. (b, -b) / sqrt 2 with y up. Half a
  // pixel more along x centres the stroke on the pixel grid.
  // The ink's own offset along the text (centred digits) moves it by
  // (a, a) / sqrt 2 with y up.
  const double b = baselineRow * c, a = inkLeft * c;
  FT_Outline_Translate(outline, static_cast<FT_Pos>(std::lround((b + a + 0.25) * 64)),
                       static_cast<FT_Pos>(std::lround((a - b) * 64)));
  FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1);
  const FT_BitmapGlyph bg = reinterpret_cast<FT_BitmapGlyph>(glyph);
  const FT_Bitmap& bm = bg->bitmap;
  // A small mark can fall below the threshold everywhere: then the
  // threshold drops until something shows.
  tImage raw;
  for (int threshold : {85, 40, 1}) {
    raw = tImage(static_cast<int>(bm.width), static_cast<int>(bm.rows));
    for (int y = 0; y < raw.h; ++y)
      for (int x = 0; x < raw.w; ++x)
        raw.Set(x, y, bm.buffer[y * bm.pitch + x] >= threshold ? 1 : 0);
    int dummyX, dummyY;
    if (Trim(raw, &dummyX, &dummyY).h > 0) break;
  }
  int dx = 0, dy = 0;
  *ink = Trim(raw, &dx, &dy);
  *x0 = bg->left + dx;
  *y0 = -bg->top + dy;
  FT_Done_Glyph(glyph);
}

int BlankAdvance(const tFontSpec& s) {
  if (s.blank >= 0) return s.blank;
  const int gap = static_cast<int>(std::lround(0.42 * s.cap));
  return std::max(1, gap - 2 * s.spacing);
}

const tDrawn* FindDrawn(char32_t cp) {
  for (const tDrawn& d : TinyGlyphs())
    if (d.cp == cp) return &d;
  return nullptr;
}

tGlyphData MakeGlyph(const tFontSpec& s, const tFace* face, char32_t cp, int* clipped) {
  tGlyphData g;
  g.cp = cp;
  if (cp == U' ') {
    g.advance = BlankAdvance(s);
    return g;
  }
  const int baseline = s.lead + s.cap;
  int left = 0, above = 0;
  tImage ink;
  if (face) {
    RenderMono(*face, cp, &ink, &left, &above);
    above += face->raise;
  } else {
    const tDrawn* d = FindDrawn(cp);
    if (!d) {
      std::fprintf(stderr, "no drawn glyph for U+%04X\n", static_cast<unsigned>(cp));
      std::exit(1);
    }
    ink =
        tImage(static_cast<int>(std::string(d->rows[0]).size()), static_cast<int>(d->rows.size()));
    for (int y = 0; y < ink.h; ++y)
      for (int x = 0; x < ink.w; ++x) ink.Set(x, y, d->rows[y][x] == '#');
    above = s.cap;
  }
  auto w = s.widen.find(cp);
  if (w != s.widen.end()) ink = AdjustWidth(ink, w->second);
  int top = baseline - above;
  // Signs that reach below the line move up into the room above them.
  const bool letter = (cp >= U'A' && cp <= U'Z') || (cp >= U'a' && cp <= U'z') || cp >= 0xC0;
  const int below = top + ink.h - s.height;
  if (below > 0 && !letter) top -= std::min(below, std::max(0, top));
  // Accents that reach above the line lose the blank rows between them and
  // the letter, from the top down.
  for (int y = 1; top < 0 && y < ink.h - 1; ++y) {
    if (!ink.RowEmpty(y) || ink.RowEmpty(y - 1)) continue;
    tImage shorter(ink.w, ink.h - 1);
    for (int r = 0; r < shorter.h; ++r)
      for (int x = 0; x < ink.w; ++x) shorter.Set(x, r, ink.At(x, r < y ? r : r + 1));
    ink = shorter;
    ++top;
    --y;
  }
  // What still lies outside the line is cut off.
  int first = 0, last = ink.h - 1;
  while (top + first < 0) ++first;
  while (top + last >= s.height) --last;
  if (ink.h - (last - first + 1) > 0 && std::getenv("FONTGEN_VERBOSE"))
    std::fprintf(stderr, "font %d U+%04X: %d rows cut\n", s.number, static_cast<unsigned>(cp),
                 ink.h - (last - first + 1));
  *clipped += ink.h - (last - first + 1);
  tImage cut(ink.w, std::max(0, last - first + 1));
  for (int y = 0; y < cut.h; ++y)
    for (int x = 0; x < cut.w; ++x) cut.Set(x, y, ink.At(x, y + first));
  int dx = 0, dy = 0;
  g.ink = Trim(cut, &dx, &dy);
  g.top = top + first + dy;
  g.advance = g.ink.w;
  return g;
}

// ---------------------------------------------------------------------------
// Output

std::string Hex(int v) {
  char b[16];
  std::snprintf(b, sizeof b, "0x%02X", v & 0xFF);
  return b;
}

std::string CharName(char32_t cp) {
  char b[64];
  if (cp >= 0x21 && cp <= 0x7E && cp != '\\')
    std::snprintf(b, sizeof b, "U+%04X '%c'", static_cast<unsigned>(cp), static_cast<char>(cp));
  else
    std::snprintf(b, sizeof b, "U+%04X", static_cast<unsigned>(cp));
  return b;
}

// Rows of an image placed at column x0 in rows of rowBits bits, as bytes.
void EmitRows(std::string& out, const tImage& img, int x0, int rowBits, const char* what) {
  if (img.h == 0) return;
  out += std::string("    // ") + what + "\n";
  for (int y = 0; y < img.h; ++y) {
    std::string bytes, picture;
    for (int byte = 0; byte < rowBits / 8; ++byte) {
      int v = 0;
      for (int bit = 0; bit < 8; ++bit) {
        const int x = byte * 8 + bit - x0;
        if (img.At(x, y)) v |= 0x80 >> bit;
      }
      bytes += Hex(v) + ", ";
    }
    for (int x = 0; x < rowBits; ++x) picture += img.At(x - x0, y) ? '#' : '.';
    out += "    " + bytes + "// " + picture + "\n";
  }
}

int RoundUp8(int n) {
  return (n + 7) / 8 * 8;
}

// Signs of bank 0 above the character set, in the two fonts of the lists
// that show them: the switch lists' on mark (map categories, trails), a
// small filled square, and the Morse line's dash and dot (point information).
struct tExtraSign {
  int code;
  char32_t shape;
};
constexpr tExtraSign kExtraSigns[] = {
    {0x80, U'\u25AA'},  // on mark
    {0x81, U'\u2014'},  // Morse dash
    {0x82, U'\u2022'},  // Morse dot
};
bool HasExtraSigns(const tFontSpec& s) {
  return s.number == 10 || s.number == 11;
}

void Generate(const tFontSpec& s, const std::string& outDir) {
  tFace face;
  const tFace* facePtr = nullptr;
  if (s.face) {
    face = OpenFace(s.face, s.cap, s.set == tSet::kNumbersBig ? U'0' : U'H', s.widthPercent);
    facePtr = &face;
  }
  const int m = s.margin;
  std::string out;
  char head[1024];
  std::snprintf(head, sizeof head,
                "// Generated by tools/fontgen from the DejaVu faces (licence:\n"
                "// font_data_LICENSE.txt). Do not edit: change the generator and run it again.\n"
                "//\n"
                "// Font %d: height %d, line gap %d, spacing %d, lead %d, cap height %d,\n"
                "// outline margin %d%s.\n"
                "// Each glyph: its bitmap (rows of the row length, %d blank columns on the\n"
                "// left), then its outline bitmap (%d rows more, starting %d rows higher).%s\n",
                s.number, s.height, s.lineGap, s.spacing, s.lead, s.cap, s.margin,
                s.diagSpacing ? ", with a diagonal set" : "", m, 2 * m, m,
                s.diagSpacing ? "\n// The diagonal bitmaps (text running up to the right) follow "
                                "in the same\n// form."
                              : "");
  out += head;
  out += "#include \"graphics/fonts.h\"\n\nnamespace graphics {\n\nnamespace {\n\n";

  std::string glyphTables[2];
  std::vector<int> maps[2] = {std::vector<int>(256, 0), std::vector<int>(256, 0)};
  int counts[2] = {0, 0};
  int clipped = 0;
  for (int bank = 0; bank < 2; ++bank) {
    std::vector<tCode> codes = bank == 0 ? Bank0Codes(s.set) : Bank1Codes(s.bank1);
    if (bank == 0 && HasExtraSigns(s)) {
      for (const tExtraSign& e : kExtraSigns) codes.push_back({e.code, e.shape});
    }
    std::map<char32_t, int> indexOf;  // shown character -> glyph index
    std::vector<tGlyphData> glyphs;
    for (const tCode& c : codes) {
      auto it = indexOf.find(c.shown);
      if (it == indexOf.end()) {
        glyphs.push_back(MakeGlyph(s, facePtr, c.shown, &clipped));
        it = indexOf.emplace(c.shown, static_cast<int>(glyphs.size())).first;
      }
      maps[bank][c.code] = it->second;
    }
    // Digits share the widest digit's advance, their ink centred.
    int digitAdvance = 0;
    for (const tGlyphData& g : glyphs)
      if (g.cp >= U'0' && g.cp <= U'9') digitAdvance = std::max(digitAdvance, g.advance);
    for (tGlyphData& g : glyphs)
      if (g.cp >= U'0' && g.cp <= U'9') {
        g.inkLeft = (digitAdvance - g.advance) / 2;
        g.advance = digitAdvance;
      }
    if (s.diagSpacing > 0 && facePtr) {
      for (tGlyphData& g : glyphs) {
        RenderDiagonal(face, g.cp, g.inkLeft, g.ink.w, s.lead + s.cap, s.cap, &g.diag, &g.diagX,
                       &g.diagY);
        g.hasDiag = true;
      }
    }
    counts[bank] = static_cast<int>(glyphs.size()) + 1;

    std::string& table = glyphTables[bank];
    char line[512];
    std::snprintf(line, sizeof line,
                  "const tGlyph kBank%d[%d] = {\n"
                  "    {%d, 0, 0, 0, 0, 0, 0, 0, 0, 0, {0, 0}, nullptr, nullptr},  // missing\n",
                  bank, counts[bank], -s.spacing);
    table += line;
    for (size_t i = 0; i < glyphs.size(); ++i) {
      const tGlyphData& g = glyphs[i];
      char name[32];
      std::snprintf(name, sizeof name, "kG%d_%04X", bank, static_cast<unsigned>(g.cp));
      const int rowBits = RoundUp8(g.advance + 2 * m);
      const tImage outline = OutlineOf(g.ink, m);
      out += "// " + CharName(g.cp) + ": advance " + std::to_string(g.advance) + ", top " +
             std::to_string(g.top) + "\n";
      out += "constexpr uint8_t " + std::string(name) + "[] = {\n";
      EmitRows(out, g.ink, m + g.inkLeft, rowBits, "glyph");
      if (g.ink.h == 0) {
        // A blank: its outline bitmap is 2M empty rows.
        tImage blank(1, 2 * m);
        blank.px.assign(blank.px.size(), 0);
        EmitRows(out, blank, 0, rowBits, "outline");
      } else {
        EmitRows(out, outline, g.inkLeft, rowBits, "outline");
      }
      // Diagonal glyph: ink with M blank columns on its left, the outline
      // behind it. The bitmap starts at the pen's row or above it, so that
      // its top is never negative.
      int dCols = 0, dRows = 0, dRowBits = 0, dOffset = 0, dTop = 0, dAdvance = 0;
      std::string diagName = "nullptr";
      if (g.hasDiag) {
        dAdvance = static_cast<int>(std::lround(g.advance / std::sqrt(2.0)));
        if (g.diag.h > 0) {
          const int padTop = std::max(0, g.diagY);
          tImage d(g.diag.w, g.diag.h + padTop);
          for (int y = 0; y < g.diag.h; ++y)
            for (int x = 0; x < g.diag.w; ++x) d.Set(x, y + padTop, g.diag.At(x, y));
          dCols = d.w + 2 * m;
          dRows = d.h;
          dRowBits = RoundUp8(dCols);
          dOffset = m - g.diagX;
          dTop = padTop - g.diagY;
          diagName = std::string(name) + "d";
          out += "};\nconstexpr uint8_t " + diagName + "[] = {\n";
          EmitRows(out, d, m, dRowBits, "diagonal glyph");
          EmitRows(out, OutlineOf(d, m), 0, dRowBits, "diagonal outline");
          if (dOffset < -128 || dOffset > 127 || dTop > 255 || dRows > 255 || dRowBits > 248) {
            std::fprintf(stderr, "font %d %s: diagonal glyph out of range\n", s.number,
                         CharName(g.cp).c_str());
            std::exit(1);
          }
        }
      }
      out += "};\n\n";
      std::snprintf(line, sizeof line,
                    "    {%d, %d, %d, %d, %d, %d, %d, %d, %d, %d, {0, 0}, %s, %s},  // %s\n",
                    g.advance, g.ink.h, g.ink.h ? g.top : 0, rowBits, dCols, dRows, dRowBits,
                    dOffset, dTop, dAdvance, name, diagName.c_str(), CharName(g.cp).c_str());
      table += line;
    }
    table += "};\n\n";
  }
  out += glyphTables[0];
  out += glyphTables[1];
  out += "}  // namespace\n\n";
  char rec[512];
  const double r2 = std::sqrt(2.0);
  std::snprintf(rec, sizeof rec,
                "extern const tFont kFont%d;\n"
                "const tFont kFont%d = {\n"
                "    %d, %d, %d, %d, %d, %d,\n"
                "    %d, %d, %d, %d,  // diagonal set\n"
                "    {\n",
                s.number, s.number, s.height, s.lineGap, s.spacing, s.lead, s.cap, s.margin,
                s.diagSpacing ? static_cast<int>(std::lround(s.height / r2)) : 0, s.diagSpacing,
                s.diagSpacing ? static_cast<int>(std::lround(s.lead / r2)) : 0,
                s.diagSpacing ? static_cast<int>(std::lround(s.cap / r2)) : 0);
  out += rec;
  for (int bank = 0; bank < 2; ++bank) {
    out += "        {  // bank " + std::to_string(bank) + "\n";
    for (int row = 0; row < 16; ++row) {
      std::string l = "            ";
      for (int col = 0; col < 16; ++col) {
        l += std::to_string(maps[bank][row * 16 + col]);
        l += col < 15 ? ", " : ",";
      }
      char codes[32];
      std::snprintf(codes, sizeof codes, "  // 0x%02X", row * 16);
      out += l + codes + "\n";
    }
    out += "        },\n";
  }
  out += "    },\n    0,\n    {kBank0, kBank1},\n};\n\n}  // namespace graphics\n";

  const std::string path =
      outDir + "/font_data_" + (s.number < 10 ? "0" : "") + std::to_string(s.number) + ".cpp";
  FILE* f = std::fopen(path.c_str(), "w");
  if (!f) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    std::exit(1);
  }
  std::fputs(out.c_str(), f);
  std::fclose(f);
  std::printf("font %2d: %3d / %2d glyphs, %d rows cut off, %s\n", s.number, counts[0], counts[1],
              clipped, path.c_str());
  if (face.face) FT_Done_Face(face.face);
}


// ---------------------------------------------------------------------------
// Chart fonts (--chart): the chart engine's nine bitmap fonts, each a fixed
// cell of width x height pixels with the baseline a fifth of the cell above
// its bottom. Glyphs are the hinted monochrome DejaVu Sans Condensed (Bold
// for the third font, the chart's bold labels), sized so that the capitals
// fill four fifths of the rows above the baseline; ink beyond the cell is
// cut. Codes without a printable Latin-1 character are blank. The table
// keeps one bit a pixel (the unit expands it to its 4-bit glyph layout):
// per code an advance byte, then the rows bottom first, each of
// (width + 7) / 8 bytes with the leftmost pixel in bit 0.

struct tChartFontSpec {
  const char* name;
  int width, height;
  int first, last;
  bool bold;
};

const tChartFontSpec kChartFonts[] = {
    {"Chart06x09", 6, 9, 0, 255, false},   {"Chart06x11", 6, 11, 0, 255, false},
    {"Chart07x13", 7, 13, 0, 255, true},   {"Chart09x15", 9, 15, 0, 255, false},
    {"Chart11x18", 11, 18, 0, 255, false}, {"Chart18x31", 18, 31, 0, 255, false},
    {"Chart19x25", 19, 25, 32, 127, false}, {"Chart25x38", 25, 38, 0, 255, false},
    {"Chart36x45", 36, 45, 32, 127, false},
};

bool ChartPrintable(int code) {
  return (code >= 0x21 && code <= 0x7E) || (code >= 0xA1 && code <= 0xFF);
}

void GenerateChartFonts(const std::string& outDir) {
  std::string out =
      "// The chart engine's bitmap fonts, one bit a pixel (see chart_font_data.h).\n"
      "// Made by tools/fontgen (--chart) from the DejaVu faces (licence in\n"
      "// src/graphics/generated/font_data_LICENSE.txt). Do not edit: change the\n"
      "// generator and run it again.\n\n"
      "#include \"charts/glue/chart_font_data.h\"\n\n"
      "namespace charts::glue {\n\nnamespace {\n\n";
  for (int f = 0; f < 9; ++f) {
    const tChartFontSpec& spec = kChartFonts[f];
    const int descent = std::max(1, static_cast<int>(std::lround(spec.height * 0.2)));
    const int cap = static_cast<int>(std::lround((spec.height - descent) * 0.8));
    const tFace face = OpenFace(spec.bold ? "DejaVuSansCondensed-Bold.ttf" : "DejaVuSansCondensed.ttf",
                                cap, U'H');
    const int rowBytes = (spec.width + 7) / 8;
    out += "const uint8_t kBits" + std::to_string(f) + "[] = {\n";
    FT_Load_Char(face.face, U' ', FT_LOAD_DEFAULT);
    const int spaceAdvance =
        std::clamp(static_cast<int>((face.face->glyph->advance.x + 32) >> 6), 1, spec.width);
    for (int code = spec.first; code <= spec.last; ++code) {
      std::vector<uint8_t> bytes(1 + static_cast<size_t>(spec.height) * rowBytes, 0);
      int advance = spaceAdvance;
      if (ChartPrintable(code)) {
        tImage ink;
        int left = 0, above = 0;
        RenderMono(face, static_cast<char32_t>(code), &ink, &left, &above);
        above += face.raise;
        const int hinted = static_cast<int>((face.face->glyph->advance.x + 32) >> 6);
        const int shift = left < 0 ? -left : 0;
        advance = std::clamp(std::max(hinted, left + shift + ink.w), 1, spec.width);
        for (int iy = 0; iy < ink.h; ++iy)
          for (int ix = 0; ix < ink.w; ++ix) {
            if (!ink.At(ix, iy)) continue;
            const int col = left + shift + ix;
            const int row = descent + above - 1 - iy;
            if (col < 0 || col >= spec.width || row < 0 || row >= spec.height) continue;
            bytes[1 + static_cast<size_t>(row) * rowBytes + col / 8] |=
                static_cast<uint8_t>(1 << (col % 8));
          }
      }
      bytes[0] = static_cast<uint8_t>(advance);
      out += "    ";
      for (uint8_t b : bytes) out += Hex(b) + ",";
      out += "  // " + std::to_string(code) + "\n";
    }
    out += "};\n\n";
    FT_Done_Face(face.face);
  }
  out += "}  // namespace\n\nconst ChartFontSource kChartFontSources[kChartFontCount] = {\n";
  for (int f = 0; f < 9; ++f) {
    const tChartFontSpec& spec = kChartFonts[f];
    out += "    {\"" + std::string(spec.name) + "\", " + std::to_string(spec.width) + ", " +
           std::to_string(spec.height) + ", " + std::to_string(spec.first) + ", " +
           std::to_string(spec.last) + ", kBits" + std::to_string(f) + "},\n";
  }
  out += "};\n\n}  // namespace charts::glue\n";
  const std::string path = outDir + "/chart_font_data.cpp";
  FILE* file = std::fopen(path.c_str(), "w");
  if (!file) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    std::exit(1);
  }
  std::fputs(out.c_str(), file);
  std::fclose(file);
  std::printf("chart fonts: %s\n", path.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--chart") {
    gFontDir = argv[2];
    if (FT_Init_FreeType(&gLibrary)) return 1;
    GenerateChartFonts(argv[3]);
    FT_Done_FreeType(gLibrary);
    return 0;
  }
  if (argc != 3) {
    std::fprintf(stderr,
                 "usage: fontgen <DejaVu font folder> <output folder>\n"
                 "       fontgen --chart <DejaVu font folder> <chart output folder>\n");
    return 2;
  }
  gFontDir = argv[1];
  if (FT_Init_FreeType(&gLibrary)) return 1;
  for (const tFontSpec& s : Specs()) Generate(s, argv[2]);
  FT_Done_FreeType(gLibrary);
  return 0;
}
