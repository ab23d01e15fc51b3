#pragma once
// Slack water and maximum flood and ebb of a reversing current station
// (layout 0): the first event after a moment, the last before it, and every
// event of an interval.
//
// The searches step along the station's signed value V at whole minutes of
// the table's time base, an hour at a time, then a quarter of an hour, then
// a minute, and look for one kind of event at a time:
//   maximum flood      V(u + 1) < V(u)        (backwards: V(u - 1) < V(u))
//   maximum ebb        V(u + 1) > V(u)        (backwards: V(u - 1) > V(u))
//   slack before flood V(u + 1) > 0           (backwards: V(u - 1) < 0)
//   slack before ebb   V(u + 1) < 0           (backwards: V(u - 1) > 0)
// so a slack found forwards is the last minute before the sign change, and
// one found backwards the first minute after it. Maxima carry the speed at
// their minute (a magnitude), slacks speed 0; floods and slacks before
// flood the flood direction, the others the ebb direction. Event times are
// the moment (or the widened start of the interval) plus whole minutes.
//
// The event after or before a moment is looked for within 16 days: a
// current that never meets the test (a constant current, one that never
// changes sign while a slack is sought) has no event. No prediction without
// a loaded table: no event, an empty list. An event that cannot be
// allocated is left out (no event; the list ends).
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

// The kind a forward search looks for first, from a = V(t0) and
// b = V(t0 + 1): the slack of a turn between them (a <= 0 < b, a >= 0 > b);
// else falling, slack before ebb while b > 0, else maximum ebb; otherwise
// maximum flood while b > 0, else slack before flood.
int32_t NextReversingKind(double a, double b);
// The kind a backward search looks for first, from a = V(t0) and
// b = V(t0 - 1): the slack of a turn between them (b < 0 <= a, b > 0 >= a);
// else rising into t0, slack before flood while b > 0, else maximum ebb;
// otherwise maximum flood while b > 0, else slack before ebb.
int32_t PreviousReversingKind(double a, double b);
// The kind the list looks for after an event of a kind.
int32_t FollowingReversingKind(int32_t kind);

tCurrentEventRef FindNextReversingEvent(const tTideConstituentTable& table,
                                        const tCurrentHarmonics& harmonics,
                                        const tDateTime& moment);
tCurrentEventRef FindPreviousReversingEvent(const tTideConstituentTable& table,
                                            const tCurrentHarmonics& harmonics,
                                            const tDateTime& moment);
// Every event from the minute of from - 60 s to the minute of to + 60 s, in
// time order. After an event at minute u the search goes on from u + 1 only
// while more than 46 minutes remain to the end.
tCurrentEventList ListReversingEvents(const tTideConstituentTable& table,
                                      const tCurrentHarmonics& harmonics, const tDateTime& from,
                                      const tDateTime& to);

}  // namespace tides
