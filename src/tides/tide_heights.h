#pragma once
// Tide heights of a station of a map library predicted from its own
// harmonic constants: the height at a moment, a height every minute, the
// way the tide goes, the high and low waters of a range and the one just
// before or after a moment.
//
// Moments are tDateTime values in prediction time (the station data's time
// base, local standard time of the unit); minutes count in the table's time
// base (tides/constituent_table.h). Constants are in feet; every height in
// a tTideEvent is in metres (feet x 0.3048), stored as float32.
//
// Every operation prepares the station's terms once for its call and keeps
// nothing. The searches step by an hour, then a quarter of an hour, then a
// minute, deciding with the harmonic sum S(m) alone (without the mean):
// a high water is the first minute of a rise's top, scanning forwards, the
// last scanning backwards; a low water alike.
//
// No prediction without a loaded table: the height calls and the state
// calls return false, the searches return no event, the lists and series
// are empty (a caller tells no prediction from no event by the table's
// `loaded`). A station whose sum never turns (no term above the negligible
// amplitude) has no event: the single searches give up after 16 days.
//
// New events, lists and series live in the program heap; one that cannot be
// allocated is left out (a search returns no event, a list ends early).
//
// Runs in the calling task (the search service's for the station commands,
// the map drawing's for the map); reference counts change under the system
// lock, nothing else locks.

#include <cstdint>

#include "kernel/date_time.h"
#include "kernel/shared_ptr.h"
#include "map/ky5_tables.h"
#include "navigation/tide_event.h"
#include "tides/constituent_table.h"
#include "tides/event_list.h"
#include "tides/layer.h"

namespace tides {

inline constexpr double kMetresPerFoot = 0.3048;
// The single searches look this many hours ahead or back (16 days).
inline constexpr int32_t kSearchHours = 384;

// A station's harmonic constants as the predictor uses them. Callers make
// one zero-filled (count 0: a flat station) and fill it with
// LoadTideHarmonics.
struct tTideHarmonics {
  uint32_t reserved = 0;
  float meanLevel = 0;  // feet
  int32_t count = 0;    // pairs used, slot 0 upward
  tShared<tHarmonicPair> pairs;
};
using tTideHarmonicsRef = tShared<tTideHarmonics>;

// Mean level and the pairs of a constants record (map/ky5_tables.h) as
// float32; the record's constituent count is clamped to the pairs the
// record holds. False, and a flat station, when the pairs cannot be
// allocated.
bool LoadTideHarmonics(tTideHarmonics& harmonics, const map::tTideConstants& record);

// A growable list of event references (tides/event_list.h).
class tTideEventList : public tEventList<tTideEvent> {
 public:
  bool Append(const tTideEventRef& event) { return PushBack(event); }
};

// Heights in feet, one a minute.
struct tTideHeightSeries {
  int32_t count = 0;
  tSharedPtr heights;  // count doubles
  double At(int32_t i) const { return *heights.AtDouble(i); }
};

// meanLevel + S(minute of the moment), feet.
bool EvaluateTideHeight(const tTideConstituentTable& table, const tTideHarmonics& harmonics,
                        const tDateTime& moment, double& feet);
// The same in metres.
bool TideHeightMetres(const tTideConstituentTable& table, const tTideHarmonics& harmonics,
                      const tDateTime& moment, double& metres);
// The height at the moment, rising when the height a minute later is
// greater, else falling (so falling at the very top of a high water); the
// time is the moment's.
bool GetTideState(const tTideConstituentTable& table, const tTideHarmonics& harmonics,
                  const tDateTime& moment, tTideEvent& out);
tTideEventRef NewTideState(const tTideConstituentTable& table, const tTideHarmonics& harmonics,
                           const tDateTime& moment);
// (to - from) / 60 heights (whole minutes, none when to is not after from):
// height k belongs to from + 60 k seconds. The angles are computed for the
// first minute and then advanced by each term's rate.
tTideHeightSeries SampleTideHeights(const tTideConstituentTable& table,
                                    const tTideHarmonics& harmonics, const tDateTime& from,
                                    const tDateTime& to);
// The high and low waters from from to to in time order, found between
// from - 60 s and to + 60 s: an event at the minute of to + 60 s or later
// is left out. Event times are from - 60 s plus whole minutes.
tTideEventList ListTideEvents(const tTideConstituentTable& table, const tTideHarmonics& harmonics,
                              const tDateTime& from, const tDateTime& to);
// The first high or low water after the moment, or the last before it; the
// time is the moment plus whole minutes. None within 16 days: no event.
tTideEventRef FindNextTideEvent(const tTideConstituentTable& table,
                                const tTideHarmonics& harmonics, const tDateTime& moment);
tTideEventRef FindPreviousTideEvent(const tTideConstituentTable& table,
                                    const tTideHarmonics& harmonics, const tDateTime& moment);
// The event before from, the events of the range, the event after to
// (a missing neighbour is left out; duplicates are kept).
tTideEventList ListTideEventsWithNeighbours(const tTideConstituentTable& table,
                                            const tTideHarmonics& harmonics,
                                            const tDateTime& from, const tDateTime& to);
// The state at the moment and the high and low water around it: the last
// event up to and including the moment's own minute, and the first after
// it. At the minute of a high water, high is that high water and low the
// low water after it. False without a prediction or without either event.
bool GetTideStateWithHighLow(const tTideConstituentTable& table, const tTideHarmonics& harmonics,
                             const tDateTime& moment, tTideEvent& state, tTideEvent& high,
                             tTideEvent& low);

}  // namespace tides
