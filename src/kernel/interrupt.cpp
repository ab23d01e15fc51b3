// PROVISIONAL interrupt bracket: only the system lock, until the scheduler
// exists. Replaced by the task kernel.
#include "kernel/interrupt.h"

#include <pthread.h>

#include <cstring>

#include "kernel/system_lock.h"

void EnterInterrupt() { EnterSystemLock(); }
void LeaveInterrupt() { LeaveSystemLock(); }

void NameHostThread(const char* name) {
  char shortName[16];
  std::strncpy(shortName, name, 15);
  shortName[15] = 0;
  pthread_setname_np(pthread_self(), shortName);
}
