/*
 * Works out the pixel geometry of the field drawings and paints the battery gauge. The arrow
 * painter calls the angle and halves functions itself, while the bar painter takes a deflection
 * already in pixels. The gauge computes and draws in one pass.
 */
#include "ui/pages/data_field_drawings.h"

#include <algorithm>
#include <cmath>

#include "kernel/numeric.h"

namespace ui::pages {

namespace {

// The needle goes no further than this many full scales: the bar shows
// anything past one as off scale.
constexpr double kHeldScales = 2.0;

constexpr int kGaugeFont = 20;
constexpr int32_t kEmptyReading = 200;
constexpr int32_t kReadingSpan = 90;  // 290 is full

tPoint At(int x, int y) {
  return {static_cast<int16_t>(x), static_cast<int16_t>(y)};
}

}  // namespace

int32_t CdiDeflection(double crossTrack, double scale, double pixelsAtFullScale) {
  if (std::isnan(crossTrack) || std::isnan(scale) || std::isnan(pixelsAtFullScale)) return 0;
  double ratio;
  if (scale == 0) {
    ratio = crossTrack > 0 ? -1.0 : crossTrack < 0 ? 1.0 : 0.0;
  } else {
    // An error of -0.1 on a scale of 0.25 with 50 pixels gives a ratio of 0.4, so 20 pixels to the
    // right. The absolute value keeps a negative scale from swapping the sides.
    ratio = std::clamp(-crossTrack / std::fabs(scale), -kHeldScales, kHeldScales);
  }
  const double pixels = ratio * pixelsAtFullScale;
  // Infinity over infinity passes the clamp as NaN, so the product is tested before it is rounded
  // to an integer.
  if (!std::isfinite(pixels)) return 0;
  return RoundToInt(pixels);
}

// Both halves share the tip and the notch, so they meet along the centre line. For q = 10 the tip
// is at -12, the wings at 8 and the notch at 4.
tArrowHalves SteeringArrowHalves(int q) {
  // Eighths as arithmetic shifts of the products.
  const int tip = -1 - ((9 * q) >> 3);
  const int wing = (7 * q) >> 3;
  const int notch = ((3 * q) >> 3) + 1;
  return {{At(0, tip), At(q, wing), At(0, notch)}, {At(0, notch), At(-q, wing), At(0, tip)}};
}

int SteeringArrowAngle(int angle) {
  if (angle >= 360) angle -= 360;
  if (angle < 0) angle += 360;
  return angle;
}

void DrawBatteryGauge(tCanvas& canvas, int32_t reading, int x0, int y0, int x1, int y1) {
  const int w = x1 - x0;
  const int h = y1 - y0;
  const bool lying = w >= h;
  // Wide, so that no reading can overflow.
  const int64_t percent = (int64_t{reading} - kEmptyReading) * 100 / kReadingSpan;
  const int length = lying ? w - w / 10 : h - h / 10;
  // A reading of 245 is 50 percent; lying in 60 x 20 pixels, the body is 54 long and the bar 26.
  const int64_t fill = percent > 100 ? length - 2 : (int64_t{length} - 2) * percent / 100;
  const int terminalStyle = percent > 100 ? 21 : 14;
  const int f = static_cast<int>(std::clamp<int64_t>(fill, -1, length));
  canvas.SetColor(0, 7);
  canvas.SetColor(5, 4);
  canvas.SelectFont(kGaugeFont);
  const tString plus = tString::FromText("+");
  const tString minus = tString::FromText("-");
  if (lying) {
    canvas.DrawRect(x0, y0 + h / 4, x0 + w / 10, y1 - h / 4, terminalStyle);
    canvas.DrawRect(x0 + w / 10, y0, x1, y1, 14);
    if (f > 0) canvas.DrawRect(x1 - f - 1, y0 + 1, x1 - 1, y1 - 1, 0);
    canvas.DrawText(x0 + w / 10 + 3, y0 + h / 2, plus, 2, 0);
    canvas.DrawText(x1 - 3, y0 + h / 2, minus, 66, 0);
  } else {
    canvas.DrawRect(x0 + w / 4, y0, x1 - w / 4, y0 + h / 10, terminalStyle);
    canvas.DrawRect(x0, y0 + h / 10, x1, y1, 14);
    if (f > 0) canvas.DrawRect(x0 + 1, y1 - f - 1, x1 - 1, y1 - 1, 0);
    canvas.DrawText(x0 + w / 2 + 1, y0 + h / 10 + 3, plus, 1, 0);
    canvas.DrawText(x0 + w / 2 + 1, y1 - 3, minus, 129, 0);
  }
  canvas.SetColor(5, 6);
}

}  // namespace ui::pages
