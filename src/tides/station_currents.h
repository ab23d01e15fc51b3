#pragma once
// The current of a whole station: the rotary or reversing evaluation and
// search chosen by the station's component layout, a subordinate station's
// events made from its reference's (each shifted by the station's offset
// for its kind, maxima scaled by its flood or ebb ratio and set along its
// own flood or ebb direction, slacks of speed and direction 0), and the
// current at any instant: from the harmonics for a reference station, along
// half a cosine wave between the events around it for a subordinate one.
//
// Instants are tDateTime values in prediction time (local time minus the
// local time offset). A subordinate station's events stay in its
// reference's order: offsets that reorder them are not sorted out.
//
// The events around an interval are the last one before it, those within
// it and the first one after it; a neighbour the searches do not find
// within 16 days (a current that never turns) is left out, and where the
// events then do not reach an instant a subordinate station's current
// there is the no-current record (kind 0, speed, direction and time 0).
//
// No prediction without a loaded table: empty references and lists.
//
// Runs in the calling task (the search service's for the day tables, the
// drawing task's for the map); reference counts change under the system
// lock, nothing else locks.

#include <cstdint>

#include "kernel/date_time.h"
#include "navigation/current_event.h"
#include "tides/constituent_table.h"
#include "tides/current_station.h"
#include "tides/layer.h"

namespace tides {

// ---- by layout --------------------------------------------------------------------------

// The current with its flood or ebb sense: a rotary current labelled by
// the events around it, a reversing one signed (negative while ebbing).
tCurrentEventRef EvaluateCurrentAt(const tTideConstituentTable& table,
                                   const tCurrentHarmonics& harmonics, const tDateTime& t);
tCurrentEventRef FindNextCurrentEvent(const tTideConstituentTable& table,
                                      const tCurrentHarmonics& harmonics, const tDateTime& t);
tCurrentEventRef FindPreviousCurrentEvent(const tTideConstituentTable& table,
                                          const tCurrentHarmonics& harmonics, const tDateTime& t);
tCurrentEventList ListCurrentEvents(const tTideConstituentTable& table,
                                    const tCurrentHarmonics& harmonics, const tDateTime& from,
                                    const tDateTime& to);
tCurrentSeries SampleCurrent(const tTideConstituentTable& table, const tCurrentHarmonics& harmonics,
                             const tDateTime& from, const tDateTime& to);
// Rotary samples labelled by the events; reversing ebb speeds negated.
void LabelCurrentSamples(const tCurrentHarmonics& harmonics, const tCurrentEventList& events,
                         const tCurrentSeries& series);
// The plain current: a rotary sample (kind 0), or a reversing one with its
// speed a magnitude.
tCurrentEventRef EvaluateCurrent(const tTideConstituentTable& table,
                                 const tCurrentHarmonics& harmonics, const tDateTime& t);

// ---- stations ---------------------------------------------------------------------------

// The seconds of an offset of hours and minutes, each carrying its sign.
int32_t CurrentOffsetSeconds(int32_t hours, int32_t minutes);
// The largest of the station's four offsets, in seconds, as a magnitude.
int32_t LargestCurrentOffset(const tCurrentStation& station);

// The last event before from, the events from from to to, the first after
// to.
tCurrentEventList FindCurrentEventsAround(const tTideConstituentTable& table,
                                          const tCurrentHarmonics& harmonics, const tDateTime& from,
                                          const tDateTime& to);
// A rotary current at t labelled flood or ebb by the events around it (a
// sample of kind 0 when there are none).
tCurrentEventRef LabelRotaryCurrentAt(const tTideConstituentTable& table,
                                      const tCurrentHarmonics& harmonics, const tDateTime& t);
// The station's events around the window widened by its largest offset.
tCurrentEventList FindSubordinateEvents(const tTideConstituentTable& table,
                                        const tCurrentStation& station,
                                        const tCurrentHarmonics& harmonics, const tDateTime& from,
                                        const tDateTime& to);
// The station's events of the reference's events from from to to alone.
tCurrentEventList ConvertSubordinateEvents(const tTideConstituentTable& table,
                                           const tCurrentStation& station,
                                           const tCurrentHarmonics& harmonics,
                                           const tDateTime& from, const tDateTime& to);
// The station's event before t, and its event at or after t (none without
// events).
tCurrentEventRef FindPreviousStationEvent(const tTideConstituentTable& table,
                                          const tCurrentStation& station,
                                          const tCurrentHarmonics& harmonics, const tDateTime& t);
tCurrentEventRef FindNextStationEvent(const tTideConstituentTable& table,
                                      const tCurrentStation& station,
                                      const tCurrentHarmonics& harmonics, const tDateTime& t);
// The current at t between the two events of the list that frame it (the
// list holds two events or more; none otherwise): half a cosine wave from
// the earlier event's speed to the later one's, flooding after a maximum
// flood or slack before flood, else ebbing (a negative speed), set along
// the maximum's direction or the direction of the event after a slack.
tCurrentEventRef InterpolateCurrent(const tCurrentEventList& events, const tDateTime& t);
tCurrentEventRef ComputeStationCurrentAt(const tTideConstituentTable& table,
                                         const tCurrentStation& station,
                                         const tCurrentHarmonics& harmonics, const tDateTime& t);
// The station's current at t copied out; false only when no record could
// be made.
bool GetStationCurrentAt(const tTideConstituentTable& table, const tCurrentStation& station,
                         const tCurrentHarmonics& harmonics, const tDateTime& t,
                         tCurrentEvent& out);
bool GetCurrentAt(const tTideConstituentTable& table, const tCurrentHarmonics& harmonics,
                  const tDateTime& t, tCurrentEvent& out);

// The events from the first at or after from, as many as there are whole
// minutes from from to to, that lie before to (the records shared).
tCurrentEventList SelectEventsInWindow(const tCurrentEventList& events, const tDateTime& from,
                                       const tDateTime& to);
// The records from the first at or after from, as many as there are whole
// minutes from from to to, copied into a series of their own.
tCurrentSeries SelectSamplesInWindow(const tCurrentSeries& series, const tDateTime& from,
                                     const tDateTime& to);

}  // namespace tides
