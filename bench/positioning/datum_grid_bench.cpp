#include <benchmark/benchmark.h>

#include "kernel/system_lock.h"
#include "positioning/datum.h"
#include "positioning/mgrs.h"
#include "positioning/transverse_mercator.h"

namespace {

using namespace positioning;

// What showing one position in MGRS on the New Zealand datum costs, and
// reading it back; the position moves a little each pass so that the
// trigonometric memo misses as it does for a moving fix. The system lock is
// on, as in the running unit.
void BM_Wgs84ToDatumUtmMgrs(benchmark::State& state) {
  EnableSystemLock(true);
  tCoordContext context;
  context.datum = 68;
  double lat = -41.0 * kDegree;
  for (auto _ : state) {
    lat += 1e-9;
    tGeoPos p{lat, 174.7 * kDegree};
    Wgs84ToDatum(68, p);
    tMgrs m;
    benchmark::DoNotOptimize(MgrsFromGeo(context, p, kMgrsStandard, m));
    benchmark::DoNotOptimize(m);
  }
  EnableSystemLock(false);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Wgs84ToDatumUtmMgrs);

void BM_MgrsUtmDatumToWgs84(benchmark::State& state) {
  EnableSystemLock(true);
  tCoordContext context;
  context.datum = 68;
  tMgrs m;
  MgrsFromGeo(context, tGeoPos{-41.0 * kDegree, 174.7 * kDegree}, kMgrsStandard, m);
  int32_t n = 0;
  for (auto _ : state) {
    m.northing = (n++ & 0xFFFF);
    tGeoPos p;
    benchmark::DoNotOptimize(MgrsToGeo(context, m, kMgrsStandard, p));
    DatumToWgs84(68, p);
    benchmark::DoNotOptimize(p);
  }
  EnableSystemLock(false);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MgrsUtmDatumToWgs84);

}  // namespace
