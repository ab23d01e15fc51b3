#pragma once
// What the tool screens share: their template items (one call per control,
// in the order of the template table: kind, slot, the four neighbours, the
// rectangle relative to the dialog, the label; font 11), the dialog the
// page manager's factory makes from a template, the error box that offers
// "Change" and "Cancel", and the commit of a settings record.
//
// Context: a window's event handling, on its task, under its lock.

#include <cstdint>

#include "ui/framework/dialog.h"
#include "ui/framework/dialog_template.h"
#include "ui/framework/page_manager.h"
#include "ui/screens/common/settings_commit.h"
#include "ui/screens/tools/layer.h"

namespace ui::screens {

inline constexpr uint8_t kToolControlFont = 11;
inline constexpr int8_t kNoLink = -1;

constexpr tDialogItem ToolItem(int8_t kind, int8_t index, int8_t up, int8_t down, int8_t left,
                               int8_t right, int16_t x, int16_t y, int16_t width, int16_t height,
                               tUiText label, int8_t parameter = 0) {
  return TemplateItem(kind, index, up, down, left, right, parameter, x, y, width, height, label,
                      nullptr, kToolControlFont);
}

// A control that never takes the focus.
constexpr tDialogItem ToolFixedItem(int8_t kind, int8_t index, int16_t x, int16_t y, int16_t width,
                                    int16_t height, tUiText label) {
  return ToolItem(kind, index, kNoLink, kNoLink, kNoLink, kNoLink, x, y, width, height, label);
}

constexpr tDialogItem ToolTitleItem(int8_t index, tUiText title) {
  tDialogItem item = ToolFixedItem(kKindDialogTitle, index, 0, 0, 0, 0, title);
  item.font = 0;
  return item;
}

// A window of the page manager's factory built from its template of N
// items, listening to the system events given (kept by the caller).
template <int N>
class tToolDialog : public tDialog {
 public:
  tToolDialog(const tWindowArgs& a, const tDialogItem* items, const int32_t* events,
              int16_t eventCount)
      : tDialog(a), items_(items) {
    SetFocusable(true);
    if (eventCount > 0) SetEventTypes(events, eventCount);
  }

  void Create() override {
    controls_.Bind(*this);
    BuildFromTemplate(items_);
  }

 private:
  tDialogControls<N> controls_;
  const tDialogItem* items_;
};



}  // namespace ui::screens
