#pragma once
// The GPS service's fix and satellite records: what a fix notice and a
// satellite notice carry, what the NMEA fix assembler fills and what the NMEA
// output sentences are built from. Plain values.

#include <cstdint>

#include "kernel/position.h"
#include "positioning/layer.h"

namespace positioning {

inline constexpr int kGpsChannelCount = 12;

struct tGpsFix {
  uint8_t present = 0;        // a fix record was produced since the last fix time-out
  uint8_t positionValid = 0;  // 2D position valid
  uint8_t altitudeValid = 0;  // 3D fix
  uint8_t differential = 0;   // DGPS-corrected
  uint8_t simulated = 0;
  uint8_t speedValid = 0;  // 1 in simulated fixes
  tGeoPos position;
  double altitude = 0;       // feet
  double speed = 0;          // knots
  double verticalSpeed = 0;  // feet per minute
  double course = 0;         // radians, 0 .. 2 pi
  double epe = 0;            // averaged estimated position error, feet
  double turnRate = 0;       // degrees per second
  int32_t dgpsSource = 0;    // 0 none

  bool operator==(const tGpsFix&) const = default;
};

// One receiver channel. Both used flags are set together when the satellite is
// in the solution; the GSV output goes by usedA, the GGA and GSA outputs by
// usedB, so a source that fills only one of them shows in only those.
struct tGpsChannel {
  uint8_t usedA = 0;
  uint8_t usedB = 0;
  uint8_t dgps = 0;  // corrections applied to this satellite
  int16_t prn = 0;
  int16_t snr = 0;

  bool operator==(const tGpsChannel&) const = default;
};

struct tGpsSatellite {
  int16_t prn = 0;
  double azimuth = 0;    // radians
  double elevation = 0;  // radians

  bool operator==(const tGpsSatellite&) const = default;
};

// Five floats in the satellite notice; only the middle three are ever filled.
struct tGpsPrecision {
  float spareFirst = 0;
  float pdop = 0;
  float hdop = 0;
  float vdop = 0;
  float spareLast = 0;

  bool operator==(const tGpsPrecision&) const = default;
};

}  // namespace positioning
