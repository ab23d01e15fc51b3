/*
 * Shows trip statistics in the user's units and handles the recording switch, the speed threshold
 * and the reset. Init loads the units and derives factor_, by which stored knots and nautical
 * miles are multiplied for display and an entered threshold is divided for storage. Each Paint
 * takes a copy of the navigation state through ReadTrip and rebuilds the list from it. Changed
 * settings are saved at once and their record is committed on close.
 */
#include "ui/screens/tools/trip_calculator.h"

#include <algorithm>
#include <new>

#include "graphics/text_layout.h"
#include "kernel/mutex.h"
#include "kernel/numeric.h"
#include "navigation/event_generator.h"
#include "ui/controls/buttons.h"
#include "ui/controls/detail_list.h"
#include "ui/controls/entry_fields.h"
#include "ui/framework/dialog_template.h"
#include "ui/pages/data_field_units.h"
#include "ui/screens/common/screen_base.h"
#include "ui/screens/common/settings_commit.h"
#include "ui/screens/tools/generated/time_screen_texts.h"

namespace ui::screens::tools {

namespace {

using C = tTripCalculatorDialog;

// The vertical links form a ring of the three controls that take the focus. The list and the unit
// text start without a label: Init writes the speed unit, Paint the statistics.
const tDialogItem kTripItems[C::kControlCount] = {
    ScreenItem(kKindCheckBox, C::kTripActive, C::kResetTrip, C::kThreshold, C::kTripActive,
               C::kTripActive, 5, 21, 166, 16, kTripActiveLabel),
    ScreenItem(kKindNumberField, C::kThreshold, C::kTripActive, C::kResetTrip, C::kThreshold,
               C::kThreshold, 5, 41, 130, 39, kSpeedThresholdLabel),
    ScreenItem(kKindButton, C::kResetTrip, C::kThreshold, C::kTripActive, C::kResetTrip,
               C::kResetTrip, 5, 85, 171, 25, kResetTripLabel),
    TitleItem(C::kTitle, kTripCalculatorTitle),
    FixedItem(kKindDetailList, C::kStatistics, 5, 113, 170, 122, nullptr),
    FixedItem(kKindText, C::kSpeedUnit, 137, 65, 34, 16, nullptr),
};

const int32_t kTripEvents[] = {kSystemEventBlink, kSystemEventGpsTime, kSystemEventPositionFix};

// The labels by the distance choice; a choice outside the table counts as
// statute.
constexpr tUiText kSpeedLabels[] = {kStatuteSpeedText, kNauticalSpeedText, kMetricSpeedText};
constexpr tUiText kDistanceLabels[] = {kStatuteDistanceText, kNauticalDistanceText,
                                       kMetricDistanceText};

// The parameter's type fixes the table at three entries, which the range check relies on: 2 picks
// the metric label, while 3 or -1 falls back to the first.
tUiText UnitLabel(const tUiText (&labels)[3], const tUnitsSettings& units) {
  return units.distance >= 0 && units.distance < 3 ? labels[units.distance] : labels[0];
}

constexpr int32_t kStatisticsFont = 18;
constexpr int kNumberBudget = 4;
constexpr int kNumberDecimals = 2;

// What one redraw shows, read in one go.
struct tTripView {
  double speed = 0;  // knots
  userdata::tTripData trip;
};

// One guard covers both reads, so the speed and the trip belong to the same moment. Returning a
// copy lets Paint format the values without holding the lock.
tTripView ReadTrip() {
  tTripView view;
  if (!gEventGenerator.Built()) return view;
  tEventGenerator& events = *gEventGenerator;
  tMutexGuard guard(events.Lock());
  view.speed = events.Results().CurrentData().speed;
  view.trip = events.Results().TripData();
  return view;
}

}  // namespace

tTripCalculatorDialog::tTripCalculatorDialog(const tWindowArgs& args)
    : tTemplateDialog(args, kTripItems, kTripEvents,
                      static_cast<int16_t>(sizeof kTripEvents / sizeof kTripEvents[0])) {}

void tTripCalculatorDialog::Init() {
  LoadUnitsSettings(units_);
  factor_ = ui::pages::DistanceFactor(units_);
  userdata::LoadTripCalculatorSettings(settings_);
  if (auto* active = static_cast<tCheckBox*>(ControlAt(kTripActive))) active->SetChecked(settings_.on);
  if (auto* threshold = static_cast<tNumberField*>(ControlAt(kThreshold))) {
    // With a factor of 1.852, 10 knots become 18.52 and show as 19. Only the field gets the
    // rounded number; settings_ keeps the stored one.
    threshold->SetValue(RoundToInt(settings_.speedThreshold * factor_));
  }
  if (tControl* unit = ControlAt(kSpeedUnit)) {
    unit->SetText(UiTextIn(UnitLabel(kSpeedLabels, units_), Language()));
  }
}

void tTripCalculatorDialog::Paint() {
  if (auto* list = static_cast<tDetailList*>(ControlAt(kStatistics))) {
    const tTripView view = ReadTrip();
    const int32_t language = Language();
    const tString speedUnit = UiTextIn(UnitLabel(kSpeedLabels, units_), language);
    const tString distanceUnit = UiTextIn(UnitLabel(kDistanceLabels, units_), language);
    list->Clear();
    list->SetListFont(kStatisticsFont);
    int16_t height = 0, lead = 0, capHeight = 0, margin = 0;
    // If the font's metrics cannot be had, the list keeps the line height it has.
    if (GetFontMetrics(kStatisticsFont, &height, &lead, &capHeight, &margin) == 0) {
      list->SetLineHeight(height);
    }
    const auto line = [&](tUiText label, double value, const tString& unit) {
      tString text = UiTextIn(label, language);
      text.Append(FormatNumber(value, kNumberBudget, kNumberDecimals));
      text.AppendChar(' ');
      text.Append(unit);
      list->AddItem(text, true, 0);
    };
    line(kSpeedLineText, view.speed * factor_, speedUnit);
    line(kAverageLineText, view.trip.averageSpeed * factor_, speedUnit);
    line(kMaximumLineText, view.trip.maximumSpeed * factor_, speedUnit);
    // The cap follows the conversion, so it limits the number shown, not the nautical miles.
    line(kDistanceLineText, std::min(view.trip.tripDistance * factor_, kLongestTripShown),
         distanceUnit);
    tString time;
    FormatTime(tDateTime(view.trip.secondsMoving), time, kTimeElapsed, '0', true);
    list->AddItem(UiTextIn(kTripTimeLineText, language) + time, true, 0);
  }
  tDialog::Paint();
}

// The threshold is recomputed only when its own field changes, so flipping the switch does not
// write the display's rounding into the record. Entering 19 at a factor of 1.852 stores about
// 10.26 knots. A missing threshold field returns before the save.
void tTripCalculatorDialog::OnControlChanged(int16_t index) {
  if (index == kTripActive) {
    const auto* active = static_cast<const tCheckBox*>(ControlAt(kTripActive));
    settings_.on = active && active->IsChecked();
  } else if (index == kThreshold) {
    const auto* threshold = static_cast<const tNumberField*>(ControlAt(kThreshold));
    if (!threshold) return;
    settings_.speedThreshold = threshold->GetValue() / factor_;
  } else {
    return;
  }
  userdata::SaveTripCalculatorSettings(settings_);
}

void tTripCalculatorDialog::OnButtonPressed(int16_t index) {
  if (index != kResetTrip) return;
  if (gEventGenerator.Built()) gEventGenerator->Results().ResetTrip();
  UpdateWindow();
}

// The commit names only the record, so it relies on the save made at each change.
void tTripCalculatorDialog::Close() {
  if (IsClosed()) return;
  tDialog::Close();
  CommitSettings(userdata::kTripCalculatorSettingsId);
}

tDialog* MakeTripCalculator(const tWindowArgs& args) {
  return new (std::nothrow) tTripCalculatorDialog(args);
}

}  // namespace ui::screens::tools
