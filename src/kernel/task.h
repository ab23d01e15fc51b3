#pragma once
// The unit's real-time kernel, played on host threads.
//
// Every task has a host thread of its own, but only the current task's thread
// runs: every other task thread is parked (platform/thread.h). At a switch
// the outgoing thread lets the incoming one go and parks itself
// (kernel/host_port.h). The tick thread (kernel/tick.h)
// plays the unit's 5 ms timer interrupt through the interrupt bracket
// (kernel/interrupt.h). The system lock (kernel/system_lock.h) guards every
// field and list here.
//
// Who may call what:
//  - Kernel context is the current task's thread, or a host thread inside
//    EnterInterrupt/LeaveInterrupt. Scheduler operations are called only
//    there. Inside the bracket none of them switches: WakeTask, StartTask,
//    MakeTaskReady and TaskYield only make tasks ready, and the switch happens
//    when the bracket ends. BlockCurrentTask, TaskDelay, SetTemporaryPriority
//    and RestorePriority need a current task and are for task threads only.
//  - An operation that can switch tasks is called with the system lock held at
//    most once (see each operation) and never inside a no-park region: the
//    switch parks the caller, and it must not be parked holding anything.
//  - Inside the interrupt bracket: no C library allocation, no stdio or locale
//    call, no exception, no SDL. The task thread the bracket parked may have
//    been stopped anywhere in its own code; the bracket holds the system lock
//    and must finish without waiting for anything that task could hold.
//  - A task thread wraps every blocking host call and every host-library call
//    that takes internal locks (file I/O, C library allocation, stdio, locale,
//    thread creation) in a platform::NoParkRegion, so that it is never parked
//    holding a host-library lock that another thread needs. Regions are kept
//    short; the bracket waits for their end, holding the system lock, so a
//    task thread never waits for that lock inside a region (kernel work goes
//    before or after it; EnterSystemLock stops the program on a breach).
//  - The Idle task sleeps on the host clock (in a no-park region; the sleep
//    itself is a park point), it never spins.

#include <cstdint>

#include "kernel/heap.h"
#include "platform/thread.h"

namespace kernel {

using tTaskEntry = void (*)();
class tTask;

// The unit's task states, by their numbers.
enum class tTaskState : int32_t {
  kNew = 0,
  kReady = 1,
  kRunning = 2,
  kWaiting = 3,
  kDelayed = 4,
  kEnded = 5,
};

// Why a task waits.
enum class tWaitReason : int32_t {
  kNone = 0,
  kMailbox = 1,
  kMutex = 2,
  kEventFlags = 3,
};

// Task numbers run from 1 to kMaxTasks; 0 is the interrupt context ("IRQ").
inline constexpr int32_t kMaxTasks = 20;

// The fields of a task's control block. Only the kernel changes them
// (through TaskBlock in kernel/kernel_internal.h), under the system lock.
struct tTaskBlock {
  int32_t threadId = 0;  // host id of the task's thread
  platform::Thread thread;
  int32_t stackSize = 0;
  tTaskState state = tTaskState::kNew;
  tWaitReason waitReason = tWaitReason::kNone;
  uint8_t priority = 0;        // effective priority used for scheduling
  uint8_t normalPriority = 0;  // given at creation
  uint8_t basePriority = 0;    // where the effective priority returns when the last mutex goes
  int32_t temporaryTimeLeft = -1;
  int32_t mutexesHeld = 0;
  int32_t delayLeft = 0;  // 100 ms ticks left of a TaskDelay
  tTask* next = nullptr;  // on the ready, waiting or delayed list
  tTask* previous = nullptr;
  int32_t taskNumber = 0;
  tTaskEntry entry = nullptr;
  bool hasThread = false;
  char name[32] = {};
};

// The task control block. Allocated from the program heap and never freed
// while the kernel runs. Outside the kernel it is a handle with read-only
// views; read them inside the interrupt bracket or on the task itself.
class tTask : public tHeapObject {
 public:
  // Creates the task's thread, parked before its entry runs; the task is new
  // and on no list. When the thread cannot be created (more than kMaxTasks
  // tasks, or the host refuses), the task has no thread, is ended, and
  // StartTask ignores it.
  tTask(uint8_t priority, tTaskEntry entry, void* stackBuffer, int32_t stackSize, const char* name);
  tTask(const tTask&) = delete;
  tTask& operator=(const tTask&) = delete;

  bool HasThread() const { return block_.hasThread; }
  const char* Name() const { return block_.name; }
  int32_t TaskNumber() const { return block_.taskNumber; }
  int32_t ThreadId() const { return block_.threadId; }
  tTaskState State() const { return block_.state; }
  tWaitReason WaitReason() const { return block_.waitReason; }
  uint8_t Priority() const { return block_.priority; }
  uint8_t NormalPriority() const { return block_.normalPriority; }
  int32_t TemporaryTimeLeft() const { return block_.temporaryTimeLeft; }
  int32_t MutexesHeld() const { return block_.mutexesHeld; }
  int32_t DelayLeft() const { return block_.delayLeft; }
  // Parks of the task's thread still outstanding (0 while it may run).
  uint32_t ThreadSuspendCount() const { return block_.thread.SuspendCount(); }
  // The task's thread sleeps in its park (tests: it runs no code of its own).
  bool ThreadSleepsInPark() const { return block_.thread.SleepsInPark(); }

