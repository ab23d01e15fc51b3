// The navigation page's two presentations, drawn from its layout values,
// its flags and its shown snapshot, and the newest track segment the rose
// adds to the small map's surface.
#include <cmath>

#include "graphics/text_layout.h"
#include "kernel/mutex.h"
#include "kernel/numeric.h"
#include "kernel/unit_factors.h"
#include "ui/pages/data_field_state.h"
#include "ui/pages/map_page_neighbours.h"
#include "ui/pages/map_position_marker.h"
#include "ui/pages/navigation_page.h"
#include "userdata/default_names.h"

namespace ui::pages {

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;
// Equals kFarAlongTrack, the value toWaypointPx starts with, so PaintRose's test against it leaves
// the waypoint image out until a snapshot supplies a real distance.
constexpr double kNear = 999999;

// Canvas styles and placement flags.
constexpr int kPlainFill = 0;
constexpr int kFramedFill = 21;
constexpr int kFilledCircle = 3;
constexpr int kSmallCircle = 2;
constexpr int kOutlineEllipse = 5;
constexpr int kSolidLine = 2;
constexpr int kMarkedLine = 8;
constexpr int kPatternLine = 5;
constexpr int kTrailPatternLine = 6;
constexpr int kUpperScaleLine = 17;
constexpr int kLowerScaleLine = 18;
constexpr int kSolidPolygon = 1;
constexpr int kOutlinedPolygon = 4;
constexpr int kCentred = 129;
constexpr int kFromStart = 128;
constexpr int kCentredBoth = 513;
constexpr int kQuestionFlags = 1537;
constexpr int kValueFlags = 1;
constexpr int kTopLeftFlags = 2048;
constexpr int kTopRightFlags = 2112;

// Images of the display's list.
constexpr int kWaypointImage = 191;
constexpr int kMarkBottom = 192, kMarkLowerRight = 193, kMarkLowerLeft = 194;
constexpr int kMarkUpperRight = 195, kMarkUpperLeft = 196, kMarkRight = 197;
constexpr int kMarkLeft = 198, kMarkTop = 199;

constexpr uint16_t kSolidTrail = 0xFFFF;

// Both shapes have their tip at (0, 0) and their body below it, so unrotated they point up. The
// position given to DrawPolygon is therefore where the tip lands.
const tPoint kToFromTriangle[3] = {{0, 0}, {10, 13}, {-10, 13}};
const tPoint kPointer[3] = {{0, 0}, {10, 10}, {-10, 10}};

// Rounds halves away from zero, so 2.5 gives 3 and -2.5 gives -3. The cast needs a finite value
// that fits an int.
int Round(double v) {
  return static_cast<int>(v < 0 ? v - 0.5 : v + 0.5);
}

// A value that is not finite becomes 0, as Round cannot convert it. Nothing is wrapped: a full
// turn gives 360, not 0.
int WholeDegrees(double radians) {
  return std::isfinite(radians) ? Round(radians * kDegreesPerRadian) : 0;
}

tString Text(tNavText text, int32_t language) {
  return NavigationPageText(text, language);
}

int TextWidth(int font, const tString& text) {
  tTextSize size;
  GetTextExtent(font, text, &size);
  return size.width;
}

// A point at angle t (clockwise from up) and distance q from (x, y).
tPoint Polar(int x, int y, double t, double q) {
  // Screen y grows downwards, hence the minus on the cosine: t = 0 gives (x, y - q) and a quarter
  // turn gives (x + q, y).
  return tPoint{static_cast<int16_t>(Round(x + q * std::sin(t))),
                static_cast<int16_t>(Round(y - q * std::cos(t)))};
}

// The same on whole degrees, through the integer sine and cosine.
tPoint PolarDegrees(int x, int y, int degrees, int q) {
  // The integer sine and cosine are scaled by 65536. Angles arrive unreduced: a card rotation of
  // 350 with label 35 asks for 700 degrees.
  return tPoint{static_cast<int16_t>(x + Round(q * IntSinDeg(degrees) / 65536.0)),
                static_cast<int16_t>(y - Round(q * IntCosDeg(degrees) / 65536.0))};
}

void Image(tCanvas& c, int x, int y, int index) {
  c.DrawImage(x, y, index, tImagePlace::kAnchor, tImageHalo::kNone);
}

// A course line: along (sin t, -cos t) through the centre shifted by
// offset along (cos t, sin t), half as long as half.
void CourseLine(tCanvas& c, int cx, int cy, double t, double offset, double half, int style) {
  // The shift is at right angles to the line, so with t = 0 a positive offset moves it right. With
  // offset 10 and half 50 it runs from (cx + 10, cy + 50) up to (cx + 10, cy - 50), tail first and
  // head last.
  const double s = std::sin(t), k = std::cos(t);
  const double mx = cx + offset * k, my = cy + offset * s;
  c.DrawLine(Round(mx - half * s), Round(my + half * k), Round(mx + half * s),
             Round(my - half * k), style, true, 0);
}

tString CrossTrackText(double crossTrack, double factor) {
  // The letter carries the sign, so the number is formatted from the absolute value. Zero counts
  // as R, and a value that is not finite shows dashes. For example, -0.5 with a factor of 2
  // formats 1.0 and adds L.
  if (!std::isfinite(crossTrack)) return tString::FromText("---");
  tString text = FormatNumber(std::fabs(crossTrack) * factor, 3, 2);
  text.Append(tString::FromText(crossTrack >= 0 ? " R" : " L"));
  return text;
}

}  // namespace

