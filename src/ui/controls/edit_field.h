#pragma once
// tEditField: the base of every entry field (number, time, text, pattern and
// coordinate fields). Its value is a text of character units laid out by a
// list of format segments; each segment is a run of positions stepping
// through one entry character set (ui/controls/entry_charsets.h), or a run of
// fixed literal units the cursor jumps over.
//
// The user edits in place, one unit at a time: ENT (through the dialog)
// starts editing at the first editable position, Up and Down step the unit
// under the cursor through its set, Left and Right walk the cursor over the
// editable positions, and ENT or EXIT leave editing, which normalises and
// commits the text. Left on the first position clears the field once; a held
// Left (a second press without a release) stops there.
//
// Two texts are kept: the text being edited, which always holds every digit,
// and the display text drawn while not editing, in which leading zeros of
// digit segments are replaced by the segment's display fill unit.
//
// For derived fields: give the format with SetSegments (at most
// kMaxEntrySegments records) before setting a text, and write texts that
// cover every position of the format. Setting a value while editing keeps the
// cursor where it is. The operations never address a unit outside the text:
// a position the text does not reach is left alone (keys on it have no
// effect), so a short text is safe, only not editable beyond its end.

#include <cstdint>

#include "kernel/shared_ptr.h"
#include "kernel/string.h"
#include "ui/controls/focus_control.h"
#include "ui/controls/layer.h"

namespace ui::controls {

// One format segment. Format tables are static arrays of these.
struct tEntrySegment {
  // 0..15: the entry character set of that number (tEntryCharSetKind);
  // kEntryLiteral: fixed units the cursor never visits.
  int32_t kind = 0;
  int16_t length = 0;  // character positions
  // Digit segments (kinds 0 and 1): the lowest value; Clear writes it as the
  // segment's initial digits. A text field keeps its minimum length here.
  int32_t minimum = 0;
  // Digit segments: the highest value; a text segment: its maximum length.
  int32_t maximum = 0;
  // Digit segments: the unit that replaces leading zeros in the display
  // text (a blank hides them, "0" keeps them). Tables also keep a letter
  // segment's usual letter or a literal's character here; nothing reads it.
  tUnit displayFill = 0;
};

inline constexpr int32_t kEntryLiteral = 17;
inline constexpr int kMaxEntrySegments = 10;
// The value font of entry fields (the text field uses the control font).
inline constexpr int kEntryValueFont = 20;

class tEditField : public tEditableControl {
 public:
  // rect: position and size packed as for tControl. labelAbove: the label
  // (the control's caption) sits above the value box; otherwise the box
  // fills the control, or, with the caption percent on, the label stands
  // beside it.
  tEditField(uint32_t position, uint32_t size, const tCanvasRef& canvas, bool labelAbove);
  ~tEditField() override;

  // Copies the format; records beyond kMaxEntrySegments are not taken. The
  // text is left as it is: set it afterwards.
  void SetSegments(const tEntrySegment* segments, int16_t count);
  // Sets text and display text and normalises them: a text segment is cut
  // and padded to its maximum, every unit's place in its set is looked up,
  // and leading zeros of digit segments give way to the display fill.
  void SetText(const tString& text);
  // Both texts as given, without normalising (the character indexes are not
  // refreshed either).
  void SetTextRaw(const tString& text);
  // The label is the control's caption (tControl::SetText, which this
  // class's SetText hides).
  void SetLabel(const tString& label) { tControl::SetText(label); }
  // The value: a text segment without its padding blanks; a blank-or-digit
  // segment with its digits first and its blanks last; digit texts keep
  // their leading zeros. Every segment keeps its full width.
  tString GetText() const;
  tString GetDisplayText() const { return displayText_; }
  // An optional completion text (not drawn while it is empty).
  void SetHint(const tString& hint) { hint_ = hint; }
  tString GetHint() const { return hint_; }
  // The units of the segment under the cursor.
  tString GetSegmentText() const;
  int16_t GetCursor() const { return cursor_; }
  // Every editable position back to its initial unit: digit segments the
  // digits of their minimum, blank-or-digit segments blanks (the text's
  // first unit "0"), other sets their first unit; literals stay.
  void Clear();
  // Steps the unit under the cursor by delta (+1 or -1) through its set,
  // passing over digits that would take the segment out of its range. A set
  // in which nothing fits leaves the unit as it was after one full turn.
  void StepUnit(int16_t delta);
  // Measures the cursor unit and scrolls it into the visible width.
  void UpdateScroll();
  // Text segments: each word capitalised (an apostrophe does not start a
  // word), or everything upper case with SetUpperCaseOnly.
  void ApplyCase();

