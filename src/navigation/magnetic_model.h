#pragma once
// tMagneticModel: the magnetic variation (declination) of the World Magnetic
// Model 2005 at a position and date, and the conversion of directions
// between true and magnetic north. Bearings and courses are kept true; they
// are shown magnetic when the user asks.
//
// Each user keeps an object of its own: construct it, give it the date
// (SetTime), then positions (SetPosition); the conversions use the
// declination of the last position. The coefficients are summed to degree
// and order 12 on the WGS 84 ellipsoid at altitude 0.
//
// A plain value: no lock and no allocation; the caller serialises its use.

#include <cstdint>

#include "kernel/position.h"
#include "navigation/generated/wmm2005.h"
#include "navigation/layer.h"

namespace navigation {

// Years the model is published for; beyond them SetTime warns in the debug
// trace and goes on.
inline constexpr double kWmmLifeSpanYears = 5.0;

class tMagneticModel {
 public:
  // Declination 0 and coefficients at the model's epoch; the cached position
  // holds a longitude no position has, so that the first one computes.
  tMagneticModel();

  // Time-adjusts the coefficients to a date given as seconds since
  // 2000-01-01 00:00 UTC, counted in 365-day years from the epoch 2005.0.
  // The declination stays as it is until SetPosition is given another
  // position. More than five years after the epoch the warning lines go to
  // the debug trace.
  void SetTime(int32_t secondsSince2000);

  // Computes the declination at a WGS 84 position, unless it equals the
  // last one exactly.
  void SetPosition(const tGeoPos& position);

  // Radians, east positive.
  double Declination() const { return declination_; }

  // The angle less (ToMagnetic) or plus (ToTrue) the declination, reduced
  // into 0 .. 2 pi. A non-finite angle comes back unchanged.
  double ToMagnetic(double trueAngle) const;
  double ToTrue(double magneticAngle) const;

 private:
  double declination_ = 0;
  tGeoPos cached_;
  // Time-adjusted coefficients by [n][m]; h is unused for m = 0.
  double g_[kWmmDegree + 1][kWmmDegree + 1] = {};
  double h_[kWmmDegree + 1][kWmmDegree + 1] = {};
};

}  // namespace navigation
