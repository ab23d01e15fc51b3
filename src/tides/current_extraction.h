#pragma once
// The slacks and maximum currents of a station read off its minute series,
// without evaluating its harmonics again, and the flood and ebb labels of a
// rotary station's samples.
//
// The scan seeks one kind at a time, as the searches do: a maximum where
// the speed stops rising; a reversing slack where the samples change from
// flood to ebb (slack before ebb) or back, at the last sample before the
// change; a rotary slack where the speed starts rising again, unless the
// current still sets within 10 degrees of the last event's direction (of
// the flood or ebb direction before the first event) at more than 0.5:
// then it was a weakening, and the scan seeks the maximum again. A rotary
// maximum found right after another of the same kind replaces it when
// higher, so the higher peak of one flood is its maximum.
//
// Events carry the speed, direction and time of their sample (a reversing
// slack the small speed of its last flood or ebb sample).
//
// Runs in the calling task; reference counts change under the system lock.
// A record that cannot be allocated ends the list.

#include <cstdint>

#include "navigation/current_event.h"
#include "tides/current_station.h"
#include "tides/layer.h"

namespace tides {

// The events of the series (none with fewer than two samples), in time
// order.
tCurrentEventList ExtractCurrentEvents(const tCurrentHarmonics& harmonics,
                                       const tCurrentSeries& series);

// Labels each sample, in place, by the first event after it (strictly
// later): towards a maximum flood or a slack before ebb it floods (kind 2);
// towards a maximum ebb or a slack before flood it ebbs (kind 1, the speed
// made negative). Past the last event, by that event: after a maximum flood
// or slack before flood it floods, after a maximum ebb or slack before ebb
// it ebbs. Other kinds leave kind 0, and so does an empty list (a current
// without events, which has no flood or ebb to tell).
void LabelRotarySamples(const tCurrentEventList& events, const tCurrentSeries& series);
// The label of a rotary current at a time by the same rule (kind 0 for an
// empty list); an ebb's speed is made negative by the caller.
int32_t RotarySampleKind(const tCurrentEventList& events, int32_t time);

}  // namespace tides
