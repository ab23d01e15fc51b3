#pragma once
// Key sequences for the test dialog written as short scripts, so that a
// table row can hold a whole sequence and the log it should produce.
//
// Keys, one letter each: E ENT, X EXIT, U D L R the arrows, each pressed and
// released; u d l r an arrow pressed only (a held key repeats presses
// without a release); C the screen cancels the focused control's edit
// (CancelEdit), which only makes sense last: the test dialog itself has no
// cancel key and stays in editing mode.
//
// Logs, one letter an entry: r "redraw", c "changed <focus>", k "click",
// x "close".

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog_harness.h"

namespace ui::controls {

inline ::testing::AssertionResult RunKeyScript(tTestDialog& dialog, const char* keys) {
  using K = tHarnessKey;
  for (const char* c = keys; *c; ++c) {
    switch (*c) {
      case 'E':
        dialog.Tap(K::kEnter);
        break;
      case 'X':
        dialog.Tap(K::kExit);
        break;
      case 'U':
        dialog.Tap(K::kUp);
        break;
      case 'D':
        dialog.Tap(K::kDown);
        break;
      case 'L':
        dialog.Tap(K::kLeft);
        break;
      case 'R':
        dialog.Tap(K::kRight);
        break;
      case 'u':
        dialog.Key(K::kUp, true);
        break;
      case 'd':
        dialog.Key(K::kDown, true);
        break;
      case 'l':
        dialog.Key(K::kLeft, true);
        break;
      case 'r':
        dialog.Key(K::kRight, true);
        break;
      case 'C': {
        if (c[1] != '\0') return ::testing::AssertionFailure() << "cancel must end the script";
        tControl* focused = dialog.Focus() >= 0 ? dialog.At(dialog.Focus()) : nullptr;
        if (!focused || !focused->IsEntryControl()) {
          return ::testing::AssertionFailure() << "cancel without an editable control in focus";
        }
        static_cast<tEditableControl*>(focused)->CancelEdit();
        break;
      }
      default:
        return ::testing::AssertionFailure() << "unknown key '" << *c << "'";
    }
  }
  return ::testing::AssertionSuccess();
}

// The log a script should leave, with the focus index for "changed".
inline std::vector<std::string> ExpectedLog(const char* codes, int focus) {
  std::vector<std::string> log;
  for (const char* c = codes; *c; ++c) {
    switch (*c) {
      case 'r':
        log.push_back("redraw");
        break;
      case 'c':
        log.push_back("changed " + std::to_string(focus));
        break;
      case 'k':
        log.push_back("click");
        break;
      case 'x':
        log.push_back("close");
        break;
      default:
        log.push_back(std::string("unknown log code ") + *c);
        break;
    }
  }
  return log;
}

}  // namespace ui::controls
