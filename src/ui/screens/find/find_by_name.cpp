/*
 * Runs a name field above a list and keeps the two in step for several kinds of find. The user's
 * waypoints are held as one list, while map points and the merged kinds (streets, cities,
 * highways) are held as a page that starts at paging_.first. Except for map points, the arrow keys
 * in the field step between names that exist, with cursorCount_ following the cursor, and the
 * highlighted row's name is written back to the field. For map points the base class edits the
 * text and a new search is started. A pick goes back to the opener's routine, or on to the point's
 * information or the nearest finder.
 */
#include "ui/screens/find/find_by_name.h"

#include <algorithm>
#include <new>
#include <utility>

#include "kernel/name_search.h"
#include "kernel/stream.h"
#include "kernel/system_events.h"
#include "ui/framework/dialog_template.h"
#include "ui/pages/point_info_dialog.h"
#include "ui/screens/common/message_boxes.h"
#include "ui/screens/common/screen_base.h"
#include "ui/screens/find/find_by_nearest.h"
#include "ui/screens/find/generated/find_texts.h"
#include "userdata/data_storage_client.h"

namespace ui::screens::find {

namespace {

enum : int16_t {
  kField = 0,
  kList = 1,
};

constexpr int16_t kFieldMaxLength = 100;

const int32_t kEventTypes[] = {kSystemEventUserData, kSystemEventCategories};

// clang-format off
constexpr tDialogItem kFindByNameTemplate[] = {
    ScreenItem(kKindTextField, kField, 0, 1, 0, 0, 5, 5, 170, 39, kFindByNameLabel),
    ScreenItem(kKindListControl, kList, 0, 1, 1, 1, 5, 49, 170, 186, kFindInListLabel),
    TitleItem(2, nullptr),
};
// clang-format on

}  // namespace

// ---- construction ------------------------------------------------------------------

tFindByNameDialog::tFindByNameDialog(const tDialogRef& parent, const tFindRequest& request)
    : tDialog(parent, tWindowId{kDialogWindowKind, kFindByNameWindow}, 0, 0, kScreenWidth,
              kScreenHeight, false),
      find_(request) {}

tFindByNameDialog::~tFindByNameDialog() = default;

bool OpenFindByName(tDialog& parent, const tFindRequest& request) {
  return new (std::nothrow) tFindByNameDialog(tDialogRef(&parent), request) != nullptr;
}

// Reads back the single string that Close writes for map points. On lost data text keeps its
// former value.
bool ReadLastFindText(tStream& stream, tString& text) {
  tString read;
  stream.ReadString(read);
  if (stream.DataLost()) return false;
  text = read;
  return true;
}

void tFindByNameDialog::Create() {
  controls_.Bind(*this);
  BuildFromTemplate(kFindByNameTemplate);
}

// Null when the control is missing or of another type, so callers have to test the result.
tTextField* tFindByNameDialog::Field() const {
  return dynamic_cast<tTextField*>(ControlAt(kField));
}

tListControl* tFindByNameDialog::List() const {
  return dynamic_cast<tListControl*>(ControlAt(kList));
}

bool tFindByNameDialog::FieldEditing() const {
  const tTextField* field = Field();
  return FocusIndex() == kField && field && field->IsEditing();
}

// A list reports IsEditing while it is active, that is, while the arrow keys move through its rows
// instead of between controls.
bool tFindByNameDialog::ListActive() const {
  const tListControl* list = List();
  return FocusIndex() == kList && list && list->IsEditing();
}

bool tFindByNameDialog::IsMergedKind() const {
  return find_.kind == tFindKind::kStreet || find_.kind == tFindKind::kCity ||
         find_.kind == tFindKind::kHighway;
}

void tFindByNameDialog::ShowChanges() {
  UpdateWindow();
}

void tFindByNameDialog::Init() {
  // The 2 is the length of kEventTypes. OnSystemEvent acts on user data for the user's waypoints
  // and on categories for map points, and ignores both for the other kinds.
  SetEventTypes(kEventTypes, 2);
  if (tListControl* list = List()) list->SetAccelerate(false);
  if (tTextField* field = Field()) {
    field->SetLanguage(Language());
    field->SetMaxLength(0, kFieldMaxLength);
  }
  // Set before the early return below, so it is right even without a field.
  aviation_ = IsAviationCategory(find_.category);
  tTextField* field = Field();
  if (!field) return;
  // Capitals are forced for aviation identifiers alone; an identifier search in another category
  // gets the new label but keeps both cases.
  if (aviation_ && find_.findMode == kFindByIdentifier) field->SetUpperCaseOnly(true);
  if (find_.findMode == kFindByIdentifier) {
    field->SetLabel(UiTextIn(kFindByIdentifierLabel, Language()));
  } else if (find_.findMode == kFindByCity) {
    field->SetLabel(UiTextIn(kFindByCityLabel, Language()));
  }
}

void tFindByNameDialog::Refresh() {
  // Both values belong to the old list and have to be reset before BuildList fills the new one.
  paging_.first = 0;
  cursorCount_ = 0;
  BuildList();
  // The screen may be closed by the time BuildList returns, and then it must not be sent keys.
  if (IsClosed()) return;
  // The ENT goes to the base class because this class's own OnEnter would move on to the list or
  // pick a row.
  tDialog::OnEnter(true);
  tDialog::OnEnter(false);
}

// The text is kept when the screen closes rather than when its window goes:
// at power-off the windows go after the store has stopped.
void tFindByNameDialog::Close() {
  const tTextField* field = Field();
  // Only map points keep their text. The closed test stops a second Close from writing again, and
  // the record is committed only if saving it returned 0.
  if (!IsClosed() && find_.kind == tFindKind::kMapPoints && field) {
    tMemoryStream text;
    text.WriteString(field->GetText());
    userdata::tDataStorageClient store;
    if (store.SaveSettingsRecord(kLastFindTextRecord, 0, text) == 0) {
      store.CommitSettingsRecord(kLastFindTextRecord, 0);
    }
  }
  tDialog::Close();
}

void tFindByNameDialog::OnSystemEvent(int32_t type) {
  // The street, city, highway and map point lists do not hang on user data:
  // building them again would only lose the user's place.
  if (type == kSystemEventUserData && find_.kind == tFindKind::kUserWaypoints) {
    BuildList();
    ShowChanges();
  } else if (type == kSystemEventCategories && find_.kind == tFindKind::kMapPoints) {
    // For map points this event is the sign that a search result may be ready to take.
    TakeSearchResult();
  }
}

void tFindByNameDialog::EndWithMessage(const tString& text) {
  ShowErrorBox(*this, text);
  Close();
}

// ---- the name field ------------------------------------------------------------------

tString tFindByNameDialog::HighlightedName() const {
  // The selection counts rows of the whole list, but the paged kinds hold one page, so
  // paging_.first is taken off. With first 40, selection 43 is entry 3 of the page; selection 39
  // gives -1 and, for map points, an empty name. The user's waypoints are not paged and use the
  // selection directly.
  const tListControl* list = List();
  if (!list) return tString();
  const int32_t selected = list->GetSelection();
  switch (find_.kind) {
    case tFindKind::kUserWaypoints:
      return selected < waypoints_.count ? waypoints_.At(selected)->name : tString();
    case tFindKind::kMapPoints: {
      const int32_t p = selected - paging_.first;
      return p >= 0 && p < results_.count ? results_.At(p)->name : tString();
    }
    default:
      return PageName(selected - paging_.first);
  }
}

void tFindByNameDialog::ShowHighlightedInField() {
  tTextField* field = Field();
  if (!field) return;
  field->SetText(HighlightedName());
}

// Moves to another existing name for the letter at the cursor, leaving cursorCount_ as it is. If
// there is none, the key just clicks and the list and field stay unchanged.
void tFindByNameDialog::StepLetter(bool up) {
  tListControl* list = List();
  if (!list) return;
  if (find_.kind == tFindKind::kUserWaypoints) {
    const int32_t count = waypoints_.count;
    const int32_t selected = list->GetSelection();
    // Without this test an empty list or a selection past its end would reach At(selected) below.
    if (count < 1 || selected >= count) {
      PlayKeyClick();
      return;
    }
    const int32_t next = AdvanceNameLetter(up, count, selected, waypoints_.At(selected)->name,
                                           cursorCount_, waypoints_.At(0), &FetchWaypointName);
    if (next == selected || next < 0 || next >= count) {
      PlayKeyClick();
      return;
    }
    list->Select(next, false);
    // Scrolling to the row before keeps one earlier name in view: row 5 scrolls to 4, and row 0 is
    // held at 0 by the max.
    list->ScrollTo(std::max(next - 1, 0));
  } else {
    // VerticalKey does not send map points here, so this branch serves the merged kinds.
    tNamePos to;
    if (!StepMerged(up, cursorCount_, to)) {
      PlayKeyClick();
      return;
    }
    ShowEntry(to);
  }
  // This has to follow the change of row, since the text is read from the new selection.
  ShowHighlightedInField();
  ShowChanges();
}

void tFindByNameDialog::TakeNextLetter() {
  tTextField* field = Field();
  tListControl* list = List();
  if (!field || !list) return;
  // Raised first because both the length test and the search need the new value. With a name of 4
  // letters, going from 1 to 2 passes 4 > 2 and just moves the cursor; going from 3 to 4 fails 4 >
  // 4, so a further name is looked for. If none is found the count is lowered again, to stay level
  // with the cursor.
  ++cursorCount_;
  if (HighlightedName().Length() > cursorCount_) {
    field->OnRight(true);
    field->OnRight(false);
    ShowChanges();
    return;
  }
  bool found = false;
  if (find_.kind == tFindKind::kUserWaypoints) {
    const int32_t selected = list->GetSelection();
    if (selected < waypoints_.count) {
      const int32_t next =
          AdvanceNameLetter(true, waypoints_.count, selected, waypoints_.At(selected)->name,
                            cursorCount_, waypoints_.At(0), &FetchWaypointName);
      found = next != selected && next >= 0 && next < waypoints_.count;
      if (found) {
        list->Select(next, false);
        list->ScrollTo(std::max(next - 1, 0));
      }
    }
  } else {
    tNamePos to;
    found = StepMerged(true, cursorCount_, to);
    if (found) ShowEntry(to);
  }
  if (!found) {
    PlayKeyClick();
    --cursorCount_;
    return;
  }
  // The new name goes into the field before the cursor moves, so that there is a letter to move
  // onto.
  ShowHighlightedInField();
  field->OnRight(true);
  field->OnRight(false);
  ShowChanges();
}

void tFindByNameDialog::GiveBackLetter() {
  tTextField* field = Field();
  if (!field) return;
  // At the first letter there is nothing to give back, so the list is reset instead.
  if (field->GetCursor() == 0) {
    ResetToA();
  } else {
    field->OnLeft(true);
    field->OnLeft(false);
    ShowChanges();
  }
  // Read back from the field after either branch, so the count cannot drift from the cursor.
  cursorCount_ = field->GetCursor();
}

// ---- keys --------------------------------------------------------------------------

void tFindByNameDialog::VerticalKey(bool up, bool press) {
  // Naming tDialog bypasses virtual dispatch; a plain OnUp or OnDown would come straight back into
  // VerticalKey.
  auto base = [this, up](bool pressed) { up ? tDialog::OnUp(pressed) : tDialog::OnDown(pressed); };
  if (FieldEditing() && find_.kind != tFindKind::kMapPoints) {
    // Releases are swallowed here, so the base class does not change the letter on its own.
    if (press) StepLetter(up);
  } else if (FieldEditing()) {
    // The base class changes the letter first, so the search starts with the new text.
    base(press);
    if (press) {
      StartNameSearch();
      RequestFullRedraw();
    }
  } else if (ListActive() && press && find_.kind == tFindKind::kMapPoints) {
    // The move routines take true for down, hence the negation.
    MoveInMapPoints(!up);
  } else if (ListActive() && press && IsMergedKind()) {
    MoveInMerged(!up);
  } else {
    base(press);
    // The user's waypoints arrive here with the base class having already moved the selection, so
    // the field can follow it. Releases for the paged kinds also end in this branch, where they
    // leave the field alone.
    if (press && ListActive()) ShowHighlightedInField();
  }
}

void tFindByNameDialog::OnUp(bool press) {
  VerticalKey(true, press);
}

void tFindByNameDialog::OnDown(bool press) {
  VerticalKey(false, press);
}

void tFindByNameDialog::OnLeft(bool press) {
  tTextField* field = Field();
  if (!FieldEditing() || !field) {
    tDialog::OnLeft(press);
    return;
  }
  if (find_.kind != tFindKind::kMapPoints) {
    if (press) GiveBackLetter();
    return;
  }
  if (press && field->GetCursor() == 0) {
    // There is no letter further left, so the text becomes a single space and the search starts
    // afresh. Other presses and the releases go to the base class.
    field->SetText(tString::FromText(" "));
    StartNameSearch();
    ShowChanges();
  } else {
    tDialog::OnLeft(press);
  }
  cursorCount_ = field->GetCursor();
}

void tFindByNameDialog::OnRight(bool press) {
  if (FieldEditing() && find_.kind != tFindKind::kMapPoints) {
    if (press) TakeNextLetter();
    return;
  }
  tDialog::OnRight(press);
}

// For map points this counts the loaded page. OnEnter uses it to refuse ENT while there is nothing
// to pick.
bool tFindByNameDialog::HasRows() const {
  switch (find_.kind) {
    case tFindKind::kUserWaypoints:
      return waypoints_.count > 0;
    case tFindKind::kMapPoints:
      return results_.count > 0;
    default:
      return PageCount() > 0;
  }
}

void tFindByNameDialog::OnEnter(bool press) {
  if (press) return;
  if (!HasRows()) {
    PlayKeyClick();
  } else if (FocusIndex() == kField) {
    // Editing ends and the list takes the focus, active.
    tDialog::OnEnter(true);
    // These keys go to the base class by name: this class's OnEnter(false), with the focus still
    // on the field, would enter this branch again.
    tDialog::OnEnter(false);
    tDialog::OnDown(true);
    tDialog::OnDown(false);
    tDialog::OnEnter(true);
    tDialog::OnEnter(false);
  } else {
    Pick();
  }
}

// The reverse of OnEnter's sequence: ENT ends the list's active state, Up moves to the field and
// ENT starts editing. The letter count is cleared for the new edit.
void tFindByNameDialog::StartEditingField() {
  cursorCount_ = 0;
  tDialog::OnEnter(true);
  tDialog::OnEnter(false);
  tDialog::OnUp(true);
  tDialog::OnUp(false);
  tDialog::OnEnter(true);
  tDialog::OnEnter(false);
}

void tFindByNameDialog::OnExit(bool press) {
  if (press) return;
  // Leaving takes two steps from the list: the first EXIT returns to the field and the next one
  // closes the screen.
  if (FocusIndex() == kList) {
    StartEditingField();
  } else {
    Close();
  }
}

void tFindByNameDialog::Pick() {
  const tListControl* list = List();
  if (!list) return;
  const int32_t selected = list->GetSelection();
  const int32_t p = selected - paging_.first;
  switch (find_.kind) {
    case tFindKind::kUserWaypoints:
      if (selected < waypoints_.count) {
        // A user waypoint is named by its slot with an empty handle; a map point below is named by
        // its item handle with slot -1.
        ui::pages::OpenPointInfo(*this, true, waypoints_.At(selected)->slot, tHandle(), false,
                                 find_.request, kEndsTheFind);
      }
      break;
    case tFindKind::kMapPoints: {
      if (p < 0 || p >= results_.count) {
        PlayKeyClick();
        break;
      }
      const tCategoryResult& row = *results_.At(p);
      // A row can stand for more than one item of the same name. Such a row opens the nearest
      // finder with that name instead of one point's information.
      if (IsSingleItem(row)) {
        ui::pages::OpenPointInfo(*this, false, -1, row.item, false, find_.request, kEndsTheFind);
      } else {
        OpenFindByNearest(*this, false, false, find_.findMode, find_.category, find_.subcategory,
                          find_.subcategoryFlag != 0, row.name, true, find_.request, false);
      }
      break;
    }
    case tFindKind::kCity:
      if (p < 0 || p >= cities_.count) break;
      // The routine is called before Close, while the key in cities_ is still at hand. Without a
      // routine the screen simply closes.
      if (find_.cityPick) find_.cityPick(Parent(), cities_.At(p)->key);
      Close();
      break;
    // Streets and highways share this branch: both take their key from names_ and report through
    // streetPick.
    default:
      if (p < 0 || p >= names_.count) break;
      if (find_.streetPick) find_.streetPick(Parent(), names_.At(p)->key);
      Close();
      break;
  }
}

void tFindByNameDialog::OnWaypointKey(bool press) {
  if (press) return;
  const tListControl* list = List();
  // A missing list gives -1, which fails the range tests for both kinds, so the key only clicks.
  const int32_t selected = list ? list->GetSelection() : -1;
  if (find_.kind == tFindKind::kUserWaypoints && selected >= 0 && selected < waypoints_.count) {
    // Copied out before the screens close, so that nothing is read from waypoints_ afterwards; the
    // map item below is handled the same way.
    const int16_t slot = waypoints_.At(selected)->slot;
    CloseWithParents(true);
    GoToWaypoint(slot);
    return;
  }
  const int32_t p = selected - paging_.first;
  // A row that stands for several items gives no single destination, so it falls through to the
  // click.
  if (find_.kind == tFindKind::kMapPoints && p >= 0 && p < results_.count &&
      IsSingleItem(*results_.At(p))) {
    const tHandle item = results_.At(p)->item;
    CloseWithParents(false);
    GoToMapItem(item);
    return;
  }
  PlayKeyClick();
}

}  // namespace ui::screens::find
