/*
 * Draws a round gauge from a specification, with the fixed face on one off-screen surface and the
 * needles on another. CreateCanvases has to run first: it makes both surfaces, works out the sweep
 * and the radii, and paints the face once. SetValue then just stores a clamped value, and DrawAt
 * copies the face to the page, redraws the needles and copies them on top. AngleOf ties the parts
 * together by turning values into dial degrees for bands, ticks and needles alike.
 */
#include "ui/controls/dial_gauge.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "graphics/colour_scheme.h"
#include "graphics/display.h"
#include "graphics/text_layout.h"
#include "kernel/numeric.h"

namespace ui::controls {

namespace {

// Colour values of the two colour sets, in tDialColour order.
constexpr uint8_t kColourSets[2][kDialColours] = {
    {0, 8, 0, 7, 8, 8, 7, 8, 7, 0, 7},
    {0, 7, 15, 8, 0, 0, 8, 7, 0, 15, 8},
};

// The first, second and third band of either group.
constexpr uint8_t kBandColours[kGaugeBandsPerGroup] = {7, 8, 0};

// Four letters a set, for the minimum, the quarter point, the three-quarter
// point and the maximum; set 0 (numbers) and set 5 are blank.
constexpr char kLetters[] = "    E  FC  HD  UNESW    ";
// Also the set LabelFor falls back to for a number out of range, so an unknown set gives blanks.
constexpr int kLastLetterSet = 5;

// The directions of the caption positions above, below, right and left.
constexpr int kCaptionDirections[4] = {0, 180, 90, 270};

// Drawing styles of the canvas.
constexpr int kCircleFilledOutlined = 3;
constexpr int kCircleFilledThickOutline = 4;
constexpr int kRectFill = 0;
constexpr int kRectSunken = 8;
constexpr int kLineThin = 0;
constexpr int kLineDouble = 1;
constexpr int kLineQuadruple = 3;
constexpr int kTriangleFilledOutlined = 3;

// The logical colours a canvas is left with: text, text outline, fill.
constexpr int kLogicalText = 7;
constexpr int kLogicalTextBox = 8;
constexpr int kLogicalFill = 6;
constexpr int kLogicalWindowInside = 5;

// The hub: a black disc with a white rim.
constexpr uint8_t kHubRim = 15;
constexpr uint8_t kHubFill = 0;

constexpr int kTextCentred = kTextCentreAlong | kTextCentreAcross;

// The arrow needle's corners in units of its half width: (across, along),
// along pointing to the tip.
constexpr int kArrow[9][2] = {{-1, 5}, {0, 7},   {1, 5},   {1, -2}, {2, -3},
                              {2, -4}, {-2, -4}, {-2, -3}, {-1, -2}};

void ResetTextAndFill(tCanvas& c) {
  c.SetColor(kSlotText, kLogicalText);
  c.SetColor(kSlotTextBox, kLogicalTextBox);
  c.SetColor(kSlotFill, kLogicalFill);
}

// A radius the drawing can use: a dial too small for its layout gets
// radii below zero, which would reach across the centre.
int Usable(int r) {
  return std::max(r, 0);
}

// Keeps the low 16 bits, so a coordinate out of range wraps: 40000 becomes -25536.
int16_t Short(int64_t v) {
  return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint64_t>(v)));
}

}  // namespace

tDial::tDial(uint32_t size, const tCanvasRef& canvas) : tControl(0, size, canvas), spec_(7) {
  // These colours stay in use when the specification names a set other than 0 or 1, because
  // ApplyColourSet then changes nothing.
  std::copy(std::begin(kColourSets[0]), std::end(kColourSets[0]), colours_);
}

tDial::~tDial() = default;

// For example, 80 percent of 100 gives 79, and 90 percent of 60 gives 53 rather than 54.
int tDial::PercentOf(int x, int percent) {
  // The product is exact in double precision; the hundredth is the float
  // constant, slightly below 0.01, so whole results come out one less.
  return TruncateToInt(static_cast<double>(x) * percent * static_cast<double>(0.01f));
}

