/*
 * Runs the screen that sets the local date and time and the one that picks the daylight-saving
 * region. The first works on edited_: the time of day enters it when a typed text passes the
 * check, the date only on closing, from the lists. Its changed_ flag both stops the running clock
 * from overwriting the user's input and decides whether closing sets the clock. Error boxes answer
 * later through OnChildResult, with answer_ remembering what was asked. The second screen keeps
 * region_ and rule_ together and stores them on closing, and the first reads them back in
 * OnUpdate.
 */
#include "ui/screens/tools/time_settings.h"

#include <new>

#include "graphics/text_layout.h"
#include "kernel/debug_trace.h"
#include "positioning/gps_client.h"
#include "ui/controls/buttons.h"
#include "ui/controls/combo_box.h"
#include "ui/controls/entry_fields.h"
#include "ui/controls/frames.h"
#include "ui/framework/dialog_template.h"
#include "ui/framework/group_manager_client.h"
#include "ui/screens/common/message_boxes.h"
#include "ui/screens/common/screen_base.h"
#include "ui/screens/common/settings_commit.h"
#include "ui/screens/common/snapshots.h"
#include "ui/screens/tools/generated/time_screen_texts.h"
#include "ui/screens/tools/time_rules.h"

namespace ui::screens::tools {

namespace {

using T = tTimeSettingsDialog;
using D = tDaylightSavingDialog;

// The up and down links form a ring: Config DST leads down to the time field, and the time field
// leads up to Config DST.
const tDialogItem kTimeSettingsItems[T::kControlCount] = {
    ScreenItem(kKindTimeField, T::kLocalTime, T::kConfigDst, T::kMonth, T::kLocalTime,
               T::kLocalTime, 4, 21, 166, 39, kLocalTimeLabel),
    ScreenItem(kKindComboBox, T::kMonth, T::kLocalTime, T::kDay, T::kMonth, T::kMonth, 4, 65, 170,
               39, kMonthLabel),
    ScreenItem(kKindComboBox, T::kDay, T::kMonth, T::kConfigDst, T::kDay, T::kYear, 4, 109, 74, 39,
               kDayLabel),
    ScreenItem(kKindComboBox, T::kYear, T::kMonth, T::kConfigDst, T::kDay, T::kYear, 85, 109, 88,
               39, kYearLabel),
    TitleItem(T::kTitle, kTimeSettingsTitle),
    ScreenItem(kKindButton, T::kConfigDst, T::kDay, T::kLocalTime, T::kConfigDst, T::kConfigDst, 5,
               157, 169, 25, kConfigDstLabel),
    FixedItem(kKindText, T::kRegionStatus, 53, 197, 121, 24, nullptr),
    FixedItem(kKindText, T::kDstCaption, 9, 197, 41, 16, kDstLabel),
};

const tDialogItem kDaylightSavingItems[D::kControlCount] = {
    ScreenItem(kKindComboBox, D::kCountry, D::kCountry, D::kCountry, D::kCountry, D::kCountry, 4,
               20, 173, 39, kCountryLabel),
    TitleItem(D::kTitle, kDaylightSavingTitle),
    FixedItem(kKindText, D::kBeginText, 4, 72, 173, 73, nullptr),
    FixedItem(kKindText, D::kEndText, 4, 148, 173, 73, nullptr),
    FixedItem(kKindComboBox, D::kUnused, 8, 76, 97, 39, nullptr),
};

const int32_t kTimeEvents[] = {kSystemEventGpsTime};
constexpr int16_t kTimeEventCount = 1;

// The first "Country" entry, the same in every language.
constexpr const char* kDstOffEntry = "DST Off";

// Guards the indexing of kDstRegions. Off (26) and the user's own rule (27) have no row there and
// fail it.
bool IsTableRegion(int32_t region) {
  return region >= 0 && region < kDstRegionCount;
}

}  // namespace

// ---- Time Settings ------------------------------------------------------------------

tTimeSettingsDialog::tTimeSettingsDialog(const tWindowArgs& args)
    : tTemplateDialog(args, kTimeSettingsItems, kTimeEvents, kTimeEventCount) {}

void tTimeSettingsDialog::Init() {
  // Comes first because Close saves format_, and Init itself may call Close further down.
  LoadDateTimeFormat(format_);
  if (auto* month = static_cast<tComboBox*>(ControlAt(kMonth))) {
    for (int32_t m = 1; m <= 12; ++m) month->AddItem(MonthName(Language(), m));
  }
  if (auto* year = static_cast<tComboBox*>(ControlAt(kYear))) {
    for (int32_t y = 0; y < kListedYears; ++y) year->AddItem(tString::FromInt(kFirstListedYear + y));
  }
  if (auto* day = static_cast<tComboBox*>(ControlAt(kDay))) {
    for (int32_t d = 1; d <= 31; ++d) day->AddItem(tString::FromInt(d));
  }

  tGpsClient gps;
  // Starts at 0, so if the call leaves it unwritten the time is estimated.
  uint8_t handSet = 0;
  gps.IsTimeSet(handSet);
  if (handSet) {
    gps.GetDateTime(edited_);
  } else {
    const tDateTime utc = ClockSnapshot().gps;
    // Nothing can be estimated yet. changed_ is still false, so this Close leaves the clock alone.
    if (utc.year < kFirstGpsTimeYear) {
      DebugPrintf("YearBad=%i", static_cast<int>(utc.year));
      Close();
      return;
    }
    // At 95.8 degrees west the offset is -21600, so 12:00 UTC becomes 06:00. Adding in 64 bits
    // keeps the sum from overflowing.
    const int64_t local =
        int64_t{utc.ToSeconds()} + LongitudeZoneOffset(FixSnapshot().longitude);
    edited_ = tDateTime(static_cast<int32_t>(local));
    // Set at once, because Close writes the clock only after a change by the user.
    gps.SetDateTime(edited_);
  }

  // The rows count from 0, months and days from 1.
  if (auto* month = static_cast<tComboBox*>(ControlAt(kMonth))) month->Select(edited_.month - 1);
  if (auto* day = static_cast<tComboBox*>(ControlAt(kDay))) day->Select(edited_.day - 1);
  if (auto* year = static_cast<tComboBox*>(ControlAt(kYear))) {
    const int32_t listed = edited_.year - kFirstListedYear;
    year->Select(listed >= 0 && listed < kListedYears ? listed : 0);
  }
  if (auto* time = static_cast<tTimeField*>(ControlAt(kLocalTime))) time->SetFormat(format_.timeFormat);
  ShowTime();
}

void tTimeSettingsDialog::ShowTime() {
  auto* field = static_cast<tTimeField*>(ControlAt(kLocalTime));
  if (!field) return;
  tString text;
  // Written in the same format that TakeTimeText later parses the field with.
  FormatTime(edited_, text, format_.timeFormat, '0', true);
  field->SetText(text);
}

bool tTimeSettingsDialog::TakeTimeText() {
  auto* field = static_cast<tTimeField*>(ControlAt(kLocalTime));
  // Without a field there is nothing to check, so the key is not held back.
  if (!field) return true;
  tDateTime parsed;
  // Parses into a separate value, so a text that is no time leaves edited_ as it was.
  if (!ParseTimeText(parsed, field->GetText(), format_.timeFormat)) return false;
  // The date comes from the lists when the screen closes.
  edited_.hours = parsed.hours;
  edited_.minutes = parsed.minutes;
  edited_.seconds = parsed.seconds;
  // Keeps the next clock event from replacing the time just typed.
  changed_ = true;
  return true;
}

bool tTimeSettingsDialog::KeyTakenByTimeCheck(bool press) {
  if (!press) {
    // The box comes up once the key is released: raised on the press, it
    // would take the release itself, and EXIT would close it at once.
    if (!invalidTime_) return false;
    invalidTime_ = false;
    ShowError(kInvalidTimeError, tAnswer::kRestoreTime);
    return true;
  }
  // Each press starts afresh, so a mark left by an earlier press whose release was not seen here
  // cannot raise the box.
  invalidTime_ = false;
  const auto* field = static_cast<tTimeField*>(ControlAt(kLocalTime));
  // Only a press that would end an edit of the time field is checked; other presses go on to the
  // base class.
  if (FocusIndex() != kLocalTime || !IsEditing() || !field || !field->IsEditing()) return false;
  invalidTime_ = !TakeTimeText();
  return invalidTime_;
}

void tTimeSettingsDialog::OnEnter(bool press) {
  if (KeyTakenByTimeCheck(press)) return;
  tDialog::OnEnter(press);
}

void tTimeSettingsDialog::OnExit(bool press) {
  // EXIT is checked just like ENT, so a valid time left with EXIT is taken over too.
  if (KeyTakenByTimeCheck(press)) return;
  tDialog::OnExit(press);
}

void tTimeSettingsDialog::ShowError(tUiText text, tAnswer answer) {
  // The box's result only tells whether "Change" was chosen, so what to do otherwise has to be
  // kept until it arrives.
  answer_ = answer;
  ShowChangeBox(*this, UiTextIn(text, Language()));
}

void tTimeSettingsDialog::OnChildResult(int16_t result) {
  // Taken out and cleared before acting, so one error is answered once.
  const tAnswer answer = answer_;
  answer_ = tAnswer::kNone;
  // "Change" goes back to the field as it is; "Cancel" and EXIT give it up.
  if (result == kAnswerChange) return;
  switch (answer) {
    case tAnswer::kRestoreTime:
      // Drops the typed text. edited_ still holds the last good time, since the failed check did
      // not touch it.
      if (auto* field = static_cast<tTimeField*>(ControlAt(kLocalTime))) field->CancelEdit();
      SetEditing(false);
      RequestFullRedraw();
      break;
    case tAnswer::kLeave:
      // Calls the base class directly: this screen's own Close would find the same impossible date
      // and raise the box again. The clock and the format record are not written on this path.
      tDialog::Close();
      break;
    case tAnswer::kNone:
      break;
  }
}

void tTimeSettingsDialog::OnControlChanged(int16_t index) {
  // From here on the screen stops following the clock, and Close checks the listed date and sets
  // the clock.
  changed_ = true;
}

void tTimeSettingsDialog::OnButtonPressed(int16_t index) {
  if (index != kConfigDst) return;
  // The registration holds the new window from here on.
  new (std::nothrow) tDaylightSavingDialog(tDialogRef(this));
}

void tTimeSettingsDialog::OnSystemEvent(int32_t type) {
  // A clock tick must not replace a text being typed or a value already changed.
  if (type != kSystemEventGpsTime || IsEditing() || changed_) return;
  edited_ = ClockSnapshot().local;
  ShowTime();
}

void tTimeSettingsDialog::OnUpdate() {
  if (edited_.year <= kLastYearWithoutRegion) return;
  int32_t region = kDstOffRegion;
  tDstRule rule;
  // False means nothing is stored yet. A fix at 48 degrees north, 11 degrees east then gives
  // region 1, the European Union.
  if (!LoadTimeZoneSettings(region, rule)) {
    const tFixSnapshot fix = FixSnapshot();
    region = DstRegionAt(fix.latitude, fix.longitude);
    // Off keeps the default rule the load filled in.
    if (IsTableRegion(region)) rule = kDstRegions[region].rule;
    // Stored even when the region is off, so the guess from the position is not made again on the
    // next update.
    SaveTimeZoneSettings(region, rule);
    CommitSettings(kTimeZoneSettingsRecord);
    tGroupManagerClient().Refresh();
  }
  tString status;
  // Rows 0 to 24 show their name and 27 the manual text; every other value, 26 included, reads as
  // off.
  if (IsTableRegion(region)) {
    status = tString::FromText(kDstRegions[region].name);
  } else if (region == kDstOwnRuleRegion) {
    status = UiTextIn(kManualConfigurationText, Language());
  } else {
    status = UiTextIn(kDstOffText, Language());
  }
  if (tControl* text = ControlAt(kRegionStatus)) text->SetText(status);
}

int16_t tTimeSettingsDialog::Selection(int16_t index) const {
  const auto* list = static_cast<const tComboBox*>(ControlAt(index));
  // A missing list counts as its first row.
  return list ? list->GetSelection() : 0;
}

tDateTime tTimeSettingsDialog::ListedDate() const {
  // Keeps the time of day and replaces only the date. Rows 1, 24 and 28 of month, year and day
  // give 29 February 2024. The day may not exist, so the caller has to check it.
  tDateTime date = edited_;
  date.month = static_cast<int16_t>(Selection(kMonth) + 1);
  date.year = static_cast<int16_t>(Selection(kYear) + kFirstListedYear);
  date.day = static_cast<int16_t>(Selection(kDay) + 1);
  return date;
}

void tTimeSettingsDialog::Close() {
  if (IsClosed()) return;
  if (changed_) {
    const tDateTime date = ListedDate();
    // 31 April fails, as 31 is more than 30: the box comes up, the window stays open, and neither
    // edited_ nor the clock has been touched.
    if (date.day > DaysInMonth(date.month, date.year)) {
      ShowError(kInvalidDateError, tAnswer::kLeave);
      return;
    }
    edited_ = date;
    tGpsClient().SetDateTime(edited_);
  }
  // Stored again as loaded, so that the record exists and is committed.
  SaveDateTimeFormat(format_);
  CommitSettings(kDateTimeFormatRecord);
  tGroupManagerClient().Refresh();
  tDialog::Close();
}

tDialog* MakeTimeSettings(const tWindowArgs& args) {
  return new (std::nothrow) tTimeSettingsDialog(args);
}

// ---- Daylight Saving ------------------------------------------------------------------

tDaylightSavingDialog::tDaylightSavingDialog(const tDialogRef& parent)
    : tDialog(parent, tWindowId{kDialogWindowKind, kDaylightSavingWindow}, 0, 0, kScreenWidth,
              kScreenHeight, false) {
  SetFocusable(true);
}

void tDaylightSavingDialog::Create() {
  // This class derives straight from tDialog and so brings its own control storage, bound before
  // the template is built.
  controls_.Bind(*this);
  BuildFromTemplate(kDaylightSavingItems);
}

void tDaylightSavingDialog::Init() {
  // This control lies over the area of the begin text, so it must not show.
  if (tControl* unused = ControlAt(kUnused)) unused->SetVisible(false);
  // A unit that never chose a region opens on the first one.
  if (!LoadTimeZoneSettings(region_, rule_)) region_ = 0;
  auto* country = static_cast<tComboBox*>(ControlAt(kCountry));
  if (country) {
    // Has to be the first row: selection 0 stands for off, and table region r sits at row r + 1.
    country->AddItem(tString::FromText(kDstOffEntry));
    for (const tDstRegion& region : kDstRegions) country->AddItem(tString::FromText(region.name));
  }
  // Off (26) gives 0, region 0 gives 1 and region 24 gives 25, the last row.
  const int32_t selection = DstSelectionOfRegion(region_);
  if (country && selection >= 0 && selection <= kDstRegionCount) {
    country->Select(selection);
    // A rule of the user's own (27) is not listed: the first region takes
    // its place, as the selection now says.
    OnControlChanged(kCountry);
  } else {
    // A region the list has no entry for (25, or a damaged record) stays
    // as stored, without texts.
    ShowRuleTexts();
  }
}

void tDaylightSavingDialog::OnControlChanged(int16_t index) {
  if (index != kCountry) return;
  const auto* country = static_cast<const tComboBox*>(ControlAt(kCountry));
  if (!country) return;
  region_ = DstRegionOfSelection(country->GetSelection());
  ShowRuleTexts();
}

void tDaylightSavingDialog::ShowRuleTexts() {
  tControl* begin = ControlAt(kBeginText);
  tControl* end = ControlAt(kEndText);
  const bool shown = IsTableRegion(region_);
  // Off copies no rule, so rule_ keeps what was loaded or last shown, and Close stores that along
  // with region 26.
  if (shown) rule_ = kDstRegions[region_].rule;
  for (tControl* text : {begin, end}) {
    if (!text) continue;
    // With no table region both texts are hidden and their old words stay unseen.
    text->SetVisible(shown);
    if (!shown) continue;
    const tString words =
        text == begin ? DstBeginText(rule_, Language()) : DstEndText(rule_, Language());
    tString wrapped;
    tTextSize size;
    // A font the display does not have leaves the words on one line.
    if (WrapText(kControlFont, words, text->Width(), &wrapped, &size) != 0) wrapped = words;
    text->SetText(wrapped);
  }
}

void tDaylightSavingDialog::Close() {
  if (IsClosed()) return;
  // There is no change flag here: leaving the screen stores the region it holds, even if the user
  // touched nothing.
  SaveTimeZoneSettings(region_, rule_);
  CommitSettings(kTimeZoneSettingsRecord);
  tGroupManagerClient().Refresh();
  tDialog::Close();
}

}  // namespace ui::screens::tools
