/*
 * Turns a dialog's static item table into live controls. BuildFromTemplate walks the items, takes
 * the title item into the dialog itself, and has MakeTemplateControl make a control for the others
 * by kind. It then stores the control in its slot, copies the item's neighbours into the focus
 * table and sets font, caption and help through UiTextIn. Settings that depend on the kind are
 * applied after construction, by casts that rely on the kind having chosen the class.
 */
#include "ui/framework/dialog_template.h"

#include <new>

#include "kernel/date_time.h"
#include "ui/controls/bar_gauge.h"
#include "ui/controls/buttons.h"
#include "ui/controls/choice_field.h"
#include "ui/controls/combo_box.h"
#include "ui/controls/coordinate_field.h"
#include "ui/controls/detail_list.h"
#include "ui/controls/entry_fields.h"
#include "ui/controls/frames.h"
#include "ui/controls/list_box.h"
#include "ui/controls/list_control.h"
#include "ui/controls/scroll_bar.h"
#include "ui/controls/slider.h"
#include "ui/controls/spin_field.h"
#include "ui/controls/tree_list.h"
#include "ui/controls/wedge_slider.h"
#include "ui/framework/dialog.h"

namespace ui::framework {

namespace {

// The box style of the lists a template makes.
constexpr int32_t kTemplateListFrameStyle = 8;

// The kinds share the position, size and canvas arguments and differ in what follows them.
// Allocation does not throw: a full heap gives null, which BuildFromTemplate tests for.
template <class tKind, class... tArgs>
tControl* Make(uint32_t position, uint32_t size, const tCanvasRef& canvas, tArgs... args) {
  return new (std::nothrow) tKind(position, size, canvas, args...);
}

}  // namespace

tString UiTextIn(tUiText text, int32_t language) {
  if (!text) return tString();
  // The index comes from a stored record: a damaged one must not read past
  // the table.
  if (language < 0 || language >= kLanguageCount) language = 0;
  return tString::FromText(text[language]);
}

// Places the control at the x and y it is given, so the caller adds the dialog's origin first. The
// item's parameter is read here as a yes or no; BuildFromTemplate passes its number on for the
// kinds that need it.
tControl* MakeTemplateControl(const tDialogItem& item, int16_t x, int16_t y,
                              const tCanvasRef& canvas) {
  const uint32_t position = PackPoint(x, y);
  const uint32_t size = PackPoint(item.width, item.height);
  const bool flag = item.parameter != 0;
  // Lists, entry and choice fields show their caption above unless the
  // parameter says otherwise.
  const bool captionAbove = !flag;
  switch (item.kind) {
    case kKindPicture:
      return Make<tPictureCtrl>(position, size, canvas);
    case kKindText:
      return Make<tTextCtrl>(position, size, canvas);
    case kKindBarGauge:
      return Make<tBarGauge>(position, size, canvas);
    case kKindScrollBar:
      return Make<tScrollBar>(position, size, canvas, flag);
    case kKindButton:
      return Make<tButton>(position, size, canvas);
    case kKindCheckBox:
      return Make<tCheckBox>(position, size, canvas);
    case kKindRadioButton:
      return Make<tRadioButton>(position, size, canvas);
    case kKindComboBox:
      return Make<tComboBox>(position, size, canvas);
    case kKindListBox:
      return Make<tListBox>(position, size, canvas, captionAbove, kTemplateListFrameStyle);
    case kKindListControl:
      return Make<tListControl>(position, size, canvas, captionAbove);
    case kKindSlider:
      return Make<tSlider>(position, size, canvas, true);
    case kKindChoiceField:
      return Make<tChoiceField>(position, size, canvas, captionAbove);
    case kKindDetailList:
      return Make<tDetailList>(position, size, canvas, captionAbove);
    case kKindWedgeSlider:
      return Make<tWedgeSlider>(position, size, canvas);
    case kKindSpinField:
      return Make<tSpinField>(position, size, canvas, captionAbove);
    case kKindPatternField:
      return Make<tPatternField>(position, size, canvas, captionAbove);
    case kKindNumberField:
      return Make<tNumberField>(position, size, canvas, captionAbove);
    case kKindCoordinateField:
      // This kind's parameter is its part, set later through SetPart, so it cannot also choose the
      // caption's place.
      return Make<tCoordinateField>(position, size, canvas, true);
    case kKindTimeField:
      return Make<tTimeField>(position, size, canvas, captionAbove);
    case kKindTextField:
      return Make<tTextField>(position, size, canvas, captionAbove);
    case kKindTreeList:
      return Make<tTreeList>(position, size, canvas, captionAbove, kTemplateListFrameStyle);
    default:
      // The title item, kKindDial, and kinds no control has.
      return nullptr;
  }
}

void tDialog::BuildFromTemplate(const tDialogItem* items) {
  // Set before the null test, so a dialog without a template still has its focus state defined.
  focusIndex_ = 0;
  focusable_ = 1;
  if (!items) return;
  // controlCount_ is the one bound on the table: it must hold at least that many items, the title
  // item included.
  for (int16_t i = 0; i < controlCount_; ++i) {
    const tDialogItem& item = items[i];
    // A dialog at (100, 50) with an item at (5, 10) places the control at (105, 60).
    const int16_t x = static_cast<int16_t>(x_ + item.x);
    const int16_t y = static_cast<int16_t>(y_ + item.y);
    if (item.kind == kKindDialogTitle) {
      title_ = UiTextIn(item.label, language_);
      verticalTitle_ = item.parameter != 0 ? 1 : 0;
      continue;
    }
    // A slot outside the array would be written past its end.
    if (item.index < 0 || item.index >= controlCount_) continue;
    // An item whose control the heap cannot hold is left out: its slot
    // stays empty, which every reader of the array checks.
    tControl* made = MakeTemplateControl(item, x, y, canvas_);
    if (!made) continue;
    // The slot keeps the control from here on, and made stays usable as a plain pointer to it.
    // When two items name the same index, the later one takes the slot.
    tControlRef& slot = controls_[item.index];
    slot = tControlRef(made);
    int16_t* links = focusTable_[item.index];
    links[kFocusUp] = item.up;
    links[kFocusDown] = item.down;
    links[kFocusLeft] = item.left;
    links[kFocusRight] = item.right;
    // The cast holds just for entry controls, hence the test. A share of 40 gives the caption 40
    // percent of the width; 0 switches the share off.
    if (made->IsEntryControl()) {
      static_cast<tEditableControl*>(made)->SetCaptionPercent(item.labelShare != 0,
                                                              item.labelShare);
    }
    made->SetFont(item.font);
    made->SetText(UiTextIn(item.label, language_));
    switch (item.kind) {
      case kKindText:
        static_cast<tTextCtrl*>(made)->SetAlignment(item.parameter);
        break;
      case kKindRadioButton:
        static_cast<tRadioButton*>(made)->SetRadioGroup(item.parameter);
        break;
      case kKindCoordinateField:
        static_cast<tCoordinateField*>(made)->SetPart(item.parameter);
        break;
      default:
        break;
    }
    // Help text belongs to tFocusControl, so a control that cannot take focus is passed over even
    // if its item has one.
    if (item.help && made->IsFocusable()) {
      static_cast<tFocusControl*>(made)->SetHelpText(UiTextIn(item.help, language_));
    }
  }
}

}  // namespace ui::framework
