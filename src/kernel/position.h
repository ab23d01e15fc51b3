#pragma once
// The two position types of the unit and the conversions between them.
// Every subsystem from the user data store up keeps positions in these types,
// so they sit with the kernel's other shared building blocks.
//
// tMercatorPos is the form every position is stored, compared, drawn and sent
// in: two int32 on a spherical Mercator projection of radius
// kMercatorRadius (the polar semi-axis of WGS 84), northing first. One unit is
// one metre at the equator. Eastings are kept within +-kMaxEasting by
// WrapMercatorX; a latitude at a pole maps to +-kPoleNorthing, far from any
// other northing (85 degrees is about 19.9 million).
//
// tGeoPos is latitude and longitude in radians, on WGS 84 unless the caller
// says otherwise; every geographic computation works on it.
//
// Plain values: no allocation and no lock of their own. The trigonometry goes
// through the kernel's memo cache, which takes the system lock briefly.

#include <cstdint>

namespace kernel {

class tStream;


inline constexpr double kPi = 3.141592653589793;
inline constexpr double kTwoPi = 6.283185307179586;
inline constexpr double kHalfPi = 1.5707963267948966;
// Radians per degree: limits given in degrees are compared in radians through it.
inline constexpr double kDegree = kPi / 180.0;

inline constexpr double kMercatorRadius = 6356752.3142;
// 1 / kMercatorRadius as the unit has always used it.
inline constexpr double kInverseMercatorRadius = 1.5731303511168036e-7;
// One turn of eastings: the unit's own figure, not 2 pi R = 39940652.74.
inline constexpr int32_t kWorldWidth = 39940650;
inline constexpr int32_t kMaxEasting = 19970325;
inline constexpr int32_t kPoleNorthing = 1073741823;
// Radians per nautical mile (one arc-minute).
inline constexpr double kRadiansPerNm = 0.0002908882086657216;

struct tMercatorPos {
  int32_t northing = 0;
  int32_t easting = 0;

  bool Equals(const tMercatorPos& other) const {
    return northing == other.northing && easting == other.easting;
  }
  bool operator==(const tMercatorPos& other) const { return Equals(other); }

  // Component-wise, in 32-bit two's complement and without wrapping the
  // easting into the world: callers that need it call WrapMercatorX.
  tMercatorPos& operator+=(const tMercatorPos& other);
  tMercatorPos& operator-=(const tMercatorPos& other);
  friend tMercatorPos operator+(tMercatorPos a, const tMercatorPos& b) { return a += b; }
  friend tMercatorPos operator-(tMercatorPos a, const tMercatorPos& b) { return a -= b; }
};

// Two corners, each northing then easting (the map view's world rectangles).
struct tMercatorRect {
  tMercatorPos first;
  tMercatorPos second;
  bool operator==(const tMercatorRect&) const = default;
};

struct tGeoPos {
  double latitude = 0;   // radians, north positive
  double longitude = 0;  // radians, east positive

  // Exact IEEE comparison: a NaN field makes two positions unequal.
  bool operator==(const tGeoPos& other) const {
    return latitude == other.latitude && longitude == other.longitude;
  }
};

// The longitude is not wrapped first: exactly pi gives kMaxEasting + 1.
// A latitude at or beyond a pole gives +-kPoleNorthing.
tMercatorPos GeoToMercator(const tGeoPos& geo);
// No wrapping of the longitude; the pole northings give +-pi/2.
tGeoPos MercatorToGeo(const tMercatorPos& pos);

// One step each, not a loop: a value two widths out moves by one width.
void WrapMercatorX(tMercatorPos& pos);
int32_t WrapEasting(int32_t easting);
void WrapLongitude(tGeoPos& geo);
double WrapLongitude(double longitude);

// Folds a latitude beyond a pole back (turning the longitude by pi) and
// reduces the longitude into -pi .. pi.
void NormalizeGeo(tGeoPos& geo);

// Moves the position along a great circle of the unit sphere by a distance in
// nautical miles (arc-minutes) on a true bearing in radians. The latitude
// stays within +-pi/2; the longitude is wrapped by one step.
void ProjectGeo(tGeoPos& geo, double distanceNm, double bearing);

// Stream forms, little-endian: tMercatorPos 8 bytes (northing, easting),
// tMercatorRect 16 bytes (both corners in that order), tGeoPos 16 bytes
// (latitude, longitude, IEEE doubles). A read that runs short leaves the
// fields it could not read as they were.
tStream& WriteMercatorPos(tStream& stream, const tMercatorPos& pos);
tStream& ReadMercatorPos(tStream& stream, tMercatorPos& pos);
tStream& WriteMercatorRect(tStream& stream, const tMercatorRect& rect);
tStream& ReadMercatorRect(tStream& stream, tMercatorRect& rect);
tStream& WriteGeoPos(tStream& stream, const tGeoPos& geo);
tStream& ReadGeoPos(tStream& stream, tGeoPos& geo);

}  // namespace kernel
