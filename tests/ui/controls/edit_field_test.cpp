// The entry field base: normalising texts, stepping a unit through its set
// with the first-digit range test, cursor walks over segments and literals,
// clearing at the start, case, commit and cancel, scrolling, and the guards
// for formats and texts outside what the tables give.

#include "ui/controls/edit_field.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "entry_field_support.h"
#include "graphics/text_layout.h"
#include "kernel/char_bank.h"
#include "ui/controls/entry_fields.h"

using namespace ui::controls;

namespace {

// Used as a fill, this unit takes the place of leading zeros in the display text, and the test
// helper prints it as '~'. So 0042 is expected as ~~42.
constexpr tUnit kHidden = 0;

// The fill affects only what is displayed in place of leading zeros; the edited text keeps its
// digits. The limits are applied to the first digit when stepping, and the minimum is also what
// clearing writes.
constexpr tEntrySegment Digits(int16_t length, int32_t minimum, int32_t maximum, char fill) {
  return {kEntryDigits, length, minimum, maximum, CharUnit(fill)};
}
// A literal takes up positions in the text and counts as a segment, but the cursor never stops on
// it. Its limits are plain zeros.
constexpr tEntrySegment Literal(int16_t length, char c) {
  return {kEntryLiteral, length, 0, 0, CharUnit(c)};
}
// The kind selects the set of letters that the single unit steps through, for example "NS" for a
// latitude.
constexpr tEntrySegment Letter(int32_t kind, char c) {
  return {kind, 1, 0, 0, CharUnit(c)};
}

// Formats like those of the coordinate and time fields.
const std::vector<tEntrySegment> kLatitude = {Letter(kEntryLatitude, 'N'), Literal(2, ' '),
                                              Digits(2, 0, 89, ' '),       Literal(1, '.'),
                                              Digits(5, 0, 99999, '0'),    Literal(1, '\'')};
// One blank less than the latitude makes room for the third degree digit. Both formats thus have
// 12 units, with the point at index 5 and the decimals at 6 to 10.
const std::vector<tEntrySegment> kLongitude = {Letter(kEntryLongitude, 'W'), Literal(1, ' '),
                                               Digits(3, 0, 180, ' '),       Literal(1, '.'),
                                               Digits(5, 0, 99999, '0'),     Literal(1, '\'')};
// Literals stand at both ends, so of the nine units only indexes 1 to 6 can be edited.
const std::vector<tEntrySegment> kEasting = {Literal(1, ' '), Digits(6, 0, 999999, '0'),
                                             Literal(2, ' ')};
// The editable indexes are 0, 1, 3, 4, 6 and 7. The cursor walks below rely on these numbers.
const std::vector<tEntrySegment> kTime = {Digits(2, 0, 23, '0'), Literal(1, ':'),
                                          Digits(2, 0, 59, '0'), Literal(1, ':'),
                                          Digits(2, 0, 59, '0')};
// The minimum of 1 serves two cases: clearing must give 01, not 00, and a first digit of 0 must
// still be accepted.
const std::vector<tEntrySegment> kMonth = {Digits(2, 1, 12, '0')};
const std::vector<tEntrySegment> kNumber = {{kEntryDigits, 4, 0, 9999, kHidden}};
const std::vector<tEntrySegment> kBlankDigits = {{kEntryBlankOrDigit, 4, 0, 9999, kBlankUnit}};
// The minimum lies above the maximum, so a first digit would have to be at least 5 and at most 4.
// No digit passes, which tests that stepping ends.
const std::vector<tEntrySegment> kNothingFits = {Digits(2, 50, 40, '0')};
const std::vector<tEntrySegment> kChain = {Literal(6, ' ')};

// A field with a format of the test's choosing.
class tTestField : public tEditField {
 public:
  explicit tTestField(const std::vector<tEntrySegment>& format, int width = 120)
      : tEditField(0, PackPoint(width, 30), tCanvasRef(), true) {
    SetSegments(format.data(), static_cast<int16_t>(format.size()));
  }
  int GetKind() const override { return kKindPatternField; }
};

class EditFieldTest : public ::testing::Test {
 protected:
  // A field in a dialog of its own, its text set.
  tTestField* Field(const std::vector<tEntrySegment>& format, const char* text) {
    // PlayKeys sends its keys to the dialog, so a field has to be added to one before keys can
    // reach it. Tests that call the field's methods directly use a plain local field instead.
    tTestField* f = dialog_.Add(new tTestField(format));
    f->SetText(Utf8(text));
    return f;
  }

