/*
 * Passes the navigation state's calls on to the Navigation service, each through a temporary
 * tNavigationClient that is gone when the statement ends. The link itself has no fields, so
 * nothing carries over from one call to the next and it adds no data that tasks would have to
 * share.
 */
#include "navigation/navigation_service_link.h"

#include "navigation/navigation_client.h"

namespace navigation {

void tNavigationServiceLink::NavigateLeg(const tGeoPos& origin, const tGeoPos& destination,
                                         uint8_t immediate) {
  tNavigationClient().NavigateLeg(origin, destination, immediate);
}

void tNavigationServiceLink::StopNavigation() { tNavigationClient().StopNavigation(); }

void tNavigationServiceLink::SetSimulatorAutoSteer(uint8_t on) {
  tNavigationClient().SetSimulatorAutoSteer(on);
}

void tNavigationServiceLink::Subscribe(uint16_t tag, tMailAddress address) {
  tNavigationClient().Subscribe(tag, address);
}

void tNavigationServiceLink::Unsubscribe(uint16_t tag, tMailAddress address) {
  tNavigationClient().Unsubscribe(tag, address);
}

void tNavigationServiceLink::LoadVnavSettings(tVnavSettings& settings) {
  tNavigationClient().LoadVnavSettings(settings);
}

void tNavigationServiceLink::SaveVnavSettings(const tVnavSettings& settings) {
  tNavigationClient().SaveVnavSettings(settings);
}

}  // namespace navigation
