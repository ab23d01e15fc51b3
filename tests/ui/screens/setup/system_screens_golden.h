/*
 * Turns a rectangle of the unit's screen into text and compares that text with reference pictures
 * kept as string vectors. A test calls ScreenBand first, with the origin and size named in the
 * golden's own comment, and hands the result to MatchesGolden with the golden and its name. The
 * comparison is exact; a mismatch prints the picture in the source form of the constants and
 * returns false, so the caller's assertion has to report the failure. The constants have internal
 * linkage, so each source file that includes them holds its own copies, while the inline functions
 * may be included anywhere.
 */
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
  // The screen is taken once, before the loops, so that all the pixels of the band come from one
  // picture. Asking the unit again for each pixel could mix two drawings if it repainted in
  // between.
  const app::testing::tUnitScreen screen = unit.Screen();
  // One string per pixel row, top row first, which is the order in which the goldens are written.
  // A height of zero or less leaves the vector empty, and an empty picture equals only an empty
  // golden.
  std::vector<std::string> rows;
  // Both loops run in screen coordinates and stop before the far edge. The French title, 50 x 13
  // from (2, 3), reads rows 3 to 15 and columns 2 to 51. Nothing is clipped here, so the caller
  // has to pass a rectangle that lies on the screen; for the status page's strip, 180 x 45 from
  // (0, 195), the last pixel read is (179, 239).
  for (int r = y; r < y + height; ++r) {
    // The string starts empty for each row and grows by one character per column, so its length
    // ends up equal to the width.
    std::string row;
    // The level indexes the string of sixteen digits: 0 gives '0', 4 gives '4', 11 gives 'b' and
    // 15 gives 'f'. The mask keeps the index within those digits whatever the level holds; a level
    // of 16 would fold back to '0'. At takes the column first and the row second. The result holds
    // nothing but hex digits, so a golden row with another character, such as the dots in
    // kPowerStrip, cannot equal a row made here.
    for (int c = x; c < x + width; ++c) row += "0123456789abcdef"[screen.At(c, r) & 15];
    // A row is added only when it is complete, so the rows are all of the same length and a
    // difference from the golden lies in the pixels or in the size asked for.
    rows.push_back(row);
  }
  // The picture carries neither its origin nor its name. The caller must pair it with the golden
  // taken from the same place, since a shift by a single pixel already makes the two differ.
  return rows;
}

// Whether the picture equals the golden; a picture that does not is
// printed as the golden's source, for a reviewed update.
inline bool MatchesGolden(const std::vector<std::string>& picture,
                          const std::vector<std::string>& golden, const char* name) {
  // Vector equality compares the number of rows first and then each string in full. One differing
  // pixel, a missing row or a row of another width therefore counts as a mismatch, and no
  // character acts as a wildcard. A match returns here without printing anything.
  if (picture == golden) return true;
  // The name is passed as text because a vector does not know what its constant is called. With
  // it, the printed block can be traced to its constant when several goldens fail in one run. The
  // declaration's type is not printed, so it has to stay in the source when the rows are replaced.
  std::fprintf(stderr, "GOLDEN %s = {\n", name);
  // Each row comes out indented, quoted and followed by a comma, just as the rows of the constants
  // stand below, so the lines can be pasted between the braces. Nothing needs escaping, because
  // ScreenBand's rows hold only hex digits. The rows printed are the picture's, not the golden's,
  // and no differing pixel is marked.
  for (const std::string& row : picture) std::fprintf(stderr, "    \"%s\",\n", row.c_str());
  // Closes the printed initializer, so that it can be told from the output that follows it.
  std::fprintf(stderr, "};\n");
  // The mismatch is reported only through this result and the printout. A caller that drops the
  // result would let a wrong picture pass, so calls belong inside EXPECT_TRUE or ASSERT_TRUE,
  // where the test framework records the failure with its place.
  return false;
}

