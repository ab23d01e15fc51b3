// A window's chart picture drawn on the drawing context while tide station
// replies are served on the query context, each in a task of its own on the
// real kernel: the chart file, the stream slots and the port directory's
// generation are shared by both contexts under the engine mutex. Every
// picture is the one drawn alone (the harbour and the tide station among
// it), every reply the one given alone, the replies come while a picture
// is being drawn, both tasks end, and the lock-order record of the test
// build sees no inversion.

#include <gtest/gtest.h>

#include <atomic>
#include <bit>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "chart1_drawing.h"
#include "chart_views.h"
#include "charts/glue/chart_draw_passes.h"
#include "charts/glue/chart_glue.h"
#include "charts/glue/chart_port_queries.h"
#include "charts/glue/chart_station_replies.h"
#include "charts/glue/chart_station_values.h"
#include "charts/glue/chart_workspace.h"
#include "graphics/graphics_fixture.h"
#include "kernel/date_time.h"
#include "kernel/mailbox.h"
#include "kernel/mutex.h"
#include "kernel/task.h"
#include "map/map_items.h"
#include "map/map_renderer.h"
#include "mounted_charts.h"
#include "pass_charts.h"
#include "search/data_search_messages.h"
#include "support/task_harness.h"
#include "tides/chart/port_queries.h"
#include "userdata/data_storage_task.h"

namespace chart_draw_reply_tasks_test {

using namespace charts::glue;
using chart1_drawing::kWindowHeight;
using chart1_drawing::kWindowWidth;

// Replies, one a kernel tick (100 ms); the drawing goes on meanwhile.
constexpr int kReplies = 8;
constexpr int32_t kTickMs = 100;
// A scale at which ports and tides show and the chart is not magnified.
constexpr double kPortScale = 2.0;
// The tide station is the directory's second port; 50 samples of a day in
// the chart's tide years.
constexpr int32_t kStationPort = 2;
constexpr int32_t kSamples = 50;
const int32_t kDay = ::kernel::DaysFromDate(2024, 3, 10) * 86400 + 9 * 3600;

// What a picture or a reply comes to: equal only when alike to the last bit.
struct tDrawn {
  bool chart = false;
  uint64_t pixels = 0;
  std::vector<std::string> images;
  bool operator==(const tDrawn&) const = default;
};

struct tReplied {
  bool answered = false;
  int32_t messages = 0;
  std::string name;
  std::vector<int64_t> values;
  bool operator==(const tReplied&) const = default;
};

// The window, the renderer's slot and the draw recorder the draw task uses.
struct tStage {
  graphics::tFakeDisplay display;
  ::kernel::tHandle window;
  map::tMapDatabase db;
  chart1_drawing::CanvasRecorder canvas;
  map::tMapView view = chart_views::ViewAt({pass_charts::kHarbourCellMiddle, pass_charts::kHarbourCellMiddle},
                                           kPortScale, kWindowWidth, kWindowHeight);
};
tStage* gStage = nullptr;
::kernel::tHandle gStation;

// The start pass and every first-generation pass as the draw loop runs
// them, on drawing context 2; the window's pixels and the images drawn.
tDrawn DrawPicture() {
  tStage& s = *gStage;
  map::tMapRenderer r(s.db, 0, s.view, s.canvas);
  r.chartIndex = 2;
  r.workSurface = s.window;
  r.settings.chartChoice = map::kChartChoiceCharts;
  s.db.overzoom[0] = false;
  s.canvas.calls.clear();
  tDrawn out;
  out.chart = ChartStartDraw(r);
  if (out.chart) {
    ChartDrawCoastPass(r);
    ChartDrawContourPass(r);
    ChartDrawNamesPass(r);
    ChartDrawCellOutlines(r);
    ChartDrawSymbolPass(r);
  }
  auto* surface = static_cast<graphics::tSurface*>(s.window.Get());
  for (int y = 0; y < kWindowHeight; ++y) {
    for (int x = 0; x < kWindowWidth; ++x) {
      out.pixels = out.pixels * 31 + surface->GetPixel(surface->Raster().width - 1 - y, x);
    }
  }
  out.images = s.canvas.Images();
  return out;
}

// One tide station reply on query context 1, taken from the box.
tReplied Reply(::kernel::tMailbox& box) {
  tReplied out;
  out.answered = ChartTideStationReply(gStation, kDay, kSamples, 7, box.Address());
  ::kernel::tMessageRef m;
  while (box.Take(m) == 0) {
    ++out.messages;
    const auto* reply = dynamic_cast<const search::tTideStationsReply*>(m.Get());
    if (!reply) continue;
    const navigation::tTidePrediction& p = reply->answer.prediction;
    out.name = p.name.ToUtf8();
    for (int32_t i = 0; i < p.eventCount; ++i) {
      out.values.insert(out.values.end(), {p.events[i].kind, p.events[i].time,
                                           std::bit_cast<int32_t>(p.events[i].height)});
    }
    for (int32_t i = 0; i < p.sampleCount; ++i) {
      out.values.push_back(std::bit_cast<int32_t>(p.samples[i].height));
    }
  }
  return out;
}

tDrawn gPictureAlone;
tReplied gReplyAlone;
std::atomic<int> gDone{0};
std::atomic<int> gPictures{0};
std::atomic<int> gReplies{0};
std::atomic<int> gOdd{0};
// Set while the draw task is inside a picture; replies that began then.
std::atomic<bool> gDrawing{false};
std::atomic<int> gMet{0};
// A drawing slot's mutex, which the draw loop holds around every pass.
::kernel::tMutex gSlotMutex;

// Draws picture after picture, giving way only to the reply task, whose
// tick wakes it inside a pass, until the replies are done.
void DrawTask() {
  while (gDone.load() == 0) {
    {
      ::kernel::tMutexGuard slot(gSlotMutex);
      gDrawing = true;
      const bool same = DrawPicture() == gPictureAlone;
      gDrawing = false;
      ++(same ? gPictures : gOdd);
    }
    ::kernel::TaskDelay(0);
  }
  ++gDone;
}

// Above the draw task: each tick it interrupts the drawing for a reply.
void ReplyTask() {
  ::kernel::tMailbox box;
  for (int i = 0; i < kReplies; ++i) {
    ::kernel::TaskDelay(kTickMs);
    if (gDrawing.load()) ++gMet;
    ++(Reply(box) == gReplyAlone ? gReplies : gOdd);
  }
  ++gDone;
}

class ChartDrawReplyTasks : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!gChartGlue.Built()) gChartGlue.Build();
    pass_charts::StartStoreWithChartSwitchesOn();
    BindChartPortQueries(tides::chart::ChartPortQueryTable());
    SetUnitTimeOffsetSource([] { return 0; });
    ASSERT_EQ(graphics::CreateSurface(stage_.display, kWindowWidth, kWindowHeight, false, 0, stage_.window), 0);
    gStage = &stage_;
    auto* item = new map::tStationItem;
    item->source[0] = 0;
    item->source[1] = kStationPort;
    gStation.Reset(item);
    gDone = gPictures = gReplies = gOdd = gMet = 0;
  }
  void TearDown() override {
    gStation = ::kernel::tHandle();
    gStage = nullptr;
    stage_.window = ::kernel::tHandle();
    BindChartPortQueries({});
    SetUnitTimeOffsetSource(nullptr);
    userdata::gUserData.Destroy();
  }

  tStage stage_;
};

