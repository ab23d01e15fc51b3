#include "app/static_setup.h"

#include "app/task_table.h"
#include "graphics/graphics_service.h"
#include "host/model_table.h"
#include "host/serial_ports.h"
#include "host/serial_trace_sink.h"
#include "kernel/component_registry.h"
#include "kernel/debug_trace.h"
#include "kernel/mailbox.h"
#include "kernel/static_object.h"
#include "kernel/tick.h"
#include "kernel/time_settings.h"
#include "ui/controls/entry_charsets.h"

namespace {

// The debug trace goes out on serial port 1.
tStaticObject<tSerialTraceSink> gTraceSink;

// The event generator's 100 ms tick flushes the debug trace before its own
// work; until the event generator exists, the flush is all there is of it.
void TraceFlushTick() { FlushDebugLog(); }

// Services below the registry in the build register through this.
void RegisterWithRegistry(int16_t component, uint8_t order, tMailAddress address, tStream& info) {
  tComponentInfo values;
  info.SetReadPosition(0);
  for (int16_t& v : values.value) info.ReadShort(v);
  gComponentRegistry.Get()->Register(component, order, address, values);
}

}  // namespace

void StaticSetUp() {
  // Component registry: empty lists, a free mutex, no watchers.
  gComponentRegistry.Build();
  SetComponentRegistration(&RegisterWithRegistry);

  // Entry character sets of every language (strings from the heap).
  gEntryCharSets.Build();

  // Kernel and host. (The system lock's section, the context-switch events and
  // the task lists are constant-initialised; the heap reserves its region on
  // first use.)
  gSerialPorts.Build();
  gMailboxRegistry.Clear();
  ClearServiceHandlers();

  // The tick thread's duties that exist so far.
  gTickHooks.mailTimeoutScan = &ScanMailTimeouts;
  gTickHooks.pollSerialPorts = &PollSerialPorts;
  gTickHooks.eventGeneratorTick = &TraceFlushTick;

  SetDebugTraceSink(&gTraceSink.Build(*gSerialPorts.Get(), 1));
  // Date and units defaults depend on whether the model is an aviation unit.
  SetAviationFlagQuery(&GetAviationFlag);
}

void StaticTearDown() {
  gTickHooks = tTickHooks();
  SetComponentRegistration(nullptr);
  SetDebugTraceSink(nullptr);
  gTraceSink.Destroy();
  SetAviationFlagQuery(nullptr);
  gSerialPorts.Destroy();
  gEntryCharSets.Destroy();
  gComponentRegistry.Destroy();
}
