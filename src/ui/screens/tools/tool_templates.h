#pragma once
// Building the template items of the tool screens: one call per control,
// in the order of the template table (kind, slot, the four neighbours, the
// rectangle relative to the dialog, the label), font 11 unless given.

#include <cstdint>

#include "ui/framework/dialog_template.h"
#include "ui/screens/tools/layer.h"

namespace ui::screens {

inline constexpr uint8_t kToolControlFont = 11;
inline constexpr int8_t kNoLink = -1;

constexpr tDialogItem ToolItem(int8_t kind, int8_t index, int8_t up, int8_t down, int8_t left,
                               int8_t right, int16_t x, int16_t y, int16_t width, int16_t height,
                               tUiText label, int8_t parameter = 0) {
  tDialogItem item;
  item.kind = kind;
  item.index = index;
  item.up = up;
  item.down = down;
  item.left = left;
  item.right = right;
  item.parameter = parameter;
  item.font = kToolControlFont;
  item.x = x;
  item.y = y;
  item.width = width;
  item.height = height;
  item.label = label;
  return item;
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

}  // namespace ui::screens
