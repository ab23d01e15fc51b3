// Numbers from chart texts, the bounded text copy and packed times.

#include <gtest/gtest.h>

#include <cstring>

#include "charts/kernel/chart_values.h"

using namespace charts::kernel;

namespace chart_values_test {

// Reading stops at the first character that does not fit, and what came before it counts: "1.5.6"
// gives 1.5 and "x12" gives 0. The order of signs matters, as "-+3" is -3 but "+-3" is 0.
TEST(ChartValues, ParseNumber) {
  struct Case {
    const char* text;
    double value;
  };
  const Case cases[] = {
      {"12", 12},  {"-12.5", -12.5}, {"+7.25", 7.25},    {"-+3", -3},    {"0.125", 0.125},
      {".5", 0.5}, {"4.", 4},        {"12ab", 12},       {"1.5.6", 1.5}, {"", 0},
      {"-", 0},    {"x12", 0},       {"007.0700", 7.07}, {"+-3", 0},
  };
  for (const Case& c : cases) EXPECT_NEAR(ChartParseNumber(c.text), c.value, 1e-12) << c.text;
  EXPECT_EQ(ChartParseNumber(nullptr), 0);
}

// n counts characters without the terminating zero, so "pier" with n = 4 is copied whole and takes
// 5 bytes of the buffer.
TEST(ChartValues, CopyTextIsBoundedAndTerminated) {
  struct Case {
    const char* source;
    int32_t n;
    const char* copied;
  };
  const Case cases[] = {
      {"harbour", 3, "har"},
      {"pier", 10, "pier"},
      {"pier", 4, "pier"},
      {"buoy", 0, ""},
  };
  for (const Case& c : cases) {
    char buffer[16];
    std::memset(buffer, 'Z', sizeof buffer);
    EXPECT_EQ(ChartCopyText(buffer, c.source, c.n), buffer);
    EXPECT_STREQ(buffer, c.copied) << c.source;
    // Nothing is written past the terminating zero.
    EXPECT_EQ(buffer[std::strlen(c.copied) + 1], 'Z') << c.source;
  }
  // A negative n leaves the destination as it was, while a null source empties it.
  char untouched[4] = {'a', 'b', 'c', 0};
  ChartCopyText(untouched, "xyz", -1);
  EXPECT_STREQ(untouched, "abc");
  char empty[4] = {'a', 'b', 'c', 0};
  ChartCopyText(empty, nullptr, 3);
  EXPECT_STREQ(empty, "");
  EXPECT_EQ(ChartCopyText(nullptr, "x", 3), nullptr);
}

// The packed form is hours * 10000 + minutes * 100 + seconds, with the sign on the whole: 3725 s
// is 1 h 2 min 5 s, so 10205. From 10000 hours (36000000 s) in either direction the result is 0;
// one second less still gives 99995959.
TEST(ChartValues, SecondsToPackedTimes) {
  struct Case {
    int32_t seconds, packed;
  };
  const Case cases[] = {
      {3725, 10205},          {-5400, -13000}, {36000000, 0}, {-36000000, 0}, {35999999, 99995959},
      {-35999999, -99995959}, {0, 0},          {59, 59},      {-1, -1},       {86399, 235959},
  };
  for (const Case& c : cases) EXPECT_EQ(SecondsToHhmmss(c.seconds), c.packed) << c.seconds;
}

}  // namespace chart_values_test
