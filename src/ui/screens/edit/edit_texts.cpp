/*
 * Compiles in the generated texts and picks a trail colour's name by list position; the table
 * order must follow the Color list, and a position outside 0..3 gives an empty string.
 */
#include "ui/screens/edit/edit_texts.h"

#include "ui/framework/dialog_template.h"

namespace ui::screens::edit::edit_texts {

#include "ui/screens/edit/generated/edit_texts.inc"

tString TrailColourName(int32_t language, int position) {
  static const char* const* const kByPosition[kTrailColourCount] = {kBlackText, kLightGrayText,
                                                                    kDarkGrayText, kWhiteText};
  if (position < 0 || position >= kTrailColourCount) return tString();
  return UiTextIn(kByPosition[position], language);
}

}  // namespace ui::screens::edit::edit_texts
