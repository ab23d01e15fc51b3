// The chart kernel's text tools: its number formatter, text copy, append and
// comparison, and safety contour steps between depth units.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "charts/kernel/object_attributes.h"

using namespace charts::kernel;

namespace chart_text_tools_test {

// Runs the kernel's text helpers and the contour step conversion over tables of inputs with exact
// expected results. The formatter, copy and append write into a buffer the caller supplies, the
// comparisons return a signed difference, and the conversion changes its value in place. Null
// arguments are tried on each of them except the lookup from depth unit to scale.
TEST(FormatChartNumber, FormatsAndRounding) {
  struct Case {
    const char* format;
    double value;
    std::string text;
    int32_t result;
  };
  const double inf = std::numeric_limits<double>::infinity();
  // Halves round away from zero: 2.5 gives 3 and -1.5 gives -2. Zero padding goes in front of the
  // sign, as in 00-2.3. The result counts the literal text before the number too, and text after
  // the conversion, such as the m, is not written. On failure the result is 0 but the leading text
  // stays in the buffer.
  for (const Case& c : std::vector<Case>{
           {"% 4.2f", 3.14159, "3.14", 4},
           {"%02.0f", 7, "07", 2},
           {"% 1.0f", 0.4, "0", 1},
           {"% 1.0f", -1.5, "-2", 2},
           {"% 1.0f", 1.5, "2", 1},
           {"% 1.0f", 2.5, "3", 1},
           {"% 4.2f", 2.5, "2.50", 4},
           {"% 6.2f", 2.5, "  2.50", 6},
           {"% 6.2f", -2.5, " -2.50", 6},
           {"%06.1f", -2.25, "00-2.3", 6},
           {"% 1.2f", 0.05, "0.05", 4},
           {"% 1.3f", -0.0004, "-0.000", 6},
           {"% 1.0f", 123456789, "123456789", 9},
           {"% 1.9f", 1.5, "1.500000000", 11},
           {"Depth % 3.1fm", 12.34, "Depth 12.3", 10},
           // Only the literal text.
           {"No number", 5, "No number", 0},
           {"% 4f", 5, "", 0},
           {"A% 1.10f", 5, "A", 0},
           {"%", 5, "", 0},
           {"Big % 1.0f", 1e30, "Big ", 0},
           {"% 1.2f", 4.7e16, "", 0},
           {"% 1.0f", std::nan(""), "", 0},
           {"% 1.0f", inf, "", 0},
           {"% 1.0f", -inf, "", 0},
       }) {
    char buffer[64];
    // The filler makes a missing terminator visible, since the text read back would then continue
    // with '#'.
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(FormatChartNumber(buffer, c.format, c.value), c.result) << c.format << " " << c.value;
    EXPECT_EQ(std::string(buffer), c.text) << c.format << " " << c.value;
  }
  char buffer[8];
  EXPECT_EQ(FormatChartNumber(nullptr, "% 1.0f", 1), 0);
  EXPECT_EQ(FormatChartNumber(buffer, nullptr, 1), 0);
}

TEST(ChartTextTools, CopyAndAppend) {
  // The old content shows that copying overwrites from the start and does not append.
  char buffer[32] = "stale";
  EXPECT_EQ(CopyText(buffer, "Coast"), buffer);
  EXPECT_STREQ(buffer, "Coast");
  EXPECT_EQ(AppendText(buffer, "line"), buffer);
  EXPECT_STREQ(buffer, "Coastline");
  EXPECT_EQ(AppendText(buffer, ""), buffer);
  EXPECT_STREQ(buffer, "Coastline");
  EXPECT_EQ(CopyText(buffer, ""), buffer);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(CopyText(nullptr, "x"), nullptr);
  // With no source the destination is still returned; what it then holds is not checked.
  EXPECT_EQ(CopyText(buffer, nullptr), buffer);
  EXPECT_EQ(AppendText(nullptr, "x"), nullptr);
}

TEST(ChartTextTools, Comparisons) {
  struct Case {
    const char* a;
    const char* b;
    int32_t exact, folded;
  };
  // The result is the difference of the first characters that differ, with the end of a string
  // counting as 0, so "abc" against "ab" gives 'c'. Folding goes to lower case: Z against [ is 90
  // - 91 = -1 exactly, but 122 - 91 = 31 folded.
  for (const Case& c : std::vector<Case>{
           {"Coastline", "COASTLINE", 'o' - 'O', 0},
           {"Coastline", "Coastline", 0, 0},
           {"abc", "abd", 'c' - 'd', 'c' - 'd'},
           {"abc", "ab", 'c', 'c'},
           {"ab", "abc", -'c', -'c'},
           {"", "", 0, 0},
           {"[", "a", '[' - 'a', '[' - 'a'},
           {"Z", "[", 'Z' - '[', 'z' - '['},
           // Bytes above 127 compare as signed characters.
           {"\xE9", "e", -23 - 'e', -23 - 'e'},
       }) {
    EXPECT_EQ(CompareText(c.a, c.b), c.exact) << c.a << " " << c.b;
    EXPECT_EQ(CompareTextNoCase(c.a, c.b), c.folded) << c.a << " " << c.b;
  }
  EXPECT_NE(CompareText("Coastline", "COASTLINE"), 0);
  EXPECT_EQ(CompareText(nullptr, nullptr), 0);
  // With one side null only inequality is promised, not a sign.
  EXPECT_NE(CompareText("a", nullptr), 0);
  EXPECT_NE(CompareTextNoCase(nullptr, "a"), 0);
}

TEST(ContourSteps, SamePositionInTheOtherScale) {
  struct Case {
    double value;
    int32_t to, from;
    double result;
  };
  // Values move by position in a list, not by unit arithmetic: 2, 5, 10, 20 in scale 1 stand
  // beside 6, 18, 30, 60 in scale 2, so 5 becomes 18.
  for (const Case& c : std::vector<Case>{
           {2, 2, 1, 6},    {5, 2, 1, 18},  {10, 2, 1, 30}, {20, 2, 1, 60},
           {6, 3, 2, 1},    {18, 3, 2, 2},  {30, 3, 2, 5},  {60, 3, 2, 10},
           {10, 1, 3, 20},  {2, 1, 3, 5},   {1, 1, 3, 2},   {5, 1, 1, 5},
           // Absent from the from-scale, or a scale outside 1..3: unchanged.
           {7, 2, 1, 7},    {2.5, 2, 1, 2.5}, {2, 2, 0, 2}, {2, 4, 1, 2},
           {2, 0, 1, 2},
       }) {
    double value = c.value;
    // An unchanged value also returns kChartOk, so the code does not tell a caller whether a
    // conversion took place.
    EXPECT_EQ(ConvertContourStep(&value, c.to, c.from), kChartOk);
    EXPECT_EQ(value, c.result) << c.value << " " << c.from << " -> " << c.to;
  }
  EXPECT_EQ(ConvertContourStep(nullptr, 1, 2), kChart2MissingArgument);
  EXPECT_EQ(ContourScaleOfDepthUnit(2), 1);
  EXPECT_EQ(ContourScaleOfDepthUnit(3), 2);
  EXPECT_EQ(ContourScaleOfDepthUnit(4), 3);
}

}  // namespace chart_text_tools_test
