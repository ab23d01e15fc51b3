#pragma once
// High and low waters and tide curves of group-table ports
// (tides/chart/group_tides.h). A standard port's turning points are
// searched on its height function; a secondary port takes its standard
// port's events and moves them by its time differences (one fixed
// difference, or interpolated between two reference times repeating every
// 12 hours) and its height differences (interpolated between the spring and
// neap heights of the standard port, with both ports' seasonal levels).
// Between a secondary port's events the height follows the standard port's
// curve at the equivalent time, scaled between the two ports' ranges.
//
// Times handed in and out are packed clock readings of the port's zone;
// "seconds" are kernel seconds formed with the port's zone. Events and
// samples are TideValue records: kind 0 high water, 1 low water, 2 a
// height >= 0, 3 below 0, 6 no event.
//
// The port record is changed (its current TideStruct, and the height
// differences a secondary port leaves to be completed): one query at a
// time.

#include <cstdint>

#include "charts/kernel/chart_status.h"
#include "tides/chart/group_tides.h"
#include "tides/chart/layer.h"
#include "tides/chart/station_records.h"

namespace tides::chart {

inline constexpr uint8_t kHighWater = 0;
inline constexpr uint8_t kLowWater = 1;
inline constexpr uint8_t kRisingSample = 2;
inline constexpr uint8_t kFallingSample = 3;
inline constexpr uint8_t kNoTideEvent = 6;

inline constexpr uint32_t kDaySlots = 5;

// A secondary port's time differences are interpolated (set in its own
// source code) rather than one fixed difference.
inline constexpr int32_t kInterpolatedTimes = 0x8;

// No turning point within two days of the start (a port whose height never
// turns); or equal reference heights of one kind, equal secondary high and
// low water times, or equal standard heights at the two events a secondary
// height is scaled between.
inline constexpr ChartStatus kTideNoTurn = 0x1001D;
// An event time outside every window of the interpolated time differences.
inline constexpr ChartStatus kTideOutsideWindows = 0x10018;
// A curve step of 0.
inline constexpr ChartStatus kTideZeroStep = 0x10024;

// The curve function the searches walk (TideCurveFunction, or a stand-in).
using TideCurveFn = ChartStatus (*)(int64_t t, GlobalTideStruct* port, int32_t mode, double* out);

// The first turning point after start: its time (seconds, rounded to the
// minute and refined over +/- 20 minutes), height and kind (0 when the tide
// rises at start, else 1). kTideNoTurn when the rate keeps its sign for two
// days; else the status of the last evaluation.
ChartStatus FindNextExtreme(int64_t start, GlobalTideStruct* port, TideCurveFn curve,
                            double* height, int32_t* kind, int64_t* time);

// The date's high and low waters in up to 5 slots (the rest kind 6). A
// standard port's list holds only the date's own events; a secondary port's
// events are moved by its differences and kept while their corrected time
// lies in 0 .. 235959. FindNextExtreme's failures are returned.
ChartStatus ListDayHighsAndLows(GlobalTideStruct* port, bool standard, int32_t date,
                                TideValue list[kDaySlots], TideCurveFn curve = TideCurveFunction);

ChartStatus ApplySecondaryDifferences(GlobalTideStruct* port, int32_t date,
                                      TideValue list[kDaySlots]);
// Completes a port given only its springs height differences (both kinds
// then follow the line through the springs values; kept in the port
// record), or marks the event kind 6 when the differences its kind needs
// are missing. Always kChartOk.
ChartStatus CheckSecondaryHeightDifferences(GlobalTideStruct* port, TideValue* event);
// kTideUnusableData for an event of kind 6.
ChartStatus ApplySecondaryTimeDifference(GlobalTideStruct* port, int32_t date, TideValue* event);
ChartStatus InterpolateTimeDifference(GlobalTideStruct* port, TideValue* event, bool highWater);
ChartStatus ApplySecondaryHeightDifference(GlobalTideStruct* port, int32_t date,
                                           TideValue* event);

// The seconds of the first three high waters of the date at the port as a
// standard port. kTideUnusableData when the date has none.
ChartStatus ListHighWaterTimes(GlobalTideStruct* port, int32_t date, int32_t* count,
                               int64_t times[3]);

// The last turning point before the clock time and the first at or after
// it; a time of another date is counted from the query date's midnight.
ChartStatus FindSurroundingExtremes(GlobalTideStruct* port, int32_t date, int32_t time,
                                    TideValue* previous, TideValue* next);

// The secondary height for the standard port's height at the equivalent
// time: the standard event heights (P) around it map onto the secondary
// ones (S). kTideNoTurn when the two standard heights are equal.
ChartStatus ScaleSecondaryHeight(double standardHeight, const TideValue& previousP,
                                 const TideValue& nextP, const TideValue& previousS,
                                 const TideValue& nextS, double* height);

ChartStatus SecondaryTideAtTime(GlobalTideStruct* port, int32_t date, int32_t time,
                                TideValue* value);

// Samples every step x 180 s from the date and time over `hours`, at most
// hours x 20 / step of them. The port's current TideStruct is the caller's
// again on return.
ChartStatus GroupTideCurve(GlobalTideStruct* port, bool standard, int32_t date, int32_t time,
                           int32_t hours, uint16_t step, TideValue* out);
ChartStatus SecondaryTideCurve(GlobalTideStruct* port, int32_t date, int32_t time, int32_t hours,
                               uint16_t step, TideValue* out);

}  // namespace tides::chart
