#pragma once
// The tide stations of a map library: a reference station is predicted
// from its own harmonic constants (tides/tide_heights.h); a subordinate
// station from the high and low waters of the constants its record names,
// each moved by the station's time difference and its height scaled and
// shifted, with a half-cosine curve between them.
//
// Moments are in prediction time, heights in metres. A corrected event is
// a new record; the corrected list keeps the reference list's order and is
// never re-sorted (time differences that reorder highs and lows give a list
// out of time order, framed as it stands).
//
// Every question asks the reference once, over a window widened by the
// station's largest time difference; nothing is kept between calls. Runs in
// the calling task; reference counts change under the system lock.

#include <cstdint>

#include "kernel/date_time.h"
#include "map/ky5_tables.h"
#include "navigation/tide_event.h"
#include "tides/constituent_table.h"
#include "tides/layer.h"
#include "tides/tide_heights.h"

namespace tides {

// A station as the predictor uses it. Callers make one with every field 0
// but both ratios 1.0 (a reference of no difference) and fill it with
// LoadTideStation.
struct tTideStation {
  uint32_t reserved = 0;
  bool isReference = false;
  int32_t highWaterHours = 0;  // the high-water time difference, signed
  int32_t highWaterMinutes = 0;
  int32_t lowWaterHours = 0;
  int32_t lowWaterMinutes = 0;
  float highWaterOffset = 0;  // metres added to a corrected high water
  float highWaterRatio = 1.0f;
  float lowWaterOffset = 0;
  float lowWaterRatio = 1.0f;
  uint32_t reservedEnd = 0;

  // The time differences in seconds, and the larger of their sizes.
  int32_t HighShift() const { return highWaterHours * 3600 + highWaterMinutes * 60; }
  int32_t LowShift() const { return lowWaterHours * 3600 + lowWaterMinutes * 60; }
  int32_t MaxShift() const;
};

// A new event record; empty when it cannot be allocated.
tTideEventRef NewTideEvent(int32_t kind, float height, int32_t time);

// Reference when the record's flag byte is 1; its four signed bytes are the
// hours and minutes of the high- and low-water differences; its four values
// the high-water ratio and offset, then the low-water ratio and offset.
bool LoadTideStation(tTideStation& station, const map::tTideStationRecord& record);

// A subordinate station's own event for a reference event: a high water
// {h x high ratio + high offset, t + high shift}, any other kind a low
// water with the low-water values. Empty when it cannot be allocated.
tTideEventRef CorrectTideEvent(const tTideStation& station, const tTideEvent& event);

// The reference's events around [from - max shift, to + max shift] with
// their neighbours (tides/tide_heights.h), corrected for a subordinate
// station.
tTideEventList ListStationTideEventsWithNeighbours(const tTideConstituentTable& table,
                                                   const tTideStation& station,
                                                   const tTideHarmonics& harmonics,
                                                   const tDateTime& from, const tDateTime& to);
// The station's events in [from, to): a reference station's as its search
// finds them, a subordinate station's corrected and selected.
tTideEventList ListStationTideEvents(const tTideConstituentTable& table,
                                     const tTideStation& station, const tTideHarmonics& harmonics,
                                     const tDateTime& from, const tDateTime& to);
// A new list sharing the events of [from, to) of the list: from the first
// event at or after from, at most one event a minute of the range, those
// before to.
tTideEventList SelectTideEvents(const tTideEventList& list, const tDateTime& from,
                                const tDateTime& to);

// The two events that frame a moment in a list of two or more: n is the
// first of events 1 .. count - 2 at or after the moment, else the last;
// p the one before n. n's index, or -1 for a shorter list or an empty slot.
int32_t FrameTideMoment(const tTideEventList& list, int64_t seconds);
// The half-cosine height between the framing events at the moment: falling
// after a high water, otherwise rising; the time is the moment's. False
// when the moment cannot be framed.
bool InterpolateTideState(const tTideEventList& list, const tDateTime& moment, tTideEvent& out);
// The same as a new record; empty when it cannot be framed or allocated.
tTideEventRef InterpolateTideState(const tTideEventList& list, const tDateTime& moment);

// The station's high or low water before or after the moment; empty when
// there is none.
tTideEventRef FindPreviousStationTideEvent(const tTideConstituentTable& table,
                                           const tTideStation& station,
                                           const tTideHarmonics& harmonics,
                                           const tDateTime& moment);
tTideEventRef FindNextStationTideEvent(const tTideConstituentTable& table,
                                       const tTideStation& station, const tTideHarmonics& harmonics,
                                       const tDateTime& moment);
// The station's state at the moment. False without a prediction, or for a
// subordinate station whose window holds fewer than two events.
bool GetStationTideState(const tTideConstituentTable& table, const tTideStation& station,
                         const tTideHarmonics& harmonics, const tDateTime& moment,
                         tTideEvent& state);
// The state and the high and low water around the moment. False as above,
// or when the event before the moment is neither a high nor a low water.
bool GetStationTideStateWithHighLow(const tTideConstituentTable& table, const tTideStation& station,
                                    const tTideHarmonics& harmonics, const tDateTime& moment,
                                    tTideEvent& state, tTideEvent& high, tTideEvent& low);

}  // namespace tides
