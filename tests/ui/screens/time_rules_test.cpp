// The time screens' arithmetic without a unit: the region of a position,
// the rule words of every region, the "Country" list's indexes, the zone a
// longitude suggests and the timers' elapsed texts.

#include "ui/screens/tools/time_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace time_rules_test {
namespace {

using namespace ui::screens::tools;

constexpr double kPi = 3.14159265358979323846;
// DstRegionAt and LongitudeZoneOffset take radians, while the case tables are written in degrees;
// 180 degrees becomes kPi.
double Radians(double degrees) {
  return degrees * kPi / 180.0;
}

// Turns the screens' text into a std::string, so that EXPECT_EQ against a char literal compares
// contents and not addresses.
std::string Utf8(const kernel::tString& text) {
  return text.ToUtf8();
}

// The cases also pin the order of the boxes. Kansas at 40, -100 and the corner 72, 64 in the next
// test both give region 0, and a single box over both would hold London too, which must still come
// out as 2. The last two cases pin the rounding: 49.5 becomes 50 and is inside the UK box, while
// 23.4 becomes 23 and is outside every box.
TEST(DstRegionTest, APositionGetsTheFirstBoxThatHoldsItRoundedToWholeDegrees) {
  struct tCase {
    const char* place;
    double latitude, longitude;  // degrees
    int32_t region;
  } const cases[] = {
      {"London", 51.5, -0.12, 2},
      {"Hawaii", 21.3, -157.8, kDstOffRegion},
      {"Moscow area, kept as the table has it", 55.0, 40.0, 0},
      {"Kansas", 40.0, -100.0, 0},
      {"Greenland", 60.0, -45.0, 14},
      {"Fiji east of the dateline", -17.0, -179.5, kDstOffRegion},
      {"Fiji west of the dateline", -17.8, 178.0, 12},
      {"Ottawa", 49.0, -75.0, 3},
      {"Paris", 48.9, 2.35, 1},
      {"Havana", 23.1, -82.4, 9},
      {"Mexico City", 19.4, -99.1, 4},
      {"Wellington", -41.3, 174.8, 20},
      {"Hobart", -42.9, 147.3, 6},
      {"Sydney", -33.9, 151.2, 5},
      {"Tokyo, beyond every box", 35.7, 139.7, kDstOffRegion},
      {"Rounded up into the UK box: 49.5 N", 49.5, -1.0, 2},
      {"Just below the US box: 23.4 N", 23.4, -40.0, kDstOffRegion},
  };
  for (const tCase& c : cases) {
    // EXPECT_EQ lets the loop go on after a failure, so the trace tells which place failed.
    SCOPED_TRACE(c.place);
    EXPECT_EQ(DstRegionAt(Radians(c.latitude), Radians(c.longitude)), c.region);
  }
}

// Whole degrees go in here, so no rounding blurs the edge. 72, 64 still belongs to region 0, and
// one degree further east or north gives kDstOffRegion.
TEST(DstRegionTest, BoxBoundsAreIncluded) {
  EXPECT_EQ(DstRegionAtDegrees(59, -59), 14);
  EXPECT_EQ(DstRegionAtDegrees(90, -16), 14);
  EXPECT_EQ(DstRegionAtDegrees(72, 64), 0);
  EXPECT_EQ(DstRegionAtDegrees(72, 65), kDstOffRegion);
  EXPECT_EQ(DstRegionAtDegrees(73, 0), kDstOffRegion);
}

// The chosen regions cover the different shapes of a rule: a fixed date (9, 15), a counted weekday
// (8, 20), the last weekday of a month (0) and a weekday on or after a given day (11, 21, 24).
TEST(DstRuleTextTest, EveryRegionsRuleInWords) {
  struct tCase {
    int region;
    const char* begins;
    const char* ends;
  } const cases[] = {
      {0, "Begins the first Sunday in April at 2 AM", "Ends the last Sunday in October at 2 AM"},
      {8, "Begins the second Saturday in October at 0 AM", "Ends the second Saturday in March at 0 AM"},
      {9, "Begins April 1st at 2 AM", "Ends the last Sunday in October at 2 AM"},
      {11, "Begins the first Sunday in September on or after the 8th at 2 AM",
       "Ends the first Sunday in April on or after the 6th at 2 AM"},
      {15, "Begins April 1st at 2 AM", "Ends October 1st at 2 AM"},
      {20, "Begins the first Sunday in October at 2 AM", "Ends the third Sunday in March at 2 AM"},
      {21, "Begins the first Friday in April on or after the 15th at 2 AM",
       "Ends the first Friday in October on or after the 15th at 2 AM"},
      {24, "Begins the first Saturday in October at 2 AM",
       "Ends the first Saturday in April on or after the 15th at 2 AM"},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.region);
    // The region indexes kDstRegions directly, so a new case needs a number that has a row there.
    // The second argument is the language, 0 for English.
    EXPECT_EQ(Utf8(DstBeginText(kernel::kDstRegions[c.region].rule, 0)), c.begins);
    EXPECT_EQ(Utf8(DstEndText(kernel::kDstRegions[c.region].rule, 0)), c.ends);
  }
}

TEST(DstRuleTextTest, MonthNamesFollowTheLanguageAndTheOtherWordsDoNot) {
  // German (2): the month is the language's, the rest stays English.
  EXPECT_EQ(Utf8(DstBeginText(kernel::kDstRegions[9].rule, 2)), "Begins April 1st at 2 AM");
  // April is spelled alike in both languages, so this line is the one that shows the month being
  // translated, with "Sunday" left in English.
  EXPECT_EQ(Utf8(DstEndText(kernel::kDstRegions[0].rule, 2)), "Ends the last Sunday in Oktober at 2 AM");
}

