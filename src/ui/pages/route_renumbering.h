#pragma once
// The route screens' renumbering of a route's unnamed points, as the map
// page's route action needs it after it inserted a point: each unnamed point
// is named "(n)" by its place in the route, the route is stored and the
// navigation state is told. The route screens are built after the pages;
// the static set-up binds their operation here. Unbound, nothing is renamed.
//
// Context: the caller's task, under the caller's locks; the bound operation
// takes the user data store's and the navigation state's own locks.

#include <cstdint>

namespace ui::pages {

class tRouteRenumberingPort {
 public:
  virtual void RenumberRoutePoints(int16_t route) = 0;

 protected:
  ~tRouteRenumberingPort() = default;
};

// Null unbinds.
void SetRouteRenumberingPort(tRouteRenumberingPort* port);
// Through the bound port; nothing while unbound.
void RenumberRoutePoints(int16_t route);

}  // namespace ui::pages
