#include "navigation/event_generator_client.h"

#include <new>

#include "kernel/component_ids.h"
#include "navigation/event_generator.h"

namespace navigation {

tEventGeneratorClient::tEventGeneratorClient() : tComponentClient(kEventGeneratorId) {}

void tEventGeneratorClient::Post(tMessage* message) {
  tMessageRef held(message);
  if (held) PostMail(GetServerAddress(), held, kEventPostTimeoutMs);
}

void tEventGeneratorClient::StartPeriodicTimer(int32_t periodMs, tMailAddress owner) {
  Post(new (std::nothrow) tTimerRequest(kStartPeriodicTimerCode, periodMs, 0, owner));
}

void tEventGeneratorClient::StopPeriodicTimer(int32_t periodMs, tMailAddress owner) {
  Post(new (std::nothrow) tTimerRequest(kStopPeriodicTimerCode, periodMs, 0, owner));
}

void tEventGeneratorClient::StartOneShotTimer(int32_t delayMs, uint16_t timerId,
                                              tMailAddress owner) {
  Post(new (std::nothrow) tTimerRequest(kStartOneShotTimerCode, delayMs, timerId, owner));
}

void tEventGeneratorClient::StopOneShotTimer(uint16_t timerId, tMailAddress owner) {
  Post(new (std::nothrow) tTimerRequest(kStopOneShotTimerCode, 0, timerId, owner));
}

void tEventGeneratorClient::PostSystemEvent(int32_t type) {
  Post(new (std::nothrow) tEventMessage(kSystemEventCode, type));
}

void tEventGeneratorClient::SetSoundSettings(const tSoundSettings& settings) {
  if (gEventGenerator.Built()) gEventGenerator->SetSoundSettings(settings);
}

}  // namespace navigation
