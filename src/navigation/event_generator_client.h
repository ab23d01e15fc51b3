#pragma once
// tEventGeneratorClient: how other services reach the EventGenerator
// (component 25). Made on the caller's stack, like every client. The timer
// and event operations post a message to the task and return at once: a
// failed post (no EventGenerator yet, its mailbox full) is not reported and
// the message is lost. SetSoundSettings and the navigation operations are
// direct calls, run on the caller's task under the EventGenerator's lock
// (through the navigation state); without the EventGenerator they do
// nothing.
//
// Context: tasks (and the set-up before the kernel runs); never the interrupt
// bracket.

#include <cstdint>

#include "kernel/audio_settings.h"
#include "kernel/component_client.h"
#include "kernel/handle.h"
#include "kernel/position.h"
#include "kernel/string.h"
#include "kernel/mail_address.h"
#include "navigation/layer.h"
#include "positioning/gps_settings.h"

namespace navigation {

class tEventGeneratorClient : public tComponentClient {
 public:
  tEventGeneratorClient();

  // The owner gets a timer tick (code 1) every periodMs, at least every
  // 100 ms; it stops the timer with the same periodMs.
  void StartPeriodicTimer(int32_t periodMs, tMailAddress owner);
  void StopPeriodicTimer(int32_t periodMs, tMailAddress owner);
  // The owner gets one expiry (code 0) carrying timerId once delayMs have
  // passed, counted in whole 100 ms ticks.
  void StartOneShotTimer(int32_t delayMs, uint16_t timerId, tMailAddress owner);
  void StopOneShotTimer(uint16_t timerId, tMailAddress owner);
  // The EventGenerator task broadcasts the type to the registered windows.
  void PostSystemEvent(int32_t type);

  // The settings reload of the start-up sequence (after all settings were
  // reset), run on the caller's task.
  void ReloadSettings();
  // The Audio service's copy of every sound settings record it saves.
  void SetSoundSettings(const tSoundSettings& settings);
  // The six values of every saved GPS power record (settings record 81),
  // copied into the navigation results under the lock.
  void SetGpsPowerSettings(const tGpsPowerSettings& settings);
  // The unit powers off: what the EventGenerator keeps is stored
  // (tEventGenerator::SaveUsageAndFlushTrail), ready for the final commit.
  void PowerDown();

  // ---- Navigation (navigation_state.h) -------------------------------------------
  // The task follows the route with these values (code 20).
  void PostFollowRoute(int16_t route, uint16_t leg, uint8_t useNearest, uint8_t firstLeg,
                       uint8_t ignorePassed);
  void GoToWaypoint(int16_t slot);
  void GoToStoredPosition();
  void GoToCursor(const tGeoPos& cursor);
  void GoToPosition(const tGeoPos& destination, const tString& name);
  void GoToMapItem(const tHandle& item);
  // Drops the anchor at the present position.
  void SetAnchor();
  // Man overboard: navigation to the waypoint in this slot, made by the
  // caller, with every alarm suppressed.
  void GoToTarget(int32_t slot);
  void CancelNavigation();
  // The waypoint becomes the next point of the followed (or a new
  // temporary) route, or its last.
  void InsertNextInRoute(int16_t waypoint);
  void AppendToRoute(int16_t waypoint);
  void OnRoutePointInserted(int16_t route, int16_t index);
  void OnRoutePointRemoved(int16_t route, int16_t index);
  void OnRouteDeleted(int16_t route);
  void OnRouteReversed(int16_t route);
  void OnWaypointChanged(int16_t slot);
  void OnWaypointRenamed(int16_t slot, const tString& name);
  void OnWaypointDeleted(int16_t slot);
  void OnAllRoutesDeleted();
  void OnAllWaypointsDeleted();

 private:
  void Post(tMessage* message);
};

}  // namespace navigation
