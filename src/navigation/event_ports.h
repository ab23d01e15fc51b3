#pragma once
// The EventGenerator's side of the seams through which services below it
// reach it: the Alarms and Tests services' one-shot timers, sound settings
// copy and demo flag (kernel/service_ports.h), and the window system's
// registry, broadcast and hold timer (kernel/system_events.h). Each call goes
// to the one tEventGenerator (timers through a client made in the calling
// task, as every caller of a service does); the port holds nothing, so the
// static set-up can bind it before the object or any mailbox exists. Until
// the object is built, the copies read as their defaults and everything else
// is dropped.

#include "kernel/service_ports.h"
#include "kernel/system_events.h"
#include "navigation/layer.h"

namespace navigation {

class tEventGeneratorPorts : public tEventGeneratorPort, public tSystemEventsPort {
 public:
  // tEventGeneratorPort
  void StartOneShotTimer(int32_t delayMs, int16_t id, tMailAddress address) override;
  bool AlarmSoundsOn() override;
  int32_t AlarmStyle() override;
  bool DemoMode() override;

  // tSystemEventsPort
  void AddEventWindow(tEventWindow* window) override;
  void RemoveEventWindow(tEventWindow* window) override;
  void BroadcastEvent(int32_t type) override;
  void StartHoldTimer(int32_t ms) override;
  void CancelHoldTimer() override;
};

}  // namespace navigation
