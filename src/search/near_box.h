#pragma once
// The box of a nearest-first search whose list is full: northings and
// easting offsets from the reference that surely hold every place nearer
// than the list's last row, with a quarter's margin east and west. A
// candidate outside it cannot enter the list, so it is dropped before any
// distance is computed.

#include <cmath>
#include <cstdint>

#include "kernel/position.h"
#include "search/layer.h"

namespace search {

struct tNearBox {
  int32_t northMin = 0;
  int32_t northMax = 0;
  int32_t eastMin = 0;
  int32_t eastMax = 0;

  void Around(const tGeoPos& reference, double distanceNm) {
    const double k = distanceNm * kRadiansPerNm;
    const double sinLat = std::sin(reference.latitude);
    const double cosLat = std::cos(reference.latitude);
    double x = (std::cos(k) - sinLat * sinLat) / (cosLat * cosLat);
    // Not a number (a reference at a pole) takes every longitude.
    if (!(x > -1.0)) x = -1.0;
    if (x > 1.0) x = 1.0;
    const double a = 1.25 * std::acos(x);
    const tMercatorPos low = GeoToMercator({reference.latitude - k, -a});
    const tMercatorPos high = GeoToMercator({reference.latitude + k, a});
    northMin = low.northing;
    northMax = high.northing;
    eastMin = low.easting;
    eastMax = high.easting;
  }
  // The easting offset is taken across the date line the short way.
  bool Holds(const tMercatorPos& at, const tMercatorPos& reference) const {
    if (at.northing < northMin || at.northing > northMax) return false;
    int64_t offset = static_cast<int64_t>(at.easting) - reference.easting;
    if (offset > kernel::kMaxEasting) {
      offset -= kernel::kWorldWidth;
    } else if (offset < -kernel::kMaxEasting) {
      offset += kernel::kWorldWidth;
    }
    return offset >= eastMin && offset <= eastMax;
  }
};

}  // namespace search
