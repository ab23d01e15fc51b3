/*
 * Lets the user switch three alarms and edit their distances in the chosen unit, while the stored
 * record stays in nautical miles. Init multiplies the stored distances by the unit's factor to
 * fill the fields, and Close divides the shown values by the same factor before saving. The unit
 * is read once, in Init, and kept in unit_, so both conversions agree even if the units setting
 * changes in between. Between the two, the only thing recorded is whether the anchor box was
 * touched.
 */
#include "ui/screens/setup/gps_alarms_screen.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <new>

#include "kernel/time_settings.h"
#include "navigation/event_generator_client.h"
#include "ui/controls/entry_fields.h"
#include "ui/framework/dialog_template.h"
#include "ui/screens/setup/setup_common.h"
#include "ui/screens/setup/setup_texts.h"
#include "userdata/settings_groups.h"

namespace ui::screens::setup {

namespace {

using namespace setup_texts;

enum : int16_t {
  kArrivalAlarm = 0,
  kArrival = 1,
  kOffCourseAlarm = 2,
  kOffCourse = 3,
  kAnchorAlarm = 4,
  kAnchor = 5,
};
// These follow the six inputs and the title, item 6, and show the unit beside each distance field.
constexpr int16_t kUnitTexts[] = {7, 8, 9};

// The two numbers after each input's index are its neighbours; they join items 0 to 5 in a ring,
// with 5 leading back to 0.
constexpr tDialogItem kGpsAlarmsTemplate[] = {
    ScreenItem(kKindCheckBox, kArrivalAlarm, 5, 1, kNoLink, kNoLink, 9, 13, 166, 16,
               kArrivalAlarmLabel),
    ScreenItem(kKindNumberField, kArrival, 0, 2, kNoLink, kNoLink, 9, 33, 134, 39, kArrivalLabel),
    ScreenItem(kKindCheckBox, kOffCourseAlarm, 1, 3, kNoLink, kNoLink, 9, 93, 166, 16,
               kOffCourseAlarmLabel),
    ScreenItem(kKindNumberField, kOffCourse, 2, 4, kNoLink, kNoLink, 9, 113, 134, 39,
               kOffCourseLabel),
    ScreenItem(kKindCheckBox, kAnchorAlarm, 3, 5, kNoLink, kNoLink, 9, 173, 166, 16,
               kAnchorAlarmLabel),
    ScreenItem(kKindNumberField, kAnchor, 4, 0, kNoLink, kNoLink, 9, 193, 134, 39, kAnchorLabel),
    TitleItem(6, nullptr),
    FixedItem(kKindText, kUnitTexts[0], 145, 57, 26, 16, kMilesUnit),
    FixedItem(kKindText, kUnitTexts[1], 145, 137, 26, 16, kMilesUnit),
    FixedItem(kKindText, kUnitTexts[2], 145, 217, 26, 16, kMilesUnit),
};

// Indexed by the distance unit, as is kUnitAbbreviations below, so the two tables must keep the
// same order and length.
constexpr double kUnitFactors[] = {1.15077944802, 1.0, 1.8519999999942989};
constexpr tUiText kUnitAbbreviations[] = {kMilesUnit, kNauticalMilesUnit, kKilometresUnit};

// The fields' largest shown values; two decimals each.
constexpr int32_t kArrivalMaximum = 99;
constexpr int32_t kOtherMaximum = 9;
constexpr int16_t kDecimals = 2;
constexpr double kSmallestDistance = 0.01;

// Keeps a stored value from indexing outside the tables: -1 or 3 becomes 0.
int32_t KnownUnit(int32_t distanceUnit) {
  return distanceUnit >= 0 && distanceUnit < static_cast<int32_t>(std::size(kUnitFactors))
             ? distanceUnit
             : 0;
}

}  // namespace

double DistanceUnitFactor(int32_t distanceUnit) {
  return kUnitFactors[KnownUnit(distanceUnit)];
}

tGpsAlarmsScreen::tGpsAlarmsScreen(const tWindowArgs& a)
    : tDialog(a, kScreenWidth, kScreenHeight) {}

void tGpsAlarmsScreen::Create() {
  controls_.Bind(*this);
  BuildFromTemplate(kGpsAlarmsTemplate);
}

void tGpsAlarmsScreen::Init() {
  tUnitsSettings units;
  LoadUnitsSettings(units);
  // The stored unit indexes the factor and text tables.
  unit_ = KnownUnit(units.distance);
  userdata::tNavAlarmSettings alarms;
  userdata::LoadNavAlarmSettings(alarms);
  CheckBox(*this, kArrivalAlarm, alarms.arrivalOn);
  CheckBox(*this, kOffCourseAlarm, alarms.offCourseOn);
  CheckBox(*this, kAnchorAlarm, alarms.anchorOn);
  const double factor = DistanceUnitFactor(unit_);
  const struct {
    int16_t index;
    int32_t maximum;
    double distance;
  } fields[] = {{kAnchor, kOtherMaximum, alarms.anchorDistance},
                {kOffCourse, kOtherMaximum, alarms.offCourseDistance},
                {kArrival, kArrivalMaximum, alarms.arrivalDistance}};
  for (const auto& f : fields) {
    tNumberField* field = ControlAs<tNumberField>(f.index);
    if (!field) continue;
    field->SetFormat(0, f.maximum, kDecimals, false);
    // A distance above the field's maximum is shown as the maximum: an anchor distance of 6
    // nautical miles is 11.11 km and shows as 9.
    field->SetFloatValue(static_cast<float>(std::min(f.distance * factor, double(f.maximum))));
  }
  const tString abbreviation = UiTextIn(kUnitAbbreviations[unit_], Language());
  for (int16_t index : kUnitTexts) {
    if (tControl* text = ControlAt(index)) text->SetText(abbreviation);
  }
}

// Only the anchor box matters here. Turning it off and on again still counts as a change, so the
// anchor is then dropped anew at closing; editing the anchor distance alone leaves it where it is.
void tGpsAlarmsScreen::OnControlChanged(int16_t index) {
  if (index == kAnchorAlarm) anchorChanged_ = true;
}

double tGpsAlarmsScreen::Distance(int16_t index) const {
  const tNumberField* field = ControlAs<tNumberField>(index);
  // The field shows two decimals: its value is taken as it reads, not as
  // the nearest float.
  double shown = field ? std::round(double(field->GetFloatValue()) * 100.0) / 100.0 : 0.0;
  if (shown < kSmallestDistance) shown = kSmallestDistance;
  // With statute miles, 1.15 shown becomes 1.15 / 1.15077944802, about 0.9993 nautical miles.
  return shown / DistanceUnitFactor(unit_);
}

void tGpsAlarmsScreen::Close() {
  tDialog::Close();
  userdata::tNavAlarmSettings alarms;
  // The record is loaded again so that members this screen does not edit keep their stored values
  // when it is saved.
  userdata::LoadNavAlarmSettings(alarms);
  alarms.arrivalOn = IsBoxChecked(*this, kArrivalAlarm);
  // This flag has no box of its own and follows the arrival alarm.
  alarms.fourthOn = alarms.arrivalOn;
  alarms.anchorOn = IsBoxChecked(*this, kAnchorAlarm);
  alarms.offCourseOn = IsBoxChecked(*this, kOffCourseAlarm);
  alarms.arrivalDistance = Distance(kArrival);
  alarms.offCourseDistance = Distance(kOffCourse);
  alarms.anchorDistance = Distance(kAnchor);
  // Needs both a touched box and a checked one: an alarm that was already on keeps its anchor when
  // the screen is merely opened and closed.
  if (anchorChanged_ && alarms.anchorOn) tEventGeneratorClient().SetAnchor();
  userdata::SaveNavAlarmSettings(alarms);
  CommitSettings(userdata::kNavAlarmSettingsId);
}

tDialog* MakeGpsAlarmsScreen(const tWindowArgs& args) {
  return new (std::nothrow) tGpsAlarmsScreen(args);
}

}  // namespace ui::screens::setup
