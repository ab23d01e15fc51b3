// The object decoder over a dense layer held in memory: 100,000 line
// objects of 10 vertices each (1,000,000 vertices), decoded with their
// geometry at level shifts -2, 0 and 4. Reports objects per second and, as
// a counter, the points emitted per second (fewer than the vertices at
// shift 4, where a point is emitted only when it moves).

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "charts/chart_engine.h"
#include "charts/chart_object_writer.h"

using namespace charts::kernel;

namespace chart_objects_bench {
namespace {

constexpr int kObjects = 100000;
constexpr int kObjectVertices = 10;

const std::vector<uint8_t>& DenseLayer() {
  static const std::vector<uint8_t> file = [] {
    using namespace chart_fixture;
    std::vector<ObjectRecordSpec> list;
    list.reserve(kObjects);
    for (int i = 0; i < kObjects; ++i) {
      ObjectRecordSpec r;
      r.tag = 24;
      r.box[2] = r.box[3] = 65535;
      ObjectSpec o;
      o.attributes = {1, 2, 3, 4};
      PartSpec part;
      uint16_t x = static_cast<uint16_t>(1000 + i % 60000), y = static_cast<uint16_t>(1000 + i % 50000);
      for (int v = 0; v < kObjectVertices; ++v) {
        part.points.push_back({x, y});
        x = static_cast<uint16_t>(x + (v * 7 + i) % 23 - 11);
        y = static_cast<uint16_t>(y + (v * 5 + i) % 300 - 150);
      }
      o.parts.push_back(std::move(part));
      r.objects.push_back(std::move(o));
      list.push_back(std::move(r));
    }
    ChartFixtureWriter w;
    WriteObjectList(w, list);
    return w.Bytes();
  }();
  return file;
}

void BM_DecodeDenseLayer(benchmark::State& state) {
  charts::glue::SetChartFileBuffers({DenseLayer()});
  MapContext2 map{};
  map.view.levelDifference = static_cast<int32_t>(state.range(0));
  map.pixelWidth = map.pixelHeight = 240;
  auto layer = std::make_unique<LayerContext>();
  int64_t objects = 0, vertices = 0;
  for (auto _ : state) {
    InitRecordContext(map.record, 0, 0);
    layer->state = kLayerRead;
    layer->objectsStart = 0;
    FeatureContext f{};
    VectorContext vector{};
    MapData data{};
    while (DecodeChartObject(&map, layer.get(), &f, 0) == kChartOk) {
      ++objects;
      while (layer->state != kGeometryFinished) {
        ReadObjectGeometry(&map, layer.get(), &f, &vector, &data);
        vertices += data.count / 2;
      }
    }
    benchmark::DoNotOptimize(data);
  }
  state.SetItemsProcessed(objects);
  state.counters["vertices"] = benchmark::Counter(static_cast<double>(vertices), benchmark::Counter::kIsRate);
  charts::glue::SetChartFileBuffers({});
}
BENCHMARK(BM_DecodeDenseLayer)->Arg(-2)->Arg(0)->Arg(4)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace chart_objects_bench
