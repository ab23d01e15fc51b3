#pragma once
// tDetailList: a read-only block of texts and images in a framed box that
// scrolls by pixels. Each entry is a text in its own font or an image of an
// image list, placed at an indentation from the left of the text area, and
// either ends its row or lets the next entry follow on the same row. Texts
// are kept on one row each (a horizontal bar appears when they are wider
// than the box) or wrapped to the box width.
//
// The arrow keys scroll while the list is in editing mode, faster while a
// key is held (the presses without a release are counted); the list has an
// editing mode only while one of its bars is shown, so ENT enters it only
// when there is something to scroll.
//
// The owner sets the line height before adding entries: every row adds one
// line height to the content, and the keys scroll by it.

#include <cstdint>

#include "kernel/linked_ref_list.h"
#include "kernel/shared_ptr.h"
#include "kernel/string.h"
#include "ui/controls/layer.h"
#include "ui/controls/scrolling_list.h"

namespace ui::controls {

class tDetailEntry;
void ReleaseDetailEntry(void* p);
using tDetailEntryRef = tShared<tDetailEntry, &ReleaseDetailEntry>;

class tDetailEntry {
 public:
  int32_t font = kControlFont;  // of a text entry
  int16_t indentation = 0;      // pixels from the left of the text area
  bool endsRow = true;          // the next entry starts a new row
  bool isText = true;
  tString text;  // empty for an image
  int32_t imageList = 0;
  int32_t imageIndex = 0;
  tDetailEntryRef next;
  tDetailEntryRef previous;
};

// The entries in order. Neighbours hold each other, so Clear unlinks them.
class tDetailEntryList : public tLinkedRefList<tDetailEntry, tDetailEntryRef> {
 public:
  ~tDetailEntryList() { Clear(); }
  void Clear() {
    ClearWith([](tDetailEntry*) {});
  }
};

class tDetailList : public tScrollingList {
 public:
  // title: the control's text is drawn as a title above the box.
  tDetailList(uint32_t position, uint32_t size, const tCanvasRef& canvas, bool title);
  ~tDetailList() override;

  int GetKind() const override { return kKindDetailList; }
  void Draw(bool active) override;
  // The bars' thumbs are highlighted while editing.
  void SetEditing(bool on) override;
  void CancelEdit() override;

  void Clear();
  // A text in the list's current font; wrapped to the box in wrapped mode,
  // where each line becomes an entry of its own.
  void AddItem(const tString& text, bool endsRow, int16_t indentation);
  void AddImage(int32_t imageList, int32_t image, bool endsRow, int16_t indentation);
  // One row per entry (true) or wrapped texts.
  void SetNoWrap(bool on);
  void SetVerticalBarAllowed(bool on);
  // The vertical scroll in pixels.
  int16_t GetTopIndex() const { return verticalScroll_; }
  void SetScroll(int16_t pixels);
  void ScrollHome();
  tRect GetTextArea() const;
  void UpdateScrollBars();

  // The font of the texts added from now on (the title keeps the control's).
  void SetListFont(int32_t font) { listFont_ = font; }
  void SetLineHeight(int16_t height) { lineHeight_ = height; }

  const tDetailEntryList& Entries() const { return entries_; }
  int16_t WidestRow() const { return widestRow_; }
  int16_t ContentHeight() const { return contentHeight_; }
  int16_t LineHeight() const { return lineHeight_; }
  int32_t ListFont() const { return listFont_; }
  bool OneRowPerEntry() const { return oneRow_; }
  bool VerticalBarAllowed() const { return verticalAllowed_; }

 private:
  // A new last entry; the content grows by a row when the one before ended
  // its row.
  tDetailEntry* Append(bool endsRow, int16_t indentation);
  // UP and DOWN scroll by the held keys' step in lines, while the vertical
  // bar shows; LEFT and RIGHT by a few pixels.
  bool PressVertical(tHeldKeys::tKey key) override;
  bool PressSideways(tSideways direction) override;
  void LayOutVerticalRange();
  int BoxTop() const;

  tDetailEntryList entries_;
  int16_t verticalScroll_ = 0;
  int16_t widestRow_ = 0;
  int16_t contentHeight_ = 0;
  bool title_;
  int32_t listFont_ = kControlFont;
  int16_t lineHeight_ = 0;
  bool verticalAllowed_ = true;
  bool oneRow_ = true;
};

}  // namespace ui::controls
