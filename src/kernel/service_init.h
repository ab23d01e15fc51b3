#pragma once
// Services without a task of their own. At start-up the Initialization task
// calls each such service's start-up routine once, with a tServiceInit; the
// routine makes the service's own mailbox, forwards it to the shared mailbox
// the record holds, registers its component and writes its mailbox index and
// message handler back. From then on the Initialization task serves the shared
// mailbox and hands every message addressed to the service's own mailbox to
// that handler, one message at a time, at the Initialization task's priority.

#include <cstdint>

#include "kernel/mailbox.h"
#include "kernel/message.h"

namespace kernel {

// Handles one message taken from the shared mailbox; the caller releases it.
using tServiceHandler = void (*)(tMessageRef& message);

struct tServiceInit {
  tMailboxRef sharedMailbox;  // in
  int16_t mailboxIndex = -1;  // out: registry index of the service's own mailbox; -1: no handler
  tServiceHandler handler = nullptr;  // out
};

// A service start-up routine: runs once, on the Initialization task.
using tServiceStart = void (*)(tServiceInit& init);

// The common part of a start-up routine: makes the service's own mailbox
// (held in own for the program's life), forwards it to the shared mailbox and
// writes its index and the handler into init. Registering the service's
// component is left to the routine. False when no mailbox could be made (or
// registered); init then keeps index -1.
bool AttachServiceMailbox(tServiceInit& init, tMailboxRef& own, tServiceHandler handler);

}  // namespace kernel
