/*
 * Parses numbers from text, copies text within a bound and packs seconds into decimal time digits;
 * the functions share no state.
 */
#include "charts/kernel/chart_values.h"

namespace charts::kernel {

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// 9999 hours, 59 minutes and 59 seconds, which packs to 99995959 and so fits an int32.
constexpr int32_t kMostSeconds = 35999999;

}  // namespace

double ChartParseNumber(const char* text) {
  if (!text) return 0;
  const char* p = text;
  double sign = 1;
  if (*p == '-') {
    sign = -1;
    ++p;
  }
  if (*p == '+') ++p;
  double whole = 0;
  for (; IsDigit(*p); ++p) whole = whole * 10 + (*p - '0');
  double fraction = 0;
  if (*p == '.') {
    const char* first = ++p;
    while (IsDigit(*p)) ++p;
    // For ".25" the steps are 5 * 0.1 = 0.5, then (0.5 + 2) * 0.1 = 0.25.
    for (const char* q = p; q != first;) {
      --q;
      fraction = (fraction + (*q - '0')) * 0.1;
    }
  }
  return sign * (whole + fraction);
}

char* ChartCopyText(char* destination, const char* source, int32_t n) {
  if (!destination || n < 0) return destination;
  int32_t i = 0;
  if (source) {
    // The bound is tested first, so at most n source characters are read.
    for (; i < n && source[i] != 0; ++i) destination[i] = source[i];
  }
  destination[i] = 0;
  return destination;
}

int32_t SecondsToHhmmss(int32_t seconds) {
  if (seconds < -kMostSeconds || seconds > kMostSeconds) return 0;
  const int32_t h = seconds / 3600;
  const int32_t m = seconds % 3600 / 60;
  const int32_t s = seconds % 60;
  return h * 10000 + m * 100 + s;
}

}  // namespace charts::kernel