TEST_F(ChartDrawReplyTasks, APictureOnContextTwoAndStationRepliesOnContextOneKeepTheirResults) {
  mounted_charts::MountedChart chart(pass_charts::HarbourChart1(), kFirstGenerationChart);
  // Alone first: the picture holds the harbour's and the tide station's
  // images, and the reply is a prediction of the station.
  gPictureAlone = DrawPicture();
  ASSERT_TRUE(gPictureAlone.chart);
  ASSERT_EQ(gPictureAlone.images.size(), 2u);
  EXPECT_EQ(gPictureAlone.images[0].rfind("image 0 at", 0), 0u) << gPictureAlone.images[0];
  EXPECT_EQ(gPictureAlone.images[1].rfind("image 25 at", 0), 0u) << gPictureAlone.images[1];
  {
    ::kernel::tMailbox box;
    gReplyAlone = Reply(box);
  }
  ASSERT_TRUE(gReplyAlone.answered);
  ASSERT_EQ(gReplyAlone.messages, 1);
  EXPECT_EQ(gReplyAlone.name, "Tide Station");
  ASSERT_GT(gReplyAlone.values.size(), static_cast<size_t>(kSamples));

  {
    ::kernel::tTaskHarness harness;
    harness.Start();
    harness.StartTick();
    ::kernel::tTaskHarness::Run({new ::kernel::tTask(50, &DrawTask, nullptr, 65536, "Draw"),
                                 new ::kernel::tTask(60, &ReplyTask, nullptr, 65536, "Reply")});
    EXPECT_TRUE(WaitUntil([] { return gDone.load() == 2; }, 60000));
  }
  EXPECT_EQ(gOdd.load(), 0);
  EXPECT_EQ(gReplies.load(), kReplies);
  EXPECT_GT(gPictures.load(), 0);
  // The replies came in the middle of pictures, not only between them.
  EXPECT_GT(gMet.load(), 0);
}

}  // namespace chart_draw_reply_tasks_test
