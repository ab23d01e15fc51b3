#include "app/host_loop.h"

#include <signal.h>

#include <cerrno>
#include <cstring>

#include "host/host_exit.h"

namespace {

void TerminationSignalMask(sigset_t* set) {
  sigemptyset(set);
  sigaddset(set, SIGINT);
  sigaddset(set, SIGTERM);
}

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
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = &OnTerminationSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

void RunHostLoop() {
  sigset_t set;
  TerminationSignalMask(&set);
  // A signal that came while blocked is delivered as soon as it is unblocked.
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  WaitForHostExit();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}
