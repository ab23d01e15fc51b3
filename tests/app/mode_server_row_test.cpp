// The ModeServer is a service without a task, right after the MenuServer in
// the task table; walking the table registers component 13, which the
// compositor waits for before the page manager builds the layouts. The
// static set-up builds it and the page manager, and takes them down again.
#include <gtest/gtest.h>

#include "app/static_setup.h"
#include "app/task_table.h"
#include "kernel/component_registry.h"
#include "support/task_harness.h"
#include "ui/framework/menu_server.h"
#include "ui/framework/mode_server.h"
#include "ui/framework/page_manager.h"

using namespace app;
using ui::framework::gModeServer;
using ui::framework::gModeServerMailbox;
using ui::framework::gPageManager;

namespace {

int RowOf(tServiceStart start) {
  for (int16_t i = 0; i < kTaskTableRows; ++i) {
    if (kTaskTable[i].serviceStart == start) return i;
  }
  return -1;
}

void Walker() {
  RunInitialization(kTaskTable, kTaskTableRows);
}

TEST(TaskTable, TheModeServerRowFollowsTheMenuServerAndRegistersComponent13) {
  const int modes = RowOf(&ui::framework::ModeServerTask);
  ASSERT_GE(modes, 0);
  EXPECT_EQ(modes, RowOf(&ui::framework::MenuServerTask) + 1);
  EXPECT_EQ(kTaskTable[modes].stackBuffer, nullptr);
  EXPECT_EQ(kTaskTable[modes].priority, 150);
  EXPECT_STREQ(kTaskTable[modes].name, "ModeServer");

  {
    tTaskHarness kernel;
    StaticSetUp();
    EXPECT_TRUE(gModeServer.Built());
    EXPECT_TRUE(gPageManager.Built());
    EXPECT_EQ(gModeServer->ModeCount(), 0);
    EXPECT_EQ(gPageManager->NextSerial(), 0);
    tTask* walker = new tTask(kInitializationPriority, &Walker, nullptr,
                              kInitializationStackBytes, "Initialization");
    kernel.Start(walker);
    ASSERT_TRUE(WaitUntil([] {
      tInterruptGuard bracket;
      return gComponentRegistry->ServerAddress(kAlarmsId).index >= 0;
    }));
    tInterruptGuard bracket;
    ASSERT_TRUE(gModeServerMailbox);
    EXPECT_TRUE(
        gComponentRegistry->ServerAddress(kModeServerId).IsEqual(gModeServerMailbox->Address()));
    // It takes no mail.
    EXPECT_EQ(gServiceHandlers[gModeServerMailbox->Address().index], nullptr);
  }
  StaticTearDown();
  EXPECT_FALSE(gModeServer.Built());
  EXPECT_FALSE(gPageManager.Built());
  EXPECT_FALSE(gModeServerMailbox);
}

}  // namespace
