/*
 * Gives a service its own mailbox, and fills in the index and handler only once the mailbox has a
 * valid address and a shared mailbox to forward to.
 */
#include "kernel/service_init.h"

#include <new>

namespace kernel {

bool AttachServiceMailbox(tServiceInit& init, tMailboxRef& own, tServiceHandler handler) {
  tMailbox* mailbox = new (std::nothrow) tMailbox();
  if (!mailbox) return false;
  own.Assign(mailbox);
  const tMailAddress address = mailbox->Address();
  if (address.index < 0 || !init.sharedMailbox) return false;
  mailbox->ForwardTo(init.sharedMailbox->Address());
  init.mailboxIndex = address.index;
  init.handler = handler;
  return true;
}

}  // namespace kernel
