#pragma once
// Golden pictures of the whole unit's screen: a picture compared with its
// golden (and printed anew with UNIT_PRINT_GOLDENS=1), and the screen taken
// once it has stopped changing.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "unit_fixture.h"

namespace app::testing {

using tPicture = std::vector<std::string>;

inline void ExpectPicture(const char* name, const tPicture& seen, const tPicture& golden) {
  if (std::getenv("UNIT_PRINT_GOLDENS")) {
    std::cout << "inline const std::vector<std::string> " << name << " = {\n";
    for (const std::string& row : seen) std::cout << "    \"" << row << "\",\n";
    std::cout << "};\n";
  }
  EXPECT_EQ(seen, golden) << name;
}

// The screen twice, a second apart, until the two agree: the pictures
// compared show no clock and nothing that blinks. On a loaded machine the
// start-up's own changes (the receiver's state settling) may still fall
// between the first two, so a few rounds are allowed; a picture that keeps
// changing fails.
inline tUnitScreen SteadyScreen(tUnitRun& unit) {
  tUnitScreen first, second;
  for (int round = 0; round < 4; ++round) {
    EXPECT_TRUE(unit.Settle());
    first = unit.Screen();
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1200);
    unit.RunUntil(10, [&] { return std::chrono::steady_clock::now() >= end; });
    EXPECT_TRUE(unit.Settle());
    second = unit.Screen();
    if (first == second) return second;
  }
  ADD_FAILURE() << "the picture changes by itself";
  return second;
}

}  // namespace app::testing
