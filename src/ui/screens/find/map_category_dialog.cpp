/*
 * Drives one screen in two forms: one shows map categories with on marks and switches them, the
 * other hands a chosen category to the Find By popup. OnUpdate rebuilds the list and the
 * Subcategory field from the stored settings, so a switch is written first and then shown by
 * another OnUpdate. categories_ and subcategories_ hold the listed names in order, and the choice
 * handler uses them to turn selections back into names. Category changes are committed together on
 * Close, while the map options of the fixed rows are saved at once.
 */
#include "ui/screens/find/map_category_dialog.h"

#include <algorithm>
#include <new>

#include "kernel/system_events.h"
#include "map/database_service.h"
#include "map/map_settings.h"
#include "navigation/event_generator.h"
#include "ui/controls/choice_field.h"
#include "ui/controls/list_control.h"
#include "ui/framework/dialog_template.h"
#include "ui/screens/common/message_boxes.h"
#include "ui/screens/common/screen_base.h"
#include "ui/screens/find/find_by.h"
#include "ui/screens/find/find_request.h"
#include "ui/screens/find/generated/map_category_texts.h"
#include "userdata/data_storage_client.h"

namespace ui::screens::find {

namespace {

using D = tMapCategoryDialog;

// clang-format off
constexpr tDialogItem kMapCategoryItems[] = {
    ScreenItem(kKindListControl, D::kList, 0, 0, 0, 0, 3, 4, 174, 190, kCategoryLabel),
    ScreenItem(kKindChoiceField, D::kSubcategory, 0, 0, 0, 0, 5, 197, 170, 39, kSubcategoryLabel),
    TitleItem(D::kTitle, nullptr),
};
// clang-format on

// The fixed rows of Map Categories and the map option byte each switches.
enum : int32_t { kWaypointsRow = 0, kIconsRow = 1, kTrailsRow = 2, kFixedRowCount = 3 };
// This table and kFixedRowText are both indexed by the fixed row number, so they must keep the
// enum's order: row 2 shows the trails text and switches kShowTrails.
constexpr int32_t kFixedRowOption[kFixedRowCount] = {map::kShowWaypoints, map::kShowIcons,
                                                     map::kShowTrails};
constexpr tUiText kFixedRowText[kFixedRowCount] = {kMyWaypointsText, kMyIconsText,
                                                   kMyTrailsText};
// The Subcategory entries of "My Waypoints" after "Category On/Off".
constexpr int32_t kWaypointEntryOption[] = {map::kShowWaypoints, map::kShowNames,
                                            map::kShowSymbols};

// The columns: Map Places its names alone, Map Categories the on mark before them.
constexpr int16_t kMarkRight = 11;
// Starts one past kMarkRight so that the name column does not overlap the mark column.
constexpr int16_t kNameLeft = 12;
constexpr int16_t kNameRight = 98;

// Never offered: the map page extends runways on its own.
const char* const kRunwayExtensions = "Runway Extensions";

// The first visible and the selected row each form reopens on.
struct tRememberedRows {
  int32_t first = 0;
  int32_t selected = 0;
};
// Indexed by form_, so the two forms do not disturb each other's position. It lies outside the
// dialog in order to outlive each window.
tRememberedRows gRemembered[2];

// The Subcategory field has no column for the mark, so the mark becomes part of the entry's text.
// The unmarked name is what subcategories_ keeps for the store calls.
tString Marked(bool on, const tString& text) {
  tString out;
  if (on) out.AppendUnit(kOnMarkUnit);
  out.Append(text);
  return out;
}

// An off row gets an empty text rather than no cell, so that both columns receive one cell per
// row.
tString OnMark(bool on) {
  return on ? tString::FromUnit(kOnMarkUnit) : tString();
}

bool InAviationMode() {
  tPageSettings page;
  tPageManagerClient().LoadSettings(page);
  return page.operatingMode == kAviationMode;
}

}  // namespace

// The window id decides the form: an id other than kMapCategoriesWindow gives the Places form.
tMapCategoryDialog::tMapCategoryDialog(const tWindowArgs& a)
    : tDialog(a, kScreenWidth, kScreenHeight),
      form_(a.id.id == kMapCategoriesWindow ? kCategoriesForm : kPlacesForm) {}

tMapCategoryDialog::tMapCategoryDialog(const tDialogRef& parent, const tDialogRequest& request,
                                       uint8_t value)
    : tDialog(parent, tWindowId{kDialogWindowKind, kMapPlacesWindow}, 0, 0, kScreenWidth,
              kScreenHeight, false),
      request_(request),
      value_(value) {}

tString tMapCategoryDialog::Text(tUiText text) const {
  return UiTextIn(text, Language());
}

// Because this is 0 in the Places form, row minus FixedRows() is the category index in both forms:
// row 4 is category 1 in Map Categories and category 4 in Map Places.
int32_t tMapCategoryDialog::FixedRows() const {
  return IsCategoriesForm() ? kFixedRowCount : 0;
}

void tMapCategoryDialog::Create() {
  controls_.Bind(*this);
  BuildFromTemplate(kMapCategoryItems);
}

void tMapCategoryDialog::Init() {
  auto* list = static_cast<tListControl*>(ControlAt(kList));
  if (!list) return;
  // The list is the control the user works: ENT chooses its row, UP and
  // DOWN move in it, LEFT and RIGHT step the Subcategory field.
  list->SetChooseOnEnter(true);
  list->SetEditing(true);
  SetEditing(true);
  if (FocusIndex() != kList) SetFocusIndex(kList);
  HighlightList(true);
}

// Gives the list and the Subcategory field opposite focus states, so that one of them shows as
// active. The field's editing state follows its focus, while the list keeps the editing state set
// in Init.
void tMapCategoryDialog::HighlightList(bool listShown) {
  auto* list = static_cast<tListControl*>(ControlAt(kList));
  auto* field = static_cast<tChoiceField*>(ControlAt(kSubcategory));
  if (list) list->SetFocus(listShown);
  if (field) {
    field->SetFocus(!listShown);
    field->SetEditing(!listShown);
  }
}

void tMapCategoryDialog::FillList(int32_t fixedRows) {
  auto* list = static_cast<tListControl*>(ControlAt(kList));
  map::tMapOptions options;
  // The marks come from the first map window's options, the same ones ToggleFixedRow reverses.
  map::LoadMapOptions(0, options);
  list->Clear();
  int32_t nameColumn = 0;
  if (IsCategoriesForm()) {
    list->AddColumn(kTextColumn, 0, kMarkRight, kControlFont, nullptr, nullptr, nullptr);
    list->AddColumn(kTextColumn, kNameLeft, kNameRight, kControlFont, nullptr, nullptr, nullptr);
    nameColumn = 1;
    for (int32_t row = 0; row < fixedRows; ++row) {
      list->AddTextCell(0, OnMark(options.On(kFixedRowOption[row])));
      list->AddTextCell(1, Text(kFixedRowText[row]));
    }
  } else {
    list->AddColumn(kTextColumn, 0, kNameRight, kControlFont, nullptr, nullptr, nullptr);
  }

  categories_.clear();
  const bool aviationMode = InAviationMode();
  const tString aviation = tString::FromText(kAviationCategory);
  tDataStorageClient store;
  int16_t count = 0;
  store.GetMapCategoryCount(count);
  for (int16_t n = 0; n < count; ++n) {
    tString name;
    uint8_t on = 0, first = 0, second = 0;
    if (store.GetMapCategoryAt(n, name, on, first, second) != 0) continue;
    // The aviation category is listed only while the unit is in aviation mode.
    if (!aviationMode && name.IsEqual(aviation)) continue;
    if (!first) continue;
    // The first flag is required in both forms, the second only in Places. The mark cell is added
    // after the shared filters, and the Places filter skips before adding a cell, so no row is
    // left half filled.
    if (IsCategoriesForm()) {
      list->AddTextCell(0, OnMark(on != 0));
    } else if (!second) {
      continue;
    }
    list->AddTextCell(nameColumn, name);
    // Pushed once per listed category, which keeps categories_ in step with the rows. Store
    // numbers can differ from it: if store entry 1 is skipped, entry 2 becomes categories_[1].
    categories_.push_back(name);
  }
}

// Entry 0 stands for the whole row or category, so field entry k belongs to subcategories_[k - 1].
// The field pointer is not checked here; OnUpdate does that before calling.
void tMapCategoryDialog::FillSubcategories(int32_t row, int32_t fixedRows) {
  auto* field = static_cast<tChoiceField*>(ControlAt(kSubcategory));
  // Cleared before the early returns, so that a fixed row does not keep the names of the category
  // shown before.
  subcategories_.clear();
  if (row < fixedRows) {
    field->AddItem(Text(kCategoryOnOffText), 1);
    // Icons and trails have only the on/off entry; the waypoints row adds names and symbols.
    if (row != kWaypointsRow) return;
    map::tMapOptions options;
    map::LoadMapOptions(0, options);
    field->AddItem(Marked(options.On(map::kShowNames), Text(kNamesText)), 1);
    field->AddItem(Marked(options.On(map::kShowSymbols), Text(kSymbolsText)), 1);
    return;
  }
  const int32_t index = row - fixedRows;
  if (index < 0 || index >= static_cast<int32_t>(categories_.size())) return;
  const tString& category = categories_[static_cast<size_t>(index)];
  field->AddItem(Text(IsCategoriesForm() ? kCategoryOnOffText : kEntireCategoryText), 1);
  const tString runwayExtensions = tString::FromText(kRunwayExtensions);
  tDataStorageClient store;
  int16_t count = 0;
  store.GetMapSubcategoryCount(category, count);
  for (int16_t n = 0; n < count; ++n) {
    tString name;
    uint8_t on = 0, first = 0, second = 0;
    if (store.GetMapSubcategoryAt(category, n, name, on, first, second) != 0) continue;
    // Filtered before either form adds an entry, so the name appears neither in the field nor in
    // subcategories_.
    if (name.IsEqual(runwayExtensions) || !first) continue;
    if (IsCategoriesForm()) {
      field->AddItem(Marked(on != 0, name), 1);
    } else if (second) {
      field->AddItem(name, 1);
    } else {
      continue;
    }
    subcategories_.push_back(name);
  }
}

void tMapCategoryDialog::OnUpdate() {
  auto* list = static_cast<tListControl*>(ControlAt(kList));
  auto* field = static_cast<tChoiceField*>(ControlAt(kSubcategory));
  if (!list || !field || IsClosed()) return;
  const int32_t fixedRows = FixedRows();
  tRememberedRows& remembered = gRemembered[form_];
  // On the first refresh the list has not been filled yet, so the position left by the previous
  // window is used. Later refreshes take it from the list, before FillList clears it.
  if (!firstRefresh_) {
    remembered.first = list->GetTop();
    remembered.selected = list->GetSelection();
  }
  firstRefresh_ = 0;

  // Read before the field is cleared below; otherwise each refresh would lose the entry the user
  // had stepped to.
  int16_t restore = field->GetSelection();
  int32_t row = remembered.selected;
  // Another fixed row starts at its first entry, and so does a category
  // the user comes back to from a fixed row.
  if (row < fixedRows) {
    if (row != lastRow_) restore = 0;
    lastCategory_ = tString();
  }
  lastRow_ = row;

  FillList(fixedRows);
  field->Clear();
  const int32_t rows = list->GetRowCount();
  if (rows == 0 && !IsCategoriesForm()) {
    ShowErrorBox(*this, Text(kNoMapCategoriesError));
    Close();
    return;
  }
  // The list may have become shorter since the row was remembered: with 8 rows, a remembered row 9
  // becomes 7. The inner max keeps the upper bound from falling to -1 on an empty list, which
  // std::clamp does not allow.
  row = std::clamp(row, 0, std::max(rows - 1, 0));
  list->Select(row, false);
  // The largest top row that still fills the view: 8 rows with 5 visible give 3, so a remembered
  // top of 4 is pulled back to 3.
  const int32_t lastFirst = std::max(rows - list->GetVisibleRows(), 0);
  list->ScrollTo(std::clamp(remembered.first, 0, lastFirst));

  // Another category starts at its first entry too, also when the list
  // changed under the remembered row.
  if (row >= fixedRows && row - fixedRows < static_cast<int32_t>(categories_.size())) {
    const tString& selected = categories_[static_cast<size_t>(row - fixedRows)];
    if (!selected.IsEqual(lastCategory_)) {
      restore = 0;
      lastCategory_ = selected;
    }
  }
  FillSubcategories(row, fixedRows);
  // The new field may have fewer entries than the old one: entry 4 becomes 2 when three are left.
  // The count check keeps the clamp's upper bound from going below 0.
  if (field->Count() > 0) field->Select(std::clamp<int16_t>(restore, 0, field->Count() - 1));
}

void tMapCategoryDialog::OnControlChanged(int16_t index) {
  if (index == kList) HighlightList(true);
  if (index == kSubcategory) HighlightList(false);
  // A move in the list needs this refresh, since the Subcategory entries depend on the selected
  // row.
  OnUpdate();
}

void tMapCategoryDialog::StepSubcategory(bool press, bool forward) {
  auto* field = static_cast<tChoiceField*>(ControlAt(kSubcategory));
  if (!field) return;
  // The field gets both the press and the release; the click, highlight and redraw below follow
  // the press only.
  const bool unchanged = forward ? field->OnRight(press) : field->OnLeft(press);
  if (!press) return;
  if (unchanged) PlayKeyClickOnce();
  // Stepping back to entry 0 returns the highlight to the list; a later entry keeps it on the
  // field.
  HighlightList(field->GetSelection() <= 0);
  UpdateWindow();
}

void tMapCategoryDialog::OnLeft(bool press) {
  StepSubcategory(press, false);
}

void tMapCategoryDialog::OnRight(bool press) {
  StepSubcategory(press, true);
}

// Acts on release as a complete ENT, press and release, through the base class.
void tMapCategoryDialog::OnWaypointKey(bool press) {
  if (press) return;
  tDialog::OnEnter(true);
  tDialog::OnEnter(false);
}

void tMapCategoryDialog::OnExit(bool press) {
  if (!press) Close();
}

void tMapCategoryDialog::ToggleFixedRow(int32_t row, int16_t subcategory) {
  int32_t option = kFixedRowOption[row];
  // Only the waypoints row looks at the Subcategory entry: entry 1 there switches kShowNames. The
  // other fixed rows have a single option.
  if (row == kWaypointsRow) {
    if (subcategory < 0 || subcategory >= static_cast<int16_t>(std::size(kWaypointEntryOption))) {
      return;
    }
    option = kWaypointEntryOption[subcategory];
  }
  // Both map windows follow the first one's switch.
  map::tMapOptions first;
  map::LoadMapOptions(0, first);
  first.bytes[option] = first.On(option) ? 0 : 1;
  map::SaveMapOptions(0, first);
  map::tMapOptions second;
  map::LoadMapOptions(1, second);
  // The value is copied, not reversed: if the first window was off and the second on, both end on,
  // whereas reversing each would keep them different. The second window's other options are loaded
  // and saved back as they were.
  second.bytes[option] = first.bytes[option];
  map::SaveMapOptions(1, second);
}

void tMapCategoryDialog::ToggleCategory(const tString& category, int16_t subcategory) {
  tDataStorageClient store;
  uint8_t on = 0, first = 0, second = 0, missing = 0;
  // Entry 0 switches the category itself and leaves the switches of its subcategories alone in
  // this call.
  if (subcategory <= 0) {
    store.GetMapCategorySwitch(category, on, first, second, missing);
    store.SetMapCategorySwitch(category, on ? 0 : 1);
    return;
  }
  // Skips the whole-category entry: field entry 2 is subcategories_[1]. An entry beyond the list
  // changes nothing.
  const size_t index = static_cast<size_t>(subcategory - 1);
  if (index >= subcategories_.size()) return;
  store.GetMapSubcategorySwitch(category, subcategories_[index], on, first, second, missing);
  store.SetMapSubcategorySwitch(category, subcategories_[index], on ? 0 : 1);
}

// The reported index is not used; row and entry are read from the two controls, so both belong to
// what is currently selected.
void tMapCategoryDialog::OnListItemChosen(int16_t index) {
  auto* list = static_cast<tListControl*>(ControlAt(kList));
  auto* field = static_cast<tChoiceField*>(ControlAt(kSubcategory));
  if (!list || !field) return;
  const int32_t row = list->GetSelection();
  const int16_t subcategory = field->GetSelection();
  const int32_t fixedRows = FixedRows();
  const int32_t category = row - fixedRows;
  const bool categoryRow =
      category >= 0 && category < static_cast<int32_t>(categories_.size());

  if (!IsCategoriesForm()) {
    if (!categoryRow) return;
    tString chosen;
    uint8_t flag = 0;
    // Entry 0 means the entire category and passes no subcategory, with flag 0; a later entry
    // passes its name with flag 1.
    if (subcategory > 0 && static_cast<size_t>(subcategory - 1) < subcategories_.size()) {
      chosen = subcategories_[static_cast<size_t>(subcategory - 1)];
      flag = 1;
    }
    OpenFindBy(*this, kMapCategory, categories_[static_cast<size_t>(category)], chosen, flag,
               &request_);
    return;
  }
  if (row >= 0 && row < fixedRows) {
    ToggleFixedRow(row, subcategory);
  } else if (categoryRow) {
    ToggleCategory(categories_[static_cast<size_t>(category)], subcategory);
  } else {
    return;
  }
  // Set only after a row was handled, because Close commits and announces the changes on this
  // flag. The refresh then shows the new marks from the stored values.
  changed_ = 1;
  OnUpdate();
}

void tMapCategoryDialog::Close() {
  if (IsClosed()) return;
  // Closing without a switch skips the commit, the rescan and the event. The commit comes first,
  // so that the rescan and the event's receivers come after the changes have been handed over for
  // storage.
  if (IsCategoriesForm() && changed_) {
    changed_ = 0;
    tDataStorageClient().CommitMapCategories();
    map::tDatabaseClient().RescanCategories();
    if (gEventGenerator.Built()) gEventGenerator->BroadcastEvent(kSystemEventUserData);
  }
  tDialog::Close();
}

tDialog* MakeMapCategoryDialog(const tWindowArgs& args) {
  return new (std::nothrow) tMapCategoryDialog(args);
}

// The result tells only whether the window could be allocated; the pointer itself is not kept
// here.
bool OpenMapPlaces(tDialog& parent, const tDialogRequest& request, uint8_t value) {
  return new (std::nothrow) tMapCategoryDialog(tDialogRef(&parent), request, value) != nullptr;
}

}  // namespace ui::screens::find
