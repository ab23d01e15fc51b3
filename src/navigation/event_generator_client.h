#pragma once
// tEventGeneratorClient: how other services reach the EventGenerator
// (component 25). Made on the caller's stack, like every client. The timer
// and event operations post a message to the task and return at once: a
// failed post (no EventGenerator yet, its mailbox full) is not reported and
// the message is lost. SetSoundSettings is a direct call, run on the
// caller's task under the EventGenerator's lock.
//
// Context: tasks (and the set-up before the kernel runs); never the interrupt
// bracket.

#include <cstdint>

#include "kernel/audio_settings.h"
#include "kernel/component_client.h"
#include "kernel/mail_address.h"
#include "navigation/layer.h"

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

  // The Audio service's copy of every sound settings record it saves.
  void SetSoundSettings(const tSoundSettings& settings);

 private:
  void Post(tMessage* message);
};

}  // namespace navigation
