#include "positioning/nmea_output.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "kernel/numeric.h"

namespace positioning {

namespace {

constexpr double kTenthsPerRadian = 572.9577951308232;
constexpr double kDegreesPerRadian = 57.29577951308232;
// Ten-thousandths of an arc-minute per radian.
constexpr double kLatLonUnitsPerRadian = 34377467.70784939;
constexpr double kMetresPerFoot = 0.3048;

void AppendText(tString& s, const char* text) {
  for (; *text != '\0'; ++text) s.AppendChar(*text);
}

// Decimal digits of a value >= 0, zero-filled to at least width digits and
// never cut.
void AppendDigits(tString& s, int64_t value, int width) {
  char digits[24];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value > 0);
  for (int i = n; i < width; ++i) s.AppendChar('0');
  while (n > 0) s.AppendChar(digits[--n]);
}

// value >= 0 in units of 10^-decimals: integer part, ".", the decimals.
void AppendFixed(tString& s, int64_t value, int decimals) {
  int64_t scale = 1;
  for (int i = 0; i < decimals; ++i) scale *= 10;
  AppendDigits(s, value / scale, 1);
  s.AppendChar('.');
  AppendDigits(s, value % scale, decimals);
}

int32_t Clamp(int32_t v, int32_t low, int32_t high) {
  return std::clamp(v, low, high);
}

void AppendCrossTrack(tString& s, double nauticalMiles) {
  const int32_t v = Clamp(RoundToInt(nauticalMiles * 100.0), -999, 999);
  AppendFixed(s, std::abs(v), 2);
  AppendText(s, v < 0 ? ",R" : ",L");
}

// Range, speed and DOP have no sign: a negative value, which only a malformed
// input can give, is written as 0.
void AppendRange(tString& s, double nauticalMiles) {
  AppendFixed(s, Clamp(RoundToInt(nauticalMiles * 100.0), 0, 99999), 2);
}

void AppendAngle(tString& s, double radians) {
  int32_t v = RoundToInt(radians * kTenthsPerRadian) % 3600;
  if (v < 0) v += 3600;
  AppendFixed(s, v, 1);
}

void AppendDegrees(tString& s, double radians) {
  s.AppendInt(RoundToInt(radians * kDegreesPerRadian));
}

// An azimuth in whole degrees, 0 .. 359: one that rounds up to a whole
// turn is north, 0, as listeners expect of the field.
void AppendAzimuthDegrees(tString& s, double radians) {
  if (radians < 0) radians += kTwoPi;
  int32_t v = RoundToInt(radians * kDegreesPerRadian) % 360;
  if (v < 0) v += 360;
  s.AppendInt(v);
}

void AppendSpeed(tString& s, double knots) {
  AppendFixed(s, Clamp(RoundToInt(knots * 10.0), 0, 9999), 1);
}

void AppendSignedSpeed(tString& s, double knots) {
  const int32_t v = Clamp(RoundToInt(knots * 10.0), -9999, 9999);
  if (v < 0) s.AppendChar('-');
  AppendFixed(s, std::abs(v), 1);
}

// A fix time read from a receiver's "59.6" seconds holds 60 seconds; no
// listener takes a seconds field of 60 (gpsd and chart plotters refuse the
// sentence), so the second is carried into the minute, and on into the
// hour and the date where it must be.
tDateTime CarriedTime(const tDateTime& time) {
  if (time.seconds < 60) return time;
  tDateTime carried(time.ToSeconds());
  carried.numericDate = time.numericDate;
  return carried;
}

void AppendTime(tString& s, const tDateTime& fixTime) {
  const tDateTime time = CarriedTime(fixTime);
  AppendDigits(s, std::clamp<int16_t>(time.hours, 0, 99), 2);
  AppendDigits(s, std::clamp<int16_t>(time.minutes, 0, 99), 2);
  AppendDigits(s, std::clamp<int16_t>(time.seconds, 0, 99), 2);
}

void AppendDate(tString& s, const tDateTime& fixTime) {
  const tDateTime time = CarriedTime(fixTime);
  AppendDigits(s, std::clamp<int16_t>(time.day, 0, 99), 2);
  AppendDigits(s, std::clamp<int16_t>(time.month, 0, 99), 2);
  AppendDigits(s, ((time.year % 100) + 100) % 100, 2);
}

void AppendCoordinate(tString& s, double radians, int degreeDigits, char positive, char negative) {
  const int64_t v = RoundToInt(radians * kLatLonUnitsPerRadian);
  const int64_t magnitude = v < 0 ? -v : v;
  AppendDigits(s, magnitude / 600000, degreeDigits);
  AppendDigits(s, magnitude % 600000 / 10000, 2);
  s.AppendChar('.');
  AppendDigits(s, magnitude % 10000, 4);
  s.AppendChar(',');
  s.AppendChar(v >= 0 ? positive : negative);
}

void AppendLatLon(tString& s, const tGeoPos& geo) {
  AppendCoordinate(s, geo.latitude, 2, 'N', 'S');
  s.AppendChar(',');
  AppendCoordinate(s, geo.longitude, 3, 'E', 'W');
}

void AppendDop(tString& s, double dop) {
  AppendFixed(s, Clamp(RoundToInt(dop * 100.0), 0, 9999), 2);
}

void AppendMetres(tString& s, double feet) {
  s.AppendInt(std::min(RoundToInt(feet * kMetresPerFoot), 99999));
}

// A name goes into a field as it is, except for the characters that delimit
// sentences and fields: a "," or "*" in a waypoint name would shift every
// later field of the sentence for the listener (an autopilot steering by the
// APB), so they and their kin become "_".
void AppendName(tString& s, const tString& name) {
  for (int i = 0; i < name.Length(); ++i) {
    const tUnit unit = name.At(i);
    switch (UnitChar(unit)) {
      case ',':
      case '*':
      case '$':
      case '!':
      case '\\':
      case '^':
      case '~':
      case '\r':
      case '\n':
        s.AppendChar('_');
        break;
      default:
        s.AppendUnit(unit);
    }
  }
}

// The route index of a leg end as a waypoint identifier; empty for none.
void AppendLegIndex(tString& s, int32_t index) {
  if (index >= 0) s.AppendInt(index + 1);
}

void Start(tString& out, const char* head) {
  out.Clear();
  if (out.Capacity() < 96) out.SetCapacity(96);
  AppendText(out, head);
}

// Writes a sentence field by field: Next puts the "," in front of the next
// field and hands back the text to append it to.
class tSentence {
 public:
  tSentence(tString& out, const char* head) : out_(out) { Start(out, head); }
  tString& Next() {
    out_.AppendChar(',');
    return out_;
  }

