#pragma once
// Frames of the GPS receiver's binary protocol, 16-bit little-endian words:
//
//   0xFF 0x81 | id | data word count w | flags | header check | w data words | data check
//
// The header check makes the five header words sum to 0 (16-bit, wrapping);
// the data check does the same for the data words. Received frames carry the
// data check only when w > 0; frames the unit sends always carry it.
//
// Plain functions over byte buffers: no state, no lock, no allocation.

#include <cstdint>

#include "positioning/layer.h"

namespace positioning {

inline constexpr uint8_t kReceiverSync0 = 0xFF;
inline constexpr uint8_t kReceiverSync1 = 0x81;
inline constexpr int32_t kReceiverHeaderBytes = 10;
// Received frames: a word count from this one up is taken for a corrupt
// header (its data could not fit the receive buffer).
inline constexpr int32_t kReceiverWordLimit = 250;

// The message the unit sends the receiver with RTCM correction bytes.
inline constexpr int16_t kRtcmMessageId = 1351;

inline uint16_t ReadLittleWord(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}
inline void WriteLittleWord(uint8_t* p, uint16_t w) {
  p[0] = static_cast<uint8_t>(w);
  p[1] = static_cast<uint8_t>(w >> 8);
}

// The check word that makes count words plus itself sum to 0.
uint16_t ReceiverCheckWord(const uint16_t* words, int32_t count);

// Bytes a sent frame of count data words takes: 12 + 2 * count.
inline int32_t ReceiverFrameBytes(int32_t count) {
  return 12 + 2 * count;
}

// Writes the frame of a message into out, which holds ReceiverFrameBytes(count).
void EncodeReceiverFrame(int16_t id, int16_t count, int16_t flags, const uint16_t* words,
                         uint8_t* out);

// The ten header bytes sum to 0 as words.
bool IsReceiverHeaderValid(const uint8_t* header);
// The 2 * count data bytes and the check word after them sum to 0.
bool IsReceiverDataValid(const uint8_t* data, int32_t count);

}  // namespace positioning
