#pragma once
// The navigation state's calls of the Navigation service, made through the
// service's own client (a fresh one per call, in the caller's task): what the
// static set-up binds to tNavigationState::SetServicePort.

#include "navigation/layer.h"
#include "navigation/route_navigation.h"

namespace navigation {

class tNavigationServiceLink : public tNavigationServicePort {
 public:
  void NavigateLeg(const tGeoPos& origin, const tGeoPos& destination, uint8_t immediate) override;
  void StopNavigation() override;
  void SetSimulatorAutoSteer(uint8_t on) override;
  void Subscribe(uint16_t tag, tMailAddress address) override;
  void Unsubscribe(uint16_t tag, tMailAddress address) override;
  void LoadVnavSettings(tVnavSettings& settings) override;
  void SaveVnavSettings(const tVnavSettings& settings) override;
};

}  // namespace navigation
