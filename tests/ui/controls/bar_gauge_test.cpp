// The bar gauge: its fields and threshold colours, each drawing style as a
// golden raster, the fill arithmetic at its ends, the label, and gauges too
// small for their frames.

#include "ui/controls/bar_gauge.h"

#include <gtest/gtest.h>

#include <string>

#include "control_image_fixture.h"
#include "gauge_golden_rasters.h"

using namespace ui::controls;

namespace {

// Logical colours of the fill in the first colour scheme: normal 10 and the
// alarm colour 43 are black, the warning colour 11 white.
constexpr char kNormal = '#';
constexpr char kWarning = '.';
constexpr char kAlarm = '#';

TEST(BarGaugeTest, Defaults) {
  tBarGauge g(PackPoint(3, 4), PackPoint(60, 20), tCanvasRef());
  EXPECT_EQ(g.GetKind(), kKindBarGauge);
  EXPECT_FALSE(g.ThresholdsOn());
  EXPECT_EQ(g.LowerThreshold(), 50);
  EXPECT_EQ(g.UpperThreshold(), 75);
  EXPECT_EQ(g.Value(), 0);
  EXPECT_EQ(g.Style(), kBarSolid);
  EXPECT_EQ(g.LabelPosition(), 0);
  EXPECT_TRUE(g.PercentShown());
  EXPECT_EQ(g.Orientation(), kBarHorizontal);
  EXPECT_EQ(g.NormalColour(), 10);
  EXPECT_EQ(g.SegmentCount(), 20);
  EXPECT_FALSE(g.IsFocusable());
}

TEST(BarGaugeTest, ThresholdsAndTheirColours) {
  tBarGauge g(0, PackPoint(60, 20), tCanvasRef());
  g.SetThreshold(kLowerThreshold, 40);
  g.SetThreshold(kUpperThreshold, 80);
  g.SetThreshold(2, 5);
  g.SetThreshold(-1, 5);
  EXPECT_EQ(g.LowerThreshold(), 40);
  EXPECT_EQ(g.UpperThreshold(), 80);
  g.SetNormalColour(33);

  const struct {
    int percent;
    bool on;
    int colour;
  } cases[] = {{100, false, 33}, {81, true, 43}, {80, true, 11}, {41, true, 11},
               {40, true, 33},   {0, true, 33},  {-5, true, 33}};
  for (const auto& k : cases) {
    g.SetThresholdsOn(k.on);
    EXPECT_EQ(g.ColourForValue(k.percent), k.colour) << k.percent;
  }
  g.SetStyle(kBarScale);
  EXPECT_EQ(g.Style(), kBarScale);
}

class BarGaugeDrawTest : public ControlImageTest {
 protected:
  // A gauge one pixel inside a canvas two pixels larger.
  tBarGauge& Make(int w, int h) {
    NewCanvas(w + 2, h + 2);
    gauge_ = std::make_unique<tBarGauge>(PackPoint(1, 1), PackPoint(w, h), canvas_);
    return *gauge_;
  }
  tTextRaster DrawIt() {
    DrawClipped(*gauge_, true);
    return Read();
  }
  std::unique_ptr<tBarGauge> gauge_;
};

TEST_F(BarGaugeDrawTest, FullBarShowsThreeParts) {
  tBarGauge& g = Make(60, 20);
  g.SetThresholdsOn(true);
  g.SetValue(100);
  g.SetPercentShown(false);
  const tTextRaster r = DrawIt();
  EXPECT_RASTER(r, kBarSolidThresholds);
  // The inner bar is 45 pixels long: normal up to 50 % (22), the warning
  // colour to 75 % (33), the alarm colour to the end.
  EXPECT_EQ(g.InnerBar(), tRect(8, 8, 53, 13));
  for (int x = 8; x <= 53; ++x) {
    const char expected = x <= 8 + 22 ? kNormal : x <= 8 + 33 ? kWarning : kAlarm;
    EXPECT_EQ(r[10][x], expected) << x;
  }
}

TEST_F(BarGaugeDrawTest, LabelAboveAndPercentText) {
  tBarGauge& g = Make(60, 30);
  g.SetFont(31);
  g.SetText(tString::FromText("FUEL"));
  g.SetValue(60);
  EXPECT_RASTER(DrawIt(), kBarSolidLabelled);
  EXPECT_EQ(g.LabelHeight(), 6);

  // Below: the same bar, the label under it.
  g.SetLabelPosition(1);
  const tTextRaster below = DrawIt();
  EXPECT_EQ(g.InnerBar(), tRect(8, 8, 53, 17));
  // The bottom of the capitals on the gauge's last row.
  EXPECT_NE(below[30].find('#'), std::string::npos);
  EXPECT_EQ(below[31].find('#'), std::string::npos);
}

TEST_F(BarGaugeDrawTest, SegmentsRising) {
  tBarGauge& g = Make(24, 70);
  g.SetStyle(kBarSegmented);
  g.SetOrientation(kBarRising);
  g.SetSegmentCount(8);
  g.SetThresholdsOn(true);
  g.SetValue(80);
  g.SetPercentShown(false);
  EXPECT_RASTER(DrawIt(), kBarSegmentsRising);
}

TEST_F(BarGaugeDrawTest, ScaleRising) {
  tBarGauge& g = Make(30, 70);
  g.SetFont(31);
  g.SetStyle(kBarScale);
  g.SetOrientation(kBarRising);
  g.SetValue(40);
  EXPECT_RASTER(DrawIt(), kBarScaleRising);
}

TEST_F(BarGaugeDrawTest, FallingFillsFromTheTop) {
  tBarGauge& g = Make(24, 70);
  g.SetOrientation(kBarFalling);
  g.SetValue(50);
  g.SetPercentShown(false);
  const tTextRaster r = DrawIt();
  // Inner bar rows 8..63, 55 long: filled down to row 8 + 27.
  EXPECT_EQ(r[8 + 27][12], kNormal);
  EXPECT_EQ(r[8 + 29][12], '.');
}

TEST_F(BarGaugeDrawTest, HorizontalSegmentsAndScaleRunAlongTheBar) {
  tBarGauge& g = Make(80, 24);
  g.SetStyle(kBarSegmented);
  g.SetSegmentCount(5);
  g.SetValue(100);
  g.SetPercentShown(false);
  tTextRaster r = DrawIt();
  // Inner bar columns 8..73 (65 long): segments of 10 pixels, 13 apart.
  int segments = 0;
  for (int x = 8; x <= 73; ++x) segments += r[12][x] == '#' && r[12][x - 1] != '#';
  EXPECT_EQ(segments, 5);
  EXPECT_EQ(r[12][8], '#');
  EXPECT_EQ(r[12][18], '#');
  EXPECT_NE(r[12][19], '#');

  Make(80, 24);
  gauge_->SetStyle(kBarScale);
  gauge_->SetValue(50);
  gauge_->SetPercentShown(false);
  r = DrawIt();
  // The marker, 10 wide, stands at 8 + 32 across the bar's height.
  EXPECT_EQ(r[12][8 + 32 - 5], '2');  // its raised frame's left edge
  EXPECT_EQ(r[12][8 + 32 + 5], '4');  // and right edge
}

TEST_F(BarGaugeDrawTest, ValueOfZeroDrawsOnlyFramesAndLabel) {
  tBarGauge& g = Make(60, 30);
  g.SetText(tString::FromText("Oil"));
  g.SetValue(0);
  const tTextRaster zero = DrawIt();
  // A style that adds nothing draws the frames and label alone.
  tBarGauge& plain = Make(60, 30);
  plain.SetText(tString::FromText("Oil"));
  plain.SetStyle(7);
  plain.SetValue(50);
  EXPECT_RASTER(zero, DrawIt());
  for (int style : {kBarSolid, kBarSegmented, kBarScale}) {
    tBarGauge& neg = Make(60, 30);
    neg.SetText(tString::FromText("Oil"));
    neg.SetStyle(style);
    neg.SetValue(-20);
    EXPECT_RASTER(DrawIt(), zero);
  }
}

TEST_F(BarGaugeDrawTest, ValueAboveHundredFillsTheWholeBar) {
  for (int orientation : {kBarHorizontal, kBarRising, kBarFalling}) {
    for (int style : {kBarSolid, kBarSegmented}) {
      tBarGauge& full = Make(40, 60);
      full.SetOrientation(orientation);
      full.SetStyle(style);
      full.SetPercentShown(false);
      full.SetValue(100);
      const tTextRaster at100 = DrawIt();
      tBarGauge& over = Make(40, 60);
      over.SetOrientation(orientation);
      over.SetStyle(style);
      over.SetPercentShown(false);
      over.SetValue(250);
      SCOPED_TRACE(::testing::Message() << "orientation " << orientation << " style " << style);
      EXPECT_RASTER(DrawIt(), at100);
    }
  }
}

TEST_F(BarGaugeDrawTest, WideLabelWidensTheGaugeForGood) {
  tBarGauge& g = Make(20, 30);
  // A font that fitting never changes keeps the label at its width.
  g.SetFont(31);
  g.SetText(tString::FromText("PRESSURE"));
  ASSERT_GT(g.TextWidth(), 20);
  DrawIt();
  EXPECT_EQ(g.Width(), g.TextWidth());
  EXPECT_EQ(g.X2(), 1 + g.TextWidth() - 1);
  g.SetText(tString::FromText("P"));
  DrawIt();
  EXPECT_GT(g.Width(), 20);
}

TEST_F(BarGaugeDrawTest, DrawAtMovesAndClips) {
  NewCanvas(60, 50);
  const tTextRaster before = Read();
  tBarGauge g(0, PackPoint(30, 20), canvas_);
  g.SetValue(70);
  g.DrawAt(true, PackPoint(10, 12));
  EXPECT_EQ(g.GetRect(), tRect(10, 12, 39, 31));
  EXPECT_EQ(g.Width(), 30);
  const tTextRaster after = Read();
  bool drew = false;
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 60; ++x) {
      const bool inside = x >= 10 && x <= 40 && y >= 12 && y <= 32;
      if (!inside) {
        ASSERT_EQ(after[y][x], before[y][x]) << x << "," << y;
      }
      drew |= after[y][x] != before[y][x];
    }
  EXPECT_TRUE(drew);
}

