#include "ui/controls/combo_box.h"

#include <algorithm>

#include "graphics/surface.h"
#include "graphics/text_layout.h"

namespace ui::controls {

namespace {

constexpr int32_t kListFrameStyle = 25;
constexpr int16_t kInitialListHeight = 10;
constexpr int kListRows = 5;  // the most rows an open list asks for

constexpr int kStyleFill = 0;
constexpr int kStyleBox = 8;
constexpr int kStyleDropButton = 15;
constexpr int kImageDown = 9;

constexpr int kFrameColor = 5;
constexpr int kPlainFillColor = 6;

}  // namespace

tComboBox::tComboBox(uint32_t position, uint32_t size, const tCanvasRef& canvas)
    : tEditableControl(position, size, canvas),
      list_(PackPoint(x1_, y2_), PackPoint(width_, kInitialListHeight), canvas, false,
            kListFrameStyle) {
  halfHeightCaption_ = 1;
  // The open list always shows its selection in the editing look.
  list_.SetEditing(true);
  list_.SetFocus(true);
  list_.SetListFont(kControlFont);
}

void tComboBox::AddItem(const tString& text) {
  list_.AddItem(text, 1);
  LayoutList();
}

void tComboBox::SetListFont(int font) {
  listFont_ = font;
  list_.SetListFont(font);
}

void tComboBox::SetEditing(bool on) {
  savedSelection_ = list_.GetSelection();
  savedChoice_ = choice_;
  editing_ = on ? 1 : 0;
  // Closing the list takes the entry it shows.
  if (!on) choice_ = 1;
}

void tComboBox::CancelEdit() {
  editing_ = 0;
  choice_ = savedChoice_;
  list_.Select(savedSelection_, true);
}

void tComboBox::SetHelpText(const tString& text) {
  tEditableControl::SetHelpText(text);
  list_.SetHelpText(text);
}

void tComboBox::DrawHelp() {
  if (editing_) {
    list_.DrawHelp();
  } else {
    tFocusControl::DrawHelp();
  }
}

void tComboBox::LayoutList() {
  int16_t canvasWidth = 0, canvasHeight = 0;
  if (tCanvas* canvas = canvas_.Get()) canvas->GetSize(&canvasWidth, &canvasHeight);
  const int32_t below = canvasHeight - y2_ - 1;
  const int32_t above = y1_ - 1;
  const int32_t wanted =
      std::min<int32_t>(list_.PreferredHeight(), kListRows * list_.RowHeight() + 4);
  int32_t y = y2_, height = wanted;
  if (below > wanted) {
    y = y2_;
  } else if (above > wanted) {
    y = y1_ - wanted;
  } else {
    height = below;
  }
  listX_ = x1_;
  listY_ = static_cast<int16_t>(y);
  listWidth_ = width_;
  listHeight_ = static_cast<int16_t>(height);
  // The list box's own layout hook does nothing: the rectangle is set as it
  // stands and the list laid out for it.
  list_.SetRect(PackPoint(listX_, listY_),
                PackPoint(listX_ + listWidth_ - 1, listY_ + listHeight_ - 1));
  list_.Layout();
}

void tComboBox::Draw(bool active) {
  tCanvas* canvas = canvas_.Get();
  if (!visible_ || !canvas) return;
  tCanvasStateSaver saver(*canvas);
  const int B = y1_ + textHeight_ + 2;

  // The caption band shows the focus whatever the caption focus mark says.
  int flags = 0;
  if (hasFocus_) {
    const bool plain = active && !editing_;
    canvas->DrawRect(x1_, y1_, x2_, B - 1, plain ? kStyleFocusActive : kStyleFocusInactive);
    flags = plain ? kTextEmphasis : kTextEmphasis | kTextAltEmphasis;
  } else {
    canvas->DrawRect(x1_, y1_, x2_, B - 1, kStyleFill);
  }
  if (!enabled_) flags |= kTextShadow;
  DrawCaption(x1_ + 1, y1_ + 1, flags | kTextCapsTop);

  {
    tCanvasStateSaver saver(*canvas);
    canvas->IntersectClipRect(x1_ + 2, B + 2, x2_ - 2, y2_ - 2);
    canvas->SetColor(kSlotFill, kFrameColor);
    canvas->DrawRect(x1_, B, x2_, y2_, kStyleBox);
    canvas->SetColor(kSlotFill, kPlainFillColor);

    const int middle = B + (y2_ - B) / 2;
    canvas->SelectFont(listFont_);
    canvas->DrawText(x1_ + 3, middle, GetText(), kTextCentreAcross, 0);

    canvas->DrawRect(x2_ - 12, B + 2, x2_ - 2, y2_ - 2, kStyleDropButton);
    canvas->DrawImage(x2_ - 10, middle - 2, kImageDown, tImagePlace::kCorner, tImageHalo::kNone);
  }

  if (editing_) {
    // The open list hangs below the box, outside the area the box was given:
    // it draws in its own rectangle.
    tCanvasStateSaver saver(*canvas);
    const tRect r = list_.GetRect();
    canvas->SetClipRect(r.x1, r.y1, r.x2, r.y2);
    list_.Draw(active);
  }
}

}  // namespace ui::controls
