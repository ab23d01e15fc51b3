#include "map/map_settings.h"

#include "host/model_table.h"
#include "kernel/date_time.h"
#include "kernel/settings_store.h"
#include "platform/thread.h"
#include "ui/framework/page_manager.h"

namespace map {

namespace {

// 2000, 50 and 4000 statute miles.
constexpr double kFamily3Range = 3218688.0;
constexpr double kShortRange = 80467.2;
constexpr double kLongRange = 6437376.0;
constexpr int32_t kShortRangeFamily = 3;

// Reads the fields of a record in order and stops at the first one the
// stream does not hold whole, so that the bytes of a cut-off field are never
// taken for the fields behind it.
class tFieldReader {
 public:
  explicit tFieldReader(tStream& stream) : stream_(stream) {}
  bool Whole() const { return whole_; }

  void Skip16() {
    int16_t ignored = 0;
    Short(ignored);
  }
  void Short(int16_t& value) {
    Read([&](auto& s) { s.ReadShort(value); });
  }
  // A 32-bit field stored in 16 bits, read back with its sign.
  void Widened(int32_t& value) {
    int16_t v = 0;
    if (Read([&](auto& s) { s.ReadShort(v); })) value = v;
  }
  void Flag(bool& value) {
    Read([&](auto& s) { s.ReadBool(value); });
  }
  void Double(double& value) {
    Read([&](auto& s) { s.ReadDouble(value); });
  }
  void Float(float& value) {
    Read([&](auto& s) { s.ReadFloat(value); });
  }
  // Both halves or neither.
  void Position(tMercatorPos& value) {
    if (!whole_) return;
    const int32_t start = stream_.ReadPosition();
    tMercatorPos p = value;
    stream_.ReadInt(p.northing);
    if (stream_.ReadPosition() == start + 4) stream_.ReadInt(p.easting);
    if (stream_.ReadPosition() != start + 8) {
      stream_.SetReadPosition(start);
      whole_ = false;
      return;
    }
    value = p;
  }

 private:
  template <class F>
  bool Read(F read) {
    if (!whole_) return false;
    const int32_t before = stream_.ReadPosition();
    read(stream_);
    whole_ = stream_.ReadPosition() != before;
    return whole_;
  }
  tStream& stream_;
  bool whole_ = true;
};

void WritePosition(tStream& s, const tMercatorPos& p) {
  s.WriteInt(p.northing);
  s.WriteInt(p.easting);
}

// The low 16 bits of a 32-bit field, as the record keeps it.
int16_t Narrowed(int32_t value) {
  return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(value) & 0xFFFFu));
}

// Loads the record into the output (which holds the defaults): read answers
// whether the record held every field. When the record is missing or ran
// short, what the output then holds is stored, and committed when asked.
template <class Read, class Write>
void LoadOrStore(int32_t record, int32_t entry, bool commit, Read read, Write write) {
  {
    tMemoryStream stream;
    if (LoadSettingsRecord(record, entry, stream) == kSettingsOk && read(stream)) return;
  }
  tMemoryStream stream;
  write(stream);
  SaveSettingsRecord(record, entry, stream);
  if (commit) CommitSettingsRecord(record, entry);
}

// A reader of records 28, 31 and 32, which read on past their end: whether
// it ran short.
template <class Read>
auto ReadsWhole(Read read) {
  return [read](tMemoryStream& s) {
    read(s);
    return !s.ReadPastEnd() && !s.HasReadFailed();
  };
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
      kMapFlagRecord, 0, true, ReadsWhole([&](tStream& s) { s.ReadByte(flag); }),
      [&](tStream& s) { s.WriteByte(flag); });
}

void SaveMapFlag(uint8_t flag) {
  StoreAndCommit(kMapFlagRecord, 0, [&](tStream& s) { s.WriteByte(flag); });
}

void LoadMapOptions(int16_t pane, tMapOptions& options) {
  options = DefaultMapOptions();
  LoadOrStore(
      kMapOptionsRecord, pane, true, ReadsWhole([&](tStream& s) { ReadMapOptions(s, options); }),
      [&](tStream& s) { WriteMapOptions(s, options); });
}

void SaveMapOptions(int16_t pane, const tMapOptions& options) {
  StoreAndCommit(kMapOptionsRecord, pane, [&](tStream& s) { WriteMapOptions(s, options); });
}

void LoadMapSettings(int16_t pane, tMapSettings& settings) {
  settings = tMapSettings();
  LoadOrStore(
      kMapSettingsRecord, pane, true, ReadsWhole([&](tStream& s) { ReadMapSettings(s, settings); }),
      [&](tStream& s) { WriteMapSettings(s, settings); });
}

void SaveMapSettings(int16_t pane, const tMapSettings& settings) {
  StoreAndCommit(kMapSettingsRecord, pane, [&](tStream& s) { WriteMapSettings(s, settings); });
}

int32_t MapModelFamily() {
  // The model table's lock is a host lock: no task may be parked holding it.
  platform::NoParkRegion region;
  return host::SelectModel();
}

tMapPageSettings DefaultMapPageSettings(int16_t entry, int32_t modelFamily) {
  tMapPageSettings s;
  if (modelFamily == kShortRangeFamily) {
    s.range = kFamily3Range;
  } else {
    s.range = entry == 3 || entry == 4 ? kShortRange : kLongRange;
  }
  return s;
}

