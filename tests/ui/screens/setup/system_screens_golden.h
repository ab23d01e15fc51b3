#pragma once
// Golden images of the system screens, one grey level per character ('0'
// black .. 'f' white).

#include <cstdio>
#include <string>
#include <vector>

#include "unit_fixture.h"

namespace screens_kit {

// The grey levels of a rectangle of the unit's screen, a character a pixel.
inline std::vector<std::string> ScreenBand(const app::testing::tUnitRun& unit, int x, int y,
                                           int width, int height) {
  const app::testing::tUnitScreen screen = unit.Screen();
  std::vector<std::string> rows;
  for (int r = y; r < y + height; ++r) {
    std::string row;
    for (int c = x; c < x + width; ++c) row += "0123456789abcdef"[screen.At(c, r) & 15];
    rows.push_back(row);
  }
  return rows;
}

// Whether the picture equals the golden; a picture that does not is
// printed as the golden's source, for a reviewed update.
inline bool MatchesGolden(const std::vector<std::string>& picture,
                          const std::vector<std::string>& golden, const char* name) {
  if (picture == golden) return true;
  std::fprintf(stderr, "GOLDEN %s = {\n", name);
  for (const std::string& row : picture) std::fprintf(stderr, "    \"%s\",\n", row.c_str());
  std::fprintf(stderr, "};\n");
  return false;
}

// clang-format off
// The Language screen's title in French: 50 x 13 pixels from (2, 3).
const std::vector<std::string> kFrenchLanguageTitle = {
    "f0000000000000000000000000000000000000000000000000",
    "f0000000000000000000000000000000000000000000000000",
    "f0ff0000000000000000000000000000000000000000000000",
    "f0ff0000000000000000000000000000000000000000000000",
    "f0ff000000ffff00fffff000fffff0ff00ff00ffff00000000",
    "f0ff000000000ff0ff00ff0ff00ff0ff00ff0ff00ff0000000",
    "f0ff000000fffff0ff00ff0ff00ff0ff00ff0ffffff0000000",
    "f0ff00000ff00ff0ff00ff0ff00ff0ff00ff0ff00000000000",
    "f0ff00000ff00ff0ff00ff0ff00ff0ff00ff0ff00000000000",
    "f0ffffff00fffff0ff00ff00fffff00fffff00fffff0000000",
    "f00000000000000000000000000ff000000000000000000000",
    "f00000000000000000000000ffff0000000000000000000000",
    "ffffffffffffffffffffffffffffffffffffffffffffffffff",
};
// The Screen screen's swatches: 110 x 13 pixels from (70, 2).
const std::vector<std::string> kScreenSwatches = {
    "ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff40",
    "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000f40",
    "000004444444444444444444444444444444400bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb00ffffffffffffffffffffffffffffffff00f40",
    "000004444444444444444444444444444444400bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb00ffffffffffffffffffffffffffffffff00f40",
    "000004444444444444444444444444444444400bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb00ffffffffffffffffffffffffffffffff00f40",
    "000004444444444444444444444444444444400bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb00ffffffffffffffffffffffffffffffff00f40",
    "000004444444444444444444444444444444400bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb00ffffffffffffffffffffffffffffffff00f40",
    "000004444444444444444444444444444444400bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb00ffffffffffffffffffffffffffffffff00f40",
    "000004444444444444444444444444444444400bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb00ffffffffffffffffffffffffffffffff00f40",
    "000004444444444444444444444444444444400bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb00ffffffffffffffffffffffffffffffff00f40",
    "000004444444444444444444444444444444400bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb00ffffffffffffffffffffffffffffffff00f40",
    "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000f40",
    "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000f40",
};
// The display test: pattern 1's frame corner (6 x 6 from (0, 0)) and the
// middle of its cross (7 x 7 from (86, 116)); pattern 2, the whole screen in
// 12 x 12 cells.
const std::vector<std::string> kTestFrameCorner = {
    "000000",
    "0fffff",
    "0fffff",
    "0fffff",
    "0fffff",
    "0fffff",
};
const std::vector<std::string> kTestCrossMiddle = {
    "fff0fff",
    "fff0fff",
    "fff0fff",
    "0000000",
    "fff0fff",
    "fff0fff",
    "fff0fff",
};
const std::vector<std::string> kTestPattern2 = {
    "00004444bbbffff",
    "00004444bbbffff",
    "00004444bbbffff",
    "00004444bbbffff",
    "00004444bbbffff",
    "00004444bbbffff",
    "00004444bbbffff",
    "00004444bbbffff",
    "00004444bbbffff",
    "00004444bbbffff",
    "00004444bbbffff",
    "00004444bbbffff",
    "00004444bbbffff",
    "00004444bbbffff",
    "00004444bbbffff",
    "00004444bbbffff",
    "00004444bbbffff",
    "00004444bbbffff",
    "00004444bbbffff",
    "00004444bbbffff",
};
// The right end of the Internal System Info. graph with six samples of the
// mailbox count: 29 x 64 pixels from (150, 170).
const std::vector<std::string> kSystemInfoGraph = {
    "fffffffffffffffffffffffff4bf4",
    "fffffffffffffffffffffffff4bf4",
    "fffffffffffffffffffffffff4bf4",
    "fffffffffffffffffffffffff4bf4",
    "fffffffffffffffffffffffff4bf4",
    "fffffffffffffffffffffffff4bf4",
    "fffffffffffffffffffffffff4bf4",
    "fffffffffffffffffffffffff4bf4",
    "fffffffffffffffffffffffff4bf4",
    "fffffffffffffffffffffffff4bf4",
    "fffffffffffffffffffffffff4bf4",
    "fffffffffffffffffffffffff4bf4",
    "fffffffffffffffffffffffff4bf4",
    "fffffffffffffffffffffffff4bf4",
    "fffffffffffffffffffffffff4bf4",
    "fffffffffffffffffffffffff4bf4",
    "fffffffffffffffffffffffff4bf4",
    "fffffffffffffffffffffffff4bf4",
    "fffffffffffffffffffffffff4bf4",
    "fffffffffffffffffffffffff4bf4",
    "fffffffffffffffffffffffff4bf4",
    "fffffffffffffffffffffffff4bf4",
    "fffffffffffffffffffffffff4bf4",
    "fffffffffffffffffffffffff4bf4",
    "fffffffffffffffffffffffff4bf4",
    "fffffffffffffffffffffffff4bf4",
    "fffffffffffffffffffffffff4bf4",
    "fffffffffffffffffffffffff4bf4",
    "fffffffffffffffffffffffff4bf4",
    "fffffffffffffffffffffffff4bf4",
    "fffffffffffffffffffffffff4bf4",
    "fffffffffffffffffffffffff4bf4",
    "fffffffffffffffffffffffff4bf4",
    "fffffffffffffffffffffffff4bf4",
    "fffffffffffffffffffffffff4bf4",
    "fffffffffffffffffffffffff4bf4",
    "fffffffffffffffffffffffff4bf4",
    "fffffffffffffffffffffffff4bf4",
    "fffffffffffffffffffffffff4bf4",
    "fffffffffffffffffffffffff4bf4",
    "fffffffffffffffffffffffff4bf4",
    "fffffffffffffffffffffffff4bf4",
    "fffffffffffffffffffffffff4bf4",
    "fffffffffffffffffffffffff4bf4",
    "fffffffffffffffffffffffff4bf4",
    "fffffffffffffffffffffffff4bf4",
    "fffffffffffffffffffffffff4bf4",
    "fffffffffffffffffffffffff4bf4",
    "fffffffffffffffffffffffff4bf4",
    "fffffffffffffffffffffffff4bf4",
    "fffffffffffffffffffffffff4bf4",
    "fffffffffffffffffff0000004bf4",
    "fffffffffffffffffff0000004bf4",
    "fffffffffffffffffff0000004bf4",
    "fffffffffffffffffff0000004bf4",
    "fffffffffffffffffff0000004bf4",
    "fffffffffffffffffff0000004bf4",
    "fffffffffffffffffff0000004bf4",
    "fffffffffffffffffff0000004bf4",
    "fffffffffffffffffff0000004bf4",
    "fffffffffffffffffff0000004bf4",
    "44444444444444444444444444bf4",
    "bbbbbbbbbbbbbbbbbbbbbbbbb4bf4",
    "ffffffffffffffffffffffffffff4",
};
// The status page's Power strip, 180 x 45 pixels from (0, 195).
const std::vector<std::string> kPowerStrip = {
    "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb0",
    "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb40",
    "bbffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff40",
    "bbf000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000f40",
    "bbf000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000ff000000000000000000000ff00000000000000000000000000000000000000000000000000000000f40",
    "bbf0ffffff000000000000000000000000000000000000000fffff000000000000000000000000000000000000000000ff000000000000000000000ff000000000ff000000000000000000000000000000000000000000000f40",
    "bbf0ff000ff000000000000000000000000000000000000000000ff00000000000000000000000000000000000000000ff000000000000000000000ff000000000ff000000000000000000000000000000000000000000000f40",
    "bbf0ff000ff00ffff00ff00f00ff00ffff00ffff0000000000000ff00000ffff00ffff000ffff00ffff00fffff000fffff000ff00ff0fffff000fffff00ffff00fffff00ffff000ffff000000000000000000000000000000f40",
    "bbf0ff000ff0ff00ff0ff0fff0ff0ff00ff0ff00000000000000ff00000ff0000ff00ff0ff0000ff00ff0ff00ff0ff00ff000ff00ff0ff00ff0ff00ff00000ff00ff000ff00ff0ff000000000000000000000000000000000f40",
    "bbf0ffffff00ff00ff0ff0f0f0ff0ffffff0ff00000fff00000ff000000ffff00ffffff0ff0000ff00ff0ff00ff0ff00ff000ff00ff0ff00ff0ff00ff00fffff00ff000ffffff0ffff0000000000000000000000000000000f40",
    "bbf0ff000000ff00ff00fff0fff00ff00000ff00000fff0000ff00000000ffff0ff00000ff0000ff00ff0ff00ff0ff00ff000ff00ff0ff00ff0ff00ff0ff00ff00ff000ff000000ffff000000000000000000000000000000f40",
    "bbf0ff000000ff00ff00ff000ff00ff00000ff00000000000ff00000000000ff0ff00000ff0000ff00ff0ff00ff0ff00ff000ff00ff0ff00ff0ff00ff0ff00ff00ff000ff00000000ff000000000000000000000000000000f40",
    "bbf0ff0000000ffff000ff000ff000fffff0ff00000000000ffffff0000ffff000fffff00ffff00ffff00ff00ff00fffff0000fffff0fffff000fffff00fffff00ffff00fffff0ffff0000000000000000000000000000000f40",
    "bbf000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000ff0000000000000000000000000000000000000000000000000000000000000000000f40",
    "bbf000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000ff0000000000000000000000000000000000000000000000000000000000000000000f40",
    "bbffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff40",
    "bbffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff40",
    "bbffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff40",
    "bbffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff40",
    "bbffffffffffffffffff00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000ffffffffffffffffffffffffffffffffffff40",
    "bbffffffffffffffffff0000000000000000000000000000000000fffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff0ffffffffffffffffffffffffffffffffffff40",
    "bbffffffffffffffffff0000000000000000000000000000000000fffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff0ffffffffffffffffffffffffffffffffffff40",
    "bbffffffffffffffffff0000000000000000000000000000000000fffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff0ffffffffffffffffffffffffffffffffffff40",
    "bbffffffffffffffffff0000000000000000000000000000000000fffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff0ffffffffffffffffffffffffffffffffffff40",
    "bbfffff00000000fffff0000000000000000000000000000000000fffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff0ffff00000000ffffffffffffffffffffffff40",
    "bbfffff00000000fffff0000000000000000000000000000000000fffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff0ffff00000000ffffffffffffffffffffffff40",
    "bbfffff00fffffffffff0000000000000000000000000000000000fffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff0ffff00ffffffffffffffffffffffffffffff40",
    "bbfffff00fffffffffff0000000000000000000000000000000000fffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff0ffff00ffffffffffffffffffffffffffffff40",
    "bbfffff00fffffffffff0000000000000000000000000000000000fffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff0ffff00ffffffffffffffffffffffffffffff40",
    "bbfffff00000000fffff0000000000000000000000000000000000fffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff0ffff00000000ffffffffffffffffffffffff40",
    "bbfffff00000000fffff0000000000000000000000000000000000fffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff0ffff00000000ffffffffffffffffffffffff40",
    "bbfffff00fffffffffff0000000000000000000000000000000000fffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff0ffff00ffffffffffffffffffffffffffffff40",
    "bbfffff00fffffffffff0000000000000000000000000000000000fffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff0ffff00ffffffffffffffffffffffffffffff40",
    "bbfffff00fffffffffff0000000000000000000000000000000000fffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff0ffff00ffffffffffffffffffffffffffffff40",
    "bbfffff00000000fffff0000000000000000000000000000000000fffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff0ffff00ffffffffffffffffffffffffffffff40",
    "bbfffff00000000fffff0000000000000000000000000000000000fffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff0ffff00ffffffffffffffffffffffffffffff40",
    "bbffffffffffffffffff0000000000000000000000000000000000fffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff0ffffffffffffffffffffffffffffffffffff40",
    "bbffffffffffffffffff0000000000000000000000000000000000fffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff0ffffffffffffffffffffffffffffffffffff40",
    "bbffffffffffffffffff0000000000000000000000000000000000fffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff0ffffffffffffffffffffffffffffffffffff40",
    "bbffffffffffffffffff00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000ffffffffffffffffffffffffffffffffffff40",
    "bbffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff40",
    "bbffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff40",
    "bbffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff40",
    "b44444444444444444444444444444444444444444444444444444444444444444444444444444444444444444444444444444444444444444444444444444444444444444444444444444444444444444444444444444444440",
    "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
};
// clang-format on

}  // namespace screens_kit
