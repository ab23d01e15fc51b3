#pragma once
// Checksums over byte buffers that reach files and peers: the map library's
// name keys, storage records, the serial receiver protocol and the software
// update transfer. A length <= 0 gives the initial value 0.

#include <cstdint>

namespace kernel {

// CRC-8/MAXIM: reflected polynomial 0x8C, initial value 0, no final XOR.
uint8_t Crc8(const void* data, int32_t length);
// CRC-16/ARC: reflected polynomial 0xA001, initial value 0, no final XOR.
uint32_t Crc16(const void* data, int32_t length);
// Sum of the bytes modulo 65536.
uint16_t ByteSum(const void* data, int32_t length);
// Sum of the little-endian 16-bit words modulo 65536; an odd last byte is
// not counted.
uint16_t WordSum16(const void* data, int32_t length);
// Sum of the bytes, 32 bits.
uint32_t ByteSum32(const void* data, int32_t length);
// Sum of the little-endian 16-bit words, 32 bits; an odd last byte is not
// counted.
uint32_t WordSum32(const void* data, int32_t length);

}  // namespace kernel
