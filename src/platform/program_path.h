#pragma once
// Where the running program file really is. The command line's first word
// may be a relative name, a name found through PATH or a link; the host
// files that live next to the program (and the model, chosen by the program
// file's name) must not depend on how the program was started.

#include <string>

namespace platform {

// Absolute path of the running executable with every link resolved; empty
// when the host cannot tell.
std::string ExecutablePath();

}  // namespace platform
