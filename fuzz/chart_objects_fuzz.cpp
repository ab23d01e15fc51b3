// A layer's object list through the object decoder: every object of the
// list decoded, and the geometry of each line and area object read to its
// end, with the view and scale tests chosen by the input.
//
// Input: an options byte (bits 0..1: the decoder's flags; bits 2..5: the
// level shift + 5, so -5..10), a scale index byte, then the chart file's
// bytes; the layer's objects start at position 0.
//
// Checked beyond the sanitizers: the walk ends with the end of the objects
// or the damaged-chart code; no more objects than the file could place; every
// geometry buffer holds an even count of at most 128 values, each within
// +-2^30, and ends with one of the geometry results.

#include <memory>

#include "chart_object_tags.h"
#include "charts/chart_engine.h"
#include "charts/chart_object_writer.h"
#include "charts/kernel/chart_objects.h"
#include "fuzz_support.h"
#include "read_guard.h"

using namespace charts::kernel;

namespace {

void ReadAllGeometry(MapContext2& map, LayerContext& layer, FeatureContext& f) {
  VectorContext vector{};
  MapData data{};
  // A part count is 16 bits; each part ends in a bounded number of buffers.
  for (int calls = 0; layer.state != kGeometryFinished && calls < 1 << 18; ++calls) {
    const ChartStatus status = ReadObjectGeometry(&map, &layer, &f, &vector, &data);
    FUZZ_CHECK(status == kChartOk || status == kChart2BufferFull || status == kChart2RingContinues);
    FUZZ_CHECK(data.count >= 0 && data.count <= kMapDataValues && data.count % 2 == 0);
    for (int32_t i = 0; i < data.count; ++i) {
      FUZZ_CHECK(data.values[i] >= -kCoordinateLimit && data.values[i] <= kCoordinateLimit);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::tInput in(data, size);
  const uint8_t options = in.Byte();
  const uint8_t scaleIndex = in.Byte();
  charts::glue::SetChartFileBuffers({in.Rest()});
  auto layer = std::make_unique<LayerContext>();
  fuzz::tReadGuard guard(data, size);
  const uint32_t fileSize = charts::glue::ChartFileSize(0);

  MapContext2 map{};
  InitRecordContext(map.record, 0, 0);
  map.view.levelDifference = ((options >> 2) & 15) - 5;
  map.view.x = 1000;
  map.view.y = 1000;
  map.pixelWidth = map.pixelHeight = 240;
  map.scaleIndex = scaleIndex & 15;
  map.window.viewLeft = -1000000;
  map.window.viewBottom = -1000000;
  map.window.viewRight = (options & 0x40) ? -2000000 : 1000000;
  map.window.viewTop = 1000000;
  layer->state = kLayerRead;
  layer->objectsStart = 0;

  FeatureContext f{};
  ChartStatus status = kChartOk;
  uint64_t objects = 0;
  while ((status = DecodeChartObject(&map, layer.get(), &f, options & 3)) == kChartOk) {
    ++objects;
    // A record visit reads at least three bytes, and an object of a group
    // at least one more; the walk visits at most fileSize / 3 + 1 records.
    FUZZ_CHECK(objects <= (uint64_t{fileSize} / 3 + 2) * (uint64_t{fileSize} + 1));
    if (fuzz::HasGeometry(f.tag)) ReadAllGeometry(map, *layer, f);
  }
  FUZZ_CHECK(status == kChart2EndOfObjects || status == kChart2Damaged);
  guard.End();
  charts::glue::SetChartFileBuffers({});
  return 0;
}

namespace {

fuzz::tBytes Seed(uint8_t options, uint8_t scale, const fuzz::tBytes& file) {
  fuzz::tBytes seed{options, scale};
  seed.insert(seed.end(), file.begin(), file.end());
  return seed;
}

}  // namespace

void FuzzSeeds(fuzz::tSeeds& seeds) {
  using namespace chart_fixture;
  auto record = [](uint8_t tag, std::vector<ObjectSpec> objects) {
    ObjectRecordSpec r;
    r.tag = tag;
    r.objects = std::move(objects);
    r.baseX = 2000;
    r.baseY = 2000;
    r.boxWidth = r.boxHeight = 500;
    r.box[2] = r.box[3] = 1200;
    return r;
  };
  ObjectSpec line;
  line.attributes = {1, 2};
  PartSpec part;
  part.points = {{1000, 1000}, {1003, 1001}, {1100, 1004}, {1101, 1100}, {1000, 1050}, {2000, 40}};
  part.forms = {DeltaForm::kNibbles, DeltaForm::kByteX, DeltaForm::kByteY, DeltaForm::kTwoBytes,
                DeltaForm::kAbsolute};
  line.parts = {part, part};
  line.parts[1].newRing = false;
  line.extra = {1, 2, 3, 4};
  ObjectSpec point;
  point.x = 30;
  point.y = 40;
  point.coded = 0x6123;
  std::vector<ObjectRecordSpec> list;
  for (uint8_t tag : {24, 25, 26, 32, 33, 34}) list.push_back(record(tag, {line, line}));
  for (uint8_t tag : {40, 41, 42, 44, 45, 54}) list.push_back(record(tag, {point, point}));
  ObjectRecordSpec skip;
  skip.tag = 19;
  skip.box[0] = skip.box[1] = 60000;
  skip.box[2] = skip.box[3] = 60001;
  skip.group = {record(24, {line})};
  list.push_back(skip);
  ChartFixtureWriter w;
  WriteObjectList(w, list);
  seeds.emplace_back("every_form", Seed(0, 0, w.Bytes()));
  seeds.emplace_back("every_form_tested", Seed(3 | (3 << 2), 2, w.Bytes()));
  seeds.emplace_back("every_form_negative_shift", Seed(1 | (2 << 2), 0, w.Bytes()));

  // A skip outside the view that jumps back to the list's start.
  ChartFixtureWriter cycle;
  const ObjectListLayout layout = WriteObjectList(cycle, {record(54, {point}), skip});
  cycle.PatchU32(layout.jumps[0], layout.start);
  seeds.emplace_back("skip_cycle", Seed(1 | (5 << 2), 0, cycle.Bytes()));
}
