// Writes gauge_sheet.bmp into the build folder: every bar gauge style and
// orientation, both shaded bar styles and a range of dials (each needle
// style, compact faces in both colour sets, a window with boxed numbers,
// letter scales, thousands, a reversed scale, the caption positions), for a
// person to look at.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "control_image_fixture.h"
#include "host/bmp_writer.h"
#include "ui/controls/bar_gauge.h"
#include "ui/controls/dial_gauge.h"
#include "ui/controls/shaded_bar.h"

using namespace ui::controls;

namespace {

constexpr int kSheetWidth = 560;  // a multiple of 4: BMP rows need no padding
constexpr int kSheetHeight = 520;

class GaugeSheetTest : public ControlImageTest {
 protected:
  // The canvas as a 16-grey BMP, top row first.
  bool WriteSheet(const std::string& path) const {
    const tTextRaster r = Read();
    // One byte per pixel, holding a palette index: "#" is 0, "." is 15, and other characters are
    // read as a hex digit, so "a" would give 10.
    std::vector<uint8_t> pixels;
    for (const auto& row : r)
      for (char c : row)
        pixels.push_back(static_cast<uint8_t>(c == '#' ? 0
                                              : c == '.'
                                                  ? 15
                                                  : std::stoi(std::string(1, c), nullptr, 16)));
    std::vector<uint8_t> palette;
    for (int i = 0; i < 16; ++i) {
      // Multiplying by 17 spreads 16 steps over the full byte, from 0 to 15 * 17 = 255. The three
      // colour bytes are equal, so their order in the entry makes no difference.
      const uint8_t g = static_cast<uint8_t>(i * 17);
      palette.insert(palette.end(), {g, g, g, 0});
    }
    // The row count goes before the column count. r[0] needs a raster with at least one row, so a
    // canvas must have been made.
    return WriteBmpFile(path.c_str(), pixels.data(), static_cast<int32_t>(r.size()),
                        static_cast<int32_t>(r[0].size()), 8, palette.data(), 16);
  }

  // Whether anything was drawn in the box.
  bool Drew(const tTextRaster& r, int x, int y, int w, int h) const {
    // Rows are the first index. There is no bounds check, so the box has to lie inside the sheet,
    // and one filled purely with the background "." counts as not drawn.
    for (int j = y; j < y + h; ++j)
      for (int i = x; i < x + w; ++i)
        if (r[j][i] != '.') return true;
    return false;
  }

  void Bar(int x, int y, int w, int h, int32_t style, int32_t orientation, int16_t value,
           const char* label, bool thresholds) {
    // The gauge lasts for this call alone. Its pixels stay on the canvas, and its box is noted for
    // the check at the end of the test.
    tBarGauge g(0, PackPoint(w, h), canvas_);
    g.SetStyle(style);
    g.SetOrientation(orientation);
    g.SetValue(value);
    g.SetThresholdsOn(thresholds);
    if (style == kBarSegmented) g.SetSegmentCount(10);
    // The upright bars pass a null label and get no text set.
    if (label) g.SetText(tString::FromText(label));
    g.DrawAt(true, PackPoint(x, y));
    boxes_.push_back({x, y, w, h});
  }

  void Shaded(int x, int y, int16_t style, int16_t value) {
    tShadedBar b(PackPoint(x, y), PackPoint(41, 50), canvas_);
    b.SetStyle(style);
    b.SetValue(value);
    // The clip corners are inclusive, so x + 40 and y + 49 enclose the 41 by 50 pixels of the bar.
    canvas_->SetClipRect(x, y, x + 40, y + 49);
    b.Draw(true);
    boxes_.push_back({x, y, 41, 50});
  }

  void Dial(int x, int y, const tGaugeSpec& spec, float value, int font = 8) {
    tDial d(PackPoint(100, 100), canvas_);
    // Each dial on the sheet is set up in this order: font, canvases from the spec, value, then
    // drawing.
    d.SetFont(font);
    d.CreateCanvases(spec);
    d.SetValue(value);
    // Shaded leaves the clip on its own small box, so it is opened to the whole sheet before a
    // dial is drawn elsewhere.
    canvas_->SetClipRect(0, 0, kSheetWidth - 1, kSheetHeight - 1);
    d.DrawAt(PackPoint(x + d.UsedOffset().x, y + d.UsedOffset().y));
    boxes_.push_back({x, y, 100, 100});
  }

