/*
 * Turns point objects into surface calls: symbol images, texts, sector legs and sounding digits,
 * with the depth arithmetic and text placement they need. Images, texts and relative lines start
 * at the surface's current position, so a move comes before each of them. The functions keep no
 * state of their own, but they leave the surface's position, font, colour and line settings
 * changed for the next caller.
 */
#include "charts/kernel/point_drawing.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "charts/glue/kernel_calls.h"
#include "charts/kernel/chart_draw_state.h"
#include "charts/kernel/chart_glyphs.h"
#include "charts/kernel/chart_layers.h"
#include "charts/kernel/chart_numeric.h"

namespace charts::kernel {

namespace {

// Above these depths (display unit) soundings show no tenths: 30 m in each
// unit. A fathom is 1.8288 m exactly.
constexpr double kNoTenthsMetres = 30.0;
constexpr double kNoTenthsFeet = 98.42519685;
constexpr double kNoTenthsFathoms = 30.0 / 1.8288;

// The largest thousandths a whole part in int32 can carry.
constexpr double kMaxThousandths = static_cast<double>(std::numeric_limits<int32_t>::max());

// Metres are the common step between units, so two conversions per unit cover each pair; a code
// that is neither feet nor fathoms passes through as metres.
double ToMetres(double d, int32_t unit) {
  if (unit == kSoundingFeet) return ConvertFeet(d, true);
  if (unit == kSoundingFathoms) return ConvertFathoms(d, true);
  return d;
}

double FromMetres(double d, int32_t unit) {
  if (unit == kSoundingFeet) return ConvertFeet(d, false);
  if (unit == kSoundingFathoms) return ConvertFathoms(d, false);
  return d;
}

double NoTenthsAbove(int32_t unit) {
  if (unit == kSoundingFeet) return kNoTenthsFeet;
  if (unit == kSoundingFathoms) return kNoTenthsFathoms;
  return kNoTenthsMetres;
}

}  // namespace

int32_t SoundingUnitOfLayer(uint8_t depthKind) {
  if (depthKind == 3) return kSoundingFeet;
  if (depthKind == 4) return kSoundingFathoms;
  return kSoundingMetres;
}

int32_t SoundingUnitOfDisplay(int32_t unitCode) {
  if (unitCode == 2) return kSoundingFeet;
  if (unitCode == 3) return kSoundingFathoms;
  return kSoundingMetres;
}

void FormatSoundingDepth(double depth, int32_t valueUnit, int32_t displayUnit, int32_t* whole,
                         int32_t* tenths, int32_t* flags) {
  double d = std::fabs(depth);
  if (valueUnit != displayUnit) d = FromMetres(ToMetres(d, valueUnit), displayUnit);
  // Sounding values are decoded from 16 bits, but a depth in fathoms shown
  // in feet grows sixfold: the thousandths are held to what int32 carries.
  const double scaled = std::isfinite(d) ? std::fmin(d * 1000.0 + 0.5, kMaxThousandths) : 0.0;
  // The cast cuts off the fraction, which with the added 0.5 rounds to thousandths. The tenths
  // digit is then cut, not rounded: 5.96 becomes 5960, whole 5 and tenths 9.
  const int64_t v = static_cast<int64_t>(scaled);
  int32_t f = depth < 0 ? kSoundingDrying : 0;
  const int32_t t = static_cast<int32_t>(v % 1000 / 100);
  // The limit is compared with the unrounded display value. The digit itself stays in t, so a
  // caller must look at the flag before it shows tenths.
  if (t == 0 || d > NoTenthsAbove(displayUnit)) f |= kSoundingNoTenths;
  if (whole) *whole = static_cast<int32_t>(v / 1000);
  if (tenths) *tenths = t;
  if (flags) *flags = f;
}

ChartStatus DrawSounding(ChartSurface* s, int32_t x, int32_t y, double depth, int32_t valueUnit,
                         int32_t displayUnit) {
  int32_t whole = 0, tenths = 0, flags = 0;
  FormatSoundingDepth(depth, valueUnit, displayUnit, &whole, &tenths, &flags);
  return glue::ChartDrawSounding(s, x, y, (flags & kSoundingDrying) != 0, whole,
                                 (flags & kSoundingNoTenths) != 0 ? glue::kNoTenths : tenths);
}

ChartStatus DrawPointSymbol(ChartSurface* s, int32_t x, int32_t y, int32_t dx, int32_t dy,
                            int32_t set, int32_t glyph) {
  // Widened before subtracting, since x - dx can leave the int32 range; the clamp then holds the
  // origin at the nearer end.
  const int64_t ox = int64_t{x} - dx, oy = int64_t{y} - dy;
  const auto held = [](int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
  };
  const ChartStatus moved = ChartMoveTo(s, held(ox), held(oy));
  if (IsChartError(moved)) return moved;
  const ChartStatus drawn = DrawSetImage(s, set, glyph);
  return IsChartError(drawn) ? drawn : kChartOk;
}

ChartStatus DrawPointText(ChartSurface* s, const char* text, int32_t slot, int32_t x, int32_t y) {
  // Each step runs only if the one before it gave no error, and warnings are turned into kChartOk
  // at the end.
  ChartStatus status = ChartMoveTo(s, x, y);
  if (!IsChartError(status)) status = ChartSetFont(s, slot);
  if (!IsChartError(status)) status = ChartDrawText(s, text);
  return IsChartError(status) ? status : kChartOk;
}

ChartStatus DrawSectorLeg(ChartSurface* s, int32_t x, int32_t y, int32_t colour, int32_t length,
                          int32_t gap, double angle, bool dashed, int32_t subPattern) {
  ChartStatus status = ChartSetThickLines(s, 0);
  if (!IsChartError(status)) status = ChartSetColor(s, colour);
  // Pattern and phase are chosen before dashing is switched on and the dash restarted, so the leg
  // begins with its own pattern.
  if (dashed && !IsChartError(status)) {
    ChartSetPattern(s, 0);
    ChartSetPatternPhase(s, subPattern);
    ChartSetPatternOn(s, 1);
    status = ChartResetDash(s);
  }
  if (IsChartError(status)) return status;
  const double c = std::cos(angle), n = std::sin(angle);
  ChartMoveTo(s, x, y);
  // Both offsets are relative and cut toward zero: at angle 0 with gap 5 and length 140 the line
  // runs from x + 5 to x + 145.
  ChartMoveBy(s, static_cast<int32_t>(gap * c), static_cast<int32_t>(gap * n));
  status = ChartLineBy(s, static_cast<int32_t>(length * c), static_cast<int32_t>(length * n));
  if (dashed) ChartSetPatternOn(s, 0);
  return IsChartError(status) ? status : kChartOk;
}

ChartPoint PlaceText(ChartPoint position, int32_t length, int32_t slot, int32_t code) {
  // A position far outside the view sits at the end of the range: the
  // offsets are taken in 64 bits and the origin kept at that end.
  const int64_t w = int64_t{length} * GetChartFontWidth(slot);
  const int64_t h = GetChartFontHeight(slot);
  const int64_t spacing = GetChartFontSpacing(slot);
  int64_t x = position.x, y = position.y;
  switch (code) {
    case 1:
    case 4:
    case 7:
    case 10:
      x -= w / 2;
      break;
    case 2:
    case 5:
    case 8:
    case 11:
      x -= w;
      break;
    default:
      break;
  }
  // Worked case: 5 characters of width 8, height 16 and spacing 4 under code 4 give w = 40, so x
  // moves by -20 and y by -(4 + 12 / 2) = -10.
  switch (code) {
    case 0:
    case 1:
    case 2:
      y -= h;
      break;
    case 3:
    case 4:
    case 5:
      y -= spacing + (h - spacing) / 2;
      break;
    case 9:
    case 10:
    case 11:
      y -= spacing;
      break;
    default:
      break;
  }
  return {SaturateToInt32(x), SaturateToInt32(y)};
}

}  // namespace charts::kernel
