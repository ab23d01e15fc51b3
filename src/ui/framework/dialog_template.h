#pragma once
// Dialog templates: most dialogs describe their controls as a static array
// of items, one per control, plus one item that carries the dialog's title.
// The dialog's Create binds its control array and focus table and hands its
// template to tDialog::BuildFromTemplate, which makes one control per item
// by the item's kind, places it relative to the dialog, sets its caption
// share, font, caption and help in the dialog's UI language, and writes the
// item's four neighbour indexes into the focus table.
//
// The kind of an item is the kind number of its control class (the class's
// GetKind, the constants of ui/controls/control.h), written into the table
// where it is defined; the title item's kind is kKindDialogTitle. Kinds
// kKindDial and above kKindTreeList make nothing, and neither does an item
// whose index lies outside the dialog's control array.
//
// Texts are UI texts: tables of kLanguageCount 8-bit strings, one per UI
// language in the order of the text tables, with the character banks'
// escapes.

#include <cstdint>

#include "ui/controls/control.h"
#include "ui/framework/layer.h"

namespace ui::framework {

// A UI text: kLanguageCount strings.
using tUiText = const char* const*;

struct tDialogItem {
  int8_t kind = 0;
  int8_t index = 0;  // the control's slot in the dialog's control array
  int8_t up = -1;    // neighbours: a slot, -1 none; the item's own slot clicks
  int8_t down = -1;
  int8_t left = -1;
  int8_t right = -1;
  // By kind: a static text's alignment, a radio button's group, a
  // coordinate field's part, a title's vertical flag; lists, entry fields
  // and choice fields show their caption above unless it is set, a scroll
  // bar stands upright when it is set.
  int8_t parameter = 0;
  uint8_t font = 0;
  uint8_t labelShare = 0;  // editable controls: the caption's percent of the width, 0 none
  int16_t x = 0;           // relative to the dialog
  int16_t y = 0;
  int16_t width = 0;
  int16_t height = 0;
  tUiText label = nullptr;
  tUiText help = nullptr;  // null: no help text
};

// An item as a template lists it: kind, slot, the up, down, left and right
// neighbours, the kind's parameter, the rectangle relative to the dialog,
// then caption, help, font (most templates use 11) and caption share.
constexpr tDialogItem TemplateItem(int8_t kind, int8_t index, int8_t up, int8_t down, int8_t left,
                                   int8_t right, int8_t parameter, int16_t x, int16_t y,
                                   int16_t width, int16_t height, tUiText label = nullptr,
                                   tUiText help = nullptr, uint8_t font = 11,
                                   uint8_t labelShare = 0) {
  tDialogItem item;
  item.kind = kind;
  item.index = index;
  item.up = up;
  item.down = down;
  item.left = left;
  item.right = right;
  item.parameter = parameter;
  item.font = font;
  item.labelShare = labelShare;
  item.x = x;
  item.y = y;
  item.width = width;
  item.height = height;
  item.label = label;
  item.help = help;
  return item;
}

// The text in the language; English for a language outside the tables, an
// empty text for a null table.
tString UiTextIn(tUiText text, int32_t language);

// The control of an item's kind at the absolute position, null for the
// kinds that make none (and when the heap is exhausted).
tControl* MakeTemplateControl(const tDialogItem& item, int16_t x, int16_t y,
                              const tCanvasRef& canvas);

}  // namespace ui::framework
