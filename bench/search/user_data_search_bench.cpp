// The user-data searches' heaviest bodies over user data held in memory (a
// reader of the bodies' own interface, copying points and waypoints out as
// the store does): the trail under the cursor over 100 trails of 10000
// points, each read in chunks of 1000, and the 50 nearest of 1000
// waypoints, with how many candidates the distance box turned away
// (box_rejected, per search) before any trigonometry.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "kernel/settings_store.h"
#include "map/map_settings.h"
#include "search/search_cancel.h"
#include "search/user_data_search.h"
#include "ui/framework/page_manager.h"

namespace {

using namespace search;
using userdata::tIcon;
using userdata::tPointList;
using userdata::tWaypoint;

// Advanced Mode and every map option on; nothing else stored.
class tBenchSettings : public tSettingsStore {
 public:
  // The constructor body writes both records before SetSettingsStore makes this object current, so
  // a reader finds them complete. Setting the option bytes to 1 with memset turns on the whole
  // block without naming each option.
  tBenchSettings() {
    ui::framework::tPageSettings page = ui::framework::DefaultPageSettings();
    page.easyMode = 0;
    ui::framework::WritePageSettings(pages_, page);
    map::tMapOptions options;
    std::memset(options.bytes, 1, sizeof options.bytes);
    map::WriteMapOptions(options_, options);
    SetSettingsStore(this);
  }
  // Registration holds a plain pointer to this object, so it must be withdrawn before the streams
  // go.
  ~tBenchSettings() override { SetSettingsStore(nullptr); }

  // Copies one of the two prepared records into the caller's stream. The entry number plays no
  // part in the choice, and a record other than these two gives kSettingsNoRecord.
  int32_t LoadSettingsRecord(int32_t record, int32_t entry, tStream& stream) override {
    const tMemoryStream* from = record == ui::framework::kPageSettingsRecord ? &pages_
                                : record == map::kMapOptionsRecord        ? &options_
                                                                          : nullptr;
    // Both positions go back to zero before the record is checked, so a failed load also leaves
    // the stream at its start.
    stream.SetReadPosition(0);
    stream.SetWritePosition(0);
    if (!from) return kSettingsNoRecord;
    // The source's write position is the record's length, as the constructor wrote each record
    // once from the beginning.
    stream.Write(from->Buffer(), from->WritePosition());
    if (auto* memory = dynamic_cast<tMemoryStream*>(&stream)) {
      memory->Grow(from->WritePosition());
      memory->ClearReadPastEnd();
    }
    stream.SetReadPosition(0);
    return kSettingsOk;
  }
  // Saves and commits report success but store nothing, so the records stay as the constructor
  // wrote them through the whole run.
  int32_t SaveSettingsRecord(int32_t, int32_t, tStream&) override { return kSettingsOk; }
  int32_t CommitSettingsRecord(int32_t, int32_t) override { return kSettingsOk; }

 private:
  tMemoryStream pages_;
  tMemoryStream options_;
};

class tMemoryData : public tUserDataReader {
 public:
  int32_t GetWaypointCount(int16_t& count) override {
    // Counts travel as int16_t, so a list must stay within 32767 entries; the benchmarks use 1000
    // waypoints and 100 trails.
    count = static_cast<int16_t>(waypoints.size());
    return 0;
  }
  // A slot is simply the position in the vector. It is written even when n is out of range, so the
  // caller must go by the result: 0 for a valid slot, 2 for none.
  int32_t GetWaypointSlot(int16_t n, int16_t& slot) override {
    slot = n;
    return n >= 0 && n < static_cast<int16_t>(waypoints.size()) ? 0 : 2;
  }
  int32_t GetWaypoint(int16_t slot, tWaypoint& waypoint) override {
    if (slot < 0 || slot >= static_cast<int16_t>(waypoints.size())) return 2;
    waypoint = waypoints[static_cast<size_t>(slot)];
    return 0;
  }
  int32_t FindHomeWaypoint(int32_t, tWaypoint&, int16_t&) override { return 2; }
  // Icons and routes are reported as empty and their lookups answer 2, so the timings cover
  // waypoints and trails alone.
  int32_t GetIconCount(int16_t& count) override {
    count = 0;
    return 0;
  }
  int32_t GetIcon(int16_t, tIcon&) override { return 2; }
  int32_t GetRouteCount(int16_t& count) override {
    count = 0;
    return 0;
  }
  int32_t GetRouteSlot(int16_t, int16_t&) override { return 2; }
  int32_t GetRoutePointCount(int16_t, int16_t&) override { return 2; }
  int32_t GetRoutePoint(int16_t, int16_t, int16_t&) override { return 2; }
  int32_t GetTrailCount(int16_t& count) override {
    count = static_cast<int16_t>(trails.size());
    return 0;
  }
  int32_t GetTrailSlot(int16_t n, int16_t& slot) override {
    slot = n;
    return n >= 0 && n < static_cast<int16_t>(trails.size()) ? 0 : 2;
  }
  int32_t GetTrailVisible(int16_t slot, uint8_t& shown) override {
    shown = 1;
    return 0;
  }
  int32_t GetTrailPointCount(int16_t slot, int16_t& count) override {
    count = static_cast<int16_t>(trails[static_cast<size_t>(slot)].size());
    return 0;
  }
  // Copies count points beginning at start. The vector is indexed without a range check, so start
  // + count must not exceed what GetTrailPointCount gave.
  int32_t GetTrailPoints(int16_t slot, int16_t start, int16_t count, tPointList& points) override {
    const std::vector<tMercatorPos>& trail = trails[static_cast<size_t>(slot)];
    if (!points.SetCount(count)) return 2;
    for (int16_t i = 0; i < count; ++i) {
      points.SetAt(i, trail[static_cast<size_t>(start + i)]);
      // The break falls on the index within the whole trail, not within the chunk, so chunk size
      // doesn't move it: start 1000 with i 500 is point 1500, which is unconnected. A trail of
      // 10000 points thus has 20 connected runs.
      points.SetConnected(i, (start + i) % 500 != 0);
    }
    return 0;
  }

