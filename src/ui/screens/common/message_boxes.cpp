#include "ui/screens/common/message_boxes.h"

#include <new>

#include "ui/framework/group_manager_client.h"
#include "ui/framework/menu_commands.h"
#include "ui/framework/page_keys.h"

namespace ui::screens {

namespace {

enum tButtons { kNoButtons, kYesNo, kChangeCancel };

struct tBoxShape {
  int32_t icon;
  uint8_t exitCloses;
  int32_t defaultButton;
  tButtons buttons;
};

constexpr tBoxShape kErrorShape{tMessageBox::kErrorIcon, 1, 0, kNoButtons};
constexpr tBoxShape kNoticeShape{tMessageBox::kNoticeIcon, 1, 0, kNoButtons};
constexpr tBoxShape kQuestionShape{tMessageBox::kQuestionIcon, 1, kAnswerYes, kYesNo};
constexpr tBoxShape kWarningShape{tMessageBox::kQuestionIcon, 1, kAnswerNo, kYesNo};
constexpr tBoxShape kWorkingShape{tMessageBox::kNoticeIcon, 0, 0, kNoButtons};
constexpr tBoxShape kChangeShape{tMessageBox::kErrorIcon, 1, kAnswerChange, kChangeCancel};

bool Show(tDialog& parent, const tString& title, const tString& text, const tBoxShape& shape,
          int32_t timeoutMs) {
  const int32_t language = parent.Language();
  const tString none;
  tString first;
  tString second;
  if (shape.buttons == kYesNo) {
    first = PageKeyText(tPageKeyText::kYes, language);
    second = PageKeyText(tPageKeyText::kNo, language);
  } else if (shape.buttons == kChangeCancel) {
    first = PageKeyText(tPageKeyText::kChange, language);
    second = PageKeyText(tPageKeyText::kCancel, language);
  }
  // The box stacks itself and the compositor holds it from then on.
  return new (std::nothrow) tMessageBox(tDialogRef(&parent), title, text, shape.icon, timeoutMs,
                                        shape.exitCloses, shape.defaultButton, first, second,
                                        none, none, 0) != nullptr;
}

}  // namespace

bool ShowErrorBox(tDialog& parent, const tString& text) {
  return Show(parent, PageKeyText(tPageKeyText::kError, parent.Language()), text, kErrorShape, 0);
}

bool ShowNoticeBox(tDialog& parent, const tString& text, int32_t timeoutMs) {
  return Show(parent, PageKeyText(tPageKeyText::kNotice, parent.Language()), text, kNoticeShape,
              timeoutMs);
}

bool ShowNoticeBox(tDialog& parent, const tString& title, const tString& text, int32_t timeoutMs) {
  return Show(parent, title, text, kNoticeShape, timeoutMs);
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

bool ShowChangeBox(tDialog& parent, const tString& text) {
  return Show(parent, PageKeyText(tPageKeyText::kError, parent.Language()), text, kChangeShape, 0);
}

void CloseWorkingBox() {
  tGroupManagerClient().CloseWindow(kMessageBoxWindow);
}

}  // namespace ui::screens
