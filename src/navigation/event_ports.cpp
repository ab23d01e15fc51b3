/*
 * Forwards timer, sound, demo mode and window requests to the EventGenerator. One-shot timers go
 * as messages through a client, the rest as direct calls on the caller's task. Until the object is
 * built, queries answer with defaults and commands do nothing.
 */
#include "navigation/event_ports.h"

#include "navigation/event_generator.h"
#include "navigation/event_generator_client.h"

namespace navigation {

// The cast keeps the bits: id -1 travels as 65535, and the expiry, which carries the id as int16,
// brings back -1.
void tEventGeneratorPorts::StartOneShotTimer(int32_t delayMs, int16_t id, tMailAddress address) {
  tEventGeneratorClient client;
  client.StartOneShotTimer(delayMs, static_cast<uint16_t>(id), address);
}

// Before the object exists, a default-constructed settings record supplies the answer.
bool tEventGeneratorPorts::AlarmSoundsOn() {
  return gEventGenerator.Built() ? gEventGenerator->SoundSettings().alarmSounds
                                 : tSoundSettings().alarmSounds;
}

int32_t tEventGeneratorPorts::AlarmStyle() {
  return gEventGenerator.Built() ? gEventGenerator->SoundSettings().alarmStyle
                                 : tSoundSettings().alarmStyle;
}

bool tEventGeneratorPorts::DemoMode() {
  return gEventGenerator.Built() && gEventGenerator->DemoMode();
}

void tEventGeneratorPorts::AddEventWindow(tEventWindow* window) {
  if (gEventGenerator.Built()) gEventGenerator->AddEventWindow(window);
}

void tEventGeneratorPorts::RemoveEventWindow(tEventWindow* window) {
  if (gEventGenerator.Built()) gEventGenerator->RemoveEventWindow(window);
}

// The window handlers run on the calling task before this returns, unlike with the client's
// PostSystemEvent.
void tEventGeneratorPorts::BroadcastEvent(int32_t type) {
  if (gEventGenerator.Built()) gEventGenerator->BroadcastEvent(type);
}

void tEventGeneratorPorts::StartHoldTimer(int32_t ms) {
  if (gEventGenerator.Built()) gEventGenerator->StartHoldTimer(ms);
}

void tEventGeneratorPorts::CancelHoldTimer() {
  if (gEventGenerator.Built()) gEventGenerator->CancelHoldTimer();
}

}  // namespace navigation
