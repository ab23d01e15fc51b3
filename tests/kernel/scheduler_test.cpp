// The scheduler's rules, driven deterministically: tasks block and are made
// ready from the test thread inside the interrupt bracket, and the tick's
// duties run from the test thread with times of its own.
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "kernel/debug_trace.h"
#include "kernel/kernel_internal.h"
#include "kernel_fixture.h"
#include "platform/clock.h"

using namespace kernel;

namespace {

using Log = std::vector<int>;

// One tick of the schedule, on time.
void Tick(tTickSchedule& s) {
  s.Advance(s.Next() + 5);
  s.RunDuties();
}
void Ticks(tTickSchedule& s, int n) {
  for (int i = 0; i < n; ++i) Tick(s);
}

bool Moves(const std::atomic<uint64_t>& c) {
  const uint64_t before = c.load();
  return WaitUntil([&] { return c.load() != before; });
}

// ---------------------------------------------------------------------------

namespace order {
tEventLog log;
void Body() {
  const int n = Me()->TaskNumber();
  log.Add(n);
  BlockMe();
  log.Add(100 + n);
  for (;;) BlockMe();
}
}  // namespace order

TEST_F(KernelTest, EqualPrioritiesRunInTheOrderTheyBecameReady) {
  order::log.Clear();
  StartKernel();
  tTask* a = new tTask(10, &order::Body, nullptr, 4096, "A");
  tTask* b = new tTask(10, &order::Body, nullptr, 4096, "B");
  tTask* c = new tTask(10, &order::Body, nullptr, 4096, "C");
  ASSERT_EQ(a->TaskNumber(), 2);
  Start({a, b, c});
  ASSERT_TRUE(WaitUntil([&] { return IsWaiting(a) && IsWaiting(b) && IsWaiting(c); }));
  EXPECT_EQ(order::log.Entries(), (Log{2, 3, 4}));

  Ready({c, a, b});
  ASSERT_TRUE(WaitUntil([&] { return order::log.count == 6 && IsWaiting(b); }));
  EXPECT_EQ(order::log.Entries(), (Log{2, 3, 4, 104, 102, 103}));
  EXPECT_EQ(CurrentTaskNow(), idle_);
}

// ---------------------------------------------------------------------------

namespace wake {
tEventLog log;
tTask* high;
tTask* equal;
bool byMailPost;  // make ready and yield, as a mail post does; else WakeTask
void Wake(tTask* t) {
  EnterSystemLock();
  if (byMailPost) {
    MakeTaskReady(t);
    TaskYield();
  } else {
    WakeTask(t);
  }
}
void HighBody() {
  log.Add(10);
  BlockMe();
  log.Add(11);
  for (;;) BlockMe();
}
void EqualBody() {
  log.Add(20);
  BlockMe();
  log.Add(21);
  for (;;) BlockMe();
}
void WakerBody() {
  log.Add(30);
  Wake(equal);
  log.Add(31);
  Wake(high);
  log.Add(32);
  for (;;) BlockMe();
}
}  // namespace wake

class WakeTest : public KernelTest, public ::testing::WithParamInterface<bool> {};

TEST_P(WakeTest, AWokenHigherTaskPreemptsAtOnceAnEqualOneDoesNot) {
  wake::log.Clear();
  wake::byMailPost = GetParam();
  StartKernel();
  wake::high = new tTask(20, &wake::HighBody, nullptr, 4096, "High");
  wake::equal = new tTask(10, &wake::EqualBody, nullptr, 4096, "Equal");
  tTask* waker = new tTask(10, &wake::WakerBody, nullptr, 4096, "Waker");
  Start({wake::high, wake::equal, waker});
  ASSERT_TRUE(WaitUntil([&] { return wake::log.count == 7; }));
  // The preempted waker went behind the equal task it had woken.
  EXPECT_EQ(wake::log.Entries(), (Log{10, 20, 30, 31, 11, 21, 32}));
  ASSERT_TRUE(WaitUntil([&] { return CurrentTaskNow() == idle_; }));
}

INSTANTIATE_TEST_SUITE_P(ByWakeTaskOrByMailPost, WakeTest, ::testing::Bool());

// ---------------------------------------------------------------------------

namespace spin {
std::atomic<uint64_t> counters[kMaxTasks + 1];
void Body() {
  std::atomic<uint64_t>& c = counters[Me()->TaskNumber()];
  for (;;) c.fetch_add(1, std::memory_order_relaxed);
}
void Reset() {
  for (auto& c : counters) c = 0;
}
}  // namespace spin

TEST_F(KernelTest, EqualTasksTakeTurnsOnlyAtTheTimeSlice) {
  spin::Reset();
  StartKernel();
  tTask* a = new tTask(10, &spin::Body, nullptr, 4096, "A");
  tTask* b = new tTask(10, &spin::Body, nullptr, 4096, "B");
  tTask* c = new tTask(10, &spin::Body, nullptr, 4096, "C");
  tTask* low = new tTask(5, &spin::Body, nullptr, 4096, "Low");
  auto counter = [](tTask* t) -> std::atomic<uint64_t>& { return spin::counters[t->TaskNumber()]; };
  Start({a, b, c, low});
  ASSERT_TRUE(Moves(counter(a)));
  tTickSchedule s;
  s.Start(0, 0);

  tTask* expected[] = {b, c, a, b};
  tTask* running = a;
  for (tTask* next : expected) {
    Ticks(s, 19);  // the 5 ms ticks between kernel ticks never rotate
    EXPECT_EQ(CurrentTaskNow(), running);
    Tick(s);  // the 100 ms kernel tick: the running task goes behind its equals
    EXPECT_EQ(CurrentTaskNow(), next);
    EXPECT_TRUE(Parked(running));
    const uint64_t stopped = counter(running).load();
    EXPECT_TRUE(Moves(counter(next)));
    EXPECT_EQ(counter(running).load(), stopped);
    running = next;
  }
  EXPECT_EQ(counter(low).load(), 0u);
  EXPECT_EQ(idle_->State(), tTaskState::kReady);
}

// ---------------------------------------------------------------------------

namespace delay {
tEventLog log;
tTask* other;
void DelayerBody() {
  log.Add(1);
  TaskDelay(250);
  log.Add(2);
  EnterSystemLock();
  MakeTaskReady(other);
  LeaveSystemLock();
  TaskDelay(99);  // below one tick: a yield, and the equal task does not get in
  log.Add(3);
  for (;;) BlockMe();
}
void OtherBody() {
  log.Add(10);
  BlockMe();
  log.Add(11);
  for (;;) BlockMe();
}
}  // namespace delay

TEST_F(KernelTest, DelayOf250LastsTwoKernelTicksAndOf99IsAYield) {
  delay::log.Clear();
  StartKernel();
  tTask* delayer = new tTask(10, &delay::DelayerBody, nullptr, 4096, "Delayer");
  delay::other = new tTask(10, &delay::OtherBody, nullptr, 4096, "Other");
  Start({delayer, delay::other});
  ASSERT_TRUE(WaitUntil([&] { return IsWaiting(delay::other); }));
  EXPECT_EQ(delayer->State(), tTaskState::kDelayed);
  EXPECT_EQ(delay::log.Entries(), (Log{1, 10}));

  tTickSchedule s;
  s.Start(0, 0);
  Ticks(s, 20);  // first kernel tick: one tick of the delay left, nothing else to run
  {
    tInterruptGuard bracket;
    EXPECT_EQ(delayer->State(), tTaskState::kDelayed);
    EXPECT_EQ(delayer->DelayLeft(), 1);
    EXPECT_EQ(CurrentTask(), idle_);
  }
  EXPECT_TRUE(Parked(delayer));
  EXPECT_EQ(delay::log.Entries(), (Log{1, 10}));
  Ticks(s, 19);
  EXPECT_EQ(delay::log.Entries(), (Log{1, 10}));
  Tick(s);  // second kernel tick: ready, and it outranks Idle
  ASSERT_TRUE(WaitUntil([&] { return delay::log.count == 5; }));
  EXPECT_EQ(delay::log.Entries(), (Log{1, 10, 2, 3, 11}));
}

// ---------------------------------------------------------------------------

namespace bracket {
tEventLog log;
std::atomic<uint64_t> spins;
void SpinnerBody() {
  for (;;) spins.fetch_add(1, std::memory_order_relaxed);
}
void HighBody() {
  log.Add(1);
  for (;;) {
    BlockMe();
    log.Add(2);
  }
}
}  // namespace bracket

TEST_F(KernelTest, NoSwitchInsideTheBracketTheSwitchComesAtItsEnd) {
  bracket::log.Clear();
  bracket::spins = 0;
  StartKernel();
  tTask* high = new tTask(20, &bracket::HighBody, nullptr, 4096, "High");
  tTask* spinner = new tTask(10, &bracket::SpinnerBody, nullptr, 4096, "Spinner");
  Start({high, spinner});
  ASSERT_TRUE(WaitUntil([&] { return IsWaiting(high) && bracket::spins > 0; }));

  // A post from the tick thread: make ready, then yield.
  EnterInterrupt();
  EnterSystemLock();
  MakeTaskReady(high);
  TaskYield();
  EXPECT_TRUE(SystemLockHeldByMe());
  EXPECT_EQ(gCurrentTask, spinner);
  EXPECT_EQ(high->State(), tTaskState::kReady);
  EXPECT_TRUE(Parked(high));  // ready, but let go only when the bracket ends
  EXPECT_EQ(bracket::log.count, 1);
  LeaveInterrupt();
  ASSERT_TRUE(WaitUntil([&] { return bracket::log.count == 2 && IsWaiting(high); }));

  // WakeTask and StartTask inside the bracket only make ready as well.
  tTask* late = new tTask(30, &bracket::HighBody, nullptr, 4096, "Late");
  EnterInterrupt();
  EnterSystemLock();
  WakeTask(high);
  StartTask(late);
  EXPECT_EQ(gCurrentTask, spinner);
  LeaveInterrupt();
  ASSERT_TRUE(WaitUntil([&] { return bracket::log.count == 4 && IsWaiting(high); }));
  EXPECT_EQ(bracket::log.Entries(), (Log{1, 2, 1, 2}));  // Late first, then High
  EXPECT_TRUE(Moves(bracket::spins));
}

TEST_F(KernelTest, TheBracketParksTheRunningTaskAndNests) {
  bracket::spins = 0;
  StartKernel();
  tTask* spinner = new tTask(10, &bracket::SpinnerBody, nullptr, 4096, "Spinner");
  Start({spinner});
  ASSERT_TRUE(Moves(bracket::spins));
  EnterInterrupt();
  EXPECT_EQ(gInterruptNesting, 1);
  EXPECT_TRUE(Parked(spinner));
  const uint64_t parkedAt = bracket::spins.load();
  EnterInterrupt();
  EXPECT_EQ(gInterruptNesting, 2);
  LeaveInterrupt();
  EXPECT_EQ(spinner->ThreadSuspendCount(), 1u);
  EXPECT_TRUE(Parked(spinner));  // the inner bracket's end lets nothing go
  EXPECT_EQ(bracket::spins.load(), parkedAt);
  LeaveInterrupt();
  EXPECT_EQ(gInterruptNesting, 0);
  EXPECT_TRUE(Moves(bracket::spins));
}

TEST_F(KernelTest, TheBracketWorksBeforeAnyTaskRuns) {
  EnterInterrupt();
  EXPECT_TRUE(SystemLockHeldByMe());
  EXPECT_EQ(gInterruptNesting, 1);
  LeaveInterrupt();
  EXPECT_FALSE(SystemLockHeldByMe());
  EXPECT_EQ(gInterruptNesting, 0);
  // Before start-up turns the lock on, too.
  EnableSystemLock(false);
  EnterInterrupt();
  LeaveInterrupt();
  EXPECT_EQ(gInterruptNesting, 0);
  EnableSystemLock(true);
}

// ---------------------------------------------------------------------------

namespace ending {
tEventLog log;
void ShortBody() {
  log.Add(1);
}
void NextBody() {
  log.Add(2);
  for (;;) BlockMe();
}
}  // namespace ending

TEST_F(KernelTest, ATaskWhoseEntryReturnsEndsAndTheNextReadyTaskRuns) {
  ending::log.Clear();
  StartKernel();
  tTask* brief = new tTask(20, &ending::ShortBody, nullptr, 4096, "Short");
  tTask* next = new tTask(10, &ending::NextBody, nullptr, 4096, "Next");
  Start({brief, next});
  ASSERT_TRUE(WaitUntil([&] { return IsWaiting(next); }));
  EXPECT_EQ(ending::log.Entries(), (Log{1, 2}));
  EXPECT_EQ(brief->State(), tTaskState::kEnded);
  EXPECT_EQ(brief->TaskNumber(), 2);  // an ended task keeps its number and block
  EXPECT_EQ(CurrentTaskNow(), idle_);
}

// ---------------------------------------------------------------------------

namespace starting {
tEventLog log;
tTask* high;
tTask* equal;
void InitBody() {
  log.Add(1);
  StartTask(equal);
  log.Add(2);
  StartTask(high);
  log.Add(3);
  for (;;) BlockMe();
}
void HighBody() {
  log.Add(10);
  for (;;) BlockMe();
}
void EqualBody() {
  log.Add(20);
  for (;;) BlockMe();
}
}  // namespace starting

TEST_F(KernelTest, AStartedTaskRunsAtOnceOnlyWhenItOutranksTheStarter) {
  starting::log.Clear();
  StartKernel();
  tTask* init = new tTask(50, &starting::InitBody, nullptr, 4096, "Init");
  starting::high = new tTask(100, &starting::HighBody, nullptr, 4096, "High");
  starting::equal = new tTask(50, &starting::EqualBody, nullptr, 4096, "Equal");
  Start({init});
  ASSERT_TRUE(WaitUntil([&] { return starting::log.count == 5; }));
  // The preempted starter went behind the equal task it had started.
  EXPECT_EQ(starting::log.Entries(), (Log{1, 2, 10, 20, 3}));
}

// ---------------------------------------------------------------------------

namespace raised {
tEventLog log;
tTask* rival;
std::atomic<bool> release;
void RaisedBody() {
  SetTemporaryPriority(30, 250);
  log.Add(1);
  EnterSystemLock();
  WakeTask(rival);  // 20 < 30: no switch
  log.Add(2);
  while (!release) {
  }
  log.Add(3);
  SetTemporaryPriority(40, -1);
  log.Add(Me()->Priority());
  RestorePriority();
  log.Add(Me()->Priority());
  for (;;) BlockMe();
}
void RivalBody() {
  log.Add(10);
  BlockMe();
  log.Add(11);
  for (;;) BlockMe();
}
}  // namespace raised

TEST_F(KernelTest, ATimedTemporaryPriorityRunsOutAtTheKernelTick) {
  raised::log.Clear();
  raised::release = false;
  StartKernel();
  raised::rival = new tTask(20, &raised::RivalBody, nullptr, 4096, "Rival");
  tTask* task = new tTask(10, &raised::RaisedBody, nullptr, 4096, "Raised");
  Start({raised::rival, task});
  ASSERT_TRUE(WaitUntil([&] { return raised::log.count == 3; }));
  EXPECT_EQ(task->Priority(), 30);
  EXPECT_EQ(task->NormalPriority(), 10);

  tTickSchedule s;
  s.Start(0, 0);
  Ticks(s, 20);  // 250 - 99 - 100 = 51 ms left: still above the ready rival
  {
    tInterruptGuard bracket;
    EXPECT_EQ(task->TemporaryTimeLeft(), 51);
    EXPECT_EQ(task->Priority(), 30);
    EXPECT_EQ(CurrentTask(), task);
    EXPECT_EQ(raised::rival->State(), tTaskState::kReady);
  }
  EXPECT_TRUE(Parked(raised::rival));
  EXPECT_EQ(raised::log.Entries(), (Log{10, 1, 2}));
  Ticks(s, 20);  // runs out: back to 10, and the rival (20) takes over at once
  ASSERT_TRUE(WaitUntil([&] { return raised::log.count == 4; }));
  EXPECT_EQ(raised::log.Entries(), (Log{10, 1, 2, 11}));
  EXPECT_EQ(task->Priority(), 10);
  EXPECT_EQ(task->TemporaryTimeLeft(), -49);

  raised::release = true;
  ASSERT_TRUE(WaitUntil([&] { return raised::log.count == 7; }));
  EXPECT_EQ(raised::log.Entries(), (Log{10, 1, 2, 11, 3, 40, 10}));
}

// ---------------------------------------------------------------------------

TEST_F(KernelTest, TasksAreNumberedAndTheTwentyFirstIsRefused) {
  StartKernel();
  EXPECT_STREQ(gTaskNames[0], "IRQ");
  EXPECT_STREQ(gTaskNames[1], "Idle");
  std::vector<tTask*> tasks;
  for (int i = 2; i <= kMaxTasks; ++i) {
    tasks.push_back(new tTask(10, &order::Body, nullptr, 600, "T"));
    EXPECT_EQ(tasks.back()->TaskNumber(), i);
    EXPECT_TRUE(tasks.back()->HasThread());
  }
  tTask* extra = new tTask(10, &order::Body, nullptr, 600, "Extra");
  EXPECT_FALSE(extra->HasThread());
  EXPECT_EQ(extra->State(), tTaskState::kEnded);
  Start({extra});
  EXPECT_EQ(gReadyTasks.count, 0);
  delete extra;  // never registered, so the kernel does not free it
}

// ---------------------------------------------------------------------------

TEST_F(KernelTest, ProcessorTimeIsChargedPerTaskNumberWithASecondWindow) {
  tCpuStatistics& s = gCpuStatistics;
  RestartCpuStatistics();
  ChargeCpuTimeAt(3, 1000);  // the first charge of a start only starts the counting
  EXPECT_EQ(s.total[3], 0u);
  EXPECT_EQ(s.lastCharge, 1000u);
  EXPECT_EQ(s.lastSnapshot, 1000u);
  ChargeCpuTimeAt(3, 1005);
  EXPECT_EQ(s.total[3], 5000u);
  EXPECT_EQ(s.window[3], 5000u);
  ChargeCpuTimeAt(4, 1005);  // nothing spent: the window still shows it ran
  EXPECT_EQ(s.total[4], 0u);
  EXPECT_EQ(s.window[4], 1u);
  ChargeCpuTimeAt(0, 1900);
  EXPECT_EQ(s.window[0], 895000u);
  ChargeCpuTimeAt(3, 2001);  // more than a second since the last snapshot
  EXPECT_EQ(s.snapshot[3], 5000u + 101000u);
  EXPECT_EQ(s.snapshot[0], 895000u);
  EXPECT_EQ(s.snapshot[4], 1u);
  EXPECT_EQ(s.window[3], 0u);
  EXPECT_EQ(s.lastSnapshot, 2001u);
  EXPECT_EQ(s.total[3], 106000u);
  ChargeCpuTimeAt(21, 2100);  // out of range: ignored
  EXPECT_EQ(s.lastCharge, 2001u);

  tTaskRunTimes read;
  ReadTaskRunTimes(read);
  EXPECT_EQ(read.runTime[3], 106000u);
  EXPECT_EQ(read.runTime[0], 895000u);
  EXPECT_EQ(read.runTime[5], 0u);
}

// The counting started again after a pause (the switch was off for an hour):
// the hour is charged to nobody, and the last second shown is gone.
TEST_F(KernelTest, CountingStartedAgainStartsFromNow) {
  tCpuStatistics& s = gCpuStatistics;
  RestartCpuStatistics();
  ChargeCpuTimeAt(0, 1000);
  ChargeCpuTimeAt(2, 1500);
  ChargeCpuTimeAt(2, 2100);
  ASSERT_EQ(s.snapshot[2], 1100000u);
  RestartCpuStatistics();
  const uint32_t anHourLater = 2100 + 3600u * 1000u;
  ChargeCpuTimeAt(2, anHourLater);
  EXPECT_EQ(s.total[2], 1100000u);
  EXPECT_EQ(s.snapshot[2], 0u);
  EXPECT_EQ(s.window[2], 0u);
  ChargeCpuTimeAt(2, anHourLater + 10);
  EXPECT_EQ(s.total[2], 1110000u);
  EXPECT_EQ(s.window[2], 10000u);
}

TEST_F(KernelTest, WithStatisticsOnTheBracketChargesTheInterruptedTask) {
  bracket::spins = 0;
  StartKernel();
  tTask* spinner = new tTask(10, &bracket::SpinnerBody, nullptr, 4096, "Spinner");
  Start({spinner});
  ASSERT_TRUE(Moves(bracket::spins));
  SetDebugOutput(true);
  { tInterruptGuard g; }  // the first charge of a start only starts the counting
  const uint32_t from = platform::TickCount();
  ASSERT_TRUE(WaitUntil([&] { return platform::TickDiff(platform::TickCount(), from) > 50; }));
  { tInterruptGuard g; }
  EXPECT_GE(gCpuStatistics.total[spinner->TaskNumber()], 50000u);
  EXPECT_EQ(gCpuStatistics.total[idle_->TaskNumber()], 0u);  // never ran meanwhile
  SetDebugOutput(false);
}

namespace load {
// Computes 600 ms, then sleeps 200 to 300 ms, for ever: whichever second
// is looked at, it computed longer than it slept.
void SpinnerBody() {
  for (;;) {
    const uint64_t until = platform::MonotonicMicroseconds() + 600000;
    while (platform::MonotonicMicroseconds() < until) {
    }
    TaskDelay(300);
  }
}
}  // namespace load

// The run-time counters as the load display reads them, from a kernel with
// its tick: a task that computes most of the time has the largest share of
// the second, the Idle task takes the rest, and every millisecond of the
// second is charged to some slot.
TEST_F(KernelTest, ATaskThatSpinsHasTheLargestShareAndIdleTakesTheRest) {
  SetCpuStatisticsWanted(true);
  StartKernel();
  tTask* spinner = new tTask(10, &load::SpinnerBody, nullptr, 4096, "Spinner");
  Start({spinner});
  StartTickThread();
  // The second full second after the counting started.
  auto snapshotTime = [] {
    tInterruptGuard g;
    return gCpuStatistics.lastSnapshot;
  };
  const uint32_t first = snapshotTime();
  ASSERT_TRUE(WaitUntil([&] { return snapshotTime() != first; }));
  const uint32_t second = snapshotTime();
  ASSERT_TRUE(WaitUntil([&] { return snapshotTime() != second; }));
  tTaskRunTimes times;
  ReadTaskRunTimes(times);
  SetCpuStatisticsWanted(false);

  const int32_t spin = spinner->TaskNumber();
  const int32_t idle = idle_->TaskNumber();
  EXPECT_STREQ(times.name[spin], "Spinner");
  EXPECT_STREQ(times.name[idle], "Idle");
  EXPECT_STREQ(times.name[0], "IRQ");
  uint64_t sum = 0;
  for (int32_t slot = 0; slot <= kMaxTasks; ++slot) {
    sum += times.runTime[slot];
    // Only the two tasks and the brackets' own time ("IRQ") were charged.
    if (slot != 0 && slot != spin && slot != idle) {
      EXPECT_EQ(times.runTime[slot], 0u) << "slot " << slot;
    }
  }
  EXPECT_GT(times.runTime[spin], times.runTime[idle]);
  EXPECT_GT(times.runTime[spin], times.runTime[0]);
  EXPECT_GT(times.runTime[idle], 0u);
  EXPECT_GT(sum, 1000000u) << "the window is longer than a second, all of it charged";
}

namespace lock_waiter {
void Body() {
  EnterSystemLock();
  LeaveSystemLock();
  for (;;) BlockMe();
}
}  // namespace lock_waiter

// A task parked while it waits for the system lock, then abandoned by the
// take-down, no longer counts as waiting: later leaves need not wake anyone.
TEST_F(KernelTest, ATaskAbandonedWhileWaitingForTheLockIsNoLongerAWaiter) {
  StartKernel();
  tTask* waiter = new tTask(20, &lock_waiter::Body, nullptr, 4096, "Waiter");
  EnterSystemLock();
  Start({waiter});
  ASSERT_TRUE(WaitUntil([] { return gSystemLock.taskWaiters.load() == 1; }));
  EXPECT_EQ(gSystemLock.word.load(), 1u);
  ShutdownKernelForTest();
  EXPECT_EQ(gSystemLock.taskWaiters.load(), 0u);
  EXPECT_EQ(gSystemLock.waiters.load(), 0u);
  LeaveSystemLock();
  EXPECT_EQ(gSystemLock.word.load(), 0u);
}

}  // namespace
