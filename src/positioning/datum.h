#pragma once
// Reference ellipsoids and map datums, and the three-parameter (Molodensky)
// shift between WGS 84 and a datum. Positions are kept on WGS 84; a datum
// shift happens only around showing, entering and the grid, UTM and Loran-C
// computations, which work on the datum in force.
//
// Constant tables; the functions are plain values with no lock of their own.

#include <cstdint>

#include "kernel/position.h"

#include "positioning/layer.h"

namespace positioning {

struct tEllipsoid {
  double semiMajorAxis;      // a, metres
  double inverseFlattening;  // 1/f
  const char* name;
};

struct tDatum {
  int32_t ellipsoid;  // index into the ellipsoid table
  // Shift of the datum's origin to WGS 84, metres.
  int16_t dx, dy, dz;
  const char* name;   // as shown in the datum list
};

inline constexpr int32_t kEllipsoidCount = 26;
inline constexpr int32_t kDatumCount = 192;
inline constexpr int32_t kWgs84Datum = 0;

// Row i of the tables; an index out of range gives row 0 (WGS 84).
const tEllipsoid& EllipsoidAt(int32_t index);
const tDatum& DatumAt(int32_t index);
const tEllipsoid& EllipsoidOfDatum(int32_t datum);

enum class tShiftDirection { kDatumToWgs84, kWgs84ToDatum };

// The Molodensky shift at height 0 between WGS 84 (entering as a = 6378137
// and the rounded f = 0.0033528107) and an ellipsoid (a, 1/f) whose origin
// lies (dx, dy, dz) from WGS 84's. A longitude change outside +-2 pi (at a
// pole) is dropped; the result is folded and wrapped by NormalizeGeo.
void MolodenskyShift(double a, double inverseFlattening, double dx, double dy, double dz,
                     tGeoPos& geo, tShiftDirection direction);

// Moves a position between WGS 84 and datum `datum` in place. Nothing happens
// for datum 0 or an index outside the table.
void Wgs84ToDatum(int32_t datum, tGeoPos& geo);
void DatumToWgs84(int32_t datum, tGeoPos& geo);

}  // namespace positioning
