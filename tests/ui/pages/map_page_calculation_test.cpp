// The cursor information on the real WindowCalculation task: a page posts
// itself on the board, the task computes its texts without the page's lock
// and writes them back under it, unless the page replaced its texts
// meanwhile.
#include <gtest/gtest.h>

#include <atomic>

#include "kernel/event_flags.h"
#include "map_page_fixture.h"
#include "support/task_harness.h"
#include "ui/framework/window_calculation.h"

namespace ui::pages {
namespace {

// Read by the test thread, written by the tasks.
std::atomic<int> gReached{0};
std::atomic<int> gCalculated{0};
std::atomic<bool> gHoldFormatting{false};
tEventFlags* gRelease = nullptr;
tMapPage* gPage = nullptr;

// The board as the unit has it; the position text waits, when told to,
// until the test lets it go: the calculation is then past its locked
// reading and before its locked writing.
class tBoardServices final : public tFakeMapPageServices {
 public:
  void PostCalculation(int16_t slot, ui::framework::tDialog& page) override {
    ui::framework::gCalculationBoard->PostMapPage(slot, ui::framework::tDialogRef(&page));
  }
  void WithdrawCalculation(int16_t slot) override {
    ui::framework::gCalculationBoard->WithdrawMapPage(slot);
  }
  void FormatPosition(const positioning::tCoordContext& context, const tGeoPos& position,
                      tString& line1, tString& line2) override {
    if (gHoldFormatting.load()) {
      gReached.fetch_add(1);
      gRelease->Wait();
    }
    tFakeMapPageServices::FormatPosition(context, position, line1, line2);
  }
};

class tCountedPage final : public tMapPage {
 public:
  using tMapPage::tMapPage;
  void Calculate() override {
    tMapPage::Calculate();
    gCalculated.fetch_add(1);
  }
};

std::atomic<int> gPosted{0};
void PostPage() {
  gPage->PostCalculation();
  gPosted.fetch_add(1);
}

// What the page's own handlers do when the view under the cursor changes.
void ReplaceTexts() {
  tMutexGuard guard(*gPage->Lock());
  gPage->ClearCursorTexts();
  gPage->positionLine1 = tString::FromText("new");
  gPage->bearingText = tString::FromText("new");
  gRelease->Set(1);
}

std::atomic<bool> gOnBoard{false};
void LookAtBoard() {
  ui::framework::tCalculationSnapshot snapshot;
  ui::framework::gCalculationBoard->TakeSnapshot(snapshot);
  gOnBoard = static_cast<bool>(snapshot.mapPages[0]);
}

void Release() {
  gRelease->Set(1);
}

class MapPageCalculationTest : public MapPageTest {
 protected:
  MapPageCalculationTest() { SetMapPageServices(&board_); }
  ~MapPageCalculationTest() override { SetMapPageServices(&services_); }

  static void Drive(void (*body)()) {
    tTaskHarness::Run(
        {new tTask(ui::framework::kWindowCalculationPriority + 10, body, nullptr, 8192, "Page")});
  }

  tBoardServices board_;
};

TEST_F(MapPageCalculationTest, ACalculationOverTakenByNewTextsDiscardsItsResult) {
  tMutex pageLock;
  tEventFlags release(1);
  gRelease = &release;
  ui::framework::gCalculationBoard.Build();
  {
    tTaskHarness kernel;
    ui::framework::tWindowArgs args;
    args.id = ui::framework::tWindowId{ui::framework::kPageWindowKind, kMapPageWindow};
    args.width = 180;
    args.height = 240;
    args.lock = &pageLock;
    args.params = &params_;
    ui::framework::tDialogRef held(new tCountedPage(args));
    auto& page = static_cast<tMapPage&>(*held);
    gPage = &page;
    page.Init();
    page.cursor.SetUp(true);
    const tGeoPos from{0.7, -1.8};
    page.presentPos = GeoToMercator(from);
    page.settings.cursorPos = GeoToMercator(tGeoPos{0.7001, -1.8});
    page.units.distance = 1;
    kernel.Start();
    tTaskHarness::Run({new tTask(ui::framework::kWindowCalculationPriority,
                                 &ui::framework::WindowCalculationTask, nullptr,
                                 ui::framework::kWindowCalculationStackBytes, "WindowCalculation")});
    gHoldFormatting = true;
    // Two short driver tasks a round; the kernel keeps every task it has had.
    constexpr int kRounds = 8;
    for (int round = 0; round < kRounds; ++round) {
      const bool overtaken = round % 2 == 0;
      gReached = 0;
      const int calculated = gCalculated.load();
      Drive(&PostPage);
      ASSERT_TRUE(WaitUntil([] { return gReached.load() == 1; }))
          << round << " calculated " << gCalculated.load() << " posted " << gPosted.load();
      Drive(overtaken ? &ReplaceTexts : &Release);
      ASSERT_TRUE(WaitUntil([&] { return gCalculated.load() == calculated + 1; })) << round;
      if (overtaken) {
        EXPECT_EQ(page.positionLine1.ToUtf8(), "new") << round;
        EXPECT_EQ(page.bearingText.ToUtf8(), "new") << round;
        EXPECT_TRUE(page.positionLine2.IsEmpty()) << round;
        EXPECT_TRUE(page.distanceText.IsEmpty()) << round;
      } else {
        EXPECT_NE(page.positionLine1.ToUtf8(), "new") << round;
        EXPECT_FALSE(page.positionLine1.IsEmpty()) << round;
        EXPECT_EQ(page.bearingText.ToUtf8(), "0\xC2\xB0") << round;
        EXPECT_EQ(page.distanceText.ToUtf8(), "0.34") << round;
      }
    }
    gHoldFormatting = false;
    // The calculation took the page off the board: it is not calculated again.
    gOnBoard = true;
    Drive(&LookAtBoard);
    ASSERT_TRUE(WaitUntil([] { return !gOnBoard.load(); }));
    gPage = nullptr;
  }
  ui::framework::gCalculationBoard.Destroy();
  gRelease = nullptr;
}

}  // namespace
}  // namespace ui::pages
