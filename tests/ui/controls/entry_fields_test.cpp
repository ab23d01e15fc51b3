// The number, time, text and pattern fields: their setters, and what a user
// sees and commits, as tables of keys pressed through the test dialog.

#include "ui/controls/entry_fields.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "entry_field_support.h"
#include "kernel/date_time.h"

using namespace ui::controls;

namespace {

// Width and height packed in one value, as the field constructors take them. The tests here look
// at text, cursor and log, not at the layout.
const uint32_t kSize = PackPoint(120, 30);

class EntryFieldsTest : public ::testing::Test {
 protected:
  // Keeps the global character sets built during a test. Locals of the test body, fields and
  // dialog included, are destroyed before this member, so the sets outlast them.
  tEntryCharSetsScope sets_;
};

TEST_F(EntryFieldsTest, KindsOfTheTemplates) {
  // The fields are temporaries with an empty canvas reference, so the kind has to be known without
  // a dialog or anything to draw on.
  EXPECT_EQ(tPatternField(0, kSize, tCanvasRef(), true).GetKind(), kKindPatternField);
  EXPECT_EQ(tNumberField(0, kSize, tCanvasRef(), true).GetKind(), kKindNumberField);
  EXPECT_EQ(tTimeField(0, kSize, tCanvasRef(), true).GetKind(), kKindTimeField);
  EXPECT_EQ(tTextField(0, kSize, tCanvasRef(), true).GetKind(), kKindTextField);
}

// ---- number field ------------------------------------------------------------

struct tNumberFormat {
  // The bounds apply to the size of the whole part, without sign or decimals: a maximum of 999
  // with two decimals allows up to 999.99, and a signed 90 allows -90.
  int32_t minimum, maximum;
  int16_t decimals;
  bool isSigned, blankPadded;
};

tNumberField* NewNumberField(const tNumberFormat& f) {
  // The caller takes over the raw pointer, through a unique_ptr or dialog.Add. Padding is set
  // before the format, and the layouts expected below hold for that order.
  auto* field = new tNumberField(0, kSize, tCanvasRef(), true);
  field->SetBlankPadded(f.blankPadded);
  field->SetFormat(f.minimum, f.maximum, f.decimals, f.isSigned);
  return field;
}

TEST_F(EntryFieldsTest, NewNumberFieldHoldsFourDigits) {
  tNumberField f(0, kSize, tCanvasRef(), true);
  ASSERT_EQ(f.SegmentCount(), 1);
  EXPECT_EQ(f.Segment(0).kind, kEntryDigits);
  EXPECT_EQ(f.Segment(0).length, 4);
  EXPECT_EQ(f.Segment(0).minimum, 0);
  EXPECT_EQ(f.Segment(0).maximum, 9999);
  f.SetValue(42);
  // The edit text keeps all four digits. The display text has the same length but holds character
  // 0 in place of the leading zeros, which Shown writes as "~".
  EXPECT_EQ(Shown(f.EditText()), "0042");
  EXPECT_EQ(Shown(f.GetDisplayText()), "~~42");
  EXPECT_EQ(f.GetValue(), 42);
}

TEST_F(EntryFieldsTest, NumberFormatSegments) {
  // clang-format off
  const struct {
    const char* name;
    // The digits of the maximum set the first length, so 999 gives 3 and 90 gives 2. A sign adds a
    // segment of one unit in front, and decimals add the point and a segment as long as their
    // count. With decimals, blank padding applies to the decimal segment and the whole part keeps
    // plain digits.
    tNumberFormat format;
    std::vector<int32_t> kinds;
    std::vector<int16_t> lengths;
  } cases[] = {
      {"unsigned integer", {0, 999, 0, false, false}, {kEntryDigits}, {3}},
      {"blank padded", {0, 999999, 0, false, true}, {kEntryBlankOrDigit}, {6}},
      {"signed", {0, 90, 0, true, false}, {kEntrySign, kEntryDigits}, {1, 2}},
      {"decimals", {0, 999, 2, false, false}, {kEntryDigits, kEntryLiteral, kEntryDigits}, {3, 1, 2}},
      {"signed, blank padded decimals",
       {0, 90, 1, true, true},
       {kEntrySign, kEntryDigits, kEntryLiteral, kEntryBlankOrDigit},
       {1, 2, 1, 1}},
  };
  // clang-format on
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    std::unique_ptr<tNumberField> f(NewNumberField(k.format));
    // The loop indexes Segment by the expected list, so a different count must end the test first.
    ASSERT_EQ(f->SegmentCount(), static_cast<int>(k.kinds.size()));
    for (size_t i = 0; i < k.kinds.size(); ++i) {
      EXPECT_EQ(f->Segment(static_cast<int>(i)).kind, k.kinds[i]) << i;
      EXPECT_EQ(f->Segment(static_cast<int>(i)).length, k.lengths[i]) << i;
    }
  }
}

