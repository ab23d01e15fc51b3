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

#include "graphics/layer.h"
#include "kernel/mail_address.h"
#include "kernel/mailbox.h"
#include "kernel/service_init.h"

namespace kernel {
class tStream;
}  // namespace kernel

namespace graphics {

inline constexpr int16_t kGraphicsComponentId = 10;
inline constexpr int32_t kGraphicsServicePriority = 180;
inline constexpr uint8_t kGraphicsRegistrationOrder = 128;
// The registration's information record: three int16, 2, 0 and 0.
inline constexpr int32_t kGraphicsInfoBytes = 6;
void WriteGraphicsComponentInfo(tStream& stream);

// The start-up routine of the task-table row, run once by the
// Initialization task: makes the graphics mailbox and forwards it to the
// shared mailbox, runs the display's start hook and registers the component.
// It hands back no message handler (init keeps mailbox index -1), so the
// Initialization task serves no mail for this service. Nothing is reported:
// without a mailbox there is simply nothing forwarded.
void GraphicsTask(tServiceInit& init);

// The graphics mailbox; empty until the start-up has run. Nothing posts to it.
tMailboxRef& GraphicsMailbox();

// Registering a component with the component registry (its result is not
// looked at). Bound by the composition root; while nothing is bound the
// graphics component is not registered.
using tRegisterComponent = void (*)(int16_t component, uint8_t order, tMailAddress address,
                                    tStream& info);
void SetComponentRegistration(tRegisterComponent registration);
// Registers component 10, order 128, with no mail address and the
// information record, through the bound registration.
void RegisterGraphicsComponent();

}  // namespace graphics
