// A chart's port directory through every port operation: the section
// directory opened for the input's generation, every kind and mode
// selected, each operation on every port number the tables could name and
// a few beyond them, the service trees with small node arrays, the text
// tables, the port search over rectangles of the input (ones across the
// 180° meridian too) in small pages, and the packed readers over the file's
// bytes.
//
// Input: an options byte (bit 0: a second-generation chart; bits 1..3: the
// service tree's node count - 1; bits 4..7: the list capacities - 1), a u32
// header position (second generation), four rectangles of four s32, then
// the chart file's bytes.
//
// Checked beyond the sanitizers, inside the read guard: texts end inside
// their buffers; lists and trees stay within their capacities; a paged
// search ends within the pages its position index could fill; every section
// kept lies inside the file, so that no walk over a section's records (a
// port's services) runs past it.

#include <algorithm>
#include <cstring>
#include <vector>

#include "charts/chart_engine.h"
#include "charts/chart_port_writer.h"
#include "fuzz_support.h"
#include "read_guard.h"
#include "tides/chart/port_directory.h"

using namespace charts::kernel;
using namespace tides::chart;
using charts::glue::ChartPortContext;

namespace {

// Ports beyond this many add only time: every form is reached sooner.
constexpr uint32_t kMostPorts = 300;
constexpr uint32_t kNameBytes = 24;
constexpr uint32_t kMostNodes = 8;
constexpr uint32_t kMostCapacity = 16;
constexpr uint32_t kGuard = 0xA5A5A5A5u;

struct Sizes {
  uint32_t nodes;
  uint32_t capacity;
};

void CheckText(const char* text) {
  FUZZ_CHECK(std::memchr(text, 0, kNameBytes) != nullptr);
}

void ListTree(const ServiceTreeNode* nodes, uint32_t capacity) {
  uint32_t pairs[1 + 2 * kMostCapacity + 1];
  pairs[1 + 2 * capacity] = kGuard;
  ChartListServiceTreeRoots(nodes, pairs, capacity);
  FUZZ_CHECK(pairs[0] <= capacity && pairs[1 + 2 * capacity] == kGuard);
  uint32_t ids[kMostCapacity];
  const uint32_t roots = pairs[0];
  for (uint32_t i = 0; i < roots; ++i) ids[i] = pairs[2 + 2 * i];
  for (uint32_t i = 0; i < roots; ++i) {
    ChartListServiceTreeChildren(nodes, 0, ids[i], pairs, capacity);
    FUZZ_CHECK(pairs[0] <= capacity && pairs[1 + 2 * capacity] == kGuard);
  }
}

void ReadPort(ChartPortContext& context, uint32_t port, const uint32_t (&dataIds)[2],
              const Sizes& sizes) {
  int32_t kind = 0, x = 0, y = 0;
  uint32_t value = 0;
  char name[kNameBytes] = {};
  ChartGetPortKind(&context, port, &kind);
  ChartGetPortName(&context, port, name, kNameBytes);
  CheckText(name);
  ChartGetPortName(&context, port, name, 1);
  ChartGetPortPosition(&context, port, &x, &y);
  ChartGetPortSymbolPosition(&context, port, &x, &y);
  ChartGetMainPort(&context, port, &value);
  ServiceTreeNode nodes[kMostNodes + 1] = {};
  std::memset(&nodes[sizes.nodes], 0xA5, sizeof nodes[0]);
  ChartBuildServiceTree(&context, port, nodes, sizes.nodes);
  FUZZ_CHECK(nodes[sizes.nodes].id == kGuard);
  ListTree(nodes, sizes.capacity);
  for (uint32_t id : {dataIds[0], dataIds[1], 1u, 0xFFFFu}) {
    ChartGetPortServiceData(&context, port, id, &value);
  }
}

void ReadTexts(ChartPortContext& context, uint32_t most) {
  for (uint32_t code = 0; code <= 7; ++code) {
    if (ChartSelectTextTable(&context, code) != kChartOk) continue;
    for (uint32_t isService = 0; isService <= 2; ++isService) {
      for (uint32_t id = 0; id <= most + 1; ++id) {
        char text[kNameBytes] = {};
        ChartGetServiceName(&context, isService, id, text, kNameBytes);
        CheckText(text);
      }
    }
  }
}

void Search(const ChartPortContext& context, const ChartPortRect& rect, uint32_t capacity) {
  uint32_t list[1 + kMostCapacity + 1];
  list[1 + capacity] = kGuard;
  ChartPortRange range{};
  const uint32_t most =
      context.sections[charts::glue::kPositionIndexSection].recordCount / capacity + 2;
  ChartStatus s = kPortListFull;
  for (uint32_t call = 0; s == kPortListFull; ++call) {
    FUZZ_CHECK(call <= most);
    s = ChartFindPortsInArea(&context, &rect, call == 0, &range, list, capacity);
    FUZZ_CHECK(list[0] <= capacity && list[1 + capacity] == kGuard);
  }
}

void ReadPacked(const fuzz::tBytes& file) {
  for (int form = 0; form < 4; ++form) {
    PackedCursor packed{file.data(), static_cast<uint32_t>(file.size()), 0};
    while (packed.at < packed.size) {
      const uint32_t at = packed.at;
      switch (form) {
        case 0:
          ChartPackedReadByte(packed);
          break;
        case 1:
          ChartReadPackedWord(packed);
          break;
        case 2:
          ChartReadPackedLong(packed);
          break;
        default:
          DecodePackedFloat(packed);
          break;
      }
      FUZZ_CHECK(packed.at > at);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::tInput in(data, size);
  const uint8_t options = in.Byte();
  const uint32_t base = static_cast<uint32_t>(in.Int());
  ChartPortRect rects[4];
  for (ChartPortRect& r : rects) r = {in.Int(), in.Int(), in.Int(), in.Int()};
  const fuzz::tBytes file = in.Rest();
  charts::glue::SetChartFileBuffers({file});
  auto context = std::make_unique<ChartPortContext>();
  const Sizes sizes{1u + ((options >> 1) & 7u), 1u + (options >> 4u)};
  {
    fuzz::tReadGuard guard(data, size);
    charts::glue::ChartSetPortGeneration((options & 1) ? 2 : 1, base);
    charts::glue::ChartInitPortContext(*context);
    charts::glue::ChartOpenPortTables(context.get(), 0);
    for (const charts::glue::ChartSectionRecord& section : context->sections) {
      FUZZ_CHECK(section.start == 0 || (section.start < file.size() && section.end <= file.size()));
    }
    uint32_t dataIds[2] = {};
    ChartGetDataServiceId(context.get(), 13, &dataIds[0]);
    ChartGetDataServiceId(context.get(), 14, &dataIds[1]);
    const auto count = [&](uint32_t type) { return context->sections[type].recordCount; };
    const uint32_t ports = std::min(
        std::max(count(charts::glue::kPortTableSection), count(charts::glue::kNameListSection)),
        kMostPorts);
    for (int32_t kind = 0; kind <= 8; ++kind) {
      for (int32_t mode = 0; mode <= 4; ++mode) {
        charts::glue::ChartPortWalk walk{};
        ChartSelectPorts(context.get(), kind, mode, &walk);
        FUZZ_CHECK(walk.first <= walk.last || walk.last == 0);
      }
    }
    for (int32_t kind : {1, 5, 6, 7}) {
      ChartSelectPorts(context.get(), kind, 3, nullptr);
      for (uint32_t port = 0; port <= ports + 1; ++port) ReadPort(*context, port, dataIds, sizes);
      ReadPort(*context, 0xFFFFFFFFu, dataIds, sizes);
      for (const ChartPortRect& r : rects) Search(*context, r, sizes.capacity);
      Search(*context, ChartPortRect{kPortWorldWest, -20000000, kPortWorldEast, 20000000},
             sizes.capacity);
    }
    ReadTexts(*context, std::min(std::max(count(charts::glue::kServiceSection),
                                          count(charts::glue::kCategorySection)),
                                 kMostPorts));
    ReadPacked(file);
    charts::glue::ChartSetPortGeneration(1, 0);
  }
  charts::glue::SetChartFileBuffers({});
  return 0;
}

namespace {

fuzz::tBytes Seed(uint8_t options, uint32_t base, const fuzz::tBytes& file) {
  fuzz::tBytes seed{options};
  auto put = [&](uint32_t v) {
    for (int k = 0; k < 4; ++k) seed.push_back(static_cast<uint8_t>(v >> (8 * k)));
  };
  put(base);
  const int32_t rects[4][4] = {{0, 0, 5000, 5000},
                               {-20038300, -1000, 20038300, 1000},
                               {10000000, -5000000, -10000000, 5000000},
                               {1000, 2000, 1000, 2000}};
  for (const auto& r : rects)
    for (int32_t v : r) put(static_cast<uint32_t>(v));
  seed.insert(seed.end(), file.begin(), file.end());
  return seed;
}

}  // namespace

void FuzzSeeds(fuzz::tSeeds& seeds) {
  using namespace chart_fixture;
  PortDirectory d;
  d.textTables.push_back({1, 0, 2, {"Fuel", "Water", "Services", "Marina", "Tide", "Current"}});
  d.textTables.push_back({2, 0, 4, {"Kraftstoff", "Wasser"}});
  d.categories = {{3, 0}, {4, 1}};
  d.services = {{1, 2}, {2, 2}, {5, 0}, {6, 0}};
  d.dataClasses = {{13, 3}, {14, 4}};
  for (int i = 0; i < 12; ++i) {
    Port p;
    p.name = "Port" + std::to_string(i);
    p.kindCode = std::vector<uint16_t>{kHarbourCode, kKind2Code,       kKind3Code,
                                       kKind4Code,   kTideStationCode, kCurrentStationCode}[i % 6];
    p.x = -20000000 + i * 3500000;
    p.y = 1000 * i;
    p.mainPort = i % 3 == 2 ? 1 : 0;
    p.services = {
        {1, 1}, {2, 2}, {static_cast<uint16_t>(3 + i % 2), static_cast<uint32_t>(12 + i)}};
    d.ports.push_back(p);
  }
  d.extra.push_back({13, 0, 0, 0, {0x00, 0x00, 0x80, 0x3F, 0x34, 0x12, 0x01, 0x00}});
  PortLayout layout;
  const tBytes first = WriteFirstGenerationPortChart(d, &layout);
  for (uint8_t options : {0x00, 0x32, 0xFE}) {
    seeds.emplace_back("first_generation_" + std::to_string(options), Seed(options, 0, first));
  }
  const tBytes second = WriteSecondGenerationPortChart(d, &layout);
  for (uint8_t options : {0x01, 0x13, 0xF7}) {
    seeds.emplace_back("second_generation_" + std::to_string(options),
                       Seed(options, layout.base, second));
  }
}
