/*
 * Lets the user pick a day and a place, asks the event generator for the sun and moon times and
 * shows the answers in a notice box. Init fills the lists and settles where the position comes
 * from; list choices then write date_, while fixes and chosen points write position_ and refresh
 * its text. Find only sends the requests: the answers come later as a system event, whose handler
 * reads them back and words them. OnUpdate has to run before Find, since it works out the offset
 * the requests carry.
 */
#include "ui/screens/tools/sun_moon.h"

#include <cmath>
#include <new>

#include "kernel/numeric.h"
#include "navigation/event_generator.h"
#include "positioning/coord_settings.h"
#include "positioning/position_text.h"
#include "ui/controls/combo_box.h"
#include "ui/framework/dialog_request.h"
#include "ui/framework/dialog_template.h"
#include "ui/framework/menu_commands.h"
#include "ui/screens/common/message_boxes.h"
#include "ui/screens/common/screen_opener.h"
#include "ui/screens/common/snapshots.h"
#include "ui/screens/tools/generated/gps_screen_texts.h"
#include "ui/screens/tools/generated/time_screen_texts.h"
#include "ui/screens/tools/time_settings.h"

namespace ui::screens::tools {

namespace {

using M = tSunMoonDialog;

// The four slots after a control's own link it to its neighbours, in the order up, down, left,
// right: Day has Month above, Find below, itself on the left and Year on the right.
const tDialogItem kSunMoonItems[M::kControlCount] = {
    ScreenItem(kKindComboBox, M::kMonth, M::kChoosePosition, M::kDay, M::kMonth, M::kMonth, 4, 24,
               174, 39, kMonthLabel),
    ScreenItem(kKindComboBox, M::kDay, M::kMonth, M::kFind, M::kDay, M::kYear, 4, 68, 66, 39,
               kDayLabel),
    ScreenItem(kKindComboBox, M::kYear, M::kMonth, M::kFind, M::kDay, M::kYear, 72, 68, 104, 39,
               kYearLabel),
    ScreenItem(kKindButton, M::kFind, M::kDay, M::kChoosePosition, M::kFind, M::kFind, 4, 172, 171,
               29, kFindRiseAndSetLabel),
    ScreenItem(kKindButton, M::kChoosePosition, M::kFind, M::kMonth, M::kChoosePosition,
               M::kChoosePosition, 4, 204, 171, 29, kChoosePositionLabel),
    TitleItem(M::kTitle, kSunMoonTitle),
    FixedItem(kKindText, M::kLine1, 12, 124, 166, 16, nullptr),
    FixedItem(kKindText, M::kLine2, 8, 140, 166, 16, nullptr),
};

const int32_t kSunMoonEvents[] = {kSystemEventPositionFix, kSystemEventSunMoon};
constexpr int16_t kSunMoonEventCount = 2;

// The same in every language.
constexpr const char* kCalculatingText = "Calculating...";
constexpr const char* kNoTimeText = "--:--";
// Bits of the flag words. The sun's all-day words hold both: 35 is 32 + 2 + 1 and 19 is 16 + 2 +
// 1, so either one puts dashes in place of both times.
constexpr int32_t kNoSetFlag = 1;
constexpr int32_t kNoRiseFlag = 2;

// A result time in the time format, hour padded with a space, without the
// seconds (units 5..7) and without a leading space.
tString ResultTime(const tDateTime& time, int32_t timeFormat) {
  tString text;
  FormatTime(time, text, timeFormat, ' ', true);
  // A shorter text is left whole. " 6:45:10" becomes " 6:45" here and "6:45" on the next line.
  if (text.Length() >= 8) text.Delete(5, 7);
  if (text.Length() > 0 && text.At(0) == CharUnit(' ')) text.Delete(0, 0);
  return text;
}

tString TimeOrNone(const tDateTime& time, bool none, int32_t timeFormat) {
  return none ? tString::FromText(kNoTimeText) : ResultTime(time, timeFormat);
}

tMercatorPos FixPosition() {
  // One snapshot supplies both coordinates, so they belong to the same fix.
  const tFixSnapshot fix = FixSnapshot();
  return GeoToMercator(tGeoPos{fix.latitude, fix.longitude});
}

int32_t SecondsBetween(const tDateTime& later, const tDateTime& earlier) {
  return later.ToSeconds() - earlier.ToSeconds();
}

}  // namespace

tString SunMoonInfoText(const navigation::tSunResults& sun, const navigation::tMoonResults& moon,
                        int32_t timeFormat, int32_t language) {
  tString text;
  // Each body is written only when its results are valid; with neither valid the text stays empty.
  if (moon.valid) {
    text += UiTextIn(kMoonriseText, language);
    text += TimeOrNone(moon.moonrise, (moon.flags & kNoRiseFlag) != 0, timeFormat);
    text += UiTextIn(kMoonsetText, language);
    text += TimeOrNone(moon.moonset, (moon.flags & kNoSetFlag) != 0, timeFormat);
    text += UiTextIn(kPhaseText, language);
    // Whole percent: a fraction of 0.494 prints as 49%.
    text += tString::FromInt(RoundToInt(moon.fraction * 100.0));
    text += tString::FromText("% ");
    text += UiTextIn(moon.waxing ? kWaxingText : kWaningText, language);
  }
  if (sun.valid) {
    text += UiTextIn(kSunriseText, language);
    text += TimeOrNone(sun.sunrise, (sun.flags & kNoRiseFlag) != 0, timeFormat);
    text += UiTextIn(kSunsetText, language);
    text += TimeOrNone(sun.sunset, (sun.flags & kNoSetFlag) != 0, timeFormat);
    // Compares the whole word, not single bits: a day that only lacks a sunrise has flag 2 and
    // gets dashes but no extra line.
    if (sun.flags == kSunBelowAllDay || sun.flags == kSunAboveAllDay) {
      text += tString::FromText("\n");
      text += UiTextIn(sun.flags == kSunBelowAllDay ? kSunBelowText : kSunAboveText, language);
    }
  }
  return text;
}

tSunMoonDialog::tSunMoonDialog(const tWindowArgs& args)
    : tTemplateDialog(args, kSunMoonItems, kSunMoonEvents, kSunMoonEventCount) {}

void tSunMoonDialog::Init() {
  const tClockSnapshot clock = ClockSnapshot();
  date_ = clock.fix;

  tPageSettings page;
  tPageManagerClient().LoadSettings(page);
  if (page.easyMode) {
    if (tControl* choose = ControlAt(kChoosePosition)) choose->SetVisible(false);
    tDialog::OnUp(true);
    tDialog::OnUp(false);
  }

  // Noon of the chosen day goes into the requests, so they do not depend on the time at which the
  // screen was opened.
  date_.hours = 12;
  date_.minutes = 0;
  date_.seconds = 0;

  if (auto* month = static_cast<tComboBox*>(ControlAt(kMonth))) {
    for (int32_t m = 1; m <= 12; ++m) month->AddItem(MonthName(Language(), m));
    month->Select(date_.month - 1);
  }
  if (auto* year = static_cast<tComboBox*>(ControlAt(kYear))) {
    for (int32_t y = 0; y < kListedYears; ++y) year->AddItem(tString::FromInt(kFirstListedYear + y));
    // 2024 gives row 24; a year outside 2000 to 2064 shows the first row.
    const int32_t listed = date_.year - kFirstListedYear;
    year->Select(listed >= 0 && listed < kListedYears ? listed : 0);
  }
  if (auto* day = static_cast<tComboBox*>(ControlAt(kDay))) {
    for (int32_t d = 1; d <= 31; ++d) day->AddItem(tString::FromInt(d));
    day->Select(date_.day - 1);
  }

  const tMapCursorSnapshot cursor = MapCursorSnapshot();
  // The cursor is looked at only here. Its position is already in Mercator units, while a fix has
  // to be converted.
  if (cursor.active) {
    source_ = kFromCursor;
    position_ = cursor.position;
  } else {
    source_ = kFromFix;
    position_ = FixPosition();
  }
}

void tSunMoonDialog::OnUpdate() {
  // The fix clock is the local time; the zone of the requests is how far it
  // runs ahead of UTC.
  const tClockSnapshot clock = ClockSnapshot();
  // 14:00 local against 12:00 UTC gives 7200; a place behind UTC gives a negative offset.
  offsetSeconds_ = SecondsBetween(clock.fix, clock.gps);
  LoadDateTimeFormat(format_);
  // Has to be loaded before ShowPosition, which formats the coordinates with it.
  positioning::LoadCoordContext(context_);
  ShowPosition();
}

void tSunMoonDialog::ShowPosition() {
  tString line1, line2;
  positioning::FormatPositionText(context_, MercatorToGeo(position_), line1, line2);
  if (tControl* c = ControlAt(kLine1)) c->SetText(line1);
  if (tControl* c = ControlAt(kLine2)) c->SetText(line2);
}

void tSunMoonDialog::OnControlChanged(int16_t index) {
  auto* list = static_cast<tComboBox*>(ControlAt(index));
  // The lists hold slots 0 to 2, so this turns away the buttons and texts before the pointer is
  // used as a list.
  if (!list || index > kYear) return;
  const int16_t selection = list->GetSelection();
  // The day is taken as chosen, whether the month has it or not.
  if (index == kMonth) date_.month = static_cast<int16_t>(selection + 1);
  if (index == kDay) date_.day = static_cast<int16_t>(selection + 1);
  if (index == kYear) date_.year = static_cast<int16_t>(selection + kFirstListedYear);
}

void tSunMoonDialog::SetPosition(const tMercatorPos& position) {
  // From now on OnSystemEvent leaves the position alone when a new fix comes in.
  source_ = kChosen;
  position_ = position;
  ShowPosition();
}

void tSunMoonDialog::PositionChosen(tHandleTargetPtr target, tMercatorPos position, tString) {
  auto* screen = dynamic_cast<tSunMoonDialog*>(target.Get());
  // The cast gives null when the target is gone or is another kind of window, and the chosen point
  // is then dropped.
  if (!screen || !screen->Lock()) return;
  tMutexGuard guard(*screen->Lock());
  screen->SetPosition(position);
}

void tSunMoonDialog::CloseBox() {
  // The box may have been closed already, so only an open one is closed; the reference is dropped
  // either way.
  if (box_ && !box_->IsClosed()) box_->Close();
  box_ = tDialogRef();
}

void tSunMoonDialog::OnButtonPressed(int16_t index) {
  if (index == kChoosePosition) {
    OpenSelectPoint(*this,
                    MakePointActionRequest(tPointAction::kSetPosition, Language(), this, nullptr,
                                           &PositionChosen),
                    1);
    return;
  }
  if (index != kFind) return;
  // An earlier box has to go first: once box_ is overwritten, this screen could no longer close
  // it.
  CloseBox();
  box_ = OpenNoticeBox(*this, MenuMessageText(tMenuMessageText::kWorkingTitle, Language()),
                       tString::FromText(kCalculatingText), 0);
  if (!navigation::gEventGenerator.Built()) return;
  navigation::tSunMoonRequests& requests = navigation::gEventGenerator->SunMoon();
  // Both requests carry the same place, day and offset, so the two answers describe the same day.
  requests.RequestSunTimes(position_, date_, offsetSeconds_);
  requests.RequestMoonTimes(position_, date_, offsetSeconds_);
}

void tSunMoonDialog::OnSystemEvent(int32_t type) {
  // Takes down the progress box, or the box of an earlier answer, before the new one is opened
  // below.
  if (type == kSystemEventSunMoon) CloseBox();
  if (type == kSystemEventPositionFix && source_ == kFromFix) {
    position_ = FixPosition();
    ShowPosition();
    UpdateWindow();
  }
  if (type != kSystemEventSunMoon || !navigation::gEventGenerator.Built()) return;
  navigation::tSunMoonRequests& requests = navigation::gEventGenerator->SunMoon();
  const tString text =
      SunMoonInfoText(requests.SunResults(), requests.MoonResults(), format_.timeFormat, Language());
  box_ = OpenNoticeBox(*this, UiTextIn(kSunMoonInfoTitle, Language()), text, 0);
}

void tSunMoonDialog::Close() {
  box_ = tDialogRef();
  tDialog::Close();
}

tDialog* MakeSunMoon(const tWindowArgs& args) {
  // Gives null when memory runs out.
  return new (std::nothrow) tSunMoonDialog(args);
}

}  // namespace ui::screens::tools
