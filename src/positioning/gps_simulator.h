#pragma once
// The GPS simulator's settings (record 23): the start position, course,
// speed and altitude, whether it runs and whether it drives itself or follows
// the Navigation service's steering (tGpsClient::SteerSimulator). The
// simulator's state and its per-second step live in tGps.
//
// Record 23, little-endian: latitude, longitude, course (radians), speed
// (knots), altitude (feet) as doubles, then the on and self-driven bytes.
//
// Context: tasks. Load and save take no GPS lock; the save takes the GPS
// mutex to apply.

#include <cstdint>

#include "kernel/position.h"
#include "positioning/layer.h"

namespace positioning {

class tGpsClient;

inline constexpr int32_t kSimulatorSettingsRecord = 23;

// Radians of arc that one knot covers in a second on the sphere of radius
// 6356752.3142 m.
inline constexpr double kSimulatorRadiansPerKnotSecond = 8.092881695164865e-08;

struct tSimulatorSettings {
  tGeoPos position;                 // radians
  double course = 0;                // radians
  double speed = 86.8976241903323;  // knots
  double altitude = 0;              // feet
  uint8_t on = 0;
  uint8_t selfDriven = 1;  // 0: follows the steering

  bool operator==(const tSimulatorSettings&) const = default;
};

// A position the simulator may take: finite, latitude within the poles,
// longitude within -pi .. pi.
bool IsSimulatorPosition(const tGeoPos& position);

// Defaults, then record 23 over them; a missing or short record is stored as
// it then stands (not committed). A record holding numbers that are not
// finite is damaged: it loads (and is stored again) as the defaults.
void LoadSimulatorSettings(tGpsClient& client, tSimulatorSettings& settings);
// Stores record 23 (the caller commits), then applies it to the service.
void SaveSimulatorSettings(tGpsClient& client, const tSimulatorSettings& settings);

}  // namespace positioning
