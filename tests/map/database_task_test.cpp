// A map picture built by real tasks: the Database task loads a writer-made
// library from the card when asked, registers its layers with the Plotter,
// turns the Plotter's draw-layer messages into draw jobs, the
// DatabaseDrawing task draws them through the feature drawing, PlotterDrawing the Plotter's own
// layers, and the picture the requester gets equals the golden one: a lake, a named road, a town's
// symbol and a live tide gauge whose prediction comes from a fake predictor.
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>
#include <vector>

#include "empty_plotter_data.h"
#include "graphics/display.h"
#include "graphics/surface.h"
#include "ky5/ky5_features.h"
#include "ky5/ky5_writer.h"
#include "ky5_fixture.h"
#include "map/database_drawing.h"
#include "map/database_service.h"
#include "map/map_features.h"
#include "map/plotter.h"
#include "map/plotter_drawing.h"
#include "map/station_symbols.h"
#include "storage/drive_device.h"
#include "storage/flash_fixture.h"
#include "userdata/data_storage_task.h"

namespace map {
namespace database_task_test {

// The Plotter's layer registry as the composition root binds it.
class tPlotterRegistry : public tPlotterLayerPort {
 public:
  void RegisterLayer(uint16_t layer, tMailAddress owner) override {
    gPlotter->RegisterLayer(static_cast<int16_t>(layer), owner);
  }
  void UnregisterLayer(uint16_t layer, tMailAddress owner) override {
    gPlotter->UnregisterLayer(static_cast<int16_t>(layer), owner);
  }
};

constexpr int16_t kWidth = 60;
constexpr int16_t kHeight = 48;

namespace kf = ky5::features;

// Eight world units (about 8 m) a pixel: fine enough for live tide gauges.
constexpr int32_t kPixel = 8;

// World position of picture pixel (x right, y down).
ky5::tPos At(int32_t x, int32_t y) {
  return {(kHeight - 1 - y) * kPixel, x * kPixel};
}

using map_test::Labelled;
using map_test::PlainPen;

// The kinds of the map, all of layer 10: 0 a road named by kind 1, 1 the
// road names, 2 a place with symbol 0, 3 a tide station, 4 water.
std::vector<kf::tDefinition> Kinds() {
  kf::tDefinition road;
  road.type = 2;
  road.major = "ROAD";
  road.layer = road.startLayer = 10;
  road.upper = 1 << 30;
  kf::tLine line;
  line.masks = {0x800, 0x810};
  line.styles = {kf::EveryScale(PlainPen())};
  line.nameDefinitions = {1};
  road.prototype = line;

  kf::tDefinition names = road;
  names.type = 1;
  names.major = "NAME";
  kf::tPoint name;
  name.masks = {0x1, 0x4};
  // Road names centred on the road, along and across.
  kf::tPointSymbol centred = Labelled(0xFFFF);
  centred.textFlags = 0x44;
  name.styles = {kf::EveryScale(centred)};
  names.prototype = name;

  kf::tDefinition place = names;
  place.major = "PLACE";
  kf::tPoint p;
  p.masks = {0x10, 0x14};
  p.styles = {kf::EveryScale(Labelled(0))};
  p.vertexRecord.masks = {0x1, 0x0};
  place.prototype = p;

  kf::tDefinition tide = place;
  tide.major = "TIDE";
  std::get<kf::tPoint>(tide.prototype).masks.instance |= 0x2000;

  kf::tDefinition water = road;
  water.type = 3;
  water.major = "WATER";
  kf::tArea a;
  a.masks = {0x4, 0x2 | 0x4};
  kf::tStyle<kf::tAreaStyle> e;
  e.masks = {0xF, 0xF};
  e.upper = 1 << 30;
  e.level = 255;
  e.style.masks = {0x3, 0x3};
  e.style.fill = 7;
  e.style.border.masks = {0x13, 0x13};
  a.styles = {e};
  a.ringRecord.masks = {0x1, 0x10};
  water.prototype = a;
  return {road, names, place, tide, water};
}

ky5::tBytes Encoded(const kf::tEncoded& e) {
  EXPECT_TRUE(e.Ok()) << e.error;
  return e.bytes;
}

ky5::tBytes CardMap() {
  const std::vector<kf::tDefinition> kinds = Kinds();
  ky5::tLibrary lib;
  lib.name = "GOLDEN";
  for (const kf::tDefinition& k : kinds)
    lib.definitions.push_back({k.major, {Encoded(kf::EncodeDefinition(k, 8))}});
  // Symbol 0: a 3 x 3 black square.
  ky5::tImage dot;
  dot.width = dot.height = 3;
  dot.pixels.assign(9, 0);
  lib.images = {{"DOT", {dot}}};

  kf::tArea lake = std::get<kf::tArea>(kinds[4].prototype);
  kf::tShape ring;
  // The first corner, then deltas.
  for (const ky5::tPos& q : {At(8, 8), ky5::tPos{0, 18 * kPixel}, ky5::tPos{-14 * kPixel, 0},
                             ky5::tPos{0, -18 * kPixel}, ky5::tPos{14 * kPixel, 0}}) {
    kf::tVertex v;
    v.position = q;
    ring.push_back(v);
  }
  lake.rings = {ring};
  kf::tLine road;
  road.points = {At(0, 34), {0, 56 * kPixel}};
  road.nameRecords = {{"MAIN", -1, 0, {}}};
  kf::tPoint town;
  kf::tVertex v;
  v.position = At(50, 28);
  town.shape = {v};
  kf::tPoint station = town;
  station.shape[0].position = At(36, 16);
  station.tideStation = 0;

  ky5::tMap m;
  m.flags = 0x01;
  m.corner1 = {4 * kPixel, 4 * kPixel};
  m.corner2 = {44 * kPixel, 56 * kPixel};
  m.outline = {{2 * kPixel, 2 * kPixel},
               {46 * kPixel, 2 * kPixel},
               {46 * kPixel, 58 * kPixel},
               {2 * kPixel, 58 * kPixel},
               {2 * kPixel, 2 * kPixel}};
  m.scales[0].drawUpper = 100000 << 8;
  m.scales[0].preferUpper = 5000 << 8;
  m.scales[0].layers = {{10, 1}};
  m.grid.origin = m.corner1;
  m.grid.width = 52 * kPixel;
  m.grid.height = 40 * kPixel;
  m.grid.blocks = {ky5::tBlock{
      {{4, Encoded(kf::EncodeAreaInstance(std::get<kf::tArea>(kinds[4].prototype), lake)), nullptr},
       {0, Encoded(kf::EncodeLineInstance(std::get<kf::tLine>(kinds[0].prototype), road, kinds)),
        nullptr},
       {2, Encoded(kf::EncodePointInstance(std::get<kf::tPoint>(kinds[2].prototype), town)),
        nullptr},
       {3, Encoded(kf::EncodePointInstance(std::get<kf::tPoint>(kinds[3].prototype), station)),
        nullptr}}}};
  lib.maps = {m};
  // One tide station, predicted by the fake below for the year 2000.
  ky5::tTides tides;
  tides.stations.resize(1);
  tides.stations[0].kind = 5;
  tides.constants.resize(1);
  tides.currentStations.resize(1);
  tides.currentConstants.resize(1);
  tides.years.resize(1);
  tides.years[0].year = 2000;
  lib.tides = {tides};
  const ky5::tWritten w = ky5::WriteLibrary(lib);
  EXPECT_TRUE(w.Ok()) << w.error;
  return w.bytes;
}

// A tide at 1.5 m between 0 m and 2 m, at any time.
class tFakeTides : public tStationServices {
 public:
  int32_t LocalSeconds() override { return 3600; }
  int32_t DaylightSavingOffset() override { return 0; }
  bool PredictTide(const tTideStationRecord&, const tTideConstants&, const tTideYearFactors&,
                   const tDateTime&, tTidePrediction& out) override {
    out = {{5, 1.5f}, {5, 2.0f}, {5, 0.0f}};
    return true;
  }
  bool PredictCurrent(const tCurrentStationRecord&, const tCurrentConstants&,
                      const tTideYearFactors&, const tDateTime&, tCurrentValue&) override {
    return false;
  }
};

std::atomic<int> gReply{0};
std::atomic<int> gPostResult{-1};
tHandle gDestination;

void Requester() {
  tMailbox replies;
  tPlotArgs args;
  args.requestNumber = 3;
  args.destinationA = gDestination;
  args.firstCorner = {0, 0};
  args.secondCorner = {kHeight * kPixel, kWidth * kPixel};
  args.reference = {kHeight * kPixel / 2, kWidth * kPixel / 2};
  args.background = 0;
  args.replyAddress = replies.Address();
  tPlotterClient().Plot(args);
  tMessageRef m;
  for (;;) {
    if (replies.Wait(kNoTimeout) != kMailOk || replies.Take(m) != kMailOk) continue;
    if (m->code == kPlotDoneCode || m->code == kPlotCancelledCode) break;
  }
  gReply = m->code;
}

// The picture as text, one row a line: '#' level 0, '.' level 15, hex digits
// the levels between.
std::vector<std::string> Picture(const tHandle& surface) {
  const tSurface& s = *static_cast<const tSurface*>(surface.Get());
  int16_t w = 0, h = 0;
  s.GetCanvasSize(&w, &h);
  const int sw = s.Raster().width;
  std::vector<std::string> out;
  for (int y = 0; y < h; ++y) {
    std::string row;
    for (int x = 0; x < w; ++x) row += "#123456789abcde."[s.GetPixel(sw - 1 - y, x) & 15];
    out.push_back(row);
  }
  return out;
}

// clang-format off
// The map's land ('.') on the picture's background ('1') inside its outline
// ('#'); the lake ('b'); the road across the map, drawn from the picture's
// left edge, its name "MAIN" centred on it in the label pass; the town's
// 3 x 3 symbol; the tide gauge's bar ('4', its level line '#' at 1.5 m of
// 0 .. 2 m) with the height "4.9" and the unit "ft" beside it. The top row
// of each fill holds only its end pixels: the path fill leaves a run's
// last pixel to the edge that ends it, and the canvas turns the surface's
// rows into its columns.
const std::vector<std::string> kGolden = {
    "111111111111111111111111111111111111111111111111111111111111",
    "111111111111111111111111111111111111111111111111111111111111",
    "11########################################################11",
    "11#.111111111111111111111111111111111111111111111111111.1#11",
    "11#.....................................................1#11",
    "11#.....................................................1#11",
    "11#.....................................................1#11",
    "11#.....................................................1#11",
    "11#....b.................b..............................1#11",
    "11#....bbbbbbbbbbbbbbbbbbb..............................1#11",
    "11#....bbbbbbbbbbbbbbbbbbb..............................1#11",
    "11#....bbbbbbbbbbbbbbbbbbb..............................1#11",
    "11#....bbbbbbbbbbbbbbbbbbb.###..........................1#11",
    "11#....bbbbbbbbbbbbbbbbbbb.444..........................1#11",
    "11#....bbbbbbbbbbbbbbbbbbb.444......#.....##............1#11",
    "11#....bbbbbbbbbbbbbbbbbbb.444.....##....#..#...........1#11",
    "11#....bbbbbbbbbbbbbbbbbbb.444....#.#....#..#...........1#11",
    "11#....bbbbbbbbbbbbbbbbbbb.444....#.#....####...........1#11",
    "11#....bbbbbbbbbbbbbbbbbbb.444...#..#.......#...........1#11",
    "11#....bbbbbbbbbbbbbbbbbbb.444...#####.....##...........1#11",
    "11#....bbbbbbbbbbbbbbbbbbb.444......#..#.###............1#11",
    "11#....bbbbbbbbbbbbbbbbbbb.444..........................1#11",
    "11#....bbbbbbbbbbbbbbbbbbb.444..........................1#11",
    "11#........................444......###.###.............1#11",
    "11#........................444......#....#..............1#11",
    "11#........................444......##...#..............1#11",
    "11#........................444......#....#..............1#11",
    "11#.................................#....#..............1#11",
    "11#..............................................###....1#11",
    "11#..............................................###....1#11",
    "11#..............................................###....1#11",
    "11#...........##...###....##...##.##...#................1#11",
    "11#...........###..###...###...##.###..#................1#11",
    "11#...........###..###...####..##.###..#................1#11",
    "############..########...#.##..##.####.#..##############1#11",
    "11#...........##.##.##..##..#..##.##.#.#................1#11",
    "11#...........##.##.##..######.##.##.###................1#11",
    "11#...........##....##..######.##.##..##................1#11",
    "11#...........##....##.##....#.##.##..##................1#11",
    "11#.....................................................1#11",
    "11#.....................................................1#11",
    "11#.....................................................1#11",
    "11#.....................................................1#11",
    "11#.....................................................1#11",
    "11#111111111111111111111111111111111111111111111111111111#11",
    "11########################################################11",
    "111111111111111111111111111111111111111111111111111111111111",
    "111111111111111111111111111111111111111111111111111111111111",
};
// clang-format on

// The globals the tasks use, built for one test and undone on every way out.
struct tDatabaseTaskGlobals {
  tDatabaseTaskGlobals() {
    ResetKy5SharedSymbols();
    foundServices = &StationServices();
    userdata::gUserData.Build();
    gMapDatabase.Build();
    gPlotter.Build();
    SetMapFeatureDrawing(&features);
    BindStationServices(&tides);
  }
  ~tDatabaseTaskGlobals() {
    BindStationServices(foundServices);
    SetMapFeatureDrawing(nullptr);
    gDestination = tHandle();
    gDatabaseMailbox.Reset();
    gPlotterMailbox.Reset();
    gPlotter.Destroy();
    SetPlotterPorts({});
    gMapDatabase.Destroy();
    userdata::gUserData.Destroy();
    ResetKy5SharedSymbols();
  }
  tMapFeatures features;
  tFakeTides tides;
  // Put back on the way out, so that no later test loses the program's predictors.
  tStationServices* foundServices = nullptr;
};

TEST(DatabaseTasks, AMapPictureIsDrawnThroughThePlotterAndTheDatabaseTasks) {
  storage_test::tUnitHome home;
  home.Write("Maps0/golden.ky5", CardMap());
  tDatabaseTaskGlobals globals;
  tPlotterRegistry registry;
  tEmptyPlotterData data;
  SetPlotterPorts({&data});
  gMapDatabase->SetPlotterPort(&registry);
  {
    storage_test::tFlashKernel kernel([] {
      // The card folder as device 1: maps on device 0 get no outline.
      storage::tStorageDeviceRef devices[] = {
          storage::tStorageDeviceRef(new storage::tDriveDevice(1, 0)),
          storage::tStorageDeviceRef(new storage::tDriveDevice(0, 1))};
      storage::gFlash.Build(devices, 2);
    });
    kernel.StartFlash();
    // The draw loop rests between wake-ups: the tick thread counts it down.
    kernel.StartTick();
    ASSERT_EQ(TheDisplay().CreateSurface(kWidth, kHeight, false, 0, gDestination), 0);
    tTaskHarness::Run(
        {new tTask(kPlotterPriority, &PlotterTask, nullptr, kPlotterStackBytes, "Plotter"),
         new tTask(kPlotterDrawingPriority, &PlotterDrawingTask, nullptr, kPlotterDrawingStackBytes,
                   "PlotterDrawing"),
         new tTask(kDatabasePriority, &DatabaseTask, nullptr, kDatabaseStackBytes, "Database"),
         new tTask(kDatabaseDrawingPriority, &DatabaseDrawingTask, nullptr,
                   kDatabaseDrawingStackBytes, "DatabaseDrawing")});
    ASSERT_TRUE(WaitUntil([] {
      tInterruptGuard bracket;
      return gComponentRegistry->ServerAddress(kDatabaseId).index >= 0 &&
             gComponentRegistry->ServerAddress(kPlotterId).index >= 0;
    }));
    kernel.OnTask([] { gPostResult = tDatabaseClient().ReloadMaps(); });
    EXPECT_EQ(gPostResult.load(), kMailOk);
    // The media listener's first notice reloads too: two reloads.
    ASSERT_TRUE(WaitUntil([] {
      tInterruptGuard bracket;
      return gMapDatabase->ReloadNumber() == 2;
    }));
    tTaskHarness::Run({new tTask(60, &Requester, nullptr, 4096, "Requester")});
    ASSERT_TRUE(WaitUntil([] { return gReply.load() != 0; }, 20000));
    EXPECT_EQ(gReply.load(), kPlotDoneCode);
    EXPECT_EQ(Picture(gDestination), kGolden);
    {
      tInterruptGuard bracket;
      EXPECT_EQ(gMapDatabase->pendingJobs, 0);
      EXPECT_EQ(gMapDatabase->libraryCount, 1);
    }
  }
}

}  // namespace database_task_test
}  // namespace map
