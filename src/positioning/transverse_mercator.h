#pragma once
// Transverse Mercator on the ellipsoid of the datum in force (the series of
// Snyder's map projection manual), the UTM zones with their Norway and
// Svalbard exceptions, and UTM both ways. Positions handed in and out are on
// the context's datum; the caller shifts to and from WGS 84 around them.

#include <cstdint>

#include "positioning/coord_context.h"
#include "kernel/position.h"

#include "positioning/layer.h"

namespace positioning {

// Unscaled projection (scale 1, no false origin) about origin latitude lat0
// and central meridian lon0; the longitude difference is wrapped first.
void TmForward(const tCoordContext& context, double lat0, double lon0, const tGeoPos& geo,
               double& x, double& y);
void TmInverse(const tCoordContext& context, double lat0, double lon0, double x, double y,
               tGeoPos& geo);

struct tUtm {
  int32_t easting = 0;   // metres, with the false easting of 500000
  int32_t northing = 0;  // metres; south of the equator with 10000000 added
  int16_t zone = 0;      // 1..60
  uint8_t north = 1;     // 1 north, 0 south
};

// The UTM coordinates of a position; false north of 84 or south of -80
// degrees. Longitude +180 degrees is zone 1, as -180 degrees is.
bool UtmZoneOf(const tCoordContext& context, const tGeoPos& geo, tUtm& utm);
// The zone of a position by the longitude rule and its exceptions, or 0
// outside the UTM latitudes.
int16_t UtmZoneNumber(const tGeoPos& geo);
// The position of UTM coordinates in the given zone; no checks.
tGeoPos UtmToGeo(const tCoordContext& context, int32_t zone, uint8_t north, int32_t easting,
                 int32_t northing);
// Whether UTM coordinates in a zone can be those of one of its points: the
// point they give (at) lies in the zone, or so does a point that rounds to
// the same metres. A point a fraction of a metre inside a zone's edge (or
// south of 84 degrees) may be written as coordinates a hair beyond it.
bool UtmFitsZone(const tCoordContext& context, int32_t zone, uint8_t north, int32_t easting,
                 int32_t northing, const tGeoPos& at);
// An entered UTM position: zone 1..60, and the position must lie in the same
// zone again (UtmFitsZone), so a zone that the exceptions replace cannot be
// entered.
bool ReadUtm(const tCoordContext& context, int32_t zone, uint8_t north, int32_t easting,
             int32_t northing, tGeoPos& geo);

}  // namespace positioning
