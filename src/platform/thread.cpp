#include "platform/thread.h"

#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/futex.h"

namespace platform {

void ParkThread(Thread* t);

namespace {

// Per-thread parking state. Plain volatile words: only the thread itself and
// its own signal handler touch them, so a compiler barrier is all they need.
struct ParkTls {
  Thread* self;            // set only in suspendable threads
  volatile int noPark;     // depth of no-park regions
  volatile int parkPoint;  // depth of park points
  volatile int pending;    // a park arrived inside a region
};

// initial-exec: the handler must reach it without calling into the dynamic
// linker.
thread_local ParkTls gPark __attribute__((tls_model("initial-exec"))) = {nullptr, 0, 0, 0};

int gParkSignal = 0;

inline void Barrier() {
  std::atomic_signal_fence(std::memory_order_seq_cst);
}

void ParkHandler(int) {
  const int savedErrno = errno;
  ParkTls& p = gPark;
  if (p.self) {
    if (p.noPark == 0 || p.parkPoint > 0) {
      ParkThread(p.self);
    } else {
      p.pending = 1;
    }
  }
  errno = savedErrno;
}

void SetUpParking() {
  if (gParkSignal) return;
  gParkSignal = SIGRTMIN + 6;
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_handler = &ParkHandler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sigaction(gParkSignal, &sa, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, gParkSignal);
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

// Blocks the park signal in the main thread before any other thread exists,
// so that every thread inherits the blocked signal.
__attribute__((constructor(101))) void SetUpParkingEarly() {
  SetUpParking();
}

void SetParkSignalBlocked(bool blocked) {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, gParkSignal);
  pthread_sigmask(blocked ? SIG_BLOCK : SIG_UNBLOCK, &set, nullptr);
}

int NiceOf(ThreadPriority priority) {
  switch (priority) {
    case ThreadPriority::kIdle:
      return 10;
    case ThreadPriority::kHighest:
      return -10;
    case ThreadPriority::kNormal:
      break;
  }
  return 0;
}

}  // namespace

int ParkSignal() {
  SetUpParking();
  return gParkSignal;
}

// Sits in the park until the suspend count is 0. Each pass answers the latest
// park request, so a Suspend that came while the thread was already parked
// (or just leaving the park) is answered too.
//
// While the thread is in here it shows it (inPark_), and a Suspend then sends
// no signal: the loop answers its request. Inside the handler the park signal
// is blocked, so each signal sent to a thread still in its park would be
// queued; a thread resumed and suspended again and again before it gets the
// processor to leave (a busy machine) gathered them until the user's queue of
// pending signals was full, and the next Suspend could not park anything.
void ParkThread(Thread* t) {
  t->inPark_.store(1);
  for (;;) {
    for (;;) {
      const uint32_t w = t->wake_.load();
      const uint32_t r = t->request_.load();
      if (t->count_.load() == 0) break;
      if (t->ack_.load() != r) {
        t->ack_.store(r);
        FutexWake(&t->ack_, INT_MAX);
      }
      // Counted before the wait and after reading wake_: a waker that bumps
      // wake_ and then finds nobody asleep needs no wake-up call, since the
      // wait then sees wake_ changed and returns at once.
      t->sleepers_.fetch_add(1);
      FutexWait(&t->wake_, w);
      t->sleepers_.fetch_sub(1);
    }
    t->inPark_.store(0);
    // A Suspend that still saw the thread here sent no signal: answer it by
    // parking again. One that came after this sees inPark_ clear and signals.
    if (t->ack_.load() == t->request_.load()) break;
    t->inPark_.store(1);
  }
  if (t->abandon_.load()) siglongjmp(t->exit_, 1);
}

void EnterNoParkRegion() {
  gPark.noPark = gPark.noPark + 1;
  Barrier();
}

void LeaveNoParkRegion() {
  Barrier();
  gPark.noPark = gPark.noPark - 1;
  Barrier();
  if (gPark.noPark == 0 && gPark.pending) {
    gPark.pending = 0;
    Barrier();
    if (gPark.self) ParkThread(gPark.self);
  }
}

bool InNoParkRegion() {
  return gPark.noPark > 0;
}

bool CurrentThreadSuspendable() {
  return gPark.self != nullptr;
}

bool InNoParkRegionOnSuspendableThread() {
  return gPark.noPark > 0 && gPark.self != nullptr;
}

// While a suspendable thread sits at its outermost park point, other threads
// see it there: a Suspend then needs no signal, since the thread parks before
// it leaves (it checks its suspend count on the way out, after it has stopped
// showing itself there; the Suspend raises the count before it looks).
ParkPoint::ParkPoint() {
  gPark.parkPoint = gPark.parkPoint + 1;
  Barrier();
  Thread* self = gPark.self;
  if (self && gPark.parkPoint == 1) self->atParkPoint_.store(1);
  // A park deferred earlier in the enclosing region is taken here; one that
  // arrives from now on is taken by the handler itself.
  if (gPark.pending) {
    gPark.pending = 0;
    Barrier();
    if (self) ParkThread(self);
  }
}

ParkPoint::~ParkPoint() {
  Thread* self = gPark.self;
  if (self && gPark.parkPoint == 1) {
    self->atParkPoint_.store(0);
    if (self->count_.load() > 0 || self->abandon_.load()) ParkThread(self);
  }
  Barrier();
  gPark.parkPoint = gPark.parkPoint - 1;
  Barrier();
}

void SetCurrentThreadName(const char* name) {
  char shortName[16];
  std::strncpy(shortName, name ? name : "", 15);
  shortName[15] = 0;
  prctl(PR_SET_NAME, shortName, 0, 0, 0);
}

void SetCurrentThreadPriority(ThreadPriority priority) {
  setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), NiceOf(priority));
}

