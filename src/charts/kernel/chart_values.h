#pragma once
// Small value helpers of the chart kernel: numbers from chart texts, the
// bounded text copy and packed times.

#include <cstdint>

#include "charts/kernel/layer.h"

namespace charts::kernel {

// Optional "-", optional "+", digits, optional "." and fraction digits; the
// first character that fits none of them ends the number. The fraction is
// summed from its last digit backwards. 0 for no text.
double ChartParseNumber(const char* text);

// Copies at most n characters of a zero-terminated source, stopping at its
// zero, and always writes a terminating zero after them: the destination
// holds n + 1 bytes (callers pass its size - 1). n = 0 writes only the zero;
// a negative n writes nothing. Returns the destination.
char* ChartCopyText(char* destination, const char* source, int32_t n);

// Seconds as the packed time h * 10000 + m * 100 + s, each part with the
// input's sign (-5400 gives -13000); 0 outside -35999999 .. 35999999.
int32_t SecondsToHhmmss(int32_t seconds);

}  // namespace charts::kernel
