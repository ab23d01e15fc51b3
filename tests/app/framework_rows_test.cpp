// The program's task table starts the window framework's services without a
// task: the KeyServer row right after the Audio and DataStorage tasks (no
// service's start-up comes before the store's task exists), the MenuServer row
// after Graphics; walking the table registers components 12 and 14, and the
// KeyServer knows its own address.
#include <gtest/gtest.h>

#include "app/static_setup.h"
#include "app/task_table.h"
#include "graphics/graphics_service.h"
#include "kernel/audio_task.h"
#include "kernel/component_registry.h"
#include "support/task_harness.h"
#include "ui/framework/key_server.h"
#include "ui/framework/menu_server.h"
#include "ui/framework/mode_server.h"
#include "ui/framework/page_manager.h"
#include "userdata/data_storage_task.h"

using namespace app;
using ui::framework::gKeyServer;
using ui::framework::gKeyServerMailbox;
using ui::framework::gMenuServerMailbox;
using ui::framework::gModeServer;
using ui::framework::gModeServerMailbox;
using ui::framework::gPageManager;

namespace framework_rows_test {
namespace {

int RowOf(tServiceStart start) {
  for (int16_t i = 0; i < kTaskTableRows; ++i) {
    if (kTaskTable[i].serviceStart == start) return i;
  }
  return -1;
}

// The table walk without the model choice in front of it.
void Walker() {
  RunInitialization(kTaskTable, kTaskTableRows);
}

// Starts the walk on the kernel; true once the walk has passed the
// framework's rows (the Alarms service, after them, has registered).
bool WalkTable(tTaskHarness& kernel) {
  kernel.Start(new tTask(kInitializationPriority, &Walker, nullptr, kInitializationStackBytes,
                         "Initialization"));
  return WaitUntil([] {
    tInterruptGuard bracket;
    return gComponentRegistry->ServerAddress(kAlarmsId).index >= 0;
  });
}

TEST(TaskTable, TheKeyServerAndMenuServerRowsRegisterTheirComponents) {
  int audio = -1;
  for (int16_t i = 0; i < kTaskTableRows; ++i) {
    if (kTaskTable[i].taskEntry == &AudioTask) audio = i;
  }
  const int keys = RowOf(&ui::framework::KeyServerStart);
  const int menus = RowOf(&ui::framework::MenuServerTask);
  ASSERT_GE(keys, 0);
  ASSERT_GE(menus, 0);
  EXPECT_EQ(kTaskTable[audio + 1].taskEntry, &userdata::DataStorageTask);
  EXPECT_EQ(keys, audio + 2);
  EXPECT_EQ(menus, RowOf(&GraphicsTask) + 1);
  for (int row : {keys, menus}) {
    EXPECT_EQ(kTaskTable[row].stackBuffer, nullptr);
    EXPECT_EQ(kTaskTable[row].stackSize, 0);
  }
  EXPECT_EQ(kTaskTable[keys].priority, 200);
  EXPECT_STREQ(kTaskTable[keys].name, "KeyServer");
  EXPECT_EQ(kTaskTable[menus].priority, 150);
  EXPECT_STREQ(kTaskTable[menus].name, "MenuServer");

  {
    tTaskHarness kernel(&StaticTearDown);
    StaticSetUp();
    ASSERT_TRUE(WalkTable(kernel));
    tInterruptGuard bracket;
    ASSERT_TRUE(gKeyServerMailbox);
    ASSERT_TRUE(gMenuServerMailbox);
    EXPECT_TRUE(
        gComponentRegistry->ServerAddress(kKeyServerId).IsEqual(gKeyServerMailbox->Address()));
    EXPECT_TRUE(gKeyServer->Address().IsEqual(gKeyServerMailbox->Address()));
    EXPECT_TRUE(
        gComponentRegistry->ServerAddress(kMenuServerId).IsEqual(gMenuServerMailbox->Address()));
    // Neither takes mail: the shared mailbox has no handler for them.
    EXPECT_EQ(gServiceHandlers[gKeyServerMailbox->Address().index], nullptr);
    EXPECT_EQ(gServiceHandlers[gMenuServerMailbox->Address().index], nullptr);
  }
  EXPECT_FALSE(gKeyServer.Built());
  EXPECT_FALSE(gKeyServerMailbox);
  EXPECT_FALSE(gMenuServerMailbox);
}

// The ModeServer follows the MenuServer and registers component 13, which
// the compositor waits for before the page manager builds the layouts; the
// static set-up builds it and the page manager and takes them down again.
TEST(TaskTable, TheModeServerRowFollowsTheMenuServerAndRegistersComponent13) {
  const int modes = RowOf(&ui::framework::ModeServerTask);
  ASSERT_GE(modes, 0);
  EXPECT_EQ(modes, RowOf(&ui::framework::MenuServerTask) + 1);
  EXPECT_EQ(kTaskTable[modes].stackBuffer, nullptr);
  EXPECT_EQ(kTaskTable[modes].priority, 150);
  EXPECT_STREQ(kTaskTable[modes].name, "ModeServer");

  {
    tTaskHarness kernel(&StaticTearDown);
    StaticSetUp();
    EXPECT_TRUE(gModeServer.Built());
    EXPECT_TRUE(gPageManager.Built());
    EXPECT_EQ(gModeServer->ModeCount(), 0);
    EXPECT_EQ(gPageManager->NextSerial(), 0);
    ASSERT_TRUE(WalkTable(kernel));
    tInterruptGuard bracket;
    ASSERT_TRUE(gModeServerMailbox);
    EXPECT_TRUE(
        gComponentRegistry->ServerAddress(kModeServerId).IsEqual(gModeServerMailbox->Address()));
    // It takes no mail.
    EXPECT_EQ(gServiceHandlers[gModeServerMailbox->Address().index], nullptr);
  }
  EXPECT_FALSE(gModeServer.Built());
  EXPECT_FALSE(gPageManager.Built());
  EXPECT_FALSE(gModeServerMailbox);
}

}  // namespace

}  // namespace framework_rows_test
