// The whole unit in this process on the headless window: its first composed
// screen, PAGES changing what is shown and EXIT taking it back, and the
// window's close powering it off with everything committed.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "kernel/service_ports.h"
#include "ui/framework/group_manager.h"
#include "unit_fixture.h"

namespace app::testing {
namespace {

using ui::framework::gGroupManager;

int DistinctLevels(const tUnitScreen& s) {
  bool seen[16] = {};
  int n = 0;
  for (uint8_t v : s.level) {
    if (!seen[v & 15]) {
      seen[v & 15] = true;
      ++n;
    }
  }
  return n;
}

TEST(UnitRun, StartsToItsFirstScreenChangesItByKeysAndPowersOffOnClose) {
  tUnitRun unit;
  ASSERT_TRUE(unit.Start());
  const tUnitScreen first = unit.Screen();
  ASSERT_EQ(first.level.size(), 180u * 240u);
  // The layout of the Main group is on screen: something is drawn.
  EXPECT_GT(DistinctLevels(first), 1);
  EXPECT_EQ(gGroupManager->CurrentGroup(), 1);
  EXPECT_GE(gGroupManager->LayoutCount(), 1);

  // PAGES moves on to the next page of the ring.
  const int32_t firstLayout = gGroupManager->CurrentLayout();
  unit.Press(tUnitRun::kPages);
  ASSERT_TRUE(unit.Settle());
  EXPECT_NE(unit.Screen(), first);
  EXPECT_NE(gGroupManager->CurrentLayout(), firstLayout);

  EXPECT_EQ(unit.Close(), 0);
  EXPECT_FALSE(unit.Running());
  EXPECT_TRUE(std::filesystem::exists(unit.MemoryFile()));
}

// The page shown is written to the unit's memory only by the store's
// CommitAll, which the power-off runs: a second start shows the page the
// first one ended on.
TEST(UnitRun, PowerOffCommitsThePageShownForTheNextStart) {
  tUnitRun unit;
  ASSERT_TRUE(unit.Start());
  const int32_t firstLayout = gGroupManager->CurrentLayout();
  unit.Press(tUnitRun::kPages);
  ASSERT_TRUE(unit.Settle());
  const int32_t shown = gGroupManager->CurrentLayout();
  ASSERT_NE(shown, firstLayout);
  // The windows of the page, not its pixels: a live page (a map being
  // drawn, a clock) differs from one start to the next.
  const auto windows = [] {
    std::vector<int32_t> ids;
    for (int16_t i = 0; i < gGroupManager->LayoutCount(); ++i) {
      ids.push_back(gGroupManager->LayoutWindow(i).id.kind);
      ids.push_back(gGroupManager->LayoutWindow(i).id.id);
    }
    return ids;
  };
  const std::vector<int32_t> shownWindows = windows();
  ASSERT_FALSE(shownWindows.empty());
  ASSERT_EQ(unit.Close(), 0);

  ASSERT_TRUE(unit.Start());
  EXPECT_EQ(gGroupManager->CurrentLayout(), shown);
  EXPECT_EQ(windows(), shownWindows);
  EXPECT_EQ(unit.Close(), 0);
}

// The command line's test switches reach the compositor: LCDTEST starts in
// test mode 2, whose start does not let the alarms show; a start without
// switches does, and tells the Alarms service the window manager is ready.
TEST(UnitRun, TestSwitchesSetTheCompositorsTestModeAndKeepAlarmsBack) {
  tUnitRun unit;
  ASSERT_TRUE(unit.Start({"LCDTEST"}));
  EXPECT_EQ(gGroupManager->TestMode(), 2);
  EXPECT_FALSE(gGroupManager->AlarmsAllowed());
  ASSERT_NE(kernel::GetWindowManagerPort(), nullptr);
  EXPECT_FALSE(kernel::GetWindowManagerPort()->Ready());
  EXPECT_EQ(unit.Close(), 0);

  ASSERT_TRUE(unit.Start());
  EXPECT_EQ(gGroupManager->TestMode(), 0);
  EXPECT_TRUE(kernel::GetWindowManagerPort()->Ready());
  EXPECT_EQ(unit.Close(), 0);
}

}  // namespace
}  // namespace app::testing
