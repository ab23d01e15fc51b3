#pragma once
// The find-by-name screen (tFindByNameDialog, window (1, 2039)): the user
// picks a name from a long sorted list by entering it letter by letter in
// the name field above the list. Five kinds of list (tFindKind):
//   0 the user's ordinary waypoints (flags 0), sorted here by collation;
//     a pick opens the point information screen;
//   1 the names of one map category, from the category search in DataSearch
//     (through the find runner, event 37); a name of one item opens the
//     point information screen, a name of several opens Find By Nearest for
//     exactly that name. The field is free text: every change is a new
//     search; the last text is kept in settings record 82;
//   2, 3, 4 the merged street, city and highway indexes of the loaded maps,
//     read synchronously on the screen's task; a pick goes to the opener's
//     pick routine and the screen closes.
//
// In lists 0, 2, 3 and 4 only beginnings of names that exist can be
// entered: Up and Down step the letter under the field's cursor to the next
// or previous letter that begins a name, Right takes the next letter, Left
// gives one back and, at the first letter, starts again at "A".
//
// The merged lists are virtual: the list control has one row per entry of
// the index, and only a page (the visible rows and one more) is loaded. The
// rows shown are always consecutive names of the index in merged order
// (equal names of several maps one row), and the highlighted row is the
// entry last reached by a letter step, a list move or the start. A page is
// placed by the entry's ordinal in the index; one that reaches the first
// name starts at row 0, and one that reaches the last name ends the list
// there (the rows the folding of equal names saved are cut off the end).
//
// Context: the window's event handling, on the compositor's task, under the
// window's lock, which the list's drawing holds while it fetches a row
// text. The runner's result is copied under the EventGenerator's lock. The
// name search is cancelled when the screen is taken down.

#include <cstdint>

#include "kernel/string.h"
#include "search/row_list.h"
#include "search/search_records.h"
#include "ui/controls/entry_fields.h"
#include "ui/controls/list_control.h"
#include "ui/framework/dialog.h"
#include "ui/screens/find/find_request.h"
#include "ui/screens/find/layer.h"

namespace ui::screens::find {

inline constexpr int32_t kFindByNameWindow = 2039;
// The last text of the map point search (one tStream string).
inline constexpr int32_t kLastFindTextRecord = 82;
// The map point list's virtual rows, and where a page of them is placed.
inline constexpr int32_t kMapPointRows = 200;
inline constexpr int32_t kMapPointPageRow = 100;

class tFindByNameDialog : public tDialog {
 public:
  tFindByNameDialog(const tDialogRef& parent, const tFindRequest& request);
  ~tFindByNameDialog() override;

  void OnUp(bool press) override;
  void OnDown(bool press) override;
  void OnLeft(bool press) override;
  void OnRight(bool press) override;
  void OnEnter(bool press) override;
  void OnExit(bool press) override;
  void OnWaypointKey(bool press) override;
  void Create() override;
  void Init() override;
  // Builds the list, then starts editing the name field.
  void Refresh() override;
  // The map point list keeps its text (record 82).
  void Close() override;
  // Cancels the name search.
  void OnHide() override;
  void OnSystemEvent(int32_t type) override;

  // The text of a row as the list shows it (empty outside the loaded page).
  tString RowText(int32_t row);

 private:
  struct tWaypointRow {
    tString name;
    int16_t slot = 0;
  };
  // Where the loaded page stands: its first row's virtual row.
  struct tPaging {
    int32_t first = 0;
    int16_t size = 0;       // rows asked per page: the visible rows and one
    int32_t rows = 0;       // the list's virtual rows
    int32_t total = 0;      // the index's entries
    int32_t correction = 0; // rows cut off the end: total - rows
    bool atEnd = false;     // the map point page sits at the list's end
  };

  // The name of waypoint row index of the sorted rows (kernel::tNameFetch).
  static void FetchWaypointName(const void* list, int32_t index, tString& name);
  // A row of the category search stands for one item.
  static bool IsSingleItem(const tCategoryResult& row);

  tTextField* Field() const;
  tListControl* List() const;
  bool FieldEditing() const;
  bool ListActive() const;
  bool IsMergedKind() const;
  bool HasRows() const;
  void ShowChanges();

  // ---- building ----
  void BuildList();
  void BuildWaypoints();
  void BuildMapPoints();
  void BuildMerged();
  // The error box of an empty list, then the screen closes.
  void EndWithMessage(const tString& text);
  void StartNameSearch();
  void TakeSearchResult();
  void ReadRegionTexts();

  // ---- the merged indexes ----
  int32_t PageCount() const;
  bool PagePosition(int32_t pageRow, tNamePos& position) const;
  tString PageName(int32_t pageRow) const;
  // Loads the page that shows the entry at virtual row `row`, `above` rows
  // below the first visible row; the top becomes that row's page row -
  // above where the list allows. Returns the entry's virtual row now (the
  // list renumbered when the page reached the first name); -1 when nothing
  // could be read.
  int32_t LoadPage(const tNamePos& at, int32_t row, int16_t above);
  // Letter steps: the entry found shows as the second visible row.
  void ShowEntry(const tNamePos& at);
  bool StepMerged(bool forward, int16_t cursor, tNamePos& to);
  // The list's own move by one row; false, with the key click, at its end.
  bool MoveHighlight(bool down);
  void MoveInMerged(bool down);
  void MoveInMapPoints(bool down);
  void ResetToA();

  // ---- keys ----
  // UP and DOWN: a letter step in the field (map points: the field's own
  // step and a new search), a move in the active list, else the base's.
  void VerticalKey(bool up, bool press);
  void StepLetter(bool up);
  void TakeNextLetter();
  void GiveBackLetter();
  void ShowHighlightedInField();
  tString HighlightedName() const;
  void Pick();
  void StartEditingField();

  tDialogControls<3> controls_;
  tFindRequest find_;
  bool aviation_ = false;
  tPaging paging_;
  int16_t cursorCount_ = 0;
  // Kind 0.
  search::tRowList<tWaypointRow> waypoints_;
  // Kind 1: the runner's result copy, its best match, the region texts.
  tCategoryResultList results_;
  int16_t bestMatch_ = 0;
  search::tRowList<tString> regions_;
  // Kinds 2 and 4, and kind 3.
  tNameEntryList names_;
  tCityStreetList cities_;
};

// Opens the screen over parent with a copy of the request; false when it
// could not be made.
bool OpenFindByName(tDialog& parent, const tFindRequest& request);

// Record 82's text from its stream: one tStream string; false, and text
// as it was, when the stream ends before it.
bool ReadLastFindText(tStream& stream, tString& text);

}  // namespace ui::screens::find
