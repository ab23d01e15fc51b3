/*
 * Draws the text records of a first-generation chart's current map as marker dots, sounding digits
 * or plain names. ChartDrawNames hands ForEachTextRecord a callback that places the dot, then asks
 * ParseSounding whether the text is a depth, and the answer selects digits or a font.
 * ParseSounding keeps no state: it checks the form, converts through metres into the wanted unit
 * and splits the result into a whole part and tenths. The first drawing error ends the walk and
 * becomes the result.
 */
#include "charts/glue/chart_names.h"

#include <cstring>

#include "charts/glue/chart_digits.h"
#include "charts/glue/chart_symbols.h"
#include "charts/kernel/chart_draw_state.h"
#include "charts/kernel/chart_glyphs.h"
#include "charts/kernel/chart_numeric.h"
#include "charts/kernel/chart_values.h"

namespace charts::glue {

using kernel::ChartStatus;
using kernel::IsChartError;
using kernel::kChartOk;

namespace {

// The thousandths of a sounding are counted in 32 bits.
constexpr double kLargestSounding = 2147483.0;
// The other units derive their limit from this one: 30 * 3.28084 is about 98.4 feet, and 30 /
// 1.8288 is about 16.4 fathoms.
constexpr double kMostMetresWithTenths = 30.0;
constexpr int32_t kNoMarkerFlag = 0x80;
constexpr int32_t kBoldFlags = 0x06;
constexpr int32_t kNameFont = 1;
constexpr int32_t kBoldNameFont = 2;

const char* SkipSpaces(const char* p) {
  while (*p == ' ') ++p;
  return p;
}

bool StartsWith(const char* p, const char* word) {
  return std::strncmp(p, word, std::strlen(word)) == 0;
}

// The unit written after the number, and where the text goes on.
bool ReadUnit(const char*& p, int32_t* unit) {
  struct Word {
    const char* text;
    int32_t unit;
  };
  // Longer words first: "FMS" before "FM".
  static constexpr Word kWords[] = {{"MT", kDepthMetres},
                                    {"FT", kDepthFeet},
                                    {"'", kDepthFeet},
                                    {"FMS", kDepthFathoms},
                                    {"FM", kDepthFathoms}};
  // A bare number counts as metres. The text pointer moves on only when a unit word matches, so
  // the caller can check what is left.
  if (*p == '\0') {
    *unit = kDepthMetres;
    return true;
  }
  for (const Word& w : kWords) {
    if (StartsWith(p, w.text)) {
      p += std::strlen(w.text);
      *unit = w.unit;
      return true;
    }
  }
  return false;
}

double ToMetres(double value, int32_t unit) {
  if (unit == kDepthFeet) return value * kMetresPerFoot;
  if (unit == kDepthFathoms) return value * kMetresPerFathom;
  return value;
}

double FromMetres(double metres, int32_t unit) {
  if (unit == kDepthFeet) return metres * kChartFeetPerMetre;
  if (unit == kDepthFathoms) return metres / kMetresPerFathom;
  return metres;
}

// The largest value shown with its tenths, in the unit.
double TenthsLimit(int32_t unit) {
  if (unit == kDepthFeet) return kMostMetresWithTenths * kChartFeetPerMetre;
  if (unit == kDepthFathoms) return kMostMetresWithTenths / kMetresPerFathom;
  return kMostMetresWithTenths;
}

}  // namespace

ChartStatus ParseSounding(const char* text, int32_t unit, int32_t* whole, int32_t* tenth,
                          int32_t* flags) {
  if (!text || !whole || !tenth || !flags) return kNotASounding;
  if (unit != kDepthFeet && unit != kDepthFathoms && unit != kDepthMetres) return kNotASounding;
  // Leading and inner spaces count towards the length too, as this test comes before they are
  // passed over.
  if (std::strlen(text) > kMostSoundingCharacters) return kNotASounding;
  const char* p = SkipSpaces(text);
  const bool negative = *p == '-';
  if (negative) ++p;
  const char* number = p;
  int32_t digits = 0, points = 0;
  for (; (*p >= '0' && *p <= '9') || *p == '.'; ++p) {
    if (*p == '.') {
      if (++points > 1) return kNotASounding;
    } else {
      ++digits;
    }
  }
  // A lone "-" or "." stops here, while ".5" and "5." have a digit and go on.
  if (digits == 0) return kNotASounding;
  p = SkipSpaces(p);
  int32_t written = kDepthMetres;
  if (!ReadUnit(p, &written)) return kNotASounding;
  // Refuses text after the unit: "5FTX" matches "FT" but leaves "X", so it is drawn as a name.
  if (*SkipSpaces(p) != '\0') return kNotASounding;

  double value = kernel::ChartParseNumber(number);
  // Equal units skip the conversion, because the two feet factors are not exact inverses and a
  // round trip would shrink the value slightly.
  if (written != unit) value = FromMetres(ToMetres(value, written), unit);
  // Written as a negated "less than" so that a NaN is refused as well. The limit keeps value *
  // 1000 + 0.5 inside an int32_t for the cast below.
  if (!(value < kLargestSounding)) return kNotASounding;
  // "12.5FT" wanted in metres is 3.81, so 3810 thousandths, giving whole 3 and tenth 8. Digits
  // after the tenth are cut, not rounded: 3.96 gives 3 and 9.
  const int32_t thousandths = static_cast<int32_t>(value * 1000.0 + 0.5);
  *whole = thousandths / 1000;
  *tenth = thousandths % 1000 / 100;
  *flags = (negative ? kSoundingNegative : 0) |
           (*tenth == 0 || value > TenthsLimit(unit) ? kSoundingWithoutTenths : 0);
  return kChartOk;
}

ChartStatus ChartDrawNames(const ChartObjectPass& pass, int32_t kind) {
  if (!pass.surface) return kernel::kChart1MissingArgument;
  kernel::ChartSurface* s = pass.surface;
  const int32_t unit = pass.DepthUnit();
  // The callback can only answer go on or stop, so the error status is kept out here for the final
  // return.
  ChartStatus failure = kChartOk;
  auto keep = [&failure](ChartStatus status) {
    if (IsChartError(status)) failure = status;
    return !IsChartError(status);
  };
  const ChartStatus walked = ForEachTextRecord(pass, kind, [&](const TextRecord& r) {
    const int32_t x = pass.SurfaceX(r.x), y = pass.SurfaceY(r.y);
    if (!(r.flags & kNoMarkerFlag)) {
      // Widened to 64 bits before the subtraction, so the smallest x saturates instead of
      // overflowing.
      kernel::ChartMoveTo(s, kernel::SaturateToInt32(int64_t{x} - 1), y);
      if (!keep(kernel::ChartDrawMarker(s, kSoundingMarkerSlot))) return false;
    }
    const int32_t at = kernel::SaturateToInt32(int64_t{x} + r.dx);
    const int32_t aty = kernel::SaturateToInt32(int64_t{y} + r.dy);
    int32_t whole = 0, tenth = 0, flags = 0;
    if (ParseSounding(r.text, unit, &whole, &tenth, &flags) == kChartOk) {
      // Goes on to the next record. The dot was drawn above, so it stays even with the digits
      // switched off.
      if (!pass.switches.spotSoundings) return true;
      return keep(ChartDrawSounding(s, at, aty, (flags & kSoundingNegative) != 0, whole,
                                    flags & kSoundingWithoutTenths ? kNoTenths : tenth));
    }
    if (!keep(kernel::ChartSetFont(s, r.flags & kBoldFlags ? kBoldNameFont : kNameFont))) {
      return false;
    }
    kernel::ChartMoveTo(s, at, aty);
    return keep(kernel::ChartDrawText(s, r.text));
  });
  // A drawing error stops the walk from inside the callback, so it takes precedence over the
  // status of the walk itself.
  return IsChartError(failure) ? failure : walked;
}

}  // namespace charts::glue
