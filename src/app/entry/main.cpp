// The program's entry. Start-up grows here issue by issue; for now the host
// comes up and goes down cleanly.
#include "app/host_loop.h"
#include "app/startup.h"

namespace {

// A termination signal that comes while the shared libraries are still being
// set up would end the program before it has done anything of its own: the
// handler goes in before any library's constructor runs (the executable's
// pre-initialisation runs first of all the program's code).
void TakeTerminationSignalsEarly(int, char**, char**) {
  app::PrepareTerminationSignals();
}

__attribute__((section(".preinit_array"),
               used)) void (*const gEarlySignals)(int, char**,
                                                  char**) = &TakeTerminationSignalsEarly;

}  // namespace

int main(int argc, char** argv) {
  return app::RunProgram(argc, argv);
}
