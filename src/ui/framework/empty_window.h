#pragma once
// tEmptyWindow: what the compositor shows where a layout names a window
// that cannot be made, window id (0, 0): a flat frame filled with the
// current image list's first fill pattern. It takes no focus and keeps
// every other operation of the base.

#include "ui/framework/dialog.h"
#include "ui/framework/layer.h"

namespace ui::framework {

inline constexpr tWindowId kEmptyWindowId{kPageWindowKind, 0};

class tEmptyWindow : public tDialog {
 public:
  tEmptyWindow(int16_t x, int16_t y, int16_t width, int16_t height, tMailAddress owner,
               tMutex* lock, const tCanvasRef& canvas, tPageManagerPort* pageManager,
               int32_t language);

  void Paint() override;
};

}  // namespace ui::framework
