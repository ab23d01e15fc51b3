/*
 * Shows one stored route as a list of points and fills in the leg values behind the rows bit by
 * bit. Init makes or reads the route; each OnUpdate then rereads the settings and navigation
 * values and lets FillLegList rebuild rows_. ComputeNextLeg works out one row per call and posts
 * itself again until computed_ reaches pointCount_, while UpdateBottomTexts shows what is ready
 * for the selected row. The rows, the counters and the copies of the navigation values are shared
 * between the two tasks, so they belong under the window's lock. Edits to the name stay in name_
 * until Close stores them.
 */
#include "ui/screens/routes/edit_route.h"

#include <algorithm>
#include <new>

#include "kernel/mutex.h"
#include "kernel/numeric.h"
#include "kernel/system_events.h"
#include "map/database_service.h"
#include "navigation/event_generator.h"
#include "navigation/event_generator_client.h"
#include "navigation/nav_leg.h"
#include "search/data_search_client.h"
#include "ui/controls/choice_field.h"
#include "ui/controls/list_control.h"
#include "ui/framework/group_manager_client.h"
#include "ui/framework/page_manager.h"
#include "ui/framework/window_calculation.h"
#include "ui/pages/data_field_units.h"
#include "map/map_settings.h"
#include "ui/screens/common/map_page_helpers.h"
#include "ui/screens/common/message_boxes.h"
#include "ui/screens/common/screen_base.h"
#include "ui/screens/common/screen_opener.h"
#include "ui/screens/common/settings_commit.h"
#include "ui/screens/common/snapshots.h"
#include "ui/screens/common/store_texts.h"
#include "ui/screens/routes/generated/route_texts.h"
#include "ui/screens/routes/route_data_mode.h"
#include "ui/screens/routes/route_screen_keys.h"
#include "ui/screens/routes/route_waypoints.h"
#include "ui/screens/routes/routes_dialog.h"
#include "userdata/data_storage_client.h"

