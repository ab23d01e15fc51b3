// The map page's actions at the cursor, started by ENT in the modes other
// screens open the page in: the receiver initialised at the cursor, the icon
// under the cursor deleted, the start of a distance measure fixed, the
// cursor target added to the route being edited; and the question, once
// the cursor has stood for five minutes, whether to see the present
// position again.
#include <new>

#include "kernel/date_time.h"
#include "kernel/numeric.h"
#include "kernel/system_events.h"
#include "navigation/event_generator_client.h"
#include "platform/clock.h"
#include "positioning/gps_client.h"
#include "ui/framework/dialog_template.h"
#include "ui/framework/message_box.h"
#include "ui/framework/page_keys.h"
#include "ui/pages/map_page.h"
#include "ui/pages/map_page_neighbours.h"
#include "ui/pages/map_page_services.h"
#include "ui/pages/route_renumbering.h"
#include "userdata/data_storage_client.h"

namespace ui::pages {

namespace {

#include "ui/pages/generated/map_action_texts.inc"

// Time values of the notices.
constexpr int32_t kNoIconNoticeMs = 5000;
constexpr int32_t kWaypointAddedMs = 3000;
constexpr int32_t kExitHintMs = 5000;
// The waypoints this action makes: their kind (the low byte of the flags)
// and symbol.
constexpr int32_t kUserWaypointKind = 0;
constexpr int32_t kCursorWaypointKind = 1;
constexpr int32_t kMapItemWaypointKind = 2;
constexpr int32_t kCursorWaypointSymbol = 10043;
constexpr int32_t kMapItemWaypointSymbol = 10042;
constexpr int32_t kNoAltitude = -10000;
// Map item kinds: places, roads, highway exits, airports.
constexpr int32_t kPlaceItemKind = 1;
constexpr int32_t kRoadItemKind = 2;
constexpr int32_t kExitItemKind = 8;
constexpr int32_t kAirportItemKind = 9;
// A road seen wider than this (metres) gets the range note too.
constexpr double kWideRoadRange = 5000;
constexpr double kRangeNoteFactor = 0.05;
// The store's answers the action tells apart.
constexpr int32_t kStoreOutOfSpace = 2;
constexpr int32_t kStoreNoFreeSlot = 3;
constexpr int32_t kRouteFull = 4;
constexpr int16_t kYesAnswer = 1;

tString ActionText(const char* const* table, int32_t language) {
  return UiTextIn(table, language);
}

void OpenBox(tDialog& parent, tPageKeyText title, int32_t icon, const tString& text,
             int32_t timeoutMs) {
  const tString none;
  // The box stacks itself and the compositor holds it from then on; a box
  // that cannot be made shows nothing and the action stands.
  new (std::nothrow) tMessageBox(tDialogRef(&parent), PageKeyText(title, parent.Language()), text,
                                 icon, timeoutMs, 1, 0, none, none, none, none, 0);
}

void NoticeBox(tDialog& parent, const tString& text, int32_t timeoutMs) {
  OpenBox(parent, tPageKeyText::kNotice, tMessageBox::kNoticeIcon, text, timeoutMs);
}

void ErrorBox(tDialog& parent, const tString& text) {
  OpenBox(parent, tPageKeyText::kError, tMessageBox::kErrorIcon, text, 0);
}

// Carriage returns and line feeds of a map item's label become blanks.
tString OneLine(const tString& text) {
  tString line;
  for (int i = 0; i < text.Length(); ++i) {
    const tUnit u = text.At(i);
    line.AppendUnit(u == CharUnit('\r') || u == CharUnit('\n') ? CharUnit(' ') : u);
  }
  return line;
}

bool IsCity(const map::tMapItemInfo& info) {
  const tString cities = tString::FromText("Cities");
  return info.sourceName == cities || info.sourceText == cities;
}

}  // namespace

// ---- mode 1: the receiver initialised at the cursor --------------------------------------

void tMapPage::InitReceiverAtCursor() {
  positioning::tGpsClient().InitReceiver(MercatorToGeo(settings.cursorPos), 0.0, false,
                                         tDateTime());
  OnExit(false);
}

// ---- mode 2: the icon under the cursor deleted ------------------------------------------

void tMapPage::DeleteIconAtCursor() {
  if (!iconFound) {
    NoticeBox(*this, ActionText(kNoIconFoundNotice, Language()), kNoIconNoticeMs);
    return;
  }
  userdata::tDataStorageClient().DeleteIcon(iconIndex);
  // The icons after it moved up a place: until the search at the cursor
  // runs again, a second ENT must not delete the one that took its place.
  iconFound = 0;
  navigation::tEventGeneratorClient().PostSystemEvent(kSystemEventUserData);
}

// ---- mode 3: the start of the distance measure --------------------------------------------

void tMapPage::FixDistanceStart() {
  if (waypointFound) {
    settings.chosenPos = foundWaypoint.position;
  } else if (itemFound && (itemKind == kAirportItemKind || itemKind == kPlaceItemKind ||
                           itemKind == kExitItemKind)) {
    settings.chosenPos = itemPos;
  } else if (trailFound) {
    settings.chosenPos = trailPointPos;
  } else {
    settings.chosenPos = settings.cursorPos;
  }
  settings.itemChosen = true;
  PostCalculation();
  UpdateWindow();
}

// ---- mode 4: the cursor target added to the route ------------------------------------------

// The waypoint to insert: a stored user waypoint itself (slot set, true), or
// a new one to store (false).
bool tMapPage::ChooseRouteWaypoint(tWaypoint& waypoint, int16_t& slot) {
  if (waypointFound && (foundWaypoint.flags & 0xFF) == kUserWaypointKind) {
    slot = waypointIndex;
    return true;
  }
  if (waypointFound) {
    // A point this action made earlier: the route gets a copy of its own.
    // Gone from the store meanwhile, it is copied as the search found it.
    if (userdata::tDataStorageClient().GetWaypoint(waypointIndex, waypoint) != 0) {
      waypoint = foundWaypoint;
    }
    return false;
  }
  waypoint.Clear();
  waypoint.altitude = kNoAltitude;
  waypoint.creationTime = MapPageServices().UtcSeconds();
  const int32_t rangeNote = RoundToInt(settings.range * kRangeNoteFactor);
  const bool namedItem = itemFound && !itemText1.IsEmpty() &&
                         (itemKind == kPlaceItemKind || itemKind == kExitItemKind ||
                          itemKind == kAirportItemKind);
  if (namedItem) {
    waypoint.name = OneLine(itemText1);
    waypoint.position = itemPos;
    waypoint.symbol = kMapItemWaypointSymbol;
    waypoint.flags = kMapItemWaypointKind;
    map::tMapItemInfo info;
    if (itemKind == kPlaceItemKind && MapPageServices().ItemInfo(foundItem, info) && IsCity(info)) {
      waypoint.SetCommentNumber(rangeNote);
    }
    return false;
  }
  waypoint.symbol = kCursorWaypointSymbol;
  waypoint.flags = kCursorWaypointKind;
  if (trailFound) {
    waypoint.position = trailPointPos;
  } else {
    waypoint.position = settings.cursorPos;
    waypoint.SetCommentNumber(rangeNote);
  }
  if (itemFound && itemKind == kRoadItemKind && settings.range > kWideRoadRange) {
    waypoint.SetCommentNumber(rangeNote);
  }
  return false;
}

void tMapPage::ShowRouteStoreError(int32_t result) {
  switch (result) {
    case kStoreNoFreeSlot:
      ErrorBox(*this, PageKeyText(tPageKeyText::kWaypointLimit, Language()));
      break;
    case kStoreOutOfSpace:
      ErrorBox(*this, PageKeyText(tPageKeyText::kOutOfStorage, Language()));
      break;
    default:
      ErrorBox(*this, ActionText(kPointNotAddedError, Language()));
      break;
  }
}

void tMapPage::AddCursorPointToRoute() {
  userdata::tDataStorageClient store;
  tWaypoint waypoint;
  int16_t slot = waypointIndex;
  const bool existing = ChooseRouteWaypoint(waypoint, slot);
  if (!existing) {
    const int32_t stored = store.AddWaypoint(waypoint, slot);
    if (stored != 0) {
      ShowRouteStoreError(stored);
      return;
    }
  }
  const int16_t route = settings.routeIndex;
  const int32_t inserted =
      store.InsertRoutePoint(route, static_cast<int16_t>(settings.routeInsertIndex), slot);
  if (inserted != 0) {
    // A waypoint made for the route does not stay behind without it.
    if (!existing) store.DeleteWaypoint(slot);
    if (inserted == kRouteFull) {
      OnExit(false);
      ErrorBox(*this, ActionText(kRouteFullError, Language()));
    } else {
      ErrorBox(*this, ActionText(kPointNotAddedError, Language()));
    }
    return;
  }
  OnRoutePointAdded();
  NoticeBox(*this, ActionText(kWaypointAddedNotice, Language()), kWaypointAddedMs);
}

void tMapPage::OnRoutePointAdded() {
  const int16_t route = settings.routeIndex;
  RenumberRoutePoints(route);
  navigation::tEventGeneratorClient().OnRoutePointInserted(
      route, static_cast<int16_t>(settings.routeInsertIndex));
  drawing.requestPending = 0;
  // The new leg shows at once, before the next drawing brings it.
  if (drawing.mapSurface) DrawNewRouteLeg(drawing.mapSurface);
  if (drawing.backSurface) DrawNewRouteLeg(drawing.backSurface);
  settings.routeInsertIndex = static_cast<int16_t>(settings.routeInsertIndex + 1);
  SaveSettings();
  UpdateRouteEndItems();
  drawing.redrawNeeded = 1;
  if (!drawing.surfacesReady) {
    drawing.requestPending = 0;
    RestartJob();
  }
  RequestDraw();
}

// ---- the question about the cursor still being up -------------------------------------------

void tMapPage::AskCursorStillUp() {
  if (!fixValid || !cursor.Up() || IsShowingHelp() || cursor.QuestionAsked()) return;
  if (settings.mode != kMapModeNone) return;
  if (!cursor.QuestionDue(MapPageNeighbours().Now())) return;
  // Asked once for the page's life: the answer is not asked for again.
  cursor.MarkQuestionAsked();
  questionCallback = &tMapPage::OnCursorQuestionAnswer;
  SetChildResults(true);
  const int32_t language = Language();
  const tString none;
  new (std::nothrow) tMessageBox(
      tDialogRef(this), PageKeyText(tPageKeyText::kQuestion, language),
      ActionText(kCursorStillUpQuestion, language), tMessageBox::kQuestionIcon, 0, 1, 0,
      PageKeyText(tPageKeyText::kYes, language), PageKeyText(tPageKeyText::kNo, language), none,
      none, 0);
}

void tMapPage::OnCursorQuestionAnswer(tMapPage& page, int16_t answer) {
  // OnChildResult has cleared the callback and the child flag already.
  if (answer != kYesAnswer) return;
  page.OnExit(false);
  NoticeBox(page, ActionText(kExitTakesCursorDownNotice, page.Language()), kExitHintMs);
}

}  // namespace ui::pages
