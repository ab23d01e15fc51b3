// The program's task table starts the DataSearch task (after DatabaseDrawing,
// before Compaction), which registers component 5 at its own mailbox; the
// static set-up binds the map database's notice of a map set change to the
// search cancels, which a reload raises before it waits for the searches
// still reading the maps to leave.
#include <gtest/gtest.h>

#include <atomic>

#include "app/static_setup.h"
#include "app/task_table.h"
#include "kernel/component_registry.h"
#include "kernel/containers.h"
#include "kernel/event_flags.h"
#include "kernel/system_lock.h"
#include "map/database_drawing.h"
#include "map/database_service.h"
#include "map/map_database.h"
#include "navigation/later_ports.h"
#include "search/data_search_port.h"
#include "search/data_search_task.h"
#include "search/search_cancel.h"
#include "support/task_harness.h"
#include "ui/pages/page_search_port.h"
#include "userdata/data_storage_task.h"

using namespace app;

namespace data_search_row_test {
namespace {

int RowOf(bool (*match)(const tTaskRow&)) {
  for (int16_t i = 0; i < kTaskTableRows; ++i) {
    if (match(kTaskTable[i])) return i;
  }
  return -1;
}

TEST(TaskTable, TheDataSearchRowStandsInItsPlaceWithItsPriorityAndStack) {
  const int row = RowOf([](const tTaskRow& r) { return r.taskEntry == &search::DataSearchTask; });
  const int drawing = RowOf([](const tTaskRow& r) { return r.taskEntry == &map::DatabaseDrawingTask; });
  const int compaction = RowOf([](const tTaskRow& r) { return r.taskEntry == &userdata::CompactionTask; });
  ASSERT_GE(row, 0);
  EXPECT_EQ(row, drawing + 1);
  EXPECT_EQ(row + 1, compaction);
  EXPECT_EQ(kTaskTable[row].priority, 30);
  EXPECT_EQ(kTaskTable[row].stackSize, 40000);
  EXPECT_NE(kTaskTable[row].stackBuffer, nullptr);
  EXPECT_STREQ(kTaskTable[row].name, "DataSearch");
}

void Walker() {
  RunInitialization(kTaskTable, kTaskTableRows);
}


// The registry's record of component 5, read on a task (under its mutex).
struct {
  tMailAddress address;
  tComponentInfo info;
  int16_t count = 0;
} gRegistration;
std::atomic<bool> gLooked{false};

// A search reading the maps: looks component 5 up, then stays inside the
// readers' gate until released. One task for both: the unit's own tasks
// and the harness's leave room for few more.
std::atomic<bool> gInside{false};
tEventFlags* gRelease = nullptr;
std::atomic<bool> gEnterGate{false};
void ReaderTask() {
  gComponentRegistry->Lookup(kDataSearchId, gRegistration.address, gRegistration.info);
  gRegistration.count = gComponentRegistry->Count(kDataSearchId);
  gLooked = true;
  while (!gEnterGate) TaskDelay(10);
  map::tBusyGuard busy(map::gMapDatabase->Busy());
  gInside = true;
  gRelease->Wait();
}

void AskReloadTask() {
  map::tDatabaseClient().ReloadMaps();
}

int32_t Waiters() {
  tInterruptGuard bracket;
  tSystemLockGuard lock;
  return map::gMapDatabase->Busy().Waiters();
}

TEST(TaskTable, TheDataSearchTaskRegistersAndAReloadRaisesTheCancelsBeforeItWaitsForTheSearches) {
  gInside = false;
  gLooked = false;
  gEnterGate = false;
  {
    tTaskHarness kernel(&StaticTearDown);
    StaticSetUp();
    tEventFlags release(1);
    gRelease = &release;
    kernel.Start(new tTask(kInitializationPriority, &Walker, nullptr, kInitializationStackBytes,
                           "Initialization"));
    ASSERT_TRUE(WaitUntil([] {
      tInterruptGuard bracket;
      return gComponentRegistry->ServerAddress(kDataSearchId).index >= 0 &&
             gComponentRegistry->ServerAddress(kDatabaseId).index >= 0;
    }));
    tTaskHarness::Run({new tTask(40, &ReaderTask, nullptr, 4096, "Reader")});
    ASSERT_TRUE(WaitUntil([] { return gLooked.load(); }));
    {
      tInterruptGuard bracket;
      ASSERT_TRUE(search::gDataSearchMailbox);
      EXPECT_TRUE(gRegistration.address.IsEqual(search::gDataSearchMailbox->Address()));
    }
    EXPECT_EQ(gRegistration.info.value[0], 3);
    EXPECT_EQ(gRegistration.info.value[1], 0);
    EXPECT_EQ(gRegistration.info.value[2], 0);
    EXPECT_EQ(gRegistration.count, 1);

    // A search inside the gate; then the cancels are clear and a request is
    // made, before the reload is asked.
    gEnterGate = true;
    ASSERT_TRUE(WaitUntil([] { return gInside.load(); }));
    search::tSearchCancel& cancel = search::SearchCancel();
    cancel.Clear();
    const uint32_t request = static_cast<uint32_t>(NextRequestNumber());
    const int32_t reloads = map::gMapDatabase->ReloadNumber();
    tTaskHarness::Run({new tTask(120, &AskReloadTask, nullptr, 4096, "Ask")});

    // The reload waits at the gate with every cancel raised past the request.
    ASSERT_TRUE(WaitUntil([] { return Waiters() == 1; }));
    EXPECT_TRUE(cancel.PointQueryAborted());
    EXPECT_TRUE(cancel.MapSearchCancelled());
    EXPECT_TRUE(cancel.NameSearchCancelled());
    EXPECT_GT(cancel.MapSearchStamp(), request);
    EXPECT_GT(cancel.NameSearchStamp(), request);
    EXPECT_EQ(map::gMapDatabase->ReloadNumber(), reloads);

    {
      tInterruptGuard bracket;
      release.Set(1);
    }
    EXPECT_TRUE(WaitUntil([&] {
      tInterruptGuard bracket;
      return map::gMapDatabase->ReloadNumber() > reloads;
    }));
    gRelease = nullptr;
  }
  search::SearchCancel().Clear();
  EXPECT_FALSE(search::gDataSearchMailbox);
}

TEST(StaticSetUp, TheSearchServiceIsBoundForTheNavigationSideAndThePages) {
  {
    tTaskHarness kernel(&StaticTearDown);
    StaticSetUp();
    EXPECT_NE(dynamic_cast<search::tDataSearchPortBinding*>(navigation::LaterPorts().dataSearch), nullptr);
    EXPECT_NE(dynamic_cast<search::tPageSearchPortBinding*>(ui::pages::PageSearchPort()), nullptr);
  }
  EXPECT_EQ(ui::pages::PageSearchPort(), nullptr);
  EXPECT_EQ(navigation::LaterPorts().dataSearch, nullptr);
}

}  // namespace
}  // namespace data_search_row_test
