/*
 * Converts positions between Mercator units and radians, brings them back into one turn of the
 * world, moves them along a great circle and passes them through streams. The two conversions
 * leave wrapping to their caller, whereas ProjectGeo wraps its own result. The rectangle stream
 * functions are built on those for a single position, so a change to that layout changes both
 * forms.
 */
#include "kernel/position.h"

#include <cmath>

#include "kernel/numeric.h"
#include "kernel/stream.h"

namespace kernel {

namespace {

// 32-bit two's complement sums: positions near the ends of the int32 range
// (the pole northings) wrap as the unit's processor does, without relying on
// signed overflow.
int32_t AddWrapping(int32_t a, int32_t b) {
  // Unsigned sums are taken modulo 2^32, so 2147483647 + 1 comes out as -2147483648.
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
int32_t SubtractWrapping(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

}  // namespace

tMercatorPos& tMercatorPos::operator+=(const tMercatorPos& other) {
  northing = AddWrapping(northing, other.northing);
  easting = AddWrapping(easting, other.easting);
  return *this;
}

tMercatorPos& tMercatorPos::operator-=(const tMercatorPos& other) {
  northing = SubtractWrapping(northing, other.northing);
  easting = SubtractWrapping(easting, other.easting);
  return *this;
}

tMercatorPos GeoToMercator(const tGeoPos& geo) {
  tMercatorPos pos;
  pos.easting = RoundToInt(geo.longitude * kMercatorRadius);
  // The poles are taken out first: at -pi/2 the tangent below would be 0 and its logarithm minus
  // infinity.
  if (geo.latitude >= kHalfPi) {
    pos.northing = kPoleNorthing;
  } else if (geo.latitude <= -kHalfPi) {
    pos.northing = -kPoleNorthing;
  } else {
    // Northing is R * ln(tan(latitude / 2 + pi / 4)). On the equator the tangent is 1 and its
    // logarithm 0, which gives northing 0.
    pos.northing =
        RoundToInt(kMercatorRadius * std::log(CachedTan((geo.latitude + kHalfPi) * 0.5)));
  }
  return pos;
}

tGeoPos MercatorToGeo(const tMercatorPos& pos) {
  tGeoPos geo;
  geo.longitude = pos.easting * kInverseMercatorRadius;
  // Inverse of the formula above: northing 0 gives exp 1, atan pi/4 and so latitude 0. For
  // kPoleNorthing the exponent is about 169, still finite in a double, and atan then rounds to
  // pi/2.
  geo.latitude = 2.0 * CachedAtan(CachedExp(pos.northing * kInverseMercatorRadius)) - kHalfPi;
  return geo;
}

int32_t WrapEasting(int32_t easting) {
  // The width is exactly twice kMaxEasting, so 19970326 becomes -19970324, while both limits
  // themselves stay as they are.
  if (easting > kMaxEasting) return easting - kWorldWidth;
  if (easting < -kMaxEasting) return easting + kWorldWidth;
  return easting;
}

void WrapMercatorX(tMercatorPos& pos) {
  pos.easting = WrapEasting(pos.easting);
}

double WrapLongitude(double longitude) {
  if (longitude > kPi) longitude -= kTwoPi;
  if (longitude < -kPi) longitude += kTwoPi;
  return longitude;
}

void WrapLongitude(tGeoPos& geo) {
  geo.longitude = WrapLongitude(geo.longitude);
}

void NormalizeGeo(tGeoPos& geo) {
  // Going over the pole comes down on the opposite meridian: latitude 100 degrees becomes 80 with
  // the longitude turned by 180.
  if (geo.latitude > kHalfPi) {
    geo.latitude = kPi - geo.latitude;
    geo.longitude += kPi;
  }
  if (geo.latitude < -kHalfPi) {
    geo.latitude = -kPi - geo.latitude;
    geo.longitude += kPi;
  }
  // Keeps the loops below short for a wild value.
  if (geo.longitude > 100.0 || geo.longitude < -100.0) {
    // The remainder keeps its sign and is smaller than one turn, so one loop step at most is left.
    // An infinite longitude becomes NaN, which fails both loop conditions instead of looping for
    // ever.
    geo.longitude = std::fmod(geo.longitude, kTwoPi);
  }
  while (geo.longitude > kPi) geo.longitude -= kTwoPi;
  while (geo.longitude < -kPi) geo.longitude += kTwoPi;
}

void ProjectGeo(tGeoPos& geo, double distanceNm, double bearing) {
  // Brings a westerly bearing given as negative above pi, where the east or west test below
  // expects it: -pi/2 becomes 3 pi/2.
  if (bearing < 0) bearing += kTwoPi;
  const double d = distanceNm * kRadiansPerNm;
  const double sinD = CachedSin(d);
  const double cosD = CachedCos(d);
  const double sinLat0 = CachedSin(geo.latitude);
  const double cosLat0 = CachedCos(geo.latitude);
  // Spherical law of cosines for the new latitude. From the equator due north over 60 nautical
  // miles it reduces to asin(sin d), which is one degree.
  const double lat1 = CachedAsin(CachedCos(bearing) * sinD * cosLat0 + cosD * sinLat0);
  const double sinLat1 = CachedSin(lat1);
  const double cosLat1 = CachedCos(lat1);

  double dLon = 0;
  // At a pole the division below would be by zero and the longitude has no meaning, so it stays
  // unchanged.
  if (cosLat0 != 0 && cosLat1 != 0) {
    // Rounding can carry the argument just outside -1 .. 1: due north or
    // south, where it is +-1. Beyond -1 the way crosses a pole and the
    // change is half a turn, not none.
    const double c = (cosD - sinLat0 * sinLat1) / (cosLat0 * cosLat1);
    dLon = CachedAcos(c < -1.0 ? -1.0 : c > 1.0 ? 1.0 : c);
  }
  // NaN fails every ordered comparison, so it needs its own test.
  if (std::isnan(dLon) || dLon > kTwoPi || dLon < -kTwoPi) dLon = 0;

  geo.latitude = lat1;
  // The arc cosine gives only the size of the change, 0 .. pi; the side comes from the bearing,
  // where anything above pi heads west.
  if (bearing > kPi) {
    geo.longitude -= dLon;
  } else {
    geo.longitude += dLon;
  }
  // The change is at most half a turn, so one wrapping step is enough when the starting longitude
  // was in range.
  WrapLongitude(geo);
}

tStream& WriteMercatorPos(tStream& stream, const tMercatorPos& pos) {
  return stream.WriteInt(pos.northing).WriteInt(pos.easting);
}

tStream& ReadMercatorPos(tStream& stream, tMercatorPos& pos) {
  return stream.ReadInt(pos.northing).ReadInt(pos.easting);
}

tStream& WriteMercatorRect(tStream& stream, const tMercatorRect& rect) {
  WriteMercatorPos(stream, rect.first);
  return WriteMercatorPos(stream, rect.second);
}

tStream& ReadMercatorRect(tStream& stream, tMercatorRect& rect) {
  ReadMercatorPos(stream, rect.first);
  return ReadMercatorPos(stream, rect.second);
}

tStream& WriteGeoPos(tStream& stream, const tGeoPos& geo) {
  return stream.WriteDouble(geo.latitude).WriteDouble(geo.longitude);
}

tStream& ReadGeoPos(tStream& stream, tGeoPos& geo) {
  return stream.ReadDouble(geo.latitude).ReadDouble(geo.longitude);
}

}  // namespace kernel
