#pragma once
// Host start-up and the end of the program.

// Turns the system lock on, names the unit's files after the program file,
// gives the serial ports their devices from the settings file, starts the
// task "Initialization" as the first running task, then the context-switch
// and tick threads. The calling (main) thread stays outside the kernel. False
// when the program file cannot be found or the first task cannot be made.
bool HostStart();

// Stops the kernel's host threads and every task, so that the program can end
// with nothing running behind it. The main thread, after the host loop.
void HostEnd();
