#pragma once
// The unit factor table: what a value kept in the unit's own units is
// multiplied by to show it in the user's. Distances are kept in nautical
// miles, altitudes in feet.
//   0..2  distance (statute miles, nautical miles, kilometres per nm),
//   3..5  small distance (feet, feet, metres per nm), three entries on,
//   6..7  altitude (feet, metres per foot), six entries on.
// Index the distance rows with the units settings' distance choice
// (tUnitsSettings::distance), the small-distance rows with it plus
// kSmallDistanceFactors, the altitude rows with the altitude choice plus
// kAltitudeFactors.

#include <cstdint>

namespace kernel {

inline constexpr int32_t kUnitFactorCount = 8;
inline constexpr int32_t kSmallDistanceFactors = 3;
inline constexpr int32_t kAltitudeFactors = 6;

inline constexpr double kUnitFactors[kUnitFactorCount] = {
    1.15077944802, 1.0,    1.8519999999942989, 6076.1154855456, 6076.1154855456, 1851.9999999942988,
    1.0,           0.3048,
};

// The factor of index; 1.0 outside the table.
constexpr double UnitFactor(int32_t index) {
  return index >= 0 && index < kUnitFactorCount ? kUnitFactors[index] : 1.0;
}

}  // namespace kernel
