#pragma once
// The events and values of a station in the constituent form: high and low
// waters, maximum flood and ebb and the slacks between them, a secondary
// station's heights and event corrections, and the records the chart tide
// and current queries return for the form (tide or current at a time, a
// curve, the day's events).
//
// Dates are packed DDMMYY, times of day packed HHMMSS (tide_calendar.h);
// kernel seconds as in constituent_sums.h. A query's day starts at its
// midnight taken with the station's own zone; reported times are clock
// readings of the reference station's zone.
//
// Every search ends: a sign change that does not come within two days of
// the search's start (a station whose sum never turns, such as one whose
// constituents all have speed 0) gives kTideNoEvent, which the event lists
// pass on.

#include <cstdint>
#include <initializer_list>

#include "tides/chart/constituent_sums.h"
#include "tides/chart/station_records.h"
#include "tides/chart/tide_status.h"

namespace tides::chart {

// No slack between two extrema.
inline constexpr ChartStatus kTideNoSlack = 0x10018;
// A secondary height asked for too close to the time origin.
inline constexpr ChartStatus kTideTooEarly = 0x1001001E;

// Tide event and value kinds are TideValue's (station_records.h). Current
// event kinds: 0 maximum flood, 1 maximum ebb, 2 slack before flood, 3
// slack before ebb, 8 none; value kinds 4 (flood sense) and 5.
inline constexpr uint8_t kMaximumFlood = 0;
inline constexpr uint8_t kMaximumEbb = 1;
inline constexpr uint8_t kSlackBeforeFlood = 2;
inline constexpr uint8_t kSlackBeforeEbb = 3;
inline constexpr uint8_t kFlooding = 4;
inline constexpr uint8_t kEbbing = 5;
inline constexpr uint8_t kNoCurrentEvent = 8;

inline constexpr int32_t kTideEventCount = 5;
inline constexpr int32_t kCurrentEventCount = 11;

// Searches give up when no sign change comes this long after their start.
inline constexpr int64_t kSearchSpan = 2 * 86400;
// The resolution of the root searches.
inline constexpr int64_t kRootSeconds = 15;
// A curve step counts units of this many seconds.
inline constexpr int64_t kCurveStepSeconds = 180;

// A function of time searched for its zeros: order 0 the value, order 1
// its slope.
using SearchFunction = ChartStatus (*)(StationCalcState* state, int64_t time, int32_t order,
                                       double* value);
// The slope of the axis-1 sum (order 0) and its curvature (order 1).
ChartStatus FirstDerivative(StationCalcState* state, int64_t time, int32_t order, double* value);

// The time, within 15 s, where the function changes sign between low and
// high: the later end of the last bracket. kTideNoEvent when it is zero at
// either end, low >= high, or the ends have the same sign.
ChartStatus FindZero(StationCalcState* state, int64_t low, int64_t high, SearchFunction function,
                     int64_t* time);
// The next sign change after `time`, stepping by the value over bound 1
// and its slope over bound 2; *rising says the function was below zero
// before it. kTideNoEvent when none comes within two days.
ChartStatus NextZero(StationCalcState* state, int64_t time, SearchFunction function, bool* rising,
                     double bound1, double bound2, int64_t* found);
// The next extremum of the axis-1 sum; *maximum says it is a maximum.
ChartStatus NextExtremum(StationCalcState* state, int64_t time, bool* maximum, int64_t* found);
// The zero of ValueAt between two times; *rising when it goes from ebb to
// flood. kTideNoSlack when the ends do not bracket one.
ChartStatus FindSlack(StationCalcState* state, int64_t low, int64_t high, bool* rising,
                      int64_t* found);
// The next high (kind 0) or low water (1) after *time, into *time.
ChartStatus NextHighLow(StationCalcState* state, int64_t* time, uint8_t* kind);
// The next maximum flood (0) or ebb (1), or with the state's refine flag
// the slack before it (2 before flood, 3 before ebb), into *time.
ChartStatus NextCurrentEvent(StationCalcState* state, int64_t* time, uint8_t* kind);
// A secondary station's value at t from its reference's sum, interpolating
// the corrections between low (r = -0.5) and high water (r = 0.5).
ChartStatus SecondaryHeight(StationCalcState* state, int64_t time, double* value);

// reference: 1 for a reference station (main port 0), 0 for a secondary.
ChartStatus TideAtTime(StationCalcState* state, bool reference, int32_t date, int32_t time,
                       TideValue* out);
// hours x 20 / step records (step in units of 3 minutes) from the given
// time; exactly that many are written, so `out` must hold them.
ChartStatus TideCurve(StationCalcState* state, bool reference, int32_t date, int32_t time,
                      int32_t hours, int32_t step, TideValue* out);
// The day's five high and low waters from its midnight; kind 6 for those
// of another day or without a secondary correction.
ChartStatus TideEvents(StationCalcState* state, bool reference, int32_t date,
                       TideValue out[kTideEventCount]);
ChartStatus CurrentAtTime(StationCalcState* state, bool reference, int32_t date, int32_t time,
                          CurrentValue* out);
ChartStatus CurrentCurve(StationCalcState* state, bool reference, int32_t date, int32_t time,
                         int32_t hours, int32_t step, CurrentValue* out);
// The day's eleven current events of a one-axis station from its
// midnight; a reference station's of another day get kind 8.
ChartStatus CurrentEvents(StationCalcState* state, bool reference, int32_t date,
                          CurrentValue out[kCurrentEventCount]);
// Moves a reference station's events to the secondary station: the time
// offset, speed factor and direction of each kind; kind 8 where a
// correction is missing or the event leaves the day.
ChartStatus ApplySecondaryCurrentEvents(StationCalcState* state, int32_t date,
                                        CurrentValue events[kCurrentEventCount]);

// How far before its day a secondary station's event search starts: the
// largest of its present time offsets that are later than the reference
// (0 when none), so that no event of the day is passed over.
int64_t SecondaryLead(std::initializer_list<double> offsets);
// Kernel seconds of a packed date and time on a clock of the zone, and
// back; kTideBadDateTime where the calendar refuses them.
ChartStatus DaySeconds(int32_t zone, int32_t date, int32_t time, int64_t* seconds);
ChartStatus ClockOf(int32_t zone, int64_t seconds, int32_t* date, int32_t* time);
// Seconds as a packed time, held to the int32 range first.
int32_t Hhmmss(int64_t seconds);
// A time offset of the data in whole seconds, truncated; offsets beyond
// 31 years, which no station has, are held there, and a value that is not
// a number is 0.
inline constexpr int64_t kLongestOffset = 1000000000;
int64_t OffsetSeconds(double seconds);
// Kernel seconds rounded to the minute: up to 30 s down, more up.
int64_t RoundToMinute(int64_t time);

}  // namespace tides::chart
