#include "ui/screens/common/message_boxes.h"

#include <new>

#include "ui/framework/group_manager_client.h"
#include "ui/framework/menu_commands.h"
#include "ui/framework/page_keys.h"

namespace ui::screens {

namespace {

struct tBoxShape {
  int32_t icon;
  uint8_t exitCloses;
  int32_t defaultButton;
  bool buttons;
};

constexpr tBoxShape kErrorShape{tMessageBox::kErrorIcon, 1, 0, false};
constexpr tBoxShape kNoticeShape{tMessageBox::kNoticeIcon, 1, 0, false};
constexpr tBoxShape kQuestionShape{tMessageBox::kQuestionIcon, 1, kAnswerYes, true};
constexpr tBoxShape kWarningShape{tMessageBox::kQuestionIcon, 1, kAnswerNo, true};
constexpr tBoxShape kWorkingShape{tMessageBox::kNoticeIcon, 0, 0, false};

bool Show(tDialog& parent, const tString& title, const tString& text, const tBoxShape& shape,
          int32_t timeoutMs) {
  const int32_t language = parent.Language();
  const tString none;
  const tString yes = shape.buttons ? PageKeyText(tPageKeyText::kYes, language) : none;
  const tString no = shape.buttons ? PageKeyText(tPageKeyText::kNo, language) : none;
  // The box stacks itself and the compositor holds it from then on.
  return new (std::nothrow) tMessageBox(tDialogRef(&parent), title, text, shape.icon, timeoutMs,
                                        shape.exitCloses, shape.defaultButton, yes, no, none, none,
                                        0) != nullptr;
}

}  // namespace

bool ShowErrorBox(tDialog& parent, const tString& text) {
  return Show(parent, PageKeyText(tPageKeyText::kError, parent.Language()), text, kErrorShape, 0);
}

bool ShowNoticeBox(tDialog& parent, const tString& text, int32_t timeoutMs) {
  return Show(parent, PageKeyText(tPageKeyText::kNotice, parent.Language()), text, kNoticeShape,
              timeoutMs);
}

bool ShowQuestionBox(tDialog& parent, const tString& text) {
  return Show(parent, PageKeyText(tPageKeyText::kQuestion, parent.Language()), text,
              kQuestionShape, 0);
}

bool ShowWarningBox(tDialog& parent, const tString& text) {
  return Show(parent, MenuMessageText(tMenuMessageText::kWarningTitle, parent.Language()), text,
              kWarningShape, 0);
}

bool ShowWorkingBox(tDialog& parent, const tString& text) {
  return Show(parent, MenuMessageText(tMenuMessageText::kWorkingTitle, parent.Language()), text,
              kWorkingShape, 0);
}

void CloseWorkingBox() {
  tGroupManagerClient().CloseWindow(kMessageBoxWindow);
}

}  // namespace ui::screens
