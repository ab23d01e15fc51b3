// A chart file mounted as the card mount leaves it and drawn into a map
// window by the glue's own passes, as the drawing task runs them: the start
// pass (view set-up, cell choice, background), then the second generation's
// main pass, or the first generation's coast, contour, names and symbol
// passes, and the cell outlines; the strokes, the land fill, the nav-aid
// labels, the names and soundings and the port and station symbols are the
// real ones, not the tests' layer walker.
//
// Input: an options byte (bit 0: the chart is of the second generation;
// bit 1: grey land; bit 2: the progressive picture, copied after every
// pass; bit 3: the cell outlines; bits 4..5: the depth unit, feet, fathoms
// or metres; bit 6: a view turned by 30 degrees; bit 7: the simple symbol
// set), u16 x and y fractions of the first catalogued cell's width and
// height (the view's centre), a scale byte (bits 0..5: 0.125 minutes per
// 256 pixels times 2^(n / 4); bits 6..7: the depth shading), a switches
// byte (bit 7: the chart category; bits 0..6: its subcategories, in the
// order of their names), then the chart file's bytes.
//
// Checked beyond the sanitizers: the chart workspace is made for every
// input (without it no pass draws anything); the start pass answers whether
// the chart takes the window only when a cell was chosen; the window keeps its size
// and the chart raster its 768 x 768 state and clip; the heap holds as many
// bytes after the chart is let go as before it was mounted; and one input
// takes no more processor time than the chart targets allow (read_guard.h).

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "charts/chart1_writer.h"
#include "charts/chart_port_writer.h"
#include "charts/chart_station_writer.h"
#include "charts/glue/chart_data_port.h"
#include "charts/glue/chart_draw_passes.h"
#include "charts/glue/chart_glue.h"
#include "charts/glue/chart_layer_switches.h"
#include "charts/glue/chart_mount.h"
#include "charts/glue/chart_port_queries.h"
#include "charts/glue/chart_symbols.h"
#include "charts/glue/chart_window.h"
#include "charts/glue/chart_workspace.h"
#include "charts/kernel/chart_projection.h"
#include "fuzz_support.h"
#include "graphics/canvas.h"
#include "graphics/display.h"
#include "kernel/heap.h"
#include "kernel/position.h"
#include "map/map_database.h"
#include "map/map_drawing.h"
#include "map/map_renderer.h"
#include "read_guard.h"
#include "tides/chart/port_queries.h"
#include "userdata/data_storage_client.h"
#include "userdata/data_storage_task.h"
#include "whole_chart.h"

using namespace charts::glue;
using charts::kernel::ChartPoint;

#if defined(UNIT_HEAP_REGION_PER_PROGRAM)
// The fuzz build's 1 MiB program heap cannot hold a drawing: the chart
// workspace and raster take about 1.2 MiB beside the map window's surfaces'
// 0.4 MiB. 1.75 MiB leaves room for what a chart makes the passes take
// besides, and a claim of megabytes still fails at once.
namespace kernel {
const uint32_t kHeapRegionBytes = 0x1C0000u;
}  // namespace kernel
#endif

