#include "app/host_loop.h"

#include <signal.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/static_setup.h"
#include "host/unit_link.h"
#include "host/window_main.h"
#include "ui/framework/key_server.h"

namespace app {

namespace {

void TerminationSignalMask(sigset_t* set) {
  sigemptyset(set);
  sigaddset(set, SIGINT);
  sigaddset(set, SIGTERM);
}

// Until the unit has a power-off sequence of its own, a termination signal
// ends the program as the end of that sequence would.
void OnTerminationSignal(int) {
  const int savedErrno = errno;
  RequestHostExit();
  errno = savedErrno;
}

}  // namespace

void PrepareTerminationSignals() {
  sigset_t set;
  TerminationSignalMask(&set);
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  // Installed before the window's library starts, which then leaves the two
  // signals to us.
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = &OnTerminationSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

void RunHeadless() {
  sigset_t set, before;
  TerminationSignalMask(&set);
  // The signals are let through only while the thread sleeps here. Their
  // handler sets the exit word the sleep waits on, so one that arrives
  // before the sleep ends it at once; nothing wakes the thread otherwise.
  pthread_sigmask(SIG_UNBLOCK, &set, &before);
  WaitForHostExit();
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

int RunHostLoop(const std::string& programPath) {
  sigset_t set;
  TerminationSignalMask(&set);
  // The window loop looks at the request after every event and at least
  // every few milliseconds; a signal that came while blocked is delivered now.
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  // The window's keys go to the KeyServer, inside the interrupt bracket;
  // closing the window powers the unit off.
  int exitCode = RunEmulatorWindow(programPath, ui::framework::gKeyServer.Get(), UnitControl());
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  if (exitCode != 0) {
    // No window: the unit runs on until it is asked to end (which may have
    // happened already, while the window was being tried).
    if (!HostExitRequested()) {
      std::fprintf(stderr, "unitemu: no window could be opened; running without one\n");
      RunHeadless();
    }
    exitCode = 0;
  }
  return exitCode;
}

}  // namespace app
