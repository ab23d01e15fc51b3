/*
 * Computes check words for sending and sums them back in on receipt, header and data apart, so
 * that the framing code can accept a header and its word count before the data has arrived.
 */
#include "positioning/receiver_frames.h"

#include "kernel/checksum.h"

namespace positioning {

uint16_t ReceiverCheckWord(const uint16_t* words, int32_t count) {
  uint16_t sum = 0;
  for (int32_t i = 0; i < count; ++i) sum = static_cast<uint16_t>(sum + words[i]);
  // Negating modulo 65536 gives the word that cancels the sum: 0x8000 and 0x8001 sum to 1, so the
  // check is 0xFFFF; with no words it is 0.
  return static_cast<uint16_t>(0u - sum);
}

void EncodeReceiverFrame(int16_t id, int16_t count, int16_t flags, const uint16_t* words,
                         uint8_t* out) {
  const uint16_t header[4] = {static_cast<uint16_t>(kReceiverSync1 << 8 | kReceiverSync0),
                              static_cast<uint16_t>(id), static_cast<uint16_t>(count),
                              static_cast<uint16_t>(flags)};
  for (int i = 0; i < 4; ++i) WriteLittleWord(out + 2 * i, header[i]);
  WriteLittleWord(out + 8, ReceiverCheckWord(header, 4));
  uint8_t* data = out + kReceiverHeaderBytes;
  for (int32_t i = 0; i < count; ++i) WriteLittleWord(data + 2 * i, words[i]);
  // At count 0 this still writes a zero word.
  WriteLittleWord(data + 2 * count, ReceiverCheckWord(words, count));
}

bool IsReceiverHeaderValid(const uint8_t* header) {
  return WordSum16(header, kReceiverHeaderBytes) == 0;
}

bool IsReceiverDataValid(const uint8_t* data, int32_t count) {
  return WordSum16(data, 2 * count + 2) == 0;
}

}  // namespace positioning
