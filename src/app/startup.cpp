#include "app/startup.h"

#include "kernel/system_lock.h"

int RunProgram(int argc, char** argv) {
  (void)argc;
  (void)argv;
  EnableSystemLock(true);
  EnableSystemLock(false);
  return 0;
}
