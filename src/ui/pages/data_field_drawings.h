#pragma once
// The drawings of the data fields: the course deviation bar of the "CDI
// Graphic" field, the steering arrow of the "Dest. Arrow" field and the
// battery gauge of the data pane's battery window. Colours are given as
// (canvas colour slot, scheme colour); each routine leaves the slots it
// names set as it says.
//
// The bar and the arrow are written once for any canvas-like painter (the
// tCanvas calls they make, with the same signatures), so that a test can
// record their calls; DrawCdiBar and DrawSteeringArrow are the tCanvas forms.
//
// No lock: a canvas is drawn on by one task at a time.

#include <cstdint>

#include "graphics/canvas.h"
#include "kernel/string.h"
#include "ui/pages/layer.h"

namespace ui::pages {

// ---- Course deviation bar ------------------------------------------------------------------

// The needle's offset from the bar's centre in pixels for a cross-track
// error (nautical miles, negative left of the course line) and the bar's
// full scale (the off-course alarm distance): -XTE / scale x pixelsAtFullScale,
// to the nearest pixel, the needle right of the centre while the unit is
// left of the line. A scale of 0 (the alarm distance the alarm screen
// accepts) puts the needle at full scale on its side, or at the centre for
// no error; a deflection beyond twice full scale is held there (the bar
// shows it off scale either way). A NaN error or scale gives the centre.
int32_t CdiDeflection(double crossTrack, double scale, double pixelsAtFullScale);

inline constexpr int kCdiDotRadius = 3;
inline constexpr int kCdiRingRadius = 5;
inline constexpr int kCdiRightArrowImage = 10;
inline constexpr int kCdiLeftArrowImage = 11;

// The bar with its centre at x and its top at y, w x h pixels, deflection d
// (positive: needle right of the centre). Six dots, a centre mark and a
// vertical needle; a needle off scale becomes a short line and an arrow at
// the bar's end on its side, and the outer dot of that side is left out.
// Leaves slot 0 = 7 and slot 5 = 6.
template <typename tPainter>
void PaintCdiBar(tPainter& canvas, int x, int y, int w, int h, int d, bool ringed) {
  canvas.SetColor(0, 7);
  const int q = w / 2;
  const int cy = y + h / 2;
  // Integer halving toward zero keeps one more pixel on the left of an odd
  // width: -w / 2 rounded down.
  const int leftLimit = w % 2 == 0 ? -q : -q - 1;
  const bool offRight = d > q;
  const bool offLeft = d < leftLimit;
  auto ring = [&](int cx) {
    if (!ringed) return;
    canvas.SetColor(0, 8);
    canvas.DrawCircle(cx, cy, kCdiRingRadius, 1);
    canvas.SetColor(0, 7);
  };
  auto dot = [&](int cx) {
    canvas.DrawCircle(cx, cy, kCdiDotRadius, 3);
    ring(cx);
  };
  for (int i = 1; i <= 3; ++i) {
    const int f = (q * i) / 3;
    if (i < 3 || !offRight) dot(x + f);
    if (i < 3 || !offLeft) dot(x - f);
  }
  canvas.SetColor(5, 7);
  canvas.DrawCircle(x, cy, kCdiDotRadius, 2);
  ring(x);
  canvas.SetColor(5, 6);
  canvas.SetColor(0, 7);
  if (offRight) {
    canvas.DrawLine(x + q - 6, cy, x + q, cy, 2, true, 0);
    canvas.DrawImage(x + q + 1, cy, kCdiRightArrowImage, tImagePlace::kAnchor, tImageHalo::kNone);
  } else if (offLeft) {
    canvas.DrawLine(x - q + 6, cy, x - q, cy, 2, true, 0);
    canvas.DrawImage(x - q - 1, cy, kCdiLeftArrowImage, tImagePlace::kAnchor, tImageHalo::kNone);
  } else {
    canvas.DrawLine(x + d, y, x + d, y + h - 1, 2, true, 0);
  }
  canvas.SetColor(0, 7);
}

// The unused byte of the bar's callers is not taken.
inline void DrawCdiBar(tCanvas& canvas, int x, int y, int w, int h, int d, bool ringed) {
  PaintCdiBar(canvas, x, y, w, h, d, ringed);
}

// ---- Steering arrow ----------------------------------------------------------------------

// The two halves of the arrow, about its centre, tip up: the right half and
// the left half. q is half the arrow's width.
struct tArrowHalves {
  tPoint right[3];
  tPoint left[3];
};
tArrowHalves SteeringArrowHalves(int q);
// The angle brought into 0..359 by one turn either way.
int SteeringArrowAngle(int angle);

// The "Dest. Arrow" drawing: an arrow of size s pointing at angle degrees
// (clockwise from up), centred on (x, y + q/8) with q half its width; both
// halves haloed (polygon mode 5) in raw grey 15, then filled and outlined
// (mode 3) in raw grey 0. Leaves slot 7 = 1 and slot 5 = 6.
template <typename tPainter>
void PaintSteeringArrow(tPainter& canvas, int angle, int x, int y, int size) {
  const int a = SteeringArrowAngle(angle);
  const int q = static_cast<int>(size * 0.894427191) >> 1;
  const tPoint centre{static_cast<int16_t>(x), static_cast<int16_t>(y + (q >> 3))};
  const tArrowHalves halves = SteeringArrowHalves(q);
  canvas.SetColorValue(5, 0);
  canvas.SetColorValue(0, 0);
  canvas.SetColorValue(7, 15);
  for (int mode : {5, 3}) {
    canvas.DrawPolygon(halves.right, mode, a, centre, 1, 0);
    canvas.DrawPolygon(halves.left, mode, a, centre, 1, 0);
  }
  canvas.SetColor(7, 1);
  canvas.SetColor(5, 6);
}

inline void DrawSteeringArrow(tCanvas& canvas, int angle, int x, int y, int size) {
  PaintSteeringArrow(canvas, angle, x, y, size);
}

// ---- Battery gauge -----------------------------------------------------------------------

// A battery reading (hundredths of a volt: 200 empty, 290 full) as a gauge
// between the two corners, lying when it is at least as wide as high, else
// upright, with the terminal at the left or the top. The charge bar grows
// from the far end; above full the terminal is drawn filled. Leaves slot 0 = 7
// and slot 5 = 6.
void DrawBatteryGauge(tCanvas& canvas, int32_t reading, int x0, int y0, int x1, int y1);

}  // namespace ui::pages
