/*
 * Provides the steps street search screens share: preparing text fields, loading and saving
 * settings records, ending an edit and starting a search. StartSearch puts up a working box before
 * asking the find runner, and takes it down with a key click if the request was not accepted. The
 * runner is reached through the EventGenerator, which must be built first.
 */
#include "ui/screens/find/street_search_dialog.h"

#include "ui/controls/entry_fields.h"
#include "ui/screens/common/message_boxes.h"
#include "ui/screens/common/screen_base.h"
#include "userdata/data_storage_client.h"

namespace ui::screens::find {

namespace {

constexpr int16_t kTextMode = 0;
constexpr int16_t kTextMaxLength = 100;

}  // namespace

void CancelStreetSearch(tFindChannel channel) {
  if (gEventGenerator.Built()) gEventGenerator->Finds().ClearResult(channel, 0);
}

tStreetSearchDialog::tStreetSearchDialog(const tWindowArgs& a)
    : tDialog(a, kScreenWidth, kScreenHeight) {}

void tStreetSearchDialog::SetUpTextFields(std::initializer_list<int16_t> fields) {
  for (int16_t index : fields) {
    if (auto* field = static_cast<tTextField*>(ControlAt(index))) {
      field->SetMaxLength(kTextMode, kTextMaxLength);
    }
  }
}

void tStreetSearchDialog::SetFieldText(int16_t index, const tString& text) {
  if (auto* field = static_cast<tTextField*>(ControlAt(index))) field->SetText(text);
}

bool tStreetSearchDialog::LoadRecord(int32_t record, tMemoryStream& stored) {
  return tDataStorageClient().LoadSettingsRecord(record, 0, stored) == 0;
}

void tStreetSearchDialog::SaveRecord(int32_t record, const tStream& stream) {
  tDataStorageClient store;
  // The commit depends on the save returning 0, so a failed save commits nothing.
  if (store.SaveSettingsRecord(record, 0, stream) == 0) store.CommitSettingsRecord(record, 0);
}

void tStreetSearchDialog::AcceptRunningEdit() {
  if (!IsEditing()) return;
  // Sends a full ENT press and release, so a running edit ends as if the user had pressed the key.
  OnEnter(true);
  OnEnter(false);
}

void tStreetSearchDialog::StartSearch(tFindChannel channel, tUiText waiting,
                                      const tSharedObjectRef& arguments) {
  ShowWorkingBox(*this, Text(waiting));
  bool asked = false;
  if (arguments && gEventGenerator.Built()) {
    tFindRunner& finds = gEventGenerator->Finds();
    // Cleared before the new request, so an earlier result on this channel cannot pass for the new
    // one.
    finds.ClearResult(channel, 0);
    asked = finds.Request(channel, 0, arguments);
  }
  if (!asked) {
    CloseWorkingBox();
    PlayKeyClick();
  }
}

}  // namespace ui::screens::find
