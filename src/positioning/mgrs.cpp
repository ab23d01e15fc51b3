#include "positioning/mgrs.h"

#include "kernel/numeric.h"
#include "positioning/transverse_mercator.h"

namespace positioning {

const char kMgrsAlphabet[25] = "ABCDEFGHJKLMNPQRSTUVWXYZ";

namespace {

constexpr int32_t kSquare = 100000;
constexpr int32_t kRowCycle = 20;  // rows run "A" to "V"
constexpr int32_t kLastBand = 21;  // "X", 12 degrees high
constexpr int32_t kNorthingTries = 10;
constexpr int32_t kNorthingStep = 2000000;  // one turn of row letters
// A reference of a point on a band's edge, rounded to the metre, may read
// back a metre beyond it; the tries lie 2000 km apart, so this much slack
// cannot pick a wrong one.
constexpr double kBandSlack = 1e-4 * kDegree;
constexpr double kUtmScale = 0.9996;

int32_t RowOffset(int32_t zone, int32_t system) {
  return (zone % 2 == 0 ? 5 : 0) + (system == kMgrsStandardPlus10 ? 10 : 0);
}

}  // namespace

int32_t MgrsLetterIndex(char letter) {
  for (int32_t i = 0; i < 24; ++i) {
    if (kMgrsAlphabet[i] == letter) return i;
  }
  return -1;
}

bool MgrsFromGeo(const tCoordContext& context, const tGeoPos& geo, int32_t system, tMgrs& mgrs) {
  tUtm utm;
  if (!UtmZoneOf(context, geo, utm)) return false;
  int32_t band = 2 + static_cast<int32_t>((geo.latitude / kDegree + 80) / 8);
  if (band > kLastBand) band = kLastBand;
  const int32_t column = (utm.easting - kSquare) / kSquare + ((utm.zone - 1) % 3) * 8;
  // Only a zone far wider than six degrees could leave the alphabet.
  if (column < 0 || column >= 24) return false;
  const int32_t row = (utm.northing / kSquare + RowOffset(utm.zone, system)) % kRowCycle;
  mgrs.zone = utm.zone;
  mgrs.band = kMgrsAlphabet[band];
  mgrs.column = kMgrsAlphabet[column];
  mgrs.row = kMgrsAlphabet[row];
  mgrs.easting = utm.easting % kSquare;
  mgrs.northing = utm.northing % kSquare;
  return true;
}

bool MgrsToGeo(const tCoordContext& context, const tMgrs& mgrs, int32_t system, tGeoPos& geo) {
  const int32_t zone = mgrs.zone;
  if (zone < 1 || zone > 60) return false;
  const int32_t band = MgrsLetterIndex(mgrs.band);
  const int32_t column = MgrsLetterIndex(mgrs.column);
  const int32_t row = MgrsLetterIndex(mgrs.row);
  if (band < 0 || column < 0 || row < 0) return false;
  if (column / 8 != (zone - 1) % 3) return false;

  const double bandSouth = (8.0 * band - 96) * kDegree;
  const double bandNorth = bandSouth + (band >= kLastBand ? 12 : 8) * kDegree;
  const int32_t easting = mgrs.easting + (column % 8 + 1) * kSquare;
  // The row letter's offset undone (15 = 20 - 5 for even zones), and the
  // northing taken from 10000 km south upwards in steps of one row cycle;
  // a negative northing is read in the southern hemisphere.
  const int32_t s = row + (zone % 2 == 0 ? 15 : 0) + (system == kMgrsStandardPlus10 ? 10 : 0);
  int32_t start = mgrs.northing + (s % kRowCycle - 100) * kSquare;

  // The square read at one of the tries: whether the point lies in the band,
  // and whether it also lies in the zone (which the caller needs as well).
  auto readTry = [&](int32_t i, tGeoPos& result, bool& inBand) {
    int32_t northing = start + i * kNorthingStep;
    uint8_t north = 1;
    if (northing < 0) {
      northing += 10000000;
      north = 0;
    }
    result = UtmToGeo(context, zone, north, easting, northing);
    inBand = result.latitude >= bandSouth - kBandSlack && result.latitude <= bandNorth + kBandSlack;
    return inBand && UtmFitsZone(context, zone, north, easting, northing, result);
  };
  tGeoPos result;
  bool inBand = false;
  bool fits = false;
  for (int32_t i = 0; i < kNorthingTries && !inBand; ++i) fits = readTry(i, result, inBand);
  if (!fits) {
    // Near a pole and far from the central meridian the inverse projection
    // answers wildly, and a wild answer can fall in the band while the
    // square lies elsewhere: then the try among the band's own latitudes,
    // the one nearest the band's middle on the central meridian, is read.
    double x, y;
    TmForward(context, 0, 0, tGeoPos{(bandSouth + bandNorth) / 2, 0}, x, y);
    const int32_t i = RoundToInt((y * kUtmScale - start) / kNorthingStep);
    if (i < 0 || i >= kNorthingTries || !readTry(i, result, inBand)) return false;
  }
  geo = result;
  return true;
}

}  // namespace positioning
