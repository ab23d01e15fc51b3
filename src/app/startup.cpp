#include "app/startup.h"

#include "host/key_log_sink.h"
#include "host/model_table.h"
#include "host/program_files.h"
#include "host/window_main.h"
#include "kernel/system_lock.h"

int RunProgram(int argc, char** argv) {
  EnableSystemLock(true);
  const std::string programPath = ResolveProgramPath(argc > 0 ? argv[0] : nullptr);
  SetProgramFileName(FileNameWithoutExtension(UnitFileName(programPath, ".ini")).c_str());
  // Until the KeyServer takes them, key presses are written to standard error.
  tKeyLogSink keys;
  const int exitCode = RunEmulatorWindow(programPath, &keys, nullptr);
  EnableSystemLock(false);
  return exitCode;
}
