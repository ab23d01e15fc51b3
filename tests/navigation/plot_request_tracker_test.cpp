// The plot-request tracker against a recording Plotter and trail recorder:
// replacement of a pending request, the completed list's five numbers, the
// order of events 14 and 15, ignored notices after the last page went,
// progress entries, and panes outside the by-pane arrays.
#include "navigation/plot_request_tracker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace navigation {
namespace plot_request_tracker_test {

// Carries no data; the tests only need distinct objects whose handles can be told apart with
// Differs.
class tSurface : public tHandleTarget {};

// Writes each call as a short word into one log, so a single comparison checks both which calls
// were made and their order across plotting, trails and events. The lock pointer must be set
// before a plot or trail call, as both read its count.
class tRecordingPlotter : public tPlotTrackerPorts {
 public:
  std::vector<std::string> log;
  std::vector<tPlotRequest> plots;
  bool showTrails = true, onB = false;
  const tHandle* drewOn = nullptr;
  tHandle lastDrawSurface;
  tMutex* lock = nullptr;
  // Starts at -1, a value no test expects, so finding 0 shows both that a call was made and that
  // the lock was free during it.
  int32_t lockHeld = -1;

  void Plot(const tPlotRequest& r) override {
    lockHeld = lock->LockCount();
    plots.push_back(r);
    log.push_back("plot" + std::to_string(r.number));
  }
  void Cancel(int16_t number, const tHandle&) override {
    log.push_back("cancel" + std::to_string(number));
  }
  void LoadMapOptions(int16_t pane, bool& trails, bool& b) override {
    log.push_back("options" + std::to_string(pane));
    trails = showTrails;
    b = onB;
  }
  void PauseTrailDrawing() override { log.emplace_back("pause"); }
  void DrawTrailsOnto(const tSharedObjectRef& view, const tHandle& surface) override {
    lockHeld = lock->LockCount();
    lastDrawSurface = surface;
    // The same call serves two purposes: with a view it draws the trails, with an empty one it is
    // logged as the end of the pause.
    log.push_back(view ? "draw" : "unpause");
  }
  void BroadcastEvent(int32_t type) override { log.push_back("event" + std::to_string(type)); }
  // Message decoding is left out: the tests hand their notices straight to the tracker's On...
  // methods.
  bool ReadNotice(const tMessage&, int16_t&, int16_t&, uint8_t&, int16_t&) override {
    return false;
  }
};

class PlotRequestTrackerTest : public ::testing::Test {
 protected:
  PlotRequestTrackerTest() {
    a.Reset(new tSurface());
    b.Reset(new tSurface());
    c.Reset(new tSurface());
    view = tSharedObjectRef(new tSharedObject());
    plotter.lock = &lock;
    tracker.SetPorts(&plotter);
    tracker.SetOwnAddress(tMailAddress{7, 2});
    // One user is present from the start, so a single RemoveUser in a test is already the last
    // page going.
    tracker.AddUser();
  }
  // Passes an empty second surface. The case that draws trails onto the second one calls the
  // tracker directly.
  int16_t Submit(const tHandle& destination, int16_t pane = 0) {
    return tracker.Submit(tMailAddress{3, 1}, pane, destination, tHandle(), view, 0, 1, false,
                          0, 0);
  }
  // Members are built in this order and destroyed in reverse. The tracker takes the lock in its
  // initialiser and holds a pointer to the plotter, so both must be declared before it.
  tMutex lock;
  tRecordingPlotter plotter;
  tPlotRequestTracker tracker{lock};
  tHandle a, b, c;
  tSharedObjectRef view;
};

TEST_F(PlotRequestTrackerTest, ASecondSubmitForTheSameDestinationReplacesTheFirst) {
  const int16_t first = Submit(a);
  const int16_t second = Submit(a);
  EXPECT_EQ(second, first + 1);
  EXPECT_EQ(tracker.PendingCount(), 1);
  EXPECT_EQ(plotter.log, (std::vector<std::string>{"pause", "plot0", "pause", "plot1"}));
  // The tracker must have let go of its lock before calling the plotter; a plotter that calls back
  // or waits would otherwise do so with the lock held.
  EXPECT_EQ(plotter.lockHeld, 0);
  EXPECT_EQ(plotter.plots[1].replyTo.index, 7);
  EXPECT_EQ(plotter.plots[1].replyTo.sequence, 2);
  plotter.log.clear();
  // The notice for the replaced number must leave no trace: no event, no completed entry, and pane
  // 0 still at 0 although the notice carries 1. Only the number still pending completes, and since
  // nothing is left after it, event 15 follows event 14.
  tracker.OnPlotDone(first, 0, 1, 3);
  EXPECT_TRUE(plotter.log.empty());
  EXPECT_FALSE(tracker.IsCompleted(first));
  EXPECT_EQ(tracker.DrawnByPane(0), 0);
  tracker.OnPlotDone(second, 0, 1, 3);
  EXPECT_EQ(plotter.log, (std::vector<std::string>{"options0", "draw", "event14", "event15"}));
  EXPECT_FALSE(plotter.lastDrawSurface.Differs(a));
  EXPECT_EQ(plotter.lockHeld, 0);
  // A late notice of the replaced number with nothing pending: only 15.
  plotter.log.clear();
  tracker.OnPlotDone(first, 0, 1, 3);
  EXPECT_EQ(plotter.log, std::vector<std::string>{"event15"});
}

TEST_F(PlotRequestTrackerTest, TheCompletedListKeepsTheLastFiveNumbers) {
  std::vector<int16_t> numbers;
  for (int i = 0; i < 6; ++i) {
    // Each request is finished before the next is submitted, so none is replaced although all use
    // one destination. Numbers 0 to 5 complete, the sixth pushes out 0, and 1 to 5 remain.
    numbers.push_back(Submit(a));
    tracker.OnPlotDone(numbers.back(), 1, 1, 2);
  }
  EXPECT_FALSE(tracker.IsCompleted(numbers[0]));
  for (int i = 1; i < 6; ++i) EXPECT_TRUE(tracker.IsCompleted(numbers[i])) << i;
  EXPECT_EQ(tracker.LayersByPane(1), 2);
}

TEST_F(PlotRequestTrackerTest, DoneWithOthersPendingGivesOnlyFourteenAndTrailsGoOntoB) {
  plotter.onB = true;
  const int16_t n1 = tracker.Submit(tMailAddress{3, 1}, 2, a, c, view, 0, 1, false, 0, 0);
  const int16_t n2 = Submit(b);
  plotter.log.clear();
  // The request for the first surface is still pending, so neither the map options are read nor
  // trails drawn, and event 15 is held back. When that one finishes too, onB sends the trails to
  // its second surface c instead of a.
  tracker.OnPlotDone(n2, 0, 1, 1);
  EXPECT_EQ(plotter.log, std::vector<std::string>{"event14"});
  tracker.OnPlotDone(n1, 2, 1, 1);
  EXPECT_EQ(plotter.log.back(), "event15");
  EXPECT_FALSE(plotter.lastDrawSurface.Differs(c));
}

TEST_F(PlotRequestTrackerTest, AfterTheLastPageGoesNoticesAreIgnoredUntilNothingIsPending) {
  const int16_t n = Submit(a);
  // Removing the last user empties the pending list and turns notices off, without any cancel
  // notice having come in.
  tracker.RemoveUser();
  EXPECT_FALSE(tracker.Notify());
  EXPECT_EQ(tracker.PendingCount(), 0);
  plotter.log.clear();
  tracker.OnPlotProgress(n, 0, 5, 6);
  EXPECT_TRUE(plotter.log.empty());
  EXPECT_EQ(tracker.ProgressCount(), 0);
  // With the list empty the next notice brings notify back.
  tracker.OnPlotCancelled(n, 0);
  EXPECT_TRUE(tracker.Notify());
  EXPECT_EQ(plotter.log, std::vector<std::string>{"event15"});
}

TEST_F(PlotRequestTrackerTest, ProgressWhileNotifyIsOffUpdatesThePaneOnly) {
  const int16_t n1 = Submit(a);
  tracker.RemoveUser();  // notify off, lists emptied
  // A returning user does not switch notices back on, because that waits for a notice that finds
  // nothing pending. Meanwhile progress still reaches the by-pane values, but leaves no entry to
  // take and sends no event 13.
  tracker.AddUser();
  const int16_t n2 = Submit(b);
  plotter.log.clear();
  tracker.OnPlotProgress(n2, 1, 9, 4);
  EXPECT_EQ(tracker.DrawnByPane(1), 9);
  EXPECT_EQ(tracker.LayersByPane(1), 4);
  EXPECT_EQ(tracker.ProgressCount(), 0);
  EXPECT_TRUE(plotter.log.empty());
  EXPECT_FALSE(tracker.TakeProgress(n2));
  EXPECT_FALSE(tracker.TakeProgress(n1));
}

TEST_F(PlotRequestTrackerTest, ProgressEntriesAreTakenOnceAndReplacedBySubmit) {
  const int16_t n = Submit(a);
  tracker.OnPlotProgress(n, 0, 1, 1);
  tracker.OnPlotProgress(n, 0, 1, 2);
  EXPECT_EQ(plotter.log.back(), "event13");
  // Two notices for one number make two entries, yet a single TakeProgress removes both, so the
  // second take fails. A number with no entries, here n + 5, disturbs nothing.
  EXPECT_EQ(tracker.ProgressCount(), 2);
  EXPECT_FALSE(tracker.TakeProgress(static_cast<int16_t>(n + 5)));
  EXPECT_EQ(tracker.ProgressCount(), 2);
  EXPECT_TRUE(tracker.TakeProgress(n));
  EXPECT_FALSE(tracker.TakeProgress(n));
  tracker.OnPlotProgress(n, 0, 1, 3);
  // Replacing the pending request also drops the progress entry recorded for it, which would
  // otherwise belong to a number that can no longer complete.
  Submit(a);
  EXPECT_EQ(tracker.ProgressCount(), 0);
}

TEST_F(PlotRequestTrackerTest, APaneOutsideTheArraysIsIgnoredButTheNoticeStillCounts) {
  const int16_t n = Submit(a);
  // The notices carry 7, so a write that landed in any slot would show up in the loop below. The
  // done notice names pane 40 and still has to complete its request.
  tracker.OnPlotProgress(n, 5, 7, 7);
  tracker.OnPlotProgress(n, -1, 7, 7);
  tracker.OnPlotDone(n, 40, 7, 7);
  for (int16_t p = 0; p < kPlotPaneSlots; ++p) EXPECT_EQ(tracker.DrawnByPane(p), 0);
  EXPECT_TRUE(tracker.IsCompleted(n));
}

TEST_F(PlotRequestTrackerTest, CancelGoesToThePlotterAndTheCancelledNoticeEndsThePause) {
  const int16_t n = Submit(a);
  tracker.Cancel(n, a);
  // Cancelling only passes the wish on. The request stays pending until the plotter's own notice
  // arrives, and that notice lifts the trail pause begun by the submit.
  EXPECT_EQ(tracker.PendingCount(), 1);
  tracker.OnPlotCancelled(n, 0);
  EXPECT_EQ(plotter.log,
            (std::vector<std::string>{"pause", "plot0", "cancel0", "unpause", "event15"}));
  EXPECT_EQ(tracker.PendingCount(), 0);
}

TEST_F(PlotRequestTrackerTest, RequestNumbersWrapAsInt16) {
  // These submits use up numbers 0 to 32767, so the next one is the first negative number. Reusing
  // one destination keeps the pending list at a single entry throughout.
  for (int i = 0; i < 32768; ++i) Submit(a);
  EXPECT_EQ(Submit(a), -32768);
}

}  // namespace plot_request_tracker_test
}  // namespace navigation
