// The control base: rectangle, font metrics, caption measuring and fitting.

#include "ui/controls/control.h"

#include <gtest/gtest.h>

#include "graphics/text_layout.h"
#include "ui/controls/buttons.h"
#include "ui/controls/focus_control.h"

using namespace ui::controls;

namespace control_test {
namespace {

tString Text(const char* s) {
  return tString::FromText(s);
}

// Supplies the kind and counts the runs of the layout hook. A virtual call made in the base
// constructor would not reach this override, so the count covers only layouts after construction.
class tPlainControl : public tControl {
 public:
  using tControl::tControl;
  int GetKind() const override { return kKindText; }
  int layouts = 0;

 protected:
  void OnLayout() override { ++layouts; }
};

// Used where a test needs the caption percent and half height settings, which it sets through this
// type.
class tPlainEditable : public tEditableControl {
 public:
  using tEditableControl::tEditableControl;
  int GetKind() const override { return kKindSpinField; }
};

struct tMetrics {
  int16_t height, lead, cap, margin;
};
tMetrics Metrics(int font) {
  // Zeroed first, so that a value GetFontMetrics does not write reads as 0.
  tMetrics m{};
  GetFontMetrics(font, &m.height, &m.lead, &m.cap, &m.margin);
  return m;
}

TEST(ControlTest, ConstructionSetsRectangleFontAndDefaults) {
  tPlainControl c(PackPoint(10, 20), PackPoint(50, 16), tCanvasRef());
  // The constructor takes a position and a size, and the corners are inclusive: 10 + 50 - 1 = 59
  // and 20 + 16 - 1 = 35.
  EXPECT_EQ(c.GetRect(), tRect(10, 20, 59, 35));
  EXPECT_EQ(c.Width(), 50);
  EXPECT_EQ(c.Height(), 16);
  EXPECT_EQ(c.Font(), kControlFont);
  const tMetrics m = Metrics(kControlFont);
  // Keeps the comparisons below from passing as zero against zero.
  ASSERT_GT(m.cap, 0);
  EXPECT_EQ(c.CapHeight(), m.cap);
  EXPECT_EQ(c.Lead(), m.lead);
  EXPECT_EQ(c.Text().Length(), 0);
  EXPECT_EQ(c.TextWidth(), 0);
  EXPECT_EQ(c.TextHeight(), 0);
  EXPECT_TRUE(c.IsEnabled());
  EXPECT_TRUE(c.IsVisible());
  EXPECT_FALSE(c.IsFocusable());
  EXPECT_FALSE(c.IsEntryControl());
  EXPECT_FALSE(c.IsFramed());
}

TEST(ControlTest, ControlsHoldTheSharedCanvas) {
  tCanvasRef canvas = MakeSharedCanvas(tHandle());
  ASSERT_TRUE(canvas);
  // The count word runs downwards from -1: one holder leaves -2, and -1 - (-2) = 1. With both
  // controls alive it is -4, which gives 3.
  auto holders = [&] { return -1 - *SharedCountWord(canvas.Get()); };
  EXPECT_EQ(holders(), 1);
  {
    tPlainControl a(0, PackPoint(5, 5), canvas);
    tPlainControl b(0, PackPoint(5, 5), canvas);
    EXPECT_EQ(a.Canvas(), canvas.Get());
    EXPECT_EQ(holders(), 3);
  }
  EXPECT_EQ(holders(), 1);
}

TEST(ControlTest, SetTextMeasuresAndSetFontMeasuresAgain) {
  tPlainControl c(0, PackPoint(170, 40), tCanvasRef());
  c.SetText(Text("Track Log"));
  tTextSize size;
  ASSERT_EQ(GetTextExtent(kControlFont, Text("Track Log"), &size), 0);
  EXPECT_EQ(c.TextWidth(), size.width);
  // The stored height leaves out the font's lead, so it is less than the height GetTextExtent
  // reports whenever the lead is positive.
  EXPECT_EQ(c.TextHeight(), size.height - c.Lead());

  // Selecting the current font again does not measure again: a width set
  // aside stays as it is.
  const int other = 10;
  ASSERT_TRUE(IsValidFont(other));
  // SetText is not called again, so SetFont has to measure the caption it already holds.
  c.SetFont(other);
  ASSERT_EQ(GetTextExtent(other, Text("Track Log"), &size), 0);
  EXPECT_EQ(c.TextWidth(), size.width);
  EXPECT_EQ(c.Lead(), Metrics(other).lead);
  EXPECT_EQ(c.TextHeight(), size.height - Metrics(other).lead);
}

TEST(ControlTest, SetFontWithTheCurrentFontLeavesTheCaptionAlone) {
  // A group box cuts its stored width when it is drawn; selecting the same
  // font must not undo that by measuring again.
  tPlainControl c(0, PackPoint(170, 40), tCanvasRef());
  c.SetText(Text("Waypoints"));
  const int16_t measured = c.TextWidth();
  c.SetFont(c.Font());
  EXPECT_EQ(c.TextWidth(), measured);
}

// The caption limits: a caption that is too wide for the limit but not for
// the whole width shows which limit was used.
struct tFitCase {
  const char* name;
  int width;
  bool framed;
  int percent;  // 0: off
  bool halfHeight;
  // The control's width less 1, or less 5 when framed: 60 gives 59 and 40 gives 35. A percent is
  // taken first: 50 percent of 100 is 50, less 1 is 49.
  int widthLimit;
  int heightLimitExtra;  // height limit = height + lead + extra
  // Not the same as halfHeight: when a percent is set too, the height is not halved.
  bool halve;
};

class ControlFitTest : public ::testing::TestWithParam<tFitCase> {};

// Sets a caption too long for the control, then calls FitText directly with the limits from the
// table and expects the control to have ended with the same font, text and size.
TEST_P(ControlFitTest, CaptionFitsTheLimit) {
  const tFitCase& k = GetParam();
  const int height = 30;
  const tString text = Text("Proximity Alarms Setup");
  std::unique_ptr<tControl> c;
  if (k.framed) {
    c.reset(new tButton(0, PackPoint(k.width, height), tCanvasRef()));
  } else if (k.percent || k.halfHeight) {
    auto* e = new tPlainEditable(0, PackPoint(k.width, height), tCanvasRef());
    e->SetCaptionPercent(k.percent != 0, k.percent);
    e->SetHalfHeightCaption(k.halfHeight);
    // The settings were made through the derived pointer before SetText, so they are in place when
    // the caption is fitted; from here on the unique_ptr owns the control.
    c.reset(e);
  } else {
    c.reset(new tPlainControl(0, PackPoint(k.width, height), tCanvasRef()));
  }
  c->SetText(text);

  int lead = Metrics(kControlFont).lead;
  int heightLimit = height + lead + k.heightLimitExtra;
  // Halved after the lead and the extra are added, rounding down: (30 + lead - 1) >> 1.
  if (k.halve) heightLimit >>= 1;
  int font = 0;
  tString expected;
  tTextSize size;
  FitText(kControlFont, text, k.widthLimit, heightLimit, &font, &expected, &size);
  EXPECT_EQ(c->Font(), font);
  EXPECT_TRUE(c->Text() == expected);
  EXPECT_EQ(c->TextWidth(), size.width);
  EXPECT_LE(c->TextWidth(), k.widthLimit);
  // Uses the lead of the font that was chosen, while the height limit was built with the lead of
  // the font the fitting started from.
  EXPECT_EQ(c->TextHeight(), size.height - Metrics(font).lead);
}

INSTANTIATE_TEST_SUITE_P(
    Limits, ControlFitTest,
    ::testing::Values(tFitCase{"Plain", 60, false, 0, false, 59, -1, false},
                      tFitCase{"Framed40", 40, true, 0, false, 35, -5, false},
                      tFitCase{"Percent50", 100, false, 50, false, 49, -1, false},
                      tFitCase{"HalfHeight", 60, false, 0, true, 59, -1, true},
                      // The percent wins over the half height.
                      tFitCase{"PercentAndHalf", 100, false, 50, true, 49, -1, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The corners are inclusive, so the width is 24 - 5 + 1 = 20. A second corner one before the first
// gives 4 - 5 + 1 = 0, an empty rectangle, and the layout hook runs for that one too.
TEST(ControlTest, SetRectSetsCornersSizeAndRunsTheLayoutHook) {
  tPlainControl c(PackPoint(1, 1), PackPoint(3, 3), tCanvasRef());
  c.SetRect(PackPoint(5, 6), PackPoint(24, 15));
  EXPECT_EQ(c.GetRect(), tRect(5, 6, 24, 15));
  EXPECT_EQ(c.Width(), 20);
  EXPECT_EQ(c.Height(), 10);
  c.SetRect(PackPoint(5, 5), PackPoint(4, 4));
  EXPECT_EQ(c.Width(), 0);
  EXPECT_EQ(c.Height(), 0);
  EXPECT_EQ(c.layouts, 2);
}

// The caption is measured in a valid font first, so the zeros show that an invalid font wipes the
// earlier sizes instead of keeping them.
TEST(ControlTest, InvalidFontGivesZeroMetrics) {
  tPlainControl c(0, PackPoint(50, 16), tCanvasRef());
  c.SetText(Text("Abc"));
  c.SetFont(6);  // an empty entry of the table
  ASSERT_FALSE(IsValidFont(6));
  EXPECT_EQ(c.CapHeight(), 0);
  EXPECT_EQ(c.Lead(), 0);
  EXPECT_EQ(c.TextWidth(), 0);
  EXPECT_EQ(c.TextHeight(), 0);
}

}  // namespace

}  // namespace control_test