// clang-format off
// The Language screen's title in French: 50 x 13 pixels from (2, 3).
const std::vector<std::string> kFrenchLanguageTitle = {
    "f0000000000000000000000000000000000000000000000000",
    "f0000000000000000000000000000000000000000000000000",
    "f0ff0000000000000000000000000000000000000000000000",
    "f0ff0000000000000000000000000000000000000000000000",
    "f0ff00000fff0fff000ffff0f0ff00fff00000000000000000",
    "f0ff0000000f0f0ff0ff0ff0f0ff00f0f00000000000000000",
    "f0ff00000fff0f0ff0ff0ff0f0ff0fffff0000000000000000",
    "f0ff0000ff0f0f0ff0ff0ff0f0ff0fffff0000000000000000",
    "f0fffff0ff0f0f0ff00f0ff0f0ff00f0000000000000000000",
    "f0fffff00fff0f0ff00ffff0ffff00fff00000000000000000",
    "f00000000000000000000f0000000000000000000000000000",
    "f000000000000000000fff0000000000000000000000000000",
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
// The lines of the cross are one pixel wide. The black column is the fourth character, x = 86 + 3
// = 89, and the black row is the fourth string, y = 116 + 3 = 119. The three white pixels on each
// side make a line that is shifted or one pixel thicker fail the comparison.
const std::vector<std::string> kTestCrossMiddle = {
    "fff0fff",
    "fff0fff",
    "fff0fff",
    "0000000",
    "fff0fff",
    "fff0fff",
    "fff0fff",
};
// Here a character stands for a whole cell and not for a pixel, so a picture compared with it has
// to be sampled once per cell: 15 cells of 12 make the 180 columns and 20 cells of 12 the 240
// rows. The four upright bands are 4, 4, 3 and 4 cells wide, so black covers columns 0 to 47,
// level 4 columns 48 to 95, level b columns 96 to 131 and white columns 132 to 179. All the rows
// are alike because the bands run from top to bottom.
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
    "bbf000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000f40",
    "bbf0fffff0000000000000000000000000000000000fff0000000000000000000000000000000000ff0000000000000000ff0000000f000000000000000000000000000000000000000000000000000000000000000000000f40",
    "bbf0ff0fff000000000000000000000000000000000f0f0000000000000000000000000000000000ff0000000000000000ff0000000f000000000000000000000000000000000000000000000000000000000000000000000f40",
    "bbf0ff00ff00fff00ff0f0f00fff00fff000000000000f00000fff00fff000fff00fff00fff000ffff000f0ff0fff000ffff00fff0fff00fff000fff000000000000000000000000000000000000000000000000000000000f40",
    "bbf0ff00ff00f0f000f0f0f00f0f00f0f000000000000f0000ff0f00f0f000f0000f0f00f0ff00f0ff000f0ff0f0ff00f0ff0000f00f000f0f00ff0f000000000000000000000000000000000000000000000000000000000f40",
    "bbf0fffff00ff0ff00fff0f0fffff0f00000fff00000ff0000fff00fffff0ff000ff0ff0f0ff0ff0ff000f0ff0f00f0ff0ff00fff00f00fffff0fff0000000000000000000000000000000000000000000000000000000000f40",
    "bbf0ff00000ff0ff00fff0f0fffff0f00000fff0000ff000000fff0fffff0ff000ff0ff0f0ff0ff0ff000f0ff0f00f0ff0ff0ff0f00f00fffff00fff000000000000000000000000000000000000000000000000000000000f40",
    "bbf0ff000000f0f000ff0ff00f0000f000000000000fff0000f00f00f00000f0000f0f00f0ff00f0ff000f0ff0f0ff00f0ff0ff0f00f000f0000f00f000000000000000000000000000000000000000000000000000000000f40",
    "bbf0ff000000fff000ff0f000fff00f000000000000fff0000ffff00fff000fff00fff00f0ff00ffff000ffff0fff000ffff00fff00ff00fff00ffff000000000000000000000000000000000000000000000000000000000f40",
    "bbf000000000000000000000000000000000000000000000000000000000000000000000000000000000000000f00000000000000000000000000000000000000000000000000000000000000000000000000000000000000f40",
    "bbf000000000000000000000000000000000000000000000000000000000000000000000000000000000000000f00000000000000000000000000000000000000000000000000000000000000000000000000000000000000f40",
    "bbffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff40",
    "bbffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff40",
    "bbffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff40",
    "bbffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff40",
    "bbffffffffffffffffff..........................................................................................................................ffffffffffffffffffffffffffffffffffff40",
    "bbffffffffffffffffff..........................................................................................................................ffffffffffffffffffffffffffffffffffff40",
    "bbffffffffffffffffff..........................................................................................................................ffffffffffffffffffffffffffffffffffff40",
    "bbffffffffffffffffff..........................................................................................................................ffffffffffffffffffffffffffffffffffff40",
    "bbffffffffffffffffff..........................................................................................................................ffffffffffffffffffffffffffffffffffff40",
    "bbfffff00000000fffff..........................................................................................................................ffff00000000ffffffffffffffffffffffff40",
    "bbfffff00000000fffff..........................................................................................................................ffff00000000ffffffffffffffffffffffff40",
    "bbfffff00000000fffff..........................................................................................................................ffff00000000ffffffffffffffffffffffff40",
    "bbfffff000ffffffffff..........................................................................................................................ffff000fffffffffffffffffffffffffffff40",
    "bbfffff000ffffffffff..........................................................................................................................ffff000fffffffffffffffffffffffffffff40",
    "bbfffff0000000ffffff..........................................................................................................................ffff0000000fffffffffffffffffffffffff40",
    "bbfffff0000000ffffff..........................................................................................................................ffff0000000fffffffffffffffffffffffff40",
    "bbfffff000ffffffffff..........................................................................................................................ffff000fffffffffffffffffffffffffffff40",
    "bbfffff000ffffffffff..........................................................................................................................ffff000fffffffffffffffffffffffffffff40",
    "bbfffff000ffffffffff..........................................................................................................................ffff000fffffffffffffffffffffffffffff40",
    "bbfffff00000000fffff..........................................................................................................................ffff000fffffffffffffffffffffffffffff40",
    "bbfffff00000000fffff..........................................................................................................................ffff000fffffffffffffffffffffffffffff40",
    "bbffffffffffffffffff..........................................................................................................................ffffffffffffffffffffffffffffffffffff40",
    "bbffffffffffffffffff..........................................................................................................................ffffffffffffffffffffffffffffffffffff40",
    "bbffffffffffffffffff..........................................................................................................................ffffffffffffffffffffffffffffffffffff40",
    "bbffffffffffffffffff..........................................................................................................................ffffffffffffffffffffffffffffffffffff40",
    "bbffffffffffffffffff..........................................................................................................................ffffffffffffffffffffffffffffffffffff40",
    "bbffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff40",
    "bbffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff40",
    "b44444444444444444444444444444444444444444444444444444444444444444444444444444444444444444444444444444444444444444444444444444444444444444444444444444444444444444444444444444444440",
    "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
};
// clang-format on

}  // namespace screens_kit
