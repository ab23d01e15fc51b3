#pragma once
// NMEA 0183 sentences as text: cutting a sentence into fields, checking and
// appending the checksum, classifying a received sentence by its formatter,
// and reading the common fields (time, date, position, speed, course).
//
// Sentences are tStrings. Every test here looks only at the character code of
// a unit, never at its bank. A received sentence ends in "*hh" CR LF; texts
// built for output end at their last field until FinishNmeaSentence adds the
// checksum and line end.
//
// Field readers consume the fields they read from the front of the sentence
// they are given, so a parser calls them in the order of the sentence's
// fields on a copy of the sentence.
//
// Plain functions: no state, no lock; they allocate only tString buffers.

#include <cstdint>

#include "kernel/date_time.h"
#include "kernel/position.h"
#include "kernel/string.h"
#include "positioning/layer.h"

namespace positioning {

// Kinds of received sentences. Kinds 0 .. 16 also index the GPS service's
// store of the last sentence of each kind.
enum : int32_t {
  kNmeaRmc = 0,
  kNmeaGga = 1,
  kNmeaGsa = 2,
  kNmeaGsv1 = 3,  // GSV messages 1 .. 4 are kinds 3 .. 6
  kNmeaGsv4 = 6,
  kNmeaVne = 7,  // the maker's receiver extension $PBVNE
  kNmeaWpl = 8,
  kNmeaVnt = 9,   // the maker's $PBVNT, classified only
  kNmeaWii = 10,  // a receiver test request
  kNmeaRf1 = 11,  // "$PSRF1..." from the receiver
  kNmeaDsc = 12,
  kNmeaDse = 13,
  kNmeaDsi = 14,
  kNmeaDsr = 15,
  kNmeaRejected = 18,
};
inline constexpr int kNmeaSlotCount = 17;
// GSV messages beyond the fourth have no slot.
inline constexpr int kNmeaGsvMessages = 4;

// The next field of the sentence, which then starts at that field's end
// delimiter. A field ends at the next ","; the last one at "*", or at CR when
// the sentence has no "*". The first call on a whole sentence gives field 1,
// the one after the formatter. Empty, with the sentence unchanged, when no
// "," precedes a field or the field has no end.
tString NmeaNextField(tString& sentence);

// "$", the XOR of the characters after it up to "*", then "*", two upper-case
// hex digits of that XOR and CR LF. A sentence without a checksum is invalid;
// what follows the CR LF does not matter.
bool IsNmeaChecksumValid(const tString& sentence);

// Appends "*", the checksum of every unit after unit 0 (whatever unit 0 is)
// as two upper-case hex digits, and CR LF.
void FinishNmeaSentence(tString& sentence);

// The kind of a received sentence: it needs more than five units, a valid
// checksum and two letters as its talker; its formatter (units 3 to 5) then
// decides. A GSV goes by its message number (1 .. 4, and no higher than the
// number of messages it announces). Anything else is kNmeaRejected.
int32_t DispatchNmeaSentence(const tString& sentence);

// hhmmss[.sss]: hours, minutes and seconds (rounded, so 59.6 gives 60). A
// field shorter than six units changes nothing.
void ParseNmeaTime(tString& sentence, tDateTime& time);
// ddmmyy, exactly six units: day, month and the year in 2000 .. 2099.
void ParseNmeaDate(tString& sentence, tDateTime& time);
// Four fields: ddmm.mmm, N or S, dddmm.mmm, E or W. True when they give no
// valid position: a field too short, a hemisphere letter missing, degrees or
// minutes out of range (latitude below 90 degrees, longitude up to 180,
// minutes 0 .. 60, no negative values), or exactly 0 N 0 E. Each coordinate
// that passes its own tests is written even when the other fails.
bool ParseNmeaLatLon(tString& sentence, tGeoPos& geo);
// Knots as given; an empty field leaves the value.
void ParseNmeaSpeed(tString& sentence, double& knots);
// Degrees to radians; an empty field leaves the value.
void ParseNmeaCourse(tString& sentence, double& radians);

namespace nmea_detail {

// A read-only cursor over a sentence that walks its fields with exactly the
// rules of NmeaNextField, without copying or editing the sentence. The parsers
// of this folder read through it. Fields are read into buffers of the
// cursor's own, which one cursor reuses from sentence to sentence, so that
// reading a whole set of sentences allocates next to nothing.
class tFieldCursor {
 public:
  // Reads nothing until Reset gives it a sentence.
  tFieldCursor();
  explicit tFieldCursor(const tString& sentence) : tFieldCursor() { Reset(sentence); }
  tFieldCursor(const tFieldCursor&) = delete;
  tFieldCursor& operator=(const tFieldCursor&) = delete;

  // Starts over on another sentence, which must outlive the reading.
  void Reset(const tString& sentence);

  // The next field as [first, end) of the sentence's units; false (and the
  // cursor unmoved) when there is none, exactly when NmeaNextField would
  // return empty and leave the sentence as it was.
  bool NextRange(int& first, int& end);
  // The next field (empty when there is none), valid until the next read.
  const tString& Field();
  // The next field as a string of its own.
  tString Next() { return Field(); }
  void Skip() { Field(); }
  // The next field as a number, by tString's readers (empty reads 0).
  int32_t Long() { return Field().ToLong(); }
  double Double() { return Field().ToDouble(); }
  // Units first .. last of the field read last, as a number.
  int32_t PartLong(int first, int last);
  double PartDouble(int first, int last);
  // Where the cursor stands: the index of the delimiter after the field read
  // last (0 before the first field).
  int Position() const { return position_; }
  // The character the cursor stands on (the delimiter after the field read
  // last), or 0 at the end.
  uint8_t CurrentChar() const;

 private:
  const tString& Part(int first, int last);

  const tString* text_ = nullptr;
  int position_ = 0;
  tString field_;
  tString part_;
};

void ReadTime(tFieldCursor& fields, tDateTime& time);
void ReadDate(tFieldCursor& fields, tDateTime& time);
bool ReadLatLon(tFieldCursor& fields, tGeoPos& geo);
void ReadSpeed(tFieldCursor& fields, double& knots);
void ReadCourse(tFieldCursor& fields, double& radians);

// Character tests on a unit's character code.
bool IsChar(const tString& s, int index, char c);
bool StartsWith(const tString& s, const char* text);
bool Equals(const tString& s, const char* text);

}  // namespace nmea_detail

}  // namespace positioning
