#pragma once
// The principal phases of the Moon for the chart tide code (the age of the
// tide, the spring and neap rates of the tidal streams): the phase that
// follows or precedes a moment, by J. Meeus' lunar phase formulas
// (Astronomical Formulae for Calculators, epoch 1900 January 0.5), with the
// chart kernel's table sines. The times are those of the formulas, in
// ephemeris time; they lie within about five minutes of the phases in
// universal time over 1970 .. 2069.
//
// Phase types: 0 new moon, 1 first quarter, 2 full moon, 3 last quarter.
// Moments are kernel seconds (tides/chart/tide_calendar.h) or Julian days.

#include <cstdint>

#include "charts/kernel/chart_status.h"
#include "tides/chart/layer.h"
#include "tides/chart/tide_calendar.h"

namespace tides::chart {

enum : int32_t { kNewMoon = 0, kFirstQuarter = 1, kFullMoon = 2, kLastQuarter = 3 };

// JD = seconds / 86400 + 2440587.5. 1 without out.
int32_t SecondsToJulianDay(int64_t seconds, double* jd);
// (JD - 2440587.5) x 86400, truncated. 1 without out; 3 for a day that is
// not a number or whose seconds a 64-bit count cannot hold.
int32_t JulianDayToSeconds(double jd, int64_t* seconds);

// The Julian day of phase type t of lunation k (whole lunations counted
// from the new moon of 1900 January). 1 without out or for a type outside
// 0 .. 3.
int32_t MoonPhaseTime(int32_t k, int32_t type, double* jd);

// From the moment jd, one second on in the direction (+1 forwards, -1
// backwards), the nearest principal phase that way: jd becomes its time and
// type its type. kTideNoMoonPhase for another direction, a moment outside
// the formulas' reach (more than about eight million years away), or a
// search that takes more than five lunation steps or does not bracket the
// moment.
ChartStatus MoonPhaseEvent(double* jd, int32_t* type, int32_t direction);

// The first principal phase after (before) the packed local date and time
// of the pair, on a clock of the zone, written back into the pair as local
// date and time. kTideBadDateTime for a pair that does not convert or a
// phase whose date the pair cannot hold; kTideNoMoonPhase when the search
// fails.
ChartStatus NextMoonPhase(int32_t zone, ChartDateTime* pair, int32_t* type);
ChartStatus PreviousMoonPhase(int32_t zone, ChartDateTime* pair, int32_t* type);

// The angle of the vector (x, y) in radians, in [0, 2 pi) (a vector a hair
// below the x axis may round up to 2 pi).
double AngleOfVector(double x, double y);

}  // namespace tides::chart
