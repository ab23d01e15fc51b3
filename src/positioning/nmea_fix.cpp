/*
 * Builds one fix record from the stored sentences, with a single cursor that is reset for each of
 * them. The order of the readers matters: the RMC clears the flags, the GGA then decides the
 * differential flag, the GSV set rebuilds the satellite tables, and the GSA marks entries in those
 * tables and can withdraw validity. Only after that is a position chosen, from the RMC, the GGA or
 * the caller's memory of the last good one. Output that a reader leaves alone keeps its value from
 * the previous call.
 */
#include "positioning/nmea_fix.h"

#include <algorithm>

#include "kernel/numeric.h"

namespace positioning {

using namespace nmea_detail;

namespace {

// Altitudes arrive in metres and are kept in feet.
constexpr double kFeetPerMetre = 3.2808398950131235;

// Limits an oversized number to the 16-bit range instead of letting it wrap: 70000 becomes 32767.
int16_t ReadShort(tFieldCursor& fields) {
  return SaturateToShort(fields.Long());
}

// The receiver's proprietary status: its error estimate, one satellite that
// the GSV set may not list, and its version text.
struct tExtension {
  // Stays 0 when the sentence is empty or names no satellite, and AddExtensionSatellite then adds
  // nothing.
  int16_t prn = 0;
  double elevation = 0;  // radians
  double azimuth = 0;
  int16_t snr = 0;
};

// The satellite is returned rather than stored, because ReadGsv clears the tables later.
tExtension ReadExtension(tFieldCursor& fields, const tString& sentence, tNmeaFixData& out) {
  fields.Reset(sentence);
  tExtension extra;
  out.epe = fields.Double();
  extra.prn = ReadShort(fields);
  extra.elevation = fields.Double() * kDegree;
  extra.azimuth = fields.Double() * kDegree;
  extra.snr = ReadShort(fields);
  // Without a stored sentence the version from an earlier call is kept, whereas the error estimate
  // above has already become 0.
  if (!sentence.IsEmpty()) {
    out.receiverVersion = fields.Next();
    if (!StartsWith(out.receiverVersion, "Build:"))
      out.receiverVersion = tString::FromText("Unknown");
  }
  return extra;
}

// Returns true when the RMC gave no valid position.
bool ReadRmc(tFieldCursor& fields, const tString& sentence, tNmeaFixData& out, tGeoPos& position) {
  tGpsFix& fix = out.fix;
  // Validity must be earned again on each call: the status letter below sets the position flag,
  // and only a GSA reporting mode 3 sets the altitude flag.
  fix.positionValid = 0;
  fix.altitudeValid = 0;
  fix.differential = 0;
  fields.Reset(sentence);
  ReadTime(fields, out.time);
  if (Equals(fields.Field(), "A")) fix.positionValid = 1;
  // The coordinates are judged apart from the status letter, so a sentence with status "V" can
  // still supply a position while positionValid stays 0.
  const bool bad = ReadLatLon(fields, position);
  ReadSpeed(fields, fix.speed);
  ReadCourse(fields, fix.course);
  ReadDate(fields, out.time);
  return bad;
}

// Returns true when the GGA gave no valid position; altitudeGiven tells
// whether it carried an altitude.
bool ReadGga(tFieldCursor& fields, const tString& sentence, tNmeaFixData& out, tGeoPos& position,
             bool& altitudeGiven) {
  tGpsFix& fix = out.fix;
  fields.Reset(sentence);
  fields.Skip();  // time: the RMC's is used
  const bool bad = ReadLatLon(fields, position);
  // Only quality 2 counts as differential. An empty sentence reads 0 and so clears the flag.
  fix.differential = fields.Long() == 2 ? 1 : 0;
  fields.Skip();  // satellites used
  out.precision.hdop = static_cast<float>(fields.Double());
  altitudeGiven = false;
  const tString& altitude = fields.Field();
  // An empty field leaves the previous altitude in place, and altitudeGiven then keeps ReadGsa
  // from declaring it valid. For example 100 metres is stored as about 328.08 feet.
  if (!altitude.IsEmpty()) {
    fix.altitude = altitude.ToDouble() * kFeetPerMetre;
    altitudeGiven = true;
  }
  // Field 9 is already above mean sea level; the geoid separation that
  // follows tells the ellipsoid's height and is not taken off again.
  fields.Skip();  // "M"
  fields.Skip();  // geoid separation
  fields.Skip();  // "M"
  out.dgpsAge = ReadShort(fields);
  out.dgpsStation = ReadShort(fields);
  return bad;
}

// Returns the number of satellites stored.
int ReadGsv(tFieldCursor& fields, const tString (&sentences)[kNmeaSlotCount], tNmeaFixData& out) {
  // Clearing first keeps satellites of an earlier set from surviving in entries that this set does
  // not fill.
  for (int i = 0; i < kGpsChannelCount; ++i) {
    out.channels[i] = tGpsChannel();
    out.satellites[i] = tGpsSatellite();
  }
  out.satellitesInView = 0;
  // Only messages 1 to 4 have slots, whatever number the set announces.
  fields.Reset(sentences[kNmeaGsv1]);
  const int32_t messages = std::min<int32_t>(fields.Long(), kNmeaGsvMessages);
  // One gap discards the whole set, leaving empty tables and a count of 0. With the first message
  // missing, the announced number reads 0 and both loops are passed over.
  for (int32_t m = 0; m < messages; ++m) {
    if (sentences[kNmeaGsv1 + m].IsEmpty()) return 0;
  }
  int stored = 0;
  for (int32_t m = 0; m < messages; ++m) {
    fields.Reset(sentences[kNmeaGsv1 + m]);
    fields.Skip();  // number of messages
    fields.Skip();  // message number
    out.satellitesInView = ReadShort(fields);
    // The index runs on across messages and is the same in both tables, so entry n of each
    // describes one satellite. An empty number or the end of the sentence ends the message; a full
    // table ends the storing.
    while (stored < kGpsChannelCount) {
      const tString& prn = fields.Field();
      if (prn.IsEmpty()) break;
      tGpsSatellite& satellite = out.satellites[stored];
      tGpsChannel& channel = out.channels[stored];
      // prn refers to the cursor's own buffer, so it must be converted before the next field is
      // read.
      satellite.prn = SaturateToShort(prn.ToLong());
      satellite.elevation = fields.Double() * kDegree;
      satellite.azimuth = fields.Double() * kDegree;
      channel.prn = satellite.prn;
      channel.snr = ReadShort(fields);
      ++stored;
    }
  }
  return stored;
}

// Runs after ReadGsv, whose clearing would wipe the entry, and after ReadGga, whose differential
// flag decides whether the satellite counts as used. Raising stored also makes ReadGsa match
// against the table, even when no GSV set was usable.
void AddExtensionSatellite(const tExtension& extra, int& stored, tNmeaFixData& out) {
  if (extra.prn <= 0 || stored >= kGpsChannelCount) return;
  tGpsSatellite& satellite = out.satellites[stored];
  tGpsChannel& channel = out.channels[stored];
  satellite.prn = extra.prn;
  satellite.elevation = extra.elevation;
  satellite.azimuth = extra.azimuth;
  channel.prn = extra.prn;
  channel.snr = extra.snr;
  channel.usedA = out.fix.differential;
  channel.usedB = out.fix.differential;
  ++stored;
  out.satellitesInView = SaturateToShort(int32_t(out.satellitesInView) + 1);
}

// Writes the number too, because ReadGsa also uses this on channels that are still blank.
void MarkUsed(tGpsChannel& channel, int16_t prn, uint8_t differential) {
  channel.prn = prn;
  channel.usedA = 1;
  channel.usedB = 1;
  channel.dgps = differential;
}

void ReadGsa(tFieldCursor& fields, const tString& sentence, bool altitudeGiven, int stored,
             tNmeaFixData& out) {
  tGpsFix& fix = out.fix;
  fields.Reset(sentence);
  fields.Skip();  // selection mode
  // Modes 2 and 3 never raise positionValid, which remains the RMC's decision. A missing sentence
  // reads 0 and leaves both flags alone.
  switch (fields.Long()) {
    case 1:
      fix.positionValid = 0;
      fix.altitudeValid = 0;
      break;
    case 2:
      fix.altitudeValid = 0;
      break;
    case 3:
      fix.altitudeValid = altitudeGiven ? 1 : 0;
      break;
    default:
      break;
  }
  for (int i = 0; i < kGpsChannelCount; ++i) {
    const tString& field = fields.Field();
    // Skips the blank without leaving the loop: all the satellite fields must be consumed so that
    // the DOPs are read from the right place.
    if (field.IsEmpty()) continue;
    const int16_t prn = SaturateToShort(field.ToLong());
    // With no satellite table, the GSA's own list fills it, each number at its own index: 05,
    // blank, 12 fills entries 0 and 2. Otherwise a number only marks the first channel that
    // already carries it, and an unlisted one is dropped.
    if (stored == 0) {
      MarkUsed(out.channels[i], prn, fix.differential);
      out.satellites[i].prn = prn;
      continue;
    }
    for (tGpsChannel& channel : out.channels) {
      if (channel.prn == prn) {
        MarkUsed(channel, prn, fix.differential);
        break;
      }
    }
  }
  out.precision.pdop = static_cast<float>(fields.Double());
  // A receiver that sends no GSA (or one without DOPs) keeps the GGA's HDOP.
  const tString& hdop = fields.Field();
  if (!hdop.IsEmpty()) out.precision.hdop = hdop.ToFloat();
  out.precision.vdop = static_cast<float>(fields.Double());
}

// Half a turn either way is allowed for both coordinates, so this is no check of latitude against
// 90 degrees. A NaN fails the comparisons and is refused as well.
bool IsWithinOneTurn(const tGeoPos& geo) {
  return geo.latitude >= -kPi && geo.latitude <= kPi && geo.longitude >= -kPi &&
         geo.longitude <= kPi;
}

}  // namespace

void ParseNmeaFix(const tString (&sentences)[kNmeaSlotCount], tNmeaFixMemory& memory,
                  tNmeaFixData& out) {
  tFieldCursor fields;
  const tExtension extra = ReadExtension(fields, sentences[kNmeaVne], out);

  // Kept apart from the fix because a bad sentence may still have written one of its two
  // coordinates.
  tGeoPos rmcPosition, ggaPosition;
  const bool rmcBad = ReadRmc(fields, sentences[kNmeaRmc], out, rmcPosition);
  bool altitudeGiven = false;
  const bool ggaBad = ReadGga(fields, sentences[kNmeaGga], out, ggaPosition, altitudeGiven);

  int stored = ReadGsv(fields, sentences, out);
  AddExtensionSatellite(extra, stored, out);
  ReadGsa(fields, sentences[kNmeaGsa], altitudeGiven, stored, out);

  tGpsFix& fix = out.fix;
  // The flags are cleared here, after ReadGsa, because that reader may have set altitudeValid.
  // Time, satellites and DOPs keep what was just read.
  if (rmcBad && ggaBad) {
    fix.positionValid = 0;
    fix.altitudeValid = 0;
    fix.differential = 0;
    fix.position = memory.lastGoodPosition;
    return;
  }
  const tGeoPos& position = rmcBad ? ggaPosition : rmcPosition;
  if (IsWithinOneTurn(position)) {
    fix.position = position;
    // Only a position that passed the range test is remembered, so the fallback never hands out a
    // refused one.
    memory.lastGoodPosition = position;
  } else {
    fix.position = memory.lastGoodPosition;
  }
}

}  // namespace positioning
