// The Plotter's own layers drawn into a screen-sized work surface: the grid,
// no icons, 1000 waypoints, a 20-point route, 1000 shown waypoints and a
// trail of 10000 points read in chunks.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "graphics/display.h"
#include "map/map_settings.h"
#include "map/plotter_drawing.h"
#include "support/fake_settings_store.h"

using namespace map;

namespace {

constexpr double kDeg = 3.14159265358979323846 / 180.0;

// Serves the plotter from plain vectors in memory, so no storage is timed. A getter that returns 0
// has filled its output; icons and a home waypoint are not provided.
class tBenchData : public tPlotterData {
 public:
  std::vector<tWaypoint> waypoints;
  std::vector<int16_t> route;
  std::vector<tMercatorPos> trail;

  // Sets the count to zero and returns that same zero as the result.
  int32_t GetIconCount(int16_t& c) override { return c = 0; }
  int32_t GetIcon(int16_t, tIcon&) override { return 1; }
  int32_t GetWaypointCount(int16_t& c) override {
    c = static_cast<int16_t>(waypoints.size());
    return 0;
  }
  // Waypoints have no gaps here, so the n-th one sits in slot n.
  int32_t GetWaypointSlot(int16_t n, int16_t& slot) override {
    slot = n;
    return 0;
  }
  int32_t GetWaypoint(int16_t slot, tWaypoint& w) override {
    if (slot < 0 || slot >= static_cast<int16_t>(waypoints.size())) return 1;
    w = waypoints[slot];
    return 0;
  }
  int32_t FindHomeWaypoint(int32_t, tWaypoint&) override { return 1; }
  int32_t GetRoutePointCount(int16_t, int16_t& c) override {
    c = static_cast<int16_t>(route.size());
    return 0;
  }
  int32_t IsRouteTemporary(int16_t, uint8_t& t) override { return t = 0; }
  // The route stores waypoint slots, not positions. n must be below the count from
  // GetRoutePointCount, as it is not checked here.
  int32_t GetRoutePoint(int16_t, int16_t n, int16_t& slot) override {
    slot = route[n];
    return 0;
  }
  int32_t GetTrailCount(int16_t& c) override { return c = 1; }
  int32_t GetTrailSlot(int16_t, int16_t& slot) override { return slot = 0; }
  int32_t GetTrailVisible(int16_t, uint8_t& shown) override {
    shown = 1;
    return 0;
  }
  int32_t GetTrailPointCount(int16_t, int16_t& c) override {
    c = static_cast<int16_t>(trail.size());
    return 0;
  }
  // Copies one chunk; start + count must stay within the trail. Only point 0 of the whole trail is
  // unconnected, so a chunk starting at 100, say, still joins to point 99 and the line has no
  // breaks between chunks.
  int32_t GetTrailPoints(int16_t, int16_t start, int16_t count, tPointList& out) override {
    if (!out.SetCount(count)) return 1;
    for (int i = 0; i < count; ++i) {
      out.SetAt(i, trail[start + i]);
      out.SetConnected(i, start + i > 0);
    }
    return 0;
  }
  int32_t GetTrailStyle(int16_t, uint16_t& pattern, uint8_t& colour) override {
    pattern = 0xFFFF;
    colour = 3;
    return 0;
  }
  void LoadActiveTrail(int16_t& slot) override { slot = 0; }
  void LoadLastPosition(tGeoPos& p) override { p = {51.5 * kDeg, 0}; }
};

struct tScene {
  tScene() {
    const tMercatorPos sw = GeoToMercator({51.4 * kDeg, -0.2 * kDeg});
    const tMercatorPos ne = GeoToMercator({51.6 * kDeg, 0.2 * kDeg});
    for (int i = 0; i < 1000; ++i) {
      tWaypoint w;
      // Multiplying by large primes and taking the remainder by the area's size scatters the
      // waypoints over the view, the same way in each run.
      w.position = {sw.northing + (i * 7919) % (ne.northing - sw.northing),
                    sw.easting + (i * 104729) % (ne.easting - sw.easting)};
      w.name = tString::FromText("WPT");
      w.symbol = 10000;
      data.waypoints.push_back(w);
    }
    // Slots 0, 50 and so on to 950, all within the 1000 waypoints.
    for (int i = 0; i < 20; ++i) data.route.push_back(static_cast<int16_t>(i * 50));
    for (int i = 0; i < 10000; ++i) {
      const double t = i / 10000.0;
      // Northing climbs evenly from the south edge to the north, while easting swings between 10
      // and 90 percent of the width, a little over six times in all.
      data.trail.push_back({sw.northing + static_cast<int32_t>((ne.northing - sw.northing) * t),
                            sw.easting + static_cast<int32_t>((ne.easting - sw.easting) *
                                                              (0.5 + 0.4 * std::sin(t * 40)))});
    }
    shown.Assign(HeapNewArray<int16_t>(1000));
    for (int16_t i = 0; i < 1000; ++i) shown[i] = i;
    tPlotterClient(plotter).SetShownItems(1000, shown);
    TheDisplay().CreateSurface(180, 240, true, 0, surface);
    view.Setup(sw, ne, tPoint{180, 240}, 0, {}, 1.0f);
    // The picture's map window views route 0.
    tMapPageSettings page;
    // Loaded first and then changed, so the page's other settings keep their values when it is
    // saved.
    LoadMapPageSettings(0, page);
    page.mode = kMapModeViewRoute;
    page.routeIndex = 0;
    SaveMapPageSettings(0, page, false);
    SetPlotterPorts({&data});
  }
  // The ports point at data, a member of this scene, so they are cleared before it is destroyed.
  ~tScene() { SetPlotterPorts({}); }
  // Declared first, so the store exists before the other members and the settings calls in the
  // constructor, and is destroyed last.
  kernel::tFakeSettingsStore settings;
  tBenchData data;
  tShared<int16_t> shown;
  tPlotter plotter;
  tHandle surface;
  tMapView view;
};

void BM_PlotterLayer(benchmark::State& state) {
  // Built on the first run, before its timed loop, and reused for every layer argument.
  static tScene scene;
  const int16_t layer = static_cast<int16_t>(state.range(0));
  for (auto _ : state) {
    // A new job for each pass carries nothing over from the last, so its setup is part of the time
    // measured.
    tPlotJob job;
    job.view = scene.view;
    job.work = scene.surface;
    job.layerNumber = layer;
    job.canvas.Attach(scene.surface);
    for (uint8_t& option : job.options) option = 1;
    // Must follow the loop that turns every option on, or it would be overwritten.
    job.options[kTrailsOnSecondWork] = 0;
    DrawJobLayer(job, scene.plotter);
    benchmark::DoNotOptimize(job.shownCount);
  }
}
// One run per layer. The icon layer has no icons to draw, so its figure shows the cost of an empty
// layer.
BENCHMARK(BM_PlotterLayer)
    ->Arg(kGridLayer)
    ->Arg(kIconLayer)
    ->Arg(kWaypointLayer)
    ->Arg(kNavigationLayer)
    ->Arg(kShownWaypointLayer)
    ->Arg(kTrailLayer)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
