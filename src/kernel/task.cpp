#include "kernel/task.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "kernel/debug_trace.h"
#include "kernel/interrupt.h"
#include "kernel/kernel_internal.h"
#include "kernel/system_lock.h"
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

platform::Event gSwitchRequest;
platform::Event gSwitchDone;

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

platform::Thread gSwitchThread;
platform::Thread* gOutgoing = nullptr;
platform::Thread* gIncoming = nullptr;
bool gStopSwitchThread = false;
uint32_t gTaskSwitches = 0;

// Host stacks: the unit's stack sizes were counted for its own processor;
// host code (and the sanitizers) needs far more.
#if defined(__SANITIZE_ADDRESS__)
constexpr size_t kMinHostStack = 4u << 20;
#else
constexpr size_t kMinHostStack = 1u << 20;
#endif

void TaskThreadStart(void* arg);

// The current task gives the processor to the head of the ready list; it has
// already been put where it belongs (ready, waiting or delayed list).
void SwitchToReadyHead(tTask* outgoing) {
  tTask* next = gReadyTasks.PopHead();
  if (!next) KernelFatal("kernel: no ready task to run (the Idle task must never block)");
  next->state = kTaskRunning;
  gCurrentTask = next;
  if (CpuStatisticsOn()) ChargeCpuTime(outgoing->taskNumber);
  SwitchTask(outgoing, next);
}

void PreemptCurrentBy(tTask* task) {
  tTask* outgoing = gCurrentTask;
  outgoing->state = kTaskReady;
  gReadyTasks.Insert(outgoing);
  task->state = kTaskRunning;
  gCurrentTask = task;
  if (CpuStatisticsOn()) ChargeCpuTime(outgoing->taskNumber);
  SwitchTask(outgoing, task);
}