// Splits 4700 into digit 4 and power 1000. A number below 10, zero and negatives included, comes
// back unchanged with power 1.
void tDial::SplitLeadingDigit(int32_t n, int32_t* digit, int32_t* power) {
  int64_t v = n, p = 1;
  while (v >= 10) {
    v /= 10;
    p *= 10;
  }
  *digit = static_cast<int32_t>(v);
  *power = static_cast<int32_t>(p);
}

// ---- set-up ---------------------------------------------------------------

void tDial::CreateCanvases(const tGaugeSpec& spec) {
  // The canvases are dropped first because each was made on one of the surfaces released next.
  faceCanvas_ = tCanvasRef();
  needleCanvas_ = tCanvasRef();
  faceSurface_ = tHandle();
  needleSurface_ = tHandle();
  tDisplay& display = tCanvas::Display();
  display.CreateSurface(width_, height_, false, 0, faceSurface_);
  display.CreateSurface(width_, height_, false, 0, needleSurface_);
  faceCanvas_ = MakeSharedCanvas(faceSurface_);
  needleCanvas_ = MakeSharedCanvas(needleSurface_);
  if (faceCanvas_) {
    // Pixels the face does not paint keep the transparent value. Without the compact disc that is
    // everything around the ticks, bands and texts.
    faceCanvas_->SetColorValue(kSlotFill, kTransparentColorValue);
    faceCanvas_->DrawRect(0, 0, width_ - 1, height_ - 1, kRectFill);
  }

  spec_ = spec;
  // A description read from a stream may carry any angles: beyond two turns
  // they are taken modulo a turn, so the arcs and ticks drawn from them
  // stay a turn or two long.
  if (std::abs(int64_t{spec_.startAngle}) > 720 || std::abs(int64_t{spec_.endAngle}) > 720) {
    // Both angles are reduced even if just one is too large, so 360 and 730 become 0 and 10. The
    // remainder keeps its sign: -800 becomes -80.
    spec_.startAngle %= 360;
    spec_.endAngle %= 360;
  }
  value_ = 0.0f;
  // The order matters. LayFace may replace some of the colours chosen here, and Layout asks
  // IsOnScale, which reads the orientation.
  ApplyColourSet();
  SetOrientation();
  Layout();
  if (!faceCanvas_) return;
  // The discs go down before the scale, which they would otherwise cover. With an empty or
  // upside-down range the captions, bands and ticks are left out.
  if (spec_.compact) LayFace();
  if (spec_.minimum < spec_.maximum) DrawFace();
}

void tDial::ApplyColourSet() {
  if (spec_.colourSet != 0 && spec_.colourSet != 1) return;
  const uint8_t* set = kColourSets[spec_.colourSet];
  std::copy(set, set + kDialColours, colours_);
}

// Works out how many degrees the scale covers and which way it runs; AngleOf applies the sign.
// From 225 to 135 the sweep is 270 clockwise over the top, or 90 backwards when reversed. Equal
// angles give a sweep of 0, which puts each value at the start angle.
void tDial::SetOrientation() {
  const int64_t start = spec_.startAngle, end = spec_.endAngle;
  const bool reversed = spec_.reversed != 0;
  int64_t sweep;
  if (start < end) {
    orientation_ = reversed ? kSweepBackwardsWrapping : kSweepClockwise;
    sweep = reversed ? start - end + 360 : end - start;
  } else {
    orientation_ = reversed ? kSweepBackwards : kSweepClockwiseWrapping;
    sweep = reversed ? start - end : (start == end ? 0 : end - start + 360);
  }
  sweep_ = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(sweep)));
}

double tDial::AngleOf(double value) const {
  const double range = static_cast<double>(spec_.maximum) - spec_.minimum;
  // An empty (or upside-down) range has no angle per value: everything sits
  // at the start.
  if (!(range > 0)) return spec_.startAngle;
  // The result is not brought back into one turn. On a scale of 0 to 100 that starts at 225 and
  // sweeps 270, the value 50 lands on 360, the top of the dial.
  const double direction = spec_.reversed ? -1.0 : 1.0;
  return spec_.startAngle + direction * (value - spec_.minimum) * sweep_ / range;
}

