#include "navigation/nav_leg.h"

#include <cmath>

#include "kernel/numeric.h"

namespace navigation {

using positioning::kPi;
using positioning::kRadiansPerNm;
using positioning::kTwoPi;

namespace {

// Distances below this come from the flat formula: the acos of a cosine
// close to 1 has lost most of its digits there.
constexpr double kFlatDistanceLimitNm = 0.1;
// The point abeam the position is never taken closer to the destination than
// this, so that the desired course stays defined near arrival.
constexpr double kMinimumAbeamDistanceNm = 1.0;

double FlatNm(double latitudeDifference, double longitudeDifference, double cosLatitude) {
  const double dLon = positioning::WrapLongitude(longitudeDifference) * cosLatitude;
  return std::sqrt(dLon * dLon + latitudeDifference * latitudeDifference) * kNmPerRadian;
}

}  // namespace

double GreatCircleBearing(double sinLat1, double cosLat1, double sinLat2, double cosLat2,
                          double sinDLon, double cosDLon) {
  const double y = cosLat2 * sinDLon;
  const double x = cosLat1 * sinLat2 - sinLat1 * cosLat2 * cosDLon;
  if (x == 0 && y == 0) return 0;
  double b = std::atan2(y, x);
  if (b < 0) b += kTwoPi;
  return b;
}

double GreatCircleDistanceNm(double lat1, double lon1, double lat2, double lon2) {
  const double cosLat1 = CachedCos(lat1);
  const double c =
      CachedCos(lon2 - lon1) * CachedCos(lat2) * cosLat1 + CachedSin(lat2) * CachedSin(lat1);
  const double arc = CachedAcos(c);
  if (!std::isnan(arc) && arc * kNmPerRadian >= kFlatDistanceLimitNm) return arc * kNmPerRadian;
  return FlatNm(lat1 - lat2, lon1 - lon2, cosLat1);
}

double FlatDistanceNm(const tGeoPos& a, const tGeoPos& b) {
  const tMercatorPos ma = positioning::GeoToMercator(a);
  const tMercatorPos mb = positioning::GeoToMercator(b);
  // Taken in doubles: the pole northings are 2^31 - 2 apart.
  const double dn = static_cast<double>(mb.northing) - ma.northing;
  const double de = positioning::WrapEasting(
      static_cast<int32_t>(static_cast<uint32_t>(mb.easting) - static_cast<uint32_t>(ma.easting)));
  return CachedCos(a.latitude) * std::sqrt(dn * dn + de * de) * kNmPerMetre;
}

void tNavLeg::SetDestination(const tGeoPos& d) {
  destination = d;
  sinDestinationLatitude = CachedSin(d.latitude);
  cosDestinationLatitude = CachedCos(d.latitude);
}

void tNavLeg::SetLeg(const tGeoPos& o, const tGeoPos& d) {
  origin = o;
  SetDestination(d);
  const double dLon = o.longitude - d.longitude;
  courseBack = GreatCircleBearing(sinDestinationLatitude, cosDestinationLatitude,
                                  CachedSin(o.latitude), CachedCos(o.latitude), CachedSin(dLon),
                                  CachedCos(dLon));
}

void tNavLeg::PrepareTrig() {
  sinPositionLatitude = CachedSin(position.latitude);
  cosPositionLatitude = CachedCos(position.latitude);
  const double dLon = destination.longitude - position.longitude;
  cosLongitudeDifference = CachedCos(dLon);
  sinLongitudeDifference = CachedSin(dLon);
  trigValid = 1;
}

void tNavLeg::ComputeDistance() {
  const double c = cosLongitudeDifference * cosDestinationLatitude * cosPositionLatitude +
                   sinDestinationLatitude * sinPositionLatitude;
  const double arc = CachedAcos(c);
  distance = std::isnan(arc) ? 0.0 : arc * kNmPerRadian;
  if (distance < kFlatDistanceLimitNm) {
    distance = FlatNm(position.latitude - destination.latitude,
                      position.longitude - destination.longitude, cosPositionLatitude);
  }
}

void tNavLeg::ComputeBearing() {
  bearingToDestination =
      GreatCircleBearing(sinPositionLatitude, cosPositionLatitude, sinDestinationLatitude,
                         cosDestinationLatitude, sinLongitudeDifference, cosLongitudeDifference);
}

void tNavLeg::ComputeReverseBearing() {
  bearingFromDestination =
      GreatCircleBearing(sinDestinationLatitude, cosDestinationLatitude, sinPositionLatitude,
                         cosPositionLatitude, -sinLongitudeDifference, cosLongitudeDifference);
}

void tNavLeg::ComputeDesiredCourse() {
  // A NaN distance to go fails the comparison and takes the minimum too.
  const double back = alongTrack > kMinimumAbeamDistanceNm ? alongTrack : kMinimumAbeamDistanceNm;
  tGeoPos abeam = destination;
  positioning::ProjectGeo(abeam, back, courseBack);
  const double dLon = destination.longitude - abeam.longitude;
  desiredCourse = GreatCircleBearing(CachedSin(abeam.latitude), CachedCos(abeam.latitude),
                                     sinDestinationLatitude, cosDestinationLatitude,
                                     CachedSin(dLon), CachedCos(dLon));
}

void tNavLeg::ComputeCrossTrack() {
  crossTrack = CachedAsin(CachedSin(distance * kRadiansPerNm) *
                          CachedSin(courseBack - bearingFromDestination)) *
               kNmPerRadian;
}

void tNavLeg::ComputeAlongTrack() {
  alongTrack = CachedCos(courseBack - bearingFromDestination) * distance;
}

void tNavLeg::ComputeVmg() {
  velocityMadeGood = CachedCos(bearingToDestination - track) * speed;
}

void tNavLeg::ComputeEte() {
  if (velocityMadeGood == 0) {
    timeEnRoute = kUnknownTimeEnRoute;
    return;
  }
  // Moving away gives a negative time, and a conversion out of range (or of
  // NaN) gives INT32_MIN: both are "not closing".
  const int32_t t = RoundToInt(distance / velocityMadeGood * 3600.0);
  timeEnRoute = t < 0 ? kUnknownTimeEnRoute : t;
}

void tNavLeg::Update() {
  PrepareTrig();
  ComputeDistance();
  ComputeBearing();
  ComputeReverseBearing();
  ComputeDesiredCourse();
  ComputeCrossTrack();
  ComputeAlongTrack();
  ComputeVmg();
  ComputeEte();
}

void tNavLeg::SetObsCourse(double course) {
  if (!obs) savedOrigin = origin;
  origin = destination;
  SetDestination(destination);
  obs = 1;
  // Reduced into [0, 2 pi) like every other course: a course of pi would
  // otherwise leave exactly 2 pi, and a negative course a negative value.
  double back = std::fmod(course + kPi, kTwoPi);
  if (back < 0) back += kTwoPi;
  if (back >= kTwoPi) back -= kTwoPi;
  courseBack = back;
}

void tNavLeg::CancelObs() {
  if (obs) {
    origin = savedOrigin;
    SetLeg(savedOrigin, destination);
  }
  obs = 0;
}

}  // namespace navigation
