/*
 * Keeps one int32 display choice as a settings record in the user data store, passing it through
 * memory streams and falling back to the total view.
 */
#include "ui/screens/routes/route_data_mode.h"

#include "kernel/stream.h"
#include "userdata/data_storage_client.h"

namespace ui::screens::routes {

int32_t ReadRouteDataMode(tStream& stream) {
  constexpr int64_t kModeBytes = 4;
  // With 3 bytes left nothing is read; with 4 or more the DataLost check below still decides.
  if (stream.DataSize() - stream.ReadPosition() < kModeBytes) return kRouteDataTotal;
  int32_t mode = kRouteDataTotal;
  stream.ReadInt(mode);
  return stream.DataLost() ? kRouteDataTotal : mode;
}

int32_t LoadRouteDataMode() {
  tMemoryStream stored;
  if (tDataStorageClient().LoadSettingsRecord(kRouteDataModeRecord, 0, stored) != 0) {
    return kRouteDataTotal;
  }
  return ReadRouteDataMode(stored);
}

void SaveRouteDataMode(int32_t mode) {
  tMemoryStream payload;
  payload.WriteInt(mode);
  tDataStorageClient().SaveSettingsRecord(kRouteDataModeRecord, 0, payload);
}

}  // namespace ui::screens::routes