// A wrapping scale is tested by its gap instead of its extent. Clockwise from 225 to 135, the gap
// lies between 135 and 225, so 180 is off the scale while 0 is on it. The end angles themselves
// count as on the scale.
bool tDial::IsOnScale(int a) const {
  const int64_t start = spec_.startAngle, end = spec_.endAngle;
  switch (orientation_) {
    case kSweepClockwiseWrapping:
      return !(a > end && a < start);
    case kSweepBackwards:
      return a >= end && a <= start;
    case kSweepClockwise:
      return a >= start && a <= end;
    default:
      return !(a > start && a < end);
  }
}

// Angles start at the top and grow clockwise, with y growing downwards. The sine and cosine are
// fixed-point with 16 fraction bits, and the products are 64 bits wide so that a large radius
// cannot overflow them.
tPoint tDial::At(int r, int a) const {
  return {Short(cx_ + ((int64_t{r} * IntSinDeg(a)) >> 16)),
          Short(cy_ - ((int64_t{r} * IntCosDeg(a)) >> 16))};
}

int tDial::LineHeight() const {
  int16_t height = 0, lead = 0, cap = 0, margin = 0;
  GetFontMetrics(font_, &height, &lead, &cap, &margin);
  return height - lead;
}

// Fills the array from the front without gaps and returns how many lines there are, 0 to 3. It
// reads thousands_, so Layout has to set that before calling.
int tDial::CaptionLines(tString lines[3]) const {
  int n = 0;
  if (!spec_.caption1.IsEmpty()) lines[n++] = spec_.caption1;
  if (!spec_.caption2.IsEmpty()) lines[n++] = spec_.caption2;
  if (thousands_) lines[n++] = tString::FromText("x1000");
  return n;
}

