/*
 * Converts positions to and from plane metres with truncated power series, and builds the UTM grid
 * on top of them. TmForward and TmInverse work unscaled and take the ellipsoid from the context's
 * datum on each call; the UTM routines apply the 0.9996 scale and the false offsets outside them.
 * Zones are settled by UtmZoneNumber in both directions: before the projection when a position is
 * written, and after the inverse when entered coordinates are checked.
 */
#include "positioning/transverse_mercator.h"

#include <cmath>

#include "kernel/numeric.h"
#include "positioning/datum.h"

namespace positioning {

namespace {

constexpr double kUtmScale = 0.9996;
// The reciprocal of kUtmScale; the two must change together, or a round trip drifts.
constexpr double kInverseUtmScale = 1.0004001600640255;
constexpr int32_t kUtmFalseEasting = 500000;
constexpr int32_t kUtmFalseNorthingSouth = 10000000;
constexpr double kUtmNorthLimit = 84 * kDegree;
constexpr double kUtmSouthLimit = -80 * kDegree;

// Semi-major axis, squared first eccentricity and squared second eccentricity. An inverse
// flattening of 298.257 gives e2 = 0.0066944 and ep2 = 0.0067395.
struct tShape {
  double a, e2, ep2;
};

tShape ShapeOf(const tCoordContext& context) {
  const tEllipsoid& e = EllipsoidOfDatum(context.datum);
  const double f = 1.0 / e.inverseFlattening;
  const double e2 = 2 * f - f * f;
  return tShape{e.semiMajorAxis, e2, e2 / (1 - e2)};
}

// The factor on the latitude itself in the arc series. TmInverse divides by it to turn an arc back
// into an angle, so both must use the same terms.
double Meridian0(const tShape& s) {
  const double e4 = s.e2 * s.e2;
  return 1 - s.e2 / 4 - 3 * e4 / 64 - 5 * e4 * s.e2 / 256;
}

// Meridian arc from the equator.
double MeridianArc(const tShape& s, double lat) {
  const double e2 = s.e2, e4 = e2 * e2, e6 = e4 * e2;
  return s.a * (Meridian0(s) * lat - (3 * e2 / 8 + 3 * e4 / 32 + 45 * e6 / 1024) * CachedSin(2 * lat) +
                (15 * e4 / 256 + 45 * e6 / 1024) * CachedSin(4 * lat) -
                (35 * e6 / 3072) * CachedSin(6 * lat));
}

// Zone 1 gives -177 degrees, zone 31 gives 3 and zone 60 gives 177.
double CentralMeridian(int32_t zone) {
  return WrapLongitude((6.0 * zone - 183.0) * kDegree);
}

tGeoPos UtmPointToGeo(const tCoordContext& context, int32_t zone, uint8_t north, double easting,
                      double northing) {
  // The false offsets come off before the scale, since they were added after it: a southern
  // northing of 9999000 becomes -1000, then about -1000.4.
  const double y = (northing - (north ? 0 : kUtmFalseNorthingSouth)) * kInverseUtmScale;
  const double x = (easting - kUtmFalseEasting) * kInverseUtmScale;
  tGeoPos geo;
  TmInverse(context, 0, CentralMeridian(zone), x, y, geo);
  return geo;
}

}  // namespace

void TmForward(const tCoordContext& context, double lat0, double lon0, const tGeoPos& geo,
               double& x, double& y) {
  const tShape s = ShapeOf(context);
  // The series holds for small differences only: 179 degrees west seen from a meridian at 177 east
  // must count as 4 degrees, not -356.
  const double dLon = WrapLongitude(geo.longitude - lon0);
  const double sinLat = CachedSin(geo.latitude);
  const double cosLat = CachedCos(geo.latitude);
  const double tanLat = CachedTan(geo.latitude);
  const double n = s.a / std::sqrt(1 - s.e2 * sinLat * sinLat);
  const double t = tanLat * tanLat;
  const double c = s.ep2 * cosLat * cosLat;
  const double a = dLon * cosLat;
  const double a2 = a * a, a3 = a2 * a, a4 = a3 * a, a5 = a4 * a, a6 = a5 * a;
  x = n * (a + (1 - t + c) * a3 / 6 + (5 - 18 * t + t * t + 72 * c - 58 * s.ep2) * a5 / 120);
  // Even powers of a raise y alike on both sides of the central meridian, while the odd powers in
  // x change sign across it.
  y = MeridianArc(s, geo.latitude) - MeridianArc(s, lat0) +
      n * tanLat *
          (a2 / 2 + (5 - t + 9 * c + 4 * c * c) * a4 / 24 +
           (61 - 58 * t + t * t + 600 * c - 330 * s.ep2) * a6 / 720);
}

void TmInverse(const tCoordContext& context, double lat0, double lon0, double x, double y,
               tGeoPos& geo) {
  const tShape s = ShapeOf(context);
  const double mu = (MeridianArc(s, lat0) + y) / (s.a * Meridian0(s));
  const double root = std::sqrt(1 - s.e2);
  const double e1 = (1 - root) / (1 + root);
  const double e1_2 = e1 * e1, e1_3 = e1_2 * e1, e1_4 = e1_3 * e1;
  // The footpoint latitude: where the central meridian has the arc length behind mu. The final
  // latitude and longitude are corrections from there by powers of d.
  const double lat1 = mu + (3 * e1 / 2 - 27 * e1_3 / 32) * CachedSin(2 * mu) +
                      (21 * e1_2 / 16 - 55 * e1_4 / 32) * CachedSin(4 * mu) +
                      (151 * e1_3 / 96) * CachedSin(6 * mu) + (1097 * e1_4 / 512) * CachedSin(8 * mu);
  const double sinLat1 = CachedSin(lat1);
  const double cosLat1 = CachedCos(lat1);
  const double tanLat1 = CachedTan(lat1);
  const double c1 = s.ep2 * cosLat1 * cosLat1;
  const double t1 = tanLat1 * tanLat1;
  const double w = 1 - s.e2 * sinLat1 * sinLat1;
  const double n1 = s.a / std::sqrt(w);
  const double r1 = s.a * (1 - s.e2) / (w * std::sqrt(w));
  const double d = x / n1;
  const double d2 = d * d, d3 = d2 * d, d4 = d3 * d, d5 = d4 * d, d6 = d5 * d;
  geo.latitude = lat1 - (n1 * tanLat1 / r1) *
                            (d2 / 2 - (5 + 3 * t1 + 10 * c1 - 4 * c1 * c1 - 9 * s.ep2) * d4 / 24 +
                             (61 + 90 * t1 + 298 * c1 + 45 * t1 * t1 - 252 * s.ep2 - 3 * c1 * c1) *
                                 d6 / 720);
  geo.longitude = WrapLongitude(
      lon0 + (d - (1 + 2 * t1 + c1) * d3 / 6 +
              (5 - 2 * c1 + 28 * t1 - 3 * c1 * c1 + 8 * s.ep2 + 24 * t1 * t1) * d5 / 120) /
                 cosLat1);
}

int16_t UtmZoneNumber(const tGeoPos& geo) {
  if (geo.latitude > kUtmNorthLimit || geo.latitude < kUtmSouthLimit) return 0;
  const double lat = geo.latitude / kDegree;
  const double lon = geo.longitude / kDegree;
  if (lat > 72 && lat < 84 && lon > 0 && lon < 42) {  // Svalbard
    // Zones 32, 34 and 36 do not occur in this band: longitude 8.5 gives 31, where the plain rule
    // would give 32.
    if (lon < 9) return 31;
    if (lon < 21) return 33;
    if (lon < 33) return 35;
    return 37;
  }
  // Zone 32 is widened westward: longitude 4 gives 32, where the plain rule would give 31.
  if (lat > 56 && lat < 64 && lon > 0 && lon < 12) return lon < 3 ? 31 : 32;  // Norway
  const int32_t zone = static_cast<int32_t>((lon + 180) / 6) + 1;
  // 180 degrees east is 180 degrees west: zone 61 could neither be read
  // back nor carry the right central meridian and column letters.
  return static_cast<int16_t>(zone > 60 ? 1 : zone);
}

bool UtmZoneOf(const tCoordContext& context, const tGeoPos& geo, tUtm& utm) {
  const int16_t zone = UtmZoneNumber(geo);
  if (zone == 0) return false;
  double x, y;
  TmForward(context, 0, CentralMeridian(zone), geo, x, y);
  utm.zone = zone;
  utm.easting = RoundToInt(x * kUtmScale) + kUtmFalseEasting;
  utm.northing = RoundToInt(y * kUtmScale);
  utm.north = 1;
  // The sign is tested after rounding: 0.3 m south of the equator rounds to 0 and is written as
  // north, while -1200 becomes 9998800 south.
  if (utm.northing < 0) {
    utm.northing += kUtmFalseNorthingSouth;
    utm.north = 0;
  }
  return true;
}

tGeoPos UtmToGeo(const tCoordContext& context, int32_t zone, uint8_t north, int32_t easting,
                 int32_t northing) {
  return UtmPointToGeo(context, zone, north, easting, northing);
}

bool UtmFitsZone(const tCoordContext& context, int32_t zone, uint8_t north, int32_t easting,
                 int32_t northing, const tGeoPos& at) {
  if (UtmZoneNumber(at) == zone) return true;
  // Coordinates are written rounded to the metre: any point of the square
  // of half a metre about them may have been the one written.
  for (double de : {-0.5, 0.5}) {
    for (double dn : {-0.5, 0.5}) {
      if (UtmZoneNumber(UtmPointToGeo(context, zone, north, easting + de, northing + dn)) == zone) {
        return true;
      }
    }
  }
  return false;
}

bool ReadUtm(const tCoordContext& context, int32_t zone, uint8_t north, int32_t easting,
             int32_t northing, tGeoPos& geo) {
  if (zone < 1 || zone > 60) return false;
  const tGeoPos result = UtmToGeo(context, zone, north, easting, northing);
  // The caller's geo is written only after this check. Zone 32 coordinates that land at 78 north,
  // 10 east are refused, because that point belongs to zone 33.
  if (!UtmFitsZone(context, zone, north, easting, northing, result)) return false;
  geo = result;
  return true;
}

}  // namespace positioning
