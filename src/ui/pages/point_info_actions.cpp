// What the actions of the point information screen do: the first action
// (going to the point, or handing it to the screen that asked for one),
// "Find On Map", the four waypoint edits, deleting a waypoint or a recent
// destination, and the creation of a new user waypoint that the waypoint
// screens and the page keys share.
//
// Every change of user data ends with system event 35, which makes every
// open screen that shows user data refresh itself, this one included; a
// change the store refused broadcasts nothing and tells the user why.
#include <new>

#include "kernel/mutex.h"
#include "kernel/numeric.h"
#include "kernel/system_events.h"
#include "map/database_service.h"
#include "map/plotter.h"
#include "navigation/event_generator.h"
#include "navigation/event_generator_client.h"
#include "navigation/recent_finds.h"
#include "positioning/gps_service.h"
#include "ui/framework/group_manager_client.h"
#include "ui/framework/message_box.h"
#include "ui/framework/page_keys.h"
#include "ui/pages/data_field_units.h"
#include "ui/pages/map_page_neighbours.h"
#include "map/map_settings.h"
#include "ui/pages/page_search_port.h"
#include "ui/pages/point_info_dialog.h"
#include "ui/pages/route_renumbering.h"
#include "userdata/data_storage_client.h"
#include "userdata/settings_groups.h"

