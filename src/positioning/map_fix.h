#pragma once
// Map Fix: a position given as the distances measured on a paper map of a
// known scale from a fix point chosen by the user. Mercator metres times the
// cosine of the fix point's latitude are ground metres; divided by the scale
// they are metres on the paper.

#include <cstdint>

#include "positioning/coord_context.h"
#include "kernel/position.h"

#include "positioning/layer.h"

namespace positioning {

inline constexpr int32_t kMapFixInches = 0;
inline constexpr int32_t kMapFixCentimetres = 1;

// Paper distances in metres, right and up from the fix point; false (and
// both 0) when Map Fix is not set up (scale below 1).
bool MapFixForward(const tCoordContext& context, int32_t northing, int32_t easting,
                   double& horizontal, double& vertical);
// The Mercator position of paper distances. A scale of 0 gives (0, 0) and
// false; a result that leaves the int32 range (a fix point at a pole makes
// the cosine vanish) gives false and leaves pos alone.
bool MapFixInverse(const tCoordContext& context, double horizontal, double vertical,
                   tMercatorPos& pos);

// The values the position text shows, in the measure unit: false when Map
// Fix is not set up, the fix point or the unit is not valid, or either value
// lies outside -999.99 .. 999.99.
bool MapFixShownValues(const tCoordContext& context, const tMercatorPos& pos, double& up,
                       double& right);
// Metres on the paper per shown unit of the context's measure unit.
double MapFixUnitFactor(int32_t unit);

}  // namespace positioning
