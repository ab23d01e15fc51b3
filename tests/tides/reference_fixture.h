#pragma once
// The reference files of tools/tides/tcd_reference.py (written by the CTest
// fixture tides/reference) and a reference station stated as a map library
// holds it: its standard constituents in slot order and the years' factors,
// as the 16.16 values the files give.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "ky5/ky5_writer.h"
#include "tide_fixture.h"

namespace tides {
namespace tide_test {

struct tReference {
  std::map<std::string, std::string> station;
  std::vector<std::map<std::string, std::string>> constants, years;
  std::vector<std::pair<std::string, double>> speeds;
};

// The files of one station in the reference folder's sub-folder (empty:
// the folder itself); false when they are missing.
inline bool ReadReference(const std::string& folder, tReference& r) {
  const std::string prefix = folder.empty() ? "" : folder + "/";
  const tCsv station(prefix + "station.csv"), constants(prefix + "constants.csv"),
      years(prefix + "years.csv"), speeds(prefix + "speeds.csv");
  if (!station.Ok() || !constants.Ok() || !years.Ok() || !speeds.Ok()) return false;
  for (const auto& row : station.Rows()) r.station[row.at("key")] = row.at("value");
  r.constants = constants.Rows();
  r.years = years.Rows();
  for (const auto& row : speeds.Rows()) {
    r.speeds.emplace_back(row.at("name"), std::stod(row.at("speed_deg_per_hour")));
  }
  return true;
}

// The TCD constituent of each slot with a counterpart: the standard set by
// name, the others by the nearest speed; slot 123 and the empty slots have
// none.
inline std::vector<std::string> SlotNames(
    const std::vector<std::pair<std::string, double>>& speeds) {
  const tTideConstituentTable table;
  std::vector<std::string> names(kTideSlots);
  for (int32_t j = 0; j < 123; ++j) {
    if (j < 37) {
      names[j] = StandardSlotNames()[j];
      continue;
    }
    const double ours = table.speed[j] * 180.0 / std::numbers::pi;
    double best = 1e9;
    for (const auto& [name, speed] : speeds) {
      if (std::fabs(speed - ours) < best) best = std::fabs(speed - ours), names[j] = name;
    }
  }
  return names;
}

// The station's constituents by standard slot (0 .. 36), as stored.
inline std::vector<std::pair<int32_t, ky5::tFixedPair>> StandardPairs(const tReference& r) {
  std::vector<std::pair<int32_t, ky5::tFixedPair>> out;
  for (const auto& row : r.constants) {
    int32_t slot = -1;
    for (int32_t j = 0; j < 37; ++j) {
      if (StandardSlotNames()[j] == row.at("name")) slot = j;
    }
    EXPECT_GE(slot, 0) << row.at("name") << " has no slot of the standard set";
    if (slot < 0) continue;
    out.push_back({slot, {std::stoi(row.at("amplitude_q16")), std::stoi(row.at("lag_q16"))}});
  }
  return out;
}

// The year records of first .. last, flag 1; a slot without a counterpart
// gets node factor 1 and argument 0.
inline std::vector<ky5::tTideYear> ReferenceYears(const tReference& r, int32_t first,
                                                  int32_t last) {
  const std::vector<std::string> slots = SlotNames(r.speeds);
  std::map<std::pair<int32_t, std::string>, ky5::tFixedPair> factors;
  for (const auto& row : r.years) {
    factors[{std::stoi(row.at("year")), row.at("name")}] = {
        std::stoi(row.at("node_factor_q16")), std::stoi(row.at("argument_q16"))};
  }
  std::vector<ky5::tTideYear> years;
  for (int32_t year = first; year <= last; ++year) {
    ky5::tTideYear y;
    y.year = static_cast<uint16_t>(year);
    y.flag = 1;
    for (int32_t j = 0; j < kTideSlots; ++j) {
      const auto found = factors.find({year, slots[j]});
      y.constituents[j] =
          found != factors.end() ? found->second : ky5::tFixedPair{Fixed1616(1.0), 0};
    }
    years.push_back(y);
  }
  return years;
}

}  // namespace tide_test
}  // namespace tides
