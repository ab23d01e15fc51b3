#pragma once
// The harmonic sum of a station decoded in the constituent form
// (tides/chart/station_decoders.h): its value and time derivatives, the
// change-over between the equilibrium arguments of two years around a
// year boundary, the derivative bounds the event searches step by, the
// signed square root of squared-speed current stations and the sum of the
// long-period constituents.
//
// Time base: kernel seconds (int64) of a query's local date and time taken
// with the reference station's zone (clock - zone). The state's time shift
// (local time offset - the station's own zone offset) brings them back to
// UTC for the year (YearOfTime(t - shift) is the UTC year) and, through the
// year start (1 January 00:00 + shift), makes the argument
// c = t + reference zone - year start count the station's standard time
// from its 1 January midnight.
//
// A sum takes the weights of its axis (amplitude x node factor /
// normaliser, computed by the decoder) with the node factor and the
// equilibrium argument of the year being evaluated: factor and argument 1
// when that is the loaded year Y1, 2 otherwise. The decoder loads Y1 and
// Y1 + 1 only; a query therefore loads the year before on 1 January.
//
// Everything works on one StationCalcState and the arrays of its context;
// the year being evaluated in the context moves with every evaluation.

#include <cstdint>

#include "charts/kernel/port_status.h"
#include "tides/chart/station_records.h"

namespace tides::chart {

// A time outside the cached year and its successor, an order outside its
// range, a root not bracketed or an event that never comes.
inline constexpr ChartStatus kTideNoEvent = 0x1001D;

// Within this many seconds of a year start the two years are blended.
inline constexpr int64_t kYearBlendSeconds = 3600;
// Constituents slower than this (radians per second; periods above 12.12
// days) are the long-period ones.
inline constexpr double kLongPeriodSpeed = 6e-6;

// Axis selectors of AxisSum and AxisValueAt.
inline constexpr int32_t kAxis1 = 1;
inline constexpr int32_t kAxis2 = 0;

// The UTC year of kernel seconds; kTideBadDateTime for negative seconds.
ChartStatus YearOfTime(int64_t time, int32_t* year);
// Year start = 1 January 00:00:00 of the year + the time shift; the year
// must lie in first year .. first year + span - 1 (kTideYearOutsideTable).
ChartStatus SetYearStart(StationCalcState* state, int32_t year);
// Makes the year the one being evaluated, then SetYearStart.
ChartStatus SelectYear(StationCalcState* state, int32_t year);

// The weighted sum of the axis at t with the year being evaluated, no
// year handling.
double AxisSum(const StationCalcState& state, int64_t time, int32_t axis);
// The order-th time derivative of the axis-1 sum, no year handling.
double DerivativeSum(const StationCalcState& state, int64_t time, int32_t order);
// The change-over weight x (3x^4 - 10x^2 + 15) / 16 + 0.5 (order 0) and
// its first two derivatives; outside -1 < x < 1 it is 0 or 1 and its
// derivatives 0.
double BlendWeight(double x, int32_t order);
// The value across the boundary between year and year + 1 at the blend
// position x (-1 .. 1, 0 at the boundary). The year evaluated last stays
// selected.
ChartStatus BlendedAxisValue(StationCalcState* state, int64_t time, int32_t axis, int32_t year,
                             double x, double* value);
// The same for the axis-1 derivative of order 0 .. 2.
ChartStatus BlendedDerivative(StationCalcState* state, int64_t time, int32_t order, int32_t year,
                              double x, double* value);

// The values with year handling: blended within an hour of a year start
// whose other year lies in the table, else the sum of t's own year.
// kTideNoEvent for an order outside 0 .. 2; the output is untouched on any
// error.
ChartStatus AxisValueAt(StationCalcState* state, int64_t time, int32_t axis, double* value);
ChartStatus DerivativeAt(StationCalcState* state, int64_t time, int32_t order, double* value);

// sum x normaliser, or with the squared flag its signed square root.
double SquaredSpeedRoot(bool squared, double normaliser, double sum);
// The station's height or speed (order 0, the axis-1 mean added) or the
// root of the order-th derivative of its sum.
ChartStatus ValueAt(StationCalcState* state, int64_t time, int32_t order, double* value);
// 1.1 x the sum of |w| x speed^order over the axis-1 constituents (each
// with the larger of its two loaded factors), cached until the state is
// reset; kTideNoEvent for an order outside 0 .. 3.
ChartStatus DerivativeBound(StationCalcState* state, int32_t order, double* bound);
// The axis-1 sum of the long-period constituents at t, with t's own year.
ChartStatus LongPeriodSum(StationCalcState* state, int64_t time, double* sum);

}  // namespace tides::chart
