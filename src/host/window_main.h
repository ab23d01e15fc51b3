#pragma once
// Opens the emulator window for the program at `programPath` and runs its
// loop on the calling thread until the unit has powered off; returns the
// process exit code. The window position lives in the program's ".ini" file
// beside it; a screen copy goes to the clipboard, or where there is none to
// "<program>-screen.bmp".

#include <string>

#include "host/layer.h"
#include "host/unit_link.h"

namespace host {

int RunEmulatorWindow(const std::string& programPath, tKeySink* keys, tUnitControl* unit);

}  // namespace host
