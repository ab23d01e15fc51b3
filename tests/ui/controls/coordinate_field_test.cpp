// The coordinate field: every format's parts entered key by key through the
// test dialog and read back, the first-digit limits (the national grids'
// limits through a recording grid port), hiding a part a format lacks, the
// labels and letters of the UI languages, and a field drawn in editing mode.

#include "ui/controls/coordinate_field.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "control_image_fixture.h"
#include "entry_field_support.h"

using namespace ui::controls;

namespace coordinate_field_test {
namespace {

// Width 170 and height 40 packed into one value. The tests that don't draw build their fields at
// position 0 with this size and a default canvas reference, since they read text, cursor and
// segments and compare no pixels.
const uint32_t kSize = PackPoint(170, 40);

// The national grids' valid areas, as the positioning code defines them
// (British, Irish, Finnish, German, New Zealand, Swedish, Swiss, Taiwan,
// Greek), handed out row by row and noting which rows were asked for.
class tRecordingGridPort : public tCoordinateGridPort {
 public:
  // Logs first and looks up second, so a request for a row outside the table shows in the log as
  // well, and the log keeps the order of the calls.
  tCoordinateGridLimits GridLimits(int32_t row) const override {
    asked.push_back(row);
    // Each row reads least easting, greatest easting, least northing, greatest northing. The cases
    // below rest on these numbers: row 2 lets the Finnish easting run from 2000000 to 5000000 and
    // its northing from 5000000 to 9000000. Changing a value or the row order means changing the
    // expected texts too.
    static const tCoordinateGridLimits kRows[kCoordinateGridRowCount] = {
        {0, 700000, 0, 1200000},
        {0, 500000, 0, 500000},
        {2000000, 5000000, 5000000, 9000000},
        {0, 9999999, 4000000, 8000000},
        {1000000, 3999999, 4000000, 7999999},
        {0, 3000000, 5000000, 9000000},
        {0, 999999, 0, 999999},
        {0, 500000, 0, 9000000},
        {0, 1000000, 3000000, 5000000},
    };
    // A row outside the table gets zeroed limits instead of a read past the end of the array.
    return row >= 0 && row < kCoordinateGridRowCount ? kRows[row] : tCoordinateGridLimits{};
  }
  // Mutable because GridLimits is const in the port's interface but still has to write its log.
  mutable std::vector<int32_t> asked;
};

// gtest makes a new fixture object for each test, so the character sets scope and the grid port
// last exactly as long as one test, and the port's log starts empty each time.
class CoordinateFieldTest : public ::testing::Test {
 protected:
  // CoordinateFormatEntry takes no port, so the limits have to be loaded before a grid field is
  // built or read. A test that loads from a port of its own replaces what this call stored.
  void SetUp() override { LoadCoordinateGridLimits(grids_); }

  // The caller takes over the new field: most tests hand it to dialog.Add, PartsOfEveryFormat
  // keeps it in a unique_ptr. A part the format lacks is accepted here and gives a hidden field,
  // so tests that type into the field check IsVisible first or use pairs known to exist.
  static tCoordinateField* NewField(int32_t format, int16_t part, int32_t language = 0) {
    auto* f = new tCoordinateField(0, kSize, tCanvasRef(), true);
    f->SetLanguage(language);
    f->SetFormat(format);
    f->SetPart(part);
    return f;
  }

