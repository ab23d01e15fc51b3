// The WindowCalculation task: windows post themselves on the board, the task
// takes a snapshot at each signal and calculates the route job first, then
// the map pages in slot order; a window withdrawn during a pass is still
// calculated in that pass, not in the next.
#include "ui/framework/window_calculation.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "support/task_harness.h"

namespace ui::framework {
namespace {

// Written by the calculating task, read by the test thread.
struct tCalculationLog {
  static constexpr int kCapacity = 64;
  std::atomic<int> count{0};
  int entries[kCapacity] = {};
  void Add(int v) {
    const int i = count.fetch_add(1);
    if (i < kCapacity) entries[i] = v;
  }
  std::vector<int> Entries() const {
    const int n = count.load() < kCapacity ? count.load() : kCapacity;
    return std::vector<int>(entries, entries + n);
  }
};
tCalculationLog gLog;

class tCalculatingWindow : public tDialog {
 public:
  explicit tCalculatingWindow(int tag)
      : tDialog({kPageWindowKind, 3002}, 0, 0, 180, 240, false, tMailAddress(), nullptr,
                tCanvasRef(), nullptr, 0),
        tag_(tag) {}
  ~tCalculatingWindow() override { gLog.Add(-tag_); }
  void Calculate() override {
    gLog.Add(tag_);
    if (alsoWithdraw >= 0) gCalculationBoard->WithdrawMapPage(alsoWithdraw);
  }
  std::atomic<int16_t> alsoWithdraw{-1};

 private:
  int tag_;
};

struct tWindows {
  tDialogRef route;
  tDialogRef page0;
  tDialogRef page2;
};
tWindows* gWindows = nullptr;

tCalculatingWindow& Page0() {
  return *static_cast<tCalculatingWindow*>(gWindows->page0.Get());
}

// The posting tasks outrank the calculation: everything they post is on the
// board before the task wakes.
void PostAll() {
  tCalculationBoard& board = *gCalculationBoard;
  board.PostMapPage(2, gWindows->page2);
  board.PostMapPage(0, gWindows->page0);
  board.PostRouteJob(gWindows->route);
  board.PostMapPage(0, gWindows->page0);  // a second post before the task wakes
}
void WithdrawRouteAndPostPage0() {
  gCalculationBoard->WithdrawRouteJob();
  gCalculationBoard->PostMapPage(0, gWindows->page0);
}
void PostPage0() {
  gCalculationBoard->PostMapPage(0, gWindows->page0);
}

class WindowCalculationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gLog.count = 0;
    gCalculationBoard.Build();
  }
  void TearDown() override { gCalculationBoard.Destroy(); }

  void RunDriver(void (*body)()) {
    tTaskHarness::Run({new tTask(kWindowCalculationPriority + 10, body, nullptr, 4096, "Poster")});
  }
  bool LogReaches(int n) {
    return WaitUntil([&] { return gLog.count.load() >= n; });
  }
};

TEST_F(WindowCalculationTest, OneSignalCalculatesTheRouteJobThenThePagesInSlotOrderOnce) {
  tWindows windows{tDialogRef(new tCalculatingWindow(1)), tDialogRef(new tCalculatingWindow(10)),
                   tDialogRef(new tCalculatingWindow(12))};
  gWindows = &windows;
  {
    tTaskHarness kernel;
    kernel.Start();
    tTaskHarness::Run({new tTask(kWindowCalculationPriority, &WindowCalculationTask, nullptr,
                                 kWindowCalculationStackBytes, "WindowCalculation")});
    RunDriver(&PostAll);
    ASSERT_TRUE(LogReaches(3));
    EXPECT_EQ(gLog.Entries(), (std::vector<int>{1, 10, 12}));

    // The board keeps what was posted: the next signal calculates it again,
    // less the withdrawn route job. Had the double post left a second pass,
    // its entries would stand before these.
    RunDriver(&WithdrawRouteAndPostPage0);
    ASSERT_TRUE(LogReaches(5));
    EXPECT_EQ(gLog.Entries(), (std::vector<int>{1, 10, 12, 10, 12}));

    // Page 0 withdraws page 2 during the pass: page 2 was in the snapshot
    // and is calculated in this pass, not in the next.
    Page0().alsoWithdraw = 2;
    RunDriver(&PostPage0);
    ASSERT_TRUE(LogReaches(7));
    Page0().alsoWithdraw = -1;
    RunDriver(&PostPage0);
    ASSERT_TRUE(LogReaches(8));
    EXPECT_EQ(gLog.Entries(), (std::vector<int>{1, 10, 12, 10, 12, 10, 12, 10}));
  }
  gWindows = nullptr;
}

// Without a kernel (as the static set-up and a window's own task see it): a
// snapshot holds references of its own, which keep a withdrawn window alive
// until its calculation has returned.
TEST_F(WindowCalculationTest, ASnapshotKeepsAWithdrawnWindowUntilItsCalculationReturns) {
  EnableSystemLock(true);
  {
    tDialogRef page(new tCalculatingWindow(7));
    gCalculationBoard->PostMapPage(4, page);
    gCalculationBoard->PostMapPage(5, page);  // no such slot
    gCalculationBoard->PostMapPage(-1, page);
    EXPECT_EQ(gCalculationBoard->Signal().Flags(), kCalculationSignalBit);
    page.Reset();  // the board's reference keeps it
    tCalculationSnapshot snapshot;
    gCalculationBoard->TakeSnapshot(snapshot);
    EXPECT_FALSE(snapshot.routeJob);
    for (int16_t i = 0; i < 4; ++i) EXPECT_FALSE(snapshot.mapPages[i]) << i;
    ASSERT_TRUE(snapshot.mapPages[4]);
    gCalculationBoard->WithdrawMapPage(4);
    EXPECT_EQ(gLog.Entries(), std::vector<int>{});
    snapshot.Run();
    // Calculated, then let go by the pass's own reference, the last one.
    EXPECT_EQ(gLog.Entries(), (std::vector<int>{7, -7}));
    EXPECT_FALSE(snapshot.mapPages[4]);
  }
  EnableSystemLock(false);
}

}  // namespace
}  // namespace ui::framework
