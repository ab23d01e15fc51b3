#pragma once
// "Select Symbol" (tSymbolDialog, window (1, 2016)): a grid of the 42
// waypoint and icon symbols, six to a row, from which the user picks one.
// The arrows move the mark (no wrap-around: at an edge they click); the
// release of ENT closes the dialog and hands the marked symbol to the
// opener's result function; EXIT closes it and hands nothing back. With
// the help shown, the marked symbol's name appears beside it.
//
// Opened directly (it needs an opener and a result function): by the point
// information screen for a waypoint's symbol, by the map pages for a new
// icon, and by Delete Icons for the symbol whose icons go.
//
// Context: the window's event handling, on the compositor's task, under
// its lock. The result function is called after the dialog has closed, on
// the same task; it takes the opener's lock itself.

#include <cstdint>

#include "ui/framework/dialog.h"
#include "ui/screens/waypoints/layer.h"

namespace ui::screens::waypoints {

inline constexpr tWindowId kSelectSymbolWindow{kDialogWindowKind, 2016};

// The first symbol (10000) and how many there are.
inline constexpr int32_t kFirstSymbol = 10000;
inline constexpr int16_t kSymbolCount = 42;

using tSymbolResultFn = void (*)(const tDialogRef& opener, int32_t symbol);

// The index in the grid of a symbol id; -1 for an id that is not one.
int16_t SymbolIndex(int32_t symbol);
// The symbol's name in the language; empty for an id that is not one.
tString SymbolName(int32_t symbol, int32_t language);

class tSymbolDialog : public tDialog {
 public:
  enum : int16_t { kColumns = 6, kRows = 7 };

  // The mark starts on symbol, or on the first symbol for an id not in the
  // grid.
  tSymbolDialog(const tDialogRef& opener, int32_t symbol, tSymbolResultFn result);

  void Init() override;
  void OnLeft(bool press) override;
  void OnRight(bool press) override;
  void OnUp(bool press) override;
  void OnDown(bool press) override;
  void OnEnter(bool press) override;
  void Paint() override;

 private:
  void Move(bool press, int16_t columns, int16_t rows);

  tSymbolResultFn result_;
  int16_t column_ = 0;
  int16_t row_ = 0;
};

// Select Symbol over parent; false when it could not be made.
bool OpenSymbolDialog(const tDialogRef& parent, int32_t symbol, tSymbolResultFn result);

}  // namespace ui::screens::waypoints
