#pragma once
// The file details screen (tFileDetailsDialog, window (1, 9), opened over
// Browse Files for one file of its list): the name without its extension
// (editable, which renames the file, the extension kept), the file's type,
// size and date, and "Delete".
//
// The screen follows the file by its file id, so a file table that changed
// under it never makes it show, rename or delete another file; a file
// erased elsewhere closes it at the next refresh. A new name is refused
// before the storage server sees it when it is empty, "." or "..", or holds
// a path separator or a control character; the card's own rule checks the
// rest.
//
// Context: the window's event handling, on the compositor's task, under the
// window's lock.

#include <cstdint>

#include "kernel/string.h"
#include "storage/flash_manager.h"
#include "ui/framework/dialog.h"
#include "ui/screens/system/card_dialog.h"
#include "ui/screens/system/layer.h"

namespace ui::screens::system {

inline constexpr int32_t kFileDetailsWindow = 9;

// The base name and extension of a full name: split at the first "."; the
// extension is empty when the point is the last character or missing.
void SplitFileName(const tString& full, tString& base, tString& extension);
// A base name typed by the user that can name no file at all on any card.
bool IsUnsafeBaseName(const tString& base);
// The text of a file type code; "Unknown file type" outside the table.
tString FileTypeName(int32_t type, int32_t language);

class tFileDetailsDialog : public tTemplateDialog<7> {
 public:
  enum : int16_t { kName = 0, kTitle = 1, kDelete = 2, kUnused = 3, kType = 4, kSize = 5, kDate = 6 };

  tFileDetailsDialog(const tDialogRef& parent, int16_t fileIndex);

  void Init() override;
  void OnUpdate() override;
  void OnControlChanged(int16_t index) override;
  void OnButtonPressed(int16_t index) override;
  void OnChildResult(int16_t result) override;

 private:
  // The file as last read; false when it is gone.
  bool ReadFile();

  int16_t index_;
  storage::tFileInfo info_;
  tString fullName_, baseName_, extension_;
  bool known_ = false;
};

}  // namespace ui::screens::system
