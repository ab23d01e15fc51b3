#include "app/host_start.h"

#include <cstdio>
#include <new>

#include "app/task_table.h"
#include "host/audio_output.h"
#include "host/model_table.h"
#include "host/program_files.h"
#include "host/serial_config.h"
#include "host/serial_ports.h"
#include "host/unit_files.h"
#include "kernel/audio.h"
#include "kernel/system_lock.h"
#include "kernel/task.h"
#include "kernel/tests_service.h"
#include "kernel/tick.h"
#include "ui/framework/key_server.h"

namespace app {

namespace {

// The key echo's port speed: the usual NMEA 0183 rate.
constexpr int32_t kKeyEchoRate = 4800;

}  // namespace

void StartKeyEcho(const char* iniPath) {
  if (!gTests.Built() || !gSerialPorts.Built() || !KeyEchoFromSettings(iniPath)) return;
  gTests->keyReport = true;
  // Opened for output only: nothing reads port 1 yet. A service that later
  // takes the port's input must open it itself (an Open of an open port keeps
  // the receiver it has), so it closes the port first when this one opened it.
  gSerialPorts->Open(ui::framework::kKeyEchoPort, kKeyEchoRate, nullptr, nullptr);
}

bool HostStart(const std::string& programPath) {
  EnableSystemLock(true);
  if (!SetUnitFileNames(programPath)) {
    std::fprintf(stderr, "unitemu: cannot tell where the program file is\n");
    return false;
  }
  SetProgramFileName(FileNameWithoutExtension(programPath).c_str());
  if (gSerialPorts.Built()) {
    ApplySerialSettings(*gSerialPorts, EmulatorSettingsFileName());
    StartDebugTraceOutput(*gSerialPorts, EmulatorSettingsFileName());
  }
  StartKeyEcho(EmulatorSettingsFileName());

  // The sound output is bound before any task runs, so that the Audio task
  // starts the player's thread on it.
  StartHostAudio();

  tTask* initialization =
      new (std::nothrow) tTask(kInitializationPriority, &InitializationTask, nullptr,
                               kInitializationStackBytes, "Initialization");
  if (!initialization || !initialization->HasThread()) {
    std::fprintf(stderr, "unitemu: the first task cannot be created\n");
    return false;
  }
  StartFirstTask(initialization);
  StartTickThread();
  return true;
}

void HostEnd() {
  // The audio thread works inside the interrupt bracket: it ends before the
  // kernel it would enter.
  TheAudio().Stop();
  // The kernel's take-down: the tick thread stops, the running task is
  // parked and every task thread is ended where it stands.
  ShutdownKernelForTest();
}

}  // namespace app
