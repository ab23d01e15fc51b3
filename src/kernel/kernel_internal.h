#pragma once
// State that the scheduler, the interrupt bracket and the tick share, and
// nothing else needs.

#include <cstdint>

#include "platform/event.h"
#include "platform/thread.h"

namespace kernel {

// The switch handshake: the switching task names both threads, resets the
// done event and sets the request; the context-switch thread parks the
// outgoing thread, sets the done event and lets the incoming one go.
extern platform::Event gSwitchRequest;
extern platform::Event gSwitchDone;

void CountTaskSwitch();

// Stops the tick thread (tests); defined with the tick.
void StopTickThreadForTest();

// Writes the message and ends the process: a broken kernel rule.
[[noreturn]] void KernelFatal(const char* message);

}  // namespace kernel
