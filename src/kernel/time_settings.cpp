/*
 * Turns the unit, date-format and time-zone settings into stream records and back, going through
 * the settings store. Each load fills in defaults first and then reads the record over them; for
 * units and formats a failed load also saves those defaults, while the time zone just returns
 * false. The aviation query shapes the defaults and the reload function follows a time-zone save,
 * so the query must be bound before the first load, or non-aviation defaults get stored.
 */
#include "kernel/time_settings.h"

#include <atomic>

#include "kernel/settings_store.h"
#include "kernel/stream.h"

namespace kernel {

namespace {

std::atomic<tAviationFlagQuery> gAviationFlagQuery{nullptr};
std::atomic<tTimeZoneReload> gTimeZoneReload{nullptr};

// Kept in the store's memory and marked for the non-volatile store; the
// caller commits (power-off commits every record).
void Store(int32_t record, tMemoryStream& stream) {
  SaveSettingsRecord(record, 0, stream);
}

}  // namespace

void SetAviationFlagQuery(tAviationFlagQuery query) {
  gAviationFlagQuery.store(query);
}

bool IsAviationModel() {
  // Loaded once into a local, so the null test and the call use the same pointer even if it is
  // rebound in between.
  tAviationFlagQuery query = gAviationFlagQuery.load();
  return query != nullptr && query() != 0;
}

void SetTimeZoneReload(tTimeZoneReload reload) {
  gTimeZoneReload.store(reload);
}

// --- Record 4 -------------------------------------------------------------------------

void tUnitsSettings::WriteTo(tStream& stream) const {
  // This order is the record's layout and must match ReadFrom; each choice is narrowed to 16 bits.
  for (int32_t v : {distance, temperature, depth, altitude, distance2, heading, pressure}) {
    stream.WriteShort(static_cast<int16_t>(v));
  }
  stream.WriteByte(altitudeMsl);
}

void tUnitsSettings::ReadFrom(tStream& stream) {
  for (int32_t* field :
       {&distance, &temperature, &depth, &altitude, &distance2, &heading, &pressure}) {
    // Starts from the field's present value, so a read that delivers nothing leaves the default in
    // place.
    int16_t v = static_cast<int16_t>(*field);
    stream.ReadShort(v);
    *field = v;
  }
  stream.ReadByte(altitudeMsl);
}

tUnitsSettings GetDefaultUnits() {
  tUnitsSettings u;
  bool aviation = IsAviationModel();
  // An aviation model gets nautical, Celsius and inches (1, 1, 0); others get statute, Fahrenheit
  // and millibars (0, 0, 1).
  u.distance = aviation ? 1 : 0;
  u.temperature = aviation ? 1 : 0;
  u.depth = 0;
  u.altitude = 0;
  u.distance2 = 0;
  u.heading = 1;
  u.pressure = aviation ? 0 : 1;
  u.altitudeMsl = 1;
  return u;
}

void LoadUnitsSettings(tUnitsSettings& settings) {
  settings = GetDefaultUnits();
  tMemoryStream stream;
  // Any result but kSettingsOk, not just a missing record, leads to the defaults being saved.
  if (LoadSettingsRecord(kUnitsSettingsRecord, 0, stream) == kSettingsOk) {
    settings.ReadFrom(stream);
    return;
  }
  SaveUnitsSettings(settings);
}

void SaveUnitsSettings(const tUnitsSettings& settings) {
  tMemoryStream stream;
  settings.WriteTo(stream);
  Store(kUnitsSettingsRecord, stream);
}

// --- Record 18 ------------------------------------------------------------------------

void tDateTimeFormat::WriteTo(tStream& stream) const {
  stream.WriteShort(static_cast<int16_t>(timeFormat)).WriteShort(static_cast<int16_t>(dateFormat));
}

void tDateTimeFormat::ReadFrom(tStream& stream) {
  int16_t time = static_cast<int16_t>(timeFormat);
  int16_t date = static_cast<int16_t>(dateFormat);
  stream.ReadShort(time).ReadShort(date);
  timeFormat = time;
  dateFormat = date;
}

tDateTimeFormat GetDefaultDateTimeFormat() {
  tDateTimeFormat f;
  f.timeFormat = IsAviationModel() ? kTime24Hour : kTime12Hour;
  f.dateFormat = kDateMonthDayYear;
  return f;
}

void LoadDateTimeFormat(tDateTimeFormat& format) {
  format = GetDefaultDateTimeFormat();
  tMemoryStream stream;
  if (LoadSettingsRecord(kDateTimeFormatRecord, 0, stream) == kSettingsOk) {
    format.ReadFrom(stream);
    return;
  }
  SaveDateTimeFormat(format);
}

void SaveDateTimeFormat(const tDateTimeFormat& format) {
  tMemoryStream stream;
  format.WriteTo(stream);
  Store(kDateTimeFormatRecord, stream);
}

// --- Record 88 ------------------------------------------------------------------------

bool LoadTimeZoneSettings(int32_t& index, tDstRule& rule) {
  // Set before the load, so both outputs are usable even when the result is false.
  index = kDefaultTimeZoneIndex;
  rule = kDstRegions[kDefaultDstRegion].rule;
  tMemoryStream stream;
  if (LoadSettingsRecord(kTimeZoneSettingsRecord, 0, stream) != kSettingsOk) return false;
  stream.ReadInt(index);
  rule.ReadFrom(stream);
  return true;
}

void SaveTimeZoneSettings(int32_t index, const tDstRule& rule) {
  tMemoryStream stream;
  stream.WriteInt(index);
  rule.WriteTo(stream);
  Store(kTimeZoneSettingsRecord, stream);
  // Runs after the store, because the reload rereads the record and would otherwise find the old
  // zone.
  if (tTimeZoneReload reload = gTimeZoneReload.load()) reload();
}

}  // namespace kernel
