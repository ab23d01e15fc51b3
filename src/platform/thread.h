#pragma once
// Host threads of our own, and threads that other threads can stop at any
// instruction ("park") and let go again.
//
// Parking. A suspendable thread is stopped by a real-time signal whose handler
// waits, using only atomics and futex waits, until the thread's suspend count
// is back at 0. Suspend returns only once the thread really sits in that wait;
// suspends are counted and nest; a Suspend racing a Resume from another thread
// is never lost (controllers are serialised per thread). The park signal is
// blocked in the whole process from start-up on and unblocked only inside
// suspendable threads, so nothing else ever runs the handler.
//
// No-park regions. A thread parked at an arbitrary instruction may hold a lock
// inside a host library: the C library's allocator, stdio, locale, the thread
// library, a file system call. Whoever needs that lock next would wait for a
// thread that only runs again when the kernel says so, which may be never. So
// every call into a host library that takes internal locks, and every blocking
// host call, made on a suspendable thread is wrapped in a no-park region
// (NoParkRegion below). A park that arrives inside a region is deferred until
// the region ends; Suspend waits until then. Regions nest and cost two
// thread-local increments. Rules for a region:
//  - keep it short: whoever suspends the thread waits for its end;
//  - never wait in it for something that only a parked thread or the thread's
//    suspender can give (the suspender waits for the region: deadlock);
//  - this layer's own blocking calls (Event::Wait, SleepMs, SleepUntilTick)
//    hold no lock and are park points: a pending park is taken inside them
//    even within a region, so a thread sleeping in a region still parks at once.
// Thread creation, Suspend, Resume and Mutex::Unlock enter a region themselves.
//
// Signals: the park handler is installed with SA_RESTART, so read(), write()
// and the like resume transparently; calls that report EINTR regardless
// (poll, select, nanosleep, sem_timedwait, ...) must retry on it.

#include <pthread.h>

#include <atomic>
#include <csetjmp>
#include <cstddef>
#include <cstdint>

#include "platform/mutex.h"

namespace platform {

// Advisory; raising a priority needs privileges the program does not ask
// for, and every failure is ignored.
enum class ThreadPriority { kIdle, kNormal, kHighest };

void EnterNoParkRegion();
void LeaveNoParkRegion();
// True when the calling thread is inside a no-park region.
bool InNoParkRegion();
// True on a suspendable thread (a task thread), the only kind a park can stop.
bool CurrentThreadSuspendable();
// Both at once: a task thread inside a no-park region.
bool InNoParkRegionOnSuspendableThread();

class NoParkRegion {
 public:
  NoParkRegion() { EnterNoParkRegion(); }
  ~NoParkRegion() { LeaveNoParkRegion(); }
  NoParkRegion(const NoParkRegion&) = delete;
  NoParkRegion& operator=(const NoParkRegion&) = delete;
};

// Marks a stretch of this layer's own code that holds no host-library lock:
// a park is taken there even inside a no-park region. Only for blocking calls
// made of raw system calls.
class ParkPoint {
 public:
  ParkPoint();
  ~ParkPoint();
  ParkPoint(const ParkPoint&) = delete;
  ParkPoint& operator=(const ParkPoint&) = delete;
};

// Gives the calling thread a name (the host keeps at most 15 characters).
void SetCurrentThreadName(const char* name);
void SetCurrentThreadPriority(ThreadPriority priority);
// How late the host may wake the calling thread from a timed sleep, to batch
// wake-ups (its default is 50 us); a thread that must be punctual asks for less.
void SetCurrentThreadTimerSlack(uint32_t ns);
// Gives the rest of the calling thread's time slice to the host.
void YieldThread();

class Thread {
 public:
  using Routine = void (*)(void* arg);

  struct Options {
    const char* name = nullptr;  // copied; at most 15 characters are kept
    size_t stackBytes = 0;       // 0: the host's default
    bool suspendable = false;
    // A suspendable thread created parked (suspend count 1) before its
    // routine runs; Start returns once it is parked.
    bool startSuspended = false;
  };

  Thread() = default;
  // The thread must have been joined (or never started).
  ~Thread();
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  // Returns false when the host refuses to create the thread. A joined
  // thread object may be started again.
  bool Start(Routine routine, void* arg, const Options& options);
  void Join();
  // Started and not yet joined.
  bool Started() const { return started_ && !joined_; }
  // Host id of the thread (0 before Start).
  int32_t Id() const { return tid_.load(std::memory_order_acquire); }

  // Suspendable threads only; never on the calling thread itself. Both return
  // the previous suspend count. A thread stopped in one of this layer's own
  // waits (a park point) counts as parked at once: it parks itself before it
  // leaves the wait.
  uint32_t Suspend();
  uint32_t Resume();
  // The calling thread's own side of a hand-over: raises its suspend count
  // (no signal: it parks at its next park point), and parks there while the
  // count is above 0. Between the two it may let another thread go.
  uint32_t SuspendSelf();
  void ParkWhileSuspended();
  uint32_t SuspendCount() const { return count_.load(std::memory_order_acquire); }
  // True while the thread sleeps in its park: it runs none of its own code
  // until it is let go (a diagnostic, for tests that must know it stopped).
  bool SleepsInPark() const {
    return count_.load(std::memory_order_acquire) > 0 &&
           sleepers_.load(std::memory_order_acquire) > 0;
  }

  // Ends a parked thread without running the rest of its code: it leaves the
  // park straight for the end of its start routine, its stack abandoned
  // without unwinding. Only for taking down a test kernel, whose parked task
  // threads hold no lock. Join afterwards.
  void Abandon();

  void SetPriority(ThreadPriority priority);

 private:
  static void* Trampoline(void* self);
  // Lets a thread sleeping in its park re-check its count.
  void WakeParked();

  Routine routine_ = nullptr;
  void* arg_ = nullptr;
  char name_[16] = {};
  bool suspendable_ = false;
  bool startSuspended_ = false;
  bool started_ = false;
  bool joined_ = false;
  pthread_t handle_{};
  std::atomic<int32_t> tid_{0};

  Mutex control_;                      // serialises Suspend, SuspendSelf, Resume, Abandon
  std::atomic<uint32_t> count_{0};     // suspend count
  std::atomic<uint32_t> request_{0};   // bumped by each Suspend that must park the thread
  std::atomic<uint32_t> ack_{0};       // the last request the parked thread answered
  std::atomic<uint32_t> wake_{0};      // futex word the parked thread sleeps on
  std::atomic<uint32_t> sleepers_{0};  // 1 while the parked thread sleeps on wake_
  std::atomic<uint32_t> abandon_{0};
  std::atomic<uint32_t> atParkPoint_{0};  // at an outermost park point
  std::atomic<uint32_t> inPark_{0};       // inside ParkThread: a Suspend needs no signal
  sigjmp_buf exit_{};

  friend void ParkThread(Thread* self);
  friend class ParkPoint;
};

// The real-time signal used for parking.
int ParkSignal();

}  // namespace platform
