/*
 * Describes number, time, text and flag fields as arrays of segments for tEditField, and converts
 * between values and the text those segments lay out. A number field builds its segments from its
 * limits, while the clock formats are constant tables shared by the time fields. The number
 * setters take limits and digit counts back from the segment array, so a format must be in place
 * before a value is written; the constructor installs 0..9999 for that reason. Setting a new
 * format does not convert a value written under the old one.
 */
#include "ui/controls/entry_fields.h"

#include <algorithm>
#include <cstdlib>

#include "kernel/char_bank.h"
#include "ui/controls/entry_charsets.h"

namespace ui::controls {

namespace {

// The fill that hides the leading zeros of a number: a unit whose character
// is 0, which the fonts draw as nothing.
constexpr tUnit kHiddenZero = MakeUnit(0, 0);
constexpr tUnit kZero = CharUnit('0');

constexpr tEntrySegment Digits(int16_t length, int32_t minimum, int32_t maximum) {
  return {kEntryDigits, length, minimum, maximum, kZero};
}
constexpr tEntrySegment Literal(char c) {
  return {kEntryLiteral, 1, 0, 0, CharUnit(c)};
}

constexpr tEntrySegment kTime24Hour[] = {Digits(2, 0, 23), Literal(':'), Digits(2, 0, 59),
                                         Literal(':'), Digits(2, 0, 59)};
constexpr tEntrySegment kTime12Hour[] = {Digits(2, 0, 12),
                                         Literal(':'),
                                         Digits(2, 0, 59),
                                         Literal(':'),
                                         Digits(2, 0, 59),
                                         Literal(' '),
                                         {kEntryAmPm, 1, 0, 0, CharUnit('A')},
                                         Literal('M')};
constexpr tEntrySegment kTimeHours[] = {Digits(2, 0, 99), Literal(':'), Digits(2, 0, 59),
                                        Literal(':'), Digits(2, 0, 59)};

struct tTimeFormat {
  const tEntrySegment* segments;
  int16_t count;
};
// Indexed by the kTimeField constants, so the rows must keep that order. Each count must equal the
// length of its array: the 12-hour row has 8 because the blank, the A or P and the M follow the
// five clock segments.
constexpr tTimeFormat kTimeFormats[kTimeFieldFormatCount] = {
    {kTime24Hour, 5},
    {kTime12Hour, 8},
    {kTimeHours, 5},
};

}  // namespace

// ---- pattern field ---------------------------------------------------------

tString PatternFromMask(uint16_t mask) {
  // Bit 0 becomes the first position: mask 5 gives "* *" followed by 13 blanks.
  tString text;
  for (int bit = 0; bit < kPatternFlagCount; ++bit)
    text.AppendUnit((mask >> bit & 1) ? CharUnit('*') : kBlankUnit);
  return text;
}

uint16_t MaskFromPattern(const tString& text) {
  uint16_t mask = 0;
  // A text shorter than 16 units leaves the upper bits clear, and units past the 16th have no bit
  // to go to.
  const int n = std::min<int>(text.Length(), kPatternFlagCount);
  for (int bit = 0; bit < n; ++bit)
    if (text.At(bit) == CharUnit('*')) mask = static_cast<uint16_t>(mask | 1u << bit);
  return mask;
}

// ---- number field ----------------------------------------------------------

tNumberField::tNumberField(uint32_t position, uint32_t size, const tCanvasRef& canvas,
                           bool labelAbove)
    : tEditField(position, size, canvas, labelAbove) {
  SetFormat(0, 9999, 0, false);
}

void tNumberField::SetFormat(int32_t minimum, int32_t maximum, int16_t decimals, bool isSigned) {
  signed_ = isSigned ? 1 : 0;
  // At most four segments are written (sign, integer digits, point, decimals), which is exactly
  // the size of format_.
  int count = 0;
  if (isSigned) format_[count++] = {kEntrySign, 1, minimum, maximum, kHiddenZero};
  // With decimals, the integer positions stay plain digits even in a blank-padded field; only the
  // decimal positions then accept a blank.
  const int32_t digitKind = decimals == 0 && blankPadded_ ? kEntryBlankOrDigit : kEntryDigits;
  format_[count++] = {digitKind, tString::FromInt(maximum).Length(), minimum, maximum, kHiddenZero};
  if (decimals > 0) {
    format_[count++] = Literal('.');
    // 64-bit arithmetic: more than nine decimals would not fit 32 bits.
    int64_t limit = 1;
    // Two decimals give a limit of 100 and so a maximum of 99. Ten decimals stop at
    // 10,000,000,000, which is then cut to INT32_MAX.
    for (int i = 0; i < decimals && limit <= INT32_MAX; ++i) limit *= 10;
    const int32_t decimalMaximum = static_cast<int32_t>(std::min<int64_t>(limit - 1, INT32_MAX));
    format_[count++] = {blankPadded_ ? kEntryBlankOrDigit : kEntryDigits, decimals, 0,
                        decimalMaximum, kZero};
  }
  SetSegments(format_, static_cast<int16_t>(count));
}

int tNumberField::IntegerDigits() const {
  return DigitSegment().length;
}

int16_t tNumberField::Decimals() const {
  // The decimals follow the integer digits and the point, so they sit at index 2, or 3 when a sign
  // comes first. Without decimals the array ends before that index.
  const int decimalsAt = signed_ ? 3 : 2;
  return segmentCount_ > decimalsAt ? format_[decimalsAt].length : 0;
}

void tNumberField::SetValue(int32_t value) {
  const tEntrySegment& digits = DigitSegment();
  int64_t v = std::min(value, digits.maximum);
  tString text;
  if (signed_) {
    // In a signed field the lower limit applies to the magnitude and the sign is kept: with a
    // minimum of 10, -3 becomes -10 and 3 becomes 10.
    if (std::llabs(v) < digits.minimum) v = v >= 0 ? digits.minimum : -int64_t{digits.minimum};
    text.AppendChar(v < 0 ? '-' : '+');
  } else if (v < digits.minimum) {
    v = digits.minimum;
  }
  // The magnitude of the most negative value does not fit 32 bits; it lies
  // outside every format anyway.
  const int32_t magnitude = static_cast<int32_t>(std::min<int64_t>(std::llabs(v), INT32_MAX));
  if (blankPadded_) {
    // Measuring from here leaves the sign out of the digit count, so 42 in a four-digit field gets
    // two blanks after it, signed or not.
    const int start = text.Length();
    text.AppendInt(magnitude);
    const int written = text.Length() - start;
    if (written < IntegerDigits())
      text.InsertRepeated(IntegerDigits() - written, kBlankUnit, text.Length());
  } else {
    text.Append(FormatIntPadded(magnitude, IntegerDigits(), '0'));
  }
  SetText(text);
}

int32_t tNumberField::GetValue() const {
  return GetText().ToInt();
}

float tNumberField::GetFloatValue() const {
  return GetText().ToFloat();
}

void tNumberField::SetFloatValue(float value) {
  const tEntrySegment& digits = DigitSegment();
  const int16_t decimals = Decimals();
  tString text;
  // The sign is written first and then dropped from the value, so the limits below work on the
  // magnitude of a signed value.
  if (signed_) {
    text.AppendChar(value < 0 ? '-' : '+');
    if (value < 0) value = -value;
  }
  // Only the integer part is limited: with a maximum of 359, 359.5 passes unchanged while 360 and
  // above are replaced.
  if (value >= static_cast<float>(digits.maximum) + 1.0f) {
    // The largest value the decimals can show: maximum.99...
    value = static_cast<float>(digits.maximum);
    // For a maximum of 359 and two decimals the loop adds 0.9 and 0.09, giving 359.99.
    float term = 0.9f;
    for (int i = 0; i < decimals; ++i) {
      value += term;
      term /= 10.0f;
    }
  }
  if (value < static_cast<float>(digits.minimum)) value = static_cast<float>(digits.minimum);
  // The width passed is the number of integer and decimal digits together, without the point.
  text.Append(FormatDoublePadded(value, IntegerDigits() + decimals, decimals, '0'));
  SetText(text);
}

// ---- time field ------------------------------------------------------------

tTimeField::tTimeField(uint32_t position, uint32_t size, const tCanvasRef& canvas, bool labelAbove)
    : tEditField(position, size, canvas, labelAbove) {
  SetFormat(kTimeField24Hour);
}

void tTimeField::SetFormat(int32_t format) {
  // Returning before any assignment keeps format_ and the installed segments in step.
  if (format < 0 || format >= kTimeFieldFormatCount) return;
  format_ = format;
  SetSegments(kTimeFormats[format].segments, kTimeFormats[format].count);
}

// ---- text field ------------------------------------------------------------

tTextField::tTextField(uint32_t position, uint32_t size, const tCanvasRef& canvas, bool labelAbove)
    : tEditField(position, size, canvas, labelAbove), format_{kEntryText, 1, 1, 10, kBlankUnit} {
  valueFont_ = kControlFont;
  fillOnMove_ = false;
  SetSegments(&format_, 1);
}

// In a text segment minimum and maximum are lengths, not values as in a digit segment. The segment
// starts at its minimum length, as the constructor's 1, 1, 10 does.
void tTextField::SetMaxLength(int16_t minimumLength, int16_t maximum) {
  format_.length = minimumLength;
  format_.minimum = minimumLength;
  format_.maximum = maximum;
  SetSegments(&format_, 1);
}

}  // namespace ui::controls
