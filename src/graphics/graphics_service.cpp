#include "graphics/graphics_service.h"

#include <atomic>

#include "graphics/display.h"
#include "kernel/stream.h"

namespace {
std::atomic<tGraphicsServiceLinks*> gLinks{nullptr};
}  // namespace

void WriteGraphicsComponentInfo(tStream& stream) {
  stream.WriteShort(2).WriteShort(0).WriteShort(0);
}

void SetGraphicsServiceLinks(tGraphicsServiceLinks* links) {
  gLinks.store(links);
}

void StartGraphicsService(tMailAddress sharedMailbox) {
  tGraphicsServiceLinks* links = gLinks.load();
  // Nothing posts to the graphics mailbox; a failure to make it is not reported.
  if (links) links->MakeForwardedMailbox(sharedMailbox);
  TheDisplay().Start();
  if (!links) return;
  tMemoryStream info;
  WriteGraphicsComponentInfo(info);
  // The component has no mailbox of its own to be reached at.
  links->RegisterComponent(kGraphicsComponentId, kGraphicsRegistrationOrder, kEmptyMailAddress,
                           info);
}
