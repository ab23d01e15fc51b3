#pragma once
// Where the running program file really is, every link resolved. The host
// prefers the path the program was started as (a link named after a model
// selects that model) and falls back to this one.

#include <string>

namespace platform {

// Absolute path of the running executable with every link resolved; empty
// when the host cannot tell.
std::string ExecutablePath();

}  // namespace platform
