/*
 * Normalises angles and eastings, and computes distances on the chart's sphere and Mercator
 * projection. The functions keep no state; those that return a status check pointers first, then
 * ranges, and only then compute. The rhumb distance builds on the angle helpers, and the meridian
 * distance on the conversion from northing to latitude.
 */
#include "charts/kernel/chart_geodesy.h"

#include <cmath>

#include "charts/kernel/chart_numeric.h"

namespace charts::kernel {

namespace {

// Nautical miles of a minute of longitude at each whole degree of latitude.
constexpr double kMinuteOfLongitude[81] = {
    1.0015, 1.0013, 1.0008, 0.9999, 0.9988, 0.9974, 0.9957, 0.9936, 0.9913,  // 0-8
    0.9886, 0.9857, 0.9824, 0.9789, 0.975,  0.9709, 0.9664, 0.9617, 0.9567,  // 9-17
    0.9513, 0.9457, 0.9398, 0.9336, 0.9271, 0.9204, 0.9133, 0.906,  0.8984,  // 18-26
    0.8905, 0.8824, 0.8739, 0.8653, 0.8563, 0.8471, 0.8376, 0.8279, 0.8179,  // 27-35
    0.8077, 0.7973, 0.7866, 0.7756, 0.7644, 0.753,  0.7414, 0.7295, 0.7174,  // 36-44
    0.7051, 0.6926, 0.6799, 0.6669, 0.6538, 0.6405, 0.6269, 0.6132, 0.5993,  // 45-53
    0.5852, 0.571,  0.5565, 0.542,  0.5272, 0.5123, 0.4972, 0.482,  0.4666,  // 54-62
    0.4511, 0.4355, 0.4197, 0.4038, 0.3878, 0.3716, 0.3554, 0.339,  0.3226,  // 63-71
    0.306,  0.2894, 0.2726, 0.2558, 0.2389, 0.222,  0.2049, 0.1878, 0.1707,  // 72-80
};

// Metres of a degree of latitude.
constexpr double kMetresPerDegree = 111136.2;

bool LatitudeInRange(double latitude) {
  // A NaN fails this comparison and so counts as out of range. The limit also keeps the table
  // index at 80 or below.
  return std::fabs(latitude) <= 80.0;
}
bool LongitudeInRange(double longitude) {
  return std::fabs(longitude) <= 180.0;
}

}  // namespace

double ChartAngle360(double a) {
  // fmod keeps the sign of a, so -30 stays -30 here and becomes 330 below.
  const double r = std::fmod(a, 360.0);
  return r < 0 ? r + 360.0 : r;
}

double ChartAngle180(double a) {
  // For example, 190 gives -170 and -190 gives 170.
  const double r = std::fmod(a, 360.0);
  if (r > 180.0) return r - 360.0;
  if (r < -180.0) return r + 360.0;
  return r;
}

int32_t ChartWrapX(int32_t x) {
  const int64_t r = Magnitude(x) % kChartWorldWidth;
  // For example, -1 gives 40076599.
  return static_cast<int32_t>(x >= 0 ? r : kChartWorldWidth - r);
}

ChartStatus ChartRhumbDistance(const ChartGeoPoint* from, const ChartGeoPoint* to, double course,
                               double* distance) {
  if (!from || !to || !distance) return kGeoMissingArgument;
  if (!LatitudeInRange(from->latitude) || !LatitudeInRange(to->latitude)) {
    *distance = 0;
    return kGeoLatitudeOutOfRange;
  }
  if (!LongitudeInRange(from->longitude) || !LongitudeInRange(to->longitude)) {
    *distance = 0;
    return kGeoLongitudeOutOfRange;
  }
  // Written as a negated <= so that a NaN course is refused as well.
  if (!(std::fabs(course) <= 360.0)) {
    *distance = 0;
    return kGeoCourseOutOfRange;
  }
  // Course 92 gives ||92 - 180| - 90| = 2 and goes by longitude, where the cosine would be close
  // to zero as a divisor; course 45 gives 45 and goes by latitude.
  const double c = course / kDegreesPerRadian;
  // Near east or west the latitude difference says nothing: go by longitude.
  if (std::fabs(std::fabs(course - 180.0) - 90.0) > 5.0) {
    *distance = std::fabs((to->latitude - from->latitude) * 60.0 / std::cos(c));
  } else {
    // Wrapping the difference takes the short way over the 180 degree meridian: from 179 to -179
    // is 181 - 179 = 2 degrees, not -358.
    const double dLon =
        ChartAngle180(ChartAngle360(to->longitude) - ChartAngle360(from->longitude));
    // Degrees of longitude shrink with the cosine of the latitude; the mean of both ends stands
    // for the whole track.
    const double midLat = (from->latitude + to->latitude) / 2 / kDegreesPerRadian;
    *distance = std::fabs(dLon * 60.0 / std::sin(c) * std::cos(midLat));
  }
  return kChartOk;
}

ChartStatus ChartMinuteOfLongitude(double latitude, double* length) {
  if (!length) return kGeoMissingArgument;
  // The index is rounded to the nearest degree: 45.5 reads entry 46, and 80 reads the last entry,
  // 80. North and south share the table.
  if (!LatitudeInRange(latitude)) {
    *length = 0;
    return kGeoLatitudeOutOfRange;
  }
  *length = kMinuteOfLongitude[static_cast<int>(std::fabs(latitude) + 0.5)];
  return kChartOk;
}

double ChartNorthingLatitude(int32_t y) {
  // The inner arctangent undoes the Mercator northing and gives the geocentric latitude in
  // radians; multiplying its tangent by kLatitudeFactor turns it into the geographic latitude.
  return std::atan(kLatitudeFactor *
                   std::tan(2 * std::atan(std::exp(y / kChartRadius)) - kProjectionHalfPi)) *
         kDegreesPerRadian;
}

ChartStatus ChartMeridianDistance(ChartGeneration generation, int32_t y1, int32_t y2,
                                  int32_t levelA, int32_t levelB, double* metres) {
  // The generation selects only the error codes; the computation is the same for both.
  const bool first = generation == ChartGeneration::kFirst;
  if (!metres) return first ? kChart1MissingArgument : kChart2MissingArgument;
  if (Magnitude(y1) > kMaxChartY || Magnitude(y2) > kMaxChartY) {
    *metres = 0;
    return first ? kChart1NorthingOutOfRange : kChart2NorthingOutOfRange;
  }
  // The levels are subtracted in 64 bits so that the difference cannot overflow. Levels 3 and 1
  // divide the distance by 4, levels 1 and 3 multiply it by 4.
  const double degrees = std::fabs(ChartNorthingLatitude(y2) - ChartNorthingLatitude(y1));
  *metres = degrees * kMetresPerDegree /
            std::pow(2.0, static_cast<double>(int64_t{levelA} - int64_t{levelB}));
  return kChartOk;
}

}  // namespace charts::kernel
