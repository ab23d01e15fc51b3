// Area features filled per second: one feature header of lakes whose rings
// wind over a 180 x 240 view, written by our own writer, decoded and closed
// along the screen edges as a layer's first sweep does; and their borders,
// as the second sweep draws them.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "ky5/ky5_features.h"
#include "map/map_areas.h"

using namespace map;

namespace {

namespace kf = ky5::features;

// MakeLakes writes this many records and DrawLakes multiplies its iterations by it, so the
// reported rate is in areas, not in vertices.
constexpr int kAreas = 200;
constexpr int kRingPoints = 60;
constexpr int32_t kExtent = 240000;

// Rasterises nothing, so the time measured is that of decoding and closing. Path vertices and
// drawn lines go into one running total, which DrawLakes only compares with zero.
class tCountingTarget : public tMapDrawTarget {
 public:
  int64_t points = 0;
  void SetColor(int, int) override {}
  void SelectImageList(int) override {}
  void DrawLine(int, int, int, int, int, bool, int) override { ++points; }
  void BeginPath() override {}
  void ResetPath(int) override {}
  void PathLineTo(int, int) override { ++points; }
  void ClosePath() override {}
  void FillPath() override {}
};

// Accepts every border style with kind 1, whatever the style holds, so no border of the second
// sweep is turned down here.
bool BenchPen(tMapRenderer&, const tLineStyle& style, int32_t& kind) {
  kind = 1;
  return true;
}

struct tLakes {
  tFeatureDefinition definition;
  ky5::tBytes bytes;
};

// Encodes the definition and reads it back through the map's own reader, then appends the
// instances end to end. The bytes hold no separators, so DrawAreaFeatures has to find each
// record's end by decoding it.
tLakes MakeLakes() {
  kf::tArea proto;
  proto.masks = {0x4, 0x2 | 0x4};
  kf::tStyle<kf::tAreaStyle> e;
  e.masks = {0xF, 0xF};
  e.upper = 1 << 30;
  e.style.masks = {0x3, 0x3};
  e.style.fill = 7;
  e.style.border.masks = {0x13, 0x13};
  e.style.border.width = 1;
  proto.styles = {e};
  proto.ringRecord.masks = {0x1, 0x10};
  // This 4 goes with the division by 4 of the ring positions below and with the 4 given to
  // transform.Set in DrawLakes. Change all three together, or the stars are drawn at another size
  // and place.
  proto.ringRecord.unit = 4;
  kf::tDefinition d;
  d.type = 3;
  d.major = "Water";
  d.minor = "Lakes";
  d.upper = 1 << 30;
  d.prototype = proto;
  tLakes lakes;
  const kf::tEncoded def = kf::EncodeDefinition(d, 8);
  tBufferStream ds(def.bytes.data(), static_cast<int32_t>(def.bytes.size()));
  ds.SetVersion(8);
  ReadFeatureDefinitionItem(ds, lakes.definition, static_cast<int64_t>(def.bytes.size()));
  for (int a = 0; a < kAreas; ++a) {
    // A star about a point of the view reaching beyond the screen: most
    // edges cross it.
    const double cx = (a * 7919) % kExtent, cy = (a * 104729) % kExtent;
    kf::tArea inst = proto;
    kf::tShape ring;
    ky5::tPos last{};
    // The loop runs to kRingPoints inclusive: 61 vertices, the last coming back to the first star
    // point to within rounding.
    for (int i = 0; i <= kRingPoints; ++i) {
      const double angle = 2 * M_PI * i / kRingPoints, radius = i % 2 ? 20000 : 70000;
      const ky5::tPos p{static_cast<int32_t>((cy + radius * std::sin(angle)) / 4),
                        static_cast<int32_t>((cx + radius * std::cos(angle)) / 4)};
      kf::tVertex v;
      // The first vertex is absolute and the others are steps from the one before. For area 0 the
      // first is {0, 17500}; the next lies at {522, 4972}, so {522, -12528} is written. Steps are
      // taken between rounded positions, so rounding does not add up along the ring.
      v.position = i == 0 ? p : ky5::tPos{p.northing - last.northing, p.easting - last.easting};
      ring.push_back(v);
      last = p;
    }
    inst.rings = {ring};
    const kf::tEncoded e = kf::EncodeAreaInstance(proto, inst);
    lakes.bytes.insert(lakes.bytes.end(), e.bytes.begin(), e.bytes.end());
  }
  return lakes;
}

void DrawLakes(benchmark::State& state, bool borders) {
  // Built once, before the timed loop, and shared by the fill and the border benchmark.
  static const tLakes lakes = MakeLakes();
  tMapDatabase db;
  tMapView view;
  view.Setup({0, 0}, {kExtent, kExtent * 3 / 4}, {180, 240}, 0, {kExtent / 2, kExtent * 3 / 8});
  tCountingTarget target;
  tMapRenderer r(db, 0, view, target);
  r.transform.Set(r.view, kExtent, 4);
  r.borderPen = BenchPen;
  r.secondSweep = borders;
  const int64_t size = static_cast<int64_t>(lakes.bytes.size());
  for (auto _ : state) {
    // A new stream for each pass starts again at the first record.
    tBufferStream s(lakes.bytes.data(), static_cast<int32_t>(size));
    s.SetVersion(8);
    // The renderer outlives the iteration, so the flag is put back for each pass to start in the
    // same state.
    r.pathOpen = false;
    DrawAreaFeatures(r, s, lakes.definition, 0, 0, size);
    benchmark::DoNotOptimize(target.points);
  }
  if (target.points == 0) state.SkipWithError("nothing was drawn");
  state.SetItemsProcessed(state.iterations() * kAreas);
}

void BM_AreaFills(benchmark::State& state) {
  DrawLakes(state, false);
}
BENCHMARK(BM_AreaFills);

void BM_AreaBorders(benchmark::State& state) {
  DrawLakes(state, true);
}
BENCHMARK(BM_AreaBorders);

}  // namespace
