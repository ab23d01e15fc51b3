/*
 * Shows the airspaces that have an alert, one per page, with their state, class, limits, distance
 * and time. OnUpdate and the system events both lead to OnSystemEvent, which fetches a new list
 * from gAlertSource once the refresh interval has passed and refills the choice field. ShowPage
 * then writes the controls from the chosen row of alerts_; turning a page calls it alone, without
 * a fetch. When a fetch brings no rows, the screen closes itself.
 */
#include "ui/screens/aviation/airspace_status.h"

#include <iterator>
#include <new>

#include "kernel/char_bank.h"
#include "kernel/mutex.h"
#include "kernel/system_events.h"
#include "kernel/time_settings.h"
#include "navigation/event_generator.h"
#include "platform/clock.h"
#include "search/data_search_client.h"
#include "ui/controls/choice_field.h"
#include "ui/framework/group_manager_client.h"
#include "ui/screens/aviation/aviation_common.h"
#include "ui/screens/aviation/aviation_texts.h"

namespace ui::screens::aviation {

namespace {

using namespace aviation_texts;
using S = tAirspaceStatusDialog;

// clang-format off
constexpr tDialogItem kAirspaceStatusTemplate[] = {
    ScreenItem(kKindChoiceField, S::kChoice, S::kChoice, S::kChoice, S::kChoice, S::kChoice, 6, 212, 169, 21, nullptr),
    TitleItem(S::kTitle, kAirspaceStatusTitle),
    FixedItem(kKindText, S::kName, 6, 20, 169, 30, nullptr),
    FixedItem(kKindText, S::kState, 6, 56, 169, 18, nullptr),
    FixedItem(kKindText, S::kClass, 6, 76, 169, 18, nullptr),
    FixedItem(kKindPicture, 5, 6, 96, 169, 105, nullptr),
    FixedItem(kKindText, S::kTimeLabel, 14, 104, 85, 22, kTimeLeftLabel),
    FixedItem(kKindText, S::kTime, 100, 104, 69, 18, nullptr),
    FixedItem(kKindText, S::kDistanceLabel, 14, 128, 89, 17, kDistLeftLabel),
    FixedItem(kKindText, S::kDistance, 100, 128, 69, 17, nullptr),
    FixedItem(kKindText, 10, 14, 152, 73, 18, kCeilingLabel),
    FixedItem(kKindText, S::kCeiling, 80, 152, 93, 18, nullptr),
    FixedItem(kKindText, 12, 14, 176, 77, 18, kFloorLabel),
    FixedItem(kKindText, S::kFloor, 80, 176, 93, 18, nullptr),
};
// clang-format on

// By the row's kind: 0 inside, 1 approaching, 2 near; a near row has no
// time.
constexpr tUiText kStateTexts[] = {kInsideText, kApproachingText, kNearText};
// Indexed by the same kind as the state texts and the time labels, so the three tables must keep
// the same order.
constexpr tUiText kDistanceLabels[] = {kDistLeftLabel, kDistTillLabel, kDistanceLabel};
// The null entry does double duty: ShowPage leaves both the label and the time empty for that
// kind.
constexpr tUiText kTimeLabels[] = {kTimeLeftLabel, kTimeTillLabel, nullptr};

constexpr int32_t kEvents[] = {kSystemEventBlink, kSystemEventGpsTime, kSystemEventPositionFix};

// This is 100 hours, the first value that hh:mm:ss with two-digit hours cannot hold.
constexpr int32_t kNoSpeedSeconds = 360000;
constexpr int32_t kLongestShownSeconds = 6 * 3600;

void DefaultAlertSource(float speed, search::tAirspaceAlertRowList& out) {
  search::tDataSearchClient::GetAirspaceAlerts(speed, out);
}

// Stays non-null, as UseAirspaceAlertSource puts the default back for null; OnSystemEvent calls it
// without a test.
tAirspaceAlertSource gAlertSource = &DefaultAlertSource;

// The navigation state's ground speed in knots; 0 without a valid fix.
float GroundSpeed() {
  if (!navigation::gEventGenerator.Built()) return 0.0f;
  navigation::tEventGenerator& events = *navigation::gEventGenerator;
  // The result is copied under the lock, so the validity flag and the speed come from the same
  // state.
  tMutexGuard guard(events.Lock());
  const navigation::tNavigationResult r = events.Results().CurrentData();
  return r.positionValid ? static_cast<float>(r.speed) : 0.0f;
}

// The name up to its first line break, unless the break comes first.
tString ChoiceName(const tString& name) {
  // Starts at 1 so that a break at the very beginning does not leave an empty entry.
  for (int i = 1; i < name.Length(); ++i) {
    if (UnitChar(name.At(i)) == '\n') return name.Mid(0, i - 1);
  }
  return name;
}

}  // namespace

void UseAirspaceAlertSource(tAirspaceAlertSource source) {
  gAlertSource = source ? source : &DefaultAlertSource;
}

tString AirspaceTimeText(int32_t seconds) {
  // The hours are compared as a whole: an hour-of-day test would dash 7 h
  // but show 25 h.
  if (seconds >= kNoSpeedSeconds) return tString::FromText("99:99:99");
  // Tested after the 100-hour limit, since those values would pass here too. 21599 s is the last
  // time shown in figures; 21600 s gives the dashes.
  if (seconds >= kLongestShownSeconds) return tString::FromText("--:--:--");
  tString text;
  FormatTime(tDateTime(seconds), text, kTimeElapsed, 0, true);
  return text;
}

tAirspaceStatusDialog::tAirspaceStatusDialog(const tWindowArgs& a)
    : tDialog(a, kScreenWidth, kScreenHeight) {
  SetEventTypes(kEvents, static_cast<int16_t>(std::size(kEvents)));
}

void tAirspaceStatusDialog::Create() {
  controls_.Bind(*this);
  BuildFromTemplate(kAirspaceStatusTemplate);
}

void tAirspaceStatusDialog::OnUpdate() {
  tUnitsSettings units;
  LoadUnitsSettings(units);
  distanceUnit_ = KnownDistanceUnit(units.distance);
  // Takes the same path as an event, refresh interval included, to fill the screen.
  OnSystemEvent(kSystemEventPositionFix);
}

void tAirspaceStatusDialog::OnSystemEvent(int32_t) {
  const uint32_t now = platform::TickCount();
  // A count of -1 goes straight to the fetch whatever the clock says. Otherwise events that come
  // too soon are dropped, as several kinds of event wake this screen.
  if (alerts_.count != -1 && platform::TickDiff(now, lastRefresh_) < kAirspaceRefreshMs) return;
  lastRefresh_ = now;
  search::tAirspaceAlertRowList rows;
  gAlertSource(GroundSpeed(), rows);
  alerts_ = rows;
  page_ = 0;
  // Returns before the choice field and ShowPage, which need at least one row.
  if (alerts_.count <= 0) {
    tGroupManagerClient().Refresh();
    Close();
    return;
  }
  auto* choice = ControlAs<tChoiceField>(kChoice);
  if (choice) {
    // Read before Clear, which would lose the selection. What is kept is the position, not the
    // airspace: the fifth page becomes the third when only three rows come back.
    page_ = choice->GetSelection();
    if (page_ < 0) page_ = 0;
    if (page_ >= alerts_.count) page_ = alerts_.count - 1;
    choice->Clear();
    for (int32_t i = 0; i < alerts_.count; ++i) choice->AddItem(ChoiceName(alerts_.At(i)->text1), 1);
    choice->Select(static_cast<int16_t>(page_));
  }
  ShowPage();
  // Stamped again after the work, so the interval runs from the end of a refresh and a slow fetch
  // does not use it up.
  lastRefresh_ = platform::TickCount();
}

void tAirspaceStatusDialog::OnControlChanged(int16_t) {
  ShowPage();
}

void tAirspaceStatusDialog::ShowPage() {
  if (alerts_.count <= 0) return;
  auto* choice = ControlAs<tChoiceField>(kChoice);
  // The field's selection is the master; page_ is used as it stands only when the field is
  // missing.
  page_ = choice ? choice->GetSelection() : page_;
  if (page_ < 0) page_ = 0;
  // The field is moved along with page_, so that the entry it shows and the page's contents agree.
  if (page_ >= alerts_.count) {
    page_ = alerts_.count - 1;
    if (choice) choice->Select(static_cast<int16_t>(page_));
  }
  const int32_t language = Language();
  tString title = UiTextIn(kAirspaceStatusTitle, language);
  title.Append(tString::FromText(" - "));
  // Pages are counted from 0 inside and from 1 in the title.
  title.Append(tString::FromInt(page_ + 1));
  title.Append(UiTextIn(kPageOfText, language));
  title.Append(tString::FromInt(alerts_.count));
  SetTitle(title);

  const search::tAirspaceAlert& row = *alerts_.At(page_);
  // A kind outside 0 to 2 is shown as near, which keeps the index within the three tables and
  // leaves out the time.
  const int32_t kind = row.kind >= 0 && row.kind <= 2 ? row.kind : 2;
  SetControlText(*this, kName, row.text1);
  SetControlText(*this, kState, UiTextIn(kStateTexts[kind], language));
  SetControlText(*this, kDistanceLabel, UiTextIn(kDistanceLabels[kind], language));
  const tUiText timeLabel = kTimeLabels[kind];
  SetControlText(*this, kTimeLabel, timeLabel ? UiTextIn(timeLabel, language) : tString());
  SetControlText(*this, kClass, row.text2);
  SetControlText(*this, kCeiling, row.text3);
  SetControlText(*this, kFloor, row.text4);
  // Converted to the unit that OnUpdate stored, with two decimals.
  SetControlText(*this, kDistance,
                 tString::FromDouble(row.distance * DistanceFactor(distanceUnit_), 2));
  SetControlText(*this, kTime, timeLabel ? AirspaceTimeText(row.seconds) : tString());
}

// Gives null when there is no memory for the dialog, instead of throwing.
tDialog* MakeAirspaceStatusDialog(const tWindowArgs& args) {
  return new (std::nothrow) tAirspaceStatusDialog(args);
}

}  // namespace ui::screens::aviation
