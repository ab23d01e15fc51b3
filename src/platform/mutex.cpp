#include "platform/mutex.h"

#include <sys/syscall.h>
#include <unistd.h>

namespace platform {

Mutex::Mutex() { pthread_mutex_init(&mutex_, nullptr); }
Mutex::~Mutex() { pthread_mutex_destroy(&mutex_); }
void Mutex::Lock() { pthread_mutex_lock(&mutex_); }
void Mutex::Unlock() { pthread_mutex_unlock(&mutex_); }
bool Mutex::TryLock() { return pthread_mutex_trylock(&mutex_) == 0; }

int32_t CurrentThreadId() {
  static thread_local int32_t id = static_cast<int32_t>(syscall(SYS_gettid));
  return id;
}

}  // namespace platform
