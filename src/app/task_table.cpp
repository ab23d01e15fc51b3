/*
 * Builds the program's tasks and services from one constant table and then becomes the message
 * loop for those services. RunInitialization walks the rows on the calling task: a row with a
 * stack is turned into a task and started, while any other row runs its start-up routine at once
 * and leaves a handler in gServiceHandlers. When the walk is over, ServeSharedMailbox takes mail
 * from the one mailbox the services share and uses the index stamped on each message to pick the
 * handler. Handlers therefore run one after another on this task, and a slow one delays the rest.
 */
#include "app/task_table.h"

#include <new>

#include "graphics/graphics_service.h"
#include "host/model_table.h"
#include "kernel/alarms.h"
#include "kernel/audio_task.h"
#include "kernel/component_registry.h"
#include "kernel/idle.h"
#include "kernel/tests_service.h"
#include "map/database_drawing.h"
#include "map/database_service.h"
#include "map/plotter.h"
#include "map/plotter_drawing.h"
#include "navigation/e6b.h"
#include "navigation/event_generator.h"
#include "navigation/navigation_service.h"
#include "navigation/sun_moon_service.h"
#include "positioning/gps_service.h"
#include "positioning/serial_server.h"
#include "platform/thread.h"
#include "search/airspace_alerts.h"
#include "search/data_search_task.h"
#include "storage/flash_manager.h"
#include "ui/framework/group_manager.h"
#include "ui/framework/key_server.h"
#include "ui/framework/menu_server.h"
#include "ui/framework/mode_server.h"
#include "ui/framework/window_calculation.h"
#include "userdata/data_storage_task.h"