// After the begin flag the arguments are kind, weekday, day, month counted from 1, hour and
// language: 12, 5, 3 reads as May 12th at 3 AM.
TEST(DstRuleTextTest, KindsTheClockTakesAsTheGivenDayReadAsAFixedDate) {
  // Kind 4 is "the given day itself" to the clock, not a fifth weekday.
  EXPECT_EQ(Utf8(DstChangeText(true, kernel::kRuleDay, 0, 12, 5, 3, 0)), "Begins May 12th at 3 AM");
  // With kind 6 the weekday 3 is dropped from the text, and day 2 of month 11 is read as a plain
  // date.
  EXPECT_EQ(Utf8(DstChangeText(false, 6, 3, 2, 11, 1, 0)), "Ends November 2nd at 1 AM");
  // A weekday no day has is the given day too.
  EXPECT_EQ(Utf8(DstChangeText(true, kernel::kRuleFirst, 9, 3, 3, 2, 0)), "Begins March 3rd at 2 AM");
  EXPECT_EQ(Utf8(DstChangeText(true, 4, 0, 1, 4, 2, 0)).find("fifth"), std::string::npos);
}

// 11 to 13 take "th" in spite of their last digit, and the last two digits decide this: 111 ends
// in 11 and gets "th", 101 ends in 01 and gets "st".
TEST(DstRuleTextTest, OrdinalSuffixes) {
  struct tCase {
    int32_t number;
    const char* suffix;
  } const cases[] = {{1, "st"},  {2, "nd"},  {3, "rd"},  {4, "th"},  {8, "th"},  {10, "th"},
                     {11, "th"}, {12, "th"}, {13, "th"}, {21, "st"}, {22, "nd"}, {23, "rd"},
                     {30, "th"}, {31, "st"}, {111, "th"}, {101, "st"}};
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.number);
    // Both sides are C strings; EXPECT_EQ would compare the pointers.
    EXPECT_STREQ(OrdinalSuffix(c.number), c.suffix);
  }
}

// "DST Off", region 26, comes first in the list, so the listed regions 0 to 24 sit one place
// further down: region 9 is selection 10.
TEST(DstSelectionTest, SelectionsAndRegionsMapBothWays) {
  struct tCase {
    int32_t region, selection;
  } const cases[] = {{26, 0}, {0, 1}, {9, 10}, {11, 12}, {24, 25}};
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.region);
    EXPECT_EQ(DstSelectionOfRegion(c.region), c.selection);
    EXPECT_EQ(DstRegionOfSelection(c.selection), c.region);
  }
  // Not listed: 25 has no entry, 27 (the user's own rule) lands on the
  // first region.
  EXPECT_EQ(DstSelectionOfRegion(25), -1);
  EXPECT_EQ(DstSelectionOfRegion(27), 1);
  // Region 25 thus survives the way to a selection and back, while 27 goes to selection 1 and
  // returns as region 0.
  EXPECT_EQ(DstRegionOfSelection(-1), 25);
}

// An hour is 15 degrees, and halves round away from zero: -95.8 / 15 is about -6.39, so -6 hours
// or -21600 seconds, while 7.5 and -7.5 give +1 and -1 hour.
TEST(LongitudeZoneTest, TheNearestWholeHourOfTheLongitude) {
  struct tCase {
    double longitude;  // degrees
    int32_t offset;
  } const cases[] = {
      {-95.8, -6 * 3600}, {0.0, 0},         {7.4, 0},           {7.5, 3600},  {-7.5, -3600},
      {-7.4, 0},          {139.7, 9 * 3600}, {180.0, 12 * 3600}, {-180.0, -12 * 3600},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.longitude);
    EXPECT_EQ(LongitudeZoneOffset(Radians(c.longitude)), c.offset);
  }
  // A longitude that is no number suggests no zone beyond the day.
  EXPECT_EQ(LongitudeZoneOffset(std::nan("")), -12 * 3600);
}

// The text keeps eight characters by putting a blank before a one-digit hour. 359999 seconds is
// the last value shown as a time; from the next second, 100 hours, the field reads 99:99:99.
TEST(ElapsedTextTest, TimersShowHoursMinutesAndSeconds) {
  struct tCase {
    int32_t seconds;
    const char* text;
  } const cases[] = {{0, " 0:00:00"},
                     {60, " 0:01:00"},
                     {5400, " 1:30:00"},
                     {36000 + 59, "10:00:59"},
                     {99 * 3600 + 3599, "99:59:59"},
                     {100 * 3600, "99:99:99"}};
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.seconds);
    EXPECT_EQ(Utf8(ElapsedText(c.seconds)), c.text);
  }
}

// Each part is weighed without a limit of 59: 00:90:00 is 90 * 60 = 5400, the same as 01:30:00.
// The leading blank that ElapsedText writes is accepted, so a shown text can be read back, and an
// empty text counts as 0.
TEST(ElapsedTextTest, FieldTextsReadAsSecondsMinutesBeyondFiftyNineIncluded) {
  struct tCase {
    const char* text;
    int32_t seconds;
  } const cases[] = {{"00:90:00", 5400}, {"01:30:00", 5400}, {" 1:30:00", 5400},
                     {"99:59:59", 359999}, {"00:00:75", 75}, {"", 0}};
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ElapsedSeconds(kernel::tString::FromText(c.text)), c.seconds);
  }
}

}  // namespace
}  // namespace time_rules_test
