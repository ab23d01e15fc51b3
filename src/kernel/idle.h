#pragma once
// The Idle task (priority 0): it runs only when no other task is ready. While
// somebody waits for the idle signal it passes every 50 ms of host time;
// otherwise its host thread sleeps until WakeIdleTask, leaving the host
// processor free and waking nobody.

#include <cstdint>

namespace kernel {

inline constexpr uint8_t kIdlePriority = 0;
inline constexpr int32_t kIdleStackBytes = 3000;

// Called on every pass before the sleep (the Tests service's idle signal);
// true while the signal is wanted, so that the pass comes again 50 ms later;
// null: nothing. Runs on the Idle task in kernel context.
extern bool (*gIdlePassHook)();
// Set on every pass; nothing reads it.
extern uint8_t gIdleFlag;

// Entry of the task "Idle". Never returns.
void IdleTask();

// Makes the Idle task pass again at once (from a task, after switching the
// idle signal on): without it the Idle task would sleep on.
void WakeIdleTask();

}  // namespace kernel