namespace app {

// Filled while RunInitialization walks the table and read by ServeSharedMailbox after the walk, on
// the same task. A null entry means that mail for that index is dropped.
tServiceHandler gServiceHandlers[kMailboxSlots] = {};

namespace {

// Null means that the entry in the table is used.
tTaskEntry gDataSearchReplacement = nullptr;

// The substitution is made here because the table is constant. It matches on the entry function,
// not on the row's name or position, so the row keeps its priority, stack and name.
tTaskEntry EntryOf(const tTaskRow& row) {
  if (row.taskEntry == &search::DataSearchTask && gDataSearchReplacement) return gDataSearchReplacement;
  return row.taskEntry;
}

// The unit's stacks. The host gives every task thread a stack of its own; a
// row's buffer marks it as a task and keeps the size the unit had.
alignas(4) uint8_t gIdleStack[kIdleStackBytes];
alignas(4) uint8_t gComponentServerStack[kComponentServerStackBytes];
alignas(4) uint8_t gAudioStack[kAudioStackBytes];
alignas(4) uint8_t gEventGeneratorStack[navigation::kEventGeneratorStackBytes];
alignas(4) uint8_t gFlashStack[storage::kFlashStackBytes];
alignas(4) uint8_t gDataStorageStack[userdata::kDataStorageStackBytes];
alignas(4) uint8_t gCompactionStack[userdata::kCompactionStackBytes];
alignas(4) uint8_t gFlashProgrammerStack[storage::kFlashProgrammerStackBytes];
alignas(4) uint8_t gGroupManagerStack[ui::framework::kGroupManagerStackBytes];
alignas(4) uint8_t gPlotterStack[map::kPlotterStackBytes];
alignas(4) uint8_t gPlotterDrawingStack[map::kPlotterDrawingStackBytes];
alignas(4) uint8_t gWindowCalculationStack[ui::framework::kWindowCalculationStackBytes];
alignas(4) uint8_t gDatabaseStack[map::kDatabaseStackBytes];
alignas(4) uint8_t gDatabaseDrawingStack[map::kDatabaseDrawingStackBytes];
alignas(4) uint8_t gDataSearchStack[search::kDataSearchStackBytes];
alignas(4) uint8_t gAirspaceSearchingStack[search::kAirspaceSearchingStackBytes];

// Runs without end. The caller must keep the mailbox alive for as long as the loop runs, and the
// mailbox must already have an address.
void ServeSharedMailbox(tMailbox& shared) {
  tMessageRef message;
  for (;;) {
    // Only a time-out can end a wait without mail, and this one has none.
    if (shared.Wait(kNoTimeout) != kMailOk) continue;
    // A wait that reports mail does not by itself deliver a message, so a failed take goes back to
    // waiting and the message is not touched.
    if (shared.Take(message) != kMailOk) continue;
    // The index is signed and comes from the message, so both bounds are checked before it is used
    // as a subscript: -1 and kMailboxSlots are both refused.
    const int16_t index = message->mailboxIndex;
    if (index >= 0 && index < kMailboxSlots && gServiceHandlers[index]) {
      gServiceHandlers[index](message);
    }
    // The reference is declared outside the loop, so without this the last message would stay held
    // during the next wait, which has no time limit.
    message.Reset();
  }
}

}  // namespace

// Position decides the order of creation and start-up; the priority column does not. Each row
// fills one of the two entry columns, and it must be the one that matches its stack column, since
// the stack alone decides which is used.
const tTaskRow kTaskTable[] = {
    {kIdlePriority, &IdleTask, nullptr, gIdleStack, sizeof gIdleStack, "Idle"},
    {kComponentServerPriority, &ComponentServerTask, nullptr, gComponentServerStack,
     sizeof gComponentServerStack, "ComponentServer"},
    {kAudioPriority, &AudioTask, nullptr, gAudioStack, sizeof gAudioStack, "Audio"},
    // Before every service row: a service whose start-up reads a setting
    // waits, on the Initialization task, for this task to start the store.
    {userdata::kDataStoragePriority, &userdata::DataStorageTask, nullptr, gDataStorageStack,
     sizeof gDataStorageStack, "DataStorage"},
    {ui::framework::kKeyServerPriority, nullptr, &ui::framework::KeyServerStart, nullptr, 0,
     "KeyServer"},
    {storage::kFlashPriority, &storage::FlashTask, nullptr, gFlashStack, sizeof gFlashStack,
     "Flash"},
    {storage::kFlashProgrammerPriority, &storage::FlashProgrammerTask, nullptr,
     gFlashProgrammerStack, sizeof gFlashProgrammerStack, "FlashProgrammer"},
    {kTestsServicePriority, nullptr, &TestsTask, nullptr, 0, "Tests"},
    {kGraphicsServicePriority, nullptr, &GraphicsTask, nullptr, 0, "Graphics"},
    {ui::framework::kMenuServerPriority, nullptr, &ui::framework::MenuServerTask, nullptr, 0,
     "MenuServer"},
    {ui::framework::kModeServerPriority, nullptr, &ui::framework::ModeServerTask, nullptr, 0,
     "ModeServer"},
    {navigation::kEventGeneratorPriority, &navigation::EventGeneratorTask, nullptr,
     gEventGeneratorStack, sizeof gEventGeneratorStack, "EventGenerator"},
    {kAlarmsServicePriority, nullptr, &AlarmsTask, nullptr, 0, "Alarms"},
    {positioning::kSerialServerPriority, nullptr, &positioning::SerialServerTask, nullptr, 0,
     "SerialServer"},
    {positioning::kGpsPriority, nullptr, &positioning::GpsTask, nullptr, 0, "GPS"},
    {navigation::kNavigationServicePriority, nullptr, &navigation::NavigationTask, nullptr, 0,
     "Navigation"},
    {navigation::kE6BServicePriority, nullptr, &navigation::E6BTask, nullptr, 0, "E6B"},
    {navigation::kSunMoonServicePriority, nullptr, &navigation::SunMoonTask, nullptr, 0,
     "SunMoon"},
    {map::kPlotterPriority, &map::PlotterTask, nullptr, gPlotterStack, sizeof gPlotterStack,
     "Plotter"},
    {ui::framework::kGroupManagerPriority, &ui::framework::GroupManagerTask, nullptr,
     gGroupManagerStack, sizeof gGroupManagerStack, "GroupManager"},
    {ui::framework::kWindowCalculationPriority, &ui::framework::WindowCalculationTask, nullptr,
     gWindowCalculationStack, sizeof gWindowCalculationStack, "WindowCalculation"},
    {map::kDatabasePriority, &map::DatabaseTask, nullptr, gDatabaseStack, sizeof gDatabaseStack,
     "Database"},
    {map::kPlotterDrawingPriority, &map::PlotterDrawingTask, nullptr, gPlotterDrawingStack,
     sizeof gPlotterDrawingStack, "PlotterDrawing"},
    {map::kDatabaseDrawingPriority, &map::DatabaseDrawingTask, nullptr, gDatabaseDrawingStack,
     sizeof gDatabaseDrawingStack, "DatabaseDrawing"},
    {search::kDataSearchPriority, &search::DataSearchTask, nullptr, gDataSearchStack,
     sizeof gDataSearchStack, "DataSearch"},
    {userdata::kCompactionPriority, &userdata::CompactionTask, nullptr, gCompactionStack,
     sizeof gCompactionStack, "Compaction"},
    {search::kAirspaceSearchingPriority, &search::AirspaceSearchingTask, nullptr,
     gAirspaceSearchingStack, sizeof gAirspaceSearchingStack, "AirspaceSearching"},
};
// Must stand in this file, where the array's bound is known; the header declares the table without
// one, so sizeof would not compile there.
const int16_t kTaskTableRows = sizeof kTaskTable / sizeof kTaskTable[0];

// Read once, when the DataSearch row is turned into a task, so a later call does not change a task
// that is already running.
void ReplaceDataSearchTaskForTest(tTaskEntry entry) {
  gDataSearchReplacement = entry;
}

// RunInitialization does not clear the table first, so handlers from an earlier run stay in place
// unless this is called.
void ClearServiceHandlers() {
  for (tServiceHandler& handler : gServiceHandlers) handler = nullptr;
}

// For a task row followed by two service rows, the task is started, the first service row creates
// the shared mailbox, the second reuses it, and the loop then serves both.
void RunInitialization(const tTaskRow* rows, int16_t count) {
  tMailboxRef shared;
  bool serviceRows = false;
  for (int16_t i = 0; i < count; ++i) {
    const tTaskRow& row = rows[i];
    if (row.stackBuffer) {
      // A task the heap cannot hold is left out.
      tTask* task = new (std::nothrow) tTask(static_cast<uint8_t>(row.priority), EntryOf(row),
                                             row.stackBuffer, row.stackSize, row.name);
      if (task) StartTask(task);
      continue;
    }
    // Created at the first service row, so a table of tasks alone makes no mailbox. The flag is
    // set before the allocation, so a failure is not retried: the remaining services still start,
    // with a null mailbox, and the function returns after the walk.
    if (!serviceRows) {
      serviceRows = true;
      shared.Assign(new (std::nothrow) tMailbox());
    }
    // A fresh structure for each row, so that one service's index and handler cannot carry over to
    // the next.
    tServiceInit init;
    init.sharedMailbox = shared;
    if (row.serviceStart) row.serviceStart(init);
    // An index outside the slots registers nothing. If two services report the same index, the
    // later row's handler replaces the earlier one.
    if (init.mailboxIndex >= 0 && init.mailboxIndex < kMailboxSlots) {
      gServiceHandlers[init.mailboxIndex] = init.handler;
    }
  }
  // Nothing can be delivered to a shared mailbox that has no address.
  if (!serviceRows || !shared || shared->Address().index < 0) return;
  // The local reference keeps the mailbox alive, since this call does not return.
  ServeSharedMailbox(*shared);
}

void InitializationTask() {
  {
    // The model is chosen before any service starts, since their defaults
    // depend on it; the window may ask first, on its own thread, under the
    // model table's host lock, which this task must not be parked holding.
    platform::NoParkRegion region;
    // The inner block ends the no-park region here, before RunInitialization, whose message loop
    // has to be able to park this task.
    SelectModel();
  }
  RunInitialization(kTaskTable, kTaskTableRows);
}

}  // namespace app
