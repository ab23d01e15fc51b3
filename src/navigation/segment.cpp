/*
 * Measures how far a point lies from a segment: it drops a perpendicular onto the endless line
 * through the ends, pulls the foot back to an end if it falls outside, and measures from the point
 * to the result. Both distance functions share that path through NearestTo, so they pick the same
 * nearest point and differ only in the form of the answer, one scaled and squared, the other a
 * rounded root. Nothing is kept between calls.
 */
#include "navigation/segment.h"

#include <cmath>
#include <cstdlib>

#include "kernel/numeric.h"

namespace navigation {

using positioning::tMercatorPos;
using positioning::WrapEasting;

namespace {

// a - b in 32-bit two's complement, as the unit's processor subtracts.
int32_t Difference(int32_t a, int32_t b) {
  // Subtracting as unsigned lets the result wrap; a signed subtraction that overflows would be
  // undefined.
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

int32_t EastingDifference(int32_t a, int32_t b) {
  return WrapEasting(Difference(a, b));
}

// Differences taken wide: northings may be the pole values.
int64_t Wide(int32_t a, int32_t b) {
  return static_cast<int64_t>(a) - b;
}

// Zero is on neither side, so a foot exactly on an end counts as inside the segment.
bool SameSide(int64_t a, int64_t b) {
  return (a > 0 && b > 0) || (a < 0 && b < 0);
}

}  // namespace

// Solves the line through b with slope m = northing / easting together with its perpendicular
// through p. With a = (0, 0), b = (10, 10) and p = (0, 10) as northing, easting: m = 1, dp = 0, n
// = (0 + 0 + 10) / 2 = 5 and the easting is 10 - 5 * 1 = 5.
tMercatorPos ProjectPointOnLine(const tMercatorPos& a, const tMercatorPos& b,
                                const tMercatorPos& p) {
  const int32_t de = EastingDifference(b.easting, a.easting);
  // Ends on the antimeridian written once as -19970325 and once as
  // +19970325 differ in easting but not after wrapping: vertical as well.
  if (de == 0) return tMercatorPos{p.northing, b.easting};
  const double dp = EastingDifference(p.easting, b.easting);
  const double m = static_cast<double>(Wide(b.northing, a.northing)) / de;
  const double m2 = m * m;
  const double n = (dp * m + p.northing * m2 + b.northing) / (m2 + 1.0);
  return tMercatorPos{RoundToInt(n), RoundToInt(p.easting - (n - p.northing) * m)};
}

tMercatorPos NearestPointOnSegment(const tMercatorPos& a, const tMercatorPos& b,
                                   const tMercatorPos& f) {
  const int64_t faN = Wide(f.northing, a.northing);
  const int64_t fbN = Wide(f.northing, b.northing);
  const int64_t abN = Wide(b.northing, a.northing);
  const int64_t faE = EastingDifference(f.easting, a.easting);
  const int64_t fbE = EastingDifference(f.easting, b.easting);
  const int64_t abE = EastingDifference(b.easting, a.easting);

  bool inside = false;
  if (std::llabs(abN) > std::llabs(abE)) {
    inside = !SameSide(faN, fbN);
  } else if (std::llabs(abE) > std::llabs(abN)) {
    inside = !SameSide(faE, fbE);
  }
  if (inside) return f;
  // Past the ends, the northing alone decides which is nearer; the easting is used only when both
  // ends share a northing and it could not tell them apart.
  if (a.northing != b.northing) return std::llabs(fbN) < std::llabs(faN) ? b : a;
  return std::llabs(fbE) < std::llabs(faE) ? b : a;
}

namespace {

tMercatorPos NearestTo(const tMercatorPos& a, const tMercatorPos& b, const tMercatorPos& p) {
  return NearestPointOnSegment(a, b, ProjectPointOnLine(a, b, p));
}

}  // namespace

void SegmentDistanceSquared(int32_t shift, const tMercatorPos& a, const tMercatorPos& b,
                            const tMercatorPos& p, int32_t& squared, tMercatorPos& nearest) {
  nearest = NearestTo(a, b, p);
  const int s = shift & 31;
  const int64_t dn = std::llabs(Wide(nearest.northing, p.northing)) >> s;
  const int64_t de = std::llabs(Wide(nearest.easting, p.easting)) >> s;
  // Both below 2^15: the sum of squares stays below 2^31.
  constexpr int64_t kLimit = 32768;
  if (dn >= kLimit || de >= kLimit) {
    squared = 2147483647;
    return;
  }
  // The result is in units of 4^shift, so only results made with the same shift compare.
  // Differences of 300 and 400 with shift 2 become 75 and 100, giving 15625.
  squared = static_cast<int32_t>(dn * dn + de * de);
}

void SegmentDistance(const tMercatorPos& a, const tMercatorPos& b, const tMercatorPos& p,
                     int32_t& distance, bool& nearestIsA) {
  const tMercatorPos n = NearestTo(a, b, p);
  nearestIsA = n == a;
  const double dn = static_cast<double>(Wide(n.northing, p.northing));
  const double de = static_cast<double>(Wide(n.easting, p.easting));
  distance = RoundToInt(std::sqrt(dn * dn + de * de));
}

}  // namespace navigation
