#pragma once
// The command sentences the unit sends to its GPS receiver in NMEA mode:
// initialisation with a position and time ("$PSRF104,"), the receiver's
// byte-list and two-value commands ("$PSRF108,", "$PSRF109,") and the power
// settings ("$PBVNPWR,"). Each replaces the caller's string with the sentence
// up to its last field; the sender finishes it with FinishNmeaSentence.
//
// Plain functions: no state, no lock.

#include <cstdint>

#include "kernel/date_time.h"
#include "kernel/position.h"
#include "kernel/string.h"
#include "positioning/layer.h"

namespace positioning {

// GPS week (counted from 1980-01-06, no 1024-week roll-over) and time of week
// in seconds of a UTC date and time, with a fixed GPS-UTC offset of 13 s.
// Every year divisible by 4 counts as a leap year, as in the unit's calendar.
struct tGpsWeekTime {
  int32_t week = 0;
  int32_t timeOfWeek = 0;
};
inline constexpr int32_t kGpsUtcOffsetSeconds = 13;
tGpsWeekTime GpsWeekTime(const tDateTime& utc);

// "$PSRF104,lat,lon,alt,96000,tow,week,12,reset": latitude and longitude in
// degrees with 4 decimals, the altitude as given, the GPS time of the UTC
// time, and the reset configuration.
void BuildReceiverInitSentence(const tGeoPos& position, int32_t altitude, const tDateTime& utc,
                               int32_t resetConfiguration, tString& out);
// "$PSRF108,n,b1,...,bn".
void BuildReceiverBytesSentence(const uint8_t* bytes, int32_t count, tString& out);
// "$PSRF109,a,b".
void BuildReceiverPairSentence(int16_t first, int16_t second, tString& out);
// "$PBVNPWR," and the six power values in order.
inline constexpr int kReceiverPowerValues = 6;
void BuildReceiverPowerSentence(const int32_t (&values)[kReceiverPowerValues], tString& out);

}  // namespace positioning
