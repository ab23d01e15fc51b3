#pragma once
// The cards of the category item tests: the names scenario with stored item
// names that differ from the labels and a category with place data, and the
// aviation scenario with points on the map that stand for its records
// (search_maps.h's linked points).

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "kernel/settings_store.h"
#include "kernel/stream.h"
#include "kernel/time_settings.h"
#include "search_maps.h"

namespace search_test {

inline tPos Ref(int32_t north, int32_t east) {
  return {kAviationReference.northing + north, kAviationReference.easting + east};
}

// Where the aviation card's linked points stand: well outside every
// airspace area, 20 pixels apart in the tests' view.
inline constexpr int32_t kAirportPoint = 0;
inline constexpr int32_t kVorPoint = 1;
inline constexpr int32_t kObstaclePoint = 2;
inline const tPos kLinkedAt[] = {Ref(-40000, -40000), Ref(-40000, -30000), Ref(-30000, -40000)};
inline const char* const kLinkedLabels[] = {"SITE", "NAV", "OBST"};

// The place of a description index in a sub-list's order.
inline int32_t ListPosition(const std::vector<int32_t>& order, int32_t index) {
  const auto at = std::find(order.begin(), order.end(), index);
  return at == order.end() ? -1 : static_cast<int32_t>(at - order.begin());
}

// aviation_a with KICT, the VOR ICT and the first obstacle on the map as
// linked points (category numbers 1, 2 and 5).
inline tCardSpec AviationWithPoints() {
  tCardSpec card = AviationScenario();
  std::string error;
  const tBuiltLibrary plain = BuildLibrary(card.libraries[0], error);
  const int32_t kict = ListPosition(plain.extraOrder[0][0], 0);
  const int32_t ict = ListPosition(plain.extraOrder[1][0], 0);
  const int32_t tower = ListPosition(plain.extraOrder[4][0], 0);
  card.libraries[0].linkedPoints = {{1, kict, kLinkedLabels[0], kLinkedAt[0]},
                                    {2, ict, kLinkedLabels[1], kLinkedAt[1]},
                                    {5, tower, kLinkedLabels[2], kLinkedAt[2]}};
  return card;
}

// names_a of the names scenario with: a stored item name that differs from
// the label (PIZZA CORNER EXPRESS, 20 characters), one branch storing no
// name, and a category "Shopping" / "Stores" whose points carry place data.
inline constexpr int32_t kStoredNamePoint = 5;
inline constexpr int32_t kNoStoredNamePoint = 2;
inline const char* const kStoredName = "PIZZA AS STORED";
inline tCardSpec NamesWithPlaceData() {
  tCardSpec card = NamesScenario();
  tLibrarySpec& a = card.libraries[0];
  a.categories[0].points[kStoredNamePoint].itemName = kStoredName;
  a.categories[0].points[kNoStoredNamePoint].itemName = "";
  a.strings.push_back("Main St");
  a.strings.push_back("Springfield");
  tCategory stores{"Shopping", "Stores", {}};
  auto store = [](const char* name, tPos at, int32_t house, const char* city, uint64_t phone) {
    tCategoryPoint p;
    p.name = name;
    p.position = at;
    p.description = std::string(name) + " SUPPLIES";
    p.street = "Main St";
    p.houseNumber = house;
    p.city = city;
    p.telephone = phone;
    return p;
  };
  const tPos origin = kScenarioOrigin;
  stores.points = {store("HARDWARE", {origin.northing + 3000, origin.easting + 3000}, 12, "Springfield",
                         5551234567ULL),
                   store("GROCER", {origin.northing + 3100, origin.easting + 3100}, -1, "Springfield",
                         1234567ULL),
                   store("KIOSK", {origin.northing + 3200, origin.easting + 3200}, 7, "", 0)};
  a.categories.push_back(stores);
  return card;
}

// The units settings (record 4) every load finds while it is bound; other
// records are missing and saves keep nothing. Loads run on kernel tasks:
// nothing here takes memory of the C library.
class tUnitsStore final : public kernel::tSettingsStore {
 public:
  explicit tUnitsStore(int32_t altitude) {
    units_.altitude = altitude;
    kernel::SetSettingsStore(this);
  }
  ~tUnitsStore() override { kernel::SetSettingsStore(nullptr); }
  tUnitsStore(const tUnitsStore&) = delete;
  tUnitsStore& operator=(const tUnitsStore&) = delete;

  int32_t LoadSettingsRecord(int32_t record, int32_t entry, kernel::tStream& stream) override {
    if (record != kernel::kUnitsSettingsRecord || entry != 0) return kernel::kSettingsNoRecord;
    stream.SetReadPosition(0);
    stream.SetWritePosition(0);
    units_.WriteTo(stream);
    stream.SetReadPosition(0);
    return kernel::kSettingsOk;
  }
  int32_t SaveSettingsRecord(int32_t, int32_t, kernel::tStream&) override { return kernel::kSettingsOk; }
  int32_t CommitSettingsRecord(int32_t, int32_t) override { return kernel::kSettingsOk; }

 private:
  kernel::tUnitsSettings units_;
};

}  // namespace search_test
