#include "positioning/gps_client.h"

#include <cstring>
#include <new>

#include "kernel/mailbox.h"

namespace positioning {

tGpsClient::tGpsClient() : tComponentClient(kGpsId) {}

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
  PostReceiverMessage(message.id, message.count,
                      message.words ? message.words.AtWord(0) : nullptr);
}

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

}  // namespace positioning
