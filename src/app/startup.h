#pragma once

// Runs the program: the test switches, host start-up, and the end of the
// program. Returns the process exit code.
int RunProgram(int argc, char** argv);
