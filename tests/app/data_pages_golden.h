#pragma once
// Golden pictures of the data pages on the whole unit (Coarse(2) rows of the
// screen; see data_pages_unit_test.cpp, which prints them anew with
// UNIT_PRINT_GOLDENS=1).

#include <string>
#include <vector>

namespace app::testing::data_pages_unit_test {

inline const std::vector<std::string> kMapFourBoxes = {};
inline const std::vector<std::string> kMapFiveBoxes = {};
inline const std::vector<std::string> kMapEightBoxes = {};
inline const std::vector<std::string> kPanes = {};
inline const std::vector<std::string> kBattery200 = {};
inline const std::vector<std::string> kBattery245 = {};
inline const std::vector<std::string> kBattery290 = {};
inline const std::vector<std::string> kSatellitesNoFix = {};
inline const std::vector<std::string> kSatellitesSimulating = {};

}  // namespace app::testing::data_pages_unit_test
