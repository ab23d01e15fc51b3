#pragma once
// The constituent table of the tide and current predictors, and the one
// rule by which both turn a station's harmonic constants into a value at a
// minute.
//
// A station of a map library holds an amplitude and a phase lag per tidal
// constituent; the table holds, per constituent slot, its angular speed
// (built in) and one year's node factor and equilibrium argument (loaded
// from the library's year record). Slot j means the same constituent in the
// table, in the station constants and in the year records.
//
// Time base: whole minutes since 00:00:00 on 1 January of the year loaded
// in the table, whatever the moment's own year: the equilibrium arguments
// are those of that instant, so a moment in another year (a range that
// crosses a new year, the minute before a day that starts a year) is still
// evaluated with arguments that belong to its minute count. Minutes before
// the year (negative) and past its end are counted the same way.
//
// A table predicts nothing until a year is loaded: the constructor leaves
// the factors zero and `loaded` false, and a load that is refused clears
// `loaded` again. Callers check it and report no prediction.
//
// A table belongs to the task that built it, for one request; nothing here
// locks.

#include <cstdint>

#include "kernel/date_time.h"
#include "map/ky5_tables.h"
#include "tides/layer.h"

namespace tides {

// Constituent slots of the table, of which the first 124 have a speed.
inline constexpr int32_t kTideSlots = 128;
inline constexpr int32_t kBuiltInSpeeds = 124;
// The minute's fraction of a turn uses these exact constants.
inline constexpr double kTwoPi = 6.283185307179586;
inline constexpr double kTurnsPerRadian = 0.15915494309189535;
inline constexpr double kHoursPerMinute = 0.016666666666666666;
// An amplitude this small or smaller (either sign) adds nothing.
inline constexpr double kNegligibleAmplitude = 1e-7;

// The built-in speeds, degrees per hour, by slot (0 .. 36: the NOAA
// standard set M2, S2, N2, K1, M4, O1, M6, MK3, S4, MN4, NU2, S6, MU2, 2N2,
// OO1, LAM2, S1, M1, J1, MM, SSA, SA, MSF, MF, RHO, Q1, T2, R2, 2Q1, P1,
// 2SM2, M3, L2, 2MK3, K2, M8, MS4; 37 .. 123 further constituents).
extern const double kConstituentSpeedsDegrees[kBuiltInSpeeds];

struct tTideConstituentTable {
  uint32_t year = 0;  // of the loaded factors
  bool flag = false;  // the loaded year record's flag byte was 1
  bool loaded = false;
  float nodeFactor[kTideSlots] = {};
  float equilibriumArgument[kTideSlots] = {};  // radians, at 1 January 00:00
  double speed[kTideSlots] = {};               // radians per hour; 124 .. 127 zero

  // The speeds; no year.
  tTideConstituentTable();
};

// Loads a year record into the table: its 128 (node factor, equilibrium
// argument) pairs as float32, year = bits 0 .. 15 of yearAndFlag, flag =
// (bits 16 .. 23) == 1. Only a record of the year asked for that holds
// exactly 128 pairs loads (true); any other loads nothing, leaves the table
// not loaded and returns false.
bool LoadTideYearFactors(tTideConstituentTable& table, int32_t year, uint32_t yearAndFlag,
                         const map::tTidePair* pairs, int32_t count);
// The same for a record as the tide-section reader made it.
bool LoadTideYearFactors(tTideConstituentTable& table, int32_t year,
                         const map::tTideYearFactors& record);

// Seconds since 2000-01-01 00:00 of 1 January 00:00:00 of a year.
int64_t TideYearStart(int32_t year);
// The minute of a moment (seconds since 2000) in the table's time base:
// whole minutes, rounded down, since 1 January 00:00:00 of the table's year.
int64_t TideMinute(const tTideConstituentTable& table, int64_t seconds);
inline int64_t TideMinute(const tTideConstituentTable& table, const tDateTime& moment) {
  return TideMinute(table, moment.ToSeconds());
}

// One constituent of a station: amplitude (feet, or the current's unit)
// and phase lag in radians, as a station's constants hold them.
struct tHarmonicPair {
  float amplitude = 0;
  float phaseLag = 0;
};

// A prepared term: node factor x amplitude, equilibrium argument - phase lag
// in 0 .. 2 pi (2 pi added once when negative), speed in radians a minute.
struct tHarmonicTerm {
  double amplitude = 0;
  double phase = 0;
  double rate = 0;
};

// The terms of one station component, prepared once per request: pairs of
// slot 0 upward whose amplitude is not negligible, in slot order. Lives on
// the caller's stack (at most 128 terms).
class tHarmonicTerms {
 public:
  // The pairs of slots 0 .. count - 1 (count clamped to the table's slots).
  tHarmonicTerms(const tTideConstituentTable& table, const tHarmonicPair* pairs, int32_t count);

  int32_t Count() const { return count_; }
  const tHarmonicTerm& Term(int32_t i) const { return terms_[i]; }

  // Term i's angle at a minute: the fraction of a turn of minute x rate +
  // phase, in radians (negative for a negative turn count).
  double Angle(int32_t i, int64_t minute) const;
  // The sum of the terms at a minute, without a mean: every term's
  // amplitude x cos(angle), added in term order from 0.
  double Sum(int64_t minute) const;

  // A run of consecutive minutes: the angles of the first minute, then each
  // further minute adds every term's rate, unreduced.
  void StartRun(int64_t minute, double (&angles)[kTideSlots]) const;
  double SumOfRun(const double (&angles)[kTideSlots]) const;
  void AdvanceRun(double (&angles)[kTideSlots]) const;

 private:
  int32_t count_ = 0;
  tHarmonicTerm terms_[kTideSlots];
};

}  // namespace tides
