#pragma once
// The display settings (settings record 1) and the user colour table
// (settings record 2): their stream forms, and carrying them between the
// settings store and the display object.

#include <cstdint>

#include "graphics/layer.h"
#include "kernel/shared_ptr.h"

namespace kernel {
class tStream;
}  // namespace kernel

namespace graphics {

class tDisplay;

inline constexpr int32_t kDisplaySettingsRecord = 1;
inline constexpr int32_t kColorTableRecord = 2;
inline constexpr int16_t kDisplaySettingsVersion = 5;

struct tDisplaySettings {
  int16_t contrast = 10;
  int16_t brightness = 6;
  int16_t thirdLevel = 10;        // kept with the record; the display does not use it
  int32_t colorScheme = 1;        // 0..3
  int16_t backlightTimeout = 30;  // seconds; 0: never
  bool operator==(const tDisplaySettings&) const = default;
};

// Record 1: int16 version 5, brightness, third level, colour scheme (cut to
// 16 bits), then the contrast as the float (contrast - 10) x 0.1, then the
// time-out. Reading ignores the version, sign-extends the scheme and turns
// the float f back into round((f + 1) x 10), halves away from zero; a float
// that cannot be read counts as 0 (contrast 10), a time-out that cannot be
// read as 30; other values that cannot be read keep what the target held.
void WriteDisplaySettings(tStream& stream, const tDisplaySettings& s);
void ReadDisplaySettings(tStream& stream, tDisplaySettings& s);

// The user's colour values of logical colours 0..count - 1.
struct tColorTable {
  int16_t count = 0;
  tSharedPtr values;  // count bytes; none for a count of 0 or less
};

// Record 2: int16 count, then count bytes. Reading gives the table a new
// block only for a count above 0 (when the block cannot be had the table has
// the count and no bytes); bytes the stream lacks stay 0.
void WriteColorTable(tStream& stream, const tColorTable& t);
void ReadColorTable(tStream& stream, tColorTable& t);

// Defaults, then record 1 over them; a record that is missing or too short
// is stored back with the values in hand (not committed).
void LoadDisplaySettings(tDisplaySettings& out);
// Stores record 1 (not committed: the caller commits) and applies the
// settings to the display.
void SaveDisplaySettings(const tDisplaySettings& s);
void SaveDisplaySettings(const tDisplaySettings& s, tDisplay& display);
// An empty table, then record 2 read into it; a record that is missing or too
// short is stored back as the table then stands (not committed).
void LoadColorTable(tColorTable& out);
// Stores record 2 (not committed) and copies the values, at most 100, into
// the user's colour scheme under the display mutex. Images already converted
// keep their colours until they are converted again.
void SaveColorTable(const tColorTable& t);
void SaveColorTable(const tColorTable& t, tDisplay& display);

}  // namespace graphics