void tNavigationPage::Paint() {
  tCanvas* canvas = Canvas();
  if (!canvas) return;
  if (DeviationPresentation()) {
    PaintDeviation(*canvas);
  } else {
    PaintRose(*canvas);
  }
  // The strip redraws after the presentation, because both presentations fill areas of the page
  // and would paint over fields drawn earlier.
  if (tDialog* strip = dataStrip.Get()) strip->HandleEvent(kEventRedrawInactive);
  canvas->SetColor(1, 7);
  canvas->SetColor(5, 6);
}

// The marker at the card's centre, a "?" on it without a fix, and the top
// and upper diagonal marks both presentations share.
void tNavigationPage::DrawCentre(tCanvas& c, int cx, int cy) {
  DrawPositionMarker(c, tPoint{0, 0}, tPoint{static_cast<int16_t>(cx), static_cast<int16_t>(cy)},
                     0, false, shown.mapView.Get(), 2, 0, operatingMode);
  if (!shown.fixValid) {
    c.SelectFont(10);
    c.SetColor(1, 65);
    c.SetColor(2, 66);
    c.DrawText(cx, cy, tString::FromText("?"), kQuestionFlags, 0);
  }
  // The top mark takes its distance from a y offset, while the diagonals use one x offset on both
  // axes and so sit at 45 degrees. With m = 80 and g = 57 the upper left mark is at (cx - 57, cy -
  // 57).
  const int m = markOffsets[0].y, g = markOffsets[2].x;
  Image(c, cx, cy - m, kMarkTop);
  Image(c, cx - g, cy - g, kMarkUpperLeft);
  Image(c, cx + g, cy - g, kMarkUpperRight);
}