 private:
  tString& out_;
};

const char* ValidLetter(bool valid) {
  return valid ? "A" : "V";
}

template <void (*kAppend)(tString&, double)>
tString Formatted(double value) {
  tString s;
  kAppend(s, value);
  return s;
}

}  // namespace

tString FormatNmeaCrossTrack(double nauticalMiles) {
  return Formatted<AppendCrossTrack>(nauticalMiles);
}
tString FormatNmeaRange(double nauticalMiles) {
  return Formatted<AppendRange>(nauticalMiles);
}
tString FormatNmeaAngle(double radians) {
  return Formatted<AppendAngle>(radians);
}
tString FormatNmeaDegrees(double radians) {
  return Formatted<AppendDegrees>(radians);
}
tString FormatNmeaSpeed(double knots) {
  return Formatted<AppendSpeed>(knots);
}
tString FormatNmeaSignedSpeed(double knots) {
  return Formatted<AppendSignedSpeed>(knots);
}
tString FormatNmeaDop(double dop) {
  return Formatted<AppendDop>(dop);
}
tString FormatNmeaMetres(double feet) {
  return Formatted<AppendMetres>(feet);
}

tString FormatNmeaTime(const tDateTime& time) {
  tString s;
  AppendTime(s, time);
  return s;
}

tString FormatNmeaDate(const tDateTime& time) {
  tString s;
  AppendDate(s, time);
  return s;
}

tString FormatNmeaLatLon(const tGeoPos& geo) {
  tString s;
  AppendLatLon(s, geo);
  return s;
}

void BuildNmeaApb(const tNmeaOutputData& data, tString& out) {
  if (!data.navigating) {
    Start(out, "$GPAPB,,,,,,,,,,,,,,");
    return;
  }
  tSentence s(out, "$GPAPB");
  AppendText(s.Next(), data.simulated || !data.fixValid ? "V" : "A");
  AppendText(s.Next(), data.simulated ? "V" : "A");
  AppendCrossTrack(s.Next(), data.crossTrack);
  AppendText(s.Next(), "N");
  AppendText(s.Next(), ValidLetter(data.inArrivalCircle));
  AppendText(s.Next(), ValidLetter(data.destinationPassed));
  AppendAngle(s.Next(), data.desiredCourse);
  AppendText(s.Next(), "T");
  if (data.legDestination >= 0) {
    AppendLegIndex(s.Next(), data.legDestination);
  } else {
    AppendName(s.Next(), data.destinationName);
  }
  AppendAngle(s.Next(), data.bearing);
  AppendText(s.Next(), "T");
  // Off the leg by more than the distance left, head for the destination;
  // otherwise turn 45 degrees back toward the leg line.
  const double steer = std::abs(data.crossTrack) > data.distance
                           ? data.bearing
                           : data.desiredCourse + (data.crossTrack < 0 ? kPi / 4 : -kPi / 4);
  AppendAngle(s.Next(), steer);
  AppendText(s.Next(), "T");
  const char* mode = data.simulated                       ? "S"
                     : data.fixValid && data.differential ? "D"
                     : data.fixValid                      ? "A"
                                                          : "V";
  AppendText(s.Next(), mode);
}

