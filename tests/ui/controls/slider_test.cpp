// The slider: its track layout and knob at the ends of the range, the keys
// through the test dialog, and its look.

#include "ui/controls/slider.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "control_image_fixture.h"
#include "dialog_harness.h"
#include "key_script.h"
#include "ui/controls/buttons.h"

using namespace ui::controls;

namespace {

using K = tHarnessKey;

constexpr int kX = 10;

tSlider* NewSlider(int width, bool captionShown = true) {
  return new tSlider(PackPoint(kX, 20), PackPoint(width, 40), tCanvasRef(), captionShown);
}

// ---- layout and the knob at the ends of the range -----------------------

struct tLayoutCase {
  const char* name;
  int width;
  int16_t minimum, maximum, step;
  // After the layout:
  int16_t newStep, pixelsPerStep, tickSpacing, trackLeft, trackRight;
  int16_t knobAtMinimum, knobAtMaximum;
};

class SliderLayoutTest : public ::testing::TestWithParam<tLayoutCase> {};

TEST_P(SliderLayoutTest, TrackAndKnobAtTheEnds) {
  const tLayoutCase& k = GetParam();
  std::unique_ptr<tSlider> s(NewSlider(k.width));
  s->SetStep(k.step);
  s->SetRange(k.minimum, k.maximum);
  EXPECT_EQ(s->Step(), k.newStep);
  EXPECT_EQ(s->PixelsPerStep(), k.pixelsPerStep);
  EXPECT_EQ(s->TickSpacing(), k.tickSpacing);
  EXPECT_EQ(s->TrackLeft(), k.trackLeft);
  EXPECT_EQ(s->TrackRight(), k.trackRight);
  s->SetValue(k.minimum);
  EXPECT_EQ(s->KnobX(), k.knobAtMinimum);
  s->SetValue(k.maximum);
  EXPECT_EQ(s->KnobX(), k.knobAtMaximum);
}

// The control starts at x = 10; the knob is 7 wide and centred on its value,
// the track's first tick one pixel in from its left end.
INSTANTIATE_TEST_SUITE_P(
    Table, SliderLayoutTest,
    ::testing::Values(
        // Room 93 for 10 steps: 9 pixels each, a tick at every step.
        tLayoutCase{"EveryStepTicked", 100, 0, 10, 1, 1, 9, 9, 13, 103, 11, 101},
        // Room 30: 3 pixels a step; n being even the ticks go to every 6.
        tLayoutCase{"TicksThinned", 37, 0, 10, 1, 1, 3, 6, 12, 42, 10, 40},
        // Room 33 for 9 steps: an odd count keeps the close ticks.
        tLayoutCase{"OddCountKeepsSpacing", 40, 0, 9, 1, 1, 3, 3, 15, 42, 13, 40},
        // Room 5 for 10 steps: the step grows to 2, a pixel each.
        tLayoutCase{"StepGrows", 12, 0, 10, 1, 2, 1, 1, 12, 17, 10, 15},
        // Room 13 for 100: step 8 (12 steps), ticks doubled twice.
        tLayoutCase{"StepGrowsFar", 20, 0, 100, 1, 8, 1, 4, 12, 24, 10, 22},
        tLayoutCase{"NegativeMinimum", 100, -20, 20, 5, 5, 11, 11, 14, 102, 12, 100},
        // A range wider than int16 holds: 65535 over room 100.
        tLayoutCase{"WholeInt16Range", 107, -32768, 32767, 1, 649, 1, 4, 12, 112, 10, 110},
        // No steps to lay out: a plain track across the room, the knob placed
        // in proportion (or at the start for an empty range).
        tLayoutCase{"EmptyRange", 100, 5, 5, 1, 1, 0, 0, 12, 105, 9, 9},
        tLayoutCase{"ReversedRange", 100, 10, 0, 1, 1, 0, 0, 12, 105, 9, 9},
        tLayoutCase{"ZeroStep", 100, 0, 10, 0, 0, 0, 0, 12, 105, 9, 102},
        tLayoutCase{"NegativeStep", 100, 0, 10, -2, -2, 0, 0, 12, 105, 9, 102},
        tLayoutCase{"NoRoomBesideKnob", 7, 0, 10, 1, 1, 0, 0, 12, 12, 9, 9},
        tLayoutCase{"NarrowerThanKnob", 3, 0, 10, 1, 1, 0, 0, 10, 10, 7, 7},
        // One pixel of room: the default range 0..10 has already grown the
        // step to 6; the whole int16 range would need a step beyond 16 bits,
        // so the track gets no steps and the grown step stays.
        tLayoutCase{"WholeInt16RangeOnOnePixel", 8, -32768, 32767, 1, 6, 0, 0, 12, 13, 9, 10}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SliderTest, Defaults) {
  std::unique_ptr<tSlider> s(NewSlider(100));
  EXPECT_EQ(s->GetKind(), kKindSlider);
  EXPECT_TRUE(s->IsEntryControl());
  EXPECT_EQ(s->Minimum(), 0);
  EXPECT_EQ(s->Maximum(), 10);
  EXPECT_EQ(s->GetValue(), 5);
  EXPECT_EQ(s->Step(), 1);
  // Laid out from the start: value 5 of 0..10 at 9 pixels a step.
  EXPECT_EQ(s->KnobX(), 13 + 1 + 45 - 3);
}

TEST(SliderTest, HiddenCaptionTakesNoRoom) {
  std::unique_ptr<tSlider> s(NewSlider(100, false));
  EXPECT_FALSE(s->CaptionShown());
  EXPECT_EQ(s->TextWidth(), 0);
  EXPECT_EQ(s->TextHeight(), 0);
}

TEST(SliderTest, ValuesOutsideTheRangeAreKept) {
  std::unique_ptr<tSlider> s(NewSlider(100));
  s->SetValue(12);
  EXPECT_EQ(s->GetValue(), 12);
  EXPECT_EQ(s->KnobX(), 13 + 1 + 12 * 9 - 3);
  s->SetValue(-32768);
  EXPECT_EQ(s->GetValue(), -32768);
  EXPECT_LT(s->KnobX(), s->TrackLeft());
}

TEST(SliderTest, GrownStepStaysForLaterLayouts) {
  std::unique_ptr<tSlider> s(NewSlider(12));  // room 5
  s->SetRange(0, 10);
  ASSERT_EQ(s->Step(), 2);
  s->SetRange(0, 4);  // two pixels a step at step 2; step 1 is not tried again
  EXPECT_EQ(s->Step(), 2);
  EXPECT_EQ(s->PixelsPerStep(), 2);
}

TEST(SliderTest, MovingTheSliderMovesTrackAndKnob) {
  std::unique_ptr<tSlider> s(NewSlider(100));
  const int16_t left = s->TrackLeft(), knob = s->KnobX();
  s->SetRect(PackPoint(kX + 30, 5), PackPoint(kX + 30 + 99, 44));
  EXPECT_EQ(s->TrackLeft(), left + 30);
  EXPECT_EQ(s->KnobX(), knob + 30);
  // Narrower: room 33, 3 pixels a step.
  s->SetRect(PackPoint(kX, 5), PackPoint(kX + 39, 44));
  EXPECT_EQ(s->PixelsPerStep(), 3);
  EXPECT_EQ(s->KnobX(), s->TrackLeft() + 1 + 5 * 3 - 3);
}

// ---- the arrow operations as the control sees them ----------------------

struct tArrowCase {
  const char* name;
  int16_t minimum, maximum, step, value;
  K key;
  bool pressed;
  bool unchanged;  // the operation's result
  int16_t newValue;
};

class SliderArrowTest : public ::testing::TestWithParam<tArrowCase> {};

TEST_P(SliderArrowTest, ResultAndValue) {
  const tArrowCase& k = GetParam();
  std::unique_ptr<tSlider> s(NewSlider(100));
  s->SetStep(k.step);
  s->SetRange(k.minimum, k.maximum);
  s->SetValue(k.value);
  bool result = false;
  switch (k.key) {
    case K::kLeft:
      result = s->OnLeft(k.pressed);
      break;
    case K::kRight:
      result = s->OnRight(k.pressed);
      break;
    case K::kUp:
      result = s->OnUp(k.pressed);
      break;
    default:
      result = s->OnDown(k.pressed);
      break;
  }
  EXPECT_EQ(result, k.unchanged);
  EXPECT_EQ(s->GetValue(), k.newValue);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SliderArrowTest,
    ::testing::Values(
        tArrowCase{"LeftSteps", 0, 10, 2, 5, K::kLeft, true, false, 3},
        tArrowCase{"LeftOntoMinimum", 0, 10, 2, 2, K::kLeft, true, false, 0},
        // Less than a step above the minimum: LEFT does not reach it.
        tArrowCase{"LeftShortOfStep", 0, 10, 2, 1, K::kLeft, true, true, 1},
        tArrowCase{"RightSteps", 0, 10, 2, 5, K::kRight, true, false, 7},
        tArrowCase{"RightOntoMaximum", 0, 10, 2, 8, K::kRight, true, false, 10},
        tArrowCase{"RightShortOfStep", 0, 10, 2, 9, K::kRight, true, true, 9},
        tArrowCase{"UpJumpsToMinimum", -5, 10, 1, 7, K::kUp, true, false, -5},
        tArrowCase{"UpAtMinimum", -5, 10, 1, -5, K::kUp, true, true, -5},
        tArrowCase{"DownJumpsToMaximum", 0, 10, 1, 3, K::kDown, true, false, 10},
        tArrowCase{"DownAtMaximum", 0, 10, 1, 10, K::kDown, true, true, 10},
        // A release never changes the value and reports no end.
        tArrowCase{"LeftRelease", 0, 10, 1, 5, K::kLeft, false, false, 5},
        tArrowCase{"RightRelease", 0, 10, 1, 5, K::kRight, false, false, 5},
        tArrowCase{"UpRelease", 0, 10, 1, 5, K::kUp, false, false, 5},
        tArrowCase{"DownRelease", 0, 10, 1, 5, K::kDown, false, false, 5},
        // Ends near the limits of int16 do not wrap.
        tArrowCase{"RightAtInt16Maximum", 0, 32767, 1, 32767, K::kRight, true, true, 32767},
        tArrowCase{"LeftAtInt16Minimum", -32768, 0, 1, -32768, K::kLeft, true, true, -32768},
        // Without a usable step LEFT and RIGHT move nothing.
        tArrowCase{"LeftZeroStep", 0, 10, 0, 5, K::kLeft, true, true, 5},
        tArrowCase{"RightNegativeStep", 0, 10, -1, 5, K::kRight, true, true, 5},
        tArrowCase{"LeftNegativeStep", 0, 10, -1, 5, K::kLeft, true, true, 5},
        // An empty range: every key is at an end.
        tArrowCase{"EmptyRangeLeft", 5, 5, 1, 5, K::kLeft, true, true, 5},
        tArrowCase{"EmptyRangeRight", 5, 5, 1, 5, K::kRight, true, true, 5},
        tArrowCase{"EmptyRangeUp", 5, 5, 1, 5, K::kUp, true, true, 5},
        tArrowCase{"EmptyRangeDown", 5, 5, 1, 5, K::kDown, true, true, 5}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- key sequences through the dialog -----------------------------------

// Scripts and logs as key_script.h spells them.
struct tSequenceCase {
  const char* name;
  int16_t step, value;
  const char* keys;
  const char* log;
  int16_t newValue;
  bool editing;
  int focus;  // 0 the slider, 1 the button below it
};

class SliderKeySequenceTest : public ::testing::TestWithParam<tSequenceCase> {};

TEST_P(SliderKeySequenceTest, LogAndValue) {
  const tSequenceCase& k = GetParam();
  tTestDialog dialog;
  tSlider* s = dialog.Add(NewSlider(100), tTestDialog::kNone, 1);
  dialog.Add(new tButton(0, PackPoint(40, 14), tCanvasRef()), 0, tTestDialog::kNone);
  s->SetStep(k.step);
  s->SetValue(k.value);
  ASSERT_TRUE(RunKeyScript(dialog, k.keys));
  EXPECT_EQ(dialog.TakeLog(), ExpectedLog(k.log, 0));
  EXPECT_EQ(s->GetValue(), k.newValue);
  EXPECT_EQ(s->IsEditing(), k.editing);
  EXPECT_EQ(dialog.Focus(), k.focus);
  // The knob always stands for the value.
  EXPECT_EQ(s->KnobX(), s->TrackLeft() + 1 + (s->GetValue() * s->PixelsPerStep()) / s->Step() - 3);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Table, SliderKeySequenceTest,
    ::testing::Values(
        // Outside editing mode the arrows move the focus or click.
        tSequenceCase{"LeftWithoutEditingClicks",      1, 5, "L",      "k",        5,  false, 0},
        tSequenceCase{"DownWithoutEditingMovesFocus",  1, 5, "D",      "r",        5,  false, 1},
        tSequenceCase{"EnterBeginsEditing",            1, 5, "E",      "r",        5,  true,  0},
        tSequenceCase{"LeftTwice",                     1, 5, "ELL",    "rcrcr",    3,  true,  0},
        tSequenceCase{"LeftToMinimumThenClick",        1, 1, "ELL",    "rcrk",     0,  true,  0},
        tSequenceCase{"RightByStepToMaximumThenClick", 2, 6, "ERRR",   "rcrcrk",   10, true,  0},
        // A held key steps on every press.
        tSequenceCase{"HeldRight",                     1, 7, "Errrr",  "rcrcrcrk", 10, true,  0},
        tSequenceCase{"UpThenUpAgain",                 1, 7, "EUU",    "rcrk",     0,  true,  0},
        tSequenceCase{"DownThenLeft",                  1, 3, "EDL",    "rcrcr",    9,  true,  0},
        // ENT or EXIT end editing mode keeping the value and report it.
        tSequenceCase{"EnterEndsEditing",              1, 5, "ERE",    "rcrcr",    6,  false, 0},
        tSequenceCase{"ExitKeepsTheEdit",              1, 5, "ELX",    "rcrcr",    4,  false, 0},
        tSequenceCase{"ExitOutsideEditingCloses",      1, 5, "X",      "x",        5,  false, 0},
        // After editing ends the arrows move the focus again.
        tSequenceCase{"ArrowsMoveFocusAfterEditing",   1, 5, "EXD",    "rcrr",     5,  false, 1},
        // Cancel restores the value held when editing began.
        tSequenceCase{"CancelRestores",                1, 5, "ELLUC",  "rcrcrcr",  5,  false, 0},
        tSequenceCase{"CancelRestoresLastKeptValue",   1, 5, "ELEEDC", "rcrcrrcr", 4,  false, 0}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// ---- the look -----------------------------------------------------------

const uint32_t kAt = PackPoint(1, 1);

tString Caption() {
  return tString::FromText("Vol");
}

// clang-format off
const tTextRaster kSliderPlain = {
    "....................................................",
    "....................................................",
    "..............###.....###...........##..............",
    "..............###.....###...........##..............",
    "...............##.....##............##..............",
    "...............###...###.....###....##..............",
    "...............###...###....#####...##..............",
    "................##...##.....##..##..##..............",
    "................###.###.....##..##..##..............",
    "................###.###....##...##..##..............",
    ".................##.##......#...##..##..............",
    ".................#####......##..##..##..............",
    ".................#####......#####...##..............",
    "..................###........####...##..............",
    "....................................................",
    "....................................................",
    "....................................................",
    "....................................................",
    "............#######.................................",
    "............#bbbbb#.................................",
    "..bbbbbbbbbb#b444b#bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb..",
    ".bbbbbbbbbbb#bbbbb#bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb.",
    ".b4444444444#b444b#4444444444444444444444444444444b.",
    ".82222222222#bbbbb#22222222222222222222222222222228.",
    ".88888888888#b444b#88888888888888888888888888888888.",
    "..8888888888#bbbbb#8888888888888888888888888888888..",
    "............#bbbbb#.................................",
    ".............#bbb#..................................",
    "..............#b#...................................",
    "...............#....................................",
    ".....#.........#.........#.........#.........#......",
    "....###.......###.......###.......###.......###.....",
    "....................................................",
    "....................................................",
};
const tTextRaster kSliderFocused = {
    "....................................................",
    ".............cccccccccccccccccccccccccc.............",
    ".............c###ccccc###ccccccccccc##c.............",
    ".............c###ccccc###ccccccccccc##c.............",
    ".............cc##ccccc##cccccccccccc##c.............",
    ".............cc###ccc###ccccc###cccc##c.............",
    ".............cc###ccc###cccc#####ccc##c.............",
    ".............ccc##ccc##ccccc##cc##cc##c.............",
    ".............ccc###c###ccccc##cc##cc##c.............",
    ".............ccc###c###cccc##ccc##cc##c.............",
    ".............cccc##c##cccccc#ccc##cc##c.............",
    ".............cccc#####cccccc##cc##cc##c.............",
    ".............cccc#####cccccc#####ccc##c.............",
    ".............ccccc###cccccccc####ccc##c.............",
    ".............cccccccccccccccccccccccccc.............",
    ".............cccccccccccccccccccccccccc.............",
    ".............cccccccccccccccccccccccccc.............",
    ".............cccccccccccccccccccccccccc.............",
    "............#######.................................",
    "............#bbbbb#.................................",
    "..bbbbbbbbbb#b444b#bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb..",
    ".bbbbbbbbbbb#bbbbb#bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb.",
    ".b4444444444#b444b#4444444444444444444444444444444b.",
    ".82222222222#bbbbb#22222222222222222222222222222228.",
    ".88888888888#b444b#88888888888888888888888888888888.",
    "..8888888888#bbbbb#8888888888888888888888888888888..",
    "............#bbbbb#.................................",
    ".............#bbb#..................................",
    "..............#b#...................................",
    "...............#....................................",
    ".....#.........#.........#.........#.........#......",
    "....###.......###.......###.......###.......###.....",
    "....................................................",
    "....................................................",
};
const tTextRaster kSliderEditing = {
    "....................................................",
    ".............aaaaaaaaaaaaaaaaaaaaaaaaaa.............",
    ".............a###aaaaa###aaaaaaaaaaa##a.............",
    ".............a###aaaaa###aaaaaaaaaaa##a.............",
    ".............aa##aaaaa##aaaaaaaaaaaa##a.............",
    ".............aa###aaa###aaaaa###aaaa##a.............",
    ".............aa###aaa###aaaa#####aaa##a.............",
    ".............aaa##aaa##aaaaa##aa##aa##a.............",
    ".............aaa###a###aaaaa##aa##aa##a.............",
    ".............aaa###a###aaaa##aaa##aa##a.............",
    ".............aaaa##a##aaaaaa#aaa##aa##a.............",
    ".............aaaa#####aaaaaa##aa##aa##a.............",
    ".............aaaa#####aaaaaa#####aaa##a.............",
    ".............aaaaa###aaaaaaaa####aaa##a.............",
    ".............aaaaaaaaaaaaaaaaaaaaaaaaaa.............",
    ".............aaaaaaaaaaaaaaaaaaaaaaaaaa.............",
    ".............aaaaaaaaaaaaaaaaaaaaaaaaaa.............",
    ".............aaaaaaaaaaaaaaaaaaaaaaaaaa.............",
    "............#######.................................",
    "............#######.................................",
    "..bbbbbbbbbb##...##bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb..",
    ".bbbbbbbbbbb#######bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb.",
    ".b4444444444##...##4444444444444444444444444444444b.",
    ".82222222222#######22222222222222222222222222222228.",
    ".88888888888##...##88888888888888888888888888888888.",
    "..8888888888#######8888888888888888888888888888888..",
    "............#######.................................",
    ".............#####..................................",
    "..............###...................................",
    "...............#....................................",
    ".....#.........#.........#.........#.........#......",
    "....###.......###.......###.......###.......###.....",
    "....................................................",
    "....................................................",
};
const tTextRaster kSliderNoCaptionFewTicks = {
    "..........................................",
    "..........................................",
    "..........................................",
    "...............................#######....",
    "...............................#bbbbb#....",
    "..bbbbbbbbbbbbbbbbbbbbbbbbbbbbb#b444b#bb..",
    ".bbbbbbbbbbbbbbbbbbbbbbbbbbbbbb#bbbbb#bbb.",
    ".b44444444444444444444444444444#b444b#44b.",
    ".822222222222222222222222222222#bbbbb#228.",
    ".888888888888888888888888888888#b444b#888.",
    "..88888888888888888888888888888#bbbbb#88..",
    "...............................#bbbbb#....",
    "................................#bbb#.....",
    ".................................#b#......",
    "..................................#.......",
    "..........................................",
    "..........................................",
    "..........................................",
    ".......#............#.............#.......",
    "......###..........###...........###......",
    "..........................................",
    "..........................................",
};
// clang-format on

TEST_F(ControlImageTest, Slider) {
  const struct {
    const char* name;
    bool focus, editing;
    const tTextRaster& golden;
  } cases[] = {{"unfocused", false, false, kSliderPlain},
               {"focused", true, false, kSliderFocused},
               {"editing", true, true, kSliderEditing}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    NewCanvas(52, 34);
    tSlider s(kAt, PackPoint(50, 32), canvas_, true);
    s.SetText(Caption());
    s.SetRange(0, 4);
    s.SetValue(1);
    s.SetFocus(k.focus);
    s.SetEditing(k.editing);
    DrawClipped(s, true);
    EXPECT_RASTER(Read(), k.golden);
  }
}

TEST_F(ControlImageTest, SliderWithoutCaptionAndCloseTicks) {
  // Nine steps of 3 pixels: only the ends and the middle are ticked.
  NewCanvas(42, 22);
  tSlider s(kAt, PackPoint(40, 20), canvas_, false);
  s.SetRange(0, 9);
  s.SetValue(9);
  DrawClipped(s, true);
  EXPECT_RASTER(Read(), kSliderNoCaptionFewTicks);
}

TEST_F(ControlImageTest, SliderTooLowForItsTrackDrawsNothing) {
  NewCanvas(52, 20);
  tSlider s(kAt, PackPoint(50, 18), canvas_, true);
  s.SetText(Caption());
  DrawClipped(s, true);
  const tTextRaster blank(20, std::string(52, '.'));
  EXPECT_RASTER(Read(), blank);
}

TEST_F(ControlImageTest, DegenerateSlidersDrawInsideTheirRectangle) {
  // Empty, reversed and stepless ranges and a control narrower than the
  // knob are drawn without a fault and without ink outside the control.
  const struct {
    int width;
    int16_t minimum, maximum, step;
  } cases[] = {{50, 3, 3, 1}, {50, 9, 2, 1}, {50, 0, 10, 0}, {5, 0, 10, 1}};
  for (const auto& k : cases) {
    NewCanvas(54, 30);
    tSlider s(PackPoint(2, 2), PackPoint(k.width, 26), canvas_, false);
    s.SetStep(k.step);
    s.SetRange(k.minimum, k.maximum);
    DrawClipped(s, true);
    const tTextRaster r = Read();
    const tRect inside = s.GetRect();
    int ink = 0, outside = 0;
    for (int y = 0; y < 30; ++y) {
      for (int x = 0; x < 54; ++x) {
        if (r[y][x] == '.') continue;
        ++ink;
        if (x < inside.x1 || x > inside.x2 || y < inside.y1 || y > inside.y2) ++outside;
      }
    }
    EXPECT_GT(ink, 0) << "width " << k.width;
    EXPECT_EQ(outside, 0) << "width " << k.width;
  }
}

}  // namespace
