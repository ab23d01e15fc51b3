#pragma once
// Host start-up and the end of the program.

#include <string>

#include "app/layer.h"

namespace app {

// Turns the system lock on, names the unit's files after the program file at
// programPath (the model is chosen by that name too), gives the serial ports
// their devices from the settings file, starts the task "Initialization" as
// the first running task, then the tick thread. The
// calling (main) thread stays outside the kernel. False when there is no
// program path or the first task cannot be made.
bool HostStart(const std::string& programPath);

// Stops the kernel's host threads and every task, so that the program can end
// with nothing running behind it. The main thread, after the host loop.
void HostEnd();

}  // namespace app
