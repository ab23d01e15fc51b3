#include "graphics/graphics_service.h"

#include <atomic>
#include <new>

#include "graphics/display.h"
#include "kernel/stream.h"
#include "platform/thread.h"

namespace graphics {

namespace {
std::atomic<tRegisterComponent> gRegistration{nullptr};
}  // namespace

void WriteGraphicsComponentInfo(tStream& stream) {
  stream.WriteShort(2).WriteShort(0).WriteShort(0);
}

tMailboxRef& GraphicsMailbox() {
  // The first use registers the object's destructor under the C library's
  // exit lock: a task ended in there would leave the process unable to exit.
  platform::NoParkRegion region;
  static tMailboxRef mailbox;
  return mailbox;
}

void SetComponentRegistration(tRegisterComponent registration) {
  gRegistration.store(registration);
}

void RegisterGraphicsComponent() {
  tRegisterComponent registration = gRegistration.load();
  if (!registration) return;
  tMemoryStream info;
  WriteGraphicsComponentInfo(info);
  // The component has no mailbox of its own to be reached at.
  registration(kGraphicsComponentId, kGraphicsRegistrationOrder, kEmptyMailAddress, info);
}

void GraphicsTask(tServiceInit& init) {
  tMailboxRef& mailbox = GraphicsMailbox();
  mailbox.Assign(new (std::nothrow) tMailbox());
  if (mailbox && init.sharedMailbox) mailbox->ForwardTo(init.sharedMailbox->Address());
  TheDisplay().Start();
  RegisterGraphicsComponent();
}

}  // namespace graphics