void tDial::Layout() {
  const int w = width_, h = height_, s = std::min(w, h);
  cx_ = static_cast<int16_t>(w >> 1);
  cy_ = static_cast<int16_t>(h >> 1);
  // In a compact dial of 200 by 160, s is 160, r is 78, r2 is 72 and t is 59; the major ticks then
  // begin at 54 and the hub radius is 6. Without compact, t comes from r and is 64.
  const int r = (s >> 1) - 2;
  int r2 = r * 93 / 100;
  if (s < 4) ++r2;
  const int t = (spec_.compact ? r2 : r) * 83 / 100;
  outer_ = static_cast<int16_t>(r);
  inner_ = static_cast<int16_t>(r2);
  tick_ = static_cast<int16_t>(t);
  majorTick_ = static_cast<int16_t>(t - 5);
  hub_ = static_cast<int16_t>((r2 >> 4) + 2);
  const int lineHeight = LineHeight();
  // Numbers are centred on this radius, so it lies 0.7 of a line height inside the major ticks'
  // inner ends. With t at 59 and a line height of 12 it is 45, and the caption limit below is 42.
  number_ = static_cast<int16_t>(TruncateToInt(t - 0.7 * lineHeight - 5));
  caption_ = static_cast<int16_t>(t - lineHeight - 5);
  thousands_ = spec_.majorInterval > 999 ? 1 : 0;

  // The caption block.
  tString lines[3];
  const int n = CaptionLines(lines);
  int blockWidth = 0;
  for (int i = 0; i < n; ++i) {
    tTextSize size;
    GetTextExtent(font_, lines[i], &size);
    blockWidth = std::max<int>(blockWidth, size.width);
  }
  const int blockHeight = lineHeight * n;
  captionWidth_ = static_cast<int16_t>(blockWidth);
  captionHeight_ = static_cast<int16_t>(blockHeight);
  const int position =
      spec_.captionPosition >= kCaptionAbove && spec_.captionPosition <= kCaptionLeft
          ? spec_.captionPosition
          : kCaptionAbove;
  // Where the scale passes the caption's side, the caption has to stay inside the numbers;
  // elsewhere it can move further out. With a caption limit of 42, an inner radius of 72 and a hub
  // of 6, the distance is 18 or 33.
  int distance =
      IsOnScale(kCaptionDirections[position]) ? (caption_ - hub_) / 2 : (inner_ - hub_) / 2;
  if (position == kCaptionAbove || position == kCaptionBelow) {
    // A single line on a compact dial moves out by half, from 18 to 27, while three lines move in
    // to 9. Captions to the right or left keep their distance.
    if (n == 1 && spec_.compact)
      distance = distance * 3 / 2;
    else if (n == 3)
      distance = distance / 2;
  }
  // The block is centred on the point at that distance.
  int bx = cx_, by = cy_;
  switch (position) {
    case kCaptionAbove:
      by -= distance;
      break;
    case kCaptionBelow:
      by += distance;
      break;
    case kCaptionRight:
      bx += distance;
      break;
    default:
      bx -= distance;
      break;
  }
  const int left = bx - blockWidth / 2, top = by - blockHeight / 2;
  captionBlock_ = tRect(left, top, left + blockWidth - 1, top + blockHeight - 1);

  // The used area.
  if (spec_.compact) {
    usedOffset_ = {0, 0};
    usedWidth_ = static_cast<int16_t>(w);
    usedHeight_ = static_cast<int16_t>(h);
    return;
  }
  // An arc reaches its extremes at its two ends or where it crosses straight up, right, down or
  // left, so testing these points is enough to enclose it. The hub and the caption block are then
  // added.
  const tPoint a = At(r, spec_.startAngle), b = At(r, spec_.endAngle);
  int x1 = std::min(a.x, b.x), y1 = std::min(a.y, b.y);
  int x2 = std::max(a.x, b.x), y2 = std::max(a.y, b.y);
  auto take = [&](int l, int t2, int rr, int bb) {
    x1 = std::min(x1, l);
    y1 = std::min(y1, t2);
    x2 = std::max(x2, rr);
    y2 = std::max(y2, bb);
  };
  for (int direction : {0, 90, 180, 270}) {
    if (!IsOnScale(direction)) continue;
    const tPoint p = At(r, direction);
    take(p.x, p.y, p.x, p.y);
  }
  take(cx_ - hub_, cy_ - hub_, cx_ + hub_, cy_ + hub_);
  if (n > 0) take(captionBlock_.x1, captionBlock_.y1, captionBlock_.x2, captionBlock_.y2);
  // DrawAt subtracts this offset, which puts the corner of the used area, not of the whole
  // surface, at the requested position.
  usedOffset_ = {static_cast<int16_t>(x1), static_cast<int16_t>(y1)};
  usedWidth_ = static_cast<int16_t>(x2 - x1 + 1);
  usedHeight_ = static_cast<int16_t>(y2 - y1 + 1);
}

// ---- the face ---------------------------------------------------------------

