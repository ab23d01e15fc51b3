// One airspace pass (the AirspaceSearching task's work between its waits)
// over a card of the search fixture kit loaded by the unit's map database:
// one library of 500 airspace areas of 50 vertices each, spread over a grid
// of 10 x 10 blocks, the aircraft in the middle heading east at 120 knots
// with a 10 minute look-ahead and a 30 nm near distance. Passes run in
// batches on the fixture's runner task, with recording alarms; the time is
// that of the passes alone.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <string>

#include "map/map_database.h"
#include "search/airspace_alerts.h"
#include "search_card.h"
#include "search_maps.h"

namespace {

using namespace search;
using search_test::tSearchCard;

constexpr int32_t kAreas = 500;
constexpr int32_t kVertices = 50;
constexpr int16_t kGrid = 10;
constexpr int32_t kSpacing = 40000;  // units between area centres
constexpr int32_t kRadius = 15000;
constexpr int kBatch = 4;

// Alarms go nowhere; parts and names are the live ones.
class tQuietNeighbours : public tAirspaceNeighbours {
 public:
  void RaiseAlarm(int32_t, const tString&) override { ++raised; }
  void ClearAlarm(int32_t) override {}
  int raised = 0;
};

search_test::tCardSpec Airspaces(const tMercatorPos& centre) {
  search_test::tLibrarySpec l;
  l.file = "airspaces.ky5";
  l.number = 900;
  l.gridColumns = kGrid;
  l.gridRows = kGrid;
  search_test::tAirport airport;
  airport.identifiers = {"KBIG"};
  airport.name = "BIG";
  airport.position = {centre.northing, centre.easting};
  // 23 x 22 areas around the centre; each a polygon of kVertices points.
  const int32_t perRow = 23;
  for (int32_t a = 0; a < kAreas; ++a) {
    airport.airspaces.push_back({1, "AREA" + std::to_string(a), a, 0, 0x11, 0, 0});
    const int32_t cn = centre.northing + (a / perRow - 11) * kSpacing;
    const int32_t ce = centre.easting + (a % perRow - 11) * kSpacing + kSpacing / 2;
    std::vector<search_test::tPos> ring;
    for (int32_t k = 0; k <= kVertices; ++k) {
      const double angle = (k % kVertices) * 6.283185307179586 / kVertices;
      ring.push_back({cn + static_cast<int32_t>(kRadius * std::cos(angle)),
                      ce + static_cast<int32_t>(kRadius * std::sin(angle))});
    }
    l.airspaceAreas.push_back({0, a, 7, ring});
  }
  l.airports = {airport};
  search_test::tCardSpec card;
  card.title = "airspaces";
  card.libraries = {l};
  return card;
}

void BM_AirspacePass(benchmark::State& state) {
  const tMercatorPos centre = GeoToMercator({40 * kDegree, -100 * kDegree});
  const search_test::tBuiltCard built = search_test::Build(Airspaces(centre));
  if (!built.Ok()) {
    state.SkipWithError(built.error.c_str());
    return;
  }
  tSearchCard run(built);
  tQuietNeighbours neighbours;
  tAirspaceSearch search;
  search.SetNeighbours(&neighbours);
  tAirspaceInputs in;
  in.fix = true;
  in.position = MercatorToGeo(centre);
  in.track = kHalfPi;
  in.speed = 120;
  in.alarms.nearDistance = 30;
  double total = 0;
  int64_t passes = 0;
  int32_t hits = 0;
  for (auto _ : state) {
    double seconds = 0;
    run.OnTask([&] {
      const auto start = std::chrono::steady_clock::now();
      for (int i = 0; i < kBatch; ++i) {
        search.Pass(in, *map::gMapDatabase);
        hits = search.NearHits().count + search.AheadHits().count + search.InsideHits().count;
      }
      seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    });
    state.SetIterationTime(seconds);
    total += seconds;
    passes += kBatch;
  }
  state.counters["ms_per_pass"] = total * 1e3 / static_cast<double>(passes > 0 ? passes : 1);
  state.counters["hits"] = hits;
  if (hits == 0) state.SkipWithError("the pass found no airspace");
}
BENCHMARK(BM_AirspacePass)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