// Paints from back to front: card disc, deviation bar and dots, pointers, centre marker and marks,
// card labels, boxes, destination name. Directions come from the snapshot as angles clockwise from
// up. The clip is narrowed for some steps and must be back at the page before the next one.
void tNavigationPage::PaintDeviation(tCanvas& c) {
  const int32_t language = Language();
  const int W = Width();
  const int left = X(), top = Y(), right = Right(), bottom = Bottom();
  const int cx = left + (W - 1) / 2, cy = top + centreOffsetY;
  const int r = cardRadiusX, d = cardDiameter;
  const tNavSnapshot& s = shown;

  c.SetColor(5, 6);
  c.DrawRect(left, top, right, bottom, kPlainFill);
  c.SetClipRect(left, top, right, bottom);
  c.SetColor(0, 73);
  c.SetColor(5, 78);
  c.DrawCircle(cx, cy, r, kFilledCircle);

  const double course = s.relCourse;
  const double sc = std::sin(course), cc = std::cos(course);
  if (s.navigating && !s.anchorAlarmOn && !s.manOverboard) {
    // k is the bar's travel in pixels either side of the centre, and deviation is a fraction of it
    // here, whereas PaintRose takes the same field as pixels. With d = 165, k is 50: a deviation
    // of 0.5 moves the bar 25 pixels and anything beyond 1 holds it at the outer dot. A card under
    // 65 pixels gets no travel.
    int k = (d - 65) / 2;
    if (k < 0) k = 0;
    double off = k * s.deviation;
    if (off > k) off = k;
    if (off < -k) off = -k;
    c.SetClipRect(cx - r, cy - r, cx + r, cy + r);
    // Half the bar's length. On a wide page d = 164 gives 32 pixels; on a narrow one the division
    // is in whole numbers, so d = 100 gives 15.
    const double L = W >= 180 ? 0.2 * (d - 4) : static_cast<double>((d - 5) / 6);
    c.SetColor(0, 74);
    c.SetLineEndSize(4);
    CourseLine(c, cx, cy, course, off, L, kMarkedLine);
    c.SetColor(5, 76);
    // Three dots on each side, on the line at right angles to the course. With k = 50 they sit
    // about 17, 33 and 50 pixels out, the last at the end of the bar's travel.
    for (int n = 1; n <= 3; ++n) {
      const double q = n * k / 3.0;
      c.DrawCircle(Round(cx + q * cc), Round(cy + q * sc), 2, kSmallCircle);
      c.DrawCircle(Round(cx - q * cc), Round(cy - q * sc), 2, kSmallCircle);
    }
    // The scale beside the outer dot on the side away from the bar.
    const int side = off <= 0 ? 3 : -3;
    // Moves the label back towards the course's tail, clear of the dots. When the course lies
    // nearer horizontal that shift is mostly sideways, along the text's width, so it is 20 pixels
    // instead of 14.
    const double back = std::fabs(cc) < std::fabs(sc) ? 20 : 14;
    // Eight ninths of the way to the outer dot: with k = 54 the label is 48 pixels from the
    // centre, on the side the sign of side selects.
    const double q = side * k / 3.0 * 8.0 / 9.0;
    const int bx = Round(cx + q * cc - back * sc);
    const int by = Round(cy + q * sc + back * cc);
    tTextSize size;
    GetTextExtent(18, s.scaleText, &size);
    // The filled box is fitted to the measured text and hides what lies under it. A text 18 pixels
    // high gives a half height of (18 - 6) / 2 + 2 = 8.
    const int hw = size.width / 2 + 2, hh = (size.height - 6) / 2 + 2;
    c.SetColor(5, 6);
    c.DrawRect(bx - hw, by - hh, bx + hw, by + hh, kPlainFill);
    c.SelectFont(18);
    // Centred on the box in slot 1's colour: with the emphasis flag (4) the
    // text would take a selection's slot instead, which nothing here sets.
    c.SetColor(1, 7);
    c.DrawText(bx, by, s.scaleText, kCentredBoth, 0);
  }

  tString prefix = tString::FromText("To: ");
  if (s.navigating) {
    // TO/FROM: 25 pixels out along the course, or behind and turned about
    // once the destination is passed.
    const bool from = s.alongTrack < 0;
    // An along-track value of exactly 0 still counts as TO. The prefix is kept for the destination
    // line further down.
    if (from) prefix = tString::FromText("Fr: ");
    const double t = from ? course + M_PI : course;
    const tPoint mark = Polar(cx, cy, t, 25);
    c.SetColor(0, 7);
    c.DrawPolygon(kToFromTriangle, kSolidPolygon, WholeDegrees(t), mark, 1, 0);
    c.SetColor(0, 10);
    c.DrawPolygon(kPointer, kSolidPolygon, WholeDegrees(s.relBearing),
                  Polar(cx, cy, s.relBearing, r - 20), 1, 0);
    const tPoint arrow = Polar(cx, cy, course, r - 22);
    c.SetColor(5, 76);
    c.SetColor(0, 77);
    c.DrawPolygon(kPointer, kOutlinedPolygon, WholeDegrees(course), arrow, 1, 0);
    c.SetLineEndSize(4);
    // The arrow's shaft is cut out of the vector from centre to tip. With the tip 50 pixels out,
    // the head part runs from 45 to 30 and the tail part from 30 to 50 on the opposite side,
    // leaving the middle free for the deviation bar. Multiplying before dividing keeps the
    // whole-number steps accurate.
    const int ox = arrow.x - cx, oy = arrow.y - cy;
    c.DrawLine(cx + ox * 9 / 10, cy + oy * 9 / 10, cx + ox * 3 / 5, cy + oy * 3 / 5, kMarkedLine,
               true, 0);
    c.DrawLine(cx - ox * 3 / 5, cy - oy * 3 / 5, cx - ox, cy - oy, kMarkedLine, true, 0);
  }

  // Undoes the clip to the card's square set for the deviation bar, so the marks are not cut at
  // its edges.
  c.SetClipRect(left, top, right, bottom);
  DrawCentre(c, cx, cy);
  const int g = markOffsets[2].x;
  Image(c, cx - g, cy + g, kMarkLowerLeft);
  Image(c, cx + g, cy + g, kMarkLowerRight);

  // Label 0 stands at the card's rotation and the others follow clockwise every 10 degrees. Where
  // CompassLabel has no text, a 12 pixel tick ending on the card's edge takes its place.
  const int base = WholeDegrees(s.cardRotation);
  const bool small = W <= 90;
  for (int i = 0; i < 36; ++i) {
    const int angle = base + 10 * i;
    tString label = CompassLabel(i, language);
    if (label.IsEmpty()) {
      c.SetColor(0, 7);
      c.SetColor(1, 7);
      const tPoint a = PolarDegrees(cx, cy, angle, r - 12);
      const tPoint b = PolarDegrees(cx, cy, angle, r);
      c.DrawLine(a.x, a.y, b.x, b.y, kSolidLine, true, 0);
      continue;
    }
    const bool number = label.At(0) >= CharUnit('0') && label.At(0) <= CharUnit('9');
    // One-digit numbers get a leading zero, so "3" becomes "03". Letters are left alone and use a
    // font of their own.
    if (number && label.Length() == 1) label.InsertUnit(0, CharUnit('0'));
    c.SelectFont(number ? (small ? 9 : 10) : (small ? 12 : 13));
    c.DrawTextAt(PolarDegrees(cx, cy, angle, r - 12), label, kCentredBoth, 0);
  }

  // The course and cross-track boxes.
  double course0 = 0, crossTrack = 0;
  {
    // The boxes read the current navigation state, not the shown snapshot, so they can be newer
    // than the card above them. The lock covers the reading and the magnetic conversion;
    // formatting and drawing come after its release.
    tDataFieldState& state = DataFieldState();
    tMutexGuard guard(state.Lock());
    const tNavigationReading reading = state.Navigation();
    // With OBS on, the held course replaces the reading's course, and the box's label changes to
    // match. The cross-track value comes from the reading either way.
    course0 = obsOn ? obsCourse : reading.course;
    if (units.heading == 1) course0 = state.ToMagnetic(course0);
    crossTrack = reading.crossTrack;
  }
  // Draws two stacked bands of 13 pixels, value above label. With bottom = 200 the value band
  // spans 174 to 187 and the label band 187 to 200.
  auto box = [&](int x0, int x1, const tString& label, const tString& value) {
    c.SetColor(5, 7);
    c.DrawRect(x0, bottom - 26, x1, bottom - 13, kFramedFill);
    c.SetColor(5, 8);
    c.DrawRect(x0, bottom - 13, x1, bottom, kFramedFill);
    c.SelectFont(10);
    const int x = (x0 + x1 + 1) / 2;
    c.SetColor(1, 8);
    c.DrawText(x, bottom - 12, label, kCentred, 0);
    c.SetColor(1, 7);
    c.DrawText(x, bottom - 14, value, kValueFlags, 0);
  };
  box(right - 43, right, Text(obsOn ? tNavText::kObs : tNavText::kCourse, language),
      ui::framework::FormatBearingText(course0, operatingMode, tString()));
  box(left, left + 43, Text(tNavText::kCrossTrack, language),
      CrossTrackText(crossTrack, kernel::UnitFactor(units.distance)));

  if (s.navigating) {
    tString name = s.destinationName;
    // Only names under six characters have room for the prefix: a four-letter name is shown after
    // "To: ", a six-letter one alone.
    if (name.Length() < 6) name = prefix + name;
    c.SelectFont(11);
    c.SetColor(1, 7);
    // The 44 pixel margins clear the 43 pixel boxes at both sides, and W - 88 in the fit test is
    // the same two margins. Change these numbers together. A name that does not fit starts at the
    // left margin, so the clip cuts its end and not its beginning.
    c.SetClipRect(left + 44, top, right - 44, bottom);
    if (TextWidth(11, name) <= W - 88) {
      c.DrawText(left + W / 2, top + destinationTextY, name, kCentred, 0);
    } else {
      c.DrawText(left + 45, top + destinationTextY, name, kFromStart, 0);
    }
    c.SetClipRect(left, top, right, bottom);
  }
}

