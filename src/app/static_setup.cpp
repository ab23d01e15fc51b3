#include "app/static_setup.h"

#include "app/task_table.h"
#include "host/model_table.h"
#include "host/screen_image.h"
#include "host/serial_ports.h"
#include "host/unit_link.h"
#include "kernel/alarms.h"
#include "kernel/component_registry.h"
#include "kernel/idle.h"
#include "kernel/mailbox.h"
#include "kernel/tests_service.h"
#include "kernel/tick.h"
#include "platform/clock.h"

void StaticSetUp() {
  // Component registry: empty lists, a free mutex, no watchers.
  gComponentRegistry.Build();

  // Kernel and host. (The system lock's section, the context-switch events and
  // the task lists are constant-initialised; the heap reserves its region on
  // first use.)
  gSerialPorts.Build();
  gMailboxRegistry.Clear();
  ClearServiceHandlers();

  // The tick thread's duties that exist so far.
  gTickHooks.mailTimeoutScan = &ScanMailTimeouts;
  gTickHooks.pollSerialPorts = &PollSerialPorts;

  // Alarms and Tests services; the Tests service samples the power on every
  // tick and hears from the Idle task while it waits for an idle processor.
  gAlarms.Build();
  gTests.Build();
  gTestsHostHooks.programFileName = &GetProgramFileName;
  gTestsHostHooks.setLcdBacklight = &SetLcdBacklight;
  gTestsHostHooks.requestHostExit = &RequestHostExit;
  gTestsHostHooks.hostTickMs = &platform::TickCount;
  gTickHooks.powerSample = &TestsPowerSample;
  gIdlePassHook = &SignalIdle;
}

void StaticTearDown() {
  gTickHooks = tTickHooks();
  gIdlePassHook = nullptr;
  gTestsHostHooks = tTestsHostHooks();
  gTests.Destroy();
  gAlarms.Destroy();
  gTestsMailbox.Reset();
  gAlarmsMailbox.Reset();
  gSerialPorts.Destroy();
  gComponentRegistry.Destroy();
}
