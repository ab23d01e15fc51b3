#include "ui/screens/routes/route_data_mode.h"

#include "kernel/stream.h"
#include "userdata/data_storage_client.h"

namespace ui::screens {

int32_t LoadRouteDataMode() {
  tMemoryStream stored;
  if (tDataStorageClient().LoadSettingsRecord(kRouteDataModeRecord, 0, stored) != 0) {
    return kRouteDataTotal;
  }
  int32_t mode = kRouteDataTotal;
  stored.ReadInt(mode);
  return stored.ReadPastEnd() ? kRouteDataTotal : mode;
}

void SaveRouteDataMode(int32_t mode) {
  tMemoryStream payload;
  payload.WriteInt(mode);
  tDataStorageClient().SaveSettingsRecord(kRouteDataModeRecord, 0, payload);
}

}  // namespace ui::screens
