/*
 * Moves the coordinate settings between their stored record and the context that position
 * conversions take. Loading lays the stored bytes over freshly defaulted settings, saving passes
 * them through a memory stream, and building a context copies fields and looks up a grid row.
 * LoadCoordContext chains these steps and adds the units and the UI language from their own
 * records. The result is a snapshot, so a later save shows only in a context built after it.
 */
#include "positioning/coord_settings.h"

#include "kernel/date_time.h"
#include "kernel/settings_store.h"
#include "kernel/time_settings.h"
#include "positioning/grids.h"

namespace positioning {

void tCoordSettings::WriteTo(tStream& stream) const {
  stream.WriteShort(static_cast<int16_t>(system));
  stream.WriteShort(static_cast<int16_t>(secondSystem));
  stream.WriteShort(static_cast<int16_t>(datum));
  stream.WriteInt(mapFixPoint.northing);
  stream.WriteInt(mapFixPoint.easting);
  stream.WriteInt(mapFixScale);
  stream.WriteShort(loranGri);
  stream.WriteByte(loranSecondary1);
  stream.WriteByte(loranSecondary2);
}

void tCoordSettings::ReadFrom(tStream& stream) {
  // Each value passes through a 16-bit local seeded with the current field, because the fields are
  // 32 bits wide. When the stream runs short, the seed is what gets stored back.
  for (int32_t* field : {&system, &secondSystem, &datum}) {
    int16_t v = static_cast<int16_t>(*field);
    stream.ReadShort(v);
    *field = v;
  }
  stream.ReadInt(mapFixPoint.northing);
  stream.ReadInt(mapFixPoint.easting);
  stream.ReadInt(mapFixScale);
  stream.ReadShort(loranGri);
  stream.ReadByte(loranSecondary1);
  stream.ReadByte(loranSecondary2);
}

void LoadCoordSettings(tCoordSettings& settings) {
  settings = tCoordSettings{};
  LoadSettingsRecordOrStore(
      kCoordSettingsRecord, [&](tStream& s) { settings.ReadFrom(s); },
      [&](tStream& s) { settings.WriteTo(s); });
}

void SaveCoordSettings(const tCoordSettings& settings) {
  tMemoryStream stream;
  settings.WriteTo(stream);
  SaveSettingsRecord(kCoordSettingsRecord, 0, stream);
}

tCoordContext MakeCoordContext(const tCoordSettings& settings, int32_t system, int32_t measureUnit,
                               int32_t language) {
  tCoordContext c;
  c.system = system == kContextSystem ? settings.system : system;
  // The row is looked up from c.system, after 18 has been replaced: with 18 passed in and
  // settings.system at 3, it is the row of system 3.
  GridIndexOfSystem(c.system, c.gridRow);
  c.datum = settings.datum;
  c.mapFixNorthing = settings.mapFixPoint.northing;
  c.mapFixEasting = settings.mapFixPoint.easting;
  c.mapFixScale = settings.mapFixScale;
  c.mapFixUnit = measureUnit;
  c.loranGri = settings.loranGri;
  c.loranSecondary1 = settings.loranSecondary1;
  c.loranSecondary2 = settings.loranSecondary2;
  c.language = language;
  return c;
}

int32_t LoadUiLanguage() {
  int32_t language = 0;
  const bool read = LoadSettingsRecordWith(kUiLanguageRecord, [&](tStream& s) { s.ReadInt(language); });
  return read && language >= 0 && language < kLanguageCount ? language : 0;
}

void LoadCoordContext(tCoordContext& context) {
  tCoordSettings settings;
  LoadCoordSettings(settings);
  tUnitsSettings units;
  LoadUnitsSettings(units);
  // The units' fifth value (the copy of the distance unit) doubles as the
  // Map Fix measure unit: imperial units measure the paper map in inches.
  context = MakeCoordContext(settings, kContextSystem, units.distance2, LoadUiLanguage());
}

}  // namespace positioning
