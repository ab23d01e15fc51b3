#pragma once
// What the SerialServer posts to the GPS service (component 9): received
// receiver messages (code 0), the DGPS beacon's status (code 20) and received
// NMEA sentences (code 21). Notifications: nothing answers them.

#include <cstdint>

#include "kernel/component_ids.h"
#include "kernel/date_time.h"
#include "kernel/message.h"
#include "kernel/shared_ptr.h"
#include "kernel/string.h"
#include "positioning/gps_records.h"
#include "positioning/gps_settings.h"
#include "positioning/layer.h"

namespace positioning {

enum : int16_t {
  kGpsReceiverMessageCode = 0,
  kGpsBeaconStatusCode = 20,
  kGpsSentenceCode = 21,
};

// Every post to the GPS service.
inline constexpr int32_t kGpsPostTimeoutMs = 12000;

// One message of the receiver's binary protocol: id, data word count, flags
// and the data words (a shared array of at least count uint16 words).
struct tReceiverMessage {
  int16_t id = 0;
  int16_t count = 0;
  int16_t flags = 0;
  tSharedPtr words;

  uint16_t Word(int32_t i) const { return *words.AtWord(i); }
};

// Code 0: a receiver message as the receiver port delivered it (id, count
// and data words; its flags do not travel).
class tGpsReceiverMessage : public tMessage {
 public:
  tGpsReceiverMessage(int16_t id, int16_t count, tSharedPtr words)
      : tMessage(kGpsId, kGpsReceiverMessageCode), id(id), count(count), words(std::move(words)) {}
  int16_t id;
  int16_t count;
  tSharedPtr words;  // count uint16 words
};

// Code 20: the beacon's last reported values.
class tGpsBeaconStatus : public tMessage {
 public:
  tGpsBeaconStatus(int16_t signal, int16_t quality, int16_t bitRateCode, float frequency)
      : tMessage(kGpsId, kGpsBeaconStatusCode),
        signal(signal),
        quality(quality),
        bitRateCode(bitRateCode),
        frequency(frequency) {}
  int16_t signal;
  int16_t quality;
  int16_t bitRateCode;
  float frequency;  // kHz
};

// Code 21: one received sentence, ending in CR LF, and the unit port it came
// in on (0 the receiver port, 1 the communication port).
class tGpsSentence : public tMessage {
 public:
  tGpsSentence(tString sentence, int32_t port)
      : tMessage(kGpsId, kGpsSentenceCode), sentence(std::move(sentence)), port(port) {}
  tString sentence;
  int32_t port;
};

// ---- The service's notices and its own messages ------------------------------------

enum : int16_t {
  kGpsTimeNoticeCode = 1,
  kGpsFixNoticeCode = 2,
  kGpsSatelliteNoticeCode = 3,
  kGpsDgpsNoticeCode = 4,
  kGpsSecondTickCode = 17,
  kGpsPowerChangeCode = 26,
};

// Code 1, to each time subscriber every second.
class tGpsTimeNotice : public tMessage {
 public:
  tGpsTimeNotice(int16_t tag, const tDateTime& utc, const tDateTime& local)
      : tMessage(kGpsId, kGpsTimeNoticeCode), tag(tag), utc(utc), local(local) {}
  int16_t tag;
  tDateTime utc;
  tDateTime local;
};

// Code 2, to each fix subscriber for every published fix.
class tGpsFixNotice : public tMessage {
 public:
  tGpsFixNotice(int16_t tag, const tGpsFix& fix)
      : tMessage(kGpsId, kGpsFixNoticeCode), tag(tag), fix(fix) {}
  int16_t tag;
  tGpsFix fix;
};

// Code 3, to each satellite subscriber.
class tGpsSatelliteNotice : public tMessage {
 public:
  explicit tGpsSatelliteNotice(int16_t tag) : tMessage(kGpsId, kGpsSatelliteNoticeCode), tag(tag) {}
  int16_t tag;
  tGpsChannel channels[kGpsChannelCount];
  tGpsPrecision precision;
  int16_t satellitesInView = 0;
  tGpsSatellite satellites[kGpsChannelCount];
};

// Code 4, to each DGPS subscriber.
class tGpsDgpsNotice : public tMessage {
 public:
  explicit tGpsDgpsNotice(int16_t tag) : tMessage(kGpsId, kGpsDgpsNoticeCode), tag(tag) {}
  int16_t tag;
  int32_t state = 0;  // 1 no valid corrections, 3 valid
  uint8_t beaconSeen = 0;
  int16_t dgpsAge = 0;  // seconds
  int16_t stationId = 0;
  int16_t beaconSignal = 0;
  int16_t beaconQuality = 0;
  int16_t beaconBitRateCode = 0;
  float beaconFrequency = 0;  // kHz
};

// Code 17: the clock's whole second changed (the service to itself).
class tGpsSecondTick : public tMessage {
 public:
  explicit tGpsSecondTick(int32_t seconds)
      : tMessage(kGpsId, kGpsSecondTickCode), seconds(seconds) {}
  int32_t seconds;
};

// Code 26: new power settings (record 81 was saved).
class tGpsPowerChange : public tMessage {
 public:
  explicit tGpsPowerChange(const tGpsPowerSettings& settings)
      : tMessage(kGpsId, kGpsPowerChangeCode), settings(settings) {}
  tGpsPowerSettings settings;
};

}  // namespace positioning
