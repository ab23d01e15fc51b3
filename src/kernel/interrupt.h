#pragma once
// The bracket through which a host thread that is not a task thread (tick,
// window, serial readers, audio) does kernel work: posting mail, setting event
// flags. Inside it the running task thread is parked and the system lock is
// held; a task switch the work causes happens at LeaveInterrupt.
//
// Inside the bracket: no C library allocation, no stdio or locale calls, no
// exceptions, no SDL. Before the kernel runs its first task the bracket only
// holds the system lock.

namespace kernel {

void EnterInterrupt();
void LeaveInterrupt();

// Gives the calling host thread a visible name (at most 15 characters are kept).
void NameHostThread(const char* name);

class tInterruptGuard {
 public:
  tInterruptGuard() { EnterInterrupt(); }
  ~tInterruptGuard() { LeaveInterrupt(); }
  tInterruptGuard(const tInterruptGuard&) = delete;
  tInterruptGuard& operator=(const tInterruptGuard&) = delete;
};

}  // namespace kernel
