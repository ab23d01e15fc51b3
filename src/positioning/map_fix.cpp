/*
 * Converts between Mercator positions and offsets on a paper map by one factor, the fix point's
 * latitude cosine over the map scale. MapFixForward multiplies by it and MapFixInverse by its
 * reciprocal; MapFixShownValues checks the settings, runs the forward conversion and changes the
 * unit for display.
 */
#include "positioning/map_fix.h"

#include <cmath>

#include "kernel/numeric.h"

namespace positioning {

namespace {

constexpr double kInchesPerMetre = 39.37007874015748;
constexpr double kCentimetresPerMetre = 100.0;
constexpr double kLargestShownValue = 999.99;

double FixCosine(const tCoordContext& context) {
  return CachedCos(MercatorToGeo(tMercatorPos{context.mapFixNorthing, context.mapFixEasting}).latitude);
}

}  // namespace

bool MapFixForward(const tCoordContext& context, int32_t northing, int32_t easting,
                   double& horizontal, double& vertical) {
  if (context.mapFixScale < 1) {
    horizontal = vertical = 0;
    return false;
  }
  // At latitude 60 the cosine is 0.5, so with a scale of 50000 an easting 10000 Mercator metres
  // from the fix point gives 0.1 m on paper, shown as 10 cm.
  const double k = FixCosine(context) / context.mapFixScale;
  horizontal = k * (static_cast<double>(easting) - context.mapFixEasting);
  vertical = k * (static_cast<double>(northing) - context.mapFixNorthing);
  return true;
}

bool MapFixInverse(const tCoordContext& context, double horizontal, double vertical,
                   tMercatorPos& pos) {
  if (context.mapFixScale == 0) {
    pos = tMercatorPos{0, 0};
    return false;
  }
  const double k = context.mapFixScale / FixCosine(context);
  // Truncation drops the fraction of the offset towards the fix point, on either side of it.
  const double easting = std::trunc(k * horizontal) + context.mapFixEasting;
  const double northing = std::trunc(k * vertical) + context.mapFixNorthing;
  // Near a pole k is about 1e20: the sum must still be a position.
  constexpr double kLow = -2147483648.0, kHigh = 2147483647.0;
  // The negated form also refuses NaN. The test must precede the casts, since converting an
  // out-of-range double to int32 is undefined.
  if (!(easting >= kLow && easting <= kHigh && northing >= kLow && northing <= kHigh)) return false;
  pos = tMercatorPos{static_cast<int32_t>(northing), static_cast<int32_t>(easting)};
  return true;
}

double MapFixUnitFactor(int32_t unit) {
  return unit == kMapFixInches ? kInchesPerMetre : kCentimetresPerMetre;
}

bool MapFixShownValues(const tCoordContext& context, const tMercatorPos& pos, double& up,
                       double& right) {
  if (context.mapFixScale == 0 || context.mapFixNorthing > kPoleNorthing ||
      context.mapFixEasting > kWorldWidth) {
    return false;
  }
  if (context.mapFixUnit != kMapFixInches && context.mapFixUnit != kMapFixCentimetres) return false;
  double horizontal, vertical;
  if (!MapFixForward(context, pos.northing, pos.easting, horizontal, vertical)) return false;
  const double factor = MapFixUnitFactor(context.mapFixUnit);
  up = vertical * factor;
  right = horizontal * factor;
  // up and right are already written when this range test fails.
  return std::fabs(up) <= kLargestShownValue && std::fabs(right) <= kLargestShownValue;
}

}  // namespace positioning