// Draws the map first, then course lines, pointer, rings, marks, labels and texts over it. Unlike
// PaintDeviation it uses the snapshot's deviation directly as pixels.
void tNavigationPage::PaintRose(tCanvas& c) {
  const int32_t language = Language();
  const int W = Width();
  const int left = X(), top = Y(), right = Right(), bottom = Bottom();
  const int cx = left + (W - 1) / 2, cy = top + centreOffsetY;
  const int r = cardRadiusX, d = cardDiameter;
  const tNavSnapshot& s = shown;

  DrawFrameAndTitle(true);
  c.SetColor(5, 78);
  c.DrawRect(cx - r, cy - r, cx + r, cy + r, kPlainFill);

  // The small map goes under the course lines: copied over them, the
  // opaque picture would hide them as soon as it is drawn.
  if (!offPlot) {
    // The segment is drawn into the map's surface, so it has to come before the copy to appear in
    // this frame.
    DrawTrackSegment();
    if (mapReady && mapSurface) {
      c.SetClipRect(left, top, right, bottom);
      c.BlitFrom(mapRect.width, mapRect.height, mapSurface, 0, 0, mapRect.left, mapRect.top, 0);
    }
  }

  const double course = s.relCourse;
  if (s.navigating) {
    c.SetClipRect(cx - r, cy - r, cx + r, cy + r);
    const double half = (d + 2) * 0.5;
    // Lines whose offset reaches the card's radius are left out. With d = 160, reach is 81 and the
    // scale lines lie 40 pixels either side of the course line: at a deviation of 50 the course
    // line and the line at 10 are drawn, the one at 90 is not.
    const int reach = (d + 2) / 2;
    if (!s.anchorAlarmOn && !s.manOverboard) {
      if (std::fabs(s.deviation) < reach) {
        c.SetLinePattern(0x33333333u, 32);
        c.SetColor(0, 74);
        c.SetColorValue(17, 255);
        CourseLine(c, cx, cy, course, s.deviation, half, kPatternLine);
      }
      c.SetColor(0, 75);
      c.SetColor(1, 80);
      c.SetColor(5, 79);
      c.SelectFont(30);
      for (int side : {1, -1}) {
        const double o = s.deviation + side * (d / 4);
        // Written as a negated comparison so that an offset that is not a number is skipped too.
        if (!(std::fabs(o) < reach)) continue;
        CourseLine(c, cx, cy, course, o, half, side > 0 ? kUpperScaleLine : kLowerScaleLine);
        const int mx = Round(cx + o * std::cos(course)), my = Round(cy + o * std::sin(course));
        c.DrawRect(mx - 7, my - 3, mx + 6, my + 2, kPlainFill);
        c.DrawText(mx, my, s.scaleText, kCentredBoth, 0);
      }
    }
    // The waypoint lies q pixels along the course and deviation pixels across it. With course 0, q
    // = 30 and a deviation of 5 it is at (cx + 5, cy - 30), and the card's clip still applies.
    if (s.toWaypointPx < kNear) {
      const double q = s.toWaypointPx;
      Image(c, Round(cx + q * std::sin(course) + s.deviation * std::cos(course)),
            Round(cy - q * std::cos(course) + s.deviation * std::sin(course)), kWaypointImage);
    }
  }

  if (s.navigating) {
    c.SetClipRect(left, top, right, bottom);
    c.SetColor(5, 76);
    c.SetColor(0, 77);
    c.DrawPolygon(kPointer, kOutlinedPolygon, WholeDegrees(s.relBearing),
                  Polar(cx, cy, s.relBearing, r - 3), 1, 0);
  }

  // The outer ring is 24 pixels outside the card, so the clip grows by as much. The labels drawn
  // later at r + 12 fall midway between the rings.
  c.SetClipRect(cx - r - 24, cy - r - 24, cx + r + 24, cy + r + 24);
  c.SetColor(0, 73);
  c.SetColor(5, 71);
  c.DrawEllipse(cx, cy, r, r, kOutlineEllipse);
  c.SetColor(5, 6);
  c.DrawEllipse(cx, cy, r + 24, r + 24, kOutlineEllipse);
  c.SetClipRect(left, top, right, bottom);
  DrawCentre(c, cx, cy);
  const int m = markOffsets[0].y, g = markOffsets[2].x;
  Image(c, cx - m, cy, kMarkLeft);
  Image(c, cx + m, cy, kMarkRight);
  Image(c, cx - g, cy + g, kMarkLowerLeft);
  Image(c, cx + g, cy + g, kMarkLowerRight);
  Image(c, cx, cy + m, kMarkBottom);

  const int base = WholeDegrees(s.cardRotation);
  c.SelectFont(10);
  c.SetColor(1, 72);
  c.SetColor(5, 72);
  for (int i = 0; i < 36; ++i) {
    const tString label = CompassLabel(i, language);
    if (label.IsEmpty()) continue;
    c.DrawTextAt(PolarDegrees(cx, cy, base + 10 * i, r + 12), label, kCentredBoth, 0);
  }

  if (s.navigating) {
    c.SetColor(1, 7);
    const int y = top + destinationTextY;
    // Home is recognised by its name in the current language, so a destination with that same name
    // also gets the home text.
    if (s.destinationName == userdata::HomeWaypointName(language)) {
      c.SelectFont(11);
      c.DrawText(left + W / 2, y, Text(tNavText::kGoingHome, language), kCentred, 0);
    } else {
      tString text = Text(tNavText::kGoingTo, language);
      text.AppendChar(' ');
      text.Append(s.destinationName);
      // Over 180 pixels in font 11 the translated phrase gives way to "To: ". Whatever is then
      // wider than 90 changes to font 10 and is measured again: 150 pixels keeps its phrase but
      // takes the smaller font. If even that exceeds 180, the text starts at the left and its end
      // is cut.
      int width = TextWidth(11, text);
      if (width > 180) {
        text = tString::FromText("To: ") + s.destinationName;
        width = TextWidth(11, text);
      }
      int font = 11;
      if (width > 90) {
        font = 10;
        width = TextWidth(10, text);
      }
      c.SelectFont(font);
      if (width <= 180) {
        c.DrawText(left + W / 2, y, text, kCentred, 0);
      } else {
        c.DrawText(1, y, text, kFromStart, 0);
      }
    }
  }

  tString trackText, bearingText;
  {
    // As with the boxes of the other presentation, the values come from the current state. Whether
    // a bearing is shown depends on this reading's own navigating flag, not on the snapshot's.
    tDataFieldState& state = DataFieldState();
    tMutexGuard guard(state.Lock());
    const tNavigationReading reading = state.Navigation();
    double track = reading.track;
    double bearing = reading.bearing;
    if (units.heading == 1) {
      track = state.ToMagnetic(track);
      bearing = state.ToMagnetic(bearing);
    }
    trackText = ui::framework::FormatBearingText(track, operatingMode, tString());
    if (reading.navigating) {
      bearingText = ui::framework::FormatBearingText(bearing, operatingMode, tString());
    } else {
      bearingText = tString::FromText("---");
      bearingText.AppendChar(static_cast<char>(0xB0));
    }
  }
  c.SetColor(1, 7);
  c.SelectFont(10);
  c.DrawText(left + 3, top + 3, Text(tNavText::kTrack, language), kTopLeftFlags, 0);
  c.DrawText(right - 3, top + 3, Text(tNavText::kBearing, language), kTopRightFlags, 0);
  c.SelectFont(20);
  c.DrawText(left + 3, top + 17, trackText, kTopLeftFlags, 0);
  c.DrawText(right - 3, top + 17, bearingText, kTopRightFlags, 0);
}

