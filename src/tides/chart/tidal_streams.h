#pragma once
// Tidal streams of the charts: a table of thirteen hourly rows (hours -6 ..
// +6 from high water at the table's standard port), each with a direction
// and the rates at spring and at neap tides. The rate between springs and
// neaps follows the moon's principal phases; the hour of a moment comes
// from the standard port's high waters (group_events.h); the table's own
// extremes give the hours of the slack waters and maximum streams.
//
// Dates are packed DDMMYY and times packed HHMMSS on the table's zone;
// output times are counted from the query date's midnight. Records are
// CurrentValues of the kinds below; while a record is being built its kind
// byte holds the signed hour until it is classified.
//
// The standard port's record is changed by the tide loads (its current
// TideStruct is the caller's on return): one query at a time.

#include <cstdint>

#include "charts/kernel/chart_status.h"
#include "tides/chart/layer.h"
#include "tides/chart/station_records.h"

namespace tides::chart {

// Stream kinds: maxima and slacks as the constituent form's
// (constituent_events.h: 0 .. 3), 4 flood and 5 ebb running, 6 a plain
// value or no event, 8 an empty slot.
inline constexpr uint8_t kStreamValue = 6;

// Two neighbouring event hours of the table coincide: its events are
// unreliable, so only the flood side is listed and curve states are 6.
inline constexpr ChartStatus kStreamEventsCoincide = 0x1001001F;
// All spring rates equal: values are given, events refused.
inline constexpr ChartStatus kStreamFlatTable = 0x10010021;
// The hour from the standard port's high waters leaves the table: high
// waters more than about 13 hours apart (a diurnal port), or none found
// within the query's span.
inline constexpr ChartStatus kStreamHourOutsideTable = 0x1001D;
// A curve step that does not divide the hour into whole slots.
inline constexpr ChartStatus kStreamBadStep = 0x10024;

inline constexpr int32_t kStreamFirstHour = -6;
inline constexpr int32_t kStreamLastHour = 6;
// At most this many hourly records are made for one day's events.
inline constexpr int32_t kStreamDayRecords = 27;
inline constexpr int32_t kStreamEventSlots = 11;

// The next principal phase's kind (moon_phases.h) and the spring-neap
// ratio: days until it over the days between the phases around the
// moment, near 1 just after a phase.
struct SpringNeap {
  int32_t phase = 0;
  double ratio = 0;
};

// The hours of slack before flood, maximum flood, slack before ebb and
// maximum ebb, each -6 .. +6.
struct StreamEventHours {
  int32_t slackBeforeFlood = 0;
  int32_t flood = 0;
  int32_t slackBeforeEbb = 0;
  int32_t ebb = 0;
};

// kChartOk; kTideUnusableData when a row's direction is negative;
// kStreamFlatTable when all thirteen spring rates equal row 0's.
ChartStatus CheckStreamTable(const CurrentStruct& table);

// From the principal phases before and after the moment (whole days,
// rounded up). kTideBadDateTime; the moon phase searches' failures.
ChartStatus ComputeSpringNeapRatio(const CurrentStruct& table, int32_t date, int32_t time,
                                   SpringNeap* out);

// Row hour + 6: its direction and the rate blended between spring and neap
// (towards neaps while a quarter comes, towards springs else); the kind
// byte holds the hour. The hour must be -6 .. +6.
CurrentValue StreamAtHour(const CurrentStruct& table, int32_t hour, const SpringNeap& moon);

// kChartOk, or kStreamEventsCoincide when two neighbouring events share an
// hour (the hours are set all the same).
ChartStatus FindStreamEventHours(const CurrentStruct& table, const SpringNeap& moon,
                                 StreamEventHours* out);

// Sets the kind of a record whose kind byte holds its hour. The rows -6
// and +6 are the same moment of successive cycles: when both ends of two
// cycles give the same event, the weaker slack or the stronger maximum
// keeps it and the other record becomes kind 6.
void ClassifyStreamRecord(CurrentValue* record, CurrentValue* previous,
                          const StreamEventHours& hours);

// The direction between two rows at fraction f: linear in degrees, except
// for two directions less than 90 degrees apart across north, which turn
// the short way (the result then in 0 .. 360).
double InterpolateStreamDirection(double a, double b, double f);

// The stream at a time: kind 6, the time as given. The status is kChartOk
// or kStreamFlatTable with a value; kTideUnusableData; kStreamHourOutside
// Table; the tide loads' and high water lists' failures.
ChartStatus HourlyStreamAtTime(GlobalTideStruct* standardPort, const CurrentStruct& table,
                               int32_t date, int32_t time, CurrentValue* out);

// The day's slack waters and maxima in 11 slots (the rest kind 8), never
// two of one kind in a row. The table check's failures (kStreamFlatTable
// included); kStreamHourOutsideTable; the loads' failures.
ChartStatus HourlyStreamEvents(GlobalTideStruct* standardPort, const CurrentStruct& table,
                               int32_t date, CurrentValue out[kStreamEventSlots]);

// hours x 20 / step records from the time, step x 180 s apart, with the
// flood or ebb state of each (kind 4 or 5; 6 when the table's events are
// unreliable). kStreamBadStep for a step other than 1, 2, 4, 5, 10 or 20;
// else as HourlyStreamAtTime, or kStreamEventsCoincide.
ChartStatus HourlyStreamCurve(GlobalTideStruct* standardPort, const CurrentStruct& table,
                              int32_t date, int32_t time, int32_t hours, uint16_t step,
                              CurrentValue* out);

}  // namespace tides::chart
