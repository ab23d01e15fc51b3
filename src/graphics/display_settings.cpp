/*
 * Turns the display settings and the user colour table into stream records and back, and moves
 * them between the settings store and the display. Each reader takes its fields in the order its
 * writer puts them, so the two must change together. Loading fills only the caller's structure;
 * saving writes the record first and then hands the same values to the display.
 */
#include "graphics/display_settings.h"

#include "graphics/display.h"
#include "kernel/numeric.h"
#include "kernel/settings_store.h"
#include "kernel/stream.h"

namespace graphics {

void WriteDisplaySettings(tStream& stream, const tDisplaySettings& s) {
  // The contrast travels as an offset from its neutral level, in tenths.
  const float contrast = static_cast<float>((s.contrast - 10) * 0.1);
  stream.WriteShort(kDisplaySettingsVersion)
      .WriteShort(s.brightness)
      .WriteShort(s.thirdLevel)
      .WriteShort(static_cast<int16_t>(s.colorScheme))
      .WriteFloat(contrast)
      .WriteShort(s.backlightTimeout);
}

void ReadDisplaySettings(tStream& stream, tDisplaySettings& s) {
  int16_t version = 0;
  // Seeded from the target because line end of the stream may come before this field; the 16-bit
  // local then carries the old scheme back unchanged.
  int16_t scheme = static_cast<int16_t>(s.colorScheme);
  float contrast = 0.0f;
  s.backlightTimeout = 30;
  stream.ReadShort(version)
      .ReadShort(s.brightness)
      .ReadShort(s.thirdLevel)
      .ReadShort(scheme)
      .ReadFloat(contrast)
      .ReadShort(s.backlightTimeout);
  s.colorScheme = scheme;
  // Rounding absorbs the float's error: contrast 7 travels as about -0.3 and comes back as
  // 6.9999999, which truncation would turn into 6.
  s.contrast = RoundToShort((static_cast<double>(contrast) + 1.0) * 10.0);
}

void WriteColorTable(tStream& stream, const tColorTable& t) {
  stream.WriteShort(t.count);
  // A table whose block could not be had still writes a whole record.
  for (int16_t i = 0; i < t.count; ++i) stream.WriteByte(t.values ? *t.values.AtByte(i) : 0);
}

void ReadColorTable(tStream& stream, tColorTable& t) {
  stream.ReadShort(t.count);
  // Leaves any block the table already held, so values alone does not prove there are colours;
  // count must be tested too.
  if (t.count <= 0) return;
  t.values.Assign(AllocArrayBlock(t.count, 1));
  if (!t.values) return;
  for (int16_t i = 0; i < t.count; ++i) stream.ReadByte(*t.values.AtByte(i));
}

void LoadDisplaySettings(tDisplaySettings& out) {
  out = tDisplaySettings();
  // Both callbacks share out, so a record stored back holds the defaults plus whatever fields were
  // read before the stream ran short.
  LoadSettingsRecordOrStore(
      kDisplaySettingsRecord, [&](tStream& s) { ReadDisplaySettings(s, out); },
      [&](tStream& s) { WriteDisplaySettings(s, out); });
}

void SaveDisplaySettings(const tDisplaySettings& s) {
  SaveDisplaySettings(s, TheDisplay());
}

void SaveDisplaySettings(const tDisplaySettings& s, tDisplay& display) {
  tMemoryStream stream;
  WriteDisplaySettings(stream, s);
  SaveSettingsRecord(kDisplaySettingsRecord, 0, stream);
  display.ApplySettings(s);
}

void LoadColorTable(tColorTable& out) {
  out = tColorTable();
  LoadSettingsRecordOrStore(
      kColorTableRecord, [&](tStream& s) { ReadColorTable(s, out); },
      [&](tStream& s) { WriteColorTable(s, out); });
}

void SaveColorTable(const tColorTable& t) {
  SaveColorTable(t, TheDisplay());
}

void SaveColorTable(const tColorTable& t, tDisplay& display) {
  tMemoryStream stream;
  WriteColorTable(stream, t);
  SaveSettingsRecord(kColorTableRecord, 0, stream);
  // A table without colours is still stored, but the display's user scheme then keeps its present
  // values.
  if (t.count > 0 && t.values) display.SetUserColors(t.values.AtByte(0), t.count);
}

}  // namespace graphics
