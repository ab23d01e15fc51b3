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
  void Select(int32_t index) {
    choice_ = 1;
    list_.Select(index, true);
  }
  // The box shows no entry (and reports none) until one is selected or the
  // user closes the open list on one: a stored value no entry stands for.
  void ClearChoice() { choice_ = 0; }
  bool ShowsChoice() const { return choice_ != 0 || editing_ != 0; }
  // -1 while the box shows no entry.
  int16_t GetSelection() const { return ShowsChoice() ? list_.GetSelection() : int16_t{-1}; }
  tString GetText() const { return ShowsChoice() ? list_.GetSelectedText() : tString(); }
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
  uint8_t choice_ = 1;
  uint8_t savedChoice_ = 1;
  tListBox list_;
  // Where the list was last placed.
  int16_t listWidth_ = 0;
  int16_t listHeight_ = 0;
  int16_t listX_ = 0;
  int16_t listY_ = 0;
  int32_t listFont_ = kControlFont;
};

}  // namespace ui::controls
