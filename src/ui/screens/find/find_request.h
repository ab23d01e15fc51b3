#pragma once
// tFindRequest: what a screen hands the find-by-name screen when it asks the
// user to pick a street, a city, a highway or a named point, and the street
// and city texts the street screens show for the picks.
//
// The request is built on the opener's stack, copied by the finder and let
// go once the finder is open. The finder starts from the current values
// (the street or highway, the city) and hands a pick to the pick routine
// with the owner reference (its parent window), on the finder's task, under
// the finder's lock: a routine takes its own window's lock to change it.

#include <cstdint>

#include "kernel/string.h"
#include "search/search_records.h"
#include "ui/framework/dialog.h"
#include "ui/framework/dialog_request.h"
#include "ui/screens/find/layer.h"

namespace ui::screens::find {

// What the finder lists.
enum class tFindKind : int32_t {
  kUserWaypoints = 0,  // the user's waypoints by name
  kMapPoints = 1,      // map and aviation points of one category
  kStreet = 2,
  kCity = 3,
  kHighway = 4,
};

// How the map points are looked for (set by the Find By popup).
enum tFindMode : int32_t {
  kFindByName = 0,
  kFindByIdentifier = 1,
  kFindByCity = 2,
};

// A street's (or highway's) name, type, direction prefix and suffix: the
// search service's entry, its second text the type, a the prefix index
// (0..12) and b the suffix index (0..8).
using tStreetPick = void (*)(const tDialogRef& owner, const tFindEntry& street);
// A city: name, county, state, country (text 1 to 4).
using tCityPick = void (*)(const tDialogRef& owner, const tNameQuad& city);

struct tFindRequest {
  tFindKind kind = tFindKind::kUserWaypoints;
  tDialogRequest request;
  int32_t findMode = kFindByName;
  tString category;
  tString subcategory;
  uint8_t subcategoryFlag = 0;
  tStreetPick streetPick = nullptr;
  uint8_t streetChosen = 0;
  tFindEntry street;
  tCityPick cityPick = nullptr;
  uint8_t anyCity = 1;
  tNameQuad city;
};

// The category the aviation finders name, compared unit by unit with what
// the openers pass (the English word in every UI language).
inline constexpr const char* kAviationCategory = "Aviation";
bool IsAviationCategory(const tString& category);

// The prefix and suffix texts of the street display text in the language:
// prefixes 0..12, suffixes 0..8; an index outside gives the empty text.
inline constexpr int32_t kStreetPrefixCount = 13;
inline constexpr int32_t kStreetSuffixCount = 9;
tString StreetPrefixText(int32_t index, int32_t language);
tString StreetSuffixText(int32_t index, int32_t language);

// Prefix text + name, " " + type when the type is not empty, suffix text.
tString StreetText(const tFindEntry& street, int32_t language);
// "None" when no street is chosen, else StreetText.
tString StreetDisplayText(bool chosen, const tFindEntry& street, int32_t language);
// The name, then ", " + state when the state (text 3) has exactly two units.
tString CityText(const tNameQuad& city);
// "Any" with any city, else CityText.
tString CityDisplayText(bool anyCity, const tNameQuad& city, int32_t language);

}  // namespace ui::screens::find
