/*
 * Runs the program's phases in a fixed order: static set-up precedes the test switches and host
 * start, and the closing steps run even when HostStart fails, which leaves the exit code at 1.
 */
#include "app/startup.h"

#include <string>

#include "app/host_loop.h"
#include "app/host_start.h"
#include "app/static_setup.h"
#include "app/test_switches.h"
#include "host/program_files.h"
#include "kernel/system_lock.h"

namespace app {

int RunProgram(int argc, char** argv) {
  PrepareTerminationSignals();
  StaticSetUp();
  ApplyTestSwitches(CommandLineArguments(argc, argv), gTestSwitches);
  ApplyTestSwitchState(gTestSwitches);
  const std::string programPath = ResolveProgramPath(argc > 0 ? argv[0] : nullptr);
  int exitCode = 1;
  if (HostStart(programPath)) exitCode = RunHostLoop(programPath);
  HostEnd();
  StaticTearDown();
  EnableSystemLock(false);
  return exitCode;
}

}  // namespace app
