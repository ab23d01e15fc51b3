/*
 * Shows the stored trails as a sorted list under an action field, and edits the recording options
 * on a second screen. FillTrailList rebuilds the list from the store on each update and keeps
 * rows_ in the order shown, so that the highlighted row leads to its trail slot. Trail Properties
 * names the slot to highlight through SelectTrailOnNextFill before the next fill. The options
 * screen loads its values in Init and writes them in Close, to the trail options and to the
 * options of both map panes. Checked, SetChecked and RecordedTrail serve Trail Properties as well.
 */
#include "ui/screens/routes/trails_dialog.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "kernel/mutex.h"
#include "kernel/system_events.h"
#include "map/map_settings.h"
#include "navigation/event_generator.h"
#include "navigation/trail_recorder.h"
#include "ui/controls/buttons.h"
#include "ui/controls/choice_field.h"
#include "ui/controls/combo_box.h"
#include "ui/controls/entry_fields.h"
#include "ui/controls/list_control.h"
#include "ui/framework/group_manager_client.h"
#include "ui/pages/data_field_units.h"
#include "ui/screens/common/message_boxes.h"
#include "ui/screens/common/screen_base.h"
#include "ui/screens/common/settings_commit.h"
#include "ui/screens/common/snapshots.h"
#include "ui/screens/routes/generated/route_texts.h"
#include "ui/screens/routes/route_screen_keys.h"
#include "ui/screens/routes/trail_properties.h"
#include "userdata/data_storage_client.h"
#include "userdata/settings_groups.h"