// Extends the trail on the finished map by one piece, from the last drawn point to the shown
// position, so the trail keeps up without a new plot. The early returns leave the start point as
// it was, so the next piece drawn begins there and bridges the gap.
void tNavigationPage::DrawTrackSegment() {
  const tNavSnapshot& s = shown;
  if (!mapShown || !s.trailVisible || !s.trailOn || !trailOptions.recording) return;
  // While a plot is out the Plotter draws into the surface with the
  // surface's own drawing state; the finished plot holds the trail anyway.
  if (plotOutstanding || !mapSurface) return;
  const map::tMapView* view = s.mapView.Get();
  if (!view) return;
  tMapPageNeighbours& unit = MapPageNeighbours();
  uint16_t pattern = kSolidTrail;
  uint8_t colour = 0;
  unit.TrailStyle(unit.ReadFix().activeTrail, pattern, colour);
  // This canvas draws on the map's surface, not the page, so the piece stays in the picture and is
  // copied again with later repaints.
  tCanvas c(mapSurface);
  int style = kSolidLine;
  if (pattern != kSolidTrail) {
    c.SetLinePattern(pattern, 16);
    style = kTrailPatternLine;
  }
  // Without a valid earlier point there is nothing to join, so a small circle marks the start,
  // provided it is within the view.
  if (!s.trailPointValid) {
    tPoint p;
    if (view->WorldToScreenClipped(s.trailStart, p)) {
      c.SetColorValue(5, colour);
      c.DrawCircle(p.x, p.y, 3, kSmallCircle);
    }
  } else {
    tPoint a, b;
    if (view->LineToScreen(s.trailStart, s.position, a, b)) {
      c.SetColorValue(0, colour);
      c.SetColorValue(17, 255);
      c.DrawLine(a.x, a.y, b.x, b.y, style, true, 0);
    }
  }
  // The position becomes the next start even when the piece was off the view. Drawn without a fix,
  // it is marked invalid, and the next call puts a circle there instead of joining a line to it.
  // These writes go through to s, which refers to shown, so they must follow the drawing.
  shown.trailStart = s.position;
  shown.trailPointValid = s.fixValid;
}

}  // namespace ui::pages
