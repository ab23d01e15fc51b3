#pragma once

#include "app/layer.h"

namespace app {

// Runs the program: the ordered static set-up, the test switches, host
// start-up, the host loop until the program is asked to end, and the end of
// the program. Returns the process exit code.
int RunProgram(int argc, char** argv);

}  // namespace app
