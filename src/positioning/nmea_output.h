#pragma once
// The NMEA 0183 sentences the unit sends to other equipment (APB, GLL, RMB,
// RMC, GGA, GSA, GSV) and the field formatters they are made of.
//
// Every builder replaces the contents of the caller's string with the
// sentence from "$" to its last field; the sender appends the checksum and
// line end with FinishNmeaSentence. The builders read one tNmeaOutputData,
// which the navigation output feed fills from the navigation state and the
// GPS service's tables.
//
// Plain functions: no state, no lock; tString buffers are the only
// allocations.

#include <cstdint>

#include "kernel/date_time.h"
#include "kernel/position.h"
#include "kernel/string.h"
#include "positioning/gps_records.h"
#include "positioning/layer.h"

namespace positioning {

struct tNmeaOutputData {
  // The fix.
  bool fixValid = false;
  bool altitudeValid = false;  // 3D
  bool differential = false;
  bool simulated = false;
  tGeoPos position;
  double altitude = 0;  // feet
  double speed = 0;     // knots over ground
  double track = 0;     // radians, true

  // Navigation toward the destination, read by APB and RMB only. When
  // navigating is false they are their empty forms and the rest of this
  // group is not read.
  bool navigating = false;
  double distance = 0;          // nautical miles to the destination
  double bearing = 0;           // radians, true, to the destination
  double desiredCourse = 0;     // radians, true, from the origin to the destination
  double crossTrack = 0;        // nautical miles, positive right of the leg line
  double velocityMadeGood = 0;  // knots toward the destination, signed
  bool inArrivalCircle = false;
  bool destinationPassed = false;  // the perpendicular at the destination is passed
  tString destinationName;
  tGeoPos destination;
  // Route indexes of the active leg's ends; -1 when there is none (going to
  // a single point, or on the first leg for the origin).
  int32_t legOrigin = -1;
  int32_t legDestination = -1;

  tDateTime time;                // UTC of the fix
  double magneticVariation = 0;  // radians, east positive

  // The GPS service's satellite tables.
  int16_t satellitesInView = 0;  // as the receiver reports it; may exceed 12
  tGpsChannel channels[kGpsChannelCount];
  tGpsSatellite satellites[kGpsChannelCount];
  tGpsPrecision precision;
  int16_t dgpsAge = 0;  // seconds
  int16_t dgpsStation = 0;
};

// --- Field formatters (rounding halves away from zero) ----------------------

// Cross-track error: "a.bb,L" or "a.bb,R" (R when the position lies left of
// the leg line, negative), at most 9.99.
tString FormatNmeaCrossTrack(double nauticalMiles);
// "a.bb" nautical miles, 0 .. 999.99.
tString FormatNmeaRange(double nauticalMiles);
// "a.b" degrees of a bearing, 0.0 .. 359.9: any angle is brought into one turn.
tString FormatNmeaAngle(double radians);
// Whole degrees, not normalised.
tString FormatNmeaDegrees(double radians);
// "a.b" knots, 0 .. 999.9.
tString FormatNmeaSpeed(double knots);
// "a.b" or "-a.b" knots, -999.9 .. 999.9.
tString FormatNmeaSignedSpeed(double knots);
// hhmmss.
tString FormatNmeaTime(const tDateTime& time);
// ddmmyy.
tString FormatNmeaDate(const tDateTime& time);
// Four fields: "ddmm.mmmm,N/S,dddmm.mmmm,E/W".
tString FormatNmeaLatLon(const tGeoPos& geo);
// "a.bb", 0 .. 99.99.
tString FormatNmeaDop(double dop);
// Whole metres of an altitude in feet, at most 99999 (below sea level stays
// negative).
tString FormatNmeaMetres(double feet);

// --- Sentences -----------------------------------------------------------------

void BuildNmeaApb(const tNmeaOutputData& data, tString& out);
void BuildNmeaGll(const tNmeaOutputData& data, tString& out);
void BuildNmeaRmb(const tNmeaOutputData& data, tString& out);
void BuildNmeaRmc(const tNmeaOutputData& data, tString& out);
void BuildNmeaGga(const tNmeaOutputData& data, tString& out);
void BuildNmeaGsa(const tNmeaOutputData& data, tString& out);
// Up to four sentences of four satellites each (three at most, since 12
// satellites are kept); the texts after the last sentence are emptied. With
// no satellites in view, one sentence that says so.
inline constexpr int kNmeaGsvTexts = 4;
void BuildNmeaGsv(const tNmeaOutputData& data, tString (&out)[kNmeaGsvTexts]);

}  // namespace positioning
