#include "positioning/nmea_fix.h"

#include <algorithm>

#include "kernel/numeric.h"

namespace positioning {

using namespace nmea_detail;

namespace {

constexpr double kFeetPerMetre = 3.2808398950131235;

int16_t ReadShort(tFieldCursor& fields) {
  return SaturateToShort(fields.Next().ToLong());
}

// The receiver's proprietary status: its error estimate, one satellite that
// the GSV set may not list, and its version text.
struct tExtension {
  int16_t prn = 0;
  double elevation = 0;  // radians
  double azimuth = 0;
  int16_t snr = 0;
};

tExtension ReadExtension(const tString& sentence, tNmeaFixData& out) {
  tFieldCursor fields(sentence);
  tExtension extra;
  out.epe = fields.Next().ToDouble();
  extra.prn = ReadShort(fields);
  extra.elevation = fields.Next().ToDouble() * kDegree;
  extra.azimuth = fields.Next().ToDouble() * kDegree;
  extra.snr = ReadShort(fields);
  if (!sentence.IsEmpty()) {
    out.receiverVersion = fields.Next();
    if (!StartsWith(out.receiverVersion, "Build:")) out.receiverVersion = tString::FromText("Unknown");
  }
  return extra;
}

// Returns true when the RMC gave no valid position.
bool ReadRmc(const tString& sentence, tNmeaFixData& out, tGeoPos& position) {
  tGpsFix& fix = out.fix;
  fix.positionValid = 0;
  fix.altitudeValid = 0;
  fix.differential = 0;
  tFieldCursor fields(sentence);
  ReadTime(fields, out.time);
  if (Equals(fields.Next(), "A")) fix.positionValid = 1;
  const bool bad = ReadLatLon(fields, position);
  ReadSpeed(fields, fix.speed);
  ReadCourse(fields, fix.course);
  ReadDate(fields, out.time);
  return bad;
}

// Returns true when the GGA gave no valid position; altitudeGiven tells
// whether it carried an altitude.
bool ReadGga(const tString& sentence, tNmeaFixData& out, tGeoPos& position, bool& altitudeGiven) {
  tGpsFix& fix = out.fix;
  tFieldCursor fields(sentence);
  fields.Skip();  // time: the RMC's is used
  const bool bad = ReadLatLon(fields, position);
  fix.differential = fields.Next().ToLong() == 2 ? 1 : 0;
  fields.Skip();  // satellites used
  out.precision.hdop = fields.Next().ToFloat();
  altitudeGiven = false;
  const tString altitude = fields.Next();
  if (!altitude.IsEmpty()) {
    fix.altitude = altitude.ToDouble() * kFeetPerMetre;
    altitudeGiven = true;
  }
  fields.Skip();  // "M"
  const tString separation = fields.Next();
  if (!separation.IsEmpty()) fix.altitude -= separation.ToDouble() * kFeetPerMetre;
  fields.Skip();  // "M"
  out.dgpsAge = ReadShort(fields);
  out.dgpsStation = ReadShort(fields);
  return bad;
}

// Returns the number of satellites stored.
int ReadGsv(const tString (&sentences)[kNmeaSlotCount], tNmeaFixData& out) {
  for (int i = 0; i < kGpsChannelCount; ++i) {
    out.channels[i] = tGpsChannel();
    out.satellites[i] = tGpsSatellite();
  }
  out.satellitesInView = 0;
  // Only messages 1 to 4 have slots, whatever number the set announces.
  tFieldCursor first(sentences[kNmeaGsv1]);
  const int32_t messages = std::min<int32_t>(first.Next().ToLong(), kNmeaGsvMessages);
  for (int32_t m = 0; m < messages; ++m) {
    if (sentences[kNmeaGsv1 + m].IsEmpty()) return 0;
  }
  int stored = 0;
  for (int32_t m = 0; m < messages; ++m) {
    tFieldCursor fields(sentences[kNmeaGsv1 + m]);
    fields.Skip();  // number of messages
    fields.Skip();  // message number
    out.satellitesInView = ReadShort(fields);
    while (stored < kGpsChannelCount) {
      const tString prn = fields.Next();
      if (prn.IsEmpty()) break;
      tGpsSatellite& satellite = out.satellites[stored];
      tGpsChannel& channel = out.channels[stored];
      satellite.prn = SaturateToShort(prn.ToLong());
      satellite.elevation = fields.Next().ToDouble() * kDegree;
      satellite.azimuth = fields.Next().ToDouble() * kDegree;
      channel.prn = satellite.prn;
      channel.snr = ReadShort(fields);
      ++stored;
    }
  }
  return stored;
}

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

void MarkUsed(tGpsChannel& channel, int16_t prn, uint8_t differential) {
  channel.prn = prn;
  channel.usedA = 1;
  channel.usedB = 1;
  channel.dgps = differential;
}

void ReadGsa(const tString& sentence, bool altitudeGiven, int stored, tNmeaFixData& out) {
  tGpsFix& fix = out.fix;
  tFieldCursor fields(sentence);
  fields.Skip();  // selection mode
  switch (fields.Next().ToLong()) {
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
    const tString field = fields.Next();
    if (field.IsEmpty()) continue;
    const int16_t prn = SaturateToShort(field.ToLong());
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
  out.precision.pdop = fields.Next().ToFloat();
  // A receiver that sends no GSA (or one without DOPs) keeps the GGA's HDOP.
  const tString hdop = fields.Next();
  if (!hdop.IsEmpty()) out.precision.hdop = hdop.ToFloat();
  out.precision.vdop = fields.Next().ToFloat();
}

bool IsWithinOneTurn(const tGeoPos& geo) {
  return geo.latitude >= -kPi && geo.latitude <= kPi && geo.longitude >= -kPi && geo.longitude <= kPi;
}

}  // namespace

void ParseNmeaFix(const tString (&sentences)[kNmeaSlotCount], tNmeaFixMemory& memory, tNmeaFixData& out) {
  const tExtension extra = ReadExtension(sentences[kNmeaVne], out);

  tGeoPos rmcPosition, ggaPosition;
  const bool rmcBad = ReadRmc(sentences[kNmeaRmc], out, rmcPosition);
  bool altitudeGiven = false;
  const bool ggaBad = ReadGga(sentences[kNmeaGga], out, ggaPosition, altitudeGiven);

  int stored = ReadGsv(sentences, out);
  AddExtensionSatellite(extra, stored, out);
  ReadGsa(sentences[kNmeaGsa], altitudeGiven, stored, out);

  tGpsFix& fix = out.fix;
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
    memory.lastGoodPosition = position;
  } else {
    fix.position = memory.lastGoodPosition;
  }
}

}  // namespace positioning
