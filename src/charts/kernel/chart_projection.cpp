/*
 * Converts between degrees and the chart's Mercator units, and builds midpoints, bearings and
 * degree-minute values on top of that. ChartGeoToMercator and ChartMercatorToGeo are the base
 * pair: ChartMidpoint goes through both, ChartToDegMin through the second, while ChartBearing
 * works on chart units directly. No state is kept between calls; null pointers and values out of
 * range are reported by status.
 */
#include "charts/kernel/chart_projection.h"

#include <algorithm>
#include <cmath>

#include "charts/kernel/chart_numeric.h"

namespace charts::kernel {

namespace {

// Below this a longitude counts as not positive.
constexpr double kEpsilon = 2.220446049250313e-16;
constexpr double kPi = 3.141592654;
constexpr double kTwoPi = 6.283185308;
constexpr int32_t kMaxBearingY = 15433199;

// The limit itself is in range, and a NaN fails the comparison and so counts as out of range.
bool LatitudeInRange(double latitude) {
  return std::fabs(latitude) <= 80.0;
}
bool LongitudeInRange(double longitude) {
  return std::fabs(longitude) <= 180.0;
}

bool InWorld(const ChartPoint& p) {
  return Magnitude(p.x) <= kMaxChartX && Magnitude(p.y) <= kMaxBearingY;
}

// Whole degrees and minutes of an angle, a minute of +-60 carried.
void SplitDegrees(double value, double& degrees, double& minutes) {
  // Truncation toward zero gives both parts the sign of the angle: -12.5 becomes -12 and -30.
  degrees = std::trunc(value);
  minutes = (value - degrees) * 60.0;
  if (minutes >= 60.0) {
    minutes = 0;
    degrees += 1;
  } else if (minutes <= -60.0) {
    minutes = 0;
    degrees -= 1;
  }
}

}  // namespace

ChartStatus ChartGeoToMercator(const ChartGeoPoint* geo, ChartPoint* point) {
  if (!geo || !point) return kGeoMissingArgument;
  if (!LatitudeInRange(geo->latitude)) {
    point->y = 0;
    return kGeoLatitudeOutOfRange;
  }
  // The tangent is divided by kLatitudeFactor before the Mercator formula, so the projection works
  // on the adjusted latitude, not the one passed in.
  const double geocentric =
      std::atan(std::tan(geo->latitude / kDegreesPerRadian) / kLatitudeFactor);
  point->y = static_cast<int32_t>(
      std::trunc(std::log(std::tan((geocentric + kProjectionHalfPi) / 2)) * kChartRadius));
  // y is already written here, so a bad longitude still leaves a usable y beside x = 0.
  if (!LongitudeInRange(geo->longitude)) {
    point->x = 0;
    return kGeoLongitudeOutOfRange;
  }
  const double x = std::trunc(geo->longitude * kChartRadius / kDegreesPerRadian);
  point->x = static_cast<int32_t>(std::clamp(x, double{-kMaxChartX}, double{kMaxChartX}));
  return kChartOk;
}

ChartStatus ChartMercatorToGeo(const ChartPoint* point, ChartGeoPoint* geo) {
  if (!point || !geo) return kGeoMissingArgument;
  if (Magnitude(point->y) > kMaxChartY) {
    geo->latitude = 0;
    return kGeoLatitudeOutOfRange;
  }
  // The equator is answered directly and comes out as exactly 0.
  geo->latitude = point->y == 0 ? 0.0 : ChartNorthingLatitude(point->y);
  if (Magnitude(point->x) > kMaxChartX) {
    geo->longitude = 0;
    return kGeoLongitudeOutOfRange;
  }
  // The clamp stops rounding at the world's edge from giving slightly more than 180, which
  // ChartGeoMidpoint would refuse.
  geo->longitude = std::clamp(point->x * kDegreesPerRadian / kChartRadius, -180.0, 180.0);
  return kChartOk;
}

ChartStatus ChartGeoMidpoint(const ChartGeoPoint* a, const ChartGeoPoint* b, ChartGeoPoint* mid) {
  if (!a || !b || !mid) return kGeoMissingArgument;
  if (!LatitudeInRange(a->latitude) || !LatitudeInRange(b->latitude)) {
    return kGeoLatitudeOutOfRange;
  }
  if (!LongitudeInRange(a->longitude) || !LongitudeInRange(b->longitude)) {
    return kGeoLongitudeOutOfRange;
  }
  const double la = a->longitude, lb = b->longitude;
  // A longitude of 0 falls on the western side here. With 0 and 180 the sum is not above 180, so
  // the plain mean of 90 is used.
  const bool sameSide = (la > kEpsilon && lb > kEpsilon) || (la < kEpsilon && lb < kEpsilon);
  mid->latitude = (a->latitude + b->latitude) / 2;
  if (!sameSide && std::fabs(la) + std::fabs(lb) > 180.0) {
    // The shorter way crosses the 180° meridian: 170 and -160 become 170 and 200, their mean 185
    // is -175. A plain mean would give 5, on the far side of the world.
    mid->longitude = ChartAngle180((ChartAngle360(la) + ChartAngle360(lb)) / 2);
  } else {
    mid->longitude = (la + lb) / 2;
  }
  return kChartOk;
}

// Averages in degrees because Mercator y is not linear in latitude, so the mean of two y values
// would be another point.
ChartStatus ChartMidpoint(const ChartPoint* a, const ChartPoint* b, ChartPoint* mid) {
  if (!a || !b || !mid) return kGeoMissingArgument;
  ChartGeoPoint ga{}, gb{}, gm{};
  ChartStatus status = ChartMercatorToGeo(a, &ga);
  if (status != kChartOk) return status;
  status = ChartMercatorToGeo(b, &gb);
  if (status != kChartOk) return status;
  status = ChartGeoMidpoint(&ga, &gb, &gm);
  if (status != kChartOk) return status;
  return ChartGeoToMercator(&gm, mid);
}

ChartStatus ChartBearing(const ChartPoint* from, const ChartPoint* to, double* degrees) {
  if (!from || !to || !degrees) return kGeoMissingArgument;
  if (!InWorld(*from) || !InWorld(*to)) {
    *degrees = 0;
    return kGeoPointOutOfRange;
  }
  // Too wide a difference is taken the other way round, so the bearing follows the shorter way
  // across the 180° meridian.
  int64_t dx = int64_t{to->x} - from->x;
  if (dx >= kMaxChartX + 1) {
    dx -= kChartWorldWidth;
  } else if (dx <= -(kMaxChartX + 1)) {
    dx += kChartWorldWidth;
  }
  const int64_t dy = int64_t{to->y} - from->y;
  // Handled apart because dy is the divisor below.
  if (dy == 0) {
    if (dx == 0) {
      *degrees = 0;
      return kGeoSamePoint;
    }
    *degrees = dx > 0 ? 90.0 : 270.0;
    return kChartOk;
  }
  // The angle runs clockwise from north, but atan covers only half the circle. dx 1, dy -1 gives
  // -45 and becomes 135; dx -1, dy 1 gives -45 and becomes 315.
  double b = std::atan(static_cast<double>(dx) / static_cast<double>(dy));
  if (dy < 0) {
    b += kPi;
  } else if (b < 0) {
    b += kTwoPi;
  }
  *degrees = ChartAngle360(b * kDegreesPerRadian);
  return kChartOk;
}

ChartStatus ChartToDegMin(const ChartPoint* point, ChartDegMin* out) {
  if (!point || !out) return kGeoMissingArgument;
  ChartGeoPoint geo{};
  const ChartStatus status = ChartMercatorToGeo(point, &geo);
  if (status != kChartOk) return status;
  SplitDegrees(geo.latitude, out->latitudeDegrees, out->latitudeMinutes);
  SplitDegrees(geo.longitude, out->longitudeDegrees, out->longitudeMinutes);
  // The minutes keep their fraction, so nothing is left for seconds: 12.505 is 12 degrees and 30.3
  // minutes.
  out->latitudeSeconds = 0;
  out->longitudeSeconds = 0;
  return kChartOk;
}

}  // namespace charts::kernel
