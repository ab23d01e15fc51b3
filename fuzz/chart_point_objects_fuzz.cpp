// The point layers of a chart cell drawn as the unit draws them: the symbol
// rules with their attribute reads, aid groups and light sectors, soundings
// as digits and names at their placement, with the glue's fonts and symbol
// sets registered, on a small surface.
//
// Input: an options byte (bit 0: the simple symbol set; bit 1: a view turned
// by 30 degrees; bit 2: the dark palette; bits 3..4: the level shift + 3,
// so 3..6; bit 5: names off; bit 6: soundings off; bit 7: a large display
// scale), then the chart file's bytes (its first cell is drawn, its texts
// give the names).
//
// Checked beyond the sanitizers, inside the read guard: each layer ends
// with success or an error, never a warning; the label list stays within
// its capacity.

#include <memory>
#include <vector>

#include "chart_layer_walker.h"
#include "charts/chart_context.h"
#include "charts/chart_engine.h"
#include "charts/glue/chart_symbols.h"
#include "charts/kernel/point_objects.h"
#include "fuzz_support.h"
#include "read_guard.h"
#include "whole_chart.h"

using namespace charts::kernel;

namespace {

constexpr int32_t kPixels = 128;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::tInput in(data, size);
  const uint8_t options = in.Byte();
  charts::glue::SetChartFileBuffers({in.Rest()});
  auto table = std::make_unique<CellCatalogue2>();
  auto chart = std::make_unique<charts::ChartKernelContext>();
  auto layer = std::make_unique<LayerContext>();
  std::vector<uint32_t> raster(static_cast<size_t>(kPixels / 8) * kPixels);
  chart_layer_walker::DrawKit kit(kPixels, kPixels);
  if (options & 2) {
    ChartSetViewRotation(&kit.view, 30);
    ChartSetViewOrigin(&kit.view, kPixels / 2, kPixels / 2);
  }
  kit.settings.symbolSetSwitch = (options & 1) ? 1 : kPointSwitchOn;
  kit.settings.palette = (options & 4) ? 2 : 1;
  kit.settings.aidSwitch = kPointSwitchOn;
  kit.settings.nameSwitch = (options & 32) ? 1 : kPointSwitchOn;
  kit.settings.soundingSwitch = (options & 64) ? 1 : kPointSwitchOn;
  charts::glue::LoadChartFonts();
  ChartSurface surface{};
  ChartInitDrawState(&surface, kPixels, kPixels, raster.data());
  charts::glue::RegisterChartViewData(&surface, 0);
  ResetChartLabelList();
  {
    fuzz::tReadGuard guard(data, size);
    ClearCellCatalogue(table.get());
    OpenChartTexts(0, &chart->text);
    int32_t count = 0;
    ReadCellList(0, kNoChartImage, table.get(), &count);
    if (count > 0) {
      MapContext2& map = chart->map2;
      LoadCellEntry(&map, &table->entries[0]);
      map.window.viewLeft = map.window.viewBottom = -20000000;
      map.window.viewRight = map.window.viewTop = 20000000;
      map.window.displayScale = (options & 128) ? 1.0 : 20.0;
      EnableAllObjectClasses(&map);
      map.view.levelDifference = 3 + ((options >> 3) & 3);
      map.pixelWidth = map.pixelHeight = kPixels;
      ChartStatus status = kChartOk;
      for (bool first = true; status == kChartOk; first = false) {
        status = ReadNextLayer(&map, layer.get(), first);
        if (status != kChartOk) break;
        if ((layer->layerClass & 3) != 0) continue;
        const ChartStatus drawn =
            DrawPointObjects(chart.get(), &surface, &kit.settings, &map, layer.get());
        FUZZ_CHECK(drawn == kChartOk || IsChartError(drawn));
        FUZZ_CHECK(GetChartLabelList().count >= 0 &&
                   GetChartLabelList().count <= kChartLabelCapacity);
      }
      FUZZ_CHECK(status == kChart2EndOfLayers || IsChartError(status));
    }
  }
  charts::glue::SetChartFileBuffers({});
  ResetChartLabelList();
  ClearChartDrawTables();
  return 0;
}

void FuzzSeeds(fuzz::tSeeds& seeds) {
  const fuzz::tBytes chart = whole_chart::CompleteChart();
  for (uint8_t options : {0x00, 0x01, 0x06, 0x18, 0x60, 0x80, 0x9F}) {
    fuzz::tBytes seed{options};
    seed.insert(seed.end(), chart.begin(), chart.end());
    seeds.emplace_back("complete_" + std::to_string(options), seed);
  }
}