  // Members are destroyed in reverse order, so the dialog goes before the character sets. Keep
  // this order, so that the sets outlive whatever the dialog holds.
  tEntryCharSetsScope sets_;
  tTestDialog dialog_;
};

// ---- texts --------------------------------------------------------------------

TEST_F(EditFieldTest, DisplayTextReplacesLeadingZerosByTheSegmentFill) {
  // Zeros are replaced from the left of each segment up to its first other digit, and the last
  // position is exempt. In "N  05.00120'" the degrees become blank and 5, while the decimals keep
  // their zeros because their fill is '0'.
  const struct {
    const char* name;
    const std::vector<tEntrySegment>& format;
    const char* text;
    const char* display;
  } cases[] = {
      {"fill 0 keeps the zeros", kTime, "07:05:00", "07:05:00"},
      {"fill blank hides them", kLatitude, "N  05.00120'", "N   5.00120'"},
      {"the last position always shows", kLatitude, "N  00.50000'", "N   0.50000'"},
      {"each segment starts afresh", kLongitude, "W 009.00000'", "W   9.00000'"},
      {"a number's hidden zeros", kNumber, "0042", "~~42"},
      {"a zero value keeps its last digit", kNumber, "0000", "~~~0"},
      {"a zero before a blank shows", kBlankDigits, "0   ", "0   "},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    tTestField f(k.format);
    f.SetText(Utf8(k.text));
    EXPECT_EQ(Shown(f.GetDisplayText()), k.display);
    EXPECT_EQ(Shown(f.EditText()), k.text);  // editing always shows every digit
  }
}

TEST_F(EditFieldTest, GetTextNormalisesEachSegment) {
  // Normalising keeps the length of a segment. In a blank-or-digit segment the digits move to the
  // left and the blanks follow, so "  12" becomes "12  ", and four blanks become a 0 and three
  // blanks.
  const struct {
    const char* name;
    const std::vector<tEntrySegment>& format;
    const char* text;
    const char* value;
  } cases[] = {
      {"digits keep their leading zeros", kNumber, "0042", "0042"},
      {"blanks of a blank-or-digit segment go last", kBlankDigits, "  12", "12  "},
      {"blanks between digits close up", kBlankDigits, "1 2 ", "12  "},
      {"an all-blank segment reads 0", kBlankDigits, "    ", "0   "},
      {"literals stay", kTime, "23:59:07", "23:59:07"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    tTestField f(k.format);
    f.SetText(Utf8(k.text));
    EXPECT_EQ(Shown(f.GetText()), k.value);
  }
}

TEST_F(EditFieldTest, CharacterIndexesFollowTheSets) {
  tTestField f(kLatitude);
  f.SetText(Utf8("S  4x.12345'"));
  EXPECT_EQ(f.CharIndex(0), 1);   // "S" in "NS"
  EXPECT_EQ(f.CharIndex(3), 4);   // "4"
  EXPECT_EQ(f.CharIndex(4), -1);  // "x" is no digit
  // The text has 12 units. An index beyond it gives -1, the same answer as for a unit that is not
  // in its set.
  EXPECT_EQ(f.CharIndex(99), -1);
}

TEST_F(EditFieldTest, AtMostTenSegmentsAreTaken) {
  std::vector<tEntrySegment> many(12, Digits(1, 0, 9, '0'));
  tTestField f(many);
  EXPECT_EQ(f.SegmentCount(), kMaxEntrySegments);
  tTestField none({});
  // A null table counts as no segments even though a count of 3 comes with it.
  none.SetSegments(nullptr, 3);
  EXPECT_EQ(none.SegmentCount(), 0);
}

// ---- stepping -----------------------------------------------------------------

struct tStepCase {
  const char* name;
  const std::vector<tEntrySegment>& format;
  const char* text;
  const char* keys;  // after ENT
  const char* edited;
};

TEST_F(EditFieldTest, StepsThroughTheSetWithTheFirstDigitTest) {
  // The first digit is judged by its tens. With 0 to 89, Up from 8 tries 9, which means 90 and is
  // skipped, and wraps to 0. With 1 to 12, Down from 0 passes over 9 to 2 and stops at 1, so 05
  // becomes 15. Later digits are free, which is why 190 and 29 are expected.
  const tStepCase cases[] = {
      {"a 0..89 first digit skips 9 and wraps to 0", kLatitude, "N  80.00000'", "R U",
       "N  00.00000'"},
      {"a 0..180 second digit takes any digit", kLongitude, "W 100.00000'", "R R D",
       "W 190.00000'"},
      {"a 0..180 first digit stops at 1", kLongitude, "W 100.00000'", "R U", "W 000.00000'"},
      {"a minimum below 10 lets the first digit be 0", kMonth, "11", "D", "01"},
      {"down from 0 skips digits above the maximum", kMonth, "05", "D", "15"},
      {"a letter pair wraps both ways", kLatitude, "N  10.00000'", "U U D", "S  10.00000'"},
      {"up from the last digit gives the first", kNumber, "9000", "U", "0000"},
      {"down from the first digit gives the last", kNumber, "0000", "D", "9000"},
      {"only the first digit is tested", kTime, "20:00:00", "R U9", "29:00:00"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    // A new dialog for each case means that the leading E enters editing. In a shared dialog the
    // previous field would still be in editing mode, and ENT would commit it instead.
    tTestDialog dialog;
    tTestField* f = dialog.Add(new tTestField(k.format));
    f->SetText(Utf8(k.text));
    PlayKeys(dialog, std::string("E ") + k.keys);
    // The text is read while editing is still on, so it shows the raw result of the steps before a
    // commit normalises it.
    EXPECT_EQ(Shown(f->EditText()), k.edited);
  }
}

// A segment whose limits admit no first digit, and a first digit already out
// of range while another digit is stepped: one full turn, and the unit is
// left as it was.
TEST_F(EditFieldTest, SteppingStopsAfterOneTurnWhenNothingFits) {
  tTestField* f = Field(kNothingFits, "45");
  PlayKeys(dialog_, "E U D");
  EXPECT_EQ(Shown(f->EditText()), "45");

  tTestDialog dialog;
  // The range test looks at the segment's first digit even when the second one is stepped. With 3
  // in front, no second digit passes, so Up goes round once and leaves the 0 in place.
  tTestField* g = dialog.Add(new tTestField(kTime));
  g->SetText(Utf8("30:00:00"));
  PlayKeys(dialog, "E R U");
  EXPECT_EQ(Shown(g->EditText()), "30:00:00");
  EXPECT_EQ(g->CharIndex(1), 0);
}

TEST_F(EditFieldTest, UpAndDownAlwaysReportAChange) {
  Field(kTime, "12:00:00");
  PlayKeys(dialog_, "E");
  // Taking the log also empties it. This drops what entering the editing mode wrote, so the next
  // check sees the two keys alone.
  dialog_.TakeLog();
  PlayKeys(dialog_, "U D");
  EXPECT_EQ(dialog_.TakeLog(),
            (std::vector<std::string>{"changed 0", "redraw", "changed 0", "redraw"}));
}

TEST_F(EditFieldTest, AUnitOutsideItsSetBecomesTheSetsFirstUnit) {
  // Fill on move: arriving by Right, and at the start of editing.
  tTestField* f = Field(kTime, "x2:y4:00");
  // Only the unit under the cursor is filled: the x at index 0 turns into 0 when editing starts,
  // and the y stays until the second Right lands on index 3.
  PlayKeys(dialog_, "E");
  EXPECT_EQ(Shown(f->EditText()), "02:y4:00");
  PlayKeys(dialog_, "R R");
  EXPECT_EQ(Shown(f->EditText()), "02:04:00");

  // Without it (a text field) the unit is replaced when it is stepped.
  tTestDialog dialog;
  auto* text = dialog.Add(new tTextField(0, PackPoint(120, 30), tCanvasRef(), true));
  text->SetText(Utf8("añ"));  // no ñ in the English set
  PlayKeys(dialog, "E R");
  // Arriving on the unit leaves it alone in a text field, so a letter outside the set survives as
  // long as the user only moves past it.
  EXPECT_EQ(Shown(text->GetText()), "añ");
  PlayKeys(dialog, "U");
  // Besides replacing the foreign letter, the step applies the case rule to the text, which is why
  // the untouched first letter is now a capital.
  EXPECT_EQ(Shown(text->GetText()), "Aa");
}

// ---- cursor walks -----------------------------------------------------------------

struct tWalkStep {
  char key;      // 'R' or 'L'
  int cursor;    // afterwards
  int segment;   // afterwards
  int position;  // afterwards
  bool refused;  // the key had no effect (key click)
};

// Each press is followed by its release, so a later Left counts as a fresh press. The result is
// taken from the press, where true means that the key had no effect.
void Walk(tTestField& f, const std::vector<tWalkStep>& steps) {
  for (size_t i = 0; i < steps.size(); ++i) {
    const tWalkStep& s = steps[i];
    SCOPED_TRACE("step " + std::to_string(i) + " " + s.key);
    const bool refused = s.key == 'R' ? f.OnRight(true) : f.OnLeft(true);
    if (s.key == 'R') {
      f.OnRight(false);
    } else {
      f.OnLeft(false);
    }
    EXPECT_EQ(refused, s.refused);
    EXPECT_EQ(f.GetCursor(), s.cursor);
    EXPECT_EQ(f.CurrentSegment(), s.segment);
    EXPECT_EQ(f.PositionInSegment(), s.position);
  }
}

TEST_F(EditFieldTest, RightAndLeftWalkTheEditablePositions) {
  tTestField f(kLatitude);
  f.SetText(Utf8("N  45.12345'"));
  f.SetEditing(true);
  // Segment numbers count the literals too: 0 is the letter, 1 the blanks, 2 the degrees, 3 the
  // point and 4 the decimals. Hence the jumps from cursor 0 to 3 and from 4 to 6. The walk ends on
  // arrival at 0, because one more Left would clear the field.
  Walk(f, {{'R', 3, 2, 0, false},
           {'R', 4, 2, 1, false},
           {'R', 6, 4, 0, false},
           {'R', 7, 4, 1, false},
           {'R', 8, 4, 2, false},
           {'R', 9, 4, 3, false},
           {'R', 10, 4, 4, false},
           {'R', 10, 4, 4, true},  // the trailing literal is never visited
           {'L', 9, 4, 3, false},
           {'L', 8, 4, 2, false},
           {'L', 7, 4, 1, false},
           {'L', 6, 4, 0, false},
           {'L', 4, 2, 1, false},
           {'L', 3, 2, 0, false},
           {'L', 0, 0, 0, false}});
}

TEST_F(EditFieldTest, RightStopsOnTheLastUnit) {
  tTestField f(kTime);
  f.SetText(Utf8("12:34:56"));
  f.SetEditing(true);
  // The five moves go 0, 1, 3, 4, 6, 7, passing over both colons. The sixth press is refused and
  // leaves the cursor where it is.
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(f.OnRight(true));
  EXPECT_EQ(f.GetCursor(), 7);
  EXPECT_TRUE(f.OnRight(true));
  EXPECT_EQ(f.GetCursor(), 7);
}

TEST_F(EditFieldTest, ALeadingLiteralIsPassedOver) {
  tTestField f(kEasting);
  f.SetText(Utf8(" 123456  "));
  f.SetEditing(true);
  EXPECT_EQ(f.GetCursor(), 1);
  EXPECT_EQ(f.CurrentSegment(), 1);
  Walk(f, {{'R', 2, 1, 1, false},
           {'R', 3, 1, 2, false},
           {'R', 4, 1, 3, false},
           {'R', 5, 1, 4, false},
           {'R', 6, 1, 5, false},
           {'R', 6, 1, 5, true},
           {'L', 5, 1, 4, false}});
  // The walk ended on index 5, so four Lefts reach index 1. The release after the last one
  // matters: without it the next press would count as held and be refused instead of clearing.
  f.OnLeft(true);
  f.OnLeft(false);
  f.OnLeft(true);
  f.OnLeft(false);
  f.OnLeft(true);
  f.OnLeft(false);
  f.OnLeft(true);
  f.OnLeft(false);
  EXPECT_EQ(f.GetCursor(), 1);
  // The first editable position: Left clears.
  EXPECT_FALSE(f.OnLeft(true));
  // Clearing writes the digits only; the literal blanks around them stay.
  EXPECT_EQ(Shown(f.EditText()), " 000000  ");
  EXPECT_EQ(f.GetCursor(), 1);
}

// A fresh Left at the start clears once; a held Left (presses without a
// release) walks to the start and is refused there.
TEST_F(EditFieldTest, LeftAtTheStartClearsOnlyOnAFreshPress) {
  tTestField* f = Field(kTime, "12:34:56");
  PlayKeys(dialog_, "E");
  dialog_.TakeLog();

  PlayKeys(dialog_, "L");
  EXPECT_EQ(Shown(f->EditText()), "00:00:00");
  EXPECT_EQ(dialog_.TakeLog(), (std::vector<std::string>{"changed 0", "redraw"}));

  // Setting the text during editing adds nothing to the log, so the entries checked below come
  // from the keys alone.
  f->SetText(Utf8("12:34:56"));
  // L+ is a press without a release. The cursor goes 0, 1, 3, then back to 1 and 0, which makes
  // four changes. The third held Left finds the start, changes nothing and gives the click.
  PlayKeys(dialog_, "R R L+ L+ L+");
  EXPECT_EQ(Shown(f->EditText()), "12:34:56");
  EXPECT_EQ(f->GetCursor(), 0);
  EXPECT_EQ(dialog_.TakeLog(),
            (std::vector<std::string>{"changed 0", "redraw", "changed 0", "redraw", "changed 0",
                                      "redraw", "changed 0", "redraw", "click"}));
  // L- is the release. It ends the held state, so the next Left at the start is fresh and clears.
  PlayKeys(dialog_, "L- L");
  EXPECT_EQ(Shown(f->EditText()), "00:00:00");
}

TEST_F(EditFieldTest, ClearWritesEachSegmentsInitialUnits) {
  const struct {
    const char* name;
    const std::vector<tEntrySegment>& format;
    const char* text;
    const char* cleared;
  } cases[] = {
      {"digits take the minimum", kMonth, "07", "01"},
      {"letters take their first", kLatitude, "S  45.12345'", "N  00.00000'"},
      {"blank-or-digit: 0 then blanks", kBlankDigits, "1234", "0   "},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    tTestField f(k.format);
    f.SetText(Utf8(k.text));
    f.Clear();
    EXPECT_EQ(Shown(f.EditText()), k.cleared);
  }
}

// ---- case -----------------------------------------------------------------------

TEST_F(EditFieldTest, CaseRuleCapitalisesWords) {
  // A blank or a hyphen starts a new word, but an apostrophe does not, so o'neil becomes O'neil.
  // The letter sharp s stays as it is. Its string is split in two because a hex escape would
  // otherwise take the following e as one more hex digit.
  const struct {
    const char* text;
    bool upperOnly;
    const char* result;
  } cases[] = {
      {"paris", false, "Paris"},
      {"o'neil", false, "O'neil"},
      {"new york", false, "New York"},
      {"NEW-YORK", false, "New-York"},
      {"new york", true, "NEW YORK"},
      {"stra\xc3\x9f"
       "e",
       false,
       "Stra\xc3\x9f"
       "e"},
      {"\xc3\xbast\xc3\xad nad labem", false, "\xc3\x9ast\xc3\xad Nad Labem"},
      {"\xd0\xbc\xd0\xbe\xd1\x81\xd0\xba\xd0\xb2\xd0\xb0", false,
       "\xd0\x9c\xd0\xbe\xd1\x81\xd0\xba\xd0\xb2\xd0\xb0"},  // Moskva
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.text);
    tTextField f(0, PackPoint(120, 30), tCanvasRef(), true);
    f.SetMaxLength(0, 30);
    f.SetUpperCaseOnly(k.upperOnly);
    f.SetText(Utf8(k.text));
    // The rule is applied explicitly, since setting a text does not change its case.
    f.ApplyCase();
    EXPECT_EQ(Shown(f.GetText()), k.result);
  }
}

// ---- editing mode ----------------------------------------------------------------

TEST_F(EditFieldTest, LeavingEditingCommitsTheNormalisedText) {
  tTestField* f = Field(kBlankDigits, "12  ");
  // Down takes the 1 to 0 and then to a blank, so the blank comes next below 0 in this set. While
  // editing goes on, the gap in front of the 2 remains; the commit closes it.
  PlayKeys(dialog_, "E D D");  // the first unit becomes a blank
  EXPECT_EQ(Shown(f->EditText()), " 2  ");
  PlayKeys(dialog_, "X");
  EXPECT_FALSE(f->IsEditing());
  EXPECT_EQ(Shown(f->EditText()), "2   ");
  EXPECT_EQ(Shown(f->GetDisplayText()), "2   ");

  PlayKeys(dialog_, "E U E");  // ENT commits as EXIT does
  EXPECT_EQ(Shown(f->EditText()), "3   ");
}

TEST_F(EditFieldTest, CancelEditRestoresTheValueAtTheStart) {
  tTestField* f = Field(kTime, "12:34:56");
  // Both hour digits are stepped up, 1 to 2 and 2 to 3. Cancelling has to undo the two changes
  // together, not just the last one.
  PlayKeys(dialog_, "E U R U");
  EXPECT_EQ(Shown(f->EditText()), "23:34:56");
  f->CancelEdit();
  EXPECT_FALSE(f->IsEditing());
  EXPECT_EQ(f->GetCursor(), 0);
  EXPECT_EQ(Shown(f->EditText()), "12:34:56");
}

TEST_F(EditFieldTest, ASetterWhileEditingKeepsTheCursor) {
  tTestField* f = Field(kTime, "12:34:56");
  // Three Rights go over 1 and 3 to 4, the second digit of the minutes. The new text must leave
  // the cursor there, so that the following Up turns 02 into 03.
  PlayKeys(dialog_, "E R R R");
  f->SetText(Utf8("01:02:03"));
  EXPECT_EQ(f->GetCursor(), 4);
  EXPECT_EQ(f->CurrentSegment(), 2);
  PlayKeys(dialog_, "U");
  EXPECT_EQ(Shown(f->EditText()), "01:03:03");
}

TEST_F(EditFieldTest, AFieldOfOneLiteralNeverEdits) {
  tTestField* f = Field(kChain, "9960  ");
  PlayKeys(dialog_, "E");
  EXPECT_FALSE(f->IsEditing());
  // The dialog must not enter its editing mode either, or it would go on treating keys as meant
  // for a field that is not editing.
  EXPECT_FALSE(dialog_.Editing());
  tTestField none({});
  // A format without segments has no editable position, so the request to edit is ignored in the
  // same way.
  none.SetEditing(true);
  EXPECT_FALSE(none.IsEditing());
}

// ---- texts that do not cover the format ---------------------------------------------

TEST_F(EditFieldTest, TheCursorStaysWithinAShortText) {
  tTestField* f = Field(kTime, "12");
  PlayKeys(dialog_, "E R");
  EXPECT_EQ(f->GetCursor(), 1);
  // The format's next position is index 3, but the text has only two units, so Right is refused at
  // index 1.
  EXPECT_TRUE(f->OnRight(true));
  PlayKeys(dialog_, "U L L L");
  EXPECT_EQ(f->GetCursor(), 0);

  // A leading literal longer than the text puts the start beyond it: keys
  // there change nothing.
  tTestField easting(kEasting);
  easting.SetText(Utf8(" "));
  easting.SetEditing(true);
  EXPECT_EQ(easting.GetCursor(), 1);
  // The cursor stands at 1 and the text is one unit long, so there is no unit to step and the text
  // must come back unchanged.
  easting.StepUnit(1);
  EXPECT_TRUE(easting.OnRight(true));
  EXPECT_EQ(Shown(easting.EditText()), " ");

  // A setter shortening the text while editing leaves the cursor beyond it.
  tTestField time(kTime);
  time.SetText(Utf8("12:34:56"));
  time.SetEditing(true);
  for (int i = 0; i < 5; ++i) time.OnRight(true);
  // The cursor was on index 7 and keeps that place although one unit is left. Stepping and moving
  // right must then do nothing, and the text of the current segment is empty.
  time.SetText(Utf8("1"));
  time.StepUnit(1);
  EXPECT_TRUE(time.OnRight(true));
  EXPECT_EQ(Shown(time.EditText()), "1");
  EXPECT_EQ(time.GetSegmentText().Length(), 0);
}

// ---- scrolling --------------------------------------------------------------------

// The value box's visible width: the control's less the margins, or beside
// the label only the box's share.
TEST_F(EditFieldTest, ScrollKeepsTheCursorUnitInView) {
  // The margins take 7 pixels of the width. With a 50 percent caption in an 80 pixel control, 40
  // go to the label and 39 remain for the box, which leaves 32 visible.
  const struct {
    const char* name;
    int width;
    int captionPercent;  // 0: label above
    int visible;
  } cases[] = {{"label above", 40, 0, 40 - 7}, {"label beside", 80, 50, 79 - 40 - 7}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    tTextField f(0, PackPoint(k.width, 30), tCanvasRef(), k.captionPercent == 0);
    f.SetCaptionPercent(k.captionPercent != 0, k.captionPercent);
    f.SetMaxLength(0, 30);
    f.SetText(Utf8("the quick brown fox"));
    f.SetEditing(true);
    int widest = 0;
    auto check = [&]() {
      // The offset is where the cursor's unit begins in the unscrolled text, and the range is its
      // width. For a unit at 50 that is 7 wide, with 33 pixels visible, the scroll must lie
      // between 23 and 50: less hides its right edge, more its left.
      tTextSize size, offset, range;
      GetTextExtentWrapped(f.ValueFont(), f.EditText(), f.GetCursor(), f.GetCursor(), &size,
                           &offset, &range);
      EXPECT_GE(f.Scroll(), 0);
      EXPECT_LE(f.Scroll(), offset.width) << "cursor " << f.GetCursor();
      EXPECT_LE(offset.width + range.width - 1 - f.Scroll(), k.visible)
          << "cursor " << f.GetCursor();
      // The largest scroll seen has to be above 0 at the end, which proves that the text
      // overflowed the box and the bounds were really put to use.
      widest = std::max<int>(widest, f.Scroll());
    };
    while (!f.OnRight(true)) check();
    // The text has 19 characters but the maximum length is 30, so the cursor also walks over the
    // positions after the text, up to index 29.
    EXPECT_EQ(f.GetCursor(), 29);
    EXPECT_GT(widest, 0);
    // Left is pressed repeatedly without a release, as a held key would do it, and the loop ends
    // on reaching index 0. By then the view must have scrolled fully back.
    while (f.GetCursor() > 0) {
      f.OnLeft(true);
      check();
    }
    EXPECT_EQ(f.Scroll(), 0);
  }
}

}  // namespace
