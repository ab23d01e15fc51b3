#pragma once
// The lists of what the street searches found, each a full-screen dialog
// with one list and its title, opened over the find screen that searched:
//   "Addresses" (window (1, 2049)), over Find Address: one row per address,
//     nearest first; ENT asks "Find" (the map page shows the place, the
//     list stays) or "Go To" (navigation starts, the screens and menus go);
//   "Streets Found" (1, 2046), over Find Intersection: one row per place of
//     the street, in the search's order; ENT shows the place on the map
//     page at once and closes the list with its openers;
//   "Intersections" (1, 2042), over Find Intersection: one wrapped row per
//     crossing; ENT asks "Find" or "Go To", both closing the list with its
//     openers.
// The rows are the find runner's, shared, not copied; the Addresses list
// reorders them in place.
//
// Context: the window's event handling, on the compositor's task, under the
// window's lock; the present position and the map cursor are read under the
// EventGenerator's lock.

#include <cstdint>

#include "kernel/position.h"
#include "kernel/string.h"
#include "search/search_records.h"
#include "ui/controls/list_control.h"
#include "ui/framework/dialog.h"
#include "ui/framework/dialog_template.h"
#include "ui/screens/find/layer.h"

namespace ui::screens::find {

inline constexpr int32_t kAddressesWindow = 2049;
inline constexpr int32_t kStreetsFoundWindow = 2046;
inline constexpr int32_t kIntersectionsWindow = 2042;
// How long the notice of a full address result stays.
inline constexpr int32_t kAddressLimitNoticeMs = 3000;

// ---- the row texts ------------------------------------------------------------------

// An address row's place: the city (in the USA, without a city, the county
// and " County"), ", " + state, and ", " + country unless the state is a
// two-letter code; each separator only after a text.
tString AddressPlaceText(const tNameQuad& place, int32_t language);
// House number, " ", the street, a line break, the place, "  ", the postal
// code.
tString AddressCellText(const tAddressResult& row, int32_t language);
// The street, then ", " + city, county + " County" (the USA, no city),
// ", " + state, ", " + country (unless the state is a two-letter code) and
// " " + postal code, each part only when not empty and each separator only
// after a text.
tString StreetsFoundCellText(const tCrossingStreet& row, int32_t language);
// First street + " + " + second street, " ", the place (the city or the
// county, ", " + state only when it is a two-letter code), "  ", the postal
// code; not yet wrapped.
tString IntersectionCellText(const tStreetIntersection& row, int32_t language);
// The name an address is navigated to under: house number, " ", the street.
tString AddressGoToName(const tAddressResult& row, int32_t language);
// The name a crossing is navigated to under: the two streets joined by " + ".
tString IntersectionGoToName(const tStreetIntersection& row, int32_t language);

// ---- the Addresses order -------------------------------------------------------------

// The great-circle distance from from to to in whole nautical miles, halves
// away from zero.
int32_t WholeMilesTo(const tGeoPos& from, const tMercatorPos& to);
// Orders the rows by the whole miles from from to each row's Go To position
// (its second point) with a swap loop: for each row i but the last, every
// later row j nearer than i is swapped with it. Not stable: rows at the same
// whole-mile distance stay where the swaps leave them. In place.
void SortAddressesByDistance(tAddressResultList& rows, const tGeoPos& from);

// ---- the lists ---------------------------------------------------------------------------

// What the three lists share: the list and its title, the question "Find"
// / "Go To" and showing a place on the map page.
class tStreetResultsDialog : public tDialog {
 public:
  enum : int16_t { kList = 0, kTitle = 1, kControlCount = 2 };
  // The answers of the question box.
  enum : int16_t { kAnswerFind = 1, kAnswerGoTo = 2 };

  void Create() override;
  void OnListItemChosen(int16_t index) override;
  void OnChildResult(int16_t result) override;

 protected:
  tStreetResultsDialog(const tDialogRef& parent, int32_t windowId, const tDialogItem* items);

  tListControl* List() const;
  // The selected row, -1 without rows.
  int32_t SelectedRow() const;
  // Clears the list, keeping its place, and adds its one text column from 0
  // to right.
  tListControl* StartList(int16_t right);
  // The rebuilt list back at its place.
  void EndList();
  void AskFindOrGoTo();
  // The map page of the cursor shows position (record 29); with announce,
  // "user data changed" is broadcast.
  void ShowOnMapPage(const tMercatorPos& position, bool announce);
  // The place on the map page, the list and its openers closed, every
  // window refreshed.
  void ShowOnMapAndClose(const tMercatorPos& position);
  tString Text(tUiText text) const { return UiTextIn(text, Language()); }

  virtual void Find(int32_t row) = 0;
  virtual void GoTo(int32_t row) = 0;

 private:
  tDialogControls<kControlCount> controls_;
  const tDialogItem* items_;
  int32_t keptTop_ = 0;
  int32_t keptSelection_ = 0;
};

class tAddressesDialog : public tStreetResultsDialog {
 public:
  // rows: the runner's result (shared, reordered here); more: the search
  // stopped at its limit.
  tAddressesDialog(const tDialogRef& parent, const tAddressResultList& rows, bool more);
  ~tAddressesDialog() override;
  void Init() override;

 private:
  void Find(int32_t row) override;
  void GoTo(int32_t row) override;

  tAddressResultList rows_;
  uint8_t more_ = 0;
};

class tStreetsFoundDialog : public tStreetResultsDialog {
 public:
  tStreetsFoundDialog(const tDialogRef& parent, const tCrossingStreetList& rows);
  ~tStreetsFoundDialog() override;
  void Refresh() override;
  // ENT shows the place at once.
  void OnListItemChosen(int16_t index) override;

 private:
  void Find(int32_t row) override;
  void GoTo(int32_t) override {}

  tCrossingStreetList rows_;
};

class tIntersectionsDialog : public tStreetResultsDialog {
 public:
  tIntersectionsDialog(const tDialogRef& parent, const tStreetIntersectionList& rows);
  ~tIntersectionsDialog() override;
  void Refresh() override;

 private:
  void Find(int32_t row) override;
  void GoTo(int32_t row) override;

  tStreetIntersectionList rows_;
};

// Each opens its list over parent; false when it could not be made.
bool OpenAddresses(tDialog& parent, const tAddressResultList& rows, bool more);
bool OpenStreetsFound(tDialog& parent, const tCrossingStreetList& rows);
bool OpenIntersections(tDialog& parent, const tStreetIntersectionList& rows);

}  // namespace ui::screens::find
