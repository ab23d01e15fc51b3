#pragma once
// Distance from a point to a segment in integer Mercator metres, for the
// route follower, the map's item query and the search service. Easting
// differences between the ends are wrapped once into the world; the final
// distances are plain Mercator metres (no wrap, no scale correction).

#include <cstdint>

#include "navigation/layer.h"
#include "kernel/position.h"

namespace navigation {

// Foot of the perpendicular from p on the line through a and b. A line whose
// wrapped easting extent is 0 is vertical: the foot is (p.northing, b.easting).
positioning::tMercatorPos ProjectPointOnLine(const positioning::tMercatorPos& a,
                                             const positioning::tMercatorPos& b,
                                             const positioning::tMercatorPos& p);

// The point of segment ab nearest to f, a point on the line ab: f itself when
// it lies between the ends along the larger extent, otherwise the nearer end.
// Equal extents (a point segment included) always give an end; ties give a.
positioning::tMercatorPos NearestPointOnSegment(const positioning::tMercatorPos& a,
                                                const positioning::tMercatorPos& b,
                                                const positioning::tMercatorPos& f);

// Squared distance from p to segment ab with both differences shifted right
// by `shift` (0..31, taken mod 32) first, so that it fits 32 bits; a shifted
// difference of 32768 or more gives 2147483647.
void SegmentDistanceSquared(int32_t shift, const positioning::tMercatorPos& a,
                            const positioning::tMercatorPos& b,
                            const positioning::tMercatorPos& p, int32_t& squared,
                            positioning::tMercatorPos& nearest);

// Rounded distance from p to segment ab; nearestIsA is true exactly when the
// nearest point is a.
void SegmentDistance(const positioning::tMercatorPos& a, const positioning::tMercatorPos& b,
                     const positioning::tMercatorPos& p, int32_t& distance, bool& nearestIsA);

}  // namespace navigation
