#pragma once
// The search service as the pages reach it: the service is built above the
// pages, so what a page or the point information screen asks of it
// synchronously goes through this port, which the static set-up binds once
// the service exists. Unbound (and in tests that bind nothing) the port is
// null and its callers take the answer for "cannot be told".
//
// Context: the caller's task; each call runs the search there, taking only
// the locks of what it reads (the user data store's mutex per read).

#include <cstdint>

#include "kernel/handle.h"
#include "kernel/position.h"
#include "kernel/string.h"
#include "ui/pages/layer.h"

namespace ui::pages {

class tPageSearchPort {
 public:
  virtual ~tPageSearchPort() = default;
  // How many routes use the waypoint slot, each counted once; negative when
  // it cannot be told.
  virtual int32_t CountRoutesWithWaypoint(int16_t slot) = 0;
  // The map item one of whose positions is exactly the position and whose
  // label (line breaks as blanks) is the name: 0 and the item, else 1 and
  // an empty handle.
  virtual int32_t FindMapItemByName(const tMercatorPos& position, const tString& name,
                                    tHandle& item) = 0;
};

// Null unbinds.
void BindPageSearchPort(tPageSearchPort* port);
tPageSearchPort* PageSearchPort();

}  // namespace ui::pages
