/*
 * Shows the tide or current prediction of one station for a chosen day, as a graph with rows of
 * text, and opens the screen that fits a map item. A change of date leads to a request that the
 * find runner carries out. When its system event arrives, the reply is copied into the dialog's
 * own record, the texts are filled from it, and painting draws the graph from the same copy. The
 * record's sample count also carries the state between these steps: -1 while the reply is awaited,
 * 0 for no data. Units and time format must be loaded before a reply is shown.
 */
#include "ui/screens/tools/station_screens.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "graphics/canvas.h"
#include "graphics/fonts.h"
#include "graphics/text_layout.h"
#include "kernel/mutex.h"
#include "kernel/position.h"
#include "map/map_unit_texts.h"
#include "navigation/event_generator.h"
#include "navigation/find_runner.h"
#include "navigation/sun_moon_math.h"
#include "search/data_search_messages.h"
#include "ui/controls/combo_box.h"
#include "ui/controls/frames.h"
#include "ui/framework/dialog_template.h"
#include "ui/screens/common/screen_base.h"
#include "ui/screens/common/snapshots.h"
#include "ui/screens/tools/chart_item_screens.h"
#include "ui/screens/tools/generated/station_screen_texts.h"
#include "ui/screens/tools/generated/time_screen_texts.h"

