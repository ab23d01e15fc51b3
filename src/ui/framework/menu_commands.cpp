/*
 * Carries out the menu entries: commands, answers to their question boxes, disabled tests and
 * check states. The work goes through three partners: MenuServices for settings, waypoints, routes
 * and navigation, the compositor through short-lived tGroupManagerClient objects, and the layout
 * store. A command that needs consent only opens a question box; the matching Answer function does
 * the work later, and only for answer 1. Toggles negate the stored setting and the check states
 * read the same setting back, so no flag is cached here. Changes are stored first and the screen
 * is refreshed or the compositor restarted last, so that it draws the new state.
 */
#include "ui/framework/menu_commands.h"

#include <new>
#include <vector>

#include "host/model_table.h"
#include "kernel/debug_trace.h"
#include "kernel/settings_store.h"
#include "kernel/tests_service.h"
#include "ui/framework/dialog_template.h"
#include "ui/framework/group_manager.h"
#include "ui/framework/group_manager_client.h"
#include "ui/framework/layout_store.h"
#include "ui/framework/menu_entry_dialog.h"
#include "ui/framework/menu_server.h"
#include "ui/framework/menu_services.h"
#include "ui/framework/message_box.h"
#include "ui/framework/page_manager.h"

namespace ui::framework {

namespace {

#include "ui/framework/generated/menu_message_texts.inc"

// Buttons count from 1 in the order OpenBox takes them: Yes is 1 and No is 2, which is why
// kDefaultNo is 2 and 0 stands for no default.
constexpr int32_t kAnswerYes = 1;
constexpr int32_t kInstructionTimeoutMs = 5000;
constexpr int32_t kNoDefaultButton = 0;
constexpr int32_t kDefaultNo = 2;
constexpr int32_t kExitCloses = 1;
constexpr int32_t kCompassLayoutGroup = 2;
constexpr int32_t kMainGroupPages = 2;
constexpr int32_t kHiddenWaypointFlags = 1;
constexpr int32_t kNoAltitude = -10000;
constexpr int32_t kItemWaypointSymbol = 10000;
constexpr int32_t kRouteWaypointSymbol = 10043;
constexpr int32_t kMapOptionsRecord = 31;
// Settings records the commands commit themselves.
constexpr int32_t kUseWaasRecord = 68;
constexpr int32_t kGpsPowerRecord = 81;
constexpr int32_t kRequireDgpsRecord = 65;
constexpr int32_t kPositionPinningRecord = 21;
constexpr int32_t kTrackSmoothingRecord = 80;
constexpr int32_t kMapPageSettingsRecord = 29;
// Pointer modes of the map pages that other tools hold.
constexpr int32_t kBusyPointerModeFirst = 4;
constexpr int32_t kBusyPointerModeLast = 8;

constexpr const char* kPlainNoticeTitle = "Notice";
constexpr const char* kLowerWindowNotice = "The lower window is now the selected window.";
constexpr const char* kUpperWindowNotice = "The upper window is now the selected window.";
constexpr const char* kCancelObsQuestion = "Are you sure you want to cancel OBS hold?";
constexpr const char* kNoRouteFromTrailError = "The route could not be created from the trail.";
constexpr const char* kPoiCredit = "Points of interest: built-in sample data.";
constexpr const char* kMapCredit = "Map data: built-in sample data.";

// Reset Options deletes settings records 1 to 109 but these.
constexpr bool IsKeptSetting(int32_t id) {
  // Both ends of 33 to 36 are kept, so 32 and 37 are deleted. The records the commands here
  // commit, such as 65, 68 and 81, are not in the list and so go back to their defaults with a
  // reset.
  return id == 0 || id == 25 || (id >= 33 && id <= 36) || id == 85 || id == 86 || id == 96 ||
         id == 102;
}

// Takes the language from the dialog on each call, so a box speaks the language of the dialog that
// opened it.
tString Text(const char* const* text, const tDialog& entry) {
  return UiTextIn(text, entry.Language());
}

tString Plain(const char* text) {
  return tString::FromText(text);
}

// No pointer to the box is kept: later code reaches it by its window id, kMessageBoxWindow, as the
// trail commands do. With no time-out, exitCloses 0 and empty button texts, only code can close
// the box.
void OpenBox(tDialog& entry, const tString& title, const tString& text, int32_t icon,
             int32_t timeoutMs, int32_t exitCloses, int32_t defaultButton, const tString& yes,
             const tString& no) {
  // A box that cannot be had is skipped: the command shows nothing.
  new (std::nothrow) tMessageBox(tDialogRef(&entry), title, text, icon, timeoutMs, exitCloses,
                                 defaultButton, yes, no, tString(), tString(), 0);
}

// Only puts the question, with No as the default button. The reply is handled by the command's
// Answer function, so nothing may be changed on the strength of this call.
void Ask(tMenuEntryDialog& entry, const tString& question) {
  OpenBox(entry, Text(kWarningTitle, entry), question, tMessageBox::kQuestionIcon, 0,
          kExitCloses, kDefaultNo, Text(kYesButton, entry), Text(kNoButton, entry));
}

void ShowError(tDialog& entry, const tString& text) {
  OpenBox(entry, Text(kErrorTitle, entry), text, tMessageBox::kErrorIcon, 0, kExitCloses,
          kNoDefaultButton, tString(), tString());
}

// The error box for a store answer of the route and waypoint operations.
void ShowStoreError(tDialog& entry, int32_t result, const char* const* noSlotText) {
  // The caller supplies the no-slot text because routes and waypoints word it differently; the
  // out-of-storage text is shared. A result that is neither of the two, success included, shows
  // nothing.
  if (result == kMenuStoreNoSlot) ShowError(entry, Text(noSlotText, entry));
  if (result == kMenuStoreNoRoom) ShowError(entry, Text(kOutOfStorageError, entry));
}

void CloseAllMenus() {
  tMenuServerClient().CloseAllMenus();
}

void RefreshScreen() {
  tGroupManagerClient().Refresh();
}

bool IsPointerModeBusy(int32_t mode) {
  // Both ends count: modes 4 to 8 are busy, 3 and 9 are not.
  return mode >= kBusyPointerModeFirst && mode <= kBusyPointerModeLast;
}

int16_t ActivePane() {
  return MenuServices().ActiveMapPane();
}

// ---- toggles --------------------------------------------------------------------

// The unit-wide flag: stores its negation, committing the record when the
// owner does not.
bool ToggleFlag(tMenuSetting setting, int32_t commitRecord) {
  // Unit-wide flags are kept under pane 0, where UnitFlag reads them. The new state is returned so
  // that a caller can act on turning on alone, as ToggleRequireDgps does. A commitRecord of 0
  // means that nothing is committed here.
  tMenuServices& services = MenuServices();
  const bool on = !services.LoadSetting(setting, 0);
  services.SaveSetting(setting, 0, on);
  // Comes after SaveSetting, since a commit made before it would write the old value.
  if (commitRecord > 0) CommitSettingsRecord(commitRecord, 0);
  return on;
}

void TurnUseWaas() {
  // The GPS power settings follow the flag: on gives mode 0 with a 400 ms period, off gives mode 2
  // with 1000 ms. They are built anew, not loaded and changed, so a mode or period chosen
  // elsewhere is replaced. Each of the two records is committed on its own.
  const bool on = ToggleFlag(tMenuSetting::kUseWaas, kUseWaasRecord);
  tGpsPowerSettings power;
  power.mode = on ? 0 : 2;
  power.updatePeriodMs = on ? 400 : 1000;
  MenuServices().SaveGpsPower(power);
  CommitSettingsRecord(kGpsPowerRecord, 0);
}

// A map pane flag: the active pane's negation, stored on both panes while
// "Change Both Maps" is set.
void ToggleMapPane(tMenuSetting setting) {
  tMenuServices& services = MenuServices();
  const int16_t pane = ActivePane();
  // Only the active pane decides the new value. With pane 1 active and on, pane 0 off and both
  // maps coupled, the result is off on both panes; the panes are not flipped one by one.
  const bool on = !services.LoadSetting(setting, pane);
  if (services.LoadSetting(tMenuSetting::kChangeBothMaps, 0)) {
    services.SaveSetting(setting, 0, on);
    services.SaveSetting(setting, 1, on);
  } else {
    services.SaveSetting(setting, pane, on);
  }
  RefreshScreen();
}

bool PaneFlag(tMenuSetting setting) {
  // Reads the pane whose value ToggleMapPane negates, so the check mark shows what the next toggle
  // will reverse.
  return MenuServices().LoadSetting(setting, ActivePane());
}

bool UnitFlag(tMenuSetting setting) {
  return MenuServices().LoadSetting(setting, 0);
}

// ---- modes ------------------------------------------------------------------------

void RebuildPages(tMenuEntryDialog& entry, const tPageSettings& settings) {
  // The settings are saved first because BuildDefaultLayouts is not given them as an argument.
  // Without a page manager they are dropped and no layouts are built, but the compositor is still
  // started.
  if (tPageManager* manager = entry.Manager()) {
    manager->SaveSettings(settings);
    manager->BuildDefaultLayouts(true);
  }
  tGroupManagerClient().Start();
}

void SetGpsFeaturesHidden(tMenuEntryDialog& entry, bool hidden) {
  CloseAllMenus();
  tPageSettings settings;
  // The stored settings are loaded before the one field is changed, so the others survive the save
  // in RebuildPages. Without a manager the defaults are used, and RebuildPages does not store
  // them.
  if (tPageManager* manager = entry.Manager()) manager->LoadSettings(settings);
  settings.gpsFeaturesHidden = hidden ? 1 : 0;
  RebuildPages(entry, settings);
}

int32_t OperatingMode(const tMenuEntryDialog& entry) {
  // Without a page manager the unit counts as being in land mode.
  return entry.Manager() ? entry.Manager()->Settings().operatingMode : kLandMode;
}

// The shown layout: the compositor's, or the store's while none runs.
void ShownLayout(int32_t& group, int32_t& layout) {
  // A running compositor knows what is on the screen, so it is asked first. In the fallback the
  // active group must be read before the layout, because the second call looks the layout up in
  // that group.
  if (gGroupManager.Built()) {
    group = gGroupManager->CurrentGroup();
    layout = gGroupManager->CurrentLayout();
    return;
  }
  LayoutStore().GetActiveLayoutGroup(group);
  LayoutStore().GetCurrentLayout(group, layout);
}

// Every route named "(Home)" goes, with its hidden waypoints.
void RemoveHomeRoutes(const tString& homeName) {
  // At most one round more than there are routes: with 3 routes, round runs 3, 2, 1, 0. The
  // function normally ends earlier, in the first round that finds no route of that name.
  tMenuServices& services = MenuServices();
  // Each round removes one route; a store that keeps refusing cannot loop.
  for (int16_t round = services.RouteCount(); round >= 0; --round) {
    // The search starts from the first route again in each round, because n counts stored routes
    // and a deletion changes that count.
    int16_t home = -1;
    const int16_t count = services.RouteCount();
    for (int16_t n = 0; n < count && home < 0; ++n) {
      const int16_t slot = services.RouteSlotAt(n);
      if (slot >= 0 && services.RouteName(slot).IsEqual(homeName)) home = slot;
    }
    if (home < 0) return;
    // The notice goes out before the deletion, while the slot still holds the route; the waypoints
    // below are treated the same way.
    services.OnRouteDeleted(home);
    // Read before any waypoint goes: the points are counted on the route.
    std::vector<int16_t> hidden;
    const int16_t points = services.RoutePointCount(home);
    for (int16_t p = 0; p < points; ++p) {
      int16_t waypoint = -1;
      uint8_t flags = 0;
      // Flags other than 0 mark a waypoint made for the route, as ContinueNavigateTrail adds them
      // with kHiddenWaypointFlags. A point with flags 0 is one of the user's own waypoints and
      // stays.
      if (services.RoutePointWaypoint(home, p, waypoint, flags) && flags != 0) {
        hidden.push_back(waypoint);
      }
    }
    for (int16_t waypoint : hidden) {
      services.OnWaypointDeleted(waypoint);
      services.DeleteWaypoint(waypoint);
    }
    // The route goes last, after its slot has served to list its points.
    services.DeleteRoute(home);
  }
}

}  // namespace

// ---- shared command forms -----------------------------------------------------------

void OpenDialogWindow(tMenuEntryDialog& entry, int32_t id) {
  tGroupManagerClient().OpenWindow(tWindowId{kDialogWindowKind, id});
}

void CloseMenusAndOpenDialogWindow(tMenuEntryDialog& entry, int32_t id) {
  CloseAllMenus();
  OpenDialogWindow(entry, id);
}

void PushSubMenu(tMenuEntryDialog& entry, int32_t menu) {
  entry.PushMenu(menu);
}

void ShowLayout(tMenuEntryDialog& entry, int32_t group, int32_t layout) {
  // The choice is recorded in the store too, so a later reader of the group's current layout, such
  // as InitializeGps, finds this page.
  LayoutStore().SetCurrentLayout(group, layout);
  tGroupManagerClient().ShowPage(group, layout);
  CloseAllMenus();
}

int32_t ModelPageGroup() {
  // Models with the feature keep their pages in group 2, the others in group 1. Code that shows a
  // page by number must ask here and not assume kMainLayoutGroup.
  return host::GetModelFeature(kMainGroupFeature) != 0 ? kMainGroupPages : kMainLayoutGroup;
}

void DoNothing(tMenuEntryDialog& entry, int32_t code) {}

// ---- commands -------------------------------------------------------------------------

void SoftwareInfo(tMenuEntryDialog& entry, int32_t code) {
  tSoftwareVersion version;
  tTestsClient().GetSoftwareVersion(version);
  tString text = version.name;
  text.Append(Plain("\n"));
  text.Append(Text(kVersionWord, entry));
  text.Append(Plain(" "));
  // The dot goes before each part but the first, so parts 1, 2 and 3 read "1.2.3" with no dot at
  // the end.
  for (int i = 0; i < 3; ++i) {
    if (i > 0) text.Append(Plain("."));
    text.AppendInt(version.version[i]);
  }
  text.Append(Plain("\n"));
  text.Append(Plain(kBuildNameText));
  text.Append(Plain("\n\n"));
  text.Append(Plain(kPoiCredit));
  text.Append(Plain("\n"));
  text.Append(Plain(kMapCredit));
  OpenBox(entry, Text(kSoftwareInfoTitle, entry), text, tMessageBox::kNoticeIcon, 0, kExitCloses,
          kNoDefaultButton, tString(), tString());
}

void ResizeWindow(tMenuEntryDialog& entry, int32_t code) {
  CloseAllMenus();
  SetResizeMode(true);
}

void CustomizeWindow(tMenuEntryDialog& entry, int32_t code) {
  CloseAllMenus();
  tGroupManagerClient().ConfigureWindowAt(0, 0);
}

void RoutePlanning(tMenuEntryDialog& entry, int32_t code) {
  // In demo mode only the error box opens and the planning window does not. The menus stay open
  // either way.
  if (MenuServices().IsDemoMode()) {
    tString text = Text(kDemoModeError, entry);
    text.Append(Plain("\n\n"));
    text.Append(Text(kDemoModeHint, entry));
    ShowError(entry, text);
    return;
  }
  OpenDialogWindow(entry, 2010);
}

void RecentFinds(tMenuEntryDialog& entry, int32_t code) {
  MenuServices().OpenScreen(tMenuScreen::kRecentFinds, entry, 0, 0, tString());
}

void SetLocalTime(tMenuEntryDialog& entry, int32_t code) {
  // Without a position fix the command stops at an error box and the window is not opened.
  if (!MenuServices().HasPositionFix()) {
    DebugPrintf("NotLocked");
    ShowError(entry, Text(kNoFixError, entry));
    return;
  }
  OpenDialogWindow(entry, 2013);
}

void AskResetOptions(tMenuEntryDialog& entry, int32_t code) {
  Ask(entry, Text(kResetOptionsQuestion, entry));
}

void InitializeGps(tMenuEntryDialog& entry, int32_t code) {
  // Refused while the simulator runs, before the menus are closed, so the user is still in the
  // menu after the error.
  if (MenuServices().SimulatorOn()) {
    ShowError(entry, Text(kSimulatingError, entry));
    return;
  }
  CloseAllMenus();
  // The active layout is read before ShowPage below replaces it, and is handed to
  // StartGpsInitialisation. Both values start at 0, and the results of the two reads are not
  // looked at.
  int32_t group = 0, layout = 0;
  LayoutStore().GetActiveLayoutGroup(group);
  LayoutStore().GetCurrentLayout(group, layout);
  MenuServices().StartGpsInitialisation(group, layout);
  tGroupManagerClient().ShowPage(ModelPageGroup(), 0);
  // Opened after the page change. The box goes away by itself after 5 seconds, or earlier on EXIT.
  OpenBox(entry, Text(kInstructionsTitle, entry), Text(kInitializeGpsInstructions, entry),
          tMessageBox::kNoticeIcon, kInstructionTimeoutMs, kExitCloses, kNoDefaultButton,
          tString(), tString());
}

void AskGpsAutoSearch(tMenuEntryDialog& entry, int32_t code) {
  Ask(entry, Text(kAutoSearchQuestion, entry));
}

void AskCancelNavigation(tMenuEntryDialog& entry, int32_t code) {
  Ask(entry, Text(kCancelNavigationQuestion, entry));
}

void GoToCursor(tMenuEntryDialog& entry, int32_t code) {
  CloseAllMenus();
  MenuServices().GoToCursor();
  RefreshScreen();
}

void FindDistance(tMenuEntryDialog& entry, int32_t code) {
  CloseAllMenus();
  MenuServices().StartFindDistance(ActivePane());
  RefreshScreen();
}

void HideGpsFeatures(tMenuEntryDialog& entry, int32_t code) {
  SetGpsFeaturesHidden(entry, true);
}

void ShowGpsFeatures(tMenuEntryDialog& entry, int32_t code) {
  SetGpsFeaturesHidden(entry, false);
}

void AskDeleteAllWaypoints(tMenuEntryDialog& entry, int32_t code) {
  Ask(entry, Text(kDeleteAllWaypointsQuestion, entry));
}

void AskEasyMode(tMenuEntryDialog& entry, int32_t code) {
  Ask(entry, Text(kEasyModeQuestion, entry));
}

void AskAdvancedMode(tMenuEntryDialog& entry, int32_t code) {
  Ask(entry, Text(kAdvancedModeQuestion, entry));
}

void GoHome(tMenuEntryDialog& entry, int32_t code) {
  int16_t slot = -1;
  // Looked up before the menus close, so that without a home waypoint the user gets the error and
  // keeps the menu.
  if (!MenuServices().FindHomeWaypoint(entry.Language(), slot)) {
    ShowError(entry, Text(kNoHomeError, entry));
    return;
  }
  CloseAllMenus();
  MenuServices().GoToWaypoint(slot);
  RefreshScreen();
}

void SelectedItem(tMenuEntryDialog& entry, int32_t code) {
  CloseAllMenus();
  tMenuServices& services = MenuServices();
  tMenuSelection selection;
  services.ReadSelection(selection);
  // The order sets the precedence: a stored waypoint wins over a trail, and a trail over a map
  // feature. At most one screen opens, and with none of the three selected the command ends having
  // only closed the menus.
  if (selection.storedWaypoint) {
    services.OpenScreen(tMenuScreen::kPointInformation, entry, selection.waypointSlot, 0,
                        tString());
    return;
  }
  if (selection.trail) {
    services.OpenScreen(tMenuScreen::kTrailProperties, entry, selection.trailSlot, 0, tString());
    return;
  }
  if (!selection.mapFeature) return;
  switch (selection.featureType) {
    // These feature types have a screen. Another type, such as 7, only leaves the trace line
    // "MapFeatureType: 7".
    case 1:
    case 5:
    case 6:
    case 8:
    case 9:
    case 10:
    case 11:
      services.OpenScreen(tMenuScreen::kSelectedFeature, entry, selection.featureType, 0,
                          tString());
      return;
    default:
      DebugPrintf("MapFeatureType: %d", static_cast<int>(selection.featureType));
      return;
  }
}

void AskClearTrail(tMenuEntryDialog& entry, int32_t code) {
  OpenBox(entry, Text(kWarningTitle, entry), Text(kClearTrailQuestion, entry),
          tMessageBox::kQuestionIcon, 0, kExitCloses, kDefaultNo, Text(kYesButton, entry),
          Text(kNoButton, entry));
}

// The old "(Home)" route goes only when the new one's points are in
// (ContinueNavigateTrail): a request that brings nothing leaves it.
void NavigateTrail(tMenuEntryDialog& entry, int32_t code) {
  // Opened before the request is made, so that ContinueNavigateTrail finds it there to close when
  // the points arrive.
  OpenBox(entry, Text(kWorkingTitle, entry), Text(kCreatingRouteText, entry),
          tMessageBox::kNoticeIcon, 0, 0, kNoDefaultButton, tString(), tString());
  tMenuServices& services = MenuServices();
  // True means that the answer comes later and ContinueNavigateTrail finishes the work; the box
  // stays up until then.
  if (services.RequestRouteFromTrail(services.ActiveTrail())) return;
  // Nothing will answer, and the box has no button, no time-out and does
  // not close on EXIT: left open it would take every key for good.
  tGroupManagerClient().CloseWindow(kMessageBoxWindow);
  ShowError(entry, Plain(kNoRouteFromTrailError));
}

void ContinueNavigateTrail(tMenuEntryDialog& entry) {
  CloseAllMenus();
  tMenuServices& services = MenuServices();
  // Taken once, so all waypoints of the route carry the same creation time.
  const uint32_t now = services.PresentTime();
  std::vector<tMercatorPos> points;
  if (!services.RouteFromTrailResult(points)) return;
  tGroupManagerClient().CloseWindow(kMessageBoxWindow);
  // Done before AddRoute, so the slots of the old route and its hidden waypoints are free for the
  // new one.
  RemoveHomeRoutes(Text(kHomeRouteName, entry));

  int16_t route = -1;
  const int32_t added = services.AddRoute(route);
  if (added != kMenuStoreOk) {
    ShowStoreError(entry, added, kNoMoreRoutesError);
    return;
  }
  services.SetRouteName(route, Text(kHomeRouteName, entry));
  // From the newest trail point back to the trail's start. The position
  // grows only with a point the route took: a waypoint the route refuses
  // (it is full) is not left stored outside it.
  int16_t position = 0;
  // k is signed so that it can reach -1 and end the loop; an unsigned index would wrap. Three
  // points are taken as k = 2, 1, 0 and land on positions 0, 1, 2. With no points the loop does
  // not run.
  for (auto k = static_cast<int32_t>(points.size()) - 1; k >= 0; --k) {
    int16_t waypoint = -1;
    const int32_t stored =
        services.AddWaypoint(points[static_cast<size_t>(k)], tString(), kNoAltitude, now,
                             kRouteWaypointSymbol, kHiddenWaypointFlags, waypoint);
    if (stored != kMenuStoreOk) {
      ShowStoreError(entry, stored, kNoMoreWaypointsError);
      // A refused waypoint is skipped and the rest are still tried. The position stays, so the
      // route has no gap: of points 3, 2, 1, 0 with 2 refused, 3, 1 and 0 take positions 0, 1 and
      // 2.
      continue;
    }
    if (services.InsertRoutePoint(route, position, waypoint) == kMenuStoreOk) {
      ++position;
    } else {
      services.DeleteWaypoint(waypoint);
    }
  }
  // Renumbering waits until the last point is in, and the route is followed only after that.
  services.RenumberRoutePoints(route);
  services.FollowRoute(route);
  RefreshScreen();
}

void ToggleActiveMap(tMenuEntryDialog& entry, int32_t code) {
  CloseAllMenus();
  int32_t group = 0, layout = 0;
  ShownLayout(group, layout);
  tLayoutStorePort& store = LayoutStore();
  // Becomes the index of the window placed at (0, 0) among the layout's first two. If neither is
  // there the command ends without a change; if both are, the second counts as the upper.
  int16_t upper = -1;
  for (int16_t i = 0; i < 2; ++i) {
    tLayoutWindowEntry window;
    if (store.GetLayoutWindow(group, layout, i, window) == 0 && window.x == 0 && window.y == 0) {
      upper = i;
    }
  }
  if (upper < 0) return;
  // The layout's 16-bit value holds the index of its selected window.
  int16_t selected = 0;
  MenuServices().GetLayoutValue(group, layout, selected);
  const bool upperSelected = selected == upper;
  // If the upper window is selected, the other index of the pair 0 and 1 is taken; otherwise the
  // upper one is. With upper = 1, selected 1 gives 0, and selected 0 gives 1.
  const int16_t value = upperSelected ? static_cast<int16_t>(upper == 0 ? 1 : 0) : upper;
  MenuServices().SetLayoutValue(group, layout, value);
  // The same layout is shown again, after its value is stored, so that the page comes up with the
  // new selection.
  tGroupManagerClient().ShowPage(group, layout);
  // upperSelected tells the state before the change, so true means that the lower window has just
  // become the selected one.
  OpenBox(entry, Plain(kPlainNoticeTitle),
          Plain(upperSelected ? kLowerWindowNotice : kUpperWindowNotice),
          tMessageBox::kNoticeIcon, kInstructionTimeoutMs, kExitCloses, kNoDefaultButton,
          tString(), tString());
}

void AskSkyvane(tMenuEntryDialog& entry, int32_t code) {
  // The question names the mode that would be switched to: in aviation mode it asks about land
  // mode, otherwise about aviation mode.
  Ask(entry, Text(OperatingMode(entry) == kAviationMode ? kLandModeQuestion
                                                         : kAviationModeQuestion,
                  entry));
}

int32_t ShowItemAsWaypoint(tDialog& parent, const tMercatorPos& position, bool anchor,
                           const tString& name, int32_t passedOn, int32_t altitude,
                           uint32_t created) {
  // The point information screen is opened on a waypoint slot, so an item that has none is first
  // stored as a hidden waypoint. For an anchor the given name is replaced by "Anchor". The store's
  // answer is returned, so a caller can tell whether the screen was opened.
  int16_t slot = -1;
  const int32_t stored =
      MenuServices().AddWaypoint(position, anchor ? Plain("Anchor") : name, altitude, created,
                                 kItemWaypointSymbol, kHiddenWaypointFlags, slot);
  if (stored != kMenuStoreOk) {
    // Opening the screen now would show whatever waypoint the slot held.
    ShowStoreError(parent, stored, kNoMoreWaypointsError);
    return stored;
  }
  MenuServices().OpenScreen(tMenuScreen::kPointInformation, parent, slot, passedOn, tString());
  return stored;
}

void Destination(tMenuEntryDialog& entry, int32_t code) {
  tMenuServices& services = MenuServices();
  // NotNavigating tests the same condition for disabling an entry.
  if (!services.IsNavigating()) return;
  tMenuDestination destination;
  services.ResolveDestination(destination);
  switch (destination.kind) {
    case tMenuDestination::kStoredWaypoint:
      services.OpenScreen(tMenuScreen::kPointInformation, entry, destination.waypointSlot, 0,
                          tString());
      return;
    case tMenuDestination::kMapItem:
      services.OpenScreen(tMenuScreen::kDestinationItem, entry, 0, 0, destination.name);
      return;
    case tMenuDestination::kPlace:
      // A bare place has no waypoint slot, so one is made for it, with no altitude and a creation
      // time of 0.
      ShowItemAsWaypoint(entry, destination.position, destination.anchor, destination.name, 0,
                         kNoAltitude, 0);
      return;
    case tMenuDestination::kNone:
      return;
  }
}

void CurrentRoute(tMenuEntryDialog& entry, int32_t code) {
  tMenuServices& services = MenuServices();
  int16_t route = -1;
  // The same two conditions as in NoCurrentRoute: navigation must be on, and its target must be a
  // route.
  if (!services.IsNavigating() || !services.NavigationTargetRoute(route)) return;
  services.OpenScreen(tMenuScreen::kRouteEdit, entry, route, 0, tString());
}

void ClearRunwayExt(tMenuEntryDialog& entry, int32_t code) {
  MenuServices().ClearRunwayExtension();
  // Posted after the extension is cleared, so whoever handles the event reads the new state.
  MenuServices().PostSystemEvent(kNavigationChangedEvent);
}

void AskClearObsHold(tMenuEntryDialog& entry, int32_t code) {
  Ask(entry, Plain(kCancelObsQuestion));
}

void AviationFind(tMenuEntryDialog& entry, const char* what) {
  MenuServices().OpenScreen(tMenuScreen::kFindBy, entry, 0, 0, Plain(what));
}

// ---- check-box toggles ------------------------------------------------------------------

void TogglePopupHelp(tMenuEntryDialog& entry, int32_t code) {
  tGroupManagerClient client;
  // Preset, so the value is defined whatever the load does with it.
  bool on = false;
  client.LoadPopupHelpSetting(on);
  client.SavePopupHelpSetting(!on);
  CommitSettingsRecord(kPopupHelpRecord, 0);
}

void ToggleUseWaas(tMenuEntryDialog& entry, int32_t code) {
  TurnUseWaas();
}

void TogglePositionPinning(tMenuEntryDialog& entry, int32_t code) {
  ToggleFlag(tMenuSetting::kPositionPinning, kPositionPinningRecord);
}

void ToggleChangeBothMaps(tMenuEntryDialog& entry, int32_t code) {
  // Turning this on copies nothing between the panes. They come to agree flag by flag, when
  // ToggleMapPane next stores a value on both.
  ToggleFlag(tMenuSetting::kChangeBothMaps, 0);
}

void ToggleAutoZoom(tMenuEntryDialog& entry, int32_t code) {
  ToggleMapPane(tMenuSetting::kAutoZoom);
}

void ToggleViewDestAirport(tMenuEntryDialog& entry, int32_t code) {
  ToggleMapPane(tMenuSetting::kViewDestAirport);
}

void ToggleRangeRings(tMenuEntryDialog& entry, int32_t code) {
  ToggleMapPane(tMenuSetting::kRangeRings);
}

void ToggleGridLines(tMenuEntryDialog& entry, int32_t code) {
  ToggleMapPane(tMenuSetting::kGridLines);
}

void ToggleCompassOverlay(tMenuEntryDialog& entry, int32_t code) {
  ToggleMapPane(tMenuSetting::kCompassOverlay);
}

void ToggleRequireDgps(tMenuEntryDialog& entry, int32_t code) {
  // Turning the flag off ends here and leaves WAAS and the GPS power settings as they are.
  if (!ToggleFlag(tMenuSetting::kRequireDgps, kRequireDgpsRecord)) return;
  tMenuServices& services = MenuServices();
  // TurnUseWaas is a toggle, so it may be called only while WAAS is off; without the test it would
  // switch a running WAAS off.
  if (!services.LoadSetting(tMenuSetting::kUseWaas, 0)) TurnUseWaas();
  tGpsPowerSettings power;
  services.LoadGpsPower(power);
  // If WAAS was just turned on, the mode is already 0 and its 400 ms period stays. This step acts
  // when the stored mode is something else, and then sets mode 0 with a 1000 ms period.
  if (power.mode != 0) {
    power.mode = 0;
    power.updatePeriodMs = 1000;
    services.SaveGpsPower(power);
  }
}

void TogglePopupMapInformation(tMenuEntryDialog& entry, int32_t code) {
  tMenuServices& services = MenuServices();
  const bool on = !services.LoadSetting(tMenuSetting::kPopupMapInformation, ActivePane());
  // Stored on both panes whatever "Change Both Maps" says, unlike the flags that go through
  // ToggleMapPane. The active pane still decides the new value.
  services.SaveSetting(tMenuSetting::kPopupMapInformation, 0, on);
  services.SaveSetting(tMenuSetting::kPopupMapInformation, 1, on);
  CommitSettingsRecord(kMapPageSettingsRecord, 0);
  RefreshScreen();
}

void ToggleTrackSmoothing(tMenuEntryDialog& entry, int32_t code) {
  ToggleFlag(tMenuSetting::kTrackSmoothing, kTrackSmoothingRecord);
}

void ToggleUseIndoors(tMenuEntryDialog& entry, int32_t code) {
  ToggleFlag(tMenuSetting::kUseIndoors, 0);
  RefreshScreen();
}

void ToggleShowWaasAlarm(tMenuEntryDialog& entry, int32_t code) {
  ToggleFlag(tMenuSetting::kShowWaasAlarm, 0);
}

void ToggleExtPassiveAntenna(tMenuEntryDialog& entry, int32_t code) {
  ToggleFlag(tMenuSetting::kExtPassiveAntenna, 0);
}

// ---- answers -------------------------------------------------------------------------

void ResetOptionsAnswer(tMenuEntryDialog& entry, int16_t answer) {
  // As in the other answer functions, a reply other than Yes leaves everything as it was.
  if (answer != kAnswerYes) return;
  ResetOptions(entry.Manager());
}

void GpsAutoSearchAnswer(tMenuEntryDialog& entry, int16_t answer) {
  if (answer != kAnswerYes) return;
  CloseAllMenus();
  MenuServices().StartAutoSearch();
}

void CancelNavigationAnswer(tMenuEntryDialog& entry, int16_t answer) {
  if (answer != kAnswerYes) return;
  CloseAllMenus();
  MenuServices().CancelNavigation();
  RefreshScreen();
}

void DeleteAllWaypointsAnswer(tMenuEntryDialog& entry, int16_t answer) {
  if (answer != kAnswerYes) return;
  tMenuServices& services = MenuServices();
  // Routes refer to waypoints by slot, so they go first; the other way round, routes would for a
  // time point at deleted waypoints. Each notice follows its deletion here, whereas
  // RemoveHomeRoutes sends it ahead.
  services.DeleteAllRoutes();
  services.OnAllRoutesDeleted();
  services.DeleteAllWaypoints();
  services.OnAllWaypointsDeleted();
}

void SwitchEasyModeAnswer(tMenuEntryDialog& entry, int16_t answer) {
  if (answer != kAnswerYes) return;
  CloseAllMenus();
  tPageSettings settings;
  if (tPageManager* manager = entry.Manager()) manager->LoadSettings(settings);
  // Flips the stored mode and is not told which question was asked, so it suits both the easy and
  // the advanced mode question.
  settings.easyMode = settings.easyMode ? 0 : 1;
  RebuildPages(entry, settings);
}

void ClearTrailAnswer(tMenuEntryDialog& entry, int16_t answer) {
  if (answer != kAnswerYes) return;
  tMenuServices& services = MenuServices();
  // The active trail is looked up before it is set to -1; in the other order the slot to delete
  // would be lost. The event comes last, when the trail is gone and none is active.
  services.DeleteTrail(services.ActiveTrail());
  services.SaveActiveTrail(-1);
  services.PostSystemEvent(kUserDataChangedEvent);
}

void SwitchAviationModeAnswer(tMenuEntryDialog& entry, int16_t answer) {
  if (answer != kAnswerYes) return;
  tPageManager* manager = entry.Manager();
  tPageSettings settings = manager ? manager->Settings() : tPageSettings();
  // A mode other than aviation becomes aviation, and aviation becomes land. Without a manager the
  // new mode is not stored, but the maps are still reloaded and the compositor started.
  settings.operatingMode = settings.operatingMode == kAviationMode ? kLandMode : kAviationMode;
  if (manager) manager->SaveSettings(settings);
  CloseAllMenus();
  tMenuServices& services = MenuServices();
  // The map categories and the map options record go before ReloadMaps, so the maps do not come up
  // with the choices made in the former mode.
  services.DeleteAllMapCategories();
  services.DeleteSettingsRecord(kMapOptionsRecord);
  services.ReloadMaps();
  tGroupManagerClient().Start();
}

void ClearObsHoldAnswer(tMenuEntryDialog& entry, int16_t answer) {
  if (answer != kAnswerYes) return;
  MenuServices().CancelObs();
  RefreshScreen();
}

// ---- disabled tests ------------------------------------------------------------------

bool NeverDisabled(tMenuEntryDialog& entry) {
  return false;
}

bool OrientationDisabled(tMenuEntryDialog& entry) {
  MenuServices().LoadMapSettings(ActivePane());
  return false;
}

bool NoConfigurableWindow(tMenuEntryDialog& entry) {
  // Built is tested first because the compositor may be used only once it exists. While there is
  // none the entry is disabled.
  return !gGroupManager.Built() || gGroupManager->CountConfigurableWindows() == 0;
}

bool NotNavigating(tMenuEntryDialog& entry) {
  return !MenuServices().IsNavigating();
}

bool GoToCursorDisabled(tMenuEntryDialog& entry) {
  tMenuServices& services = MenuServices();
  // Without a map cursor there is no place to go to, whatever the pointer mode.
  if (!services.MapCursorShown()) return true;
  const int32_t mode = services.PointerMode(ActivePane());
  // Narrower than IsPointerModeBusy: mode 6 leaves this entry enabled, though it disables the
  // entries tested by PointerModeBusy.
  return mode == 4 || mode == 5 || mode == 7 || mode == 8;
}

bool PointerModeBusy(tMenuEntryDialog& entry) {
  return IsPointerModeBusy(MenuServices().PointerMode(ActivePane()));
}

bool FindStreetsDisabled(tMenuEntryDialog& entry) {
  // Disabled for either of two reasons: there are no street names to search, or another tool holds
  // the map pointer.
  return MenuServices().CountStreetNames() == 0 || PointerModeBusy(entry);
}

bool FindAddressDisabled(tMenuEntryDialog& entry) {
  return !MenuServices().HasAddressData() || PointerModeBusy(entry);
}

bool NoCurrentRoute(tMenuEntryDialog& entry) {
  // Needed only to receive the slot; the test uses just the returned bool.
  int16_t route = -1;
  return !MenuServices().IsNavigating() || !MenuServices().NavigationTargetRoute(route);
}

bool NoRunwayExtension(tMenuEntryDialog& entry) {
  return !MenuServices().RunwayExtensionSet();
}

bool NoAirspaceAlert(tMenuEntryDialog& entry) {
  return !MenuServices().HasAirspaceAlerts();
}

bool NoObsHold(tMenuEntryDialog& entry) {
  return !MenuServices().ObsHoldSet();
}

// ---- check states ------------------------------------------------------------------

bool PopupHelpOn(tMenuEntryDialog& entry) {
  bool on = false;
  tGroupManagerClient().LoadPopupHelpSetting(on);
  return on;
}

bool UseWaasOn(tMenuEntryDialog& entry) {
  // Unit-wide check states read pane 0, the place ToggleFlag writes; the pane flags among them
  // follow the active map pane.
  return UnitFlag(tMenuSetting::kUseWaas);
}

bool PositionPinningOn(tMenuEntryDialog& entry) {
  return UnitFlag(tMenuSetting::kPositionPinning);
}

bool ChangeBothMapsOn(tMenuEntryDialog& entry) {
  return UnitFlag(tMenuSetting::kChangeBothMaps);
}

bool AutoZoomOn(tMenuEntryDialog& entry) {
  return PaneFlag(tMenuSetting::kAutoZoom);
}

bool ViewDestAirportOn(tMenuEntryDialog& entry) {
  return PaneFlag(tMenuSetting::kViewDestAirport);
}

bool RangeRingsOn(tMenuEntryDialog& entry) {
  return PaneFlag(tMenuSetting::kRangeRings);
}

bool GridLinesOn(tMenuEntryDialog& entry) {
  return PaneFlag(tMenuSetting::kGridLines);
}

bool RequireDgpsOn(tMenuEntryDialog& entry) {
  return UnitFlag(tMenuSetting::kRequireDgps);
}

bool PopupMapInformationOn(tMenuEntryDialog& entry) {
  // The toggle stores this flag on both panes, so after it the mark is the same whichever pane is
  // active.
  return PaneFlag(tMenuSetting::kPopupMapInformation);
}

bool TrackSmoothingOn(tMenuEntryDialog& entry) {
  return UnitFlag(tMenuSetting::kTrackSmoothing);
}

bool UseIndoorsOn(tMenuEntryDialog& entry) {
  return UnitFlag(tMenuSetting::kUseIndoors);
}

bool ShowWaasAlarmOn(tMenuEntryDialog& entry) {
  return UnitFlag(tMenuSetting::kShowWaasAlarm);
}

bool ExtPassiveAntennaOn(tMenuEntryDialog& entry) {
  return UnitFlag(tMenuSetting::kExtPassiveAntenna);
}

bool CompassOverlayOn(tMenuEntryDialog& entry) {
  return PaneFlag(tMenuSetting::kCompassOverlay);
}

bool AlwaysChecked(tMenuEntryDialog& entry) {
  return true;
}

bool NeverChecked(tMenuEntryDialog& entry) {
  return false;
}

// ---- called from elsewhere ------------------------------------------------------------

void ResetOptions(tPageManager* manager) {
  tMenuServices& services = MenuServices();
  // The end is exclusive. The records go first, so that the event generator, the maps and the
  // layouts below are set up again without the old settings.
  for (int32_t id = 1; id < kResetSettingsEnd; ++id) {
    if (!IsKeptSetting(id)) services.DeleteSettingsRecord(id);
  }
  CloseAllMenus();
  services.ResetEventGenerator();
  services.DeleteAllMapCategories();
  services.ReloadMaps();
  tGroupManagerClient client;
  // Sets the language to 0 explicitly, before the layouts are rebuilt and the compositor restarts.
  client.SaveLanguageSetting(0);
  client.Refresh();
  // A null manager is allowed: the layouts then stay as they are and the rest of the reset still
  // takes place.
  if (manager) manager->BuildDefaultLayouts(true);
  client.Start();
}

tString MenuMessageText(tMenuMessageText text, int32_t language) {
  // Indexed by the enumerator's value with no range check, so this table must keep the order of
  // tMenuMessageText, and a new enumerator needs its entry at the same place. The texts have
  // internal linkage, being included inside the unnamed namespace, so other files obtain them
  // through this function.
  static constexpr const char* const* kShared[] = {kWarningTitle, kWorkingTitle, kNoMoreRoutesError};
  return UiTextIn(kShared[static_cast<int>(text)], language);
}

}  // namespace ui::framework
