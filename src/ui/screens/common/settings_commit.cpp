/*
 * Commits a settings record through a storage client that lives for one call.
 */
#include "ui/screens/common/settings_commit.h"

#include "userdata/data_storage_client.h"

namespace ui::screens::common {

void CommitSettings(int32_t record) {
  userdata::tDataStorageClient().CommitSettingsRecord(record, 0);
}

}  // namespace ui::screens::common
