// The wedge slider: its zones, track and thumb, the held-key acceleration,
// empty ranges and steps, and its look.

#include "ui/controls/wedge_slider.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "control_image_fixture.h"
#include "dialog_harness.h"
#include "graphics/colour_scheme.h"
#include "graphics/display_settings.h"
#include "key_script.h"

using namespace ui::controls;

namespace wedge_slider_test {
namespace {

// Checks the slider through direct calls, through key scripts run in a dialog, and through pixel
// comparison. NewWedge hands out a raw pointer: the direct tests wrap it in a unique_ptr, the
// script test passes it to the dialog, and the image test builds its own slider on a real canvas.
// Value and thumb position are tied throughout, so tests that change the value often check
// ThumbTop too. A held key is a run of OnUp(true) or OnDown(true) calls with no release between;
// such a call returns false when it moved the value and true when it could not.
tWedgeSlider* NewWedge(int x, int y, int w, int h) {
  return new tWedgeSlider(PackPoint(x, y), PackPoint(w, h), tCanvasRef());
}

// ---- the parts' places --------------------------------------------------

struct tGeometryCase {
  // Becomes the suffix of the generated test's name, so it must be unique in the table and made of
  // characters googletest accepts in names.
  const char* name;
  int x, y, w, h;
  // Positions are absolute, with x and y included. The first two follow from half the width: x +
  // w/2 - 3 and x + w/2 - 10, so 20 + 15 gives 32 and 25. In the rasters below, the first of these
  // is the leftmost column of the six-pixel wedge, not its middle column.
  int16_t wedgeCentre, thumbLeft, upperZoneBottom, lowerZoneTop;
  // The length equals bottom minus top, as in 72 - 12 = 60.
  int16_t trackLength, trackTop, trackBottom;
  // The thumb at the default value 5 of 0..10, then at 0 and at 10.
  int16_t thumbMiddle, thumbBottom, thumbTop;
};

class WedgeGeometryTest : public ::testing::TestWithParam<tGeometryCase> {};

// The default value is checked before the first SetValue. The thumb's top is the track's bottom,
// less the value's share of the track length minus 4, less 4 more. For EvenHeight at 5 that is 72
// - 5 * 56 / 10 - 4 = 40; at 0 it is 68 and at 10 it is 12.
TEST_P(WedgeGeometryTest, ZonesTrackAndThumb) {
  const tGeometryCase& k = GetParam();
  std::unique_ptr<tWedgeSlider> w(NewWedge(k.x, k.y, k.w, k.h));
  EXPECT_EQ(w->WedgeCentre(), k.wedgeCentre);
  EXPECT_EQ(w->ThumbLeft(), k.thumbLeft);
  EXPECT_EQ(w->UpperZoneBottom(), k.upperZoneBottom);
  EXPECT_EQ(w->LowerZoneTop(), k.lowerZoneTop);
  EXPECT_EQ(w->TrackLength(), k.trackLength);
  EXPECT_EQ(w->TrackTop(), k.trackTop);
  EXPECT_EQ(w->TrackBottom(), k.trackBottom);
  EXPECT_EQ(w->ThumbTop(), k.thumbMiddle);
  w->SetValue(0);
  EXPECT_EQ(w->ThumbTop(), k.thumbBottom);
  w->SetValue(10);
  EXPECT_EQ(w->ThumbTop(), k.thumbTop);
}

INSTANTIATE_TEST_SUITE_P(
    Table, WedgeGeometryTest,
    ::testing::Values(
        // Height 64 (y2 = 73): an even height puts the track's bottom a row
        // lower than an odd one.
        tGeometryCase{"EvenHeight", 20, 10, 30, 64, 32, 25, 30, 50, 60, 12, 72, 40, 68, 12},
        tGeometryCase{"OddHeight", 20, 10, 30, 65, 32, 25, 30, 50, 61, 11, 72, 40, 68, 11},
        // Odd widths halve rounding down.
        tGeometryCase{"OddWidth", 0, 0, 25, 34, 9, 2, 10, 20, 30, 2, 32, 15, 28, 2},
        // Narrower than the thumb: the thumb starts left of the control.
        tGeometryCase{"NarrowerThanThumb", 5, 0, 15, 34, 9, 2, 10, 20, 30, 2, 32, 15, 28, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// Other tests lean on these defaults: the key scripts start at 5 in 0..10 with a step of 1, and
// the geometry table's thumbMiddle assumes the same value and range.
TEST(WedgeSliderTest, Defaults) {
  std::unique_ptr<tWedgeSlider> w(NewWedge(0, 0, 30, 64));
  EXPECT_EQ(w->GetKind(), kKindWedgeSlider);
  EXPECT_TRUE(w->IsEntryControl());
  EXPECT_EQ(w->Minimum(), 0);
  EXPECT_EQ(w->Maximum(), 10);
  EXPECT_EQ(w->GetValue(), 5);
  EXPECT_EQ(w->Step(), 1);
  EXPECT_EQ(w->UpStep(), 1);
  EXPECT_EQ(w->DownStep(), 1);
}

TEST(WedgeSliderTest, SetValueClampsSetRangeDoesNot) {
  std::unique_ptr<tWedgeSlider> w(NewWedge(0, 0, 30, 64));
  w->SetValue(14);
  EXPECT_EQ(w->GetValue(), 10);
  w->SetValue(-3);
  EXPECT_EQ(w->GetValue(), 0);
  w->SetValue(8);
  // The old value stays although it is now outside the range, so GetValue may exceed Maximum until
  // the next SetValue. The track's bottom is 62 here, which puts the thumb at 62 - 112 - 4 = -54,
  // above the control.
  w->SetRange(0, 4);
  EXPECT_EQ(w->GetValue(), 8);
  // Above the track, in proportion: 8 of 0..4 over 56 pixels.
  EXPECT_EQ(w->ThumbTop(), w->TrackBottom() - 8 * 56 / 4 - 4);
}

TEST(WedgeSliderTest, MovingTheSliderMovesItsParts) {
  std::unique_ptr<tWedgeSlider> w(NewWedge(20, 10, 30, 64));
  // SetRect takes the opposite corner, inclusive, where the constructor takes a size. Corner (24,
  // 33) from the origin is thus a 25 by 34 slider, and the expected places are those of the
  // OddWidth case.
  w->SetRect(PackPoint(0, 0), PackPoint(24, 33));
  EXPECT_EQ(w->WedgeCentre(), 9);
  EXPECT_EQ(w->ThumbLeft(), 2);
  EXPECT_EQ(w->UpperZoneBottom(), 10);
  EXPECT_EQ(w->LowerZoneTop(), 20);
  EXPECT_EQ(w->TrackBottom(), 32);
  EXPECT_EQ(w->ThumbTop(), 15);
}

// ---- empty ranges and steps ----------------------------------------------

TEST(WedgeSliderTest, EmptyRangesKeepTheThumbAtTheBottom) {
  // One range has equal ends and the other has them reversed. Neither has a positive span to
  // divide the track by, so the thumb rests at the bottom whatever the value is.
  for (const auto& range : {std::pair<int16_t, int16_t>{4, 4}, {9, 2}}) {
    std::unique_ptr<tWedgeSlider> w(NewWedge(0, 0, 30, 64));
    w->SetRange(range.first, range.second);
    EXPECT_EQ(w->ThumbTop(), w->TrackBottom() - 4);
    w->SetValue(7);
    // 7 lies above both ends of 4..4 and between those of the reversed 9..2, yet the result is the
    // minimum each time: 4, then 9.
    EXPECT_EQ(w->GetValue(), range.first) << "an empty range leaves only its minimum";
    EXPECT_EQ(w->ThumbTop(), w->TrackBottom() - 4);
    // Every key is at an end.
    EXPECT_TRUE(w->OnUp(true));
    EXPECT_TRUE(w->OnDown(true));
    EXPECT_EQ(w->GetValue(), range.first);
  }
}

TEST(WedgeSliderTest, StepOfZeroOrLessMovesNothing) {
  // The value starts at 5, away from both ends, so the true returned by the keys comes from the
  // step and not from a limit. A negative step must not turn the direction round, and the growth
  // by ones must not lift a step of 0 into moving.
  for (int16_t step : {0, -1, -5}) {
    std::unique_ptr<tWedgeSlider> w(NewWedge(0, 0, 30, 64));
    w->SetStep(step);
    // Held long enough for any acceleration to show.
    for (int i = 0; i < 12; ++i) {
      EXPECT_TRUE(w->OnUp(true)) << "step " << step;
      EXPECT_TRUE(w->OnDown(true)) << "step " << step;
    }
    EXPECT_EQ(w->GetValue(), 5) << "step " << step;
  }
}

// ---- the keys -----------------------------------------------------------

TEST(WedgeSliderTest, HeldUpSpeedsUpToFiveSteps) {
  std::unique_ptr<tWedgeSlider> w(NewWedge(0, 0, 30, 64));
  // The wide range keeps the limit from cutting a move short: the ten moves add up to only 28.
  w->SetRange(0, 100);
  w->SetValue(0);
  std::vector<int> moves;
  for (int i = 0; i < 10; ++i) {
    const int before = w->GetValue();
    EXPECT_FALSE(w->OnUp(true));
    moves.push_back(w->GetValue() - before);
  }
  // The first four repeats use the plain step, then each adds one until five times the step is
  // reached.
  EXPECT_EQ(moves, (std::vector<int>{1, 1, 1, 1, 2, 3, 4, 5, 5, 5}));
  // The release starts over.
  EXPECT_FALSE(w->OnUp(false));
  EXPECT_EQ(w->UpStep(), 1);
  const int before = w->GetValue();
  w->OnUp(true);
  EXPECT_EQ(w->GetValue() - before, 1);
}

TEST(WedgeSliderTest, HeldDownSpeedsUpByOnesToFiveTimesTheStep) {
  std::unique_ptr<tWedgeSlider> w(NewWedge(0, 0, 30, 64));
  // The fourteen moves add up to 80, so the value ends at 120 and never meets the minimum.
  w->SetRange(0, 200);
  w->SetValue(200);
  w->SetStep(2);
  std::vector<int> moves;
  for (int i = 0; i < 14; ++i) {
    const int before = w->GetValue();
    w->OnDown(true);
    moves.push_back(before - w->GetValue());
  }
  // The growth is one per repeat, not one step per repeat, so with a step of 2 it takes eight more
  // repeats after the first four to reach the cap of 10.
  EXPECT_EQ(moves, (std::vector<int>{2, 2, 2, 2, 3, 4, 5, 6, 7, 8, 9, 10, 10, 10}));
}

TEST(WedgeSliderTest, UpAndDownCountTheirRepeatsApart) {
  std::unique_ptr<tWedgeSlider> w(NewWedge(0, 0, 30, 64));
  w->SetRange(0, 100);
  w->SetValue(50);
  for (int i = 0; i < 6; ++i) w->OnUp(true);
  // The sixth held repeat moves by 3, in the sequence 1, 1, 1, 1, 2, 3. The down count must not
  // inherit it, so the first DOWN still moves by 1.
  EXPECT_EQ(w->UpStep(), 3);
  EXPECT_EQ(w->DownStep(), 1);
  w->OnDown(true);
  EXPECT_EQ(w->DownStep(), 1);
}

TEST(WedgeSliderTest, BigStepStopsOnTheLimit) {
  std::unique_ptr<tWedgeSlider> w(NewWedge(0, 0, 30, 64));
  // Each key is called only three times, within the four repeats before any speeding up, so every
  // full move is exactly 4.
  w->SetStep(4);
  EXPECT_FALSE(w->OnUp(true));
  EXPECT_EQ(w->GetValue(), 9);
  // A move cut short still counts as a move: 9 + 4 is clamped to 10 and the call returns false.
  // Only the next call, which changes nothing, returns true.
  EXPECT_FALSE(w->OnUp(true));
  EXPECT_EQ(w->GetValue(), 10);
  EXPECT_TRUE(w->OnUp(true));
  EXPECT_EQ(w->GetValue(), 10);
  EXPECT_FALSE(w->OnDown(true));
  EXPECT_EQ(w->GetValue(), 6);
  EXPECT_FALSE(w->OnDown(true));
  EXPECT_EQ(w->GetValue(), 2);
  EXPECT_FALSE(w->OnDown(true));
  EXPECT_EQ(w->GetValue(), 0);
  EXPECT_EQ(w->ThumbTop(), w->TrackBottom() - 4);
}

TEST(WedgeSliderTest, RangeAtTheLimitsOfInt16) {
  std::unique_ptr<tWedgeSlider> w(NewWedge(0, 0, 30, 64));
  // The span is 65535, which does not fit in int16_t, so the thumb's position and the stepped
  // values need wider arithmetic.
  w->SetRange(-32768, 32767);
  w->SetStep(32767);
  w->SetValue(32767);
  EXPECT_EQ(w->ThumbTop(), w->TrackBottom() - (w->TrackLength() - 4) - 4);
  // Eight repeats run past the start of the acceleration, where the step itself outgrows int16_t.
  // The value must stay at the maximum and not wrap round.
  for (int i = 0; i < 8; ++i) EXPECT_TRUE(w->OnUp(true));
  EXPECT_EQ(w->GetValue(), 32767);
  EXPECT_FALSE(w->OnDown(true));
  EXPECT_EQ(w->GetValue(), 0);
  EXPECT_FALSE(w->OnDown(true));
  EXPECT_EQ(w->GetValue(), -32767);
  // Only one unit is left, from -32767 to -32768, so the step is clamped but the call still
  // reports a move.
  EXPECT_FALSE(w->OnDown(true));
  EXPECT_EQ(w->GetValue(), -32768);
  EXPECT_TRUE(w->OnDown(true));
}

// Scripts and logs as key_script.h spells them.
struct tSequenceCase {
  const char* name;
  // As the table uses them, a capital is a press with its release and a small letter is a repeat
  // of a held key.
  const char* keys;
  // Starting to edit adds "r" and a step adds "cr". Ending with E or X adds another "cr", while C
  // adds nothing: EuuuuuC logs one "r" and five "cr".
  const char* log;
  int16_t newValue;
  // Whether the slider is still in editing mode once the whole script has run.
  bool editing;
};

class WedgeKeySequenceTest : public ::testing::TestWithParam<tSequenceCase> {};

TEST_P(WedgeKeySequenceTest, LogAndValue) {
  const tSequenceCase& k = GetParam();
  tTestDialog dialog;
  tWedgeSlider* w = dialog.Add(NewWedge(0, 0, 30, 64));
  // A script that fails to run ends the test here, so the checks below never judge a half-played
  // sequence.
  ASSERT_TRUE(RunKeyScript(dialog, k.keys));
  EXPECT_EQ(dialog.TakeLog(), ExpectedLog(k.log, 0));
  EXPECT_EQ(w->GetValue(), k.newValue);
  EXPECT_EQ(w->IsEditing(), k.editing);
  // Holds only for the default range 0..10. The product comes before the division: at 4 it is 4 *
  // 56 / 10 = 22, whereas dividing first would give 20.
  EXPECT_EQ(w->ThumbTop(), w->TrackBottom() - w->GetValue() * (w->TrackLength() - 4) / 10 - 4);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Table, WedgeKeySequenceTest,
    ::testing::Values(
        // Outside editing mode the arrows only try to move the focus.
        tSequenceCase{"UpWithoutEditingClicks",        "U",        "k",             5,  false},
        // Five DOWN presses from 5 reach 0; the sixth clicks.
        tSequenceCase{"DownToMinimum",                 "EDDDDDD",  "rcrcrcrcrcrk",  0,  true},
        // Held: 1, 1, 1, 1, then 2 from 9 stops on 10, then a click.
        tSequenceCase{"HeldUpStopsOnMaximum",          "Euuuuuu",  "rcrcrcrcrcrk",  10, true},
        // Released between presses: no speeding up.
        tSequenceCase{"TappedUpStepsByOne",            "EUUUUU",   "rcrcrcrcrcr",   10, true},
        tSequenceCase{"LeftAndRightClick",             "ELRlr",    "rkkkk",         5,  true},
        tSequenceCase{"EnterEndsEditingKeepingValue",  "EUE",      "rcrcr",         6,  false},
        tSequenceCase{"ExitKeepsTheEdit",              "EDDX",     "rcrcrcr",       3,  false},
        tSequenceCase{"CancelRestores",                "EuuuuuC",  "rcrcrcrcrcr",   5,  false},
        tSequenceCase{"CancelRestoresLastKeptValue",   "EDEEUUC",  "rcrcrrcrcr",    4,  false}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// ---- the look -----------------------------------------------------------

// Gives the six stripe colours grey levels of their own through the user's
// colour scheme while it lives, so that the zones show in the rasters.
class tZoneColours {
 public:
  tZoneColours() {
    // The colours are copied out before SetUserColors replaces them, so the destructor has the
    // originals to put back.
    std::memcpy(saved_, ColorScheme(kUserColorScheme), kLogicalColors);
    uint8_t values[kLogicalColors];
    std::memcpy(values, saved_, kLogicalColors);
    // These levels appear in the rasters as 3, 5, 6, 7, 9 and d. The track and thumb there use
    // only 2, 4, 8, b, c and e, so a stripe pixel cannot be mistaken for either.
    const int levels[6] = {3, 5, 6, 7, 9, 13};
    for (int i = 0; i < 6; ++i) values[90 + i] = static_cast<uint8_t>(16 + levels[i]);
    TheDisplay().SetUserColors(values, kLogicalColors);
    // The active scheme has to be read before Apply switches to the user's one, or the destructor
    // would restore the wrong scheme.
    scheme_ = TheDisplay().ColorScheme();
    Apply(kUserColorScheme);
  }
  ~tZoneColours() {
    Apply(scheme_);
    TheDisplay().SetUserColors(saved_, kLogicalColors);
  }

 private:
  static void Apply(int scheme) {
    tDisplaySettings s;
    s.colorScheme = scheme;
    // ApplySettings takes the timeout along with the scheme, so the current one is passed back in.
    // The division by 1000 converts it to the unit the settings use.
    s.backlightTimeout = static_cast<int16_t>(TheDisplay().BacklightTimeout() / 1000);
    TheDisplay().ApplySettings(s);
  }
  uint8_t saved_[kLogicalColors];
  int32_t scheme_ = 0;
};

// clang-format off
const tTextRaster kWedgePlain = {
    "..........................",
    "...........bb88...........",
    "..........bb4288..........",
    "..........bb4288..........",
    "..........bb4288..........",
    "..33333333bb428833333333..",
    "..55555555bb428855555555..",
    "..........bb4288..........",
    "..........bb4288..........",
    "...6666666bb42886666666...",
    "...7777777bb42887777777...",
    "..........bb4288..........",
    "..........bb4288..........",
    "....666666bb4288666666....",
    "...22222222222222222224...",
    "...288888888888888888b4...",
    "...28eeeeeeeeeeeeeeeeb4...",
    "...28eeeeeeeeeeeeeeeeb4...",
    "...28eeeeeeeeeeeeeeeeb4...",
    "...28eeeeeeeeeeeeeeeeb4...",
    "...28eeeeeeeeeeeeeeeeb4...",
    "...2bbbbbbbbbbbbbbbbbb4...",
    "...44444444444444444444...",
    "..........bb4288..........",
    "..........bb4288..........",
    "........99bb428899........",
    "........ddbb4288dd........",
    "..........bb4288..........",
    "..........bb4288..........",
    "..........bb4288..........",
    "...........bb88...........",
    "..........................",
};
// At value 8 the thumb's top is 29 - 8 * 22 / 10 - 4 = 8, counting rows from 0, against 14 at the
// default 5 in the plain raster. Its face is c here instead of e, and its higher place uncovers
// stripes on rows 17, 18, 21 and 22.
const tTextRaster kWedgeFocused = {
    "..........................",
    "...........bb88...........",
    "..........bb4288..........",
    "..........bb4288..........",
    "..........bb4288..........",
    "..33333333bb428833333333..",
    "..55555555bb428855555555..",
    "..........bb4288..........",
    "...22222222222222222224...",
    "...288888888888888888b4...",
    "...28ccccccccccccccccb4...",
    "...28ccccccccccccccccb4...",
    "...28ccccccccccccccccb4...",
    "...28ccccccccccccccccb4...",
    "...28ccccccccccccccccb4...",
    "...2bbbbbbbbbbbbbbbbbb4...",
    "...44444444444444444444...",
    ".....66666bb428866666.....",
    "......ddddbb4288dddd......",
    "..........bb4288..........",
    "..........bb4288..........",
    ".......999bb4288999.......",
    ".......dddbb4288ddd.......",
    "..........bb4288..........",
    "..........bb4288..........",
    "........99bb428899........",
    "........ddbb4288dd........",
    "..........bb4288..........",
    "..........bb4288..........",
    "..........bb4288..........",
    "...........bb88...........",
    "..........................",
};
// clang-format on

TEST_F(ControlImageTest, WedgeSlider) {
  // Has to outlive both drawings; its destructor restores the display's colours when the test
  // ends, even by an early return.
  tZoneColours colours;
  for (bool focus : {false, true}) {
    SCOPED_TRACE(focus ? "focused" : "unfocused");
    // A new canvas for each pass keeps the first picture out of the second. It is one pixel larger
    // than the slider on every side, so drawing outside the control would show in the border.
    NewCanvas(26, 32);
    tWedgeSlider w(PackPoint(1, 1), PackPoint(24, 30), canvas_);
    w.SetFocus(focus);
    if (focus) w.SetValue(8);
    DrawClipped(w, true);
    EXPECT_RASTER(Read(), focus ? kWedgeFocused : kWedgePlain);
  }
}

}  // namespace

}  // namespace wedge_slider_test
