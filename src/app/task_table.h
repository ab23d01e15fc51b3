#pragma once
// The task table and the Initialization task.
//
// The Initialization task (priority 250, the first task to run) walks the
// table in order. A row with a stack becomes a task of its own; all of them
// but ComponentServer (255) stay ready without running until the
// Initialization task blocks, so every service row's start-up routine runs
// first. A row without a stack is a service without a task: its start-up
// routine forwards the service's mailbox to the Initialization task's shared
// mailbox and hands back its handler, and from then on the Initialization
// task serves that shared mailbox for all of them, passing each message to the
// handler of the service it was addressed to.
//
// Each subsystem adds its own row when it is built, in the place the table
// gives it.

#include <cstdint>

#include "app/layer.h"
#include "kernel/mailbox.h"
#include "kernel/service_init.h"
#include "kernel/task.h"

namespace app {

struct tTaskRow {
  int32_t priority;            // 0..255; unused for a service row
  tTaskEntry taskEntry;        // a task row's entry
  tServiceStart serviceStart;  // a service row's start-up routine
  void* stackBuffer;           // null marks a service row
  int32_t stackSize;           // bytes; 0 for a service row
  const char* name;
};

extern const tTaskRow kTaskTable[];
extern const int16_t kTaskTableRows;

inline constexpr uint8_t kInitializationPriority = 250;
inline constexpr int32_t kInitializationStackBytes = 10240;

// Entry of the task "Initialization": the program's table.
void InitializationTask();

// What InitializationTask does, for any table: creates the tasks, runs the
// service start-up routines in table order, then serves the shared mailbox
// for ever. Returns only when the table has no service row (or no shared
// mailbox could be had), so that the task ends.
void RunInitialization(const tTaskRow* rows, int16_t count);

// Tests: the DataSearch row starts entry instead of the search task (a
// recorder that registers as component 5 in its place); null restores the
// real task. Set before the unit starts.
void ReplaceDataSearchTaskForTest(tTaskEntry entry);

// The service handlers by the registry index of each service's own mailbox;
// mail stamped with an index that has none is dropped.
extern tServiceHandler gServiceHandlers[kMailboxSlots];
void ClearServiceHandlers();

}  // namespace app
