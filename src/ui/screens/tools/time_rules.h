#pragma once
// What the time and timer screens compute without a window: the
// daylight-saving region of a position, the words of a region's rule, the
// choice list's index of a region, the zone offset a longitude suggests, and
// the elapsed-time texts of the timers.
//
// Record 88's region index: 0..24 a row of the clock's region table
// (kDstRegions), 26 daylight saving off (the default), 27 a rule of the
// user's own. The clock counts every other value as off, and so do these
// screens.
//
// Pure functions: no lock.

#include <cstdint>

#include "kernel/date_time.h"
#include "kernel/string.h"
#include "ui/screens/tools/layer.h"

namespace ui::screens::tools {

inline constexpr int32_t kDstOffRegion = 26;
inline constexpr int32_t kDstOwnRuleRegion = 27;

// The region of a position in whole degrees: the first box of the region
// table that holds it (bounds included); kDstOffRegion outside every box.
int32_t DstRegionAtDegrees(int32_t latitude, int32_t longitude);
// The same for a position in radians, rounded to whole degrees first
// (halves away from zero).
int32_t DstRegionAt(double latitude, double longitude);

// The Daylight Saving screen's "Country" list: "DST Off" first, then the
// table's regions. The region of a selection (above 0: selection - 1, else
// selection + 26) and the selection of a region (region + 1 for a table
// row, else region - 26).
int32_t DstRegionOfSelection(int32_t selection);
int32_t DstSelectionOfRegion(int32_t region);

// "st", "nd", "rd" or "th" for a day of the month: by the last digit, with
// 11, 12 and 13 (and 111, ...) taking "th".
const char* OrdinalSuffix(int32_t number);

// When a change of a rule happens, in words: "Begins April 1st at 2 AM" for a
// fixed date (a kind other than first .. fourth and last, as the clock
// takes it), else "Begins the first Sunday in April at 2 AM", with " on or
// after the 8th" before " at" when the weekday is counted from a later day
// than the first. "Ends" in place of "Begins" for the end of daylight
// saving. The month's name is in the UI language; the other words are the
// same in every language.
tString DstChangeText(bool begins, int32_t kind, int32_t weekday, int32_t firstDay, int32_t month,
                      int32_t hour, int32_t language);
// Both texts of a rule.
tString DstBeginText(const tDstRule& rule, int32_t language);
tString DstEndText(const tDstRule& rule, int32_t language);

// The offset from UTC that the longitude (radians) suggests: the longitude
// as seconds of the day (whole seconds, halves away from zero), then the
// nearest whole hour, halves away from zero: -21600 at 95.8 degrees west.
int32_t LongitudeZoneOffset(double longitude);

// A count of seconds as the timers show it: hours (a blank in front of a
// single digit), minutes and seconds, "99:99:99" beyond 99 hours.
tString ElapsedText(int32_t seconds);
// The seconds of a timer field's text "hh:mm:ss" (units 0-1, 3-4, 6-7,
// each read as a decimal number; minutes and seconds may exceed 59).
int32_t ElapsedSeconds(const tString& text);

}  // namespace ui::screens::tools