 private:
  friend tTaskBlock& TaskBlock(tTask* task);
  tTaskBlock block_;
};

// The task that runs now (null before the kernel runs its first task). Read
// it on a task thread or inside the interrupt bracket.
tTask* CurrentTask();
// Non-zero while a host thread is inside the interrupt bracket.
int16_t InterruptNesting();
// Tasks on the ready list (a diagnostic; inside the bracket).
int16_t ReadyTaskCount();
// Entry 0 is "IRQ", entries 1..kMaxTasks the task names by task number.
extern const char* gTaskNames[kMaxTasks + 1];

// Lock protocol of the operations below:
//  - StartFirstTask, StartTask, TaskDelay, SetTemporaryPriority and
//    RestorePriority take the system lock themselves: call them without it.
//  - BlockCurrentTask, WakeTask and TaskYield are called with the lock held at
//    exactly one level and always return with it released.
//  - MakeTaskReady and ResortTask are called with the lock held and keep it.

// Makes the task current and running and lets its thread go. Once, at start.
void StartFirstTask(tTask* task);
// A new task becomes ready, or runs at once when it outranks the current task.
void StartTask(tTask* task);
// The current task waits until it is made ready again; the head of the
// ready list runs.
void BlockCurrentTask(tWaitReason reason);
// A waiting task becomes ready, and runs at once when it outranks the current task.
void WakeTask(tTask* task);
// A waiting task leaves the waiting list and becomes ready; no switch (a mail
// post, an event-flag set, a wait time-out). Follow it with TaskYield.
void MakeTaskReady(tTask* task);
// Puts a task whose effective priority changed back in order on the list that
// matches its state (ready, waiting or delayed); the running task and a task
// on no list stay as they are.
void ResortTask(tTask* task);
// Gives the processor to a ready task of strictly higher priority, if any.
void TaskYield();
// Sleeps the current task for ms / 100 kernel ticks (100 ms each); below one
// tick it only yields. A delay of n ticks lasts between n - 1 and n periods.
void TaskDelay(int32_t ms);
// Gives the current task another priority, for ms milliseconds (-1: until
// RestorePriority); while the task holds a mutex it takes effect when the
// last mutex goes.
void SetTemporaryPriority(uint8_t priority, int32_t ms);
void RestorePriority();

// The 100 ms kernel tick's own work, inside the bracket: temporary priorities
// that run out, delays that end, and the time slice.
void AgeTemporaryPriorities();
void CountDownDelays();

// Processor statistics. Each charge adds the host time since the previous
// charge to one task number (0: "IRQ"); the charges are made where the
// kernel switches tasks (the outgoing task), where the interrupt bracket
// parks the running task (that task) and where it ends (the bracket's own
// time, "IRQ"), one clock read each. Every millisecond is charged to someone,
// so the counters of one window add up to its length.
struct tCpuStatistics {
  uint32_t lastCharge = 0;
  uint32_t total[kMaxTasks + 1] = {};   // microseconds
  uint32_t window[kMaxTasks + 1] = {};  // microseconds of the current second
  uint32_t snapshot[kMaxTasks + 1] = {};
  uint32_t lastSnapshot = 0;
  // The start the counting belongs to (see RestartCpuStatistics).
  uint32_t epoch = 0;
};
// Statistics run while the debug trace's output switch is on
// (SetDebugOutput), while a load display asks for them, and while the
// per-task statistics switch is set: outside those times they cost one test
// per charging place.
bool CpuStatisticsOn();
void SetCpuStatisticsWanted(bool on);
// The per-task statistics switch of the service screens (start value off):
// a switch of its own, so that neither the debug output nor the load display
// turns it off. Any thread.
void SetTaskStatisticsEnabled(bool on);
bool TaskStatisticsEnabled();
// Counting that starts again (either switch turned on) starts from now, with
// empty windows: the time while nothing counted is charged to nobody.
// Callable from any thread.
void RestartCpuStatistics();
extern tCpuStatistics gCpuStatistics;
// Lock held.
void ChargeCpuTime(int32_t taskNumber);
void ChargeCpuTimeAt(int32_t taskNumber, uint32_t now);

// The task run-time counters, per task slot (0 "IRQ", then the task
// numbers): the microseconds each ran in the last completed second of the
// statistics, and its name (null for a slot no task has). Read by other
// tasks (the compositor's load display); takes the system lock.
struct tTaskRunTimes {
  uint32_t runTime[kMaxTasks + 1] = {};
  const char* name[kMaxTasks + 1] = {};
};
void ReadTaskRunTimes(tTaskRunTimes& out);

// Times the current task changed hands (a diagnostic for tests and benchmarks).
uint32_t GetTaskSwitchCount();

// Takes the whole kernel down, so that the next test starts from nothing:
// stops the tick thread, ends every task thread (parked
// ones are abandoned where they stand), frees the tasks and clears every list
// and global. Called from a host thread that is not a task thread, with every
// other host thread that uses the kernel already stopped. Tests only.
void ShutdownKernelForTest();

}  // namespace kernel
