#pragma once
// What the SerialServer posts to the GPS service (component 9): received
// receiver messages (code 0), the DGPS beacon's status (code 20) and received
// NMEA sentences (code 21). Notifications: nothing answers them.

#include <cstdint>

#include "kernel/component_ids.h"
#include "kernel/message.h"
#include "kernel/shared_ptr.h"
#include "kernel/string.h"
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

}  // namespace positioning
