#include "kernel/task.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "kernel/debug_trace.h"
#include "kernel/host_port.h"
#include "kernel/interrupt.h"
#include "kernel/kernel_internal.h"
#include "kernel/system_lock.h"
#include "kernel/tick.h"
#include "platform/clock.h"

namespace kernel {

tTaskList gReadyTasks;
tTaskList gWaitingTasks;
tTaskList gDelayedTasks;
tTask* gCurrentTask = nullptr;
int16_t gInterruptNesting = 0;
uint8_t gTimeSlice = 0;
const char* gTaskNames[kMaxTasks + 1] = {};

tCpuStatistics gCpuStatistics;

namespace {

int32_t gNextTaskNumber = 0;
// Every task created, by task number, so that a test kernel can be taken down.
tTask* gAllTasks[kMaxTasks + 1] = {};

// The tasks that have a timed temporary priority.
struct tRaisedTaskList {
  int32_t count = 0;
  int32_t capacity = 0;
  tTask** elements = nullptr;
};
tRaisedTaskList gRaisedTasks;

uint32_t gTaskSwitches = 0;

// Raised by every start of the counting; a charge that finds the statistics
// of an older start begins them afresh.
std::atomic<uint32_t> gStatisticsEpoch{0};
std::atomic<bool> gStatisticsWanted{false};
std::atomic<bool> gTaskStatistics{false};

void TaskThreadStart(void* arg);

// The current task gives the processor to the head of the ready list; it has
// already been put where it belongs (ready, waiting or delayed list).
// The task becomes the running one; the outgoing one has already been put
// where it belongs (ready, waiting or delayed list).
void SwitchTo(tTask* outgoing, tTask* incoming) {
  TaskBlock(incoming).state = tTaskState::kRunning;
  gCurrentTask = incoming;
  if (CpuStatisticsOn()) ChargeCpuTime(outgoing->TaskNumber());
  SwitchTask(outgoing, incoming);
}

void SwitchToReadyHead(tTask* outgoing) {
  tTask* next = gReadyTasks.PopHead();
  if (!next) KernelFatal("kernel: no ready task to run (the Idle task must never block)");
  SwitchTo(outgoing, next);
}

void PreemptCurrentBy(tTask* task) {
  tTask* outgoing = gCurrentTask;
  MakeReady(outgoing);
  SwitchTo(outgoing, task);
}

bool MayPreempt(const tTask* task) {
  return gInterruptNesting == 0 && gCurrentTask && task->Priority() > gCurrentTask->Priority();
}

void RemoveRaised(int32_t index) {
  gRaisedTasks.elements[index] = gRaisedTasks.elements[gRaisedTasks.count - 1];
  gRaisedTasks.count -= 1;
}

void AddRaised(tTask* task) {
  for (int32_t i = 0; i < gRaisedTasks.count; ++i) {
    if (gRaisedTasks.elements[i] == task) return;
  }
  if (gRaisedTasks.count == gRaisedTasks.capacity) {
    const int32_t capacity = gRaisedTasks.count + gRaisedTasks.count / 2 + 1;
    auto** grown = static_cast<tTask**>(MemAlloc(capacity * static_cast<int32_t>(sizeof(tTask*))));
    if (!grown) return;  // the raise then lasts until RestorePriority
    for (int32_t i = 0; i < gRaisedTasks.count; ++i) grown[i] = gRaisedTasks.elements[i];
    MemFree(gRaisedTasks.elements);
    gRaisedTasks.elements = grown;
    gRaisedTasks.capacity = capacity;
  }
  gRaisedTasks.elements[gRaisedTasks.count++] = task;
}

// The entry returned: runs on the ending task's thread and returns with the
// lock held (the thread's start routine leaves it).
void TaskExit() {
  EnterSystemLock();
  tTask* ended = gCurrentTask;
  TaskBlock(ended).state = tTaskState::kEnded;
  tTask* next = gReadyTasks.PopHead();
  if (!next) KernelFatal("kernel: no ready task to run after a task ended");
  TaskBlock(next).state = tTaskState::kRunning;
  gCurrentTask = next;
  CountTaskSwitch();
  if (CpuStatisticsOn()) ChargeCpuTime(ended->TaskNumber());
  TaskBlock(next).thread.Resume();
}

void TaskThreadStart(void* arg) {
  tTask* task = static_cast<tTask*>(arg);
  NameHostThread(task->Name());
  // A task thread may be parked at any instruction: its C++ allocations come
  // from the program heap, never from the C library's allocator.
  HeapRouteThisThread(true);
  TaskBlock(task).entry();
  TaskExit();
  LeaveSystemLock();
}

}  // namespace

void KernelFatal(const char* message) {
  ssize_t ignored = write(2, message, std::strlen(message));
  ignored = write(2, "\n", 1);
  (void)ignored;
  abort();
}

bool CpuStatisticsOn() {
  return GetDebugOutput() || gStatisticsWanted.load(std::memory_order_relaxed) ||
         gTaskStatistics.load(std::memory_order_relaxed);
}

void SetTaskStatisticsEnabled(bool on) {
  if (gTaskStatistics.exchange(on, std::memory_order_relaxed) != on && on) {
    RestartCpuStatistics();
  }
}

bool TaskStatisticsEnabled() {
  return gTaskStatistics.load(std::memory_order_relaxed);
}

void SetCpuStatisticsWanted(bool on) {
  if (gStatisticsWanted.exchange(on, std::memory_order_relaxed) != on && on) {
    RestartCpuStatistics();
  }
}

void RestartCpuStatistics() {
  gStatisticsEpoch.fetch_add(1, std::memory_order_relaxed);
}

void CountTaskSwitch() {
  gTaskSwitches += 1;
}
uint32_t GetTaskSwitchCount() {
  tSystemLockGuard guard;
  return gTaskSwitches;
}

tTask* CurrentTask() {
  return gCurrentTask;
}
int16_t InterruptNesting() {
  return gInterruptNesting;
}
int16_t ReadyTaskCount() {
  return gReadyTasks.count;
}

void tTaskList::Insert(tTask* task) {
  tTaskBlock& t = TaskBlock(task);
  tTask* at = head;
  while (at && at->Priority() >= t.priority) at = TaskBlock(at).next;
  t.next = at;
  if (at) {
    t.previous = TaskBlock(at).previous;
    TaskBlock(at).previous = task;
  } else {
    t.previous = tail;
    tail = task;
  }
  if (t.previous) {
    TaskBlock(t.previous).next = task;
  } else {
    head = task;
  }
  count = static_cast<int16_t>(count + 1);
}

void tTaskList::Unlink(tTask* task) {
  tTaskBlock& t = TaskBlock(task);
  if (t.previous) {
    TaskBlock(t.previous).next = t.next;
  } else {
    head = t.next;
  }
  if (t.next) {
    TaskBlock(t.next).previous = t.previous;
  } else {
    tail = t.previous;
  }
  t.next = nullptr;
  t.previous = nullptr;
  count = static_cast<int16_t>(count - 1);
}

tTask* tTaskList::PopHead() {
  tTask* task = head;
  if (task) Unlink(task);
  return task;
}

tTask::tTask(uint8_t priority, tTaskEntry entry, void* stackBuffer, int32_t stackSize,
             const char* name) {
  tTaskBlock& b = block_;
  b.priority = b.normalPriority = b.basePriority = priority;
  b.entry = entry;
  b.stackSize = (reinterpret_cast<uintptr_t>(stackBuffer) % 4 != 0) ? stackSize - 4 : stackSize;
  std::strncpy(b.name, name ? name : "", sizeof b.name - 1);

  EnterSystemLock();
  if (gNextTaskNumber == 0) {
    gTaskNames[0] = "IRQ";
    gNextTaskNumber = 1;
  }
  const bool numbered = gNextTaskNumber <= kMaxTasks;
  if (numbered) {
    b.taskNumber = gNextTaskNumber++;
    gTaskNames[b.taskNumber] = b.name;
    gAllTasks[b.taskNumber] = this;
  }
  LeaveSystemLock();
  if (!numbered) {
    b.state = tTaskState::kEnded;
    DebugPrintf("Too many tasks - %s", b.name);
    return;
  }
  if (!CreateTaskThread(this, &TaskThreadStart, this)) {
    b.state = tTaskState::kEnded;
    DebugPrintf("Task thread not created - %s", b.name);
    return;
  }
  b.hasThread = true;
}

void MakeReady(tTask* task) {
  TaskBlock(task).state = tTaskState::kReady;
  gReadyTasks.Insert(task);
  WakeIdleTick();
}

void StartFirstTask(tTask* task) {
  if (!task || !task->HasThread()) return;
  EnterSystemLock();
  gCurrentTask = task;
  TaskBlock(task).state = tTaskState::kRunning;
  TaskBlock(task).thread.Resume();
  LeaveSystemLock();
}

void StartTask(tTask* task) {
  if (!task || !task->HasThread()) return;
  EnterSystemLock();
  if (task->State() != tTaskState::kNew) {
    LeaveSystemLock();
    return;
  }
  if (MayPreempt(task)) {
    PreemptCurrentBy(task);
    return;
  }
  MakeReady(task);
  LeaveSystemLock();
}

void BlockCurrentTask(tWaitReason reason) {
  tTask* blocked = gCurrentTask;
  if (!blocked || gInterruptNesting != 0) KernelFatal("kernel: BlockCurrentTask outside a task");
  TaskBlock(blocked).waitReason = reason;
  TaskBlock(blocked).state = tTaskState::kWaiting;
  gWaitingTasks.Insert(blocked);
  SwitchToReadyHead(blocked);
}

void MakeTaskReady(tTask* task) {
  // With no task running the kernel is down (its tasks freed) or not yet
  // up (nothing waits): a serial port's thread delivering mail until the
  // ports close would otherwise put a freed task on the next ready list.
  if (!gCurrentTask) return;
  if (task->State() != tTaskState::kWaiting) return;
  gWaitingTasks.Unlink(task);
  MakeReady(task);
}

void WakeTask(tTask* task) {
  if (task->State() != tTaskState::kWaiting) {
    LeaveSystemLock();
    return;
  }
  gWaitingTasks.Unlink(task);
  if (MayPreempt(task)) {
    PreemptCurrentBy(task);
    return;
  }
  MakeReady(task);
  LeaveSystemLock();
}

void ResortTask(tTask* task) {
  tTaskList* list = nullptr;
  switch (task->State()) {
    case tTaskState::kReady:
      list = &gReadyTasks;
      break;
    case tTaskState::kWaiting:
      list = &gWaitingTasks;
      break;
    case tTaskState::kDelayed:
      list = &gDelayedTasks;
      break;
    default:
      return;
  }
  list->Unlink(task);
  list->Insert(task);
}

void TaskYield() {
  tTask* head = gReadyTasks.head;
  if (!head || !MayPreempt(head)) {
    LeaveSystemLock();
    return;
  }
  tTask* outgoing = gCurrentTask;
  MakeReady(outgoing);
  SwitchToReadyHead(outgoing);
}

void TaskDelay(int32_t ms) {
  EnterSystemLock();
  tTask* task = gCurrentTask;
  if (!task || gInterruptNesting != 0) KernelFatal("kernel: TaskDelay outside a task");
  // Truncated toward zero and kept in 16 bits, as the unit counts it.
  const uint16_t ticks = static_cast<uint16_t>(ms / 100);
  TaskBlock(task).delayLeft = ticks;
  if (ticks == 0) {
    TaskYield();
    return;
  }
  TaskBlock(task).state = tTaskState::kDelayed;
  gDelayedTasks.Insert(task);
  SwitchToReadyHead(task);
}

void SetTemporaryPriority(uint8_t priority, int32_t ms) {
  EnterSystemLock();
  tTask* task = gCurrentTask;
  if (!task || gInterruptNesting != 0) KernelFatal("kernel: SetTemporaryPriority outside a task");
  tTaskBlock& b = TaskBlock(task);
  if (priority == b.normalPriority) {
    LeaveSystemLock();
    return;
  }
  b.basePriority = priority;
  b.temporaryTimeLeft = ms - 99;
  if (ms != -1) AddRaised(task);
  if (b.mutexesHeld == 0) {
    b.priority = priority;
    TaskYield();
    return;
  }
  LeaveSystemLock();
}

void RestorePriority() {
  EnterSystemLock();
  tTask* task = gCurrentTask;
  if (!task || gInterruptNesting != 0) KernelFatal("kernel: RestorePriority outside a task");
  tTaskBlock& b = TaskBlock(task);
  b.basePriority = b.normalPriority;
  b.temporaryTimeLeft = -1;
  if (b.mutexesHeld == 0) b.priority = b.normalPriority;
  for (int32_t i = 0; i < gRaisedTasks.count; ++i) {
    if (gRaisedTasks.elements[i] == task) {
      RemoveRaised(i);
      break;
    }
  }
  LeaveSystemLock();
}

void AgeTemporaryPriorities() {
  int32_t i = 0;
  while (i < gRaisedTasks.count) {
    tTask* task = gRaisedTasks.elements[i];
    tTaskBlock& b = TaskBlock(task);
    b.temporaryTimeLeft -= 100;
    if (b.temporaryTimeLeft >= 0) {
      ++i;
      continue;
    }
    RemoveRaised(i);  // the last entry moved here is looked at next
    b.basePriority = b.normalPriority;
    if (b.mutexesHeld == 0) {
      b.priority = b.normalPriority;
      if (task != gCurrentTask) ResortTask(task);
    }
  }
}

void CountDownDelays() {
  tTask* task = gDelayedTasks.head;
  while (task) {
    tTaskBlock& b = TaskBlock(task);
    tTask* following = b.next;
    b.delayLeft -= 1;
    if (b.delayLeft <= 0) {
      gDelayedTasks.Unlink(task);
      MakeReady(task);
    }
    task = following;
  }
}

void ChargeCpuTimeAt(int32_t taskNumber, uint32_t now) {
  if (taskNumber < 0 || taskNumber > kMaxTasks) return;
  tCpuStatistics& s = gCpuStatistics;
  const uint32_t epoch = gStatisticsEpoch.load(std::memory_order_relaxed);
  if (s.epoch != epoch) {
    // The first charge since the counting started: the time since the last
    // charge of an earlier start went uncounted and belongs to nobody, and
    // would come out as minutes of one task (or wrap its 32 bits).
    s.epoch = epoch;
    s.lastCharge = now;
    s.lastSnapshot = now;
    for (int32_t i = 0; i <= kMaxTasks; ++i) s.window[i] = s.snapshot[i] = 0;
    return;
  }
  const uint32_t spent = (now - s.lastCharge) * 1000u;
  s.total[taskNumber] += spent;
  s.window[taskNumber] += spent;
  if (s.window[taskNumber] == 0) s.window[taskNumber] = 1;
  if (now - s.lastSnapshot > 1000u) {
    for (int32_t i = 0; i <= kMaxTasks; ++i) {
      s.snapshot[i] = s.window[i];
      s.window[i] = 0;
    }
    s.lastSnapshot = now;
  }
  s.lastCharge = now;
}

void ChargeCpuTime(int32_t taskNumber) {
  ChargeCpuTimeAt(taskNumber, platform::TickCount());
}

void ReadTaskRunTimes(tTaskRunTimes& out) {
  tSystemLockGuard guard;
  for (int32_t i = 0; i <= kMaxTasks; ++i) {
    out.runTime[i] = gCpuStatistics.snapshot[i];
    out.name[i] = gTaskNames[i];
  }
}

void ShutdownKernelForTest() {
  StopTickThreadForTest();
  // Parks the running task thread; every other task thread is parked already
  // or about to be: a task that has just handed over may still be letting the
  // next one go. So every thread is ended and joined before any task's block
  // is freed.
  // A task may also have been parked while it created another one, between
  // the new thread's start and its control block saying so: the thread
  // object is asked, not the block.
  EnterInterrupt();
  AwaitResumesUnderWay();
  for (tTask* task : gAllTasks) {
    if (task && TaskBlock(task).thread.Started() && task->State() != tTaskState::kEnded) {
      TaskBlock(task).thread.Abandon();
    }
  }
  for (tTask* task : gAllTasks) {
    if (task) TaskBlock(task).thread.Join();
  }
  ForgetTaskLockWaitersForTest();
  for (tTask*& task : gAllTasks) {
    delete task;
    task = nullptr;
  }
  gReadyTasks = tTaskList();
  gWaitingTasks = tTaskList();
  gDelayedTasks = tTaskList();
  gCurrentTask = nullptr;
  gInterruptNesting = 0;
  gTimeSlice = 0;
  for (const char*& name : gTaskNames) name = nullptr;
  gNextTaskNumber = 0;
  MemFree(gRaisedTasks.elements);
  gRaisedTasks = tRaisedTaskList();
  gCpuStatistics = tCpuStatistics();
  gCpuStatistics.epoch = gStatisticsEpoch.load(std::memory_order_relaxed);
  gTaskSwitches = 0;
  LeaveSystemLock();
}

}  // namespace kernel
