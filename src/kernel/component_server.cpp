#include <new>

#include "kernel/component_registry.h"
#include "kernel/mailbox.h"

namespace kernel {

void ComponentServerTask() {
  if (!gComponentRegistry.Built()) return;
  tComponentRegistry& registry = *gComponentRegistry;
  registry.ReadyEvent().Set();
  tMailboxRef& ownMailbox = registry.ServerMailbox();
  ownMailbox.Assign(new (std::nothrow) tMailbox());
  tMailbox* mailbox = ownMailbox.Get();
  // Nothing can reach a mailbox without an address: the task ends.
  if (!mailbox || mailbox->Address().index < 0) return;
  tComponentInfo info;
  info.value[0] = 1;
  registry.Register(kComponentServerId, kDefaultComponentOrder, mailbox->Address(), info);

  // Nothing here is served: whatever arrives is released unhandled.
  tMessageRef message;
  for (;;) {
    if (mailbox->Wait(kNoTimeout) != kMailOk) continue;
    mailbox->Take(message);
    message.Reset();
  }
}

}  // namespace kernel