void tDial::LayFace() {
  tCanvas& c = *faceCanvas_;
  c.SetColorValue(kSlotFill, colours_[kDialFaceFill]);
  c.SetColorValue(kSlotColor, colours_[kDialFaceOutline]);
  if (outer_ >= 0) c.DrawCircle(cx_, cy_, outer_, kCircleFilledThickOutline);
  // Boxed numbers replace entries of the colour table itself, so the captions and the scale, drawn
  // later, pick up the change. This is why LayFace has to run before DrawFace.
  if (spec_.boxedNumbers > 0) {
    colours_[kDialMinorTick] = 0;
    colours_[kDialNumberOutline] = 15;
    colours_[kDialNumbers] = 0;
    colours_[kDialInnerDisc] = kTransparentColorValue;
    c.SetColorValue(kSlotFill, kTransparentColorValue);
  } else {
    c.SetColorValue(kSlotFill, colours_[kDialInnerDisc]);
  }
  if (spec_.window == 1) {
    c.SetColor(kSlotFill, kLogicalFill);
    if (inner_ >= 0) c.DrawCircle(cx_, cy_, inner_, kCircleFilledThickOutline);
    // The window is as high as the inner radius, and its half width is chosen so that the corners
    // lie on a circle 2 pixels inside the disc. For a radius of 72, half is 36 and the square is
    // 4900 - 1296 = 3604, which gives a half width of 60.
    const int half = inner_ >> 1;
    const int32_t square = (inner_ - 2) * (inner_ - 2) - half * half;
    // A disc too small for the window has no room across it.
    const int q = square > 0 ? ISqrt(square) : 0;
    // The sunken frame's shades: dark above and to the left, light below
    // and to the right.
    c.SetColorValue(kSlotFrame8, 8);
    c.SetColorValue(kSlotFrame6, 0);
    c.SetColorValue(kSlotFrame9, 15);
    c.SetColorValue(kSlotFrame7, 7);
    c.SetColor(kSlotFill, kLogicalWindowInside);
    if (half >= 0) c.DrawRect(cx_ - q, cy_ - half, cx_ + q, cy_ + half, kRectSunken);
  } else if (inner_ >= 0) {
    c.DrawCircle(cx_, cy_, inner_, kCircleFilledThickOutline);
  }
  ResetTextAndFill(c);
}

void tDial::DrawFace() {
  tCanvas& c = *faceCanvas_;
  c.SelectFont(font_);
  DrawCaptions(c);
  // Bands come before the scale so that the ticks stay visible on top of them.
  DrawBands(c);
  DrawScale(c);
}

void tDial::DrawCaptions(tCanvas& c) {
  tString lines[3];
  const int n = CaptionLines(lines);
  if (n == 0) return;
  c.SetColorValue(kSlotText, colours_[kDialNumbers]);
  c.SetColorValue(kSlotTextBox, colours_[kDialNumberOutline]);
  const int flags = kTextCentred | (spec_.boxedNumbers > 0 ? kTextOutline : 0);
  tTextSize first;
  GetTextExtent(font_, lines[0], &first);
  const int lineHeight = LineHeight();
  const int x = captionBlock_.x1 + first.width / 2;
  int y = captionBlock_.y1 + lineHeight / 2;
  for (int i = 0; i < n; ++i, y += lineHeight) c.DrawText(x, y, lines[i], flags, 0);
  c.SetColor(kSlotText, kLogicalText);
  c.SetColor(kSlotTextBox, kLogicalTextBox);
}

void tDial::DrawBands(tCanvas& c) {
  const int64_t lo = spec_.minimum, hi = spec_.maximum;
  for (int i = 0; i < kGaugeBands; ++i) {
    const int64_t from = spec_.bandFrom[i], to = spec_.bandTo[i];
    if (!spec_.bandOn[i] || from >= to) continue;
    const bool overlaps =
        (from >= lo && from < hi) || (to > lo && to <= hi) || (from <= lo && to >= hi);
    if (!overlaps) continue;
    // A band is cut to the scale: 80 to 120 on a scale of 0 to 100 is drawn from 80 to 100. On a
    // reversed dial the angles fall as values rise, so the two are swapped below to keep the
    // sector clockwise; a band going from 225 down to 180 is drawn from 180 to 225.
    const int a = TruncateToInt(AngleOf(static_cast<double>(std::max(from, lo))));
    const int b = TruncateToInt(AngleOf(static_cast<double>(std::min(to, hi))));
    const int outer = FaceRadius() - (i < kGaugeBandsPerGroup ? 2 : 0);
    c.SetColorValue(kSlotFill, kBandColours[i % kGaugeBandsPerGroup]);
    // The sector runs clockwise from its first angle to its second.
    const int first = spec_.reversed ? b : a, second = spec_.reversed ? a : b;
    c.DrawArc(cx_, cy_, Usable(tick_), Usable(outer), first + 90, second + 90);
  }
}

