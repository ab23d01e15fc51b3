#pragma once
// Loran-C time differences: a position as the two TDs it would have for a
// chain (by its group repetition interval) and two of its secondaries, and a
// pair of TDs read back into a position. Everything runs on the ellipsoid of
// the context's datum, with the stations moved there from WGS 84 first;
// positions handed in and out are on that datum.

#include <cstdint>

#include "positioning/coord_context.h"
#include "kernel/position.h"

#include "positioning/layer.h"

namespace positioning {

struct tLoranSecondary {
  char letter;
  double latitudeDeg, longitudeDeg;  // WGS 84
  double codingDelay;                // microseconds
};

struct tLoranChain {
  int16_t gri;
  const char* name;  // 8-bit text as shown in the chain list
  double masterLatitudeDeg, masterLongitudeDeg;
  int16_t secondaryCount;  // 2..5
  tLoranSecondary secondaries[5];
};

inline constexpr int32_t kLoranChainCount = 28;
const tLoranChain& LoranChainAt(int32_t index);

// The master and the two chosen secondaries of the context's chain.
struct tLoranStations {
  tGeoPos master;
  tGeoPos secondary1, secondary2;
  double codingDelay1 = 0, codingDelay2 = 0;
};

// false when no chain has the GRI or a letter is not one of its secondaries
// (the two letters may be the same).
bool LoranFindChain(const tCoordContext& context, tLoranStations& stations);

// Propagation time from a to b in microseconds, with the secondary phase
// correction of an all-seawater path, and the azimuth from a to b (0..2 pi).
double LoranTravelTime(const tCoordContext& context, const tGeoPos& a, const tGeoPos& b,
                       double& azimuth);
// The secondary phase correction alone, of a time in microseconds.
double LoranPhaseCorrected(double t);

bool LoranGeoToTd(const tCoordContext& context, const tGeoPos& geo, double& td1, double& td2);
// Gauss-Newton from a first guess between the baselines, at most 25 passes,
// the longitude kept within -pi .. pi. true when it converged to a point
// that gives back both differences within 2 m; otherwise geo holds the last
// iterate. A pass that leaves the finite numbers, or a last iterate beyond
// a pole, fails and leaves geo as it was.
bool LoranTdToGeo(const tCoordContext& context, double td1, double td2, tGeoPos& geo);

// The position text shows a TD only within 0 .. 99999.99.
bool LoranTdShowable(double td);

}  // namespace positioning