TEST_F(EntryFieldsTest, NumberSetters) {
  // clang-format off
  const struct {
    const char* name;
    // Limits act on the magnitude and the sign is kept: with 5 to 90, -2 becomes -05 and 0 becomes
    // +05. INT32_MIN has a magnitude one above INT32_MAX, so it is cut to 2147483647 and not
    // negated as it stands.
    tNumberFormat format;
    bool asFloat;
    // A double holds any int32_t exactly, so one column serves both setters.
    double value;
    // SetValue fills the whole part alone: 5 in a format with two decimals gives "005", with no
    // point. SetFloatValue writes both parts, and a value beyond the maximum gets nines as
    // decimals, so -95 with a limit of 90 becomes -90.9.
    const char* text;
    const char* display;
  } cases[] = {
      {"signed negative", {0, 90, 0, true, false}, false, -5, "-05", "-~5"},
      {"cut to the maximum", {0, 90, 0, true, false}, false, 120, "+90", "+90"},
      {"signed magnitude below the minimum", {5, 90, 0, true, false}, false, -2, "-05", "-~5"},
      {"signed zero below the minimum", {5, 90, 0, true, false}, false, 0, "+05", "+~5"},
      {"unsigned below the minimum", {10, 500, 0, false, false}, false, 3, "010", "~10"},
      {"blank padded", {0, 999999, 0, false, true}, false, 42, "42    ", "42    "},
      {"no decimal part from an integer", {0, 999, 2, false, false}, false, 5, "005", "~~5"},
      {"float beyond the maximum", {0, 999, 2, false, false}, true, 1500.0, "999.99", "999.99"},
      {"float with hidden zeros", {0, 999, 2, false, false}, true, 0.5, "000.50", "~~0.50"},
      {"float below the minimum", {0, 999, 1, false, false}, true, -3.0, "000.0", "~~0.0"},
      {"signed float", {0, 90, 1, true, false}, true, -2.5, "-02.5", "-~2.5"},
      {"signed float beyond the maximum", {0, 90, 1, true, false}, true, -95.0, "-90.9", "-90.9"},
      {"the most negative integer", {0, INT32_MAX, 0, true, false}, false, INT32_MIN,
       "-2147483647", "-2147483647"},
  };
  // clang-format on
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    std::unique_ptr<tNumberField> f(NewNumberField(k.format));
    if (k.asFloat) {
      f->SetFloatValue(static_cast<float>(k.value));
    } else {
      f->SetValue(static_cast<int32_t>(k.value));
    }
    EXPECT_EQ(Shown(f->EditText()), k.text);
    EXPECT_EQ(Shown(f->GetDisplayText()), k.display);
  }
}

TEST_F(EntryFieldsTest, BlankPaddedValueReadsBack) {
  std::unique_ptr<tNumberField> f(NewNumberField({0, 999999, 0, false, true}));
  f->SetValue(42);
  // The number is padded on the right, so reading it back has to skip the four blanks after 42.
  // GetText keeps them.
  EXPECT_EQ(f->GetValue(), 42);
  EXPECT_EQ(Shown(f->GetText()), "42    ");
}

// Keys pressed -> text shown after the commit and value committed.
struct tNumberScenario {
  const char* name;
  tNumberFormat format;
  double initial;  // a float value when the format has decimals
  // The keys stop short of the one that leaves the field, since the test plays that key itself.
  // From 001.50, "E R3 U" moves over index 1 and 2, jumps the point at 3 and raises the 5 at index
  // 4, giving 001.60.
  const char* keys;
  const char* editing;  // the text while editing, before the last key
  const char* shown;
  double committed;
};