TEST_F(BarGaugeDrawTest, GaugesTooSmallForTheirFrames) {
  for (int w : {0, 1, 14, 16, 19}) {
    for (int h : {0, 1, 14, 16, 17}) {
      for (int style = 0; style < 4; ++style) {
        for (int orientation = 0; orientation < 3; ++orientation) {
          for (int16_t segments : {int16_t{0}, int16_t{-3}, int16_t{20}, int16_t{500}}) {
            if (style != kBarSegmented && segments != 20) continue;
            NewCanvas(40, 40);
            const tTextRaster before = Read();
            tBarGauge g(0, PackPoint(w, h), canvas_);
            g.SetStyle(style);
            g.SetOrientation(orientation);
            g.SetSegmentCount(segments);
            g.SetThresholdsOn(true);
            g.SetValue(60);
            g.DrawAt(true, PackPoint(10, 10));
            const tTextRaster after = Read();
            SCOPED_TRACE(::testing::Message() << w << " x " << h << " style " << style
                                              << " orientation " << orientation);
            for (int y = 0; y < 40; ++y)
              for (int x = 0; x < 40; ++x)
                if (x < 10 || y < 10 || x > 10 + w || y > 10 + h) {
                  ASSERT_EQ(after[y][x], before[y][x]) << x << "," << y;
                }
          }
        }
      }
    }
  }
}

}  // namespace
