/*
 * Opens the standard message boxes over a parent dialog. Each opener picks a title in the parent's
 * language or takes the caller's, pairs it with a box shape, and ends in the one Open that
 * allocates the box. The bool results say only that the box was created, not what the user
 * answered. The working box is the exception in its life: EXIT does not close it, and
 * CloseWorkingBox takes it down by window id.
 */
#include "ui/screens/common/message_boxes.h"

#include <new>

#include "ui/framework/group_manager_client.h"
#include "ui/framework/menu_commands.h"
#include "ui/framework/page_keys.h"

namespace ui::screens::common {

namespace {

// kNoButtons leaves the button texts empty; ShowChoiceBox also uses it, since its texts come from
// the caller.
enum tButtons { kNoButtons, kYesNo, kYesNoCancel, kChangeCancel };

// What distinguishes one kind of box from another. defaultButton is an answer code such as
// kAnswerYes, or 0 in the shapes without buttons.
struct tBoxShape {
  int32_t icon;
  uint8_t exitCloses;
  int32_t defaultButton;
  tButtons buttons;
};

constexpr tBoxShape kErrorShape{tMessageBox::kErrorIcon, 1, 0, kNoButtons};
constexpr tBoxShape kNoticeShape{tMessageBox::kNoticeIcon, 1, 0, kNoButtons};
constexpr tBoxShape kQuestionShape{tMessageBox::kQuestionIcon, 1, kAnswerYes, kYesNo};
// Differs from the question shape only in its default, No, so that a hasty ENTER does not accept
// the warning.
constexpr tBoxShape kWarningShape{tMessageBox::kQuestionIcon, 1, kAnswerNo, kYesNo};
// The only shape with exitCloses at 0: EXIT must not remove the box while the work goes on.
constexpr tBoxShape kWorkingShape{tMessageBox::kNoticeIcon, 0, 0, kNoButtons};
constexpr tBoxShape kQuestionCancelShape{tMessageBox::kQuestionIcon, 1, kAnswerYes, kYesNoCancel};
constexpr tBoxShape kChangeShape{tMessageBox::kErrorIcon, 1, kAnswerChange, kChangeCancel};

struct tButtonTexts {
  tString first;
  tString second;
  tString third;
};

// Cancel's place depends on the set: third after Yes and No, but second after Change. kYesNoCancel
// passes through both the first and the last test; kNoButtons through neither, and all three texts
// stay empty.
tButtonTexts ButtonTexts(tButtons buttons, int32_t language) {
  tButtonTexts texts;
  if (buttons == kYesNo || buttons == kYesNoCancel) {
    texts.first = PageKeyText(tPageKeyText::kYes, language);
    texts.second = PageKeyText(tPageKeyText::kNo, language);
  } else if (buttons == kChangeCancel) {
    texts.first = PageKeyText(tPageKeyText::kChange, language);
    texts.second = PageKeyText(tPageKeyText::kCancel, language);
  }
  if (buttons == kYesNoCancel) texts.third = PageKeyText(tPageKeyText::kCancel, language);
  return texts;
}

// The box stacks itself and the compositor holds it from then on; the
// pointer is only for an opener that keeps the box.
tMessageBox* Open(tDialog& parent, const tString& title, const tString& text,
                  const tBoxShape& shape, int32_t timeoutMs, const tButtonTexts& buttons) {
  // A failed allocation gives null, which Show turns into false.
  return new (std::nothrow)
      tMessageBox(tDialogRef(&parent), title, text, shape.icon, timeoutMs, shape.exitCloses,
                  shape.defaultButton, buttons.first, buttons.second, buttons.third, tString(), 0);
}

tMessageBox* Open(tDialog& parent, const tString& title, const tString& text,
                  const tBoxShape& shape, int32_t timeoutMs) {
  return Open(parent, title, text, shape, timeoutMs, ButtonTexts(shape.buttons, parent.Language()));
}

bool Show(tDialog& parent, const tString& title, const tString& text, const tBoxShape& shape,
          int32_t timeoutMs) {
  return Open(parent, title, text, shape, timeoutMs) != nullptr;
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

// For an opener that needs to reach its box later. If the allocation failed, the reference is made
// from a null pointer, so it has to be checked before use.
tDialogRef OpenNoticeBox(tDialog& parent, const tString& title, const tString& text,
                         int32_t timeoutMs) {
  return tDialogRef(Open(parent, title, text, kNoticeShape, timeoutMs));
}

bool ShowQuestionBox(tDialog& parent, const tString& text) {
  return Show(parent, PageKeyText(tPageKeyText::kQuestion, parent.Language()), text,
              kQuestionShape, 0);
}

bool ShowQuestionCancelBox(tDialog& parent, const tString& text) {
  return Show(parent, PageKeyText(tPageKeyText::kQuestion, parent.Language()), text,
              kQuestionCancelShape, 0);
}

// The shape is built here because the default button is the caller's choice; the other openers
// with Yes and No have it fixed.
bool ShowYesNoBox(tDialog& parent, const tString& title, const tString& text,
                  int32_t focusedButton) {
  const tBoxShape shape{tMessageBox::kQuestionIcon, 1, focusedButton, kYesNo};
  return Show(parent, title, text, shape, 0);
}

bool ShowChoiceBox(tDialog& parent, const tString& text, const tString& first,
                   const tString& second, int32_t focusedButton) {
  // kNoButtons because the texts are handed to Open directly. Going through Show would derive them
  // from the shape and lose the caller's.
  const tBoxShape shape{tMessageBox::kQuestionIcon, 1, focusedButton, kNoButtons};
  return Open(parent, PageKeyText(tPageKeyText::kQuestion, parent.Language()), text, shape, 0,
              tButtonTexts{first, second, tString()}) != nullptr;
}

bool ShowPictureBox(tDialog& parent, const tString& title, const tString& text, int32_t picture) {
  // The picture takes the place of the icon; otherwise the box has the notice shape.
  const tBoxShape shape{picture, 1, 0, kNoButtons};
  return Show(parent, title, text, shape, 0);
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

// ShowWorkingBox hands out no reference, so the box is closed by the message box window's id. The
// id does not single out a working box.
void CloseWorkingBox() {
  tGroupManagerClient().CloseWindow(kMessageBoxWindow);
}

}  // namespace ui::screens::common
