#pragma once
// tGpsClient: the GPS service's client (component 9). The posting operations
// are the SerialServer's way in (and the power settings' save): each builds
// one notification and posts it to the service's mailbox without waiting; a
// failed post (no service yet, its mailbox full, no memory) is not reported
// and the data is lost. The direct operations call the one service object
// (gGps, gps_service.h) under its mutex, in the caller's task.
//
// Context: tasks, and for the posts also the serial receive callbacks inside
// the interrupt bracket (posting neither blocks nor switches there). Made
// from the component registry: a client made before the GPS service
// registered posts to nobody.

#include <cstdint>

#include "kernel/component_client.h"
#include "kernel/date_time.h"
#include "kernel/mail_address.h"
#include "kernel/position.h"
#include "kernel/string.h"
#include "positioning/comm_settings.h"
#include "positioning/gps_messages.h"
#include "positioning/layer.h"

namespace positioning {

class tGpsClient : public tComponentClient {
 public:
  tGpsClient();

  // Code 21: a copy of the sentence and its port.
  void NmeaReceived(const tString& sentence, int32_t port);
  // Code 20.
  void PostBeaconStatus(int16_t signal, int16_t quality, int16_t bitRateCode, float frequency);
  // Code 0, with a copy of the message's id, count and data words.
  void PostReceiverMessage(const tReceiverMessage& message);
  void PostReceiverMessage(int16_t id, int16_t count, const uint16_t* words);

  // ---- Direct calls on the service (tasks; under the service's mutex) --------
  // Without the service built, they do nothing and read as zero.
  // Hand-set local time (see gps_service.h for what it does to the zone).
  void SetDateTime(const tDateTime& local);
  // The local date-time; 0.
  int32_t GetDateTime(tDateTime& local);
  // Record 22 exists (the time was set by hand once). No mutex.
  void IsTimeSet(uint8_t& set);
  // Record 88 changed.
  void ReloadTimeZone();
  void SetUseIndoors(uint8_t on);
  void GetUseIndoors(uint8_t& on);
  // The navigation state's own word and byte, kept here for it.
  void SetFixState(int32_t word, uint8_t byte);
  void GetFixState(int32_t& word, uint8_t& byte);
  // Notices to the address, carrying the tag; a full list (20) drops the
  // subscription silently.
  void SubscribeTime(uint16_t tag, tMailAddress address);
  void SubscribeFix(uint16_t tag, tMailAddress address);
  void SubscribeSatellites(uint16_t tag, tMailAddress address);
  void SubscribeDgps(uint16_t tag, tMailAddress address);
  void UnsubscribeTime(uint16_t tag, tMailAddress address);
  void UnsubscribeFix(uint16_t tag, tMailAddress address);
  void UnsubscribeSatellites(uint16_t tag, tMailAddress address);
  void UnsubscribeDgps(uint16_t tag, tMailAddress address);
  // The receiver's operations (see tGps).
  void InitReceiver(const tGeoPos& position, double altitude, bool flag, const tDateTime& time);
  void RestartSearch();
  void ConfigureReceiverDgps(const tCommSettings& settings);
  // The Navigation service's next simulated position, course (radians),
  // speed (knots) and altitude (feet). The first call switches the
  // simulator on, steered, through record 23.
  void SteerSimulator(const tGeoPos& position, uint8_t keepValid, float course, float speed,
                      float altitude, uint8_t flag);
  // Code 26.
  void PostPowerChange(const tGpsPowerSettings& settings);

 private:
  void Post(tMessage* message);
};

}  // namespace positioning
