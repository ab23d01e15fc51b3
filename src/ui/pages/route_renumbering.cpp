/*
 * Holds the bound port in an atomic pointer; a call loads it once, so test and use see the same
 * port.
 */
#include "ui/pages/route_renumbering.h"

#include <atomic>

namespace ui::pages {

namespace {

std::atomic<tRouteRenumberingPort*> gPort{nullptr};

}  // namespace

void SetRouteRenumberingPort(tRouteRenumberingPort* port) {
  gPort.store(port);
}

void RenumberRoutePoints(int16_t route) {
  if (tRouteRenumberingPort* port = gPort.load()) port->RenumberRoutePoints(route);
}

}  // namespace ui::pages
