// The find-by-name screen's lists (see find_by_name.h): building each kind,
// the name search's result, the paging of the merged indexes and the row
// texts the list control fetches while it draws.
#include "ui/screens/find/find_by_name.h"

#include <algorithm>
#include <new>

#include "kernel/mutex.h"
#include "kernel/stream.h"
#include "map/database_service.h"
#include "navigation/event_generator.h"
#include "navigation/find_runner.h"
#include "search/data_search_client.h"
#include "search/data_search_messages.h"
#include "ui/framework/dialog_template.h"
#include "ui/framework/menu_commands.h"
#include "ui/screens/find/generated/find_texts.h"
#include "userdata/data_storage_client.h"

namespace ui::screens::find {

namespace {

constexpr int16_t kAviationRowHeight = 15;
constexpr int16_t kNameColumnRight = 360;
constexpr int16_t kSymbolColumnRight = 19;
constexpr int16_t kAviationNameLeft = 20;
// The page is asked with the entry this many rows below its top: the
// letter steps and the start show it as the second visible row.
constexpr int16_t kRowsAboveEntry = 1;
// The category search asks for the rows round the typed text from two rows
// before the best match.
constexpr int16_t kRowsBeforeMatch = 2;
// A best match further down the page than this means the page reached the
// end of the names.
constexpr int16_t kMatchNearTop = 2;
// The state is shown only as a two-letter code.
constexpr int16_t kStateCodeLength = 2;

const char* const kCitiesCategory = "Cities";

navigation::tFindRunner* Finds() {
  return navigation::gEventGenerator.Built() ? &navigation::gEventGenerator->Finds() : nullptr;
}

bool SamePosition(const tNamePos& a, const tNamePos& b) {
  return a.library == b.library && a.entry == b.entry;
}

// The merged index operations of one list.
struct tMergedOps {
  int32_t (*count)(int32_t& count);
  int32_t (*first)(tNamePos& first);
  int32_t (*ordinal)(const tNamePos& position, int32_t& ordinal);
  // A result of 0 means the step succeeded; StepMerged still compares the position reached with
  // the start before it reports a move.
  int32_t (*step)(bool forward, const tNamePos& position, int16_t cursor, tNamePos& to);
};

constexpr tMergedOps kStreetOps{&tDataSearchClient::CountStreetNames,
                                &tDataSearchClient::GetFirstStreetName,
                                &tDataSearchClient::GetStreetNameOrdinal,
                                &tDataSearchClient::StepStreetName};
constexpr tMergedOps kCityOps{&tDataSearchClient::CountCityStreets,
                              &tDataSearchClient::GetFirstCityStreet,
                              &tDataSearchClient::GetCityStreetOrdinal,
                              &tDataSearchClient::StepCityStreet};
constexpr tMergedOps kHighwayOps{&tDataSearchClient::CountHighwayNames,
                                 &tDataSearchClient::GetFirstHighwayName,
                                 &tDataSearchClient::GetHighwayNameOrdinal,
                                 &tDataSearchClient::StepHighwayName};

const tMergedOps& OpsOf(tFindKind kind) {
  if (kind == tFindKind::kCity) return kCityOps;
  if (kind == tFindKind::kHighway) return kHighwayOps;
  return kStreetOps;
}

// The pointer leads into the shared answer, so it holds good only while the caller keeps the
// result's reference. An empty result or an answer of another type gives null.
const tSearchByNameAnswer* NameSearchAnswer(const tSharedObjectRef& result) {
  const auto* shared = dynamic_cast<const tSharedAnswer<tSearchByNameAnswer>*>(result.Get());
  return shared ? &shared->value : nullptr;
}

// The list control calls this back while drawing, with the context that AddColumn was given. The
// lock keeps the page and paging_ from changing between finding the row and reading its text;
// enabled is left as the caller set it.
void RowTextOf(void* context, int32_t row, tString* text, uint8_t* enabled) {
  auto* screen = static_cast<tFindByNameDialog*>(context);
  tMutexGuard guard(*screen->Lock());
  *text = screen->RowText(row);
}

}  // namespace

// Decides whether a row shows a count or a region. A count of 5 with onePlace set is still one
// item, without it a group; a count of 0 or 1 is single either way.
bool tFindByNameDialog::IsSingleItem(const tCategoryResult& row) {
  return row.count <= 1 || row.onePlace != 0;
}

// ---- building the list -------------------------------------------------------------

void tFindByNameDialog::BuildList() {
  switch (find_.kind) {
    case tFindKind::kUserWaypoints:
      BuildWaypoints();
      break;
    case tFindKind::kMapPoints:
      BuildMapPoints();
      break;
    default:
      BuildMerged();
      break;
  }
}

void tFindByNameDialog::FetchWaypointName(const void* list, int32_t index, tString& name) {
  name = static_cast<const tWaypointRow*>(list)[index].name;
}

// Rebuilds the rows from the waypoint store while keeping the user's place: the highlighted
// waypoint is remembered by slot, the rows are read, filtered and sorted, and the slot is looked
// up again. A row number would not do, since a renamed or deleted waypoint shifts the rows.
void tFindByNameDialog::BuildWaypoints() {
  tListControl* list = List();
  if (!list) return;
  int16_t keepSlot = -1;
  int32_t keepTop = 0;
  if (waypoints_.count > 0) {
    // The old rows are still in waypoints_ here, so the slot must be read before they are replaced
    // below.
    const int32_t selected = std::clamp<int32_t>(list->GetSelection(), 0, waypoints_.count - 1);
    keepSlot = waypoints_.At(selected)->slot;
    keepTop = list->GetTop();
  }
  list->Clear();
  list->AddColumn(kTextColumn, 0, kNameColumnRight, kControlFont, &RowTextOf, nullptr, this);

  userdata::tDataStorageClient store;
  int16_t stored = 0;
  store.GetWaypointCount(stored);
  search::tRowList<tWaypointRow> rows;
  int32_t count = 0;
  // The allocation covers every stored waypoint, the most that can pass the filter. If it fails,
  // the loop is skipped and the count stays 0, which closes the screen below.
  if (stored > 0 && rows.Allocate(stored)) {
    for (int16_t n = 0; n < stored; ++n) {
      int16_t slot = 0;
      tWaypoint waypoint;
      if (store.GetWaypointSlot(n, slot) != 0 || store.GetWaypoint(slot, waypoint) != 0) continue;
      if (waypoint.flags != 0) continue;
      tWaypointRow& row = *rows.At(count++);
      row.name = waypoint.name;
      row.slot = slot;
    }
  }
  rows.count = static_cast<int16_t>(count);
  waypoints_ = rows;
  if (count == 0) {
    list->SetRowCount(0);
    Close();
    return;
  }
  tWaypointRow* first = waypoints_.At(0);
  // The slot breaks ties because std::sort does not keep the order of equal elements: two
  // waypoints named HOME in slots 3 and 9 list in that order after every rebuild.
  std::sort(first, first + count, [](const tWaypointRow& a, const tWaypointRow& b) {
    const int order = a.name.CompareCollated(b.name);
    return order != 0 ? order < 0 : a.slot < b.slot;
  });
  list->SetRowCount(count);
  int32_t selected = 0;
  for (int32_t i = 0; i < count; ++i) {
    if (waypoints_.At(i)->slot == keepSlot) selected = i;
  }
  list->Select(selected, false);
  if (selected == 0) list->ScrollTo(std::min(keepTop, count - 1));
  ShowHighlightedInField();
}

// Prepares a virtual list of kMapPointRows rows before anything is known of the names, then starts
// the search. RowText shows the working text on row 0 until TakeSearchResult has copied an answer.
void tFindByNameDialog::BuildMapPoints() {
  tListControl* list = List();
  tTextField* field = Field();
  if (!list || !field) return;
  list->Clear();
  if (aviation_) {
    list->AddColumn(
        kIconColumn, 0, kSymbolColumnRight, kControlFont, nullptr,
        [](void* context, int32_t row, int32_t* imageList, int32_t* imageIndex) {
          auto* screen = static_cast<tFindByNameDialog*>(context);
          tMutexGuard guard(*screen->Lock());
          // Subtracting paging_.first turns a virtual row into a place in the loaded page: with
          // the page at 100, row 103 is result 3. Rows outside the page get no symbol.
          const int32_t p = row - screen->paging_.first;
          *imageIndex = map::kNoMapSymbol;
          if (p >= 0 && p < screen->results_.count) {
            *imageList = screen->results_.At(p)->itemClass;
            *imageIndex = screen->results_.At(p)->icon;
          }
          return false;
        },
        this);
  }
  list->AddColumn(kTextColumn, aviation_ ? kAviationNameLeft : 0, kNameColumnRight, kControlFont,
                  &RowTextOf, nullptr, this);
  if (aviation_) list->SetRowHeight(std::max(kAviationRowHeight, list->RowHeight()));

  if (field->GetText().IsEmpty()) {
    userdata::tDataStorageClient store;
    tMemoryStream stored;
    tString last;
    if (store.LoadSettingsRecord(kLastFindTextRecord, 0, stored) != 0 ||
        !ReadLastFindText(stored, last)) {
      // The blank is saved as well as shown, so a later opening can find a readable record; the
      // commit follows only a save that succeeded.
      last = tString::FromText(" ");
      tMemoryStream blank;
      blank.WriteString(last);
      if (store.SaveSettingsRecord(kLastFindTextRecord, 0, blank) == 0) {
        store.CommitSettingsRecord(kLastFindTextRecord, 0);
      }
    }
    field->SetText(last);
  }
  paging_ = tPaging();
  paging_.size = static_cast<int16_t>(list->GetVisibleRows() + 1);
  paging_.rows = kMapPointRows;
  list->SetRowCount(kMapPointRows);
  list->Select(0, false);
  list->ScrollTo(0);
  results_.Clear();
  regions_.Clear();
  bestMatch_ = 0;
  StartNameSearch();
}

void tFindByNameDialog::OnHide() {
  if (find_.kind != tFindKind::kMapPoints) return;
  if (navigation::tFindRunner* finds = Finds()) finds->CancelSearch();
}

void tFindByNameDialog::StartNameSearch() {
  navigation::tFindRunner* finds = Finds();
  const tTextField* field = Field();
  if (!finds || !field) return;
  auto* request = new (std::nothrow) tSearchByNameRequest();
  // The reference owns the request from here, so no return path deletes it.
  const tSharedObjectRef arguments(request);
  if (!request) return;
  tSearchByNameArgs& args = request->payload;
  args.sortList = find_.findMode;
  args.category = find_.category;
  args.subcategory = find_.subcategory;
  args.useSubcategory = find_.subcategoryFlag;
  args.name = field->GetText();
  args.pageSize = paging_.size;
  // In a page of 10 the match then normally stands at page row 2, and TakeSearchResult reads a
  // larger number as a page that ran into the last name.
  args.rowsBefore = kRowsBeforeMatch;
  finds->StartSearch(arguments);
}

// Copies the runner's answer, then picks one of three layouts: all names fit on the screen, the
// page ends the list, or the page sits in the middle with free rows on both sides for scrolling.
// Without a name search answer everything stays as it was.
void tFindByNameDialog::TakeSearchResult() {
  navigation::tFindRunner* finds = Finds();
  tListControl* list = List();
  if (!finds || !list) return;
  navigation::tFindResult result;
  if (!finds->GetSearchResult(result)) return;
  const tSearchByNameAnswer* answer = NameSearchAnswer(result.result);
  if (!answer) return;
  results_ = answer->list;
  results_.count = std::min<int16_t>(answer->rowCount, answer->list.count);
  // The inner maximum keeps the upper bound at 0 for an empty answer; std::clamp needs its bounds
  // in order.
  bestMatch_ = std::clamp<int16_t>(answer->matchRow, 0, std::max<int16_t>(results_.count - 1, 0));
  const int32_t count = results_.count;
  if (count == 0) {
    const int32_t language = Language();
    if (find_.findMode == kFindByIdentifier || find_.findMode == kFindByCity) {
      tString text = UiTextIn(kNoText, language);
      text.Append(UiTextIn(kItemsFoundText, language));
      text.Append(find_.category);
      text.Append(UiTextIn(kCategoryText, language));
      EndWithMessage(text);
    } else {
      EndWithMessage(UiTextIn(kNoMapDataError, language));
    }
    return;
  }
  const int32_t visible = list->GetVisibleRows();
  paging_.atEnd = false;
  int32_t top = 0;
  if (count <= paging_.size - 1) {
    paging_.rows = count;
    paging_.first = 0;
  } else if (bestMatch_ > kMatchNearTop) {
    // The page holds the last names: it ends at the list's last row, so the
    // last name shows.
    paging_.rows = kMapPointRows;
    // With 10 names, 9 visible rows and the match at page row 5, the page starts at 190, the
    // highlight is 195 and the top is 191, which puts the last name at row 199.
    paging_.first = kMapPointRows - count;
    paging_.atEnd = true;
    top = kMapPointRows - visible;
  } else {
    paging_.rows = kMapPointRows;
    // A match at page row 2 is highlighted at row 102 with the top at 100. Moving past either edge
    // of the view scrolls it, and MoveInMapPoints turns that into a new page.
    paging_.first = kMapPointPageRow;
    top = kMapPointPageRow;
  }
  list->SetRowCount(paging_.rows);
  list->Select(paging_.first + bestMatch_, false);
  list->ScrollTo(top);
  ReadRegionTexts();
  ShowChanges();
}

// Keeps one text per page row. A row for several items or a failed lookup leaves its text empty,
// and RowText then adds nothing after the name.
void tFindByNameDialog::ReadRegionTexts() {
  regions_.Clear();
  if (!find_.category.IsEqual(tString::FromText(kCitiesCategory)) || results_.count < 1) return;
  if (!regions_.Allocate(results_.count)) return;
  map::tDatabaseClient database;
  for (int32_t i = 0; i < results_.count; ++i) {
    const tCategoryResult& row = *results_.At(i);
    map::tMapItemInfo info;
    // The single item test comes first, so the database is not asked about a group. A names[2] of
    // exactly two characters, like TX, is preferred; otherwise names[3] is used.
    if (!IsSingleItem(row) || database.GetItemInfo(row.item, info) != 0) continue;
    *regions_.At(i) = info.names[2].Length() == kStateCodeLength ? info.names[2] : info.names[3];
  }
}

// Counts the index, chooses the start entry from the request, and lets ShowEntry load the page
// round it. No names are read until the total and the page size are set.
void tFindByNameDialog::BuildMerged() {
  tListControl* list = List();
  if (!list) return;
  list->Clear();
  list->AllowVScroll(false);
  list->AddColumn(kTextColumn, 0, kNameColumnRight, kControlFont, &RowTextOf, nullptr, this);
  names_.Clear();
  cities_.Clear();
  const tMergedOps& ops = OpsOf(find_.kind);
  int32_t total = 0;
  ops.count(total);
  if (total <= 0) {
    list->SetRowCount(0);
    EndWithMessage(UiTextIn(find_.kind == tFindKind::kCity ? kNoCityStreetsError
                                                           : kNoStreetDataError,
                            Language()));
    return;
  }
  paging_ = tPaging();
  paging_.size = static_cast<int16_t>(list->GetVisibleRows() + 1);
  paging_.total = total;
  paging_.rows = total;
  list->SetRowCount(total);

  tNamePos start;
  ops.first(start);
  if (find_.kind == tFindKind::kCity) {
    if (!find_.anyCity) tDataSearchClient::FindCityStreet(find_.city, start);
  } else if (find_.streetChosen) {
    // A separate position keeps start intact when the lookup fails. A highway that is not found
    // therefore opens at the first name; a street gets a second search by its text.
    tNamePos located;
    const bool streets = find_.kind == tFindKind::kStreet;
    if ((streets ? tDataSearchClient::LocateStreetName(find_.street, located)
                 : tDataSearchClient::LocateHighwayName(find_.street, located)) == 0) {
      start = located;
    } else if (streets) {
      // A street the maps do not hold: the first name from its text on.
      tDataSearchClient::FindStreetName(find_.street.name, start);
    }
  }
  ShowEntry(start);
  if (find_.kind == tFindKind::kCity && !find_.anyCity) {
    // The city search stops at the first place of the name; the starting
    // city may be another of that name further on.
    for (int32_t p = 0; p < cities_.count; ++p) {
      const tCityStreetEntry& row = *cities_.At(p);
      if (CompareNameQuads(row.key, find_.city) != 0) continue;
      // Copied before ShowEntry, which reloads cities_, the list that row refers to; for the same
      // reason the loop ends right after.
      const tNamePos at{row.library, row.entry};
      if (!SamePosition(at, start)) ShowEntry(at);
      break;
    }
  }
}

// ---- the merged indexes ------------------------------------------------------------

int32_t tFindByNameDialog::PageCount() const {
  return find_.kind == tFindKind::kCity ? cities_.count : names_.count;
}

// The position is left untouched on false; MoveInMerged relies on this to keep its anchor when the
// new row is not loaded.
bool tFindByNameDialog::PagePosition(int32_t p, tNamePos& position) const {
  if (p < 0 || p >= PageCount()) return false;
  if (find_.kind == tFindKind::kCity) {
    position = tNamePos{cities_.At(p)->library, cities_.At(p)->entry};
  } else {
    position = tNamePos{names_.At(p)->library, names_.At(p)->entry};
  }
  return true;
}

tString tFindByNameDialog::PageName(int32_t p) const {
  if (p < 0 || p >= PageCount()) return tString();
  return find_.kind == tFindKind::kCity ? cities_.At(p)->key.text1 : names_.At(p)->key.name;
}

// Reads a page round the entry and fits the virtual rows to it. In the plain case, row 50 with
// above 1 and the entry at page row 1, both page and view start at 49. paging_ and the list
// control change only once names have been read.
int32_t tFindByNameDialog::LoadPage(const tNamePos& at, int32_t row, int16_t above) {
  tListControl* list = List();
  if (!list || paging_.size < 1) return -1;
  above = std::clamp<int16_t>(above, 0, static_cast<int16_t>(paging_.size - 1));
  int16_t count = 0;
  int16_t keyRow = 0;
  int32_t result = 1;
  switch (find_.kind) {
    case tFindKind::kCity:
      result = tDataSearchClient::GetCityStreets(at, paging_.size, above, cities_, count, keyRow);
      break;
    case tFindKind::kHighway:
      result = tDataSearchClient::GetHighwayNames(at, paging_.size, above, names_, count, keyRow);
      break;
    default:
      result = tDataSearchClient::GetStreetNames(at, paging_.size, above, names_, count, keyRow);
      break;
  }
  if (result != 0 || count < 1) return -1;
  int32_t first = row - keyRow;
  // Fewer names before the entry than asked: the page starts at the first
  // name, which is row 0.
  if (keyRow < above || first < 0) {
    // If the entry comes back at page row 0 though 1 row above was asked, row 5 becomes row 0. A
    // row of 0 with the entry at page row 1 gives first = -1, and the row becomes 1.
    row -= first;
    first = 0;
  }
  // Fewer names after it than asked: the page ends at the last name, which
  // ends the list.
  const bool reachesEnd = count - keyRow - 1 < paging_.size - above - 1;
  paging_.first = first;
  // With size 10, above 1, the entry at page row 1 and 6 names read, 4 names follow where 8 were
  // asked, so the end is reached: a page starting at 90 gives 96 rows. Away from the end the list
  // keeps the index's total, or grows when the page runs past it.
  paging_.rows = reachesEnd ? first + count : std::max(paging_.total, first + count);
  paging_.correction = paging_.total - paging_.rows;
  const int32_t visible = list->GetVisibleRows();
  // The wanted top is held back so that the last screen is full, yet it is not placed above the
  // page's first row, where no texts are loaded.
  const int32_t top =
      std::max(first, std::min(row - above, std::max(first, paging_.rows - visible)));
  list->SetRowCount(paging_.rows);
  list->Select(row, false);
  list->ScrollTo(top);
  return row;
}

void tFindByNameDialog::ShowEntry(const tNamePos& at) {
  int32_t ordinal = 0;
  OpsOf(find_.kind).ordinal(at, ordinal);
  LoadPage(at, ordinal, kRowsAboveEntry);
  ShowHighlightedInField();
}

bool tFindByNameDialog::StepMerged(bool forward, int16_t cursor, tNamePos& to) {
  const tListControl* list = List();
  tNamePos at;
  if (!list || !PagePosition(list->GetSelection() - paging_.first, at)) return false;
  // A step that leaves its output alone then reads as no move, and the caller gets false.
  to = at;
  if (OpsOf(find_.kind).step(forward, at, cursor, to) != 0) return false;
  return !SamePosition(to, at);
}

bool tFindByNameDialog::MoveHighlight(bool down) {
  tListControl* list = List();
  if (!list || list->GetSelection() == (down ? paging_.rows - 1 : 0)) {
    PlayKeyClick();
    return false;
  }
  // The qualified calls reach the base class's handling; an unqualified one would enter this
  // screen's own key handler again.
  down ? tDialog::OnDown(true) : tDialog::OnUp(true);
  return true;
}

// Moves the highlight first and loads a page only when the view scrolled or the new row is not in
// the page. With 9 visible rows, top 40 and row 48, a Down gives row 49 and top 41; the page is
// reloaded round the old entry with 7 rows above it, and the highlight goes to 49.
void tFindByNameDialog::MoveInMerged(bool down) {
  tListControl* list = List();
  if (!list) return;
  const int32_t selected = list->GetSelection();
  tNamePos anchor;
  const bool loaded = PagePosition(selected - paging_.first, anchor);
  const int32_t top = list->GetTop();
  if (!MoveHighlight(down)) return;
  const int32_t moved = list->GetSelection() - selected;
  const int32_t newTop = list->GetTop();
  if (!loaded || (newTop == top && PagePosition(list->GetSelection() - paging_.first, anchor))) {
    ShowHighlightedInField();
    return;
  }
  // The list scrolled: the page follows, the entry the move started from
  // keeping its place below the new top.
  const int32_t row = LoadPage(anchor, selected, static_cast<int16_t>(selected - newTop));
  if (row < 0) return;
  // The reload may renumber rows, so the move is applied to the row LoadPage returned. If that
  // entry turns out to be the last name, the clamp holds the highlight there and the key clicks.
  const int32_t target = std::clamp(row + moved, 0, paging_.rows - 1);
  if (target == row) PlayKeyClick();
  const int32_t keepTop = list->GetTop();
  list->Select(target, false);
  list->ScrollTo(keepTop);
  ShowHighlightedInField();
  ShowChanges();
}

// Brings the page back to the middle of the virtual rows after each scroll. With 9 visible rows,
// top 100 and row 108, a Down gives row 109 and top 101; the results move on by 1, and the same
// name is highlighted at 108 with the top at 100 again.
void tFindByNameDialog::MoveInMapPoints(bool down) {
  tListControl* list = List();
  if (!list) return;
  const int32_t top = list->GetTop();
  if (!MoveHighlight(down)) return;
  const int32_t scrolled = list->GetTop() - top;
  if (scrolled != 0 && results_.count > 0) {
    const int32_t pageRow = list->GetSelection() - paging_.first;
    tCategoryResultList moved;
    int16_t steps = 0;
    tDataSearchClient::ScrollSearchResults(find_.findMode, find_.category, find_.subcategory,
                                           find_.subcategoryFlag != 0, results_,
                                           static_cast<int16_t>(scrolled), moved, steps);
    results_ = moved;
    const int32_t newRow = pageRow - steps;
    const int32_t visible = list->GetVisibleRows();
    paging_.atEnd = false;
    int32_t row = 0;
    int32_t newTop = 0;
    if (steps == scrolled) {
      paging_.first = kMapPointPageRow;
      newTop = kMapPointPageRow;
      row = kMapPointPageRow + newRow;
    } else if (down) {
      // The end of the names: the page ends the list.
      paging_.first = paging_.rows - results_.count;
      paging_.atEnd = true;
      newTop = paging_.rows - visible;
      row = std::min(paging_.first + newRow, paging_.rows - 1);
    } else {
      // The start of the names.
      paging_.first = 0;
      row = std::max(newRow, 0);
    }
    list->Select(row, false);
    list->ScrollTo(newTop);
    ReadRegionTexts();
  }
  ShowHighlightedInField();
  ShowChanges();
}

void tFindByNameDialog::ResetToA() {
  const tString a = tString::FromText("A");
  if (find_.kind == tFindKind::kCity) {
    find_.city = tNameQuad();
    find_.city.text1 = a;
    find_.anyCity = 0;
  } else if (IsMergedKind()) {
    find_.street = tFindEntry();
    find_.street.name = a;
    find_.streetChosen = 1;
  }
  cursorCount_ = 0;
  BuildList();
  ShowChanges();
}

// ---- row texts -----------------------------------------------------------------------

tString tFindByNameDialog::RowText(int32_t row) {
  const int32_t language = Language();
  const int32_t p = row - paging_.first;
  switch (find_.kind) {
    case tFindKind::kUserWaypoints:
      return row >= 0 && row < waypoints_.count ? waypoints_.At(row)->name : tString();
    case tFindKind::kMapPoints: {
      if (results_.count == 0) {
        return row == 0 ? MenuMessageText(tMenuMessageText::kWorkingTitle, language) : tString();
      }
      if (p < 0 || p >= results_.count) return tString();
      const tCategoryResult& result = *results_.At(p);
      tString text = result.name;
      // A group of 3 shows its count after the name; a single item shows its region when one was
      // found. The test on regions_.count covers categories without region texts.
      if (!IsSingleItem(result)) {
        text.Append(tString::FromText(" ("));
        text.AppendInt(result.count);
        text.Append(UiTextIn(kItemsText, language));
      } else if (p < regions_.count && !regions_.At(p)->IsEmpty()) {
        text.Append(tString::FromText(", "));
        text.Append(*regions_.At(p));
      }
      return text;
    }
    case tFindKind::kCity:
      return p >= 0 && p < cities_.count ? CityText(cities_.At(p)->key) : tString();
    default: {
      if (p < 0 || p >= names_.count) return tString();
      const tFindEntry& street = names_.At(p)->key;
      tString text = StreetText(street, language);
      if (street.a == 0 && street.b == 0 && street.name.Find(CharUnit('(')) < 0) {
        text.Append(UiTextIn(kStreetKindsHint, language));
      }
      return text;
    }
  }
}

}  // namespace ui::screens::find