void SetCurrentThreadTimerSlack(uint32_t ns) {
  prctl(PR_SET_TIMERSLACK, static_cast<unsigned long>(ns ? ns : 1), 0, 0, 0);
}

void YieldThread() {
  sched_yield();
}

Thread::~Thread() = default;

void* Thread::Trampoline(void* self) {
  Thread* t = static_cast<Thread*>(self);
  if (t->name_[0]) SetCurrentThreadName(t->name_);
  if (!t->suspendable_) {
    t->tid_.store(static_cast<int32_t>(syscall(SYS_gettid)));
    FutexWake(reinterpret_cast<std::atomic<uint32_t>*>(&t->tid_), INT_MAX);
    t->routine_(t->arg_);
    return nullptr;
  }
  gPark.self = t;
  t->tid_.store(static_cast<int32_t>(syscall(SYS_gettid)));
  FutexWake(reinterpret_cast<std::atomic<uint32_t>*>(&t->tid_), INT_MAX);
  // The mask saved here has the park signal blocked (the thread was created
  // so); an abandoned thread comes back here with it blocked again.
  if (sigsetjmp(t->exit_, 1) == 0) {
    SetParkSignalBlocked(false);
    if (t->startSuspended_) ParkThread(t);
    t->routine_(t->arg_);
    SetParkSignalBlocked(true);
  }
  gPark.self = nullptr;
  gPark.noPark = 0;
  gPark.parkPoint = 0;
  gPark.pending = 0;
  return nullptr;
}

