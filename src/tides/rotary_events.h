#pragma once
// Slack water and maximum flood and ebb of a rotary current station (layout
// not 0): the first event after a moment, the last before it, and every
// event of an interval.
//
// A rotary current's speed never changes sign: its slacks are minima of
// the speed and its maxima maxima of the speed, and the direction says
// whether an event belongs to the flood or the ebb (whichever of the
// station's flood and ebb directions it sets nearer to). The searches step
// an hour, a quarter of an hour, then a minute at a time as the reversing
// ones do, with these tests at minute u (dS = S(u + 1) - S(u)):
//   maximum flood or ebb  dS <= 0
//   slack before ebb      dS > 0, unless the current still sets within 10
//                         degrees of the flood at more than 0.5: then that
//                         was a weakening of the flood, and the search
//                         looks for a maximum flood instead
//   slack before flood    the same with the ebb
// A maximum found is typed by its direction again (equal distances give
// the kind not sought). Every event carries the speed and direction at its
// minute, slacks too.
//
// The event after or before a moment is looked for within 16 days: a
// current whose speed never changes has none. No prediction without a
// loaded table: no event, an empty list. An event that cannot be allocated
// is left out (no event; the list ends).
//
// Runs in the calling task; reference counts change under the system lock,
// nothing else locks.

#include <cstdint>

#include "kernel/date_time.h"
#include "navigation/current_event.h"
#include "tides/constituent_table.h"
#include "tides/current_station.h"
#include "tides/layer.h"

namespace tides {

// The distance between two directions in degrees, 0 .. 180.
double AngularDistance(double d, double e);

// The rules the searches decide by; dF and dE are the current's distances
// from the flood and ebb directions.
// The kind sought after a rise of the speed at a minute of the speed and
// distances: a slack before ebb turns into a maximum flood when the
// current sets within 10 degrees of the flood at more than 0.5, a slack
// before flood into a maximum ebb alike; otherwise the kind stays.
int32_t RotaryWeakening(int32_t sought, double speed, double dF, double dE);
// The kind of a maximum found while sought was looked for: the flood or
// ebb it sets strictly nearer to, else the other one.
int32_t TypeRotaryMaximum(int32_t sought, double dF, double dE);
// The first kind of a forward search from the speed's change over the
// first minute and the distances at its start.
int32_t NextRotaryKind(double change, double dE, double dF);
// The first kind of the backward search from fall = S(t0) - S(t0 + 1) and
// the distances dE at t0 and dE, dF at t0 + 1: by the direction at t0 + 1
// when its distances differ by more than 20, else by the trend of dE.
int32_t PreviousRotaryKind(double fall, double dE0, double dE1, double dF1);
// The first kind of ListRotaryEvents at its first minute m past a flat
// slack, from the change to m + 1, the speed and distances at m and dE at
// m + 1: undecided (by the trend of dE) when the distances differ by less
// than 20, or when speed and change are both below 0.01.
int32_t ListRotaryKind(double change, double speed, double dE, double dF, double dENext);

tCurrentEventRef FindNextRotaryEvent(const tTideConstituentTable& table,
                                     const tCurrentHarmonics& harmonics, const tDateTime& moment);
// Its last stage walks forward from the minute the backward steps reached,
// so a weakening met there may carry the event past the moment.
tCurrentEventRef FindPreviousRotaryEvent(const tTideConstituentTable& table,
                                         const tCurrentHarmonics& harmonics,
                                         const tDateTime& moment);
// Every event from the minute of from to the minute of to, in time order.
// The first kind sought is chosen after a flat slack at the start (speeds
// below 0.01 changing by less than 0.005 a minute), and by the direction's
// trend where it sets nearly across the flood and ebb.
tCurrentEventList ListRotaryEvents(const tTideConstituentTable& table,
                                   const tCurrentHarmonics& harmonics, const tDateTime& from,
                                   const tDateTime& to);
// The same with the first kind chosen as FindNextRotaryEvent does and the
// maxima recorded as the kind sought.
tCurrentEventList ListRotaryEventsBasic(const tTideConstituentTable& table,
                                        const tCurrentHarmonics& harmonics, const tDateTime& from,
                                        const tDateTime& to);

}  // namespace tides
