// A first-generation chart's drawing records as the object drawing reads
// them: the catalogue read, then for each of the first cells the polylines
// of every line layer, the seed points and the text records of every text
// layer, each read in chunks of a small buffer, turned as a turned view
// turns them, and the text records walked.
//
// Input: an options byte (bits 0..3: the level shift, -3..12, of which 7..12
// are refused; bits 4..7: the buffer's capacity, 15..30 words), u16 x and y
// of the window's lower-left corner in stored units, a byte of the view's
// turn in degrees, then the chart file's bytes.
//
// Checked beyond the sanitizers, inside the read guard: every walk ends
// within as many calls as the file has bytes, with the layer's end, a
// missing layer or one of the checks' codes; no call writes past its
// buffer or leaves a count that does not fit it; a turned polyline buffer
// never grows.

#include <algorithm>
#include <memory>

#include "charts/chart1_writer.h"
#include "charts/chart_context.h"
#include "charts/chart_engine.h"
#include "charts/glue/chart_records.h"
#include "fuzz_support.h"
#include "read_guard.h"

using namespace charts::kernel;
using namespace charts::glue;

namespace {

constexpr int32_t kMostCells = 4;
constexpr int32_t kMostCapacity = 30;
constexpr int32_t kGuard = 0x5A5A5A5A;

bool Allowed(ChartStatus s) {
  return s == kChartOk || s == kChart1NoBlock || s == kChart1NarrowView || s == kChart1BadShift ||
         s == 0x10008010u;
}

// Reads one layer with `read` (start, buffer) in chunks, hands each chunk to
// `chunk`.
template <class Read, class Chunk>
void Walk(uint32_t fileSize, int32_t capacity, Read read, Chunk chunk) {
  int32_t buffer[kMostCapacity + 1];
  buffer[capacity] = kGuard;
  ChartStatus s = kChart1BufferFull;
  for (uint32_t call = 0; s == kChart1BufferFull; ++call) {
    FUZZ_CHECK(call <= fileSize + 1);
    s = read(call == 0, buffer);
    FUZZ_CHECK(buffer[capacity] == kGuard);
    if (s != kChartOk && s != kChart1BufferFull) break;
    FUZZ_CHECK(buffer[0] >= 0 && buffer[0] < capacity);
    chunk(buffer);
  }
  FUZZ_CHECK(Allowed(s));
}

void ReadCell(MapContext& map, const ChartViewTransform& turn, int32_t capacity,
              uint32_t fileSize) {
  RotationCarry carry{};
  for (int32_t kind = 1; kind <= 110; ++kind) {
    ChartContext cursor{};
    if (IsPolylineKind(kind)) {
      PolylineReadState state{};
      Walk(
          fileSize, capacity,
          [&](bool start, int32_t* b) {
            return ReadPolylines(&map, &cursor, &state, start, kind, b, capacity);
          },
          [&](int32_t* b) {
            const int32_t before = b[0];
            RotatePolylines(b, &turn, &carry);
            FUZZ_CHECK(b[0] <= before);
          });
    } else if (IsTextKind(kind)) {
      LabelBlockState end{};
      Walk(
          fileSize, capacity,
          [&](bool start, int32_t* b) {
            return ReadTexts(&map, &cursor, &end, start, kind, b, capacity);
          },
          [&](int32_t* b) {
            RotateTexts(b, &turn);
            TextRecordWalk walk(b);
            TextRecord record;
            for (int32_t n = 0; walk.Next(&record); ++n) FUZZ_CHECK(n < capacity);
          });
    } else if (kind == kSeedPointKind) {
      uint32_t end = 0;
      Walk(
          fileSize, capacity,
          [&](bool start, int32_t* b) {
            return ReadSeedPoints(&map, &cursor, &end, start, b, capacity);
          },
          [&](int32_t* b) { RotateSeedPoints(b, &turn); });
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::tInput in(data, size);
  const uint8_t options = in.Byte();
  const int32_t windowX = in.Word(), windowY = in.Word();
  const int32_t degrees = in.Byte();
  SetChartFileBuffers({in.Rest()});
  auto context = std::make_unique<charts::ChartKernelContext>();
  const int32_t shift = (options & 15) - 3;
  const int32_t capacity = 15 + (options >> 4);
  ChartViewTransform turn{};
  ChartInitViewTransform(&turn);
  ChartSetViewRotation(&turn, degrees);
  ChartSetViewOrigin(&turn, 384, 384);
  {
    fuzz::tReadGuard guard(data, size);
    const uint32_t fileSize = ChartFileSize(0);
    const uint32_t files[] = {0};
    int32_t total = 0;
    ReadChartCatalog(context.get(), files, 1, &total);
    for (int32_t i = 0; i < context->cells1.count && i < kMostCells; ++i) {
      MapContext& map = context->map1;
      if (CopyCellEntry(&map, &context->cells1.entries[i]) != kChartOk) continue;
      // A view of 2048 pixels: at shift -3 still 256 stored units wide.
      const int32_t cellShift = map.cell.shift >= 0 && map.cell.shift <= 12 ? map.cell.shift : 12;
      map.level.level = cellShift + shift;
      const int64_t stored = shift >= 0 ? int64_t{2048} << shift : 2048 >> -shift;
      map.level.viewWidth = map.level.viewHeight =
          static_cast<int32_t>(std::min<int64_t>(stored << cellShift, 0x7FFFFFFF));
      map.window.originX = windowX << cellShift;
      map.window.originY = windowY << cellShift;
      ReadCell(map, turn, capacity, fileSize);
    }
  }
  SetChartFileBuffers({});
  return 0;
}

void FuzzSeeds(fuzz::tSeeds& seeds) {
  using namespace chart_fixture;
  Polyline ring;
  ring.parts = {{{1900, 1900}, {2200, 1910}, {2190, 2200}, {1900, 1900}},
                {{2000, 2000}, {2003, 2001}}};
  std::vector<Cell1> cells = {IslandCell1(), StepBytesCell1(), LongContourCell1(150),
                              SoundingsCell1(), NavAidsCell1(30)};
  Cell1 mixed = PlainCell1();
  mixed.blocks.push_back({kCoastlineCode, PolylineBlock(kCoastlineCode, {ring, ring})});
  mixed.blocks.push_back({kContourCode, PolylineBlock(kContourCode, {ring})});
  mixed.blocks.push_back({kDashedContourCode, PolylineBlock(kDashedContourCode, {ring})});
  mixed.blocks.push_back({kSeedCode, SeedBlock({{2000, 2000}, {1950, 1990}})});
  cells.push_back(mixed);
  int n = 0;
  for (const Cell1& cell : cells) {
    Chart1 chart;
    chart.cells.push_back(cell);
    const tBytes file = WriteChart1(chart);
    for (uint8_t options : {0x03, 0x45, 0xF4, 0x02}) {
      const uint16_t corner = options == 0x45 ? 1024 : 1536;
      fuzz::tBytes seed{options,
                        static_cast<uint8_t>(corner),
                        static_cast<uint8_t>(corner >> 8),
                        static_cast<uint8_t>(corner),
                        static_cast<uint8_t>(corner >> 8),
                        static_cast<uint8_t>(options == 0xF4 ? 30 : 0)};
      seed.insert(seed.end(), file.begin(), file.end());
      seeds.emplace_back("cell" + std::to_string(n) + "_" + std::to_string(options), seed);
    }
    ++n;
  }
}
