#include "map/map_settings.h"

#include "kernel/date_time.h"
#include "kernel/settings_store.h"
#include "ui/framework/page_manager.h"

namespace map {

namespace {

// Loads the record into the output (which holds the defaults); stores and
// commits the output when the record is missing or ran short.
template <class Read, class Write>
void LoadOrStore(int32_t record, int32_t entry, Read read, Write write) {
  {
    tMemoryStream stream;
    if (LoadSettingsRecord(record, entry, stream) == kSettingsOk) {
      read(stream);
      if (!stream.ReadPastEnd() && !stream.HasReadFailed()) return;
    }
  }
  tMemoryStream stream;
  write(stream);
  SaveSettingsRecord(record, entry, stream);
  CommitSettingsRecord(record, entry);
}

template <class Write>
void StoreAndCommit(int32_t record, int32_t entry, Write write) {
  tMemoryStream stream;
  write(stream);
  SaveSettingsRecord(record, entry, stream);
  CommitSettingsRecord(record, entry);
}

}  // namespace

void WriteMapOptions(tStream& s, const tMapOptions& o) {
  for (uint8_t b : o.bytes) s.WriteBool(b != 0);
}

void ReadMapOptions(tStream& s, tMapOptions& o) {
  for (uint8_t& b : o.bytes) {
    bool on = b != 0;
    s.ReadBool(on);
    b = on ? 1 : 0;
  }
}

tMapOptions DefaultMapOptions() {
  ui::framework::tPageSettings page = ui::framework::DefaultPageSettings();
  LoadSettingsRecordWith(ui::framework::kPageSettingsRecord,
                         [&](tStream& s) { ui::framework::ReadPageSettings(s, page); });
  const uint8_t trails = page.operatingMode == ui::framework::kAviationMode ? 0 : 1;
  return tMapOptions{{1, 1, 1, 0, trails, 1, 1, 1, 0}};
}

void WriteMapSettings(tStream& s, const tMapSettings& m) {
  s.WriteShort(static_cast<int16_t>(m.detailLevel));
  s.WriteByte(m.outlines);
  s.WriteShort(static_cast<int16_t>(m.chartChoice));
  s.WriteByte(m.landShading);
  s.WriteString(m.chartName);
  s.WriteByte(m.extraByte);
  s.WriteShort(m.extraShort);
  s.WriteString(m.guidanceAirport);
  s.WriteString(m.guidanceRunwayEnd);
}

void ReadMapSettings(tStream& s, tMapSettings& m) {
  int16_t detail = static_cast<int16_t>(m.detailLevel);
  int16_t chart = static_cast<int16_t>(m.chartChoice);
  s.ReadShort(detail);
  s.ReadByte(m.outlines);
  s.ReadShort(chart);
  s.ReadByte(m.landShading);
  s.ReadString(m.chartName);
  s.ReadByte(m.extraByte);
  s.ReadShort(m.extraShort);
  s.ReadString(m.guidanceAirport);
  s.ReadString(m.guidanceRunwayEnd);
  m.detailLevel = detail;
  m.chartChoice = chart;
}

void LoadMapFlag(uint8_t& flag) {
  flag = 0;
  LoadOrStore(
      kMapFlagRecord, 0, [&](tStream& s) { s.ReadByte(flag); },
      [&](tStream& s) { s.WriteByte(flag); });
}

void SaveMapFlag(uint8_t flag) {
  StoreAndCommit(kMapFlagRecord, 0, [&](tStream& s) { s.WriteByte(flag); });
}

void LoadMapOptions(int16_t pane, tMapOptions& options) {
  options = DefaultMapOptions();
  LoadOrStore(
      kMapOptionsRecord, pane, [&](tStream& s) { ReadMapOptions(s, options); },
      [&](tStream& s) { WriteMapOptions(s, options); });
}

void SaveMapOptions(int16_t pane, const tMapOptions& options) {
  StoreAndCommit(kMapOptionsRecord, pane, [&](tStream& s) { WriteMapOptions(s, options); });
}

void LoadMapSettings(int16_t pane, tMapSettings& settings) {
  settings = tMapSettings();
  LoadOrStore(
      kMapSettingsRecord, pane, [&](tStream& s) { ReadMapSettings(s, settings); },
      [&](tStream& s) { WriteMapSettings(s, settings); });
}

void SaveMapSettings(int16_t pane, const tMapSettings& settings) {
  StoreAndCommit(kMapSettingsRecord, pane, [&](tStream& s) { WriteMapSettings(s, settings); });
}

}  // namespace map
