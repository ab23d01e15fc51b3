#include "platform/mutex.h"

#include <sys/syscall.h>
#include <unistd.h>

#include "platform/thread.h"

namespace platform {

Mutex::~Mutex() { pthread_mutex_destroy(&mutex_); }
void Mutex::Lock() { pthread_mutex_lock(&mutex_); }
// A thread parked between giving the mutex up and waking its waiter would
// leave the waiter asleep on a free mutex until the thread runs again.
void Mutex::Unlock() {
  NoParkRegion region;
  pthread_mutex_unlock(&mutex_);
}
bool Mutex::TryLock() { return pthread_mutex_trylock(&mutex_) == 0; }

int32_t CurrentThreadId() {
  static thread_local int32_t id = static_cast<int32_t>(syscall(SYS_gettid));
  return id;
}

}  // namespace platform
