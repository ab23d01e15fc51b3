#include "positioning/nmea_codec.h"

#include <cstring>

#include "kernel/numeric.h"

namespace positioning {

namespace nmea_detail {

namespace {

int FindChar(const tString& s, char c, int from) {
  for (int i = from; i < s.Length(); ++i) {
    if (UnitChar(s.At(i)) == static_cast<uint8_t>(c)) return i;
  }
  return -1;
}

}  // namespace

bool IsChar(const tString& s, int index, char c) {
  return index >= 0 && index < s.Length() && UnitChar(s.At(index)) == static_cast<uint8_t>(c);
}

bool StartsWith(const tString& s, const char* text) {
  for (int i = 0; text[i] != '\0'; ++i) {
    if (!IsChar(s, i, text[i])) return false;
  }
  return true;
}

bool Equals(const tString& s, const char* text) {
  return static_cast<size_t>(s.Length()) == std::strlen(text) && StartsWith(s, text);
}

bool tFieldCursor::NextRange(int& first, int& end) {
  const int comma = FindChar(text_, ',', position_);
  if (comma < 0 || comma == text_.Length() - 1) return false;
  int delimiter = FindChar(text_, ',', comma + 1);
  if (delimiter < 0) delimiter = FindChar(text_, '*', comma + 1);
  if (delimiter < 0) delimiter = FindChar(text_, '\r', comma + 1);
  if (delimiter < 0) return false;
  first = comma + 1;
  end = delimiter;
  position_ = delimiter;
  return true;
}

tString tFieldCursor::Next() {
  int first = 0, end = 0;
  if (!NextRange(first, end)) return tString();
  return text_.Mid(first, end - 1);
}

uint8_t tFieldCursor::CurrentChar() const {
  return position_ < text_.Length() ? UnitChar(text_.At(position_)) : 0;
}

void ReadTime(tFieldCursor& fields, tDateTime& time) {
  const tString field = fields.Next();
  if (field.Length() < 6) return;
  time.hours = static_cast<int16_t>(field.Mid(0, 1).ToLong());
  time.minutes = static_cast<int16_t>(field.Mid(2, 3).ToLong());
  time.seconds = RoundToShort(field.Mid(4, field.Length() - 1).ToDouble());
}

void ReadDate(tFieldCursor& fields, tDateTime& time) {
  const tString field = fields.Next();
  if (field.Length() != 6) return;
  time.day = static_cast<int16_t>(field.Mid(0, 1).ToLong());
  time.month = static_cast<int16_t>(field.Mid(2, 3).ToLong());
  int32_t year = 1900 + field.Mid(4, 5).ToLong();
  if (year < 2000) year += 100;
  time.year = static_cast<int16_t>(year);
}

bool ReadLatLon(tFieldCursor& fields, tGeoPos& geo) {
  bool error = false;
  const tString latitude = fields.Next();
  if (latitude.Length() < 4) {
    fields.Skip();
    fields.Skip();
    fields.Skip();
    return true;
  }
  // A sign has no place in these fields; "-" in front of the degrees or the
  // minutes would otherwise pass the range tests and put the latitude beyond
  // a pole.
  const int32_t latDegrees = latitude.Mid(0, 1).ToLong();
  const double latMinutes = latitude.Mid(2, latitude.Length() - 1).ToDouble();
  bool latitudeGood = latDegrees >= 0 && latDegrees < 90 && latMinutes >= 0 && latMinutes <= 60;
  const tString north = fields.Next();
  const bool south = Equals(north, "S");
  if (!south && !Equals(north, "N")) latitudeGood = false;
  if (latitudeGood) {
    const double value = (latDegrees + latMinutes / 60.0) * kDegree;
    geo.latitude = south ? -value : value;
  } else {
    error = true;
  }

  const tString longitude = fields.Next();
  if (longitude.Length() < 4) {
    fields.Skip();
    return true;
  }
  const int32_t lonDegrees = longitude.Mid(0, 2).ToLong();
  const double lonMinutes = longitude.Mid(3, longitude.Length() - 1).ToDouble();
  bool longitudeGood = lonDegrees >= 0 && lonDegrees <= 180 && lonMinutes >= 0 && lonMinutes <= 60;
  const tString east = fields.Next();
  const bool west = Equals(east, "W");
  if (!west && !Equals(east, "E")) longitudeGood = false;
  if (longitudeGood) {
    const double value = (lonDegrees + lonMinutes / 60.0) * kDegree;
    geo.longitude = west ? -value : value;
  } else {
    error = true;
  }

  if (geo.latitude == 0 && geo.longitude == 0) error = true;
  return error;
}

void ReadSpeed(tFieldCursor& fields, double& knots) {
  const tString field = fields.Next();
  if (!field.IsEmpty()) knots = field.ToDouble();
}

void ReadCourse(tFieldCursor& fields, double& radians) {
  const tString field = fields.Next();
  if (!field.IsEmpty()) radians = field.ToDouble() * kDegree;
}

}  // namespace nmea_detail

using namespace nmea_detail;

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

bool IsLetterChar(uint8_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Reads the remaining fields as consumed: the parsers and the public readers
// share one implementation by wrapping the sentence in a cursor and cutting
// the consumed part off afterwards.
template <typename tRead>
void ConsumeWith(tString& sentence, tRead read) {
  tFieldCursor fields(sentence);
  read(fields);
  if (fields.Position() > 0) sentence.Delete(0, fields.Position() - 1);
}

}  // namespace

tString NmeaNextField(tString& sentence) {
  tString field;
  ConsumeWith(sentence, [&](tFieldCursor& fields) { field = fields.Next(); });
  return field;
}

bool IsNmeaChecksumValid(const tString& sentence) {
  if (!IsChar(sentence, 0, '$')) return false;
  uint8_t sum = 0;
  int i = 1;
  for (; i < sentence.Length(); ++i) {
    const uint8_t c = UnitChar(sentence.At(i));
    if (c == '*' || c == '\r') break;
    sum ^= c;
  }
  if (!IsChar(sentence, i, '*') || sentence.Length() - i < 5) return false;
  return IsChar(sentence, i + 1, kHexDigits[sum >> 4]) && IsChar(sentence, i + 2, kHexDigits[sum & 15]) &&
         IsChar(sentence, i + 3, '\r') && IsChar(sentence, i + 4, '\n');
}

void FinishNmeaSentence(tString& sentence) {
  uint8_t sum = 0;
  for (int i = 1; i < sentence.Length(); ++i) sum ^= UnitChar(sentence.At(i));
  sentence.AppendChar('*');
  sentence.AppendChar(kHexDigits[sum >> 4]);
  sentence.AppendChar(kHexDigits[sum & 15]);
  sentence.AppendChar('\r');
  sentence.AppendChar('\n');
}

int32_t DispatchNmeaSentence(const tString& sentence) {
  if (sentence.Length() <= 5) return kNmeaRejected;
  // A receiver test request is answered on the port, so it must pass the
  // same checks as everything else before it counts as one.
  if (!IsNmeaChecksumValid(sentence) || !IsLetterChar(UnitChar(sentence.At(1))) ||
      !IsLetterChar(UnitChar(sentence.At(2)))) {
    return kNmeaRejected;
  }
  struct tFormatter {
    char text[4];
    int32_t kind;
  };
  static constexpr tFormatter kFormatters[] = {
      {"WII", kNmeaWii}, {"WPL", kNmeaWpl}, {"RMC", kNmeaRmc}, {"GGA", kNmeaGga},
      {"GSA", kNmeaGsa}, {"GSV", kNmeaGsv1}, {"VNE", kNmeaVne}, {"VNT", kNmeaVnt},
      {"RF1", kNmeaRf1}, {"DSC", kNmeaDsc}, {"DSE", kNmeaDse}, {"DSI", kNmeaDsi},
      {"DSR", kNmeaDsr},
  };
  for (const tFormatter& f : kFormatters) {
    if (!IsChar(sentence, 3, f.text[0]) || !IsChar(sentence, 4, f.text[1]) ||
        !IsChar(sentence, 5, f.text[2])) {
      continue;
    }
    if (f.kind != kNmeaGsv1) return f.kind;
    tFieldCursor fields(sentence);
    const int32_t messages = fields.Next().ToLong();
    const int32_t m = fields.Next().ToLong() - 1;
    if (m >= 0 && m < kNmeaGsvMessages && m < messages) return kNmeaGsv1 + m;
    return kNmeaRejected;
  }
  return kNmeaRejected;
}

void ParseNmeaTime(tString& sentence, tDateTime& time) {
  ConsumeWith(sentence, [&](tFieldCursor& fields) { ReadTime(fields, time); });
}

void ParseNmeaDate(tString& sentence, tDateTime& time) {
  ConsumeWith(sentence, [&](tFieldCursor& fields) { ReadDate(fields, time); });
}

bool ParseNmeaLatLon(tString& sentence, tGeoPos& geo) {
  bool error = false;
  ConsumeWith(sentence, [&](tFieldCursor& fields) { error = ReadLatLon(fields, geo); });
  return error;
}

void ParseNmeaSpeed(tString& sentence, double& knots) {
  ConsumeWith(sentence, [&](tFieldCursor& fields) { ReadSpeed(fields, knots); });
}

void ParseNmeaCourse(tString& sentence, double& radians) {
  ConsumeWith(sentence, [&](tFieldCursor& fields) { ReadCourse(fields, radians); });
}

}  // namespace positioning