namespace ui::pages {

namespace {

#include "ui/pages/generated/point_info_texts.inc"

// A route point that stands for a map item: its kind and symbol.
constexpr int32_t kMapItemPointFlags = 2;
constexpr int32_t kMapItemPointSymbol = 10042;
constexpr int32_t kNoAltitude = -10000;
// The store's refusals.
constexpr int32_t kStoreOutOfSpace = 2;
constexpr int32_t kStoreBadSlot = 3;
constexpr int16_t kYesAnswer = 1;
constexpr int16_t kNameMaximum = 20;
// Edit Position shows the position, ready to be changed.
constexpr uint8_t kShowPositionMode = 1;
// The map page entry the find mode uses, and its closest range then.
constexpr int16_t kFindEntry = 0;
constexpr double kFindRangeLimit = 2000.0;

// The GPS clock's present time, tDateTime seconds (0 without the service).
int32_t PresentTime() {
  if (!positioning::gGps.Built()) return 0;
  return positioning::gGps->GetDateTime().ToSeconds();
}

void BroadcastUserDataChanged() {
  navigation::tEventGeneratorClient().PostSystemEvent(kSystemEventUserData);
}

void ErrorBox(tDialog& parent, const tString& text) {
  const tString none;
  // The box stacks itself and the compositor holds it from then on; a box
  // that cannot be made shows nothing.
  new (std::nothrow) tMessageBox(tDialogRef(&parent),
                                 PageKeyText(tPageKeyText::kError, parent.Language()), text,
                                 tMessageBox::kErrorIcon, 0, 1, 0, none, none, none, none, 0);
}

// Runs an edit's answer on the screen under its lock; the reference the
// edit dialog held goes with the caller's.
template <class tApply>
void UnderLock(const tDialogRef& dialog, tApply apply) {
  auto* screen = static_cast<tPointInfoDialog*>(dialog.Get());
  if (!screen) return;
  tMutex* lock = screen->Lock();
  if (lock) lock->Lock();
  apply(*screen);
  if (lock) lock->Unlock();
}

}  // namespace

// ---- the store ------------------------------------------------------------------------------

void tPointInfoDialog::ShowStoreError(int32_t result) {
  if (result == 0) return;
  const int32_t language = Language();
  ErrorBox(*this, result == kStoreBadSlot ? UiTextIn(kWaypointGoneError, language)
                                          : PageKeyText(tPageKeyText::kOutOfStorage, language));
}

bool tPointInfoDialog::StoreWaypoint() {
  const int32_t result = userdata::tDataStorageClient().SetWaypoint(waypointIndex, waypoint);
  if (result != 0) {
    ShowStoreError(result);
    return false;
  }
  BroadcastUserDataChanged();
  return true;
}

int32_t AddNewWaypoint(const tMercatorPos& position, int32_t altitude, int16_t& slot,
                       userdata::tWaypoint& waypoint) {
  userdata::tDataStorageClient store;
  waypoint = userdata::tWaypoint();
  waypoint.position = position;
  waypoint.altitude = altitude;
  store.MakeWaypointName(waypoint.name);
  waypoint.symbol = navigation::gEventGenerator.Built()
                        ? navigation::gEventGenerator->WaypointSymbol()
                        : navigation::kNewWaypointSymbol;
  waypoint.creationTime = PresentTime();
  return store.AddWaypoint(waypoint, slot);
}

// ---- the first action ------------------------------------------------------------------------

void tPointInfoDialog::PerformFirstAction() {
  if (!request.HasCustomAction()) {
    if (closeParents) {
      CloseWithParents(false);
    } else {
      Close();
    }
    // Straight to the navigation state: the window framework's go-to port
    // is not bound in the unit.
    navigation::tEventGeneratorClient events;
    if (isWaypoint) {
      events.GoToWaypoint(waypointIndex);
    } else {
      events.GoToMapItem(item);
    }
    return;
  }
  Close();
  if (closeParents) {
    if (tDialog* parent = Parent().Get()) {
      if (tDialog* grandParent = parent->Parent().Get()) grandParent->CloseLocked();
      parent->CloseLocked();
    }
  }
  tChosenPoint point;
  point.storedWaypoint = isWaypoint != 0;
  point.slot = static_cast<uint16_t>(waypointIndex);
  point.position = PointPosition();
  point.name = PointName();
  request.RunCustomAction(point, [this](const tChosenPoint& chosen, uint16_t& slot) {
    // The map item becomes a route point of its own.
    waypoint = userdata::tWaypoint();
    waypoint.name = OneLineText(chosen.name);
    waypoint.position = chosen.position;
    waypoint.altitude = kNoAltitude;
    waypoint.creationTime = PresentTime();
    waypoint.symbol = kMapItemPointSymbol;
    waypoint.flags = kMapItemPointFlags;
    int16_t stored = -1;
    const int32_t result = userdata::tDataStorageClient().AddWaypoint(waypoint, stored);
    if (result != 0) {
      const int32_t language = Language();
      ErrorBox(*this, PageKeyText(result == kStoreBadSlot ? tPageKeyText::kWaypointLimit
                                                          : tPageKeyText::kOutOfStorage,
                                  language));
      return false;
    }
    waypointIndex = stored;
    slot = static_cast<uint16_t>(stored);
    BroadcastUserDataChanged();
    return true;
  });
}

// ---- Find On Map -----------------------------------------------------------------------------

void tPointInfoDialog::FindOnMap() {
  tMapPageSettings settings;
  LoadMapPageSettings(kFindEntry, settings);
  settings.savedRange = settings.range;
  settings.savedCursorUp = settings.cursorUp;
  settings.savedCursorPos = settings.cursorPos;
  settings.savedCentrePos = settings.centrePos;
  settings.mode = kMapModeFind;
  settings.cursorPos = PointPosition();
  settings.centrePos = settings.cursorPos;
  settings.cursorUp = true;
  if (settings.range > kFindRangeLimit) settings.range = kFindRangeLimit;
  tMapPageNeighbours& unit = MapPageNeighbours();
  int32_t group = 0, layout = 0;
  unit.ReadLayout(group, layout);
  settings.returnWindow[0] = group;
  settings.returnWindow[1] = layout;
  SaveMapPageSettings(kFindEntry, settings, false);
  unit.ShowPage(unit.SecondPageRing() ? 2 : 1, 0);
  tGroupManagerClient().SetWindowsFlag(false);

  map::tHandleArray items;
  tShared<int16_t> slots;
  int16_t itemCount = 0, slotCount = 0;
  if (isWaypoint) {
    slots.Assign(HeapNewArray<int16_t>(1));
    if (slots) {
      slots[0] = waypointIndex;
      slotCount = 1;
    }
  } else if (items.Allocate(1)) {
    items[0] = item;
    itemCount = 1;
  }
  map::tDatabaseClient().SetShownItems(itemCount, items);
  map::tPlotterClient().SetShownItems(slotCount, slots);
}

// ---- the edits -------------------------------------------------------------------------------

void tPointInfoDialog::EditName() {
  const tPointInfoOpeners& open = BoundPointInfoOpeners();
  if (!open.editName || !open.editName(tDialogRef(this), waypoint.name, kNameMaximum,
                                       &tPointInfoDialog::OnNameEdited)) {
    PlayKeyClick();
  }
}

void tPointInfoDialog::EditSymbol() {
  const tPointInfoOpeners& open = BoundPointInfoOpeners();
  if (!open.selectSymbol || !open.selectSymbol(tDialogRef(this), waypoint.symbol,
                                               &tPointInfoDialog::OnSymbolEdited)) {
    PlayKeyClick();
  }
}

void tPointInfoDialog::EditPosition() {
  const tPointInfoOpeners& open = BoundPointInfoOpeners();
  if (!open.editPosition ||
      !open.editPosition(tDialogRef(this), kShowPositionMode, waypoint.position,
                         &tPointInfoDialog::OnPositionEdited)) {
    PlayKeyClick();
  }
}

void tPointInfoDialog::EditAltitude() {
  const tPointInfoOpeners& open = BoundPointInfoOpeners();
  // An unknown altitude is converted like any other number.
  const int32_t shown = RoundToInt(waypoint.altitude * AltitudeFactor(units));
  if (!open.editAltitude ||
      !open.editAltitude(tDialogRef(this), shown, &tPointInfoDialog::OnAltitudeEdited)) {
    PlayKeyClick();
  }
}

void tPointInfoDialog::OnNameEdited(const tDialogRef& dialog, const tString& name) {
  UnderLock(dialog, [&](tPointInfoDialog& d) { d.ApplyName(name); });
}

void tPointInfoDialog::OnSymbolEdited(const tDialogRef& dialog, int32_t symbol) {
  UnderLock(dialog, [&](tPointInfoDialog& d) { d.ApplySymbol(symbol); });
}

void tPointInfoDialog::OnPositionEdited(const tDialogRef& dialog, const tMercatorPos& position) {
  UnderLock(dialog, [&](tPointInfoDialog& d) { d.ApplyPosition(position); });
}

void tPointInfoDialog::OnAltitudeEdited(const tDialogRef& dialog, int32_t altitude) {
  UnderLock(dialog, [&](tPointInfoDialog& d) { d.ApplyAltitude(altitude); });
}

void tPointInfoDialog::ApplyName(const tString& name) {
  waypoint.name = name;
  StoreWaypoint();
}

void tPointInfoDialog::ApplySymbol(int32_t symbol) {
  // The symbol chosen last is the one of the next new waypoint.
  userdata::SaveWaypointSymbol(symbol);
  waypoint.symbol = symbol;
  StoreWaypoint();
}

void tPointInfoDialog::ApplyPosition(const tMercatorPos& position) {
  waypoint.position = position;
  StoreWaypoint();
}

void tPointInfoDialog::ApplyAltitude(int32_t altitude) {
  waypoint.altitude = RoundToInt(altitude / AltitudeFactor(units));
  StoreWaypoint();
}

// ---- deleting --------------------------------------------------------------------------------

void tPointInfoDialog::ConfirmDelete() {
  const int32_t language = Language();
  tString question;
  if (fromRecentFinds) {
    question = UiTextIn(kRemoveRecentQuestion, language);
  } else {
    tPageSearchPort* search = PageSearchPort();
    const int32_t routes = search ? search->CountRoutesWithWaypoint(waypointIndex) : 0;
    question = UiTextIn(routes > 0 ? kDeleteUsedWaypointQuestion : kDeleteWaypointQuestion,
                        language);
  }
  const tString none;
  new (std::nothrow) tMessageBox(tDialogRef(this), UiTextIn(kWarningTitle, language), question,
                                 tMessageBox::kQuestionIcon, 0, 1, 0,
                                 PageKeyText(tPageKeyText::kYes, language),
                                 PageKeyText(tPageKeyText::kNo, language), none, none, 0);
}

void tPointInfoDialog::OnChildResult(int16_t result) {
  if (result != kYesAnswer) return;
  Close();
  if (fromRecentFinds) {
    RemoveFromRecentFinds();
  } else {
    DeleteWaypointEverywhere();
  }
}

void tPointInfoDialog::RemoveFromRecentFinds() {
  navigation::tRecentFindList finds;
  navigation::LoadRecentFinds(finds);
  navigation::RemoveRecentFind(finds, PointPosition(), PointName());
  const int32_t saved = navigation::SaveRecentFinds(finds);
  if (saved != 0) {
    ShowStoreError(kStoreOutOfSpace);
    return;
  }
  BroadcastUserDataChanged();
}

void tPointInfoDialog::DeleteWaypointEverywhere() {
  userdata::tDataStorageClient store;
  navigation::tEventGeneratorClient events;
  bool changed = false;
  int16_t routes = 0;
  if (store.GetRouteCount(routes) != 0) routes = 0;
  // Backwards, so that a removal moves only points already walked.
  for (int16_t n = static_cast<int16_t>(routes - 1); n >= 0; --n) {
    int16_t route = -1, points = 0;
    if (store.GetRouteSlot(n, route) != 0 || store.GetRoutePointCount(route, points) != 0) {
      continue;
    }
    for (int16_t p = static_cast<int16_t>(points - 1); p >= 0; --p) {
      int16_t slot = -1;
      if (store.GetRoutePoint(route, p, slot) != 0 || slot != waypointIndex) continue;
      if (store.RemoveRoutePoint(route, p) != 0) continue;
      changed = true;
      events.OnRoutePointRemoved(route, p);
      RenumberRoutePoints(route);
    }
  }
  events.OnWaypointDeleted(waypointIndex);
  if (store.DeleteWaypoint(waypointIndex) == 0) changed = true;
  if (changed) BroadcastUserDataChanged();
}

}  // namespace ui::pages
