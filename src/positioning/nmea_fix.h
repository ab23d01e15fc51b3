#pragma once
// The fix assembler: turns the last stored sentence of each kind (the GPS
// service's 17 slots, indexed by the kinds of nmea_codec.h) into a fix, its
// time, the satellite tables, the DOPs, the DGPS age and station, the
// receiver's estimated position error and its version text. The GPS service
// calls it when an RMC arrives.
//
// No state of its own: the last good position lives in a tNmeaFixMemory that
// the caller owns. No lock; tString buffers are the only allocations.

#include <cstdint>

#include "kernel/date_time.h"
#include "kernel/string.h"
#include "positioning/gps_records.h"
#include "positioning/layer.h"
#include "positioning/nmea_codec.h"

namespace positioning {

// What ParseNmeaFix writes. Fields it does not name (the fix's present,
// simulated and speed-valid flags, vertical speed, averaged EPE, turn rate
// and DGPS source, the precision block's spare floats) are left as they were,
// so the caller can keep this record for the life of the service.
struct tNmeaFixData {
  // Written: positionValid, altitudeValid, differential, position, altitude,
  // speed and course.
  tGpsFix fix;
  // Written: the time from the RMC (seconds rounded, so possibly 60) and its
  // date; a missing or short field leaves that part.
  tDateTime time;
  int16_t satellitesInView = 0;
  tGpsChannel channels[kGpsChannelCount];
  tGpsSatellite satellites[kGpsChannelCount];
  tGpsPrecision precision;  // PDOP, HDOP and VDOP
  int16_t dgpsAge = 0;      // seconds
  int16_t dgpsStation = 0;
  double epe = 0;  // metres, from the receiver's $PBVNE
  // From the $PBVNE; "Unknown" when it does not begin "Build:".
  tString receiverVersion;
};

// Kept by the GPS service for the life of the program: a fix whose sentences
// give no usable position falls back to it.
struct tNmeaFixMemory {
  tGeoPos lastGoodPosition;  // (0, 0) until a first position is accepted
};

// Reads slots 7 ($PBVNE), 0 (RMC), 1 (GGA), 3 .. 6 (GSV) and 2 (GSA), in
// this order; an empty slot reads as a sentence of empty fields. The RMC's
// position is used when it is good, else the GGA's; with neither, the last
// good position with the fix flags cleared. A GSV set is used only when every
// message it announces (at most four) is stored.
void ParseNmeaFix(const tString (&sentences)[kNmeaSlotCount], tNmeaFixMemory& memory,
                  tNmeaFixData& out);

}  // namespace positioning
