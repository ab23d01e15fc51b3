/*
 * Draws a sounding as separate runs of text, the whole part, the underscore of a drying height and
 * one tenths digit, each setting its font and pen position first, and stops at the first run that
 * fails.
 */
#include "charts/glue/chart_digits.h"

#include "charts/kernel/chart_copy.h"
#include "charts/kernel/chart_draw_state.h"
#include "charts/kernel/chart_glyphs.h"

namespace charts::glue {

namespace {

using kernel::ChartStatus;
using kernel::IsChartError;
using kernel::kChartOk;

// The advance of one digit of the whole part's font.
constexpr int32_t kDigitAdvance = 6;

ChartStatus TextAt(kernel::ChartSurface* s, int32_t slot, int32_t x, int32_t y, const char* text) {
  ChartStatus status = kernel::ChartSetFont(s, slot);
  if (IsChartError(status)) return status;
  status = kernel::ChartMoveTo(s, x, y);
  if (IsChartError(status)) return status;
  return kernel::ChartDrawText(s, text);
}

}  // namespace

ChartStatus ChartDrawSounding(kernel::ChartSurface* s, int32_t x, int32_t y, bool negative,
                              int32_t whole, int32_t tenths) {
  char digits[kernel::kChartIntegerTextBytes];
  const int32_t count = kernel::ChartFormatInteger(whole, digits, 10);
  ChartStatus status = TextAt(s, kSoundingWholeFont, x, y, digits);
  if (IsChartError(status)) return status;
  if (negative) {
    status = TextAt(s, kSoundingWholeFont, x, y - 1, "_");
    if (IsChartError(status)) return status;
  }
  if (tenths >= 0 && tenths <= 9) {
    const char digit[2] = {static_cast<char>('0' + tenths), '\0'};
    // The character count of the whole part places the digit: for 12 whole and 5 tenths at (100,
    // 50), count is 2 and the 5 goes to (112, 48).
    status = TextAt(s, kSoundingTenthsFont, x + kDigitAdvance * count, y - 2, digit);
    if (IsChartError(status)) return status;
  }
  return kChartOk;
}

}  // namespace charts::glue
