#pragma once
// The data fields' values as text: the built-in values of the navigation,
// arrival, trip and time groups, and the formatter that turns a value into
// the three texts a data box shows (value, unit, label), with the
// placeholders and the blinking used while a value is not valid.
//
// A value that is not valid shows a placeholder. Steady fields show it all
// the time ("---", "---°", "--:--", "99:99:99" as the kind's rule says);
// blinking fields show the value while the EventGenerator's blink phase is
// on and the placeholder (most often nothing) while it is off; the data
// displays redraw on every change of the phase.
//
// Lock: both take the EventGenerator's mutex (DataFieldState().Lock()) for
// their whole run and read the navigation state as it stands. Context: the
// task of the window that draws.

#include <cstdint>

#include "kernel/date_time.h"
#include "kernel/string.h"
#include "kernel/time_settings.h"
#include "navigation/data_sources.h"
#include "ui/pages/layer.h"

namespace ui::pages {

// What the formatter is handed of the user's settings.
struct tDataFieldDisplay {
  tUnitsSettings units;                    // record 4
  int32_t timeFormat = kTime12Hour;        // record 18
  int32_t dateFormat = kDateMonthDayYear;  // record 18
  int32_t unitMode = 0;                    // the page manager's operating mode (record 26)
};
// Records 4, 18 and 26; the defaults are stored where one is missing.
tDataFieldDisplay LoadDataFieldDisplay();

// How a caller draws the value text; it picks the font by it.
enum : int32_t {
  kNumberPresentation = 0,  // a number with a unit
  kTextPresentation = 2,    // a text or a date
  kTimePresentation = 3,    // a time of day, a duration or the hours counter
};

struct tDataFieldText {
  tString valueText;
  tString unitText;
  tString labelText;
  int32_t presentation = kNumberPresentation;
  // 0 while a blinking field shows its placeholder in place of its value.
  uint8_t valueShown = 1;
};

// The value of a kind of groups 1..4 now, from the navigation state; any
// other kind gives its default value (number 0, not valid).
tDataValue BuiltInDataValue(int32_t kind);

// The texts of a value of its kind (the value's kind picks the catalogue
// row). The label is the value's own text where it has one, else the kind's
// abbreviation (abbreviation set) or name. The number is converted into the
// user's unit in place and the valid flag cleared where the navigation state
// makes the value meaningless: the caller sees both changes.
void FormatDataFieldValue(tDataFieldText& out, const tDataFieldDisplay& display, int32_t language,
                          tDataValue& value, bool abbreviation);

}  // namespace ui::pages
