#include "ui/controls/edit_field.h"

#include <algorithm>

#include "graphics/surface.h"
#include "graphics/text_layout.h"
#include "kernel/char_bank.h"
#include "ui/controls/entry_charsets.h"
#include "platform/thread.h"

namespace ui::controls {

namespace {

constexpr tUnit kZeroUnit = CharUnit('0');
constexpr tUnit kApostropheUnit = CharUnit('\'');
constexpr tUnit kSharpSUnit = MakeUnit(0, 0xDF);

// Logical colours of the value box: its ground, and the colour slot 5 is
// left with for the controls drawn after it.
constexpr int kBoxColour = 5;
constexpr int kDefaultFillColour = 6;
// Rectangle styles of the value box.
constexpr int kStyleSunkenBox = 8;
constexpr int kStyleFilled = 0;

const tString& EmptySet() {
  // The first use registers the object's destructor under the C library's
  // exit lock: a task ended in there would leave the process unable to exit.
  platform::NoParkRegion region;
  static const tString empty;
  return empty;
}

// A letter for the case rule: a unit the case tables change, and the sharp
// s, which they leave alone although it is a lower-case letter.
bool IsWordLetter(tUnit unit) {
  return UnitIsLetter(unit) || unit == kSharpSUnit;
}

}  // namespace

tEditField::tEditField(uint32_t position, uint32_t size, const tCanvasRef& canvas, bool labelAbove)
    : tEditableControl(position, size, canvas), labelAbove_(labelAbove) {
  halfHeightCaption_ = 1;
}

tEditField::~tEditField() = default;

// ---- format ------------------------------------------------------------------

void tEditField::SetSegments(const tEntrySegment* segments, int16_t count) {
  if (!segments || count < 0) count = 0;
  count = std::min<int16_t>(count, kMaxEntrySegments);
  for (int i = 0; i < count; ++i) segments_[i] = segments[i];
  for (int i = count; i < kMaxEntrySegments; ++i) segments_[i] = tEntrySegment{};
  segmentCount_ = count;
}

int tEditField::NextSegment(int segment) const {
  return segment < segmentCount_ - 1 ? segment + 1 : segment;
}

bool tEditField::IsLiteral(int segment) const {
  return segment >= 0 && segment < segmentCount_ && segments_[segment].kind == kEntryLiteral;
}

bool tEditField::IsDigitSegment(int segment) const {
  if (segment < 0 || segment >= segmentCount_) return false;
  const int32_t kind = segments_[segment].kind;
  return kind == kEntryDigits || kind == kEntryBlankOrDigit;
}

const tString& tEditField::SetOf(int segment) const {
  if (segment < 0 || segment >= segmentCount_ || !gEntryCharSets.Built()) return EmptySet();
  return gEntryCharSets.Get()->Get(language_, segments_[segment].kind);
}

// ---- units and their indexes ----------------------------------------------------

int16_t tEditField::CharIndex(int index) const {
  if (index < 0 || index >= charIndexCount_) return -1;
  return *charIndexes_.AtShort(index);
}

void tEditField::SetCharIndex(int index, int16_t value) {
  if (index >= 0 && index < charIndexCount_) *charIndexes_.AtShort(index) = value;
}

void tEditField::PutUnit(int index, tUnit unit, int16_t charIndex) {
  if (index < 0) return;
  if (index < editText_.Length()) editText_.SetAt(index, unit);
  if (index < displayText_.Length()) displayText_.SetAt(index, unit);
  SetCharIndex(index, charIndex);
}

void tEditField::FillUnitAtCursor() {
  const tString& set = SetOf(currentSegment_);
  if (set.Length() > 0) PutUnit(cursor_, set.At(0), 0);
}

// ---- texts ---------------------------------------------------------------------

void tEditField::SetText(const tString& text) {
  editText_ = text;
  displayText_ = text;
  if (segmentCount_ > 0 && segments_[0].kind == kEntryText) {
    const int maximum = std::clamp<int32_t>(segments_[0].maximum, 0, tString::kMaxUnits);
    // The display text is cut as well: it must not show more than the
    // field holds.
    if (editText_.Length() > maximum) {
      editText_.Delete(maximum, editText_.Length() - 1);
      displayText_.Delete(maximum, displayText_.Length() - 1);
    }
    const tString& set = SetOf(0);
    const tUnit blank = set.Length() > 0 ? set.At(0) : kBlankUnit;
    if (editText_.Length() < maximum)
      editText_.InsertRepeated(maximum - editText_.Length(), blank, editText_.Length());
    segments_[0].length = static_cast<int16_t>(maximum);
  }

  const int n = editText_.Length();
  charIndexes_ = tSharedPtr(AllocArrayBlock(n, sizeof(int16_t)));
  charIndexCount_ = charIndexes_ ? n : 0;

  bool significant = false;
  Walk(
      n,
      [&](int i, int s, int p) {
        if (IsLiteral(s)) return;
        const tUnit u = editText_.At(i);
        const bool textSegment = s >= 0 && segments_[s].kind == kEntryText;
        SetCharIndex(i, static_cast<int16_t>(SetOf(s).Find(textSegment ? UnitToLower(u) : u)));
        if (!IsDigitSegment(s) || significant) return;
        const tEntrySegment& seg = segments_[s];
        if (u != kZeroUnit || p == seg.length - 1 ||
            (i + 1 < n && editText_.At(i + 1) == kBlankUnit)) {
          significant = true;
        } else if (i < displayText_.Length()) {
          displayText_.SetAt(i, seg.displayFill);
        }
      },
      [&](int) { significant = false; });
  UpdateScroll();
}

void tEditField::SetTextRaw(const tString& text) {
  editText_ = text;
  displayText_ = text;
  UpdateScroll();
}

tString tEditField::GetText() const {
  tString source = editText_;
  if (segmentCount_ > 0 && segments_[0].kind == kEntryText) {
    int end = source.Length();
    while (end > 0 && CharIndex(end - 1) == 0) --end;
    source = source.Mid(0, end - 1);
  }
  tString out;
  int32_t end = 0;
  Walk(
      source.Length(),
      [&](int i, int s, int) {
        const tUnit u = source.At(i);
        if (s >= 0 && segments_[s].kind == kEntryBlankOrDigit && u == kBlankUnit) return;
        out.AppendUnit(u);
      },
      [&](int s) {
        end += segments_[s].length;
        if (out.IsEmpty()) out.AppendUnit(kZeroUnit);
        const int32_t target = std::min<int32_t>(end, tString::kMaxUnits);
        if (out.Length() < target)
          out.InsertRepeated(target - out.Length(), kBlankUnit, out.Length());
      });
  return out;
}

tString tEditField::GetSegmentText() const {
  if (currentSegment_ < 0 || currentSegment_ >= segmentCount_) return tString();
  const int first = std::max(0, cursor_ - positionInSegment_);
  const int last = std::min<int>(cursor_ - positionInSegment_ + segments_[currentSegment_].length,
                                 editText_.Length()) -
                   1;
  return editText_.Mid(first, last);
}

void tEditField::Clear() {
  tString cleared = editText_;
  Walk(
      cleared.Length(),
      [&](int i, int s, int p) {
        if (s < 0 || IsLiteral(s)) return;
        const tEntrySegment& seg = segments_[s];
        if (seg.kind == kEntryDigits) {
          const tString digits = FormatIntPadded(seg.minimum, seg.length, '0');
          if (p < digits.Length()) cleared.SetAt(i, digits.At(p));
        } else if (seg.kind == kEntryBlankOrDigit) {
          cleared.SetAt(i, i == 0 ? kZeroUnit : kBlankUnit);
        } else if (SetOf(s).Length() > 0) {
          cleared.SetAt(i, SetOf(s).At(0));
        }
      },
      [](int) {});
  SetText(cleared);
}

// ---- stepping ------------------------------------------------------------------

bool tEditField::FirstDigitFits(int segment) const {
  const tEntrySegment& seg = segments_[segment];
  const int start = cursor_ - positionInSegment_;
  if (start < 0 || start >= editText_.Length() || seg.length <= 0) return true;
  tString probe = tString::FromUnit(editText_.At(start));
  if (seg.length > 1) probe.InsertRepeated(seg.length - 1, kZeroUnit, 1);
  const int32_t value = probe.ToInt();
  if (value > seg.maximum) return false;
  if (value < seg.minimum && seg.minimum >= 10) return false;
  return true;
}

void tEditField::StepUnit(int16_t delta) {
  if (cursor_ < 0 || cursor_ >= editText_.Length()) return;
  const int s = currentSegment_;
  const tString& set = SetOf(s);
  const int n = set.Length();
  if (n == 0) return;
  int index = CharIndex(cursor_);
  if (index < 0 || index >= n) {
    index = 0;
    PutUnit(cursor_, set.At(0), 0);
  }
  // A refused digit is passed over to the next one that fits. After a full
  // turn the unit is back where it started, so a set in which nothing fits
  // ends there instead of searching for ever.
  for (int turn = 0; turn < n; ++turn) {
    index = ((index + delta) % n + n) % n;
    editText_.SetAt(cursor_, set.At(index));
    if (!IsDigitSegment(s) || FirstDigitFits(s)) break;
  }
  SetCharIndex(cursor_, static_cast<int16_t>(index));
  if (segments_[s].kind == kEntryText) ApplyCase();
  UpdateScroll();
}

void tEditField::ApplyCase() {
  const int n = editText_.Length();
  for (int i = 0; i < n; ++i) {
    const tUnit u = editText_.At(i);
    bool lower = false;
    if (!upperCaseOnly_ && i > 0) {
      const tUnit before = editText_.At(i - 1);
      lower = IsWordLetter(before) || before == kApostropheUnit;
    }
    editText_.SetAt(i, lower ? UnitToLower(u) : UnitToUpper(u));
  }
}

// ---- keys ----------------------------------------------------------------------

bool tEditField::OnDown(bool pressed) {
  if (pressed) StepUnit(-1);
  return kArrowHandled;
}

bool tEditField::OnUp(bool pressed) {
  if (pressed) StepUnit(+1);
  return kArrowHandled;
}

bool tEditField::AtFirstEditablePosition() const {
  return cursor_ == 0 || (positionInSegment_ == 0 &&
                          (currentSegment_ == 0 || currentSegment_ == 1) && IsLiteral(0));
}

bool tEditField::OnLeft(bool pressed) {
  if (!pressed) {
    edgeRepeat_ = false;
    return kArrowHandled;
  }
  if (AtFirstEditablePosition()) {
    // A fresh press at the start clears the field; a held key stops there.
    if (edgeRepeat_) return kArrowUnchanged;
    Clear();
    UpdateScroll();
    edgeRepeat_ = true;
    return kArrowHandled;
  }
  if (currentSegment_ < 0 || currentSegment_ >= segmentCount_) return kArrowUnchanged;
  if (positionInSegment_ > 0) {
    --cursor_;
    --positionInSegment_;
  } else {
    int s = currentSegment_ - 1;
    int c = cursor_ - 1;
    while (s > 0 && IsLiteral(s)) {
      c -= segments_[s].length;
      --s;
    }
    if (s < 0 || c < 0) return kArrowUnchanged;
    currentSegment_ = static_cast<int16_t>(s);
    cursor_ = static_cast<int16_t>(c);
    positionInSegment_ = static_cast<int16_t>(std::max(0, segments_[s].length - 1));
  }
  UpdateScroll();
  edgeRepeat_ = true;
  return kArrowHandled;
}

bool tEditField::OnRight(bool pressed) {
  if (!pressed) return kArrowHandled;
  if (cursor_ >= editText_.Length() - 1) return kArrowUnchanged;
  if (currentSegment_ < 0 || currentSegment_ >= segmentCount_) return kArrowUnchanged;
  int s = currentSegment_, c = cursor_, p = positionInSegment_;
  if (p < segments_[s].length - 1) {
    ++c;
    ++p;
  } else {
    const int last = segmentCount_ - 1;
    if (s >= last - 1 && IsLiteral(last)) return kArrowUnchanged;
    s = NextSegment(s);
    ++c;
    while (IsLiteral(s)) {
      if (s == last) return kArrowUnchanged;
      c += segments_[s].length;
      ++s;
    }
    p = 0;
  }
  // The cursor never leaves the text, however short the owner made it.
  if (c >= editText_.Length()) return kArrowUnchanged;
  cursor_ = static_cast<int16_t>(c);
  currentSegment_ = static_cast<int16_t>(s);
  positionInSegment_ = static_cast<int16_t>(p);
  if (fillOnMove_ && CharIndex(cursor_) == -1) FillUnitAtCursor();
  UpdateScroll();
  return kArrowHandled;
}

// ---- editing mode ----------------------------------------------------------------

void tEditField::SetEditing(bool on) {
  if (segmentCount_ == 0 || (segmentCount_ <= 1 && IsLiteral(0))) return;
  editing_ = on ? 1 : 0;
  cursor_ = 0;
  scroll_ = 0;
  if (on) {
    positionInSegment_ = 0;
    currentSegment_ = 0;
    edgeRepeat_ = false;
    startText_ = GetText();
    if (IsLiteral(0)) {
      cursor_ = segments_[0].length;
      currentSegment_ = 1;
    } else if (fillOnMove_ && CharIndex(0) == -1) {
      FillUnitAtCursor();
    }
    UpdateScroll();
  } else {
    SetText(GetText());
  }
}

void tEditField::CancelEdit() {
  editing_ = 0;
  cursor_ = 0;
  scroll_ = 0;
  SetText(startText_);
}

// ---- layout and drawing ------------------------------------------------------------

int tEditField::BoxLeftBesideLabel() const {
  return x1_ + width_ * captionPercent_ / 100;
}

void tEditField::UpdateScroll() {
  tTextSize size, offset, range;
  GetTextExtentWrapped(valueFont_, editText_, cursor_, cursor_, &size, &offset, &range);
  valueWidth_ = size.width;
  valueHeight_ = size.height;
  cursorX_ = offset.width;
  cursorY_ = offset.height;
  cursorWidth_ = static_cast<int16_t>(range.width - 1);
  cursorHeight_ = static_cast<int16_t>(range.height - 1);
  // The value runs from three pixels inside the box to three pixels before
  // its right edge; beside the label the box starts after the label's share.
  const int visible = captionPercentOn_ ? x2_ - BoxLeftBesideLabel() - 7 : width_ - 7;
  int scroll = scroll_;
  if (scroll > cursorX_) scroll = cursorX_;
  if (scroll + visible < cursorX_ + cursorWidth_) scroll = cursorX_ + cursorWidth_ - visible;
  if (scroll < 0) scroll = 0;
  scroll_ = static_cast<int16_t>(scroll);
}

void tEditField::Draw(bool active) {
  if (!visible_) return;
  tCanvas* canvas = canvas_.Get();
  if (!canvas) return;
  tCanvasStateSaver saver(*canvas);

  const bool beside = captionPercentOn_ != 0;
  const int h = cursorHeight_;  // the value's height less 1
  int box;                      // the box's left edge beside the label, else its top
  int top;                      // of the value
  if (beside) {
    box = BoxLeftBesideLabel();
    top = y1_ + 1;
  } else {
    box = labelAbove_ ? y1_ + textHeight_ + 2 : y1_;
    box = std::min(box, y2_ - 4);
    top = box + ((y2_ - box) >> 1) - (h >> 1);
  }

  const int cursorFlags = active ? kTextEmphasis : kTextEmphasis | kTextAltEmphasis;
  int labelFlags = 0;
  if (hasFocus_ && captionFocusMark_) {
    const bool plain = active && !editing_;
    labelFlags = plain ? kTextEmphasis : kTextEmphasis | kTextAltEmphasis;
    const int style = plain ? kStyleFocusActive : kStyleFocusInactive;
    const tRect frame = beside        ? tRect(x1_, y1_, box, y2_)
                        : labelAbove_ ? tRect(x1_, y1_, x2_, box - 1)
                                      : tRect(x1_, y1_, x2_, y2_);
    DrawRectangle(*canvas, frame, style);
  }
  if (!enabled_) labelFlags |= kTextShadow;
  canvas->SelectFont(font_);

  int x, y;
  if (beside) {
    {
      tCanvasStateSaver label(*canvas);
      canvas->IntersectClipRect(x1_, y1_, box, y2_);
      DrawCaption(x1_ + 1, y1_ + 1, labelFlags | kTextCapsTop);
    }
    canvas->IntersectClipRect(box + 1, y1_, x2_, y2_);
    canvas->SetColor(kSlotFill, kBoxColour);
    DrawRectangle(*canvas, tRect(box + 1, y1_, x2_, y2_), kStyleSunkenBox);
    canvas->SetColor(kSlotFill, kDefaultFillColour);
    canvas->SelectFont(valueFont_);
    x = box - scroll_ + 4;
    y = y1_ + 1;
  } else {
    if (labelAbove_) DrawCaption(x1_ + 1, y1_ + 1, labelFlags | kTextCapsTop);
    if (hasFocus_ && !labelAbove_) {
      DrawRectangle(*canvas, tRect(x1_ - 2, box - 2, x2_ + 2, y2_ + 2), kStyleFocusActive);
      canvas->IntersectClipRect(x1_ + 2, box + 2, x2_ - 2, y2_ - 2);
      canvas->SetColor(kSlotFill, kBoxColour);
      DrawRectangle(*canvas, tRect(x1_ + 1, box + 1, x2_ - 1, y2_ - 1), kStyleFilled);
    } else {
      canvas->IntersectClipRect(x1_ + 2, box + 2, x2_ - 2, y2_ - 2);
      canvas->SetColor(kSlotFill, kBoxColour);
      DrawRectangle(*canvas, tRect(x1_, box, x2_, y2_), kStyleSunkenBox);
    }
    canvas->SetColor(kSlotFill, kDefaultFillColour);
    canvas->SelectFont(valueFont_);
    x = x1_ - scroll_ + 3;
    y = top;

    // A completion hint continues the display text in grey.
    const int shown = displayText_.Length();
    if (hint_.Length() > shown) {
      bool matches = true;
      for (int i = 0; i < shown && matches; ++i)
        matches = UnitToLower(hint_.At(i)) == UnitToLower(displayText_.At(i));
      if (matches) {
        const tString completed = displayText_ + hint_.Mid(shown, hint_.Length() - 1);
        canvas->DrawText(x, y, completed, kTextShadow, 0);
      }
    }
  }

  if (editing_) {
    // The cursor box covers the cursor unit across the whole inside of the
    // value box, not only the line's height: from two pixels below the box's
    // top to two pixels above its bottom, clear of its sunken edge.
    const int boxTop = (beside ? y1_ : box) + 2;
    const int boxBottom = y2_ - 2;
    const int left = std::max<int>(x + cursorX_, beside ? box + 3 : x1_ + 2);
    const int right = std::min<int>(x + cursorX_ + cursorWidth_, x2_ - 2);
    if (left <= right && cursor_ < editText_.Length())
      DrawRectangle(*canvas, tRect(left, boxTop, right, boxBottom),
                    active ? kStyleFocusActive : kStyleFocusInactive);
    canvas->DrawTextSelection(tPoint{static_cast<int16_t>(x), static_cast<int16_t>(y)}, editText_,
                              cursorFlags, cursor_, cursor_, 0, 0);
  } else {
    canvas->DrawText(x, y, displayText_, 0, 0);
  }
}

}  // namespace ui::controls
