#pragma once
// A service without a task of its own, started for a test as the task table
// starts it: fresh registries, the Initialization task's shared mailbox, and
// the service's start-up routine; released again in the reverse order.
// Declare it before every other mailbox of the fixture, so that they go
// first.

#include "kernel/component_registry.h"
#include "kernel/mailbox.h"
#include "kernel/service_init.h"

namespace navigation {

class tStartedService {
 public:
  tStartedService(void (*start)(tServiceInit&), void (*release)()) : release_(release) {
    gMailboxRegistry.Clear();
    gComponentRegistry.Build();
    shared.Assign(new tMailbox());
    init.sharedMailbox = shared;
    start(init);
  }
  ~tStartedService() {
    release_();
    shared.Reset();
    gComponentRegistry.Destroy();
    gMailboxRegistry.Clear();
  }
  tStartedService(const tStartedService&) = delete;
  tStartedService& operator=(const tStartedService&) = delete;

  // The Initialization task's mailbox, where the service's mail arrives.
  tMailboxRef shared;
  tServiceInit init;

 private:
  void (*release_)();
};

}  // namespace navigation
