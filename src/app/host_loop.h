#pragma once
// What the main thread does while the unit runs: the emulator window's loop,
// until the unit has powered off. A termination signal (SIGINT, SIGTERM)
// counts as the request to end. Where no window can be opened (no display)
// the program runs without one and waits for that request.

#include <string>

#include "app/layer.h"

namespace app {

// Blocks the termination signals in the calling (main) thread, so that every
// thread created from it later inherits the block, and installs their
// handler. First thing in the entry, before any thread exists.
void PrepareTerminationSignals();

// Runs until the program is asked to end; returns the process exit code.
int RunHostLoop(const std::string& programPath);

// Waits without a window until the program is asked to end.
void RunHeadless();

}  // namespace app
