#pragma once
// The settings records of units, time and date: record 4 (units of measure),
// record 18 (time and date format) and record 88 (time zone and
// daylight-saving rule), each in entry 0 of the settings store.

#include <cstdint>

#include "kernel/date_time.h"

namespace kernel {

enum : int32_t {
  kUnitsSettingsRecord = 4,
  kDateTimeFormatRecord = 18,
  kTimeZoneSettingsRecord = 88,
};

// Units of measure. Stream form: the seven choices as int16 in field order,
// then the altitude reference as a byte (15 bytes).
struct tUnitsSettings {
  int32_t distance = 0;       // distance and speed: 0 statute, 1 nautical, 2 metric
  int32_t temperature = 0;    // 0 Fahrenheit, 1 Celsius
  int32_t depth = 0;          // depth: 0 feet, 1 fathoms, 2 metres (the units dialog
                              // writes 2 with altitudes in metres, else 0)
  int32_t altitude = 0;       // altitude and depth: 0 feet, 1 metres
  int32_t distance2 = 0;      // a copy of distance, written with it by the units dialog
                              // (a default row may hold 0 until the first save)
  int32_t heading = 0;        // heading reference: 0 true, 1 magnetic
  int32_t pressure = 0;       // 0 inches, 1 millibars
  uint8_t altitudeMsl = 1;    // altitude reference: 1 MSL, 0 AGL

  bool operator==(const tUnitsSettings&) const = default;
  void WriteTo(tStream& stream) const;
  void ReadFrom(tStream& stream);
};

// Time and date format. Stream form: two int16 in field order.
struct tDateTimeFormat {
  int32_t timeFormat = kTime12Hour;        // kTime24Hour or kTime12Hour
  int32_t dateFormat = kDateMonthDayYear;  // a FormatDate type

  bool operator==(const tDateTimeFormat&) const = default;
  void WriteTo(tStream& stream) const;
  void ReadFrom(tStream& stream);
};

// The time-zone index set when nothing was stored (a row of the time set-up's
// time-zone table) and the daylight-saving region whose rule goes with it.
inline constexpr int32_t kDefaultTimeZoneIndex = 26;
inline constexpr int kDefaultDstRegion = 0;

// Defaults of the emulated model (aviation models differ).
tUnitsSettings GetDefaultUnits();
tDateTimeFormat GetDefaultDateTimeFormat();

// Load the record; when it is missing, fill the defaults and store them (not
// committed). A stored record shorter than its layout keeps the defaults for
// the fields it lacks.
void LoadUnitsSettings(tUnitsSettings& settings);
void LoadDateTimeFormat(tDateTimeFormat& format);
// True when record 88 was read; false when the defaults were filled in (they
// are not stored then).
bool LoadTimeZoneSettings(int32_t& index, tDstRule& rule);

// Store the record in the settings store's memory, marked for the
// non-volatile store; committing it is the caller's (power-off commits every
// record).
void SaveUnitsSettings(const tUnitsSettings& settings);
void SaveDateTimeFormat(const tDateTimeFormat& format);
// Also has the positioning service reload the time zone, so that local time
// follows at once.
void SaveTimeZoneSettings(int32_t index, const tDstRule& rule);

// --- Neighbours ----------------------------------------------------------------------

// The emulated model's aviation flag (non-zero for the aviation family), read
// for the defaults; bound by start-up to the host's model state. Unbound: not
// an aviation model.
using tAviationFlagQuery = int32_t (*)();
void SetAviationFlagQuery(tAviationFlagQuery query);
bool IsAviationModel();

// Has the positioning service reread record 88 and recompute local time;
// bound by the positioning service. Unbound: nothing to reload.
using tTimeZoneReload = void (*)();
void SetTimeZoneReload(tTimeZoneReload reload);

}  // namespace kernel
