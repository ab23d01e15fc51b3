/*
 * Reads and checks comma-separated NMEA sentences and adds their checksum. A field cursor walks a
 * sentence without changing it, and the nmea_detail readers take times, dates, coordinates, speeds
 * and courses from it in field order. The public Parse functions wrap those same readers and then
 * cut the consumed text off the sentence, so successive calls must follow the order of its fields.
 * DispatchNmeaSentence only classifies a sentence, after its checksum has passed.
 */
#include "positioning/nmea_codec.h"

#include <algorithm>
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

tFieldCursor::tFieldCursor() {
  field_.SetCapacity(32);
  part_.SetCapacity(16);
}

void tFieldCursor::Reset(const tString& sentence) {
  // Only the address is kept, so the sentence must outlive the cursor's use and stay unchanged
  // meanwhile.
  text_ = &sentence;
  position_ = 0;
}

bool tFieldCursor::NextRange(int& first, int& end) {
  if (text_ == nullptr) return false;
  const tString& text = *text_;
  // position_ rests on the delimiter that ended the last field, which is also the comma that opens
  // the next. In "$GPWPL,4917.16,N*" the first call finds the comma at 6 and returns 7 to 14, the
  // second returns 15 to 16, and the third finds no comma and fails. A failed call leaves
  // position_ where it was.
  const int comma = FindChar(text, ',', position_);
  if (comma < 0 || comma == text.Length() - 1) return false;
  int delimiter = FindChar(text, ',', comma + 1);
  if (delimiter < 0) delimiter = FindChar(text, '*', comma + 1);
  if (delimiter < 0) delimiter = FindChar(text, '\r', comma + 1);
  if (delimiter < 0) return false;
  first = comma + 1;
  end = delimiter;
  position_ = delimiter;
  return true;
}

// An empty field and an exhausted sentence both give an empty string. The returned reference is to
// a buffer that the next call overwrites.
const tString& tFieldCursor::Field() {
  field_.Clear();
  int first = 0, end = 0;
  if (NextRange(first, end)) {
    for (int i = first; i < end; ++i) field_.AppendUnit(text_->At(i));
  }
  return field_;
}

// After a field this is the delimiter that ended it, so '*' or a carriage return marks the last
// one.
uint8_t tFieldCursor::CurrentChar() const {
  return text_ != nullptr && position_ < text_->Length() ? UnitChar(text_->At(position_)) : 0;
}

const tString& tFieldCursor::Part(int first, int last) {
  part_.Clear();
  for (int i = std::max(first, 0); i <= last && i < field_.Length(); ++i)
    part_.AppendUnit(field_.At(i));
  return part_;
}

int32_t tFieldCursor::PartLong(int first, int last) {
  return Part(first, last).ToLong();
}

double tFieldCursor::PartDouble(int first, int last) {
  return Part(first, last).ToDouble();
}

void ReadTime(tFieldCursor& fields, tDateTime& time) {
  const int length = fields.Field().Length();
  // A short field leaves time as it was, though the cursor has moved past it. For "123519.6" the
  // parts are 12, 35 and 19.6, and the seconds are rounded to a whole number.
  if (length < 6) return;
  time.hours = static_cast<int16_t>(fields.PartLong(0, 1));
  time.minutes = static_cast<int16_t>(fields.PartLong(2, 3));
  time.seconds = RoundToShort(fields.PartDouble(4, length - 1));
}

void ReadDate(tFieldCursor& fields, tDateTime& time) {
  if (fields.Field().Length() != 6) return;
  time.day = static_cast<int16_t>(fields.PartLong(0, 1));
  time.month = static_cast<int16_t>(fields.PartLong(2, 3));
  int32_t year = 1900 + fields.PartLong(4, 5);
  // Two plain digits always land in 2000..2099: 07 gives 1907 and then 2007.
  if (year < 2000) year += 100;
  time.year = static_cast<int16_t>(year);
}

namespace {

// One coordinate: degrees in the field's first degreeDigits units, minutes in
// the rest, then the hemisphere letter. Writes value and returns true when
// the coordinate passes its tests. A sign has no place in these fields: "-"
// in front of the degrees or the minutes would otherwise pass the range tests
// and put a latitude beyond a pole.
bool ReadCoordinate(tFieldCursor& fields, int length, int degreeDigits, int32_t maxDegrees,
                    const char* hemispheres, double& value) {
  // Degrees and minutes must be taken before the hemisphere is read, because that read replaces
  // the current field. "4916.45" splits into 49 and 16.45, which makes 49.27417 degrees.
  const int32_t degrees = fields.PartLong(0, degreeDigits - 1);
  const double minutes = fields.PartDouble(degreeDigits, length - 1);
  bool good = degrees >= 0 && degrees <= maxDegrees && minutes >= 0 && minutes <= 60;
  // Read even when the numbers are already bad, so that the cursor stays in step with the fields
  // that follow.
  const tString& hemisphere = fields.Field();
  const bool negative = hemisphere.Length() == 1 && IsChar(hemisphere, 0, hemispheres[1]);
  if (!negative && !(hemisphere.Length() == 1 && IsChar(hemisphere, 0, hemispheres[0])))
    good = false;
  if (good) {
    const double radians = (degrees + minutes / 60.0) * kDegree;
    value = negative ? -radians : radians;
  }
  return good;
}

}  // namespace

