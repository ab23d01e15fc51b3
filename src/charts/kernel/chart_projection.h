#pragma once
// The chart projection and what stands on it: chart points to and from
// degrees, midpoints, the bearing between two chart points and degrees with
// minutes. The projection is Mercator on a sphere of radius 6378388 of the
// geocentric latitude (tan of it = tan(latitude) / 1.0067642927); it differs
// from the system's `tMercatorPos`.
//
// Results: 0x80000000; 0x2001 latitude out of range, 0x2002 longitude out of
// range, 0x2003 a point out of range, 0x2007 a missing argument (outputs
// untouched). An input that is not a number is out of range.

#include "charts/kernel/chart_geodesy.h"
#include "charts/kernel/chart_status.h"

namespace charts::kernel {

// Degrees and minutes of a chart point; seconds are always 0.
struct ChartDegMin {
  double latitudeDegrees;
  double latitudeMinutes;
  double latitudeSeconds;
  double longitudeDegrees;
  double longitudeMinutes;
  double longitudeSeconds;
};

// Degrees to a chart point, truncated. |latitude| above 80: y = 0 and
// 0x2001 at once (x untouched); |longitude| above 180: x = 0 and 0x2002;
// x held to +-20038300. Latitude 80 gives y = 15496980, which the inverse
// refuses.
ChartStatus ChartGeoToMercator(const ChartGeoPoint* geo, ChartPoint* point);

// A chart point to degrees. |y| above 15433198: latitude 0 and 0x2001 at
// once (longitude untouched); |x| above 20038300: longitude 0 and 0x2002;
// the longitude is held to +-180.
ChartStatus ChartMercatorToGeo(const ChartPoint* point, ChartGeoPoint* geo);

// The midpoint of two geographic points: the mean latitude; the mean
// longitude, or for points on both sides of the 180° meridian (signs differ
// and the magnitudes add up to more than 180) the mean taken in 0..360 and
// brought back into -180..180.
ChartStatus ChartGeoMidpoint(const ChartGeoPoint* a, const ChartGeoPoint* b, ChartGeoPoint* mid);

// The midpoint of two chart points, through degrees; the first failing
// step's code.
ChartStatus ChartMidpoint(const ChartPoint* a, const ChartPoint* b, ChartPoint* mid);

// The bearing in degrees (0..360) from one chart point to another, the short
// way round the world. 0x2003 with 0 for a point outside the world
// (|x| above 20038300 or |y| above 15433199); the same point gives 0 and
// 0x10002007.
ChartStatus ChartBearing(const ChartPoint* from, const ChartPoint* to, double* degrees);

// A chart point in whole degrees and minutes (a minute that rounds to 60
// carries into the degrees); the projection's error is passed on.
ChartStatus ChartToDegMin(const ChartPoint* point, ChartDegMin* out);

}  // namespace charts::kernel