  // Declared before grids_, so it is constructed first and destroyed last, and it is in place
  // before SetUp runs.
  tEntryCharSetsScope sets_;
  tRecordingGridPort grids_;
};

// Pins the state before any setter is called. The other tests lean on it: the drawing test, for
// one, sets neither format nor part and counts on a latitude in degrees and minutes.
TEST_F(CoordinateFieldTest, NewFieldIsTheLatitudeInDegreesAndMinutes) {
  tCoordinateField f(0, kSize, tCanvasRef(), true);
  EXPECT_EQ(f.GetKind(), kKindCoordinateField);
  EXPECT_EQ(f.Format(), 1);
  EXPECT_EQ(f.Part(), 0);
  EXPECT_TRUE(f.IsVisible());
  EXPECT_TRUE(f.LabelAbove());
  EXPECT_EQ(f.Text().ToUtf8(), "Latitude");
  // The segments follow the text from left to right, literals included. For N  38°51.459' they are
  // the letter, two spaces, 38, the degree sign, 51, the point, 459 and the minute mark, so the
  // lengths add up to 13 positions.
  const int32_t kinds[] = {kEntryLatitude, kEntryLiteral, kEntryDigits, kEntryLiteral,
                           kEntryDigits,   kEntryLiteral, kEntryDigits, kEntryLiteral};
  const int16_t lengths[] = {1, 2, 2, 1, 2, 1, 3, 1};
  // Fatal on purpose: the loop below indexes eight segments and must not run if there are fewer.
  ASSERT_EQ(f.SegmentCount(), 8);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(f.Segment(i).kind, kinds[i]) << i;
    EXPECT_EQ(f.Segment(i).length, lengths[i]) << i;
  }
}

// ---- entering every format ----------------------------------------------------

// Enters the target from the first editable position: at each position the
// cursor reaches, Up until the unit is the target's, then Right until the
// field refuses to move. Returns the positions the cursor visited, as a mask
// of the target: "x" where it stopped, the target's unit elsewhere.
std::string TypeKeyByKey(tTestDialog& dialog, tCoordinateField& f, const tString& target) {
  // Starts editing, which puts the cursor on the first editable position. For a text with a
  // leading literal, such as UTM easting, that is position 1 and not 0.
  PlayKeys(dialog, "E");
  EXPECT_TRUE(f.IsEditing());
  std::string mask;
  for (int i = 0; i < target.Length(); ++i) mask += tString::FromUnit(target.At(i)).ToUtf8();
  std::vector<bool> visited(target.Length(), false);
  // The bound ends the loop for a field that never refuses to move right. There are at most as
  // many stops as positions, so one round more than the length is enough.
  for (int moves = 0; moves <= target.Length(); ++moves) {
    const int c = f.GetCursor();
    // Checked before the cursor is used as an index into visited and the target. ADD_FAILURE
    // reports and goes on, because gtest's fatal assertions can't be used in a function that
    // returns a value; the break then leaves the loop.
    if (c < 0 || c >= target.Length()) {
      ADD_FAILURE() << "cursor " << c << " outside the text";
      break;
    }
    visited[c] = true;
    // The cap stops the presses when no Up brings the wanted unit, for example when the limits or
    // the language's letters exclude it. The check after the loop then names the position.
    for (int presses = 0; f.EditText().At(c) != target.At(c) && presses < 40; ++presses)
      PlayKeys(dialog, "U");
    EXPECT_EQ(f.EditText().At(c), target.At(c)) << "position " << c << " cannot be entered";
    // Drops whatever the earlier keys logged, so that the comparison below sees the outcome of the
    // one Right and nothing else.
    dialog.TakeLog();
    PlayKeys(dialog, "R");
    // A lone click is how the dialog answers a Right the field refuses. A Right that moves the
    // cursor must not log exactly that, or the walk would end too early.
    if (dialog.TakeLog() == std::vector<std::string>{"click"}) break;
  }
  // Rebuilds the target with its visited positions crossed out: N  08°51.459' becomes x
  // xx°xx.xxx'. The unvisited characters come from the target and not from the field, so a wrong
  // literal in the field shows up only when the caller compares the committed text.
  std::string out;
  for (int i = 0; i < target.Length(); ++i)
    out += visited[i] ? std::string("x") : tString::FromUnit(target.At(i)).ToUtf8();
  return out;
}

// One row of the table below: a field chosen by format, part and language, the text it starts
// from, and what is expected of the cursor, the stored text and the display text.
struct tEntryCase {
  const char* name;
  int32_t format;
  int16_t part;
  // The UI language by number. The cases use 0 for English, 1 French, 6 Swedish, 7 Russian, 8
  // Czech, 9 Dutch and 10 Finnish.
  int32_t language;
  const char* initial;  // as the owner writes it
  const char* target;
  const char* visited;  // "x" at every position the cursor stops at
  // Leading zeros may turn into spaces here, down to the last digit before the point: 094 shows as
  // 94 behind one space, and 001.00 as 1.00 behind two. MGRS values and the seven-digit grids keep
  // theirs, as 02324 and 0476000 show.
  const char* shown;    // the display text after the commit
};

// Each row is played from an empty dialog twice, once for each key that leaves editing. The
// initial texts hold the right literals already, as the keys can change letters, signs and digits
// but not the literals.
TEST_F(CoordinateFieldTest, EveryFormatEnteredKeyByKey) {
  // clang-format off
  const tEntryCase cases[] = {
      {"degrees, latitude", 0, 0, 0, "N  00.00000°", "S  38.85765°", "x  xx.xxxxx°", "S  38.85765°"},
      {"degrees, longitude", 0, 1, 0, "W 000.00000°", "E 094.79897°", "x xxx.xxxxx°", "E  94.79897°"},
      {"minutes, latitude", 1, 0, 0, "N  00°00.000'", "N  08°51.459'", "x  xx°xx.xxx'",
       "N   8°51.459'"},
      {"minutes, longitude", 1, 1, 0, "W 000°00.000'", "E 123°47.938'", "x xxx°xx.xxx'",
       "E 123°47.938'"},
      {"seconds, latitude", 2, 0, 0, "N  00°00'00.0\"", "S  45°30'15.5\"", "x  xx°xx'xx.x\"",
       "S  45°30'15.5\""},
      {"seconds, longitude", 2, 1, 0, "W 000°00'00.0\"", "W 071°03'59.9\"", "x xxx°xx'xx.x\"",
       "W  71°03'59.9\""},
      {"UTM zone", 3, 0, 0, "01", "05", "xx", " 5"},
      {"UTM easting", 3, 1, 0, " 000000 E", " 344035 E", " xxxxxx E", " 344035 E"},
      {"UTM northing", 3, 2, 0, "0000000 N", "4302324 N", "xxxxxxx N", "4302324 N"},
      {"MGRS zone and letters", 4, 0, 0, "01CAA", "15SUD", "xxxxx", "15SUD"},
      {"MGRS easting", 4, 1, 0, "00000", "44035", "xxxxx", "44035"},
      {"MGRS+10 northing", 5, 2, 0, "00000", "02324", "xxxxx", "02324"},
      {"Map Fix vertical", 6, 0, 0, "U: 000.00\"", "D: 012.50\"", "x: xxx.xx\"", "D:  12.50\""},
      {"Map Fix horizontal", 6, 1, 0, "R: 000.00\"", "L: 999.99\"", "x: xxx.xx\"", "L: 999.99\""},
      {"Loran TD 1", 7, 1, 0, "00000.00", "12345.67", "xxxxx.xx", "12345.67"},
      {"Loran TD 2", 7, 2, 0, "00000.00", "54321.09", "xxxxx.xx", "54321.09"},
      {"British grid letters", 8, 0, 0, "AA", "SU", "xx", "SU"},
      {"British grid easting", 8, 1, 0, "00000 E", "12345 E", "xxxxx E", "12345 E"},
      {"Irish grid letter", 9, 0, 0, "A", "O", "x", "O"},
      {"Irish grid northing", 9, 2, 0, "00000 N", "67890 N", "xxxxx N", "67890 N"},
      {"Finnish grid easting", 10, 0, 0, "2000000 E", "3385000 E", "xxxxxxx E", "3385000 E"},
      {"Finnish grid northing", 10, 1, 0, "5000000 N", "6672000 N", "xxxxxxx N", "6672000 N"},
      {"Swedish grid northing", 13, 1, 0, "5000000 N", "6580000 N", "xxxxxxx N", "6580000 N"},
      {"Greek grid easting", 16, 0, 0, "0000000 E", "0476000 E", "xxxxxxx E", "0476000 E"},
      {"Mercator northing", 17, 0, 0, "+00000000", "-46712345", "xxxxxxxxx", "-46712345"},
      {"Mercator easting", 17, 1, 0, "+00000000", "+19876543", "xxxxxxxxx", "+19876543"},
      {"Czech latitude", 0, 0, 8, "S  00.00000°", "J  50.08804°", "x  xx.xxxxx°", "J  50.08804°"},
      {"Finnish latitude", 1, 0, 10, "P  00°00.000'", "E  33°52.000'", "x  xx°xx.xxx'",
       "E  33°52.000'"},
      {"Swedish longitude", 1, 1, 6, "V 000°00.000'", "O 018°04.000'", "x xxx°xx.xxx'",
       "O  18°04.000'"},
      {"Russian latitude", 1, 0, 7, "С  00°00.000'", "Ю  55°45.123'", "x  xx°xx.xxx'",
       "Ю  55°45.123'"},
      {"Dutch Map Fix vertical", 6, 0, 9, "V: 000.00\"", "N: 001.00\"", "x: xxx.xx\"",
       "N:   1.00\""},
      {"French Map Fix horizontal", 6, 1, 1, "D: 000.00\"", "G: 100.00\"", "x: xxx.xx\"",
       "G: 100.00\""},
      {"an English letter in a Czech field becomes the first of the pair", 0, 0, 8,
       "N  00.00000°", "J  00.00000°", "x  xx.xxxxx°", "J   0.00000°"},
  };
  // clang-format on
  for (const auto& k : cases) {
    // Both keys must keep the typed value; neither of them brings back the initial text.
    // CancelEdit is the way to do that, tested further down.
    for (const char* leave : {"E", "X"}) {
      SCOPED_TRACE(std::string(k.name) + ", leaving with " + leave);
      tTestDialog dialog;
      tCoordinateField* f = dialog.Add(NewField(k.format, k.part, k.language));
      // A hidden field takes no keys, so going on would only pile up failures. Being fatal, it
      // also ends the test for the remaining rows.
      ASSERT_TRUE(f->IsVisible());
      f->SetText(Utf8(k.initial));
      EXPECT_EQ(TypeKeyByKey(dialog, *f, Utf8(k.target)), k.visited);
      PlayKeys(dialog, leave);
      EXPECT_FALSE(f->IsEditing());
      // The stored text keeps its leading zeros even where the display text drops them: zone 05 is
      // stored as 05 and shown as 5 behind a space.
      EXPECT_EQ(Shown(f->GetText()), k.target);
      EXPECT_EQ(Shown(f->GetDisplayText()), k.shown);
    }
  }
}

// Only the first digit of a segment is held to the segment's limits: a step
// that would take the segment out of them moves on to the next digit that
// fits.
TEST_F(CoordinateFieldTest, FirstDigitsKeepToTheLimits) {
  // clang-format off
  const struct {
    // Says which limit the row tests. It goes into the trace, so a failure can be found in the
    // table.
    const char* name;
    int32_t format;
    int16_t part;
    const char* initial;
    // A number after a key repeats it. E R2 U on W 180.00000° starts editing on the letter, moves
    // to the 1 and then to the 8, and turns that into 9, although 190 lies beyond a longitude's
    // range.
    const char* keys;
    // The text while still editing. Two traces: Finnish northing 5000000 stepped down passes 4 to
    // 0, all below the minimum, and stops at 9000000; Swiss easting 0000000 stepped up finds
    // 1000000 and above over 999999 and comes back to 0.
    const char* editing;
  } cases[] = {
      {"latitude degrees up from 8 skip 9", 0, 0, "N  80.00000°", "E R U", "N  00.00000°"},
      {"latitude degrees down from 0 take 8", 1, 0, "N  00°00.000'", "E R D", "N  80°00.000'"},
      {"longitude degrees 0 or 1 first", 0, 1, "W 100.00000°", "E R U", "W 000.00000°"},
      {"a later digit is free: 190 can be entered", 0, 1, "W 180.00000°", "E R2 U",
       "W 190.00000°"},
      {"minutes up to a first 5", 1, 0, "N  00°50.000'", "E R3 U", "N  00°00.000'"},
      {"seconds down to a first 5", 2, 1, "W 000°00'00.0\"", "E R6 D", "W 000°00'50.0\""},
      {"zone 1..60 allows a leading 0", 3, 0, "60", "E U", "00"},
      {"zone down from 0 to 6", 3, 0, "05", "E D", "65"},
      {"MGRS zone up to a first 6", 4, 0, "60CAA", "E U", "00CAA"},
      {"Finnish easting 2000000..5000000", 10, 0, "5000000 E", "E U", "2000000 E"},
      {"Finnish northing down from 5 wraps to 9", 10, 1, "5000000 N", "E D", "9000000 N"},
      {"German northing 4000000..8000000", 11, 1, "8000000 N", "E U", "4000000 N"},
      {"Swiss easting six digits' worth in seven", 14, 0, "0000000 E", "E U", "0000000 E"},
      {"New Zealand easting up from 3", 12, 0, "3000000 E", "E U", "1000000 E"},
      {"British easting: five digits never reach the limit", 8, 1, "60000 E", "E U", "70000 E"},
      {"the sign of a Mercator value turns", 17, 0, "+00000000", "E U", "-00000000"},
      {"Mercator northing up to a first 6", 17, 0, "+60000000", "E R U", "+00000000"},
      {"Mercator easting 0 or 1 first", 17, 1, "+10000000", "E R U", "+00000000"},
  };
  // clang-format on
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    tTestDialog dialog;
    tCoordinateField* f = dialog.Add(NewField(k.format, k.part));
    f->SetText(Utf8(k.initial));
    PlayKeys(dialog, k.keys);
    // Reads EditText and not GetText, because the keys end without leaving editing and nothing has
    // been committed.
    EXPECT_EQ(Shown(f->EditText()), k.editing);
  }
}

