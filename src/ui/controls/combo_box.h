#pragma once
// tComboBox: a caption over a box showing the selected entry and a drop
// button. In editing mode the box opens its own list below it, or above it
// when there is not enough room below but enough above; with room for
// neither the list opens below, cut to what is left of the canvas. The
// arrow keys then go to the open list.

#include <cstdint>

#include "ui/controls/layer.h"
#include "ui/controls/list_box.h"

namespace ui::controls {

class tComboBox : public tEditableControl {
 public:
  tComboBox(uint32_t position, uint32_t size, const tCanvasRef& canvas);

  int GetKind() const override { return kKindComboBox; }
  void Draw(bool active) override;
  // The open list's help beside its selected row; else beside the box.
  void DrawHelp() override;
  // The combo box's own help text and its list's.
  void SetHelpText(const tString& text) override;
  bool OnDown(bool pressed) override { return list_.OnDown(pressed); }
  bool OnUp(bool pressed) override { return list_.OnUp(pressed); }
  bool OnLeft(bool pressed) override { return list_.OnLeft(pressed); }
  bool OnRight(bool pressed) override { return list_.OnRight(pressed); }
  // Opens (on) or closes the list, keeping the selection for CancelEdit.
  void SetEditing(bool on) override;
  void CancelEdit() override;

  void Clear() { list_.Clear(); }
  void AddItem(const tString& text);
  void Select(int32_t index) { list_.Select(index, true); }
  int16_t GetSelection() const { return list_.GetSelection(); }
  tString GetText() const { return list_.GetSelectedText(); }
  void SetListFont(int font);
  void AllowHScroll(bool on) { list_.AllowHScroll(on); }

  // Places the list below or above the box for the canvas's height.
  void LayoutList();

  const tListBox& List() const { return list_; }
  int32_t ListFont() const { return listFont_; }

 protected:
  void OnLayout() override { LayoutList(); }

 private:
  int16_t savedSelection_ = 0;
  tListBox list_;
  // Where the list was last placed.
  int16_t listWidth_ = 0;
  int16_t listHeight_ = 0;
  int16_t listX_ = 0;
  int16_t listY_ = 0;
  int32_t listFont_ = kControlFont;
};

}  // namespace ui::controls
