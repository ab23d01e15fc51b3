#include "kernel/host_port.h"

#include "kernel/kernel_internal.h"
#include "kernel/system_lock.h"
#include "kernel/task.h"
#include "platform/thread.h"

namespace kernel {

namespace {

// Host stacks: the unit's stack sizes were counted for its own processor;
// host code (and the sanitizers) needs far more.
#if defined(__SANITIZE_ADDRESS__)
constexpr size_t kMinHostStack = 4u << 20;
#else
constexpr size_t kMinHostStack = 1u << 20;
#endif

}  // namespace

bool CreateTaskThread(tTask* task, void (*routine)(void*), void* arg) {
  tTaskBlock& b = TaskBlock(task);
  platform::Thread::Options options;
  options.name = b.name;
  options.stackBytes = b.stackSize > 0 && static_cast<size_t>(b.stackSize) > kMinHostStack
                           ? static_cast<size_t>(b.stackSize)
                           : kMinHostStack;
  options.suspendable = true;
  options.startSuspended = true;
  if (!b.thread.Start(routine, arg, options)) return false;
  b.threadId = b.thread.Id();
  b.thread.SetPriority(b.priority > 0 ? platform::ThreadPriority::kNormal
                                      : platform::ThreadPriority::kIdle);
  return true;
}

// The outgoing thread counts itself parked while it still holds the lock, so
// from the moment the lock is free every other thread sees it as parked:
// after it only lets the incoming thread go and sits down in its park, which
// touches nothing of the kernel. A bracket that comes in between parks the
// task that is current now; suspend counts add up, so a bracket's park of the
// incoming task before it is let go is neither lost nor doubled. One host
// wake-up per switch: the incoming thread's.
void SwitchTask(tTask* from, tTask* to) {
  // Parked with a second level of the lock still held, or inside a no-park
  // region, the task would stop every thread that needs what it holds.
  if (SystemLockDepth() > 1) KernelFatal("kernel: task switch with the system lock held twice");
  if (platform::InNoParkRegion()) KernelFatal("kernel: task switch inside a no-park region");
  CountTaskSwitch();
  platform::Thread& outgoing = TaskBlock(from).thread;
  outgoing.SuspendSelf();
  LeaveSystemLock();
  TaskBlock(to).thread.Resume();
  outgoing.ParkWhileSuspended();
}

}  // namespace kernel
