#include "ui/screens/tools/time_rules.h"

#include <cstdlib>

#include "kernel/numeric.h"

namespace ui::screens::tools {

namespace {

// A box of the region table, in whole degrees.
struct tRegionBox {
  int16_t latitudeMin, latitudeMax;
  int16_t longitudeMin, longitudeMax;
  int32_t region;
};

// Searched in order, the first box that holds the position wins. The last
// row reaches from the dateline to 64 degrees east, so a position north of
// 24 degrees that no earlier row takes (Russia and the Near East west of
// 64 degrees east among them) gets the United States' rule: the table as
// the unit has always had it.
constexpr tRegionBox kRegionBoxes[] = {
    {59, 90, -59, -16, 14},     // Greenland
    {49, 90, -141, -51, 3},     // Canada
    {50, 59, -12, 2, 2},        // United Kingdom
    {40, 71, -9, 29, 1},        // European Union
    {19, 23, -85, -73, 9},      // Cuba
    {14, 26, -118, -86, 4},     // Mexico
    {-20, -15, 176, 180, 12},   // Fiji
    {-52, -33, 163, 180, 20},   // New Zealand
    {-44, -40, 144, 149, 6},    // Australia - Tasmania
    {-45, -11, 110, 159, 5},    // Australia
    {16, 26, -164, -151, kDstOffRegion},  // Hawaii
    {24, 72, -180, 64, 0},      // United States
};

constexpr double kDegreesPerRadian = 57.29577951308232;
// Radians to the seconds of a day: 43200 / pi.
constexpr double kDayShare = 0.3183098861837907;
constexpr int64_t kHalfDay = 43200;
constexpr int64_t kHour = 3600;

constexpr const char* kOccurrenceWords[] = {"first", "second", "third", "fourth", "fifth", "last"};
constexpr const char* kWeekdayWords[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                         "Thursday", "Friday", "Saturday"};

bool IsWeekdayRule(int32_t kind) {
  return (kind >= kRuleFirst && kind <= kRuleFourth) || kind == kRuleLast;
}

void AppendText(tString& out, const char* text) {
  out.Append(tString::FromText(text));
}

}  // namespace

int32_t DstRegionAtDegrees(int32_t latitude, int32_t longitude) {
  for (const tRegionBox& box : kRegionBoxes) {
    if (latitude >= box.latitudeMin && latitude <= box.latitudeMax &&
        longitude >= box.longitudeMin && longitude <= box.longitudeMax) {
      return box.region;
    }
  }
  return kDstOffRegion;
}

int32_t DstRegionAt(double latitude, double longitude) {
  return DstRegionAtDegrees(RoundToInt(latitude * kDegreesPerRadian),
                            RoundToInt(longitude * kDegreesPerRadian));
}

int32_t DstRegionOfSelection(int32_t selection) {
  return selection > 0 ? selection - 1 : selection + kDstOffRegion;
}

int32_t DstSelectionOfRegion(int32_t region) {
  return region >= 0 && region < kDstRegionCount ? region + 1 : region - kDstOffRegion;
}

const char* OrdinalSuffix(int32_t number) {
  const int32_t lastTwo = std::abs(number % 100);
  if (lastTwo >= 11 && lastTwo <= 13) return "th";
  switch (lastTwo % 10) {
    case 1:
      return "st";
    case 2:
      return "nd";
    case 3:
      return "rd";
    default:
      return "th";
  }
}

tString DstChangeText(bool begins, int32_t kind, int32_t weekday, int32_t firstDay, int32_t month,
                      int32_t hour, int32_t language) {
  tString out = tString::FromText(begins ? "Begins " : "Ends ");
  const tString monthName = MonthName(language, month);
  // The clock takes every kind but first .. fourth and last as the given
  // day itself, so the words say that day.
  if (!IsWeekdayRule(kind) || weekday < kSunday || weekday > kSaturday) {
    out.Append(monthName);
    AppendText(out, " ");
    out.Append(tString::FromInt(firstDay));
    AppendText(out, OrdinalSuffix(firstDay));
  } else {
    AppendText(out, "the ");
    AppendText(out, kOccurrenceWords[kind]);
    AppendText(out, " ");
    AppendText(out, kWeekdayWords[weekday]);
    AppendText(out, " in ");
    out.Append(monthName);
    if (firstDay > 1) {
      AppendText(out, " on or after the ");
      out.Append(tString::FromInt(firstDay));
      AppendText(out, OrdinalSuffix(firstDay));
    }
  }
  AppendText(out, " at ");
  out.Append(tString::FromInt(hour));
  AppendText(out, " AM");
  return out;
}

tString DstBeginText(const tDstRule& rule, int32_t language) {
  return DstChangeText(true, rule.startKind, rule.startWeekday, rule.startDay, rule.startMonth,
                       rule.hour, language);
}

tString DstEndText(const tDstRule& rule, int32_t language) {
  return DstChangeText(false, rule.endKind, rule.endWeekday, rule.endDay, rule.endMonth, rule.hour,
                       language);
}

int32_t LongitudeZoneOffset(double longitude) {
  // A longitude that is no number rounds to INT32_MIN; 64 bits keep the
  // half-hour step from overflowing, and the clamp keeps the result a zone.
  int64_t s = RoundToInt(longitude * kDayShare * static_cast<double>(kHalfDay));
  if (s > kHalfDay) s = kHalfDay;
  if (s < -kHalfDay) s = -kHalfDay;
  s += s > 0 ? kHour / 2 : -kHour / 2;
  return static_cast<int32_t>(s / kHour * kHour);
}

tString ElapsedText(int32_t seconds) {
  tString out;
  FormatTime(tDateTime(seconds), out, kTimeElapsed, ' ', true);
  return out;
}

int32_t ElapsedSeconds(const tString& text) {
  const int64_t hours = text.Mid(0, 1).ToInt();
  const int64_t minutes = text.Mid(3, 4).ToInt();
  const int64_t seconds = text.Mid(6, 7).ToInt();
  return static_cast<int32_t>((hours * 60 + minutes) * 60 + seconds);
}

}  // namespace ui::screens::tools