// Returns true for an error. Every path moves past all four fields, which is what the skips are
// for, so a caller can go on reading after a missing position. geo may be half updated on an
// error, since each coordinate is written as soon as it passes.
bool ReadLatLon(tFieldCursor& fields, tGeoPos& geo) {
  bool error = false;
  const int latitudeLength = fields.Field().Length();
  if (latitudeLength < 4) {
    fields.Skip();
    fields.Skip();
    fields.Skip();
    return true;
  }
  if (!ReadCoordinate(fields, latitudeLength, 2, 89, "NS", geo.latitude)) error = true;

  const int longitudeLength = fields.Field().Length();
  if (longitudeLength < 4) {
    fields.Skip();
    return true;
  }
  if (!ReadCoordinate(fields, longitudeLength, 3, 180, "EW", geo.longitude)) error = true;

  // Exactly zero for both is reported as an error even though each coordinate passed its own
  // tests.
  if (geo.latitude == 0 && geo.longitude == 0) error = true;
  return error;
}

void ReadSpeed(tFieldCursor& fields, double& knots) {
  const tString& field = fields.Field();
  // An empty field keeps the caller's value instead of setting it to zero.
  if (!field.IsEmpty()) knots = field.ToDouble();
}

void ReadCourse(tFieldCursor& fields, double& radians) {
  const tString& field = fields.Field();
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
  // The delimiter after the last field stays in the sentence, because the next call needs it as
  // its opening comma. Position 0 means nothing was consumed, so nothing is cut.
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
  // Five units must remain for the star, two hex digits, carriage return and line feed. Stopping
  // at a carriage return instead of a star fails here, and lower-case hex digits fail below.
  if (!IsChar(sentence, i, '*') || sentence.Length() - i < 5) return false;
  return IsChar(sentence, i + 1, kHexDigits[sum >> 4]) &&
         IsChar(sentence, i + 2, kHexDigits[sum & 15]) && IsChar(sentence, i + 3, '\r') &&
         IsChar(sentence, i + 4, '\n');
}

void FinishNmeaSentence(tString& sentence) {
  uint8_t sum = 0;
  // The sum skips the leading '$' and must be complete before the star is appended. A sum of 0x4A
  // is written as "4A".
  for (int i = 1; i < sentence.Length(); ++i) sum ^= UnitChar(sentence.At(i));
  sentence.AppendChar('*');
  sentence.AppendChar(kHexDigits[sum >> 4]);
  sentence.AppendChar(kHexDigits[sum & 15]);
  sentence.AppendChar('\r');
  sentence.AppendChar('\n');
}

int32_t DispatchNmeaSentence(const tString& sentence) {
  // The tests below read units 1 to 5: two talker letters, then the three-letter formatter.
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
      {"WII", kNmeaWii}, {"WPL", kNmeaWpl},  {"RMC", kNmeaRmc}, {"GGA", kNmeaGga},
      {"GSA", kNmeaGsa}, {"GSV", kNmeaGsv1}, {"VNE", kNmeaVne}, {"VNT", kNmeaVnt},
      {"RF1", kNmeaRf1}, {"DSC", kNmeaDsc},  {"DSE", kNmeaDse}, {"DSI", kNmeaDsi},
      {"DSR", kNmeaDsr},
  };
  for (const tFormatter& f : kFormatters) {
    if (!IsChar(sentence, 3, f.text[0]) || !IsChar(sentence, 4, f.text[1]) ||
        !IsChar(sentence, 5, f.text[2])) {
      continue;
    }
    if (f.kind != kNmeaGsv1) return f.kind;
    tFieldCursor fields(sentence);
    const int32_t messages = fields.Long();
    const int32_t m = fields.Long() - 1;
    // The first two fields are the number of messages and this message's number. "3,2" gives m = 1
    // and the kind kNmeaGsv1 + 1, so the GSV kinds must be consecutive; "3,4" gives m = 3, which
    // is not below 3, and is rejected.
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

// As in ReadLatLon, true means an error; the fields are cut off either way.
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
