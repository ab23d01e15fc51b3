/*
 * Fills the caller's waypoint from received sentences: a WPL gives a whole waypoint at once, while
 * a DSC call starts a distress waypoint that later DSE sentences refine. The caller must keep that
 * waypoint between sentences and pass it in again.
 */
#include "positioning/nmea_waypoints.h"

#include "positioning/nmea_codec.h"

namespace positioning {

using namespace nmea_detail;

namespace {

// A longitude a little past 180 degrees passes the field tests; the easting
// is brought back into the world as every stored position is.
tMercatorPos StoredPosition(const tGeoPos& geo) {
  tMercatorPos position = GeoToMercator(geo);
  WrapMercatorX(position);
  return position;
}

}  // namespace

bool ParseNmeaWaypoint(tWaypoint& waypoint, const tString& sentence, const tDateTime& now) {
  tFieldCursor fields(sentence);
  tGeoPos geo;
  // ReadLatLon answers true on failure, so this must stay ahead of the first assignment to the
  // waypoint.
  if (ReadLatLon(fields, geo)) return true;
  waypoint.position = StoredPosition(geo);
  waypoint.altitude = 0;
  waypoint.name = fields.Next();
  waypoint.comment = tString();
  waypoint.symbol = kReceivedWaypointSymbol;
  waypoint.flags = 0;
  waypoint.creationTime = now.ToSeconds();
  return false;
}

int32_t ParseDscDistress(tWaypoint& waypoint, const tString& sentence, const tDateTime& now) {
  tDscCall call;
  const int32_t result = DecodeDscCall(sentence, call);
  if (result == kDscRejected) return result;
  waypoint.altitude = 0;
  waypoint.flags = 0;
  waypoint.name = call.name;
  waypoint.symbol = call.symbol;
  if (call.hasPosition) waypoint.position = StoredPosition(call.position);
  if (call.hasTime) {
    tDateTime time = now;
    time.hours = call.hour;
    time.minutes = call.minute;
    time.seconds = 0;
    waypoint.creationTime = time.ToSeconds();
  }
  if (!call.comment.IsEmpty()) waypoint.comment = call.comment;
  return result;
}

int32_t ParseDscExpansion(tWaypoint& pending, const tString& sentence) {
  tDscExpansion expansion;
  const int32_t result = DecodeDscExpansion(sentence, expansion);
  // The name is the key here: ParseDscDistress stored the caller's MMSI in it, so a waypoint
  // renamed in the meantime no longer matches its expansions.
  if (expansion.mmsi.IsDifferent(pending.name)) return 0;
  if (expansion.hasEnhancedPosition)
    pending.position = ApplyEnhancedPosition(pending.position, expansion);
  // Appending lets the text of several expansions build up behind the comment that the call itself
  // gave.
  pending.comment.Append(expansion.commentTail);
  return result;
}

}  // namespace positioning
