// Position text: pages redraw their position lines every second, several
// lines a page, so a line must cost far less than a millisecond in every
// coordinate system. One benchmark per system, and the reading back.
#include <benchmark/benchmark.h>

#include "kernel/system_lock.h"
#include "positioning/grids.h"
#include "positioning/map_fix.h"
#include "positioning/position_text.h"

namespace {

using namespace positioning;

tGeoPos Deg(double latitude, double longitude) {
  return tGeoPos{latitude * kDegree, longitude * kDegree};
}

// A position each system has a value for, with its context.
struct tCase {
  tCoordContext context;
  tGeoPos position;
};

tCase CaseOf(int32_t system) {
  tCase k;
  k.context.system = system;
  GridIndexOfSystem(system, k.context.gridRow);
  k.position = Deg(51.4778, -0.0015);
  switch (system) {
    case 6:
      k.context.mapFixScale = 25000;
      k.context.mapFixUnit = kMapFixCentimetres;
      k.context.mapFixNorthing = GeoToMercator(k.position).northing + 1000;
      k.context.mapFixEasting = GeoToMercator(k.position).easting - 1000;
      break;
    case 7:
      k.context.loranGri = 9960;
      k.context.loranSecondary1 = 'W';
      k.context.loranSecondary2 = 'X';
      k.position = Deg(43.0, -71.0);
      break;
    default:
      if (system >= kFirstGridSystem && system < kFirstGridSystem + kGridRowCount) {
        const tGeoPos inside[kGridRowCount] = {
            Deg(51.5, -0.12),  Deg(53.35, -6.26), Deg(60.17, 24.94),
            Deg(50.1, 8.7),    Deg(-36.85, 174.76), Deg(59.33, 18.07),
            Deg(46.95, 7.44),  Deg(25.03, 121.56), Deg(37.98, 23.73)};
        k.context.datum = GridAt(k.context.gridRow).datum;
        k.position = inside[k.context.gridRow];
      }
      break;
  }
  return k;
}

// The system lock is on, as in the running unit; the position moves a
// little each pass, as a fix does.
void BM_FormatPositionText(benchmark::State& state) {
  EnableSystemLock(true);
  tCase k = CaseOf(static_cast<int32_t>(state.range(0)));
  tString line1, line2;
  if (FormatPositionText(k.context, k.position, line1, line2) != tPositionText::kValue) {
    state.SkipWithError("no value for the position");
  }
  for (auto _ : state) {
    k.position.latitude += 1e-10;
    benchmark::DoNotOptimize(FormatPositionText(k.context, k.position, line1, line2));
  }
  EnableSystemLock(false);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FormatPositionText)->DenseRange(0, kCoordSystemCount - 1);

void BM_ParsePosition(benchmark::State& state) {
  EnableSystemLock(true);
  const tCase k = CaseOf(static_cast<int32_t>(state.range(0)));
  tString p1, p2, p3;
  bool north = true;
  FormatPosition(k.context, k.position, p1, p2, p3, north, '0');
  tGeoPos g;
  if (ParsePosition(k.context, g, p1, p2, p3, north) != tPositionEntry::kRead) {
    state.SkipWithError("the text is not read back");
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(ParsePosition(k.context, g, p1, p2, p3, north));
  }
  EnableSystemLock(false);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ParsePosition)->DenseRange(0, kCoordSystemCount - 1);

}  // namespace
