#include "navigation/e6b.h"

#include <cmath>

#include "kernel/component_ids.h"
#include "kernel/component_registry.h"
#include "kernel/position.h"

namespace navigation {

tMailboxRef gE6BMailbox;

namespace {

// The standard atmosphere in feet, inches of mercury and kelvin.
constexpr double kSeaLevelPressureInHg = 29.92;
constexpr double kInverseSeaLevelPressure = 0.03342245989304812;  // 1 / 29.92
constexpr double kPressureAltitudeScaleFt = 145447.0;
constexpr double kPressureExponent = 0.19026;
constexpr double kPressureLapse = 6.87535e-6;  // per foot
constexpr double kStaticPressureExponent = 5.2561;
constexpr double kSeaLevelTemperatureK = 288.15;
constexpr double kLapseRateKPerFt = 0.0019812;
constexpr double kInverseLapseRate = 504.74459923278823;  // 1 / 0.0019812
constexpr double kDensityExponent = 0.23498;
constexpr double kCelsiusToKelvin = 273.15;
// Knots over the speed of sound at sea level (1 / 661.67).
constexpr double kInverseSeaLevelSoundSpeed = 0.001511327398854414;
// Speed of sound per square root of kelvin, in knots.
constexpr double kSoundSpeedFactor = 38.9793;

}  // namespace

bool E6BReadingsInRange(double altimeterSettingInHg, double temperatureC) {
  return altimeterSettingInHg >= kMinAltimeterSetting &&
         altimeterSettingInHg <= kMaxAltimeterSetting && temperatureC >= kMinTemperature &&
         temperatureC <= kMaxTemperature;
}

tAirData ComputeAirData(double indicatedAltitudeFt, double altimeterSettingInHg,
                        double temperatureC, double calibratedAirspeedKt) {
  tAirData out;
  const double pressureAltitude =
      indicatedAltitudeFt +
      kPressureAltitudeScaleFt *
          (1.0 - std::pow(altimeterSettingInHg * kInverseSeaLevelPressure, kPressureExponent));
  const double pressureRatio = 1.0 - kPressureLapse * pressureAltitude;
  const double standardTemperature = kSeaLevelTemperatureK - kLapseRateKPerFt * pressureAltitude;
  // Above the standard atmosphere's top a fractional power of a negative
  // base has no real value.
  if (!(pressureRatio > 0.0) || !(standardTemperature >= 0.0)) return out;

  const double cas = calibratedAirspeedKt * kInverseSeaLevelSoundSpeed;
  const double impactPressure =
      kSeaLevelPressureInHg * (std::pow(1.0 + 0.2 * cas * cas, 3.5) - 1.0);
  const double staticPressure =
      kSeaLevelPressureInHg * std::pow(pressureRatio, kStaticPressureExponent);
  const double mach =
      std::sqrt(5.0 * (std::pow(impactPressure / staticPressure + 1.0, 0.2857142857142857) - 1.0));
  // The indicated temperature is the total air temperature.
  const double staticTemperature = (temperatureC + kCelsiusToKelvin) / (1.0 + 0.2 * mach * mach);

  out.pressureAltitude = pressureAltitude;
  out.densityAltitude =
      pressureAltitude +
      standardTemperature * kInverseLapseRate *
          (1.0 - std::pow(standardTemperature / staticTemperature, kDensityExponent));
  out.trueAirspeed = kSoundSpeedFactor * std::sqrt(staticTemperature) * mach;
  return out;
}

tWind ComputeWind(double heading, double trueAirspeed, double groundSpeed, double track) {
  // East (y) and north (x) components of the air vector less the ground
  // vector: the wind's vector turned round, so its direction is where the
  // wind comes from.
  const double y = trueAirspeed * std::sin(heading) - groundSpeed * std::sin(track);
  const double x = trueAirspeed * std::cos(heading) - groundSpeed * std::cos(track);
  tWind out;
  out.speed = std::sqrt(x * x + y * y);
  if (x == 0.0) {
    out.direction = y > 0.0 ? kHalfPi : 3.0 * kHalfPi;
  } else {
    out.direction = std::atan2(y, x);
    if (out.direction < 0.0) out.direction += kTwoPi;
  }
  out.headwind = y * std::sin(heading) + x * std::cos(heading);
  return out;
}

int32_t tE6BClient::PressureAltitude(double indicatedAltitudeFt, double altimeterSettingInHg,
                                     double temperatureC, double calibratedAirspeedKt,
                                     tAirData& out) const {
  out = ComputeAirData(indicatedAltitudeFt, altimeterSettingInHg, temperatureC,
                       calibratedAirspeedKt);
  return 0;
}

int32_t tE6BClient::WindTriangle(double heading, double trueAirspeed, double groundSpeed,
                                 double track, tWind& out) const {
  out = ComputeWind(heading, trueAirspeed, groundSpeed, track);
  return 0;
}

void ReleaseE6BMailbox() {
  gE6BMailbox.Reset();
}

void E6BTask(tServiceInit& init) {
  if (!AttachServiceMailbox(init, gE6BMailbox, &E6BHandler)) return;
  if (!gComponentRegistry.Built()) return;
  tComponentInfo info;
  info.value[0] = 1;
  gComponentRegistry->Register(kE6BId, kDefaultComponentOrder, gE6BMailbox->Address(), info);
}

void E6BHandler(tMessageRef&) {
  // The service's codes 0 to 3 and requests 10000 and 10001 have no handler.
}

}  // namespace navigation
