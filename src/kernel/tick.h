#pragma once
// The tick thread: the unit's 5 ms timer interrupt. Every tick that has a
// duty runs inside the interrupt bracket (one with none bound and due parks
// nobody); every 10 ms it polls the serial ports, every tick it
// advances the GPS clock, every 100 ms it runs the kernel tick and the
// EventGenerator's tick, every second the Flash server's tick, and every tick
// the Tests service's power sample. When the host stalls it for more than a
// second, it drops the missed ticks and starts its schedule again from now.
//
// While every task waits (only the Idle task can run) and no serial port
// times an output delay, nothing a task could see changes between the 100 ms
// ticks: the thread then sleeps until the next tick with a duty that cannot
// wait (the kernel tick, the EventGenerator's, the Flash server's, the GPS
// clock's next whole second), or until
// a task is made ready, and on waking runs every tick it slept through, in
// order and in one bracket, so each duty is called as often and with the
// same arguments as on a 5 ms rhythm.

#include <cstdint>

namespace kernel {

// The duties of later subsystems, bound by them at static set-up (before the
// tick thread starts). A null hook does nothing. Each runs inside the
// interrupt bracket and follows its rules (kernel/interrupt.h).
struct tTickHooks {
  // First step of the 100 ms kernel tick: the mailbox registry's time-outs.
  void (*mailTimeoutScan)() = nullptr;
  // Every 10 ms.
  void (*pollSerialPorts)() = nullptr;
  // Every tick, with the milliseconds since the previous tick.
  void (*advanceGpsClock)(uint32_t ms) = nullptr;
  // How many milliseconds the GPS clock still needs to reach its next whole
  // second (outside the bracket): the tick that gets it there has work.
  uint32_t (*gpsMsToSecond)() = nullptr;
  // Every 100 ms, after the kernel tick.
  void (*eventGeneratorTick)() = nullptr;
  // Every second.
  void (*flashSecondTick)() = nullptr;
  // Every tick, with the level 240 and the source 2.
  void (*powerSample)(int32_t level, int32_t source) = nullptr;
  // True while the serial poll has output delays to time (under the system
  // lock, outside the bracket): the tick keeps its 5 ms rhythm meanwhile.
  bool (*serialPollWanted)() = nullptr;
};
extern tTickHooks gTickHooks;

// The 100 ms kernel tick (inside the bracket): mail time-outs, temporary
// priorities, delays, and the time slice.
void KernelTick();

// The tick thread's timetable; the thread drives it from the host clock, and
// tests drive it with times of their own.
class tTickSchedule {
 public:
  // t: the host time at start (every mark starts there); first: the time the
  // first period is counted from.
  void Start(uint32_t t, uint32_t first);
  // Moves on to the next tick (5 ms later) and returns how long to sleep
  // before it, given the host time now; 0 means at once. More than a second
  // late, the schedule restarts from now.
  uint32_t Advance(uint32_t now);
  // Runs the duties of the tick Advance moved to, inside the interrupt bracket.
  void RunDuties();
  uint32_t Next() const { return next_; }
  // The first tick from Next() on with a duty that cannot run late: the
  // kernel tick, a bound EventGenerator or Flash server tick, or the GPS
  // clock's next whole second.
  uint32_t NextBusy() const;
  // Runs, in one bracket, the duties of every tick from Next() up to and
  // including time t, as RunDuties would one after another; afterwards Next()
  // is the last tick run, so that Advance moves on to the first one not run
  // (with none run, the tick before Next(): Advance comes back to it).
  void RunDutiesThrough(uint32_t t);

 private:
  struct tDue {
    bool poll, kernelTick, eventTick, secondTick;
    uint32_t sincePrevious;
  };
  // The duties of the tick at Next(), moving the marks on.
  tDue TakeDue();
  static bool AnyDuty(const tDue& due);
  static void RunDue(const tDue& due);

  uint32_t next_ = 0;
  uint32_t mark10_ = 0;
  uint32_t mark100Kernel_ = 0;
  uint32_t mark100Events_ = 0;
  uint32_t mark1000_ = 0;
  uint32_t previous_ = 0;
};

// Starts the tick thread (host start-up, once the first task runs).
void StartTickThread();

// Ends the tick thread's sleep through idle ticks, so that it catches up and
// goes on at 5 ms (under the system lock): called when a task is made ready
// and when a serial port starts timing an output delay.
void WakeIdleTick();

// Measurement (benchmarks): called on the tick thread after each sleep with
// how late it woke against the tick's deadline, in nanoseconds. Set it
// before the tick thread starts; null: nothing is measured.
using tTickLatenessProbe = void (*)(int64_t lateNs);
void SetTickLatenessProbe(tTickLatenessProbe probe);

}  // namespace kernel
