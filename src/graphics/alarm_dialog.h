#pragma once
// tAlarmDialog: the alarm window, the small popup centred on the screen that
// shows the top alarm of the Alarms service with the warning symbol. The
// window manager builds it for the window id pair (kAlarmWindowKind,
// kAlarmWindowId) when the Alarms service asks for that window, runs Init
// once, and then Paint whenever the window is drawn; EXIT and ENT arrive
// through OnExit and OnEnter.
//
// The window system's dialog base does not exist yet, so this class stands
// on its own: it keeps the base's rectangle and title itself and draws the
// frame and title with a small routine of its own. The window system will
// make it derive from its dialog base (window kind 2, the plain
// constructor); Init, Paint, OnEnter, OnExit and the destructor then
// override the base's, DrawFrameAndTitle goes to the base, and every other
// key keeps the base's handling.
//
// Layout: the text is wrapped 138 pixels wide beside the symbol; a text that
// then stands more than 120 pixels high is laid out 174 pixels wide without
// the symbol ("wide"), and one more than 228 high in the wide form is fitted
// into 174 x 228, in a smaller font where that helps. The window is the
// text's size plus the margins, centred on the screen and cut to it.

#include <cstdint>

#include "graphics/canvas.h"
#include "graphics/layer.h"
#include "kernel/string.h"

namespace graphics {

class tAlarmDialog {
 public:
  // The window's rectangle: left, top, width, height.
  struct tRect {
    int16_t x = 0;
    int16_t y = 0;
    int16_t width = 0;
    int16_t height = 0;
    bool operator==(const tRect&) const = default;
  };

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
  tAlarmDialog(int16_t x, int16_t y, int16_t width, int16_t height);
  ~tAlarmDialog() = default;
  tAlarmDialog(const tAlarmDialog&) = delete;
  tAlarmDialog& operator=(const tAlarmDialog&) = delete;

  // Title in the current UI language; takes the top alarm's text and kind,
  // lays the text out and sizes and centres the window. With no alarm
  // listed the window is 0 x 0 and paints nothing.
  void Init();
  // Frame, title, symbol and text on the canvas at the window's rectangle.
  void Paint(tCanvas& canvas);
  // Both act on the key's release. EXIT clears the alarms of the shown kind;
  // ENT on an airspace alarm clears them too and opens the airspace status
  // window; ENT on any other alarm does nothing.
  void OnEnter(bool press);
  void OnExit(bool press);

  const tRect& Rect() const { return rect_; }
  const tString& Title() const { return title_; }
  // The text as laid out, with its line feeds.
  const tString& ShownText() const { return text_; }
  int32_t Font() const { return font_; }
  // -1 until Init finds an alarm.
  int32_t ShownKind() const { return shownKind_; }
  bool Wide() const { return wide_ != 0; }

 private:
  // Stands in for the dialog base's frame and title: a flat frame over the
  // whole window, the title bar, and the clip rectangle left on the window.
  void DrawFrameAndTitle(tCanvas& canvas);

  // What the dialog base keeps.
  tRect rect_;
  tString title_;
  // The alarm window's own fields.
  tString text_;
  int32_t font_ = kTextFont;
  int32_t shownKind_ = -1;
  uint8_t wide_ = 0;
};

}  // namespace graphics
