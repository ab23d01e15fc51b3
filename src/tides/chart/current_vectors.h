#pragma once
// Two-axis current stations of the constituent form (source code & 0x0C
// of 0x08 or 0x0C): the current vector from the two axis sums, the
// maxima and minima of its speed, the day's current events, and a
// secondary station's current derived from its reference's events.
//
// Axes: a from axis 1, b from axis 2, each SquaredSpeedRoot of its sum
// plus its mean. 0x0C: a runs along the reference flood direction and b at
// right angles clockwise; 0x08: a is north and b east. Directions are
// compass degrees 0 .. 360; -1 is an unknown direction.
//
// Kinds: 4 flood and 5 ebb (a vector, by the nearer of the reference flood
// and ebb directions), 0 maximum flood, 1 maximum ebb, 7 a minimum below
// the threshold, 2 slack before flood, 3 slack before ebb, 8 none.

#include <cstdint>

#include "tides/chart/constituent_events.h"
#include "tides/chart/station_data.h"
#include "tides/chart/station_records.h"

namespace tides::chart {

inline constexpr uint8_t kSpeedMinimum = 7;
inline constexpr uint32_t kTwoAxesTurned = 0x0C;

// The speed search's window and step, and the merge distance of maxima of
// one kind.
inline constexpr int64_t kSpeedWindow = 86400;
inline constexpr int64_t kSpeedStep = 180;
inline constexpr int64_t kMergeSeconds = 21600;
// The day-mode event count; a secondary station's events start this long
// before the time in question.
inline constexpr int32_t kDayEvents = 11;
inline constexpr int64_t kSecondaryEventLead = 28800;

// The vector at t; its time is t's time of day with the reference zone.
ChartStatus CurrentVector(StationCalcState* state, uint32_t source, int64_t time,
                          CurrentValue* out);
// The smaller of the mean flood and the mean ebb speed over 12 hours from
// t (120 vectors 360 s apart), divided by 1.25; the mean of the one sense
// there is when every vector runs in one.
ChartStatus MeanMaximumSpeed(StationCalcState* state, uint32_t source, int64_t time,
                             double* threshold);
// The next maximum (kinds 0, 1) or minimum below the threshold (7) of the
// speed from t within a day, after the phase in progress at t; *threshold
// may be moved by the phase skip. *eventTime is the event's time; it is
// left as it was when the day ends during the phase skip.
ChartStatus FindSpeedEvent(StationCalcState* state, uint32_t source, double* threshold,
                           int32_t date, int64_t time, CurrentValue* out, int64_t* eventTime);
// `count` events from (date, time) - lead. Day mode (11 events, lead 0)
// marks events of another day kind 8 and may drop a last maximum out of
// rhythm. Maxima of one kind less than 6 hours apart are merged into the
// stronger; the events beside a maximum become its slacks. Times of day
// are counted from the date's midnight.
ChartStatus DailyCurrentEvents(StationCalcState* state, uint32_t source, int32_t date,
                               int32_t time, int32_t count, int64_t lead, CurrentValue* out);
// Day mode's last step but one: a last maximum whose interval to the event
// before differs by more than an hour from that of the latest earlier
// maximum of its kind, and whose speed is within 20 % of that one's,
// becomes kind 8.
void DropOutOfRhythmMaximum(CurrentValue* events, int32_t count);
// The events beside each maximum (from the second event on) become its
// slacks: before a maximum flood the slack before flood, after it the
// slack before ebb, and the other way round for a maximum ebb; kind 8
// stays.
void MarkSlacks(CurrentValue* events, int32_t count);
// From the first four events (times of day counted from the date's
// midnight): the maximum speeds, the second maximum's time, the first
// event after t and the slack offset of the event before it (of the first
// event when t precedes them all). kTideNoEvent with fewer than two maxima.
ChartStatus SetFloodEbbReference(StationCalcState* state, int32_t date, int64_t time,
                                 const CurrentValue events[4]);
// A secondary station's current at t from its reference's vector.
// kTideNoEvent for a reference maximum speed of 0; direction -1 when a
// direction is missing or the reference's flood and ebb coincide.
ChartStatus SecondaryCurrentAt(StationCalcState* state, uint32_t source, int64_t time,
                               CurrentValue* out);
// The secondary direction of a reference direction z: the reference's
// clockwise sector from flood to ebb is mapped onto the secondary's, the
// rest of the circle onto the rest. -1 when any direction is -1 or the
// reference flood equals its ebb.
double MapSecondaryDirection(double referenceFlood, double referenceEbb, double secondaryFlood,
                             double secondaryEbb, double z);

// hours x 20 / step vectors from (date, time), step x 180 s apart, with
// running times of day.
ChartStatus TwoAxisCurrentCurve(StationCalcState* state, uint32_t source, int32_t date,
                                int32_t time, int32_t hours, int32_t step, CurrentValue* out);
ChartStatus SecondaryTwoAxisCurrentAt(StationCalcState* state, uint32_t source, int32_t date,
                                      int32_t time, CurrentValue* out);
ChartStatus SecondaryTwoAxisCurrentCurve(StationCalcState* state, uint32_t source, int32_t date,
                                         int32_t time, int32_t hours, int32_t step,
                                         CurrentValue* out);

}  // namespace tides::chart
