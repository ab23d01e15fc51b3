/*
 * Loads stored settings into the controls of two option dialogs and writes them back when a dialog
 * closes. For the alarms, Init sets the number ranges, OnUpdate converts the stored hours and
 * nautical miles to shown whole numbers, and Close converts them back with the same unit_. For the
 * route data, the row index in the list is itself the stored value. Both Close methods read their
 * controls before they hand over to tDialog::Close.
 */
#include "ui/screens/aviation/aviation_options.h"

#include <new>

#include "kernel/numeric.h"
#include "kernel/time_settings.h"
#include "ui/controls/buttons.h"
#include "ui/controls/entry_fields.h"
#include "ui/controls/list_box.h"
#include "ui/framework/group_manager_client.h"
#include "ui/screens/aviation/aviation_common.h"
#include "ui/screens/aviation/aviation_texts.h"
#include "ui/screens/common/settings_commit.h"
#include "ui/screens/routes/route_data_mode.h"
#include "userdata/settings_groups.h"

namespace ui::screens::aviation {

namespace {

using namespace aviation_texts;
using A = tAviationAlarmsDialog;

// The time buffer is stored in hours and shown in minutes: 0.25 h reads as 15.
constexpr double kMinutesPerHour = 60.0;
constexpr int32_t kMostMinutes = 69;
// The limit holds for the number shown, whatever the unit: 29 may be 29 nautical miles, or 29 km,
// which is about 15.7 nautical miles.
constexpr int32_t kMostNearDistance = 29;

// clang-format off
constexpr tDialogItem kAlarmsTemplate[] = {
    ScreenItem(kKindCheckBox, A::kTimeAlarm, A::kInsideAlarm, A::kTimeBuffer, A::kTimeAlarm, A::kTimeAlarm, 10, 28, 157, 17, kTimeAlarmLabel),
    ScreenItem(kKindNumberField, A::kTimeBuffer, A::kTimeAlarm, A::kNearAlarm, A::kTimeBuffer, A::kTimeBuffer, 10, 48, 133, 39, kTimeBufferLabel),
    ScreenItem(kKindCheckBox, A::kNearAlarm, A::kTimeBuffer, A::kNearDistance, A::kNearAlarm, A::kNearAlarm, 10, 108, 161, 17, kNearAlarmLabel),
    ScreenItem(kKindNumberField, A::kNearDistance, A::kNearAlarm, A::kInsideAlarm, A::kNearDistance, A::kNearDistance, 10, 128, 137, 39, kNearDistanceLabel),
    ScreenItem(kKindCheckBox, A::kInsideAlarm, A::kNearDistance, A::kTimeAlarm, A::kInsideAlarm, A::kInsideAlarm, 10, 188, 153, 17, kInsideAlarmLabel),
    TitleItem(A::kTitle, kAviationAlarmsTitle),
    FixedItem(kKindText, A::kMinutesText, 148, 72, 29, 17, kMinutesUnit),
    FixedItem(kKindText, A::kDistanceText, 152, 152, 25, 17, kMilesUnit),
};
// clang-format on

bool IsChecked(const tDialog& dialog, int16_t index) {
  // A control that is not found counts as unchecked, so Close would store that alarm as off.
  const auto* box = dialog.ControlAs<tCheckBox>(index);
  return box && box->IsChecked();
}

void SetChecked(tDialog& dialog, int16_t index, bool on) {
  if (auto* box = dialog.ControlAs<tCheckBox>(index)) box->SetChecked(on);
}

int32_t WholeValue(const tDialog& dialog, int16_t index) {
  const auto* field = dialog.ControlAs<tNumberField>(index);
  return field ? field->GetValue() : 0;
}

void SetWholeValue(tDialog& dialog, int16_t index, int32_t value) {
  if (auto* field = dialog.ControlAs<tNumberField>(index)) field->SetValue(value);
}

// The index is checked here, so unit_ stays within 0 to 3 wherever it is used later.
int32_t StoredDistanceUnit() {
  tUnitsSettings units;
  LoadUnitsSettings(units);
  return KnownDistanceUnit(units.distance);
}

}  // namespace

// ---- Aviation Alarms -------------------------------------------------------------------

tAviationAlarmsDialog::tAviationAlarmsDialog(const tWindowArgs& a)
    : tDialog(a, kScreenWidth, kScreenHeight) {}

void tAviationAlarmsDialog::Create() {
  controls_.Bind(*this);
  BuildFromTemplate(kAlarmsTemplate);
}

void tAviationAlarmsDialog::Init() {
  unit_ = StoredDistanceUnit();
  SetControlText(*this, kDistanceText, DistanceUnitText(unit_, Language()));
  if (auto* field = ControlAs<tNumberField>(kNearDistance)) {
    field->SetFormat(0, kMostNearDistance, 0, false);
  }
  if (auto* field = ControlAs<tNumberField>(kTimeBuffer)) {
    field->SetFormat(0, kMostMinutes, 0, false);
  }
}

void tAviationAlarmsDialog::OnUpdate() {
  unit_ = StoredDistanceUnit();
  SetControlText(*this, kDistanceText, DistanceUnitText(unit_, Language()));
  userdata::tAviationAlarmSettings alarms;
  userdata::LoadAviationAlarmSettings(alarms);
  SetChecked(*this, kTimeAlarm, alarms.timeOn);
  SetChecked(*this, kNearAlarm, alarms.nearOn);
  SetChecked(*this, kInsideAlarm, alarms.insideOn);
  SetWholeValue(*this, kTimeBuffer, RoundToInt(alarms.timeHours * kMinutesPerHour));
  // unit_ was read again above, so number and caption agree: 5 nautical miles in kilometres is
  // 9.26 and shows as 9.
  SetWholeValue(*this, kNearDistance, RoundToInt(alarms.nearDistance * DistanceFactor(unit_)));
}

void tAviationAlarmsDialog::Close() {
  userdata::tAviationAlarmSettings alarms;
  // The save writes the whole record, so it is loaded first; members without a control here would
  // otherwise lose their stored values.
  userdata::LoadAviationAlarmSettings(alarms);
  alarms.timeOn = IsChecked(*this, kTimeAlarm);
  alarms.nearOn = IsChecked(*this, kNearAlarm);
  alarms.insideOn = IsChecked(*this, kInsideAlarm);
  alarms.timeHours = WholeValue(*this, kTimeBuffer) / kMinutesPerHour;
  // Divides by the factor of unit_, the unit the number was shown in, rather than reading the
  // setting anew: 9 km is stored as 9 / 1.852, about 4.86 nautical miles.
  alarms.nearDistance = WholeValue(*this, kNearDistance) / DistanceFactor(unit_);
  userdata::SaveAviationAlarmSettings(alarms);
  // Must follow the save, because the commit is given only the record's id and not the values.
  CommitSettings(userdata::kAviationAlarmSettingsId);
  tDialog::Close();
}

// Gives null when the allocation fails, so the caller has to check.
tDialog* MakeAviationAlarmsDialog(const tWindowArgs& args) {
  return new (std::nothrow) tAviationAlarmsDialog(args);
}

// ---- Display Route Data ----------------------------------------------------------------

namespace {

constexpr int16_t kRouteDataHeight = 107;

constexpr tDialogItem kRouteDataTemplate[] = {
    WithoutCaption(FixedItem(kKindListBox, tRouteDataDialog::kList, 3, 16, 175, 87, nullptr)),
    TitleItem(tRouteDataDialog::kTitle, kRouteDataTitle),
};

// In the order of the stored mode.
constexpr tUiText kRouteDataTexts[] = {kRouteDataNoneText, kRouteDataTotalText, kRouteDataLegText,
                                       kRouteDataEteText, kRouteDataEtaText};

}  // namespace

tRouteDataDialog::tRouteDataDialog(const tDialogRef& parent)
    : tDialog(parent, {kDialogWindowKind, kRouteDataWindow}, 0, 0, kScreenWidth, kRouteDataHeight,
              false) {}

void tRouteDataDialog::Create() {
  controls_.Bind(*this);
  BuildFromTemplate(kRouteDataTemplate);
}

void tRouteDataDialog::Init() {
  auto* list = ControlAs<tListBox>(kList);
  if (!list) return;
  // Keeps the rows from piling up should Init run again on the same list.
  list->Clear();
  for (tUiText text : kRouteDataTexts) list->AddItem(UiTextIn(text, Language()));
  // The stored mode is used directly as a row index, so reordering kRouteDataTexts would change
  // the meaning of modes already stored.
  list->Select(LoadRouteDataMode(), true);
}

void tRouteDataDialog::Close() {
  if (const auto* list = ControlAs<tListBox>(kList)) {
    SaveRouteDataMode(list->GetSelection());
  }
  // Comes after the save, so that windows refreshed by it can read the new mode.
  tGroupManagerClient().Refresh();
  tDialog::Close();
}

// True says only that the allocation succeeded. The pointer is not kept, so nothing here can
// delete the dialog; its lifetime is left to the framework.
bool OpenRouteDataDialog(const tDialogRef& parent) {
  return new (std::nothrow) tRouteDataDialog(parent) != nullptr;
}

}  // namespace ui::screens::aviation
