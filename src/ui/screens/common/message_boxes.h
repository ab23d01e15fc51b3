#pragma once
// The five message boxes the find, route, waypoint and tool screens show,
// each over its opener (parent) in the opener's language:
//
//   shape     title         picture  EXIT closes  buttons          time-out
//   error     "Error"       71       yes          none             none
//   notice    "Notice"      70       yes          none             given
//   question  "Question"    72       yes          "Yes" (focused)  none
//                                                  "No"
//   warning   "Warning"     72       yes          "Yes", "No"      none
//                                                  ("No" focused)
//   working   "Working..."  70       no           none             none
//
// A box with buttons answers its opener's OnChildResult through
// OnMessageBoxResult: 1 for "Yes", 2 for "No", 3 for "Cancel", 0 for EXIT. The change box is
// the error box of a bad entry with two buttons, "Change" (focused, answer 1:
// back to the entry) and "Cancel" (answer 2: give the entry up). The working box
// stays until CloseWorkingBox takes the message box window down.
//
// Context: a window's event handling, on its task, under its lock. A box
// the heap cannot hold is not shown; false then.

#include <cstdint>

#include "kernel/string.h"
#include "ui/framework/dialog.h"
#include "ui/framework/message_box.h"
#include "ui/screens/common/layer.h"

namespace ui::screens::common {

// The answers of the question and warning boxes.
enum : int16_t { kAnswerYes = 1, kAnswerNo = 2 };
// The answers of the change box.
enum : int16_t { kAnswerChange = 1, kAnswerCancel = 2 };

bool ShowErrorBox(tDialog& parent, const tString& text);
bool ShowNoticeBox(tDialog& parent, const tString& text, int32_t timeoutMs);
// The notice under a title of the screen's own.
bool ShowNoticeBox(tDialog& parent, const tString& title, const tString& text, int32_t timeoutMs);
// The notice kept by its opener, which may close it before its time (a
// null reference when the heap cannot hold it).
tDialogRef OpenNoticeBox(tDialog& parent, const tString& title, const tString& text,
                         int32_t timeoutMs);
bool ShowQuestionBox(tDialog& parent, const tString& text);
// The question with a third button, "Cancel" (answer 3).
bool ShowQuestionCancelBox(tDialog& parent, const tString& text);
// Title and text given, the question picture, "Yes" (1) and "No" (2), the
// button focusedButton focused.
bool ShowYesNoBox(tDialog& parent, const tString& title, const tString& text,
                  int32_t focusedButton);
// The question with two buttons of the opener's own (answers 1 and 2), the
// button focusedButton focused.
bool ShowChoiceBox(tDialog& parent, const tString& text, const tString& first,
                   const tString& second, int32_t focusedButton);
// A box of a title, text and picture of the opener's own that EXIT closes.
bool ShowPictureBox(tDialog& parent, const tString& title, const tString& text, int32_t picture);
bool ShowWarningBox(tDialog& parent, const tString& text);
bool ShowWorkingBox(tDialog& parent, const tString& text);
bool ShowChangeBox(tDialog& parent, const tString& text);
// Closes the window (1, 2): the working box, or whichever box is up.
void CloseWorkingBox();

}  // namespace ui::screens::common
