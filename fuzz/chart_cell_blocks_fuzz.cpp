// A first-generation chart's cell blocks as the first-generation layer
// drivers find them: the catalogue read, then for each of the first cells
// the block directory searched for every code from 1 to 255, and the label
// blocks of each code found read in pages of a small list, inside a view
// window of the input's choosing.
//
// Input: an options byte (bits 0..3: the level, 8..23; bits 4..7: the list
// capacity, 11..26 words), u16 x and y of the window's centre in stored
// units, then the chart file's bytes.
//
// Checked beyond the sanitizers, inside the read guard: a code not listed
// leaves the cursor at position 0; a paged walk ends with its end result
// within as many calls as the file has bytes, and no page passes its list.

#include <memory>

#include "charts/chart1_writer.h"
#include "charts/chart_context.h"
#include "charts/chart_engine.h"
#include "fuzz_support.h"
#include "read_guard.h"

using namespace charts::kernel;
using charts::glue::ChartContext;

namespace {

// Enough cells to reach every kind of directory; the rest adds only time.
constexpr int32_t kMostCells = 4;
constexpr uint32_t kMostCapacity = 26;

void WalkLabels(const ChartView& view, ChartContext cursor, uint32_t capacity, uint32_t fileSize) {
  LabelBlockState state{};
  uint32_t list[kMostCapacity + 1];
  list[capacity] = 0xA5A5A5A5u;
  ChartStatus s = kChart1LabelsFull;
  for (uint32_t call = 0; s == kChart1LabelsFull; ++call) {
    FUZZ_CHECK(call <= fileSize + 1);
    s = ReadChartLabels(&view, &cursor, &state, call == 0, list, capacity);
    FUZZ_CHECK(list[0] < capacity);
    FUZZ_CHECK(list[capacity] == 0xA5A5A5A5u);
  }
  FUZZ_CHECK(s == kChartOk);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::tInput in(data, size);
  const uint8_t options = in.Byte();
  const int32_t centreX = in.Word(), centreY = in.Word();
  charts::glue::SetChartFileBuffers({in.Rest()});
  auto context = std::make_unique<charts::ChartKernelContext>();
  const uint32_t capacity = 11 + (options >> 4);
  {
    fuzz::tReadGuard guard(data, size);
    const uint32_t fileSize = charts::glue::ChartFileSize(0);
    const uint32_t files[] = {0};
    int32_t total = 0;
    charts::glue::ReadChartCatalog(context.get(), files, 1, &total);
    for (int32_t i = 0; i < context->cells1.count && i < kMostCells; ++i) {
      MapContext& map = context->map1;
      if (CopyCellEntry(&map, &context->cells1.entries[i]) != kChartOk) continue;
      if (IsChartError(SetMapLevel(&map, 8 + (options & 15), 256, 256))) continue;
      const ChartPoint centre{centreX * (1 << kCellShift), centreY * (1 << kCellShift)};
      int32_t centred = 0;
      CentreMapContext(&map, &centre, 0, &centred);
      ChartView view{};
      FUZZ_CHECK(ChartViewWindow(&map, &view) == kChartOk);
      for (uint32_t code = 1; code <= 255; ++code) {
        ChartContext cursor{0, 0xFFFFFFFFu};
        const ChartStatus s = ChartFindLayerBlock(&cursor, &map, code);
        FUZZ_CHECK(s == kChartOk || s == kChart1BlockNotListed);
        if (s == kChart1BlockNotListed) {
          FUZZ_CHECK(cursor.offset == 0);
          continue;
        }
        WalkLabels(view, cursor, capacity, fileSize);
      }
    }
  }
  charts::glue::SetChartFileBuffers({});
  return 0;
}

void FuzzSeeds(fuzz::tSeeds& seeds) {
  using namespace chart_fixture;
  Chart1 chart;
  Cell1 cell;
  cell.left = cell.bottom = 1000000;
  cell.right = cell.top = 1000000 + (4096 << 12) / 1000;
  Polyline line;
  line.parts = {{{10, 10}, {20, 30}, {400, 30}, {10, 10}}};
  cell.blocks.push_back({kCoastlineCode, PolylineBlock(kCoastlineCode, {line})});
  cell.blocks.push_back({kSeedCode, SeedBlock({{100, 100}})});
  std::vector<Label> labels;
  for (uint16_t i = 0; i < 12; ++i) {
    Label label;
    label.x = static_cast<uint16_t>(100 + 120 * i);
    label.y = static_cast<uint16_t>(100 + 90 * i);
    label.levels = static_cast<uint8_t>(1 << (i % 8));
    label.offsetX = 4 * (i % 7) - 12;
    label.offsetY = -4 * (i % 5);
    label.text = std::string(1 + i * 3, static_cast<char>('A' + i));
    labels.push_back(label);
  }
  cell.blocks.push_back({kNamesCode, LabelBlock(labels)});
  cell.blocks.push_back({kNavAidTextCode, LabelBlock({labels[0], labels[5]})});
  cell.blocks.push_back({kContourCode, PolylineBlock(kContourCode, {line, line})});
  chart.cells.push_back(cell);
  Cell1 second = cell;
  second.size = 1024;
  second.blocks.resize(3);
  chart.cells.push_back(second);
  const tBytes file = WriteChart1(chart);
  for (uint8_t options : {0x00, 0x04, 0x4F, 0xF2, 0x88}) {
    for (uint16_t centre : {0, 600, 3000}) {
      fuzz::tBytes seed{options, static_cast<uint8_t>(centre), static_cast<uint8_t>(centre >> 8),
                        static_cast<uint8_t>(centre), static_cast<uint8_t>(centre >> 8)};
      seed.insert(seed.end(), file.begin(), file.end());
      seeds.emplace_back("cells_" + std::to_string(options) + "_" + std::to_string(centre), seed);
    }
  }
}
