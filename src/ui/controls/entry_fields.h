#pragma once
// The entry fields built on tEditField that differ only in their format:
// the pattern field (a row of flags), the number field (sign, digits and
// decimals, with its own value setters), the time field (three clock
// formats) and the text field (a capitalised name up to a maximum length).
// They share the base's drawing and key handling.

#include <cstdint>

#include "kernel/string.h"
#include "ui/controls/edit_field.h"
#include "ui/controls/entry_charsets.h"
#include "ui/controls/layer.h"

namespace ui::controls {

// A row of flags, one position each, blank (clear) or "*" (set). The owner
// gives the segments and the text; see PatternFromMask.
class tPatternField : public tEditField {
 public:
  tPatternField(uint32_t position, uint32_t size, const tCanvasRef& canvas, bool labelAbove)
      : tEditField(position, size, canvas, labelAbove) {}
  int GetKind() const override { return kKindPatternField; }
};

// The one pattern format of the system: 16 flag positions, one per bit of a
// mask from bit 0.
inline constexpr int kPatternFlagCount = 16;
inline constexpr tEntrySegment kPatternFlagSegment = {kEntryPattern, kPatternFlagCount, 0, 0,
                                                      kBlankUnit};
// The flag text of a mask: "*" for a set bit, a blank for a clear one.
tString PatternFromMask(uint16_t mask);
// The mask of a flag text: a bit for every "*" among its first 16 units.
uint16_t MaskFromPattern(const tString& text);

class tNumberField : public tEditField {
 public:
  // A four-digit field 0..9999 without sign or decimals.
  tNumberField(uint32_t position, uint32_t size, const tCanvasRef& canvas, bool labelAbove);
  int GetKind() const override { return kKindNumberField; }

  // Before SetFormat: digits become blank-or-digit positions, and values are
  // written left-aligned followed by blanks instead of with leading zeros.
  void SetBlankPadded(bool on) { blankPadded_ = on; }
  bool BlankPadded() const { return blankPadded_; }
  bool Signed() const { return signed_ != 0; }

  // A sign position when signed, the integer digits (as many as the
  // maximum has) and, with decimals, a point and the decimal digits. The
  // text is left as it is: set a value afterwards.
  void SetFormat(int32_t minimum, int32_t maximum, int16_t decimals, bool isSigned);
  // An integer value within the format's limits (a signed field limits the
  // magnitude from below). No decimal part is written.
  void SetValue(int32_t value);
  int32_t GetValue() const;
  float GetFloatValue() const;
  // A value with the format's decimals, limited to what the format shows.
  void SetFloatValue(float value);

 private:
  int IntegerDigits() const;
  int16_t Decimals() const;
  const tEntrySegment& DigitSegment() const { return format_[signed_ ? 1 : 0]; }

  bool blankPadded_ = false;
  uint8_t signed_ = 0;
  tEntrySegment format_[4];
};

// Clock formats of the time field.
enum : int32_t {
  kTimeField24Hour = 0,  // hh:mm:ss, hours 0..23
  kTimeField12Hour = 1,  // hh:mm:ss AM, hours 0..12, A or P before a fixed M
  kTimeFieldHours = 2,   // hh:mm:ss, hours 0..99 (elapsed time)
};
inline constexpr int kTimeFieldFormatCount = 3;

// The owner writes the time as text (hours, ":", minutes, ":", seconds, and
// " AM"/" PM" in the 12-hour format) and reads it back with GetText.
class tTimeField : public tEditField {
 public:
  tTimeField(uint32_t position, uint32_t size, const tCanvasRef& canvas, bool labelAbove);
  int GetKind() const override { return kKindTimeField; }
  // A format outside the table is not taken.
  void SetFormat(int32_t format);
  int32_t Format() const { return format_; }

 private:
  int32_t format_ = kTimeField24Hour;
};

// A name: one text segment, padded with blanks to its maximum while edited,
// capitalised word by word as it is stepped.
class tTextField : public tEditField {
 public:
  // Up to 10 characters, in the control font.
  tTextField(uint32_t position, uint32_t size, const tCanvasRef& canvas, bool labelAbove);
  int GetKind() const override { return kKindTextField; }
  void SetMaxLength(int16_t minimumLength, int16_t maximum);

 private:
  tEntrySegment format_;
};

}  // namespace ui::controls
