#pragma once
// Readers of the packed values of a chart's station data, which the tide
// code copies from the file into memory before it decodes them. Values are
// little-endian; each read moves the cursor on by its width.
//
// The copy is outside input of any length: the cursor knows where the copy
// ends, reads 0 for every byte at or past that end, and still moves on, so
// a record that claims more than was copied decodes as zeros instead of
// reading past the copy.

#include <cstdint>

#include "charts/kernel/layer.h"

namespace charts::kernel {

struct PackedCursor {
  const uint8_t* data;
  // Bytes in the copy.
  uint32_t size;
  // The next byte; may lie past the end.
  uint32_t at;
};

// The signed byte.
int8_t ChartPackedReadByte(PackedCursor& cursor);
// First byte unsigned plus the second, taken as signed, times 256.
int16_t ChartReadPackedWord(PackedCursor& cursor);
// Two packed words: second x 65536 + first, the first taken as signed (so a
// first half of 0x8000 or more lowers the result by 65536), modulo 2^32.
int32_t ChartReadPackedLong(PackedCursor& cursor);

// A double whose eight bytes are all 0xFF: not a number, the kernel's mark
// of a missing value.
double ChartMissingValue();
bool IsChartMissingValue(double value);

// Four bytes b0 .. b3 read as a single-precision float of the chart's own
// reading: exponent e = (b3 & 0x7F) x 2 + (b2 >> 7), k = |e - 127|. For
// k > 32 the value is 0.0 when e = 0 and the missing mark otherwise; else
// (m / 2^23 + 1) x 2^(+-k), m the 23 mantissa bits, the sign from bit 7 of
// b3. Within that window it equals the IEEE binary32 value of the bytes.
double DecodePackedFloat(PackedCursor& cursor);

}  // namespace charts::kernel
