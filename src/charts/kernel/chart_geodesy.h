#pragma once
// Chart coordinates and the small geodetic functions the whole chart kernel
// uses.
//
// A chart point is two int32 (x, y) in metres on a sphere of radius 6378388:
// x the easting, y the Mercator northing of the geocentric latitude (the
// latitude's tangent divided by 1.0067642927). Valid points have
// |x| <= 20038300 and |y| <= 15433198 (15433199 for cell bounds); x wraps
// with a period of 40076600.
//
// Every function checks its pointer arguments first and leaves its outputs
// untouched when one is missing. A latitude, longitude or course that is not
// a number counts as out of range.

#include <cstdint>

#include "charts/kernel/chart_status.h"

namespace charts::kernel {

inline constexpr double kChartRadius = 6378388.0;
inline constexpr double kDegreesPerRadian = 57.29577951308;
// tan(geocentric latitude) = tan(latitude) / kLatitudeFactor.
inline constexpr double kLatitudeFactor = 1.0067642927;
// The quarter turn of the projection formulas.
inline constexpr double kProjectionHalfPi = 1.570796327;

inline constexpr int32_t kMaxChartX = 20038300;
inline constexpr int32_t kMaxChartY = 15433198;
inline constexpr int32_t kMaxCellY = 15433199;
inline constexpr int32_t kChartWorldWidth = 40076600;

// A chart point, or a point in cell units.
struct ChartPoint {
  int32_t x;
  int32_t y;
};

// A geographic point of the kernel, in degrees.
struct ChartGeoPoint {
  double latitude;
  double longitude;
};

// a in [0, 360).
double ChartAngle360(double a);
// a in [-180, 180]; 180 stays 180.
double ChartAngle180(double a);
// x brought into [0, 40076600]: |x| mod 40076600, or 40076600 minus it for a
// negative x (so a negative multiple of the width gives the width itself).
int32_t ChartWrapX(int32_t x);

// The rhumb-line distance in nautical miles from `from` to `to` along
// `course` (degrees). 0x2007 when an argument is missing; 0x2001 (|latitude|
// above 80), 0x2002 (|longitude| above 180) and 0x2005 (|course| above 360)
// with distance 0.
ChartStatus ChartRhumbDistance(const ChartGeoPoint* from, const ChartGeoPoint* to, double course,
                               double* distance);

// The length in nautical miles of a minute of longitude at the latitude, from
// a table by whole degrees (rounded). 0x2007 without the output; 0x2001 with
// 0 when |latitude| is above 80.
ChartStatus ChartMinuteOfLongitude(double latitude, double* length);

// The latitude in degrees of a chart northing (no range check).
double ChartNorthingLatitude(int32_t y);

// The north-south ground distance in metres between two northings, divided by
// 2^(levelA - levelB). Missing output: 0x8003 / 0x8103; a northing outside
// +-15433198: 0x8004 / 0x8105 with 0 (first / second generation codes).
ChartStatus ChartMeridianDistance(ChartGeneration generation, int32_t y1, int32_t y2,
                                  int32_t levelA, int32_t levelB, double* metres);

}  // namespace charts::kernel