  // The UI language 0..10 whose row of character sets the field uses.
  void SetLanguage(int32_t language) { language_ = language; }
  int32_t Language() const { return language_; }
  void SetUpperCaseOnly(bool on) { upperCaseOnly_ = on; }
  bool UpperCaseOnly() const { return upperCaseOnly_; }
  void SetValueFont(int32_t font) { valueFont_ = font; }
  int32_t ValueFont() const { return valueFont_; }
  bool LabelAbove() const { return labelAbove_; }

  // The text being edited (every digit; a text segment with its padding).
  const tString& EditText() const { return editText_; }
  // The format as held.
  int16_t SegmentCount() const { return segmentCount_; }
  const tEntrySegment& Segment(int index) const { return segments_[index]; }
  int16_t CurrentSegment() const { return currentSegment_; }
  int16_t PositionInSegment() const { return positionInSegment_; }
  int16_t Scroll() const { return scroll_; }
  // The position of the unit at index in its set, -1 when it is not in it
  // (or index is outside the text). Literal positions hold no index.
  int16_t CharIndex(int index) const;

  // Up and Down step the unit under the cursor on a press and always report
  // a change; Left and Right walk the cursor and report true when they
  // cannot move.
  bool OnDown(bool pressed) override;
  bool OnUp(bool pressed) override;
  bool OnLeft(bool pressed) override;
  bool OnRight(bool pressed) override;
  // Starting saves the value for CancelEdit and puts the cursor on the first
  // editable position; stopping commits the normalised text. A field with
  // nothing to edit (no segment, or one literal segment) ignores the call.
  void SetEditing(bool on) override;
  // Leaves editing and restores the value saved when editing began.
  void CancelEdit() override;
  void Draw(bool active) override;

 protected:
  // The set of a segment in the field's language; empty for a literal or a
  // segment outside the format.
  const tString& SetOf(int segment) const;
  bool IsLiteral(int segment) const;
  bool IsDigitSegment(int segment) const;
  // Unit of both texts at index, with its set index; nothing outside them.
  void PutUnit(int index, tUnit unit, int16_t charIndex);
  void SetCharIndex(int index, int16_t value);
  // At the cursor: a unit outside its set becomes the set's first unit.
  void FillUnitAtCursor();

  // Walks n units in format order: visit(index, segment, position) for each
  // unit, literal ones included, and segmentEnd(segment) after the last
  // position of each segment. Units beyond the format count as further runs
  // of the last segment. Without a format every unit is visited with
  // segment -1 and no segment ends.
  template <class Visit, class SegmentEnd>
  void Walk(int n, Visit visit, SegmentEnd segmentEnd) const {
    if (segmentCount_ <= 0) {
      for (int i = 0; i < n; ++i) visit(i, -1, 0);
      return;
    }
    int s = 0, p = 0;
    for (int i = 0; i < n;) {
      const int length = segments_[s].length;
      const bool last = s == segmentCount_ - 1;
      if (length <= 0 && !last) {  // an empty segment holds no unit
        s = NextSegment(s);
        continue;
      }
      visit(i, s, p);
      ++i;
      if (++p >= length) {
        segmentEnd(s);
        p = 0;
        s = NextSegment(s);
      }
    }
  }

  tEntrySegment segments_[kMaxEntrySegments];
  int16_t segmentCount_ = 0;
  int32_t language_ = 0;
  bool fillOnMove_ = true;
  bool labelAbove_;
  bool upperCaseOnly_ = false;
  tString editText_;
  tString hint_;
  tString startText_;
  tString displayText_;
  int32_t valueFont_ = kEntryValueFont;
  tSharedPtr charIndexes_;  // int16 per unit of editText_
  int32_t charIndexCount_ = 0;
  int16_t valueWidth_ = 0, valueHeight_ = 0;  // the whole text in the value font
  int16_t cursorX_ = 0, cursorY_ = 0;
  int16_t cursorWidth_ = 0, cursorHeight_ = 0;  // extent less 1
  int16_t scroll_ = 0;
  int16_t currentSegment_ = 0;
  int16_t cursor_ = 0;
  int16_t positionInSegment_ = 0;
  bool edgeRepeat_ = false;

 private:
  // Steps a segment index on along the format; the last segment repeats for
  // units beyond the format.
  int NextSegment(int segment) const;
  // The first digit test of a digit segment at the cursor: true when the
  // segment's value stays within its limits.
  bool FirstDigitFits(int segment) const;
  bool AtFirstEditablePosition() const;
  // With the caption percent on: the label's right edge, where the box starts.
  int BoxLeftBesideLabel() const;
};

}  // namespace ui::controls
