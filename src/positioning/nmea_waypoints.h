#pragma once
// Waypoints received as NMEA sentences: a WPL waypoint, and the distress
// waypoint of a DSC call that its DSE expansions complete. The GPS service
// adds the results to the user data.
//
// Plain functions: no state, no lock.

#include <cstdint>

#include "kernel/date_time.h"
#include "kernel/string.h"
#include "positioning/layer.h"
#include "positioning/nmea_dsc.h"
#include "userdata/value_types.h"

namespace positioning {

// The symbol of a waypoint received in a WPL.
inline constexpr int32_t kReceivedWaypointSymbol = 10000;

// WPL: latitude and longitude (four fields), then the name. The waypoint
// gets altitude 0, symbol kReceivedWaypointSymbol, flags 0, an empty comment
// and now as its creation time. True when the position is not valid; the
// waypoint is then left as it was.
bool ParseNmeaWaypoint(tWaypoint& waypoint, const tString& sentence, const tDateTime& now);

// DSC: the calling MMSI as the name, altitude 0, flags 0, the distress or
// other-call symbol, and, where the call gives them, the position, the time
// of the call on today's date and the nature of distress as the comment;
// what the call does not give stays as the caller had it. kDscRejected (and
// the waypoint untouched), kDscExpansionFollows or kDscComplete.
int32_t ParseDscDistress(tWaypoint& waypoint, const tString& sentence, const tDateTime& now);

// DSE for the pending distress waypoint: 0, with nothing changed, when it
// expands another station's call; otherwise the enhanced position and the
// comment lines are applied and the result is kDseMoreFollow or kDseLast.
int32_t ParseDscExpansion(tWaypoint& pending, const tString& sentence);

}  // namespace positioning
