// The Plotter's request states, driven message by message: layer owners are
// plain mailboxes that the test answers for, the requester is a mailbox whose
// notices the test reads.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "graphics/display.h"
#include "graphics/surface.h"
#include "map/plotter.h"

namespace map {
namespace {

// Drives the Plotter's queue of requests in one thread, so each state change can be seen between
// two messages. A test calls Plot or Cancel, drains the mailboxes as text, and plays the layer
// owner by answering the last draw-layer message, which makes the Plotter send the next layer or
// end the request. Only one layer is outstanding at a time, so draining before answering is
// essential: Answer uses the job and layer number that the last drain recorded.
constexpr int kW = 24;
constexpr int kH = 16;

tHandle NewSurface() {
  tHandle h;
  EXPECT_EQ(TheDisplay().CreateSurface(kW, kH, false, 0, h), 0);
  return h;
}

// Converts picture coordinates to the raster's quarter-turned storage; Paint uses the same
// mapping, so a pixel painted at x, y is read back at x, y.
uint8_t Pixel(const tHandle& h, int x, int y) {
  const tRaster& r = static_cast<tSurface*>(h.Get())->Raster();
  return r.Get(r.width - 1 - y, x);
}

// What a layer owner draws, written straight into the raster.
void Paint(const tHandle& h, int x, int y, int level) {
  tRaster& r = const_cast<tRaster&>(static_cast<tSurface*>(h.Get())->Raster());
  r.Put(r.width - 1 - y, x, static_cast<uint8_t>(level));
}

// The draw-layer message last read.
struct tLastDraw {
  int16_t jobNumber = -1;
  int16_t layerNumber = -1;
  tHandle work;
  tHandle secondWork;
};
// Kept outside the fixture because Drain is static. TearDown resets it, so neither the numbers nor
// the surface handles carry over into the next test.
tLastDraw lastDraw;

class PlotterStates : public ::testing::Test {
 protected:
  void SetUp() override {
    plotter.SetOwnAddress(own->Address());
    // Ownership is split so that a test can silence the owner of the low layers and still follow
    // the high ones: database has three layers, mine has two.
    for (int16_t layer : {0, 279, 398}) plotter.RegisterLayer(layer, database->Address());
    for (int16_t layer : {1500, 2100}) plotter.RegisterLayer(layer, mine->Address());
  }

  tPlotArgs Args(int16_t number, const tHandle& a, const tHandle& b = tHandle()) {
    tPlotArgs args;
    args.requestNumber = number;
    args.destinationA = a;
    args.destinationB = b;
    args.firstCorner = {0, 0};
    // 16000 by 24000 units over 16 by 24 pixels, so a pixel is 1000 units.
    args.secondCorner = {16000, 24000};
    args.progressive = 1;
    args.background = 0;
    args.replyAddress = requester->Address();
    return args;
  }

  // Every message waiting in a mailbox, as text.
  static std::vector<std::string> Drain(tMailbox& box) {
    std::vector<std::string> out;
    tMessageRef m;
    // Takes until the mailbox has nothing more, without waiting. Should several draw-layer
    // messages be queued, the last one is what Answer replies to.
    while (box.Take(m) == kMailOk) {
      std::string s;
      switch (m->code) {
        case kDrawLayerCode: {
          auto& d = static_cast<tDrawLayerMessage&>(*m);
          s = "draw " + std::to_string(d.layerNumber) + " job " + std::to_string(d.jobNumber);
          lastDraw.jobNumber = d.jobNumber;
          lastDraw.layerNumber = d.layerNumber;
          lastDraw.work = d.work;
          lastDraw.secondWork = d.secondWork;
          break;
        }
        case kCancelLayerCode: {
          auto& c = static_cast<tCancelLayerMessage&>(*m);
          s = "cancel " + std::to_string(c.layerNumber) + " job " + std::to_string(c.jobNumber);
          break;
        }
        default: {
          auto& n = static_cast<tPlotNotice&>(*m);
          const char* name = m->code == kPlotDoneCode       ? "done"
                             : m->code == kPlotProgressCode ? "progress"
                                                            : "cancelled";
          s = std::string(name) + " #" + std::to_string(n.requestNumber);
          if (m->code != kPlotCancelledCode) s += " layers " + std::to_string(n.layersDone);
          break;
        }
      }
      out.push_back(s);
    }
    return out;
  }

