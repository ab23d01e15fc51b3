// The round dial: its geometry and needle arithmetic on the worked numbers,
// the sweep of the scale, labels, the stream form of tGaugeSpec, the face and
// needle layers on a page, and dials too small or too empty for their layout.

#include "ui/controls/dial_gauge.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "control_image_fixture.h"
#include "gauge_golden_rasters.h"
#include "kernel/char_bank.h"
#include "kernel/stream.h"

using namespace ui::controls;

// Points compare and print by their coordinates (beside the type, where
// GoogleTest's lookup finds them).
namespace graphics {
bool operator==(tPoint a, tPoint b) {
  return a.x == b.x && a.y == b.y;
}
void PrintTo(tPoint p, std::ostream* os) {
  *os << "(" << p.x << ", " << p.y << ")";
}
}  // namespace graphics

namespace {

tGaugeSpec Spec(int32_t start, int32_t end, int32_t minimum, int32_t maximum) {
  tGaugeSpec s(0);
  s.startAngle = start;
  s.endAngle = end;
  s.minimum = minimum;
  s.maximum = maximum;
  s.tickStep = 10;
  s.majorInterval = 50;
  return s;
}

std::string LabelUtf8(const tString& s) {
  return s.ToUtf8();
}

// ---- geometry and needles -----------------------------------------------------

TEST(DialGeometryTest, HundredPixelDial) {
  tDial dial(PackPoint(100, 100), tCanvasRef());
  EXPECT_EQ(dial.GetKind(), kKindDial);
  EXPECT_EQ(dial.GetRect(), tRect(0, 0, 99, 99));
  dial.CreateCanvases(Spec(230, 130, 0, 100));
  EXPECT_EQ(dial.OuterRadius(), 48);
  EXPECT_EQ(dial.InnerRadius(), 44);
  EXPECT_EQ(dial.TickRadius(), 39);
  EXPECT_EQ(dial.MajorTickRadius(), 34);
  EXPECT_EQ(dial.HubRadius(), 4);
  EXPECT_EQ(dial.Centre(), (tPoint{50, 50}));
  // Font 11 lines are 15 pixels high without their lead.
  EXPECT_EQ(dial.NumberRadius(), 23);
  EXPECT_EQ(dial.CaptionRadius(), 19);

  tGaugeSpec compact = Spec(230, 130, 0, 100);
  compact.compact = 1;
  dial.CreateCanvases(compact);
  EXPECT_EQ(dial.TickRadius(), 36);  // from the inner disc
  EXPECT_EQ(dial.UsedOffset(), (tPoint{0, 0}));
  EXPECT_EQ(dial.UsedWidth(), 100);
  EXPECT_EQ(dial.UsedHeight(), 100);
}

TEST(DialGeometryTest, NeedleCornersOnTheHundredPixelDial) {
  tDial dial(PackPoint(100, 100), tCanvasRef());
  tGaugeSpec spec = Spec(230, 130, 0, 100);
  tPoint p[9];

  spec.needleStyle = 1;
  dial.CreateCanvases(spec);
  ASSERT_EQ(dial.NeedleOutline(0, 90, p), 5);
  const tPoint blade[5] = {{50, 49}, {83, 49}, {87, 50}, {83, 51}, {50, 51}};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(p[i], blade[i]) << "corner " << i;
  EXPECT_EQ(dial.NeedleOutline(1, 90, p), 0);

  spec.needleStyle = 2;
  dial.CreateCanvases(spec);
  ASSERT_EQ(dial.NeedleOutline(0, 0, p), 9);
  EXPECT_EQ(p[1], (tPoint{50, 22}));  // the tip
  EXPECT_EQ(p[0], (tPoint{46, 30}));  // the shoulders
  EXPECT_EQ(p[2], (tPoint{54, 30}));
  EXPECT_EQ(p[6], (tPoint{42, 66}));  // the tail corners
  EXPECT_EQ(p[5], (tPoint{58, 66}));

  spec.needleStyle = 0;
  dial.CreateCanvases(spec);
  ASSERT_EQ(dial.NeedleOutline(0, 180, p), 3);
  EXPECT_EQ(p[0], (tPoint{52, 50}));
  EXPECT_EQ(p[1], (tPoint{48, 50}));
  EXPECT_EQ(p[2], (tPoint{50, 87}));

  // Kind 2: the needle is 80 % long.
  spec.kind = kGaugeKindThousands;
  dial.CreateCanvases(spec);
  ASSERT_EQ(dial.NeedleOutline(0, 180, p), 3);
  EXPECT_EQ(p[2], (tPoint{50, 79}));

  // Style 3: a 60 % needle and a thinner 50 % one.
  spec.kind = 0;
  spec.needleStyle = 3;
  dial.CreateCanvases(spec);
  ASSERT_EQ(dial.NeedleOutline(0, 90, p), 5);
  EXPECT_EQ(p[0], (tPoint{50, 48}));
  EXPECT_EQ(p[2], (tPoint{72, 50}));
  ASSERT_EQ(dial.NeedleOutline(1, 270, p), 5);
  EXPECT_EQ(p[0], (tPoint{50, 51}));
  EXPECT_EQ(p[2], (tPoint{32, 50}));
}

TEST(DialGeometryTest, PercentOfALength) {
  EXPECT_EQ(tDial::PercentOf(100, 90), 89);
  EXPECT_EQ(tDial::PercentOf(11, 90), 9);
  EXPECT_EQ(tDial::PercentOf(37, 80), 29);
  EXPECT_EQ(tDial::PercentOf(0, 90), 0);
  for (int x = 1; x <= 400; ++x)
    for (int p : {50, 60, 80, 90})
      ASSERT_EQ(tDial::PercentOf(x, p), (p * x + 99) / 100 - 1) << p << " % of " << x;
}

TEST(DialGeometryTest, LeadingDigit) {
  const struct {
    int32_t n, digit, power;
  } cases[] = {{350, 3, 100}, {7, 7, 1}, {10, 1, 10}, {99999, 9, 10000}, {0, 0, 1}, {-4, -4, 1}};
  for (const auto& k : cases) {
    int32_t digit = -1, power = -1;
    tDial::SplitLeadingDigit(k.n, &digit, &power);
    EXPECT_EQ(digit, k.digit) << k.n;
    EXPECT_EQ(power, k.power) << k.n;
  }
}

// ---- the sweep ---------------------------------------------------------------------

struct tSweepCase {
  const char* name;
  int32_t start, end, reversed;
  int32_t orientation, sweep;
  double atMinimum, atMaximum;
  std::vector<int> onScale, offScale;
};

class DialSweepTest : public ::testing::TestWithParam<tSweepCase> {};

TEST_P(DialSweepTest, OrientationSweepAndAngles) {
  const tSweepCase& k = GetParam();
  tDial dial(PackPoint(60, 60), tCanvasRef());
  tGaugeSpec spec = Spec(k.start, k.end, 0, 100);
  spec.reversed = k.reversed;
  dial.CreateCanvases(spec);
  EXPECT_EQ(dial.Orientation(), k.orientation);
  EXPECT_EQ(dial.Sweep(), k.sweep);
  EXPECT_DOUBLE_EQ(dial.AngleOf(0), k.atMinimum);
  EXPECT_DOUBLE_EQ(dial.AngleOf(100), k.atMaximum);
  for (int a : k.onScale) EXPECT_TRUE(dial.IsOnScale(a)) << a;
  for (int a : k.offScale) EXPECT_FALSE(dial.IsOnScale(a)) << a;
}

INSTANTIATE_TEST_SUITE_P(
    Table, DialSweepTest,
    ::testing::Values(
        // Through the top, clockwise.
        tSweepCase{"WrappingClockwise", 230, 130, 0, 0, 260, 230, 490, {230, 0, 90, 130}, {180}},
        tSweepCase{"Backwards", 230, 130, 1, 1, 100, 230, 130, {130, 180, 230}, {0, 90, 270}},
        tSweepCase{"Clockwise", 130, 230, 0, 2, 100, 130, 230, {130, 180, 230}, {0, 90, 270}},
        tSweepCase{"BackwardsWrapping", 130, 230, 1, 3, 260, 130, -130, {0, 90, 270}, {180}},
        // Start and end equal: no sweep, every value at the start.
        tSweepCase{"NoSweep", 0, 0, 0, 0, 0, 0, 0, {0, 180}, {}},
        tSweepCase{"FullTurnBackwards", 90, 90, 1, 1, 0, 90, 90, {90}, {0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DialNeedleTest, AnglesAtTheEndsAndBeyond) {
  tDial dial(PackPoint(60, 60), tCanvasRef());
  dial.CreateCanvases(Spec(230, 130, 0, 100));
  const struct {
    float value;
    float held;
    int angle;
  } cases[] = {{0, 0, 230},      {100, 100, 130}, {50, 50, 0},
               {150, 100, 130},  {-20, 0, 230},   {1e30f, 100, 130},
               {-1e30f, 0, 230}, {NAN, 0, 230},   {99.9f, 99.9f, 129}};
  for (const auto& k : cases) {
    dial.SetValue(k.value);
    EXPECT_FLOAT_EQ(dial.Value(), k.held) << k.value;
    EXPECT_EQ(dial.NeedleAngle(), k.angle) << k.value;
  }

  // Counter-clockwise through the top: the angle folds up into 0..359.
  tGaugeSpec reversed = Spec(130, 230, 0, 100);
  reversed.reversed = 1;
  dial.CreateCanvases(reversed);
  dial.SetValue(100);
  EXPECT_EQ(dial.NeedleAngle(), 230);
  dial.SetValue(25);
  EXPECT_EQ(dial.NeedleAngle(), 65);
  dial.SetValue(75);
  EXPECT_EQ(dial.NeedleAngle(), 295);
}

TEST(DialNeedleTest, EmptyRangePutsTheNeedleAtTheStart) {
  tDial dial(PackPoint(60, 60), tCanvasRef());
  for (int32_t maximum : {40, 10}) {
    dial.CreateCanvases(Spec(200, 100, 40, maximum));
    for (float v : {0.0f, 40.0f, 100.0f}) {
      dial.SetValue(v);
      EXPECT_EQ(dial.NeedleAngle(), 200) << maximum << " " << v;
    }
  }
}

// ---- labels ---------------------------------------------------------------------------

TEST(DialLabelTest, LetterSets) {
  tDial dial(PackPoint(60, 60), tCanvasRef());
  tGaugeSpec spec = Spec(0, 0, 0, 360);
  spec.letterSet = 4;
  dial.CreateCanvases(spec);
  EXPECT_EQ(LabelUtf8(dial.LabelFor(0)), "N");
  EXPECT_EQ(LabelUtf8(dial.LabelFor(90)), "E");
  EXPECT_EQ(LabelUtf8(dial.LabelFor(180)), "");
  EXPECT_EQ(LabelUtf8(dial.LabelFor(270)), "S");
  EXPECT_EQ(LabelUtf8(dial.LabelFor(360)), "W");

  spec = Spec(270, 90, 0, 100);
  spec.letterSet = 1;
  dial.CreateCanvases(spec);
  EXPECT_EQ(LabelUtf8(dial.LabelFor(0)), "E");
  EXPECT_EQ(LabelUtf8(dial.LabelFor(25)), " ");  // a blank letter
  EXPECT_EQ(LabelUtf8(dial.LabelFor(50)), "");
  EXPECT_EQ(LabelUtf8(dial.LabelFor(100)), "F");

  // Sets past the table are blank.
  for (int32_t set : {5, 6, -1}) {
    spec.letterSet = set;
    dial.CreateCanvases(spec);
    EXPECT_EQ(LabelUtf8(dial.LabelFor(0)), " ") << set;
  }
}

// Descriptions read from a stream may carry any range and angles: a dial
// draws at most a tick per pixel round its face, and angles beyond two turns
// count modulo a turn.
TEST(DialOutsideDescriptionTest, HugeRangesAndAnglesDrawInTime) {
  tDial dial(PackPoint(100, 100), tCanvasRef());
  tGaugeSpec wide = Spec(-135, 135, -1364318208, 0);
  wide.tickStep = 0;
  wide.majorInterval = 0;
  dial.CreateCanvases(wide);
  EXPECT_EQ(dial.Sweep(), 270);

  tGaugeSpec turning = Spec(-300000000, 400000000, 0, 100);
  for (int i = 0; i < 3; ++i) {
    turning.bandOn[i] = 1;
    turning.bandFrom[i] = 10 * i;
    turning.bandTo[i] = 10 * i + 50;
  }
  dial.CreateCanvases(turning);
  tGaugeSpec kept;
  dial.GetSpec(&kept);
  EXPECT_EQ(kept.startAngle, -300000000 % 360);
  EXPECT_EQ(kept.endAngle, 400000000 % 360);
  EXPECT_GT(dial.Sweep(), 0);
  EXPECT_LE(dial.Sweep(), 720);
}

TEST(DialLabelTest, NumbersAndThousands) {
  tDial dial(PackPoint(100, 100), tCanvasRef());
  tGaugeSpec spec = Spec(230, 130, 0, 8000);
  spec.majorInterval = 999;
  spec.caption1 = tString::FromText("RPM");
  dial.CreateCanvases(spec);
  EXPECT_FALSE(dial.InThousands());
  EXPECT_EQ(LabelUtf8(dial.LabelFor(3000)), "3000");
  EXPECT_EQ(LabelUtf8(dial.LabelFor(0)), "0");
  const int oneLine = dial.CaptionBlock().y2 - dial.CaptionBlock().y1 + 1;
  EXPECT_EQ(oneLine, 15);

  // A major interval of 1000: numbers in thousands, "x1000" joins the block.
  spec.majorInterval = 1000;
  dial.CreateCanvases(spec);
  EXPECT_TRUE(dial.InThousands());
  EXPECT_EQ(LabelUtf8(dial.LabelFor(3000)), "3");
  EXPECT_EQ(dial.CaptionBlock().y2 - dial.CaptionBlock().y1 + 1, 2 * oneLine);

  // Kind 2 writes thousands too, and no number at the minimum.
  spec.majorInterval = 500;
  spec.kind = kGaugeKindThousands;
  dial.CreateCanvases(spec);
  EXPECT_FALSE(dial.InThousands());
  EXPECT_EQ(LabelUtf8(dial.LabelFor(0)), "");
  EXPECT_EQ(LabelUtf8(dial.LabelFor(2000)), "2");
  EXPECT_EQ(LabelUtf8(dial.LabelFor(-3000)), "-3");
}

TEST(DialLayoutTest, CaptionBlockAndUsedArea) {
  tDial dial(PackPoint(100, 100), tCanvasRef());
  // The top half: 270 through 0 to 90.
  tGaugeSpec spec = Spec(270, 90, 0, 100);
  spec.caption1 = tString::FromText("AB");
  spec.captionPosition = kCaptionAbove;
  dial.CreateCanvases(spec);
  // Above lies on the scale: half of (caption radius - hub radius).
  tRect block = dial.CaptionBlock();
  EXPECT_EQ((block.y1 + block.y2 + 1) / 2, 50 - (19 - 4) / 2);
  EXPECT_EQ(dial.UsedOffset(), (tPoint{2, 2}));
  EXPECT_EQ(dial.UsedWidth(), 97);
  EXPECT_EQ(dial.UsedHeight(), 48 + 4 + 1);

  // Below is off the scale: half of (inner radius - hub radius); the block
  // reaches below the hub and the used area grows to hold it.
  spec.captionPosition = kCaptionBelow;
  dial.CreateCanvases(spec);
  block = dial.CaptionBlock();
  EXPECT_EQ((block.y1 + block.y2 + 1) / 2, 50 + (44 - 4) / 2);
  EXPECT_EQ(dial.UsedHeight(), block.y2 - 2 + 1);

  // Right: the block's middle on the right of the centre.
  spec.captionPosition = kCaptionRight;
  dial.CreateCanvases(spec);
  block = dial.CaptionBlock();
  EXPECT_EQ((block.x1 + block.x2 + 1) / 2, 50 + (19 - 4) / 2);
  EXPECT_EQ((block.y1 + block.y2 + 1) / 2, 50);

  // One line on a compact dial sits further out; three lines closer in.
  spec.compact = 1;
  spec.captionPosition = kCaptionAbove;
  dial.CreateCanvases(spec);
  block = dial.CaptionBlock();
  const int compactDistance = (36 - 15 - 5 - 4) / 2;
  EXPECT_EQ((block.y1 + block.y2 + 1) / 2, 50 - compactDistance * 3 / 2);
  spec.caption2 = tString::FromText("CD");
  spec.majorInterval = 1000;
  dial.CreateCanvases(spec);
  block = dial.CaptionBlock();
  EXPECT_EQ(block.y2 - block.y1 + 1, 45);
  EXPECT_EQ((block.y1 + block.y2 + 1) / 2, 50 - compactDistance / 2);
}

// ---- the stream form -------------------------------------------------------------------

tGaugeSpec SampleSpec() {
  tGaugeDescription d;
  d.caption1 = "Speed";
  d.caption2 = "kt";
  d.startAngle = 225;
  d.endAngle = 135;
  d.minimum = -10;
  d.maximum = 70000;
  d.tickStep = 5;
  d.majorInterval = 1000;
  d.letterSet = 3;
  d.reversed = 1;
  d.needleStyle = 2;
  d.window = 1;
  d.bandOn[1] = 1;
  d.bandOn[5] = 1;
  d.bandFrom[1] = 20;
  d.bandTo[1] = 0x12345678;
  d.bandFrom[5] = -2;
  d.bandTo[5] = 9;
  d.boxedNumbers = 4;
  d.colourSet = 1;
  d.captionPosition = 2;
  d.compact = 1;
  return tGaugeSpec(5, d);
}

TEST(GaugeSpecTest, DescriptionIsCopied) {
  const tGaugeSpec s = SampleSpec();
  EXPECT_EQ(s.kind, 5);
  EXPECT_EQ(LabelUtf8(s.caption1), "Speed");
  EXPECT_EQ(LabelUtf8(s.caption2), "kt");
  EXPECT_EQ(s.needleStyle, 2);
  EXPECT_EQ(s.bandTo[1], 0x12345678);
  EXPECT_EQ(s.compact, 1);

  // Captions in the character banks of the 8-bit texts; none is empty.
  tGaugeDescription d;
  d.caption1 = "|1|\xC4";
  const tGaugeSpec r(0, d);
  ASSERT_EQ(r.caption1.Length(), 1);
  EXPECT_EQ(r.caption1.At(0), MakeUnit(1, 0xC4));
  EXPECT_TRUE(r.caption2.IsEmpty());
}

TEST(GaugeSpecTest, StreamFormByteForByte) {
  tMemoryStream m;
  WriteGaugeSpec(m, SampleSpec());
  const std::vector<uint8_t> written(m.Buffer(), m.Buffer() + m.WritePosition());
  // clang-format off
  const std::vector<uint8_t> expected = {
      5, 0,  1, 0,  4, 0,  1, 0,  2, 0,          // kind, window, boxed, colour set, needle
      5, 0, 0, 0, 'S', 'p', 'e', 'e', 'd',       // caption 1
      2, 0, 0, 0, 'k', 't',                      // caption 2
      225, 0, 0, 0,  135, 0, 0, 0,               // angles
      0xF6, 0xFF, 0xFF, 0xFF,  0x70, 0x11, 1, 0, // minimum, maximum
      5, 0, 0, 0,  0xE8, 3, 0, 0,                // tick step, major interval
      3, 0,  1, 0,  2, 0,  1,                    // letters, reversed, caption, compact
      0, 0, 0, 0, 0, 0, 0, 0, 0,                 // group 1
      1, 20, 0, 0, 0, 0x78, 0x56, 0x34, 0x12,
      0, 0, 0, 0, 0, 0, 0, 0, 0,
      0, 0, 0, 0, 0, 0, 0, 0, 0,                 // group 2
      0, 0, 0, 0, 0, 0, 0, 0, 0,
      1, 0xFE, 0xFF, 0xFF, 0xFF, 9, 0, 0, 0,
  };
  // clang-format on
  EXPECT_EQ(written, expected);

  tMemoryStream in;
  in.Grow(static_cast<int32_t>(written.size()));
  std::memcpy(in.Buffer(), written.data(), written.size());
  in.SetWritePosition(static_cast<int32_t>(written.size()));
  tGaugeSpec back(9);
  ReadGaugeSpec(in, back);
  EXPECT_TRUE(back == SampleSpec());
  EXPECT_EQ(in.ReadPosition(), static_cast<int32_t>(written.size()));
}

TEST(GaugeSpecTest, ShortStreamKeepsTheFieldsItCannotGive) {
  tMemoryStream m;
  WriteGaugeSpec(m, SampleSpec());
  // Cut after the minimum: the fields before it arrive, the rest keep what
  // the target held.
  const int32_t cut = 10 + 9 + 6 + 8 + 4;
  tMemoryStream in;
  in.Grow(cut);
  std::memcpy(in.Buffer(), m.Buffer(), static_cast<size_t>(cut));
  in.SetWritePosition(cut);
  tGaugeSpec back(0);
  back.maximum = 77;
  back.letterSet = 2;
  back.bandTo[5] = 123;
  ReadGaugeSpec(in, back);
  EXPECT_EQ(back.kind, 5);
  EXPECT_EQ(back.minimum, -10);
  EXPECT_EQ(back.maximum, 77);
  EXPECT_EQ(back.letterSet, 2);
  EXPECT_EQ(back.bandTo[5], 123);
}

// ---- on a page ---------------------------------------------------------------------------

class DialDrawTest : public ControlImageTest {
 protected:
  // Paints the whole page in the background again.
  void Clear(int w, int h) {
    canvas_->SetColorValue(kSlotFill, Grey(15));
    canvas_->DrawRect(0, 0, w - 1, h - 1, 0);
    canvas_->SetColorValue(kSlotFill, Grey(14));
  }
  // A dial on a fresh page of the given size, set up and drawn at (x, y).
  tTextRaster Draw(tDial& dial, int x, int y) {
    dial.DrawAt(PackPoint(x, y));
    return Read();
  }
  static int Count(const tTextRaster& r, char c) {
    int n = 0;
    for (const auto& row : r)
      for (char k : row) n += k == c;
    return n;
  }
  // The box around every pixel that differs from the background.
  static tRect Ink(const tTextRaster& r) {
    tRect box(1000, 1000, -1, -1);
    for (int y = 0; y < static_cast<int>(r.size()); ++y)
      for (int x = 0; x < static_cast<int>(r[y].size()); ++x)
        if (r[y][x] != '.')
          box = tRect(std::min<int>(box.x1, x), std::min<int>(box.y1, y), std::max<int>(box.x2, x),
                      std::max<int>(box.y2, y));
    return box;
  }
};

// The face of the golden dials: 0..100 over the lower three quarters, a tick
// every 10, a number every 50 in the small digit font.
tGaugeSpec GoldenSpec(int32_t needleStyle) {
  tGaugeSpec s = Spec(225, 135, 0, 100);
  s.needleStyle = needleStyle;
  return s;
}

TEST_F(DialDrawTest, NeedleStyles) {
  const tTextRaster* goldens[4] = {&kDialNeedle0, &kDialNeedle1, &kDialNeedle2, &kDialNeedle3};
  for (int style = 0; style < 4; ++style) {
    NewCanvas(48, 48);
    tDial dial(PackPoint(48, 48), canvas_);
    dial.SetFont(30);
    dial.CreateCanvases(GoldenSpec(style));
    dial.SetValue(30);
    SCOPED_TRACE(style);
    EXPECT_RASTER(Draw(dial, dial.UsedOffset().x, dial.UsedOffset().y), *goldens[style]);
  }
}

TEST_F(DialDrawTest, CompactFaceWithBandsAndCaption) {
  NewCanvas(64, 64);
  tDial dial(PackPoint(64, 64), canvas_);
  dial.SetFont(31);
  tGaugeSpec spec = GoldenSpec(1);
  spec.compact = 1;
  spec.colourSet = 1;
  spec.caption1 = tString::FromText("KT");
  spec.captionPosition = kCaptionBelow;
  spec.bandOn[0] = 1;  // group 1, first band, in grey
  spec.bandFrom[0] = 60;
  spec.bandTo[0] = 80;
  spec.bandOn[5] = 1;  // group 2, third band, in black to the rim
  spec.bandFrom[5] = 80;
  spec.bandTo[5] = 120;
  dial.CreateCanvases(spec);
  dial.SetValue(45);
  EXPECT_RASTER(Draw(dial, 0, 0), kDialCompactFace);
}

TEST_F(DialDrawTest, BoxedNumbersWindowAndLetters) {
  NewCanvas(64, 64);
  tDial dial(PackPoint(64, 64), canvas_);
  dial.SetFont(31);
  tGaugeSpec spec = Spec(270, 90, 0, 100);
  spec.compact = 1;
  spec.window = 1;
  spec.boxedNumbers = 1;
  spec.letterSet = 1;
  spec.tickStep = 25;
  spec.majorInterval = 50;
  dial.CreateCanvases(spec);
  dial.SetValue(80);
  EXPECT_RASTER(Draw(dial, 0, 0), kDialWindowFace);
}

TEST_F(DialDrawTest, UsedAreaLandsOnThePosition) {
  NewCanvas(120, 90);
  tDial dial(PackPoint(100, 100), canvas_);
  dial.SetFont(30);
  dial.CreateCanvases(Spec(270, 90, 0, 100));
  dial.SetValue(100);
  const tTextRaster after = Draw(dial, 11, 13);
  const tRect ink = Ink(after);
  // Inside the used area at the position, and reaching its far sides.
  EXPECT_GE(ink.x1, 11);
  EXPECT_GE(ink.y1, 13);
  EXPECT_LE(ink.x2, 11 + dial.UsedWidth() - 1);
  EXPECT_LE(ink.y2, 13 + dial.UsedHeight() - 1);
  EXPECT_GE(ink.x2, 11 + dial.UsedWidth() - 6);
  // The hub's black disc inside its white rim ends one above the area.
  EXPECT_EQ(ink.y2, 13 + dial.UsedHeight() - 2);
}

TEST_F(DialDrawTest, NeedleLayerIsRedrawnForEveryValue) {
  NewCanvas(60, 60);
  tDial dial(PackPoint(60, 60), canvas_);
  tGaugeSpec spec = Spec(270, 90, 0, 100);
  spec.compact = 1;
  spec.colourSet = 1;  // a white inner disc
  spec.majorInterval = 0;
  dial.CreateCanvases(spec);
  dial.SetValue(0);
  const tTextRaster left = Draw(dial, 0, 0);
  Clear(60, 60);
  dial.SetValue(100);
  const tTextRaster right = Draw(dial, 0, 0);
  // The needle points left, then right; the old needle is gone.
  EXPECT_NE(left[30][18], '.');
  EXPECT_EQ(right[30][18], '.');
  EXPECT_NE(right[30][42], '.');
  EXPECT_EQ(left[30][42], '.');
  EXPECT_EQ(left[30][30], '#');  // the hub
}

TEST_F(DialDrawTest, WindowHidesTheNeedlesAndInvisibleDrawsNothing) {
  NewCanvas(60, 60);
  tGaugeSpec spec = Spec(270, 90, 0, 100);
  spec.compact = 1;
  spec.colourSet = 1;  // white inner disc, black hub
  spec.majorInterval = 0;
  spec.window = 2;
  tDial dial(PackPoint(60, 60), canvas_);
  dial.CreateCanvases(spec);
  EXPECT_EQ(Draw(dial, 0, 0)[30][30], '.');
  spec.window = 0;
  dial.CreateCanvases(spec);
  Clear(60, 60);
  EXPECT_EQ(Draw(dial, 0, 0)[30][30], '#');

  Clear(60, 60);
  const tTextRaster blank = Read();
  dial.SetVisible(false);
  canvas_->SetColorValue(kSlotText, Grey(3));
  EXPECT_RASTER(Draw(dial, 0, 0), blank);
  // The page's text and fill slots are left as a page expects them.
  const tDrawAttributes& a = static_cast<const tSurface*>(surface_.Get())->Attributes();
  for (const auto& k : {std::pair{kSlotText, 7}, {kSlotTextBox, 8}, {kSlotFill, 6}}) {
    uint8_t value = 0;
    TheDisplay().GetSchemeColor(k.second, &value);
    EXPECT_EQ(a.slots[k.first], TheDisplay().GreyLevel(value)) << k.first;
  }
}

TEST_F(DialDrawTest, BandsFollowTheScale) {
  // The top half, 0..100; group 1's band from 0 to 50 ends 2 short of the
  // rim, group 2's from 50 to 100 reaches it.
  for (int32_t reversed : {0, 1}) {
    NewCanvas(100, 100);
    tDial dial(PackPoint(100, 100), canvas_);
    tGaugeSpec spec = Spec(reversed ? 90 : 270, reversed ? 270 : 90, 0, 100);
    spec.reversed = reversed;
    spec.tickStep = 1000;
    spec.majorInterval = 0;
    spec.bandOn[0] = 1;
    spec.bandFrom[0] = -50;  // cut to the scale
    spec.bandTo[0] = 50;
    spec.bandOn[4] = 1;
    spec.bandFrom[4] = 50;
    spec.bandTo[4] = 100;
    dial.CreateCanvases(spec);
    // Drawn where the dial's own coordinates are the page's.
    const tTextRaster r = Draw(dial, dial.UsedOffset().x, dial.UsedOffset().y);
    SCOPED_TRACE(reversed);
    // Band 1 colour value 7 on the low half, band 2 colour value 8 on the
    // high half: left then right, or right then left on the reversed scale.
    // Both at radius 42.
    const int low = reversed ? 80 : 20, high = reversed ? 20 : 80;
    EXPECT_EQ(r[20][low], 'b');
    EXPECT_EQ(r[20][high], '4');
    // Group 2 reaches the rim, group 1 ends 2 pixels inside it.
    double reach[2] = {0, 0};  // of 'b' and '4'
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 100; ++x)
        if (r[y][x] == 'b' || r[y][x] == '4')
          reach[r[y][x] == '4'] = std::max(reach[r[y][x] == '4'], std::hypot(x - 50, y - 50));
    EXPECT_NEAR(reach[1], 48, 1);
    EXPECT_NEAR(reach[0], 46, 1);
    // Nothing below the scale.
    EXPECT_EQ(r[70][20], '.');
    EXPECT_EQ(r[70][80], '.');
  }
}

TEST_F(DialDrawTest, DigitReadoutFitsTheDial) {
  NewCanvas(100, 100);
  tDial dial(PackPoint(100, 100), canvas_);
  dial.CreateCanvases(Spec(230, 130, 0, 1000));
  dial.SetValue(123.4f);
  canvas_->SetColorValue(kSlotFill, Grey(15));
  dial.DrawDigitReadout(*canvas_, 50, 50);
  const tTextRaster r = Read();
  const tRect ink = Ink(r);
  EXPECT_LE(ink.x2 - ink.x1 + 1, 80);
  EXPECT_GT(ink.x2 - ink.x1 + 1, 40);
  EXPECT_NEAR((ink.x1 + ink.x2) / 2, 50, 2);
  // Digits in the readout colour (7) on the inner disc's black.
  EXPECT_GT(Count(r, 'b'), 40);
}

// ---- what the layout leaves open -----------------------------------------------------------

TEST_F(DialDrawTest, EqualMinimumAndMaximumDrawsOnlyNeedleAndHub) {
  NewCanvas(60, 60);
  tDial dial(PackPoint(60, 60), canvas_);
  tGaugeSpec spec = Spec(90, 270, 50, 50);
  spec.caption1 = tString::FromText("X");
  dial.CreateCanvases(spec);
  dial.SetValue(50);
  const tTextRaster r = Draw(dial, dial.UsedOffset().x, dial.UsedOffset().y);
  const tRect ink = Ink(r);
  // The needle points right from the hub; nothing of a scale or caption.
  EXPECT_NE(r[30][45], '.');
  EXPECT_GE(ink.x1, 30 - dial.HubRadius());
  EXPECT_GE(ink.y1, 30 - dial.HubRadius());
  EXPECT_LE(ink.y2, 30 + dial.HubRadius());
  EXPECT_EQ(ink.x2, 30 + 22);  // the needle's tip, 75 % of half the side
}

TEST_F(DialDrawTest, DialsTooSmallForTheirLayout) {
  for (int w : {0, 1, 2, 3, 4, 5, 9, 12}) {
    for (int h : {1, 3, 7, 12}) {
      for (int style = 0; style < 5; ++style) {
        for (int compact : {0, 1}) {
          NewCanvas(40, 40);
          tDial dial(PackPoint(w, h), canvas_);
          tGaugeSpec spec = GoldenSpec(style);
          spec.compact = static_cast<uint8_t>(compact);
          spec.window = compact;
          spec.caption1 = tString::FromText("A");
          spec.bandOn[0] = spec.bandOn[3] = 1;
          spec.bandTo[0] = spec.bandTo[3] = 50;
          dial.CreateCanvases(spec);
          dial.SetValue(70);
          const tRect ink = Ink(Draw(dial, 10, 10));
          if (ink.x2 < 0) continue;
          SCOPED_TRACE(::testing::Message() << w << " x " << h << " style " << style);
          // Nothing beyond the dial's own surfaces.
          EXPECT_GE(ink.x1, 10 - dial.UsedOffset().x);
          EXPECT_GE(ink.y1, 10 - dial.UsedOffset().y);
          EXPECT_LE(ink.x2, 10 - dial.UsedOffset().x + w - 1);
          EXPECT_LE(ink.y2, 10 - dial.UsedOffset().y + h - 1);
        }
      }
    }
  }
}

TEST_F(DialDrawTest, UnusualTickSteps) {
  // A step of 0 or below counts as 1 and a major interval of 0 numbers
  // nothing; each still ends.
  for (int32_t step : {0, -5, 1}) {
    NewCanvas(60, 60);
    tDial dial(PackPoint(60, 60), canvas_);
    tGaugeSpec spec = Spec(270, 90, 0, 20);
    spec.tickStep = step;
    spec.majorInterval = 0;
    dial.CreateCanvases(spec);
    const tTextRaster r = Draw(dial, 0, 0);
    EXPECT_GT(Count(r, '4'), 20) << step;  // minor ticks in colour value 8
  }
}

TEST(DialSpecTest, GetSpecGivesTheSpecBack) {
  tDial dial(PackPoint(60, 60), tCanvasRef());
  tGaugeSpec out;
  dial.GetSpec(&out);
  EXPECT_EQ(out.kind, 7);
  dial.CreateCanvases(SampleSpec());
  dial.GetSpec(&out);
  EXPECT_TRUE(out == SampleSpec());
}

}  // namespace