TEST_F(EntryFieldsTest, NumberFieldScenarios) {
  // clang-format off
  const tNumberScenario cases[] = {
      {"the last digit up", {0, 9999, 0, false, false}, 42, "E R3 U", "0043", "~~43", 43},
      {"down from 0 takes the highest first digit that fits",
       {0, 90, 0, false, false}, 5, "E D", "95", "95", 95},
      {"the sign turns", {0, 90, 0, true, false}, 5, "E D", "-05", "-~5", -5},
      {"sign and then a digit", {0, 90, 0, true, false}, -12, "E U R U", "+22", "+22", 22},
      {"the point is passed over", {0, 999, 2, false, false}, 1.5, "E R3 U", "001.60", "~~1.60",
       1.6},
      {"left at the start clears", {0, 999, 2, false, false}, 12.34, "E L", "000.00", "~~0.00", 0},
      {"blank padded: a digit after the last", {0, 999999, 0, false, true}, 42, "E R2 U",
       "420   ", "420   ", 420},
      {"blank padded: a blank closes up", {0, 9999, 0, false, true}, 1234, "E R D3", "1 34",
       "134 ", 134},
      {"signed decimals", {0, 90, 1, true, false}, -2.5, "E U", "+02.5", "+~2.5", 2.5},
      {"a later digit is not held to the maximum", {0, 90, 0, false, false}, 90, "E R U3",
       "93", "93", 93},
  };
  // clang-format on
  for (const auto& k : cases) {
    // ENT and EXIT are both expected to commit, so the same results are checked for each; EXIT
    // does not bring the old value back.
    for (const char* leave : {"E", "X"}) {
      SCOPED_TRACE(std::string(k.name) + ", leaving with " + leave);
      tTestDialog dialog;
      tNumberField* f = dialog.Add(NewNumberField(k.format));
      // Formats with decimals go through the float calls, because SetValue would leave the
      // decimals out.
      if (k.format.decimals > 0) {
        f->SetFloatValue(static_cast<float>(k.initial));
      } else {
        f->SetValue(static_cast<int32_t>(k.initial));
      }
      PlayKeys(dialog, k.keys);
      // Read before leaving, because the commit can still change the text: "1 34" keeps its gap
      // here and becomes "134 " once the field is left.
      EXPECT_EQ(Shown(f->EditText()), k.editing);
      PlayKeys(dialog, leave);
      EXPECT_FALSE(f->IsEditing());
      EXPECT_EQ(Shown(f->GetDisplayText()), k.shown);
      if (k.format.decimals > 0) {
        // Values such as 1.6 have no exact binary form, so the comparison allows a few units in
        // the last place.
        EXPECT_FLOAT_EQ(f->GetFloatValue(), static_cast<float>(k.committed));
      } else {
        EXPECT_EQ(f->GetValue(), static_cast<int32_t>(k.committed));
      }
      // The display text changes on commit, so a redraw has to be the last thing logged.
      EXPECT_EQ(dialog.TakeLog().back(), "redraw");
    }
  }
}

// ---- time field ----------------------------------------------------------------

struct tClock {
  int16_t hours, minutes, seconds;
};

struct tTimeScenario {
  const char* name;
  int32_t format;
  tClock initial;
  // These keys include the closing E. The cursor stops at the digits and skips the separators: in
  // 07:05:00, "U R R U" raises index 0, passes index 1, jumps the colon and raises index 3, giving
  // 17:15:00.
  const char* keys;
  const char* committed;
  // Hours on the 24-hour clock, so the text 11:30:00 PM has to parse as 23.
  tClock parsed;
};

