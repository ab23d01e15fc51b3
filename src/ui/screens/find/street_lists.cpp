/*
 * Builds the row texts of three kinds of street result and shows each kind in a list dialog on a
 * shared base. A dialog fills its list between StartList, which empties it and notes its place,
 * and EndList, which restores that place. A chosen row reaches Find or GoTo either directly or
 * through a question box, whose answer arrives in OnChildResult. A list row's number is also the
 * index into the shared results, so the two must keep the same order.
 */
#include "ui/screens/find/street_lists.h"

#include <algorithm>
#include <new>
#include <utility>
#include <vector>

#include "graphics/text_layout.h"
#include "kernel/mutex.h"
#include "kernel/numeric.h"
#include "navigation/event_generator.h"
#include "navigation/nav_leg.h"
#include "ui/framework/group_manager_client.h"
#include "ui/framework/page_keys.h"
#include "ui/screens/common/map_page_helpers.h"
#include "ui/screens/common/message_boxes.h"
#include "ui/screens/common/screen_base.h"
#include "ui/screens/common/snapshots.h"
#include "ui/screens/find/find_request.h"
#include "ui/screens/find/generated/find_texts.h"

namespace ui::screens::find {

namespace {

// clang-format off
constexpr tDialogItem kAddressesItems[] = {
    WithoutCaption(ScreenItem(kKindListControl, 0, 0, 0, 0, 0, 3, 15, 174, 222)),
    TitleItem(1, kAddressesTitle),
};
constexpr tDialogItem kStreetsFoundItems[] = {
    WithoutCaption(ScreenItem(kKindListControl, 0, 0, 0, 0, 0, 2, 15, 174, 222)),
    TitleItem(1, kStreetsFoundTitle),
};
constexpr tDialogItem kIntersectionsItems[] = {
    WithoutCaption(ScreenItem(kKindListControl, 0, 0, 0, 0, 0, 3, 15, 174, 222)),
    TitleItem(1, kIntersectionsTitle),
};
// clang-format on

// Addresses: two lines a row; Intersections: a wrapped row of up to two.
constexpr int16_t kAddressRowHeight = 32;
constexpr int16_t kAddressTextRaise = 15;
constexpr int16_t kIntersectionRowHeight = 36;
constexpr int16_t kIntersectionTextRaise = 17;
// Also the wrap width for intersection texts, so that a wrapped line fits its column.
constexpr int16_t kNarrowColumnRight = 209;
constexpr int16_t kWideColumnRight = 300;

// The state is a code when it has two units.
constexpr int16_t kStateCodeLength = 2;

tString Ascii(const char* text) {
  return tString::FromText(text);
}

// Only the length is tested: "KS" passes, while an empty or spelled-out state does not.
bool IsStateCode(const tString& state) {
  return state.Length() == kStateCodeLength;
}

// The city; in the USA, a place without a city is named by its county.
tString CityOrCounty(const tNameQuad& place, int32_t language) {
  // With text4 "USA", text1 empty and text2 "Orange", the result is "Orange" and the county
  // suffix. When text2 is empty too, the empty text1 is returned, so callers must cope with an
  // empty place.
  if (place.text4.IsEqual(Ascii("USA")) && place.text1.IsEmpty() && !place.text2.IsEmpty()) {
    return place.text2 + UiTextIn(kCountySuffix, language);
  }
  return place.text1;
}

// Appends separator + part when the part is not empty; the separator only
// after a text.
void AppendPart(tString& text, const char* separator, const tString& part) {
  // An empty part has to leave before the separator goes in, or "Lyon" without a state would
  // become "Lyon, ".
  if (part.IsEmpty()) return;
  if (!text.IsEmpty()) text.Append(Ascii(separator));
  text.Append(part);
}

// Extends its own copy of text. "Olathe" with state "KS" and country "USA" gives "Olathe, KS";
// "Lyon" with no state and country "France" gives "Lyon, France", because an empty state is not a
// code.
tString PlaceWithCountry(tString text, const tNameQuad& place) {
  AppendPart(text, ", ", place.text3);
  if (!IsStateCode(place.text3)) AppendPart(text, ", ", place.text4);
  return text;
}

}  // namespace

// ---- the row texts ---------------------------------------------------------------------------

tString AddressPlaceText(const tNameQuad& place, int32_t language) {
  return PlaceWithCountry(CityOrCounty(place, language), place);
}

tString AddressGoToName(const tAddressResult& row, int32_t language) {
  tString text = tString::FromInt(row.houseNumber);
  text.AppendChar(' ');
  text.Append(StreetText(row.street, language));
  return text;
}

tString AddressCellText(const tAddressResult& row, int32_t language) {
  tString text = AddressGoToName(row, language);
  text.AppendChar('\n');
  text.Append(AddressPlaceText(row.place, language));
  text.Append(Ascii("  "));
  text.Append(row.text);
  return text;
}

tString StreetsFoundCellText(const tCrossingStreet& row, int32_t language) {
  tString text = StreetText(row.street, language);
  AppendPart(text, ", ", CityOrCounty(row.place, language));
  text = PlaceWithCountry(text, row.place);
  AppendPart(text, " ", row.postalCode);
  return text;
}

tString IntersectionGoToName(const tStreetIntersection& row, int32_t language) {
  tString text = StreetText(row.first, language);
  text.Append(Ascii(" + "));
  text.Append(StreetText(row.second, language));
  return text;
}

tString IntersectionCellText(const tStreetIntersection& row, int32_t language) {
  tString text = IntersectionGoToName(row, language);
  text.AppendChar(' ');
  text.Append(CityOrCounty(row.place, language));
  if (IsStateCode(row.place.text3)) {
    text.Append(Ascii(", "));
    text.Append(row.place.text3);
  }
  text.Append(Ascii("  "));
  text.Append(row.postalCode);
  return text;
}

// ---- the Addresses order ------------------------------------------------------------------

int32_t WholeMilesTo(const tGeoPos& from, const tMercatorPos& to) {
  // The leg serves as a calculator: both ends are set first, then the trigonometry is prepared,
  // and only then is the distance computed and read. A distance of 2.4 gives 2, and 2.5 gives 3.
  tNavLeg leg;
  leg.position = from;
  leg.SetDestination(MercatorToGeo(to));
  leg.PrepareTrig();
  leg.ComputeDistance();
  return RoundToInt(leg.distance);
}

void SortAddressesByDistance(tAddressResultList& rows, const tGeoPos& from) {
  const int32_t count = rows.count;
  if (count < 2) return;
  // Each distance is worked out once, not at every comparison. miles[i] belongs to rows.At(i), so
  // a swap must move both or later comparisons would use another row's distance.
  std::vector<int32_t> miles(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) miles[static_cast<size_t>(i)] = WholeMilesTo(from, rows.At(i)->second);
  for (int32_t i = 0; i < count - 1; ++i) {
    for (int32_t j = i + 1; j < count; ++j) {
      // Equal distances are not swapped. Miles 5, 3, 1 become 3, 5, 1 and then 1, 5, 3 while i is
      // 0, and 1, 3, 5 when i is 1.
      if (miles[static_cast<size_t>(j)] >= miles[static_cast<size_t>(i)]) continue;
      std::swap(*rows.At(i), *rows.At(j));
      std::swap(miles[static_cast<size_t>(i)], miles[static_cast<size_t>(j)]);
    }
  }
}

// ---- what the lists share ------------------------------------------------------------------

tStreetResultsDialog::tStreetResultsDialog(const tDialogRef& parent, int32_t windowId,
                                           const tDialogItem* items)
    : tDialog(parent, tWindowId{kDialogWindowKind, windowId}, 0, 0, kScreenWidth, kScreenHeight,
              false),
      items_(items) {}

// The list can be looked up only once the template is built, so its ENT behaviour is set last.
void tStreetResultsDialog::Create() {
  controls_.Bind(*this);
  BuildFromTemplate(items_);
  if (tListControl* list = List()) list->SetChooseOnEnter(true);
}

// The cast is unchecked: each template handed to the constructor must have a list control at
// kList.
tListControl* tStreetResultsDialog::List() const {
  return static_cast<tListControl*>(ControlAt(kList));
}

// A missing list, an empty one and a selection out of range all give -1, so callers have one value
// to test before they index their rows.
int32_t tStreetResultsDialog::SelectedRow() const {
  const tListControl* list = List();
  if (!list || list->GetRowCount() <= 0) return -1;
  const int32_t row = list->GetSelection();
  return row >= 0 && row < list->GetRowCount() ? row : -1;
}

// The top row and selection are read before Clear, while the old rows they refer to still exist.
// Null means there is no list, and the callers then stop without filling anything.
tListControl* tStreetResultsDialog::StartList(int16_t right) {
  tListControl* list = List();
  if (!list) return nullptr;
  keptTop_ = list->GetTop();
  keptSelection_ = list->GetSelection();
  list->Clear();
  list->AddColumn(kTextColumn, 0, right, kControlFont, nullptr, nullptr, nullptr);
  return list;
}

void tStreetResultsDialog::EndList() {
  tListControl* list = List();
  if (!list) return;
  // A rebuilt list keeps its place.
  const int32_t last = std::max<int32_t>(list->GetRowCount() - 1, 0);
  // If row 7 was selected and only 5 rows come back, last is 4 and row 4 is selected. With no rows
  // last is 0, which keeps the clamp's upper bound from falling below its lower one.
  list->Select(std::clamp<int32_t>(keptSelection_, 0, last), false);
  list->ScrollTo(std::clamp<int32_t>(keptTop_, 0, last));
}

void tStreetResultsDialog::OnListItemChosen(int16_t index) {
  if (index != kList || SelectedRow() < 0) return;
  AskFindOrGoTo();
}

void tStreetResultsDialog::AskFindOrGoTo() {
  ShowChoiceBox(*this, Text(kChooseOptionQuestion), Text(kFindButton), Text(kGoToButton),
                kAnswerFind);
}

// The row is looked up again when the answer arrives, not remembered from the question. A result
// that is neither of the two answers changes nothing.
void tStreetResultsDialog::OnChildResult(int16_t result) {
  const int32_t row = SelectedRow();
  if (row < 0) return;
  if (result == kAnswerFind) {
    Find(row);
  } else if (result == kAnswerGoTo) {
    GoTo(row);
  }
}

void tStreetResultsDialog::ShowOnMapPage(const tMercatorPos& position, bool announce) {
  ShowPositionOnMapPage(MapCursorSnapshot().page, position, announce);
}

// The position is set while the dialog is still open, and the refresh comes last so that it
// follows both the new position and the closing.
void tStreetResultsDialog::ShowOnMapAndClose(const tMercatorPos& position) {
  ShowOnMapPage(position, false);
  CloseWithParents(false);
  tGroupManagerClient().Refresh();
}

// ---- Addresses --------------------------------------------------------------------------------

tAddressesDialog::tAddressesDialog(const tDialogRef& parent, const tAddressResultList& rows,
                                   bool more)
    : tStreetResultsDialog(parent, kAddressesWindow, kAddressesItems),
      rows_(rows),
      more_(more ? 1 : 0) {}

tAddressesDialog::~tAddressesDialog() = default;

void tAddressesDialog::Init() {
  tListControl* list = StartList(kNarrowColumnRight);
  if (!list) return;
  list->SetRowHeight(kAddressRowHeight);
  list->SetHeaderHeight(kAddressRowHeight);
  list->SetTextRaise(kAddressTextRaise);
  list->AllowVScroll(false);
  // The rows are the runner's: they are reordered under its lock.
  auto sort = [this] {
    const tFixSnapshot fix = FixSnapshot();
    SortAddressesByDistance(rows_, tGeoPos{fix.latitude, fix.longitude});
  };
  // Until the EventGenerator is built there is no lock to take, so the sort then runs without one.
  if (gEventGenerator.Built()) {
    tMutexGuard guard(gEventGenerator->Lock());
    sort();
  } else {
    sort();
  }
  // The cells are added after the sort, because Find and GoTo use the list's row number as the
  // index into rows_.
  for (int32_t i = 0; i < rows_.count; ++i) list->AddTextCell(0, AddressCellText(*rows_.At(i), Language()));
  EndList();
  if (more_) ShowNoticeBox(*this, Text(kAddressLimitNotice), kAddressLimitNoticeMs);
}

void tAddressesDialog::Find(int32_t row) {
  // The list stays open over the map page's new view.
  ShowOnMapPage(rows_.At(row)->first, true);
}

void tAddressesDialog::GoTo(int32_t row) {
  // A copy, so that the address no longer depends on rows_ once the dialog has been closed.
  const tAddressResult address = *rows_.At(row);
  CloseWithParents(false);
  GoToPosition(address.second, AddressGoToName(address, Language()));
}

// The pointer is only compared with null and not kept; a failed allocation gives false instead of
// an exception.
bool OpenAddresses(tDialog& parent, const tAddressResultList& rows, bool more) {
  return new (std::nothrow) tAddressesDialog(tDialogRef(&parent), rows, more) != nullptr;
}

// ---- Streets Found ----------------------------------------------------------------------------

tStreetsFoundDialog::tStreetsFoundDialog(const tDialogRef& parent, const tCrossingStreetList& rows)
    : tStreetResultsDialog(parent, kStreetsFoundWindow, kStreetsFoundItems), rows_(rows) {}

tStreetsFoundDialog::~tStreetsFoundDialog() = default;

// Every call rebuilds all rows from rows_, and the StartList and EndList pair keeps the user's
// place across it.
void tStreetsFoundDialog::Refresh() {
  tListControl* list = StartList(kWideColumnRight);
  if (!list) return;
  for (int32_t i = 0; i < rows_.count; ++i) {
    list->AddTextCell(0, StreetsFoundCellText(*rows_.At(i), Language()));
  }
  EndList();
}

// Goes straight to Find without the question, which is why this list can leave GoTo empty.
void tStreetsFoundDialog::OnListItemChosen(int16_t index) {
  const int32_t row = SelectedRow();
  if (index != kList || row < 0) return;
  Find(row);
}

void tStreetsFoundDialog::Find(int32_t row) {
  ShowOnMapAndClose(rows_.At(row)->position);
}

bool OpenStreetsFound(tDialog& parent, const tCrossingStreetList& rows) {
  return new (std::nothrow) tStreetsFoundDialog(tDialogRef(&parent), rows) != nullptr;
}

// ---- Intersections ----------------------------------------------------------------------------

tIntersectionsDialog::tIntersectionsDialog(const tDialogRef& parent,
                                           const tStreetIntersectionList& rows)
    : tStreetResultsDialog(parent, kIntersectionsWindow, kIntersectionsItems), rows_(rows) {}

tIntersectionsDialog::~tIntersectionsDialog() = default;

void tIntersectionsDialog::Refresh() {
  tListControl* list = StartList(kNarrowColumnRight);
  if (!list) return;
  list->SetRowHeight(kIntersectionRowHeight);
  list->SetHeaderHeight(kIntersectionRowHeight);
  list->SetTextRaise(kIntersectionTextRaise);
  for (int32_t i = 0; i < rows_.count; ++i) {
    tString wrapped;
    tTextSize size;
    // The text is wrapped before it becomes a cell, using the column's right edge as the width
    // since the column starts at 0. The size is filled in by the call but not needed here.
    WrapText(kControlFont, IntersectionCellText(*rows_.At(i), Language()), kNarrowColumnRight,
             &wrapped, &size);
    list->AddTextCell(0, wrapped);
  }
  EndList();
}

void tIntersectionsDialog::Find(int32_t row) {
  ShowOnMapAndClose(rows_.At(row)->crossing);
}

void tIntersectionsDialog::GoTo(int32_t row) {
  // Copied before closing for the same reason as an address; here Find and GoTo share one point,
  // the crossing.
  const tStreetIntersection crossing = *rows_.At(row);
  CloseWithParents(false);
  GoToPosition(crossing.crossing, IntersectionGoToName(crossing, Language()));
}

bool OpenIntersections(tDialog& parent, const tStreetIntersectionList& rows) {
  return new (std::nothrow) tIntersectionsDialog(tDialogRef(&parent), rows) != nullptr;
}

}  // namespace ui::screens::find
