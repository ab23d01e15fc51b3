#pragma once
// tNavLeg: the calculator behind every steering value. Given the present
// position, speed and track and a leg from an origin to a destination, it
// yields distance and bearing to the destination, the bearing back, the
// desired course, cross-track error, distance to go along the leg, velocity
// made good and time en route, on the unit sphere where one arc-minute is one
// nautical mile.
//
// Units: radians (latitude north, longitude east; bearings and courses true,
// in [0, 2 pi)), nautical miles, knots, seconds.
//
// A plain record with no lock and no owner: each owner guards its legs with
// its own mutex. The sines and cosines of the destination are cached once per
// leg (SetDestination, SetLeg, SetObsCourse) and those of the position once
// per update (PrepareTrig); the single Compute steps read the caches as they
// stand, so a caller that moves the position calls PrepareTrig first.

#include <cstdint>

#include "navigation/layer.h"
#include "kernel/position.h"

namespace navigation {

using positioning::tGeoPos;
using positioning::tMercatorPos;

// Time en route when unknown or not closing.
inline constexpr int32_t kUnknownTimeEnRoute = 2147483647;
inline constexpr double kNmPerRadian = 3437.746770784939;
inline constexpr double kNmPerMetre = 0.0005399568034573858;

struct tNavLeg {
  // Every field starts at 0: plain leg, no trigonometry cached, saved origin
  // (0, 0). Owners write the position, speed, track and leg before updating.
  tNavLeg() = default;

  // Stores the destination and caches its latitude's sine and cosine; the
  // origin and the course back are left alone.
  void SetDestination(const tGeoPos& destination);
  // Stores both ends and sets the course back from the destination to the
  // origin. The OBS flag is not touched: owners starting a new leg clear it.
  void SetLeg(const tGeoPos& origin, const tGeoPos& destination);
  // Caches the position's trigonometry and that of the longitude difference.
  void PrepareTrig();

  void ComputeDistance();
  void ComputeBearing();
  void ComputeReverseBearing();
  void ComputeDesiredCourse();
  void ComputeCrossTrack();
  void ComputeAlongTrack();
  void ComputeVmg();
  void ComputeEte();

  // All of the above in a fixed order. The desired course is computed before
  // the distance to go along the leg, so it uses the previous update's value.
  void Update();

  // Enters OBS mode (or re-aims it): the leg becomes the course line that
  // arrives at the destination on `course`. The origin in force when OBS
  // mode began is kept for CancelObs.
  void SetObsCourse(double course);
  // Leaves OBS mode, restoring the saved origin; nothing else when not in it.
  void CancelObs();

  tGeoPos position;
  double speed = 0;
  double track = 0;
  double distance = 0;
  double bearingToDestination = 0;
  double bearingFromDestination = 0;
  double desiredCourse = 0;
  // Positive when the position lies right of the leg, looking along it.
  double crossTrack = 0;
  // Measured back from the destination; negative once past its abeam line.
  double alongTrack = 0;
  double velocityMadeGood = 0;
  int32_t timeEnRoute = 0;
  uint8_t obs = 0;
  tGeoPos savedOrigin;
  tGeoPos origin;
  tGeoPos destination;
  double sinPositionLatitude = 0;
  double cosPositionLatitude = 0;
  double sinDestinationLatitude = 0;
  double cosDestinationLatitude = 0;
  // Of destination longitude - position longitude.
  double cosLongitudeDifference = 0;
  double sinLongitudeDifference = 0;
  double courseBack = 0;
  uint8_t trigValid = 0;
};

// Initial great-circle bearing from point 1 to point 2, [0, 2 pi), from the
// sines and cosines of both latitudes and of dLon = lon2 - lon1. Coincident
// points (both atan2 arguments 0) give 0.
double GreatCircleBearing(double sinLat1, double cosLat1, double sinLat2, double cosLat2,
                          double sinDLon, double cosDLon);
// Great-circle distance; below 0.1 nm (or when the acos fails) the flat
// formula, which keeps short distances exact.
double GreatCircleDistanceNm(double lat1, double lon1, double lat2, double lon2);
// Distance through Mercator metres scaled by the cosine of a's latitude; for
// short distances.
double FlatDistanceNm(const tGeoPos& a, const tGeoPos& b);

}  // namespace navigation
