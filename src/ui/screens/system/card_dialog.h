#pragma once
// What the card and transfer screens share: their template items (font 11),
// a dialog built from a template either by the page manager's factory or
// over a parent screen, the card devices they look for, the byte sizes they
// show, the message boxes they open and the bounded card format.
//
// Context: a window's event handling, on its task, under its lock.

#include <cstdint>

#include "kernel/string.h"
#include "storage/flash_client.h"
#include "ui/framework/dialog.h"
#include "ui/framework/dialog_template.h"
#include "ui/framework/page_manager.h"
#include "ui/screens/system/layer.h"

namespace ui::screens {

inline constexpr uint8_t kCardControlFont = 11;
inline constexpr int8_t kNoFocusLink = -1;

constexpr tDialogItem CardItem(int8_t kind, int8_t index, int8_t up, int8_t down, int16_t x,
                               int16_t y, int16_t width, int16_t height, tUiText label,
                               tUiText help = nullptr) {
  return TemplateItem(kind, index, up, down, index, index, 0, x, y, width, height, label, help,
                      kCardControlFont);
}

// A control that never takes the focus.
constexpr tDialogItem CardFixedItem(int8_t kind, int8_t index, int16_t x, int16_t y,
                                    int16_t width, int16_t height, tUiText label = nullptr) {
  return TemplateItem(kind, index, kNoFocusLink, kNoFocusLink, kNoFocusLink, kNoFocusLink, 0, x,
                      y, width, height, label, nullptr, kCardControlFont);
}

constexpr tDialogItem CardTitleItem(int8_t index, tUiText title) {
  tDialogItem item = CardFixedItem(kKindDialogTitle, index, 0, 0, 0, 0, title);
  item.font = 0;
  return item;
}

// A window of N template controls, made by the page manager's factory or
// over a parent (which it holds until it goes).
template <int N>
class tCardDialog : public tDialog {
 public:
  tCardDialog(const tWindowArgs& a, const tDialogItem* items) : tDialog(a), items_(items) {
    SetFocusable(true);
  }
  tCardDialog(const tDialogRef& parent, const tWindowId& id, int16_t width, int16_t height,
              const tDialogItem* items)
      : tDialog(parent, id, 0, 0, width, height, false), items_(items) {
    SetFocusable(true);
  }

  void Create() override {
    controls_.Bind(*this);
    if (items_) BuildFromTemplate(items_);
  }

 protected:
  template <class T>
  T* ControlAs(int16_t index) const {
    return static_cast<T*>(ControlAt(index));
  }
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

// The card devices: a FAT image file (2), an MMC/SD card (3) and a folder
// or drive of the PC (4).
bool IsCardKind(int32_t kind);
// The lowest device of a card kind that is present; -1 when none is.
int16_t FirstPresentCard(storage::tDeviceInfo& info);
// A byte count with the unit words of the language.
tString ByteSizeText(uint64_t bytes, int32_t language);

// The card format, waiting at most kFormatWaitMs for the storage server: a
// wedged card must not hold the window task for ever.
inline constexpr int32_t kFormatWaitMs = 60000;
int32_t FormatCard(int16_t device, const tString& label);
// The error box of a format result; nothing for 0.
void ShowFormatResult(tDialog& parent, int32_t result);

// Message boxes over parent in its language (common/message_boxes.h shapes).
bool ShowCardError(tDialog& parent, tUiText text);
bool ShowCardErrorText(tDialog& parent, const char* sameInEveryLanguage);

}  // namespace ui::screens