// The owner writes the time in its format and reads the text back.
TEST_F(EntryFieldsTest, TimeFieldScenarios) {
  // clang-format off
  const tTimeScenario cases[] = {
      {"24-hour: hours and minutes", kTimeField24Hour, {7, 5, 0}, "E U R R U E", "17:15:00",
       {17, 15, 0}},
      {"24-hour: a first hour digit above 2 is passed over", kTimeField24Hour, {23, 59, 0}, "E U E",
       "03:59:00", {3, 59, 0}},
      {"24-hour: seconds", kTimeField24Hour, {0, 0, 0}, "E R5 D E", "00:00:09", {0, 0, 9}},
      {"12-hour: AM to PM", kTimeField12Hour, {11, 30, 0}, "E R6 U E", "11:30:00 PM",
       {23, 30, 0}},
      {"12-hour: hours 00 to 12 only", kTimeField12Hour, {9, 0, 0}, "E U U E", "09:00:00 AM",
       {9, 0, 0}},
      {"12-hour: left at the start clears", kTimeField12Hour, {21, 45, 10}, "E L U E",
       "10:00:00 AM", {10, 0, 0}},
      {"hours to 99", kTimeFieldHours, {0, 0, 0}, "E D R D E", "99:00:00", {99, 0, 0}},
  };
  // clang-format on
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    // The formatter's mode has to match the field's format, because the text is laid out by one
    // and split into segments by the other. The format for hours up to 99 pairs with elapsed time.
    const int32_t mode = k.format == kTimeField12Hour   ? kTime12Hour
                         : k.format == kTimeField24Hour ? kTime24Hour
                                                        : kTimeElapsed;
    tDateTime time;
    time.hours = k.initial.hours;
    time.minutes = k.initial.minutes;
    time.seconds = k.initial.seconds;
    tString text;
    FormatTime(time, text, mode, '0', true);

    tTestDialog dialog;
    auto* f = dialog.Add(new tTimeField(0, kSize, tCanvasRef(), true));
    f->SetFormat(k.format);
    f->SetText(text);
    EXPECT_EQ(Shown(f->GetDisplayText()), Shown(text));  // fill "0" keeps the zeros
    PlayKeys(dialog, k.keys);
    // Digits that would break the hour limit are passed over: up from the 2 of 23 skips 3 to 9 and
    // lands on 0, giving 03. Clearing 09:45:10 PM gives zeros and A, so one Up then makes 10:00:00
    // AM.
    EXPECT_EQ(Shown(f->GetText()), k.committed);
    // Elapsed times are compared as text alone; the clock modes are also parsed back, as the owner
    // of the field would do.
    if (mode != kTimeElapsed) {
      tDateTime parsed;
      ASSERT_TRUE(ParseTimeText(parsed, f->GetText(), mode));
      EXPECT_EQ(parsed.hours, k.parsed.hours);
      EXPECT_EQ(parsed.minutes, k.parsed.minutes);
      EXPECT_EQ(parsed.seconds, k.parsed.seconds);
    }
  }
}

TEST_F(EntryFieldsTest, TwelveHourFieldNeverVisitsTheM) {
  tTestDialog dialog;
  auto* f = dialog.Add(new tTimeField(0, kSize, tCanvasRef(), true));
  f->SetFormat(kTimeField12Hour);
  f->SetText(Utf8("10:00:00 AM"));
  PlayKeys(dialog, "E R6");
  // Six moves from index 0 visit 1, 3, 4, 6, 7 and 9, leaving out both colons and the blank.
  EXPECT_EQ(f->GetCursor(), 9);
  // Empties the log, so the next reading holds just what the extra R causes.
  dialog.TakeLog();
  PlayKeys(dialog, "R");
  // The refused move gives a click and no redraw, and the cursor stays on the A or P.
  EXPECT_EQ(dialog.TakeLog(), std::vector<std::string>{"click"});
  EXPECT_EQ(f->GetCursor(), 9);
  // The set has two letters and wraps, so A goes to P, back to A, and down to P again.
  PlayKeys(dialog, "U U D");
  EXPECT_EQ(Shown(f->EditText()), "10:00:00 PM");
}

TEST_F(EntryFieldsTest, TimeFormatsOutsideTheTableAreNotTaken) {
  tTimeField f(0, kSize, tCanvasRef(), true);
  EXPECT_EQ(f.Format(), kTimeField24Hour);
  EXPECT_EQ(f.SegmentCount(), 5);
  // Moving off the 24-hour default first shows that a refused format keeps the current one and
  // does not fall back to the default.
  f.SetFormat(kTimeField12Hour);
  EXPECT_EQ(f.SegmentCount(), 8);
  f.SetFormat(3);
  f.SetFormat(-1);
  EXPECT_EQ(f.Format(), kTimeField12Hour);
  EXPECT_EQ(f.SegmentCount(), 8);
}

// ---- text field ----------------------------------------------------------------

struct tTextScenario {
  const char* name;
  int32_t language;
  const char* initial;
  // The counts are indexes in the language's text set: in English, p is 16, the apostrophe 35 and
  // y 25. Czech letters that occur twice take a press for each place, which puts ý at 39.
  const char* keys;
  const char* committed;
};

