#include "positioning/gps_settings.h"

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

void SaveFlag(int32_t record, uint8_t on) {
  tMemoryStream stream;
  stream.WriteBool(on != 0);
  SaveSettingsRecord(record, 0, stream);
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

}  // namespace positioning
