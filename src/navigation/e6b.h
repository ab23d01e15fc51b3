#pragma once
// The E6B flight computer, component 7, for the aviation tool screens: from
// altimeter and airspeed readings the pressure altitude, density altitude and
// true airspeed in the standard atmosphere; from the air and ground vectors
// the wind.
//
// The service answers no messages: E6BTask registers component 7 and its
// handler ignores everything. Every calculation is a direct call through
// tE6BClient, on the caller's task; nothing is shared.
//
// Callers check the readings first: an altimeter setting outside
// kAltimeterSettingRange or a temperature outside kTemperatureRange gives
// zero results without a call (E6BReadingsInRange).

#include <cstdint>

#include "kernel/mailbox.h"
#include "kernel/service_init.h"
#include "navigation/layer.h"

namespace navigation {

// Its row's place in the task table (a row without a task).
inline constexpr int32_t kE6BServicePriority = 61;

// Inches of mercury and degrees Celsius the screens accept.
inline constexpr double kMinAltimeterSetting = 20.0;
inline constexpr double kMaxAltimeterSetting = 39.0;
inline constexpr double kMinTemperature = -99.0;
inline constexpr double kMaxTemperature = 99.0;
bool E6BReadingsInRange(double altimeterSettingInHg, double temperatureC);

struct tAirData {
  double pressureAltitude = 0;  // feet
  double densityAltitude = 0;   // feet
  double trueAirspeed = 0;      // knots
};

// Indicated altitude in feet, altimeter setting in inches of mercury,
// indicated (total) air temperature in degrees Celsius and calibrated
// airspeed in knots. Zero results where the standard atmosphere has ended:
// at a pressure altitude whose temperature or pressure would not be above
// zero (from about 145,442 ft up), the formulas have no real value.
tAirData ComputeAirData(double indicatedAltitudeFt, double altimeterSettingInHg,
                        double temperatureC, double calibratedAirspeedKt);

struct tWind {
  double speed = 0;      // the unit of the speeds given
  double direction = 0;  // radians 0 .. 2 pi: where the wind blows from
  double headwind = 0;   // along the heading, positive against the aircraft
};

// Heading and track in radians (true), true airspeed and ground speed in one
// unit. No wind at all gives direction 3 pi / 2.
tWind ComputeWind(double heading, double trueAirspeed, double groundSpeed, double track);

// The client: stateless; each calculation fills its results and returns 0.
class tE6BClient {
 public:
  tE6BClient() = default;
  int32_t PressureAltitude(double indicatedAltitudeFt, double altimeterSettingInHg,
                           double temperatureC, double calibratedAirspeedKt, tAirData& out) const;
  int32_t WindTriangle(double heading, double trueAirspeed, double groundSpeed, double track,
                       tWind& out) const;
};

// The service's own mailbox; released by the program's tear-down.
extern tMailboxRef gE6BMailbox;
void ReleaseE6BMailbox();

// Start-up routine of the task table's row "E6B": makes the mailbox, forwards
// it to the shared one, registers component 7 and hands back E6BHandler.
void E6BTask(tServiceInit& init);
// Ignores every message.
void E6BHandler(tMessageRef& message);

}  // namespace navigation