namespace {

constexpr int16_t kWindowWidth = 180;
constexpr int16_t kWindowHeight = 240;
// Where a chart without a readable cell list is looked at: the middle of
// the seeds' cells.
constexpr ChartPoint kFallbackCentre{1050000, 1050000};

// What every input shares and nothing in it changes: the glue, the user
// data store in memory, the port queries bound as the program binds them
// and the map database whose slot 0 the passes draw for.
struct Stage {
  Stage() {
    if (!gChartGlue.Built()) gChartGlue.Build();
    userdata::gUserData.Build();
    userdata::StartDataStorage();
    BindChartPortQueries(tides::chart::ChartPortQueryTable());
    LoadChartFonts();
  }
  std::unique_ptr<map::tMapDatabase> db = std::make_unique<map::tMapDatabase>();
  // The switches byte the store holds (none yet).
  int switches = -1;
};

Stage& TheStage() {
  static Stage* const stage = new Stage;
  return *stage;
}

// The store's chart category and subcategory switches from the byte; the
// two switches of one name share its bit.
void StoreSwitches(Stage& stage, uint8_t bits) {
  if (stage.switches == bits) return;
  stage.switches = bits;
  userdata::tDataStorageClient store;
  const ::kernel::tString category = ::kernel::tString::FromText(kChartCategoryName);
  store.SetMapCategorySwitch(category, bits >> 7);
  int bit = -1;
  const char* last = nullptr;
  for (const ChartSwitchName& s : kChartSwitchNames) {
    if (last == nullptr || std::string(last) != s.name) ++bit;
    last = s.name;
    store.SetMapSubcategorySwitch(category, ::kernel::tString::FromText(s.name),
                                  static_cast<uint8_t>(bits >> bit & 1));
  }
}

// A width x height view about a chart point at a scale in minutes of
// latitude per 256 pixels (the passes' own measure), turned by `rotation`
// degrees; false for a point the projection cannot take back.
bool ViewAt(ChartPoint centre, double scale, int16_t rotation, map::tMapView* view) {
  charts::kernel::ChartGeoPoint geo{};
  if (charts::kernel::ChartMercatorToGeo(&centre, &geo) != charts::kernel::kChartOk) return false;
  const double lat = geo.latitude * ::kernel::kDegree;
  const double lon = geo.longitude * ::kernel::kDegree;
  const double halfSpan = scale * kWindowHeight / kScalePerRadianPixel / 2;
  const ::kernel::tMercatorPos middle = ::kernel::GeoToMercator({lat, lon});
  const int32_t north = ::kernel::GeoToMercator({lat + halfSpan, lon}).northing;
  const int32_t south = ::kernel::GeoToMercator({lat - halfSpan, lon}).northing;
  const int32_t halfWidth =
      static_cast<int32_t>(int64_t{north - south} * kWindowWidth / kWindowHeight / 2);
  view->Setup({south, middle.easting - halfWidth}, {north, middle.easting + halfWidth},
              {kWindowWidth, kWindowHeight}, rotation, middle);
  return true;
}

// The view's centre: the fractions of the first cell the mount catalogued.
ChartPoint Centre(bool second, uint16_t fx, uint16_t fy) {
  const charts::ChartKernelContext* c = GetChartContext(0);
  // The workspace is the same for every chart, and so is what the heap
  // holds when it is made: a heap too small for it would leave every input
  // undrawn.
  FUZZ_CHECK(c != nullptr);
  int32_t left = 0, bottom = 0, right = 0, top = 0;
  if (second && c->cells2.count > 0) {
    const auto& e = c->cells2.entries[0];
    left = e.left, bottom = e.bottom, right = e.right, top = e.top;
  } else if (!second && c->cells1.count > 0) {
    const auto& e = c->cells1.entries[0];
    left = e.left, bottom = e.bottom, right = e.right, top = e.top;
  } else {
    return kFallbackCentre;
  }
  return ChartPoint{static_cast<int32_t>(left + (int64_t{right} - left) * fx / 0xFFFF),
                    static_cast<int32_t>(bottom + (int64_t{top} - bottom) * fy / 0xFFFF)};
}

// The chart state over the raster, whenever a pass has set it up.
void CheckChartState() {
  const charts::kernel::ChartSurface& s = gChartGlue->pass.chart;
  if (s.pixels == nullptr) return;
  FUZZ_CHECK(s.width == kChartRasterSize && s.height == kChartRasterSize);
  FUZZ_CHECK(s.rasterBytes <= kChartRasterBytes);
  FUZZ_CHECK(0 <= s.clipX0 && s.clipX0 <= s.clipX1 + 1 && s.clipX1 < kChartRasterSize);
  FUZZ_CHECK(0 <= s.clipY0 && s.clipY0 <= s.clipY1 + 1 && s.clipY1 < kChartRasterSize);
}

void CheckWindow(const ::kernel::tHandle& window) {
  int16_t w = 0, h = 0;
  FUZZ_CHECK(graphics::TheDisplay().GetSurfaceSize(window, &w, &h) == 0);
  FUZZ_CHECK(w == kWindowWidth && h == kWindowHeight);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Stage& stage = TheStage();
  fuzz::tInput in(data, size);
  const uint8_t options = in.Byte();
  const uint16_t fx = in.Word(), fy = in.Word();
  const uint8_t scaleByte = in.Byte();
  const uint8_t switches = in.Byte();
  const bool second = options & 1;
  StoreSwitches(stage, switches);

  ::kernel::tHandle window;
  if (graphics::TheDisplay().CreateSurface(kWindowWidth, kWindowHeight, false, 0, window) != 0) {
    return 0;
  }
  graphics::tCanvas canvas(window);
  map::tCanvasDrawTarget target(canvas);

  const uint32_t heapBefore = ::kernel::GetHeapBytesInUse();
  SetChartFileBuffers({in.Rest()});
  ChartFileEntryOf(0)->generation = second ? kSecondGenerationChart : kFirstGenerationChart;
  {
    fuzz::read_guard::tWatchdog::The().Arm(data, size);
    StartChartKernel();
    ChartStreamResetAll();
    map::tMapView view;
    const double scale = 0.125 * std::exp2((scaleByte & 63) / 4.0);
    if (ViewAt(Centre(second, fx, fy), scale, (options & 64) ? 30 : 0, &view)) {
      map::tMapRenderer r(*stage.db, 0, view, target);
      r.chartIndex = 2;
      r.workSurface = window;
      r.copyEachPass = (options & 4) != 0;
      r.settings.chartChoice = map::kChartChoiceCharts;
      r.settings.landShading = (options >> 1) & 1;
      r.settings.outlines = (options >> 3) & 1;
      r.settings.extraShort = static_cast<int16_t>(scaleByte >> 6);
      r.settings.extraByte = (options & 128) ? 1 : 0;
      r.EditUnits().depth = std::min((options >> 4) & 3, kDepthMetres);
      stage.db->overzoom[0] = false;
      const bool chart = ChartStartDraw(r);
      const charts::ChartKernelContext* c = GetChartContext(2);
      // A chart takes the window only with a map chosen in the drawing
      // context.
      if (chart) {
        FUZZ_CHECK(c != nullptr);
        FUZZ_CHECK((second ? c->map2.cell.cell : c->map1.cell.cell) >= 0);
      }
      CheckChartState();
      CheckWindow(window);
      if (chart) {
        if (second) {
          ChartDrawMainPass(r);
        } else {
          ChartDrawCoastPass(r);
          CheckChartState();
          ChartDrawContourPass(r);
          CheckChartState();
          ChartDrawNamesPass(r);
        }
        CheckChartState();
        ChartDrawCellOutlines(r);
        if (!second) ChartDrawSymbolPass(r);
        CheckChartState();
        CheckWindow(window);
      }
    }
    fuzz::read_guard::tWatchdog::The().Disarm();
  }
  // The first generation's start pass gives the slot a label table of its
  // own, which the database keeps until the next picture: the next input
  // starts without it.
  stage.db->chartLabelTable[0] = {};
  ReleaseChartMemory();
  SetChartFileBuffers({});
  // The workspace, the raster, the labels and the file's bytes all go back.
  FUZZ_CHECK(::kernel::GetHeapBytesInUse() == heapBefore);
  return 0;
}

// ---- seeds -------------------------------------------------------------------------------

namespace {

fuzz::tBytes Input(uint8_t options, uint16_t fx, uint16_t fy, uint8_t scale, uint8_t switches,
                   const fuzz::tBytes& file) {
  fuzz::tBytes input{options,
                     static_cast<uint8_t>(fx),
                     static_cast<uint8_t>(fx >> 8),
                     static_cast<uint8_t>(fy),
                     static_cast<uint8_t>(fy >> 8),
                     scale,
                     switches};
  input.insert(input.end(), file.begin(), file.end());
  return input;
}

// The scale byte of a scale of about `minutes` per 256 pixels.
uint8_t ScaleByte(double minutes, uint8_t shading = 0) {
  const int n = static_cast<int>(std::lround(4 * std::log2(minutes / 0.125)));
  return static_cast<uint8_t>(std::clamp(n, 0, 63) | shading << 6);
}

// A first-generation cell of 50 km a side with an island, soundings and
// nav-aid texts, and a port directory of a harbour on the island and a tide
// station with an M2 tide east of it.
fuzz::tBytes HarbourChart1() {
  using namespace chart_fixture;
  constexpr int32_t kMiddle = 1050000;
  Chart1 chart;
  Cell1 cell = IslandCell(kMiddle, kMiddle);
  for (const Cell1& more : {SoundingsCell1(), NavAidsCell1(12)}) {
    for (const auto& block : more.blocks) cell.blocks.push_back(block);
  }
  chart.cells.push_back(cell);
  constexpr uint16_t kTideData = 13, kTideService = 1;
  constexpr int32_t kFirstYear = 2020, kYears = 20;
  ConstituentTableWriter table(kFirstYear, kYears);
  Constituent m2;
  m2.speed = 28.9841042;
  m2.years.assign(kYears + 1, {});
  table.Add(m2);
  TideConstituents tide;
  tide.mean = 1.0;
  tide.pairs = {{1.0, 0.0}};
  StationDataWriter tides(kTideData);
  const uint32_t stationData =
      tides.Add(kConstituentTable, kTideData, 0, TideConstituentData(tide));
  PortDirectory ports;
  Port harbour;
  harbour.name = "HARBOUR";
  harbour.x = kMiddle - 550;
  harbour.y = kMiddle;
  Port station;
  station.name = "TIDE STATION";
  station.kindCode = kTideStationCode;
  station.x = kMiddle + 800;
  station.y = kMiddle - 400;
  station.services = {{kTideService, stationData}};
  ports.ports = {harbour, station};
  ports.services = {{}};
  ports.dataClasses = {{kTideData, kTideService}};
  ports.extra = {table.Section(), tides.Section()};
  return WriteChart1WithPorts(chart, ports);
}

fuzz::tBytes Chart1Of(const chart_fixture::Cell1& cell) {
  chart_fixture::Chart1 chart;
  chart.cells.push_back(cell);
  return chart_fixture::WriteChart1(chart);
}

}  // namespace

void FuzzSeeds(fuzz::tSeeds& seeds) {
  constexpr uint8_t kSecond = 1, kGrey = 2, kProgressive = 4, kOutlines = 8, kFeet = 0 << 4,
                    kFathoms = 1 << 4, kMetres = 2 << 4, kTurned = 64, kSimple = 128;
  constexpr uint8_t kAllOn = 0xFF;
  const fuzz::tBytes complete = whole_chart::CompleteChart();
  // The complete second-generation cell is about 54 minutes of latitude
  // high: from the whole cell in view down to a magnified corner of it.
  const double scales[] = {0.25, 1, 4, 16, 64};
  const uint8_t options[] = {kSecond | kMetres, kSecond | kFeet | kOutlines,
                             kSecond | kFathoms | kGrey, kSecond | kMetres | kProgressive,
                             kSecond | kMetres | kOutlines | kSimple};
  for (size_t i = 0; i < std::size(scales); ++i) {
    seeds.emplace_back("complete_scale_" + std::to_string(static_cast<int>(scales[i] * 4)),
                       Input(options[i], 0x8000, 0x8000, ScaleByte(scales[i], i % 4), kAllOn,
                             complete));
  }
  seeds.emplace_back("complete_corner",
                     Input(kSecond | kMetres | kTurned, 0, 0, ScaleByte(2), kAllOn, complete));
  seeds.emplace_back("complete_far_corner", Input(kSecond | kMetres | kOutlines, 0xFFFF, 0xFFFF,
                                                  ScaleByte(8), kAllOn, complete));
  seeds.emplace_back("complete_switches_off",
                     Input(kSecond | kMetres, 0x8000, 0x8000, ScaleByte(4), 0x80, complete));
  whole_chart::ChartParts parts;
  parts.depthLayers = true;
  seeds.emplace_back("six_depth_layers", Input(kSecond | kFeet, 0x8000, 0x8000,
                                               ScaleByte(4, 2), kAllOn,
                                               whole_chart::CompleteChart(parts)));

  const fuzz::tBytes harbour = HarbourChart1();
  seeds.emplace_back("first_harbour_near",
                     Input(kMetres, 0x7FE0, 0x8000, ScaleByte(1.5), kAllOn, harbour));
  seeds.emplace_back("first_harbour_progressive",
                     Input(kFeet | kProgressive | kOutlines, 0x8000, 0x8000, ScaleByte(2), kAllOn,
                           harbour));
  seeds.emplace_back("first_harbour_turned_grey",
                     Input(kFathoms | kGrey | kTurned, 0x8000, 0x8000, ScaleByte(1), kAllOn,
                           harbour));
  seeds.emplace_back("first_island",
                     Input(kMetres, 0x8000, 0x8000, ScaleByte(8), kAllOn,
                           Chart1Of(chart_fixture::IslandCell1())));
  seeds.emplace_back("first_nav_aids",
                     Input(kMetres, 0x8000, 0x8000, ScaleByte(4), kAllOn,
                           Chart1Of(chart_fixture::NavAidsCell1(40))));
  seeds.emplace_back("first_corner", Input(kFeet | kOutlines, 0, 0, ScaleByte(8), kAllOn,
                                           Chart1Of(chart_fixture::SoundingsCell1())));
}
