// The street intersections (command 35's body) of two streets of 500
// segments each, held by each of three libraries of a card of the search
// fixture kit loaded by the unit's map database: ALPHA ST runs east along
// one row, BETA AVE north along one column, and they cross once. Every
// pair of the three libraries is searched (nine), each with 500 x 500 box
// tests and a crossing test where the boxes meet; the crossing found nine
// times is one row. Calls run in batches on the fixture's runner task; the
// time is that of the calls alone.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "search/street_crossings.h"
#include "search_card.h"
#include "search_maps.h"

namespace street_intersections_bench {
namespace {

using namespace search;
using search_test::tSearchCard;

constexpr int kLibraries = 3;
constexpr int32_t kSegments = 500;
constexpr int32_t kStep = 100;
constexpr int kBatch = 4;

search_test::tStreet Straight(const std::string& name, bool east) {
  search_test::tStreet street{name, "", 0, 0, {}};
  const search_test::tPos origin = search_test::kScenarioOrigin;
  const int32_t half = kSegments * kStep / 2;
  for (int32_t i = 0; i < kSegments; ++i) {
    search_test::tSegment s;
    const int32_t from = i * kStep - half + (east ? 0 : kStep / 2);
    if (east) {
      s.points = {{origin.northing, origin.easting + from},
                  {origin.northing, origin.easting + from + kStep}};
    } else {
      s.points = {{origin.northing + from, origin.easting + kStep / 2},
                  {origin.northing + from + kStep, origin.easting + kStep / 2}};
    }
    s.names = {name};
    street.segments.push_back(s);
  }
  return street;
}

search_test::tCardSpec Streets() {
  search_test::tCardSpec card;
  card.title = "crossing streets";
  for (int j = 0; j < kLibraries; ++j) {
    search_test::tLibrarySpec l;
    l.file = "streets_" + std::to_string(j) + ".ky5";
    l.number = 900 - j;
    l.streets = {Straight("ALPHA ST", true), Straight("BETA AVE", false)};
    card.libraries.push_back(l);
  }
  return card;
}

void BM_FindStreetIntersections(benchmark::State& state) {
  const search_test::tBuiltCard built = search_test::Build(Streets());
  if (!built.Ok()) {
    state.SkipWithError(built.error.c_str());
    return;
  }
  tSearchCard run(built);
  tStreetIntersectionsArgs request;
  request.first = tString::FromText("ALPHA ST");
  request.second = tString::FromText("BETA AVE");
  request.choice.kind = 1;
  request.choice.flag = 1;
  int failures = 0;
  double total = 0;
  int64_t calls = 0;
  for (auto _ : state) {
    double seconds = 0;
    run.OnTask([&] {
      const auto start = std::chrono::steady_clock::now();
      for (int i = 0; i < kBatch; ++i) {
        tStreetIntersectionsAnswer answer;
        FindStreetIntersections(request, answer);
        if (answer.list.count != 1) ++failures;
      }
      seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    });
    state.SetIterationTime(seconds);
    total += seconds;
    calls += kBatch;
  }
  state.counters["ms_per_call"] = total * 1e3 / static_cast<double>(calls > 0 ? calls : 1);
  if (failures != 0) state.SkipWithError("a search did not find the one crossing");
}
BENCHMARK(BM_FindStreetIntersections)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace street_intersections_bench
