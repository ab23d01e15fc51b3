#pragma once
// The E6B calculators of the aviation tools.
//
// Altitude/Airspeed (window (1, 3000), menu item "E6B Alt/Airspeed"): the
// indicated altitude, altimeter setting ("Baro"), total air temperature and
// calibrated airspeed in the units of record 4 give the pressure altitude,
// density altitude and true airspeed of the standard atmosphere, recomputed
// on every change. Readings outside -99..99 degrees C or 20..39 inHg give
// no results ("---"). EXIT stores the inputs and the true airspeed in
// record 92 (feet, inHg, degrees C, knots), the wind calculator's heading
// left as loaded.
//
// Wind Speed/Direction (window (1, 3001), menu item "E6B Wind Speed/Dir"):
// the heading entered, the true airspeed last stored in record 92 and the
// ground speed and track of the fix give the wind speed, where it blows from
// and its head or tail component; every fix recomputes. Headings are shown
// and entered in the reference of record 4 and kept true; EXIT stores the
// heading (true radians) in record 92.
//
// Context: the window's event handling, on the compositor's task, under its
// lock; the wind calculator reads the navigation state under the
// EventGenerator's lock, taken inside the window's.

#include <cstdint>

#include "kernel/string.h"
#include "kernel/time_settings.h"
#include "ui/framework/dialog.h"
#include "ui/framework/page_manager.h"
#include "ui/screens/aviation/layer.h"
#include "userdata/settings_groups.h"

namespace ui::screens::aviation {

inline constexpr int32_t kAltitudeAirspeedWindow = 3000;
inline constexpr int32_t kWindWindow = 3001;

class tAltitudeAirspeedDialog : public tDialog {
 public:
  enum : int16_t {
    kAltitude = 0,
    kBaro = 1,
    kTemperature = 2,
    kCas = 3,
    kAltitudeUnit = 4,
    kPressureUnit = 5,
    kTemperatureUnit = 6,
    kSpeedUnit = 7,
    kPressureAltitude = 10,
    kDensityAltitude = 13,
    kTrueAirspeed = 16,
    kTitle = 17,
    kCount = 18,
  };

  explicit tAltitudeAirspeedDialog(const tWindowArgs& args);

  void Create() override;
  void Init() override;
  void OnUpdate() override;
  void OnControlChanged(int16_t index) override;
  void Close() override;

 private:
  void LoadUnits();
  void ReadFields();
  void Compute();
  void Show();

  tDialogControls<kCount> controls_;
  tUnitsSettings units_;
  userdata::tE6BInputs loaded_;
  // Stored units: feet, inHg, degrees C, knots.
  double altitude_ = 0;
  double baro_ = 0;
  double temperature_ = 0;
  double cas_ = 0;
  double pressureAltitude_ = 0;
  double densityAltitude_ = 0;
  double trueAirspeed_ = 0;
};

tDialog* MakeAltitudeAirspeedDialog(const tWindowArgs& args);

class tWindDialog : public tDialog {
 public:
  enum : int16_t {
    kHeading = 0,
    kTrueAirspeed = 20,
    kGroundSpeed = 5,
    kTrack = 8,
    kWindSpeed = 11,
    kWindFrom = 14,
    kHeadWindCaption = 16,
    kHeadWind = 17,
    kTitle = 18,
    kReference = 19,
    kCount = 21,
  };

  explicit tWindDialog(const tWindowArgs& args);

  void Create() override;
  void Init() override;
  void OnControlChanged(int16_t index) override;
  void OnSystemEvent(int32_t type) override;
  void Close() override;

 private:
  bool Magnetic() const { return units_.heading == 1; }
  // Reads the heading field, takes the fix's ground speed and track,
  // computes and shows.
  void Recompute();
  void ReadHeading();
  void Show();

  tDialogControls<kCount> controls_;
  tUnitsSettings units_;
  userdata::tE6BInputs loaded_;
  // Knots and true radians.
  double heading_ = 0;
  double trueAirspeed_ = 0;
  double groundSpeed_ = 0;
  double track_ = 0;
  double windSpeed_ = 0;
  double windDirection_ = 0;
  double headWind_ = 0;
};

tDialog* MakeWindDialog(const tWindowArgs& args);

}  // namespace ui::screens::aviation
