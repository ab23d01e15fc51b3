// A map picture built by real tasks: the Database task loads a writer-made
// library from the card when asked, registers its layers with the Plotter,
// turns the Plotter's draw-layer messages into draw jobs, the
// DatabaseDrawing task draws them, PlotterDrawing the Plotter's own layers,
// and the picture the requester gets equals the golden one. The features
// are left to the renderer's unbound seam: the picture holds the map's
// background and outline.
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
#include "map/database_drawing.h"
#include "map/database_service.h"
#include "map/plotter.h"
#include "map/plotter_drawing.h"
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

constexpr int16_t kWidth = 24;
constexpr int16_t kHeight = 16;

ky5::tBytes CardMap() {
  ky5::features::tDefinition point;
  point.type = 1;
  point.major = "Places";
  point.minor = "Towns";
  point.layer = 10;
  ky5::features::tPoint prototype;
  prototype.masks = {0, 0x2};
  prototype.symbol = 2;
  point.prototype = prototype;
  const ky5::features::tEncoded encoded = ky5::features::EncodeDefinition(point, 8);
  EXPECT_TRUE(encoded.Ok()) << encoded.error;
  ky5::tLibrary lib;
  lib.name = "GOLDEN";
  lib.definitions = {{"TOWN", {encoded.bytes}}};
  ky5::tMap m;
  m.flags = 0x01;
  // A map over the middle of the view; its outline, a triangle, reaches
  // past the map's own rectangle.
  m.corner1 = {4000, 6000};
  m.corner2 = {12000, 18000};
  m.outline = {{2000, 2000}, {14000, 12000}, {2000, 22000}, {2000, 2000}};
  m.scales[0].drawUpper = 100000 << 8;
  m.scales[0].preferUpper = 5000 << 8;
  m.scales[0].layers = {{10, 1}};
  m.grid.origin = {4000, 6000};
  m.grid.width = 12000;
  m.grid.height = 8000;
  m.grid.blocks = {ky5::tBlock{}};
  lib.maps = {m};
  const ky5::tWritten w = ky5::WriteLibrary(lib);
  EXPECT_TRUE(w.Ok()) << w.error;
  return w.bytes;
}

std::atomic<int> gReply{0};
std::atomic<int> gPostResult{-1};
tHandle gDestination;

void Requester() {
  tMailbox replies;
  tPlotArgs args;
  args.requestNumber = 3;
  args.destinationA = gDestination;
  args.firstCorner = {0, 0};
  args.secondCorner = {kHeight * 1000, kWidth * 1000};
  args.reference = {8000, 12000};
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
// The land colour of the map's rectangle ('.') on the picture's background
// ('1'), and the map's outline ('#') over both.
const std::vector<std::string> kGolden = {
    "111111111111111111111111",
    "111111111111111111111111",
    "111111111111#11111111111",
    "11111.11111#1#111.111111",
    "11111.....#...#...111111",
    "11111....#....#...111111",
    "11111...#......#..111111",
    "11111..#........#.111111",
    "11111..#.........#111111",
    "11111.#...........#11111",
    "11111#............1#1111",
    "1111#.............1#1111",
    "111#1111111111111111#111",
    "11####################11",
    "111111111111111111111111",
    "111111111111111111111111",
};
// clang-format on

// The globals the tasks use, built for one test and undone on every way out.
struct tDatabaseTaskGlobals {
  tDatabaseTaskGlobals() {
    ResetKy5SharedSymbols();
    userdata::gUserData.Build();
    gMapDatabase.Build();
    gPlotter.Build();
  }
  ~tDatabaseTaskGlobals() {
    gDestination = tHandle();
    gDatabaseMailbox.Reset();
    gPlotterMailbox.Reset();
    gPlotter.Destroy();
    SetPlotterPorts({});
    gMapDatabase.Destroy();
    userdata::gUserData.Destroy();
    ResetKy5SharedSymbols();
  }
};

TEST(DatabaseTasks, AMapPictureIsDrawnThroughThePlotterAndTheDatabaseTasks) {
  storage_test::tUnitHome home;
  home.Write("Maps0/golden.ky5", CardMap());
  tDatabaseTaskGlobals globals;
  tPlotterRegistry registry;
  tEmptyPlotterData data;
  SetPlotterPorts({&data, nullptr, nullptr});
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