  struct tBox {
    int x, y, w, h;
  };
  // Filled by the drawing helpers, and by hand for dials drawn without them; anything missing here
  // would escape the final check.
  std::vector<tBox> boxes_;
};

tGaugeSpec DialSpec(int32_t start, int32_t end, int32_t minimum, int32_t maximum, int32_t step,
                    int32_t major) {
  // Sets the scale alone. Captions, bands, needle and colours stay as the constructor leaves them
  // until the caller changes them.
  tGaugeSpec s(0);
  s.startAngle = start;
  s.endAngle = end;
  s.minimum = minimum;
  s.maximum = maximum;
  s.tickStep = step;
  s.majorInterval = major;
  return s;
}

TEST_F(GaugeSheetTest, WritesTheGaugeSheet) {
  // The helpers draw straight on canvas_, so it has to exist before the first of them is called.
  NewCanvas(kSheetWidth, kSheetHeight);

  // Bar gauges: horizontal in each style, then rising and falling.
  Bar(10, 10, 120, 40, kBarSolid, kBarHorizontal, 90, "Solid", true);
  Bar(140, 10, 120, 40, kBarSegmented, kBarHorizontal, 65, "Segments", true);
  Bar(270, 10, 120, 40, kBarScale, kBarHorizontal, 40, "Scale", false);
  Bar(400, 10, 120, 40, kBarSolid, kBarHorizontal, 0, "Empty", false);
  int x = 10;
  // Six bars 40 wide with a gap of 10 start at 10 and end at 299, clear of the shaded bars from
  // 320 on.
  for (int32_t orientation : {kBarRising, kBarFalling}) {
    for (int32_t style : {kBarSolid, kBarSegmented, kBarScale}) {
      Bar(x, 60, 40, 120, style, orientation, 80, nullptr, true);
      x += 50;
    }
  }

  // Shaded bars: the wedge and the blocks at a low, middle and high value.
  x = 320;
  for (int16_t style : {kShadedWedge, kShadedBlocks}) {
    for (int16_t value : {2, 5, 9}) {
      Shaded(x, style == kShadedWedge ? 60 : 120, style, value);
      x += 50;
    }
    // The second style has a row of its own at y 120, below the wedges, which end at 109, so x
    // goes back to the left.
    x = 320;
  }

  // Dials.
  tGaugeSpec s = DialSpec(225, 135, 0, 100, 5, 25);
  s.caption1 = tString::FromText("Speed");
  s.caption2 = tString::FromText("kt");
  s.captionPosition = kCaptionBelow;
  // The three band arrays belong together by index. Bands 0 and 2 meet at 80, which puts the
  // border between two bands on the sheet.
  s.bandOn[0] = 1;
  s.bandFrom[0] = 60;
  s.bandTo[0] = 80;
  s.bandOn[2] = 1;
  s.bandFrom[2] = 80;
  s.bandTo[2] = 100;
  // The value grows with the style, 35, 50, 65 and 80, so the four needles point in different
  // directions.
  for (int style = 0; style < 4; ++style) {
    s.needleStyle = style;
    Dial(10 + 110 * style, 190, s, 35 + 15 * style);
  }
  // The same spec is reused, so the captions and bands carry over to this dial and, together with
  // the compact setting, to the next.
  s.needleStyle = 1;
  s.compact = 1;
  Dial(450, 190, s, 70);

  s.colourSet = 1;
  s.needleStyle = 2;
  Dial(10, 300, s, 55);

  tGaugeSpec fuel = DialSpec(270, 90, 0, 100, 25, 50);
  fuel.compact = 1;
  fuel.window = 1;
  fuel.boxedNumbers = 1;
  fuel.letterSet = 1;
  Dial(120, 300, fuel, 30, 1);

  // A full circle: both ends of the scale, 0 and 360, fall on the same angle.
  tGaugeSpec compass = DialSpec(0, 360, 0, 360, 30, 90);
  compass.compact = 1;
  compass.letterSet = 4;
  compass.needleStyle = 3;
  Dial(230, 300, compass, 120, 1);

  tGaugeSpec rpm = DialSpec(240, 120, 0, 8000, 500, 1000);
  rpm.caption1 = tString::FromText("RPM");
  // The band runs to 9000 on a scale that ends at 8000, so the sheet shows how a band past the end
  // is drawn.
  rpm.bandOn[5] = 1;
  rpm.bandFrom[5] = 6500;
  rpm.bandTo[5] = 9000;
  Dial(340, 300, rpm, 3100, 1);

  // A copy of the previous spec, so its caption and overlong band come along.
  tGaugeSpec kind2 = rpm;
  kind2.kind = kGaugeKindThousands;
  kind2.majorInterval = 2000;
  kind2.compact = 1;
  kind2.colourSet = 1;
  Dial(450, 300, kind2, 5200, 1);

  tGaugeSpec reversed = DialSpec(90, 270, -40, 40, 10, 20);
  reversed.reversed = 1;
  reversed.caption1 = tString::FromText("Trim");
  reversed.captionPosition = kCaptionRight;
  Dial(10, 410, reversed, 10, 1);

  tGaugeSpec left = DialSpec(315, 45, 0, 10, 1, 5);
  left.caption1 = tString::FromText("Depth");
  left.captionPosition = kCaptionLeft;
  left.compact = 1;
  Dial(120, 410, left, 7, 1);

  // Minimum and maximum are equal, so placing the needle has to cope with a range of zero.
  tGaugeSpec empty = DialSpec(225, 135, 50, 50, 5, 25);
  empty.compact = 1;
  Dial(230, 410, empty, 50);

  // Dials too small for their layout still draw something.
  int small = 340;
  // The dials start at 340, 355, 377 and 407, so the largest ends at 446, just before the readout
  // dial at 455. They rely on the clip left open by the last call of Dial.
  for (int size : {9, 16, 24, 40}) {
    tDial d(PackPoint(size, size), canvas_);
    d.SetFont(30);
    tGaugeSpec t = DialSpec(225, 135, 0, 100, 10, 50);
    t.compact = 1;
    d.CreateCanvases(t);
    d.SetValue(60);
    d.DrawAt(PackPoint(small, 420));
    boxes_.push_back({small, 420, size, size});
    small += size + 6;
  }

  // A compact dial with the digit readout below its hub.
  tGaugeSpec depth = DialSpec(225, 135, 0, 200, 10, 50);
  depth.compact = 1;
  depth.colourSet = 1;
  // Drawn without the helper, since the dial object must still exist for the digit readout.
  tDial readout(PackPoint(100, 100), canvas_);
  readout.SetFont(1);
  readout.CreateCanvases(depth);
  readout.SetValue(123.4f);
  readout.DrawAt(PackPoint(455, 410));
  // Comes after DrawAt so that the digits lie over the face; 50 is half the dial's width and 72
  // places them below its middle.
  readout.DrawDigitReadout(*canvas_, 455 + 50, 410 + 72);
  boxes_.push_back({455, 410, 100, 100});

  // Read once everything is drawn, so a single raster serves all the boxes.
  const tTextRaster r = Read();
  for (const tBox& b : boxes_)
    EXPECT_TRUE(Drew(r, b.x, b.y, b.w, b.h)) << "nothing at " << b.x << "," << b.y;

  const std::string path = std::string(UNIT_BINARY_DIR) + "/gauge_sheet.bmp";
  ASSERT_TRUE(WriteSheet(path));
  FILE* f = std::fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  std::fseek(f, 0, SEEK_END);
  const long size = std::ftell(f);
  std::fclose(f);
  // File header, info header, 16 palette entries of 4 bytes and one byte per pixel: 14 + 40 + 64 +
  // 291200 = 291318. The sum holds because rows of 560 bytes need no padding. It proves the size,
  // while the picture itself is left to the eye.
  EXPECT_EQ(size, 14 + 40 + 16 * 4 + kSheetWidth * kSheetHeight);
}

}  // namespace