void tDial::DrawScale(tCanvas& c) {
  // A step of 0 would never leave the minimum; a step below 0 would never
  // reach the maximum.
  int64_t step = spec_.tickStep > 0 ? spec_.tickStep : 1;
  const int end = Usable(FaceRadius() - 3);
  // No more ticks than the pixels round the face: a wide range with a small
  // step would draw a billion lines onto a few hundred pixels.
  const int64_t most = 8 * (int64_t{end} + 1);
  const int64_t ticks = (int64_t{spec_.maximum} - spec_.minimum) / step + 1;
  // The step grows by a whole factor, rounded up, so the remaining ticks still fall on values of
  // the original step. With a limit of 608, a range of 100000 in steps of 10 has 10001 ticks; the
  // factor is 17, the step becomes 170 and 589 ticks remain.
  if (ticks > most) step *= (ticks + most - 1) / most;
  const int minorStart = Usable(tick_ + 2), majorStart = Usable(majorTick_);
  const int flags = kTextCentred | (spec_.boxedNumbers > 0 ? kTextOutline : 0);
  c.SetColorValue(kSlotText, colours_[kDialNumbers]);
  c.SetColorValue(kSlotTextBox, colours_[kDialNumberOutline]);
  for (int64_t v = spec_.minimum; v <= spec_.maximum; v += step) {
    // Taking off a quarter turn lets the cosine serve x and the sine serve y: the top of the dial
    // becomes -90, where the cosine is 0 and the sine is -1, which is up on the screen.
    const int phi = TruncateToInt(AngleOf(static_cast<double>(v)) - 90.0);
    const int64_t cosPhi = IntCosDeg(phi), sinPhi = IntSinDeg(phi);
    auto point = [&](int r) {
      return tPoint{Short(cx_ + ((r * cosPhi) >> 16)), Short(cy_ + ((r * sinPhi) >> 16))};
    };
    // No major interval: no value gets a number.
    const bool major = spec_.majorInterval != 0 && v % spec_.majorInterval == 0;
    // Major values are multiples of the interval counted from 0, not from the minimum. Steps of 5
    // from a minimum of 5 with an interval of 10 put numbers at 10, 20 and so on.
    if (!major) {
      c.SetColorValue(kSlotColor, colours_[kDialMinorTick]);
      DrawLineBetween(c, point(minorStart), point(end), kLineThin, false, 0);
      continue;
    }
    c.SetColorValue(kSlotColor, colours_[kDialMajorTick]);
    // The wide line goes first and the narrower one over it, so the major colour stays visible as
    // an edge around the minor colour.
    DrawLineBetween(c, point(majorStart), point(end), kLineQuadruple, false, 0);
    c.SetColorValue(kSlotColor, colours_[kDialMinorTick]);
    DrawLineBetween(c, point(majorStart), point(end), kLineDouble, false, 0);
    const tString label = LabelFor(v);
    if (!label.IsEmpty()) c.DrawTextAt(point(Usable(number_)), label, flags, 0);
  }
}

tString tDial::LabelFor(int64_t v) const {
  if (spec_.letterSet != 0) {
    const int set =
        spec_.letterSet > 0 && spec_.letterSet <= kLastLetterSet ? spec_.letterSet : kLastLetterSet;
    // With set 1 on a scale of 0 to 100, the minimum gets E, the maximum gets F, and 25 and 75 get
    // blanks. Values in between have no label at all.
    const int64_t quarter = (int64_t{spec_.maximum} - spec_.minimum) >> 2;
    int letter;
    if (v == spec_.minimum)
      letter = 0;
    else if (v == quarter)
      letter = 1;
    else if (v == 3 * quarter)
      letter = 2;
    else if (v == spec_.maximum)
      letter = 3;
    else
      return tString();
    return tString::FromChar(kLetters[set * 4 + letter]);
  }
  if (spec_.kind == kGaugeKindThousands && v == spec_.minimum) return tString();
  // The division drops the remainder, so both 2000 and 2500 read 2.
  const bool thousands = spec_.kind == kGaugeKindThousands || thousands_;
  return tString::FromInt(static_cast<int32_t>(thousands ? v / 1000 : v));
}