namespace ui::screens::tools {

namespace {

using navigation::gEventGenerator;
using navigation::tCurrentPrediction;
using navigation::tFindChannel;
using navigation::tTidePrediction;

// Feature types of the map items these screens show.
constexpr int32_t kPortFeature = 5;
constexpr int32_t kChartObjectsFeature = 6;
constexpr int32_t kTideStationFeature = 10;
constexpr int32_t kCurrentStationFeature = 11;

// The year box: 2000 .. 2064.
constexpr int32_t kFirstYear = 2000;
constexpr int32_t kYears = 65;
// The list is the same for all months, so a day's index is the day less one whichever month is
// chosen.
constexpr int32_t kDaysListed = 31;

constexpr uint8_t kBoxFont = 8;
constexpr uint8_t kAxisFont = 5;
constexpr uint8_t kScaleFont = 3;
// ShowTitle tries this font first and steps down from it until the name fits.
constexpr int kTitleFontStart = 11;
constexpr int16_t kTitleMargin = 5;

// Logical colours of the graphs.
constexpr int32_t kFrameColour = 1;
constexpr int32_t kZeroLineColour = 3;
constexpr int32_t kDottedEdgeColour = 4;
constexpr int32_t kEdgeColour = 7;
constexpr int32_t kRisingColour = 97;   // rising tide, flood
constexpr int32_t kFallingColour = 98;  // falling tide, ebb
// Line and rectangle styles, and the dotted pattern (two on, two off).
constexpr int kSolidStyle = 0;
constexpr int kPatternStyle = 4;
constexpr int kBoxStyle = 21;
constexpr uint32_t kDottedBits = 3;
constexpr int kDottedLength = 4;

// The graph's width stands for one whole day; PresentColumn scales the minutes since midnight by
// this.
constexpr int32_t kMinutesPerDay = 1440;
// The moon's time on a day it does not rise (or set), as the Sun/Moon
// screen shows it.
constexpr const char* kNoMoonTime = "--:--";
constexpr int32_t kNoon = 12 * 3600;

constexpr tDialogItem Fixed(int8_t kind, int8_t index, int16_t x, int16_t y, int16_t width,
                            int16_t height, tUiText label, uint8_t font, int8_t parameter = 0) {
  return WithParameter(WithFont(FixedItem(kind, index, x, y, width, height, label), font),
                       parameter);
}
constexpr tDialogItem Text(int8_t index, int16_t x, int16_t y, int16_t width, int16_t height,
                           tUiText label = nullptr, uint8_t font = kBoxFont) {
  return Fixed(kKindText, index, x, y, width, height, label, font);
}
constexpr tDialogItem RightText(int8_t index, int16_t x, int16_t y, int16_t width, int16_t height,
                                tUiText label = nullptr, uint8_t font = kBoxFont) {
  return Fixed(kKindText, index, x, y, width, height, label, font, kAlignRight);
}
// A frame is a picture item, not a text item, so EmptyTexts leaves its label standing.
constexpr tDialogItem Frame(int8_t index, int16_t x, int16_t y, int16_t width, int16_t height,
                            tUiText label) {
  return Fixed(kKindPicture, index, x, y, width, height, label, kBoxFont);
}
// The date boxes: the month on the left, then the day, then the year.
constexpr tDialogItem DateBox(int8_t index, int8_t left, int8_t right, int16_t x, int16_t width,
                              tUiText label) {
  // The boxes share one row and differ in place and width. The box at either end names itself as
  // its neighbour on the outer side.
  return WithFont(
      ScreenItem(kKindComboBox, index, index, index, left, right, x, 196, width, 39, label),
      kBoxFont);
}

using S = tStationDialog;
using T = tTideDialog;
using C = tCurrentStationDialog;

// The event rows are numbered from the bottom up: offset 0 stands at y 142 and offset 3 at y 101.
// ShowPrediction counts the other way to fill them from the top, so a change of this order must be
// made there too.
const tDialogItem kTideItems[T::kControlCount] = {
    DateBox(S::kDayBox, S::kMonthBox, S::kYearBox, 76, 41, kStationDayLabel),
    DateBox(S::kMonthBox, S::kMonthBox, S::kDayBox, 4, 69, kStationMonthLabel),
    DateBox(S::kYearBox, S::kDayBox, S::kYearBox, 120, 55, kStationYearLabel),
    TitleItem(S::kTitle, kPortNameTitle),
    Text(T::kTimeAxis, 16, 72, 123, 11, kTimeAxisText, kAxisFont),
    RightText(T::kScaleTop, 132, 20, 33, 11, kTideScaleTopText, kScaleFont),
    RightText(T::kScaleBottom, 132, 57, 33, 11, kTideScaleBottomText, kScaleFont),
    Frame(T::kMoonFrame, 4, 165, 173, 28, kMoonCalculationsLabel),
    Text(T::kSetsLabel, 8, 179, 31, 11, kMoonSetsLabel),
    Text(T::kSetsTime, 40, 179, 46, 11),
    Text(T::kRisesLabel, 92, 179, 35, 11, kMoonRisesLabel),
    Text(T::kRisesTime, 128, 179, 46, 11),
    RightText(T::kFirstHeight + 0, 122, 142, 39, 13),
    RightText(T::kFirstHeight + 1, 122, 128, 39, 13),
    RightText(T::kFirstHeight + 2, 122, 114, 39, 13),
    RightText(T::kFirstHeight + 3, 122, 101, 39, 13),
    RightText(T::kFirstTime + 0, 62, 142, 54, 13),
    RightText(T::kFirstTime + 1, 62, 128, 54, 13),
    RightText(T::kFirstTime + 2, 62, 114, 54, 13),
    RightText(T::kFirstTime + 3, 62, 101, 54, 13),
    Text(T::kFirstLabel + 0, 26, 142, 30, 13),
    Text(T::kFirstLabel + 1, 26, 128, 30, 13),
    Text(T::kFirstLabel + 2, 26, 114, 30, 13),
    Text(T::kFirstLabel + 3, 26, 101, 30, 13),
    Frame(T::kRowsFrame, 4, 85, 173, 76, kDailyHighsLowsLabel),
};

// A row of the current screen at y: time, speed, direction, label.
#define CURRENT_ROW(first, y)                                   \
  RightText((first) + 0, 8, y, 51, 13), RightText((first) + 1, 64, y, 44, 13), \
      RightText((first) + 2, 112, y, 27, 13), Text((first) + 3, 144, y, 27, 13)

// Row 0 is the top row, at y 144, and rows 1 to 3 follow below it at 156, 168 and 180. ShowRow
// relies on the order of the four fields within each row, which is reversed in row 0. Slacks 0 and
// 1 form the left column, 2 and 3 the right.
const tDialogItem kCurrentItems[C::kControlCount] = {
    DateBox(S::kDayBox, S::kMonthBox, S::kYearBox, 80, 41, kStationDayLabel),
    DateBox(S::kMonthBox, S::kMonthBox, S::kDayBox, 4, 73, kStationMonthLabel),
    DateBox(S::kYearBox, S::kDayBox, S::kYearBox, 124, 54, kStationYearLabel),
    TitleItem(S::kTitle, kPortNameTitle),
    Text(C::kScaleTop, 8, 20, 46, 11, kFloodScaleText, kScaleFont),
    Text(C::kSlackLine, 8, 37, 28, 11, kSlackLineText, kScaleFont),
    Text(C::kScaleBottom, 8, 54, 46, 11, kEbbScaleText, kScaleFont),
    Text(C::kTimeAxis, 64, 64, 111, 11, kTimeAxisText, kAxisFont),
    Text(C::kSlack3, 104, 108, 70, 13),
    Text(C::kSlack2, 104, 96, 70, 13),
    Text(C::kSlack1, 8, 108, 70, 13),
    Text(C::kSlack0, 8, 96, 70, 13),
    Frame(C::kSlackFrame, 4, 79, 173, 45, kSlackBeforeLabel),
    CURRENT_ROW(C::kRow3, 180),
    CURRENT_ROW(C::kRow2, 168),
    CURRENT_ROW(C::kRow1, 156),
    // Row 0 runs the other way: label, direction, speed, time.
    Text(C::kRow0 + 0, 144, 144, 27, 13),
    RightText(C::kRow0 + 1, 112, 144, 27, 13),
    RightText(C::kRow0 + 2, 64, 144, 44, 13),
    RightText(C::kRow0 + 3, 8, 144, 51, 13),
    Frame(C::kRowsFrame, 4, 126, 173, 69, kMaxFloodsEbbsLabel),
};
#undef CURRENT_ROW

// The constructors pass the length of these lists as a plain number, so an added event needs a new
// count there as well.
const int32_t kTideEvents[] = {kSystemEventSunMoon, kSystemEventTideStations};
const int32_t kCurrentEvents[] = {kSystemEventCurrentStations};

// The find runner's channel is single: its one slot.
constexpr int16_t kStationSlot = 0;

// Null until the EventGenerator has been built; the callers test for it and then do nothing.
navigation::tFindRunner* Finds() {
  return gEventGenerator.Built() ? &gEventGenerator->Finds() : nullptr;
}

// Posts the station command of the channel: the item, the day's seconds
// and the samples wanted.
template <class tRequest>
void RequestStation(tFindChannel channel, const tHandle& station, int32_t seconds,
                    int16_t samples) {
  navigation::tFindRunner* finds = Finds();
  // The reference takes the request before the checks, so the early return needs no delete of its
  // own. The allocation does not throw, which is why the request is tested along with the runner.
  auto* request = new (std::nothrow) tRequest();
  const tSharedObjectRef arguments(request);
  if (!finds || !request) return;
  request->payload.station = station;
  request->payload.time = seconds;
  request->payload.value = samples;
  finds->Request(channel, kStationSlot, arguments);
}

// The runner's prediction of the channel, copied out under the
// EventGenerator's lock; false while a newer request is still out (its
// reply is the one to show) or when there is none.
template <class tHolder, class tRecord>
bool TakePrediction(tFindChannel channel, tRecord& out) {
  navigation::tFindRunner* finds = Finds();
  if (!finds) return false;
  // The copy is made while the lock is held, so showing and painting later work on the dialog's
  // own record without locking. On every false return the caller's record is left as it was.
  tMutexGuard guard(gEventGenerator->Lock());
  navigation::tFindResult found;
  if (finds->IsPending(channel, kStationSlot) || !finds->GetResult(channel, kStationSlot, found)) {
    return false;
  }
  // The cast doubles as a check: a missing result, or one of another type than the channel's
  // holder, gives null and counts as no prediction.
  const auto* holder = dynamic_cast<const tHolder*>(found.result.Get());
  if (!holder) return false;
  out = holder->value;
  return true;
}

// A missing box reads as index 0, its first entry.
int16_t Selection(const tDialog& dialog, int16_t index) {
  const auto* box = static_cast<const tComboBox*>(dialog.ControlAt(index));
  return box ? box->GetSelection() : 0;
}

// The value with one decimal.
tString OneDecimal(double value) {
  return tString::FromDouble(value, 1);
}

// Truncated toward zero, as the graphs' integer steps are; a value that is
// no number counts as 0 and a huge one is held where the steps cannot
// overflow.
int64_t Truncate(double value) {
  constexpr double kLimit = 1e9;
  // This test must come first: std::clamp passes a NaN through unchanged, and converting that to
  // an integer is undefined.
  if (!std::isfinite(value)) return 0;
  return static_cast<int64_t>(std::clamp(value, -kLimit, kLimit));
}

// The shown events of a reply: the record's slots, at most.
int32_t SlotsOf(int32_t count, int32_t slots) {
  // The waiting mark -1 becomes 0, so loops over the slots do not run, and a count beyond the
  // record's array is cut to its size.
  return std::clamp(count, 0, slots);
}

}  // namespace

// ---- both station screens ----------------------------------------------------------------

tStationDialog::tStationDialog(const tDialogRef& parent, int32_t windowId, const tHandle& station,
                               tFindChannel channel)
    : tDialog(parent, tWindowId{kDialogWindowKind, windowId}, 0, 0, kScreenWidth, kScreenHeight,
              false),
      station_(station),
      channel_(channel) {
  SetFocusable(true);
}

// Select reports land here for each of the three boxes. Request is the derived screen's own, and
// it is sent only when the boxes give another date than the one held.
void tStationDialog::OnControlChanged(int16_t index) {
  if (index != kDayBox && index != kMonthBox && index != kYearBox) return;
  if (TakeDateBoxes()) Request();
}

// The slot is found by channel alone, not by station, so a reply left in it could be taken for
// that of the next station opened.
void tStationDialog::OnHide() {
  if (navigation::tFindRunner* finds = Finds()) finds->ClearResult(channel_, kStationSlot);
}

tDateTime tStationDialog::PresentLocalTime() {
  return ClockSnapshot().display;
}

// Starts on the present local date. The chosen date is taken over whole, with its time of day, and
// the boxes are then set to match it.
void tStationDialog::FillDateBoxes() {
  chosen_ = PresentLocalTime();
  if (auto* day = static_cast<tComboBox*>(ControlAt(kDayBox))) {
    for (int32_t d = 1; d <= kDaysListed; ++d) day->AddItem(tString::FromInt(d));
    day->Select(chosen_.day - 1);
  }
  if (auto* month = static_cast<tComboBox*>(ControlAt(kMonthBox))) {
    for (int32_t m = 1; m <= 12; ++m) month->AddItem(MonthName(Language(), m));
    month->Select(chosen_.month - 1);
  }
  if (auto* year = static_cast<tComboBox*>(ControlAt(kYearBox))) {
    for (int32_t y = 0; y < kYears; ++y) year->AddItem(tString::FromInt(kFirstYear + y));
    // 2024 gives index 24. A year outside the list, such as 2070 with index 70, selects the first
    // entry, 2000.
    const int32_t listed = chosen_.year - kFirstYear;
    year->Select(listed >= 0 && listed < kYears ? listed : 0);
  }
}

bool tStationDialog::TakeDateBoxes() {
  // Starting from the held date keeps its time of day; only day, month and year are replaced. Box
  // indices 14, 5 and 24 give 15 June 2024.
  tDateTime date = chosen_;
  date.day = static_cast<int16_t>(Selection(*this, kDayBox) + 1);
  date.month = static_cast<int16_t>(Selection(*this, kMonthBox) + 1);
  date.year = static_cast<int16_t>(Selection(*this, kYearBox) + kFirstYear);
  // An unchanged date returns false, which spares the caller a new request and keeps the
  // prediction on the screen.
  if (date.day == chosen_.day && date.month == chosen_.month && date.year == chosen_.year) {
    return false;
  }
  chosen_ = date;
  return true;
}

void tStationDialog::ShowTitle(const tString& name) {
  const int limit = Width() - kTitleMargin;
  int font = kTitleFontStart;
  graphics::tTextSize size;
  // The next smaller font is checked before stepping down to it, so the loop ends at the last
  // valid one even if the name is still too wide there. A measurement that fails also ends the
  // loop and keeps the font reached.
  while (font > 0 && graphics::IsValidFont(font - 1) &&
         graphics::GetTextExtent(font, name, &size) == 0 && size.width > limit) {
    --font;
  }
  SetTitleFont(font);
  SetTitle(name);
}

// An index without a control is passed over, so the callers need no checks of their own.
void tStationDialog::SetText(int16_t index, const tString& text) {
  if (tControl* control = ControlAt(index)) control->SetText(text);
}

// This blanks the fixed labels too, such as the time axis, the scale and the moon's labels,
// because they are text controls like the rest. ShowPrediction and ShowMoonTimes therefore have to
// write those labels again, and a new text label in a template needs the same.
void tStationDialog::EmptyTexts() {
  for (int16_t i = 0; i < ControlCount(); ++i) {
    tControl* control = ControlAt(i);
    if (control && control->GetKind() == kKindText) control->SetText(tString());
  }
}

// Uses the loaded time format, so LoadDateTimeFormat must have run before.
tString tStationDialog::TimeText(int32_t seconds) const {
  tString text;
  FormatTime(tDateTime(seconds), text, format_.timeFormat, ' ', false);
  return text;
}

int16_t tStationDialog::PresentColumn(const tGraphBox& box) {
  const tDateTime now = PresentLocalTime();
  // Minutes since midnight as a share of the width: in a box 144 wide, 18:00 gives 1080 * 144 /
  // 1440 = 108 columns from the left. It depends on the clock's time of day alone, not on the
  // chosen date.
  return static_cast<int16_t>(box.left +
                              (now.hours * 60 + now.minutes) * box.Width() / kMinutesPerDay);
}

// Coordinates are counted from the dialog's corner, and the dialog's own position is added here.
// The colour and pattern stay set on the canvas afterwards; the state saver in each Paint puts
// them back.
void tStationDialog::DrawGraphLine(int x1, int y1, int x2, int y2, int32_t colour, bool dotted) {
  tCanvas* canvas = Canvas();
  if (!canvas) return;
  canvas->SetColor(0, colour);
  if (dotted) canvas->SetLinePattern(kDottedBits, kDottedLength);
  canvas->DrawLine(X() + x1, Y() + y1, X() + x2, Y() + y2, dotted ? kPatternStyle : kSolidStyle,
                   true, 0);
}

void tStationDialog::DrawBoxFrame(const tGraphBox& box) {
  tCanvas* canvas = Canvas();
  if (!canvas) return;
  canvas->SetColor(0, kFrameColour);
  canvas->SetColor(5, kFrameColour);
  canvas->DrawRect(X() + box.left, Y() + box.top, X() + box.right, Y() + box.bottom, kBoxStyle);
}

// Takes the raw sample count, not the clamped one: clamping would turn the waiting mark -1 into 0
// and show the no-data text while the reply is still out.
void tStationDialog::DrawEmptyBox(const tGraphBox& box, int32_t samples) {
  DrawGraphLine(box.left, box.top, box.right, box.top, kDottedEdgeColour, true);
  tCanvas* canvas = Canvas();
  if (!canvas) return;
  canvas->SetColor(0, kEdgeColour);
  canvas->SetColor(1, kEdgeColour);
  canvas->SelectFont(kControlFont);
  canvas->DrawText(X() + (box.left + box.right) / 2, Y() + (box.top + box.bottom) / 2,
                   UiTextIn(samples == 0 ? kNoDataText : kWorkingText, Language()),
                   graphics::kTextCentreAlong | graphics::kTextCentreAcross, 0);
}

void tStationDialog::DrawBoxSides(const tGraphBox& box) {
  DrawGraphLine(box.left, box.top, box.left, box.bottom, kEdgeColour, false);
  DrawGraphLine(box.right, box.top, box.right, box.bottom, kEdgeColour, false);
}

// ---- the tide station screen --------------------------------------------------------------

tTideDialog::tTideDialog(const tDialogRef& parent, const tHandle& station)
    : tStationDialog(parent, kTideStationWindow, station, tFindChannel::kTideStations) {
  // The second argument is the length of the list.
  SetEventTypes(kTideEvents, 2);
  prediction_.eventCount = 0;
  // -1 marks a reply still awaited, so a paint before the first reply shows the working text
  // rather than the no-data text.
  prediction_.sampleCount = -1;
}

void tTideDialog::Create() {
  controls_.Bind(*this);
  BuildFromTemplate(kTideItems);
}

// No request is sent from here; the first comes from OnUpdate, once the units and the time format
// are loaded.
void tTideDialog::Init() {
  FillDateBoxes();
}

// Each update loads the settings and asks again, so the texts are rebuilt by the new reply in the
// units and time format now set.
void tTideDialog::OnUpdate() {
  LoadUnitsSettings(units_);
  LoadDateTimeFormat(format_);
  Request();
}

void tTideDialog::Request() {
  // Dropping the old prediction first makes Paint show the working text instead of the curve of
  // the day chosen before.
  prediction_.sampleCount = -1;
  prediction_.eventCount = 0;
  const int32_t day = chosen_.ToSeconds();
  RequestStation<search::tFindTideStationsRequest>(channel_, station_, day, kTideGraphColumns);
  // The moon of the chosen day, at noon, in the unit's zone.
  const tClockSnapshot clock = ClockSnapshot();
  // The moon times are worked out for the position of the fix, not for that of the station.
  const tFixSnapshot fix = FixSnapshot();
  tDateTime noon = chosen_;
  noon.hours = 12;
  noon.minutes = 0;
  noon.seconds = 0;
  // Local time less GPS time, in seconds: 14:00 against 12:00 gives 7200. Both readings come from
  // one snapshot, so no time passes between them to distort the difference.
  const int32_t zone = clock.display.ToSeconds() - clock.gps.ToSeconds();
  if (gEventGenerator.Built()) {
    gEventGenerator->SunMoon().RequestMoonTimes(GeoToMercator({fix.latitude, fix.longitude}), noon,
                                                zone);
  }
  EmptyTexts();
  UpdateWindow();
}

// The tide and the moon replies arrive as separate events, in either order, and each fills only
// its own controls.
void tTideDialog::OnSystemEvent(int32_t type) {
  if (type == kSystemEventTideStations) {
    // When nothing can be taken, the record keeps its state and the screen waits for the next
    // event.
    if (!TakePrediction<navigation::tTidePredictionHolder>(channel_, prediction_)) {
      return;
    }
    ShowPrediction();
  } else if (type == kSystemEventSunMoon) {
    ShowMoonTimes();
  }
}

void tTideDialog::ShowMoonTimes() {
  if (!gEventGenerator.Built()) return;
  navigation::tMoonResults moon;
  {
    // The lock covers only the copy; formatting and the window update run after it is released.
    tMutexGuard guard(gEventGenerator->Lock());
    moon = gEventGenerator->SunMoon().MoonResults();
  }
  // Results that are not valid leave the moon's texts as they are, blank after a request.
  if (!moon.valid) return;
  // A day the moon does not rise or set on has no time to show.
  auto moonTime = [&](const tDateTime& time, int16_t none) {
    // The caller passes the flag that belongs to its time, so a day with a moonrise but no moonset
    // shows dashes for the setting only.
    if (moon.flags & none) return tString::FromText(kNoMoonTime);
    tString text;
    FormatTime(time, text, format_.timeFormat, ' ', false);
    return text;
  };
  SetText(kSetsTime, moonTime(moon.moonset, navigation::kNoSetFlag));
  SetText(kRisesTime, moonTime(moon.moonrise, navigation::kNoRiseFlag));
  // EmptyTexts blanked these labels along with the times, so they are written back with them.
  SetText(kSetsLabel, UiTextIn(kMoonSetsLabel, Language()));
  SetText(kRisesLabel, UiTextIn(kMoonRisesLabel, Language()));
  UpdateWindow();
}

namespace {

// An unknown kind gives null, which ShowPrediction replaces with a space while still showing the
// event's time and height.
tUiText TideLabel(int32_t kind) {
  switch (kind) {
    case 1:
      return kHighTideLabel;
    case 2:
      return kLowTideLabel;
    case 3:
      return kUpTideLabel;
    case 4:
      return kDownTideLabel;
    case 5:
      return kRiseTideLabel;
    case 6:
      return kFallTideLabel;
    default:
      return nullptr;
  }
}

// Metres to the depth unit, and its name.
double DepthFactor(const tUnitsSettings& units) {
  // 10 metres show as 32.8 feet or 5.5 fathoms. DepthUnit and DepthGraphFactor switch on the same
  // values, and the three must stay in step or the number, its unit and the graph would disagree.
  switch (units.depth) {
    case 0:
      return 3.2808;
    case 1:
      return 0.5468;
    default:
      return 1.0;
  }
}
map::tMapUnit DepthUnit(const tUnitsSettings& units) {
  switch (units.depth) {
    case 0:
      return map::tMapUnit::kFeet;
    case 1:
      return map::tMapUnit::kFathoms;
    default:
      return map::tMapUnit::kMetres;
  }
}
// The graph's factor in 1/256.
int64_t DepthGraphFactor(const tUnitsSettings& units) {
  // The factors of DepthFactor times 256, rounded down: 3.2808 * 256 = 839.9 gives 839, and 0.5468
  // * 256 = 139.98 gives 139.
  switch (units.depth) {
    case 0:
      return 839;
    case 1:
      return 139;
    default:
      return 256;
  }
}

int32_t TideEventSlots(const tTidePrediction& p) {
  return SlotsOf(p.eventCount, navigation::kTidePredictionEvents);
}
// Held by three limits: the reply's count, the graph's columns and the size of the record's array.
int32_t TideColumns(const tTidePrediction& p) {
  return SlotsOf(p.sampleCount, std::min<int32_t>(kTideGraphColumns, navigation::kTidePredictionSamples));
}

}  // namespace

void tTideDialog::ShowPrediction() {
  ShowTitle(prediction_.name);
  const double factor = DepthFactor(units_);
  const tString unit = map::MapUnitName(Language(), DepthUnit(units_));
  // Takes metres, as the record holds them, and converts only for the text, so the extremes below
  // are compared in metres.
  auto height = [&](float metres) {
    tString text = OneDecimal(metres * factor);
    text.AppendChar(' ');
    text += unit;
    return text;
  };
  for (int16_t row = 0; row < kRows; ++row) {
    // Row 0 maps to offset 3, the top line of the template, and row 3 to offset 0, the bottom one.
    SetText(static_cast<int16_t>(kFirstHeight + 3 - row), tString());
    SetText(static_cast<int16_t>(kFirstTime + 3 - row), tString());
    SetText(static_cast<int16_t>(kFirstLabel + 3 - row), tString());
  }
  int16_t row = 0;
  bool any = false;
  double highest = 0, lowest = 0;
  const int32_t slots = TideEventSlots(prediction_);
  // Events past the last row are left out. Empty slots do not use up a row, so the slot index and
  // the row number can drift apart.
  for (int32_t i = 0; i < slots && row < kRows; ++i) {
    const navigation::tTideEvent& e = prediction_.events[i];
    if (e.kind == navigation::kTideNone) continue;
    const tUiText label = TideLabel(e.kind);
    SetText(static_cast<int16_t>(kFirstLabel + 3 - row),
            label ? UiTextIn(label, Language()) : tString::FromText(" "));
    SetText(static_cast<int16_t>(kFirstTime + 3 - row), TimeText(e.time));
    SetText(static_cast<int16_t>(kFirstHeight + 3 - row), height(e.height));
    // The first event sets both extremes. Starting from 0 instead would pull the scale to zero:
    // heights of 1.2 and 0.4 must give 1.2 and 0.4, not 1.2 and 0.
    highest = any ? std::max<double>(highest, e.height) : e.height;
    lowest = any ? std::min<double>(lowest, e.height) : e.height;
    any = true;
    ++row;
  }
  // The scale reaches the ends of the curve too, unless no event showed.
  const int32_t samples = SlotsOf(prediction_.sampleCount, navigation::kTidePredictionSamples);
  if (any && samples > 0) {
    for (const float h : {prediction_.samples[0].height, prediction_.samples[samples - 1].height}) {
      highest = std::max<double>(highest, h);
      lowest = std::min<double>(lowest, h);
    }
  }
  // With no event both extremes are still 0, and the two scale texts show zero.
  SetText(kScaleTop, height(static_cast<float>(highest)));
  SetText(kScaleBottom, height(static_cast<float>(lowest)));
  SetText(kTimeAxis, UiTextIn(kTimeAxisText, Language()));
  RequestFullRedraw();
  UpdateWindow();
}

// The dialog paints itself first and the graph goes on top of it. Heights are handled as whole
// numbers in 1/256 of a unit, and each column is a bar rising from the bottom edge, which stands
// for the lowest height.
void tTideDialog::Paint() {
  tDialog::Paint();
  tCanvas* canvas = Canvas();
  if (!canvas) return;
  tCanvasStateSaver saver(*canvas);
  const tGraphBox& box = kTideGraph;
  DrawBoxFrame(box);
  const int32_t columns = TideColumns(prediction_);
  if (prediction_.sampleCount > 0 && columns > 0) {
    const int64_t factor = DepthGraphFactor(units_);
    const int32_t slots = TideEventSlots(prediction_);
    const navigation::tTideEvent* events = prediction_.events;
    const navigation::tTideEvent* samples = prediction_.samples;
    // The extremes in 1/256 metre over the events and the curve's ends.
    bool any = false;
    int64_t highest = 0, lowest = 0;
    for (int32_t i = 0; i < slots; ++i) {
      if (events[i].kind == navigation::kTideNone) continue;
      // In 1/256 metre: 2.0 metres become 512.
      const int64_t h = Truncate(events[i].height * 256.0);
      highest = any ? std::max(highest, h) : h;
      lowest = any ? std::min(lowest, h) : h;
      any = true;
    }
    if (any) {
      const int32_t last = SlotsOf(prediction_.sampleCount, navigation::kTidePredictionSamples) - 1;
      for (const float s : {samples[0].height, samples[last].height}) {
        highest = std::max(highest, Truncate(s * 256.0));
        lowest = std::min(lowest, Truncate(s * 256.0));
      }
    }
    // Now in 1/256 of the shown unit: 512 in feet gives 512 * 839 / 256 = 1678, about 6.55 feet.
    // Truncate holds the input to 1e9, so the product stays far inside 64 bits.
    int64_t maxS = highest * factor / 256;
    const int64_t minS = lowest * factor / 256;
    // A flat curve would give a range of 0, which is divided by below.
    if (maxS == minS) maxS = minS + 1;
    const int64_t range = maxS - minS;
    const int64_t tall = box.Height();
    // The zero line's distance from the top is the share of the range above zero. With a height of
    // 48, a top of 768 and a bottom of -256, the range is 1024 and the line lies 48 * 256 / 1024 *
    // 768 / 256 = 36 below the top. When all heights lie above zero the clamp puts it on the
    // bottom edge, when all lie below on the top edge.
    const int64_t zeroY = std::clamp<int64_t>(box.top + (tall * 256 / range) * maxS / 256, box.top,
                                              box.bottom);

    // The tide rises towards a high and falls towards a low.
    int32_t colour = kFallingColour;
    // The first high or low decides how the day begins: a high still to come means the tide is
    // rising. If there is neither, the falling colour stays.
    for (int32_t i = 0; i < slots; ++i) {
      if (events[i].kind == navigation::kHighWater || events[i].kind == navigation::kLowWater) {
        colour = events[i].kind == navigation::kHighWater ? kRisingColour : kFallingColour;
        break;
      }
    }
    int32_t next = 0;
    // The event index only moves forward, so samples and events must both be in order of time. A
    // sample at exactly the time of an event keeps the colour from before it, as the turn counts
    // only for later ones.
    auto passEvents = [&](int32_t time) {
      for (; next < slots && time > events[next].time; ++next) {
        if (events[next].kind == navigation::kHighWater) colour = kFallingColour;
        if (events[next].kind == navigation::kLowWater) colour = kRisingColour;
      }
    };
    for (int32_t i = 0; i < columns; ++i) {
      passEvents(samples[i].time);
      const int64_t value = Truncate(static_cast<double>(samples[i].height) * 256.0 * factor) / 256;
      // The multiplications come before the divisions to keep precision: with a height of 48, a
      // range of 1024 and a value 512 above the lowest, the bar is 24 high. The clamp is needed
      // because the scale is taken from the events and the curve's two ends, so a sample in
      // between may lie outside it.
      const int64_t bar = std::clamp<int64_t>((value - minS) * tall * 256 / range / 256, 0, tall);
      // Without this a bar of no height would still be drawn as a line from the bottom edge to
      // itself.
      if (bar == 0) continue;
      const int x = box.left + i;
      DrawGraphLine(x, box.bottom, x, static_cast<int>(box.bottom - bar),
                    i == 0 ? kFrameColour : colour, false);
    }
    // The edge, time and zero lines follow the bars so that the bars do not cover them.
    DrawGraphLine(box.left, box.top, box.right, box.top, kDottedEdgeColour, true);
    DrawGraphLine(box.left, box.bottom, box.right, box.bottom, kEdgeColour, false);
    const int16_t now = PresentColumn(box);
    DrawGraphLine(now, box.top, now, box.bottom, kEdgeColour, true);
    DrawGraphLine(box.left, static_cast<int>(zeroY), box.right, static_cast<int>(zeroY),
                  kZeroLineColour, true);
  } else {
    DrawEmptyBox(box, prediction_.sampleCount);
    DrawGraphLine(box.left, box.bottom, box.right, box.bottom, kEdgeColour, false);
  }
  // The sides come last because the bar of column 0 stands on the left edge and would otherwise
  // hide it.
  DrawBoxSides(box);
}

// ---- the current station screen ------------------------------------------------------------

namespace {

// From knots: 2 knots show as 2.3 in statute units and 3.7 in metric ones. SpeedUnit and
// SpeedGraphFactor must keep the same cases, or the figures, their unit and the graph would part.
double SpeedFactor(const tUnitsSettings& units) {
  switch (units.distance) {
    case 0:
      return 1.1508;
    case 2:
      return 1.852;
    default:
      return 1.0;
  }
}
tUiText SpeedUnit(const tUnitsSettings& units) {
  switch (units.distance) {
    case 0:
      return kStatuteSpeedText;
    case 2:
      return kMetricSpeedText;
    default:
      return kNauticalSpeedText;
  }
}
int64_t SpeedGraphFactor(const tUnitsSettings& units) {
  switch (units.distance) {
    case 0:
      return 294;
    case 2:
      return 474;
    default:
      return 256;
  }
}

// Event kinds the current screen shows.
constexpr int32_t kSlack = 3;

int32_t CurrentColumns(const tCurrentPrediction& p) {
  return SlotsOf(p.sampleCount,
                 std::min<int32_t>(kCurrentGraphColumns, navigation::kCurrentPredictionSamples));
}

}  // namespace

tCurrentStationDialog::tCurrentStationDialog(const tDialogRef& parent, const tHandle& station)
    : tStationDialog(parent, kCurrentStationWindow, station, tFindChannel::kCurrentStations) {
  SetEventTypes(kCurrentEvents, 1);
  prediction_.eventCount = 0;
  prediction_.sampleCount = -1;
}

void tCurrentStationDialog::Create() {
  controls_.Bind(*this);
  BuildFromTemplate(kCurrentItems);
}

// Unlike the tide screen, this one sends its first request here, so the settings are loaded first.
void tCurrentStationDialog::Init() {
  LoadUnitsSettings(units_);
  LoadDateTimeFormat(format_);
  FillDateBoxes();
  Request();
}

// Only reloads the settings; requests come from Init and from a change of date.
void tCurrentStationDialog::OnUpdate() {
  LoadUnitsSettings(units_);
  LoadDateTimeFormat(format_);
}

void tCurrentStationDialog::Request() {
  prediction_.sampleCount = -1;
  prediction_.eventCount = 0;
  const int32_t day = chosen_.ToSeconds();
  RequestStation<search::tFindCurrentStationsRequest>(channel_, station_, day,
                                                      kCurrentGraphColumns);
  const tFixSnapshot fix = FixSnapshot();
  // The magnetic model is set to the requested day and the fix's position now, because
  // ShownDirection uses it when the reply is shown.
  magnetic_.SetTime(day);
  magnetic_.SetPosition({fix.latitude, fix.longitude});
  EmptyTexts();
  UpdateWindow();
}

void tCurrentStationDialog::OnSystemEvent(int32_t type) {
  if (type != kSystemEventCurrentStations) return;
  if (!TakePrediction<navigation::tCurrentPredictionHolder>(channel_, prediction_)) {
    return;
  }
  ShowPrediction();
}

double tCurrentStationDialog::ShownDirection(double trueDegrees) const {
  // Only heading setting 1 asks for magnetic directions; with any other the true direction is
  // returned unchanged.
  if (units_.heading != 1) return trueDegrees;
  constexpr double kDegree = M_PI / 180.0;
  // The model works in radians, the record and the texts in degrees.
  double magnetic = magnetic_.ToMagnetic(trueDegrees * kDegree) / kDegree;
  // Brings a negative result back into the circle: -5 becomes 355.
  if (magnetic < 0) magnetic += 360.0;
  return magnetic;
}

void tCurrentStationDialog::ShowRow(int16_t row, const tString& time, const tString& speed,
                                    const tString& direction, const tString& label) {
  // The template holds row 0 with its fields in reverse, so it cannot share the offsets used for
  // the other rows.
  if (row == 0) {
    SetText(kRow0 + 0, label);
    SetText(kRow0 + 1, direction);
    SetText(kRow0 + 2, speed);
    SetText(kRow0 + 3, time);
    return;
  }
  // The blocks of four controls run backwards from row 1: row 2 starts at kRow1 - 4 and row 3 at
  // kRow1 - 8.
  const int16_t first = static_cast<int16_t>(kRow1 - (row - 1) * 4);
  SetText(first, time);
  SetText(static_cast<int16_t>(first + 1), speed);
  SetText(static_cast<int16_t>(first + 2), direction);
  SetText(static_cast<int16_t>(first + 3), label);
}

void tCurrentStationDialog::ShowPrediction() {
  ShowTitle(prediction_.name);
  const double factor = SpeedFactor(units_);
  const tString unit = UiTextIn(SpeedUnit(units_), Language());
  const int32_t slots = SlotsOf(prediction_.eventCount, navigation::kCurrentPredictionEvents);
  const int32_t samples = SlotsOf(prediction_.sampleCount, navigation::kCurrentPredictionSamples);

  // The full deflection: the fastest of the curve's ends and the maxima.
  int64_t scale = 0;
  if (samples > 0) {
    // Speeds are signed, so the ends of the curve are compared by magnitude.
    scale = std::max(Truncate(std::fabs(prediction_.samples[0].speed) * 256.0),
                     Truncate(std::fabs(prediction_.samples[samples - 1].speed) * 256.0));
  }
  for (int32_t i = 0; i < slots; ++i) {
    const navigation::tCurrentEvent& e = prediction_.events[i];
    if (e.kind == navigation::kMaxFlood) scale = std::max(scale, Truncate(e.speed * 256.0));
    if (e.kind == navigation::kMaxEbb) scale = std::max(scale, Truncate(std::fabs(e.speed) * 256.0));
  }
  // Kept for Paint in 1/256 of the shown unit, the same measure its bars use. A fastest speed of
  // 2.5 knots is 640; in metric units it becomes 640 * 1.852 = 1185, shown as 4.6.
  graphScale_ = static_cast<int32_t>(std::clamp<int64_t>(Truncate(scale * factor), 0, INT32_MAX));
  tString scaleText = tString::FromText(" ");
  scaleText += OneDecimal(graphScale_ / 256.0);
  scaleText.AppendChar(' ');
  scaleText += unit;
  // One text serves both ends because the graph is symmetrical: flood upwards and ebb downwards
  // share the same full deflection.
  SetText(kScaleTop, scaleText);
  SetText(kScaleBottom, scaleText);
  SetText(kSlackLine, UiTextIn(kSlackLineText, Language()));
  SetText(kTimeAxis, UiTextIn(kTimeAxisText, Language()));

  // Rows the new prediction does not fill must not keep texts of the one before.
  for (int16_t row = 0; row < kRows; ++row) ShowRow(row, {}, {}, {}, {});
  tString slacks[kSlacksKept];
  int16_t slackCount = 0;
  int16_t row = 0;
  // One pass sorts the events into two lists: maxima go straight to the rows, slacks are collected
  // first. Each list has its own limit, so a full one drops its further events without stopping
  // the other.
  for (int32_t i = 0; i < slots; ++i) {
    const navigation::tCurrentEvent& e = prediction_.events[i];
    if (e.kind == navigation::kCurrentSample) continue;
    const tString time = TimeText(e.time);
    tString speed = OneDecimal(std::fabs(e.speed * factor));
    speed.AppendChar(' ');
    speed += unit;
    tString direction = tString::FromDouble(ShownDirection(e.direction), 0);
    direction += tString::FromText("\xB0");
    switch (e.kind) {
      case navigation::kMaxFlood:
      case navigation::kMaxEbb:
        if (row < kRows) {
          ShowRow(row++, time, speed, direction,
                  UiTextIn(e.kind == navigation::kMaxFlood ? kFloodRowLabel : kEbbRowLabel,
                           Language()));
        }
        break;
      case kSlack:
      case navigation::kSlackBeforeFlood:
      case navigation::kSlackBeforeEbb:
        if (slackCount < kSlacksKept) {
          // A slack of the plain kind shows its time alone; the other two get a suffix naming what
          // follows.
          tString slack = time;
          if (e.kind == navigation::kSlackBeforeFlood) slack += UiTextIn(kFloodSlackSuffix, Language());
          if (e.kind == navigation::kSlackBeforeEbb) slack += UiTextIn(kEbbSlackSuffix, Language());
          slacks[slackCount++] = slack;
        }
        break;
      default:
        break;
    }
  }
  // Left column top and bottom, then the right column.
  constexpr int16_t kSlackControls[kSlacksShown] = {kSlack0, kSlack1, kSlack2, kSlack3};
  // Slacks are stored from index 0 without gaps, so an empty first one means there are none.
  if (!slacks[0].IsEmpty()) {
    // Indexes the kept slacks by the number shown, so kSlacksKept must not be less than
    // kSlacksShown.
    for (int16_t i = 0; i < kSlacksShown; ++i) {
      if (!slacks[i].IsEmpty()) SetText(kSlackControls[i], slacks[i]);
    }
  }
  RequestFullRedraw();
  UpdateWindow();
}

// Bars start from a centre line that stands for slack water, upwards for positive speeds and
// downwards for negative ones. Their length is measured against the full deflection that
// ShowPrediction stored, so it must have run for the present record.
void tCurrentStationDialog::Paint() {
  tDialog::Paint();
  tCanvas* canvas = Canvas();
  if (!canvas) return;
  tCanvasStateSaver saver(*canvas);
  const tGraphBox& box = kCurrentGraph;
  DrawBoxFrame(box);
  const int32_t columns = CurrentColumns(prediction_);
  if (prediction_.sampleCount > 0 && columns > 0) {
    const int64_t factor = SpeedGraphFactor(units_);
    const int centre = box.top + (box.Height() + 1) / 2;
    const int64_t amplitude = box.Height() / 2;
    // A day without any current has a deflection of 0; 1 takes its place because it is divided by
    // below.
    const int64_t scale = graphScale_ == 0 ? 1 : graphScale_;
    for (int32_t i = 0; i < columns; ++i) {
      const navigation::tCurrentEvent& s = prediction_.samples[i];
      // A slot of kind 0 holds no sample and leaves its column empty.
      if (s.kind == 0) continue;
      // The speed's share of the full deflection, times half the box: 1.25 knots are 320, and
      // against a scale of 640 with an amplitude of 20 the offset is 10.
      const int64_t offset = Truncate(static_cast<double>(s.speed) * factor) * amplitude * 256 / scale / 256;
      // Screen rows grow downwards, so a positive offset is subtracted to go up. The clamp holds
      // samples faster than the stored maxima inside the box.
      const int end = static_cast<int>(std::clamp<int64_t>(centre - offset, box.top, box.bottom));
      // The colour follows the drawn end, not the speed itself, so a current too weak to move the
      // bar by one row counts as none.
      const int32_t colour = end < centre ? kRisingColour : (end > centre ? kFallingColour : kEdgeColour);
      const int x = box.left + i;
      DrawGraphLine(x, centre, x, end, colour, false);
    }
    DrawGraphLine(box.left, box.top, box.right, box.top, kDottedEdgeColour, true);
    DrawGraphLine(box.left, box.bottom, box.right, box.bottom, kDottedEdgeColour, true);
    const int16_t now = PresentColumn(box);
    DrawGraphLine(now, box.top, now, box.bottom, kDottedEdgeColour, true);
    DrawGraphLine(box.left, centre, box.right, centre, kZeroLineColour, true);
  } else {
    // Reached both while waiting and when the reply has no samples; the raw count tells the two
    // apart.
    DrawEmptyBox(box, prediction_.sampleCount);
    DrawGraphLine(box.left, box.bottom, box.right, box.bottom, kDottedEdgeColour, true);
  }
  DrawBoxSides(box);
}

// ---- opening -----------------------------------------------------------------------------

bool OpenStationOrChartScreen(tDialog& parent, int32_t featureType, const tHandle& item) {
  // An empty handle names no item, so no window is made for it.
  if (!item) return false;
  const tDialogRef opener(&parent);
  // The registration holds the new window from here on.
  switch (featureType) {
    case kTideStationFeature:
      // The pointer is only compared with null: false here means the allocation failed, which the
      // non-throwing form reports without an exception.
      return new (std::nothrow) tTideDialog(opener, item) != nullptr;
    case kCurrentStationFeature:
      return new (std::nothrow) tCurrentStationDialog(opener, item) != nullptr;
    case kPortFeature:
      return new (std::nothrow) tPortInfoDialog(opener, item) != nullptr;
    case kChartObjectsFeature:
      return new (std::nothrow) tObjectInfoDialog(opener, item) != nullptr;
    // Any other feature type has no screen here, and false tells the caller that nothing was
    // opened.
    default:
      return false;
  }
}

}  // namespace ui::screens::tools
