#include "app/static_setup.h"

#include "app/task_table.h"
#include "host/serial_ports.h"
#include "kernel/audio.h"
#include "kernel/audio_task.h"
#include "kernel/component_registry.h"
#include "kernel/mailbox.h"
#include "kernel/tick.h"

void StaticSetUp() {
  // Component registry: empty lists, a free mutex, no watchers.
  gComponentRegistry.Build();

  // Audio: the player (its output event belongs to the output the host
  // binds; its thread starts with the Audio task).
  TheAudio();

  // Kernel and host. (The system lock's section, the context-switch events and
  // the task lists are constant-initialised; the heap reserves its region on
  // first use.)
  gSerialPorts.Build();
  gMailboxRegistry.Clear();
  ClearServiceHandlers();

  // The tick thread's duties that exist so far.
  gTickHooks.mailTimeoutScan = &ScanMailTimeouts;
  gTickHooks.pollSerialPorts = &PollSerialPorts;
}

void StaticTearDown() {
  gTickHooks = tTickHooks();
  gSerialPorts.Destroy();
  ReleaseAudioMailbox();
  gComponentRegistry.Destroy();
}
