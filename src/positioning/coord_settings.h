#pragma once
// The coordinate settings (settings record 17, entry 0): the coordinate
// system positions are shown and entered in, the alternate system of the
// second position line, the datum, and the Map Fix and Loran-C choices.
// Screens turn them into a tCoordContext before they format or read a
// position.
//
// Stream form, 22 bytes little-endian: system, second system and datum as
// int16 each (read back sign-extended), the Map Fix point as two int32
// (northing, easting), the Map Fix scale as int32, the Loran GRI as int16
// and the two secondary letters as one byte each.
//
// Context: any task; the store's calls run under the store's own lock.

#include <cstdint>

#include "kernel/position.h"
#include "kernel/stream.h"
#include "positioning/coord_context.h"
#include "positioning/datum.h"

#include "positioning/layer.h"

namespace positioning {

inline constexpr int32_t kCoordSettingsRecord = 17;
// The UI language's record; its owner (the window compositor) stores the
// default, positioning only reads it.
inline constexpr int32_t kUiLanguageRecord = 64;

struct tCoordSettings {
  int32_t system = 1;        // Degrees/Minutes
  int32_t secondSystem = 3;  // UTM; set up on its own, not used by the position text
  int32_t datum = kWgs84Datum;
  tMercatorPos mapFixPoint{};
  int32_t mapFixScale = 0;   // 0: Map Fix not set up
  int16_t loranGri = 9610;
  uint8_t loranSecondary1 = 'X';
  uint8_t loranSecondary2 = 'Y';

  bool operator==(const tCoordSettings&) const = default;
  void WriteTo(tStream& stream) const;
  // A short stream leaves the fields it lacks as they were.
  void ReadFrom(tStream& stream);
};

// Fills the defaults and loads the record over them; a missing or short
// record is stored with what the settings then hold (not committed).
void LoadCoordSettings(tCoordSettings& settings);
// Stores the record in the store's memory, marked for the non-volatile
// store; every later position text uses it. Not committed here.
void SaveCoordSettings(const tCoordSettings& settings);

// The context of a system shown with these settings: the system (0..17, or
// 18 for the settings' own), its grid row, the datum, Map Fix and Loran
// fields, the Map Fix measure unit (0 inches, 1 centimetres: the units'
// fifth value) and the UI language.
tCoordContext MakeCoordContext(const tCoordSettings& settings, int32_t system, int32_t measureUnit,
                               int32_t language);

// The UI language as record 64 holds it; 0 when the record is missing,
// short or names no UI language.
int32_t LoadUiLanguage();

// The context of the settings' own system as a screen fills it: record 17,
// the units (record 4) and the UI language (record 64).
void LoadCoordContext(tCoordContext& context);

}  // namespace positioning
