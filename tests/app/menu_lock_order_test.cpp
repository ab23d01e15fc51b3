// The window system's lock order in the running unit: windows call the
// MenuServer from their key handlers under the page manager's locks, so the
// MenuServer's mutex is the innermost and nothing is taken while it is held,
// not when MENU opens a menu nor when MENU again builds another in its place
// (which reads the layouts from the store and makes the rows).
#include <gtest/gtest.h>

#include "kernel/lock_order.h"
#include "ui/framework/menu_server.h"
#include "ui/framework/page_manager.h"
#include "unit_fixture.h"

namespace app::testing {
namespace {

TEST(UnitLockOrder, TheMenuServersMutexIsTakenLastAndHoldsNothingElse) {
  if (!kernel::LockOrderCheckBuiltIn()) GTEST_SKIP() << "the lock-order record is not built in";
  tUnitRun unit;
  ASSERT_TRUE(unit.Start());
  unit.Press(tUnitRun::kExit);  // the power-on warning
  ASSERT_TRUE(unit.Settle());
  const tUnitScreen page = unit.Screen();
  unit.Press(tUnitRun::kMenu);
  ASSERT_TRUE(unit.Settle());
  const tUnitScreen menu = unit.Screen();
  EXPECT_NE(menu, page);
  unit.Press(tUnitRun::kMenu);  // the other menu, built in the same window
  ASSERT_TRUE(unit.Settle());
  EXPECT_NE(unit.Screen(), menu);

  const kernel::tMutex& menuServer = ui::framework::gMenuServer->Mutex();
  EXPECT_TRUE(kernel::LockOrderSeen(ui::framework::gPageManager->UiLock(), menuServer));
  EXPECT_FALSE(kernel::LockOrderSeenUnder(menuServer));
  EXPECT_EQ(unit.Close(), 0);
}

}  // namespace
}  // namespace app::testing
