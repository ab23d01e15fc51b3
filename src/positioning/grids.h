#pragma once
// The nine national grids (coordinate systems 8 to 16): each row has its own
// projection, origin, false origin, scale factor, valid area and datum.
// Positions handed in and out are on the grid's datum; the caller shifts
// to and from WGS 84 around these steps. The British and Irish grids also
// have their 100 km square letters.

#include <cstdint>

#include "positioning/coord_context.h"
#include "kernel/position.h"

#include "positioning/layer.h"

namespace positioning {

struct tGridDefinition;

// A grid's projection pair, unscaled and without the false origin.
using tGridForwardProjection = void (*)(const tCoordContext& context, const tGridDefinition& grid,
                                        const tGeoPos& geo, double& x, double& y);
using tGridInverseProjection = void (*)(const tCoordContext& context, const tGridDefinition& grid,
                                        double x, double y, tGeoPos& geo);

struct tGridDefinition {
  double originLatitude;   // radians
  double centralMeridian;  // radians
  int32_t falseEasting;
  int32_t falseNorthing;
  double scale;
  // The valid area, limits included, in metres.
  int32_t minimumEasting, minimumNorthing, maximumEasting, maximumNorthing;
  int32_t datum;
  tGridForwardProjection forward;
  tGridInverseProjection inverse;
};

inline constexpr int32_t kGridRowCount = 9;
inline constexpr int32_t kFirstGridSystem = 8;
enum tGridRow : int32_t {
  kBritishGrid = 0,
  kIrishGrid = 1,
  kFinnishGrid = 2,
  kGermanGrid = 3,
  kNewZealandGrid = 4,
  kSwedishGrid = 5,
  kSwissGrid = 6,
  kTaiwanGrid = 7,
  kGreekGrid = 8,
};

// Row of the table; an index out of range gives row 0.
const tGridDefinition& GridAt(int32_t row);
// Coordinate system 8 + i is row i; any other system gives false and row 0.
bool GridIndexOfSystem(int32_t system, int32_t& row);
bool GridContains(const tGridDefinition& grid, int32_t easting, int32_t northing);

// false when the result lies outside the grid's valid area.
bool GridForward(const tCoordContext& context, int32_t row, const tGeoPos& geo, int32_t& easting,
                 int32_t& northing);
// false when the coordinates lie outside the grid's valid area.
bool GridInverse(const tCoordContext& context, int32_t row, int32_t easting, int32_t northing,
                 tGeoPos& geo);

// The projections the table binds.
void TmGridForward(const tCoordContext&, const tGridDefinition&, const tGeoPos&, double&, double&);
void TmGridInverse(const tCoordContext&, const tGridDefinition&, double, double, tGeoPos&);
void GermanGridForward(const tCoordContext&, const tGridDefinition&, const tGeoPos&, double&, double&);
void GermanGridInverse(const tCoordContext&, const tGridDefinition&, double, double, tGeoPos&);
void NewZealandGridForward(const tCoordContext&, const tGridDefinition&, const tGeoPos&, double&, double&);
void NewZealandGridInverse(const tCoordContext&, const tGridDefinition&, double, double, tGeoPos&);
void SwissGridForward(const tCoordContext&, const tGridDefinition&, const tGeoPos&, double&, double&);
void SwissGridInverse(const tCoordContext&, const tGridDefinition&, double, double, tGeoPos&);

// The 100 km square letters of a British (two letters) or Irish (one
// letter) grid position, with a terminating zero; false for another row or
// a position whose square has no letter.
bool GridSquareLetters(int32_t row, int32_t easting, int32_t northing, char letters[3]);
// The grid coordinates of square letters and the metres within the square;
// false for unknown letters or a result outside the grid's valid area.
bool ReadGridSquareLetters(int32_t row, const char* letters, int32_t eastingInSquare,
                           int32_t northingInSquare, int32_t& easting, int32_t& northing);

}  // namespace positioning