namespace ui::screens::routes {

namespace {

using D = tEditRouteDialog;

// The time text starts at the same place as the distance text. This works because
// UpdateBottomTexts hides all three texts before it shows those of the present mode.
const tDialogItem kEditRouteItems[D::kControlCount] = {
    WithoutCaption(ScreenItem(kKindChoiceField, D::kActionField, D::kActionField, D::kList,
                              D::kActionField, D::kActionField, 2, 14, 174, 23)),
    WithHelp(WithoutCaption(ScreenItem(kKindListControl, D::kList, D::kActionField, D::kList,
                                       D::kList, D::kList, 2, 38, 174, 176)),
             kRouteLegListHelp),
    TitleItem(D::kTitle, kEditRouteTitle),
    FixedItem(kKindText, D::kDistanceText, 4, 220, 95, 16),
    FixedItem(kKindText, D::kBearingText, 100, 220, 77, 16),
    FixedItem(kKindText, D::kTimeText, 4, 220, 105, 16),
};

// ReadNavigationValues treats the two differently: a position fix replaces all navigation values,
// a GPS time event can only move the present time.
const int32_t kEditRouteEvents[] = {kSystemEventPositionFix, kSystemEventGpsTime};

// The order must match the k...Entry constants of the class, since OnListItemChosen switches on
// the selected position in this list.
const tUiText kActionTexts[] = {kNavigateRouteAction, kPreviewRouteAction, kEditRouteNameAction,
                                kReverseRouteAction,  kDeleteRouteAction,  kShowDataAction};

constexpr int16_t kRowHeight = 24;
constexpr int32_t kMarkFont = 20;
constexpr int16_t kSymbolLeft = 0, kSymbolRight = 23;
constexpr int16_t kNameLeft = 24, kNameRight = 129;
constexpr int16_t kMarkLeft = 130, kMarkRight = 150;
constexpr int32_t kSystemImageList = 0;
constexpr int32_t kNavigationMark = 167;
constexpr int32_t kNoImage = 20000;
constexpr int32_t kMapItemWaypoint = 2;
// The route preview's closest range, metres.
constexpr double kPreviewRange = 2000.0;
// Times: 100 hours and more show as 99:99:99; an arrival a day or more
// ahead is not shown.
constexpr int64_t kLongestTime = 360000;
constexpr int64_t kOneDay = 86400;
// Event 11 moves the present time on once it is this far past the last fix.
constexpr int32_t kClockLeadSeconds = 2;

const char* const kNoDistance = "--.--";
const char* const kNoTime = "--:--:--";
const char* const kLongTime = "99:99:99";

tString Ascii(const char* text) {
  return tString::FromText(text);
}

// "---" and the degree sign.
tString NoBearingText() {
  tString text = Ascii("---");
  text.AppendChar(static_cast<char>(0xB0));
  return text;
}

tGeoPos GeoOf(const tWaypoint& waypoint) {
  return MercatorToGeo(waypoint.position);
}

// Runs body on the navigation state when the EventGenerator is there.
template <class tBody>
void WithNavigation(tBody body) {
  // Without a built EventGenerator the body is skipped silently, so callers cannot tell that
  // nothing was started.
  if (gEventGenerator.Built()) body(gEventGenerator->Navigation());
}

}  // namespace

// Both limits belong to the finer format and are tested before rounding: 10.0 gets two decimals,
// 10.01 and 100.0 get one, 100.5 gets none.
int RouteLegDecimals(double displayDistance) {
  if (displayDistance <= 10.0) return 2;
  return displayDistance <= 100.0 ? 1 : 0;
}

tString RouteDistanceText(double displayDistance, int decimals) {
  return FormatNumber(displayDistance, 5, decimals);
}

namespace {

// Seconds from now until the row is reached; kLongestTime without speed.
int64_t SecondsToRow(const tRouteTimes& times, int32_t row, double aheadNm) {
  // The active point uses the navigation state's own figure, so it needs no speed here.
  if (row == times.active) return times.timeEnRoute;
  if (times.speed <= 0) return kLongestTime;
  // Nautical miles over knots give hours. With 600 s to the active point and 5 nm beyond it at 10
  // knots, 5 / 10 * 3600 = 1800, so the row is 2400 s away.
  return times.timeEnRoute + RoundToInt(aheadNm / times.speed * 3600.0);
}

}  // namespace

tString RouteEteValue(const tRouteTimes& times, int32_t row, double aheadNm) {
  if (times.active < 0 || row < times.active) return Ascii(kNoTime);
  const int64_t seconds = SecondsToRow(times, row, aheadNm);
  // The navigation state's "unknown" is the largest count: it shows as 99:99:99 too.
  if (seconds >= kLongestTime || seconds < 0) return Ascii(kLongTime);
  tString text;
  FormatTime(tDateTime(static_cast<int32_t>(seconds)), text, kTimeElapsed, 0, true);
  return text;
}

tString RouteEtaValue(const tRouteTimes& times, int32_t row, double aheadNm) {
  if (times.active < 0 || row < times.active) return Ascii(kNoTime);
  // Here a missing speed gives dashes, whereas RouteEteValue shows the long time. The active row
  // is exempt because its time does not come from the speed.
  if (row != times.active && times.speed <= 0) return Ascii(kNoTime);
  const int64_t seconds = SecondsToRow(times, row, aheadNm);
  // 86399 s ahead is still shown, 86400 s is not. The test also catches kLongestTime and keeps the
  // sum below within a day of the present time.
  if (seconds >= kOneDay || seconds < 0) return Ascii(kNoTime);
  tString text;
  FormatTime(tDateTime(static_cast<int32_t>(times.nowSeconds + seconds)), text, times.timeFormat,
             0, true);
  return text;
}

// ---- construction ---------------------------------------------------------------------------

tEditRouteDialog::tEditRouteDialog(const tDialogRef& parent, int16_t routeSlot)
    : tDialog(parent, tWindowId{kDialogWindowKind, kEditRouteWindow}, 0, 0, kScreenWidth,
              kScreenHeight, false),
      routeSlot_(routeSlot) {
  SetEventTypes(kEditRouteEvents, static_cast<int16_t>(std::size(kEditRouteEvents)));
}

tEditRouteDialog::~tEditRouteDialog() = default;

// True says only that the object was allocated. A store that refuses a new route is reported by
// Init, with an error box.
bool OpenEditRoute(tDialog& parent, int16_t routeSlot) {
  // The screen stacks itself and the compositor holds it from then on.
  return new (std::nothrow) tEditRouteDialog(tDialogRef(&parent), routeSlot) != nullptr;
}

int16_t tEditRouteDialog::ComputedRows() {
  tMutexGuard guard(*Lock());
  return computed_;
}

int16_t tEditRouteDialog::PointCount() {
  tMutexGuard guard(*Lock());
  return pointCount_;
}

// Being computed does not mean having texts: in the time modes the rows after the first return
// true with both strings empty, because ComputeNextLeg stores only their cumulative distance.
bool tEditRouteDialog::RowTexts(int32_t row, tString& distance, tString& bearing) {
  tMutexGuard guard(*Lock());
  if (row < 0 || row >= computed_) return false;
  distance = rows_[static_cast<size_t>(row)].distanceText;
  bearing = rows_[static_cast<size_t>(row)].bearingText;
  return true;
}

// ---- the window's operations ------------------------------------------------------------------

void tEditRouteDialog::Create() {
  controls_.Bind(*this);
  BuildFromTemplate(kEditRouteItems);
}

void tEditRouteDialog::Init() {
  auto* field = static_cast<tChoiceField*>(ControlAt(kActionField));
  auto* list = static_cast<tListControl*>(ControlAt(kList));
  if (!field || !list) return;
  list->SetChooseOnEnter(true);
  // The magnetic model gets its time once, here, before any round of ComputeNextLeg converts a
  // bearing with it. The units are also read just once, while the data mode and time format are
  // reread in each OnUpdate.
  magnetic_.SetTime(ClockSnapshot().gps.ToSeconds());
  LoadUnitsSettings(units_);
  tPageSettings page;
  tPageManagerClient().LoadSettings(page);
  unitMode_ = page.operatingMode;

  tDataStorageClient store;
  if (routeSlot_ < 0) {
    const int32_t added = store.AddRoute(0, routeSlot_);
    if (added != kStoreDone) {
      // With the slot back at -1, OnUpdate closes the screen and Close has nothing to store.
      routeSlot_ = -1;
      ShowErrorBox(*this, CreateRefusalText(tStoredKind::kRoute, added, Language()));
      return;
    }
    store.MakeRouteName(Language(), name_);
  } else {
    store.GetRouteName(routeSlot_, name_);
    // target_ has to be filled first, because NavigatesThisRoute judges by this copy.
    target_ = NavigationTargetSnapshot();
    if (NavigatesThisRoute()) {
      // A request for one fill: OnUpdate hands it to FillLegList and clears it, so the active
      // point is highlighted at the start but later refreshes keep the user's row.
      selectActive_ = 1;
      selectIndex_ = target_.leg;
    }
  }
  // The text needs column 1, which FillLegList adds; on the first fill that method sets it from
  // name_ itself.
  if (columnsBuilt_) list->SetRowText(1, name_);

  field->Clear();
  for (tUiText text : kActionTexts) field->AddItem(UiTextIn(text, Language()), 1);
  field->Select(kNavigateEntry);
  field->SetChooseOnEnter(true);
  if (selectActive_) FocusOn(*this, kList);
  OnEnter(true);
  OnEnter(false);
}

// Calls the base class directly, because the Close of this class would store the name and commit
// the route. closing_ also stops OnUpdate and OnSystemEvent from working on a route that is gone.
void tEditRouteDialog::CloseWithoutRoute() {
  closing_ = 1;
  tDialog::Close();
}

void tEditRouteDialog::OnUpdate() {
  if (closing_ || IsClosed()) return;
  int16_t position = -1;
  // Deleted elsewhere, or never made: there is no route to show or to
  // write back.
  if (routeSlot_ < 0 || tDataStorageClient().GetRouteListPosition(routeSlot_, position) != 0) {
    CloseWithoutRoute();
    return;
  }
  // The mode must be known before FillLegList posts the job, since ComputeNextLeg chooses by it
  // what to work out for each row. The navigation values come first too, as the fill ends by
  // showing the bottom texts.
  mode_ = LoadRouteDataMode();
  LoadDateTimeFormat(timeFormat_);
  ReadNavigationValues(kSystemEventPositionFix);
  ReadNavigationValues(kSystemEventGpsTime);
  FillLegList(selectActive_ != 0, selectIndex_);
  selectActive_ = 0;
}

// Answers from the copy in target_, not from the live navigation state, so a route started or
// stopped elsewhere counts here from the next position fix or refresh.
bool tEditRouteDialog::NavigatesThisRoute() const {
  return target_.navigating && target_.following && target_.route == routeSlot_;
}

// The caller holds the window's lock, so deactivated_ cannot change between the test and the post,
// and the board gets no new reference after Deactivate.
void tEditRouteDialog::PostJobLocked() {
  if (!deactivated_ && gCalculationBoard.Built()) gCalculationBoard->PostRouteJob(tDialogRef(this));
}

void tEditRouteDialog::FillLegList(bool select, int16_t pointIndex) {
  auto* list = static_cast<tListControl*>(ControlAt(kList));
  if (!list) return;
  tMutexGuard guard(*Lock());
  computed_ = 0;
  abort_ = 1;
  // The total grows by one leg per round, in row order, so it must restart together with
  // computed_.
  runningTotal_ = 0;
  tDataStorageClient store;
  store.GetRouteReversed(routeSlot_, reversed_);
  // A count that cannot be read is taken as an empty route: just the two end rows appear and no
  // job is posted.
  if (store.GetRoutePointCount(routeSlot_, pointCount_) != 0) pointCount_ = 0;
  // Posting before the rows exist does no harm: a round must first take the lock, which is held
  // here until the rows are complete.
  if (pointCount_ > 0) PostJobLocked();

  // Scroll position and highlight must be read before Clear and assign below, which discard the
  // old list and the rows that HighlightedRow points into.
  const int32_t top = list->GetTop();
  const int32_t selected = list->GetSelection();
  int16_t toSelect = -1;
  if (select) {
    toSelect = pointIndex;
  } else if (const tRouteLegRow* row = HighlightedRow()) {
    // On an end row this gives -1, and the old row number decides instead.
    toSelect = row->pointIndex;
  }

  list->Clear();
  list->SetRowHeight(kRowHeight);
  list->ShowScrollBar(false);
  list->AddColumn(kIconColumn, kSymbolLeft, kSymbolRight, kControlFont, nullptr, nullptr, nullptr);
  list->AddColumn(kTextColumn, kNameLeft, kNameRight, kControlFont, nullptr, nullptr, nullptr);
  list->SetRowText(1, name_);
  list->AddColumn(kIconColumn, kMarkLeft, kMarkRight, kMarkFont, nullptr, nullptr, nullptr);
  columnsBuilt_ = 1;

  // All rows are made at once, so the references taken in the loop stay valid. A route of 3 points
  // gets 5 rows: points in 0 to 2, "(ENT to add)" in 3 and "(Route end)" in 4.
  rows_.assign(static_cast<size_t>(pointCount_ + 2), tRouteLegRow());
  for (int16_t i = 0; i < pointCount_; ++i) {
    tRouteLegRow& row = rows_[static_cast<size_t>(i)];
    row.pointIndex = i;
    store.GetRoutePoint(routeSlot_, i, row.waypointSlot);
    // A point whose waypoint cannot be read keeps its row, cleared, so that row numbers and point
    // indexes still agree.
    if (store.GetWaypoint(row.waypointSlot, row.waypoint) != 0) row.waypoint.Clear();
    // The item is looked up by position and name. If any step fails, mapItem stays 0 and
    // AddRowCells shows the waypoint's own symbol and name.
    if (row.waypoint.flags == kMapItemWaypoint &&
        search::tDataSearchClient::FindMapItemByName(row.waypoint.position, row.waypoint.name,
                                                     row.item) == 0 &&
        row.item && map::tDatabaseClient().GetItemInfo(row.item, row.info) == 0) {
      row.mapItem = 1;
      // Line breaks in the item's name become spaces, since the name has to fit a one-line cell.
      row.info.name.ReplaceUnit(CharUnit('\r'), CharUnit(' '));
      row.info.name.ReplaceUnit(CharUnit('\n'), CharUnit(' '));
    }
    AddRowCells(row);
  }
  rows_[static_cast<size_t>(pointCount_)].distanceText = UiTextIn(kEntToAddRow, Language());
  rows_[static_cast<size_t>(pointCount_) + 1].distanceText = UiTextIn(kRouteEndRow, Language());
  for (size_t end = static_cast<size_t>(pointCount_); end < rows_.size(); ++end) {
    list->AddIconCell(0, kSystemImageList, kNoImage);
    list->AddTextCell(1, rows_[end].distanceText);
    list->AddDrawnCell(2, &MarkCell, this);
    // distanceText only carried the caption to the cell; it is emptied so that it cannot pass for
    // a distance.
    rows_[end].distanceText = tString();
  }

  // The selection may rest on "(ENT to add)", not on "(Route end)". The end
  // rows carry no point index: -1 asks for no row.
  list->ScrollTo(std::min<int32_t>(top, pointCount_));
  // With 3 points, an old selection of 4 becomes 3. A point found by its index below overrides
  // this, and a list without a selection (-1) ends up on row 0.
  int32_t row = std::min<int32_t>(selected, pointCount_);
  for (int32_t r = 0; r < pointCount_ && toSelect >= 0; ++r) {
    if (rows_[static_cast<size_t>(r)].pointIndex == toSelect) {
      row = r;
      break;
    }
  }
  list->Select(std::max(row, 0), false);
  UpdateBottomTexts();
}

// The cells carry no row number, so the calls must come in row order, with one cell for each of
// the three columns.
void tEditRouteDialog::AddRowCells(const tRouteLegRow& row) {
  auto* list = static_cast<tListControl*>(ControlAt(kList));
  if (row.mapItem) {
    list->AddIconCell(0, row.info.imageList, row.info.symbol);
    list->AddTextCell(1, row.info.name);
  } else {
    list->AddIconCell(0, kSystemImageList, row.waypoint.symbol);
    list->AddTextCell(1, row.waypoint.name);
  }
  list->AddDrawnCell(2, &MarkCell, this);
}

// The list calls this with the dialog as context. The mark is worked out from target_ on each
// call, so a new active point needs no rebuild of the rows.
bool tEditRouteDialog::MarkCell(void* context, int32_t row, int32_t* imageList, int32_t* imageIndex) {
  auto* self = static_cast<tEditRouteDialog*>(context);
  tMutexGuard guard(*self->Lock());
  const bool active = row >= 0 && row < self->pointCount_ && self->NavigatesThisRoute() &&
                      self->target_.leg == row;
  *imageList = kSystemImageList;
  *imageIndex = active ? kNavigationMark : kNoImage;
  return false;
}

const tRouteLegRow* tEditRouteDialog::HighlightedRow() const {
  return HighlightedRowOf(*this, kList, rows_);
}

// ---- the background computation ------------------------------------------------------------

void tEditRouteDialog::ComputeNextLeg() {
  // The lock is released in the middle of the round, so call this without holding it; otherwise
  // the keys would wait for the trigonometry.
  tMutex& lock = *Lock();
  tMutexGuard guard(lock);
  if (deactivated_ || computed_ >= pointCount_) {
    if (gCalculationBoard.Built()) gCalculationBoard->WithdrawRouteJob();
    return;
  }
  // Cleared under the lock before the calculation, so that finding it set afterwards means a
  // rebuild or Deactivate came in between.
  abort_ = 0;
  const int16_t i = computed_;
  const int32_t mode = mode_;
  tRouteLegRow& row = rows_[static_cast<size_t>(i)];
  if (i > 0 && mode != kRouteDataNone) {
    // The points are copied while the lock is held, because rows_ may be replaced once it is
    // released.
    const tGeoPos from = GeoOf(rows_[static_cast<size_t>(i) - 1].waypoint);
    const tGeoPos to = GeoOf(row.waypoint);
    const bool timeMode = mode == kRouteDataEte || mode == kRouteDataEta;
    const bool magnetic = units_.heading == 1;
    double legNm = 0;
    double bearing = 0;
    lock.Unlock();
    navigation::tNavLeg leg;
    leg.SetLeg(from, to);
    // The position is put at the start of the leg, so distance and bearing describe the whole leg
    // and not the way from the present position.
    leg.position = from;
    leg.PrepareTrig();
    leg.ComputeDistance();
    legNm = leg.distance;
    if (!timeMode) {
      leg.ComputeBearing();
      bearing = leg.bearingToDestination;
      if (magnetic) {
        // Magnetic variation depends on the place; it is taken at the start of the leg, where the
        // bearing applies.
        magnetic_.SetPosition(from);
        bearing = magnetic_.ToMagnetic(bearing);
      }
    }
    lock.Lock();
    // Rebuilt meanwhile, these values belong to rows that are gone; taken by
    // another round meanwhile, the row is done.
    if (abort_ || computed_ != i) return;
    // Past the check, index i still means the same leg. A dropped round need not post again: a
    // rebuild with points posts its own job, and after Deactivate none is wanted.
    tRouteLegRow& now = rows_[static_cast<size_t>(i)];
    if (timeMode) {
      // Legs of 5 and 7 nm give 0, 5 and 12 for the first three rows. Each value builds on the row
      // before, so rows must be computed in order. It stays in nautical miles to match the speed
      // in knots.
      now.cumulativeNm = rows_[static_cast<size_t>(i) - 1].cumulativeNm + legNm;
    } else {
      const double distance = legNm * ui::pages::DistanceFactor(units_);
      const int decimals = RouteLegDecimals(distance);
      // Summed in the display unit in both distance modes. Legs of 60 and 8.5 give a total of
      // 68.5, shown with two decimals because the second leg is below 10.
      runningTotal_ += distance;
      now.distanceText = UiTextIn(kRouteDistancePrefix, Language());
      now.distanceText.Append(
          RouteDistanceText(mode == kRouteDataTotal ? runningTotal_ : distance, decimals));
      now.bearingText = UiTextIn(kRouteBearingPrefix, Language());
      now.bearingText.Append(FormatBearingText(bearing, unitMode_, tString()));
    }
  } else if (i == 0) {
    // No leg leads to the first point, so it gets dashes, and its zero is the base for the later
    // sums.
    row.cumulativeNm = 0;
    row.distanceText = UiTextIn(kRouteDistancePrefix, Language());
    row.distanceText.Append(Ascii(kNoDistance));
    row.bearingText = UiTextIn(kRouteBearingPrefix, Language());
    row.bearingText.Append(NoBearingText());
  }
  // In mode kRouteDataNone the later rows pass both branches and are counted with nothing worked
  // out, so the job still comes to its end.
  ++computed_;
  if (computed_ >= pointCount_) {
    if (gCalculationBoard.Built()) gCalculationBoard->WithdrawRouteJob();
    // The bottom line is refreshed once, after the last row. Until then keys and events show rows
    // as far as they are computed.
    UpdateBottomTexts();
    UpdateWindow();
  } else {
    PostJobLocked();
  }
}

// ---- the bottom texts -----------------------------------------------------------------------

bool tEditRouteDialog::TimesOf(int32_t row, tRouteTimes& times, double& aheadNm) const {
  times.active = NavigatesThisRoute() ? target_.leg : -1;
  times.timeEnRoute = timeEnRoute_;
  times.speed = speed_;
  times.nowSeconds = nowLocal_.ToSeconds();
  times.timeFormat = timeFormat_.timeFormat;
  aheadNm = 0;
  // Passed rows and the active one need no leg lengths, so they can be answered before the
  // computation gets there. The same holds for every row of a route that is not navigated.
  if (times.active < 0 || row <= times.active) return true;
  // computed_ does not go beyond the point count, so the end rows are refused here as well.
  if (row >= computed_) return false;
  // With cumulative values 5 at the active row and 12 at this one, 7 nm lie between them.
  aheadNm = rows_[static_cast<size_t>(row)].cumulativeNm -
            rows_[static_cast<size_t>(times.active)].cumulativeNm;
  return true;
}

// When this returns false, out is left as it was.
bool tEditRouteDialog::RouteEteText(int32_t row, tString& out) {
  tMutexGuard guard(*Lock());
  tRouteTimes times;
  double ahead = 0;
  if (!TimesOf(row, times, ahead)) return false;
  out = UiTextIn(kRouteEtePrefix, Language());
  out.Append(RouteEteValue(times, row, ahead));
  return true;
}

bool tEditRouteDialog::RouteEtaText(int32_t row, tString& out) {
  tMutexGuard guard(*Lock());
  tRouteTimes times;
  double ahead = 0;
  if (!TimesOf(row, times, ahead)) return false;
  out = UiTextIn(kRouteEtaPrefix, Language());
  out.Append(RouteEtaValue(times, row, ahead));
  return true;
}

void tEditRouteDialog::UpdateBottomTexts() {
  tControl* distance = ControlAt(kDistanceText);
  tControl* bearing = ControlAt(kBearingText);
  tControl* time = ControlAt(kTimeText);
  const auto* list = static_cast<const tListControl*>(ControlAt(kList));
  if (!distance || !bearing || !time || !list) return;
  tMutexGuard guard(*Lock());
  // Hiding everything first means that a row without values, or a mode that shows none, leaves no
  // text of the previous row behind.
  distance->SetVisible(false);
  bearing->SetVisible(false);
  time->SetVisible(false);
  const int32_t row = list->GetSelection();
  tString text;
  switch (mode_) {
    case kRouteDataTotal:
    case kRouteDataLeg:
      if (pointCount_ > 0 && row >= 0 && row < computed_) {
        distance->SetText(rows_[static_cast<size_t>(row)].distanceText);
        bearing->SetText(rows_[static_cast<size_t>(row)].bearingText);
        distance->SetVisible(true);
        bearing->SetVisible(true);
      }
      break;
    case kRouteDataEte:
      if (RouteEteText(row, text)) {
        time->SetText(text);
        time->SetVisible(true);
      }
      break;
    case kRouteDataEta:
      if (RouteEtaText(row, text)) {
        time->SetText(text);
        time->SetVisible(true);
      }
      break;
    default:
      break;
  }
}

// ---- events ---------------------------------------------------------------------------------

void tEditRouteDialog::ReadNavigationValues(int32_t type) {
  tNavTarget target;
  tClockSnapshot clock;
  tRouteTimingSnapshot timing;
  if (gEventGenerator.Built()) {
    // One hold of the lock covers all three snapshots, so they belong to the same moment. It is
    // released before the window's lock is taken below, so this method does not nest the two.
    tMutexGuard events(gEventGenerator->Lock());
    target = NavigationTargetSnapshot();
    clock = ClockSnapshot();
    timing = RouteTimingSnapshot();
  }
  tMutexGuard guard(*Lock());
  if (type == kSystemEventPositionFix) {
    target_ = target;
    nowLocal_ = clock.local;
    lastFixLocal_ = clock.local;
    timeEnRoute_ = timing.timeEnRoute;
    speed_ = timing.speed;
  } else if (type == kSystemEventGpsTime &&
             clock.local.ToSeconds() - lastFixLocal_.ToSeconds() > kClockLeadSeconds) {
    // Two seconds after the fix nothing changes, three seconds after it the time moves. The time
    // en route and the speed stay as of the fix, so a shown arrival time moves on with the clock.
    nowLocal_ = clock.local;
  }
}

void tEditRouteDialog::OnSystemEvent(int32_t type) {
  if (closing_) return;
  ReadNavigationValues(type);
  if (type == kSystemEventPositionFix && (mode_ == kRouteDataEte || mode_ == kRouteDataEta)) {
    UpdateWindow();
  }
  UpdateBottomTexts();
}

// ---- keys -----------------------------------------------------------------------------------

void tEditRouteDialog::OnUp(bool press) {
  ArrowBetweenFieldAndList(*this, press, kFocusUp, kActionField, kList);
  // The key may have moved the highlight, and the bottom line belongs to the highlighted row.
  UpdateBottomTexts();
}

void tEditRouteDialog::OnDown(bool press) {
  ArrowBetweenFieldAndList(*this, press, kFocusDown, kActionField, kList);
  UpdateBottomTexts();
}

void tEditRouteDialog::OnExit(bool press) {
  ExitClosesScreen(*this, press);
}

void tEditRouteDialog::OnWaypointKey(bool press) {
  if (press) return;
  const tRouteLegRow* row = HighlightedRow();
  // The end rows stand for no point: there is nothing to navigate to.
  if (!row || row->pointIndex < 0) {
    PlayKeyClick();
    return;
  }
  // Copied out before closing, because row points into rows_ and the call below must not depend on
  // the screen any more.
  const int16_t route = routeSlot_;
  const int16_t index = row->pointIndex;
  CloseWithParents(false);
  WithNavigation([&](tNavigationState& n) { n.FollowRoute(route, index, 0, 1, 0); });
}

void tEditRouteDialog::OnListItemChosen(int16_t index) {
  if (index == kList) {
    // Unlike the WPT key, ENT also passes the end rows on, with point index and slot -1.
    const tRouteLegRow* row = HighlightedRow();
    if (!row || !OpenRouteWaypoints(*this, routeSlot_, row->pointIndex, row->waypointSlot,
                                    row->mapItem != 0, row->item)) {
      PlayKeyClick();
    }
    return;
  }
  if (index != kActionField) return;
  const auto* field = static_cast<const tChoiceField*>(ControlAt(kActionField));
  if (!field) return;
  switch (field->GetSelection()) {
    case kNavigateEntry:
      NavigateRoute();
      return;
    case kPreviewEntry:
      PreviewRoute();
      return;
    case kRenameEntry:
      OpenEditName(*this, name_, kMaxRouteNameLength, &NameResult);
      return;
    case kReverseEntry:
      ReverseRoute();
      return;
    case kDeleteEntry:
      // Set before the box opens, so that OnChildResult knows what the answer is for.
      resultRoutine_ = &tEditRouteDialog::DeleteRoute;
      ShowWarningBox(*this, UiTextIn(kDeleteRouteQuestion, Language()));
      return;
    case kShowDataEntry:
      OpenRouteDataList(*this);
      return;
    default:
      PlayKeyClick();
      return;
  }
}

void tEditRouteDialog::OnChildResult(int16_t result) {
  const tResultRoutine routine = resultRoutine_;
  // Cleared before the call, so the routine may set a new one and a later child's result does not
  // run this one again.
  resultRoutine_ = nullptr;
  if (routine) (this->*routine)(result);
}

// ---- the actions ----------------------------------------------------------------------------

void tEditRouteDialog::NavigateRoute() {
  if (pointCount_ <= 0) {
    PlayKeyClick();
    return;
  }
  const int16_t route = routeSlot_;
  // Starts from point 0 whatever row is highlighted; starting from a chosen point is left to
  // OnWaypointKey.
  WithNavigation([&](tNavigationState& n) { n.FollowRoute(route, 0, 1, 1, 0); });
  CloseWithParents(false);
  tGroupManagerClient().Refresh();
}

void tEditRouteDialog::PreviewRoute() {
  const tRouteLegRow* first = pointCount_ > 0 ? &rows_[0] : nullptr;
  // For an empty route a null centre is passed on, not the position of this default value.
  const tMercatorPos centre = first ? first->waypoint.position : tMercatorPos();
  EnterMapMode(map::kMapModeViewRoute, routeSlot_, 0, first ? &centre : nullptr,
               kPreviewRange);
}

// Changes the name in memory and on the screen; the store gets it in Close.
void tEditRouteDialog::NameResult(const tDialogRef& opener, const tString& name) {
  auto* self = dynamic_cast<tEditRouteDialog*>(opener.Get());
  if (!self) return;
  tMutexGuard guard(*self->Lock());
  self->name_ = name;
  if (self->columnsBuilt_) {
    if (auto* list = static_cast<tListControl*>(self->ControlAt(kList))) list->SetRowText(1, name);
  }
  self->UpdateWindow();
}

void tEditRouteDialog::ReverseRoute() {
  // Only the flag is flipped here. The rows keep their old order until a refresh reaches
  // FillLegList, which reads the points from the store again.
  reversed_ = reversed_ ? 0 : 1;
  tDataStorageClient().SetRouteReversed(routeSlot_, reversed_);
  tEventGeneratorClient().OnRouteReversed(routeSlot_);
  tGroupManagerClient().Refresh();
}

void tEditRouteDialog::DeleteRoute(int16_t answer) {
  if (answer != kAnswerYes) return;
  // The name is not written back into a slot that is about to be freed.
  CloseWithoutRoute();
  tDataStorageClient store;
  tEventGeneratorClient events;
  // Navigation is told while the route is still stored. The points are deleted before the route,
  // because their slots can only be found through it.
  events.OnRouteDeleted(routeSlot_);
  int16_t count = 0;
  if (store.GetRoutePointCount(routeSlot_, count) != 0) count = 0;
  for (int16_t i = 0; i < count; ++i) {
    int16_t slot = -1;
    tWaypoint waypoint;
    // A point that cannot be read is passed over, so the remaining points and the route are still
    // deleted.
    if (store.GetRoutePoint(routeSlot_, i, slot) != 0 || store.GetWaypoint(slot, waypoint) != 0) {
      continue;
    }
    // Waypoints with flags 0 stay in the store; those with other flags, such as the map item
    // points (2), go with the route.
    if (waypoint.flags == 0) continue;
    events.OnWaypointDeleted(slot);
    store.DeleteWaypoint(slot);
  }
  store.DeleteRoute(routeSlot_);
  tGroupManagerClient().Refresh();
}

void tEditRouteDialog::Close() {
  // A repeated call must not store and commit the route a second time.
  if (IsClosed()) return;
  tDialog::Close();
  if (routeSlot_ < 0) return;
  tDataStorageClient store;
  int32_t stored = store.SetRouteName(routeSlot_, name_);
  // The commit is tried only when the name was stored, and the test below covers lack of space in
  // either step.
  if (stored == kStoreDone) stored = store.CommitRoute(routeSlot_);
  if (stored == kStoreOutOfSpace) {
    ShowErrorBox(*this, CreateRefusalText(tStoredKind::kRoute, kStoreOutOfSpace, Language()));
  }
  CommitSettings(kRouteDataModeRecord);
  tGroupManagerClient().Refresh();
  // The parent is not always the Routes list, so the cast may give null; then there is no
  // selection to pass back.
  if (auto* routes = dynamic_cast<tRoutesDialog*>(Parent().Get())) {
    routes->SelectRouteOnNextFill(routeSlot_);
  }
}

void tEditRouteDialog::Deactivate() {
  // The board's reference may be the last one: this window outlives the
  // withdrawal until the end of this call.
  const tDialogRef keep(this);
  {
    // The flag is set before the job is withdrawn: in the other order a running round could post
    // the job again in between.
    tMutexGuard guard(*Lock());
    deactivated_ = 1;
    abort_ = 1;
  }
  if (gCalculationBoard.Built()) gCalculationBoard->WithdrawRouteJob();
  tDialog::Deactivate();
}

}  // namespace ui::screens::routes
