#pragma once
// An event-flag group: tasks wait until every bit of the group's mask has been
// set; the set that completes the mask releases every task waiting at that
// moment and clears the flags. When it completes with nobody waiting, the
// group stays complete until the next Wait, which returns at once and clears
// it. There is no time-out.
//
// Wait is for tasks only. Set may also be called from a host thread inside
// the interrupt bracket (the woken tasks then run when the bracket ends).
// Neither is called while holding the system lock: both can switch tasks.

#include <cstdint>

#include "kernel/shared_ptr.h"
#include "kernel/wait_queue.h"

namespace kernel {

class tEventFlags {
 public:
  explicit tEventFlags(int32_t waitMask = 0) : waitMask_(waitMask) {}
  ~tEventFlags() = default;
  tEventFlags(const tEventFlags&) = delete;
  tEventFlags& operator=(const tEventFlags&) = delete;

  // Blocks until every bit of the mask is set, then the flags are cleared.
  void Wait();
  // ORs the bits in; when the mask is complete and tasks wait, releases them
  // all and clears the flags.
  void Set(int32_t bits);

  // Diagnostics for tests; read them under the system lock.
  int32_t WaitMask() const { return waitMask_; }
  int32_t Flags() const { return flags_; }
  int16_t WaiterCount() const { return waiters_.Count(); }

 private:
  bool Complete() const { return (flags_ & waitMask_) == waitMask_; }

  int32_t waitMask_ = 0;
  int32_t flags_ = 0;
  tWaitQueue waiters_;
};

// Release routine of a shared array of event-flag groups.
void ReleaseEventFlagsArray(void* first);
using tEventFlagsArrayRef = tShared<tEventFlags, &ReleaseEventFlagsArray>;

}  // namespace kernel
