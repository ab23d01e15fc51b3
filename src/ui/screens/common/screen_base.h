#pragma once
// What every screen is built on: the size of a full-screen window, the
// font of template controls, the one notation of template items and the
// dialog built from a template, whether the page manager's factory makes
// it or another window opens it.
//
// A template item here is the control's kind, its slot, the up, down,
// left and right neighbours (a slot, kNoLink for none; the item's own slot
// clicks), its rectangle relative to the dialog and its label, in the
// controls' font (kControlFont); WithFont, WithHelp and WithParameter change one field of
// it. dialog_template.h says what each field means to each kind.
//
// Context: a window's event handling, on its task, under its lock.

#include <cstdint>

#include "host/screen_image.h"
#include "ui/framework/dialog.h"
#include "ui/framework/dialog_template.h"
#include "ui/framework/page_manager.h"
#include "ui/screens/common/layer.h"

namespace ui::screens::common {

// A window that covers the whole screen.
inline constexpr int16_t kScreenWidth = host::kScreenWidth;
inline constexpr int16_t kScreenHeight = host::kScreenHeight;
// A neighbour that is none: the focus does not leave the control that way.
inline constexpr int8_t kNoLink = -1;

constexpr tDialogItem ScreenItem(int8_t kind, int8_t index, int8_t up, int8_t down, int8_t left,
                                 int8_t right, int16_t x, int16_t y, int16_t width,
                                 int16_t height, tUiText label = nullptr) {
  return TemplateItem(kind, index, up, down, left, right, 0, x, y, width, height, label, nullptr,
                      kControlFont);
}

// A control that never takes the focus.
constexpr tDialogItem FixedItem(int8_t kind, int8_t index, int16_t x, int16_t y, int16_t width,
                                int16_t height, tUiText label = nullptr) {
  return ScreenItem(kind, index, kNoLink, kNoLink, kNoLink, kNoLink, x, y, width, height, label);
}

// The dialog's title, in the title's own font.
constexpr tDialogItem TitleItem(int8_t index, tUiText title) {
  tDialogItem item = FixedItem(kKindDialogTitle, index, 0, 0, 0, 0, title);
  item.font = 0;
  return item;
}

constexpr tDialogItem WithFont(tDialogItem item, uint8_t font) {
  item.font = font;
  return item;
}

constexpr tDialogItem WithHelp(tDialogItem item, tUiText help) {
  item.help = help;
  return item;
}

constexpr tDialogItem WithParameter(tDialogItem item, int8_t parameter) {
  item.parameter = parameter;
  return item;
}

// The item's control without a caption band above it: a list without a
// label (its focused band would be an empty bar) or a one-line choice field
// (the band would cover its arrows).
constexpr tDialogItem WithoutCaption(tDialogItem item) {
  return WithParameter(item, 1);
}

// The share of a one-line field's width its label takes beside the box.
constexpr tDialogItem WithLabelShare(tDialogItem item, uint8_t share) {
  item.labelShare = share;
  return item;
}

// A window of N template controls built from items (kept by the caller),
// focusable. The page manager's factory makes it where its arguments place
// it, listening to the system events given (kept by the caller); another
// window opens it over itself at the top left, holding its parent until it
// goes.
template <int N>
class tTemplateDialog : public tDialog {
 public:
  tTemplateDialog(const tWindowArgs& args, const tDialogItem* items,
                  const int32_t* events = nullptr, int16_t eventCount = 0)
      : tDialog(args), items_(items) {
    SetFocusable(true);
    if (eventCount > 0) SetEventTypes(events, eventCount);
  }
  tTemplateDialog(const tDialogRef& parent, const tWindowId& id, int16_t width, int16_t height,
                  const tDialogItem* items)
      : tDialog(parent, id, 0, 0, width, height, false), items_(items) {
    SetFocusable(true);
  }

  void Create() override {
    controls_.Bind(*this);
    if (items_) BuildFromTemplate(items_);
  }

 protected:
  // A control of an empty slot is left alone.
  void Show(int16_t index, bool on) {
    if (tControl* c = ControlAt(index)) c->SetVisible(on);
  }
  void Enable(int16_t index, bool on) {
    if (tControl* c = ControlAt(index)) c->SetEnabled(on);
  }

 private:
  tDialogControls<N> controls_;
  const tDialogItem* items_;
};

}  // namespace ui::screens::common
