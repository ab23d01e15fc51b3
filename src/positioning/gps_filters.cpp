// The GPS service's fix filters: the course filter with its two rings of
// course samples, turn rate, vertical speed, and the checks before a fix is
// published (position jump, first fix, EPE average).
#include <cmath>
#include <new>

#include "kernel/numeric.h"
#include "positioning/gps_service.h"

namespace positioning {

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kRadiansPerDegree = 0.017453292519943295;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kMillidegreesPerRadian = 57295.7795130823215;
constexpr double kFeetPerMetre = 3.2808398950131235;

// Smoothing works below this speed (knots), adds samples above the lower
// one, and a course held above the hold speed stays for the hold time.
constexpr double kSmoothingSpeed = 3.5;
constexpr double kSampleSpeed = 0.6;
constexpr double kSamplesPerKnot = 6.8965517241379315;
constexpr double kHoldSpeed = 10.0;
constexpr int32_t kHoldMs = 20000;
// Samples summing to less than this on both axes point nowhere.
constexpr int32_t kRingSumFloor = 10;
// A move of more than this many Mercator metres along an axis gives a course.
constexpr int64_t kMoveMetres = 2;
// The reported course gives way to the course of travel beyond this (degrees).
constexpr int32_t kCourseDisagreement = 5;

// (5000 miles per hour over one second)^2, in metres^2.
constexpr double kJumpLimitSquared = 4996119.04;
constexpr double kEpeFloorMetres = 0.001;

int8_t ScaledTrig(int32_t value65536) {
  return static_cast<int8_t>((value65536 * 100) >> 16);
}

}  // namespace

double tGps::FilterHeading(double speed, double course, const tMercatorPos& position,
                           uint8_t flag) {
  tMutexGuard guard(mutex_);
  const uint32_t now = Now();
  if (filterFirstCall_) {
    previousFilterPosition_ = position;
    if (position.northing != 0 || position.easting != 0) filterFirstCall_ = false;
  }
  const int64_t dN = static_cast<int64_t>(position.northing) - previousFilterPosition_.northing;
  const int64_t dE = static_cast<int64_t>(position.easting) - previousFilterPosition_.easting;
  previousFilterPosition_ = position;

  int32_t h = RoundToInt(course * kDegreesPerRadian);
  // The flag (a 3D fix, the seeding, a steered simulator) holds back the
  // course of travel in every direction alike.
  if (!flag && (std::llabs(dN) > kMoveMetres || std::llabs(dE) > kMoveMetres)) {
    const int32_t g = IntAtan2Deg(SaturateToInt(dE), SaturateToInt(dN));
    int32_t d = h - g;
    if (d > 180) d -= 360;
    if (std::abs(d) > kCourseDisagreement) h = g;
  }
  const int8_t c = ScaledTrig(IntCosDeg(h));
  const int8_t s = ScaledTrig(IntSinDeg(h));

  if (speed < kSmoothingSpeed && trackSmoothing_) {
    if (headingHold_.Passed(now) && speed > kSampleSpeed) {
      int16_t n = RoundToShort((speed - kSampleSpeed) * kSamplesPerKnot);
      if (n > kHeadingRingSize) n = kHeadingRingSize;
      if (n > 0) {
        for (int i = kHeadingRingSize - 1; i >= n; --i) {
          cosRing_[i] = cosRing_[i - n];
          sinRing_[i] = sinRing_[i - n];
        }
        for (int i = 0; i < n; ++i) {
          cosRing_[i] = c;
          sinRing_[i] = s;
        }
      }
    }
    int32_t sumC = 0;
    int32_t sumS = 0;
    for (int i = 0; i < kHeadingRingSize; ++i) {
      sumC += cosRing_[i];
      sumS += sinRing_[i];
    }
    if (std::abs(sumC) < kRingSumFloor && std::abs(sumS) < kRingSumFloor) return lastHeading_;
    double r = IntAtan2Deg(sumS, sumC) * kRadiansPerDegree;
    if (r < 0) r += kTwoPi;
    return r;
  }
  if (speed > kHoldSpeed) headingHold_.Arm(now + kHoldMs);
  lastHeading_ = course;
  for (int i = 0; i < kHeadingRingSize; ++i) {
    cosRing_[i] = c;
    sinRing_[i] = s;
  }
  return course;
}

void tGps::UpdateTurnRate(tGpsFix& fix, uint32_t now) {
  tMutexGuard guard(mutex_);
  const int32_t dt = static_cast<int32_t>(now - previousCourseTick_);
  if (hasPreviousCourse_ && dt > 0 && dt < kRateWindowMs) {
    double d = (fix.course - previousCourse_) * kMillidegreesPerRadian;
    if (d > 180000) d -= 360000;
    if (d < -180000) d += 360000;
    turnRate_.AddScaled(static_cast<float>(d / dt));
  } else {
    turnRate_.ResetScaled(0);
  }
  fix.turnRate = turnRate_.ScaledMean();
  previousCourseTick_ = now;
  previousCourse_ = fix.course;
  hasPreviousCourse_ = true;
}

void tGps::UpdateVerticalSpeed(tGpsFix& fix, uint32_t now) {
  tMutexGuard guard(mutex_);
  const int32_t dt = static_cast<int32_t>(now - previousAltitudeTick_);
  if (hasPreviousAltitude_ && dt > 0 && dt < kRateWindowMs) {
    verticalSpeed_.AddScaled(static_cast<float>((fix.altitude - previousAltitude_) * 60000 / dt));
  } else {
    verticalSpeed_.ResetScaled(0);
  }
  fix.verticalSpeed = verticalSpeed_.ScaledMean();
  previousAltitudeTick_ = now;
  previousAltitude_ = fix.altitude;
  hasPreviousAltitude_ = true;
}

void tGps::PublishFix(tGpsFix fix, double epeMetres) {
  tMutexGuard guard(mutex_);
  if (fix.position.latitude == 0.0 && fix.position.longitude == 0.0) return;
  const tMercatorPos m = GeoToMercator(fix.position);
  if (previousPublishedValid_) {
    const double dN = static_cast<double>(m.northing) - previousPublished_.northing;
    const double dE = WrapEasting(
        static_cast<int32_t>(static_cast<int64_t>(m.easting) - previousPublished_.easting));
    const double c = std::cos(fix.position.latitude);
    if (c * (c * (dN * dN + dE * dE)) > kJumpLimitSquared) fix.positionValid = 0;
  }
  if (fix.positionValid && !firstFixSent_) {
    firstFixSent_ = 1;
    SendPowerCommand(testFlagCopy_ ? kDefaultGpsPowerSettings : power_);
  }
  previousPublished_ = m;
  previousPublishedValid_ = 1;
  if (fix.positionValid && !fix.simulated && epeMetres > kEpeFloorMetres) {
    epeFilter_.AddScaled(static_cast<float>(epeMetres * kFeetPerMetre));
  }
  fix.epe = epeFilter_.ScaledMean();

  tSubscriberList& list = lists_[kFixList];
  for (int32_t i = 0; i < list.Count(); ++i) {
    const tSubscriber& s = list.At(i);
    Post(s, new (std::nothrow) tGpsFixNotice(static_cast<int16_t>(s.tag), fix));
  }
}

}  // namespace positioning
