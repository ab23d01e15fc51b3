/*
 * Turns the search service's street and city entries into the texts shown on screen. Tables
 * translate the prefix and suffix indexes into words of the UI language, and the text functions
 * join these with the names.
 */
#include "ui/screens/find/find_request.h"

#include "ui/framework/dialog_template.h"
#include "ui/screens/find/generated/find_texts.h"

namespace ui::screens::find {

namespace {

const char* const kEmptyText[kLanguageCount] = {"", "", "", "", "", "", "", "", "", "", ""};

// The position is the prefix index stored in the street entry, so the order is fixed: 2 gives
// north-east and 9 interstate.
constexpr tUiText kPrefixes[kStreetPrefixCount] = {
    kEmptyText,      kPrefixNorth,     kPrefixNorthEast,   kPrefixEast,    kPrefixSouthEast,
    kPrefixSouth,    kPrefixSouthWest, kPrefixWest,        kPrefixNorthWest,
    kPrefixInterstate, kPrefixUsRoute, kPrefixStateRoute,  kPrefixHighway,
};
// Indexed like the first nine prefixes, from 0 to 8.
constexpr tUiText kSuffixes[kStreetSuffixCount] = {
    kEmptyText,  kSuffixNorth,     kSuffixNorthEast, kSuffixEast,      kSuffixSouthEast,
    kSuffixSouth, kSuffixSouthWest, kSuffixWest,     kSuffixNorthWest,
};

// The state is shown only as a two-letter code.
constexpr int16_t kStateCodeLength = 2;

}  // namespace

bool IsAviationCategory(const tString& category) {
  return category.IsEqual(tString::FromText(kAviationCategory));
}

tString StreetPrefixText(int32_t index, int32_t language) {
  if (index < 0 || index >= kStreetPrefixCount) return tString();
  return UiTextIn(kPrefixes[index], language);
}

tString StreetSuffixText(int32_t index, int32_t language) {
  if (index < 0 || index >= kStreetSuffixCount) return tString();
  return UiTextIn(kSuffixes[index], language);
}

tString StreetText(const tFindEntry& street, int32_t language) {
  // Only the type gets a space here; any gap beside the prefix or suffix must come from the table
  // texts.
  tString text = StreetPrefixText(street.a, language);
  text.Append(street.name);
  if (!street.second.IsEmpty()) {
    text.AppendChar(' ');
    text.Append(street.second);
  }
  text.Append(StreetSuffixText(street.b, language));
  return text;
}

tString StreetDisplayText(bool chosen, const tFindEntry& street, int32_t language) {
  return chosen ? StreetText(street, language) : UiTextIn(kNoStreetText, language);
}

tString CityText(const tNameQuad& city) {
  tString text = city.text1;
  // "Springfield" with state "IL" gives "Springfield, IL"; a state of any other length is dropped.
  if (city.text3.Length() == kStateCodeLength) {
    text.Append(tString::FromText(", "));
    text.Append(city.text3);
  }
  return text;
}

tString CityDisplayText(bool anyCity, const tNameQuad& city, int32_t language) {
  return anyCity ? UiTextIn(kAnyCityText, language) : CityText(city);
}

}  // namespace ui::screens::find