// ---- needles -------------------------------------------------------------------

void tDial::SetValue(float value) {
  // NaN compares false with both limits and would pass through the two clamps below, so it is
  // replaced first. The minimum is applied last and therefore wins if the range is upside-down.
  if (std::isnan(value)) value = static_cast<float>(spec_.minimum);
  if (value > static_cast<float>(spec_.maximum)) value = static_cast<float>(spec_.maximum);
  if (value < static_cast<float>(spec_.minimum)) value = static_cast<float>(spec_.minimum);
  value_ = value;
}

int tDial::NeedleAngle() const {
  // AngleOf can run past a full turn. On a scale of 0 to 100 from 225 with a sweep of 270, the
  // value 75 gives 427.5, which is cut to 427 and becomes 67.
  int a = TruncateToInt(AngleOf(value_));
  if (a > 359)
    a -= 360;
  else if (a < 0)
    a += 360;
  return a;
}

// Fills in the corners in drawing order and returns their number: 3 for a triangle, 5 for a blade,
// 9 for the arrow, or 0 if the style has no such needle. The caller has to provide room for 9.
int tDial::NeedleOutline(int needle, int angle, tPoint corners[9]) const {
  const int base = (std::min<int>(width_, height_) >> 1) * 75 / 100;
  const int full = spec_.kind == kGaugeKindThousands ? PercentOf(base, 80) : base;
  const int64_t sinA = IntSinDeg(angle), cosA = IntCosDeg(angle);
  // Along the needle (sin a, -cos a) and across it (cos a, sin a); each
  // product is shifted on its own.
  auto move = [&](tPoint p, int across, int along) {
    return tPoint{Short(p.x + ((across * cosA) >> 16) + ((along * sinA) >> 16)),
                  Short(p.y + ((across * sinA) >> 16) + ((along * -cosA) >> 16))};
  };
  const tPoint centre = Centre();
  int style = spec_.needleStyle >= 0 && spec_.needleStyle <= 3 ? spec_.needleStyle : 0;
  if (needle != 0 && (style != 3 || needle != 1)) return 0;
  int length = 0, half = 0;
  switch (style) {
    case 0:
    case 1:
      length = full;
      half = hub_ - (style == 0 ? 2 : 3);
      break;
    case 2: {
      // The arrow is sized by the hub and ignores the length. A hub of 6 gives a half width of 7,
      // so the tip lies 49 pixels from the centre and the tail 28 behind it.
      half = ((3 * hub_) >> 1) - 2;
      for (int i = 0; i < 9; ++i)
        corners[i] = move(centre, kArrow[i][0] * half, kArrow[i][1] * half);
      return 9;
    }
    default:
      length = PercentOf(base, needle == 0 ? 60 : 50);
      half = hub_ - (needle == 0 ? 2 : 3);
      break;
  }
  const tPoint p1 = move(centre, -half, 0), p2 = move(centre, half, 0);
  const tPoint tip = move(centre, 0, length);
  if (style == 0) {
    corners[0] = p1;
    corners[1] = p2;
    corners[2] = tip;
    return 3;
  }
  const int shoulder = PercentOf(length, 90);
  // The corners run round the blade from one side of the base to the other, which leaves the base
  // as the closing edge. DrawNeedles depends on this when it skips the fifth edge.
  corners[0] = p1;
  corners[1] = move(p1, 0, shoulder);
  corners[2] = tip;
  corners[3] = move(p2, 0, shoulder);
  corners[4] = p2;
  return 5;
}

