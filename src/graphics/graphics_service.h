#pragma once
// The Graphics service: the row "Graphics" of the task table (priority 180),
// a service without a task of its own and without a message handler. Its
// start-up gives the drawing stack a mailbox, forwarded to the shared mailbox
// of the services without a task, and registers component 10 with no mail
// address, so that the rest of the system finds the graphics component like
// any other service. All drawing runs in the callers' tasks, through the
// canvas and the display object, under the display mutex where shared state
// is touched.

#include <cstdint>

#include "kernel/mail_address.h"

class tStream;

inline constexpr int16_t kGraphicsComponentId = 10;
inline constexpr int32_t kGraphicsServicePriority = 180;
inline constexpr uint8_t kGraphicsRegistrationOrder = 128;
// The registration's information record: three int16, 2, 0 and 0.
inline constexpr int32_t kGraphicsInfoBytes = 6;
void WriteGraphicsComponentInfo(tStream& stream);

// What the start-up needs of the kernel's message road: the mailboxes and
// the component registry. Bound by the composition root; while nothing is
// bound the start-up makes no mailbox and registers nothing.
class tGraphicsServiceLinks {
 public:
  virtual ~tGraphicsServiceLinks() = default;
  // Makes the graphics mailbox, held for the program's life, and forwards it
  // to the mailbox at shared. False when no mailbox could be had.
  virtual bool MakeForwardedMailbox(tMailAddress shared) = 0;
  // Registers a component; the result is not looked at.
  virtual void RegisterComponent(int16_t component, uint8_t order, tMailAddress address,
                                 tStream& info) = 0;
};
void SetGraphicsServiceLinks(tGraphicsServiceLinks* links);

// The start-up routine's work, run once by the Initialization task with the
// address of its shared mailbox: the graphics mailbox, the display's start
// hook, the registration. It hands back no message handler, so the
// Initialization task serves no mail for this service.
void StartGraphicsService(tMailAddress sharedMailbox);
