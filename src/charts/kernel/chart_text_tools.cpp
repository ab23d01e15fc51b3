// The chart kernel's text tools, declared with the attribute values that
// they format (object_attributes.h).

#include <cmath>
#include <cstdint>

#include "charts/kernel/object_attributes.h"

namespace charts::kernel {

namespace {

constexpr int32_t kMostPrecision = 9;
constexpr int32_t kMostWidth = 99;
// Above this a scaled value no longer converts to an integer exactly.
constexpr double kMostScaled = 4611686018427387904.0;  // 2^62

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Folds the ASCII letters only; other bytes, accented letters among them, compare by their exact
// value.
char Folded(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

template <class Fold>
int32_t Compare(const char* a, const char* b, Fold fold) {
  for (;; ++a, ++b) {
    // Bytes compare as signed, so those from 0x80 up sort before ASCII and even before the
    // terminator. If one text ends first, the values differ there, so neither is read past its
    // end.
    const auto x = static_cast<signed char>(fold(*a));
    const auto y = static_cast<signed char>(fold(*b));
    if (x != y) return x - y;
    if (x == 0) return 0;
  }
}

// Rows are the scales 1 to 3, columns the matching steps.
constexpr int32_t kContourSteps[3][4] = {{2, 5, 10, 20}, {6, 18, 30, 60}, {1, 2, 5, 10}};

}  // namespace

// Accepts leading text, then %, one pad character, a width, a point and a precision; the rest is
// ignored. "%05.1f" with 3.14159 gives "003.1". The buffer must hold the leading text, the longer
// of width and number, and a terminator. A refused format or value returns 0.
int32_t FormatChartNumber(char* buffer, const char* format, double value) {
  if (!buffer || !format) return 0;
  int32_t n = 0;
  const char* f = format;
  while (*f != 0 && *f != '%') buffer[n++] = *f++;
  buffer[n] = 0;
  if (*f != '%' || f[1] == 0) return 0;
  // The character after % is taken as the pad even if it is a digit, so "%5.2" pads with '5' and
  // has width 0.
  const char pad = f[1];
  f += 2;
  int32_t width = 0;
  while (IsDigit(*f) && width <= kMostWidth) width = width * 10 + (*f++ - '0');
  if (*f++ != '.') return 0;
  int32_t precision = 0;
  while (IsDigit(*f) && precision <= kMostPrecision) precision = precision * 10 + (*f++ - '0');
  if (precision > kMostPrecision || width > kMostWidth) return 0;

  const double scaled = value * std::pow(10.0, precision);
  if (!std::isfinite(scaled) || std::fabs(scaled) > kMostScaled) return 0;
  auto whole = static_cast<uint64_t>(std::round(std::fabs(scaled)));
  // The digits backwards, with the point and at least one digit before it.
  char text[32];
  int32_t length = 0;
  // Running to i <= precision supplies leading zeros: 0.05 with precision 2 has whole = 5 and
  // yields "0.05".
  for (int32_t i = 0; whole != 0 || i <= precision; ++i) {
    if (precision > 0 && i == precision) text[length++] = '.';
    text[length++] = static_cast<char>('0' + whole % 10);
    whole /= 10;
  }
  if (value < 0) text[length++] = '-';
  for (int32_t i = length; i < width; ++i) buffer[n++] = pad;
  while (length > 0) buffer[n++] = text[--length];
  buffer[n] = 0;
  return n;
}

char* CopyText(char* destination, const char* source) {
  if (!destination || !source) return destination;
  char* d = destination;
  while ((*d++ = *source++) != 0) {
  }
  return destination;
}

char* AppendText(char* destination, const char* source) {
  if (!destination || !source) return destination;
  char* d = destination;
  while (*d != 0) ++d;
  CopyText(d, source);
  return destination;
}

int32_t CompareText(const char* a, const char* b) {
  // A null text sorts before any other, and two nulls are equal.
  if (!a || !b) return a == b ? 0 : (a ? 1 : -1);
  return Compare(a, b, [](char c) { return c; });
}

int32_t CompareTextNoCase(const char* a, const char* b) {
  if (!a || !b) return a == b ? 0 : (a ? 1 : -1);
  return Compare(a, b, Folded);
}

ChartStatus ConvertContourStep(double* value, int32_t toScale, int32_t fromScale) {
  if (!value) return kChart2MissingArgument;
  if (fromScale < 1 || fromScale > 3 || toScale < 1 || toScale > 3) return kChartOk;
  for (int32_t i = 0; i < 4; ++i) {
    if (*value == kContourSteps[fromScale - 1][i]) {
      *value = kContourSteps[toScale - 1][i];
      // Stopping here prevents a second conversion: from scale 3 to 1, a 1 becomes 2, which would
      // match the next column and run on to 20.
      break;
    }
  }
  return kChartOk;
}

}  // namespace charts::kernel
