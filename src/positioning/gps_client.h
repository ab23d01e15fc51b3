#pragma once
// tGpsClient: the GPS service's client (component 9). The posting operations
// here are the SerialServer's way in: each builds one notification and posts
// it to the service's mailbox without waiting; a failed post (no service
// yet, its mailbox full, no memory) is not reported and the data is lost.
//
// Context: tasks, and the serial receive callbacks inside the interrupt
// bracket (posting neither blocks nor switches there). Made from the
// component registry: a client made before the GPS service registered posts
// to nobody.

#include <cstdint>

#include "kernel/component_client.h"
#include "kernel/string.h"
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

 private:
  void Post(tMessage* message);
};

}  // namespace positioning
