#include "app/startup.h"

#include "app/host_loop.h"
#include "app/host_start.h"
#include "app/static_setup.h"
#include "app/test_switches.h"
#include "kernel/system_lock.h"

int RunProgram(int argc, char** argv) {
  PrepareTerminationSignals();
  StaticSetUp();
  ApplyTestSwitches(CommandLineArguments(argc, argv), gTestSwitches);
  int exitCode = 0;
  if (HostStart()) {
    RunHostLoop();
  } else {
    exitCode = 1;
  }
  HostEnd();
  StaticTearDown();
  EnableSystemLock(false);
  return exitCode;
}