  std::vector<tWaypoint> waypoints;
  std::vector<std::vector<tMercatorPos>> trails;
};

// 100 random walks of 10000 points about a map window over Kansas.
void FindTrailAtPoint(benchmark::State& state) {
  // Nothing below mentions this object, but its constructor installs it as the settings store for
  // as long as it is in scope.
  tBenchSettings settings;
  tMemoryData data;
  // The fixed seed gives the same trails in every run, which keeps results comparable.
  std::mt19937 random(11);
  std::uniform_int_distribution<int32_t> step(-60, 60);
  const tMercatorPos centre = GeoToMercator({38.5 * kDegree, -98.0 * kDegree});
  for (int t = 0; t < 100; ++t) {
    std::vector<tMercatorPos> trail;
    // Starts are 400 apart in northing, from 20000 below the centre to 19600 above it. The 4 added
    // to each easting step drifts a walk about 40000 east over its length, so it crosses from
    // 20000 west of the centre to roughly 20000 east.
    tMercatorPos at{centre.northing + (t - 50) * 400, centre.easting - 20000};
    for (int i = 0; i < 10000; ++i) {
      trail.push_back(at);
      at.northing += step(random);
      at.easting += step(random) + 4;
    }
    data.trails.push_back(std::move(trail));
  }
  tPointQueryArgs query;
  // The window spans 48000 by 36000, in the same proportion as 240 to 180, which is 200 to one
  // both ways.
  query.view.Setup({centre.northing - 24000, centre.easting - 18000}, {centre.northing + 24000, centre.easting + 18000},
                   tPoint{180, 240}, 0, centre);
  query.position = {centre.northing + 7, centre.easting - 3};
  query.radius = 6;
  int64_t found = 0;
  for (auto _ : state) {
    // The qualifier picks the search being timed, since the benchmark has the same name.
    const tTrailAtPointAnswer a = search::FindTrailAtPoint(query, data);
    found += a.found;
    benchmark::DoNotOptimize(a.nearest);
  }
  state.counters["found"] = benchmark::Counter(static_cast<double>(found), benchmark::Counter::kAvgIterations);
  // The figure is 100 trails times 10000 points, taken as the work of one iteration; it must be
  // changed along with the loops above.
  state.counters["points_per_s"] = benchmark::Counter(1e6, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(FindTrailAtPoint)->Unit(benchmark::kMillisecond);

// 1000 waypoints spread over a few hundred nautical miles; n = 50.
void FindNearestWaypoints(benchmark::State& state) {
  tBenchSettings settings;
  tMemoryData data;
  std::mt19937 random(5);
  std::uniform_real_distribution<double> lat(44.0, 50.0);
  std::uniform_real_distribution<double> lon(-6.0, 4.0);
  for (int i = 0; i < 1000; ++i) {
    tWaypoint w;
    w.position = GeoToMercator({lat(random) * kDegree, lon(random) * kDegree});
    w.name = tString::FromText("WPT");
    data.waypoints.push_back(w);
  }
  tNearestWaypointsArgs request;
  // This is the middle of both ranges, 44 to 50 and -6 to 4 degrees, so waypoints lie on all sides
  // of it.
  request.reference = {47.0 * kDegree, -1.0 * kDegree};
  request.maxRows = 50;
  int64_t rejected = 0;
  for (auto _ : state) {
    // Starting from zero for each search keeps the sum right whether the search sets the count or
    // adds to it.
    int32_t box = 0;
    const tNearestWaypointsAnswer a = search::FindNearestWaypoints(request, data, &box);
    rejected += box;
    benchmark::DoNotOptimize(a.list.count);
  }
  state.counters["box_rejected"] =
      benchmark::Counter(static_cast<double>(rejected), benchmark::Counter::kAvgIterations);
}
BENCHMARK(FindNearestWaypoints)->Unit(benchmark::kMicrosecond);

}  // namespace
