/*
 * Shows the stored routes as a sorted list under an action field, with the highlighted route's
 * length and leg count below. Each update refills rows_ from the store, keeps the highlight on the
 * same route by its slot, and then asks the user data search for the length, which comes later
 * with a user search event. target_ holds the navigation target: FillList and position fixes renew
 * it, and MarkCell reads it at each drawing. List and rows_ must keep the same order, because the
 * highlighted route is found by its row number.
 */
#include "ui/screens/routes/routes_dialog.h"

#include <algorithm>
#include <new>

#include "kernel/mutex.h"
#include "kernel/system_events.h"
#include "navigation/event_generator.h"
#include "navigation/event_generator_client.h"
#include "navigation/find_runner.h"
#include "search/data_search_messages.h"
#include "ui/controls/choice_field.h"
#include "ui/controls/list_control.h"
#include "ui/framework/group_manager_client.h"
#include "ui/pages/data_field_units.h"
#include "ui/screens/common/message_boxes.h"
#include "ui/screens/common/screen_base.h"
#include "ui/screens/common/snapshots.h"
#include "ui/screens/routes/edit_route.h"
#include "ui/screens/routes/generated/route_texts.h"
#include "ui/screens/routes/route_screen_keys.h"
#include "userdata/data_storage_client.h"

