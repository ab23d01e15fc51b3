#pragma once
// The message boxes of the running unit, read while it is settled.

#include <algorithm>
#include <string>

#include "ui/framework/group_manager.h"
#include "ui/framework/message_box.h"

namespace app::testing {

// The message box on top of the window stack, null for none.
inline const ui::framework::tMessageBox* TopBox() {
  const ui::framework::tGroupManager& manager = *ui::framework::gGroupManager;
  const int16_t top = static_cast<int16_t>(manager.StackCount() - 1);
  if (top < 0 || manager.StackWindow(top).id != ui::framework::kMessageBoxWindow) return nullptr;
  return dynamic_cast<const ui::framework::tMessageBox*>(manager.StackWindow(top).ref.window.Get());
}

// The title and text of the message box on top of the window stack (""
// for none).
inline std::string TopBoxText() {
  const ui::framework::tMessageBox* box = TopBox();
  if (!box) return std::string();
  // The box keeps its text as wrapped to its width.
  std::string text = box->Text().ToUtf8();
  std::replace(text.begin(), text.end(), '\n', ' ');
  return box->Title().ToUtf8() + ": " + text;
}

}  // namespace app::testing