  // Answers the draw-layer message last read.
  void Answer(uint8_t drawn = 0) {
    plotter.OnLayerDone(lastDraw.jobNumber, lastDraw.layerNumber, drawn);
  }

  // Reads the mailboxes in a fixed order: both layer owners first, then the requester. A draw
  // therefore precedes a notice in the expected lists, whichever was sent first.
  std::vector<std::string> All() {
    std::vector<std::string> out;
    for (tMailbox* box : {database.get(), mine.get(), requester.get()}) {
      for (auto& s : Drain(*box)) out.push_back(s);
    }
    return out;
  }

  tPlotter plotter;
  std::unique_ptr<tMailbox> own = std::make_unique<tMailbox>();
  std::unique_ptr<tMailbox> database = std::make_unique<tMailbox>();
  std::unique_ptr<tMailbox> mine = std::make_unique<tMailbox>();
  std::unique_ptr<tMailbox> requester = std::make_unique<tMailbox>();

  void TearDown() override { lastDraw = tLastDraw(); }
};

// The new registration of 1200 replaces the owner in place. Order is by signed number, so -5 comes
// before 0 and 1200 ends up at index 4.
TEST_F(PlotterStates, ALayerRegisteredTwiceKeepsOneNodeWithTheNewOwnerInNumberOrder) {
  plotter.RegisterLayer(1200, database->Address());
  plotter.RegisterLayer(1200, mine->Address());
  plotter.RegisterLayer(-5, database->Address());
  std::vector<int16_t> numbers;
  for (int16_t i = 0; i < plotter.LayerCount(); ++i) numbers.push_back(plotter.LayerAt(i).number);
  EXPECT_EQ(numbers, (std::vector<int16_t>{-5, 0, 279, 398, 1200, 1500, 2100}));
  EXPECT_TRUE(plotter.LayerAt(4).owner.IsEqual(mine->Address()));
  // Another owner cannot take it away; its own owner can.
  plotter.UnregisterLayer(1200, database->Address());
  EXPECT_EQ(plotter.LayerCount(), 7);
  plotter.UnregisterLayer(1200, mine->Address());
  EXPECT_EQ(plotter.LayerCount(), 6);
}

// The number in a notice counts layers started, not answered: it is 3 when 398 has just been sent.
// Five layers and the final step make the 6 in "done". Job numbers rise by one with each layer
// sent.
TEST_F(PlotterStates, AProgressivePictureIsShownAtTheStagesAndDestinationBGetsItWithoutTrails) {
  const tHandle a = NewSurface();
  const tHandle b = NewSurface();
  plotter.Plot(Args(7, a, b));
  EXPECT_EQ(All(), (std::vector<std::string>{"draw 0 job 0"}));
  // The first layer found both work surfaces cleared to the background.
  EXPECT_EQ(Pixel(lastDraw.work, 3, 3), Pixel(lastDraw.secondWork, 3, 3));
  Answer();
  EXPECT_EQ(All(), (std::vector<std::string>{"draw 279 job 1"}));
  Answer();
  // 279 -> 398 crosses the first stage.
  EXPECT_EQ(All(), (std::vector<std::string>{"draw 398 job 2", "progress #7 layers 3"}));
  Answer(1);
  EXPECT_EQ(All(), (std::vector<std::string>{"draw 1500 job 3", "progress #7 layers 4"}));
  Paint(lastDraw.work, 1, 1, 9);
  Answer();
  EXPECT_EQ(All(), (std::vector<std::string>{"draw 2100 job 4"}));
  // Saved into the second work surface before the trails.
  EXPECT_EQ(Pixel(lastDraw.secondWork, 1, 1), 9);
  // Painted while the last layer is out, after the second work surface was saved. The pixel must
  // therefore reach destination A but not B.
  Paint(lastDraw.work, 2, 2, 5);
  const uint8_t before = Pixel(b, 2, 2);
  Answer();
  EXPECT_EQ(All(), (std::vector<std::string>{"done #7 layers 6"}));
  EXPECT_EQ(Pixel(a, 1, 1), 9);
  EXPECT_EQ(Pixel(a, 2, 2), 5);
  EXPECT_EQ(Pixel(b, 1, 1), 9);
  EXPECT_NE(Pixel(b, 2, 2), 5);
  EXPECT_NE(before, 5);
  EXPECT_EQ(plotter.RequestCount(), 0);
}

// With only layer 0 left, one answer completes a picture. The second request waits without a
// message until then, and its first layer gets the next job number, 1, because numbering runs on
// across requests.
TEST_F(PlotterStates, TheLastLayerGivesPlotDoneAndStartsTheNextRequest) {
  plotter.UnregisterLayer(1500, mine->Address());
  plotter.UnregisterLayer(2100, mine->Address());
  plotter.UnregisterLayer(279, database->Address());
  plotter.UnregisterLayer(398, database->Address());
  const tHandle a = NewSurface();
  const tHandle c = NewSurface();
  plotter.Plot(Args(1, a));
  plotter.Plot(Args(2, c));
  EXPECT_EQ(All(), (std::vector<std::string>{"draw 0 job 0"}));
  Answer(1);
  // Layers done counts the final step too.
  EXPECT_EQ(All(), (std::vector<std::string>{"draw 0 job 1", "done #1 layers 2"}));
  Answer();
  EXPECT_EQ(All(), (std::vector<std::string>{"done #2 layers 2"}));
}

// The owner may still be drawing into the work surface, so a new view does not start at once: the
// request is marked for restart and layer 0 goes out again only when job 1 has answered. Requests
// 1 and 2 are replaced by 3 and 4, and neither gets a notice.
TEST_F(PlotterStates, ANewViewForTheDestinationBeingDrawnRestartsWhenTheLayerAnswers) {
  const tHandle a = NewSurface();
  const tHandle c = NewSurface();
  plotter.Plot(Args(1, a));
  plotter.Plot(Args(2, c));
  All();
  Answer();
  EXPECT_EQ(All(), (std::vector<std::string>{"draw 279 job 1"}));
  const auto stale = lastDraw;
  plotter.Plot(Args(3, a));
  EXPECT_EQ(All(), (std::vector<std::string>{"cancel 279 job 1"}));
  EXPECT_EQ(plotter.HeadRequest()->state, tPlotState::kRestart);
  // The queued one takes its new view without a word.
  plotter.Plot(Args(4, c));
  EXPECT_EQ(All(), std::vector<std::string>());
  lastDraw = stale;
  Answer();
  EXPECT_EQ(All(), (std::vector<std::string>{"draw 0 job 2"}));
  EXPECT_EQ(plotter.HeadRequest()->requestNumber, 3);
  EXPECT_EQ(plotter.HeadRequest()->state, tPlotState::kDrawing);
  for (int i = 0; i < 4; ++i) {
    Answer();
    // Draining inside the loop records the next draw for the following answer; the notices it
    // returns are not of interest here.
    All();
  }
  Answer();
  EXPECT_EQ(All(), (std::vector<std::string>{"draw 0 job 7", "done #3 layers 6"}));
  EXPECT_EQ(plotter.HeadRequest()->requestNumber, 4);
}

// A cancel needs both the request number and the destination to match the request at the head of
// the queue. Even then the request stays until its layer answers, and only that answer sends
// "cancelled" and lets the next one start.
TEST_F(PlotterStates, CancelInEachState) {
  const tHandle a = NewSurface();
  const tHandle c = NewSurface();
  plotter.Plot(Args(1, a));
  plotter.Plot(Args(2, c));
  All();
  // Queued: unchanged; a wrong number: unchanged.
  plotter.Cancel(2, c);
  plotter.Cancel(9, a);
  EXPECT_EQ(All(), std::vector<std::string>());
  // Drawing: the owner is told, the answer ends the request, the next starts.
  plotter.Cancel(1, a);
  EXPECT_EQ(All(), (std::vector<std::string>{"cancel 0 job 0"}));
  EXPECT_EQ(plotter.HeadRequest()->state, tPlotState::kCancelled);
  // Repeating the cancel sends nothing more, since the request is already in the cancelled state.
  plotter.Cancel(1, a);
  EXPECT_EQ(All(), std::vector<std::string>());
  Answer();
  EXPECT_EQ(All(), (std::vector<std::string>{"draw 0 job 1", "cancelled #1"}));
  // Restart: cancelled too.
  plotter.Plot(Args(3, c));
  EXPECT_EQ(All(), (std::vector<std::string>{"cancel 0 job 1"}));
  // A request waiting to restart does pass the cancel on again, and the answer then ends it
  // instead of restarting it.
  plotter.Cancel(3, c);
  EXPECT_EQ(All(), (std::vector<std::string>{"cancel 0 job 1"}));
  Answer();
  EXPECT_EQ(All(), (std::vector<std::string>{"cancelled #3"}));
  EXPECT_EQ(plotter.RequestCount(), 0);
}

// An answer counts only if job and layer both match what is outstanding. The first stale call has
// the right job with the wrong layer, the second the right layer with the wrong job, and neither
// moves the count on.
TEST_F(PlotterStates, AnEmptyDestinationAnswersAtOnceAndAStaleLayerDoneIsIgnored) {
  plotter.Plot(Args(5, tHandle()));
  EXPECT_EQ(All(), (std::vector<std::string>{"done #5 layers 0"}));
  EXPECT_EQ(plotter.RequestCount(), 0);

  plotter.Plot(Args(6, NewSurface()));
  All();
  plotter.OnLayerDone(lastDraw.jobNumber, 279, 0);
  plotter.OnLayerDone(static_cast<int16_t>(lastDraw.jobNumber + 1), 0, 0);
  EXPECT_EQ(All(), std::vector<std::string>());
  EXPECT_EQ(plotter.HeadRequest()->layersDone, 1);
}

TEST_F(PlotterStates, ARefusedDrawLayerCountsAsThatLayerDone) {
  // The map's owner is gone: its three layers answer themselves.
  database.reset();
  plotter.Plot(Args(8, NewSurface()));
  // The refused layers still use up jobs 0 to 2, so 1500 is job 3. The first picture ends with job
  // 4, the next one loses 5 to 7 in the same way, and its layer 1500 gets job 8.
  EXPECT_EQ(Drain(*mine), (std::vector<std::string>{"draw 1500 job 3"}));
  Answer();
  Drain(*mine);
  Answer();
  EXPECT_EQ(Drain(*requester),
            (std::vector<std::string>{"progress #8 layers 3", "progress #8 layers 4",
                                      "done #8 layers 6"}));
  // And the next picture is not stuck behind it.
  plotter.Plot(Args(9, NewSurface()));
  EXPECT_EQ(Drain(*mine), (std::vector<std::string>{"draw 1500 job 8"}));
}

// A cancelled job is marked and stays in the queue, so the count remains 2 and whoever takes the
// job has to look at its flag. The message object is reused between the dispatches, which also
// shows that a job keeps its own copy of the numbers.
TEST_F(PlotterStates, OwnLayersBecomeJobsAndACancelMarksTheQueuedJob) {
  tDrawLayerMessage m;
  m.jobNumber = 4;
  m.layerNumber = 1200;
  m.pane = 2;
  m.replyAddress = own->Address();
  plotter.Dispatch(m);
  m.jobNumber = 5;
  plotter.Dispatch(m);
  plotter.Dispatch(tCancelLayerMessage(5, 1200));
  EXPECT_EQ(plotter.JobCount(), 2);
  tPlotJobRef first = plotter.TakeJob();
  tPlotJobRef second = plotter.TakeJob();
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->jobNumber, 4);
  EXPECT_EQ(first->cancelled, 0);
  EXPECT_EQ(second->cancelled, 1);
  EXPECT_EQ(second->pane, 2);
  // Taking from an empty queue gives an empty reference and does not wait.
  EXPECT_FALSE(plotter.TakeJob());
}

TEST_F(PlotterStates, ShownItemsAreSharedNotCopied) {
  tShared<int16_t> slots(HeapNewArray<int16_t>(3));
  slots[0] = 4;
  tPlotterClient client(plotter);
  client.SetShownItems(3, slots);
  int16_t count = 0;
  tShared<int16_t> out;
  EXPECT_EQ(client.GetShownItems(count, out), 0);
  EXPECT_EQ(count, 3);
  // Comparing the raw pointers proves that both sides hold the same array; equal contents would
  // not.
  EXPECT_EQ(out.Get(), slots.Get());
}

}  // namespace
}  // namespace map
