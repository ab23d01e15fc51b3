/*
 * Builds comma-separated command text. Each builder resets the caller's string to a head ending in
 * a comma, so the first value goes in bare and later ones bring their own comma. The
 * initialisation sentence also takes its time fields from GpsWeekTime, which counts days, splits
 * them into weeks and adds the fixed offset.
 */
#include "positioning/receiver_sentences.h"

#include "kernel/numeric.h"

namespace positioning {

namespace {

constexpr int32_t kSecondsPerWeek = 604800;
constexpr int32_t kMonthStarts[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
constexpr double kDegreesPerRadian = 57.29577951308232;

void Start(tString& out, const char* head) {
  out.Clear();
  for (; *head != '\0'; ++head) out.AppendChar(*head);
}

void AppendValue(tString& out, int32_t value) {
  out.AppendChar(',');
  out.AppendInt(value);
}

}  // namespace

tGpsWeekTime GpsWeekTime(const tDateTime& utc) {
  const int32_t y = utc.year - 1980;
  // Clamping keeps the table index below within 0..11.
  const int32_t month = utc.month < 1 ? 1 : utc.month > 12 ? 12 : utc.month;
  // The 5 is the six days up to 6 January less 1980's own leap day, which (y - 1) / 4 leaves out:
  // 1 January 2000 gives 7300 + 4 + 0 + 1 - 5 = 7300.
  int32_t days = y * 365 + (y - 1) / 4 + kMonthStarts[month - 1] + utc.day - 5;
  if (utc.year % 4 == 0 && month > 2) ++days;
  // The day count is a 16-bit value: it covers the years up to 2159.
  const uint16_t d = static_cast<uint16_t>(days);
  tGpsWeekTime t;
  t.week = d / 7;
  t.timeOfWeek = d % 7 * kSecondsPerDay + utc.hours * 3600 + utc.minutes * 60 + utc.seconds +
                 kGpsUtcOffsetSeconds;
  // The offset can carry the end of a Saturday into the next week: 1 January 2000, 23:59:50, comes
  // to week 1042, second 604803, and becomes week 1043, second 3.
  if (t.timeOfWeek >= kSecondsPerWeek) {
    ++t.week;
    t.timeOfWeek -= kSecondsPerWeek;
  }
  return t;
}

void BuildReceiverInitSentence(const tGeoPos& position, int32_t altitude, const tDateTime& utc,
                               int32_t resetConfiguration, tString& out) {
  Start(out, "$PSRF104,");
  out.Append(tString::FromFloat(static_cast<float>(position.latitude * kDegreesPerRadian), 4));
  out.AppendChar(',');
  out.Append(tString::FromFloat(static_cast<float>(position.longitude * kDegreesPerRadian), 4));
  AppendValue(out, altitude);
  AppendValue(out, 96000);
  const tGpsWeekTime gps = GpsWeekTime(utc);
  AppendValue(out, gps.timeOfWeek);
  AppendValue(out, gps.week);
  AppendValue(out, 12);
  AppendValue(out, resetConfiguration);
}

void BuildReceiverBytesSentence(const uint8_t* bytes, int32_t count, tString& out) {
  Start(out, "$PSRF108,");
  out.AppendInt(count);
  // Bytes go out as unsigned decimals: 10 and 255 give "$PSRF108,2,10,255".
  for (int32_t i = 0; i < count; ++i) AppendValue(out, bytes[i]);
}

void BuildReceiverPairSentence(int16_t first, int16_t second, tString& out) {
  Start(out, "$PSRF109,");
  out.AppendInt(first);
  AppendValue(out, second);
}

void BuildReceiverPowerSentence(const int32_t (&values)[kReceiverPowerValues], tString& out) {
  Start(out, "$PBVNPWR,");
  out.AppendInt(values[0]);
  for (int i = 1; i < kReceiverPowerValues; ++i) AppendValue(out, values[i]);
}

}  // namespace positioning