namespace ui::screens::routes {

namespace {

using D = tTrailsDialog;
using O = tTrailOptionsDialog;

const tDialogItem kTrailsItems[D::kControlCount] = {
    WithoutCaption(ScreenItem(kKindChoiceField, D::kActionField, D::kActionField, D::kList,
                              D::kActionField, D::kActionField, 3, 15, 175, 23)),
    WithoutCaption(ScreenItem(kKindListControl, D::kList, D::kActionField, D::kList, D::kList,
                              D::kList, 3, 41, 174, 196)),
    TitleItem(D::kTitle, kTrailsTitle),
};

// "Update Rate" and "Update Dist" share one place; only one is ever shown.
const tDialogItem kTrailOptionsItems[O::kControlCount] = {
    ScreenItem(kKindCheckBox, O::kUpdateTrail, O::kDistance, O::kFlashTrails, O::kUpdateTrail,
               O::kUpdateTrail, 5, 21, 114, 16, kUpdateTrailLabel),
    ScreenItem(kKindCheckBox, O::kFlashTrails, O::kUpdateTrail, O::kCriteria, O::kFlashTrails,
               O::kFlashTrails, 5, 45, 114, 16, kFlashTrailsLabel),
    ScreenItem(kKindComboBox, O::kCriteria, O::kFlashTrails, O::kRate, O::kCriteria, O::kCriteria,
               5, 69, 170, 39, kUpdateCriteriaLabel),
    ScreenItem(kKindNumberField, O::kRate, O::kCriteria, O::kDistance, O::kRate, O::kRate, 5, 117,
               138, 39, kUpdateRateLabel),
    ScreenItem(kKindNumberField, O::kDistance, O::kRate, O::kUpdateTrail, O::kDistance,
               O::kDistance, 5, 117, 139, 39, kUpdateDistLabel),
    TitleItem(O::kTitle, kTrailOptionsAction),
    FixedItem(kKindText, O::kSecondsText, 149, 133, 26, 20, kSecondsUnit),
    FixedItem(kKindText, O::kUnitText, 149, 133, 26, 16),
};

// Each column begins one past the right edge of the one before: 0 to 11, 12 to 83, 84 to 144, 145
// to 170. A change to one edge needs its neighbour changed too.
constexpr int16_t kShownLeft = 0, kShownRight = 11;
constexpr int16_t kNameLeft = 12, kNameRight = 83;
constexpr int16_t kCountLeft = 84, kCountRight = 144;
constexpr int16_t kMarkLeft = 145, kMarkRight = 170;
// With no trails the list has a single column. It gets this wide edge, since the message would not
// fit the narrow first column of the filled list.
constexpr int16_t kNoTrailsRight = 460;
// The character unit the list's font draws as the shown mark.
constexpr tUnit kShownMark = 0x8000;
constexpr int32_t kSystemImageList = 0;
constexpr int32_t kRecordingMark = 167;
// Given to the icon cell of a trail that is not being recorded, so each row still has a cell in
// all four columns.
constexpr int32_t kNoImage = 20000;

constexpr int32_t kMaximumRate = 9999;
constexpr int32_t kMaximumDistance = 99;
constexpr int16_t kDistanceDecimals = 2;
// Both map windows keep their own option entry of record 31.
constexpr int16_t kMapPanes[] = {0, 1};

// The notice exists once, the same in every language.
const char* const kTrailCategoryNotice =
    "The trail category is turned off on the map. To see any trails on the map, you must turn on "
    "the category in the Map Categories menu.";

tString Text(tUiText text, int32_t language) {
  return UiTextIn(text, language);
}

// A control that does not exist is passed over.
void SetShown(tDialog& dialog, int16_t index, bool on) {
  if (tControl* control = dialog.ControlAt(index)) control->SetVisible(on);
}

}  // namespace

// Only a count of exactly 1 takes the singular word; 0 and 250 both take the plural.
tString TrailPointCountText(int16_t count, int32_t language) {
  tString text;
  text.AppendInt(count);
  text.AppendChar(' ');
  text.Append(Text(count == 1 ? kTrailPointWord : kTrailPointsWord, language));
  return text;
}

// A missing control, or one that is not a box, reads as unticked.
bool Checked(const tDialog& dialog, int16_t index) {
  const auto* box = dialog.ControlAs<tBoxControl>(index);
  return box && box->IsChecked();
}

void SetChecked(tDialog& dialog, int16_t index, bool on) {
  if (auto* box = dialog.ControlAs<tBoxControl>(index)) box->SetChecked(on);
}

// Gives -1 both when nothing is recorded and when the EventGenerator is not built yet. A new
// trail's slot is -1 as well, so compare the result only with the slot of a stored trail.
int16_t RecordedTrail() {
  if (!gEventGenerator.Built()) return -1;
  const uint16_t trail = gEventGenerator->Trails().GetActiveTrail();
  return trail == navigation::kNoTrail ? int16_t{-1} : static_cast<int16_t>(trail);
}

// ---- Trails -----------------------------------------------------------------------------------

tTrailsDialog::tTrailsDialog(const tWindowArgs& a) : tDialog(a, kScreenWidth, kScreenHeight) {}

tTrailsDialog::~tTrailsDialog() = default;

tDialog* MakeTrailsDialog(const tWindowArgs& args) {
  return new (std::nothrow) tTrailsDialog(args);
}

// The flag is kept apart from the slot because -1 is a valid request: Init passes it when nothing
// is recorded, and the fill then finds no such row. Both are set under the window's lock, as Trail
// Properties calls this from its own Close.
void tTrailsDialog::SelectTrailOnNextFill(int16_t slot) {
  tMutexGuard guard(*Lock());
  requestedSlot_ = slot;
  selectRequested_ = 1;
}

void tTrailsDialog::Create() {
  controls_.Bind(*this);
  BuildFromTemplate(kTrailsItems);
}

void tTrailsDialog::Init() {
  map::tMapOptions options;
  map::LoadMapOptions(0, options);
  // The notice does not stop the set-up; the list is filled and can be used with the category off.
  // Only the first map pane's options are looked at.
  if (!options.On(map::kShowTrails)) ShowNoticeBox(*this, tString::FromText(kTrailCategoryNotice), 0);

  auto* field = ControlAs<tChoiceField>(kActionField);
  auto* list = ControlAs<tListControl>(kList);
  if (!field || !list) return;
  field->Clear();
  field->AddItem(Text(kTrailOptionsAction, Language()), 1);
  field->AddItem(Text(kNewTrailAction, Language()), 1);
  field->AddItem(Text(kDeleteAllAction, Language()), 1);
  field->Select(kTrailOptionsEntry);
  field->SetChooseOnEnter(true);
  list->SetChooseOnEnter(true);
  // A request made before Init is kept; without one the trail being recorded is highlighted first.
  if (!selectRequested_) SelectTrailOnNextFill(RecordedTrail());
  // One whole ENT press, down and up, is passed through the key handling once both controls are
  // set up.
  OnEnter(true);
  OnEnter(false);
}

void tTrailsDialog::OnUpdate() {
  FillTrailList(selectRequested_ != 0, requestedSlot_);
  // Cleared after the fill, which takes the flag and the slot as arguments.
  selectRequested_ = 0;
}

// Rebuilds rows and cells from the store. The row holding slot is highlighted if there is one;
// otherwise the old row number is kept, held within the new length.
void tTrailsDialog::FillTrailList(bool /*requested*/, int16_t slot) {
  auto* list = ControlAs<tListControl>(kList);
  if (!list) return;
  tDataStorageClient store;
  int16_t trails = 0;
  // A count that cannot be read is treated as an empty store.
  if (store.GetTrailCount(trails) != 0) trails = 0;
  // Scroll position and selection are read before Clear, to be put back once the rows exist again.
  const int32_t top = list->GetTop();
  const int32_t selected = list->GetSelection();
  list->Clear();
  list->SetHasEditingMode(trails > 0);
  if (trails <= 0) {
    // With rows_ empty the message row leads to no trail, so ENT on it gives only a key click.
    // Editing is ended in the list, and in the dialog too when the list has the focus, as there
    // are no rows to move through.
    rows_.clear();
    list->AddColumn(kTextColumn, kShownLeft, kNoTrailsRight, kControlFont, nullptr, nullptr,
                    nullptr);
    list->AddTextCell(0, Text(kNoTrailsRow, Language()));
    list->SetEditing(false);
    if (FocusIndex() == kList) SetEditing(false);
    return;
  }
  const int16_t recorded = RecordedTrail();
  rows_.assign(static_cast<size_t>(trails), tTrailListRow());
  for (int16_t n = 0; n < trails; ++n) {
    tTrailListRow& row = rows_[static_cast<size_t>(n)];
    // n only counts through the stored trails; the slot it yields is what the other store calls
    // take, and the two can differ.
    store.GetTrailSlot(n, row.slot);
    store.GetTrailName(row.slot, row.name);
    store.GetTrailPointCount(row.slot, row.pointCount);
    store.GetTrailVisible(row.slot, row.shown);
    row.recording = row.slot == recorded ? 1 : 0;
  }
  // Sorted before the cells are added, so list row r is rows_[r], which the selection below and
  // OnListItemChosen rely on. Trails of equal name keep the store's order.
  std::stable_sort(rows_.begin(), rows_.end(), [](const tTrailListRow& a, const tTrailListRow& b) {
    return a.name.NaturalCompare(b.name) < 0;
  });
  list->AddColumn(kTextColumn, kShownLeft, kShownRight, kControlFont, nullptr, nullptr, nullptr);
  list->AddColumn(kTextColumn, kNameLeft, kNameRight, kControlFont, nullptr, nullptr, nullptr);
  list->AddColumn(kTextColumn, kCountLeft, kCountRight, kControlFont, nullptr, nullptr, nullptr);
  list->AddColumn(kIconColumn, kMarkLeft, kMarkRight, kControlFont, nullptr, nullptr, nullptr);
  for (const tTrailListRow& row : rows_) {
    list->AddTextCell(0, row.shown ? tString::FromUnit(kShownMark) : tString());
    list->AddTextCell(1, row.name);
    list->AddTextCell(2, TrailPointCountText(row.pointCount, Language()));
    list->AddIconCell(3, kSystemImageList, row.recording ? kRecordingMark : kNoImage);
  }
  const int32_t last = trails - 1;
  // Held within the rows that are left: with 5 trails last is 4, so an old top of 7 becomes 4, and
  // so does an old selection of 6. A selection of -1 ends up as row 0.
  list->ScrollTo(std::max(0, std::min(top, last)));
  int32_t select = std::min(selected, last);
  for (int32_t r = 0; r <= last; ++r) {
    if (rows_[static_cast<size_t>(r)].slot == slot) select = r;
  }
  list->Select(std::max(select, 0), false);
}

void tTrailsDialog::Close() {
  // Closed first, so the refresh that follows finds this screen gone.
  tDialog::Close();
  tGroupManagerClient().Refresh();
}

void tTrailsDialog::OnUp(bool press) {
  ArrowBetweenFieldAndList(*this, press, kFocusUp, kActionField, kList);
}

void tTrailsDialog::OnDown(bool press) {
  ArrowBetweenFieldAndList(*this, press, kFocusDown, kActionField, kList);
}

void tTrailsDialog::OnExit(bool press) {
  ExitClosesScreen(*this, press);
}

void tTrailsDialog::OnListItemChosen(int16_t index) {
  if (index == kList) {
    const tTrailListRow* row = HighlightedRowOf(*this, kList, rows_);
    // The click is the only sign that nothing opened, be it for want of a row or of memory.
    if (!row || !OpenTrailProperties(*this, row->slot)) PlayKeyClick();
    return;
  }
  if (index != kActionField) return;
  const auto* field = ControlAs<tChoiceField>(kActionField);
  if (!field) return;
  switch (field->GetSelection()) {
    case kTrailOptionsEntry:
      if (!OpenTrailOptions(*this)) PlayKeyClick();
      break;
    case kNewTrailEntry:
      if (!OpenTrailProperties(*this, -1)) PlayKeyClick();
      break;
    // Delete All is the default branch. It only asks; the trails are deleted in OnChildResult
    // after a yes.
    default:
      ShowWarningBox(*this, Text(kDeleteAllTrailsQuestion, Language()));
      break;
  }
}

void tTrailsDialog::OnChildResult(int16_t result) {
  // The result does not say which child gave it, so a yes from any child deletes all trails. A new
  // box opened over this screen must not answer yes for something else.
  if (result != kAnswerYes) return;
  tDataStorageClient().DeleteAllTrails();
  // Nothing is recorded any more; the record is kept at once, as nothing
  // else commits it after this answer.
  userdata::SaveActiveTrail(userdata::kNoActiveTrail);
  CommitSettings(userdata::kActiveTrailId);
  // Refilled at once, to show the message row in place of the deleted trails; the event then tells
  // the other listeners that user data changed.
  FillTrailList(false, 0);
  if (gEventGenerator.Built()) gEventGenerator->BroadcastEvent(kSystemEventUserData);
}

// ---- Trail Options ----------------------------------------------------------------------------

tTrailOptionsDialog::tTrailOptionsDialog(const tDialogRef& parent)
    : tDialog(parent, tWindowId{kDialogWindowKind, kTrailOptionsWindow}, 0, 0, kScreenWidth,
              kScreenHeight, false) {}

tTrailOptionsDialog::~tTrailOptionsDialog() = default;

bool OpenTrailOptions(tDialog& parent) {
  // The screen stacks itself and the compositor holds it from then on.
  return new (std::nothrow) tTrailOptionsDialog(tDialogRef(&parent)) != nullptr;
}

void tTrailOptionsDialog::Create() {
  controls_.Bind(*this);
  BuildFromTemplate(kTrailOptionsItems);
}

void tTrailOptionsDialog::Init() {
  // Kept in a member, as Close must turn the distance back with the same units it was shown in.
  LoadUnitsSettings(units_);
  userdata::tTrailOptions options;
  userdata::LoadTrailOptions(options);
  SetChecked(*this, kUpdateTrail, options.recording);
  if (auto* criteria = ControlAs<tComboBox>(kCriteria)) {
    criteria->Clear();
    criteria->AddItem(Text(kCriteriaAuto, Language()));
    criteria->AddItem(Text(kCriteriaTime, Language()));
    criteria->AddItem(Text(kCriteriaDistance, Language()));
    // A stored mode outside the three entries shows as the nearest one, so the box always has a
    // selection.
    criteria->Select(std::clamp<int32_t>(options.updateMode, kAutoCriteria, kDistanceCriteria));
  }
  if (auto* rate = ControlAs<tNumberField>(kRate)) {
    rate->SetFormat(0, kMaximumRate, 0, false);
    // Held within the field's range: a stored 12000 shows as 9999.
    rate->SetValue(std::clamp<int32_t>(options.timeInterval, 0, kMaximumRate));
  }
  if (auto* distance = ControlAs<tNumberField>(kDistance)) {
    distance->SetFormat(0, kMaximumDistance, kDistanceDecimals, false);
    // The stored distance is multiplied by the unit's factor for display and divided by it in
    // Close. With a factor of 1.852, a stored 0.5 becomes 0.926 and reads 0.93.
    distance->SetFloatValue(static_cast<float>(options.distanceInterval * ui::pages::DistanceFactor(units_)));
  }
  if (tControl* unit = ControlAt(kUnitText)) unit->SetText(ui::pages::DistanceUnitText(units_, Language()));
  map::tMapOptions shown;
  // The box shows the option of the pane the map cursor is on, a page outside 0 and 1 counting as
  // the nearer. Close writes the box to both panes, so they agree afterwards.
  map::LoadMapOptions(std::clamp<int16_t>(MapCursorSnapshot().page, 0, 1), shown);
  SetChecked(*this, kFlashTrails, shown.On(map::kTrailsOnSecondWork));
  // Sets the visibility for the loaded mode; later changes come through OnControlChanged.
  ApplyCriteria();
}

void tTrailOptionsDialog::OnControlChanged(int16_t index) {
  if (index == kCriteria) ApplyCriteria();
}

// Each number field is shown or hidden together with its unit text. The automatic mode, or a
// missing combo box, hides both pairs, which keeps the two fields that share a place from showing
// at once.
void tTrailOptionsDialog::ApplyCriteria() {
  const auto* criteria = ControlAs<tComboBox>(kCriteria);
  const int16_t chosen = criteria ? criteria->GetSelection() : int16_t{kAutoCriteria};
  SetShown(*this, kRate, chosen == kTimeCriteria);
  SetShown(*this, kSecondsText, chosen == kTimeCriteria);
  SetShown(*this, kDistance, chosen == kDistanceCriteria);
  SetShown(*this, kUnitText, chosen == kDistanceCriteria);
}

void tTrailOptionsDialog::Close() {
  tDialog::Close();
  userdata::tTrailOptions options;
  // Loaded again before the fields are laid over it, so a missing or refused field leaves its
  // stored value as it is. Rate and distance are both saved whichever mode is chosen, hidden or
  // not.
  userdata::LoadTrailOptions(options);
  options.recording = Checked(*this, kUpdateTrail);
  if (const auto* criteria = ControlAs<tComboBox>(kCriteria)) {
    // A combo box without a selection, -1, is stored as the automatic mode.
    options.updateMode = std::max<int32_t>(criteria->GetSelection(), kAutoCriteria);
  }
  // A value past a field's limit is refused: the stored one stays.
  if (const auto* rate = ControlAs<tNumberField>(kRate)) {
    const int32_t seconds = rate->GetValue();
    if (seconds >= 0 && seconds <= kMaximumRate) options.timeInterval = seconds;
  }
  // A float entry of 0.29 is really 0.28999999; times 100 and rounded it is 29, and divided again
  // it is 0.29 as a double.
  if (const auto* distance = ControlAs<tNumberField>(kDistance)) {
    // Taken as the field reads (two decimals), not as the nearest float.
    const double shown = std::round(double(distance->GetFloatValue()) * 100.0) / 100.0;
    // The bound is below 100, not 99, so that the decimals of the last whole number count: 99.99
    // is taken, 100.00 is refused.
    if (shown >= 0 && shown < kMaximumDistance + 1) {
      options.distanceInterval = shown / ui::pages::DistanceFactor(units_);
    }
  }
  userdata::SaveTrailOptions(options);
  CommitSettings(userdata::kTrailOptionsId);
  const bool flash = Checked(*this, kFlashTrails);
  for (int16_t pane : kMapPanes) {
    // This options is the pane's map record and hides the trail options of the same name above. It
    // is loaded, changed in one byte and saved, so the pane's other options survive, and each pane
    // is committed by itself.
    map::tMapOptions options;
    map::LoadMapOptions(pane, options);
    options.bytes[map::kTrailsOnSecondWork] = flash ? 1 : 0;
    map::SaveMapOptions(pane, options);
    tDataStorageClient().CommitSettingsRecord(map::kMapOptionsRecord, pane);
  }
  // Comes after the last save, so the windows redraw with the new options.
  tGroupManagerClient().Refresh();
}

}  // namespace ui::screens::routes