// Checks both halves of the path: that loading asks the port for each row once and in order, and
// that each row lands in the easting and northing segments of its own format.
TEST_F(CoordinateFieldTest, GridLimitsComeFromTheGridPortOncePerRow) {
  // A port of its own, because the fixture's port was already asked in SetUp; here the log must
  // hold one load and no more.
  tRecordingGridPort grids;
  LoadCoordinateGridLimits(grids);
  // Has to come before the loop, whose own GridLimits calls are logged as well.
  EXPECT_EQ(grids.asked, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
  for (int row = 0; row < kCoordinateGridRowCount; ++row) {
    SCOPED_TRACE(row);
    const tCoordinateGridLimits limits = grids.GridLimits(row);
    // Rows and grid formats run in step: row 0 is the British grid, format 8, and row 8 the Greek
    // grid, format 16.
    const int32_t format = kFirstGridCoordinateFormat + row;
    // The two lettered grids give the letters first.
    const int16_t eastingPart = row < 2 ? 1 : 0;
    const tCoordinateFormatEntry easting = CoordinateFormatEntry(format, eastingPart);
    const tCoordinateFormatEntry northing = CoordinateFormatEntry(format, eastingPart + 1);
    // Fatal because segments is read next, and an entry that doesn't exist has a count of 0 and a
    // null segments pointer.
    ASSERT_EQ(easting.count, 2);
    ASSERT_EQ(northing.count, 2);
    // Behind grid letters the number has five digits, otherwise seven. So the British maximum of
    // 700000 can't be reached by typing, which is why 60000 may step on to 70000 in the case
    // above.
    EXPECT_EQ(easting.segments[0].length, row < 2 ? 5 : 7);
    EXPECT_EQ(easting.segments[0].minimum, limits.minimumEasting);
    EXPECT_EQ(easting.segments[0].maximum, limits.maximumEasting);
    EXPECT_EQ(northing.segments[0].minimum, limits.minimumNorthing);
    EXPECT_EQ(northing.segments[0].maximum, limits.maximumNorthing);
    // The second segment is the direction mark after the number, as in 12345 E. It is not editable
    // and has no limits to load.
    EXPECT_EQ(easting.segments[1].kind, kEntryLiteral);
  }
  // Other formats keep their own limits.
  EXPECT_EQ(CoordinateFormatEntry(3, 1).segments[1].maximum, 999999);
}

// Left at the start clears a grid field to its grid's minimum.
TEST_F(CoordinateFieldTest, ClearingAGridFieldWritesItsMinimum) {
  tTestDialog dialog;
  tCoordinateField* f = dialog.Add(NewField(10, 1));
  f->SetText(Utf8("6672000 N"));
  // Editing starts on the first digit, so a single Left is already at the start and clears; the
  // second E commits. Format 10 takes row 2 of the port, and part 1 its northing, hence 5000000.
  PlayKeys(dialog, "E L E");
  EXPECT_EQ(Shown(f->GetText()), "5000000 N");
}

// ---- parts, labels and letters ------------------------------------------------

TEST_F(CoordinateFieldTest, APartTheFormatLacksHidesTheField) {
  tCoordinateField f(0, kSize, tCanvasRef(), true);
  f.SetFormat(0);
  f.SetText(Utf8("N  38.85765°"));
  // Format 0 has parts 0 and 1. Part 2 is a valid number all the same, so the field takes it and
  // hides, unlike a part outside the table, which it ignores.
  f.SetPart(2);
  EXPECT_FALSE(f.IsVisible());
  EXPECT_EQ(f.SegmentCount(), 0);
  EXPECT_TRUE(f.Text().IsEmpty());
  // Without segments there is no position for a cursor, so the request to edit must leave the
  // field as it is.
  f.SetEditing(true);
  EXPECT_FALSE(f.IsEditing());

  // Going back to a part the format has undoes all of it: visibility, label and segments return
  // without the format being set again.
  f.SetPart(1);
  EXPECT_TRUE(f.IsVisible());
  EXPECT_EQ(f.Text().ToUtf8(), "Longitude");
  EXPECT_EQ(f.Segment(0).kind, kEntryLongitude);
  // The text is the owner's: neither the part nor the format touch it.
  EXPECT_EQ(Shown(f.EditText()), "N  38.85765°");

  // A format with three parts shows the third again.
  f.SetPart(2);
  // The part number outlives a format that lacks it. Part 2 was set while format 0 was still in
  // force; changing to format 3, which has three parts, is enough to show it.
  f.SetFormat(3);
  EXPECT_TRUE(f.IsVisible());
  EXPECT_EQ(f.Text().ToUtf8(), "Northing");
}

TEST_F(CoordinateFieldTest, PartsOfEveryFormat) {
  // The number of parts for each format from 0 to 17. UTM, both MGRS formats, Loran and the two
  // lettered grids have three, the others two.
  const int parts[kCoordinateFormatCount] = {2, 2, 2, 3, 3, 3, 2, 3, 3, 3, 2, 2, 2, 2, 2, 2, 2, 2};
  for (int32_t format = 0; format < kCoordinateFormatCount; ++format) {
    for (int16_t part = 0; part < kCoordinatePartCount; ++part) {
      SCOPED_TRACE(std::to_string(format) + "/" + std::to_string(part));
      std::unique_ptr<tCoordinateField> f(NewField(format, part));
      // A format's parts are numbered from 0 without gaps, so a comparison with the count tells
      // whether one exists. Visibility, segments and label must agree on it.
      const bool present = part < parts[format];
      EXPECT_EQ(f->IsVisible(), present);
      EXPECT_EQ(f->SegmentCount() > 0, present);
      EXPECT_EQ(f->Text().IsEmpty(), !present);
      EXPECT_LE(f->SegmentCount(), kMaxEntrySegments);
    }
  }
}

// A format or part outside the table is not taken, and the table's readers
// give nothing for it.
TEST_F(CoordinateFieldTest, OutsideTheTableNothingIsRead) {
  tCoordinateField f(0, kSize, tCanvasRef(), true);
  f.SetFormat(3);
  f.SetPart(1);
  // 18 is one past the last format and 3 one past the last part. Each call has to leave the
  // earlier choice of format 3 and part 1 untouched.
  for (int32_t format : {-1, 18, 1000}) f.SetFormat(format);
  for (int16_t part : {-1, 3, 255}) f.SetPart(part);
  EXPECT_EQ(f.Format(), 3);
  EXPECT_EQ(f.Part(), 1);
  EXPECT_EQ(f.Text().ToUtf8(), "Easting");

  // Each pair puts one index outside the table, just below or just above it, and keeps the other
  // valid, so every bound is tested alone.
  for (const auto& fp : {std::pair{-1, 0}, std::pair{18, 0}, std::pair{0, -1}, std::pair{0, 3}}) {
    EXPECT_EQ(CoordinateFormatEntry(fp.first, fp.second).count, 0);
    EXPECT_EQ(CoordinateFormatEntry(fp.first, fp.second).segments, nullptr);
    EXPECT_TRUE(CoordinateLabel(fp.first, fp.second, 0).IsEmpty());
  }
  // A language outside the table reads English.
  EXPECT_EQ(CoordinateLabel(3, 0, 11).ToUtf8(), "Zone");
  EXPECT_EQ(CoordinateLabel(3, 0, -1).ToUtf8(), "Zone");
}

// Samples the label table rather than covering it; LabelBanks below goes through every entry. The
// same part has another word in another format: part 0 in Russian is Широта in format 1, Зона in
// format 3 and Цепь in format 7.
TEST_F(CoordinateFieldTest, LabelsInTheLanguages) {
  // clang-format off
  const struct {
    int32_t format;
    int16_t part;
    int32_t language;
    // The stored spelling, which is not in every case the usual one: the German word is kept as
    // Laenge, with ae written out.
    const char* label;
  } cases[] = {
      {1, 0, 0, "Latitude"},
      {1, 0, 7, "Широта"},
      {0, 1, 7, "Долгота"},
      {3, 0, 7, "Зона"},
      {3, 1, 7, "Восток"},
      {3, 2, 7, "Север"},
      {4, 0, 7, "Квадрат сетки"},
      {6, 0, 7, "Вертикаль"},
      {6, 1, 7, "Горизонталь"},
      {7, 0, 7, "Цепь"},
      {7, 2, 7, "Станция 2"},
      {0, 0, 8, "Zemepisná sírka"},  // the hooked letters stored as plain ones
      {3, 1, 8, "Východní kurs"},
      {7, 0, 8, "Retezec"},
      {0, 1, 2, "Laenge"},
      {3, 2, 1, "Ordonnée"},
      {7, 0, 1, "Chaîne"},
      {7, 0, 5, "Kæde"},
      {3, 1, 5, "Østlig"},
      {8, 0, 3, "Meridianos y Paralelos"},
      {9, 0, 6, "Rutnätskvadrat"},
      {3, 1, 10, "Itään"},
      {7, 1, 6, "Plats 1"},
      {17, 0, 9, "Breedtegraad"},
  };
  // clang-format on
  for (const auto& k : cases) {
    SCOPED_TRACE(k.label);
    EXPECT_EQ(CoordinateLabel(k.format, k.part, k.language), Utf8(k.label));
  }

  // The field's own label follows its language.
  tCoordinateField f(0, kSize, tCanvasRef(), true);
  // SetLanguage alone must renew the label; neither format nor part is set again here.
  f.SetLanguage(7);
  EXPECT_EQ(f.Text(), Utf8("Широта"));
  f.SetLanguage(4);
  EXPECT_EQ(f.Text().ToUtf8(), "Latitudine");
}

// The eighth language is written in bank 1 and every other in bank 0; every
// part that exists has a label in every language.
TEST_F(CoordinateFieldTest, LabelBanks) {
  for (int32_t format = 0; format < kCoordinateFormatCount; ++format) {
    for (int16_t part = 0; part < kCoordinatePartCount; ++part) {
      // A count of 0 marks a part the format lacks, which has no label to check.
      if (CoordinateFormatEntry(format, part).count == 0) continue;
      for (int32_t language = 0; language < kEntryLanguageCount; ++language) {
        SCOPED_TRACE(std::to_string(format) + "/" + std::to_string(part) + " language " +
                     std::to_string(language));
        const tString label = CoordinateLabel(format, part, language);
        ASSERT_FALSE(label.IsEmpty());
        for (int i = 0; i < label.Length(); ++i) {
          // Labels also hold spaces and digits, as in Станция 2. Those are passed over, as the
          // bank is required of letters alone.
          if (!UnitIsLetter(label.At(i))) continue;
          EXPECT_EQ(UnitBank(label.At(i)), language == kEntryRussianLanguage ? 1 : 0) << i;
        }
      }
    }
  }
}

// Up steps a letter through its language's pair and back.
TEST_F(CoordinateFieldTest, LettersFollowTheLanguage) {
  // clang-format off
  const struct {
    // The rows cover latitude, longitude and both Map Fix parts, since each takes its letters from
    // a pair of its own.
    int32_t format;
    int16_t part;
    int32_t language;
    const char* initial;
    const char* letters;  // after each of two presses of Up
  } cases[] = {
      {0, 0, 0, "N  00.00000°", "SN"},
      {0, 1, 0, "W 000.00000°", "EW"},
      {0, 0, 8, "S  00.00000°", "JS"},
      {0, 0, 10, "P  00.00000°", "EP"},
      {1, 1, 6, "V 000°00.000'", "OV"},
      {1, 0, 7, "С  00°00.000'", "ЮС"},
      {1, 1, 7, "З 000°00.000'", "ВЗ"},
      {6, 0, 7, "В: 000.00\"", "НВ"},
      {6, 1, 3, "D: 000.00\"", "ID"},
      {6, 1, 5, "H: 000.00\"", "VH"},
  };
  // clang-format on
  for (const auto& k : cases) {
    SCOPED_TRACE(k.letters);
    tTestDialog dialog;
    tCoordinateField* f = dialog.Add(NewField(k.format, k.part, k.language));
    f->SetText(Utf8(k.initial));
    PlayKeys(dialog, "E");
    std::string seen;
    // Two presses are enough for a full round: N goes to S and back to N. A third letter in the
    // cycle, or one from another language, would break the expected string.
    for (int i = 0; i < 2; ++i) {
      PlayKeys(dialog, "U");
      // The letter is the first character in all these formats and editing starts on it, so no
      // Right is needed before Up.
      seen += tString::FromUnit(f->EditText().At(0)).ToUtf8();
    }
    EXPECT_EQ(seen, k.letters);
  }
}

// ---- editing ---------------------------------------------------------------------

TEST_F(CoordinateFieldTest, TheLoranChainIsShownNeverEdited) {
  tTestDialog dialog;
  tCoordinateField* f = dialog.Add(NewField(7, 0));
  EXPECT_TRUE(f->IsVisible());
  EXPECT_EQ(f->Text().ToUtf8(), "Chain");
  // The chain is free text from the owner, here with letters after the digits, and must come
  // through unchanged in both the stored and the display text.
  f->SetText(Utf8("9960XY"));
  // Tries to start editing twice with the other keys in between. Neither the field nor the dialog
  // may enter editing mode.
  PlayKeys(dialog, "E U R D E");
  EXPECT_FALSE(f->IsEditing());
  EXPECT_FALSE(dialog.Editing());
  EXPECT_EQ(Shown(f->GetText()), "9960XY");
  EXPECT_EQ(Shown(f->GetDisplayText()), "9960XY");
}

// A format changed under the cursor while editing puts the cursor back on
// the first editable position of the new one; a language change keeps it.
TEST_F(CoordinateFieldTest, ChangingTheFormatWhileEditingKeepsTheCursorInIt) {
  tCoordinateField f(0, kSize, tCanvasRef(), true);
  f.SetFormat(2);
  f.SetText(Utf8("N  38°51'27.5\""));
  f.SetEditing(true);
  // Starting on the letter, seven moves visit positions 3, 4, 6, 7, 9, 10 and 12. The eighth is
  // refused at the last editable digit, so the cursor stays on the tenths, segment 8.
  for (int i = 0; i < 8; ++i) f.OnRight(true);
  ASSERT_EQ(f.GetCursor(), 12);
  ASSERT_EQ(f.CurrentSegment(), 8);

  // The language changes letters and label but not the layout of the segments, so the cursor's
  // place stays valid.
  f.SetLanguage(8);
  EXPECT_EQ(f.GetCursor(), 12);
  EXPECT_EQ(f.CurrentSegment(), 8);

  f.SetFormat(3);  // zone: one segment of two digits
  EXPECT_TRUE(f.IsEditing());
  EXPECT_EQ(f.GetCursor(), 0);
  EXPECT_EQ(f.CurrentSegment(), 0);
  EXPECT_EQ(f.PositionInSegment(), 0);
  // The field still holds the old latitude after the format change, as it doesn't convert text.
  // The owner has to write one that fits, or the keys below would work on the wrong characters.
  f.SetText(Utf8("15"));
  f.OnRight(true);
  f.OnUp(true);
  EXPECT_EQ(Shown(f.EditText()), "16");
  EXPECT_TRUE(f.OnRight(true));  // the end of the zone

  f.SetPart(1);  // easting: the cursor passes the leading literal
  EXPECT_EQ(f.GetCursor(), 1);
  EXPECT_EQ(f.CurrentSegment(), 1);

  // Part 1 is still selected here, and in the Loran format that is an editable time difference;
  // the expectations below are about the change to part 0.
  f.SetFormat(7);
  f.SetPart(0);  // the chain: nothing to edit
  EXPECT_FALSE(f.IsEditing());
  EXPECT_EQ(f.GetCursor(), 0);

  f.SetFormat(0);
  f.SetText(Utf8("N  38.85765°"));
  // Editing ended with the chain, so it has to be started again before the last case.
  f.SetEditing(true);
  f.OnRight(true);
  f.SetPart(2);  // a missing part: hidden and no longer editing
  EXPECT_FALSE(f.IsEditing());
  EXPECT_FALSE(f.IsVisible());
}

TEST_F(CoordinateFieldTest, CancelEditRestoresTheValue) {
  tTestDialog dialog;
  tCoordinateField* f = dialog.Add(NewField(3, 1));
  f->SetText(Utf8(" 344035 E"));
  PlayKeys(dialog, "E U R U");
  // The cursor starts behind the leading space: Up turns 3 into 4, Right moves on, Up turns 4 into
  // 5, and 344035 reads 454035.
  EXPECT_EQ(Shown(f->EditText()), " 454035 E");
  // Drops both changes at once and returns to the text held when editing began, not to the last
  // keystroke.
  f->CancelEdit();
  EXPECT_EQ(Shown(f->GetText()), " 344035 E");
}

// ---- drawing ---------------------------------------------------------------------

class CoordinateFieldImageTest : public ControlImageTest {
 protected:
  // This fixture comes from ControlImageTest and not from CoordinateFieldTest, so it needs its own
  // scope. It loads no grid limits, and the latitude drawn here needs none.
  tEntryCharSetsScope sets_;
};

// clang-format off
const tTextRaster kLatitudeEditing = {
    "............................................................................................................................",
    "............................................................................................................................",
    "..aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa..",
    "..a###aaaaaaaaaaaaaaaaaaaaaa##aaaaaaaaaaaaaaaaaaaaaa##aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa..",
    "..a###aaaaaaaaaaaaaaaa##aaaa##aaa##aaaaaaaaaaaaaaaaa##aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa..",
    "..a###aaaaaaaaaaaaaaaa##aaaaaaaaa##aaaaaaaaaaaaaaaaa##aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa..",
    "..a###aaaaaaaa####aaa#####aa##aa#####aa##aa##aaaa##a##aaaa###aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa..",
    "..a###aaaaaaaa#####aa#####aa##aa#####aa##aa##aaa######aaa#####aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa..",
    "..a###aaaaaaaaaaa##aaa##aaaa##aaa##aaaa##aa##aaa##a###aaa##aa##aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa..",
    "..a###aaaaaaaaa####aaa##aaaa##aaa##aaaa##aa##aaa##aa##aaa#aaa##aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa..",
    "..a###aaaaaaaa#####aaa##aaaa##aaa##aaaa##aa##aa##aaa##aa#######aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa..",
    "..a###aaaaaaaa##aa#aaa##aaaa##aaa##aaaa##aa##aaa#aaa##aaa#aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa..",
    "..a###aaaaaaa##aa##aaa##aaaa##aaa##aaaa##aa##aaa##aa##aaa##aaa#aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa..",
    "..a########aaa#####aaa####aa##aaa####aa######aaa######aaa######aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa..",
    "..a########aaa###a#aaaa###aa##aaaa###aaa##a##aaaa##a##aaaa####aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa..",
    "..aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa..",
    "..aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa..",
    "..aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa..",
    "..aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa..",
    "..bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb2..",
    "..b44444444444444444444444444444444444444444444444444444444444444444444444444444444444444444444444444444444444444444444482..",
    "..b4..............................................cccccccc..............................................................82..",
    "..b4.###....###.........#####......####.....###...c######c...####..............###....######.....####....##.............82..",
    "..b4.####...###........#######....######...##.##..c######c..#####.............####....######....######...##.............82..",
    "..b4.####...###........#...####..###..###..#...#..c######c..#####.............####....######...###..##...##.............82..",
    "..b4.#####..###.............###..###..###..##..#..c##ccccc....###............#####....##.......##...###..##.............82..",
    "..b4.#####..###.............##...###..###...###...c#####cc....###...........##.###....#####....##...###..##.............82..",
    "..b4.###.##.###..........####.....######..........c######c....###...........##.###....######...###..###.................82..",
    "..b4.###.##.###..........#####....######..........c#cc####....###..........##..###....#..####..########.................82..",
    "..b4.###..#####.............###..###..###.........ccccc###....###..........#...###........###...####.##.................82..",
    "..b4.###..#####.............###..##....##.........ccccc###....###..........########.......###.......###.................82..",
    "..b4.###...####.............###..###..###.........#cccc###....###.....###..########..#....###.......##..................82..",
    "..b4.###...####........#######...########.........#######c..#######...###......###...#######...#######..................82..",
    "..b4.###...####........######.....######..........######cc..#######...###......###...######....######...................82..",
    "..b88888888888888888888888888888888888888888888888888888888888888888888888888888888888888888888888888888888888888888888882..",
    "..222222222222222222222222222222222222222222222222222222222222222222222222222222222222222222222222222222222222222222222222..",
    "............................................................................................................................",
    "............................................................................................................................",
};
// clang-format on

// The label above the box, the cursor on the first digit of the minutes.
TEST_F(CoordinateFieldImageTest, LatitudeInEditingMode) {
  // Two pixels wider than the field on each side, so that anything drawn outside its 120 by 34 box
  // would change the margin of the raster.
  NewCanvas(124, 38);
  tCoordinateField f(PackPoint(2, 2), PackPoint(120, 34), canvas_, true);
  f.SetText(Utf8("N  38°51.459'"));
  f.SetFocus(true);
  f.SetEditing(true);
  // The cursor goes from the letter to 3, 4 and then 6, passing the degree sign at 5.
  for (int i = 0; i < 3; ++i) f.OnRight(true);
  // Fatal, as a cursor elsewhere would give a raster difference that is much harder to read.
  ASSERT_EQ(f.GetCursor(), 6);
  DrawClipped(f, true);
  // The block of c around the 5 is the cursor's cell; the rest of the text stands on the plain
  // background.
  EXPECT_RASTER(Read(), kLatitudeEditing);
}

}  // namespace

}  // namespace coordinate_field_test