bool Thread::Start(Routine routine, void* arg, const Options& options) {
  if (started_ && !joined_) return false;
  SetUpParking();
  NoParkRegion region;
  routine_ = routine;
  arg_ = arg;
  suspendable_ = options.suspendable;
  startSuspended_ = options.suspendable && options.startSuspended;
  std::memset(name_, 0, sizeof name_);
  if (options.name) std::strncpy(name_, options.name, sizeof name_ - 1);
  tid_.store(0);
  count_.store(startSuspended_ ? 1 : 0);
  request_.store(startSuspended_ ? 1 : 0);
  ack_.store(0);
  wake_.store(0);
  sleepers_.store(0);
  atParkPoint_.store(0);
  abandon_.store(0);

  pthread_attr_t attr;
  pthread_attr_init(&attr);
  if (options.stackBytes) pthread_attr_setstacksize(&attr, options.stackBytes);
  // The new thread starts with the park signal blocked whatever its creator's
  // mask; a suspendable thread unblocks it once its parking state is set up.
  sigset_t mask;
  pthread_sigmask(SIG_BLOCK, nullptr, &mask);
  sigaddset(&mask, gParkSignal);
  pthread_attr_setsigmask_np(&attr, &mask);
  const int rc = pthread_create(&handle_, &attr, &Trampoline, this);
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    count_.store(0);
    return false;
  }
  started_ = true;
  joined_ = false;

  auto* tidWord = reinterpret_cast<std::atomic<uint32_t>*>(&tid_);
  while (tidWord->load() == 0) FutexWait(tidWord, 0);
  if (startSuspended_) {
    for (uint32_t a = ack_.load(); a != 1; a = ack_.load()) FutexWait(&ack_, a);
  }
  return true;
}

void Thread::Join() {
  if (!started_ || joined_) return;
  pthread_join(handle_, nullptr);
  joined_ = true;
}

uint32_t Thread::Suspend() {
  const int32_t tid = Id();
  if (!suspendable_ || tid == 0) return 0;
  if (tid == static_cast<int32_t>(syscall(SYS_gettid))) {
    std::fputs("platform::Thread::Suspend on the calling thread\n", stderr);
    std::abort();
  }
  NoParkRegion region;
  MutexGuard guard(control_);
  const uint32_t previous = count_.fetch_add(1);
  if (previous != 0) return previous;
  // Stopped in one of this layer's own waits: it parks before it goes on.
  if (atParkPoint_.load()) return previous;
  const uint32_t r = request_.fetch_add(1) + 1;
  // A thread still in its previous park (just let go) re-checks and answers.
  WakeParked();
  if (!inPark_.load() && syscall(SYS_tgkill, getpid(), tid, gParkSignal) != 0) {
    count_.fetch_sub(1);  // the thread is gone
    return previous;
  }
  for (uint32_t a = ack_.load(); a != r; a = ack_.load()) FutexWait(&ack_, a);
  return previous;
}

void Thread::WakeParked() {
  wake_.fetch_add(1);
  if (sleepers_.load() != 0) FutexWake(&wake_, INT_MAX);
}

uint32_t Thread::SuspendSelf() {
  NoParkRegion region;
  MutexGuard guard(control_);
  return count_.fetch_add(1);
}

void Thread::ParkWhileSuspended() {
  // Leaving the outermost park point parks while the count is raised.
  ParkPoint parkPoint;
}

uint32_t Thread::Resume() {
  if (!suspendable_) return 0;
  NoParkRegion region;
  uint32_t previous = 0;
  {
    MutexGuard guard(control_);
    previous = count_.load();
    if (previous == 0) return 0;
    count_.store(previous - 1);
  }
  // The wake-up comes after the control lock is free: the thread let go may
  // take the processor at once and soon suspend itself, which needs that
  // lock. A Suspend that comes in between finds the thread still in its park
  // and has it answer there; this wake-up then only makes it look again.
  if (previous == 1) WakeParked();
  return previous;
}

void Thread::Abandon() {
  if (!suspendable_) return;
  NoParkRegion region;
  MutexGuard guard(control_);
  abandon_.store(1);
  count_.store(0);
  wake_.fetch_add(1);
  FutexWake(&wake_, INT_MAX);
  // A thread that never got further than a park point's wait is fetched out
  // of it by the signal.
  if (atParkPoint_.load()) syscall(SYS_tgkill, getpid(), Id(), gParkSignal);
}

void Thread::SetPriority(ThreadPriority priority) {
  const int32_t tid = Id();
  if (tid) setpriority(PRIO_PROCESS, static_cast<id_t>(tid), NiceOf(priority));
}

}  // namespace platform