void BuildNmeaGll(const tNmeaOutputData& data, tString& out) {
  tSentence s(out, "$GPGLL");
  AppendLatLon(s.Next(), data.position);
  AppendTime(s.Next(), data.time);
  AppendText(s.Next(), ValidLetter(data.fixValid));
}

void BuildNmeaRmb(const tNmeaOutputData& data, tString& out) {
  if (!data.navigating) {
    Start(out, "$GPRMB,,,,,,,,,,,,,");
    return;
  }
  tSentence s(out, "$GPRMB");
  AppendText(s.Next(), ValidLetter(data.fixValid));
  AppendCrossTrack(s.Next(), data.crossTrack);
  AppendLegIndex(s.Next(), data.legOrigin);
  AppendLegIndex(s.Next(), data.legDestination);
  AppendLatLon(s.Next(), data.destination);
  AppendRange(s.Next(), data.distance);
  AppendAngle(s.Next(), data.bearing);
  AppendSignedSpeed(s.Next(), data.velocityMadeGood);
  AppendText(s.Next(), ValidLetter(data.inArrivalCircle || data.destinationPassed));
}

void BuildNmeaRmc(const tNmeaOutputData& data, tString& out) {
  tSentence s(out, "$GPRMC");
  AppendTime(s.Next(), data.time);
  AppendText(s.Next(), ValidLetter(data.fixValid));
  AppendLatLon(s.Next(), data.position);
  AppendSpeed(s.Next(), data.speed);
  AppendAngle(s.Next(), data.track);
  AppendDate(s.Next(), data.time);
  AppendAngle(s.Next(), std::abs(data.magneticVariation));
  AppendText(s.Next(), data.magneticVariation < 0 ? "W" : "E");
}

void BuildNmeaGga(const tNmeaOutputData& data, tString& out) {
  tSentence s(out, "$GPGGA");
  AppendTime(s.Next(), data.time);
  AppendLatLon(s.Next(), data.position);
  AppendText(s.Next(), !data.fixValid ? "0" : data.differential ? "2" : "1");
  int32_t used = 0;
  for (const tGpsChannel& channel : data.channels) used += channel.usedB != 0;
  s.Next().AppendInt(used);
  AppendDop(s.Next(), data.precision.hdop);
  AppendMetres(s.Next(), data.altitude);
  AppendText(s.Next(), "M");
  s.Next();  // geoid separation and its unit: not known
  s.Next();
  // Age and station only for a differential fix.
  tString& age = s.Next();
  if (data.differential) age.AppendInt(data.dgpsAge);
  tString& station = s.Next();
  if (data.differential) station.AppendInt(data.dgpsStation);
}

void BuildNmeaGsa(const tNmeaOutputData& data, tString& out) {
  tSentence s(out, "$GPGSA");
  AppendText(s.Next(), "A");
  AppendText(s.Next(), !data.fixValid ? "1" : data.altitudeValid ? "3" : "2");
  for (const tGpsChannel& channel : data.channels) {
    tString& field = s.Next();
    if (channel.usedB) field.AppendInt(channel.prn);
  }
  AppendDop(s.Next(), data.precision.pdop);
  AppendDop(s.Next(), data.precision.hdop);
  AppendDop(s.Next(), data.precision.vdop);
}

void BuildNmeaGsv(const tNmeaOutputData& data, tString (&out)[kNmeaGsvTexts]) {
  for (tString& text : out) text.Clear();
  if (data.satellitesInView <= 0) {
    Start(out[0], "$GPGSV,1,1,0");
    return;
  }
  const int n = std::min<int>(data.satellitesInView, kGpsChannelCount);
  const int sentences = (n + 3) / 4;
  for (int k = 0; k < sentences; ++k) {
    tSentence s(out[k], "$GPGSV");
    s.Next().AppendInt(sentences);
    s.Next().AppendInt(k + 1);
    s.Next().AppendInt(data.satellitesInView);
    for (int i = k * 4; i < std::min(n, k * 4 + 4); ++i) {
      const tGpsSatellite& satellite = data.satellites[i];
      s.Next().AppendInt(satellite.prn);
      tString& elevation = s.Next();
      if (satellite.elevation > 0) AppendDegrees(elevation, satellite.elevation);
      AppendAzimuthDegrees(s.Next(), satellite.azimuth);
      // The signal of a satellite in the solution only.
      tString& snr = s.Next();
      const tGpsChannel* channel =
          std::find_if(std::begin(data.channels), std::end(data.channels),
                       [&](const tGpsChannel& c) { return c.prn == satellite.prn; });
      if (channel != std::end(data.channels) && channel->usedA) snr.AppendInt(channel->snr);
    }
  }
}

}  // namespace positioning
