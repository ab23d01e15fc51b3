/*
 * Gives other components access to the GPS service by two routes. Incoming data and power changes
 * are wrapped in messages and posted to the service's mailbox, while queries, settings and
 * subscriptions call the service object directly. A direct call first checks that the service has
 * been built; without it, commands do nothing and queries give default values.
 */
#include "positioning/gps_client.h"

#include <cstring>
#include <new>

#include "kernel/mailbox.h"
#include "positioning/gps_service.h"

namespace positioning {

tGpsClient::tGpsClient() : tComponentClient(kGpsId) {}

// A message whose allocation failed arrives as null and is dropped. Callers get no result in
// either case, so they cannot tell whether the message was delivered.
void tGpsClient::Post(tMessage* message) {
  tMessageRef held(message);
  if (held) PostMail(GetServerAddress(), held, kGpsPostTimeoutMs);
}

void tGpsClient::NmeaReceived(const tString& sentence, int32_t port) {
  Post(new (std::nothrow) tGpsSentence(sentence, port));
}

void tGpsClient::PostBeaconStatus(int16_t signal, int16_t quality, int16_t bitRateCode,
                                  float frequency) {
  Post(new (std::nothrow) tGpsBeaconStatus(signal, quality, bitRateCode, frequency));
}

void tGpsClient::PostReceiverMessage(const tReceiverMessage& message) {
  // The pointer is fetched only when a block is present; a missing block with a positive count is
  // then rejected by the overload below.
  PostReceiverMessage(message.id, message.count, message.words ? message.words.AtWord(0) : nullptr);
}

// The words are copied because the message is handled after this call returns, when the caller may
// have reused its buffer. A count of 0 is valid and sends the id with an empty block; a count of 5
// copies 10 bytes.
void tGpsClient::PostReceiverMessage(int16_t id, int16_t count, const uint16_t* words) {
  if (count < 0 || (count > 0 && !words)) return;
  tSharedPtr copy;
  if (count > 0) {
    copy = tSharedPtr(AllocArrayBlock(count, sizeof(uint16_t)));
    if (!copy) return;
    std::memcpy(copy.Get(), words, static_cast<size_t>(count) * sizeof(uint16_t));
  }
  Post(new (std::nothrow) tGpsReceiverMessage(id, count, std::move(copy)));
}

void tGpsClient::PostPowerChange(const tGpsPowerSettings& settings) {
  Post(new (std::nothrow) tGpsPowerChange(settings));
}

void tGpsClient::InitReceiver(const tGeoPos& position, double altitude, bool flag,
                              const tDateTime& time) {
  if (gGps.Built()) gGps->InitReceiver(position, altitude, flag ? 1 : 0, time);
}

void tGpsClient::RestartSearch() {
  if (gGps.Built()) gGps->RestartSearch();
}

void tGpsClient::ConfigureReceiverDgps(const tCommSettings& settings) {
  if (gGps.Built()) gGps->ConfigureReceiverDgps(settings);
}

void tGpsClient::SetDateTime(const tDateTime& local) {
  if (gGps.Built()) gGps->SetDateTime(local);
}

// Returns 0 with or without a service, so the result says nothing about whether the time is valid;
// IsTimeSet answers that.
int32_t tGpsClient::GetDateTime(tDateTime& local) {
  local = gGps.Built() ? gGps->GetDateTime() : tDateTime();
  return 0;
}

void tGpsClient::IsTimeSet(uint8_t& set) {
  set = gGps.Built() && gGps->IsTimeSet() ? 1 : 0;
}

void tGpsClient::ReloadTimeZone() {
  if (gGps.Built()) gGps->ReloadTimeZone();
}

void tGpsClient::SetUseIndoors(uint8_t on) {
  if (gGps.Built()) gGps->SetUseIndoors(on);
}

void tGpsClient::GetUseIndoors(uint8_t& on) {
  on = gGps.Built() ? gGps->GetUseIndoors() : 0;
}

void tGpsClient::SetFixState(int32_t word, uint8_t byte) {
  if (gGps.Built()) gGps->SetFixState(word, byte);
}

void tGpsClient::GetFixState(int32_t& word, uint8_t& byte) {
  word = 0;
  byte = 0;
  if (gGps.Built()) gGps->GetFixState(word, byte);
}

// A subscription made before the service is built is lost without notice and is not repeated
// later, which holds for the other three lists too.
void tGpsClient::SubscribeTime(uint16_t tag, tMailAddress address) {
  if (gGps.Built()) gGps->Subscribe(tGps::kTimeList, tag, address);
}

void tGpsClient::SubscribeFix(uint16_t tag, tMailAddress address) {
  if (gGps.Built()) gGps->Subscribe(tGps::kFixList, tag, address);
}

void tGpsClient::SubscribeSatellites(uint16_t tag, tMailAddress address) {
  if (gGps.Built()) gGps->Subscribe(tGps::kSatelliteList, tag, address);
}

void tGpsClient::SubscribeDgps(uint16_t tag, tMailAddress address) {
  if (gGps.Built()) gGps->Subscribe(tGps::kDgpsList, tag, address);
}

// Passes the same list, tag and address that SubscribeTime does.
void tGpsClient::UnsubscribeTime(uint16_t tag, tMailAddress address) {
  if (gGps.Built()) gGps->Unsubscribe(tGps::kTimeList, tag, address);
}

void tGpsClient::UnsubscribeFix(uint16_t tag, tMailAddress address) {
  if (gGps.Built()) gGps->Unsubscribe(tGps::kFixList, tag, address);
}

void tGpsClient::UnsubscribeSatellites(uint16_t tag, tMailAddress address) {
  if (gGps.Built()) gGps->Unsubscribe(tGps::kSatelliteList, tag, address);
}

void tGpsClient::UnsubscribeDgps(uint16_t tag, tMailAddress address) {
  if (gGps.Built()) gGps->Unsubscribe(tGps::kDgpsList, tag, address);
}

}  // namespace positioning
