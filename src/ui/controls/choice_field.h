#pragma once
// tChoiceField: one line showing one entry of a list of texts between a left
// and a right arrow button, under an optional caption. In editing mode LEFT
// and RIGHT step through the entries, wrapping from either end to the other;
// UP and DOWN mean nothing to it.
//
// The selected entry is shown in the entry font or, when it is too wide for
// the line, in a smaller font of its family; it is never wrapped or cut
// short.
//
// A field without entries, or whose selection is no entry (Select does not
// check its index), shows an empty line; LEFT and RIGHT then step into the
// list, or, with no entries at all, leave the selection where it is.

#include <cstdint>

#include "kernel/string.h"
#include "ui/controls/focus_control.h"
#include "ui/controls/layer.h"
#include "ui/controls/list_items.h"

namespace ui::controls {

class tChoiceField : public tEditableControl {
 public:
  tChoiceField(uint32_t position, uint32_t size, const tCanvasRef& canvas, bool captionShown);

  int GetKind() const override { return kKindChoiceField; }
  void Draw(bool active) override;

  // Previous and next entry, on a press; both always report a change.
  bool OnLeft(bool pressed) override;
  bool OnRight(bool pressed) override;
  void SetEditing(bool on) override;
  // Leaves editing mode with the selection held when editing began.
  void CancelEdit() override;

  void Clear();
  // An entry greyed when enabled is 0. Nothing is added once the count has
  // reached the largest 16-bit index, or when the heap is exhausted.
  void AddItem(const tString& text, uint8_t enabled);
  // Not checked against the entries.
  void Select(int16_t index);
  int16_t GetSelection() const { return selection_; }
  // The selected entry's text; empty when the selection is no entry.
  tString GetText() const { return items_.TextAt(selection_); }
  int16_t Count() const { return count_; }

  // The font the entries are shown in when they fit.
  void SetEntryFont(int font);
  int32_t EntryFont() const { return requestedFont_; }
  // What fitting the selected entry chose.
  int32_t ChosenFont() const { return chosenFont_; }
  int16_t ShownWidth() const { return shownWidth_; }
  int16_t ShownHeight() const { return shownHeight_; }
  bool CaptionShown() const { return captionShown_ != 0; }
  const tListItems& Items() const { return items_; }

  // Picks the font for the selected entry and measures it in that font.
  void FitSelected();

 private:
  bool SelectionValid() const { return selection_ >= 0 && selection_ < count_; }

  tListItems items_;
  int16_t selection_ = 0;
  int16_t savedSelection_ = 0;
  int16_t count_ = 0;
  int32_t requestedFont_ = kControlFont;
  int16_t shownWidth_ = 0;
  int16_t shownHeight_ = 0;
  uint8_t captionShown_;
  int32_t chosenFont_ = kControlFont;
};

}  // namespace ui::controls
