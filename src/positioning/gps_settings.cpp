/*
 * Keeps GPS options and the receiver's power values in settings records. Loads put a default in
 * the output first, then hand the settings store a reader and a writer for that same variable.
 * Saves write the record before passing the value on: pinning, WAAS and smoothing go straight to
 * the GPS service if it is built, power values to a listener and then through the client as a
 * posted change.
 */
#include "positioning/gps_settings.h"

#include <atomic>

#include "kernel/settings_store.h"
#include "kernel/stream.h"
#include "positioning/gps_client.h"
#include "positioning/gps_service.h"

namespace positioning {

namespace {

void LoadFlag(int32_t record, uint8_t& on, uint8_t defaultValue) {
  on = defaultValue;
  LoadSettingsRecordOrStore(
      record,
      [&](tStream& s) {
        bool value = on != 0;
        s.ReadBool(value);
        on = value ? 1 : 0;
      },
      [&](tStream& s) { s.WriteBool(on != 0); });
}

// Any nonzero value is stored as true, so 5 loads back as 1.
void SaveFlag(int32_t record, uint8_t on) {
  tMemoryStream stream;
  stream.WriteBool(on != 0);
  SaveSettingsRecord(record, 0, stream);
}

// Field order and widths are the record's layout and must match ReadPower. The period keeps only
// its low 16 bits.
void WritePower(tStream& s, const tGpsPowerSettings& p) {
  s.WriteShort(static_cast<int16_t>(p.mode))
      .WriteWord(static_cast<uint16_t>(p.updatePeriodMs))
      .WriteInt(p.onTimeMs)
      .WriteInt(p.fourth)
      .WriteInt(p.fifth)
      .WriteInt(p.sixth);
}

// The caller must fill p first: the stored word replaces only the low half of the period. A stored
// 1000 over 65536 gives 66536.
void ReadPower(tStream& s, tGpsPowerSettings& p) {
  int16_t mode = static_cast<int16_t>(p.mode);
  auto period = static_cast<uint16_t>(p.updatePeriodMs);
  s.ReadShort(mode).ReadWord(period);
  p.mode = mode;
  p.updatePeriodMs =
      static_cast<int32_t>((static_cast<uint32_t>(p.updatePeriodMs) & 0xFFFF0000u) | period);
  s.ReadInt(p.onTimeMs).ReadInt(p.fourth).ReadInt(p.fifth).ReadInt(p.sixth);
}

}  // namespace

uint8_t LoadPositionPinningRecord() {
  uint8_t on;
  LoadFlag(kPositionPinningRecord, on, 0);
  return on;
}

uint8_t LoadUseWaasRecord() {
  uint8_t on;
  LoadFlag(kUseWaasRecord, on, 1);
  return on;
}

// Writes the record only; unlike SaveUseWaas, it does not tell a running service.
void StoreUseWaasRecord(uint8_t on) {
  SaveFlag(kUseWaasRecord, on);
}

void LoadPositionPinning(tGpsClient&, uint8_t& on) {
  on = LoadPositionPinningRecord();
}

void SavePositionPinning(tGpsClient&, uint8_t on) {
  SaveFlag(kPositionPinningRecord, on);
  if (gGps.Built()) gGps->ApplyPositionPinning(on);
}

void LoadUseWaas(tGpsClient&, uint8_t& on) {
  on = LoadUseWaasRecord();
}

void SaveUseWaas(tGpsClient&, uint8_t on) {
  SaveFlag(kUseWaasRecord, on);
  if (gGps.Built()) gGps->SetUseWaas(on);
}

void LoadExtPassiveAntenna(tGpsClient&, uint8_t& on) {
  LoadFlag(kExtPassiveAntennaRecord, on, 0);
}

void SaveExtPassiveAntenna(tGpsClient&, uint8_t on) {
  SaveFlag(kExtPassiveAntennaRecord, on);
}

void LoadTrackSmoothing(tGpsClient&, uint8_t& on) {
  LoadFlag(kTrackSmoothingRecord, on, 1);
}

void SaveTrackSmoothing(tGpsClient&, uint8_t on) {
  SaveFlag(kTrackSmoothingRecord, on);
  if (gGps.Built()) gGps->SetTrackSmoothing(on);
}

void LoadGpsPowerSettings(tGpsClient&, tGpsPowerSettings& settings) {
  settings = kDefaultGpsPowerSettings;
  LoadSettingsRecordOrStore(
      kGpsPowerRecord, [&](tStream& s) { ReadPower(s, settings); },
      [&](tStream& s) { WritePower(s, settings); });
}

namespace {
// Atomic, so it can be replaced while another task saves.
std::atomic<tGpsPowerListener> gPowerListener{nullptr};
}  // namespace

void SetGpsPowerListener(tGpsPowerListener listener) {
  gPowerListener = listener;
}

void SaveGpsPowerSettings(tGpsClient& client, const tGpsPowerSettings& settings) {
  tMemoryStream stream;
  WritePower(stream, settings);
  SaveSettingsRecord(kGpsPowerRecord, 0, stream);
  // Loaded once, so a listener cleared between the test and the call cannot cause a null call. It
  // runs on the saving task, before the change is posted.
  if (const tGpsPowerListener listener = gPowerListener.load()) listener(settings);
  client.PostPowerChange(settings);
}

}  // namespace positioning
