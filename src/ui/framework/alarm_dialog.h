#pragma once
// tAlarmDialog: the alarm window, the small popup centred on the screen that
// shows the top alarm of the Alarms service with the warning symbol. The
// page manager builds it for the window id pair (kAlarmWindowKind,
// kAlarmWindowId) with the base's plain constructor when the Alarms service
// asks for that window; Init (at opening) takes the top alarm and sizes the
// window to its text, Paint draws it. EXIT and ENT act on their release;
// every other key keeps the base's handling.
//
// Layout: the text is wrapped 138 pixels wide beside the symbol; a text that
// then stands more than 120 pixels high is laid out 174 pixels wide without
// the symbol ("wide"), and one more than 228 high in the wide form is fitted
// into 174 x 228, in a smaller font where that helps. The window is the
// text's size plus the margins, centred on the screen and cut to it.

#include <cstdint>

#include "kernel/alarms.h"
#include "kernel/string.h"
#include "ui/framework/dialog.h"
#include "ui/framework/layer.h"

namespace ui::framework {

inline constexpr tWindowId kAlarmWindow{kAlarmWindowKind, kernel::kAlarmWindowId};
inline constexpr tWindowId kAirspaceStatusWindow{kernel::kAirspaceStatusWindowKind,
                                                 kernel::kAirspaceStatusWindowId};

class tAlarmDialog : public tDialog {
 public:
  // Font of the shown text before fitting.
  static constexpr int32_t kTextFont = 11;
  // The alarm symbol: an image of the canvas's selected image list.
  static constexpr int kSymbolImage = 69;
  // Wrapping widths beside the symbol and without it, and the limits that
  // send a text to the wide form and to fitting.
  static constexpr int kNarrowWidth = 138;
  static constexpr int kWideWidth = 174;
  static constexpr int kNarrowHeightLimit = 120;
  static constexpr int kWideHeightLimit = 228;

  // The plain window constructor's position and size; Init replaces them.
  tAlarmDialog(int16_t x, int16_t y, int16_t width, int16_t height, tMailAddress owner,
               tMutex* lock, const tCanvasRef& canvas, tPageManagerPort* pageManager,
               int32_t language);

  // Title in the window's UI language; takes the top alarm's text and kind,
  // lays the text out and sizes and centres the window. With no alarm
  // listed the window is 0 x 0 and paints nothing.
  void Init() override;
  // Frame, title, symbol and text at the window's rectangle.
  void Paint() override;
  // EXIT clears the alarms of the shown kind; ENT on an airspace alarm
  // clears them too and opens the airspace status window; ENT on any other
  // alarm does nothing.
  void OnEnter(bool press) override;
  void OnExit(bool press) override;

  // The text as laid out, with its line feeds.
  const tString& ShownText() const { return text_; }
  int32_t Font() const { return font_; }
  // -1 until Init finds an alarm.
  int32_t ShownKind() const { return shownKind_; }
  bool Wide() const { return wide_ != 0; }

 private:
  tString text_;
  int32_t font_ = kTextFont;
  int32_t shownKind_ = -1;
  uint8_t wide_ = 0;
};

}  // namespace ui::framework
