#include "app/static_setup.h"

#include <gtest/gtest.h>

#include "app/task_table.h"
#include "app/tide_binding.h"
#include "charts/glue/chart_glue.h"
#include "host/serial_ports.h"
#include "kernel/audio_sound_port.h"
#include "kernel/debug_trace.h"
#include "kernel/mailbox.h"
#include "kernel/service_ports.h"
#include "kernel/settings_store.h"
#include "kernel/tick.h"
#include "map/station_symbols.h"
#include "storage/flash_manager.h"
#include "ui/controls/coordinate_field.h"
#include "ui/controls/entry_charsets.h"
#include "kernel/alarms.h"
#include "ui/framework/group_manager.h"
#include "ui/framework/key_server.h"
#include "ui/framework/menu_server.h"
#include "userdata/data_storage_task.h"

using namespace app;

namespace {

void SomeHandler(tMessageRef&) {}

TEST(StaticSetUp, BuildsTheGlobalsClearsTheTablesAndBindsTheTickDutiesThatExist) {
  tMailbox leftOver;
  gServiceHandlers[leftOver.Address().index] = &SomeHandler;
  ASSERT_FALSE(gSerialPorts.Built());
  ASSERT_FALSE(gEntryCharSets.Built());

  StaticSetUp();
  EXPECT_TRUE(gSerialPorts.Built());
  EXPECT_FALSE(gSerialPorts->IsOpen(0));
  ASSERT_TRUE(gEntryCharSets.Built());
  EXPECT_EQ(gEntryCharSets->Get(0, kEntryLatitude).Length(), 2);
  // The grid coordinate digits carry the grids' valid areas: British
  // eastings 0..700000, New Zealand northings 4000000..7999999.
  EXPECT_EQ(CoordinateFormatEntry(8, 1).segments[0].maximum, 700000);
  EXPECT_EQ(CoordinateFormatEntry(12, 1).segments[0].minimum, 4000000);
  EXPECT_EQ(CoordinateFormatEntry(12, 1).segments[0].maximum, 7999999);
  // The window framework: the KeyServer with no subscriber, no menu open.
  ASSERT_TRUE(ui::framework::gKeyServer.Built());
  EXPECT_EQ(ui::framework::gKeyServer->SubscriberCount(), 0);
  ASSERT_TRUE(ui::framework::gMenuServer.Built());
  EXPECT_EQ(ui::framework::gMenuServer->GetCurrentMenu(), ui::framework::kNoMenuOpen);
  EXPECT_EQ(gMailboxRegistry.RegisteredCount(), 0);
  EXPECT_EQ(gMailboxRegistry.NextFreeSlot(), 0);
  for (tServiceHandler h : gServiceHandlers) EXPECT_EQ(h, nullptr);
  EXPECT_EQ(gTickHooks.mailTimeoutScan, &ScanMailTimeouts);
  EXPECT_EQ(gTickHooks.pollSerialPorts, &PollSerialPorts);
  // The 100 ms duty flushes the debug trace out on serial port 1.
  ASSERT_NE(gTickHooks.eventGeneratorTick, nullptr);
  ResetDebugTrace();
  SetDebugOutput(true);
  DebugPrintf("flushed %d", 1);
  EXPECT_EQ(PeekDebugTraceLines().size(), 1u);
  gTickHooks.eventGeneratorTick();
  EXPECT_TRUE(PeekDebugTraceLines().empty());
  SetDebugOutput(false);
  // The services' sounds go to the Audio service.
  EXPECT_NE(dynamic_cast<tAudioSoundPort*>(GetSoundPort()), nullptr);
  // The storage manager stands with the program's device table (the card
  // reader, the card folder, the removable drive, the ROM) and is polled
  // once a second.
  ASSERT_TRUE(storage::gFlash.Built());
  ASSERT_NE(storage::gFlash->DevicePointer(0), nullptr);
  EXPECT_EQ(storage::gFlash->DevicePointer(0)->Kind(), storage::kCardKind);
  ASSERT_NE(storage::gFlash->DevicePointer(3), nullptr);
  EXPECT_EQ(storage::gFlash->DevicePointer(3)->Kind(), storage::kRomKind);
  ASSERT_NE(storage::gFlash->DevicePointer(1), nullptr);
  EXPECT_EQ(storage::gFlash->DevicePointer(1)->Kind(), storage::kDriveKind);
  EXPECT_EQ(storage::gFlash->DevicePointer(2)->Instance(), 1);
  EXPECT_EQ(storage::FlashCache(), &storage::gFlash->Cache);
  EXPECT_EQ(gTickHooks.flashSecondTick, &storage::FlashSecondTick);
  // The user data store stands, not yet started, and serves the settings
  // seam of the services below it.
  ASSERT_TRUE(userdata::gUserData.Built());
  EXPECT_FALSE(userdata::gUserData->store.Started());
  EXPECT_EQ(GetSettingsStore(), &userdata::gUserData->settingsSeam);
  // The map's station symbols ask the tide service's predictors.
  EXPECT_NE(dynamic_cast<tStationPredictors*>(&map::StationServices()), nullptr);
  // The chart engine's globals: an empty chart file table, every stream
  // slot closed, the engine-wide lock free.
  ASSERT_TRUE(charts::glue::gChartGlue.Built());
  EXPECT_EQ(charts::glue::gChartGlue->fileCount, 0);
  for (const charts::glue::ChartStreamSlot& s : charts::glue::gChartGlue->slots) {
    EXPECT_EQ(s.openIndex, -1);
    EXPECT_TRUE(s.file.IsClosed());
  }
  EXPECT_EQ(charts::glue::gChartGlue->engineMutex.Owner(), nullptr);

  StaticTearDown();
  EXPECT_FALSE(charts::glue::gChartGlue.Built());
  EXPECT_EQ(dynamic_cast<tStationPredictors*>(&map::StationServices()), nullptr);
  EXPECT_FALSE(userdata::gUserData.Built());
  EXPECT_EQ(GetSettingsStore(), nullptr);
  EXPECT_EQ(GetSoundPort(), nullptr);
  EXPECT_FALSE(gSerialPorts.Built());
  EXPECT_FALSE(gEntryCharSets.Built());
  EXPECT_FALSE(ui::framework::gKeyServer.Built());
  EXPECT_FALSE(ui::framework::gMenuServer.Built());
  EXPECT_EQ(gTickHooks.mailTimeoutScan, nullptr);
  EXPECT_EQ(gTickHooks.pollSerialPorts, nullptr);
  EXPECT_FALSE(storage::gFlash.Built());
  EXPECT_EQ(gTickHooks.flashSecondTick, nullptr);
  // Without the object the tick's serial duty does nothing.
  PollSerialPorts();
}

}  // namespace

namespace {

// The test switches' state reaches the compositor's test mode, and their
// alarms-off clears the Alarms service's enable flag: an alarm shown then is
// not kept.
TEST(StaticSetUp, TestSwitchStateReachesTheCompositorAndTheAlarms) {
  for (bool alarmsOff : {false, true}) {
    SCOPED_TRACE(alarmsOff);
    StaticSetUp();
    tTestSwitchState state;
    if (alarmsOff) {
      state.SetTestMode(kTestModeLcd);
      state.SwitchAlarmsOff();
    }
    ApplyTestSwitchState(state);
    ASSERT_TRUE(ui::framework::gGroupManager.Built());
    EXPECT_EQ(ui::framework::gGroupManager->TestMode(), alarmsOff ? kTestModeLcd : kTestModeNormal);
    gAlarms->Show(1, 1, tParamListRef(), 0, tString::FromText("Alarm"), -1);
    EXPECT_EQ(gAlarms->Count(), alarmsOff ? 0 : 1);
    gAlarms->ClearAll();
    StaticTearDown();
  }
}

}  // namespace
