// The program's entry. Start-up grows here issue by issue; for now the host
// comes up and goes down cleanly.
#include <cstdio>

#include "app/startup.h"

int main(int argc, char** argv) { return app::RunProgram(argc, argv); }
