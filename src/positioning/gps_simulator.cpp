#include "positioning/gps_simulator.h"

#include <cmath>
#include <numbers>

#include "kernel/settings_store.h"
#include "kernel/stream.h"
#include "positioning/gps_client.h"
#include "positioning/gps_service.h"

namespace positioning {

namespace {

// Steering values beyond these are ignored.
constexpr double kSteerSpeedLimit = 5000;      // knots
constexpr double kSteerAltitudeLimit = 60000;  // feet
// Without steering for this long a steered simulator moves on by itself.
constexpr int32_t kSteerTimeoutMs = 5000;

void WriteSettings(tStream& s, const tSimulatorSettings& v) {
  s.WriteDouble(v.position.latitude)
      .WriteDouble(v.position.longitude)
      .WriteDouble(v.course)
      .WriteDouble(v.speed)
      .WriteDouble(v.altitude)
      .WriteBool(v.on != 0)
      .WriteBool(v.selfDriven != 0);
}

void ReadSettings(tStream& s, tSimulatorSettings& v) {
  bool on = v.on != 0;
  bool selfDriven = v.selfDriven != 0;
  s.ReadDouble(v.position.latitude)
      .ReadDouble(v.position.longitude)
      .ReadDouble(v.course)
      .ReadDouble(v.speed)
      .ReadDouble(v.altitude)
      .ReadBool(on)
      .ReadBool(selfDriven);
  v.on = on ? 1 : 0;
  v.selfDriven = selfDriven ? 1 : 0;
}

bool AllFinite(const tSimulatorSettings& v) {
  return std::isfinite(v.position.latitude) && std::isfinite(v.position.longitude) &&
         std::isfinite(v.course) && std::isfinite(v.speed) && std::isfinite(v.altitude);
}

void StoreSettings(const tSimulatorSettings& v) {
  tMemoryStream stream;
  WriteSettings(stream, v);
  SaveSettingsRecord(kSimulatorSettingsRecord, 0, stream);
}

}  // namespace

bool IsSimulatorPosition(const tGeoPos& p) {
  return std::isfinite(p.latitude) && std::isfinite(p.longitude) &&
         std::fabs(p.latitude) <= std::numbers::pi / 2 &&
         std::fabs(p.longitude) <= std::numbers::pi;
}

void LoadSimulatorSettings(tGpsClient&, tSimulatorSettings& settings) {
  tSimulatorSettings read;
  const bool whole =
      LoadSettingsRecordWith(kSimulatorSettingsRecord, [&](tStream& s) { ReadSettings(s, read); });
  // A damaged record would otherwise move the simulator, and every fix
  // subscriber with it, to a position that is not a number.
  if (!AllFinite(read)) {
    settings = tSimulatorSettings();
    StoreSettings(settings);
    return;
  }
  settings = read;
  if (!whole) StoreSettings(settings);
}

void SaveSimulatorSettings(tGpsClient&, const tSimulatorSettings& settings) {
  StoreSettings(settings);
  if (gGps.Built()) gGps->ApplySimulatorSettings(settings);
}

// ---- The simulator in the service ------------------------------------------------

void tGps::ApplySimulatorSettings(const tSimulatorSettings& r) {
  tMutexGuard guard(mutex_);
  tSimulatorState& s = simulator_;
  // A running simulator keeps its position: a new start position counts
  // from the next switch-on.
  if (!s.on && r.on && IsSimulatorPosition(r.position)) s.position = r.position;
  s.selfDriven = r.selfDriven;
  if (std::isfinite(r.course)) s.course = r.course;
  if (std::isfinite(r.speed)) s.speed = r.speed;
  if (std::isfinite(r.altitude)) s.altitude = r.altitude;
  s.altitudeValid = 1;
  s.positionValid = 1;
  s.on = r.on;
}

bool tGps::SimulatorOn() {
  tMutexGuard guard(mutex_);
  return simulator_.on != 0;
}

void tGps::SteerSimulator(const tGeoPos& position, uint8_t keepValid, float course, float speed,
                          float altitude, uint8_t flag) {
  tMutexGuard guard(mutex_);
  tSimulatorState& s = simulator_;
  if (s.on && !s.selfDriven && IsSimulatorPosition(position) &&
      std::fabs(speed) < kSteerSpeedLimit && std::fabs(altitude) < kSteerAltitudeLimit) {
    s.position = position;
    s.positionValid = s.positionValid && keepValid ? 1 : 0;
    s.course = FilterHeading(speed, course, GeoToMercator(position), flag);
    s.altitudeValid = flag;
    s.altitude = altitude;
    s.speed = speed;
  }
  s.steerTimeout.Arm(Now() + kSteerTimeoutMs);
}

void tGps::StepSimulator(uint32_t now) {
  tSimulatorState& s = simulator_;
  if (s.selfDriven || s.steerTimeout.Passed(now)) {
    s.positionValid = 1;
    const double arc = s.speed * kSimulatorRadiansPerKnotSecond;
    double& latitude = s.position.latitude;
    latitude += std::cos(s.course) * arc;
    // The rhumb line never passes a pole; there the longitude stops changing.
    if (latitude >= std::numbers::pi / 2) {
      latitude = std::numbers::pi / 2;
    } else if (latitude <= -std::numbers::pi / 2) {
      latitude = -std::numbers::pi / 2;
    } else {
      s.position.longitude += std::sin(s.course) * arc / std::cos(latitude);
    }
    NormalizeGeo(s.position);
  }
  tGpsFix fix;
  fix.present = current_.present;
  fix.positionValid = s.positionValid;
  fix.altitudeValid = s.altitudeValid;
  fix.simulated = 1;
  fix.speedValid = 1;
  fix.position = s.position;
  fix.altitude = s.altitude;
  fix.speed = s.speed;
  fix.course = s.course;
  UpdateTurnRate(fix, now);
  s.positionValid = 1;
  PublishFix(fix, 0.0);
}

// ---- The client's steering ----------------------------------------------------------

void tGpsClient::SteerSimulator(const tGeoPos& position, uint8_t keepValid, float course,
                                float speed, float altitude, uint8_t flag) {
  if (!gGps.Built()) return;
  // Record 23 is read and written before the service's mutex is taken; the
  // save applies it under that mutex. A position the simulator may not take
  // leaves it off.
  if (!gGps->SimulatorOn() && IsSimulatorPosition(position)) {
    tSimulatorSettings settings;
    LoadSimulatorSettings(*this, settings);
    settings.position = position;
    settings.course = course;
    settings.speed = speed;
    settings.on = 1;
    settings.selfDriven = 0;
    SaveSimulatorSettings(*this, settings);
  }
  gGps->SteerSimulator(position, keepValid, course, speed, altitude, flag);
}

}  // namespace positioning
