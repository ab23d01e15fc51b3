// A picture built through the request states by real tasks: a requester
// asks the Plotter for a picture of its own six layers, the Plotter task
// posts them one by one to itself, PlotterDrawing draws each and answers,
// and the requester gets plot done.
#include <gtest/gtest.h>

#include <atomic>

#include "graphics/display.h"
#include "map/plotter.h"
#include "map/plotter_drawing.h"
#include "empty_plotter_data.h"
#include "support/task_harness.h"

namespace map {
namespace {

std::atomic<int> gCode{0};
std::atomic<int> gLayersDone{-1};
std::atomic<int> gNumber{-1};

void Requester() {
  tMailbox replies;
  tHandle destination;
  TheDisplay().CreateSurface(40, 30, false, 0, destination);
  tPlotArgs args;
  args.requestNumber = 12;
  args.destinationA = destination;
  args.secondCorner = {3000, 4000};
  args.replyAddress = replies.Address();
  tPlotterClient().Plot(args);
  tMessageRef m;
  while (replies.Wait(kNoTimeout) != kMailOk || replies.Take(m) != kMailOk) {
  }
  const auto& notice = static_cast<const tPlotNotice&>(*m);
  gNumber = notice.requestNumber;
  gLayersDone = notice.layersDone;
  gCode = m->code;
}

TEST(PlotterTasks, APictureOfTheOwnLayersIsDrawnByTheTwoTasks) {
  tEmptyPlotterData data;
  SetPlotterPorts({&data});
  gPlotter.Build();
  {
    tTaskHarness kernel;
    kernel.Start();
    tTaskHarness::Run(
        {new tTask(kPlotterPriority, &PlotterTask, nullptr, kPlotterStackBytes, "Plotter"),
         new tTask(kPlotterDrawingPriority, &PlotterDrawingTask, nullptr, kPlotterDrawingStackBytes,
                   "PlotterDrawing")});
    ASSERT_TRUE(WaitUntil([] {
      tInterruptGuard bracket;
      return gPlotterMailbox && gPlotterMailbox->Address().index >= 0;
    }));
    tTaskHarness::Run({new tTask(60, &Requester, nullptr, 4096, "Requester")});
    ASSERT_TRUE(WaitUntil([] { return gCode.load() != 0; }));
    EXPECT_EQ(gCode.load(), kPlotDoneCode);
    EXPECT_EQ(gNumber.load(), 12);
    // Six layers started, and the final step.
    EXPECT_EQ(gLayersDone.load(), 7);
  }
  gPlotterMailbox.Reset();
  gPlotter.Destroy();
  SetPlotterPorts({});
}

}  // namespace
}  // namespace map