namespace ui::screens::routes {

namespace {

using D = tRoutesDialog;

const tDialogItem kRoutesItems[D::kControlCount] = {
    WithoutCaption(ScreenItem(kKindChoiceField, D::kActionField, D::kActionField, D::kList,
                              D::kActionField, D::kActionField, 2, 16, 174, 23)),
    WithoutCaption(ScreenItem(kKindListControl, D::kList, D::kActionField, D::kList, D::kList,
                              D::kList, 4, 44, 174, 171)),
    TitleItem(D::kTitle, kRoutesTitle),
    FixedItem(kKindText, D::kLengthText, 4, 220, 83, 18),
    FixedItem(kKindText, D::kLegText, 92, 220, 83, 18),
};

const int32_t kRoutesEvents[] = {kSystemEventUserSearch, kSystemEventPositionFix};

// The columns: the name, the point count (2 pixels wide: its text runs on
// over the mark column, as a column without a title does not clip its
// right edge) and the navigation mark.
constexpr int16_t kNameLeft = 0, kNameRight = 133;
constexpr int16_t kCountLeft = 134, kCountRight = 135;
constexpr int16_t kMarkLeft = 136, kMarkRight = 158;
constexpr int32_t kSystemImageList = 0;
constexpr int32_t kNavigationMark = 167;
constexpr int32_t kNoImage = 20000;

tString Text(tUiText text, int32_t language) {
  return UiTextIn(text, language);
}

}  // namespace

tString RouteLegCountText(int16_t count, int32_t language) {
  tString text;
  text.AppendInt(count);
  text.AppendChar(' ');
  text.Append(Text(count == 1 ? kRouteLegWord : kRouteLegsWord, language));
  return text;
}

// The length comes in nautical miles and is scaled to the user's unit, whose text follows after a
// space.
tString RouteLengthText(double lengthNm, const tUnitsSettings& units, int32_t language) {
  tString text = FormatNumber(lengthNm * ui::pages::DistanceFactor(units), 4, 2);
  text.AppendChar(' ');
  text.Append(ui::pages::DistanceUnitText(units, language));
  return text;
}

// ---- construction ---------------------------------------------------------------------------

tRoutesDialog::tRoutesDialog(const tWindowArgs& a) : tDialog(a, kScreenWidth, kScreenHeight) {
  SetEventTypes(kRoutesEvents, static_cast<int16_t>(std::size(kRoutesEvents)));
}

tRoutesDialog::~tRoutesDialog() = default;

tDialog* MakeRoutesDialog(const tWindowArgs& args) {
  return new (std::nothrow) tRoutesDialog(args);
}

// Only leaves a note under the lock; the next OnUpdate lets FillList read it and then clears it,
// so one request moves the highlight once.
void tRoutesDialog::SelectRouteOnNextFill(int16_t slot) {
  tMutexGuard guard(*Lock());
  requestedSlot_ = slot;
  selectRequested_ = 1;
}

// ---- the window's operations ------------------------------------------------------------------

void tRoutesDialog::Create() {
  controls_.Bind(*this);
  BuildFromTemplate(kRoutesItems);
}

void tRoutesDialog::Init() {
  auto* field = static_cast<tChoiceField*>(ControlAt(kActionField));
  auto* list = static_cast<tListControl*>(ControlAt(kList));
  if (!field || !list) return;
  field->Clear();
  field->AddItem(Text(kNewRouteAction, Language()), 1);
  field->AddItem(Text(kDeleteAllAction, Language()), 1);
  field->Select(kNewRouteEntry);
  field->SetChooseOnEnter(true);
  list->SetChooseOnEnter(true);

  // Called directly to fill target_, which the next line tests, instead of waiting for the first
  // fix.
  OnSystemEvent(kSystemEventPositionFix);
  if (target_.navigating && target_.following) SelectRouteOnNextFill(target_.route);
  int16_t routes = 0;
  tDataStorageClient().GetRouteCount(routes);
  // Without a followed route the slot asked for is -1: no row matches and
  // the list keeps its first row.
  if (routes > 0) selectRequested_ = 1;
  // The rows come only with OnUpdate, but the ENT below already needs to know whether the list can
  // be worked.
  list->SetHasEditingMode(routes > 0);
  if (selectRequested_) FocusOn(*this, kList);
  // The focus must be settled by now, since ENT activates whichever control holds it: the list
  // when there are routes to select.
  OnEnter(true);
  OnEnter(false);
}

void tRoutesDialog::OnUpdate() {
  // The order matters: the length text uses the units, FillList must see the selection request
  // before it is cleared, and the bottom texts describe the row that FillList leaves highlighted.
  LoadUnitsSettings(units_);
  FillList();
  selectRequested_ = 0;
  UpdateBottomTexts();
}

bool tRoutesDialog::NavigatesRoute(int16_t slot) const {
  return target_.navigating && target_.following && target_.route == slot;
}

// The list calls back with the dialog as context, so the lock is taken before rows_ and target_
// are read. A row outside rows_ gets no image.
bool tRoutesDialog::MarkCell(void* context, int32_t row, int32_t* imageList, int32_t* imageIndex) {
  auto* self = static_cast<tRoutesDialog*>(context);
  tMutexGuard guard(*self->Lock());
  *imageList = kSystemImageList;
  *imageIndex = row >= 0 && row < static_cast<int32_t>(self->rows_.size()) &&
                        self->NavigatesRoute(self->rows_[static_cast<size_t>(row)].slot)
                    ? kNavigationMark
                    : kNoImage;
  // Asked again at every drawing: the mark follows the navigation target.
  return false;
}

void tRoutesDialog::FillList() {
  auto* list = static_cast<tListControl*>(ControlAt(kList));
  if (!list) return;
  tDataStorageClient store;
  target_ = NavigationTargetSnapshot();
  int16_t routes = 0;
  if (store.GetRouteCount(routes) != 0) routes = 0;

  // Top, selection and slot are read before Clear and before rows_ changes, since the highlighted
  // route is found by pairing the list's selection with the old rows_.
  const int32_t top = list->GetTop();
  const int32_t selected = list->GetSelection();
  int16_t slotToSelect = -1;
  if (selectRequested_) {
    slotToSelect = requestedSlot_;
  } else if (const tRouteListRow* row = HighlightedRow()) {
    slotToSelect = row->slot;
  }

  list->Clear();
  list->SetHasEditingMode(routes > 0);
  if (routes <= 0) {
    // With rows_ empty HighlightedRow gives null, so the line saying that there are no routes
    // cannot be opened as one.
    rows_.clear();
    list->AddColumn(kTextColumn, kNameLeft, kMarkRight, kControlFont, nullptr, nullptr, nullptr);
    list->AddTextCell(0, Text(kNoRoutesRow, Language()));
    list->SetEditing(false);
    if (FocusIndex() == kList) SetEditing(false);
    return;
  }
  list->AddColumn(kTextColumn, kNameLeft, kNameRight, kControlFont, nullptr, nullptr, nullptr);
  list->AddColumn(kTextColumn, kCountLeft, kCountRight, kControlFont, nullptr, nullptr, nullptr);
  list->AddColumn(kIconColumn, kMarkLeft, kMarkRight, kControlFont, nullptr, nullptr, nullptr);
  rows_.assign(static_cast<size_t>(routes), tRouteListRow());
  for (int16_t n = 0; n < routes; ++n) {
    tRouteListRow& row = rows_[static_cast<size_t>(n)];
    store.GetRouteSlot(n, row.slot);
    store.GetRouteName(row.slot, row.name);
    store.GetRoutePointCount(row.slot, row.pointCount);
  }
  // Stable, so that routes whose names compare equal keep the store's order. The cells are added
  // only after the sort, which makes row r of the list rows_[r].
  std::stable_sort(rows_.begin(), rows_.end(), [](const tRouteListRow& a, const tRouteListRow& b) {
    return a.name.NaturalCompare(b.name) < 0;
  });
  for (const tRouteListRow& row : rows_) {
    list->AddTextCell(0, row.name);
    list->AddTextCell(1, RouteLegCountText(row.pointCount, Language()));
    list->AddDrawnCell(2, &MarkCell, this);
  }

  const int32_t last = routes - 1;
  list->ScrollTo(std::min(top, last));
  // The old row number is the fallback when the slot is gone: with 5 routes and row 4 highlighted,
  // deleting that route makes last 3 and selects row 3. A selection of -1 ends up as 0.
  int32_t select = std::min(selected, last);
  for (int32_t r = 0; r <= last; ++r) {
    if (rows_[static_cast<size_t>(r)].slot == slotToSelect) select = r;
  }
  list->Select(std::max(select, 0), false);
}

const tRouteListRow* tRoutesDialog::HighlightedRow() const {
  return HighlightedRowOf(*this, kList, rows_);
}

void tRoutesDialog::UpdateBottomTexts() {
  tControl* length = ControlAt(kLengthText);
  tControl* legs = ControlAt(kLegText);
  if (!length || !legs) return;
  const tRouteListRow* row = HighlightedRow();
  // Emptied at once, so that the previous route's length does not stand beside the new route's leg
  // count while the search runs.
  length->SetText(tString());
  if (!row) {
    legs->SetText(tString());
    return;
  }
  auto* request = new (std::nothrow) search::tGetRouteLengthRequest();
  const tSharedObjectRef arguments(request);
  // Without memory for the request, or without an event generator, the length just stays empty.
  if (request) {
    request->payload.route = row->slot;
    if (gEventGenerator.Built()) {
      gEventGenerator->Finds().Request(tFindChannel::kUserDataSearch, 0, arguments);
    }
  }
  legs->SetText(RouteLegCountText(row->pointCount, Language()));
}

void tRoutesDialog::ShowRouteLength() {
  tControl* length = ControlAt(kLengthText);
  if (!length || !gEventGenerator.Built()) return;
  bool busy = true;
  tFindResult result;
  {
    // The guard holds the pending test and the reading of the result together, and ends with this
    // block so that the text is set without the generator's lock.
    tEventGenerator& events = *gEventGenerator;
    tMutexGuard guard(events.Lock());
    // A request still pending may be for a newer row, so no earlier result is shown meanwhile; a
    // failed read counts as busy too and leaves the text empty.
    busy = events.Finds().IsPending(tFindChannel::kUserDataSearch, 0) ||
           !events.Finds().GetResult(tFindChannel::kUserDataSearch, 0, result);
  }
  length->SetText(busy ? tString() : RouteLengthText(result.value, units_, Language()));
  UpdateWindow();
}

void tRoutesDialog::OnSystemEvent(int32_t type) {
  if (type == kSystemEventUserSearch) {
    ShowRouteLength();
    return;
  }
  // A fix (or any other event): the mark follows a route started or
  // stopped elsewhere.
  const tNavTarget target = NavigationTargetSnapshot();
  tMutexGuard guard(*Lock());
  target_ = target;
}

// ---- keys -----------------------------------------------------------------------------------

void tRoutesDialog::OnUp(bool press) {
  ArrowBetweenFieldAndList(*this, press, kFocusUp, kActionField, kList);
  UpdateBottomTexts();
}

void tRoutesDialog::OnDown(bool press) {
  ArrowBetweenFieldAndList(*this, press, kFocusDown, kActionField, kList);
  UpdateBottomTexts();
}

void tRoutesDialog::OnExit(bool press) {
  ExitClosesScreen(*this, press);
}

void tRoutesDialog::OnListItemChosen(int16_t index) {
  if (index == kList) {
    const tRouteListRow* row = HighlightedRow();
    // Without routes there is no highlighted row, and the key click answers, as it does when the
    // screen cannot be opened.
    if (!row || !OpenEditRoute(*this, row->slot)) PlayKeyClick();
    return;
  }
  if (index != kActionField) return;
  const auto* field = static_cast<const tChoiceField*>(ControlAt(kActionField));
  if (!field) return;
  if (field->GetSelection() == kNewRouteEntry) {
    if (!OpenEditRoute(*this, -1)) PlayKeyClick();
  } else {
    // Nothing is deleted yet; the answer arrives in OnChildResult.
    ShowWarningBox(*this, Text(kDeleteAllQuestion, Language()));
  }
}

void tRoutesDialog::OnChildResult(int16_t result) {
  if (result != kAnswerYes) return;
  DeleteAllRoutes();
  tGroupManagerClient().Refresh();
}

void tRoutesDialog::DeleteAllRoutes() {
  tDataStorageClient store;
  store.DeleteAllRoutes();
  tEventGeneratorClient events;
  events.OnAllRoutesDeleted();
  // The points that existed only for routes (flags 1 and 2) go with them.
  // A go-to towards one of them is dropped first: its slot is free now and
  // a later waypoint may take it.
  int16_t count = 0;
  if (store.GetWaypointCount(count) != 0) return;
  // Counts down, so that a deletion cannot shift the positions still to be visited: of 3
  // waypoints, deleting at n = 2 leaves 1 and 0 where they were. With no waypoints n starts at -1
  // and the loop does not run.
  for (int16_t n = static_cast<int16_t>(count - 1); n >= 0; --n) {
    int16_t slot = -1;
    tWaypoint waypoint;
    if (store.GetWaypointSlot(n, slot) != 0 || store.GetWaypoint(slot, waypoint) != 0) continue;
    // Unlike the removal of a single point, this needs no count of the routes using the waypoint:
    // the routes were deleted above, so a nonzero flag is enough.
    if (waypoint.flags == 0) continue;
    events.OnWaypointDeleted(slot);
    store.DeleteWaypoint(slot);
  }
}

}  // namespace ui::screens::routes
