#pragma once
// Digital selective calling as NMEA sentences: a distress call ($..DSC)
// decoded into what its distress waypoint gets, and the expansion sentences
// ($..DSE) that follow it with an enhanced position, the vessel's speed and
// course and the number of people on board.
//
// The quadrant digit of a DSC position follows ITU-R M.493: 0 north-east,
// 1 north-west, 2 south-east, 3 south-west (value 2 is south, value 1 west).
//
// Plain functions: no state, no lock.

#include <cstdint>

#include "kernel/position.h"
#include "kernel/string.h"
#include "positioning/layer.h"

namespace positioning {

// Waypoint symbols of a received call.
inline constexpr int32_t kDistressSymbol = 110;  // category "12", distress
inline constexpr int32_t kOtherCallSymbol = 112;

// Results of DecodeDscCall.
enum : int32_t {
  kDscRejected = 0,
  kDscExpansionFollows = 1,  // complete, and an expansion sentence follows
  kDscComplete = 2,
};

struct tDscCall {
  tString name;  // the calling station's MMSI (field 2)
  int32_t symbol = kOtherCallSymbol;
  // A call without a position field of ten units, or with the "no position"
  // digits 9999999999, has none.
  bool hasPosition = false;
  tGeoPos position;
  // hh:mm of the call; none without a four-unit field or with a time that is
  // no time of day (8888 says "no time").
  bool hasTime = false;
  int16_t hour = 0;
  int16_t minute = 0;
  // The nature of distress as text; empty when field 4 is not two units.
  tString comment;
};

// A DSC sentence; kDscRejected for an empty MMSI or a position out of range
// (latitude 90 degrees or more, longitude above 180, minutes above 60, a
// sign).
int32_t DecodeDscCall(const tString& sentence, tDscCall& call);

// Results of DecodeDscExpansion.
enum : int32_t {
  kDseMoreFollow = 1,
  kDseLast = 2,
};

struct tDscExpansion {
  tString mmsi;  // the call it expands (field 4)
  // Extra minutes of latitude and longitude in units of 0.0001, each to be
  // added away from zero (ApplyEnhancedPosition).
  bool hasEnhancedPosition = false;
  int32_t extraLatitude = 0;
  int32_t extraLongitude = 0;
  // Lines for the waypoint's comment, each starting with "\n".
  tString commentTail;
};

// A DSE sentence: up to ten (code, data) pairs; codes 0 (enhanced position),
// 2 (speed), 3 (course) and 6 (people on board) are taken, others ignored.
// kDseMoreFollow while the sentence number is below the total.
int32_t DecodeDscExpansion(const tString& sentence, tDscExpansion& expansion);

// The waypoint position moved by an expansion's extra minutes: a positive
// coordinate grows, a zero or negative one shrinks.
tMercatorPos ApplyEnhancedPosition(const tMercatorPos& position, const tDscExpansion& expansion);

}  // namespace positioning
