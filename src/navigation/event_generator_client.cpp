/*
 * Gives other services their way to the EventGenerator, along two paths. Timer requests, system
 * events and the follow-route request become messages that the EventGenerator's task handles
 * later, while the other operations call the one EventGenerator object directly and are finished
 * when they return. Direct calls first test that the object has been built and otherwise do
 * nothing. Because the paths differ, a direct call can overtake a message posted just before it.
 */
#include "navigation/event_generator_client.h"

#include <new>

#include "kernel/component_ids.h"
#include "navigation/event_generator.h"

namespace navigation {

tEventGeneratorClient::tEventGeneratorClient() : tComponentClient(kEventGeneratorId) {}

// Takes over a freshly allocated message through the reference. The callers use the non-throwing
// new, so an exhausted heap arrives here as null, the test fails and nothing is sent.
void tEventGeneratorClient::Post(tMessage* message) {
  tMessageRef held(message);
  if (held) PostMail(GetServerAddress(), held, kEventPostTimeoutMs);
}

// The id stays 0 because a periodic timer is known by its period and owner alone.
void tEventGeneratorClient::StartPeriodicTimer(int32_t periodMs, tMailAddress owner) {
  Post(new (std::nothrow) tTimerRequest(kStartPeriodicTimerCode, periodMs, 0, owner));
}

// The period is the key of the search, so a timer started with 250 is found only with 250 and the
// same owner.
void tEventGeneratorClient::StopPeriodicTimer(int32_t periodMs, tMailAddress owner) {
  Post(new (std::nothrow) tTimerRequest(kStopPeriodicTimerCode, periodMs, 0, owner));
}

void tEventGeneratorClient::StartOneShotTimer(int32_t delayMs, uint16_t timerId,
                                              tMailAddress owner) {
  Post(new (std::nothrow) tTimerRequest(kStartOneShotTimerCode, delayMs, timerId, owner));
}

// The delay is passed as 0 since only id and owner select the timer; two owners may therefore use
// the same id independently.
void tEventGeneratorClient::StopOneShotTimer(uint16_t timerId, tMailAddress owner) {
  Post(new (std::nothrow) tTimerRequest(kStopOneShotTimerCode, 0, timerId, owner));
}

// Posting makes the window handlers run on the EventGenerator's task, not on the caller's.
void tEventGeneratorClient::PostSystemEvent(int32_t type) {
  Post(new (std::nothrow) tEventMessage(kSystemEventCode, type));
}

void tEventGeneratorClient::ReloadSettings() {
  if (gEventGenerator.Built()) gEventGenerator->ReloadSettings();
}

void tEventGeneratorClient::SetSoundSettings(const tSoundSettings& settings) {
  if (gEventGenerator.Built()) gEventGenerator->SetSoundSettings(settings);
}

void tEventGeneratorClient::SetGpsPowerSettings(const tGpsPowerSettings& settings) {
  if (gEventGenerator.Built()) gEventGenerator->Results().SetGpsPowerSettings(settings);
}

// A direct call, so the usage record and the trail have been handed over for storing by the time
// it returns; a posted request could still be waiting when the final commit runs.
void tEventGeneratorClient::PowerDown() {
  if (gEventGenerator.Built()) gEventGenerator->SaveUsageAndFlushTrail();
}

// ---- Navigation ---------------------------------------------------------------------

namespace {

// Runs the call before returning, which lets the lambdas below capture the caller's arguments by
// reference. Keeping a call for later would leave those references dangling.
template <class Call>
void WithNavigation(Call call) {
  if (gEventGenerator.Built()) call(gEventGenerator->Navigation());
}

}  // namespace

// The values are copied into the message, and the route is followed only once the task takes it. A
// CancelNavigation called right after this can thus run first.
void tEventGeneratorClient::PostFollowRoute(int16_t route, uint16_t leg, uint8_t useNearest,
                                            uint8_t firstLeg, uint8_t ignorePassed) {
  Post(new (std::nothrow) tFollowRouteRequest(route, leg, useNearest, firstLeg, ignorePassed));
}

void tEventGeneratorClient::GoToWaypoint(int16_t slot) {
  WithNavigation([&](tNavigationState& n) { n.GoToWaypoint(slot); });
}

// Asks the object itself instead of the navigation state, because the object holds the stored
// position and converts it.
void tEventGeneratorClient::GoToStoredPosition() {
  if (gEventGenerator.Built()) gEventGenerator->GoToStoredPosition();
}

void tEventGeneratorClient::GoToCursor(const tGeoPos& cursor) {
  WithNavigation([&](tNavigationState& n) { n.GoToCursor(cursor); });
}

void tEventGeneratorClient::GoToPosition(const tGeoPos& destination, const tString& name) {
  WithNavigation([&](tNavigationState& n) { n.GoToPosition(destination, name); });
}

void tEventGeneratorClient::GoToMapItem(const tHandle& item) {
  WithNavigation([&](tNavigationState& n) { n.GoToMapItem(item); });
}

void tEventGeneratorClient::SetAnchor() {
  WithNavigation([](tNavigationState& n) { n.DropAnchor(); });
}

// The slot is narrowed to 16 bits, so it must lie within the int16_t range to arrive unchanged.
void tEventGeneratorClient::GoToTarget(int32_t slot) {
  WithNavigation([&](tNavigationState& n) { n.GoToManOverboard(static_cast<int16_t>(slot)); });
}

void tEventGeneratorClient::CancelNavigation() {
  WithNavigation([](tNavigationState& n) { n.CancelNavigation(); });
}

// The second argument chooses the place: 1 puts the waypoint next, 0 in AppendToRoute puts it
// last.
void tEventGeneratorClient::InsertNextInRoute(int16_t waypoint) {
  WithNavigation([&](tNavigationState& n) { n.AddToTemporaryRoute(waypoint, 1); });
}

void tEventGeneratorClient::AppendToRoute(int16_t waypoint) {
  WithNavigation([&](tNavigationState& n) { n.AddToTemporaryRoute(waypoint, 0); });
}

void tEventGeneratorClient::OnRoutePointInserted(int16_t route, int16_t index) {
  WithNavigation([&](tNavigationState& n) { n.OnRoutePointInserted(route, index); });
}

void tEventGeneratorClient::OnRoutePointRemoved(int16_t route, int16_t index) {
  WithNavigation([&](tNavigationState& n) { n.OnRoutePointRemoved(route, index); });
}

void tEventGeneratorClient::OnRouteDeleted(int16_t route) {
  WithNavigation([&](tNavigationState& n) { n.OnRouteDeleted(route); });
}

void tEventGeneratorClient::OnRouteReversed(int16_t route) {
  WithNavigation([&](tNavigationState& n) { n.OnRouteReversed(route); });
}

void tEventGeneratorClient::OnWaypointChanged(int16_t slot) {
  WithNavigation([&](tNavigationState& n) { n.OnWaypointChanged(slot); });
}

void tEventGeneratorClient::OnWaypointRenamed(int16_t slot, const tString& name) {
  WithNavigation([&](tNavigationState& n) { n.OnWaypointRenamed(slot, name); });
}

void tEventGeneratorClient::OnWaypointDeleted(int16_t slot) {
  WithNavigation([&](tNavigationState& n) { n.OnWaypointDeleted(slot); });
}

void tEventGeneratorClient::OnAllRoutesDeleted() {
  WithNavigation([](tNavigationState& n) { n.OnAllRoutesDeleted(); });
}

void tEventGeneratorClient::OnAllWaypointsDeleted() {
  WithNavigation([](tNavigationState& n) { n.OnAllWaypointsDeleted(); });
}

}  // namespace navigation
