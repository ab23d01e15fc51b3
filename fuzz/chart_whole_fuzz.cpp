// The whole chart as the unit shows one (fuzz/support/whole_chart.h): the
// catalogue, the cell choice for a place and scale, the view, the texts, the
// port directory, every layer drawn and the pick at the view's centre.

#include "whole_chart.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  whole_chart::Run(data, size);
  return 0;
}

void FuzzSeeds(fuzz::tSeeds& seeds) {
  using whole_chart::ChartParts;
  using whole_chart::CompleteChart;
  using whole_chart::Input;
  const fuzz::tBytes complete = CompleteChart();
  // Around the cell's middle at every fourth scale, with the options in turn.
  const uint8_t options[] = {0x00, 0x01, 0x02, 0x04, 0x18, 0x20, 0x40, 0x83};
  for (uint8_t scale = 0; scale < 24; scale += 4) {
    const uint8_t o = options[scale / 4];
    seeds.emplace_back("complete_scale_" + std::to_string(scale),
                       Input(0, 0x8000, 0x8000, scale, o, complete));
  }
  seeds.emplace_back("complete_corner", Input(0, 0, 0, 4, 0x06, complete));
  seeds.emplace_back("complete_far_corner", Input(0, 0xFFFF, 0xFFFF, 4, 0x21, complete));
  ChartParts parts;
  parts.depthLayers = true;
  seeds.emplace_back("six_depth_layers", Input(0, 0x8000, 0x8000, 4, 0x18, CompleteChart(parts)));
  parts = {};
  parts.jumpCycle = true;
  seeds.emplace_back("layer_jump_cycle", Input(0, 0x8000, 0x8000, 4, 0, CompleteChart(parts)));
  parts = {};
  parts.infoLength = 129;
  seeds.emplace_back("chart_info_129", Input(0, 0x8000, 0x8000, 4, 0, CompleteChart(parts)));
  parts = {};
  parts.texts = parts.ports = false;
  seeds.emplace_back("layers_only", Input(0, 0x4000, 0x4000, 8, 0x01, CompleteChart(parts)));
}
