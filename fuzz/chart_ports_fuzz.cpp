// A chart file through the port directory and the first-generation cell
// blocks: the section directory into a port context, every port operation
// on the ports and texts it lists, the port search over the whole world and
// across the 180° meridian, the label blocks from a position of the input's
// choosing, and the packed values of the bytes themselves.
//
// Input: an options byte (bit 0: a second-generation file), a u32 header
// position (second generation), a u32 label block position, a level
// difference byte, then the file's bytes.
//
// Checked beyond the sanitizers: texts are terminated inside their buffers;
// port lists and service lists hold no more than their capacity and only
// port numbers; a paged search and a paged label walk end.

#include <algorithm>
#include <cstring>
#include <vector>

#include "charts/chart_engine.h"
#include "charts/chart_port_writer.h"
#include "fuzz_support.h"
#include "tides/chart/port_directory.h"

using namespace charts::kernel;
using namespace tides::chart;
using charts::glue::ChartContext;

namespace {

// Enough ports and texts to reach every form; the rest adds only time.
constexpr uint32_t kMostPorts = 48;
constexpr uint32_t kMostTexts = 24;
constexpr uint32_t kNodes = 100;
constexpr uint32_t kNameBytes = 31;

void CheckText(const char* text, uint32_t size) {
  FUZZ_CHECK(std::memchr(text, 0, size) != nullptr);
}

void ListTree(const ServiceTreeNode* nodes) {
  uint32_t pairs[1 + 2 * 16];
  ChartListServiceTreeRoots(nodes, pairs, 16);
  FUZZ_CHECK(pairs[0] <= 16);
  const uint32_t roots = pairs[0];
  std::vector<uint32_t> ids;
  for (uint32_t i = 0; i < roots; ++i) {
    if (pairs[1 + 2 * i] == 0) ids.push_back(pairs[2 + 2 * i]);
  }
  for (uint32_t id : ids) {
    ChartListServiceTreeChildren(nodes, 0, id, pairs, 16);
    FUZZ_CHECK(pairs[0] <= 16);
  }
}

void ReadPorts(ChartPortContext& context) {
  const uint32_t ports = std::min(context.sections[10].recordCount, kMostPorts);
  uint32_t dataIds[2] = {};
  ChartGetDataServiceId(&context, 13, &dataIds[0]);
  ChartGetDataServiceId(&context, 14, &dataIds[1]);
  for (uint32_t port = 1; port <= ports; ++port) {
    int32_t kind = 0, x = 0, y = 0;
    uint32_t value = 0;
    char name[kNameBytes];
    ChartGetPortKind(&context, port, &kind);
    ChartGetPortName(&context, port, name, kNameBytes);
    CheckText(name, kNameBytes);
    ChartGetPortPosition(&context, port, &x, &y);
    ChartGetPortSymbolPosition(&context, port, &x, &y);
    ChartGetMainPort(&context, port, &value);
    std::vector<ServiceTreeNode> nodes(kNodes);
    ChartBuildServiceTree(&context, port, nodes.data(), kNodes);
    ListTree(nodes.data());
    for (uint32_t id : {dataIds[0], dataIds[1], 1u}) {
      ChartGetPortServiceData(&context, port, id, &value);
    }
  }
}

void ReadTexts(ChartPortContext& context) {
  for (uint32_t code = 1; code <= 6; ++code) {
    if (ChartSelectTextTable(&context, code) != kChartOk) continue;
    for (uint32_t isService = 0; isService <= 1; ++isService) {
      for (uint32_t id = 0; id <= kMostTexts; ++id) {
        char text[kNameBytes];
        ChartGetServiceName(&context, isService, id, text, kNameBytes);
        CheckText(text, kNameBytes);
      }
    }
  }
}

void Search(const ChartPortContext& context, const ChartPortRect& rect) {
  constexpr uint32_t kCapacity = 8;
  uint32_t list[1 + kCapacity];
  ChartPortRange range{};
  const uint32_t most = context.sections[8].recordCount / kCapacity + 2;
  ChartStatus status = kPortListFull;
  for (uint32_t call = 0; status == kPortListFull; ++call) {
    FUZZ_CHECK(call <= most);
    status = ChartFindPortsInArea(&context, &rect, call == 0, &range, list, kCapacity);
    FUZZ_CHECK(list[0] <= kCapacity);
    // A header offset may point past the headers, into the bodies: such a
    // number is refused by every operation that takes it.
    for (uint32_t i = 1; i <= list[0]; ++i) FUZZ_CHECK(list[i] >= 1);
  }
}

void WalkLabels(uint32_t position, int32_t levelDifference, uint32_t fileSize) {
  const ChartView view{levelDifference, 0, 0, 0x10000, 0x10000};
  ChartContext cursor{0, position};
  LabelBlockState state{};
  constexpr uint32_t kCapacity = 40;
  uint32_t list[kCapacity];
  ChartStatus status = kChart1LabelsFull;
  for (uint32_t call = 0; status == kChart1LabelsFull; ++call) {
    FUZZ_CHECK(call <= fileSize + 1);
    status = ReadChartLabels(&view, &cursor, &state, call == 0, list, kCapacity);
    FUZZ_CHECK(list[0] < kCapacity);
  }
  FUZZ_CHECK(status == kChartOk);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::tInput in(data, size);
  const uint8_t options = in.Byte();
  const uint32_t base = static_cast<uint32_t>(in.Int());
  const uint32_t labels = static_cast<uint32_t>(in.Int());
  const int32_t levelDifference = static_cast<int8_t>(in.Byte());
  const fuzz::tBytes file = in.Rest();
  charts::glue::SetChartFileBuffers({file});
  charts::glue::ChartSetPortGeneration((options & 1) ? 2 : 1, base);
  const uint32_t fileSize = charts::glue::ChartFileSize(0);

  uint32_t start = 0;
  for (uint32_t type = 2; type <= 14; ++type) ChartFindSection(type, &start, 0);

  ChartPortContext context;
  charts::glue::ChartInitPortContext(context);
  charts::glue::ChartOpenPortTables(&context, 0);
  for (int32_t mode = 1; mode <= 3; ++mode) ChartSelectPorts(&context, 7, mode, nullptr);
  ReadPorts(context);
  ReadTexts(context);
  Search(context, ChartPortRect{kPortWorldWest, -20000000, kPortWorldEast, 20000000});
  Search(context, ChartPortRect{0, -20000000, -1, 20000000});

  WalkLabels(labels % (fileSize + 1), levelDifference, fileSize);

  PackedCursor packed{file.data(), static_cast<uint32_t>(file.size()), 0};
  while (packed.at < packed.size) {
    const uint32_t at = packed.at;
    DecodePackedFloat(packed);
    FUZZ_CHECK(packed.at == at + 4);
  }
  charts::glue::ChartSetPortGeneration(1, 0);
  charts::glue::SetChartFileBuffers({});
  return 0;
}

namespace {

fuzz::tBytes Seed(uint8_t options, uint32_t base, uint32_t labels, uint8_t d,
                  const fuzz::tBytes& file) {
  fuzz::tBytes seed{options};
  for (uint32_t v : {base, labels}) {
    for (int k = 0; k < 4; ++k) seed.push_back(static_cast<uint8_t>(v >> (8 * k)));
  }
  seed.push_back(d);
  seed.insert(seed.end(), file.begin(), file.end());
  return seed;
}

chart_fixture::PortDirectory SeedDirectory() {
  using namespace chart_fixture;
  PortDirectory d;
  d.textTables.push_back({1, 0, 2, {"Fuel", "Water", "Services", "Marina", "Tide"}});
  d.categories = {{3, 0}, {4, 1}};
  d.services = {{1, 2}, {2, 2}, {5, 0}};
  d.dataClasses = {{13, 3}};
  Port harbour;
  harbour.name = "Harbour";
  harbour.x = 1000;
  harbour.y = 2000;
  harbour.services = {{1, 1}, {2, 2}};
  Port tide;
  tide.name = "Tide";
  tide.kindCode = kTideStationCode;
  tide.x = -20000000;
  tide.mainPort = 1;
  tide.services = {{3, 12}};
  d.ports = {harbour, tide};
  d.extra.push_back({13, 0, 0, 0, {0x00, 0x00, 0x80, 0x3F, 0x34, 0x12, 0x01, 0x00}});
  return d;
}

}  // namespace

void FuzzSeeds(fuzz::tSeeds& seeds) {
  using namespace chart_fixture;
  chart_fixture::PortLayout layout;
  const tBytes first = WriteFirstGenerationPortChart(SeedDirectory(), &layout);
  seeds.emplace_back("first_generation", Seed(0, 0, 0, 0, first));
  const tBytes second = WriteSecondGenerationPortChart(SeedDirectory(), &layout);
  seeds.emplace_back("second_generation", Seed(1, layout.base, 0, 0, second));

  // Two label blocks and the end: a shown label, one of another level.
  ChartFixtureWriter w;
  w.U16(4 + 6 + 3 + 6 + 1);
  w.U8(0);
  w.U8(0);
  for (int b : {0x80, 0x01, 0x10, 0x20, 0x83, 0x9B, int{'A'}, int{'B'}, 'C' | 0x80}) w.U8(b);
  for (int b : {0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 'Z' | 0x80}) w.U8(b);
  w.U16(0);
  seeds.emplace_back("labels", Seed(0, 0, 0, 0, w.Bytes()));
  seeds.emplace_back("labels_level_1", Seed(0, 0, 0, 1, w.Bytes()));
}
