// The object pick over a chart cell: the hit tests' layer walks, line and
// area geometry, the attribute walk of every object picked and the
// rendering of the information lines.
//
// Input: an options byte (bits 0..3: the kinds picked, 0 meaning all; bits
// 4..5: the display depth unit 2 + n; bit 6: every attribute; bit 7: class
// detail), a cursor pixel (two bytes), then the chart file's bytes (its
// first cell is viewed at level 0 from cell unit 0, 256 pixels square).
//
// Checked beyond the sanitizers: the pick gives one of its own results or
// an error, never more than 100 entries or 40 lines, each line within its
// 128 bytes.

#include <cstring>
#include <memory>
#include <vector>

#include "chart_layer_walker.h"
#include "charts/chart_context.h"
#include "charts/chart_engine.h"
#include "charts/chart_text_writer.h"
#include "fuzz_support.h"
#include "read_guard.h"

using namespace charts::kernel;

namespace {

constexpr int32_t kPixels = 256;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::tInput in(data, size);
  const uint8_t options = in.Byte();
  // Declarators are evaluated left to right, so the second input byte is x and the third is y.
  const int32_t px = in.Byte(), py = in.Byte();
  charts::glue::SetChartFileBuffers({in.Rest()});
  auto table = std::make_unique<CellCatalogue2>();
  auto context = std::make_unique<charts::ChartKernelContext>();
  auto result = std::make_unique<PickResult>();
  fuzz::tReadGuard guard(data, size);
  ClearCellCatalogue(table.get());
  int32_t count = 0;
  // A chart that yields no cell leaves count at 0, and the whole pick is then skipped, since there
  // is no entry 0 to load.
  ReadCellList(0, kNoChartImage, table.get(), &count);
  if (count > 0) {
    MapContext2& map = context->map2;
    LoadCellEntry(&map, &table->entries[0]);
    // The window reaches far beyond the cell on each side, yet its width of 40000000 still fits an
    // int32.
    map.window.viewLeft = map.window.viewBottom = -20000000;
    map.window.viewRight = map.window.viewTop = 20000000;
    map.level.xMetresPerUnit = map.level.yMetresPerUnit = 10;
    map.pixelWidth = map.pixelHeight = kPixels;
    EnableAllObjectClasses(&map);
    context->text.file = charts::glue::kNoChartFile;
    // Two bits give a unit from 2 to 5: for options 0x22, (0x22 >> 4) & 3 is 2, so the unit is 4.
    context->depthUnit = 2 + ((options >> 4) & 3);
    result->entries.allAttributes = (options >> 6) & 1;
    result->entries.classDetail = (options >> 7) & 1;
    // The factor 10 matches the metres per unit set above, so a cursor byte moves at most 2550
    // from the cell's lower left corner.
    const ChartPoint cursor{map.cell.left + 10 * px, map.cell.bottom + 10 * py};
    // The low four bits pass through as a mask: 0x4C gives 12, two kinds at once, while 0x00 would
    // pick nothing and so stands for all.
    const uint32_t kinds = (options & 15) == 0 ? kPickKindAll : options & 15u;
    const ChartStatus s = PickChartObjects(*context, result.get(), cursor.x, cursor.y, kinds);
    FUZZ_CHECK(s == kChartOk || s == kPickNothing || s == kPickEntriesFull || IsChartError(s));
    FUZZ_CHECK(result->entries.count >= 0 && result->entries.count <= kMaxInfoEntries);
    // A full entry list still has its lines checked; after an error or an empty pick only the
    // entry count is.
    if (s == kChartOk || s == kPickEntriesFull) {
      FUZZ_CHECK(result->lines.count >= 0 && result->lines.count <= kInfoLineCount);
      // Looks for the terminating zero inside the line's own bytes, so the text itself can be at
      // most one byte shorter than the line.
      for (int32_t i = 0; i < result->lines.count; ++i)
        FUZZ_CHECK(std::memchr(result->lines.lines[i], 0, kInfoLineBytes) != nullptr);
    }
  }
  guard.End();
  // The buffers are set outside this function's locals, so they are emptied here to keep this
  // input's chart from staying installed after the return.
  charts::glue::SetChartFileBuffers({});
  return 0;
}

