#pragma once
// Golden pictures of the navigation page on the whole unit (Coarse(3) of the
// screen; see navigation_page_unit_test.cpp, which prints them anew with
// UNIT_PRINT_GOLDENS=1).

#include <string>
#include <vector>

namespace app::testing::navigation_page_unit_test {

// clang-format off
inline const std::vector<std::string> kDeviationNorth = {};
inline const std::vector<std::string> kDeviationEast = {};
inline const std::vector<std::string> kDeviationNoFix = {};
inline const std::vector<std::string> kDeviationFromPinned = {};
inline const std::vector<std::string> kRoseGoingHome = {};
inline const std::vector<std::string> kRoseNowhere = {};
// clang-format on

}  // namespace app::testing::navigation_page_unit_test