tMapPageOptions DefaultMapPageOptions(int16_t entry) {
  tMapPageOptions o;
  if (entry == 1) {
    o.orientation = kTrackUp;
    o.autoZoom = true;
    o.viewDestination = true;
  }
  return o;
}

// Stored order: a zero int16; the cursor flag and position and the centre;
// the mode, the pick flag and position; the route, its insertion point and
// the window to return to; a zero int16; the saved cursor flag, cursor and
// centre and the popup flag; the range and the saved range; the three kept
// fields.
void WriteMapPageSettings(tStream& s, const tMapPageSettings& m) {
  s.WriteShort(0);
  s.WriteBool(m.cursorUp);
  WritePosition(s, m.cursorPos);
  WritePosition(s, m.centrePos);
  s.WriteShort(Narrowed(m.mode));
  s.WriteBool(m.itemChosen);
  WritePosition(s, m.chosenPos);
  s.WriteShort(m.routeIndex);
  s.WriteShort(m.routeInsertIndex);
  s.WriteShort(Narrowed(m.returnWindow[0]));
  s.WriteShort(Narrowed(m.returnWindow[1]));
  s.WriteShort(0);
  s.WriteBool(m.savedCursorUp);
  WritePosition(s, m.savedCursorPos);
  WritePosition(s, m.savedCentrePos);
  s.WriteBool(m.popupInfo);
  s.WriteDouble(m.range);
  s.WriteDouble(m.savedRange);
  s.WriteShort(m.spare1);
  s.WriteShort(m.spare2);
  s.WriteShort(Narrowed(m.spare3));
}

bool ReadMapPageSettings(tStream& s, tMapPageSettings& m) {
  tFieldReader r(s);
  r.Skip16();
  r.Flag(m.cursorUp);
  r.Position(m.cursorPos);
  r.Position(m.centrePos);
  r.Widened(m.mode);
  r.Flag(m.itemChosen);
  r.Position(m.chosenPos);
  r.Short(m.routeIndex);
  r.Short(m.routeInsertIndex);
  r.Widened(m.returnWindow[0]);
  r.Widened(m.returnWindow[1]);
  r.Skip16();
  r.Flag(m.savedCursorUp);
  r.Position(m.savedCursorPos);
  r.Position(m.savedCentrePos);
  r.Flag(m.popupInfo);
  r.Double(m.range);
  r.Double(m.savedRange);
  r.Short(m.spare1);
  r.Short(m.spare2);
  r.Widened(m.spare3);
  return r.Whole();
}

// Stored order: the orientation, the range rings, auto zoom, the destination
// view, the kept flag, the compass overlay, the heading line's marks and
// times, its length.
void WriteMapPageOptions(tStream& s, const tMapPageOptions& o) {
  s.WriteShort(Narrowed(o.orientation));
  s.WriteBool(o.rangeRings);
  s.WriteBool(o.autoZoom);
  s.WriteBool(o.viewDestination);
  s.WriteBool(o.spare);
  s.WriteBool(o.compassOverlay);
  s.WriteBool(o.headingLineMarks);
  s.WriteBool(o.headingLineTimes);
  s.WriteFloat(o.headingLineLength);
}

bool ReadMapPageOptions(tStream& s, tMapPageOptions& o) {
  tFieldReader r(s);
  r.Widened(o.orientation);
  r.Flag(o.rangeRings);
  r.Flag(o.autoZoom);
  r.Flag(o.viewDestination);
  r.Flag(o.spare);
  r.Flag(o.compassOverlay);
  r.Flag(o.headingLineMarks);
  r.Flag(o.headingLineTimes);
  r.Float(o.headingLineLength);
  return r.Whole();
}

void LoadMapPageSettings(int16_t entry, tMapPageSettings& out) {
  out = DefaultMapPageSettings(entry, MapModelFamily());
  LoadOrStore(
      kMapPageSettingsRecord, entry, false,
      [&](tStream& s) {
        const bool whole = ReadMapPageSettings(s, out);
        if (out.mode < kMapModeNone || out.mode >= kMapModeCount) out.mode = kMapModeNone;
        return whole;
      },
      [&](tStream& s) { WriteMapPageSettings(s, out); });
}

void SaveMapPageSettings(int16_t entry, tMapPageSettings settings, bool keepStoredRange) {
  if (keepStoredRange && !settings.cursorUp) {
    tMapPageSettings stored;
    LoadMapPageSettings(entry, stored);
    settings.range = stored.range;
  }
  tMemoryStream stream;
  WriteMapPageSettings(stream, settings);
  SaveSettingsRecord(kMapPageSettingsRecord, entry, stream);
}

void LoadMapPageOptions(int16_t entry, tMapPageOptions& out) {
  out = DefaultMapPageOptions(entry);
  LoadOrStore(
      kMapPageOptionsRecord, entry, true, [&](tStream& s) { return ReadMapPageOptions(s, out); },
      [&](tStream& s) { WriteMapPageOptions(s, out); });
}

void SaveMapPageOptions(int16_t entry, const tMapPageOptions& options) {
  StoreAndCommit(kMapPageOptionsRecord, entry,
                 [&](tStream& s) { WriteMapPageOptions(s, options); });
}

}  // namespace map
