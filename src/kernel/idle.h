#pragma once
// The Idle task (priority 0): it runs only when no other task is ready, and
// sleeps on the host clock in 50 ms steps, leaving the host processor free.

#include <cstdint>

namespace kernel {

inline constexpr uint8_t kIdlePriority = 0;
inline constexpr int32_t kIdleStackBytes = 3000;

// Called on every pass before the sleep (the Tests service's idle signal);
// null: nothing. Runs on the Idle task in kernel context.
extern void (*gIdlePassHook)();
// Set on every pass; nothing reads it.
extern uint8_t gIdleFlag;

// Entry of the task "Idle". Never returns.
void IdleTask();

}  // namespace kernel
