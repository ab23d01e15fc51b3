/*
 * Turns one airspace part of an airport record into words: its name, class, vertical limits and
 * the ATIS line that goes with it. GetAirspacePart comes first: it leaves the cached record in
 * recordOut and the part in out, and these feed the other functions. Both limits pass through
 * LimitText, which picks a fixed word or a number of feet from the kind unpacked out of
 * limitFlags.
 */
#include "search/airspace_texts.h"

#include "map/map_query_texts.h"
#include "map/map_strings.h"
#include "search/aviation_texts.h"

namespace search {

namespace {

constexpr int32_t kUnknownKind = 0;
constexpr int32_t kAtisKind = 5;

// Limit flags: bits 0-1 the lower kind, bit 3 lower above ground, bits 4-5
// the upper kind, bit 7 upper above ground.
constexpr uint8_t kLowerKindMask = 0x03;
constexpr uint8_t kLowerAboveGround = 0x08;
constexpr int32_t kUpperKindShift = 4;
constexpr uint8_t kUpperAboveGround = 0x80;
enum : int32_t { kLimitValue = 0, kLimitOpen = 1, kLimitNotam = 2, kLimitUnknown = 3 };

tString LimitText(int32_t kind, int32_t feet, bool aboveGround, map::tAirspaceLimitWord open,
                  int32_t language) {
  switch (kind) {
    case kLimitOpen:
      return map::AirspaceLimitWord(open, language);
    case kLimitNotam:
      return map::AirspaceLimitWord(map::tAirspaceLimitWord::kNotam, language);
    case kLimitUnknown:
      return FrequencyKindText(kUnknownKind, language);
    default: {
      tString text = tString::FromInt(feet);
      text.Append(map::AirspaceLimitWord(
          aboveGround ? map::tAirspaceLimitWord::kAgl : map::tAirspaceLimitWord::kMsl, language));
      return text;
    }
  }
}

}  // namespace

void GetAirspacePart(int16_t library, int32_t record, int32_t part,
                     map::tAirportRecordRef& recordOut, tAirspacePart& out) {
  map::GetCachedAirportRecord(recordOut, library, record);
  // Clearing out first is what gives the empty part when the record is missing or the index is out
  // of range.
  out = tAirspacePart();
  const map::tKy5AirportRecord* r = recordOut.Get();
  if (r && part >= 0 && part < r->airspaces.Count()) out = r->airspaces[part];
}

tString GetAirspaceName(int16_t library, const tAirspacePart& part) {
  return map::GetMapString(library, part.nameId);
}

tAirspaceDescription DescribeAirspacePart(const tAirspacePart& part, int32_t language) {
  tAirspaceDescription d;
  d.type = map::AirspaceClassName(part.type, language);
  // A limitFlags of 0x18 has upper kind 1, which reads as the open word, and lower kind 0 with the
  // above-ground bit, so a lower of 1200 reads as 1200 with the AGL word.
  d.upper = LimitText((part.limitFlags >> kUpperKindShift) & 3, part.upper,
                      (part.limitFlags & kUpperAboveGround) != 0,
                      map::tAirspaceLimitWord::kUnlimited, language);
  d.lower = LimitText(part.limitFlags & kLowerKindMask, part.lower,
                      (part.limitFlags & kLowerAboveGround) != 0, map::tAirspaceLimitWord::kGround,
                      language);
  return d;
}

tString AirspaceFrequencyLine(const map::tKy5AirportRecord& record, int32_t language) {
  tString line;
  for (int32_t i = 0; i < record.frequencies.Count(); ++i) {
    const map::tKy5Frequency& f = record.frequencies[i];
    if (f.kind != kAtisKind) continue;
    const bool detailed = f.first != 0 || f.second != 0 || f.secondText.Length() > 0;
    // The first plain ATIS entry is held as a fallback; a detailed one found later rebuilds the
    // line from scratch and ends the search.
    if (!detailed && line.Length() > 0) continue;
    line = tString::FromText("\n");
    line.Append(FrequencyKindText(kAtisKind, language));
    line.Append(tString::FromText(": "));
    line.Append(f.text);
    if (detailed) break;
  }
  return line;
}

}  // namespace search
