/*
 * Times the conversion of positions to grid coordinates and back for each grid row, and to a Loran
 * TD pair and back. Each benchmark builds its context before the loop, so only the conversion and
 * a small change of its input are timed. The inverse benchmarks get their input from one untimed
 * forward conversion under the same context.
 */
#include <benchmark/benchmark.h>

#include "kernel/system_lock.h"
#include "positioning/grids.h"
#include "positioning/loran.h"

namespace {

using namespace positioning;

// A point inside each grid row's area, on the row's datum.
const tGeoPos kInside[kGridRowCount] = {
    {51.5 * kDegree, -0.12 * kDegree},  {53.35 * kDegree, -6.26 * kDegree},
    {60.17 * kDegree, 24.94 * kDegree}, {50.1 * kDegree, 8.7 * kDegree},
    {-36.85 * kDegree, 174.76 * kDegree}, {59.33 * kDegree, 18.07 * kDegree},
    {46.95 * kDegree, 7.44 * kDegree},  {25.03 * kDegree, 121.56 * kDegree},
    {37.98 * kDegree, 23.73 * kDegree},
};

// The datum is taken from the row itself, because the points in kInside are given on it.
tCoordContext ForRow(int32_t row) {
  tCoordContext c;
  c.gridRow = row;
  c.datum = GridAt(row).datum;
  return c;
}

// The system lock is on, as in the running unit; the point moves a little
// each pass so that the trigonometric memo misses as for a moving fix.
void BM_GridForward(benchmark::State& state) {
  EnableSystemLock(true);
  const int32_t row = static_cast<int32_t>(state.range(0));
  const tCoordContext c = ForRow(row);
  tGeoPos p = kInside[row];
  for (auto _ : state) {
    // In radians, 1e-10 is about 0.6 mm on the ground, so even a million passes move the point
    // only some 640 m.
    p.latitude += 1e-10;
    int32_t e, n;
    benchmark::DoNotOptimize(GridForward(c, row, p, e, n));
  }
  EnableSystemLock(false);
  state.SetItemsProcessed(state.iterations());
}
// DenseRange includes both ends, hence the - 1: the argument also indexes kInside.
BENCHMARK(BM_GridForward)->DenseRange(0, kGridRowCount - 1);

void BM_GridInverse(benchmark::State& state) {
  EnableSystemLock(true);
  const int32_t row = static_cast<int32_t>(state.range(0));
  const tCoordContext c = ForRow(row);
  int32_t e, n;
  GridForward(c, row, kInside[row], e, n);
  int32_t i = 0;
  for (auto _ : state) {
    tGeoPos p;
    // The easting cycles through e to e + 63, so the input changes each pass but stays beside the
    // row's point.
    benchmark::DoNotOptimize(GridInverse(c, row, e + (i++ & 63), n, p));
  }
  EnableSystemLock(false);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GridInverse)->DenseRange(0, kGridRowCount - 1);

// Shared by both Loran benchmarks: a TD pair has meaning only for the chain and secondaries it was
// computed with.
tCoordContext Northeast() {
  tCoordContext c;
  c.loranGri = 9960;
  c.loranSecondary1 = 'W';
  c.loranSecondary2 = 'X';
  return c;
}

void BM_LoranGeoToTd(benchmark::State& state) {
  EnableSystemLock(true);
  const tCoordContext c = Northeast();
  tGeoPos p{43.0 * kDegree, -71.0 * kDegree};
  for (auto _ : state) {
    p.latitude += 1e-10;
    double td1, td2;
    benchmark::DoNotOptimize(LoranGeoToTd(c, p, td1, td2));
  }
  EnableSystemLock(false);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LoranGeoToTd);

void BM_LoranTdToGeo(benchmark::State& state) {
  EnableSystemLock(true);
  const tCoordContext c = Northeast();
  double td1, td2;
  LoranGeoToTd(c, tGeoPos{43.0 * kDegree, -71.0 * kDegree}, td1, td2);
  int32_t i = 0;
  for (auto _ : state) {
    tGeoPos p;
    // Only td1 varies, by 0 to 0.15 in steps of 0.01; the seventeenth pass repeats the first.
    benchmark::DoNotOptimize(LoranTdToGeo(c, td1 + 0.01 * (i++ & 15), td2, p));
  }
  EnableSystemLock(false);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LoranTdToGeo);

}  // namespace
