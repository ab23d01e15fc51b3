/*
 * Turns received DSC and DSE sentences into plain records and comment text for a waypoint. Both
 * decoders walk their sentence once with a field cursor, so reads must stay in the order of the
 * sentence's fields, and a part read applies to the field read last. The decoders share no state:
 * a call yields a position in whole minutes, an expansion yields the fraction of a minute to add,
 * and ApplyEnhancedPosition joins the two.
 */
#include "positioning/nmea_dsc.h"

#include "positioning/nmea_codec.h"

namespace positioning {

using namespace nmea_detail;

namespace {

// Radians per unit of 0.0001 arc-minute.
constexpr double kRadiansPerExtraUnit = 0.0001 / 60.0 * kDegree;

// Codes without a case of their own, such as 7 and 11, get the undesignated text. The results are
// string literals, so a caller has nothing to free.
const char* NatureOfDistress(int32_t code) {
  switch (code) {
    case 0:
      return "Fire, explosion";
    case 1:
      return "Flooding";
    case 2:
      return "Collision";
    case 3:
      return "Grounding";
    case 4:
      return "Listing, in danger of capsizing";
    case 5:
      return "Sinking";
    case 6:
      return "Disabled and adrift";
    case 8:
      return "Abandoning Ship";
    case 9:
      return "Piracy/Armed robbery attack";
    case 10:
      return "Man Over Board";
    case 12:
      return "EPIRB emission";
    default:
      return "Undesignated distress";
  }
}

void AppendText(tString& s, const char* text) {
  for (; *text != '\0'; ++text) s.AppendChar(*text);
}

// qddmmdddmm. Returns false when the position is out of range; hasPosition
// stays false for the digits that say "no position".
bool ReadDscPosition(tFieldCursor& fields, const tString& field, tDscCall& call) {
  if (Equals(field, "9999999999")) return true;
  // The digits are cut from the field the cursor read last, so no other field may be read before
  // this. For example 1475207122 splits into quadrant 1, 47 degrees 52 minutes and 071 degrees 22
  // minutes: about 47.867 north, 71.367 west.
  const int32_t quadrant = fields.PartLong(0, 0);
  const int32_t latDegrees = fields.PartLong(1, 2);
  const int32_t latMinutes = fields.PartLong(3, 4);
  const int32_t lonDegrees = fields.PartLong(5, 7);
  const int32_t lonMinutes = fields.PartLong(8, 9);
  // The limits are tested before anything is written, so a rejected position leaves the call's
  // position and hasPosition untouched.
  if (latDegrees < 0 || latDegrees >= 90 || lonDegrees < 0 || lonDegrees > 180 || latMinutes < 0 ||
      latMinutes > 60 || lonMinutes < 0 || lonMinutes > 60) {
    return false;
  }
  const double latitude = (latDegrees + latMinutes / 60.0) * kDegree;
  const double longitude = (lonDegrees + lonMinutes / 60.0) * kDegree;
  call.position.latitude = quadrant & 2 ? -latitude : latitude;
  call.position.longitude = quadrant & 1 ? -longitude : longitude;
  call.hasPosition = true;
  return true;
}

// The sign holds the hemisphere, so extra minutes must enlarge the magnitude: 47 degrees 52
// minutes south plus 5000 units (half a minute) becomes 47 degrees 52.5 minutes south.
double AwayFromZero(double value, double amount) {
  return value > 0 ? value + amount : value - amount;
}

}  // namespace

// A rejection returns at once: members set before it keep their new values, while the time and
// comment still hold whatever the caller passed in.
int32_t DecodeDscCall(const tString& sentence, tDscCall& call) {
  tFieldCursor fields(sentence);
  fields.Skip();  // format specifier
  call.name = fields.Next();
  if (call.name.IsEmpty()) return kDscRejected;
  call.symbol = Equals(fields.Field(), "12") ? kDistressSymbol : kOtherCallSymbol;
  // Taken as a copy because the text is built only after later reads have overwritten the cursor's
  // buffer.
  const tString nature = fields.Next();
  fields.Skip();  // type of communication

  call.hasPosition = false;
  const tString& position = fields.Field();
  if (position.Length() == 10 && !ReadDscPosition(fields, position, call)) return kDscRejected;

  call.hasTime = false;
  if (fields.Field().Length() == 4) {
    const int32_t hour = fields.PartLong(0, 1);
    const int32_t minute = fields.PartLong(2, 3);
    // A time of day only; "8888" (no time) and other digits leave the call
    // without one rather than dated days later.
    if (hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59) {
      call.hasTime = true;
      call.hour = static_cast<int16_t>(hour);
      call.minute = static_cast<int16_t>(minute);
    }
  }
  fields.Skip();  // MMSI of the ship in distress
  fields.Skip();  // nature
  fields.Skip();  // acknowledgement

  call.comment.Clear();
  if (nature.Length() == 2) AppendText(call.comment, NatureOfDistress(nature.ToLong()));
  return IsChar(fields.Field(), 0, 'E') ? kDscExpansionFollows : kDscComplete;
}

int32_t DecodeDscExpansion(const tString& sentence, tDscExpansion& expansion) {
  tFieldCursor fields(sentence);
  const int32_t total = fields.Long();
  const int32_t number = fields.Long();
  fields.Skip();  // query or reply
  expansion.mmsi = fields.Next();
  expansion.hasEnhancedPosition = false;
  expansion.extraLatitude = 0;
  expansion.extraLongitude = 0;
  expansion.commentTail.Clear();
  // The cursor rests on the delimiter after the last field read, so "*" here means that the pairs
  // are used up.
  for (int pair = 0; pair < 10 && fields.CurrentChar() != '*'; ++pair) {
    const int before = fields.Position();
    const int32_t code = fields.Long();
    // A missing field also reads as 0, which would pass for code 0 and flag an enhanced position;
    // only an unmoved cursor tells the two apart.
    if (fields.Position() == before) break;  // no further field
    const tString& data = fields.Field();
    switch (code) {
      case 0:
        expansion.hasEnhancedPosition = true;
        // Eight digits hold both fractions: 12345678 adds 0.1234 minute of latitude and 0.5678
        // minute of longitude.
        expansion.extraLatitude += fields.PartLong(0, 3);
        expansion.extraLongitude += fields.PartLong(4, 7);
        break;
      case 2:
        AppendText(expansion.commentTail, "\nVessel Speed:  ");
        expansion.commentTail.Append(data.Mid(0, data.Length() - 2));
        AppendText(expansion.commentTail, " Knots");
        break;
      case 3:
        AppendText(expansion.commentTail, "\nVessel Course(true):  ");
        expansion.commentTail.Append(data.Mid(0, data.Length() - 2));
        AppendText(expansion.commentTail, " Degs");
        break;
      case 6:
        AppendText(expansion.commentTail, "\nNumber of People on vessel:  ");
        expansion.commentTail.Append(data);
        break;
      default:
        break;
    }
  }
  // Sentence 1 of 2 reports that more follow, 2 of 2 that it is the last. If both numbers are
  // empty they read 0 and count as the last.
  return number < total ? kDseMoreFollow : kDseLast;
}

// The extras are angles, so they are added in radians between two projections. hasEnhancedPosition
// is not consulted; extras of 0 move nothing.
tMercatorPos ApplyEnhancedPosition(const tMercatorPos& position, const tDscExpansion& expansion) {
  tGeoPos geo = MercatorToGeo(position);
  geo.latitude = AwayFromZero(geo.latitude, expansion.extraLatitude * kRadiansPerExtraUnit);
  geo.longitude = AwayFromZero(geo.longitude, expansion.extraLongitude * kRadiansPerExtraUnit);
  tMercatorPos moved = GeoToMercator(geo);
  // The added minutes can carry a longitude near 180 degrees across the antimeridian.
  WrapMercatorX(moved);
  return moved;
}

}  // namespace positioning