// Builds one chart with a layer of rings, one of lines and one of points, then pairs it with
// several options and cursors so that the seeds reach different kinds of hit test.
void FuzzSeeds(fuzz::tSeeds& seeds) {
  using namespace chart_fixture;
  auto part = [](std::vector<StoredPoint> points, bool newRing) {
    PartSpec p;
    p.points = std::move(points);
    p.newRing = newRing;
    return p;
  };
  auto layer = [](uint8_t classByte, std::vector<ObjectRecordSpec> objects,
                  std::vector<ClassPair> pairs) {
    chart_layer_walker::LayerObjects l;
    l.layer.layerClass = classByte;
    l.layer.pairs = std::move(pairs);
    l.objects = std::move(objects);
    return l;
  };
  // Makes a record of a single object. Its x and y are on the scale of the cell's corners, unlike
  // the part points, which are small offsets.
  auto point = [](uint8_t tag, uint8_t objectClass, int32_t x, int32_t y,
                  const tBytes& attributes) {
    ObjectRecordSpec r;
    r.tag = tag;
    ObjectSpec o;
    o.objectClass = objectClass;
    o.attributes = attributes;
    o.x = x;
    o.y = y;
    o.coded = 0x4123;
    r.objects.push_back(o);
    return r;
  };
  // The encoder gives two halves that must travel together: the block goes into each object
  // record, the presence into the layer's pair for the same class, here 7.
  const EncodedAttributes beacon = EncodeAttributes(
      7, {{"uniqid", 9}, {"BCNSHP", 2}, {"COLOUR", tBytes{1, 3, 4}}, {"INFORM", 1}});
  const EncodedAttributes depth = EncodeAttributes(41, {{"DRVAL1", 55}, {"DRVAL2", 0x7FFFFFFE}});
  const EncodedAttributes current = EncodeAttributes(37, {{"CURVEL", 25}, {"ORIENT", 900}});
  CellRecordFields cell;
  cell.left = cell.bottom = 1000000;
  cell.right = cell.top = 1100000;
  cell.width = cell.height = 4096;
  // The first area has an outer ring and a second ring inside it, each closed by repeating its
  // first point. One line ends in a repeated point, a segment of no length, and the same beacon is
  // stored twice at one place, so a pick there meets duplicates.
  const tBytes chart = chart_layer_walker::ChartOfLayers(
      cell, {layer(42,
                   {chart_layer_walker::ObjectRecord(
                        41,
                        {part({{10, 10}, {200, 10}, {200, 200}, {10, 200}, {10, 10}}, true),
                         part({{60, 60}, {120, 60}, {120, 120}, {60, 60}}, true)},
                        depth.block),
                    chart_layer_walker::ObjectRecord(
                        82, {part({{0, 0}, {250, 0}, {250, 250}}, true)}, {})},
                   {{41, depth.presence, 0}}),
             layer(41,
                   {chart_layer_walker::ObjectRecord(
                        29, {part({{20, 30}, {100, 110}, {100, 110}}, true)}, {}),
                    chart_layer_walker::ObjectRecord(26, {part({{0, 90}, {250, 100}}, true)}, {})},
                   {}),
             layer(40,
                   {point(40, 7, 1000000 + 1000, 1000000 + 1000, beacon.block),
                    point(44, 129, 1000000 + 1010, 1000000 + 990, {}),
                    point(40, 7, 1000000 + 1000, 1000000 + 1000, beacon.block),
                    point(40, 37, 1000000 + 990, 1000000 + 1000, current.block)},
                   {{7, beacon.presence, 0}, {37, current.presence, 0}})});
  for (uint8_t options : {0x00, 0x01, 0x4C, 0x9F, 0x58, 0x22}) {
    // The byte serves as both x and y. With the corner at 1000000, 100 gives 1001000, right on the
    // beacons, while 90 falls 100 short of them on both axes.
    for (uint8_t cursor : {100, 90, 10}) {
      // The order must match what the target reads: options, x, y, then the chart. Names carry
      // decimal values, so 0x4C with cursor 100 becomes pick_76_100.
      fuzz::tBytes seed{options, cursor, cursor};
      seed.insert(seed.end(), chart.begin(), chart.end());
      seeds.emplace_back("pick_" + std::to_string(options) + "_" + std::to_string(cursor), seed);
    }
  }
}
