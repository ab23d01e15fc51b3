#include "kernel/host_port.h"

#include "kernel/interrupt.h"
#include "kernel/kernel_internal.h"
#include "kernel/system_lock.h"
#include "kernel/task.h"
#include "platform/thread.h"

platform::Event gSwitchRequest;
platform::Event gSwitchDone;

namespace {

platform::Thread gSwitchThread;
platform::Thread* gOutgoing = nullptr;
platform::Thread* gIncoming = nullptr;
bool gStopSwitchThread = false;

// Host stacks: the unit's stack sizes were counted for its own processor;
// host code (and the sanitizers) needs far more.
#if defined(__SANITIZE_ADDRESS__)
constexpr size_t kMinHostStack = 4u << 20;
#else
constexpr size_t kMinHostStack = 1u << 20;
#endif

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

void SwitchTask(tTask* from, tTask* to) {
  // Parked with a second level of the lock still held, or inside a no-park
  // region, the task would stop every thread that needs what it holds.
  if (SystemLockDepth() > 1) KernelFatal("kernel: task switch with the system lock held twice");
  if (platform::InNoParkRegion()) KernelFatal("kernel: task switch inside a no-park region");
  CountTaskSwitch();
  gOutgoing = &TaskBlock(from).thread;
  gIncoming = &TaskBlock(to).thread;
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

void StopContextSwitchThreadForTest() {
  if (gSwitchThread.Started()) {
    gStopSwitchThread = true;
    gSwitchRequest.Set();
    gSwitchThread.Join();
  }
  gOutgoing = nullptr;
  gIncoming = nullptr;
  gStopSwitchThread = false;
  gSwitchRequest.Reset();
  gSwitchDone.Reset();
}
