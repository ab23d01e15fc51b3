#include "ui/screens/setup/setup_common.h"

#include "userdata/data_storage_client.h"

namespace ui::screens {

bool IsBoxChecked(const tDialog& dialog, int16_t index) {
  const tCheckBox* box = ControlAs<tCheckBox>(dialog, index);
  return box && box->IsChecked();
}

void CheckBox(tDialog& dialog, int16_t index, bool on) {
  if (tCheckBox* box = ControlAs<tCheckBox>(dialog, index)) box->SetChecked(on);
}

void CommitSettings(int32_t record) {
  userdata::tDataStorageClient().CommitSettingsRecord(record, 0);
}

}  // namespace ui::screens
