// The first cell of a chart file object by object, as the drawing and the
// pick read it: the depth scan, every layer through the layer walk, every
// object of each layer decoded with the view and scale tests off and on,
// the geometry of each line and area object read to its end, and the
// attribute walk of every object with each value turned into its
// information entries.
//
// Input: an options byte (bits 0..3: the level shift + 5, so -5..10; bit 4:
// a view across the whole world, else the cell's own bounds; bit 5: every
// attribute listed, "Data not available" and "Unknown" too), an attribute
// code byte (also decoded at each block's start), then the chart file's
// bytes.
//
// Checked beyond the sanitizers, inside the read guard: every walk ends
// with one of its own results or the damaged-chart code, within as many
// steps as the file could hold records; the geometry buffers stay in their
// bounds; the entries never pass their capacity.

#include <memory>

#include "chart_object_tags.h"
#include "charts/chart_context.h"
#include "charts/chart_engine.h"
#include "charts/chart_text_writer.h"
#include "fuzz_support.h"
#include "read_guard.h"
#include "whole_chart.h"

using namespace charts::kernel;

namespace {

constexpr uint32_t kFlagSets[] = {0, kTestView | kTestScale};

bool IsValueResult(ChartStatus s) {
  return s == kChartOk || s == kChart2ValueNotAvailable || s == kChart2ValueUnknown ||
         s == kChart2InvalidAttributeType || s == kChart2AttributeNotInCatalogue;
}

struct Walk {
  MapContext2& map;
  charts::ChartKernelContext& context;
  InfoEntries& entries;
  uint8_t code;
  uint64_t bound;
};

void ReadGeometry(Walk& w, LayerContext& layer, FeatureContext& f) {
  VectorContext vector{};
  MapData data{};
  for (uint64_t calls = 0; layer.state != kGeometryFinished; ++calls) {
    FUZZ_CHECK(calls <= w.bound * 64);
    const ChartStatus s = ReadObjectGeometry(&w.map, &layer, &f, &vector, &data);
    FUZZ_CHECK(s == kChartOk || s == kChart2BufferFull || s == kChart2RingContinues ||
               IsChartError(s));
    FUZZ_CHECK(data.count >= 0 && data.count <= kMapDataValues && data.count % 2 == 0);
    if (IsChartError(s)) break;
  }
}

void ReadAttributes(Walk& w, FeatureContext& f) {
  AttributeInfo info{};
  RecordContext at = w.map.record;
  SetRecordPosition(at, f.attributeStart);
  const ChartStatus direct = DecodeAttributeValue(&at, &f, w.code, &info);
  FUZZ_CHECK(IsValueResult(direct) || direct == kChart2MissingArgument);
  int32_t last = -1;
  for (bool first = true;; first = false) {
    const ChartStatus s = NextObjectAttribute(&w.map, &f, &info, first);
    if (s == kChart2NoMoreAttributes || s == kChart2NoAttributeAtPosition) break;
    FUZZ_CHECK(IsValueResult(s));
    FUZZ_CHECK(f.attributeIndex > last && f.attributeIndex < 32);
    last = f.attributeIndex;
    if (FormatAttributeLine(w.context, &w.entries, &info, s, f.maxLevel) == kPickEntriesFull) {
      w.entries.count = 0;
    }
    FUZZ_CHECK(w.entries.count >= 0 && w.entries.count <= kMaxInfoEntries);
  }
}

void ReadLayer(Walk& w, LayerContext& layer, uint32_t flags) {
  FeatureContext f{};
  uint64_t objects = 0;
  ChartStatus s = kChartOk;
  while ((s = DecodeChartObject(&w.map, &layer, &f, flags)) == kChartOk) {
    FUZZ_CHECK(++objects <= w.bound * (w.bound + 1));
    if (fuzz::HasGeometry(f.tag)) ReadGeometry(w, layer, f);
    ReadAttributes(w, f);
  }
  FUZZ_CHECK(s == kChart2EndOfObjects || s == kChart2Damaged);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::tInput in(data, size);
  const uint8_t options = in.Byte();
  const uint8_t code = in.Byte();
  charts::glue::SetChartFileBuffers({in.Rest()});
  auto table = std::make_unique<CellCatalogue2>();
  auto context = std::make_unique<charts::ChartKernelContext>();
  auto entries = std::make_unique<InfoEntries>();
  auto layer = std::make_unique<LayerContext>();
  ClearCellCatalogue(table.get());
  context->text.file = charts::glue::kNoChartFile;
  context->depthUnit = charts::kDepthUnitMetres;
  entries->allAttributes = (options >> 5) & 1;
  {
    fuzz::tReadGuard guard(data, size);
    const uint32_t fileSize = charts::glue::ChartFileSize(0);
    OpenChartTexts(0, &context->text);
    int32_t count = 0;
    ReadCellList(0, kNoChartImage, table.get(), &count);
    if (table->count > 0) {
      const ChartCellEntry2& cell = table->entries[0];
      MapContext2& map = context->map2;
      FUZZ_CHECK(LoadCellEntry(&map, &cell) == kChartOk);
      const bool world = options & 16;
      map.window.viewLeft = world ? -kMaxChartX : cell.left;
      map.window.viewBottom = world ? -kMaxChartY : cell.bottom;
      map.window.viewRight = world ? kMaxChartX : cell.right;
      map.window.viewTop = world ? kMaxChartY : cell.top;
      map.view.levelDifference = (options & 15) - 5;
      map.view.width = map.view.height = 4096;
      map.pixelWidth = map.pixelHeight = 256;
      EnableAllObjectClasses(&map);
      const ChartStatus scan = ScanChartLayers(&map);
      FUZZ_CHECK(scan == kChartOk || scan == kChart2EndOfLayers || IsChartError(scan));
      Walk walk{map, *context, *entries, code, uint64_t{fileSize} / 3 + 2};
      for (uint32_t flags : kFlagSets) {
        uint64_t layers = 0;
        ChartStatus status = kChartOk;
        for (bool first = true; status == kChartOk; first = false) {
          status = ReadNextLayer(&map, layer.get(), first);
          if (status != kChartOk) break;
          FUZZ_CHECK(++layers <= walk.bound);
          ReadLayer(walk, *layer, flags);
        }
        FUZZ_CHECK(status == kChart2EndOfLayers || status == kChart2Damaged);
      }
    }
  }
  charts::glue::SetChartFileBuffers({});
  return 0;
}

void FuzzSeeds(fuzz::tSeeds& seeds) {
  const fuzz::tBytes chart = whole_chart::CompleteChart();
  const uint8_t options[] = {0x05, 0x15, 0x28, 0x3F, 0x00, 0x1A};
  const uint8_t codes[] = {0, 1, 87, 133, 174, 255};
  for (size_t i = 0; i < std::size(options); ++i) {
    fuzz::tBytes seed{options[i], codes[i]};
    seed.insert(seed.end(), chart.begin(), chart.end());
    seeds.emplace_back("complete_" + std::to_string(options[i]), seed);
  }
}
