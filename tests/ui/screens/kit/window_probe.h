#pragma once
// The front window as a test sees it: read on a task of the unit under the
// page manager's UI lock and the window's own lock, copied out by value.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ui/framework/dialog.h"
#include "unit_fixture.h"

namespace screens_kit {

using namespace kernel;

struct tControlProbe {
  int index = -1;
  int kind = -1;         // ui::controls::tControlKind
  std::string label;     // the control's label (its caption or title)
  std::string text;      // the shown value: an entry's text, the chosen entry
  int32_t value = 0;     // number fields' and sliders' value, lists' and choices' selection
  bool visible = false;
  bool enabled = false;
  bool checked = false;  // check boxes and radio buttons
  bool focused = false;
  bool editing = false;
  bool framed = false;
  bool pressed = false;  // buttons
  // Lists (list box, list control, combo box, choice field, detail list).
  int32_t rowCount = 0;
  int32_t firstVisible = 0;
  int32_t selected = -1;
  std::vector<std::string> columnTitles;
  std::vector<std::vector<std::string>> cells;      // list control: row, column
  // List control: row, column (-1 none); a drawn cell as its provider draws it.
  std::vector<std::vector<int32_t>> cellImages;
  // List control: the rows on the page (top .. top + visible rows - 1), the
  // text of the first text column as drawn (a cell's, or the column's
  // provider's for lists that keep no cells).
  std::vector<std::string> shownRows;
  std::vector<std::string> entries;                 // list box, combo, choice
  std::vector<std::string> lines;                   // detail list
  // Tree list: entries are the items' texts in display order, selected the
  // current line; per item 1 checked, 0 unchecked, -1 no check box.
  std::vector<int> itemChecks;
  int32_t maxChecked = 0;
};

struct tWindowProbe {
  bool present = false;
  int32_t kind = -1;
  int32_t id = -1;
  int16_t x = 0, y = 0, width = 0, height = 0;
  std::string title;
  int16_t focusIndex = -1;
  int16_t stackDepth = 0;
  std::vector<tControlProbe> controls;
  // A message box (window (1, 2)).
  bool messageBox = false;
  std::string boxText;
  int32_t picture = 0;
  bool exitCloses = false;
  int32_t timeoutMs = 0;
  std::vector<std::string> buttons;
  int focusedButton = 0;  // 1-based number of the focused button's text; 0 none

  const tControlProbe* Control(int index) const;
  // The first control of that label, or null.
  const tControlProbe* Labelled(const std::string& label) const;
};

// The window on top of the stack, or the active layout window when nothing
// is stacked. Run while the unit is settled.
tWindowProbe ProbeFront(app::testing::tUnitRun& unit);

// Runs body with the window on top of the stack, on a task of the unit under
// the UI lock and the window's own; false when nothing is stacked.
bool WithTopWindow(app::testing::tUnitRun& unit,
                   const std::function<void(ui::framework::tDialog&)>& body);

// Writes text into the edit field at index of the window on top of the
// stack, as typed; false without such a field.
bool WriteField(app::testing::tUnitRun& unit, int16_t index, const std::string& text);

}  // namespace screens_kit
