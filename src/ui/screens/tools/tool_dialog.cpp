/*
 * Gives the tool screens an error box with a choice of two buttons, and a one-call commit of a
 * settings record.
 */
#include "ui/screens/tools/tool_dialog.h"

#include <new>

#include "ui/framework/message_box.h"
#include "ui/framework/page_keys.h"
#include "ui/screens/tools/generated/time_screen_texts.h"
#include "userdata/data_storage_client.h"

namespace ui::screens {

// The result tells only whether the box could be allocated, not which button the user chose.
bool ShowChangeOrCancelBox(tDialog& parent, tUiText text) {
  const int32_t language = parent.Language();
  const tString none;
  constexpr int32_t kExitCloses = 1;
  constexpr int32_t kChangeFocused = 1;
  // The box stacks itself; the compositor holds it from then on.
  return new (std::nothrow) tMessageBox(
             tDialogRef(&parent), PageKeyText(tPageKeyText::kError, language),
             UiTextIn(text, language), tMessageBox::kErrorIcon, 0, kExitCloses, kChangeFocused,
             UiTextIn(kChangeButton, language), UiTextIn(kCancelButton, language), none, none,
             0) != nullptr;
}

// The client lives for this one call, so callers need not keep a connection.
void CommitSettings(int32_t record) {
  tDataStorageClient().CommitSettingsRecord(record, 0);
}

}  // namespace ui::screens
