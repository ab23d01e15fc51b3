#pragma once
// How the kernel's tasks are played on host threads: each task's thread and
// its host stack, and the hand-over from one task thread to the next. The
// scheduler (kernel/task.cpp) decides which task runs; only this file knows
// how a thread is switched.

#include <cstdint>

namespace kernel {

class tTask;

// Creates the task's thread, parked before routine(arg) runs. The unit's
// stack size is a lower bound: host code needs far more than the unit had.
// False when the host refuses.
bool CreateTaskThread(tTask* task, void (*routine)(void*), void* arg);

// Hands the processor from one task to another, on from's thread, which holds
// the system lock once; the lock is left. The outgoing thread marks itself
// parked, lets the incoming one go and parks; it returns when it is made
// current again and let go.
void SwitchTask(tTask* from, tTask* to);

}  // namespace kernel
