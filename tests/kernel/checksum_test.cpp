/*
 * Compares the CRC and sum functions with fixed expected values, passing each a data pointer and a
 * signed byte count. The inputs cover check strings, bytes with the high bit set, lengths of zero
 * or less, odd lengths and sums too large for sixteen bits.
 */
#include "kernel/checksum.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace kernel;

namespace {

TEST(Checksum, CrcCatalogueCheckValues) {
  // The length 9 leaves out the string's terminating zero byte.
  const char* check = "123456789";
  EXPECT_EQ(Crc8(check, 9), 0xA1);      // CRC-8/MAXIM
  EXPECT_EQ(Crc16(check, 9), 0xBB3Du);  // CRC-16/ARC
}

// Further values computed bit by bit, without tables.
TEST(Checksum, CrcOfOtherInputs) {
  struct {
    std::vector<uint8_t> bytes;
    uint8_t crc8;
    uint32_t crc16;
  } rows[] = {
      {{'A'}, 0x18, 0x30C0},
      {{0xFF}, 0x35, 0x4040},
      {{0x00, 0x41, 0x01, 0xC0}, 0x94, 0xD451},
      {{'T', 'h', 'e', ' ', 'q', 'u', 'i', 'c', 'k', ' ', 'b', 'r', 'o', 'w', 'n', ' ', 'f', 'o',
        'x'},
       0xE5,
       0x3E14},
  };
  for (const auto& r : rows) {
    int32_t n = static_cast<int32_t>(r.bytes.size());
    EXPECT_EQ(Crc8(r.bytes.data(), n), r.crc8);
    EXPECT_EQ(Crc16(r.bytes.data(), n), r.crc16);
  }
}

TEST(Checksum, EmptyOrNegativeLengthGivesZero) {
  const char* data = "abc";
  for (int32_t n : {0, -1, -100}) {
    EXPECT_EQ(Crc8(data, n), 0);
    EXPECT_EQ(Crc16(data, n), 0u);
    EXPECT_EQ(ByteSum(data, n), 0);
    EXPECT_EQ(WordSum16(data, n), 0);
    EXPECT_EQ(ByteSum32(data, n), 0u);
    EXPECT_EQ(WordSum32(data, n), 0u);
  }
}

TEST(Checksum, Sums) {
  // Words are taken low byte first, so 01 02 counts as 0x0201.
  const uint8_t three[] = {0x01, 0x02, 0x03};
  EXPECT_EQ(WordSum16(three, 3), 0x0201);  // the odd last byte is not counted
  EXPECT_EQ(WordSum32(three, 3), 0x0201u);
  EXPECT_EQ(ByteSum(three, 3), 6);

  // 300 * 255 is 76500, which the 16-bit byte sum wraps to 10964; 150 words of 0xFFFF make
  // 9830250, which wraps to 65386.
  std::vector<uint8_t> ff(300, 0xFF);
  EXPECT_EQ(ByteSum32(ff.data(), 300), 76500u);
  EXPECT_EQ(ByteSum(ff.data(), 300), 76500 % 65536);
  EXPECT_EQ(WordSum32(ff.data(), 300), 150u * 0xFFFF);
  EXPECT_EQ(WordSum16(ff.data(), 300), (150u * 0xFFFF) % 65536);
}

}  // namespace
