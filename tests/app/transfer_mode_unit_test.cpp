// The end of the data transfer mode on the whole unit: started with "TEST"
// (test mode 1: the test layout shown, alarms held back, the tests flag
// stored), the port the search service's receipt of a user data image
// calls brings the unit back to its pages as a normal start shows them.
#include <gtest/gtest.h>

#include <atomic>

#include "kernel/settings_store.h"
#include "kernel/tests_service.h"
#include "ui/framework/group_manager.h"
#include "unit_fixture.h"
#include "unit_store.h"
#include "userdata/transfer_image.h"

using namespace kernel;

namespace app::testing {
namespace {

using ui::framework::gGroupManager;

std::atomic<bool> gPortBound{false};

void LeaveTransferModeTask() {
  userdata::tTransferModePort* port = userdata::TransferModePort();
  gPortBound = port != nullptr;
  if (port) port->LeaveTransferMode();
}

TEST(TransferModeUnit, LeavingTheTransferModeShowsTheModelsFirstPageWithAlarmsOn) {
  tUnitRun unit;
  ASSERT_TRUE(unit.Start({"TEST"}));
  ASSERT_EQ(gGroupManager->TestMode(), 1);
  ASSERT_EQ(gGroupManager->CurrentGroup(), 4);
  ASSERT_FALSE(gGroupManager->AlarmsAllowed());
  ASSERT_TRUE(gTests->TestFlag());

  ASSERT_TRUE(unit.RunOnTask(&LeaveTransferModeTask));
  ASSERT_TRUE(gPortBound);
  ASSERT_TRUE(unit.StepUntil([] { return gGroupManager->AlarmsAllowed(); }));
  ASSERT_TRUE(unit.Settle());
  EXPECT_EQ(gGroupManager->TestMode(), 0);
  EXPECT_EQ(gGroupManager->CurrentGroup(), 1);
  EXPECT_EQ(gGroupManager->CurrentLayout(), 0);
  EXPECT_FALSE(gTests->TestFlag());
  ASSERT_EQ(unit.Close(), 0);

  // The cleared flag was committed: the store says so on its own.
  tOpenStore store(unit.MemoryFile());
  ASSERT_TRUE(store.started);
  uint8_t flag = 1;
  EXPECT_TRUE(LoadSettingsRecordWith(kTestFlagRecord, [&](tStream& s) { s.ReadByte(flag); }));
  EXPECT_EQ(flag, 0);
}

}  // namespace
}  // namespace app::testing