TEST_F(EntryFieldsTest, TextFieldScenarios) {
  // clang-format off
  const tTextScenario cases[] = {
      {"English letters, capitalised", 0, "", "E U16 R U E", "Pa"},
      {"down from the blank gives the last of the set", 0, "", "E D E", "9"},
      {"an apostrophe starts no word", 0, "o", "E R U35 R U14 E", "O'n"},
      {"a blank starts one", 0, "new", "E R3 R U25 E", "New Y"},
      {"left at the start clears", 0, "paris", "E L E", ""},
      {"Czech accented letters", 8, "", "E U16 R U2 E", "J\xc3\xa1"},            // "Já"
      {"Czech y with acute, upper case", 8, "", "E U39 E", "\xc3\x9d"},                    // "Ý"
      {"Russian letters", 7, "", "E U5 R U E", "\xd0\x94\xd0\xb0"},                  // "Да"
      {"Russian, lower case after a letter", 7, "\xd0\xbc", "E R U E", "\xd0\x9c\xd0\xb0"},  // "Ма"
  };
  // clang-format on
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    tTestDialog dialog;
    auto* f = dialog.Add(new tTextField(0, kSize, tCanvasRef(), true));
    f->SetMaxLength(0, 20);
    f->SetLanguage(k.language);
    f->SetText(Utf8(k.initial));
    PlayKeys(dialog, k.keys);
    EXPECT_FALSE(f->IsEditing());
    // The commit drops the blanks that editing added, so "Pa" comes back as two units although the
    // maximum is 20.
    EXPECT_EQ(Shown(f->GetText()), k.committed);
    EXPECT_EQ(Shown(f->GetDisplayText()), k.committed);
  }
}

TEST_F(EntryFieldsTest, TextFieldPadsToItsMaximumWhileEditing) {
  tTestDialog dialog;
  auto* f = dialog.Add(new tTextField(0, kSize, tCanvasRef(), true));
  EXPECT_EQ(f->ValueFont(), kControlFont);
  f->SetText(Utf8("abc"));
  PlayKeys(dialog, "E");
  // Editing fills the text to the default maximum of 10, so "abc" gets seven blanks, while GetText
  // still gives the bare text.
  EXPECT_EQ(Shown(f->EditText()), "abc       ");
  EXPECT_EQ(f->Segment(0).length, 10);
  EXPECT_EQ(Shown(f->GetText()), "abc");
  // The cursor walks the padding up to the maximum, and no further.
  PlayKeys(dialog, "R12");
  // Twelve moves from index 0 would pass the end; the cursor holds at 9, the last of the ten
  // places.
  EXPECT_EQ(f->GetCursor(), 9);

  // No key has ended the edit when the new maximum and text arrive, so the cut to four units must
  // reach the edit, display and committed texts alike.
  f->SetMaxLength(1, 4);
  f->SetText(Utf8("abcdefg"));
  EXPECT_EQ(Shown(f->EditText()), "abcd");
  EXPECT_EQ(Shown(f->GetDisplayText()), "abcd");
  EXPECT_EQ(Shown(f->GetText()), "abcd");
}

// ---- pattern field ----------------------------------------------------------------

TEST_F(EntryFieldsTest, PatternFieldFlags) {
  // Bit 0 is the leftmost place: 0x0009 has bits 0 and 3 set, which gives stars at places 0 and 3
  // of 16.
  EXPECT_EQ(Shown(PatternFromMask(0x0009)), "*  *            ");
  EXPECT_EQ(MaskFromPattern(PatternFromMask(0xA5C3)), 0xA5C3);

  const struct {
    // Bits change one by one with the cursor: from 0x0009, R and U set bit 1 and give 0x000B, and
    // D on bit 0 clears it and gives 0x0008.
    uint16_t mask;
    const char* keys;
    uint16_t committed;
  } cases[] = {
      {0x0009, "E R U E", 0x000B},
      {0x0009, "E D E", 0x0008},
      {0x0000, "E R15 U E", 0x8000},
      {0xFFFF, "E L E", 0x0000},  // left at the start clears every flag
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.keys);
    tTestDialog dialog;
    auto* f = dialog.Add(new tPatternField(0, kSize, tCanvasRef(), true));
    // A single segment spans all sixteen flags, so R15 can walk from bit 0 to bit 15.
    f->SetSegments(&kPatternFlagSegment, 1);
    f->SetText(PatternFromMask(k.mask));
    EXPECT_EQ(Shown(f->GetDisplayText()), Shown(PatternFromMask(k.mask)));
    PlayKeys(dialog, k.keys);
    EXPECT_EQ(MaskFromPattern(f->GetText()), k.committed);
  }
}

}  // namespace
