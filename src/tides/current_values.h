#pragma once
// Tidal currents of a station of a map library predicted from its own
// harmonic constants: the current at a moment and the current of every
// minute of an interval.
//
// A reversing station (layout 0) has one signed component along its flood
// and ebb axis, positive while it floods. A rotary station has two
// components that make a vector: north and east, or, for layout 2, along
// the flood direction and 90 degrees clockwise from it (turned to north and
// east by the flood direction). Its speed never changes sign; its direction
// runs from 0 to 360 degrees, 360 for a current due north.
//
// Moments are tDateTime values in prediction time; minutes count in the
// table's time base (tides/constituent_table.h), so a moment in the days
// around a new year keeps the loaded year's arguments. Every component value
// reduces each term's angle afresh for its minute.
//
// No prediction without a loaded table: the single values are empty
// references and the series are empty. A record or series that cannot be
// allocated is left out the same way.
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

// Degrees to radians, and radians to degrees, as the vector rule uses them.
inline constexpr double kRadiansPerDegree = 0.017453292519943393;
inline constexpr double kDegreesPerRadian = 57.295779513082;

// The terms of both components of a station, prepared once for a call or a
// search (component 2 only for a rotary station).
class tCurrentTerms {
 public:
  tCurrentTerms(const tTideConstituentTable& table, const tCurrentHarmonics& harmonics);

  const tHarmonicTerms& Terms1() const { return terms1_; }
  const tHarmonicTerms& Terms2() const { return terms2_; }

 private:
  tHarmonicTerms terms1_;
  tHarmonicTerms terms2_;
};

// A component's value at a minute: its mean plus its terms' sum.
inline double ComponentValue(double mean, const tHarmonicTerms& terms, int64_t minute) {
  return mean + terms.Sum(minute);
}

// The direction of the vector x north, y east: atan(y / x) in degrees, 180
// added when x < 0, else 360 when y <= 0; along x = 0: 270 (y < 0), 90
// (y > 0) or 0 (no current).
float CurrentDirection(double x, double y);

// A reversing station's record of value v: an ebb sample (the ebb
// direction, speed -v, or v when signed) below 0, else a flood sample (the
// flood direction, speed v). Time 0.
tCurrentEvent ReversingRecord(const tCurrentHarmonics& harmonics, double v, bool signedSpeed);
// A rotary station's record of components x and y (layout 2 turned by the
// flood direction first): speed and direction of the vector, kind 0, time 0.
tCurrentEvent RotaryRecord(const tCurrentHarmonics& harmonics, double x, double y);

// The current at the moment's minute; the record carries the moment's own
// seconds.
tCurrentEventRef EvaluateRotaryCurrent(const tTideConstituentTable& table,
                                       const tCurrentHarmonics& harmonics,
                                       const tDateTime& moment);
tCurrentEventRef EvaluateReversingCurrent(const tTideConstituentTable& table,
                                          const tCurrentHarmonics& harmonics,
                                          const tDateTime& moment);
// As EvaluateReversingCurrent, the speed negative while it ebbs.
tCurrentEventRef EvaluateReversingCurrentSigned(const tTideConstituentTable& table,
                                                const tCurrentHarmonics& harmonics,
                                                const tDateTime& moment);
// The rotary current at minute base + offset with a search's prepared
// terms; time = the moment's seconds + 60 x offset.
tCurrentEvent EvaluateRotaryCurrentAt(const tDateTime& moment, int64_t base, int64_t offset,
                                      const tCurrentHarmonics& harmonics,
                                      const tCurrentTerms& terms);

// (to - from) / 60 records (whole minutes; none when to is not a minute
// after from): record k is the current at the minute of from plus k, its
// time from + 60 k seconds. Rotary records are of kind 0; reversing ones of
// kind 1 or 2 with the speed as a magnitude.
tCurrentSeries SampleRotaryCurrent(const tTideConstituentTable& table,
                                   const tCurrentHarmonics& harmonics, const tDateTime& from,
                                   const tDateTime& to);
tCurrentSeries SampleReversingCurrent(const tTideConstituentTable& table,
                                      const tCurrentHarmonics& harmonics, const tDateTime& from,
                                      const tDateTime& to);

}  // namespace tides
