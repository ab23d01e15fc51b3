#pragma once
// Approximate astronomy for the SunMoon service: sunrise and sunset of a
// date at a place, and moonrise, moonset, the moon's illuminated fraction
// and the next principal phase. Good to about a minute for the sun and a
// few minutes for the moon at the latitudes people live at.
//
// Pure functions of their arguments; the moon's trigonometry goes through
// the kernel's memo cache (which takes the system lock briefly), the sun's
// through the library.

#include <cstdint>

#include "navigation/layer.h"

namespace navigation {

// Flags of a sun or moon answer.
enum : uint8_t {
  kNoSetFlag = 0x01,         // no sunset (moonset) on that day
  kNoRiseFlag = 0x02,        // no sunrise (moonrise) on that day
  kSunAlwaysUpFlag = 0x10,   // with both flags above
  kSunAlwaysDownFlag = 0x20, // with both flags above
};

// The sun's standard altitude at rise and set: refraction of 34'.
inline constexpr double kSunRiseAltitudeDeg = -0.5666666666666667;

struct tSunTimes {
  double rise = 0;  // hours UT of the date; may lie outside 0 .. 24
  double set = 0;
  uint8_t flags = 0;
};

// Sunrise and sunset on a Gregorian date at a latitude and longitude
// (radians, east positive), for the sun's centre or, with upperLimb, its
// upper limb at altitudeDeg.
tSunTimes ComputeSunTimes(int32_t year, int32_t month, int32_t day, double latitude,
                          double longitude, double altitudeDeg, bool upperLimb);

// The principal phases, in the order they come; the next new moon after a
// last quarter is kNextNewMoon.
enum : int32_t {
  kNewMoon = 0,
  kFirstQuarter = 1,
  kFullMoon = 2,
  kLastQuarter = 3,
  kNextNewMoon = 4,
};

// A rise or set that was not found.
inline constexpr double kNoMoonEvent = -1.0;

struct tMoonTimes {
  // UT in radians of a day (2 pi is 24 h) counted from 0 h of the date, or
  // kNoMoonEvent.
  double rise = kNoMoonEvent;
  double set = kNoMoonEvent;
  double fraction = 0;            // illuminated, 0 .. 1
  int32_t nextPhase = kNewMoon;   // the first principal phase from the local date on
};

// Moonrise and moonset within the local date of a time zone (seconds east of
// UT; only its whole hours count), the fraction and the next phase.
tMoonTimes ComputeMoonTimes(int32_t zoneSeconds, int32_t year, int32_t month, int32_t day,
                            double latitude, double longitude);

}  // namespace navigation
