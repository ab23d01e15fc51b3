#pragma once
// The message boxes and the alarm window of the running unit, read on a
// task of the unit (unit_windows.h).

#include <algorithm>
#include <string>

#include "kernel/mutex.h"
#include "ui/framework/alarm_dialog.h"
#include "ui/framework/message_box.h"
#include "unit_fixture.h"
#include "unit_windows.h"

namespace app::testing {

struct tTopBox {
  bool shown = false;
  // "Title: text", the text on one line ("" for no box).
  std::string text;
  int32_t timeoutMs = 0;
};
inline tTopBox gTopBoxSeen;

// The message box on top of the window stack.
inline tTopBox TopBox(tUnitRun& unit) {
  gTopBoxSeen = tTopBox();
  unit.RunOnTask([] {
    int16_t depth = 0;
    kernel::tHandleTargetPtr hold;
    const auto* box = dynamic_cast<const ui::framework::tMessageBox*>(HoldFrontWindow(depth, hold));
    if (depth == 0 || !box || box->Id() != ui::framework::kMessageBoxWindow) return;
    kernel::tMutexGuard own(*box->Lock());
    // The box keeps its text as wrapped to its width.
    std::string text = box->Text().ToUtf8();
    std::replace(text.begin(), text.end(), '\n', ' ');
    gTopBoxSeen.shown = true;
    gTopBoxSeen.text = box->Title().ToUtf8() + ": " + text;
    gTopBoxSeen.timeoutMs = box->TimeoutMs();
  });
  return gTopBoxSeen;
}

inline std::string TopBoxText(tUnitRun& unit) {
  return TopBox(unit).text;
}

inline int32_t gShownAlarmKind = -1;

// The kind of the alarm the alarm window shows; -1 without one.
inline int32_t ShownAlarmKind(tUnitRun& unit) {
  gShownAlarmKind = -1;
  unit.RunOnTask([] {
    kernel::tHandleTargetPtr hold;
    if (const auto* dialog =
            HoldStackWindow<ui::framework::tAlarmDialog>(ui::framework::kAlarmWindow, hold)) {
      kernel::tMutexGuard own(*dialog->Lock());
      gShownAlarmKind = dialog->ShownKind();
    }
  });
  return gShownAlarmKind;
}

}  // namespace app::testing
