#pragma once
// Helpers for the entry field tests: the program's character sets for the
// test's lifetime, key scripts played through the test dialog, and texts
// shown in a readable form.

#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <string>

#include "dialog_harness.h"
#include "kernel/string.h"
#include "ui/controls/entry_charsets.h"

namespace ui::controls {

// Builds the program's character set table unless the static set-up already
// has, and takes it down again when it built it.
class tEntryCharSetsScope {
 public:
  tEntryCharSetsScope() : built_(!gEntryCharSets.Built()) {
    if (built_) gEntryCharSets.Build();
  }
  ~tEntryCharSetsScope() {
    if (built_) gEntryCharSets.Destroy();
  }
  tEntryCharSetsScope(const tEntryCharSetsScope&) = delete;
  tEntryCharSetsScope& operator=(const tEntryCharSetsScope&) = delete;

 private:
  bool built_;
};

// Plays a key script: tokens separated by blanks, each a key letter (U up,
// D down, L left, R right, E ENT, X EXIT) tapped once, or as many times as a
// count after it says ("U3"). A "+" after the letter presses the key without
// releasing it (a held key repeating), a "-" only releases it.
inline void PlayKeys(tTestDialog& dialog, const std::string& script) {
  std::istringstream tokens(script);
  std::string token;
  while (tokens >> token) {
    tHarnessKey key = tHarnessKey::kEnter;
    switch (token[0]) {
      case 'U':
        key = tHarnessKey::kUp;
        break;
      case 'D':
        key = tHarnessKey::kDown;
        break;
      case 'L':
        key = tHarnessKey::kLeft;
        break;
      case 'R':
        key = tHarnessKey::kRight;
        break;
      case 'E':
        key = tHarnessKey::kEnter;
        break;
      case 'X':
        key = tHarnessKey::kExit;
        break;
      default:
        ADD_FAILURE() << "unknown key in script: " << token;
        return;
    }
    const std::string rest = token.substr(1);
    if (rest == "+") {
      dialog.Key(key, true);
    } else if (rest == "-") {
      dialog.Key(key, false);
    } else {
      const int count = rest.empty() ? 1 : std::stoi(rest);
      for (int i = 0; i < count; ++i) dialog.Tap(key);
    }
  }
}

// A text as UTF-8, with the unit whose character is 0 (the hidden leading
// zero of number fields) written as "~".
inline std::string Shown(const tString& text) {
  std::string out;
  for (int i = 0; i < text.Length(); ++i)
    out += text.At(i) == 0 ? std::string("~") : tString::FromUnit(text.At(i)).ToUtf8();
  return out;
}

inline tString Utf8(const char* text) {
  return tString::FromUtf8(text);
}

}  // namespace ui::controls
