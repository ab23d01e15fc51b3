#pragma once
// How the kernel's tasks are played on host threads: each task's thread, its
// host stack, and the context-switch thread that parks one task thread and
// lets the next go. The scheduler (kernel/task.cpp) decides which task runs;
// only this file knows how a thread is switched.

#include <cstdint>

class tTask;

// Creates the task's thread, parked before routine(arg) runs. The unit's
// stack size is a lower bound: host code needs far more than the unit had.
// False when the host refuses.
bool CreateTaskThread(tTask* task, void (*routine)(void*), void* arg);

// Hands the processor from one task to another through the context-switch
// thread; the caller is from's thread, holding the system lock once, which
// is left. Returns when from is made current again and let go.
void SwitchTask(tTask* from, tTask* to);

// Ends the context-switch thread (StartContextSwitchThread, kernel/task.h)
// when a test kernel is taken down; the running task stays parked.
void StopContextSwitchThreadForTest();