void tDial::DrawNeedles() {
  tCanvas& c = *needleCanvas_;
  const int a = NeedleAngle();
  const int needles = spec_.needleStyle == 3 ? 2 : 1;
  for (int n = 0; n < needles; ++n) {
    // The second needle points the opposite way: 45 gives 225, and 200 gives 20.
    const int angle = n == 0 ? a : (a <= 180 ? a + 180 : a - 180);
    tPoint p[9];
    const int count = NeedleOutline(n, angle, p);
    c.SetColorValue(kSlotFill, colours_[n == 0 ? kDialNeedleFill : kDialNumbers]);
    c.SetColorValue(kSlotColor, colours_[kDialNeedleOutline]);
    if (count == 3) {
      c.DrawPolygon(p, kTriangleFilledOutlined, 0, Centre(), 0, 0);
    } else if (count > 3) {
      c.BeginPath();
      c.ResetPath(kFillSolid);
      for (int i = 0; i < count; ++i) c.PathLineTo(p[i].x, p[i].y);
      c.PathLineTo(p[0].x, p[0].y);
      c.ClosePath();
      c.FillPath();
      // The blade's base lies under the hub and gets no edge; the arrow is
      // outlined all round.
      const int edges = count == 5 ? 4 : count;
      for (int i = 0; i < edges; ++i)
        DrawLineBetween(c, p[i], p[(i + 1) % count], kLineDouble, false, 0);
    }
    // The hub is painted after each needle, inside the loop, because a needle's base lies across
    // the centre and would otherwise cover it.
    c.SetColorValue(kSlotColor, kHubRim);
    c.SetColorValue(kSlotFill, kHubFill);
    if (hub_ >= 0) c.DrawCircle(cx_, cy_, hub_, kCircleFilledOutlined);
  }
}

// ---- on the page -----------------------------------------------------------------

void tDial::DrawAt(uint32_t position) {
  tCanvas* page = canvas_.Get();
  if (!page) return;
  // The position holds x in its low 16 bits and y in its high 16, both signed. With x 10, y 20 and
  // a used offset of 5 and 8, the surfaces are copied to 5 and 12.
  const int dx = static_cast<int16_t>(position & 0xFFFF) - usedOffset_.x;
  const int dy = static_cast<int16_t>(position >> 16) - usedOffset_.y;
  if (visible_) {
    page->BlitFrom(width_, height_, faceSurface_, 0, 0, dx, dy, 1);
    if (needleCanvas_) {
      // The needle surface is wiped on each draw, or needles from earlier values would remain. The
      // wipe also happens for a dial with a window, which draws no needles, so the copy below then
      // adds nothing to the face.
      needleCanvas_->SetColorValue(kSlotFill, kTransparentColorValue);
      needleCanvas_->DrawRect(0, 0, width_ - 1, height_ - 1, kRectFill);
      if (spec_.window == 0) DrawNeedles();
    }
    page->BlitFrom(width_, height_, needleSurface_, 0, 0, dx, dy, 1);
  }
  ResetTextAndFill(*page);
}

void tDial::DrawDigitReadout(tCanvas& c, int x, int y) const {
  tString text = FormatDoublePadded(value_, 7, 1, ' ');
  tTextSize digit;
  GetTextExtent(font_, tString::FromText("0"), &digit);
  const int boxWidth = digit.width + 3, boxHeight = LineHeight() + 3;
  // The boxes may take up 80 percent of the smaller side, and characters are dropped from the
  // front until they fit. With a side of 60 the room is 48, so boxes of 11 pixels leave 4
  // characters.
  const int room = std::min<int>(width_, height_) * 80 / 100;
  while (text.Length() > 0 && text.Length() * boxWidth > room) text.Delete(0, 0);
  const int n = text.Length();
  const int left = x - n * boxWidth / 2, top = y - boxHeight / 2;
  c.SelectFont(font_);
  c.SetColorValue(kSlotFill, colours_[kDialInnerDisc]);
  c.SetColorValue(kSlotText, colours_[kDialReadout]);
  for (int i = 0; i < n; ++i) {
    const int bx = left + i * boxWidth;
    // Each box is painted one pixel narrower than its pitch, which leaves a gap between
    // neighbours.
    c.DrawRect(bx, top, bx + boxWidth - 2, top + boxHeight - 1, kRectFill);
    c.DrawText(bx + (boxWidth - 1) / 2, y, text.Mid(i, i), kTextCentred, 0);
  }
  ResetTextAndFill(c);
}

}  // namespace ui::controls
