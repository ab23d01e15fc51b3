#pragma once
// Host start-up and the end of the program.

#include <string>

#include "app/layer.h"

namespace app {

// Turns the system lock on, names the unit's files after the program file at
// programPath (the model is chosen by that name too), gives the serial ports
// their devices from the settings file (and the key echo, when it asks for
// it), starts the task "Initialization" as the first running task, then the
// tick thread. The
// calling (main) thread stays outside the kernel. False when there is no
// program path or the first task cannot be made.
bool HostStart(const std::string& programPath);

// When the settings file turns the key echo on ("KeyEcho=1" in its serial
// ports section): switches the Tests service's key report on and opens port
// 1, so that every key press goes out there as a sentence. Before the tasks
// start.
void StartKeyEcho(const char* iniPath);

// Stops the kernel's host threads and every task, so that the program can end
// with nothing running behind it. The main thread, after the host loop.
void HostEnd();

}  // namespace app
