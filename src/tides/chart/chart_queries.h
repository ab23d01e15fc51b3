#pragma once
// The chart kernel's public tide and current queries: the value of a
// chart's tide or current port at a time, a curve of values and the day's
// events, whatever the form its data is stored in. Each query finds the
// port's data through the port directory (tide queries: data class 13 and
// port kind 5; current queries: 14 and kind 6), reads the station header
// and hands the station to the predictor of its table form: harmonic
// constituents (0x00, 0x40), constituent groups (tides: 0x80, 0x90, 0x20)
// or hourly streams (currents: 0x20).
//
// Dates are packed DDMMYY and times packed HHMMSS, local times of the unit;
// the context's local time offset (local - UTC, ChartSetLocalTimeOffset)
// turns them into each station's time. Output records are TideValue and
// CurrentValue (station_records.h); they are only partly filled when a
// query fails.
//
// State: a constituent-form station is decoded into one of six
// StationCalcStates kept here (one per query) and the port context's
// arrays, both overwritten by the next query: a query invalidates what any
// other query decoded on the same context. Callers serialise every query
// (the glue's engine mutex); nothing here locks.
//
// Results besides the predictors', which are passed on unchanged:
// kPortNoContext without a context or output; kTideBadDateTime for a date
// or time that does not convert; the port directory's failures (0x10010012
// a port of another kind); kTideUnusableData when the port lists the data
// service at position 0, has none, or its station lacks a value the query
// needs; 0x1001F for a table form the query does not know; the axis form
// 0x04 of a constituent current station: 0x1001F at a time, 0x1001D for a
// curve, 0x10020 for events; kTideZeroStep for a curve step of 0, before
// anything is read (a stream curve also refuses a step that does not
// divide 20).

#include <cstdint>

#include "charts/glue/chart_port_context.h"
#include "charts/kernel/chart_status.h"
#include "tides/chart/layer.h"
#include "tides/chart/station_records.h"

namespace tides::chart {

inline constexpr ChartStatus kTideUnknownForm = 0x1001F;
inline constexpr ChartStatus kCurrentCurveOneAxisTurned = 0x1001D;
inline constexpr ChartStatus kCurrentEventsOneAxisTurned = 0x10020;

// Stores the signed packed HHMMSS offset as seconds. kTideBadDateTime, and
// the stored offset unchanged, for a value outside +/-99995959.
ChartStatus ChartSetLocalTimeOffset(ChartPortContext* context, int32_t hhmmss);

ChartStatus ChartTideAtTime(ChartPortContext* context, uint32_t port, int32_t date, int32_t time,
                            TideValue* out);
// Kind 8 until a value is produced; the speed keeps the worker's sign.
ChartStatus ChartCurrentAtTime(ChartPortContext* context, uint32_t port, int32_t date,
                               int32_t time, CurrentValue* out);
// hours x 20 / step records from the time, step in units of 3 minutes.
ChartStatus ChartTideCurve(ChartPortContext* context, uint32_t port, int32_t date, int32_t time,
                           int32_t hours, uint16_t step, TideValue* out);
// As ChartTideCurve; every record but kind 8 with its absolute speed.
ChartStatus ChartCurrentCurve(ChartPortContext* context, uint32_t port, int32_t date,
                              int32_t time, int32_t hours, uint16_t step, CurrentValue* out);
// The day's high and low waters in 5 records (kind 6 an empty one).
ChartStatus ChartTideEvents(ChartPortContext* context, uint32_t port, int32_t date,
                            TideValue out[5]);
// The day's slacks and maxima in 11 records, all kind 8 first; absolute
// speeds.
ChartStatus ChartCurrentEvents(ChartPortContext* context, uint32_t port, int32_t date,
                               CurrentValue out[11]);

}  // namespace tides::chart
