#pragma once
// The request to end the program. Whoever decides that the unit is switched
// off (the power-off sequence, the window's Exit, a termination signal when
// the program runs without a window) raises it; the main thread, which waits
// for it, then ends the program.

// Raises the request. Safe from any thread and from a signal handler; never
// blocks.
void RequestHostExit();

bool HostExitRequested();

// Blocks the calling thread (the main thread, never a task) until the request
// is raised.
void WaitForHostExit();

// Withdraws the request (tests).
void ClearHostExitRequest();
