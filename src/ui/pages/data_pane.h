#pragma once
// tDataPane: one data field in large type, filling a pane of a window
// layout: windows (0, 2000) to (0, 2003). 2000 shows the field's value with
// its unit, 2001 the value alone, 2002 the "CDI Graphic" as a large course
// deviation bar, 2003 the battery as a gauge. The field comes from the
// layout window's values.
//
// Window 2001 fits its text into the same width as window 2000 does.
//
// Lock: every operation runs under the window's lock, in the compositor's
// or the EventGenerator's task.

#include <cstdint>

#include "kernel/string.h"
#include "ui/framework/dialog.h"
#include "ui/framework/page_manager.h"
#include "ui/pages/data_field_format.h"
#include "ui/pages/data_field_sources.h"
#include "ui/pages/layer.h"

namespace ui::pages {

enum : int32_t {
  kValuePaneWindow = 2000,
  kPlainValuePaneWindow = 2001,
  kCdiPaneWindow = 2002,
  kBatteryPaneWindow = 2003,
};

// The battery as the pane reads it: the reading in hundredths of a volt,
// whether the unit runs on external power, and whether no reading has been
// taken yet (the pane then shows the field as text).
struct tBatteryReading {
  int32_t reading = 0;
  bool externalPower = false;
  bool noReading = false;
};
// The Tests service's battery reading; a test may bind its own battery
// (null binds the service again).
using tBatteryQuery = tBatteryReading (*)();
void SetBatteryQuery(tBatteryQuery query);
tBatteryReading ReadBattery();

// The font that fits text into width and height, starting from font, and
// that font's height.
int FitFontToBox(const tString& text, int font, int height, int width, int16_t& fontHeight);

class tDataPane final : public ui::framework::tDialog {
 public:
  explicit tDataPane(const ui::framework::tWindowArgs& args);

  // The pane's own menu entries.
  void OnActivate() override;
  // The units and the date and time format.
  void OnUpdate() override;
  void Paint() override;

  const tDataFieldRef& Field() const { return field; }

  int16_t innerRight = 0;
  int16_t innerLeft = 0;
  tDataFieldDisplay display;
  tDataFieldRef field;

 private:
  // The text V at the left margin in the largest font that fits width.
  void DrawValue(tCanvas& canvas, const tString& value, int startFont, int width);
  // The "L" or "R" of an off-course value at the right margin.
  void DrawSideLetter(tCanvas& canvas, const tString& letter);
  // The "A" or "P" over a small "M" at the right margin.
  void DrawMeridiem(tCanvas& canvas, const tString& letter);
};

// The factory's maker of windows (0, 2000) to (0, 2003).
ui::framework::tDialog* MakeDataPane(const ui::framework::tWindowArgs& args);

}  // namespace ui::pages