bool MayPreempt(const tTask* task) {
  return gInterruptNesting == 0 && gCurrentTask && task->priority > gCurrentTask->priority;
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

void ContextSwitchThread(void*) {
  NameHostThread("ContextSwitchThread");
  platform::SetCurrentThreadPriority(platform::ThreadPriority::kHighest);
  for (;;) {
    gSwitchRequest.Wait();
    gSwitchRequest.Reset();
    if (gStopSwitchThread) break;
    platform::Thread* outgoing = gOutgoing;
    platform::Thread* incoming = gIncoming;
    // The done event is set only once the outgoing thread is parked, so it
    // cannot run past its wait; it goes on from there when next let go.
    outgoing->Suspend();
    gSwitchDone.Set();
    incoming->Resume();
  }
}

// The entry returned: runs on the ending task's thread and returns with the
// lock held (the thread's start routine leaves it).
void TaskExit() {
  EnterSystemLock();
  tTask* ended = gCurrentTask;
  ended->state = kTaskEnded;
  tTask* next = gReadyTasks.PopHead();
  if (!next) KernelFatal("kernel: no ready task to run after a task ended");
  next->state = kTaskRunning;
  gCurrentTask = next;
  CountTaskSwitch();
  if (CpuStatisticsOn()) ChargeCpuTime(ended->taskNumber);
  next->thread.Resume();
}

void TaskThreadStart(void* arg) {
  tTask* task = static_cast<tTask*>(arg);
  NameHostThread(task->name);
  // A task thread may be parked at any instruction: its C++ allocations come
  // from the program heap, never from the C library's allocator.
  HeapRouteThisThread(true);
  task->entry();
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
  return GetDebugOutput();
}

void CountTaskSwitch() {
  gTaskSwitches += 1;
}
uint32_t GetTaskSwitchCount() {
  tSystemLockGuard guard;
  return gTaskSwitches;
}

void tTaskList::Insert(tTask* task) {
  tTask* at = head;
  while (at && at->priority >= task->priority) at = at->next;
  task->next = at;
  if (at) {
    task->previous = at->previous;
    at->previous = task;
  } else {
    task->previous = tail;
    tail = task;
  }
  if (task->previous) {
    task->previous->next = task;
  } else {
    head = task;
  }
  count = static_cast<int16_t>(count + 1);
}

void tTaskList::Unlink(tTask* task) {
  if (task->previous) {
    task->previous->next = task->next;
  } else {
    head = task->next;
  }
  if (task->next) {
    task->next->previous = task->previous;
  } else {
    tail = task->previous;
  }
  task->next = nullptr;
  task->previous = nullptr;
  count = static_cast<int16_t>(count - 1);
}

tTask* tTaskList::PopHead() {
  tTask* task = head;
  if (task) Unlink(task);
  return task;
}

tTask::tTask(uint8_t priority, tTaskEntry entry, void* stackBuffer, int32_t stackSize,
             const char* name)
    : priority(priority), normalPriority(priority), basePriority(priority), entry(entry) {
  this->stackSize = (reinterpret_cast<uintptr_t>(stackBuffer) % 4 != 0) ? stackSize - 4 : stackSize;
  std::strncpy(this->name, name ? name : "", sizeof this->name - 1);

  EnterSystemLock();
  if (gNextTaskNumber == 0) {
    gTaskNames[0] = "IRQ";
    gNextTaskNumber = 1;
  }
  const bool numbered = gNextTaskNumber <= kMaxTasks;
  if (numbered) {
    taskNumber = gNextTaskNumber++;
    gTaskNames[taskNumber] = this->name;
    gAllTasks[taskNumber] = this;
  }
  LeaveSystemLock();
  if (!numbered) {
    state = kTaskEnded;
    DebugPrintf("Too many tasks - %s", this->name);
    return;
  }

  platform::Thread::Options options;
  options.name = this->name;
  options.stackBytes = this->stackSize > 0 && static_cast<size_t>(this->stackSize) > kMinHostStack
                           ? static_cast<size_t>(this->stackSize)
                           : kMinHostStack;
  options.suspendable = true;
  options.startSuspended = true;
  if (!thread.Start(&TaskThreadStart, this, options)) {
    state = kTaskEnded;
    DebugPrintf("Task thread not created - %s", this->name);
    return;
  }
  hasThread = true;
  threadId = thread.Id();
  thread.SetPriority(priority > 0 ? platform::ThreadPriority::kNormal
                                  : platform::ThreadPriority::kIdle);
}

void StartFirstTask(tTask* task) {
  if (!task || !task->HasThread()) return;
  EnterSystemLock();
  gCurrentTask = task;
  task->state = kTaskRunning;
  task->thread.Resume();
  gSwitchDone.Set();
  LeaveSystemLock();
}

void StartTask(tTask* task) {
  if (!task || !task->HasThread()) return;
  EnterSystemLock();
  if (task->state != kTaskNew) {
    LeaveSystemLock();
    return;
  }
  if (MayPreempt(task)) {
    PreemptCurrentBy(task);
    return;
  }
  task->state = kTaskReady;
  gReadyTasks.Insert(task);
  LeaveSystemLock();
}

void BlockCurrentTask(int32_t reason) {
  tTask* blocked = gCurrentTask;
  if (!blocked || gInterruptNesting != 0) KernelFatal("kernel: BlockCurrentTask outside a task");
  blocked->waitReason = reason;
  blocked->state = kTaskWaiting;
  gWaitingTasks.Insert(blocked);
  SwitchToReadyHead(blocked);
}

void MakeTaskReady(tTask* task) {
  if (task->state != kTaskWaiting) return;
  gWaitingTasks.Unlink(task);
  task->state = kTaskReady;
  gReadyTasks.Insert(task);
}

void WakeTask(tTask* task) {
  if (task->state != kTaskWaiting) {
    LeaveSystemLock();
    return;
  }
  gWaitingTasks.Unlink(task);
  if (MayPreempt(task)) {
    PreemptCurrentBy(task);
    return;
  }
  task->state = kTaskReady;
  gReadyTasks.Insert(task);
  LeaveSystemLock();
}

void ResortTask(tTask* task) {
  tTaskList* list = nullptr;
  switch (task->state) {
    case kTaskReady:
      list = &gReadyTasks;
      break;
    case kTaskWaiting:
      list = &gWaitingTasks;
      break;
    case kTaskDelayed:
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
  outgoing->state = kTaskReady;
  gReadyTasks.Insert(outgoing);
  SwitchToReadyHead(outgoing);
}

void TaskDelay(int32_t ms) {
  EnterSystemLock();
  tTask* task = gCurrentTask;
  if (!task || gInterruptNesting != 0) KernelFatal("kernel: TaskDelay outside a task");
  // Truncated toward zero and kept in 16 bits, as the unit counts it.
  const uint16_t ticks = static_cast<uint16_t>(ms / 100);
  task->delayLeft = ticks;
  if (ticks == 0) {
    TaskYield();
    return;
  }
  task->state = kTaskDelayed;
  gDelayedTasks.Insert(task);
  SwitchToReadyHead(task);
}

void SetTemporaryPriority(uint8_t priority, int32_t ms) {
  EnterSystemLock();
  tTask* task = gCurrentTask;
  if (!task || gInterruptNesting != 0) KernelFatal("kernel: SetTemporaryPriority outside a task");
  if (priority == task->normalPriority) {
    LeaveSystemLock();
    return;
  }
  task->basePriority = priority;
  task->temporaryTimeLeft = ms - 99;
  if (ms != -1) AddRaised(task);
  if (task->mutexesHeld == 0) {
    task->priority = priority;
    TaskYield();
    return;
  }
  LeaveSystemLock();
}

void RestorePriority() {
  EnterSystemLock();
  tTask* task = gCurrentTask;
  if (!task || gInterruptNesting != 0) KernelFatal("kernel: RestorePriority outside a task");
  task->basePriority = task->normalPriority;
  task->temporaryTimeLeft = -1;
  if (task->mutexesHeld == 0) task->priority = task->normalPriority;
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
    task->temporaryTimeLeft -= 100;
    if (task->temporaryTimeLeft >= 0) {
      ++i;
      continue;
    }
    RemoveRaised(i);  // the last entry moved here is looked at next
    task->basePriority = task->normalPriority;
    if (task->mutexesHeld == 0) {
      task->priority = task->normalPriority;
      if (task != gCurrentTask) ResortTask(task);
    }
  }
}

void CountDownDelays() {
  tTask* task = gDelayedTasks.head;
  while (task) {
    tTask* following = task->next;
    task->delayLeft -= 1;
    if (task->delayLeft <= 0) {
      gDelayedTasks.Unlink(task);
      task->state = kTaskReady;
      gReadyTasks.Insert(task);
    }
    task = following;
  }
}

void SwitchTask(tTask* from, tTask* to) {
  // Parked with a second level of the lock still held, or inside a no-park
  // region, the task would stop every thread that needs what it holds.
  if (SystemLockDepth() > 1) KernelFatal("kernel: task switch with the system lock held twice");
  if (platform::InNoParkRegion()) KernelFatal("kernel: task switch inside a no-park region");
  CountTaskSwitch();
  gOutgoing = &from->thread;
  gIncoming = &to->thread;
  gSwitchDone.Reset();
  LeaveSystemLock();
  gSwitchRequest.Set();
  gSwitchDone.Wait();
}

void StartContextSwitchThread() {
  if (gSwitchThread.Started()) return;
  gStopSwitchThread = false;
  platform::Thread::Options options;
  options.name = "ContextSwitchThread";
  if (!gSwitchThread.Start(&ContextSwitchThread, nullptr, options)) {
    KernelFatal("kernel: the context-switch thread cannot be created");
  }
}

void ChargeCpuTimeAt(int32_t taskNumber, uint32_t now) {
  if (taskNumber < 0 || taskNumber > kMaxTasks) return;
  tCpuStatistics& s = gCpuStatistics;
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

void ShutdownKernelForTest() {
  StopTickThreadForTest();
  // Parks the running task thread; every other task thread is parked already.
  EnterInterrupt();
  if (gSwitchThread.Started()) {
    gStopSwitchThread = true;
    gSwitchRequest.Set();
    gSwitchThread.Join();
  }
  for (int32_t n = 1; n <= kMaxTasks; ++n) {
    tTask* task = gAllTasks[n];
    if (!task) continue;
    if (task->HasThread()) {
      if (task->state != kTaskEnded) task->thread.Abandon();
      task->thread.Join();
    }
    delete task;
    gAllTasks[n] = nullptr;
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
  gOutgoing = nullptr;
  gIncoming = nullptr;
  gStopSwitchThread = false;
  gTaskSwitches = 0;
  gSwitchRequest.Reset();
  gSwitchDone.Reset();
  LeaveSystemLock();
}

}  // namespace kernel
