#pragma once
// What the main thread does while the unit runs. Without a window it waits
// for the request to end the program; a termination signal (SIGINT, SIGTERM)
// counts as that request. The emulator window takes this over with its own
// message loop.

// Blocks the termination signals in the calling (main) thread, so that every
// thread created later inherits the block and only the main thread's wait
// receives them, and installs their handler. First thing in the entry,
// before any thread exists.
void PrepareTerminationSignals();

// Runs until the program is asked to end.
void RunHostLoop();
