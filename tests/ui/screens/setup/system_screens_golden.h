#pragma once
// Golden images of the system screens, one grey level per character ('0'
// black .. 'f' white).

#include <cstdio>
#include <string>
#include <vector>

namespace screens_kit {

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
// clang-format on

}  // namespace screens_kit
