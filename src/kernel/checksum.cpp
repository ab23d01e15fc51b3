/*
 * Computes each checksum in one pass over a buffer and keeps no state between calls: the CRCs fold
 * every byte in through a table, and the 16-bit sums are the 32-bit ones cut to their low half.
 */
#include "kernel/checksum.h"

#include <array>

namespace kernel {

namespace {

// Table-driven CRCs; the tables are fixed, so they are built by the compiler
// rather than on first use (no race between tasks building them).
constexpr std::array<uint8_t, 256> BuildCrc8Table() {
  std::array<uint8_t, 256> t{};
  for (int i = 255; i >= 0; --i) {
    unsigned c = static_cast<unsigned>(i);
    // 0x118 / 2 is 0x8C, so an odd value is shifted right and XORed with 0x8C: 1 becomes 0x8C,
    // then 0x46, 0x23, 0x9D and so on to 0x5E in t[1].
    for (int k = 0; k < 8; ++k) c = (c & 1) ? (c ^ 0x118) / 2 : c / 2;
    t[i] = static_cast<uint8_t>(c);
  }
  return t;
}

constexpr std::array<uint16_t, 256> BuildCrc16Table() {
  std::array<uint16_t, 256> t{};
  for (unsigned i = 0; i < 256; ++i) {
    uint32_t v = 0xC0C1, e = 0;
    for (unsigned k = 0; k < 8; ++k) {
      // v is the entry of the single bit k, and the other entries are XORs of these: entry 3 is
      // 0xC0C1 ^ 0xC181 = 0x0140. Bits that v gathers above bit 15 are cut off by the cast.
      if (i & (1u << k)) e ^= v;
      v = (2 * v) ^ 0x4003;
    }
    t[i] = static_cast<uint16_t>(e);
  }
  return t;
}

constexpr std::array<uint8_t, 256> kCrc8Table = BuildCrc8Table();
constexpr std::array<uint16_t, 256> kCrc16Table = BuildCrc16Table();
static_assert(kCrc16Table[1] == 0xC0C1 && kCrc16Table[2] == 0xC181 && kCrc16Table[3] == 0x0140);

const uint8_t* Bytes(const void* data) {
  return static_cast<const uint8_t*>(data);
}

}  // namespace

uint8_t Crc8(const void* data, int32_t length) {
  const uint8_t* p = Bytes(data);
  uint8_t c = 0;
  for (int32_t i = 0; i < length; ++i) c = kCrc8Table[p[i] ^ c];
  return c;
}

uint32_t Crc16(const void* data, int32_t length) {
  const uint8_t* p = Bytes(data);
  uint32_t c = 0;
  for (int32_t i = 0; i < length; ++i) c = (c >> 8) ^ kCrc16Table[(c ^ p[i]) & 0xFF];
  return c;
}

uint16_t ByteSum(const void* data, int32_t length) {
  return static_cast<uint16_t>(ByteSum32(data, length));
}

uint16_t WordSum16(const void* data, int32_t length) {
  return static_cast<uint16_t>(WordSum32(data, length));
}

uint32_t ByteSum32(const void* data, int32_t length) {
  const uint8_t* p = Bytes(data);
  uint32_t sum = 0;
  for (int32_t i = 0; i < length; ++i) sum += p[i];
  return sum;
}

uint32_t WordSum32(const void* data, int32_t length) {
  const uint8_t* p = Bytes(data);
  uint32_t sum = 0;
  // Words are put together from single bytes, so data needs no alignment and the machine's byte
  // order does not matter.
  for (int32_t w = 0; w < length / 2; ++w)
    sum += static_cast<uint32_t>(p[2 * w] | p[2 * w + 1] << 8);
  return sum;
}

}  // namespace kernel
