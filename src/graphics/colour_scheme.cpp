/*
 * Holds the tables that turn logical colours into colour values and writes the starting table that
 * turns colour values into grey levels. Lookups read a writable copy of the constant built-in
 * schemes; only the user's row of that copy is changed, either from a caller's values or back from
 * the constant. Nothing here locks, and a lookup returns a pointer into the live copy, so reads
 * through it and changes to the user's row must be kept apart by the caller.
 */
#include "graphics/colour_scheme.h"

#include <array>
#include <cstring>

namespace graphics {

namespace {

// clang-format off
constexpr uint8_t kBuiltInSchemes[kColorSchemes][kLogicalColors] = {
  { // 0
    255, 15,  0,  7,  8, 15,  7,  0, 15, 15,  0, 15,  0, 15,  8,  8, 15,  8,  7,  7,
      8,  7,  0, 15,  7,  8,  0, 15, 15,  0,  7,  0,  7,  8,  0,  0,  0,  7, 15, 15,
      0,  8,  0,  0,  0,  0,  0,  0, 15,  7,  0,  7, 15, 15,  7,  0,  0, 15, 15,  0,
      0,  0, 15,  0,  7,  0, 15,  0,  0,  0,  0,  0, 15,  0,  0,  7,  0,  0, 15,  0,
     15,  8, 15,  0,  8,  0,  7,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
  },
  { // 1
    255,  7,  0,  7,  8, 15, 15,  0, 15, 15,  0, 15,  0, 15,  8,  8,255,  8,  7,  7,
      8,  7,  0, 15,  7,  8,  0, 15, 15,  0,  7,  0,  7,  8,  0,  0,  0, 15, 15, 15,
      0,  8,  0,  0,  0,  0,  0,  0, 15,  7,  0,  7, 15, 15,  7,  0,  0, 15, 15,  0,
      0,  0, 15,  0,  7,  0, 15,  0,  0,  0,  0,  0, 15,  0,  0,  7,  0,  0, 15,  0,
     15,  8, 15,  0,  8,  0,  7,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
  },
  { // 2
    255, 15,  0,  7,  8,  0,  0, 15,  0,  0, 15,  0, 15, 15,  8,  8,255,  7,  7,  8,
      8,  7,  0, 15,  7,  8,  0, 15, 15, 15,  8, 15,  8,  7, 15, 15, 15,  0,  0, 15,
      0,  8,  0,  0,  0,  0,  0,  0, 15,  7,  0,  7, 15, 15,  7,  0,  0, 15, 15,  0,
      0,  0, 15,  0,  7,  0, 15,  0,  0,  0,  0,  0, 15, 15, 15,  7, 15,  7,  0,  0,
     15,  8, 15, 15,  7, 15,  7,  0,  0, 15, 15, 15, 15, 15, 15, 15,  0,  0,  0,  0,
  },
  { // 3, the user's table as it starts
    255, 15,  0,  7,  8, 15,  7,  0, 15, 15,  0, 15,  0, 15,  8,  8, 15,  8,  7,  7,
      8,  7,  0, 15,  7,  8,  0, 15, 15,  0,  7,  0,  7,  8,  0,  0,  0,  7, 15, 15,
      0,  8,  0,  0,  0,  0,  0,  0, 15,  7,  0,  7, 15, 15,  7,  0,  0, 15, 15,  0,
      0,  0, 15,  0,  7,  0, 15,  0,  0,  0,  0,  0,  0,  7,  0, 15,  0, 15,  8, 15,
      0,  8,  0,  7,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
  },
};
// clang-format on

using tSchemes = std::array<std::array<uint8_t, kLogicalColors>, kColorSchemes>;

// A built-in array cannot initialise a std::array directly, so the values are copied one by one
// during constant evaluation.
constexpr tSchemes BuiltInSchemes() {
  tSchemes out{};
  for (int s = 0; s < kColorSchemes; ++s)
    for (int c = 0; c < kLogicalColors; ++c) out[s][c] = kBuiltInSchemes[s][c];
  return out;
}

// Made at compile time, so the tables are ready before any code runs.
constinit tSchemes gSchemes = BuiltInSchemes();

}  // namespace

void InitialGreyTable(uint8_t table[kGreyTableSize]) {
  // Values not set below, such as 1 to 6 and 32 to 252, stay at level 0.
  std::memset(table, 0, kGreyTableSize);
  table[7] = 11;
  table[8] = 4;
  table[15] = 15;
  // 16 gives level 0, 20 gives 4 and 31 gives 15.
  for (int v = 16; v <= 31; ++v) table[v] = static_cast<uint8_t>(v - 16);
  table[253] = 3;
  table[254] = 2;
  table[255] = 1;
}

const uint8_t* ColorScheme(int scheme) {
  // A bad number falls back to scheme 0, so the result is never null.
  if (scheme < 0 || scheme >= kColorSchemes) scheme = 0;
  return gSchemes[scheme].data();
}

void SetUserColorScheme(const uint8_t* values, int count) {
  if (!values || count <= 0) return;
  // A count of 150 is cut to 100, which keeps the copy inside the row; a count of 10 changes
  // colours 0 to 9 only.
  if (count > kLogicalColors) count = kLogicalColors;
  std::memcpy(gSchemes[kUserColorScheme].data(), values, static_cast<size_t>(count));
}

void ResetUserColorScheme() {
  std::memcpy(gSchemes[kUserColorScheme].data(), kBuiltInSchemes[kUserColorScheme], kLogicalColors);
}

}  // namespace graphics
